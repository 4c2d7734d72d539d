// What the vendor adapter tests share: a probe that collects what an adapter reports from its
// threads, the texts of requests, and a pane to render into.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QWidget>

#include "vendors/vendor_records.h"

#include <json/json.h>

#include <mutex>

namespace vendortest {

// The text of a request.
QByteArray json(const Json::Value &v);

// Today (UTC, the world's clock) as "yyyy-MM-dd".
QString today();
// A time of today ("hh:mm:ss") in the microseconds of the local-playback file lists.
qint64 todayMicroseconds(const QString &time);

// A shown window that a stream renders into.
struct Pane {
    QWidget widget;
    Pane();
    uintptr_t window() { return uintptr_t(widget.winId()); }
};
// True once the window shows something else than it showed at first.
bool picturesChange(QWidget &pane);

class Probe;

// Loads a test world: connections time out after 200 ms, no scripted failures, an empty journal.
void loadWorld(const QByteArray &worldJson);
// The login text of an adapter: address, media port, user and password.
QByteArray loginJson(const QString &address, int port, const QString &user, const QString &password);

// The flat functions of an adapter that the shared fixtures call.
struct AdapterCalls {
    void *(*create)();
    int (*login)(const VendorLoginParams *params);
    int (*logout)(void *connection);
    int (*destroy)(void *connection);
    void *(*searchRecordByDay)(void *connection, const char *json, DevTextCallback callback, void *user);
    void *(*downloadByTime)(void *connection, const char *json, DevTextCallback callback, void *user);
    void *(*startLocalPlayback)(const VendorLocalParams *params);
    int (*destroyInstance)(void *instance);
};

class Probe {
public:
    static void onStatus(const char *text, void *user);
    static void onAlarm(const char *name, const char *text, void *user);
    static void onStream(const char *text, void *user);
    static void onSearch(const char *text, void *user, int, int);

    QStringList statuses() const;
    QStringList alarmNames() const;
    Json::Value lastAlarm(const QString &name) const;
    QVector<Json::Value> stream() const;  // null values stand for end markers
    QVector<Json::Value> found() const;   // LAN search results; null for the end of a round
    int endMarkers() const;
    // The statuses of a download's reports in order, and the percentages of "download percent".
    QStringList downloadStatuses(QVector<int> *percents) const;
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
    QVector<Json::Value> m_found;
};

// A connection of one adapter logged in to a device of the world; waits for "success". Logs out and
// destroys the connection when it goes.
class Session {
public:
    Session(const AdapterCalls &calls, int port) : m_calls(calls), m_port(port) {}
    ~Session();
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;
    bool login(const QString &address, const QString &user = "admin", const QString &password = "12345");
    const AdapterCalls &calls() const { return m_calls; }

    void *connection = nullptr;
    Probe probe;

private:
    AdapterCalls m_calls;
    int m_port;
};

// Downloads a span of today's recording ("hh:mm:ss" begin and end) of the first record that a day
// search of the channel finds into a file; true once the download closed.
bool downloadToday(Session &s, const Json::Value &channel, const QString &path, const QString &begin,
                   const QString &end);
// Starts a local-file playback of the request into the window, reporting to the probe.
void *startLocal(const AdapterCalls &calls, const QByteArray &request, uintptr_t window, Probe *probe);

}  // namespace vendortest
