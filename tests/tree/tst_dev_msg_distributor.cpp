#include "kx_test.h"
#include "tree_test_support.h"

#include "app/model_app_config.h"
#include "app/model_service_locator.h"
#include "tree/dev_msg_distributor.h"

#include <QSettings>
#include <QThread>

using namespace treetest;

namespace distributortest {

class FakeTable : public AlarmTableSink {
public:
    void addAlarm(DeviceIteminfo *device, const AlarmCache &alarm, SqlStatement &logRow) override
    {
        rows << QString("%1:%2:%3").arg(device->Name).arg(alarm.type).arg(alarm.chNo);
        // A table that takes its time over each alarm.
        if (delayUs > 0)
            QThread::usleep(delayUs);
        if (writeLog)
            logRow = SqlStatement(QStringLiteral("INSERT INTO TAlarmLog(LogType) VALUES(?)"), {alarm.type});
    }
    void addCurDevJsonAlarm(DeviceIteminfo *device, const AlarmCache &alarm) override
    {
        rows << device->Name + ":json:" + QString::fromUtf8(alarm.data.constData());
        terminated = alarm.data.constData()[alarm.data.size()] == '\0';
    }
    void beginAlarms() override
    {
        QCOMPARE(batchesOpen, 0);
        ++batchesOpen;
    }
    void endAlarms() override
    {
        --batchesOpen;
        ++batches;
    }
    QStringList rows;
    bool writeLog = false;
    bool terminated = false;
    unsigned long delayUs = 0;
    int batchesOpen = 0;
    int batches = 0;
};

class FakeSound : public AlarmSoundOutput {
public:
    bool hasAudioOutput() const override { return output; }
    bool hasSound(int type) const override { return made.contains(type); }
    void play(int type, const QString &file) override
    {
        if (!made.contains(type))
            made << type;
        played << QString("%1:%2").arg(type).arg(file);
    }
    void releaseAll() override { made.clear(); }
    bool output = true;
    QList<int> made;
    QStringList played;
};

}  // namespace distributortest

using namespace distributortest;

namespace {

DateTime at(int second)
{
    DateTime t;
    t.year = 2026;
    t.month = 12;
    t.day = 14;
    t.second = uint8_t(second);
    return t;
}

}  // namespace

class TstDevMsgDistributor : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeHooks> m_hooks;
    FakeTable m_table;
    FakeSound m_sound;

private slots:
    void init()
    {
        m_hooks.reset(new FakeHooks);
        m_table = FakeTable();
        m_sound = FakeSound();
        DevMsgDistributor::setAlarmTable(&m_table);
        DevMsgDistributor::setSoundOutput(&m_sound);
        deviceLoginMode() = 0;
    }
    void cleanup()
    {
        DevMsgDistributor::setAlarmTable(nullptr);
        DevMsgDistributor::setSoundOutput(nullptr);
        m_hooks.reset();
        deviceLoginMode() = 0;
    }

    // Oldest first within a device: newest first turned a channel's start and end that met in one
    // drain into an orphan end and a start left open.
    void oneDrainPerPeriodInDeviceAndArrivalOrder()
    {
        DevMsgDistributor distributor;
        DeviceIteminfo *a = m_hooks->addDevice(1, "A", 0);
        DeviceIteminfo *b = m_hooks->addDevice(2, "B", 0);
        distributor.addChannelAlarm(a, 191, 0, 1, at(1));
        distributor.addChannelAlarm(b, 192, 3, 1, at(2));
        distributor.addChannelAlarm(a, 207, 1, 1, at(3));
        distributor.addChannelAlarm(a, 999, 1, 1, at(4));
        QCOMPARE(distributor.cachedCount(), 3);
        QTRY_COMPARE_WITH_TIMEOUT(m_table.rows, (QStringList{"A:0:0", "A:9:1", "B:1:3"}), 5000);
        QCOMPARE(distributor.cachedCount(), 0);
    }

    void videoLossGoesToThePanesAtOnce()
    {
        DevMsgDistributor distributor;
        DeviceIteminfo *a = m_hooks->addDevice(4, "A", 0);
        distributor.addChannelAlarm(a, 189, 2, 1, at(1));
        QCOMPARE(m_hooks->videoLost, QStringList{"4/2/1"});
        QVERIFY(m_table.rows.isEmpty());
        distributor.processAlarmCache();
        QCOMPARE(m_table.rows, QStringList{"A:2:2"});
    }

    void jsonTextIsCopiedAndTerminated()
    {
        DevMsgDistributor distributor;
        DeviceIteminfo *a = m_hooks->addDevice(1, "A", 0);
        const char text[] = {'{', '}', 'X', 'Y'};
        distributor.addJsonAlarm(a, text, 2);
        distributor.processAlarmCache();
        QCOMPARE(m_table.rows, QStringList{"A:json:{}"});
        QVERIFY(m_table.terminated);
    }

    void afterStopNothingDrains()
    {
        DevMsgDistributor distributor;
        DeviceIteminfo *a = m_hooks->addDevice(1, "A", 0);
        distributor.stopTimer();
        distributor.stopTimer();
        distributor.addChannelAlarm(a, 191, 0, 1, at(1));
        distributor.processAlarmCache();
        QVERIFY(m_table.rows.isEmpty());
    }

    void deletedDeviceLeavesEveryCache()
    {
        DevMsgDistributor first;
        DevMsgDistributor second;
        DeviceIteminfo *a = m_hooks->addDevice(1, "A", 0);
        DeviceIteminfo *b = m_hooks->addDevice(2, "B", 0);
        first.addChannelAlarm(a, 191, 0, 1, at(1));
        second.addChannelAlarm(a, 192, 0, 1, at(1));
        second.addChannelAlarm(b, 192, 0, 1, at(1));
        DevMsgDistributor::purgeDevice(a);
        QCOMPARE(first.cachedCount(), 0);
        QCOMPARE(second.cachedCount(), 1);
        // A device item destroyed without a purge is dropped too.
        m_hooks->devicesById.erase(2);
        QCOMPARE(second.cachedCount(), 0);
        second.processAlarmCache();
        QVERIFY(m_table.rows.isEmpty());
    }

    // A storm's drain reaches the table a slice per turn of the event loop (at most kHandOnSlice
    // alarms, fewer once the slice has taken its time), in the order of arrival; a device destroyed
    // meanwhile takes its alarms not yet handed on along.
    void largeDrainIsHandedOnInSlices()
    {
        DevMsgDistributor distributor;
        DeviceIteminfo *a = m_hooks->addDevice(1, "A", 0);
        DeviceIteminfo *b = m_hooks->addDevice(2, "B", 0);
        const int slice = DevMsgDistributor::kHandOnSlice;
        const int total = 2 * slice + 50;
        QStringList expected;
        for (int i = 0; i < total; ++i) {
            distributor.addChannelAlarm(a, 191, quint64(i), 1, at(1));
            expected << QString("A:0:%1").arg(i);
        }
        distributor.addChannelAlarm(b, 192, 7, 1, at(2));
        expected << "B:1:7";
        distributor.processAlarmCache();
        const int first = m_table.rows.size();
        QVERIFY(first >= 1 && first <= slice);
        QCOMPARE(m_table.rows, expected.mid(0, first));
        QCOMPARE(distributor.cachedCount(), total + 1 - first);
        QTRY_COMPARE_WITH_TIMEOUT(m_table.rows, expected, 5000);
        QCOMPARE(distributor.cachedCount(), 0);
        // Every slice is one batch of the table.
        QCOMPARE(m_table.batchesOpen, 0);
        QVERIFY(m_table.batches >= (total + 1 + slice - 1) / slice);

        m_table.rows.clear();
        for (int i = 0; i < slice + 20; ++i)
            distributor.addChannelAlarm(b, 192, quint64(i), 1, at(3));
        distributor.processAlarmCache();
        const int handed = m_table.rows.size();
        QVERIFY(handed >= 1 && handed <= slice);
        m_hooks->devicesById.erase(2);
        QCOMPARE(distributor.cachedCount(), 0);
        distributor.processAlarmCache();
        QTest::qWait(50);
        QCOMPARE(m_table.rows.size(), handed);
    }

    // A slice ends once it has taken its share of the GUI thread: a slow table gets fewer alarms per
    // turn of the event loop, and still all of them in order.
    void slowTableGetsShorterSlices()
    {
        DevMsgDistributor distributor;
        DeviceIteminfo *a = m_hooks->addDevice(1, "A", 0);
        QStringList expected;
        for (int i = 0; i < 40; ++i) {
            distributor.addChannelAlarm(a, 191, quint64(i), 1, at(1));
            expected << QString("A:0:%1").arg(i);
        }
        m_table.delayUs = 1000;
        distributor.processAlarmCache();
        const int first = m_table.rows.size();
        QVERIFY2(first >= 1 && first < 10, qPrintable(QString::number(first)));
        QTRY_COMPARE_WITH_TIMEOUT(m_table.rows, expected, 10000);
        m_table.delayUs = 0;
    }

    void soundNeedsOptionOutputAndStartup()
    {
        DevMsgDistributor distributor;
        DeviceIteminfo *a = m_hooks->addDevice(1, "A", 0);
        QVERIFY(!distributor.canPlaySound());
        distributor.addPersonAlarm(a, 3);
        QVERIFY(m_sound.played.isEmpty());
        distributor.setAlarmSoundEnabled(true);
        QVERIFY(distributor.canPlaySound());
        m_hooks->started = false;
        distributor.addPersonAlarm(a, 3);
        QVERIFY(m_sound.played.isEmpty());
        QCOMPARE(distributor.cachedCount(), 2);
        m_hooks->started = true;
        distributor.addPersonAlarm(a, 3);
        QCOMPARE(m_sound.played.size(), 1);
        QVERIFY(m_sound.played.first().startsWith("16:"));
        distributor.setAlarmSoundEnabled(false);
        QVERIFY(m_sound.made.isEmpty());

        m_sound.output = false;
        DevMsgDistributor::setSoundOutput(&m_sound);
        distributor.setAlarmSoundEnabled(true);
        QVERIFY(!distributor.canPlaySound());
        distributor.addPersonAlarm(a, 3);
        QCOMPARE(m_sound.played.size(), 1);
    }

    void alarmLogRowsOnlyInAccountMode()
    {
        storetest::TempStore store;
        QVERIFY(store.ok);
        DevMsgDistributor distributor;
        DeviceIteminfo *a = m_hooks->addDevice(1, "A", 0);
        m_table.writeLog = true;
        deviceLoginMode() = 1;
        distributor.addChannelAlarm(a, 191, 0, 1, at(1));
        distributor.processAlarmCache();
        store.flush();
        QCOMPARE(store.value("SELECT COUNT(*) FROM TAlarmLog").toInt(), 0);
        deviceLoginMode() = 0;
        distributor.addChannelAlarm(a, 191, 0, 1, at(1));
        distributor.processAlarmCache();
        store.flush();
        QCOMPARE(store.value("SELECT COUNT(*) FROM TAlarmLog").toInt(), 1);
    }

    void channelAlarmStateReachesTreeAndPanes()
    {
        storetest::TempStore store;
        QVERIFY(store.ok);
        QVERIFY(insertRows(store, {{2, "G", 1}}, {{21, "c", 2, 5, 1}}));
        kxTreeModel model;
        Model_ServiceLocator::registerService(&model);
        QVERIFY(loadTree(model));
        DeviceIteminfo *device = m_hooks->addDevice(5, "D", 2);
        DevMsgDistributor distributor;
        distributor.dispatchChannelAlarm(device, 248, 1, 1);
        QCOMPARE(model.channelById(21)->m_alarmTypes, QList<int>{248});
        QCOMPARE(m_hooks->paneAlarms, QStringList{"21/248/1"});
        distributor.dispatchChannelAlarm(device, 248, 1, 0);
        QVERIFY(model.channelById(21)->m_alarmTypes.isEmpty());
        Model_ServiceLocator::registerService<kxTreeModel>(nullptr);
    }
};

KX_TEST(TstDevMsgDistributor)
#include "tst_dev_msg_distributor.moc"
