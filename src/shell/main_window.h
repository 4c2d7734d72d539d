#pragma once

#include "alarms/urgent/dialog_alarm.h"
#include "app/app_context.h"
#include "shell/kx_wind_base.h"
#include "shell/main_window_services.h"
#include "shell/shell_services.h"

#include <QBuffer>
#include <QDateTime>
#include <QMap>
#include <QPointer>

#include "widgets/dialog_base.h"

#include <functional>

class Widget_StatusBar;
class KxDockWidget;
class Dialog_Base;
class KXHomepage;
class KxCloseFlash;

// The first top-level window of the client and the owner of its feature pages: a home page of
// tiles (account mode) or the device's fixed pages (device-login mode), the page map that turns a
// page id into a page, the alarm panel, the start-up wait, lock, hotkeys and the orderly shut-down.
// It keeps the application context it is given and hands it to every page it builds, and calls the
// services the start-up hands it for what the areas above the shell do.
class MainWindow : public KXWindBase {
    Q_OBJECT
public:
    explicit MainWindow(const AppContext &context, QWidget *parent = nullptr);
    MainWindow(const AppContext &context, MainWindowServices services, QWidget *parent = nullptr);
    ~MainWindow() override;

    static MainWindow *firstMainWindow();

    QWidget *findPage(const QString &objectName) const;
    void addFeaturePage(QWidget *page, const QString &objectName, const QString &normalIcon,
                        const QString &activeIcon, const QString &title);
    QBuffer *paneImageBuffer(bool normal) { return normal ? &m_normalImage : &m_loadingImage; }
    void showAlarmPopupButton();
    void showLocalVideoPlayer();
    Dialog_Base *localPlayerWindow() const { return m_playerWindow; }
    // Plays a local record file in the player window: shows the window and hands the file to its
    // body when it is hidden; ignored while it is open or for an empty path.
    void playLocalRecordFile(const QString &filePath);
    // Account mode: starts the loads that end with the start-up event, or posts the event itself when
    // the services have no loader.
    void startStartupLoads();
    // Logs every device out (the services' log-out; nothing without it).
    void logoutAllDevices();

    // Start-up: the wait the start-up code runs while the loads post their events.
    void waitForStartup(int minimumMs = 4000, int limitMs = 600000);
    // The start-up wait of an account-mode start: once the start-up has finished (and only then) the
    // alarm panel offers its pop-up video switch. Returns whether it finished.
    bool completeStartupWait(int minimumMs = 4000, int limitMs = 600000);
    bool isStartupFinished() const { return m_startupFinished; }
    void setStartupFinished(bool finished) { m_startupFinished = finished; }
    bool isLocked() const { return m_locked; }

    // Hotkeys: key index -> action, built afresh from the settings.
    QMap<int, int> hotkeyActionMap() const;
    void runHotkeyAction(int action);

    KXHomepage *homePage() const { return m_homePage; }
    // After a change of the logged-in user: the home page's tiles follow his rights, and every open
    // page he may not have is closed, in whatever window it is.
    void applyUserRights();
    KxDockWidget *alarmDock() const { return m_alarmDock; }
    Widget_StatusBar *statusBar() const { return m_statusBar; }
    // The urgent alarm dialog (account mode, until shut-down deletes it).
    Dialog_Alarm *urgentAlarm() const;
    KxCloseFlash *closingScreen() const;
    QString lastP2pText() const { return m_lastP2pText; }
    // The area a page of the window gets (its width less 2, its height less 88), kept on every
    // resize and announced by WebPageSizeChange.
    QSize webPageSize() const { return QSize(m_webPageWidth, m_webPageHeight); }

    // The window-state store (statusConfig): written at an orderly close, read by the constructor.
    void saveWindowStatus();
    void restoreWindowStatus();

signals:
    void stopWait();
    void HideIoAlarm();
    void HidePirAlarm();
    // The alarm panel's body is to show that page of its tables (0: the alarm table).
    void alarmTablePageRequested(int index);
    void resizeBtnsReq(int);
    void WebPageSizeChange(int width, int Height);

public slots:
    void openSubWindow(int id, bool btn);
    void openSubWindow(int id) { openSubWindow(id, true); }
    void OnStopWait();
    void closeWindowRespone();
    void btnAlarmClicked();
    void setAlarmPos();
    void quitMain();
    // A record disk is full: the notice (drive letter and text 1240) at most once in 11 seconds.
    void diskFullNotice(const QString &path);

private slots:
    void btnHideClicked(bool status);
    void btnMaxClicked();
    void btnClearClicked();
    void btnAlarmSoundClicked(bool bopen);
    void LockResponse();
    void UnlockResponse();
    void btnAlarmPopupClicked(bool bopen);

public:
    void pageShown(QWidget *page, int index) override;
    bool isPopupPlaceFree(int y, int x, int height) override;

protected:
    void initData() override;
    void createWidgets() override;
    void connectSignals() override;
    void createLayout() override;
    void initWindow() override {}
    // The P2P progress texts (event 1050) come from the device layer's callback thread; the start-up
    // event (1039) is queued behind the start-up's last loads by the start-up chain.
    void customEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void dockAlarmPanel(QWidget *panel) override;

private:
    // Device-login mode: the alarm panel hides the alarm-input and PIR parts the device lacks.
    void hideAlarmPartsTheDeviceLacks();
    // The page area ends above the docked alarm panel: the bar's strip while it is collapsed, the
    // whole panel while it is open, so that the panel never covers a page's buttons.
    void fitContentAboveAlarmPanel();
    void finalClose();
    void deleteUrgentAlarm();
    void encodePaneImage(const QString &name, QBuffer *buffer);

    MainWindowServices m_services;
    KxDockWidget *m_alarmDock = nullptr;
    KXHomepage *m_homePage = nullptr;
    Widget_StatusBar *m_statusBar = nullptr;
    bool m_panelHidden = true;
    bool m_panelAutoHide = false;
    bool m_startupFinished = false;
    bool m_widgetsCreated = false;
    bool m_locked = false;
    QMap<int, QString> m_pageMap;
    QBuffer m_loadingImage;
    QBuffer m_normalImage;
    bool m_closePending = true;
    QString m_lastP2pText;
    QDateTime m_lastDiskFullNotice;
    int m_webPageWidth = 0;
    int m_webPageHeight = 0;
    QPointer<Dialog_Base> m_playerWindow;
    QPointer<KxCloseFlash> m_closeFlash;
    QPointer<Dialog_Alarm> m_urgentAlarm;
};

// Plays a local record file in the local record-file player window: shows the window and hands it
// the file when it is hidden; ignored while it is open or for an empty path.
void openLocalVideoPlayer(const QString &filePath);

// Maximises and shows the main window, then every detached window in list order.
void showMainWindows(MainWindow *main);
