// The main window's side of the window-state store: collecting the live-view pages at close and
// recreating their windows and tabs at start.
#include "main_window.h"

#include "app/language_text_table.h"
#include "app/model_app_config.h"
#include "app/resource_path.h"
#include "shell/page_registry.h"
#include "shell/shell_page.h"
#include "shell/title_bar.h"
#include "shell/window_status.h"

#include <QApplication>
#include <QScreen>
#include <QStackedWidget>

#include <algorithm>

namespace {

bool isLiveViewPage(QWidget *page)
{
    return page && page->objectName() == QLatin1String("Mainview");
}

// The screen whose geometry holds the saved top-left corner (the last such screen), else the
// primary one.
QScreen *screenFor(const QPoint &corner)
{
    QScreen *chosen = QGuiApplication::primaryScreen();
    for (QScreen *s : QGuiApplication::screens()) {
        if (s->geometry().contains(corner))
            chosen = s;
    }
    return chosen;
}

void placeRestoredWindow(KXWindBase *window, const WindowStatus &status)
{
    const QRect screen = screenFor(status.windowGeometry.topLeft())->geometry();
    const QRect overlap = screen.intersected(status.windowGeometry);
    if (overlap.width() != 0 || overlap.height() != 0) {
        window->setGeometry(status.windowGeometry);
        window->setNormalGeometry(status.windowGeometry);
        if (overlap.width() < 0.2 * screen.width() || overlap.height() < 0.2 * screen.height() ||
            status.isFullScreen)
            window->maxWindowRespone();
    } else {
        const int x = qMax(0, (screen.width() - status.windowGeometry.width()) / 2);
        const int y = qMax(0, (screen.height() - status.windowGeometry.height()) / 2);
        const QRect r(x, y, status.windowGeometry.width(), status.windowGeometry.height());
        window->setGeometry(r);
        window->setNormalGeometry(r);
        if (status.isFullScreen)
            window->maxWindowRespone();
    }
    window->hide();
}

}  // namespace

void MainWindow::saveWindowStatus()
{
    if (deviceLoginMode() != 0)
        return;
    QList<KXWindBase *> windows;
    QList<WindowStatus> statuses;
    const QList<QWidget *> pages = openPages();
    for (QWidget *page : pages) {
        KXWindBase *window = windowOf(page);
        if (!isLiveViewPage(page) || !window || windows.contains(window))
            continue;
        windows << window;
        WindowStatus w;
        w.windowGeometry = window->geometry();
        w.isFullScreen = window->isMaximised();
        w.isCurWindow = window->isActiveWindow();
        w.isMainWindow = !window->isDetached();
        w.maxTabIndex = window->titleBar()->tabCount() - 1;
        statuses << w;
    }
    if (windows.isEmpty())
        return;
    for (int i = 0; i < pages.size(); ++i) {
        QWidget *page = pages.at(i);
        KXWindBase *window = windowOf(page);
        if (!isLiveViewPage(page) || !window)
            continue;
        ViewStatus view;
        TitleBar *bar = window->titleBar();
        view.isCurView = bar->tabData(bar->currentIndex()).value<QObject *>() == page;
        view.order = i;
        MainviewStatus grid;
        if (ShellPage *p = dynamic_cast<ShellPage *>(page)) {
            p->saveViewStatus(&grid);
            p->closeDetachedScreen();
        }
        view.mainviews << grid;
        view.viewType = 1;
        statuses[windows.indexOf(window)].views << view;
    }
    writeWindowStatus(statuses);
}

void MainWindow::restoreWindowStatus()
{
    if (deviceLoginMode() != 0)
        return;
    const kxshell::FeaturePageInfo info = kxshell::pageInfo(0);
    const QList<WindowStatus> statuses = readWindowStatus();
    for (const WindowStatus &status : statuses) {
        KXWindBase *window = this;
        const bool hasLiveView = std::any_of(status.views.cbegin(), status.views.cend(),
                                             [](const ViewStatus &v) { return v.viewType == 1; });
        if (liveViewLimitReached() || (!status.isMainWindow && !hasLiveView))
            continue;
        if (!status.isMainWindow) {
            window = new KXWindBase(context(), nullptr, true);
            window->initDetachedWindow();
            detachedWindows().append(window);
            placeRestoredWindow(window, status);
        }
        int current = -1;
        for (int i = 0; i < status.views.size(); ++i) {
            const ViewStatus &view = status.views.at(i);
            if (view.viewType != 1 || liveViewLimitReached())
                continue;
            QWidget *page = kxshell::createPage(0, context(), window);
            page->setObjectName(info.objectName);
            window->addPage(page, pngResourcePath(info.icon, true, "svg"),
                            pngResourcePath(info.icon + "_on", true, "svg"), textById(info.titleText));
            if (window->pageStack()->indexOf(page) < 0) {
                delete page;
                continue;
            }
            pageList().append(page);
            if (ShellPage *p = dynamic_cast<ShellPage *>(page)) {
                for (const MainviewStatus &grid : view.mainviews)
                    p->restoreViewStatus(grid);
            }
            liveViewRestored() = true;
            if (view.isCurView)
                current = i;
        }
        const int n = status.views.size();
        int tab = 0;
        if (current >= 0)
            tab = window->isDetached() ? n - current - 1 : n - current;
        window->titleBar()->selectTab(tab);
    }
}
