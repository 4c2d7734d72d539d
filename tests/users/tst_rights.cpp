/*
 * Checks that a user's access to a channel comes from two sides: the right rows stored for him and
 * the masks of the account used on the device. A test installs a channel source, makes a user
 * current, mostly by inserting rows and logging in, and then questions the current KXCurUserRight
 * object. Feature rights, openable pages and the decoding of device masks are tested on their own,
 * without channels. The installed source, the login mode, the session flag and the current user
 * are process-wide, so the order of set-up and reset matters throughout.
 */
#include "users_fixture.h"

#include "app/language_text_table.h"
#include "device/device_iteminfo.h"
#include "users/device_channel_source.h"
#include "users/kx_channel_right.h"
#include "users/rights_guard.h"
#include "world_control.h"

#include <kxnet.h>

#include <QJsonArray>

namespace rightsfixture {

// Two devices: an own-SDK recorder whose account may watch channels 0 and 2 and play back 0, and
// a vendor camera that passes every device-side check.
class FakeChannels : public RightsChannelSource {
public:
    // The first number is the id that right rows refer to, the second the device id, the third the
    // channel number on that device. Masks are tested by the third: channel 13 is number 2 on
    // device 1, so bit 2 decides about it.
    QList<RightsChannel> channels() const override
    {
        return {{11, 1, 0, QStringLiteral("Lobby"), QStringLiteral("NVR")},
                {12, 1, 1, QStringLiteral("Door"), QStringLiteral("NVR")},
                {13, 1, 2, QStringLiteral("Yard"), QStringLiteral("NVR")},
                {21, 2, 0, QStringLiteral("Gate"), QStringLiteral("Cam")}};
    }
    // Returns false for an unknown device id and leaves the output untouched, so callers must test
    // the result first.
    bool deviceOf(const RightsChannel &channel, RightsDevice *device) const override
    {
        if (channel.deviceId == 2) {
            device->kind = DeviceKind::Hikvision;
            return true;
        }
        if (channel.deviceId != 1)
            return false;
        device->kind = DeviceKind::Own;
        // Copied on each call, so a test can flip the flag between two checks on the same
        // logged-in user.
        device->controlBit41 = bit41;
        // Bit n stands for channel number n: 0x5 is binary 101 and opens 0 and 2, 0x1 opens 0. The
        // backup mask is empty, so download is refused on each channel even though the UserBackup
        // flag is set.
        device->rights = DeviceUserRights::fromDeviceInfo(QJsonObject{{"UserPreview", 1},
                                                                      {"PreviewChannel", 0x5},
                                                                      {"UserPlayBack", 1},
                                                                      {"PlayBackChannel", 0x1},
                                                                      {"UserBackup", 1},
                                                                      {"BackupChannel", 0x0}});
        return true;
    }
    bool bit41 = false;
};

// A recorder of the simulated world whose operator account may watch channels 0 and 2 only.
const char kRecorderWorld[] = R"({
  "devices": [
    {"id": "nvr", "type": "nvr", "address": "10.9.0.40", "port": 9000,
     "accounts": [{"user": "operator", "password": "Op-Pw1234", "preview": [0, 2]}],
     "channels": [{"name": "Lobby"}, {"name": "Door"}, {"name": "Yard"}]}
  ]
})";

// Keeps the order of the source, so comparisons against an expected list check order as well as
// content.
QList<qint64> ids(const QList<RightsChannel> &channels)
{
    QList<qint64> out;
    for (const RightsChannel &c : channels)
        out.append(c.id);
    return out;
}

}  // namespace rightsfixture

using namespace rightsfixture;

// Qt Test runs init and cleanup around each test function and around each data row, so every row
// starts with a new database.
class TstRights : public QObject {
    Q_OBJECT
    std::unique_ptr<userstest::Database> m_db;
    FakeChannels m_channels;

private slots:
    void init()
    {
        m_db.reset(new userstest::Database);
        // The fake lives as long as the test object, so a flag raised by one test would otherwise
        // carry over into the next.
        m_channels.bit41 = false;
        RightsChannelSource::install(&m_channels);
    }
    void cleanup()
    {
        // Runs even when a failed check has returned early from a test. It also removes the
        // pointer to a source that was local to the test function and no longer exists by now.
        RightsChannelSource::install(nullptr);
        deviceLoginMode() = 0;
        m_db.reset();
    }

    // The feature rights a change is checked against and the pages a user may open, by the user's
    // flags: the super user holds all, an ordinary user his flags, nobody in a session none.
    void featureRightsAndPages_data()
    {
        // 0 is the super user and 1 an ordinary user.
        QTest::addColumn<int>("type");  // -1: nobody logged in
        QTest::addColumn<QStringList>("flags");
        QTest::addColumn<QStringList>("held");
        QTest::addColumn<QList<int>>("closedPages");
        const QStringList all{"device",  "alarm",    "emap",     "face", "log",
                              "vehicle", "accounts", "settings", "plans"};
        QTest::newRow("super user") << 0 << QStringList() << all << QList<int>();
        // Compared with the row for nobody, which also closes page 3, the log right opens exactly
        // that page. In the same way DeviceOP opens page 6.
        QTest::newRow("log only") << 1 << QStringList{"LogOP"} << QStringList{"log"}
                                  << QList<int>{5, 6, 7, 13, 14, 15, 18};
        QTest::newRow("device and record plans")
            << 1 << QStringList{"DeviceOP", "LocalRecScheOP"} << QStringList{"device", "plans"}
            << QList<int>{3, 5, 7, 13, 14, 15, 18};
        // No box shows the record-plan right: it goes with device management, whatever the
        // record-management flag of an older row says.
        QTest::newRow("device, record-management flag clear")
            << 1 << QStringList{"DeviceOP"} << QStringList{"device", "plans"}
            << QList<int>{3, 5, 7, 13, 14, 15, 18};
        QTest::newRow("record-management flag without device")
            << 1 << QStringList{"LocalRecScheOP"} << QStringList() << QList<int>{3, 5, 6, 7, 13, 14, 15, 18};
        // The three flags together open pages 5, 7, 13, 15 and 18. Page 14 stays closed, as in
        // every row but the super user's.
        QTest::newRow("face without vehicle") << 1 << QStringList{"FaceOP", "EmapOP", "AlarmConfig"}
                                              << QStringList{"alarm", "emap", "face"} << QList<int>{3, 6, 14};
        QTest::newRow("nobody logged in")
            << -1 << QStringList() << QStringList() << QList<int>{3, 5, 6, 7, 13, 14, 15, 18};
    }
    void featureRightsAndPages()
    {
        QFETCH(int, type);
        QFETCH(QStringList, flags);
        QFETCH(QStringList, held);
        QFETCH(QList<int>, closedPages);
        userrights::setSessionActive(true);
        if (type >= 0) {
            // The user is built in memory and made current directly, without a login, so the type
            // and the flags set here decide the outcome.
            auto *user = new KXUser;
            user->ID = 7;
            user->Name = QStringLiteral("someone");
            user->Type = qint8(type);
            // A flag that the row does not list becomes false, so a misspelt name in the data
            // would silently read as a missing right.
            user->DeviceOP = flags.contains("DeviceOP");
            user->AlarmConfig = flags.contains("AlarmConfig");
            user->EmapOP = flags.contains("EmapOP");
            user->FaceOP = flags.contains("FaceOP");
            user->LogOP = flags.contains("LogOP");
            user->VehicleOP = flags.contains("VehicleOP");
            user->LocalRecScheOP = flags.contains("LocalRecScheOP");
            KXCurUserRight::setCurrentUser(user);
        }
        using F = userrights::Feature;
        // The names are collected in this order and compared as a list, so the expected names in
        // the data rows must follow it too.
        const QList<QPair<QString, F>> features{{"device", F::Devices},    {"alarm", F::AlarmConfig},
                                                {"emap", F::Emap},         {"face", F::Face},
                                                {"log", F::Log},           {"vehicle", F::Vehicle},
                                                {"accounts", F::Accounts}, {"settings", F::LocalSettings},
                                                {"plans", F::RecordPlans}};
        QStringList holds;
        for (const auto &f : features) {
            if (userrights::holds(f.second))
                holds << f.first;
        }
        QList<int> closed;
        // Covers pages 0 to 18 in ascending order. A page with a higher id is not looked at until
        // this bound is raised.
        for (int id = 0; id < 19; ++id) {
            if (!userrights::mayOpenPage(id))
                closed << id;
        }
        // Reset before the comparisons, because a failing QCOMPARE returns at once and would leave
        // the session active for later tests.
        userrights::setSessionActive(false);
        QCOMPARE(holds, held);
        QCOMPARE(closed, closedPages);
    }

    // A refused change tells the person with an error notice, never a success.
    void refusalIsAnErrorNotice()
    {
        userrights::setSessionActive(true);
        const bool allowed = userrights::check(userrights::Feature::Devices);
        userrights::setSessionActive(false);
        QVERIFY(!allowed);
        // Unlike holds, check also raises a notice when it refuses, and that notice is what is
        // read back here. The text is looked up by its id, so rewording it does not break the
        // test.
        Widget_Popup *popup = Model_MsgHelper::instance()->popup();
        QVERIFY(popup);
        QCOMPARE(popup->contentText(), textById(Text::YourAccountHasNoRightTo));
        QCOMPARE(popup->noticeKind(), NoticeKind::Error);
    }

    // Channels 0 to 31 are bits of the base mask. From 32 on, the extension word is (channel - 32)
    // / 32 and the bit is the remainder: for 287 that is 255 / 32 = word 7, bit 31. Eight words
    // therefore end at channel 287.
    void deviceMaskBits_data()
    {
        QTest::addColumn<int>("channel");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("31: last bit of the mask") << 31 << true;
        QTest::newRow("30: clear bit") << 30 << false;
        QTest::newRow("32: word 0 bit 0") << 32 << true;
        QTest::newRow("63: word 0 bit 31") << 63 << true;
        QTest::newRow("64: word 1 bit 0") << 64 << true;
        QTest::newRow("65: word 1 bit 1") << 65 << false;
        QTest::newRow("287: last word, last bit") << 287 << true;
        QTest::newRow("288: beyond the words") << 288 << false;
        QTest::newRow("negative") << -1 << false;
    }
    // The final check passes a mask of -1, which has all bits set, so the refusal can come only
    // from the absent UserPreview entry.
    void deviceMaskBits()
    {
        QFETCH(int, channel);
        QFETCH(bool, allowed);
        // The words go in as doubles because 0x80000000 does not fit a signed 32-bit int, while a
        // double holds it exactly. Extension word 0 has bits 0 and 31 set, which are channels 32
        // and 63; word 1 has only bit 0, so 64 passes and 65 does not.
        const QJsonObject info{
            {"UserPreview", 1},
            {"PreviewChannel", double(0x80000000u)},
            {"PreviewChannel_EX", QJsonArray{double(0x80000001u), 1, 0, 0, 0, 0, 0, double(0x80000000u)}}};
        const DeviceUserRights rights = DeviceUserRights::fromDeviceInfo(info);
        QCOMPARE(rights.allows(KXCurUserRight::Preview, channel), allowed);
        // Without the user flag nothing is allowed.
        QCOMPARE(DeviceUserRights::fromDeviceInfo(QJsonObject{{"PreviewChannel", -1}}).allows(0, 0), false);
    }

    void limitedUserSeesOnlyHisChannels()
    {
        const qint64 bobId = m_db->addUser(QStringLiteral("bob"), QStringLiteral("Bob-Pw123"));
        KXChannelRightTable table;
        ChannelRightMap rows;
        for (qint64 channel : {11, 12, 13, 21}) {
            KXChannelRight r;
            // A row grants its rights after reset, so the two flags cleared below are the only
            // limits that come from the user's side.
            r.reset(bobId, channel);
            rows.insert(channel, r);
        }
        rows[13].setFlag(KXChannelRight::LiveView, false);
        rows[21].setFlag(KXChannelRight::Capture, false);
        // Stored before the login, so the rights can be queried right after it without waiting.
        QVERIFY(table.insertRights(rows));
        QCOMPARE(kxAccountTableModel::instance()->login(QStringLiteral("bob"), QStringLiteral("Bob-Pw123"),
                                                        false, false, false),
                 kxAccountTableModel::LoginResult::Ok);
        KXCurUserRight *rights = KXCurUserRight::current();
        // 12: the device account may not watch it; 13: his own row forbids it.
        QCOMPARE(ids(rights->liveViewChannels()), (QList<qint64>{11, 21}));
        const QList<RightsChannel> all = m_channels.channels();
        // Row 13 forbids live view but not playback, so the refusal for all.at(2) comes from the
        // device: the playback mask 0x1 has bit 2 clear.
        QCOMPARE(rights->canPlayback(all.at(0)), true);
        QCOMPARE(rights->canPlayback(all.at(2)), false);
        // Device 2 passes every device-side check, which leaves the cleared flag in his row as the
        // reason.
        QCOMPARE(rights->hasCaptureRight(all.at(3)), false);
        QCOMPARE(rights->hasCaptureRight(all.at(0)), true);
        // A channel without a row of his is closed to him.
        QCOMPARE(rights->canLiveView(RightsChannel{99, 2, 5, QString(), QString()}), false);
        QCOMPARE(rights->canManageUsers(), false);

        // With the capability bit preview and playback pass the device check; download does not.
        m_channels.bit41 = true;
        // Channel 12 has number 1, and bit 1 of 0x5 is clear, so only the capability bit can open
        // it. The backup mask still blocks the download.
        QCOMPARE(rights->canLiveView(all.at(1)), true);
        QCOMPARE(rights->canDownloadRecord(all.at(1)), false);
    }

    void superUserStillNeedsTheDeviceAccount()
    {
        m_db->addUser(QStringLiteral("admin"), QStringLiteral("Admin-Pw1"), 0);
        QCOMPARE(kxAccountTableModel::instance()->login(QStringLiteral("admin"), QStringLiteral("Admin-Pw1"),
                                                        false, false, false),
                 kxAccountTableModel::LoginResult::Ok);
        KXCurUserRight *rights = KXCurUserRight::current();
        // No rows are stored for him, yet 13 is visible because his type replaces them. Channel 12
        // stays hidden by the device mask.
        QCOMPARE(ids(rights->liveViewChannels()), (QList<qint64>{11, 13, 21}));
        // Capture is granted on channel 12 although he may not watch it, so this right does not
        // depend on the preview mask.
        QVERIFY(rights->hasCaptureRight(m_channels.channels().at(1)));
        QVERIFY(rights->hasDeviceRight());
        QVERIFY(rights->canManageUsers());
    }

    void deviceLoginModeTakesTheBaseRightsFromTheDeviceAccount()
    {
        // Added but not logged in, and without any channel rows, so a right granted below cannot
        // come from his rows.
        const qint64 id = m_db->addUser(QStringLiteral("bob"), QStringLiteral("Bob-Pw123"));
        Q_UNUSED(id)
        kxAccountTableModel::instance()->loadUsers();
        // The last user is current but nobody authenticated him in this run.
        KXCurUserRight *rights = KXCurUserRight::current();
        QVERIFY(rights);
        deviceLoginMode() = 1;
        KXCurUserRight::setDeviceAccountAdmin(false);
        QCOMPARE(rights->hasDeviceRight(), false);
        QCOMPARE(rights->hasLogRight(), false);
        QCOMPARE(rights->canManageUsers(), false);
        // Row rights do not apply; the device account's masks do.
        QCOMPARE(rights->hasRecordRight(m_channels.channels().at(1)), true);
        // The same list as for the super user: mask 0x5 leaves 11 and 13 on device 1, and device 2
        // adds 21.
        QCOMPARE(ids(rights->liveViewChannels()), (QList<qint64>{11, 13, 21}));
        // Nothing but this flag changes between the two checks of the device right, so it alone
        // decides.
        KXCurUserRight::setDeviceAccountAdmin(true);
        QCOMPARE(rights->hasDeviceRight(), true);
    }

    // The real source over a logged-in world device: the user's rows and the device account's
    // masks both limit what he sees.
    void limitedUserOnAWorldDevice()
    {
        QString error;
        QVERIFY2(kxsim::WorldControl::instance().loadJson(kRecorderWorld, &error), qPrintable(error));
        KXNetInit();
        DeviceIteminfo recorder(true);
        recorder.ID = 5;
        recorder.Name = QStringLiteral("NVR");
        // Address, port, user and password must match the world description above, or the login
        // never completes and the wait below fails.
        recorder.Address = QStringLiteral("10.9.0.40");
        recorder.Port = 9000;
        recorder.User = QStringLiteral("operator");
        recorder.Password = QStringLiteral("Op-Pw1234");
        recorder.login(true);
        // The login finishes in the background, and the device account's masks are needed before
        // any channel is queried.
        QVERIFY(QTest::qWaitFor([&] { return recorder.loggedIn; }, 10000));
        DeviceChannelSource::AccountMode account;
        account.channels = [] {
            return QList<RightsChannel>{{51, 5, 0, QStringLiteral("Lobby"), QString()},
                                        {52, 5, 1, QStringLiteral("Door"), QString()},
                                        {53, 5, 2, QStringLiteral("Yard"), QString()},
                                        {61, 6, 0, QStringLiteral("Unknown device"), QString()}};
        };
        // Captures the recorder by reference. It is declared before the source, so it is destroyed
        // after it. Device id 6 gets a null pointer, which stands for a channel whose device is
        // unknown.
        account.device = [&recorder](qint64 id) { return id == 5 ? &recorder : nullptr; };
        DeviceChannelSource source(account);
        // Takes the place of the fake that init installed.
        RightsChannelSource::install(&source);

        const qint64 bobId = m_db->addUser(QStringLiteral("bob"), QStringLiteral("Bob-Pw123"));
        ChannelRightMap rows;
        // Channel 53 is left out although the device account may watch its number 2, so the
        // missing row is the only reason to refuse it. Channel 61 has a row, so there the missing
        // device decides.
        for (qint64 channel : {51, 52, 61}) {
            KXChannelRight r;
            r.reset(bobId, channel);
            rows.insert(channel, r);
        }
        KXChannelRightTable table;
        QVERIFY(table.insertRights(rows));
        QCOMPARE(kxAccountTableModel::instance()->login(QStringLiteral("bob"), QStringLiteral("Bob-Pw123"),
                                                        false, false, false),
                 kxAccountTableModel::LoginResult::Ok);
        // 51: his row and the device allow it; 52: the device account may not watch it; 53: no row
        // of his; 61: no device behind it.
        QCOMPARE(ids(KXCurUserRight::current()->liveViewChannels()), QList<qint64>{51});
        // The device logs out while the network library is still up; the release then balances
        // KXNetInit.
        recorder.logout();
        KXNetRelease();
    }

    void newChannelsGetFullRightsAndReachTheCache()
    {
        const qint64 bobId = m_db->addUser(QStringLiteral("bob"), QStringLiteral("Bob-Pw123"));
        QCOMPARE(kxAccountTableModel::instance()->login(QStringLiteral("bob"), QStringLiteral("Bob-Pw123"),
                                                        false, false, false),
                 kxAccountTableModel::LoginResult::Ok);
        KXCurUserRight *rights = KXCurUserRight::current();
        const RightsChannel fresh{40, 2, 0, QString(), QString()};
        // The channel is on device 2, which passes every device check, so the refusal is due to
        // the missing row.
        QVERIFY(!rights->canLiveView(fresh));
        KXChannelRightTable::addFullRightsForChannels({bobId}, {40}, nullptr);
        // The new row reaches the rights of the logged-in user with a delay, so the test waits for
        // it to appear before asking for live view.
        QVERIFY(QTest::qWaitFor([&] { return rights->channelRight(fresh) != nullptr; }, 10000));
        QVERIFY(rights->canLiveView(fresh));
        KXUser bob;
        bob.ID = bobId;
        // Reads through a separate table object, by user id, to show that exactly one row was
        // stored and not just cached.
        KXChannelRightTable table;
        QCOMPARE(table.readUserRights(&bob).size(), 1);
    }
};

KX_TEST(TstRights)
#include "tst_rights.moc"
