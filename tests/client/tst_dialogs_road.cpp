#include "kx_test.h"
#include "client_run.h"
#include "readability_check.h"
#include "road_guard.h"
#include "users_fixture.h"

#include "app/model_app_config.h"
#include "shell/kx_homepage.h"
#include "shell/main_window.h"
#include "shell/page_registry.h"
#include "shell/title_bar.h"
#include "startup/client_session.h"
#include "users/kx_account_table_model.h"
#include "users/widget_account_add.h"
#include "users/widget_account_copy.h"
#include "users/widget_account_table.h"
#include "widgets/home_tool_button.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>

// Dialogs a person opens from the pages of the client, started through the real start-up with a
// recorder of the simulated world added, each read on the skin as it shows: every text must stand out
// from what is behind it and fit. The accounts' dialogs are reached with the edition that offers
// copying rights.
class TstDialogsRoad : public QObject {
    Q_OBJECT

    InstallPaths m_paths;

    static QWidget *openTile(MainWindow *window, int pageId)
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

    static void settle()
    {
        QElapsedTimer quiet;
        quiet.start();
        (void)QTest::qWaitFor([&] { return quiet.elapsed() > 1000; }, 5000);
    }

    // Reads a dialog once it shows and has settled, keeps its picture; close() ends it unless the
    // reading itself ended it.
    static void read(QWidget *body, const QString &name, QList<readability::Fault> &faults)
    {
        settle();
        QWidget *dialog = body->window();
        faults << readability::check(dialog, name);
        userstest::saveShot(dialog, QStringLiteral("dialog-%1.png").arg(name));
    }

    static int rowOf(AccountCheckBoxTableView *view, const QString &name)
    {
        for (int r = 0; r < view->model()->rowCount(); ++r)
            if (view->model()->index(r, 1).data().toString() == name)
                return r;
        return -1;
    }

    // Adds an ordinary user through the Add User dialog as a person fills it in; the first one's
    // dialog is read filled in, before its OK.
    static bool addUser(Widget_Account_Table *accounts, const QString &name, bool readIt,
                        QList<readability::Fault> &faults)
    {
        bool shown = false;
        userstest::whenModal<Widget_Account_Add>([&](Widget_Account_Add *w) {
            shown = true;
            userstest::typeInto(userstest::formChild<QLineEdit>(w, QStringLiteral("m_pEdtUserName")), name);
            userstest::typeInto(userstest::formChild<QLineEdit>(w, QStringLiteral("m_pEdtNewPwd")),
                                QStringLiteral("Viewer-Pw1"));
            userstest::typeInto(userstest::formChild<QLineEdit>(w, QStringLiteral("m_pEdtConfirm")),
                                QStringLiteral("Viewer-Pw1"));
            if (readIt)
                read(w, QStringLiteral("Add_User_filled_in"), faults);
            userstest::click(userstest::formChild<QPushButton>(w, QStringLiteral("m_pBtnOk")));
            // A refusal keeps the dialog open with its reason: it is closed so the road goes on.
            if (w->isVisible()) {
                faults << readability::Fault{
                    QStringLiteral("Add_User"), QString(),
                    userstest::formChild<QLabel>(w, QStringLiteral("m_pLabTips"))->text(),
                    QStringLiteral("the user was not added")};
                w->window()->close();
            }
        });
        userstest::click(accounts->addButton());
        return QTest::qWaitFor([&] { return shown && rowOf(accounts->tableView(), name) >= 0; }, 20000);
    }

    static QList<readability::Fault> readAccountDialogs(MainWindow *window, roadtest::RunGuard &guard)
    {
        QList<readability::Fault> faults;
        guard.step(QStringLiteral("the accounts page"));
        auto *accounts = openTile(window, 9) ? roadtest::findIn<Widget_Account_Table>(window) : nullptr;
        if (!accounts) {
            faults << readability::Fault{QStringLiteral("Account_Management"), QString(), QString(),
                                         QStringLiteral("the page did not open")};
            return faults;
        }
        guard.step(QStringLiteral("adding two users"));
        const QString first = QStringLiteral("viewer1");
        if (!addUser(accounts, first, true, faults) ||
            !addUser(accounts, QStringLiteral("viewer2"), false, faults)) {
            faults << readability::Fault{QStringLiteral("Add_User"), QString(), QString(),
                                         QStringLiteral("the users are not in the table")};
            return faults;
        }
        guard.step(QStringLiteral("the first user's edit dialog and its copy of rights"));
        // The edit dialog of the first user, its Copy button, the users to copy to; both closed
        // without a change.
        bool edited = false;
        int offered = -1;
        userstest::whenModal<Widget_Account_Add>([&](Widget_Account_Add *w) {
            edited = true;
            read(w, QStringLiteral("Edit_User"), faults);
            auto *copy = userstest::formChild<QPushButton>(w, QStringLiteral("m_pBtnCopy"));
            if (!copy || !copy->isVisible() || !copy->isEnabled()) {
                faults << readability::Fault{QStringLiteral("Edit_User"), QString(), QString(),
                                             QStringLiteral("no Copy button")};
            } else {
                bool copied = false;
                userstest::whenModal<Widget_Account_Copy>([&](Widget_Account_Copy *c) {
                    copied = true;
                    offered = c->table()->rowCount();
                    read(c, QStringLiteral("Copy_Rights"), faults);
                    c->window()->close();
                });
                userstest::click(copy);
                if (!QTest::qWaitFor([&] { return copied; }, 20000))
                    faults << readability::Fault{QStringLiteral("Copy_Rights"), QString(), QString(),
                                                 QStringLiteral("the dialog did not open")};
            }
            w->window()->close();
        });
        AccountCheckBoxTableView *view = accounts->tableView();
        const QRect cell = view->visualRect(view->model()->index(rowOf(view, first), 3));
        const QPoint at = kxAccountTableBtnDelegate::buttonRect(cell, 0).center();
        QTest::mousePress(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        if (!QTest::qWaitFor([&] { return edited && !QApplication::activeModalWidget(); }, 30000))
            faults << readability::Fault{QStringLiteral("Edit_User"), QString(), QString(),
                                         QStringLiteral("the dialog did not open or close")};
        // Only the other ordinary user is offered: not the edited user, not the administrator.
        if (offered != 1)
            faults << readability::Fault{QStringLiteral("Copy_Rights"), QString(), QString::number(offered),
                                         QStringLiteral("the users offered are not the other user")};
        return faults;
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(roadtest::useClientNamesAndDefaultWorld(&error), qPrintable(error));
    }
    void cleanupTestCase() { roadtest::deleteMessageHelpers(); }

    void dialogsAreReadable()
    {
        QVERIFY(roadtest::prepareProcess(m_paths, true));
        // The edition that offers copying one user's rights to others.
        Model_AppConfig::instance().setEditionFlag(EditionFlag::RightsCopy, true);
        roadtest::answerWizardAndLogin();
        QList<readability::Fault> faults;
        roadtest::RunGuard guard(240000);
        guard.step(QStringLiteral("first start: wizard, login and main window"));
        roadtest::whenReady(roadtest::mainWindowReady, [&] {
            MainWindow *window = MainWindow::firstMainWindow();
            guard.step(QStringLiteral("adding the recorder"));
            roadtest::addDeviceFromHome(window, QStringLiteral("Lobby NVR"), QStringLiteral("192.168.1.64"));
            (void)QTest::qWaitFor([] { return roadtest::deviceOnline("Lobby NVR"); }, 60000);
            faults << readAccountDialogs(window, guard);
            guard.step(QStringLiteral("quitting"));
            roadtest::quitThroughTitleBar(window);
        });
        kxstartup::SessionSetup session;
        session.registerPages = kxRegisterFeaturePages;
        const int result = kxstartup::runSession(session);
        Model_AppConfig::instance().setEditionFlag(EditionFlag::RightsCopy, false);
        QVERIFY2(!guard.fired(), qPrintable(guard.report()));
        QCOMPARE(result, 0);
        QStringList lines;
        for (const readability::Fault &fault : qAsConst(faults))
            lines << fault.line();
        lines.removeDuplicates();
        QVERIFY2(lines.isEmpty(), qPrintable(QStringLiteral("%1 texts are hard to read or cut:\n%2")
                                                 .arg(lines.size())
                                                 .arg(lines.join(QLatin1Char('\n')))));
    }
};

KX_TEST(TstDialogsRoad)
#include "tst_dialogs_road.moc"
