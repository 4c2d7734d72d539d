// The main window's life after construction: start-up wait and events, lock, hotkeys and the
// orderly shut-down with its closing screen.
#include "main_window.h"

#include "app/language_text_table.h"
#include "app/model_app_config.h"
#include "database/data_base_wrap.h"
#include "logs/kx_log.h"
#include "device/events/kx_result_event.h"
#include "device/events/q_dev_data_event.h"
#include "shell/alarm_panel_dock.h"
#include "shell/hotkey_table.h"
#include "shell/kx_homepage.h"
#include "shell/kx_splash_screen.h"
#include "shell/lock_strip.h"
#include "widgets/model_msg_helper.h"
#include "shell/shell_hooks.h"
#include "shell/shell_page.h"
#include "shell/shell_services.h"
#include "shell/title_bar.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTimer>

void MainWindow::startStartupLoads()
{
    if (m_services.startupLoader)
        m_services.startupLoader(this);
    else
        QCoreApplication::postEvent(this, new QEvent(QEvent::Type(KxEventType::StartupLoaded)));
}

void MainWindow::logoutAllDevices()
{
    if (m_services.logoutAllDevices)
        m_services.logoutAllDevices();
}

void MainWindow::initData()
{
    m_panelHidden = true;
    m_panelAutoHide = false;
    m_startupFinished = false;
}

void MainWindow::connectSignals()
{
    if (m_homePage)
        connect(m_homePage, &KXHomepage::openPageRequest, this, qOverload<int>(&MainWindow::openSubWindow));
    connect(m_statusBar, &Widget_StatusBar::AlarmClicked, this, &MainWindow::btnAlarmClicked);
    connect(m_statusBar, &Widget_StatusBar::HideClicked, this, &MainWindow::btnHideClicked);
    connect(m_statusBar, &Widget_StatusBar::MaxClicked, this, &MainWindow::btnMaxClicked);
    connect(m_statusBar, &Widget_StatusBar::ClearClicked, this, &MainWindow::btnClearClicked);
    connect(m_statusBar, &Widget_StatusBar::AlarmSoundClicked, this, &MainWindow::btnAlarmSoundClicked);
    connect(this, &KXWindBase::closeWindowRequest, this, &MainWindow::closeWindowRespone);
    connect(this, &KXWindBase::moveAlarmBar, this, &MainWindow::setAlarmPos);
    connect(titleBar(), &TitleBar::lockApp, this, &MainWindow::LockResponse);
    connect(lockPage(), &LockStrip::UnlockApp, this, &MainWindow::UnlockResponse);
    connect(m_statusBar, &Widget_StatusBar::RestoreClicked, titleBar(), &TitleBar::RestoreAlarm);
    connect(m_statusBar, &Widget_StatusBar::AlarmPopupClicked, this, &MainWindow::btnAlarmPopupClicked);
    connect(m_alarmDock, &KxDockWidget::hideChanged, m_statusBar, &Widget_StatusBar::setAutoHide);
}

// Serves events until the start-up has finished and at least minimumMs have passed, or limitMs have
// passed (monotonic clock). Each turn waits for the next event (a timer wakes it at least every 100 ms
// and once the minimum is over), so the wait takes no CPU from the loading beside it: processing the
// pending events and returning at once would turn this loop into a busy spin for the whole wait.
void MainWindow::waitForStartup(int minimumMs, int limitMs)
{
    m_startupFinished = false;
    QElapsedTimer clock;
    clock.start();
    QTimer wake;
    wake.start(100);
    QTimer minimum;
    minimum.setSingleShot(true);
    minimum.start(minimumMs + 1);
    while (clock.elapsed() < limitMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        if (m_startupFinished && clock.elapsed() > minimumMs)
            break;
    }
}

bool MainWindow::completeStartupWait(int minimumMs, int limitMs)
{
    waitForStartup(minimumMs, limitMs);
    if (m_startupFinished && deviceLoginMode() == 0)
        showAlarmPopupButton();
    return m_startupFinished;
}

void MainWindow::customEvent(QEvent *event)
{
    const int type = int(event->type());
    if (type == KxEventType::StartupLoaded) {
        if (deviceLoginMode() == 0 && m_services.startRecordRepair) {
            QPointer<MainWindow> self = this;
            m_services.startRecordRepair(this, [self] {
                if (self)
                    self->m_startupFinished = true;
            });
        } else {
            m_startupFinished = true;
        }
        return;
    }
    if (type == KxEventType::P2pProgress) {
        auto *devEvent = static_cast<QDevDataEvent *>(event);
        const QString text = devEvent->data ? QString::fromUtf8(devEvent->data) : QString();
        if (!m_lastP2pText.isEmpty() && text.contains(QLatin1String("success")) &&
            m_services.renewP2pConnections)
            m_services.renewP2pConnections();
        m_lastP2pText = text;
    }
}

void MainWindow::diskFullNotice(const QString &path)
{
    const QDateTime now = QDateTime::currentDateTime();
    if (m_lastDiskFullNotice.isValid() && m_lastDiskFullNotice.msecsTo(now) <= 11000)
        return;
    // The record disk by its folder, as the record-disk list names it (a drive letter elsewhere,
    // which the first character of a folder here is not).
    context().notices().showNotice(
        QDir::toNativeSeparators(path) + QLatin1Char(' ') + textById(Text::DiskIsFull), NoticeKind::Error);
    m_lastDiskFullNotice = now;
}

void MainWindow::LockResponse()
{
    m_locked = true;
    m_alarmDock->setEnabled(false);
    if (m_homePage)
        m_homePage->setTilesInactive(true);
}

void MainWindow::UnlockResponse()
{
    m_locked = false;
    m_alarmDock->setEnabled(true);
    if (m_homePage)
        m_homePage->setTilesInactive(false);
}

QMap<int, int> MainWindow::hotkeyActionMap() const
{
    QMap<int, int> map;
    const Model_AppConfig &config = context().config();
    const QVector<kxshell::HotkeyAction> &actions = kxshell::hotkeyActions();
    for (int action = 0; action < actions.size(); ++action)
        map.insert(config.readIntSetting(actions.at(action).setting), action);
    return map;
}

void MainWindow::runHotkeyAction(int action)
{
    if (deviceLoginMode() != 0)
        return;
    switch (action) {
        case 0:
            emit MAXWindowHotKeyReq();
            break;
        case 1:
            openSubWindow(0, true);
            break;
        case 2:
            openSubWindow(1, true);
            break;
        case 3:
            openSubWindow(11, true);
            break;
        case 4:
            if (m_statusBar)
                m_statusBar->btnMaxClicked();
            break;
        case 5:
            openSubWindow(8, true);
            break;
        case 6:
            openSubWindow(6, true);
            break;
        case 7:
            titleBar()->openlock();
            break;
        case 8:
            titleBar()->switchUser();
            break;
        case 9:
            if (m_statusBar)
                m_statusBar->btnAlarmSoundClicked();
            break;
        case 10: {
            openSubWindow(10, true);
            QWidget *page = findPage(QStringLiteral("Local_Record"));
            if (!page)
                context().notices().showNotice(textById(Text::NoChannelIsSetUpFor), NoticeKind::Warning);
            else if (ShellPage *recording = dynamic_cast<ShellPage *>(page))
                recording->toggleRecordAll();
            break;
        }
        default:
            break;
    }
}

void MainWindow::keyPressEvent(QKeyEvent *event)
{
    if (m_locked)
        return;
    const int index = kxshell::hotkeyIndex(event->key(), event->modifiers());
    if (index < 0) {
        KXWindBase::keyPressEvent(event);
        return;
    }
    const QMap<int, int> map = hotkeyActionMap();
    const auto found = map.constFind(index);
    if (found != map.constEnd())
        runHotkeyAction(*found);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (m_closePending) {
        m_closePending = false;
        closeWindowRespone();
    }
    event->accept();
}

// The orderly shut-down, first stage: pages finish, the layout is saved, the closing screen waits
// for the worker threads before it closes every window.
void MainWindow::closeWindowRespone()
{
    m_closePending = false;
    if (m_services.stopAlarmCache)
        m_services.stopAlarmCache();
    if (deviceLoginMode() != 0) {
        logoutAllDevices();
        deleteUrgentAlarm();
        if (DataBaseWrap *worker = context().database())
            worker->stopSqlWork(nullptr);
        finalClose();
        return;
    }
    // Local recording stops on its own thread and then reaches quitMain; without it, straight on.
    if (m_services.stopRecording) {
        QPointer<MainWindow> self = this;
        m_services.stopRecording([self] {
            if (self)
                self->quitMain();
        });
    } else {
        QTimer::singleShot(0, this, &MainWindow::quitMain);
    }
    // The layout is read before the pages finish: a page that stops its panes when it finishes would
    // otherwise save an empty grid.
    saveWindowStatus();
    const QList<QWidget *> open = openPages();
    for (QWidget *page : open) {
        if (ShellPage *p = dynamic_cast<ShellPage *>(page))
            p->finishForShutdown();
    }
    if (!m_closeFlash) {
        m_closeFlash = new KxCloseFlash(context().database(), m_services.workerChecks, nullptr);
        connect(m_closeFlash, &KxCloseFlash::closeMain, this, &MainWindow::finalClose);
        m_closeFlash->show();
    }
}

void MainWindow::quitMain()
{
    if (deviceLoginMode() == 0)
        logoutAllDevices();
    deleteUrgentAlarm();
    // The log-out row joins the last batch (the log writes nothing in device-login mode).
    context().log().logLogout();
    // One last batch of the whole SQL queue, then the worker's thread ends; the closing screen
    // waits for it, so no queued row (the operation log's last entries) is lost.
    if (DataBaseWrap *worker = context().database())
        worker->stopSqlWork(nullptr);
}

void MainWindow::finalClose()
{
    m_closePending = false;
    const QList<QPointer<KXWindBase>> windows = detachedWindows();
    for (const QPointer<KXWindBase> &window : windows) {
        if (window)
            window->close();
    }
    close();
}

void MainWindow::OnStopWait()
{
    const QString folder = context().config().facePictureCacheFolder();
    qInfo() << "face filePath: " << folder;
    if (!folder.isEmpty() && QDir(folder).exists())
        kxshell::removeFaceFolder(folder, Model_AppConfig::dataFolder());
    if (kxshell::restartFlag()) {
        kxshell::restartFlag() = false;
        kxshell::restartProgram();
    }
}
