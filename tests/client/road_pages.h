#pragma once

// Steps the roads that read the client's pages take: a page opened from its home tile with the mouse,
// and a wait for a page or dialog that just opened to fill itself before it is read.

#include "users_fixture.h"

#include "shell/kx_homepage.h"
#include "shell/main_window.h"
#include "shell/page_registry.h"
#include "shell/title_bar.h"
#include "widgets/home_tool_button.h"

#include <QElapsedTimer>
#include <QTest>

namespace roadpages {

// Opens the page of a home tile with the mouse; the page once it shows, or null.
inline QWidget *openTile(MainWindow *window, int pageId)
{
    HomeToolButton *tile = window->homePage()->tile(pageId);
    if (!tile)
        return nullptr;
    userstest::click(window->titleBar()->tabAt(0));
    if (!QTest::qWaitFor([window] { return window->currentPage() == window->homePage(); }, 10000))
        return nullptr;
    userstest::click(tile);
    const QString expected = kxshell::pageInfo(pageId).objectName;
    if (!QTest::qWaitFor([&] { return window->currentPage()->objectName() == expected; }, 15000))
        return nullptr;
    return window->currentPage();
}

// Lets what just opened fill itself (trees, tables, first pictures): events run for quietMs.
inline void settle(int quietMs)
{
    QElapsedTimer quiet;
    quiet.start();
    (void)QTest::qWaitFor([&] { return quiet.elapsed() > quietMs; }, quietMs + 3500);
}

}  // namespace roadpages
