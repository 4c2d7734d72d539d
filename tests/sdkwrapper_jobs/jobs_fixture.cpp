#include "jobs_fixture.h"

#include "sdkwrapper/wrapper_log.h"
#include "sdkwrapper/wrapper_utilities.h"
#include "world_control.h"

#include <QJsonDocument>
#include <QTest>

namespace jobtest {

const char *const kPassword = "Jb-s3cret!9";
const char *const kNvr1 = "10.7.0.20";
const char *const kNvr2 = "10.7.0.21";
const char *const kCam1 = "10.7.0.10";
const char *const kP2pId = "KXJOB0000001";
const char *const kRecordDay = "2024-02-20";

static QByteArray jobsWorldJson()
{
    const QByteArray recordings = R"("recordings": [{"date": "2024-02-20", "spans": [
        {"begin": "08:00:00", "end": "08:10:00", "type": "normal"},
        {"begin": "09:00:00", "end": "09:30:00", "type": "motion"},
        {"begin": "10:00:00", "end": "11:00:00", "type": "alarm"}]}])";
    QByteArray json = R"({
  "connectTimeoutMs": 200,
  "devices": [
    {"id": "nvr1", "type": "nvr", "address": "10.7.0.20", "port": 9000,
     "accounts": [{"user": "admin", "password": "@PW@", "admin": true},
                  {"user": "viewer", "password": "@PW@", "params": false, "playback": [1]}],
     "channels": [{"name": "A", @REC@}, {"name": "B", @REC@}, {"name": "C"}, {"name": "D"}],
     "jsonPages": {"getNetInfo": {"dhcp": 1, "port": 80}}},
    {"id": "nvr2", "type": "nvr", "address": "10.7.0.21", "port": 9000, "detailedSearch": true,
     "accounts": [{"user": "admin", "password": "@PW@", "admin": true}],
     "channels": [{"name": "A", @REC@}, {"name": "B"}]},
    {"id": "cam1", "type": "ipc", "address": "10.7.0.10", "port": 9000, "intelligent": true,
     "accounts": [{"user": "admin", "password": "@PW@", "admin": true}],
     "channels": [{"name": "Gate", "face": true}],
     "faceLibrary": {"AI_getGroupList": {"groups": ["staff"]}}},
    {"id": "p2pcam", "type": "ipc", "p2pId": "KXJOB0000001", "name": "Porch camera", "lan": false,
     "accounts": [{"user": "admin", "password": "@PW@", "admin": true}],
     "channels": [{"name": "Porch"}]}
  ]
})";
    json.replace("@REC@", recordings);
    json.replace("@PW@", kPassword);
    return json;
}

void loadWorld()
{
    QString error;
    if (!kxsim::WorldControl::instance().loadJson(jobsWorldJson(), &error))
        qFatal("job test world: %s", qPrintable(error));
    kxsim::WorldControl::instance().clearFailures();
    kxsim::WorldControl::instance().clearJournal();
}

void TextSink::collect(const char *text, void *context)
{
    auto *sink = static_cast<TextSink *>(context);
    std::lock_guard<std::mutex> hold(sink->m_lock);
    sink->m_texts.push_back(text ? std::string(text) : std::string("<end>"));
    sink->m_codes.push_back(0);
}

void TextSink::collectCodeText(int code, const char *text, void *context)
{
    auto *sink = static_cast<TextSink *>(context);
    std::lock_guard<std::mutex> hold(sink->m_lock);
    sink->m_texts.push_back(text ? std::string(text) : std::string("<end>"));
    sink->m_codes.push_back(code);
}

std::vector<std::string> TextSink::texts() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_texts;
}

std::vector<int> TextSink::codes() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_codes;
}

size_t TextSink::count() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_texts.size();
}

size_t TextSink::endCount() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    size_t n = 0;
    for (const std::string &t : m_texts)
        n += t == "<end>" ? 1 : 0;
    return n;
}

bool TextSink::waitForCount(size_t n, int timeoutMs) const
{
    return QTest::qWaitFor([&] { return count() >= n; }, timeoutMs);
}

bool TextSink::waitForEnds(size_t n, int timeoutMs) const
{
    return QTest::qWaitFor([&] { return endCount() >= n; }, timeoutMs);
}

bool TextSink::waitFor(const std::function<bool(const std::vector<std::string> &)> &done, int timeoutMs) const
{
    return QTest::qWaitFor([&] { return done(texts()); }, timeoutMs);
}

void TextSink::clear()
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_texts.clear();
    m_codes.clear();
}

std::vector<Json::Value> TextSink::json() const
{
    std::vector<Json::Value> out;
    for (const std::string &t : texts()) {
        Json::Value v;
        if (kxwrap::parse_json(t, v) && v.isObject())
            out.push_back(v);
    }
    return out;
}

Session::~Session()
{
    if (m_session)
        wrapper_destroy_connection(m_session);
}

bool Session::login(const char *address, const char *user, const char *password)
{
    if (!m_session)
        m_session = wrapper_create_connection();
    status.clear();
    Json::Value v(Json::objectValue);
    v["ip or id"] = address;
    v["media port"] = 9000;
    v["user"] = user;
    v["password"] = password ? password : kPassword;
    v["p2p type"] = "ip";
    v["oem type"] = "default";
    m_json = QByteArray::fromStdString(kxwrap::write_json(v));
    wrapper_login_record record;
    record.session = m_session;
    record.json = m_json.constData();
    record.status_callback = &TextSink::collect;
    record.context = &status;
    if (wrapper_login(&record) != 0)
        return false;
    return status.waitFor([](const std::vector<std::string> &texts) {
        for (const std::string &t : texts) {
            if (parse(t)["status"].asString() == "success")
                return true;
        }
        return false;
    });
}

Json::Value parse(const std::string &text)
{
    Json::Value v;
    if (!kxwrap::parse_json(text, v) || !v.isObject())
        return Json::Value(Json::objectValue);
    return v;
}

int journalCount(const QString &kind)
{
    return kxsim::WorldControl::instance().journal(kind).size();
}

QByteArray lastJournalData(const QString &kind)
{
    const auto entries = kxsim::WorldControl::instance().journal(kind);
    return entries.isEmpty() ? QByteArray() : entries.last().data;
}

Json::Value lastJournalDetail(const QString &kind)
{
    const auto entries = kxsim::WorldControl::instance().journal(kind);
    if (entries.isEmpty())
        return Json::Value(Json::objectValue);
    return parse(QJsonDocument(entries.last().detail).toJson().toStdString());
}

}  // namespace jobtest
