/*
 * Runs one whole client session against a simulated recorder and checks which face alarm flags the
 * client sends it. The steps are queued with whenReady and run once the main window is up, while
 * runSessionWith is running the client. They write what they see into local variables and quit the
 * client; most of the comparisons follow after the session has returned. The edits of two channels
 * are made before a single Save, so the subscription has to carry both.
 */
#include "face_alarm_road.h"

#include <QTabWidget>

void kx_shell_page_register_7();

namespace facealarmroad {

using namespace roadtest;

const QString kRecorder = QStringLiteral("Reception AI NVR");
const QString kWorldRecorder = QStringLiteral("nvr-ai");

// The face alarms of an AI recorder set up through the client's own start-up: the recorder added on
// the device management page, its face tab on the alarm configuration page offers the recorder's
// face alarm groups; one group switched on for channel 1 and another for channel 2, saved once, and
// the recorder receives both in its push subscription.
class TstFaceAlarmConfigRoad : public RoadTest {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        RoadTest::initTestCase();
        kxsim::WorldControl::instance().clearJournal();
    }

    void faceAlarmsForTwoChannels()
    {
        QVERIFY(prepareProcess(m_paths, true));
        answerWizardAndLogin();
        QStringList groupsShown;
        bool tabEnabled = false;
        bool secondChannelFresh = false;
        QMap<QString, QJsonArray> sent;
        RunGuard guard(kRunBoundMs * 2);
        whenReady(mainWindowReady, [&] {
            MainWindow *window = MainWindow::firstMainWindow();
            // QVERIFY returns from the function it stands in. Inside this inner lambda a failed
            // check skips only the remaining steps, so the client is still quit below and the
            // session can end.
            [&] {
                guard.step(QStringLiteral("adding the AI recorder"));
                QVERIFY(addDeviceFromHome(window, kRecorder, QStringLiteral("192.168.1.80")));
                QVERIFY(QTest::qWaitFor([] { return deviceOnline(kRecorder); }, 60000));
                DeviceIteminfo *device = deviceNamed(kRecorder);
                QVERIFY(QTest::qWaitFor([&] { return device->SupportFaceOP; }, 30000));

                guard.step(QStringLiteral("the alarm configuration page"));
                userstest::click(window->homePage()->tile(7));
                auto *page = findIn<Widget_AlarmConfig>(window);
                QVERIFY(page);
                QVERIFY(QTest::qWaitFor(
                    [&] { return page->isVisible() && !device->pushSubscription.isEmpty(); }, 15000));
                QVERIFY(pickFirstChannelToSave(page, kRecorder));
                tabEnabled = page->tabs()->isTabEnabled(Widget_AlarmConfig::kFaceTab);
                page->tabs()->setCurrentIndex(Widget_AlarmConfig::kFaceTab);
                QAbstractItemModel *model = page->faceAlarmTable()->model();
                // Rows are read in model order, and that order is compared later: Staff is row 0,
                // Visitors row 1, Blocklist row 2.
                for (int r = 0; r < model->rowCount(); ++r)
                    groupsShown << model->index(r, 0).data().toString();

                guard.step(QStringLiteral("Visitors on channel 1, Staff on channel 2"));
                QVERIFY(switchFaceAlarm(page, QStringLiteral("Visitors")));
                userstest::saveShot(window, QStringLiteral("alarm-face-config.png"));
                // Index 1 is the second channel. There row 1, Visitors, must read 0 although it
                // was just switched for the first channel, and row 2, Blocklist, must read 1.
                QVERIFY(pickChannel(page, kRecorder, 1));
                // The other channel shows its own bits; the edit of channel 1 is kept for Save.
                secondChannelFresh =
                    model->index(1, 1).data(kxFaceAlarmConfigmodel::SwitchRole).toInt() == 0 &&
                    model->index(2, 1).data(kxFaceAlarmConfigmodel::SwitchRole).toInt() == 1;
                QVERIFY(switchFaceAlarm(page, QStringLiteral("Staff")));
                userstest::click(page->saveButton());
                QVERIFY(QTest::qWaitFor([&] { return !page->waitingDialog(); }, 15000));
                (void)QTest::qWaitFor(
                    [] { return !faceFlags(pushSubscriptionSent(kWorldRecorder)).isEmpty(); }, 15000);
                sent = faceFlags(pushSubscriptionSent(kWorldRecorder));
            }();
            guard.step(QStringLiteral("quitting"));
            quitThroughTitleBar(window);
        });
        QCOMPARE(runSessionWith([] { kx_shell_page_register_7(); }), 0);
        QVERIFY2(!guard.fired(), qPrintable(guard.report()));
        QVERIFY(tabEnabled);
        QCOMPARE(groupsShown, (QStringList{"Staff", "Visitors", "Blocklist"}));
        QVERIFY(secondChannelFresh);
        // Each channel has one bit: channel 1 gives 1 << 0 = 1, channel 2 gives 1 << 1 = 2.
        // Blocklist is not switched here, so its 15 (1 + 2 + 4 + 8, channels 1 to 4) has to
        // survive the save.
        QCOMPARE(sent.value("Visitors"), QJsonArray{1});
        QCOMPARE(sent.value("Staff"), QJsonArray{2});
        QCOMPARE(sent.value("Blocklist"), QJsonArray{15});
    }
};

}  // namespace facealarmroad

using facealarmroad::TstFaceAlarmConfigRoad;
KX_TEST(TstFaceAlarmConfigRoad)
#include "tst_face_alarm_config_road.moc"
