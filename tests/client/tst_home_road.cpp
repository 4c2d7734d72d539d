#include "kx_test.h"
#include "log_page_widgets.h"
#include "client_run.h"
#include "road_guard.h"
#include "users_fixture.h"
#include "widget_test_support.h"

#include "app/app_install.h"
#include "app/model_app_config.h"
#include "database/data_base_wrap.h"
#include "database/kx_data_base.h"
#include "logs/device_log_names.h"
#include "logs/kx_log_base_class.h"
#include "logs/page/kx_local_logs_model.h"
#include "logs/page/kx_log_page.h"
#include "playback/widget_playback.h"
#include "shell/alarm_panel_dock.h"
#include "widgets/kxxp_combo_box.h"
#include "shell/kx_homepage.h"
#include "shell/kx_push_button.h"
#include "shell/kx_tab.h"
#include "shell/main_window.h"
#include "shell/page_registry.h"
#include "shell/shell_services.h"
#include "shell/title_bar.h"
#include "startup/client_session.h"
#include "users/widget_super_user_register.h"
#include "users/widget_user_login.h"
#include "widgets/home_tool_button.h"
#include "widgets/kx_combo_box.h"
#include "widgets/kx_style_sheet.h"
#include "widgets/widget_confirm_box.h"
#include "world_control.h"
#include "kxnet.h"
#include "kxonvif.h"
#include "kxplay.h"

#include <QAbstractItemView>
#include <QToolButton>
#include <QLabel>
#include <QPointer>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

namespace homeroad {

// A point of the widget in the coordinates of its top-level window.
QPoint inWindow(QWidget *w, const QPoint &at)
{
    return w->mapTo(w->window(), at);
}

// The mouse as a person moves it: events go to the window, which finds the widget under the point.
void moveTo(QWidget *w)
{
    QTest::mouseMove(w->window()->windowHandle(), inWindow(w, w->rect().center()));
}

void clickOn(QWidget *w)
{
    QWindow *window = w->window()->windowHandle();
    const QPoint at = inWindow(w, w->rect().center());
    QTest::mouseMove(window, at);
    QTest::mouseClick(window, Qt::LeftButton, {}, at);
}

// What a tile under the pointer shows, and where its click leads; empty when all went well.
struct TileVisit {
    int pageId = -1;
    QString caption;
    QString description;
    QString openedPage;
    // The page stands in for one not built yet.
    bool placeholder = false;
    // What the page showed: for the log page, the types of the system log rows it found.
    QString content;
    bool closed = false;
    QString problem;
};

// Picks an entry of a combo box from its open list with the keyboard, as a person does.
bool choose(QComboBox *combo, int index)
{
    clickOn(combo);
    QAbstractItemView *list = combo->view();
    if (!QTest::qWaitFor([list] { return list->isVisible(); }, 10000))
        return false;
    QTest::keyClick(list, Qt::Key_Home);
    for (int i = 0; i < index; ++i)
        QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    return QTest::qWaitFor([list] { return !list->isVisible(); }, 10000) && combo->currentIndex() == index;
}

// The log page of the running client: today's system log, which holds the login of this run.
QString searchTodaysSystemLog(KXLogPage *page)
{
    if (!choose(logpage::kindCombo(page), 2))
        return QStringLiteral("(no system log kind)");
    clickOn(logpage::searchButton(page));
    if (!QTest::qWaitFor([page] { return page->model()->rowTotal() > 0 && !page->waitDialog(); }, 30000))
        return QStringLiteral("(no rows)");
    QStringList types;
    for (int i = 0; i < page->model()->rowTotal(); ++i)
        types << page->model()->rowAt(i)->typeName;
    types.removeDuplicates();
    types.sort();
    return types.join(QLatin1Char(','));
}

}  // namespace homeroad

using namespace homeroad;

// The home page as a newcomer meets it after the first start: every tile has its picture and its
// name, shows its description under the pointer, and opens its page when clicked, all with the
// mouse through the window; the home tab leads back.
class TstHomeRoad : public QObject {
    Q_OBJECT

    InstallPaths m_paths;

    // Every visible tile in layout order: the operation row, then the configuration row.
    static QList<HomeToolButton *> visibleTiles(KXHomepage *home)
    {
        QList<HomeToolButton *> tiles;
        for (HomeToolButton *tile : home->tiles())
            if (tile->isVisible())
                tiles << tile;
        std::sort(tiles.begin(), tiles.end(), [home](HomeToolButton *a, HomeToolButton *b) {
            const QPoint pa = a->mapTo(home, QPoint());
            const QPoint pb = b->mapTo(home, QPoint());
            return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
        });
        return tiles;
    }

    // While the playback page plays in smart-search mode the alarm panel is not maximised over it;
    // what went wrong, or an empty text.
    static QString smartPlaybackHoldsTheAlarmPanel(MainWindow *window, Widget_Playback *page)
    {
        QToolButton *maximise = window->statusBar() ? window->statusBar()->maxButton() : nullptr;
        if (!maximise)
            return QStringLiteral("no maximise button on the alarm panel");
        const int tabs = window->titleBar()->tabCount();
        emit page->smartPlayBackSig(true);
        clickOn(maximise);
        QString problem;
        if (!window->statusBar()->smartPlayback())
            problem = QStringLiteral("the alarm panel did not learn of smart playback");
        else if (window->titleBar()->tabCount() != tabs)
            problem = QStringLiteral("the alarm panel was maximised over smart playback");
        emit page->smartPlayBackSig(false);
        if (problem.isEmpty() && window->statusBar()->smartPlayback())
            problem = QStringLiteral("the alarm panel missed the end of smart playback");
        return problem;
    }

    // After the start-up the alarm panel offers its pop-up video switch. Its maximise hotkey (F6 as
    // installed), pressed twice with another tab in front the second time: one "Alarm" tab, raised
    // again; Restore docks the panel back. What went wrong, or an empty text.
    static QString alarmPanelByItsHotkey(MainWindow *window)
    {
        QString problem;
        if (!window->statusBar()->popupButton()->isVisible())
            problem += QStringLiteral("no pop-up video switch after the start-up; ");
        TitleBar *bar = window->titleBar();
        const int tabs = bar->tabCount();
        const auto alarmTabs = [&] {
            int n = 0;
            for (int i = 0; i < bar->tabCount(); ++i)
                n += bar->tabData(i).value<QObject *>() == window->alarmDock() ? 1 : 0;
            return n;
        };
        QTest::keyClick(window, Qt::Key_F6);
        if (!QTest::qWaitFor([&] { return alarmTabs() == 1; }, 5000))
            return problem + QStringLiteral("F6 did not maximise the alarm panel");
        clickOn(bar->tabAt(0));
        QTest::keyClick(window, Qt::Key_F6);
        if (alarmTabs() != 1 || bar->tabCount() != tabs + 1)
            problem += QStringLiteral("a second F6 gave the alarm panel another tab; ");
        else if (window->currentPage() != window->alarmDock())
            problem += QStringLiteral("a second F6 did not bring the alarm tab to the front; ");
        clickOn(window->statusBar()->restoreButton());
        if (!QTest::qWaitFor(
                [&] {
                    return alarmTabs() == 0 && window->alarmDock()->parentWidget() == window &&
                           window->alarmDock()->isVisible();
                },
                5000))
            problem += QStringLiteral("Restore did not dock the alarm panel");
        return problem;
    }

    static TileVisit visit(MainWindow *window, HomeToolButton *tile)
    {
        TileVisit v;
        v.pageId = tile->id();
        v.caption = tile->caption()->text();
        auto *info = window->homePage()->findChild<QLabel *>(QStringLiteral("HomepageBottomLabe"));
        // A pointer that arrives while the page still settles is moved again, as a person would.
        if (!QTest::qWaitFor(
                [&] {
                    QTest::mouseMove(tile->window()->windowHandle(),
                                     inWindow(tile, QPoint(-8, tile->height() / 2)));
                    moveTo(tile);
                    return info && info->isVisible();
                },
                5000)) {
            QWidget *under = QApplication::widgetAt(tile->mapToGlobal(tile->rect().center()));
            v.problem =
                QStringLiteral(
                    "no description under the pointer (under it: %1 %2, hovered %3, tile at %4,%5 %6x%7)")
                    .arg(under ? under->metaObject()->className() : "none")
                    .arg(under ? under->objectName() : QString())
                    .arg(tile->hovered())
                    .arg(tile->mapToGlobal(QPoint()).x())
                    .arg(tile->mapToGlobal(QPoint()).y())
                    .arg(tile->width())
                    .arg(tile->height());
        }
        v.description = info ? info->text() : QString();
        clickOn(tile);
        const QString expected = kxshell::pageInfo(v.pageId).objectName;
        if (!QTest::qWaitFor([&] { return window->currentPage()->objectName() == expected; }, 10000))
            v.problem = QStringLiteral("the page did not open");
        QPointer<QWidget> page = window->currentPage();
        v.openedPage = page->objectName();
        if (page == window->homePage())
            return v;
        v.placeholder = page->property("kxPlaceholder").toBool();
        if (auto *logs = qobject_cast<KXLogPage *>(page))
            v.content = searchTodaysSystemLog(logs);
        if (auto *playback = qobject_cast<Widget_Playback *>(page))
            v.problem += smartPlaybackHoldsTheAlarmPanel(window, playback);
        // The page's tab closes it with its close button. The tab is taken
        // once it has come to rest (a new tab slides into place); a click that a busy machine
        // loses is given again while the tab is still there.
        TitleBar *bar = window->titleBar();
        const auto tabOfPage = [&]() -> KXTab * {
            for (int i = 0; i < bar->tabCount(); ++i) {
                if (!page.isNull() && bar->tabData(i).value<QObject *>() == page)
                    return bar->tabAt(i);
            }
            return nullptr;
        };
        QRect lastPlace;
        QString lastSeen;
        v.closed = QTest::qWaitFor(
            [&] {
                KXTab *tab = tabOfPage();
                if (!tab)
                    return true;
                const QRect place(tab->mapTo(window, QPoint()), tab->size());
                const bool resting = place == lastPlace;
                lastPlace = place;
                if (!resting)
                    return false;
                // A press on the tab selects it and shows its close button, which is clicked
                // straight after: on a display shared with other programs, the pointer's real
                // comings and goings may hide a close button that only hovering showed.
                QWindow *handle = window->windowHandle();
                const QPoint tabCentre = inWindow(tab, tab->rect().center());
                QTest::mousePress(handle, Qt::LeftButton, {}, tabCentre);
                QTest::mouseRelease(handle, Qt::LeftButton, {}, tabCentre);
                QPushButton *close = tab->closeButton();
                lastSeen = QStringLiteral("tab at %1,%2, close button %3, modal %4, popup %5")
                               .arg(place.x())
                               .arg(place.y())
                               .arg(close && close->isVisible())
                               .arg(QApplication::activeModalWidget() != nullptr)
                               .arg(QApplication::activePopupWidget() != nullptr);
                if (close && close->isVisible())
                    QTest::mouseClick(handle, Qt::LeftButton, {}, inWindow(close, close->rect().center()));
                return tabOfPage() == nullptr;
            },
            30000);
        if (!v.closed)
            v.problem += QStringLiteral(" the page did not close (%1)").arg(lastSeen);
        // Back home through the first tab.
        clickOn(bar->tabAt(0));
        if (!QTest::qWaitFor([&] { return window->currentPage() == window->homePage(); }, 10000))
            v.problem += QStringLiteral(" the home tab did not lead back");
        return v;
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(kxsim::WorldControl::instance().loadFile(
                     kxtest::sourceDir() + QStringLiteral("/resources/world/default_world.json"), &error),
                 qPrintable(error));
    }

    void cleanupTestCase()
    {
        const auto helpers = qApp->findChildren<Model_MsgHelper *>(QString(), Qt::FindDirectChildrenOnly);
        qDeleteAll(helpers);
    }

    void everyTileOpensItsPageWithTheMouse()
    {
        QVERIFY(roadtest::prepareProcess(m_paths, true));
        roadtest::answerWizardAndLogin();

        QList<TileVisit> visits;
        QSize tileSize;
        QString alarmPanel = QStringLiteral("not reached");
        roadtest::RunGuard guard(120000);
        guard.step(QStringLiteral("first start: wizard, login and main window"));
        auto *timer = new QTimer;
        QObject::connect(timer, &QTimer::timeout, [&, timer] {
            MainWindow *window = MainWindow::firstMainWindow();
            if (!window || !window->isStartupFinished() || !window->isVisible())
                return;
            timer->stop();
            timer->deleteLater();
            guard.step(QStringLiteral("the home page's tiles"));
            // The first tab is the home page.
            clickOn(window->titleBar()->tabAt(0));
            if (!QTest::qWaitFor([window] { return window->currentPage() == window->homePage(); }, 10000))
                qWarning("the home tab did not open");
            userstest::saveShot(window, QStringLiteral("home-tiles.png"));
            userstest::saveShot(window->titleBar(), QStringLiteral("title-bar.png"));
            const QList<HomeToolButton *> tiles = visibleTiles(window->homePage());
            if (!tiles.isEmpty())
                tileSize = tiles.first()->size();
            for (HomeToolButton *tile : tiles)
                visits << visit(window, tile);
            guard.step(QStringLiteral("the alarm panel's hotkey"));
            alarmPanel = alarmPanelByItsHotkey(window);
            guard.step(QStringLiteral("quitting"));
            userstest::whenModal<Widget_ConfirmBox>(
                [](Widget_ConfirmBox *box) { clickOn(box->yesButton()); });
            clickOn(window->titleBar()->closeButton());
        });
        timer->start(50);

        kxstartup::SessionSetup session;
        // Every page the client registers, as main registers them.
        session.registerPages = kxRegisterFeaturePages;
        const int result = kxstartup::runSession(session);
        QVERIFY2(!guard.fired(), qPrintable(guard.report()));
        QCOMPARE(result, 0);

        QVERIFY2(alarmPanel.isEmpty(), qPrintable(alarmPanel));
        // The tiles have their pictures' size, not 0 x 0.
        QCOMPARE(tileSize, QSize(112, 112));
        // Seventeen tiles of the standard edition: every page but the two hidden searches.
        QStringList reached;
        for (const TileVisit &v : qAsConst(visits)) {
            reached << QString::number(v.pageId);
            QVERIFY2(v.problem.isEmpty(),
                     qPrintable(QStringLiteral("tile %1: %2").arg(v.pageId).arg(v.problem)));
            QVERIFY2(!v.caption.isEmpty(), qPrintable(QStringLiteral("tile %1 has no name").arg(v.pageId)));
            QCOMPARE(v.openedPage, kxshell::pageInfo(v.pageId).objectName);
        }
        QCOMPARE(reached.join(' '), QStringLiteral("0 1 2 3 5 14 16 17 6 7 8 9 10 4 11 13 18"));
        // The pages built so far show themselves, not a stand-in, and every page closes with its tab.
        QStringList builtShown;
        for (const TileVisit &v : qAsConst(visits)) {
            if (!v.placeholder)
                builtShown << QString::number(v.pageId);
            QVERIFY2(v.closed, qPrintable(QStringLiteral("tile %1 did not close").arg(v.pageId)));
        }
        for (const TileVisit &v : qAsConst(visits)) {
            if (kxshell::hasPageFactory(v.pageId))
                QVERIFY2(builtShown.contains(QString::number(v.pageId)),
                         qPrintable(QStringLiteral("page %1 is a stand-in").arg(v.pageId)));
        }
        // The log page of the running client finds this run's login in the system log.
        const auto logVisit =
            std::find_if(visits.cbegin(), visits.cend(), [](const TileVisit &v) { return v.pageId == 3; });
        QVERIFY(logVisit != visits.cend());
        QVERIFY2(logVisit->content.split(QLatin1Char(',')).contains(textById(Text::LogIn)),
                 qPrintable(logVisit->content));
        // Under the pointer, the live-view tile describes its page.
        QCOMPARE(visits.first().description, textById(Text::WatchLiveVideoOfTheCameras));
    }
};

KX_TEST(TstHomeRoad)
#include "tst_home_road.moc"
