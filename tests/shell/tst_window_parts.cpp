// Smaller parts of the windows: alarm panel geometry, window sizes, the About dialog, the splash
// and closing screens, and the device-login window.
#include "app_context_fixture.h"
#include "shell_test_support.h"
#include "modal_answer.h"

#include "alarms/urgent/dialog_alarm.h"
#include "alarms/urgent/dialog_alarm_bar.h"
#include "app/language_text_table.h"
#include "app/resource_path.h"
#include "database/data_base_wrap.h"
#include "shell/alarm_panel_dock.h"
#include "shell/kx_tab.h"
#include "shell/kx_splash_screen.h"
#include "shell/main_window.h"
#include "shell/title_bar.h"
#include "shell/shell_page.h"
#include "shell/widget_about.h"
#include "shell/widget_config.h"
#include "shell/widget_config_general.h"
#include "widgets/widget_cpu.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QMovie>
#include <QPixmap>
#include <QScreen>
#include <QSignalSpy>
#include <QTabWidget>
#include <QToolButton>

#include "shell/kx_push_button.h"

#include <memory>

namespace windowparts {

// A live-view page as the window sees it: its face-alarm strip's left edge.
class StripPage : public QWidget, public ShellPage {
public:
    int stripLeft = 0;
    int faceAlarmStripLeft() const override { return stripLeft; }
};

}  // namespace windowparts

class TstWindowParts : public QObject {
    Q_OBJECT

    // Owned here so the notice window goes before the application does.
    Model_MsgHelper m_notices;

private slots:
    void initTestCase() { shelltest::setNames(); }
    void init()
    {
        Model_AppConfig::settings().clear();
        deviceLoginMode() = 0;
    }
    void cleanup() { deviceLoginMode() = 0; }

    void alarmPanelCollapsesOpensAndAnnouncesSizes()
    {
        MainWindow window(kxtest::appContext(), nullptr);
        window.setMinimumSize(0, 0);
        window.show();
        window.setGeometry(0, 0, 1280, 1000);
        QVERIFY(QTest::qWaitFor([&] { return window.height() == 1000; }));
        Widget_StatusBar *bar = window.statusBar();
        QCOMPARE(window.alarmDock()->geometry(), QRect(0, 970, 1280, 30));
        QTest::mouseClick(bar->hideButton(), Qt::LeftButton);
        QCOMPARE(window.alarmDock()->geometry(), QRect(0, 770, 1280, 230));
        // The open panel covers no page: the page area ends above it.
        QCOMPARE(window.contentFrame()->height(), 770);
        // With the panel open and the bar 30 high the limit is 740.
        QVERIFY(!window.isPopupPlaceFree(700, 10, 50));
        QVERIFY(window.isPopupPlaceFree(600, 10, 50));
        QTest::mouseClick(bar->hideButton(), Qt::LeftButton);
        QCOMPARE(window.alarmDock()->geometry(), QRect(0, 969, 1280, 30));
        QCOMPARE(window.contentFrame()->height(), 970);
        QVERIFY(window.isPopupPlaceFree(900, 10, 50));

        QSignalSpy announced(&window, &MainWindow::WebPageSizeChange);
        window.resize(1280, 800);
        QVERIFY(QTest::qWaitFor([&] { return !announced.isEmpty(); }));
        QCOMPARE(announced.last().at(0).toInt(), 1278);
        QCOMPARE(announced.last().at(1).toInt(), 712);
        QCOMPARE(window.contentFrame()->height(), 770);
    }

    // The bar's buttons and the mouse over the panel: Alarm and the open/close button toggle the
    // panel; with automatic hiding on the panel opens under the mouse and collapses when it leaves;
    // during a smart search Alarm, open/close and Maximize only say why not.
    void alarmPanelBarOpensAndCloses_data()
    {
        QTest::addColumn<bool>("autoHide");
        QTest::addColumn<bool>("smartSearch");
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QList<int>>("heights");
        QTest::addColumn<bool>("refused");
        QTest::newRow("Alarm twice") << false << false << "alarm alarm" << QList<int>{230, 30} << false;
        QTest::newRow("open/close twice") << false << false << "hide hide" << QList<int>{230, 30} << false;
        QTest::newRow("hover without automatic hiding")
            << false << false << "enter leave" << QList<int>{30, 30} << false;
        QTest::newRow("hover with automatic hiding")
            << true << false << "enter leave" << QList<int>{230, 30} << false;
        QTest::newRow("smart search: Alarm") << false << true << "alarm" << QList<int>{30} << true;
        QTest::newRow("smart search: open/close") << false << true << "hide" << QList<int>{30} << true;
        QTest::newRow("smart search: hover") << true << true << "enter" << QList<int>{30} << false;
        QTest::newRow("smart search: Maximize") << false << true << "max" << QList<int>{30} << true;
    }
    void alarmPanelBarOpensAndCloses()
    {
        QFETCH(bool, autoHide);
        QFETCH(bool, smartSearch);
        QFETCH(QString, steps);
        QFETCH(QList<int>, heights);
        QFETCH(bool, refused);
        MainWindow window(kxtest::appContext(), nullptr);
        window.setMinimumSize(0, 0);
        window.show();
        window.setGeometry(0, 0, 1280, 1000);
        QVERIFY(QTest::qWaitFor([&] { return window.height() == 1000; }));
        Widget_StatusBar *bar = window.statusBar();
        QCOMPARE(bar->hideButton()->text(), textById(Text::Expand));
        QVERIFY(!bar->autoHideButton()->isChecked());
        if (autoHide) {
            QTest::mouseClick(bar->autoHideButton(), Qt::LeftButton);
            QVERIFY(bar->autoHide() && bar->autoHideButton()->isChecked());
        }
        bar->smartPalyBackResp(smartSearch);
        shelltest::clearNotice();
        const QStringList names = steps.split(QLatin1Char(' '));
        for (int i = 0; i < names.size(); ++i) {
            const QString &step = names.at(i);
            if (step == QLatin1String("alarm")) {
                QTest::mouseClick(bar->alarmButton(), Qt::LeftButton);
            } else if (step == QLatin1String("hide")) {
                QTest::mouseClick(bar->hideButton(), Qt::LeftButton);
            } else if (step == QLatin1String("max")) {
                QTest::mouseClick(bar->maxButton(), Qt::LeftButton);
            } else {
                QEvent hover(step == QLatin1String("enter") ? QEvent::Enter : QEvent::Leave);
                QApplication::sendEvent(window.alarmDock(), &hover);
            }
            QCOMPARE(window.alarmDock()->height(), heights.at(i));
            QCOMPARE(bar->hideButton()->text(),
                     textById(heights.at(i) == 30 ? Text::Expand : Text::Collapse));
        }
        QCOMPARE(window.alarmDock()->parentWidget(), static_cast<QWidget *>(&window));
        QCOMPARE(shelltest::lastNotice(), refused ? textById(Text::CloseSmartPlaybackFirst) : QString());
    }

    // The bar as a person reads it from the left: Alarm, Clear, alarm sound, pop-up video, then at
    // the right end automatic hiding, Maximize and open/close. Event is never offered; asked for, it
    // opens the panel. Each click of the pin says which way automatic hiding went.
    void alarmPanelBarButtonsInTheirPlaces()
    {
        MainWindow window(kxtest::appContext(), nullptr);
        window.setMinimumSize(0, 0);
        window.show();
        window.setGeometry(0, 0, 1280, 1000);
        QVERIFY(QTest::qWaitFor([&] { return window.height() == 1000; }));
        window.showAlarmPopupButton();
        Widget_StatusBar *bar = window.statusBar();
        QVERIFY(bar->eventButton()->isHidden());
        QVERIFY(bar->restoreButton()->isHidden());
        const QList<QAbstractButton *> order{bar->alarmButton(), bar->clearButton(),    bar->soundButton(),
                                             bar->popupButton(), bar->autoHideButton(), bar->maxButton(),
                                             bar->hideButton()};
        for (int i = 0; i < order.size(); ++i) {
            QAbstractButton *button = order.at(i);
            QVERIFY2(button->isVisible(), qPrintable(button->objectName()));
            QVERIFY2(button->geometry().bottom() < bar->height(), qPrintable(button->objectName()));
            if (i > 0)
                QVERIFY2(order.at(i - 1)->geometry().right() < button->geometry().left(),
                         qPrintable(button->objectName()));
        }
        QCOMPARE(bar->alarmButton()->geometry().left(), 5);
        QCOMPARE(bar->hideButton()->geometry().right(), bar->width() - 1 - 5);
        // The left group keeps to the left, the right group to the right.
        QVERIFY(bar->autoHideButton()->geometry().left() - bar->popupButton()->geometry().right() > 400);
        // Every tool button names what it does when the mouse rests on it; the pin has no words.
        const QList<QPair<QAbstractButton *, Text::Id>> tips{
            {bar->clearButton(), Text::ClearTheAlarmList},
            {bar->soundButton(), Text::AlarmSoundOnOrOff},
            {bar->popupButton(), Text::AlarmPopUpVideo},
            {bar->autoHideButton(), Text::HideThePanelAutomatically},
            {bar->maxButton(), Text::Maximize},
            {bar->restoreButton(), Text::RestoreTheAlarmPanel},
            {bar->hideButton(), Text::OpenOrCloseTheAlarmPanel}};
        for (const auto &tip : tips) {
            QVERIFY2(!textById(tip.second).isEmpty(), qPrintable(tip.first->objectName()));
            QCOMPARE(tip.first->toolTip(), textById(tip.second));
        }
        QCOMPARE(bar->eventButton()->text(), textById(Text::Events));
        // Nothing on the bar is cut.
        for (QAbstractButton *button : order) {
            auto *tool = qobject_cast<QToolButton *>(button);
            if (!button->text().isEmpty() && (!tool || tool->toolButtonStyle() == Qt::ToolButtonTextOnly))
                QVERIFY2(button->fontMetrics().horizontalAdvance(button->text()) <= button->width(),
                         qPrintable(button->text()));
        }

        // The skin's names: the bar, the green table button and the six tool buttons.
        QCOMPARE(bar->objectName(), QStringLiteral("widget_statusbar"));
        QCOMPARE(bar->alarmButton()->objectName(), QStringLiteral("tablebtn"));
        QCOMPARE(bar->alarmButton()->text(), textById(Text::Alarm));
        QCOMPARE(bar->eventButton()->objectName(), QStringLiteral("Event"));
        for (QToolButton *tool : {bar->clearButton(), bar->soundButton(), bar->popupButton(),
                                  bar->autoHideButton(), bar->maxButton(), bar->hideButton()})
            QCOMPARE(tool->objectName(), QStringLiteral("toolbutton"));
        // Restore is the title bar's restore strip, cut into 16-pixel frames.
        QCOMPARE(bar->restoreButton()->spritePath(), pngResourcePath(QStringLiteral("home/Header/restore")));
        QVERIFY(!QPixmap(bar->restoreButton()->spritePath()).isNull());
        QCOMPARE(bar->restoreButton()->size(), QSize(16, 16));

        QSignalSpy autoHide(bar, &Widget_StatusBar::AutoHideClicked);
        QTest::mouseClick(bar->autoHideButton(), Qt::LeftButton);
        QTest::mouseClick(bar->autoHideButton(), Qt::LeftButton);
        QCOMPARE(autoHide.count(), 2);
        QCOMPARE(autoHide.at(0).at(0).toBool(), true);
        QCOMPARE(autoHide.at(1).at(0).toBool(), false);

        QSignalSpy events(bar, &Widget_StatusBar::EventClicked);
        bar->eventButton()->click();
        QCOMPARE(events.count(), 1);
        QCOMPARE(window.alarmDock()->height(), 230);
        bar->eventButton()->click();
        QCOMPARE(window.alarmDock()->height(), 230);
    }

    // Alarm sound and pop-up video say in words whether they are on, flip on a click, and keep the
    // new state in the settings, so the next start shows it again.
    void alarmSwitchesSayTheirState_data()
    {
        QTest::addColumn<QString>("which");
        QTest::newRow("alarm sound") << "sound";
        QTest::newRow("alarm pop-up video") << "popup";
    }
    void alarmSwitchesSayTheirState()
    {
        QFETCH(QString, which);
        const bool sound = which == QLatin1String("sound");
        const QString name = textById(sound ? Text::AlarmSound : Text::AlarmPopUpVideo);
        const AppSetting key = sound ? AppSetting::AlarmSound : AppSetting::AlarmPopup;
        auto caption = [&](bool on) {
            return name + QStringLiteral(": ") + textById(on ? Text::On : Text::Off);
        };
        QString shown;
        {
            Widget_StatusBar bar(kxtest::appContext(), false, true);
            bar.setAlarmPopupButtonVisible(true);
            bar.resize(1000, 30);
            bar.show();
            QToolButton *button = sound ? bar.soundButton() : bar.popupButton();
            QCOMPARE(button->text(), caption(false));
            QVERIFY(!button->isChecked());
            QTest::mouseClick(button, Qt::LeftButton);
            QCOMPARE(button->text(), caption(true));
            QVERIFY(button->isChecked());
            QVERIFY(button->fontMetrics().horizontalAdvance(button->text()) <= button->width());
            QCOMPARE(Model_AppConfig::instance().readBoolSetting(key), true);
        }
        Widget_StatusBar again(kxtest::appContext(), false, true);
        again.setAlarmPopupButtonVisible(true);
        again.show();
        QCOMPARE((sound ? again.soundButton() : again.popupButton())->text(), caption(true));
        QTest::mouseClick(sound ? again.soundButton() : again.popupButton(), Qt::LeftButton);
        QCOMPARE((sound ? again.soundButton() : again.popupButton())->text(), caption(false));
        QCOMPARE(Model_AppConfig::instance().readBoolSetting(key), false);
    }

    // Alarm always asks the panel's body for the alarm table, whether it opens or collapses the panel.
    void alarmButtonAsksForTheAlarmTable()
    {
        MainWindow window(kxtest::appContext(), nullptr);
        window.show();
        QSignalSpy pages(&window, &MainWindow::alarmTablePageRequested);
        QTest::mouseClick(window.statusBar()->alarmButton(), Qt::LeftButton);
        QTest::mouseClick(window.statusBar()->alarmButton(), Qt::LeftButton);
        QCOMPARE(pages.count(), 2);
        QCOMPARE(pages.at(0).at(0).toInt(), 0);
        QCOMPARE(pages.at(1).at(0).toInt(), 0);
    }

    void urgentAlarmDialogSitsAboveThePanel()
    {
        MainWindow window(kxtest::appContext(), nullptr);
        window.setMinimumSize(0, 0);
        window.show();
        window.setGeometry(0, 0, 1280, 1000);
        QVERIFY(QTest::qWaitFor([&] { return window.height() == 1000; }));
        Dialog_Alarm *urgent = urgentAlarmDialog();
        QVERIFY(urgent);
        QCOMPARE(urgent, window.urgentAlarm());
        QCOMPARE(urgent->parentWidget(), static_cast<QWidget *>(&window));
        QCOMPARE(urgent->bar()->text(), textById(Text::DeviceLogAlarm));
        QVERIFY(urgent->isHidden());
        QCOMPARE(urgent->geometry(), QRect(1280 - 252, 1000 - 30 - 32, 252, 32));
        // Opening the panel lifts it; a resize keeps it at the corner.
        QTest::mouseClick(window.statusBar()->hideButton(), Qt::LeftButton);
        QCOMPARE(urgent->pos(), QPoint(1280 - 252, 1000 - 230 - 32));
        window.resize(1100, 800);
        QVERIFY(QTest::qWaitFor([&] { return window.height() == 800; }));
        QCOMPARE(urgent->pos(), QPoint(1100 - 252, 800 - 230 - 32));
        // Shown by an urgent alarm, it is in view above the panel.
        QVERIFY(showUrgentAlarm({"2026-12-14 10:00:00", "nvr", "disk", "HddSN: A"}));
        QVERIFY(urgent->isVisible());
        QVERIFY(window.rect().contains(urgent->geometry()));
        QVERIFY(!urgent->geometry().intersects(window.alarmDock()->geometry()));
    }

    void alarmPanelMaximisesIntoTabAndDocksBack()
    {
        MainWindow window(kxtest::appContext(), nullptr);
        showMainWindows(&window);
        window.openSubWindow(6);
        window.titleBar()->selectTab(0);
        QTest::mouseClick(window.statusBar()->maxButton(), Qt::LeftButton);
        TitleBar *bar = window.titleBar();
        QCOMPARE(bar->tabCount(), 3);
        // Inserted right after the current tab, not at the end.
        QCOMPARE(bar->currentIndex(), 1);
        QCOMPARE(window.currentPage(), static_cast<QWidget *>(window.alarmDock()));
        QVERIFY(!bar->tabAt(1)->isDetachable());
        QVERIFY(window.statusBar()->restoreButton()->isVisible());
        QVERIFY(window.statusBar()->maxButton()->isHidden());
        // The maximise hotkey with the panel already in its tab raises that tab: no second one.
        bar->selectTab(0);
        window.runHotkeyAction(4);
        QCOMPARE(bar->tabCount(), 3);
        QCOMPARE(bar->currentIndex(), 1);
        QCOMPARE(window.currentPage(), static_cast<QWidget *>(window.alarmDock()));
        QCOMPARE(window.pages().count(window.alarmDock()), 1);
        QTest::mouseClick(window.statusBar()->restoreButton(), Qt::LeftButton);
        QCOMPARE(bar->tabCount(), 2);
        QCOMPARE(window.alarmDock()->parentWidget(), static_cast<QWidget *>(&window));
        QVERIFY(window.alarmDock()->isVisible());
        QCOMPARE(window.alarmDock()->height(), 30);
    }

    // The bar starts as its maker asks: automatic hiding on or off, the panel collapsed or open;
    // the pin and the open/close button show it.
    void alarmPanelBarStartsAsAsked_data()
    {
        QTest::addColumn<bool>("autoHide");
        QTest::addColumn<bool>("hidden");
        QTest::newRow("as the main window makes it") << false << true;
        QTest::newRow("hiding automatically, open") << true << false;
    }
    void alarmPanelBarStartsAsAsked()
    {
        QFETCH(bool, autoHide);
        QFETCH(bool, hidden);
        Widget_StatusBar bar(kxtest::appContext(), autoHide, hidden);
        QCOMPARE(bar.autoHide(), autoHide);
        QCOMPARE(bar.autoHideButton()->isChecked(), autoHide);
        QCOMPARE(bar.isHide(), hidden);
        QCOMPARE(bar.hideButton()->text(), textById(hidden ? Text::Expand : Text::Collapse));
        // With automatic hiding on, the mouse leaving the panel collapses it.
        QSignalSpy hide(&bar, &Widget_StatusBar::HideClicked);
        bar.setAutoHide(true);
        QCOMPARE(hide.count(), autoHide ? 1 : 0);
    }

    // A new title replaces the old one at the top; after a resize the bar is still above the body.
    void alarmPanelDockKeepsTheBarAboveTheBody()
    {
        KxDockWidget dock;
        auto *body = new QWidget;
        dock.setContentWidget(body);
        auto *first = new Widget_StatusBar(kxtest::appContext(), false, true);
        dock.setTitleWidget(first);
        auto *second = new Widget_StatusBar(kxtest::appContext(), false, true);
        dock.setTitleWidget(second);
        QCOMPARE(dock.titleWidget(), second);
        QCOMPARE(dock.layout()->indexOf(first), -1);
        QCOMPARE(dock.layout()->indexOf(second), 0);
        QCOMPARE(dock.layout()->indexOf(body), 1);
        dock.resize(800, 230);
        dock.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dock));
        dock.resize(900, 230);
        QVERIFY(QTest::qWaitFor([&] { return second->width() == 900; }));
        QCOMPARE(second->geometry().top(), 0);
        QCOMPARE(body->geometry().top(), 30);
        QCOMPARE(dock.layout()->indexOf(second), 0);
        QCOMPARE(dock.layout()->indexOf(body), 1);
        delete first;
    }

    void windowSizesFromTheViewMenu()
    {
        MainWindow window(kxtest::appContext(), nullptr);
        showMainWindows(&window);
        const QRect area = window.screen()->availableGeometry();
        window.titleBar()->sizeActions().at(0)->trigger();
        QCOMPARE(window.size(), QSize(1024, 768));
        QVERIFY(!window.isMaximised());
        QVERIFY(!window.titleBar()->hasMaximisedLook());
        const QList<QAction *> actions = window.titleBar()->sizeActions();
        QVERIFY(actions.at(0)->isChecked() && !actions.at(1)->isChecked() && !actions.at(2)->isChecked());
        if (qint64(area.width()) * area.height() > 786432)
            QCOMPARE(window.pos(),
                     QPoint(area.x() + (area.width() - 1024) / 2, area.y() + (area.height() - 768) / 2));
        // Double-clicking the bar maximises and restores.
        QTest::mouseDClick(window.titleBar(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        QCOMPARE(window.geometry(), area);
        QTest::mouseDClick(window.titleBar(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        QCOMPARE(window.size(), QSize(1024, 768));
    }

    // The bar shows the clock and the machine's load under its buttons, readable on the bar; while
    // the clock's panel is open a drag on the bar does not move the window.
    void titleBarShowsClockAndLoad()
    {
        MainWindow window(kxtest::appContext(), nullptr);
        showMainWindows(&window);
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        TitleBar *bar = window.titleBar();
        Widget_Cpu *clock = bar->cpuWidget();
        QVERIFY(clock);
        QVERIFY(clock->isVisible());
        QVERIFY(bar->rect().contains(QRect(clock->mapTo(bar, QPoint(0, 0)), clock->size())));
        // Right of the tabs and under the close button.
        QVERIFY(clock->mapTo(bar, QPoint(0, 0)).y() >= bar->closeButton()->geometry().bottom());
        QCOMPARE(clock->dateLabel()->text(), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
        QCOMPARE(clock->timeLabel()->text().size(), 8);
        // Nothing of the clock is cut: each label is as wide as its text and none overlaps the next.
        for (QLabel *label : {clock->timeLabel(), clock->dateLabel()})
            QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= label->width(),
                     qPrintable(label->text()));
        QVERIFY(clock->timeLabel()->geometry().right() < clock->dateLabel()->geometry().left());
        for (QLabel *caption : clock->findChildren<QLabel *>(QStringLiteral("Cpu_label")))
            QVERIFY(clock->dateLabel()->geometry().right() < caption->geometry().left());
        QVERIFY(!clock->timeLabel()->visibleRegion().isEmpty());
        // Light text on the bar's dark ground.
        QVERIFY(clock->timeLabel()->palette().color(QPalette::WindowText).lightness() > 180);

        // The panel follows the display's pointer, which other programs on a shared display move: while
        // the window was shown it may have come to rest on the clock and opened the panel. The drag
        // starts with the panel closed, as the pointer leaving the clock leaves it; no event is taken
        // from the display from here on.
        QEvent left(QEvent::Leave);
        QApplication::sendEvent(clock, &left);
        QVERIFY(!clock->isToolTipShown());
        QSignalSpy moves(bar, &TitleBar::moveWindowRequest);
        QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        QMouseEvent move(QEvent::MouseMove, QPoint(40, 20), bar->mapToGlobal(QPoint(40, 20)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(bar, &move);
        QCOMPARE(moves.count(), 1);
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(clock, &enter);
        QVERIFY(clock->isToolTipShown());
        QMouseEvent again(QEvent::MouseMove, QPoint(80, 30), bar->mapToGlobal(QPoint(80, 30)), Qt::NoButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(bar, &again);
        QCOMPARE(moves.count(), 1);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(clock, &leave);
        QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, QPoint(80, 30));
    }

    // While the live view shows its face-alarm strip, a pop-up whose right edge lies right of the
    // strip's left edge is refused; other pages, and the live view without the strip, take it.
    void popupsStayLeftOfTheFaceAlarmStrip_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<int>("stripLeft");
        QTest::addColumn<int>("right");
        QTest::addColumn<bool>("free");
        QTest::newRow("live view, left of the strip") << "Mainview" << 900 << 850 << true;
        QTest::newRow("live view, at the strip's edge") << "Mainview" << 900 << 900 << true;
        QTest::newRow("live view, over the strip") << "Mainview" << 900 << 901 << false;
        QTest::newRow("live view without the strip") << "Mainview" << 0 << 1200 << true;
        QTest::newRow("another page") << "Playback" << 900 << 1200 << true;
    }
    void popupsStayLeftOfTheFaceAlarmStrip()
    {
        QFETCH(QString, page);
        QFETCH(int, stripLeft);
        QFETCH(int, right);
        QFETCH(bool, free);
        MainWindow window(kxtest::appContext(), nullptr);
        window.setMinimumSize(0, 0);
        window.show();
        window.setGeometry(0, 0, 1280, 1000);
        QVERIFY(QTest::qWaitFor([&] { return window.height() == 1000; }));
        auto *shown = new windowparts::StripPage;
        shown->setObjectName(page);
        shown->stripLeft = stripLeft;
        window.addPage(shown, QString(), QString(), page);
        QCOMPARE(window.currentPage(), shown);
        // The alarm panel is collapsed: only the strip can refuse.
        QCOMPARE(window.isPopupPlaceFree(500, right, 30), free);
    }

    // The program's picture is the window's icon and the About dialog's, opened from the title bar.
    void windowAndAboutShowTheProgramPicture()
    {
        MainWindow window(kxtest::appContext(), nullptr);
        window.show();
        QVERIFY(!window.windowIcon().pixmap(32, 32).isNull());
        QPixmap shown;
        bool opened = false;
        kxtest::whenModal<Widget_About>([&](Widget_About *about) {
            if (!about)
                return;
            opened = true;
            shown = about->iconLabel()->pixmap(Qt::ReturnByValue);
            if (auto *dialog = qobject_cast<QDialog *>(about->window()))
                dialog->reject();
            else
                about->window()->close();
        });
        window.titleBar()->aboutAction()->trigger();
        QVERIFY(opened);
        QVERIFY(!shown.isNull());
        QCOMPARE(shown.size(), QSize(48, 48));
    }

    void aboutShowsNameAndVersion()
    {
        QCOMPARE(Widget_About::programName("/opt/x/client.exe"), QString("client"));
        QCOMPARE(Widget_About::programName("/opt/x/client"), QString("client"));
        QCOMPARE(Widget_About::programName("C:/x/client.EXE"), QString("client.EXE"));
        Widget_About about(Model_AppConfig::instance());
        QVERIFY(about.nameLabel()->text().startsWith(":  "));
        QVERIFY(about.versionLabel()->text().startsWith(":  "));
        QVERIFY(about.emailLabel()->isHidden());
    }

    void splashShowsRepairProgress()
    {
        KxSplashScreen splash;
        splash.updateCurRepairLocalRecFile(2);
        QVERIFY(splash.progressLabel()->isHidden());
        splash.updateRepairLocalRecFiles(0);
        QVERIFY(splash.progressLabel()->isHidden());
        splash.show();
        splash.updateRepairLocalRecFiles(7);
        QCOMPARE(splash.progressLabel()->text(), textById(Text::RepairingRecordFile1Of2).arg(1).arg(7));
        splash.updateCurRepairLocalRecFile(3);
        QCOMPARE(splash.progressLabel()->text(), textById(Text::RepairingRecordFile1Of2).arg(3).arg(7));
    }

    // The splash after the login is the skin's picture with its loading animation running, not an
    // empty rectangle.
    void splashShowsItsPictureAndAnimation()
    {
        KxSplashScreen splash;
        splash.show();
        QVERIFY(QTest::qWaitForWindowExposed(&splash));
        QCOMPARE(splash.pixmap().size(), QSize(598, 366));
        const QImage shown = splash.pixmap().toImage();
        QCOMPARE(shown.pixelColor(299, 300),
                 QImage(pngResourcePath(QStringLiteral("splash/splash"))).pixelColor(299, 300));
        QMovie *movie = nullptr;
        for (QLabel *label : splash.findChildren<QLabel *>())
            movie = label->movie() ? label->movie() : movie;
        QVERIFY(movie && movie->isValid());
        QVERIFY(movie->frameCount() > 1);
        QCOMPARE(movie->state(), QMovie::Running);
        shelltest::screenshot(&splash, QStringLiteral("splash.png"));
    }

    void closingScreenWaitsItsMinimum()
    {
        bool workerRuns = true;
        KxCloseFlash flash(DataBaseWrap::instance(), {[&workerRuns] { return workerRuns; }});
        flash.setMinimumShowMs(300);
        QSignalSpy closed(&flash, &KxCloseFlash::closeMain);
        QElapsedTimer clock;
        clock.start();
        QTest::qWait(600);
        QCOMPARE(closed.count(), 0);  // a worker still runs
        workerRuns = false;
        QCOMPARE(closed.count(), 0);  // the SQL worker still runs
        DataBaseWrap::instance()->stopSqlWork(nullptr);
        QVERIFY(closed.wait(10000));
        QVERIFY(clock.elapsed() >= 300);
    }

    void switchUserNeedsTwoUsers()
    {
        MainWindow window(kxtest::appContext(), nullptr);
        shelltest::clearNotice();
        window.titleBar()->switchUserAction()->trigger();
        QCOMPARE(shelltest::lastNotice(), textById(Text::ThereIsNoOtherUserTo));
    }

    void diskFullNoticeAtMostEvery11Seconds()
    {
        MainWindow window(kxtest::appContext(), nullptr);
        shelltest::clearNotice();
        window.diskFullNotice("/media/rec");
        QCOMPARE(shelltest::lastNotice(), "/media/rec " + textById(Text::DiskIsFull));
        shelltest::clearNotice();
        window.diskFullNotice("/media/rec");
        QVERIFY(shelltest::lastNotice().isEmpty());
    }

    void overflowingTabsGoToTheMenu()
    {
        MainWindow window(kxtest::appContext(), nullptr);
        showMainWindows(&window);
        window.setMinimumSize(0, 0);
        window.showNormal();
        window.setGeometry(0, 0, 800, 600);
        QVERIFY(QTest::qWaitFor([&] { return window.width() == 800; }));
        for (int id : {1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 13, 16, 17, 18})
            window.openSubWindow(id);
        TitleBar *bar = window.titleBar();
        QVERIFY(QTest::qWaitFor([&] { return bar->overflowButton()->isVisible(); }));
        const int hidden = bar->tabCount() - bar->visibleTabCount();
        QVERIFY(hidden > 0);
        QCOMPARE(bar->overflowMenu()->actions().size(), hidden);
        // Picking a hidden tab brings it right behind the home tab and selects it.
        QAction *entry = bar->overflowMenu()->actions().last();
        const QString title = entry->text();
        entry->trigger();
        QCOMPARE(bar->currentIndex(), 1);
        QCOMPARE(bar->tabTitle(1), title);
        QVERIFY(bar->tabAt(1)->isVisible());
    }

    void deviceLoginWindow()
    {
        deviceLoginMode() = 1;
        MainWindow window(kxtest::appContext(), nullptr);
        QVERIFY(!urgentAlarmDialog());
        TitleBar *bar = window.titleBar();
        QVERIFY(!window.homePage());
        QCOMPARE(bar->tabCount(), 3);
        QStringList names;
        for (int i = 0; i < bar->tabCount(); ++i) {
            auto *page = qobject_cast<QWidget *>(bar->tabData(i).value<QObject *>());
            names << page->objectName();
            QVERIFY(!bar->tabAt(i)->isMovable());
            QVERIFY(!bar->tabAt(i)->isClosable());
        }
        names.sort();
        QCOMPARE(names, QStringList({"Mainview", "Remote_Setting", "System_Config"}));
        QCOMPARE(bar->currentIndex(), 0);
        QVERIFY(bar->logoutAction()->isVisible());
        QVERIFY(!bar->userMenu()->actions().contains(bar->switchUserAction()));
        // The settings page keeps only its File tab.
        auto *settings = qobject_cast<Widget_Config *>(window.findPage("System_Config"));
        QVERIFY(settings);
        QCOMPARE(settings->tabWidget()->count(), 1);
        QCOMPARE(settings->tabWidget()->tabText(0), textById(Text::File));
        // Hotkeys do nothing in device-login mode.
        const QWidget *current = window.currentPage();
        QTest::keyClick(&window, Qt::Key_F5);
        QCOMPARE(window.currentPage(), current);
    }
};

KX_TEST(TstWindowParts)
#include "tst_window_parts.moc"
