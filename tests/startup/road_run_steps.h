// The run the startup roads share: the client started through its wizard and the admin's login, a road
// taken in its main window under a run guard, and the quit through the title bar, checked in one step;
// the simulated ONVIF camera added until it is online, and the base of the roads on that camera.
#pragma once

#include "client_run.h"
#include "onvif_servers.h"
#include "road_guard.h"

#include <functional>

// Checks a finished run (roadtest::RoadRun) in the test function: the guard did not have to end it,
// the road found nothing wrong and the client exited with 0.
#define KX_VERIFY_ROAD_RUN(run)                                               \
    do {                                                                      \
        const roadtest::RoadRun &kxRoadRun = (run);                           \
        QVERIFY2(!kxRoadRun.stuck, qPrintable(kxRoadRun.stuckAt));            \
        QVERIFY2(kxRoadRun.failure.isEmpty(), qPrintable(kxRoadRun.failure)); \
        QCOMPARE(kxRoadRun.result, 0);                                        \
    } while (false)

namespace roadtest {

// How one run of the client ended.
struct RoadRun {
    bool stuck = false;  // the guard had to end the run
    QString stuckAt;     // the guard's report when it did
    int result = -1;     // the client's exit code
    QString failure;     // what the road said went wrong, or empty
};

// runRoad for a start whose questions the test has answered itself (a later start of the same
// installation asks for the login alone).
inline RoadRun runAnsweredRoad(int boundMs, const std::function<QString(MainWindow *, RunGuard &)> &road,
                               const std::function<void()> &featurePages = {})
{
    RoadRun run;
    RunGuard guard(boundMs);
    guard.step(QStringLiteral("start: wizard, login and main window"));
    whenReady(mainWindowReady, [&] {
        MainWindow *window = MainWindow::firstMainWindow();
        run.failure = road(window, guard);
        guard.step(QStringLiteral("quitting"));
        quitThroughTitleBar(window);
    });
    run.result = featurePages ? runSessionWith(featurePages) : runClient();
    run.stuck = guard.fired();
    run.stuckAt = guard.report();
    return run;
}

// Answers the wizard and the login, takes `road` once the main window is ready, then quits through the
// title bar; `road` names its own steps on the guard and returns what went wrong, or empty. The client
// registers the feature pages `featurePages` registers, by default those of runClient.
inline RoadRun runRoad(int boundMs, const std::function<QString(MainWindow *, RunGuard &)> &road,
                       const std::function<void()> &featurePages = {})
{
    answerWizardAndLogin();
    return runAnsweredRoad(boundMs, road, featurePages);
}

// Adds the simulated ONVIF camera on 127.0.0.1 at `port` from the device page and waits until it has
// logged in; what went wrong, or empty.
inline QString addOnlineOnvifCamera(MainWindow *window, RunGuard &guard, const QString &camera, int port)
{
    guard.step(QStringLiteral("adding the ONVIF camera"));
    if (!addOnvifCamera(window, camera, QStringLiteral("127.0.0.1"), port))
        return QStringLiteral("no device page");
    if (!QTest::qWaitFor([camera] { return deviceOnline(camera); }, 30000))
        return QStringLiteral("the camera did not log in");
    return QString();
}

// The simulated ONVIF camera added (addOnlineOnvifCamera) and its first channel opened on the live
// page; the page, or null with what went wrong in failure.
inline KXPreview *onvifCameraLive(MainWindow *window, RunGuard &guard, const QString &camera, int port,
                                  QString *failure)
{
    *failure = addOnlineOnvifCamera(window, guard, camera, port);
    if (!failure->isEmpty())
        return nullptr;
    guard.step(QStringLiteral("the camera live"));
    KXPreview *page = showLivePage(window);
    if (!page || !openFirstChannel(page, camera)) {
        *failure = QStringLiteral("the camera's channel did not open live");
        return nullptr;
    }
    return page;
}

// The base of the roads on the simulated ONVIF camera "onvif-cam": the world's ONVIF servers, served
// for the class, and one run of the client whose road is given the camera's service port. A class
// that names a stream port first, or needs more, starts the servers from its own initTestCase.
class OnvifRoadTest : public RoadTest {
    Q_OBJECT

protected:
    kxsim::OnvifServers m_servers;

    void startOnvifServers()
    {
        QString why;
        QVERIFY2(m_servers.start(&why), qPrintable(why));
    }

    // The installation prepared, then one run of the client taking `road` with the camera's port.
    RoadRun runOnCamera(int boundMs, const std::function<QString(MainWindow *, RunGuard &, int)> &road)
    {
        RoadRun run;
        const int port = m_servers.servicePort(QStringLiteral("onvif-cam"));
        if (port <= 0) {
            run.failure = QStringLiteral("the ONVIF camera is not served");
            return run;
        }
        if (!prepareProcess(m_paths, true)) {
            run.failure = QStringLiteral("the installation could not be prepared");
            return run;
        }
        return runRoad(boundMs,
                       [&](MainWindow *window, RunGuard &guard) { return road(window, guard, port); });
    }

protected slots:
    void initTestCase()
    {
        RoadTest::initTestCase();
        startOnvifServers();
    }
    void cleanupTestCase()
    {
        m_servers.stop();
        RoadTest::cleanupTestCase();
    }
};

}  // namespace roadtest
