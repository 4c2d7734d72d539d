#include "kx_test.h"

#include "jobs_fixture.h"
#include "params/c_param_base.h"
#include "params/json_page.h"
#include "params/param_dispatch.h"
#include "params/param_registry.h"
#include "world_control.h"

#include <QtEndian>

#include <condition_variable>
#include <cstring>
#include <mutex>

using namespace jobtest;
using namespace kxparam;

namespace {

// Page codes the device layer never uses, for pages this test builds on the standard patterns.
constexpr int32_t kListCode = 9516;
constexpr int32_t kRecordCode = 9517;
constexpr uint32_t kListRecordSize = 16;
constexpr uint32_t kSingleRecordSize = 48;

const FieldDesc kDispatchListTable[] = {fU8("Enable", 8), fU8("Sensitivity", 9), fU32("Value", 12)};
const FieldDesc kDispatchRecordTable[] = {fText("Name", 4, 32), fU16("Port", 36), fU8("Mode", 38)};

class DispatchListPage : public CParamListPage {
public:
    DispatchListPage()
        : CParamListPage(
              {kListCode, kListRecordSize, kDispatchListTable, std::size(kDispatchListTable), true, true})
    {
    }
    std::string queryChannel(int channel) override { return standardQueryChannel(channel); }
    int setChannel(int channel, const std::string &text) override
    {
        return standardSetChannel(channel, text);
    }
};

class DispatchRecordPage : public CParamRecordPage {
public:
    DispatchRecordPage()
        : CParamRecordPage(
              {kRecordCode, kSingleRecordSize, kDispatchRecordTable, std::size(kDispatchRecordTable)})
    {
    }
};

QByteArray dispatchListRecord(int channel, int enable, int sensitivity, uint32_t value)
{
    uint8_t r[kListRecordSize] = {};
    writeU32(r, kListRecordSize);
    writeU32(r + 4, channelWord(channel));
    r[8] = uint8_t(enable);
    r[9] = uint8_t(sensitivity);
    writeU32(r + 12, value);
    return QByteArray(reinterpret_cast<const char *>(r), int(sizeof r));
}

void dispatchSeedPages(const char *device)
{
    kxsim::WorldControl::instance().modifyDevice(device, [](kxsim::Device &d) {
        kxsim::ParamPage list;
        for (int ch = 0; ch < 4; ++ch)
            list.list.append(dispatchListRecord(ch, 1, 10 + ch, 1000u + uint32_t(ch)));
        list.hasDefaults = true;
        for (int ch = 0; ch < 4; ++ch)
            list.defaultList.append(dispatchListRecord(ch, 0, 50, 0));
        d.params[kListCode] = list;
        kxsim::ParamPage single;
        uint8_t lead[kSingleRecordSize] = {};
        writeU32(lead, kSingleRecordSize);
        std::memcpy(lead + 4, "recorder", 8);
        lead[36] = uint8_t(8000 & 0xFF);
        lead[37] = uint8_t(8000 >> 8);
        lead[38] = 2;
        lead[40] = 0x5A;  // a field no table reads: it must go back unchanged
        single.lead = QByteArray(reinterpret_cast<const char *>(lead), int(sizeof lead));
        d.params[kRecordCode] = single;
    });
}

std::string envelope(int32_t code, int type, const std::string &data = std::string())
{
    Json::Value v(Json::objectValue);
    v["message"] = code;
    v["type"] = type;
    if (!data.empty())
        v["data"] = data;
    return CParamBase::fastWrite(v);
}

int get(connection *s, int32_t code, int type, std::string *answer = nullptr,
        const std::string &data = std::string(), int size = 1 << 20)
{
    std::vector<char> buffer(size_t(std::max(size, 1)), '\x7F');
    const int result = wrapper_param_request(s, envelope(code, type, data).c_str(), buffer.data(), size);
    if (answer)
        *answer = result == 0 ? std::string(buffer.data()) : std::string();
    return result;
}

int set(connection *s, int32_t code, int type, const std::string &data)
{
    return wrapper_param_set(s, envelope(code, type).c_str(), data.c_str());
}

}  // namespace

class TstParamDispatch : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        loadWorld();
        dispatchSeedPages("nvr1");
        dispatchSeedPages("nvr2");
        QVERIFY(registerParamPage(kListCode, std::make_unique<DispatchListPage>()));
        QVERIFY(registerParamPage(kRecordCode, std::make_unique<DispatchRecordPage>()));
        QVERIFY(!registerParamPage(kListCode, std::make_unique<DispatchListPage>()));
    }
    void init() { kxsim::WorldControl::instance().clearFailures(); }

    void registryHoldsThePagesOnce()
    {
        const std::vector<int32_t> codes = paramPageCodes();
        QVERIFY(std::find(codes.begin(), codes.end(), 429) != codes.end());
        QVERIFY(std::find(codes.begin(), codes.end(), 161121) != codes.end());
        QVERIFY(paramPageDuplicates().empty());
        QVERIFY(paramPage(429) == paramPage(429));
        QVERIFY(!paramPage(430));
        // Every page the client reads or writes is registered under its code.
        const int32_t pages[] = {429, 502, 503, 504, 505, 508, 509, 510,    511,    512,   514, 516, 517, 518,
                                 519, 520, 521, 522, 524, 525, 529, 530,    547,    548,   549, 556, 558, 563,
                                 564, 566, 568, 570, 571, 572, 573, 578,    581,    582,   585, 587, 589, 591,
                                 592, 596, 597, 598, 599, 601, 701, 702,    703,    705,   706, 707, 708, 709,
                                 711, 713, 714, 715, 716, 717, 722, 723,    724,    725,   726, 728, 804, 805,
                                 807, 808, 809, 810, 813, 814, 815, 817,    818,    819,   822, 823, 825, 826,
                                 827, 838, 861, 863, 866, 868, 872, 160608, 160825, 161121};
        for (int32_t code : pages)
            QVERIFY2(paramPage(code), qPrintable(QString::number(code)));
    }

    void envelopeErrors_data()
    {
        QTest::addColumn<QString>("request");
        QTest::addColumn<int>("getResult");
        QTest::addColumn<int>("setResult");
        QTest::newRow("not JSON") << "{" << -3 << -3;
        QTest::newRow("message is text") << R"({"message": "429", "type": 900})" << -3 << -3;
        QTest::newRow("no page 430") << R"({"message": 430, "type": 900})" << -11 << -11;
        QTest::newRow("get type 301 / set 255") << R"({"message": 9516, "type": 301})" << -1 << -1;
        QTest::newRow("type 1100") << R"({"message": 9516, "type": 1100})" << -1 << -1;
        QTest::newRow("type 1300") << R"({"message": 9516, "type": 1300})" << -1 << -1;
        QTest::newRow("get 2000 / set 1000") << R"({"message": 9516, "type": 2000})" << -1 << -1;
        QTest::newRow("negative type") << R"({"message": 9516, "type": -1})" << -1 << -1;
    }
    void envelopeErrors()
    {
        QFETCH(QString, request);
        QFETCH(int, getResult);
        QFETCH(int, setResult);
        Session s;
        QVERIFY(s.login(kNvr1));
        const int sets = journalCount("param set");
        char buffer[256];
        const QByteArray text = request.toUtf8();
        QCOMPARE(wrapper_param_request(s.get(), text.constData(), buffer, sizeof buffer), getResult);
        QCOMPARE(wrapper_param_request(nullptr, text.constData(), buffer, sizeof buffer), -4);
        QByteArray setText = text;
        setText.replace("\"type\": 301", "\"type\": 255").replace("\"type\": 2000", "\"type\": 1000");
        QCOMPARE(wrapper_param_set(s.get(), setText.constData(), "[]"), setResult);
        QCOMPARE(wrapper_param_set(nullptr, setText.constData(), "[]"), -4);
        QCOMPARE(journalCount("param set"), sets);
    }

    void listPageGetAndDefaults()
    {
        Session s;
        QVERIFY(s.login(kNvr1));
        std::string answer;
        QCOMPARE(get(s.get(), kListCode, 1000, &answer), 0);
        QCOMPARE(QByteArray(answer.c_str()),
                 QByteArray("[{\"Enable\":1,\"Sensitivity\":10,\"Value\":1000,\"ch\":0},"
                            "{\"Enable\":1,\"Sensitivity\":11,\"Value\":1001,\"ch\":1},"
                            "{\"Enable\":1,\"Sensitivity\":12,\"Value\":1002,\"ch\":2},"
                            "{\"Enable\":1,\"Sensitivity\":13,\"Value\":1003,\"ch\":3}]\n"));
        QCOMPARE(get(s.get(), kListCode, 1200, &answer), 0);
        QVERIFY(QByteArray(answer.c_str()).startsWith("[{\"Enable\":0,\"Sensitivity\":50"));
        // One channel, refreshed into the slot of the last get of all.
        QCOMPARE(get(s.get(), kListCode, 1000), 0);
        QCOMPARE(get(s.get(), kListCode, 2, &answer), 0);
        QCOMPARE(QByteArray(answer.c_str()),
                 QByteArray("{\"Enable\":1,\"Sensitivity\":12,\"Value\":1002,\"ch\":2}\n"));
        QCOMPARE(get(s.get(), kListCode, 9), -1);  // no slot for channel 9
    }

    void rightsAndFailures()
    {
        Session viewer;
        QVERIFY(viewer.login(kNvr1, "viewer"));
        QCOMPARE(get(viewer.get(), kListCode, 1000), -18);
        Session s;
        QVERIFY(s.login(kNvr1));
        kxsim::WorldControl::instance().failNext(kxsim::Call::ParamQuery, 0);
        QCOMPARE(get(s.get(), kListCode, 1000), -1);
        QCOMPARE(get(s.get(), kListCode, 1000), 0);
        kxsim::WorldControl::instance().failNext(kxsim::Call::ParamSet, 2);
        QCOMPARE(set(s.get(), kListCode, 2000, "[{}]"), -18);
        kxsim::WorldControl::instance().failNext(kxsim::Call::ParamSet, 0);
        QCOMPARE(set(s.get(), kListCode, 2000, "[{}]"), -1);
    }

    void answerMustFitTheBuffer()
    {
        Session s;
        QVERIFY(s.login(kNvr1));
        std::string answer;
        QCOMPARE(get(s.get(), kListCode, 1000, &answer), 0);
        const int length = int(answer.size());
        QCOMPARE(get(s.get(), kListCode, 1000, nullptr, std::string(), length), -6);
        QCOMPARE(get(s.get(), kListCode, 1000, nullptr, std::string(), 0), -6);
        std::vector<char> exact(size_t(length) + 2, '\x7F');
        QCOMPARE(wrapper_param_request(s.get(), envelope(kListCode, 1000).c_str(), exact.data(), length + 1),
                 0);
        QCOMPARE(exact[size_t(length)], '\0');
        QCOMPARE(exact[size_t(length) + 1], '\x7F');  // nothing written past the given size
        QCOMPARE(std::string(exact.data()), answer);
    }

    // A set goes back on top of the last get: records the text does not name are sent unchanged.
    void setAllKeepsWhatTheTextLeavesOut()
    {
        Session s;
        QVERIFY(s.login(kNvr1));
        QCOMPARE(get(s.get(), kListCode, 1000), 0);
        QCOMPARE(
            set(s.get(), kListCode, 2000, R"([{"Enable": 0, "Sensitivity": 99, "Value": 7}, {"Enable": 0}])"),
            0);
        const QByteArray sent = lastJournalData("param set");
        QCOMPARE(sent.size(), int(4 * kListRecordSize));
        QCOMPARE(sent.mid(0, 16), dispatchListRecord(0, 0, 99, 7));
        // A key the text lacks reads as 0, as the pages always did.
        QCOMPARE(sent.mid(16, 16), dispatchListRecord(1, 0, 0, 0));
        QCOMPARE(sent.mid(32, 16), dispatchListRecord(2, 1, 12, 1002));
        QCOMPARE(sent.mid(48, 16), dispatchListRecord(3, 1, 13, 1003));
        std::string answer;
        QCOMPARE(get(s.get(), kListCode, 1000, &answer), 0);
        QVERIFY(
            QByteArray(answer.c_str()).startsWith("[{\"Enable\":0,\"Sensitivity\":99,\"Value\":7,\"ch\":0}"));

        QCOMPARE(set(s.get(), kListCode, 3, R"({"Enable": 1, "Sensitivity": 5, "Value": 3})"), 0);
        QCOMPARE(lastJournalData("param set"), dispatchListRecord(3, 1, 5, 3));
    }

    // Nothing reaches a device that the set could not be meant for, and nothing is reported
    // as done that was not done.
    void setsThatReachNoDeviceFail()
    {
        Session a;
        Session b;
        QVERIFY(a.login(kNvr1));
        QVERIFY(b.login(kNvr2));
        const int before = journalCount("param set");
        QCOMPARE(get(a.get(), kListCode, 1000), 0);
        // The page's records came from nvr1: they are not sent to nvr2.
        QCOMPARE(set(b.get(), kListCode, 2000, R"([{"Enable": 1}])"), -1);
        QCOMPARE(set(b.get(), kListCode, 1, R"({"Enable": 1})"), -1);
        QCOMPARE(set(a.get(), kListCode, 2000, "null"), -1);
        QCOMPARE(set(a.get(), kListCode, 2000, "[{"), -1);
        QCOMPARE(set(a.get(), kListCode, 2000, R"({"Enable": 1})"), -1);
        // Operations the page does not provide.
        QCOMPARE(set(a.get(), kListCode, 800, "{}"), -1);
        QCOMPARE(set(a.get(), kListCode, 801, "{}"), -1);
        QCOMPARE(set(a.get(), 429, 801, "{}"), -1);
        // Records of an earlier login of the same session are not sent either.
        QCOMPARE(wrapper_logout(a.get()), 0);
        QVERIFY(a.login(kNvr2));
        QCOMPARE(set(a.get(), kListCode, 2000, R"([{"Enable": 1}])"), -1);
        QCOMPARE(journalCount("param set"), before);
    }

    void recordPageRoundTrip()
    {
        Session s;
        QVERIFY(s.login(kNvr1));
        QCOMPARE(set(s.get(), kRecordCode, 2000, R"({"Port": 1})"), -1);  // no get yet
        std::string answer;
        QCOMPARE(get(s.get(), kRecordCode, 1000, &answer), 0);
        QCOMPARE(QByteArray(answer.c_str()),
                 QByteArray("{\"Mode\":2,\"Name\":\"recorder\",\"Port\":8000}\n"));
        QCOMPARE(set(s.get(), kRecordCode, 2000,
                     R"({"Name": "a name longer than thirty-two bytes!", "Port": 81, "Mode": 1})"),
                 0);
        const QByteArray sent = lastJournalData("param set");
        QCOMPARE(sent.size(), int(kSingleRecordSize));
        QCOMPARE(sent.mid(4, 32), QByteArray("a name longer than thirty-two by"));
        QCOMPARE(qFromLittleEndian<quint16>(sent.constData() + 36), quint16(81));
        QCOMPARE(int(sent.at(38)), 1);
        QCOMPARE(int(sent.at(40)), 0x5A);
    }

    void jsonPageQuery()
    {
        Session s;
        QVERIFY(s.login(kNvr1));
        std::string answer;
        QCOMPARE(get(s.get(), 429, 900, &answer), -1);  // no "data"
        QCOMPARE(get(s.get(), 429, 900, &answer, "not json"), -1);
        QCOMPARE(get(s.get(), 429, 900, &answer, R"({"msgType": "getNetInfo"})"), 0);
        const Json::Value reply = parse(answer);
        QCOMPARE(reply["msgType"].asString(), std::string("getNetInfo"));
        QCOMPARE(reply["data"]["port"].asInt(), 80);
        kxsim::WorldControl::instance().failNext(kxsim::Call::JsonParam, 0);
        QCOMPARE(get(s.get(), 429, 900, &answer, R"({"msgType": "getNetInfo"})"), -1);
        QCOMPARE(get(s.get(), 429, 1000), -1);
    }

    void jsonPageSynchronousSet()
    {
        Session s;
        QVERIFY(s.login(kNvr1));
        const int before = journalCount("json set");
        QCOMPARE(set(s.get(), 429, 2000,
                     R"({"msgType": "setNetInfo", "Async": false, "data": {"dhcp": 0, "port": 81}})"),
                 0);
        QCOMPARE(journalCount("json set"), before + 1);
        std::string answer;
        QCOMPARE(get(s.get(), 429, 900, &answer, R"({"msgType": "getNetInfo"})"), 0);
        QCOMPARE(parse(answer)["data"]["port"].asInt(), 81);
        QCOMPARE(set(s.get(), 429, 2000, "null"), -1);
        QCOMPARE(set(s.get(), 429, 2000, "{oops"), -1);
        kxsim::WorldControl::instance().failNext(kxsim::Call::JsonParam, 0);
        QCOMPARE(set(s.get(), 429, 2000, R"({"msgType": "setNetInfo", "data": {"dhcp": 1}})"), -1);
        QCOMPARE(journalCount("json set"), before + 1);
    }

    // The asynchronous set answers that it started, its answer reaches the session that made it,
    // and a pending set of one device holds up no other device.
    void jsonPageAsynchronousSet()
    {
        Session a;
        Session b;
        QVERIFY(a.login(kNvr1));
        QVERIFY(b.login(kNvr2));
        TextSink reportsA;
        TextSink reportsB;
        QCOMPARE(wrapper_set_param_report_hook(a.get(), &TextSink::collectCodeText, &reportsA), 0);
        QCOMPARE(wrapper_set_param_report_hook(b.get(), &TextSink::collectCodeText, &reportsB), 0);
        QCOMPARE(wrapper_set_param_report_hook(nullptr, &TextSink::collectCodeText, &reportsB), -4);
        auto *page = static_cast<JsonPage *>(paramPage(429));

        // Hold the device's answer back: a remote-test answer that waits occupies the thread
        // on which the library delivers this session's answers.
        struct Gate {
            std::mutex lock;
            std::condition_variable changed;
            bool entered = false;
            bool open = false;
        } gate;
        QCOMPARE(wrapper_remote_test(
                     a.get(), 309, "{}",
                     [](int, const char *, void *context) {
                         auto *g = static_cast<Gate *>(context);
                         std::unique_lock<std::mutex> hold(g->lock);
                         g->entered = true;
                         g->changed.notify_all();
                         g->changed.wait(hold, [g] { return g->open; });
                     },
                     &gate),
                 0);
        {
            std::unique_lock<std::mutex> hold(gate.lock);
            QVERIFY(gate.changed.wait_for(hold, std::chrono::seconds(5), [&] { return gate.entered; }));
        }
        const std::string request = R"({"Async": true, "msgType": "setAlarmOut", "data": {"state": 1}})";
        QCOMPARE(set(a.get(), 429, 2000, request), 0);
        QVERIFY(page->asyncBusy(a.get()));
        QCOMPARE(set(a.get(), 429, 2000, request), -1);  // one pending set per device
        QCOMPARE(set(b.get(), 429, 2000, request), 0);   // another device is not held up
        {
            std::lock_guard<std::mutex> hold(gate.lock);
            gate.open = true;
        }
        gate.changed.notify_all();

        QVERIFY(reportsA.waitForCount(1));
        QVERIFY(reportsB.waitForCount(1));
        QCOMPARE(reportsA.codes()[0], 35);
        const Json::Value report = parse(reportsA.texts()[0]);
        QCOMPARE(report["Page"].asInt(), 429);
        QCOMPARE(report["ParamData"]["msgType"].asString(), std::string("setAlarmOut"));
        QCOMPARE(report["ParamData"]["result"].asString(), std::string("success"));
        QVERIFY(QTest::qWaitFor([&] { return !page->asyncBusy(a.get()); }, 2000));
        QTest::qWait(50);
        QCOMPARE(reportsA.count(), size_t(1));

        // A session without a hook still gets its page free again.
        QCOMPARE(wrapper_set_param_report_hook(a.get(), nullptr, nullptr), 0);
        QCOMPARE(set(a.get(), 429, 2000, request), 0);
        QVERIFY(QTest::qWaitFor([&] { return !page->asyncBusy(a.get()); }, 2000));
        QCOMPARE(set(a.get(), 429, 2000, request), 0);
        QVERIFY(QTest::qWaitFor([&] { return !page->asyncBusy(a.get()); }, 2000));
    }

    // A set whose answer never comes holds up its own session only until that session logs in
    // again: the library drops the answers of a closed connection.
    void unansweredSetEndsWithTheLogin()
    {
        Session s;
        QVERIFY(s.login(kNvr1));
        auto *page = static_cast<JsonPage *>(paramPage(429));
        const std::string request = R"({"Async": true, "msgType": "setAlarmOut", "data": {"state": 0}})";
        kxsim::WorldControl::instance().failNext(kxsim::Call::JsonParam, 0);
        QCOMPARE(set(s.get(), 429, 2000, request), 0);
        QTest::qWait(100);
        QVERIFY(page->asyncBusy(s.get()));
        QCOMPARE(set(s.get(), 429, 2000, request), -1);
        QCOMPARE(wrapper_logout(s.get()), 0);
        QVERIFY(s.login(kNvr1));
        QVERIFY(!page->asyncBusy(s.get()));
        QCOMPARE(set(s.get(), 429, 2000, request), 0);
        QVERIFY(QTest::qWaitFor([&] { return !page->asyncBusy(s.get()); }, 2000));
    }

    void asynchronousEntryPoints()
    {
        QCOMPARE(wrapper_async_query_param(nullptr, nullptr), 0u);
        QCOMPARE(wrapper_async_stop_param(nullptr, 5), -5);
        connection *idle = wrapper_create_connection();
        QCOMPARE(wrapper_async_stop_param(idle, 0), -5);
        QCOMPARE(wrapper_async_stop_param(idle, 5), -1);
        wrapper_param_query_record none;
        QCOMPARE(wrapper_async_query_param(idle, &none), 0u);
        wrapper_destroy_connection(idle);

        Session s;
        QVERIFY(s.login(kNvr1));
        struct Reply {
            std::mutex lock;
            std::string text;
        } reply;
        const std::string text = R"({"msgType": "getNetInfo"})";
        wrapper_param_query_record query;
        query.text = text.c_str();
        query.length = int32_t(text.size());
        query.context = &reply;
        query.hook = [](const char *answer, int32_t length, void *context) {
            auto *r = static_cast<Reply *>(context);
            std::lock_guard<std::mutex> hold(r->lock);
            r->text.assign(answer, size_t(length));
        };
        const uint32_t handle = wrapper_async_query_param(s.get(), &query);
        QVERIFY(handle != 0);
        QVERIFY(QTest::qWaitFor([&] {
            std::lock_guard<std::mutex> hold(reply.lock);
            return !reply.text.empty();
        }));
        QCOMPARE(wrapper_async_stop_param(s.get(), handle), 0);
        std::lock_guard<std::mutex> hold(reply.lock);
        QCOMPARE(parse(reply.text)["msgType"].asString(), std::string("getNetInfo"));
    }
};

KX_TEST(TstParamDispatch)
#include "tst_param_dispatch.moc"
