#include "main_window.h"

#include "alarms/urgent/dialog_alarm.h"
#include "app/language_text_table.h"
#include "app/model_app_config.h"
#include "app/resource_path.h"
#include "device/events/kx_result_event.h"
#include "device/events/q_dev_data_event.h"
#include "shell/alarm_panel_dock.h"
#include "shell/kx_homepage.h"
#include "shell/kx_splash_screen.h"
#include "shell/page_registry.h"
#include "shell/shell_hooks.h"
#include "shell/shell_page.h"
#include "shell/title_bar.h"
#include "shell/widget_config.h"
#include "widgets/dialog_base.h"
#include "widgets/model_msg_helper.h"

#include <QImage>
#include <QLabel>
#include <QResizeEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

QPointer<MainWindow> &firstMain()
{
    static QPointer<MainWindow> window;
    return window;
}

// The pages the shell itself provides, unless a page area registered its own.
void registerBuiltInPages()
{
    if (!kxshell::hasPageFactory(11))
        kxshell::registerPageFactory(11, &kxshell::constructPage<Widget_Config>);
}

QString iconPath(const QString &name)
{
    return pngResourcePath(name, true, QStringLiteral("svg"));
}

}  // namespace

MainWindow::MainWindow(const AppContext &context, QWidget *parent)
    : MainWindow(context, MainWindowServices(), parent)
{
}

MainWindow::MainWindow(const AppContext &context, MainWindowServices services, QWidget *parent)
    : KXWindBase(context, parent, false), m_services(std::move(services))
{
    if (!firstMain())
        firstMain() = this;
    setMainWindowBase(this);
    registerBuiltInPages();
    MainWindow::initData();
    MainWindow::createWidgets();
    MainWindow::createLayout();
    restoreWindowStatus();
    MainWindow::connectSignals();
    for (const kxshell::FeaturePageInfo &info : kxshell::pageMap())
        m_pageMap.insert(info.id, info.objectName);
    encodePaneImage(QStringLiteral("common/Loading"), &m_loadingImage);
    encodePaneImage(QStringLiteral("common/normal"), &m_normalImage);
    if (m_services.windowBuilt)
        m_services.windowBuilt(this);
}

MainWindow *MainWindow::firstMainWindow()
{
    return firstMain().data();
}

void MainWindow::encodePaneImage(const QString &name, QBuffer *buffer)
{
    const QImage image(bmpResourcePath(name));
    buffer->open(QIODevice::WriteOnly);
    image.save(buffer, "BMP");
    buffer->close();
}

void MainWindow::createWidgets()
{
    if (deviceLoginMode() != 0) {
        addFeaturePage(kxshell::createPage(0, context(), this), QStringLiteral("Mainview"),
                       iconPath("home/Header/MainViewTab"), iconPath("home/Header/MainViewTab_on"),
                       textById(Text::LiveView_132));
        addFeaturePage(kxshell::createPage(11, context(), this), QStringLiteral("System_Config"),
                       iconPath("home/Header/SystemTab"), iconPath("home/Header/SystemTab_on"),
                       textById(Text::LocalSettings));
        // The device's remote settings come from the web configuration area; without it the page
        // says that they are not available.
        QWidget *web = m_services.remoteSettingFactory ? m_services.remoteSettingFactory(this) : nullptr;
        if (!web) {
            auto *label = new QLabel(textById(Text::TheRemoteSettingsOfTheDevice), this);
            label->setObjectName(QStringLiteral("remoteSettingStandIn"));
            label->setAlignment(Qt::AlignCenter);
            web = label;
        }
        addFeaturePage(web, QStringLiteral("Remote_Setting"), iconPath("home/Header/DeviceTab"),
                       iconPath("home/Header/DeviceTab_on"), textById(Text::RemoteSetting));
        // A device that plays back its recordings also gets the remote playback page.
        if (m_services.loginDeviceCanPlayBack && m_services.loginDeviceCanPlayBack()) {
            if (QWidget *playback = kxshell::createPage(1, context(), this))
                addFeaturePage(playback, QStringLiteral("Remote_PlayBack"),
                               iconPath("home/Header/RemotePBTab"), iconPath("home/Header/RemotePBTab_on"),
                               textById(Text::RemotePlayback_216));
        }
        titleBar()->selectTab(0);
    } else {
        m_homePage = new KXHomepage(context().config(), this);
        addPage(m_homePage, iconPath("home/Header/HomeTab"), iconPath("home/Header/HomeTab_on"),
                textById(Text::Home));
    }
    // The local record-file player window, one for the whole run; without the local files area it
    // says that it plays nothing.
    const kxshell::RecordPlayerBody &player = kxshell::recordPlayerBody();
    QWidget *playerBody = player.create ? player.create() : nullptr;
    if (!playerBody) {
        auto *label = new QLabel(textById(Text::TheLocalRecordFilePlayerIs));
        label->setAlignment(Qt::AlignCenter);
        label->setObjectName(QStringLiteral("localPlayerBody"));
        label->setMinimumSize(640, 400);
        playerBody = label;
    }
    m_playerWindow = new Dialog_Base(playerBody, textById(Text::Player), nullptr, false, 0);
    connect(m_playerWindow.data(), &Dialog_Base::sendCloseReq, playerBody,
            [playerBody, closed = player.closed] {
                if (closed)
                    closed(playerBody);
            });
    m_playerWindow->hide();
    m_widgetsCreated = true;
}

Dialog_Alarm *MainWindow::urgentAlarm() const
{
    return m_urgentAlarm;
}

KxCloseFlash *MainWindow::closingScreen() const
{
    return m_closeFlash;
}

MainWindow::~MainWindow()
{
    kxshell::releaseDeviceLibraries();
    OnStopWait();
    delete m_playerWindow.data();
    if (m_closeFlash)
        delete m_closeFlash.data();
}

QWidget *MainWindow::findPage(const QString &objectName) const
{
    for (QWidget *page : pages()) {
        if (page->objectName() == objectName)
            return page;
    }
    const QList<QWidget *> all = openPages();
    for (QWidget *page : all) {
        if (page->objectName() == objectName)
            return page;
    }
    return nullptr;
}

void MainWindow::addFeaturePage(QWidget *page, const QString &objectName, const QString &normalIcon,
                                const QString &activeIcon, const QString &title)
{
    if (!page)
        return;
    page->setObjectName(objectName);
    auto *window = qobject_cast<KXWindBase *>(page->parentWidget());
    if (!window)
        return;
    window->addPage(page, normalIcon, activeIcon, title);
    // addPage may have refused the page (live-view limit) or raised an equal one.
    if (window->pageStack()->indexOf(page) < 0) {
        delete page;
        return;
    }
    pageList().append(page);
}

// Creates or raises the feature page of a page id.
void MainWindow::openSubWindow(int id, bool btn)
{
    const QString name = m_pageMap.value(id);
    if (name.isEmpty())
        return;
    // Hotkeys and requests from other pages come here as well as the home page's tiles.
    if (!kxshell::pageAllowed(id)) {
        context().notices().showNotice(textById(Text::ThisPageNeedsARightThat), NoticeKind::Warning);
        return;
    }
    if (QWidget *found = findPage(name)) {
        bool raise = true;
        bool limitNotice = false;
        if (name == QLatin1String("Mainview")) {
            const bool here = pageStack()->indexOf(found) >= 0;
            raise = (btn && here) || liveViewLimitReached();
            limitNotice = raise && !(btn && here);
        }
        if (raise) {
            if (limitNotice)
                context().notices().showNotice(textById(Text::AtMostFourLiveViewsCan), NoticeKind::Warning);
            KXWindBase *window = windowOf(found);
            if (window == this && !isHidden()) {
                this->raise();
                show();
            }
            if (window) {
                window->titleBar()->selectTabByData(QVariant::fromValue(static_cast<QObject *>(found)));
                window->pageStack()->setCurrentWidget(found);
            }
            return;
        }
    }
    if (id == 0 && liveViewLimitReached()) {
        context().notices().showNotice(textById(Text::AtMostFourLiveViewsCan), NoticeKind::Warning);
        return;
    }
    const kxshell::FeaturePageInfo info = kxshell::pageInfo(id);
    QWidget *page = kxshell::createPage(id, context(), this);
    addFeaturePage(page, info.objectName, iconPath(info.icon), iconPath(info.icon + QStringLiteral("_on")),
                   textById(info.titleText));
}

void MainWindow::applyUserRights()
{
    if (m_homePage)
        m_homePage->OnUserChangeResponse();
    const QList<QPointer<QWidget>> open = pageList();
    for (const QPointer<QWidget> &page : open) {
        const int id = page ? kxshell::pageInfoByName(page->objectName()).id : -1;
        if (id < 0 || kxshell::pageAllowed(id))
            continue;
        if (KXWindBase *window = windowOf(page))
            window->closePage(page);
    }
}

// After a device login the playback page plays nothing behind the device's live or web page.
void MainWindow::pageShown(QWidget *page, int)
{
    if (!m_widgetsCreated || !page || deviceLoginMode() == 0)
        return;
    const QString name = page->objectName();
    if (name != QLatin1String("Mainview") && name != QLatin1String("Remote_Setting"))
        return;
    if (auto *playback = dynamic_cast<ShellPage *>(findPage(QStringLiteral("Remote_PlayBack"))))
        playback->stopEveryPane();
}

void MainWindow::showAlarmPopupButton()
{
    if (m_statusBar)
        m_statusBar->setAlarmPopupButtonVisible(true);
}

void MainWindow::showLocalVideoPlayer()
{
    if (!m_playerWindow)
        return;
    m_playerWindow->activateWindow();
    m_playerWindow->raise();
    m_playerWindow->show();
}

void MainWindow::playLocalRecordFile(const QString &filePath)
{
    if (filePath.isEmpty() || !m_playerWindow || m_playerWindow->isVisible())
        return;
    m_playerWindow->show();
    const kxshell::RecordPlayerBody &player = kxshell::recordPlayerBody();
    if (player.addFile)
        player.addFile(m_playerWindow->contentWidget(), filePath);
}

void openLocalVideoPlayer(const QString &filePath)
{
    if (MainWindow *main = MainWindow::firstMainWindow())
        main->playLocalRecordFile(filePath);
}

void showMainWindows(MainWindow *main)
{
    if (!main)
        return;
    main->maxWindowRespone();
    main->show();
    for (const QPointer<KXWindBase> &window : main->detachedWindows()) {
        if (window)
            window->show();
    }
}

// ---- alarm panel ------------------------------------------------------------------------------

void MainWindow::createLayout()
{
    m_statusBar = new Widget_StatusBar(context(), false, true);
    m_alarmDock = new KxDockWidget(this);
    m_alarmDock->setTitleWidget(m_statusBar);
    QWidget *tables = m_services.alarmTablesFactory ? m_services.alarmTablesFactory(this) : new QWidget;
    tables->setObjectName(QStringLiteral("alarmTables"));
    m_alarmDock->setContentWidget(tables);
    tables->hide();
    // Placed as a collapse places it.
    m_alarmDock->setGeometry(0, height() - 31, width(), 30);
    m_alarmDock->raise();
    setLayout(outerLayout());
    // The saved options (off in device-login mode) take effect now.
    btnAlarmSoundClicked(m_statusBar->soundOn());
    btnAlarmPopupClicked(m_statusBar->popupOn());
    if (deviceLoginMode() != 0)
        return;
    m_urgentAlarm = new Dialog_Alarm(textById(Text::DeviceLogAlarm), this);
    setUrgentAlarmDialog(m_urgentAlarm);
    setAlarmPos();
    m_urgentAlarm->hide();
}

void MainWindow::resizeEvent(QResizeEvent *event)
{
    KXWindBase::resizeEvent(event);
    if (m_alarmDock && m_alarmDock->parentWidget() == this) {
        const int h = m_alarmDock->height();
        m_alarmDock->setGeometry(0, height() - h, width(), h);
        m_alarmDock->raise();
    }
    fitContentAboveAlarmPanel();
    setAlarmPos();
    m_webPageWidth = width() - 2;
    m_webPageHeight = height() - 88;
    emit WebPageSizeChange(m_webPageWidth, m_webPageHeight);
}

void MainWindow::fitContentAboveAlarmPanel()
{
    int reserved = 30;
    if (m_alarmDock && m_alarmDock->parentWidget() == this && m_statusBar && !m_statusBar->isMaximised() &&
        m_alarmDock->contentWidget() && !m_alarmDock->contentWidget()->isHidden())
        reserved = qMax(reserved, m_alarmDock->height());
    contentFrame()->setFixedHeight(qMax(0, height() - reserved));
}

// The urgent alarm dialog sits at the right edge, directly above the alarm panel's dock.
void MainWindow::setAlarmPos()
{
    if (deviceLoginMode() != 0 || !m_urgentAlarm || !m_alarmDock)
        return;
    m_urgentAlarm->move(width() - m_urgentAlarm->width(),
                        height() - m_alarmDock->height() - m_urgentAlarm->height());
    m_urgentAlarm->raise();
}

void MainWindow::deleteUrgentAlarm()
{
    delete m_urgentAlarm.data();
}

// The Alarm button always brings the alarm table to the front of the panel's body.
void MainWindow::btnAlarmClicked()
{
    emit alarmTablePageRequested(0);
}

void MainWindow::btnAlarmPopupClicked(bool bopen)
{
    if (m_services.alarmPopupSwitch)
        m_services.alarmPopupSwitch(bopen);
}

void MainWindow::btnAlarmSoundClicked(bool bopen)
{
    if (m_services.alarmSoundSwitch)
        m_services.alarmSoundSwitch(bopen);
}

void MainWindow::btnClearClicked()
{
    if (m_services.clearAlarms)
        m_services.clearAlarms();
}

void MainWindow::btnHideClicked(bool status)
{
    if (status) {
        m_alarmDock->setGeometry(0, height() - 31, width(), 30);
        m_alarmDock->contentWidget()->hide();
    } else {
        m_alarmDock->setGeometry(0, height() - 230, width(), 230);
        m_alarmDock->contentWidget()->show();
    }
    m_alarmDock->raise();
    fitContentAboveAlarmPanel();
    hideAlarmPartsTheDeviceLacks();
    setAlarmPos();
}

void MainWindow::hideAlarmPartsTheDeviceLacks()
{
    bool hasAlarmIn = true;
    bool hasPir = true;
    if (deviceLoginMode() == 0 || !m_services.loginDeviceAlarmParts ||
        !m_services.loginDeviceAlarmParts(hasAlarmIn, hasPir))
        return;
    if (!hasAlarmIn)
        emit HideIoAlarm();
    if (!hasPir)
        emit HidePirAlarm();
}

void MainWindow::btnMaxClicked()
{
    m_statusBar->setDockedButtons(false);
    m_statusBar->setMaximised(true);
    m_alarmDock->contentWidget()->show();
    contentFrame()->layout()->setContentsMargins(0, 0, 0, 0);
    // Docked, the panel becomes a page of this window; already a tab, that tab is only raised.
    if (pages().indexOf(m_alarmDock) < 0)
        m_alarmDock->setParent(this);
    insertPage(titleBar()->currentIndex() + 1, m_alarmDock, iconPath("home/Header/AlarmTab"),
               iconPath("home/Header/AlarmTab_on"), textById(Text::Alarm), true);
    m_alarmDock->show();
    fitContentAboveAlarmPanel();
    hideAlarmPartsTheDeviceLacks();
    setAlarmPos();
}

void MainWindow::dockAlarmPanel(QWidget *panel)
{
    panel->setParent(this);
    m_statusBar->setDockedButtons(true);
    m_statusBar->setMaximised(false);
    if (m_statusBar->isHide()) {
        panel->setGeometry(0, height() - 31, width(), 30);
        m_alarmDock->contentWidget()->hide();
    } else {
        panel->setGeometry(0, height() - 230, width(), 230);
        m_alarmDock->contentWidget()->show();
    }
    panel->show();
    panel->raise();
    fitContentAboveAlarmPanel();
    emit moveAlarmBar();
}

// y and x (the pop-up's right edge) are global: the window may stand anywhere on the screen.
bool MainWindow::isPopupPlaceFree(int y, int x, int height)
{
    const int top = y - mapToGlobal(QPoint(0, 0)).y();
    const int limit = this->height() - 230 - (m_statusBar ? m_statusBar->height() : 0);
    const bool fits = top < limit && top + height < limit;
    bool free = true;
    if (m_alarmDock && m_alarmDock->contentWidget() && m_alarmDock->contentWidget()->isVisible())
        free = fits;
    // The live view's face-alarm strip keeps the pop-ups to its left.
    QWidget *page = currentPage();
    if (page && page->objectName() == QLatin1String("Mainview")) {
        if (auto *shellPage = dynamic_cast<ShellPage *>(page)) {
            const int stripLeft = shellPage->faceAlarmStripLeft();
            if (stripLeft != 0 && x > stripLeft)
                free = false;
        }
    }
    return free;
}
