#include "hik_test_support.h"

#include "sdkwrapper/wrapper_utilities.h"

#include "world_control.h"

#include <QDate>
#include <QDateTime>
#include <QTest>

namespace hiktest {

QByteArray worldJson()
{
    return R"({
  "downloadSpeed": 300,
  "devices": [
    {"id": "hik-dvr", "protocol": "hik", "type": "hybrid", "address": "10.1.1.64", "port": 8000,
     "name": "Hik DVR", "serial": "HK-DVR-01", "alarmOutputs": 2,
     "accounts": [{"user": "admin", "password": "12345", "admin": true},
                  {"user": "guest", "password": "guest", "loginAllowed": false}],
     "channels": [
       {"name": "Gate", "analog": true, "ptz": true, "audio": true,
        "recordings": [{"daily": true, "daysBack": 40,
                        "spans": [{"begin": "08:00:00", "end": "08:00:06", "type": "normal"},
                                  {"begin": "12:00:00", "end": "12:00:04", "type": "motion"}]}]},
       {"name": "Yard"},
       {"name": "Door", "subRecord": false}
     ]},
    {"id": "hik-ipc", "protocol": "hik", "type": "ipc", "address": "10.1.1.65", "port": 8000, "name": "Hik IPC",
     "accounts": [{"user": "admin", "password": "12345", "admin": true}],
     "channels": [{"name": "Lane",
                   "recordings": [{"date": "today", "spans": [{"begin": "01:00:00", "end": "01:00:03", "type": "alarm"}]}]}]},
    {"id": "hik-off", "protocol": "hik", "type": "ipc", "address": "10.1.1.66", "port": 8000, "online": false,
     "accounts": [{"user": "admin", "password": "12345"}], "channels": [{"name": "Dark"}]},
    {"id": "hik-full", "protocol": "hik", "type": "ipc", "address": "10.1.1.67", "port": 8000, "maxUsers": 1,
     "accounts": [{"user": "admin", "password": "12345"}], "channels": [{"name": "Busy"}]}
  ]
})";
}

void loadWorld()
{
    kxsim::WorldControl &wc = kxsim::WorldControl::instance();
    QString error;
    QVERIFY2(wc.loadJson(worldJson(), &error), qPrintable(error));
    wc.setConnectTimeoutMs(200);
    wc.clearFailures();
    wc.clearJournal();
}

QByteArray loginJson(const QString &address, const QString &user, const QString &password)
{
    Json::Value v;
    v["ip or id"] = address.toStdString();
    v["media port"] = 8000;
    v["user"] = user.toStdString();
    v["password"] = password.toStdString();
    return QByteArray::fromStdString(kxwrap::write_json(v));
}

QByteArray json(const Json::Value &v)
{
    return QByteArray::fromStdString(kxwrap::write_json(v));
}

QString today()
{
    return QDateTime::currentDateTimeUtc().date().toString(QStringLiteral("yyyy-MM-dd"));
}

void Probe::onStatus(const char *text, void *user)
{
    auto *p = static_cast<Probe *>(user);
    Json::Value v;
    kxwrap::parse_json(text, v);
    std::lock_guard<std::mutex> lock(p->m_lock);
    p->m_statuses << QString::fromStdString(kxwrap::json_text(v, "status"));
}

void Probe::onAlarm(const char *name, const char *text, void *user)
{
    auto *p = static_cast<Probe *>(user);
    Json::Value v;
    kxwrap::parse_json(text, v);
    std::lock_guard<std::mutex> lock(p->m_lock);
    p->m_alarmNames << QString::fromUtf8(name);
    p->m_alarms << v;
}

void Probe::onStream(const char *text, void *user)
{
    auto *p = static_cast<Probe *>(user);
    Json::Value v;
    if (text)
        kxwrap::parse_json(text, v);
    std::lock_guard<std::mutex> lock(p->m_lock);
    p->m_stream << v;
}

QStringList Probe::statuses() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_statuses;
}

QStringList Probe::alarmNames() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_alarmNames;
}

Json::Value Probe::lastAlarm(const QString &name) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    for (int i = m_alarmNames.size() - 1; i >= 0; --i) {
        if (m_alarmNames[i] == name)
            return m_alarms[i];
    }
    return Json::Value();
}

QVector<Json::Value> Probe::stream() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_stream;
}

int Probe::endMarkers() const
{
    int n = 0;
    for (const Json::Value &v : stream())
        n += v.isNull() ? 1 : 0;
    return n;
}

bool Probe::waitStatuses(int count, int timeoutMs) const
{
    return QTest::qWaitFor([&] { return statuses().size() >= count; }, timeoutMs);
}

bool Probe::waitAlarm(const QString &name, int timeoutMs) const
{
    return QTest::qWaitFor([&] { return alarmNames().contains(name); }, timeoutMs);
}

bool Probe::waitStream(const QString &status, int timeoutMs) const
{
    return QTest::qWaitFor(
        [&] {
            for (const Json::Value &v : stream()) {
                if (QString::fromStdString(kxwrap::json_text(v, "status")) == status)
                    return true;
            }
            return false;
        },
        timeoutMs);
}

void Probe::clear()
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_statuses.clear();
    m_alarmNames.clear();
    m_alarms.clear();
    m_stream.clear();
}

bool Session::login(const QString &address, const QString &user, const QString &password)
{
    if (!connection)
        connection = hikCreateConnection();
    const QByteArray json = loginJson(address, user, password);
    VendorLoginParams p;
    p.session = connection;
    p.json = json.constData();
    p.statusCallback = &Probe::onStatus;
    p.alarmMessageCallback = &Probe::onAlarm;
    p.user = &probe;
    probe.clear();
    return hikLogin(&p) == 0 && probe.waitStatuses(1) && probe.statuses().value(0) == "success";
}

Session::~Session()
{
    if (connection) {
        hikLogout(connection);
        hikDestroyConnection(connection);
    }
}

}  // namespace hiktest
