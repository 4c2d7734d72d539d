// Fixtures of the wrapper tests that run against the simulated device world: a small world, a
// probe that collects what the wrapper reports from its threads, and a log capture.
#pragma once

#include "sdkwrapper/connection.h"
#include "sdkwrapper/sdk_wrapper.h"

#include "wrapper_log_capture.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

#include <json/json.h>

#include <cstdint>
#include <mutex>

namespace wraptest {

// Cameras cam1 (PTZ, old protocol), cam2 (newer PTZ protocol, fisheye), a recorder nvr1 with four
// channels (one off line), an off-line camera and a camera reached by P2P identifier.
QByteArray worldJson();
// Loads the world into the simulation (replacing the previous one) and clears the journal.
void loadWorld();

QByteArray loginJson(const QString &address, const QString &user, const QString &password,
                     const QString &extra = QString());

// Everything a session or job reports, collected from the library threads.
class Probe {
public:
    static void statusCallback(const char *text, void *context);
    static void alarmCallback(const char *name, const char *text, void *context);
    static void rawCallback(uint16_t type, const char *data, int length, void *context);
    static void zoomCallback(const char *text, void *context);

    QStringList statuses() const;  // the "status" value of every status JSON
    QVector<Json::Value> statusJson() const;
    QStringList alarmNames() const;
    Json::Value lastAlarm(const QString &name) const;
    QVector<int> rawTypes() const;
    int count() const;  // every call of any kind
    // Waits until a status with this text arrived.
    bool waitStatus(const QString &status, int timeoutMs = 5000) const;
    bool waitAlarm(const QString &name, int timeoutMs = 5000) const;
    void clear();

private:
    mutable std::mutex m_lock;
    QStringList m_statuses;
    QVector<Json::Value> m_statusJson;
    QStringList m_alarmNames;
    QVector<Json::Value> m_alarmJson;
    QVector<int> m_rawTypes;
    int m_count = 0;
};

// Starts a preview on the session, reporting its status to the probe when one is given.
base_instance *startPreview(connection *session, const char *json, Probe *probe = nullptr,
                            uintptr_t window = 0);

// Logs in and waits for the given status text; the session keeps the probe as context.
wrapper_login_record loginRecord(connection *session, const QByteArray &json, Probe *probe,
                                 bool alarms = true, bool raw = false);
bool loginAndWait(connection *session, const QByteArray &json, Probe *probe,
                  const QString &status = "success", bool alarms = true);

}  // namespace wraptest
