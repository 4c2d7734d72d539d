// A run of the client as main runs it, for the roads that must meet every page of the shipped client.
#pragma once

#include "client_run.h"
#include "road_guard.h"

#include "shell/main_window.h"
#include "shell/page_registry.h"

#include <functional>

namespace roadpages {

// One run of the client with every feature page registered, the questions of its start answered
// before: `road` taken in the main window once it is ready (naming its steps on the guard), then the
// quit through the title bar. The client's exit code.
inline int runWholeClient(roadtest::RunGuard &guard, const std::function<void(MainWindow *)> &road)
{
    roadtest::whenReady(roadtest::mainWindowReady, [&] {
        MainWindow *window = MainWindow::firstMainWindow();
        road(window);
        guard.step(QStringLiteral("quitting"));
        roadtest::quitThroughTitleBar(window);
    });
    kxstartup::SessionSetup session;
    session.registerPages = kxRegisterFeaturePages;
    return kxstartup::runSession(session);
}

}  // namespace roadpages
