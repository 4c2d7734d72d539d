// The run the startup roads share: the client started through its wizard and the admin's login, a road
// taken in its main window under a run guard, and the quit through the title bar; and the simulated
// ONVIF camera added until it is online.
#pragma once

#include "client_run.h"
#include "road_guard.h"

#include <functional>

namespace roadtest {

// How one run of the client ended.
struct RoadRun {
    bool stuck = false;  // the guard had to end the run
    QString stuckAt;     // the guard's report when it did
    int result = -1;     // the client's exit code
    QString failure;     // what the road said went wrong, or empty
};

// Answers the wizard and the login, takes `road` once the main window is ready, then quits through the
// title bar; `road` names its own steps on the guard and returns what went wrong, or empty. The client
// registers the feature pages `featurePages` registers, by default those of runClient.
inline RoadRun runRoad(int boundMs, const std::function<QString(MainWindow *, RunGuard &)> &road,
                       const std::function<void()> &featurePages = {})
{
    answerWizardAndLogin();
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

}  // namespace roadtest
