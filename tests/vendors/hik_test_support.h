// Fixtures of the Hikvision adapter tests: a small world of Hikvision devices and a probe that
// collects what the adapter reports from its threads.
#pragma once

#include "vendors/hikvision/hik_api.h"

#include <QByteArray>
#include <QStringList>
#include <QVector>

#include <json/json.h>

#include <mutex>

namespace hiktest {

// hik-dvr: one analog channel (PTZ, audio) and two IP channels (the second without sub-stream
// recording), recordings every day; hik-ipc: one IP channel with short recordings today;
// hik-off: off line; hik-full: one login only. Addresses 10.1.1.64 to 10.1.1.67, port 8000.
QByteArray worldJson();
void loadWorld();
QByteArray loginJson(const QString &address, const QString &user = "admin",
                     const QString &password = "12345");

// The text of a request.
QByteArray json(const Json::Value &v);

// Today (UTC, the world's clock) as "yyyy-MM-dd".
QString today();

class Probe {
public:
    static void onStatus(const char *text, void *user);
    static void onAlarm(const char *name, const char *text, void *user);
    static void onStream(const char *text, void *user);

    QStringList statuses() const;
    QStringList alarmNames() const;
    Json::Value lastAlarm(const QString &name) const;
    QVector<Json::Value> stream() const;  // null values stand for end markers
    int endMarkers() const;
    bool waitStatuses(int count, int timeoutMs = 5000) const;
    bool waitAlarm(const QString &name, int timeoutMs = 5000) const;
    bool waitStream(const QString &status, int timeoutMs = 10000) const;
    void clear();

private:
    mutable std::mutex m_lock;
    QStringList m_statuses;
    QStringList m_alarmNames;
    QVector<Json::Value> m_alarms;
    QVector<Json::Value> m_stream;
};

// A connection logged in to a device of the world; waits for "success".
struct Session {
    HikHandle connection = nullptr;
    Probe probe;
    bool login(const QString &address, const QString &user = "admin", const QString &password = "12345");
    ~Session();
};

}  // namespace hiktest
