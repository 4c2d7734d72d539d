// Device-login mode by the recorder's P2P identifier: the P2P library's progress texts reach the main
// window, which renews the login device's connection after a success that follows an earlier text;
// at close the alarm distributor's cache timer stops.
#include "client_run.h"

#include "tree/dev_msg_distributor.h"
#include "users/device_login_items.h"
#include "world_control.h"

// The P2P library's report of a progress text to its registered callback (the simulated network
// library's own entry).
void kxnetReportP2PProgress(const char *text);

namespace devicelogin2p {

// How often the world's recorder had a connection reset.
int resets()
{
    int count = 0;
    for (const kxsim::JournalEntry &e : kxsim::WorldControl::instance().journal(QStringLiteral("reset")))
        count += e.device == QLatin1String("nvr-lobby") ? 1 : 0;
    return count;
}

}  // namespace devicelogin2p

using namespace roadtest;
using devicelogin2p::resets;

class TstDeviceLoginP2p : public RoadTest {
    Q_OBJECT

private slots:
    void renewsAfterASuccessAndStopsTheCacheAtClose()
    {
        QVERIFY(prepareProcess(m_paths, false));
        answerDeviceLogin(QStringLiteral("KX8NVR00000001"));
        int before = -1, firstHeard = -1, afterSuccess = -1, afterFailure = -1;
        bool cacheBefore = false;
        bool cacheAfter = true;
        RunGuard guard(kRunBoundMs);
        guard.step(QStringLiteral("device login by P2P identifier"));
        whenReady([] { return MainWindow::firstMainWindow() && MainWindow::firstMainWindow()->isVisible(); },
                  [&] {
                      MainWindow *window = MainWindow::firstMainWindow();
                      DeviceIteminfo *device = devicelogin::loginDeviceItem();
                      QVERIFY(device);
                      QVERIFY(QTest::qWaitFor([device] { return device->loggedIn; }, 30000));
                      // The login's own texts came before the window was there to hear them: the first
                      // text the window hears renews nothing, the success after it does.
                      guard.step(QStringLiteral("the P2P library reports"));
                      before = resets();
                      kxnetReportP2PProgress("p2p connect success");
                      QVERIFY(QTest::qWaitFor(
                          [window] { return window->lastP2pText() == "p2p connect success"; }, 10000));
                      firstHeard = resets();
                      kxnetReportP2PProgress("p2p connecting");
                      QVERIFY(QTest::qWaitFor([window] { return window->lastP2pText() == "p2p connecting"; },
                                              10000));
                      before = resets();
                      kxnetReportP2PProgress("p2p connect success");
                      QVERIFY(QTest::qWaitFor(
                          [window] { return window->lastP2pText() == "p2p connect success"; }, 10000));
                      (void)QTest::qWaitFor([before] { return resets() > before; }, 10000);
                      afterSuccess = resets();
                      kxnetReportP2PProgress("p2p connect failed");
                      QVERIFY(QTest::qWaitFor(
                          [window] { return window->lastP2pText() == "p2p connect failed"; }, 10000));
                      afterFailure = resets();

                      guard.step(QStringLiteral("quitting"));
                      DevMsgDistributor *distributor = DevMsgDistributor::shared();
                      QVERIFY(distributor);
                      cacheBefore = distributor->cacheTimerRunning();
                      quitThroughTitleBar(window);
                      cacheAfter = distributor->cacheTimerRunning();
                  });
        QCOMPARE(runClient(), 0);
        QVERIFY2(!guard.fired(), qPrintable(guard.report()));
        QCOMPARE(firstHeard, 0);
        QCOMPARE(afterSuccess, before + 1);
        QCOMPARE(afterFailure, afterSuccess);
        QVERIFY(cacheBefore);
        QVERIFY(!cacheAfter);
    }
};

KX_TEST(TstDeviceLoginP2p)
#include "tst_device_login_p2p.moc"
