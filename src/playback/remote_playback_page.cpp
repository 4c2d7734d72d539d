// The remote playback page as the main window opens it: the page follows the window's moves (the
// smart-search area is placed over the picture again) and tells the alarm panel while smart
// playback runs, so the panel is not maximised over it.
#include "playback/widget_playback.h"
#include "shell/alarm_panel_dock.h"
#include "shell/kx_splash_screen.h"
#include "shell/main_window.h"
#include "shell/page_registry.h"

namespace {

QWidget *createRemotePlaybackPage(const AppContext &context, QWidget *parent)
{
    auto *page = new Widget_Playback(context, parent);
    if (MainWindow *window = MainWindow::firstMainWindow()) {
        QObject::connect(window, &KXWindBase::windowBaseMove, page, &Widget_Playback::windowBaseMoveRes);
        // The status bar is looked up at each change: after a device login the window makes this
        // page before its alarm panel.
        QObject::connect(page, &Widget_Playback::smartPlayBackSig, window, [window](bool on) {
            if (Widget_StatusBar *bar = window->statusBar())
                bar->smartPalyBackResp(on);
        });
    }
    return page;
}

}  // namespace

KX_REGISTER_PAGE_FACTORY(1, createRemotePlaybackPage)
