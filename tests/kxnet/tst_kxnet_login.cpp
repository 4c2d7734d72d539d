#include "kx_test.h"
#include "kxnet_fixture.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>

using namespace kxnettest;
using kxsim::WorldControl;

class TstKxnetLogin : public QObject {
    Q_OBJECT
private slots:
    void init() { QVERIFY(loadSmallWorld()); }
    void cleanup() { KXNetRelease(); }

    void outcomes_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("expected");
        QTest::newRow("success") << "10.0.0.1" << 9000 << "admin"
                                 << "pw" << int(KXNET_STATUS_LOGIN_SUCCESS);
        QTest::newRow("wrong password") << "10.0.0.1" << 9000 << "admin"
                                        << "PW" << int(KXNET_STATUS_PASSWORD_ERROR);
        QTest::newRow("unknown user") << "10.0.0.1" << 9000 << "nobody"
                                      << "pw" << int(KXNET_STATUS_USER_ERROR);
        QTest::newRow("account disabled") << "10.0.0.1" << 9000 << "off"
                                          << "o" << int(KXNET_STATUS_USER_DISABLED);
        QTest::newRow("no right") << "10.0.0.1" << 9000 << "banned"
                                  << "b" << int(KXNET_STATUS_NO_RIGHT);
        QTest::newRow("unknown address") << "10.9.9.9" << 9000 << "admin"
                                         << "pw" << int(KXNET_STATUS_CLOSE_TIMEOUT);
        QTest::newRow("wrong port") << "10.0.0.1" << 9001 << "admin"
                                    << "pw" << int(KXNET_STATUS_CLOSE_TIMEOUT);
    }
    void outcomes()
    {
        QFETCH(QString, address);
        QFETCH(int, port);
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(int, expected);
        SessionLog log;
        QElapsedTimer timer;
        timer.start();
        KXNetHandle h = startLogin(&log, address.toUtf8().constData(), port, user.toUtf8().constData(),
                                   password.toUtf8().constData());
        QVERIFY(h);
        QVERIFY(QTest::qWaitFor([&] { return log.statusList().size() >= 2; }, 3000));
        const QVector<int> statuses = log.statusList();
        QCOMPARE(statuses.first(), int(KXNET_STATUS_CONNECTING));
        QCOMPARE(statuses.at(1), expected);
        if (expected == KXNET_STATUS_CLOSE_TIMEOUT)
            QVERIFY2(timer.elapsed() >= 140, "an unknown address fails only after the connect time");
        KXNetDeviceInfo info;
        QCOMPARE(KXNetGetDevInfo(h, &info) != 0, expected == KXNET_STATUS_LOGIN_SUCCESS);
        QCOMPARE(KXNetConnectionStop(&h), 1);
        QVERIFY(!h);
    }

    void deviceOfflineRefusesLoginUntilBack()
    {
        WorldControl::instance().setDeviceOnline("nvr", false);
        SessionLog log;
        KXNetHandle h = startLogin(&log, "10.0.0.1", 9000, "admin", "pw");
        QVERIFY(QTest::qWaitFor([&] { return log.hasStatus(KXNET_STATUS_CLOSE_TIMEOUT); }, 3000));
        QVERIFY(!log.hasStatus(KXNET_STATUS_LOGIN_SUCCESS));
        WorldControl::instance().setDeviceOnline("nvr", true);
        QVERIFY(QTest::qWaitFor([&] { return log.hasStatus(KXNET_STATUS_LOGIN_SUCCESS); }, 3000));
        KXNetConnectionStop(&h);
    }

    void maxUsers()
    {
        SessionLog logs[4];
        KXNetHandle h[4] = {};
        for (int i = 0; i < 3; ++i)
            QVERIFY(h[i] = loginOk(&logs[i]));
        h[3] = startLogin(&logs[3], "10.0.0.1", 9000, "admin", "pw");
        QVERIFY(QTest::qWaitFor([&] { return logs[3].hasStatus(KXNET_STATUS_MAX_USER); }, 3000));
        KXNetConnectionStop(&h[3]);
        KXNetConnectionStop(&h[0]);
        SessionLog again;
        KXNetHandle h2 = loginOk(&again);
        QVERIFY2(h2, "a freed session slot is usable again");
        KXNetConnectionStop(&h2);
        KXNetConnectionStop(&h[1]);
        KXNetConnectionStop(&h[2]);
    }

    void p2pLoginByIdentifier()
    {
        SessionLog log;
        KXNetHandle h = startLogin(&log, "kxtestnvr", 0, "admin", "pw", 1);
        QVERIFY(QTest::qWaitFor([&] { return log.hasStatus(KXNET_STATUS_LOGIN_SUCCESS); }, 3000));
        const QVector<int> s = log.statusList();
        QCOMPARE(s.indexOf(KXNET_STATUS_P2P_MODE), s.indexOf(KXNET_STATUS_LOGIN_SUCCESS) - 1);
        KXNetConnectionStop(&h);
    }

    void remoteLoginGivesDeviceJson()
    {
        SessionLog log;
        KXNetHandle h = startLogin(&log, "KXREMOTE", 0, "admin", "pw", 7);
        QVERIFY(QTest::qWaitFor([&] { return log.hasStatus(KXNET_STATUS_REMOTE_LOGIN_SUCCESS); }, 3000));
        std::lock_guard<std::mutex> lock(log.mutex);
        const QJsonObject dev = QJsonDocument::fromJson(log.deviceJson).object();
        QVERIFY(dev.value("data").toObject().contains("support_playback_new_rec_detail"));
        const QJsonObject chans = QJsonDocument::fromJson(log.channelJson).object();
        QCOMPARE(chans["data"].toObject()["channel_param"].toObject()["items"].toArray().size(), 1);
        KXNetHttpDevInfo http;
        QCOMPARE(KXNetGetHttpDevInfo(h, &http), 1);
        QCOMPARE(QByteArray(http.ip), QByteArray("127.0.0.1"));
        KXNetConnectionStop(&h);
    }

    void deviceInformationRecord()
    {
        SessionLog log;
        KXNetHandle h = loginOk(&log);
        QVERIFY(h);
        KXNetDeviceInfo info;
        QCOMPARE(KXNetGetDevInfo(h, &info), 1);
        uint64_t type = 0;
        std::memcpy(&type, info.data, 8);
        QCOMPARE(int((type >> 40) & 0xF), int(KXNET_DEVTYPE_NVR));
        QCOMPARE(int(info.data[kxnet_devinfo::kChannelNum]), 3);
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(info.data + kxnet_devinfo::kDeviceName)),
                 QByteArray("Test NVR"));
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(info.data + kxnet_devinfo::kP2pId)),
                 QByteArray("KXTESTNVR"));
        QVERIFY(info.data[kxnet_devinfo::kFlags247] & 0x04);  // recorders send the long alarm record
        KXNetConnectionStop(&h);
    }

    void guestRightsInDeviceInformation()
    {
        SessionLog log;
        KXNetHandle h = loginOk(&log, "10.0.0.1", "guest", "g");
        QVERIFY(h);
        KXNetDeviceInfo info;
        QCOMPARE(KXNetGetDevInfo(h, &info), 1);
        QCOMPARE(u32At(QByteArray(reinterpret_cast<const char *>(info.data), 1232),
                       kxnet_devinfo::kPreviewChannel),
                 1u);
        QCOMPARE(
            u32At(QByteArray(reinterpret_cast<const char *>(info.data), 1232), kxnet_devinfo::kBackupChannel),
            0u);
        KXNetConnectionStop(&h);
    }

    void statusQueriesAnswerAsMessages()
    {
        SessionLog log;
        KXNetHandle h = loginOk(&log);
        QVERIFY(h);
        KXNetSimpleCmdParam cmd{KXNET_CMD_STATUS, KXNET_CMD_CH_STATUS, nullptr, 0, 0};
        QCOMPARE(KXNetSimpleCmd(h, &cmd), 1);
        cmd.subCode = KXNET_CMD_DEV_ALL_STATUS;
        QCOMPARE(KXNetSimpleCmd(h, &cmd), 1);
        QVERIFY(QTest::qWaitFor([&] { return !log.messagesOf(KXNET_MSG_DEV_ALL_STATUS).isEmpty(); }, 3000));
        const QByteArray channels = log.messagesOf(KXNET_MSG_REMOTE_CH_STATUS).value(0).second;
        QCOMPARE(channels.size(), 3 * 312);
        QCOMPARE(int(u32At(channels, 0)), 312);
        QCOMPARE(int(channels.at(36)), 2);            // channel 0 connected
        QCOMPARE(int(channels.at(2 * 312 + 36)), 0);  // channel 2 is off line
        QCOMPARE(QByteArray(channels.constData() + 16), QByteArray("Front"));
        QCOMPARE(log.messagesOf(KXNET_MSG_DEV_ALL_STATUS).value(0).second.size(), 2220);
        KXNetConnectionStop(&h);
    }

    void alarmMessages_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("device");
        QTest::addColumn<int>("channel");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("recordSize");
        QTest::addColumn<uint>("onStatus");
        const int motion = int(kxsim::AlarmKind::Motion);
        // Recorders (the long record) report one state bit per channel, cameras a plain 1.
        QTest::newRow("recorder motion, long record") << "10.0.0.1"
                                                      << "nvr" << 1 << motion << 191 << 616 << 2u;
        QTest::newRow("camera motion, short record") << "10.0.0.2"
                                                     << "ipc" << 0 << motion << 191 << 36 << 1u;
        QTest::newRow("alarm input") << "10.0.0.1"
                                     << "nvr" << 0 << int(kxsim::AlarmKind::Io) << 192 << 616 << 1u;
        QTest::newRow("pir") << "10.0.0.2"
                             << "ipc" << 0 << int(kxsim::AlarmKind::Pir) << 187 << 36 << 1u;
        QTest::newRow("lens cover") << "10.0.0.1"
                                    << "nvr" << 1 << int(kxsim::AlarmKind::VideoHide) << 207 << 20 << 2u;
        QTest::newRow("recorder smart") << "10.0.0.1"
                                        << "nvr" << 1 << int(kxsim::AlarmKind::Smart) << 251 << 616 << 2u;
        QTest::newRow("camera smart") << "10.0.0.2"
                                      << "ipc" << 0 << int(kxsim::AlarmKind::Smart) << 251 << 36 << 1u;
    }
    void alarmMessages()
    {
        QFETCH(QString, address);
        QFETCH(QString, device);
        QFETCH(int, channel);
        QFETCH(int, kind);
        QFETCH(int, type);
        QFETCH(int, recordSize);
        QFETCH(uint, onStatus);
        SessionLog log;
        const QByteArray addr = address.toUtf8();
        KXNetHandle h = loginOk(&log, addr.constData());
        QVERIFY(h);
        const auto k = kxsim::AlarmKind(kind);
        QVERIFY(WorldControl::instance().raiseAlarm(device, channel, k, true));
        QVERIFY(WorldControl::instance().raiseAlarm(device, channel, k, false));
        QVERIFY(QTest::qWaitFor([&] { return log.messagesOf(type).size() == 2; }, 3000));
        const auto msgs = log.messagesOf(type);
        QCOMPARE(msgs[0].second.size(), recordSize);
        QCOMPARE(u32At(msgs[0].second, 0), 1u << channel);
        QCOMPARE(u32At(msgs[0].second, 4), onStatus);
        QCOMPARE(u32At(msgs[1].second, 4), 0u);
        QVERIFY(uint8_t(msgs[0].second[8]) + (uint8_t(msgs[0].second[9]) << 8) >= 2026);
        KXNetConnectionStop(&h);
    }

    // Channels from 32 on: the long record's first words stay clear and the channel's valid and state
    // bits sit in the extension words at 28 and 60.
    void highChannelsUseTheExtensionWords_data()
    {
        QTest::addColumn<int>("channel");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("type");
        const int motion = int(kxsim::AlarmKind::Motion);
        QTest::newRow("motion 32") << 32 << motion << 191;
        QTest::newRow("motion 45") << 45 << motion << 191;
        QTest::newRow("motion 63") << 63 << motion << 191;
        QTest::newRow("motion 200") << 200 << motion << 191;
        QTest::newRow("alarm input 40") << 40 << int(kxsim::AlarmKind::Io) << 192;
        QTest::newRow("lens cover 50") << 50 << int(kxsim::AlarmKind::VideoHide) << 207;
    }
    void highChannelsUseTheExtensionWords()
    {
        QFETCH(int, channel);
        QFETCH(int, kind);
        QFETCH(int, type);
        QVERIFY(WorldControl::instance().modifyDevice("nvr", [](kxsim::Device &d) {
            while (d.channels.size() < 256)
                d.channels.append(d.channels.last());
        }));
        SessionLog log;
        KXNetHandle h = loginOk(&log, "10.0.0.1");
        QVERIFY(h);
        QVERIFY(WorldControl::instance().raiseAlarm("nvr", channel, kxsim::AlarmKind(kind), true));
        QVERIFY(WorldControl::instance().raiseAlarm("nvr", channel, kxsim::AlarmKind(kind), false));
        QVERIFY(QTest::qWaitFor([&] { return log.messagesOf(type).size() == 2; }, 3000));
        const auto msgs = log.messagesOf(type);
        const int word = (channel - 32) / 32;
        const uint bit = 1u << ((channel - 32) % 32);
        for (int i = 0; i < 2; ++i) {
            const QByteArray &r = msgs[i].second;
            QCOMPARE(r.size(), 616);
            QCOMPARE(u32At(r, 0), 0u);
            QCOMPARE(u32At(r, 4), 0u);
            for (int w = 0; w < 8; ++w) {
                QCOMPARE(u32At(r, 28 + 4 * w), w == word ? bit : 0u);
                QCOMPARE(u32At(r, 60 + 4 * w), w == word && i == 0 ? bit : 0u);
            }
        }
        KXNetConnectionStop(&h);
    }

    void videoLossAndDiskMessages()
    {
        SessionLog log;
        KXNetHandle h = loginOk(&log);
        QVERIFY(h);
        WorldControl::instance().raiseAlarm("nvr", 1, kxsim::AlarmKind::VideoLoss, true);
        WorldControl::instance().raiseAlarm("nvr", 0, kxsim::AlarmKind::Hdd, true);
        QVERIFY(
            QTest::qWaitFor([&] { return !log.messagesOf(KXNET_MSG_HDD_STATUS_REPORT).isEmpty(); }, 3000));
        const QByteArray loss = log.messagesOf(KXNET_MSG_VLOSS_ALARM).value(0).second;
        QCOMPARE(loss.size(), 92);
        QCOMPARE(u32At(loss, 0), 2u);  // valid bit of channel 1
        QCOMPARE(u32At(loss, 4), 2u);  // its loss bit
        const QByteArray hdd = log.messagesOf(KXNET_MSG_HDD_STATUS_REPORT).value(0).second;
        QVERIFY(hdd.at(0) != 1);  // 1 would be a healthy disk on a recorder
        KXNetConnectionStop(&h);
    }

    void deviceGoingOfflineAndBack()
    {
        SessionLog log;
        KXNetHandle h = loginOk(&log);
        QVERIFY(h);
        WorldControl::instance().setDeviceOnline("nvr", false);
        QVERIFY(QTest::qWaitFor([&] { return log.hasStatus(KXNET_STATUS_CLOSE); }, 3000));
        QCOMPARE(WorldControl::instance().sessionCount("nvr"), 0);
        WorldControl::instance().setDeviceOnline("nvr", true);
        QVERIFY(
            QTest::qWaitFor([&] { return log.statusList().count(KXNET_STATUS_LOGIN_SUCCESS) == 2; }, 3000));
        KXNetConnectionStop(&h);
        QCOMPARE(WorldControl::instance().sessionCount("nvr"), 0);
    }

    void noStatusAfterStop()
    {
        SessionLog log;
        KXNetHandle h = loginOk(&log);
        QVERIFY(h);
        QCOMPARE(KXNetConnectionStop(&h), 1);
        const int before = log.statusList().size();
        WorldControl::instance().setDeviceOnline("nvr", false);
        WorldControl::instance().raiseAlarm("nvr", 0, kxsim::AlarmKind::Io, true);
        QTest::qWait(200);
        QCOMPARE(log.statusList().size(), before);
        QVERIFY(log.messagesOf(KXNET_MSG_IO_ALARM).isEmpty());
    }

    void staleHandlesAreRefused()
    {
        SessionLog log;
        KXNetHandle h = loginOk(&log);
        QVERIFY(h);
        KXNetHandle copy = h;
        KXNetConnectionStop(&h);
        KXNetDeviceInfo info;
        QCOMPARE(KXNetGetDevInfo(copy, &info), 0);
        KXNetSimpleCmdParam cmd{KXNET_CMD_STATUS, KXNET_CMD_DEV_ALL_STATUS, nullptr, 0, 0};
        QCOMPARE(KXNetSimpleCmd(copy, &cmd), 0);
        QCOMPARE(KXNetConnectionStop(&copy), 0);
        QCOMPARE(KXNetConnectionStartV1(nullptr), nullptr);
    }

    void forcedLoginFailure()
    {
        WorldControl::instance().failNext(kxsim::Call::Login, KXNET_STATUS_IP_FILTER);
        SessionLog log;
        KXNetHandle h = startLogin(&log, "10.0.0.1", 9000, "admin", "pw");
        QVERIFY(QTest::qWaitFor([&] { return log.hasStatus(KXNET_STATUS_IP_FILTER); }, 3000));
        KXNetConnectionStop(&h);
        SessionLog next;
        KXNetHandle h2 = loginOk(&next);
        QVERIFY2(h2, "the failure applies to one login only");
        KXNetConnectionStop(&h2);
    }
};

KX_TEST(TstKxnetLogin)
#include "tst_kxnet_login.moc"
