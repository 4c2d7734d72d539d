/*
 * Gathers what the adapters report through plain function callbacks and lets tests wait for it,
 * next to helpers that load a world, log in, download and start local playback. The callbacks get
 * a Probe as their user pointer, parse the text first and append the result under its lock.
 * Readers copy the lists out under the same lock, so a report may arrive on another thread
 * meanwhile. The waits poll such copies through QTest::qWaitFor, which keeps Qt events running.
 * Session must be logged in before downloadToday can use its connection.
 */
#include "vendor_test_probe.h"
#include "window_pixels.h"

#include "files/media_file_names.h"
#include "sdkwrapper/wrapper_utilities.h"

#include "world_control.h"

#include <QDate>
#include <QDateTime>
#include <QImage>
#include <QTest>

namespace vendortest {

QByteArray json(const Json::Value &v)
{
    return QByteArray::fromStdString(kxwrap::write_json(v));
}

QString today()
{
    // The devices' day: the calendar day of the machine's zone.
    return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
}

// time must have the form "08:00:00", with two digits in each part; anything else doesn't match
// the format and gives an invalid QDateTime.
qint64 todayMicroseconds(const QString &time)
{
    return dateTimeToMicroseconds(
        QDateTime::fromString(today() + " " + time, QStringLiteral("yyyy-MM-dd hh:mm:ss")));
}

Pane::Pane()
{
    widget.resize(320, 240);
    widget.show();
    // QVERIFY only leaves this constructor: a window that never shows marks the test as failed,
    // but the caller goes on with the pane.
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
}

// Compares with the picture at the moment of the call, so it is true at the first difference and
// false if the pane stays the same for 10 seconds.
bool picturesChange(QWidget &pane)
{
    const QImage first = kxtest::windowPixels(&pane);
    return QTest::qWaitFor([&] { return kxtest::windowPixels(&pane) != first; }, 10000);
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
    // Name and message are appended under one lock, which keeps both lists the same length;
    // lastAlarm relies on index i meaning the same alarm in each.
    std::lock_guard<std::mutex> lock(p->m_lock);
    p->m_alarmNames << QString::fromUtf8(name);
    p->m_alarms << v;
}

void Probe::onSearch(const char *text, void *user, int, int)
{
    auto *p = static_cast<Probe *>(user);
    Json::Value v;
    // A null text marks the end of the results and is stored as a JSON null, so the end keeps its
    // place among the found records.
    if (text)
        kxwrap::parse_json(text, v);
    std::lock_guard<std::mutex> lock(p->m_lock);
    p->m_found << v;
}

QVector<Json::Value> Probe::found() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_found;
}

void Probe::onStream(const char *text, void *user)
{
    auto *p = static_cast<Probe *>(user);
    Json::Value v;
    // A null text is kept as a JSON null, which is what endMarkers counts and downloadToday looks
    // for.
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
    // Walks backwards to meet the newest match first: with the names a, b, a, asking for a returns
    // the message at index 2. A name that never came gives a JSON null.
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
    // Counts in a copy and takes no lock here, because stream() takes it and a std::mutex must not
    // be locked twice by one thread.
    for (const Json::Value &v : stream())
        n += v.isNull() ? 1 : 0;
    return n;
}

// Returns the statuses in order of arrival, with an end marker showing as an empty string.
// percents is written through unchecked, so it must point to a vector if percent reports can
// occur.
QStringList Probe::downloadStatuses(QVector<int> *percents) const
{
    QStringList statuses;
    for (const Json::Value &v : stream()) {
        statuses << QString::fromStdString(v["status"].asString());
        if (statuses.last() == "download percent")
            percents->append(v["percent"].asInt());
    }
    return statuses;
}

// Counts the statuses since the last clear, so those that came before the wait are included and
// more than count is fine too.
bool Probe::waitStatuses(int count, int timeoutMs) const
{
    return QTest::qWaitFor([&] { return statuses().size() >= count; }, timeoutMs);
}

bool Probe::waitAlarm(const QString &name, int timeoutMs) const
{
    return QTest::qWaitFor([&] { return alarmNames().contains(name); }, timeoutMs);
}

// Also succeeds at once if the status arrived before the call, so a caller that needs a fresh
// report has to clear the probe first.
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
    // One lock covers all five lists, so no callback can add an alarm between the clearing of the
    // names and of the messages.
    std::lock_guard<std::mutex> lock(m_lock);
    m_statuses.clear();
    m_alarmNames.clear();
    m_alarms.clear();
    m_stream.clear();
    m_found.clear();
}

void loadWorld(const QByteArray &worldJson)
{
    kxsim::WorldControl &wc = kxsim::WorldControl::instance();
    QString error;
    // World JSON that doesn't load ends the function here, with the reason in the test log and the
    // steps below not run.
    QVERIFY2(wc.loadJson(worldJson, &error), qPrintable(error));
    wc.setConnectTimeoutMs(200);
    // Failures armed and journal entries written earlier would otherwise leak into the next test.
    wc.clearFailures();
    wc.clearJournal();
}

QByteArray loginJson(const QString &address, int port, const QString &user, const QString &password)
{
    Json::Value v;
    v["ip or id"] = address.toStdString();
    v["media port"] = port;
    v["user"] = user.toStdString();
    v["password"] = password.toStdString();
    return json(v);
}

bool Session::login(const QString &address, const QString &user, const QString &password)
{
    // A repeated login reuses the connection, so only the first call creates one.
    if (!connection)
        connection = m_calls.create();
    // Needs a name of its own: p.json points into it, and a temporary would be gone before the
    // login call.
    const QByteArray text = loginJson(address, m_port, user, password);
    VendorLoginParams p;
    p.session = connection;
    p.json = text.constData();
    p.statusCallback = &Probe::onStatus;
    p.alarmMessageCallback = &Probe::onAlarm;
    p.user = &probe;
    // Must come before the login call, since the status may arrive while that call is still
    // running and would be wiped by a later clear.
    probe.clear();
    // The first status after the clear decides: a later "success" doesn't make up for a different
    // one before it.
    return m_calls.login(&p) == 0 && probe.waitStatuses(1) && probe.statuses().value(0) == "success";
}

Session::~Session()
{
    if (connection) {
        // Logs out while the connection still exists; destroying it first would leave logout with
        // a dead handle.
        m_calls.logout(connection);
        m_calls.destroy(connection);
    }
}

bool downloadToday(Session &s, const Json::Value &channel, const QString &path, const QString &begin,
                   const QString &end)
{
    Json::Value search;
    search["channel"] = channel;
    search["begin time"] = (today() + " 00:00:00").toStdString();
    search["end time"] = (today() + " 23:59:59").toStdString();
    Probe found;
    void *searching =
        s.calls().searchRecordByDay(s.connection, json(search).constData(), &Probe::onStream, &found);
    // There is no wait, so the first record must have been reported by the time the search call
    // returns. A null in first place is the end marker, meaning the day has no record.
    if (!searching || found.stream().isEmpty() || found.stream().first().isNull())
        return false;
    Json::Value request;
    // The download names its record by the index of the first one found; begin and end then select
    // the part of today to fetch.
    request["index"] = found.stream().first()["index"];
    request["file name"] = path.toStdString();
    request["begin time"] = (today() + " " + begin).toStdString();
    request["end time"] = (today() + " " + end).toStdString();
    Probe progress;
    void *d = s.calls().downloadByTime(s.connection, json(request).constData(), &Probe::onStream, &progress);
    // Waits only if a download was started. Both jobs are destroyed after the wait, the search
    // last, as the download was built from its index.
    const bool done = d && progress.waitStream("download close");
    s.calls().destroyInstance(d);
    s.calls().destroyInstance(searching);
    return done;
}

// The statuses go through onStream, so they must be read with stream or waitStream, not with
// statuses. The probe has to outlive the playback job, which keeps reporting to it.
void *startLocal(const AdapterCalls &calls, const QByteArray &request, uintptr_t window, Probe *probe)
{
    VendorLocalParams p;
    p.json = request.constData();
    p.window = window;
    p.statusCallback = &Probe::onStream;
    p.user = probe;
    return calls.startLocalPlayback(&p);
}

}  // namespace vendortest
