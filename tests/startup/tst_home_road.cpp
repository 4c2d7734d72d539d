/*
 * Starts the client as on a first run, answers the wizard and the login, and then visits the home
 * page's tiles one after another with mouse events sent to the window. A timer waits for the main
 * window and runs the visits inside the session's event loop. Each visit hovers a tile, clicks it,
 * notes the page that opened and goes back home, so that the next tile is visible again. The notes
 * are compared only after the session has ended.
 */
#include "kx_test.h"
#include "road_guard.h"
#include "users_fixture.h"
#include "widget_test_support.h"

#include "app/app_install.h"
#include "app/model_app_config.h"
#include "database/data_base_wrap.h"
#include "database/kx_data_base.h"
#include "logs/device_log_names.h"
#include "shell/kx_homepage.h"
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

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

// The pages the program registers from the libraries this test links.
void kx_shell_page_register_0();
void kx_shell_page_register_6();
void kx_shell_page_register_9();

namespace homeroad {

// Typed twice in the wizard and once at the login, which works only if all three are the same.
const QString kPassword = QStringLiteral("Admin-Pw1");

// A point of the widget in the coordinates of its top-level window.
QPoint inWindow(QWidget *w, const QPoint &at)
{
    // Mouse events sent to a QWindow take window coordinates, while the callers know only
    // positions inside the widget.
    return w->mapTo(w->window(), at);
}

// The mouse as a person moves it: events go to the window, which finds the widget under the point.
void moveTo(QWidget *w)
{
    // The window handle exists only once the top-level window has been created, so the widget must
    // already be on screen.
    QTest::mouseMove(w->window()->windowHandle(), inWindow(w, w->rect().center()));
}

// The pointer is moved first, so the widget is entered before it is pressed. As the click goes to
// the window, a widget lying on top would receive it instead.
void clickOn(QWidget *w)
{
    QWindow *window = w->window()->windowHandle();
    const QPoint at = inWindow(w, w->rect().center());
    QTest::mouseMove(window, at);
    QTest::mouseClick(window, Qt::LeftButton, {}, at);
}

// What a tile under the pointer shows, and where its click leads; empty when all went well.
struct TileVisit {
    // -1 until visit() has noted the tile's id.
    int pageId = -1;
    QString caption;
    QString description;
    QString openedPage;
    QString problem;
};

}  // namespace homeroad

using namespace homeroad;

// The home page as a newcomer meets it after the first start: every tile has its picture and its
// name, shows its description under the pointer, and opens its page when clicked, all with the
// mouse through the window; the home tab leads back.
class TstHomeRoad : public QObject {
    Q_OBJECT

    InstallPaths m_paths;

    // The order matters: the brand is applied before the paths are asked for, the seed files are
    // set before the paths go to the two install calls, and the database path is known before the
    // database wrapper is made.
    void prepareProcess()
    {
        Model_AppConfig &config = Model_AppConfig::instance();
        config.applyBrand(companyName(), QStringLiteral("1.0.0"), false, true);
        m_paths = installPaths();
        // Without KX_BUILD_DIR the build folder is taken as two levels above the program: a test
        // in /b/tests/startup finds its seeds in /b/stage.
        const QString stage =
            qEnvironmentVariable("KX_BUILD_DIR", QCoreApplication::applicationDirPath() + "/../..") +
            QStringLiteral("/stage");
        m_paths.seedSettings = stage + QStringLiteral("/default.ini");
        m_paths.seedDatabase = stage + QStringLiteral("/default.db");
        QVERIFY(installSettingsFile(m_paths, QStringLiteral("1.0.0")));
        Model_AppConfig::sync();
        QVERIFY(installDatabase(m_paths));
        kxDataBase::setDefaultDatabasePath(m_paths.userDatabase);
        widgettest::loadEnglishTexts();
        fillAlarmTypeNames();
        KXNetInit();
        KXPlayInitPlayLib(4, 0, 0);
        KXOnvifInit();
        kxshell::deviceLibrariesInitialised();
        DataBaseWrap::setInstance(new DataBaseWrap);
        // As main does: the skin's style sheet, so the pictures are seen as a person sees them.
        QVERIFY(KXStyleSheet::applyApplicationStyleSheet());
    }

    // Every visible tile in layout order: the operation row, then the configuration row.
    static QList<HomeToolButton *> visibleTiles(KXHomepage *home)
    {
        QList<HomeToolButton *> tiles;
        for (HomeToolButton *tile : home->tiles())
            if (tile->isVisible())
                tiles << tile;
        // Positions are mapped to the home page, so tiles with different parents can be compared.
        // The upper tile comes first, and at equal height the left one: (300, 100) stands before
        // (50, 400). Tiles of one row must share exactly the same y.
        std::sort(tiles.begin(), tiles.end(), [home](HomeToolButton *a, HomeToolButton *b) {
            const QPoint pa = a->mapTo(home, QPoint());
            const QPoint pb = b->mapTo(home, QPoint());
            return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
        });
        return tiles;
    }

    // Expects the home page in front and goes back there at the end. Problems are noted instead of
    // failing at once, so the remaining tiles are still visited.
    static TileVisit visit(MainWindow *window, HomeToolButton *tile)
    {
        TileVisit v;
        v.pageId = tile->id();
        v.caption = tile->caption()->text();
        auto *info = window->homePage()->findChild<QLabel *>(QStringLiteral("HomepageBottomLabe"));
        // A pointer that arrives while the page still settles is moved again, as a person would.
        if (!QTest::qWaitFor(
                [&] {
                    // Each try first puts the pointer 8 pixels left of the tile and then on its
                    // centre, so the tile is entered anew. For a tile 112 high the first point is
                    // (-8, 56).
                    QTest::mouseMove(tile->window()->windowHandle(),
                                     inWindow(tile, QPoint(-8, tile->height() / 2)));
                    moveTo(tile);
                    return info && info->isVisible();
                },
                5000)) {
            // Names the widget that really lies at the tile's centre, which shows whether
            // something covers it.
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
        // Read before the click, while the pointer still rests on the tile and the home page is in
        // front.
        v.description = info ? info->text() : QString();
        clickOn(tile);
        // The page registry gives the object name that belongs to the tile's id; the click is
        // right when the current page carries it.
        const QString expected = kxshell::pageInfo(v.pageId).objectName;
        if (!QTest::qWaitFor([&] { return window->currentPage()->objectName() == expected; }, 10000))
            v.problem = QStringLiteral("the page did not open");
        v.openedPage = window->currentPage()->objectName();
        // Back home through the first tab.
        TitleBar *bar = window->titleBar();
        // The next tile can only be hovered and clicked with the home page in front.
        clickOn(bar->tabAt(0));
        if (!QTest::qWaitFor([&] { return window->currentPage() == window->homePage(); }, 10000))
            v.problem += QStringLiteral(" the home tab did not lead back");
        return v;
    }

private slots:
    void initTestCase()
    {
        // These names are global and must be set before prepareProcess(), which already uses the
        // company name for the brand. A company name that is set already is kept.
        appBaseName() = QStringLiteral("kxclient");
        settingsAppName() = QStringLiteral("kxclient/kxclient");
        statusConfigName() = QStringLiteral("kxclient/statusConfig");
        if (companyName().isEmpty())
            companyName() = QStringLiteral("quorvane");
        QString error;
        QVERIFY2(kxsim::WorldControl::instance().loadFile(
                     kxtest::sourceDir() + QStringLiteral("/resources/world/default_world.json"), &error),
                 qPrintable(error));
    }

    void cleanupTestCase()
    {
        // Only direct children of the application are collected; anything below them is deleted
        // with its parent.
        const auto helpers = qApp->findChildren<Model_MsgHelper *>(QString(), Qt::FindDirectChildrenOnly);
        qDeleteAll(helpers);
    }

    void everyTileOpensItsPageWithTheMouse()
    {
        prepareProcess();
        // Registered before the session starts, because runSession() blocks. The login's handler
        // is added only after the wizard's last button has been clicked, since that dialog follows
        // the wizard.
        userstest::whenModal<Widget_SuperUser_register>([](Widget_SuperUser_register *w) {
            userstest::typeInto(userstest::formChild<QLineEdit>(w, QStringLiteral("m_pEdtPwd")), kPassword);
            userstest::typeInto(userstest::formChild<QLineEdit>(w, QStringLiteral("m_pEdtPwdConfirm")),
                                kPassword);
            userstest::click(userstest::formChild<QPushButton>(w, QStringLiteral("m_pBtnNext")));
            userstest::typeInto(userstest::formChild<QLineEdit>(w, QStringLiteral("m_pEdtAnswer1")), "Blue");
            userstest::typeInto(userstest::formChild<QLineEdit>(w, QStringLiteral("m_pEdtAnswer2")), "Rex");
            userstest::click(userstest::formChild<QPushButton>(w, QStringLiteral("m_pBtnFinish")));
            userstest::whenModal<Widget_UserLogin>([](Widget_UserLogin *login) {
                userstest::typeInto(
                    userstest::formChild<KXComboBox>(login, QStringLiteral("m_EdtAccountName"))->lineEdit(),
                    QStringLiteral("admin"));
                auto *pwd = userstest::formChild<QLineEdit>(login, QStringLiteral("m_EdtAccountPwd"));
                userstest::typeInto(pwd, kPassword);
                QTest::keyClick(pwd, Qt::Key_Return);
            });
        });

        QList<TileVisit> visits;
        QSize tileSize;
        roadtest::RunGuard guard(120000);
        guard.step(QStringLiteral("first start: wizard, login and main window"));
        // Looks every 50 ms for a main window that exists, has finished starting and is visible.
        // The first ticks come before the login and just return.
        auto *timer = new QTimer;
        QObject::connect(timer, &QTimer::timeout, [&, timer] {
            MainWindow *window = MainWindow::firstMainWindow();
            if (!window || !window->isStartupFinished() || !window->isVisible())
                return;
            // Must be stopped before the visits: their waits run the event loop, and another tick
            // would start a second round in the middle of the first. Deletion is deferred because
            // this is the timer's own signal handler.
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
            guard.step(QStringLiteral("quitting"));
            // Armed before the close button is clicked, since the click brings up a modal question
            // that has to be answered for the session to end.
            userstest::whenModal<Widget_ConfirmBox>(
                [](Widget_ConfirmBox *box) { clickOn(box->yesButton()); });
            clickOn(window->titleBar()->closeButton());
        });
        timer->start(50);

        kxstartup::SessionSetup session;
        session.registerPages = [] {
            kx_shell_page_register_0();
            kx_shell_page_register_6();
            kx_shell_page_register_9();
        };
        const int result = kxstartup::runSession(session);
        // A fired guard is reported first, because the visits are then incomplete and their checks
        // would mislead.
        QVERIFY2(!guard.fired(), qPrintable(guard.report()));
        QCOMPARE(result, 0);

        // The tiles have their pictures' size, not 0 x 0.
        QCOMPARE(tileSize, QSize(112, 112));
        // Seventeen tiles of the standard edition: every page but the two hidden searches.
        QStringList reached;
        // A tile's noted problem is checked before its name and page, so the message tells the
        // first thing that went wrong with that tile.
        for (const TileVisit &v : qAsConst(visits)) {
            reached << QString::number(v.pageId);
            QVERIFY2(v.problem.isEmpty(),
                     qPrintable(QStringLiteral("tile %1: %2").arg(v.pageId).arg(v.problem)));
            QVERIFY2(!v.caption.isEmpty(), qPrintable(QStringLiteral("tile %1 has no name").arg(v.pageId)));
            QCOMPARE(v.openedPage, kxshell::pageInfo(v.pageId).objectName);
        }
        // One comparison covers the number of tiles, their order on the page and their ids; a
        // missing, extra or moved tile changes the text.
        QCOMPARE(reached.join(' '), QStringLiteral("0 1 2 3 5 14 16 17 6 7 8 9 10 4 11 13 18"));
        // Under the pointer, the live-view tile describes its page.
        QCOMPARE(visits.first().description, textById(657));
    }
};

KX_TEST(TstHomeRoad)
#include "tst_home_road.moc"
