#include "kx_test.h"

#include "app/language_text_table.h"
#include "device/device_iteminfo.h"
#include "device/device_prompts.h"
#include "device/events/kx_receivers.h"
#include "device/kx_dev.h"
#include "device/reconnect_pacer.h"
#include "device/dialogs/kx_device_update_widget.h"
#include "device/upgrade_info.h"
#include "widget_test_support.h"
#include "world_control.h"
#include "wrapper_test_support.h"
#include "hostile_servers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>

#include <memory>

namespace {

// A configured device of the test world.
std::unique_ptr<DeviceIteminfo> itemFor(const QString &address, const QString &password = "s3cret-Pw!")
{
    auto item = std::make_unique<DeviceIteminfo>(true);
    item->ID = 7;
    item->Name = "dev";
    item->Address = address;
    item->Port = 9000;
    item->User = "admin";
    item->Password = password;
    return item;
}

// Records what a device item asks, in place of the dialogs.
struct RecordedPrompts : DevicePrompts {
    QList<UpgradePrompt> prompts;
    QList<bool> ftp;
    int waits = 0;
    int waitsClosed = 0;
    void runUpgradePrompt(DeviceIteminfo &, bool byFtp, const UpgradePrompt &prompt) override
    {
        prompts << prompt;
        ftp << byFtp;
    }
    void startWaiting(DeviceIteminfo &) override { ++waits; }
    void stopWaiting(DeviceIteminfo &) override { ++waitsClosed; }
    bool showUrgentAlarm(const QString &, const QString &, const QString &, const QString &) override
    {
        return false;
    }
    void playAlarmSound(const QString &) override {}
    void faceAlarmSupported() override {}
};

bool waitState(DeviceIteminfo &item, int state, int timeoutMs = 8000)
{
    return QTest::qWaitFor([&] { return item.loginState == state; }, timeoutMs);
}

}  // namespace

class TstDeviceIteminfo : public QObject {
    Q_OBJECT

private slots:
    // Real words, so that a message and an empty text differ.
    void initTestCase() { widgettest::loadEnglishTexts(); }
    void init() { wraptest::loadWorld(); }

    void loginJson_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("loginType");
        QTest::addColumn<int>("oem");
        QTest::addColumn<QString>("overrideId");
        QTest::addColumn<QByteArray>("json");
        const QByteArray tail =
            R"(,"media port":9000,"oem type":"%1","p2p type":"%2","password":"pw","user":"u"})";
        auto expected = [&](const char *target, const char *oem, const char *p2p) {
            return QByteArray(R"({"ddns id server addr":"srv","ip or id":")") + target + "\"" +
                   QString(tail).arg(oem, p2p).toUtf8() + "\n";
        };
        QTest::newRow("leading zeros")
            << "010.001.002.003" << 0 << 0 << "" << expected("10.1.2.3", "default", "ip");
        QTest::newRow("host name") << "camera-host" << 0 << 1 << "" << expected("camera-host", "qxw", "ip");
        QTest::newRow("not a number") << "10.x.0.1" << 0 << 0 << "" << expected("10.0.0.1", "default", "ip");
        QTest::newRow("p2p id") << "10.0.0.1" << 2 << 0 << "" << expected("KXP2P9", "default", "tutk");
        QTest::newRow("p2p override")
            << "10.0.0.1" << 2 << 0 << "OTHER" << expected("OTHER", "default", "tutk");
        QTest::newRow("indexes past the lists")
            << "1.2.3.4" << 10 << 8 << "" << expected("KXP2P9", "default", "ip");
    }
    void loginJson()
    {
        QFETCH(QString, address);
        QFETCH(int, loginType);
        QFETCH(int, oem);
        QFETCH(QString, overrideId);
        QFETCH(QByteArray, json);
        DeviceIteminfo item(false);
        item.Address = address;
        item.LoginType = loginType;
        item.oemTypeIndex = oem;
        item.P2PID = "KXP2P9";
        item.User = "u";
        item.Password = "pw";
        item.Port = 9000;
        item.ddnsServerAddress = "srv";
        QCOMPARE(item.loginJson(overrideId), json);
    }

    // An ONVIF camera (or whoever answers on its address) that asks for the password in clear gets
    // nothing; the login ends with that reason, as the device list tells it, and is not tried again.
    void clearPasswordAskIsRefusedWithItsReason()
    {
        int authorizations = 0;
        hostiletest::ScriptedServer camera([&](QTcpSocket *s, QByteArray *buffer) {
            kxsoap::HttpMessage r;
            while (hostiletest::takeRequest(buffer, &r)) {
                if (!r.header("authorization").isEmpty())
                    ++authorizations;
                s->write(kxsoap::httpResponse(401, "text/plain", "no",
                                              {{"WWW-Authenticate", "Basic realm=\"cam\""}}));
            }
        });
        auto item = itemFor("127.0.0.1", "pw");
        item->FactoryType = DeviceKind::Onvif;
        item->Port = camera.port();
        QSignalSpy status(item.get(), &DeviceIteminfo::sendConnectStatus);
        item->login(true);
        QVERIFY(waitState(*item, DeviceIteminfo::ClearPasswordRefused, 20000));
        QVERIFY(!item->loggedIn);
        QCOMPARE(item->loginStateText(), textById(Text::TheDeviceAsksForThePassword));
        QVERIFY(item->loginStateText().contains(QLatin1String("in clear")));
        QCOMPARE(status.last().at(0).toInt(), int(DeviceIteminfo::ClearPasswordRefused));
        QCOMPARE(authorizations, 0);
    }

    // A logged-in camera whose live video asks for the password in clear: the device's status says
    // so until a stream opens or the device logs in again.
    void refusedStreamShowsInTheDeviceStatus()
    {
        auto item = itemFor("10.9.0.20");
        item->login(true);
        QVERIFY(waitState(*item, DeviceIteminfo::Success));
        QCOMPARE(item->loginStateText(), textById(Text::Online));
        QSignalSpy changed(DeviceItemSignals::instance(), &DeviceItemSignals::streamStatusChanged);
        item->setStreamPasswordRefused(true);
        item->setStreamPasswordRefused(true);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.first().first().value<DeviceIteminfo *>(), item.get());
        QCOMPARE(item->loginStateText(), textById(Text::TheDeviceAsksForThePassword));
        item->setStreamPasswordRefused(false);
        QCOMPARE(item->loginStateText(), textById(Text::Online));
        QCOMPARE(changed.count(), 2);
    }

    // A recorder logs in: its channels appear with their names and online states, one offline.
    void recorderLogsInWithItsChannels()
    {
        auto item = itemFor("10.9.0.20");
        QSignalSpy status(item.get(), &DeviceIteminfo::sendConnectStatus);
        item->login(true);
        QVERIFY(waitState(*item, DeviceIteminfo::Success));
        QVERIFY(item->loggedIn);
        QVERIFY(item->deviceType == DeviceType::Nvr);
        QCOMPARE(item->ChannelNum, 4);
        QCOMPARE(item->channels.size(), 4);
        QCOMPARE(status.last().at(0).toInt(), 1);
        // The channel records arrive after the login's status queries.
        QVERIFY(QTest::qWaitFor(
            [&] { return item->channelConnectState(2) != 2 && item->channelConnectState(0) == 2; }, 8000));
        // The answer of the channel page: "NewChName" when its flag is 165, else "ChnName"; a
        // device's name is cut to its field's length.
        item->channelNameUse = DeviceIteminfo::ChannelNameUse::Read;
        const QJsonArray names{QJsonObject{{"ChnName", "A"}},
                               QJsonObject{{"NewNameFlag", 165}, {"NewChName", "Gate"}, {"ChnName", "x"}},
                               QJsonObject{{"ChnName", ""}}, QJsonObject{{"ChnName", QString(300, 'n')}}};
        const QByteArray answer = QJsonDocument(names).toJson();
        QCoreApplication::postEvent(item.get(), new QDevDataEvent(1027, 573, 0, answer.constData(), nullptr));
        QCoreApplication::sendPostedEvents(item.get());
        QCOMPARE(item->channels.at(0).name, QString("A"));
        QCOMPARE(item->channels.at(1).name, QString("Gate"));
        QVERIFY(!item->channels.at(2).name.isEmpty());
        QCOMPARE(item->channels.at(3).name.size(), 127);
        item->login(true);  // a second login while logged in does nothing
        QVERIFY(item->device());
        item->talkSession = 5;
        item->logout();
        QVERIFY(!item->device());
        QVERIFY(!item->loggedIn);
        QCOMPARE(item->channelState, 1);
        // Logged out, the item no longer reads as online and runs no talk; a new login brings it back.
        QCOMPARE(item->loginState, int(DeviceIteminfo::Closed));
        QCOMPARE(item->talkSession, quint64(0));
        item->login(true);
        QVERIFY(waitState(*item, DeviceIteminfo::Success));
        QVERIFY(item->loggedIn && item->device());
    }

    // Around the device's own settings page only the channels renamed there take the device's
    // name: a name the person did not change stays what the client showed from the start.
    void onlyNamesChangedOnTheDeviceAreTaken()
    {
        auto item = itemFor("10.9.0.20");
        item->login(true);
        QVERIFY(waitState(*item, DeviceIteminfo::Success));
        QCOMPARE(item->channels.size(), 4);
        const QString shown = item->channels.at(0).name;
        auto answer = [&](DeviceIteminfo::ChannelNameUse use, const QStringList &names) {
            item->channelNameUse = use;
            QJsonArray array;
            for (const QString &name : names)
                array << QJsonObject{{"ChnName", name}};
            const QByteArray text = QJsonDocument(array).toJson();
            QCoreApplication::postEvent(item.get(),
                                        new QDevDataEvent(1027, 573, 0, text.constData(), nullptr));
            QCoreApplication::sendPostedEvents(item.get());
        };
        answer(DeviceIteminfo::ChannelNameUse::Remember, {"Entrance", "Lobby", "Yard", "Gate"});
        QCOMPARE(item->rememberedDeviceNames.size(), 4);
        QCOMPARE(item->channels.at(0).name, shown);
        answer(DeviceIteminfo::ChannelNameUse::ReadChanged, {"Entrance", "Hall", "Yard", "Gate"});
        QCOMPARE(item->channels.at(0).name, shown);
        QCOMPARE(item->channels.at(1).name, QString("Hall"));
        QVERIFY(item->rememberedDeviceNames.isEmpty());
        // Nothing remembered (the device did not answer as the page opened): no name changes.
        answer(DeviceIteminfo::ChannelNameUse::ReadChanged, {"A", "B", "C", "D"});
        QCOMPARE(item->channels.at(0).name, shown);
        QCOMPARE(item->channels.at(1).name, QString("Hall"));
        // Asked for (the tree's Live Parameters), the device's names are read.
        answer(DeviceIteminfo::ChannelNameUse::Read, {"A", "B", "C", "D"});
        QCOMPARE(item->channels.at(0).name, QString("A"));
    }

    void channelTakenOfflineShowsOffline()
    {
        auto item = itemFor("10.9.0.20");
        item->login(true);
        QVERIFY(waitState(*item, DeviceIteminfo::Success));
        QVERIFY(QTest::qWaitFor([&] { return item->channelConnectState(1) == 2; }, 8000));
        kxsim::WorldControl::instance().setChannelOnline("nvr1", 1, false);
        QVERIFY(QTest::qWaitFor([&] { return item->channelConnectState(1) != 2; }, 8000));
        QVERIFY(QTest::qWaitFor([&] { return item->channels.at(1).state == 2; }, 8000));
    }

    void motionAlarmAndHddFaultArrive()
    {
        auto item = itemFor("10.9.0.20");
        QSignalSpy alarms(item.get(), &DeviceIteminfo::channelAlarm);
        item->login(true);
        QVERIFY(waitState(*item, DeviceIteminfo::Success));
        kxsim::WorldControl::instance().raiseAlarm("nvr1", 0, kxsim::AlarmKind::Motion, true);
        QVERIFY(QTest::qWaitFor([&] { return !alarms.isEmpty(); }, 8000));
        QCOMPARE(alarms.first().at(2).toInt(), 191);
        QSignalSpy hdd(item->capabilities(), &KXDevParamWrap::updateHddStatus);
        QSignalSpy hddText(item.get(), &DeviceIteminfo::hddAlarmText);
        kxsim::WorldControl::instance().raiseAlarm("nvr1", 0, kxsim::AlarmKind::Hdd, true);
        QVERIFY(QTest::qWaitFor([&] { return !hdd.isEmpty(); }, 8000));
        QCOMPARE(hddText.size(), hdd.size());
    }

    void failedLoginsGiveTheirStates_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("deviceKept");
        QTest::newRow("wrong password") << "10.9.0.10"
                                        << "admin"
                                        << "wrong" << 5 << false;
        QTest::newRow("account not allowed") << "10.9.0.10"
                                             << "guest"
                                             << "guest-Pw1" << 6 << false;
        QTest::newRow("account disabled") << "10.9.0.10"
                                          << "off"
                                          << "off-Pw1" << 9 << false;
    }
    void failedLoginsGiveTheirStates()
    {
        QFETCH(QString, address);
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(int, state);
        QFETCH(bool, deviceKept);
        auto item = itemFor(address, password);
        item->User = user;
        QSignalSpy status(item.get(), &DeviceIteminfo::sendConnectStatus);
        item->login(true);
        QVERIFY(waitState(*item, state));
        QVERIFY(!item->loggedIn);
        QCOMPARE(bool(item->device()), deviceKept);
        QCOMPARE(item->channelState, deviceKept ? 2 : 1);
    }

    void unknownAddressDoesNotLogIn()
    {
        kxsim::WorldControl::instance().setConnectTimeoutMs(100);
        auto item = itemFor("10.9.0.99");
        QSignalSpy status(item.get(), &DeviceIteminfo::sendConnectStatus);
        item->login(true);
        QVERIFY(QTest::qWaitFor([&] { return !status.isEmpty(); }, 8000));
        QTest::qWait(300);
        QVERIFY(!item->loggedIn);
        QVERIFY(item->loginState != DeviceIteminfo::Success);
    }

    // A device that does not answer is tried again after 3 s, then after twice as long each time it
    // still does not; a logout of the owner's ends the wait and starts the next login afresh.
    void unansweredDeviceWaitsLongerEachTry()
    {
        kxsim::WorldControl::instance().setConnectTimeoutMs(100);
        auto item = itemFor("10.9.0.99");
        QSignalSpy logouts(item.get(), &DeviceIteminfo::DevLogout);
        ReconnectPacer *pacer = ReconnectPacer::instance();
        item->login(true);
        QVERIFY(QTest::qWaitFor([&] { return pacer->scheduled(item.get()); }, 8000));
        QVERIFY(pacer->remainingMs(item.get()) <= 3000);
        // The first retry logs the item out and in again; it fails as well, and the next waits 6 s.
        QVERIFY(QTest::qWaitFor([&] { return logouts.size() == 1; }, 8000));
        QVERIFY(QTest::qWaitFor([&] { return pacer->scheduled(item.get()); }, 8000));
        QVERIFY2(pacer->remainingMs(item.get()) > 3000,
                 qPrintable(QString::number(pacer->remainingMs(item.get()))));
        QVERIFY(pacer->remainingMs(item.get()) <= 6000);
        item->logout();
        QVERIFY(!pacer->scheduled(item.get()));
        item->loggedIn = false;
        item->login(true);
        QVERIFY(QTest::qWaitFor([&] { return pacer->scheduled(item.get()); }, 8000));
        QVERIFY(pacer->remainingMs(item.get()) <= 3000);
        item->logout();
    }

    // A device that never answers reports one "close" per try; the retries keep the count, so the
    // third shows it as disconnected (and the item goes on trying).
    void unansweredDeviceShowsDisconnected()
    {
        kxsim::WorldControl::instance().setConnectTimeoutMs(50);
        const int firstWait = ReconnectPacer::firstWaitMs();
        ReconnectPacer::firstWaitMs() = 20;
        auto item = itemFor("10.9.0.99");
        QSignalSpy logouts(item.get(), &DeviceIteminfo::DevLogout);
        QSignalSpy status(item.get(), &DeviceIteminfo::sendConnectStatus);
        item->login(true);
        const bool shown = waitState(*item, DeviceIteminfo::Closed);
        ReconnectPacer::firstWaitMs() = firstWait;
        QVERIFY(shown);
        QVERIFY(logouts.size() >= 2);
        QCOMPARE(status.last().at(0).toInt(), int(DeviceIteminfo::Closed));
        QCOMPARE(item->loginStateText(), QStringLiteral("Disconnected"));
        item->logout();
    }

    void droppedDeviceLogsInAgain()
    {
        auto item = itemFor("10.9.0.10");
        item->login(true);
        QVERIFY(waitState(*item, DeviceIteminfo::Success));
        kxsim::WorldControl::instance().setDeviceOnline("cam1", false);
        // The item tries again on its own while the device is away.
        QVERIFY(QTest::qWaitFor([&] { return !item->loggedIn; }, 15000));
        kxsim::WorldControl::instance().setDeviceOnline("cam1", true);
        QVERIFY(QTest::qWaitFor([&] { return item->loggedIn; }, 20000));
    }

    // Two "close" reports change nothing; the third is acted on; "connecting" between them does
    // not reset the count.
    void closeIsActedOnTheThirdTime()
    {
        auto item = itemFor("10.9.0.10");
        item->login(true);
        QVERIFY(waitState(*item, DeviceIteminfo::Success));
        QSignalSpy status(item.get(), &DeviceIteminfo::sendConnectStatus);
        auto post = [&](const char *text) {
            QCoreApplication::postEvent(item.get(), new QDevDataEvent(1000, text, nullptr));
            QCoreApplication::sendPostedEvents(item.get());
        };
        post(R"({"status": "close"})");
        post(R"({"status": "close"})");
        QCOMPARE(status.size(), 0);
        post(R"({"status": "connecting"})");
        QCOMPARE(item->loginState, 0);
        post(R"({"status": "close"})");
        QCOMPARE(item->loginState, 2);
        QVERIFY(item->device());
    }

    // The answers of the asynchronous JSON channel: what each one emits or keeps.
    void asyncAnswers_data()
    {
        QTest::addColumn<bool>("set");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("parsed");  // ParseUsbJsonData: -1 none, 0 false, 1 true
        QTest::addColumn<int>("stored");  // SetUsbJsonData likewise
        QTest::addColumn<bool>("subscriptionKept");
        QTest::newRow("mobile on") << false
                                   << QByteArray(
                                          R"({"msgType":"getMobileDevInfo","data":{"MobileDevEnable":"1"}})")
                                   << 1 << -1 << false;
        QTest::newRow("mobile off") << false
                                    << QByteArray(
                                           R"({"msgType":"getMobileDevInfo","data":{"MobileDevEnable":"0"}})")
                                    << 0 << -1 << false;
        QTest::newRow("mobile, empty data")
            << false << QByteArray(R"({"msgType":"getMobileDevInfo","data":{}})") << -1 << -1 << false;
        QTest::newRow("push subscription")
            << false << QByteArray(R"({"msgType":"getPushSubscribe","data":{"Enable":1}})") << -1 << -1
            << true;
        QTest::newRow("mobile set") << true
                                    << QByteArray(
                                           R"({"msgType":"setMobileDevInfo","data":{"result":"success"}})")
                                    << -1 << 1 << false;
        QTest::newRow("mobile set refused")
            << true << QByteArray(R"({"msgType":"setMobileDevInfo","data":{"result":"fail"}})") << -1 << 0
            << false;
        QTest::newRow("push set") << true
                                  << QByteArray(
                                         R"({"msgType":"setPushSubscribe","data":{"result":"success"}})")
                                  << -1 << -1 << false;
        QTest::newRow("not JSON") << false << QByteArray("{\"msgType\":") << -1 << -1 << false;
    }
    void asyncAnswers()
    {
        QFETCH(bool, set);
        QFETCH(QByteArray, answer);
        QFETCH(int, parsed);
        QFETCH(int, stored);
        QFETCH(bool, subscriptionKept);
        auto item = itemFor("10.9.0.10");
        item->login(true);
        QVERIFY(waitState(*item, DeviceIteminfo::Success));
        QSignalSpy parsedSpy(item.get(), &DeviceIteminfo::ParseUsbJsonData);
        QSignalSpy storedSpy(item.get(), &DeviceIteminfo::SetUsbJsonData);
        void *user = reinterpret_cast<void *>(uintptr_t(KxReceivers::idOf(item.get())));
        // A USB switch's answer is told for the switch that waits for it (the world's own answer
        // dropped); every other set's answer goes with the number 1.
        uint32_t request = 1;
        if (set && answer.contains("setMobileDevInfo")) {
            kxsim::WorldControl::instance().dropAnswers(kxsim::Call::JsonParam);
            request = item->switchMobileDev(true);
            QVERIFY(request != 0);
        }
        if (set)
            DeviceIteminfo::UsbSetCallBack(request, answer.constData(), answer.size(), user);
        else
            DeviceIteminfo::UsbQueryCallBack(answer.constData(), answer.size(), user);
        // A null user pointer is dropped.
        DeviceIteminfo::UsbQueryCallBack(answer.constData(), answer.size(), nullptr);
        QCoreApplication::sendPostedEvents(item.get());
        QCOMPARE(parsedSpy.size(), parsed < 0 ? 0 : 1);
        if (parsed >= 0)
            QCOMPARE(parsedSpy.first().first().toBool(), parsed == 1);
        QCOMPARE(storedSpy.size(), stored < 0 ? 0 : 1);
        if (stored >= 0) {
            QCOMPARE(storedSpy.first().first().toBool(), stored == 1);
            QCOMPARE(storedSpy.first().at(1).toBool(), true);
        }
        QCOMPARE(item->pushSubscription.value("Enable").toInt(), subscriptionKept ? 1 : 0);
    }

    // A subscription set is decided by its own answer: the device refuses the second set (it never
    // answers), and a success that comes meanwhile for another request (an earlier set's late
    // answer) does not make the refused subscription the device's. The next set it accepts is.
    void subscriptionAnswerIsMatchedToItsSet()
    {
        auto item = itemFor("10.9.0.10");
        item->login(true);
        QVERIFY(waitState(*item, DeviceIteminfo::Success));
        kxsim::WorldControl &world = kxsim::WorldControl::instance();
        const QJsonObject refused{{"Enable", 2}};
        world.failNext(kxsim::Call::JsonParam, 0);
        QVERIFY(item->setPushSubscribe(refused));
        QVERIFY(QTest::qWaitFor(
            [&] { return world.peekFailure(kxsim::Call::JsonParam) == kxsim::WorldControl::kNoFailure; },
            5000));
        const QByteArray success = R"({"msgType":"setPushSubscribe","data":{"result":"success"}})";
        void *user = reinterpret_cast<void *>(uintptr_t(KxReceivers::idOf(item.get())));
        DeviceIteminfo::UsbSetCallBack(0xFFFFFFF0u, success.constData(), success.size(), user);
        QCoreApplication::sendPostedEvents(item.get());
        QVERIFY(item->pushSubscription.isEmpty());
        QCOMPARE(item->pendingPushSubscription, refused);

        const QJsonObject accepted{{"Enable", 3}};
        QVERIFY(item->setPushSubscribe(accepted));
        QVERIFY(QTest::qWaitFor([&] { return item->pushSubscription == accepted; }, 5000));
        QVERIFY(item->pendingPushSubscription.isEmpty());
    }

    // A USB switch is told by its own answer, with the state it asked for: a second switch sent
    // while the first waits ends the first, whose late answer (the device's, or one that reads as
    // its number) says nothing; an answer after a logout says nothing either.
    void usbSwitchAnswerIsMatchedToItsRequest()
    {
        auto item = itemFor("10.9.0.10");
        item->login(true);
        QVERIFY(waitState(*item, DeviceIteminfo::Success));
        kxsim::WorldControl &world = kxsim::WorldControl::instance();
        QSignalSpy told(item.get(), &DeviceIteminfo::SetUsbJsonData);
        world.holdAnswers(kxsim::Call::JsonParam);
        const uint32_t first = item->switchMobileDev(false);
        QVERIFY(first != 0);
        QVERIFY(QTest::qWaitFor([&] { return world.heldAnswers(kxsim::Call::JsonParam) == 1; }, 5000));
        QVERIFY(item->switchMobileDev(true) != 0);
        QVERIFY(told.wait(5000));
        QCOMPARE(told.size(), 1);
        QCOMPARE(told.first(), QVariantList({true, true}));

        // The first switch's answer let go: the device's connection answers in order, so by the
        // answer of a third switch it would have come.
        QCOMPARE(world.releaseAnswers(kxsim::Call::JsonParam), 1);
        QVERIFY(item->switchMobileDev(false) != 0);
        QVERIFY(told.wait(5000));
        QCOMPARE(told.size(), 2);
        QCOMPARE(told.last(), QVariantList({true, false}));
        const QByteArray refused = R"({"msgType":"setMobileDevInfo","data":{"result":"fail"}})";
        void *user = reinterpret_cast<void *>(uintptr_t(KxReceivers::idOf(item.get())));
        DeviceIteminfo::UsbSetCallBack(first, refused.constData(), refused.size(), user);
        QCoreApplication::sendPostedEvents(item.get());
        QCOMPARE(told.size(), 2);

        world.dropAnswers(kxsim::Call::JsonParam);
        const uint32_t last = item->switchMobileDev(false);
        QVERIFY(last != 0);
        item->logout();
        DeviceIteminfo::UsbSetCallBack(last, refused.constData(), refused.size(), user);
        QCoreApplication::sendPostedEvents(item.get());
        QCOMPARE(told.size(), 2);
    }

    void loginLockCountsDown()
    {
        auto item = itemFor("10.9.0.10");
        item->login(true);
        QVERIFY(waitState(*item, DeviceIteminfo::Success));
        item->updateDevLoginStatus(QJsonObject{{"times", 2}, {"loginlimitcount", 5}});
        QVERIFY(waitState(*item, DeviceIteminfo::ForbiddenIp));
        QCOMPARE(item->loginLimitCount, QString("5"));
        QVERIFY(QTest::qWaitFor([&] { return item->lockSecondsLeft == "0"; }, 5000));
    }

    void rightsOfTheDeviceAccount()
    {
        DeviceIteminfo item(false);
        QJsonArray ten;
        for (int i = 0; i < 10; ++i)
            ten.append(i + 1);
        item.loginInfo = QJsonObject{
            {"PreviewChannel", double(0x80000001u)}, {"UserPreview", true}, {"PreviewChannel_EX", ten}};
        const DevUserRights r = item.userRights();
        QCOMPARE(r.PreviewChannel, 0x80000001u);
        QVERIFY(r.UserPreview);
        QVERIFY(!r.UserBackup);
        QCOMPARE(r.PreviewChannel_EX[7], 8u);
        QCOMPARE(r.PlayBackChannel_EX[0], 0u);
    }

    void upgradeAnswersAndPrompt()
    {
        DeviceIteminfo item(false);
        item.upgradePendingCheck = true;
        item.upgradeByFtp = true;
        item.recvFtpUpgradeInfo(kxUpgrade::normalizeFtpReply(R"({"status": 3})"));
        QCOMPARE(item.upgradeState, 1);
        QVERIFY(!item.pendingUpgradeInfo.isEmpty());
        QCOMPARE(kxUpgrade::parseFtpUpgradeInfo(kxUpgrade::normalizeFtpReply("{}")), 0);
        QCOMPARE(kxUpgrade::parseFtpUpgradeInfo(QJsonObject{{"reason", "x"}}), -1);
        QVERIFY(kxUpgrade::normalizeFtpReply("not json").isEmpty());

        KXDeviceUpdateWidget prompt(true);
        QSignalSpy post(&prompt, &KXDeviceUpdateWidget::postUpgradeToDev);
        prompt.OnBtnYesClicked();
        QCOMPARE(post.at(0).at(0).toBool(), true);
        QCOMPARE(prompt.currentPage(), 2);
        prompt.upgradeStatusResp(QJsonObject{{"UpgradeStatus", 7}});
        const QString before = prompt.tipText();
        prompt.upgradeStatusResp(QJsonObject{{"UpgradeStatus", 7}});
        QCOMPARE(prompt.tipText(), before);
    }

    // The HTTP answer to the upgrade query the person asked for: the item closes the waiting dialog
    // and asks once, a question with both versions or a message when there is nothing newer.
    void upgradeAnswerAsksThroughTheInstalledDialogs_data()
    {
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<bool>("question");
        QTest::addColumn<QString>("shown");
        QTest::newRow("newer") << QJsonObject{{"model", "NVR8"}, {"OldVersion", "1.0"}, {"NewVersion", "1.2"}}
                               << true << "The current device type is NVR8";
        QTest::newRow("same") << QJsonObject{{"model", "NVR8"}, {"OldVersion", "1.2"}, {"NewVersion", "1.2"}}
                              << false << textById(Text::TheFirmwareIsUpToDate);
    }
    void upgradeAnswerAsksThroughTheInstalledDialogs()
    {
        QFETCH(QJsonObject, answer);
        QFETCH(bool, question);
        QFETCH(QString, shown);
        QVERIFY(!shown.isEmpty());
        RecordedPrompts recorded;
        setDevicePrompts(&recorded);
        DeviceIteminfo item(false);
        item.startWaitForDialg();
        item.startWaitForDialg();
        QCOMPARE(recorded.waits, 1);
        item.showHttpUpgradePrompt(answer);
        setDevicePrompts(nullptr);
        QCOMPARE(recorded.waitsClosed, 1);
        QCOMPARE(recorded.prompts.size(), 1);
        QCOMPARE(recorded.ftp.value(0), false);
        const UpgradePrompt prompt = recorded.prompts.value(0);
        QCOMPARE(prompt.message.isEmpty(), question);
        QCOMPARE(question ? prompt.deviceType : prompt.message, shown);
        if (question)
            QVERIFY(prompt.newVersion.contains("1.2"));
    }

    // The FTP answer to the query the person asked for: a newer file is a question whose Yes starts
    // an FTP upgrade; no newer file (status 0, or an answer of another kind) is the message that none
    // was found, never the HTTP path's "up to date".
    void ftpUpgradeAnswerAsksOrTells_data()
    {
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<bool>("question");
        QTest::addColumn<QString>("shown");
        QTest::newRow("newer file") << kxUpgrade::normalizeFtpReply(R"({"status": 3})") << true
                                    << textById(Text::ANewUpgradeFileIsAvailable);
        QTest::newRow("no newer file") << kxUpgrade::normalizeFtpReply(R"({"status": 0})") << false
                                       << textById(Text::NoNewFirmwareWasFound);
        QTest::newRow("answer of another kind") << QJsonObject{{"msgType", "other"}, {"reason", "busy"}}
                                                << false << textById(Text::NoNewFirmwareWasFound);
    }
    void ftpUpgradeAnswerAsksOrTells()
    {
        QFETCH(QJsonObject, answer);
        QFETCH(bool, question);
        QFETCH(QString, shown);
        QVERIFY(!shown.isEmpty());
        RecordedPrompts recorded;
        setDevicePrompts(&recorded);
        DeviceIteminfo item(false);
        item.upgradeByFtp = true;
        item.upgradePendingCheck = false;
        item.recvFtpUpgradeInfo(answer);
        setDevicePrompts(nullptr);
        QCOMPARE(item.upgradeState, 2);
        QCOMPARE(recorded.prompts.size(), 1);
        QCOMPARE(recorded.ftp.value(0), question);
        const UpgradePrompt prompt = recorded.prompts.value(0);
        QCOMPARE(prompt.message.isEmpty(), question);
        QCOMPARE(question ? prompt.deviceType : prompt.message, shown);
    }

    // Without installed dialogs (no windows) nothing is asked and nothing is left waiting.
    void upgradeAnswerWithoutDialogs()
    {
        DeviceIteminfo item(false);
        item.startWaitForDialg();
        item.showHttpUpgradePrompt(QJsonObject{{"OldVersion", "1.0"}, {"NewVersion", "1.2"}});
        QCOMPARE(item.upgradeState, 2);
    }

    void deviceListOrder()
    {
        DeviceIteminfo a(false);
        DeviceIteminfo b(false);
        a.Name = "b";
        b.Name = "a";
        a.loggedIn = b.loggedIn = true;
        deviceSortColumn() = 6;
        QVERIFY(!deviceItemLessThan(&a, &b));
        QVERIFY(deviceItemGreaterThan(&a, &b));
        b.loggedIn = false;
        QVERIFY(deviceItemLessThan(&b, &a));
        deviceSortColumn() = 3;
        a.Address = "10.0.0.9";
        b.Address = "10.0.0.10";
        QVERIFY(deviceItemLessThan(&a, &b));
        deviceSortColumn() = 2;
    }
};

KX_TEST(TstDeviceIteminfo)
#include "tst_device_iteminfo.moc"
