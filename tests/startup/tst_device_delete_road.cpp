/*
 * Adds a recorder, opens one of its channels on the alarm configuration page, deletes the recorder
 * and returns to the same page. The callback only records what it sees in local variables; they
 * are compared after the session has ended. The page object found on the first visit is used again
 * on the second, so the road relies on the page living on between visits.
 */
#include "device_delete_steps.h"
#include "face_alarm_road.h"

#include <QTabWidget>

void kx_shell_page_register_7();

namespace devicedeleteroad {

using namespace roadtest;
using namespace devicedeletesteps;

// The alarm configuration page shows a recorder's channel; the recorder is deleted on the device
// management page; back on the alarm configuration page nothing of it can be edited or saved.
class TstDeviceDeleteRoad : public RoadTest {
    Q_OBJECT

private slots:
    void alarmSettingsLeaveWithTheDevice()
    {
        QVERIFY(prepareProcess(m_paths, true));
        answerWizardAndLogin();
        // These start values are the opposite of what is expected, so a road that stops half way
        // fails instead of passing.
        bool pickedEditable = false;
        bool deleted = false;
        QString question;
        bool tabsAfter = true;
        bool saveAfter = true;
        bool channelAfter = true;
        RunGuard guard(kRunBoundMs * 2);
        whenReady(mainWindowReady, [&] {
            MainWindow *window = MainWindow::firstMainWindow();
            // A failing QVERIFY returns from the function it stands in. Inside this lambda, called
            // on the spot, it leaves only the steps, and the quitting below still runs, so the
            // session can end.
            [&] {
                guard.step(QStringLiteral("adding the recorder"));
                QVERIFY(addRecorderOnline(window));

                guard.step(QStringLiteral("a channel on the alarm configuration page"));
                userstest::click(window->homePage()->tile(7));
                auto *alarms = findIn<Widget_AlarmConfig>(window);
                QVERIFY(alarms);
                QVERIFY(QTest::qWaitFor([&] { return alarms->isVisible(); }, 60000));
                QVERIFY(facealarmroad::pickFirstChannelToSave(alarms, kRecorder));
                // Both must be enabled before the deletion, otherwise finding them disabled
                // afterwards would prove nothing.
                pickedEditable = alarms->tabs()->isEnabled() && alarms->saveButton()->isEnabled();

                guard.step(QStringLiteral("deleting the recorder"));
                deleted = deleteFromHome(window, kRecorder, &question);

                guard.step(QStringLiteral("back on the alarm configuration page"));
                userstest::click(window->homePage()->tile(7));
                QVERIFY(QTest::qWaitFor([&] { return alarms->isVisible(); }, 60000));
                tabsAfter = alarms->tabs()->isEnabled();
                saveAfter = alarms->saveButton()->isEnabled();
                channelAfter = alarms->currentChannel() != nullptr;
            }();
            guard.step(QStringLiteral("quitting"));
            quitThroughTitleBar(window);
        });
        QCOMPARE(runSessionWith([] { kx_shell_page_register_7(); }), 0);
        QVERIFY2(!guard.fired(), qPrintable(guard.report()));
        QVERIFY(pickedEditable);
        QVERIFY(deleted);
        // Nothing shows the recorder's video: the ordinary question.
        QCOMPARE(question, textById(Text::DeleteTheSelectedDeviceS));
        QVERIFY(!channelAfter);
        QVERIFY(!tabsAfter);
        QVERIFY(!saveAfter);
    }
};

}  // namespace devicedeleteroad

using devicedeleteroad::TstDeviceDeleteRoad;
KX_TEST(TstDeviceDeleteRoad)
#include "tst_device_delete_road.moc"
