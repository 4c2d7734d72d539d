// What a device item puts into the urgent alarm dialog: disk faults of a recorder (reported by the
// simulated world or as a bare state), a P2P identifier another device already has, and nothing in
// device-login mode or without the dialog. Also: a logged-out item is no longer logged in.
#include "kx_test.h"
#include "store_test_fixture.h"
#include "widget_test_support.h"

#include "alarms/urgent/dialog_alarm.h"
#include "app/language_text_table.h"
#include "app/model_app_config.h"
#include "device/device_iteminfo.h"
#include "device/device_prompts.h"
#include "device/dialogs/device_dialogs.h"
#include "logs/log_query.h"
#include "widgets/model_msg_helper.h"
#include "world_control.h"
#include "wrapper_test_support.h"

#include <QJsonObject>

#include <memory>

namespace urgentdevtest {

std::unique_ptr<DeviceIteminfo> recorder(const QString &name = QStringLiteral("nvr"))
{
    auto item = std::make_unique<DeviceIteminfo>(true);
    item->ID = 21;
    item->Name = name;
    item->Address = QStringLiteral("10.9.0.20");
    item->Port = 9000;
    item->User = QStringLiteral("admin");
    item->Password = QStringLiteral("s3cret-Pw!");
    return item;
}

}  // namespace urgentdevtest

using namespace urgentdevtest;

class TstDeviceUrgentAlarms : public QObject {
    Q_OBJECT

    std::unique_ptr<QWidget> m_window;
    Dialog_Alarm *m_dialog = nullptr;
    QStringList m_sounds;

private slots:
    // Real words, so that kinds and details that differ read differently.
    void initTestCase() { widgettest::loadEnglishTexts(); }
    void init()
    {
        wraptest::loadWorld();
        deviceLoginMode() = 0;
        m_window.reset(new QWidget);
        m_dialog = new Dialog_Alarm(QStringLiteral("urgent"), m_window.get());
        m_dialog->hide();
        setUrgentAlarmDialog(m_dialog);
        kxdevicedialogs::install(*Model_MsgHelper::instance());
        m_sounds.clear();
        DeviceIteminfo::deviceExceptionSound() = [this](const QString &file) { m_sounds << file; };
    }
    void cleanup()
    {
        setDevicePrompts(nullptr);
        deviceLoginMode() = 0;
        m_window.reset();
        DeviceIteminfo::p2pIdHolder() = nullptr;
    }

    void diskFaultOfTheWorldShowsOneEntryPerDevice()
    {
        auto item = recorder();
        item->login(true);
        QVERIFY(QTest::qWaitFor([&] { return item->loginState == DeviceIteminfo::Success; }, 8000));
        kxsim::WorldControl::instance().raiseAlarm("nvr1", 0, kxsim::AlarmKind::Hdd, true);
        QVERIFY(QTest::qWaitFor([&] { return !m_dialog->entries().isEmpty(); }, 8000));
        QVERIFY(!m_dialog->isHidden());
        // The disk report and the status query's bare disk state name the same device and kind.
        const UrgentAlarmEntry first = m_dialog->entries().first();
        QCOMPARE(first.source, QString("nvr"));
        QCOMPARE(first.kind, textById(Text::DeviceException));
        // A fault just raised reads as a fault, never as a normal disk.
        QVERIFY2(first.detail.startsWith("HddSN: ") && first.detail.endsWith(" Disk error"),
                 qPrintable(first.detail));
        QVERIFY(!first.time.isEmpty());
        // The disk is back: its report replaces the entry, and says so.
        kxsim::WorldControl::instance().raiseAlarm("nvr1", 0, kxsim::AlarmKind::Hdd, false);
        const QString recovered = QStringLiteral(" Normal");
        QVERIFY(QTest::qWaitFor(
            [&] {
                const UrgentAlarmEntry last = m_dialog->entries().last();
                return last.detail.startsWith("HddSN: KXS") && last.detail.endsWith(recovered);
            },
            8000));
        QCOMPARE(m_dialog->entries().size(), 1);
        QVERIFY(m_sounds.isEmpty());  // the device-exception sound belongs to one edition only
    }

    void diskReportTexts_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("stateText");
        QTest::newRow("0") << 0 << 412;
        QTest::newRow("1 (a recorder's healthy disk)") << 1 << 412;
        QTest::newRow("6 (not listed)") << 6 << 78;
        QTest::newRow("2") << 2 << 103;
        QTest::newRow("3") << 3 << 412;
        QTest::newRow("4") << 4 << 98;
        QTest::newRow("5") << 5 << 26;
    }
    void diskReportTexts()
    {
        QFETCH(int, status);
        QFETCH(int, stateText);
        auto item = recorder();
        item->addHddAlarm(
            QJsonObject{{"HddSN", "SN-7"}, {"HddStatus", status}, {"AlarmTime", "12-14-2026 08:30:00"}});
        QCOMPARE(m_dialog->entries().size(), 1);
        const UrgentAlarmEntry e = m_dialog->entries().first();
        QCOMPARE(e.time, QString("12-14-2026 08:30:00"));
        QCOMPARE(e.detail, "HddSN: SN-7 " + textById(Text::Id(stateText)));
    }

    void bareDiskStateOnlyAboveOne_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("stateText");  // 0: no entry
        QTest::newRow("0") << 0 << 0;
        QTest::newRow("1") << 1 << 0;
        QTest::newRow("2 no disk") << 2 << 103;
        QTest::newRow("4 disk full") << 4 << 98;
        QTest::newRow("9 unknown") << 9 << 78;
    }
    void bareDiskStateOnlyAboveOne()
    {
        QFETCH(int, type);
        QFETCH(int, stateText);
        auto item = recorder("yard");
        item->showHddNotice(type);
        if (stateText == 0) {
            QVERIFY(m_dialog->entries().isEmpty());
            QVERIFY(m_dialog->isHidden());
            return;
        }
        QCOMPARE(m_dialog->entries().size(), 1);
        const UrgentAlarmEntry e = m_dialog->entries().first();
        QCOMPARE(e.source, QString("yard"));
        QCOMPARE(e.detail, "HddSN: yard " + textById(Text::Id(stateText)));
        QVERIFY(QDateTime::fromString(e.time, "yyyy-MM-dd hh:mm:ss").isValid());
        QVERIFY(!m_dialog->isHidden());
        QVERIFY(m_sounds.isEmpty());
    }

    // The alarm log gets the disk report at the device's time; a time it cannot read is logged at the
    // time the report arrived, never as an empty time.
    void diskAlarmsWriteAlarmLogRows_data()
    {
        QTest::addColumn<QString>("alarmTime");
        QTest::addColumn<QString>("logged");  // empty: the current time
        QTest::newRow("month first") << "12-14-2026 08:30:00"
                                     << "2026-12-14 08:30:00";
        QTest::newRow("dashes only") << "2026-12-14-08-30-05"
                                     << "2026-12-14 08:30:05";
        QTest::newRow("unreadable") << "yesterday" << QString();
        QTest::newRow("month 13") << "13-14-2026 08:30:00" << QString();
    }
    void diskAlarmsWriteAlarmLogRows()
    {
        QFETCH(QString, alarmTime);
        QFETCH(QString, logged);
        storetest::TempStore store;
        QVERIFY(store.ok);
        auto item = recorder();
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        item->addHddAlarm(QJsonObject{{"HddSN", "SN-7"}, {"HddStatus", 4}, {"AlarmTime", alarmTime}});
        store.flush();
        QCOMPARE(store.value("SELECT COUNT(*) FROM TAlarmLog").toInt(), 1);
        QCOMPARE(store.value("SELECT LogType FROM TAlarmLog").toInt(), 15);
        QCOMPARE(store.value("SELECT Comment FROM TAlarmLog").toString(),
                 "HddSN: SN-7 " + textById(Text::DiskFull));
        const QString time = store.value("SELECT HappenTime FROM TAlarmLog").toString();
        if (!logged.isEmpty()) {
            QCOMPARE(time, logged);
        } else {
            QVERIFY2(time >= logTimeText(before), qPrintable(time));
            QVERIFY(time <= logTimeText(QDateTime::currentDateTime().addSecs(1)));
        }
        // The bare disk state is logged too, the sound of neither plays outside its edition.
        item->showHddNotice(5);
        store.flush();
        QCOMPARE(store.value("SELECT COUNT(*) FROM TAlarmLog").toInt(), 2);
        QVERIFY(m_sounds.isEmpty());
    }

    void nothingInDeviceLoginModeOrWithoutTheDialog()
    {
        auto item = recorder();
        deviceLoginMode() = 1;
        item->addHddAlarm(QJsonObject{{"HddSN", "SN-7"}, {"HddStatus", 4}});
        item->showHddNotice(4);
        QVERIFY(m_dialog->entries().isEmpty());
        deviceLoginMode() = 0;
        // No dialogs installed (a process without windows): the dialog of the window is not reached.
        setDevicePrompts(nullptr);
        item->addHddAlarm(QJsonObject{{"HddSN", "SN-7"}, {"HddStatus", 4}});
        QVERIFY(m_dialog->entries().isEmpty());
        kxdevicedialogs::install(*Model_MsgHelper::instance());
        m_window.reset();
        item->addHddAlarm(QJsonObject{{"HddSN", "SN-7"}, {"HddStatus", 4}});
        item->showHddNotice(4);
        QVERIFY(!urgentAlarmDialog());
    }

    void p2pIdOfAnotherDeviceIsReported()
    {
        auto other = recorder("gate");
        other->P2PID = QStringLiteral("KXP2P9");
        DeviceIteminfo *holder = other.get();
        DeviceIteminfo::p2pIdHolder() = [holder](const DeviceIteminfo *self, const QString &id) {
            return self != holder && id == holder->P2PID ? holder : nullptr;
        };
        auto item = recorder("yard");
        bool changed = false;
        QVERIFY(!item->adoptP2pId(QStringLiteral("KXP2P9"), changed));
        QVERIFY(!changed);
        QVERIFY(item->P2PID.isEmpty());
        QCOMPARE(m_dialog->entries().size(), 1);
        const UrgentAlarmEntry e = m_dialog->entries().first();
        QCOMPARE(e.source, QString("yard"));
        QCOMPARE(e.kind, textById(Text::P2PIDConflict));
        QCOMPARE(e.detail, textById(Text::TheP2PIDIsAlreadyUsed).arg("gate"));
        QVERIFY(!m_dialog->isHidden());
        // A free identifier is taken without an entry.
        QVERIFY(item->adoptP2pId(QStringLiteral("KXP2P10"), changed));
        QVERIFY(changed);
        QCOMPARE(m_dialog->entries().size(), 1);
    }

    void logoutEndsTheLoginAndAllowsTheNext()
    {
        auto item = recorder();
        item->login(true);
        QVERIFY(QTest::qWaitFor([&] { return item->loggedIn; }, 8000));
        item->logout();
        QVERIFY(!item->loggedIn);
        QVERIFY(!item->device());
        // Logging in again needs nothing cleared by the caller.
        item->login(true);
        QVERIFY(item->device());
        QVERIFY(QTest::qWaitFor([&] { return item->loggedIn; }, 8000));
    }
};

KX_TEST(TstDeviceUrgentAlarms)
#include "tst_device_urgent_alarms.moc"
