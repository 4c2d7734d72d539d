// The main window as the operator uses it: home tiles, the live-view limit, lock and hotkeys.
#include "app_context_fixture.h"
#include "shell_test_support.h"

#include "app/language_text_table.h"
#include "shell/alarm_panel_dock.h"
#include "shell/kx_homepage.h"
#include "shell/kx_push_button.h"
#include "shell/kx_tab.h"
#include "shell/lock_strip.h"
#include "shell/main_window.h"
#include "shell/page_registry.h"
#include "shell/shell_hooks.h"
#include "shell/shell_page.h"
#include "shell/title_bar.h"
#include "widgets/home_tool_button.h"
#include "widgets/kx_style_sheet.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>

#include <memory>

namespace shelltest {

// A local recording page that only counts the record-all requests it gets.
class RecordAllCountingPage : public QWidget, public ShellPage {
public:
    explicit RecordAllCountingPage(QWidget *parent) : QWidget(parent) {}
    void toggleRecordAll() override { ++toggles(); }
    static int &toggles()
    {
        static int count = 0;
        return count;
    }
};

// A page that remembers the notices of the context it was built with (null: built without one).
class ContextKeepingPage : public QWidget {
public:
    ContextKeepingPage(const AppContext &context, QWidget *parent)
        : QWidget(parent), notices(&context.notices())
    {
    }
    explicit ContextKeepingPage(QWidget *parent) : QWidget(parent) {}
    Model_MsgHelper *notices = nullptr;
};

// A page class that takes no context.
class ParentOnlyPage : public QWidget {
public:
    explicit ParentOnlyPage(QWidget *parent) : QWidget(parent) {}
};

// A device playback page that counts the times it was told to stop every pane.
class PaneStopCountingPage : public QWidget, public ShellPage {
public:
    explicit PaneStopCountingPage(QWidget *parent) : QWidget(parent) {}
    void stopEveryPane() override { ++stops(); }
    static int &stops()
    {
        static int count = 0;
        return count;
    }
};

// Puts a factory in for one page id and the previous one back when it goes.
class ScopedPageFactory {
public:
    template <class F>
    ScopedPageFactory(int id, F factory) : m_id(id), m_previous(kxshell::takePageFactory(id))
    {
        kxshell::registerPageFactory(id, kxshell::pageFactory(std::move(factory)));
    }
    ~ScopedPageFactory()
    {
        kxshell::takePageFactory(m_id);
        if (m_previous)
            kxshell::registerPageFactory(m_id, m_previous);
    }

private:
    int m_id;
    kxshell::PageFactory m_previous;
};

}  // namespace shelltest

class TstMainWindow : public QObject {
    Q_OBJECT

    // Owned here so the notice window goes before the application does.
    Model_MsgHelper m_notices;
    std::unique_ptr<MainWindow> m_window;

    int openCount(const QString &name) const
    {
        int n = 0;
        for (QWidget *page : KXWindBase::openPages())
            n += page->objectName() == name ? 1 : 0;
        return n;
    }
    QString currentPageName() const { return m_window->currentPage()->objectName(); }
    void clickTile(int pageId)
    {
        HomeToolButton *tile = m_window->homePage()->tile(pageId);
        QVERIFY(tile && tile->isVisible());
        QTest::mouseClick(tile, Qt::LeftButton);
    }

private slots:
    void initTestCase() { shelltest::setNames(); }
    void init()
    {
        Model_AppConfig::settings().clear();
        // The accounts' unlock check stands in as one that takes any text.
        kxshell::hooks().checkUnlockPassword = [](const QString &, QString *) { return true; };
        m_window.reset(new MainWindow(kxtest::appContext(), nullptr));
        showMainWindows(m_window.get());
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        shelltest::clearNotice();
    }
    void cleanup()
    {
        m_window.reset();
        deviceLoginMode() = 0;
    }

    void opensWithHomeTab()
    {
        TitleBar *bar = m_window->titleBar();
        QCOMPARE(bar->tabCount(), 1);
        QCOMPARE(bar->tabTitle(0), textById(Text::Home));
        QCOMPARE(m_window->currentPage(), static_cast<QWidget *>(m_window->homePage()));
        QVERIFY(m_window->isMaximised());
        // The alarm panel starts collapsed at the bottom.
        QCOMPARE(m_window->alarmDock()->height(), 30);
        // The picture of docs/ shows the page in the skin the program runs with.
        QVERIFY(KXStyleSheet::applyApplicationStyleSheet());
        QCoreApplication::processEvents();
        shelltest::screenshot(m_window.get(), QStringLiteral("home-page.png"));
        qApp->setStyleSheet(QString());
    }

    void tileOpensItsPageOnce_data()
    {
        QTest::addColumn<int>("pageId");
        QTest::addColumn<QString>("objectName");
        QTest::addColumn<int>("title");
        QTest::newRow("live view") << 0 << "Mainview" << 132;
        QTest::newRow("remote playback") << 1 << "Remote_PlayBack" << 216;
        QTest::newRow("local playback") << 2 << "Local_PlayBack" << 1148;
        QTest::newRow("log") << 3 << "Local_Log" << 744;
        QTest::newRow("files (in the config group)") << 4 << "File_Management" << 650;
        QTest::newRow("face search") << 5 << "Face_ID" << 651;
        QTest::newRow("devices") << 6 << "Device_Management" << 919;
        QTest::newRow("alarm config") << 7 << "Alarm_Config" << 652;
        QTest::newRow("tours") << 8 << "Cruise_Setting" << 653;
        QTest::newRow("accounts") << 9 << "Account_Management" << 654;
        QTest::newRow("local record") << 10 << "Local_Record" << 1152;
        QTest::newRow("local settings") << 11 << "System_Config" << 279;
        QTest::newRow("e-map") << 13 << "Emap_Config" << 1236;
        QTest::newRow("human and vehicle") << 14 << "Car_ID" << 1238;
        QTest::newRow("attendance") << 16 << "Face_Attendance" << 1269;
        QTest::newRow("repeat visitors") << 17 << "Repeat_Visitors" << 1270;
        QTest::newRow("face config") << 18 << "Face_Config" << 1523;
    }
    void tileOpensItsPageOnce()
    {
        QFETCH(int, pageId);
        QFETCH(QString, objectName);
        QFETCH(int, title);
        clickTile(pageId);
        QCOMPARE(currentPageName(), objectName);
        QCOMPARE(openCount(objectName), 1);
        TitleBar *bar = m_window->titleBar();
        QCOMPARE(bar->tabCount(), 2);
        QCOMPARE(bar->tabTitle(bar->currentIndex()), textById(Text::Id(title)));
        // Back home, the same tile raises the same page instead of opening another.
        bar->selectTab(0);
        QCOMPARE(m_window->currentPage(), static_cast<QWidget *>(m_window->homePage()));
        clickTile(pageId);
        QCOMPARE(currentPageName(), objectName);
        QCOMPARE(openCount(objectName), 1);
        QCOMPARE(bar->tabCount(), 2);
    }

    void hiddenTilesAndOutOfRangeIds()
    {
        QVERIFY(!m_window->homePage()->tile(12)->isVisible());
        QVERIFY(!m_window->homePage()->tile(15)->isVisible());
        m_window->openSubWindow(19);
        m_window->openSubWindow(-1);
        QCOMPARE(m_window->titleBar()->tabCount(), 1);
    }

    void fifthLiveViewIsRefused()
    {
        clickTile(0);
        TitleBar *bar = m_window->titleBar();
        // Each live-view tab carries its number and an add button for another live view.
        for (int expected = 2; expected <= 4; ++expected) {
            KXTab *tab = bar->tabAt(bar->currentIndex());
            QVERIFY(tab->addButton()->isVisible());
            QTest::mouseClick(tab->addButton(), Qt::LeftButton);
            QCOMPARE(openCount("Mainview"), expected);
        }
        QStringList numbers;
        for (int i = 0; i < bar->tabCount(); ++i)
            numbers << bar->tabAt(i)->number();
        numbers.sort();
        QCOMPARE(numbers, QStringList({"", "1", "2", "3", "4"}));
        QVERIFY(shelltest::lastNotice().isEmpty());
        QTest::mouseClick(bar->tabAt(bar->currentIndex())->addButton(), Qt::LeftButton);
        QCOMPARE(openCount("Mainview"), 4);
        QCOMPARE(shelltest::lastNotice(), textById(Text::AtMostFourLiveViewsCan));
        QCOMPARE(bar->tabCount(), 5);
    }

    void closingLiveViewTabFreesItsNumber()
    {
        clickTile(0);
        TitleBar *bar = m_window->titleBar();
        QCOMPARE(bar->tabAt(bar->currentIndex())->number(), QString("1"));
        // The number shows whole in the tab's 18-pixel font, whatever the skin's default size.
        QLabel *number = bar->tabAt(bar->currentIndex())->numberLabel();
        QVERIFY(number->isVisible());
        QCOMPARE(number->fontInfo().pixelSize(), 18);
        QVERIFY(number->height() >= number->fontMetrics().height());
        QVERIFY(number->width() >= number->fontMetrics().horizontalAdvance(number->text()));
        QVERIFY(bar->tabAt(bar->currentIndex())->rect().contains(number->geometry()));
        // It sits on the icon's corner, the number of this live view, not a stray mark beside it.
        const QRect icon = bar->tabAt(bar->currentIndex())->iconRect();
        QVERIFY(number->geometry().intersects(icon));
        QVERIFY(!icon.contains(number->geometry()));
        QTest::mouseClick(bar->tabAt(bar->currentIndex())->closeButton(), Qt::LeftButton);
        QCOMPARE(openCount("Mainview"), 0);
        QCOMPARE(bar->tabCount(), 1);
        clickTile(0);
        QCOMPARE(bar->tabAt(bar->currentIndex())->number(), QString("1"));
    }

    void lockShowsLockStripAndUnlocks()
    {
        clickTile(6);
        TitleBar *bar = m_window->titleBar();
        bar->lockAction()->trigger();
        QCOMPARE(m_window->titleStack()->currentWidget(), static_cast<QWidget *>(m_window->lockPage()));
        QVERIFY(!m_window->currentPage()->isEnabled());
        QVERIFY(m_window->isLocked());
        // Hotkeys do nothing while locked.
        QTest::keyClick(m_window.get(), Qt::Key_F3);
        QCOMPARE(openCount("Mainview"), 0);
        LockStrip *strip = m_window->lockPage();
        // Without the accounts' check (the users area is not here) no text unlocks the program.
        kxshell::hooks().checkUnlockPassword = nullptr;
        QTest::keyClicks(strip->passwordEdit(), "any");
        QTest::mouseClick(strip->unlockButton(), Qt::LeftButton);
        QVERIFY(m_window->isLocked());
        QCOMPARE(m_window->titleStack()->currentWidget(), static_cast<QWidget *>(strip));
        // With it, a wrong text keeps the lock and the right one lifts it.
        kxshell::hooks().checkUnlockPassword = [](const QString &typed, QString *message) {
            if (typed == "early")
                *message = QStringLiteral("Try again in 30 seconds");
            return typed == "right";
        };
        QTest::keyClicks(strip->passwordEdit(), "wrong");
        QTest::mouseClick(strip->unlockButton(), Qt::LeftButton);
        QVERIFY(m_window->isLocked());
        // The refusal is named in the text table's words, and a lock-out's own reason replaces it.
        QVERIFY(!textById(Text::WrongPassword).isEmpty());
        QCOMPARE(strip->messageLabel()->text(), textById(Text::WrongPassword));
        QTest::keyClicks(strip->passwordEdit(), "early");
        QTest::mouseClick(strip->unlockButton(), Qt::LeftButton);
        QVERIFY(m_window->isLocked());
        QCOMPARE(strip->messageLabel()->text(), QStringLiteral("Try again in 30 seconds"));
        QCOMPARE(strip->unlockButton()->text(), textById(Text::Unlock));
        QTest::keyClicks(strip->passwordEdit(), "right");
        QTest::mouseClick(strip->unlockButton(), Qt::LeftButton);
        QCOMPARE(m_window->titleStack()->currentWidget(), static_cast<QWidget *>(bar));
        QVERIFY(m_window->currentPage()->isEnabled());
        QVERIFY(!m_window->isLocked());
    }

    void hotkeysRunTheirActions_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("page");
        QTest::newRow("F3 live view") << int(Qt::Key_F3) << 0 << "Mainview";
        QTest::newRow("Shift+F3 live view") << int(Qt::Key_F3) << int(Qt::ShiftModifier) << "Mainview";
        QTest::newRow("F4 remote playback") << int(Qt::Key_F4) << 0 << "Remote_PlayBack";
        QTest::newRow("F5 local settings") << int(Qt::Key_F5) << 0 << "System_Config";
        QTest::newRow("F7 tours") << int(Qt::Key_F7) << 0 << "Cruise_Setting";
        QTest::newRow("F8 devices") << int(Qt::Key_F8) << 0 << "Device_Management";
        QTest::newRow("Ctrl+R local record") << int(Qt::Key_R) << int(Qt::ControlModifier) << "Local_Record";
        QTest::newRow("Ctrl+Shift+R nothing")
            << int(Qt::Key_R) << int(Qt::ControlModifier | Qt::ShiftModifier) << "KXHomepage";
        QTest::newRow("R nothing") << int(Qt::Key_R) << 0 << "KXHomepage";
        QTest::newRow("F1 unused") << int(Qt::Key_F1) << 0 << "KXHomepage";
    }
    void hotkeysRunTheirActions()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, page);
        QTest::keyClick(m_window.get(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(currentPageName(), page);
    }

    // The record-all hot key reaches the local recording page itself; without such a page the
    // operator is told.
    void recordAllHotkeyReachesTheRecordingPage()
    {
        {
            shelltest::ScopedPageFactory page(10, [](QWidget *parent) -> QWidget * {
                return new shelltest::RecordAllCountingPage(parent);
            });
            shelltest::RecordAllCountingPage::toggles() = 0;
            QTest::keyClick(m_window.get(), Qt::Key_R, Qt::ControlModifier);
            QCOMPARE(currentPageName(), QString("Local_Record"));
            QCOMPARE(shelltest::RecordAllCountingPage::toggles(), 1);
            QTest::keyClick(m_window.get(), Qt::Key_R, Qt::ControlModifier);
            QCOMPARE(shelltest::RecordAllCountingPage::toggles(), 2);
            QCOMPARE(shelltest::lastNotice(), QString());
        }
        QVERIFY(!kxshell::hasPageFactory(10));
    }

    // A page the person opens from a home tile is built with the window's own context; a page class
    // that takes none is built with its parent alone.
    void pagesAreBuiltWithTheWindowsContext()
    {
        m_window.reset();
        Model_MsgHelper ownNotices;
        const AppContext context(Model_AppConfig::instance(), ownNotices, *KXLog::instance());
        shelltest::ScopedPageFactory logs(3, &kxshell::constructPage<shelltest::ContextKeepingPage>);
        shelltest::ScopedPageFactory files(4, &kxshell::constructPage<shelltest::ParentOnlyPage>);
        m_window.reset(new MainWindow(context, nullptr));
        showMainWindows(m_window.get());
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        QCOMPARE(&m_window->context().notices(), &ownNotices);

        clickTile(3);
        QCOMPARE(currentPageName(), QString("Local_Log"));
        auto *logPage = dynamic_cast<shelltest::ContextKeepingPage *>(m_window->currentPage());
        QVERIFY(logPage);
        QCOMPARE(logPage->notices, &ownNotices);

        m_window->openSubWindow(4);
        QCOMPARE(currentPageName(), QString("File_Management"));
        QVERIFY(dynamic_cast<shelltest::ParentOnlyPage *>(m_window->currentPage()));
        m_window.reset();
    }

    // After a device login the playback page stops its panes when the live or the web page comes to
    // the front; the settings page leaves them playing.
    void devicePlaybackStopsBehindLiveAndWebPages_data()
    {
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("stops");
        QTest::newRow("live page") << "Mainview" << 1;
        QTest::newRow("web page") << "Remote_Setting" << 1;
        QTest::newRow("settings page") << "System_Config" << 0;
    }
    void devicePlaybackStopsBehindLiveAndWebPages()
    {
        QFETCH(QString, shown);
        QFETCH(int, stops);
        m_window.reset();
        deviceLoginMode() = 1;
        shelltest::ScopedPageFactory page(
            1, [](QWidget *parent) -> QWidget * { return new shelltest::PaneStopCountingPage(parent); });
        m_window.reset(new MainWindow(kxtest::appContext(), nullptr));
        showMainWindows(m_window.get());
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        m_window->openSubWindow(1);
        QCOMPARE(currentPageName(), QString("Remote_PlayBack"));
        shelltest::PaneStopCountingPage::stops() = 0;
        TitleBar *bar = m_window->titleBar();
        int tab = -1;
        for (int i = 0; i < bar->tabCount(); ++i) {
            auto *p = qobject_cast<QWidget *>(bar->tabData(i).value<QObject *>());
            if (p && p->objectName() == shown)
                tab = i;
        }
        QVERIFY(tab >= 0);
        QTest::mouseClick(bar->tabAt(tab), Qt::LeftButton);
        QCOMPARE(currentPageName(), shown);
        QCOMPARE(shelltest::PaneStopCountingPage::stops(), stops);
        // Back on the playback page nothing more is stopped.
        m_window->openSubWindow(1);
        QCOMPARE(currentPageName(), QString("Remote_PlayBack"));
        QCOMPARE(shelltest::PaneStopCountingPage::stops(), stops);
        m_window.reset();
    }

    void hotkeyLockAndSharedKey()
    {
        QTest::keyClick(m_window.get(), Qt::Key_F9);
        QVERIFY(m_window->isLocked());
        m_window->lockPage()->unlockButton()->click();
        QVERIFY(!m_window->isLocked());
        // Two actions on one key: the later action wins.
        Model_AppConfig::instance().writeSetting(AppSetting::HotkeyOpenPreview, 5);
        Model_AppConfig::instance().writeSetting(AppSetting::HotkeyOpenPlayBack, 5);
        Model_AppConfig::instance().writeSetting(AppSetting::HotkeyOpenEvent, 20);
        QTest::keyClick(m_window.get(), Qt::Key_F6);
        QCOMPARE(currentPageName(), QString("Remote_PlayBack"));
    }
};

KX_TEST(TstMainWindow)
#include "tst_main_window.moc"
