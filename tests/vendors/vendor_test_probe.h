// What the vendor adapter tests share: a probe that collects what an adapter reports from its
// threads, the texts of requests, and a pane to render into.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QWidget>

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

}  // namespace vendortest
