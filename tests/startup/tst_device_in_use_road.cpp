#include "device_delete_steps.h"

namespace deviceinuseroad {

using namespace roadtest;
using namespace devicedeletesteps;

class TstDeviceInUseRoad : public RoadTest {
    Q_OBJECT

private slots:
    // A channel of the recorder opened in live; on the device management page the live page is hidden
    // and has suspended its pane's stream, yet the pane keeps the channel to open it again: deleting
    // the recorder asks whether to delete a device in use, and the pane lets the channel go.
    void deviceShownInLiveIsInUse()
    {
        QVERIFY(prepareProcess(m_paths, true));
        answerWizardAndLogin();
        bool opened = false;
        bool suspended = false;
        bool deleted = false;
        QString question;
        bool paneKeepsChannel = true;
        RunGuard guard(kRunBoundMs * 2);
        whenReady(mainWindowReady, [&] {
            MainWindow *window = MainWindow::firstMainWindow();
            [&] {
                guard.step(QStringLiteral("adding the recorder"));
                QVERIFY(addRecorderOnline(window));

                guard.step(QStringLiteral("its first channel in live"));
                KXPreview *live = showLivePage(window);
                QVERIFY(live);
                QVERIFY(openFirstChannel(live, kRecorder));
                PreviewVideo *pane = live->grid()->selectedFrame()->pane();
                opened = QTest::qWaitFor([pane] { return pane->isPlaying(); }, 30000);

                guard.step(QStringLiteral("deleting the recorder"));
                deleted = deleteFromHome(window, kRecorder, &question, [&] {
                    suspended =
                        !live->isVisible() && pane->isSuspended() && !pane->isPlaying() && pane->channel();
                });
                paneKeepsChannel = pane->channel() != nullptr;
            }();
            guard.step(QStringLiteral("quitting"));
            quitThroughTitleBar(window);
        });
        QCOMPARE(runClient(), 0);
        QVERIFY2(!guard.fired(), qPrintable(guard.report()));
        QVERIFY(opened);
        QVERIFY(suspended);
        QVERIFY(deleted);
        QCOMPARE(question, textById(Text::TheDeviceIsInUseDelete));
        QVERIFY(!paneKeepsChannel);
    }
};

}  // namespace deviceinuseroad

using deviceinuseroad::TstDeviceInUseRoad;
KX_TEST(TstDeviceInUseRoad)
#include "tst_device_in_use_road.moc"
