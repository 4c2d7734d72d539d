#include "wrapper_test_support.h"

#include "sdkwrapper/wrapper_log.h"
#include "sdkwrapper/wrapper_utilities.h"
#include "world_control.h"

#include <QTest>

namespace wraptest {

QByteArray worldJson()
{
    return R"({
  "connectTimeoutMs": 200,
  "devices": [
    {"id": "cam1", "type": "ipc", "address": "10.9.0.10", "port": 9000, "mac": "00:4B:58:09:00:10",
     "name": "Door camera", "ptzVersion": 0,
     "accounts": [{"user": "admin", "password": "s3cret-Pw!", "admin": true},
                  {"user": "guest", "password": "guest-Pw1", "loginAllowed": false},
                  {"user": "noptz", "password": "noptz-Pw1", "ptz": []},
                  {"user": "off", "password": "off-Pw1", "enabled": false}],
     "channels": [{"name": "Door", "ptz": true}]},
    {"id": "cam2", "type": "ipc", "address": "10.9.0.11", "port": 9000, "ptzVersion": 1,
     "accounts": [{"user": "admin", "password": "s3cret-Pw!", "admin": true}],
     "channels": [{"name": "Dome", "ptz": true, "fisheye": true}]},
    {"id": "nvr1", "type": "nvr", "address": "10.9.0.20", "port": 9000, "mac": "00:4B:58:09:00:20",
     "accounts": [{"user": "admin", "password": "s3cret-Pw!", "admin": true}],
     "channels": [{"name": "A", "ptz": true}, {"name": "B"}, {"name": "C", "online": false}, {"name": "D"}]},
    {"id": "gone", "type": "ipc", "address": "10.9.0.30", "port": 9000, "online": false,
     "accounts": [{"user": "admin", "password": "s3cret-Pw!", "admin": true}]},
    {"id": "p2pcam", "type": "ipc", "p2pId": "KXP2P000123", "remoteLogin": true, "lan": false,
     "accounts": [{"user": "admin", "password": "s3cret-Pw!", "admin": true}],
     "channels": [{"name": "Porch"}]}
  ]
})";
}

void loadWorld()
{
    QString error;
    const bool ok = kxsim::WorldControl::instance().loadJson(worldJson(), &error);
    if (!ok)
        qFatal("test world: %s", qPrintable(error));
    kxsim::WorldControl::instance().clearFailures();
    kxsim::WorldControl::instance().clearJournal();
}

QByteArray loginJson(const QString &address, const QString &user, const QString &password,
                     const QString &extra)
{
    Json::Value v(Json::objectValue);
    v["ip or id"] = address.toStdString();
    v["media port"] = 9000;
    v["user"] = user.toStdString();
    v["password"] = password.toStdString();
    v["p2p type"] = "ip";
    v["oem type"] = "default";
    QByteArray json = QByteArray::fromStdString(kxwrap::write_json(v));
    if (!extra.isEmpty()) {
        json.chop(json.size() - json.lastIndexOf('}'));
        json += ", " + extra.toUtf8() + "}";
    }
    return json;
}

// A copy that shares no data with the probe's own list: the callback threads append to that list in
// place once the caller's copy is gone, and the shared-data check before such an append is not
// ordered with the caller dropping its copy.
template <typename List>
List unshared(const List &list)
{
    List copy = list;
    copy.detach();
    return copy;
}

void Probe::statusCallback(const char *text, void *context)
{
    auto *p = static_cast<Probe *>(context);
    Json::Value v;
    kxwrap::parse_json(text, v);
    std::lock_guard<std::mutex> lock(p->m_lock);
    ++p->m_count;
    p->m_statuses << QString::fromStdString(v.isObject() ? kxwrap::json_text(v, "status")
                                                         : std::string(text));
    p->m_statusJson << v;
}

void Probe::alarmCallback(const char *name, const char *text, void *context)
{
    auto *p = static_cast<Probe *>(context);
    Json::Value v;
    kxwrap::parse_json(text, v);
    std::lock_guard<std::mutex> lock(p->m_lock);
    ++p->m_count;
    p->m_alarmNames << QString::fromUtf8(name);
    p->m_alarmJson << v;
}

void Probe::rawCallback(uint16_t type, const char *, int, void *context)
{
    auto *p = static_cast<Probe *>(context);
    std::lock_guard<std::mutex> lock(p->m_lock);
    ++p->m_count;
    p->m_rawTypes << type;
}

void Probe::zoomCallback(const char *text, void *context)
{
    auto *p = static_cast<Probe *>(context);
    Json::Value v;
    kxwrap::parse_json(text, v);
    std::lock_guard<std::mutex> lock(p->m_lock);
    ++p->m_count;
    p->m_alarmNames << QStringLiteral("zoom");
    p->m_alarmJson << v;
}

QStringList Probe::statuses() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return unshared(m_statuses);
}

QVector<Json::Value> Probe::statusJson() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return unshared(m_statusJson);
}

QStringList Probe::alarmNames() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return unshared(m_alarmNames);
}

Json::Value Probe::lastAlarm(const QString &name) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    for (int i = m_alarmNames.size() - 1; i >= 0; --i) {
        if (m_alarmNames[i] == name)
            return m_alarmJson[i];
    }
    return Json::Value();
}

QVector<int> Probe::rawTypes() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return unshared(m_rawTypes);
}

int Probe::count() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_count;
}

bool Probe::waitStatus(const QString &status, int timeoutMs) const
{
    return QTest::qWaitFor([&] { return statuses().contains(status); }, timeoutMs);
}

bool Probe::waitAlarm(const QString &name, int timeoutMs) const
{
    return QTest::qWaitFor([&] { return alarmNames().contains(name); }, timeoutMs);
}

void Probe::clear()
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_statuses.clear();
    m_statusJson.clear();
    m_alarmNames.clear();
    m_alarmJson.clear();
    m_rawTypes.clear();
    m_count = 0;
}

wrapper_login_record loginRecord(connection *session, const QByteArray &json, Probe *probe, bool alarms,
                                 bool raw)
{
    wrapper_login_record r;
    r.session = session;
    r.json = json.constData();
    r.status_callback = &Probe::statusCallback;
    r.alarm_json_callback = alarms ? &Probe::alarmCallback : nullptr;
    r.raw_message_callback = raw ? &Probe::rawCallback : nullptr;
    r.context = probe;
    return r;
}

bool loginAndWait(connection *session, const QByteArray &json, Probe *probe, const QString &status,
                  bool alarms)
{
    const wrapper_login_record r = loginRecord(session, json, probe, alarms);
    if (wrapper_login(&r) != 0)
        return false;
    return probe->waitStatus(status);
}

base_instance *startPreview(connection *session, const char *json, Probe *probe, uintptr_t window)
{
    wrapper_preview_record r;
    r.session = session;
    r.json = json;
    r.window = window;
    r.status_callback = probe ? &Probe::statusCallback : nullptr;
    r.context = probe;
    return wrapper_start_preview(&r);
}

}  // namespace wraptest
