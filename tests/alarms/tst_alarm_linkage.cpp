#include "kx_test.h"
#include "pane_fixture.h"

#include "alarms/kx_channel_alarm_config.h"
#include "alarms/video/alarm_linkage.h"
#include "app/model_app_config.h"
#include "widgets/model_msg_helper.h"

#include <QRegularExpression>

// The state the linkage engine keeps per channel: a row without actions leaves none behind, however
// many alarms its channels raise; a row with an action keeps its channel's. A snapshot is taken only
// while the snapshot thread runs.
class TstAlarmLinkage : public QObject {
    Q_OBJECT

    // An alarm of the channel raised and ended, each with a record of its own.
    static void raiseAndEnd(AlarmLinkageEngine *engine, const AlarmChannel &channel,
                            const KXChannelAlarmConfig &row)
    {
        alarm_modelitem start(nullptr, AlarmCache(), &channel);
        start.state = 1;
        engine->startLinkage(channel, row, &start);
        alarm_modelitem end(nullptr, AlarmCache(), &channel);
        end.state = 0;
        engine->endLinkage(channel, row, &end);
    }

private slots:
    void cleanup() { delete AlarmLinkageEngine::instance(); }

    void stateKeptOnlyForActions_data()
    {
        QTest::addColumn<bool>("capture");
        QTest::addColumn<bool>("record");
        QTest::addColumn<bool>("popup");
        QTest::addColumn<bool>("sound");
        QTest::addColumn<int>("kept");
        QTest::newRow("no action") << false << false << false << false << 0;
        QTest::newRow("sound only") << false << false << false << true << 0;
        QTest::newRow("snapshot") << true << false << false << false << 3;
        QTest::newRow("recording") << false << true << false << false << 3;
        QTest::newRow("pop-up") << false << false << true << false << 3;
    }

    void stateKeptOnlyForActions()
    {
        QFETCH(bool, capture);
        QFETCH(bool, record);
        QFETCH(bool, popup);
        QFETCH(bool, sound);
        QFETCH(int, kept);
        // No tree, alarm list or downloads: the channels here have no device, and the linkage
        // keeps or drops its state by the row alone.
        AlarmLinkageEngine::Services services;
        services.config = &Model_AppConfig::instance();
        services.notices = Model_MsgHelper::instance();
        AlarmLinkageEngine *engine = AlarmLinkageEngine::install(services);
        QVERIFY(engine);
        KXChannelAlarmConfig row;
        row.TriggerCapture = capture;
        row.TriggerRecord = record;
        row.TriggerPopup = popup;
        row.TriggerSound = sound;
        // Three channels without a device, each raising and ending alarms again and again.
        for (int round = 0; round < 4; ++round) {
            for (quint64 id = 1; id <= 3; ++id) {
                AlarmChannel channel;
                channel.id = id;
                channel.number = int(id) - 1;
                channel.name = QStringLiteral("Camera %1").arg(id);
                raiseAndEnd(engine, channel, row);
            }
        }
        QCOMPARE(engine->channelStateCount(), kept);
        QVERIFY(!engine->isRecording(1));
        QVERIFY(!engine->hasPopupTimer(1));
        engine->stopChannelLinkage(1);
        QCOMPARE(engine->channelStateCount(), qMax(0, kept - 1));
    }

    // The quit of a session ends the snapshot thread; an alarm that still comes then asks for a
    // snapshot that nobody would take: it is dropped, not kept, and the next session of the process
    // takes the snapshots of the same channel again.
    void snapshotDroppedWhileThreadStopped()
    {
        panetest::World world;
        QVERIFY(panetest::startWorld(world, {QStringLiteral("10.9.1.20")}));
        DeviceIteminfo *recorder = world.device(QStringLiteral("10.9.1.20"));
        QVERIFY(recorder && recorder->device());
        kxsim::WorldControl &sim = kxsim::WorldControl::instance();
        AlarmLinkageEngine::Services services;
        services.config = &Model_AppConfig::instance();
        services.notices = Model_MsgHelper::instance();
        services.tree = world.tree.get();
        AlarmLinkageEngine *engine = AlarmLinkageEngine::install(services);
        QVERIFY(engine);
        KXChannelAlarmConfig row;
        row.TriggerCapture = true;
        AlarmChannel channel;
        channel.id = quint64(recorder->ID * 1000);
        channel.number = 0;
        channel.name = QStringLiteral("Lobby");
        channel.device = recorder;

        sim.clearJournal();
        engine->stopDiskWork();
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression("alarm snapshot dropped.*Lobby"));
        raiseAndEnd(engine, channel, row);
        QCOMPARE(engine->captureJobCount(), 0);

        // The next session reuses the engine and starts the thread again.
        QCOMPARE(AlarmLinkageEngine::install(services), engine);
        raiseAndEnd(engine, channel, row);
        QVERIFY(QTest::qWaitFor(
            [&] {
                return !sim.journal(QStringLiteral("capture")).isEmpty() && engine->captureJobCount() == 0;
            },
            15000));
        QCOMPARE(sim.journal(QStringLiteral("capture")).size(), 1);
        delete engine;
    }
};

KX_TEST(TstAlarmLinkage)
#include "tst_alarm_linkage.moc"
