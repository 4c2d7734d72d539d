#include "shell_main.h"

#include "app/language_text_table.h"
#include "app/model_app_config.h"
#include "app/model_service_locator.h"
#include "device/events/kx_result_event.h"
#include "shell/kx_splash_screen.h"
#include "shell/main_window.h"
#include "widgets/model_msg_helper.h"

#include <QApplication>
#include <QEvent>

namespace kxshell {

int runMainWindow(const AppContext &context, const MainWindowServices &services,
                  const std::function<void(QWidget *)> &published)
{
    const bool account = deviceLoginMode() == 0;
    KxSplashScreen splash;
    MainWindow window(context, services, nullptr);
    Model_ServiceLocator::setMainWindow(&window);
    if (published)
        published(&window);
    if (account) {
        splash.raise();
        splash.show();
        window.startStartupLoads();
        if (!window.completeStartupWait()) {
            splash.finish(&window);
            context.notices().showMessageBox(textById(Text::Notice), textById(Text::TheStartUpDidNotFinish),
                                             0, false);
            window.logoutAllDevices();
            if (published)
                published(nullptr);
            return -1;
        }
    }
    showMainWindows(&window);
    window.setStartupFinished(true);
    splash.finish(&window);
    // The splash screen serves events while it waits for the window: a close the user made in that
    // time has happened before the main loop, which would then run on with no window left.
    const int result = window.isVisible() ? QApplication::exec() : 0;
    if (published)
        published(nullptr);
    return result;
}

}  // namespace kxshell
