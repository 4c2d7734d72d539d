/*
 * Loads a simulated world of devices, logs wrapper sessions in to them, and moves page records
 * between that world and JSON for the tests. Records go in through changePage, get and set talk to
 * the wrapper with a JSON envelope, and sentSets reads what was sent from the world's journal;
 * roundTripProblem chains these into one check. All of it works on the one WorldControl instance,
 * so pages and journal entries carry over from call to call until they are cleared or overwritten.
 * loadWorld has to run before a Session logs in, because the login needs its device in the world.
 */
#include "param_fixture.h"

#include "params/param_dispatch.h"
#include "sdkwrapper/wrapper_utilities.h"
#include "world_control.h"

#include <QTest>

#include <cstring>

namespace paramtest {

const char *const kPassword = "Pg-s3cret!7";
const char *const kDev1 = "10.9.0.1";
const char *const kDev2 = "10.9.0.2";
const char *const kDev3 = "10.9.0.3";
const char *const kDev4 = "10.9.0.4";
const char *const kDev5 = "10.9.0.5";

void loadWorld()
{
    QByteArray json = R"({
  "connectTimeoutMs": 200,
  "devices": [
    {"id": "dev1", "type": "nvr", "address": "10.9.0.1", "port": 9000, "alarmOutputs": 4,
     "accounts": [{"user": "admin", "password": "@PW@", "admin": true}],
     "channels": [{"name": "A", "analog": true}, {"name": "B", "analog": true}, {"name": "C"}, {"name": "D"}]},
    {"id": "dev2", "type": "nvr", "address": "10.9.0.2", "port": 9000, "uiType": 50,
     "accounts": [{"user": "admin", "password": "@PW@", "admin": true}],
     "channels": [{"name": "A", "analog": true}, {"name": "B", "analog": true}]},
    {"id": "dev3", "type": "ipc", "address": "10.9.0.3", "port": 9000, "alarmOutputs": 0,
     "accounts": [{"user": "admin", "password": "@PW@", "admin": true}], "channels": [{"name": "A"}]},
    {"id": "dev4", "type": "hybrid", "address": "10.9.0.4", "port": 9000, "uiType": 49, "alarmOutputs": 20,
     "accounts": [{"user": "admin", "password": "@PW@", "admin": true}],
     "channels": [{"name": "A", "analog": true}, {"name": "B"}]},
    {"id": "dev5", "type": "hybrid", "address": "10.9.0.5", "port": 9000, "uiType": 52,
     "accounts": [{"user": "admin", "password": "@PW@", "admin": true}],
     "channels": [{"name": "A", "analog": true}, {"name": "B"}]}
  ]
})";
    // The raw string cannot refer to kPassword, so the accounts carry a marker that is swapped
    // before parsing. The world and Session's default login thereby share one password.
    json.replace("@PW@", kPassword);
    QString error;
    if (!kxsim::WorldControl::instance().loadJson(json, &error))
        qFatal("parameter test world: %s", qPrintable(error));
    kxsim::WorldControl::instance().clearFailures();
    kxsim::WorldControl::instance().clearJournal();
}

Session::Session(const char *address, const char *password)
{
    m_session = wrapper_create_connection();
    Json::Value v(Json::objectValue);
    v["ip or id"] = address;
    v["media port"] = 9000;
    v["user"] = "admin";
    v["password"] = password ? password : kPassword;
    v["p2p type"] = "ip";
    v["oem type"] = "default";
    // The login record holds a plain pointer into this string, so it must stay alive across the
    // wrapper_login call.
    const std::string text = kxwrap::write_json(v);
    wrapper_login_record record;
    record.session = m_session;
    record.json = text.c_str();
    // The success status follows the device information the pages read.
    record.status_callback = [](const char *status, void *context) {
        // The search includes the quotation marks, so a longer word that merely contains "success"
        // does not count as a login.
        if (status && std::string(status).find("\"success\"") != std::string::npos)
            static_cast<std::atomic<bool> *>(context)->store(true);
    };
    record.context = &m_loggedIn;
    if (wrapper_login(&record) != 0)
        return;
    // qWaitFor keeps Qt events running while it polls the flag, for at most 5 seconds. The flag is
    // atomic, so a callback on another thread may set it. After a refused login or a timeout m_ok
    // stays false.
    m_ok = QTest::qWaitFor([this] { return m_loggedIn.load(); }, 5000);
}

Session::~Session()
{
    // The connection goes before the members do, since its status callback was given the address
    // of m_loggedIn.
    wrapper_destroy_connection(m_session);
}

void ParamTestCase::initTestCase()
{
    loadWorld();
    m_dev1.reset(new Session(kDev1));
    QVERIFY(m_dev1->ok());
}

void ParamTestCase::init()
{
    // Qt runs this before each test function and each data row, so setCount starts from zero
    // there. Pages set by an earlier test stay in the world, so a test must put in the records it
    // relies on.
    kxsim::WorldControl::instance().clearJournal();
}

connection *ParamTestCase::session(const char *address)
{
    std::unique_ptr<Session> &s = m_others[address];
    // s refers to the map's own slot, so a new session stays there for later calls. A failed one
    // stays too: the next call returns null without a second login attempt.
    if (!s)
        s.reset(new Session(address));
    return s->ok() ? s->get() : nullptr;
}

// Byte i is 'A' + (i + seed) % 26 before the two header words overwrite the start. patterned(440,
// 0, 0) begins B8 01 00 00, then 01 00 00 00, then 'I' at byte 8.
QByteArray patterned(int size, int seed, int channel)
{
    QByteArray r(size, '\0');
    for (int i = 0; i < size; ++i)
        r[i] = char('A' + (i + seed) % 26);
    if (size >= 4)
        putU32(r, 0, uint32_t(size));
    // Channels 0 to 31 are one bit each, and higher ones are a number under a 0xFFFF mark: channel
    // 5 gives 0x20, channel 33 gives 0xFFFF0021.
    if (channel >= 0 && size >= 8)
        putU32(r, 4, channel < 32 ? 1u << channel : 0xFFFF0000u + uint32_t(channel));
    return r;
}

void putU32(QByteArray &record, int offset, uint32_t value)
{
    // Low byte first, whatever the host's byte order: 440 is 0x1B8 and becomes B8 01 00 00.
    for (int k = 0; k < 4; ++k)
        record[offset + k] = char((value >> (8 * k)) & 0xFF);
}

void putBytes(QByteArray &record, int offset, const QByteArray &bytes)
{
    for (int k = 0; k < bytes.size(); ++k)
        record[offset + k] = bytes[k];
}

void putS16(QByteArray &record, int offset, int value)
{
    // Negative values go in as two's complement: -5 becomes FB FF.
    record[offset] = char(value & 0xFF);
    record[offset + 1] = char((value >> 8) & 0xFF);
}

void putFloat(QByteArray &record, int offset, float value)
{
    uint32_t bits;
    // Copies the bit pattern instead of converting the number: 1.0f is 0x3F800000 and is stored as
    // 00 00 80 3F.
    std::memcpy(&bits, &value, sizeof bits);
    putU32(record, offset, bits);
}

uint32_t u32At(const QByteArray &record, int offset)
{
    uint32_t v = 0;
    // Starts at the highest byte. The uint8_t cast matters where char is signed: a byte such as B8
    // would otherwise widen to a negative number and fill the upper bits with ones.
    for (int k = 3; k >= 0; --k)
        v = (v << 8) | uint8_t(record[offset + k]);
    return v;
}

float floatAt(const QByteArray &record, int offset)
{
    const uint32_t bits = u32At(record, offset);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

static void changePage(const char *device, int32_t code, const QByteArray &lead,
                       const QVector<QByteArray> &list, bool defaults)
{
    kxsim::WorldControl::instance().modifyDevice(QString::fromLatin1(device), [&](kxsim::Device &d) {
        // Indexing creates the page when the device does not have it yet. Current records and
        // defaults are separate, so changing one leaves the other as it was.
        kxsim::ParamPage &page = d.params[code];
        if (defaults) {
            page.hasDefaults = true;
            page.defaultLead = lead;
            page.defaultList = list;
        } else {
            page.lead = lead;
            page.list = list;
        }
    });
}

void setPage(const char *device, int32_t code, const QByteArray &lead, const QVector<QByteArray> &list)
{
    changePage(device, code, lead, list, false);
}

void setDefaults(const char *device, int32_t code, const QByteArray &lead, const QVector<QByteArray> &list)
{
    changePage(device, code, lead, list, true);
}

Answer get(connection *s, int32_t code, int type, const std::string &data)
{
    Json::Value envelope(Json::objectValue);
    envelope["message"] = code;
    envelope["type"] = type;
    if (!data.empty())
        envelope["data"] = data;
    // One buffer of 1 MiB is shared by all calls, so calls must not overlap. The answer is copied
    // into a.text before the next call can overwrite it; on a nonzero result text and json stay
    // empty.
    static char buffer[1 << 20];
    Answer a;
    a.result = wrapper_param_request(s, write(envelope).c_str(), buffer, sizeof buffer);
    if (a.result == 0) {
        a.text = buffer;
        a.json = parse(a.text);
    }
    return a;
}

// Takes the text as it stands, so a test can send what it likes. A bare string literal would fit
// this overload and the Json::Value one equally well, which is why callers wrap literals in
// std::string.
int set(connection *s, int32_t code, int type, const std::string &text)
{
    Json::Value envelope(Json::objectValue);
    envelope["message"] = code;
    envelope["type"] = type;
    return wrapper_param_set(s, write(envelope).c_str(), text.c_str());
}

int set(connection *s, int32_t code, int type, const Json::Value &value)
{
    return set(s, code, type, write(value));
}

QVector<SentSet> sentSets()
{
    QVector<SentSet> out;
    for (const kxsim::JournalEntry &e :
         kxsim::WorldControl::instance().journal(QStringLiteral("param set"))) {
        SentSet s;
        s.device = e.device;
        s.page = e.detail.value("page").toInt();
        s.leadSize = e.detail.value("lead size").toInt();
        s.records = e.detail.value("records").toInt();
        s.data = e.data;
        out.append(s);
    }
    return out;
}

SentSet lastSet()
{
    const QVector<SentSet> all = sentSets();
    // With nothing sent this is a default SentSet: page 0 and empty data.
    return all.isEmpty() ? SentSet() : all.last();
}

int setCount()
{
    return sentSets().size();
}

QByteArray sentRecord(int index, int size)
{
    return lastSet().data.mid(index * size, size);
}

Json::Value week(const char *lo, const char *hi, uint32_t firstLo, uint32_t firstHi)
{
    Json::Value out(Json::arrayValue);
    for (int d = 0; d < 7; ++d) {
        Json::Value day(Json::objectValue);
        day[lo] = d == 0 ? firstLo : 0u;
        day[hi] = d == 0 ? firstHi : 0u;
        out.append(day);
    }
    return out;
}

std::string write(const Json::Value &v)
{
    return kxwrap::write_json(v);
}

Json::Value parse(const std::string &text)
{
    Json::Value v;
    kxwrap::parse_json(text, v, false);
    return v;
}

RoundTrip makeTrip(const char *name, const QVector<PageRecords> &pages, const QVector<QPair<int, char>> &sent,
                   const char *setFrom)
{
    RoundTrip t;
    t.name = name;
    t.pages = pages;
    t.sent = sent;
    t.setFrom = setFrom;
    return t;
}

// Page p gets seed 1 + 5p and its record i the seed of the page plus 3i, so the first page's
// records use 1, 4, 7 and 10. Swapped records or pages therefore show up as differing bytes.
QString roundTripProblem(connection *s, const char *device, const RoundTrip &trip)
{
    QVector<QByteArray> leads;
    QVector<QVector<QByteArray>> lists;
    int seed = 1;
    for (const PageRecords &p : trip.pages) {
        QByteArray lead = p.leadSize ? patterned(p.leadSize, seed) : QByteArray();
        QVector<QByteArray> list;
        for (int i = 0; i < p.listCount; ++i)
            list.append(patterned(p.listSize, seed + 3 * i, i));
        // Runs before the records are stored and remembered, so the world and the expected bytes
        // both contain the change.
        if (trip.adjust)
            trip.adjust(lead, list);
        setPage(device, p.code, lead, list);
        leads.append(lead);
        lists.append(list);
        seed += 5;
    }
    kxsim::WorldControl::instance().clearJournal();
    const int32_t code = trip.askCode ? trip.askCode : trip.pages[0].code;
    const Answer a = get(s, code, trip.getType, trip.getData);
    if (a.result != 0)
        return QStringLiteral("get answered %1").arg(a.result);
    const Json::Value text = trip.setFrom ? a.json[trip.setFrom] : a.json;
    const int result = set(s, code, 2000, text);
    if (result != 0)
        return QStringLiteral("set answered %1").arg(result);
    const QVector<SentSet> sent = sentSets();
    // Comparing the counts first also keeps trip.sent[k] in range in the loop below, which expects
    // the sets in the listed order.
    if (sent.size() != trip.sent.size())
        return QStringLiteral("%1 sets sent, %2 expected").arg(sent.size()).arg(trip.sent.size());
    for (int k = 0; k < sent.size(); ++k) {
        const int page = trip.sent[k].first;
        QByteArray want = trip.sent[k].second == 'R' ? QByteArray() : leads[page];
        for (const QByteArray &r : lists[page])
            want += trip.sent[k].second == 'L' ? QByteArray() : r;
        if (sent[k].page != trip.pages[page].code || sent[k].data != want) {
            int at = 0;
            // Stops at the first differing byte. When one side is only a longer version of the
            // other, the result is the shorter length.
            while (at < want.size() && at < sent[k].data.size() && want[at] == sent[k].data[at])
                ++at;
            return QStringLiteral("set %1 (page %2) differs from byte %3").arg(k).arg(sent[k].page).arg(at);
        }
    }
    return QString();
}

}  // namespace paramtest
