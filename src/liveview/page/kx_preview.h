// The live-view page: the device tree, the saved views and the PTZ panel on the left, the grid of
// live panes with its control bar on the right. The page opens channels from the tree, switches
// layouts and pages, runs tours of saved views, saves the grid as a view and relays the PTZ panel's
// requests to the channel of the selected pane. Parts it owns: the switches of its control bar
// (LiveSwitches), the PTZ relay with the lens modes and the preset cruise (LivePtzRelay) and the
// stream bar of device-login mode (LoginStreamBar). GUI thread only.
#pragma once

#include "app/app_context.h"
#include "liveview/page/live_ptz_relay.h"
#include "liveview/page/live_switches.h"
#include "liveview/page/login_stream_bar.h"
#include "shell/shell_page.h"

#include <QFrame>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>

class CheckCurrentPassword;
class DeviceIteminfo;
class KXVideoScreen;
class KXVideoScreenLayoutManager;
class KXVideoScreenLayoutMenu;
class KXView;
class KxVolumeWidget;
class LiveChannel;
class LiveChannelCache;
class PTZControlWidget;
class PreviewDevList;
class PreviewTree;
class PreviewVideo;
class PreviewVideoFrame;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidgetItem;
class QPushButton;
class QStackedWidget;
class QToolButton;
class SSToolButton;
class kxChannelData;
class kxDev;
class kxItemData;
class kxTreeItem;
class kxTreeModelProxy;
class previewPTZ;
class previewtreelist;

// Tour plan id -> whether a tour of it runs now (the tour editor refuses to change a running plan).
QMap<qint64, bool> &runningTourPlans();

class KXPreview : public QFrame, public ShellPage {
    Q_OBJECT
public:
    // A bottom-bar button shows the named 48-pixel sprite strip, or the fallback text when the skin
    // has no such picture.
    static void skinBarButton(QToolButton *button, const QString &sprite, const QString &fallback);
    // The page hands the context's services on to its parts, panels and grid; the layouts are the
    // table its layout chooser and tours name by index.
    KXPreview(const AppContext &context, KXVideoScreenLayoutManager &layouts, QWidget *parent = nullptr);
    ~KXPreview() override;

    KXVideoScreen *grid() const { return m_grid; }
    int faceAlarmStripLeft() const override;
    PreviewTree *groupTree() const { return m_pGroupTree; }
    // The device-login channel list (empty in account mode).
    PreviewDevList *channelList() const { return m_pListCh; }
    // The stream buttons of device-login mode: 0 main, 1 sub, 2 mobile.
    QToolButton *streamButton(int stream) const;
    previewtreelist *viewList() const { return m_pListView; }
    PTZControlWidget *ptzControl() const { return m_pPtzControl; }
    previewPTZ *lensPanel() const { return m_pPtzNewIPCControl; }
    bool alarmEasyMode() const { return m_switches->alarmEasyMode(); }
    KXVideoScreenLayoutMenu *layoutMenu() const { return m_layoutMenu; }
    LiveChannelCache *channels() const { return m_channels; }
    int currentLayoutIndex() const { return m_layoutIndex; }
    bool tourRunning() const { return m_tourRunning; }
    QTimer *tourTimer() const { return m_tourTimer; }
    QTimer *cruiseTimer() const { return m_ptzRelay->cruiseTimer(); }
    QWidget *button(const char *objectName) const;
    // Runs the password question of the USB switch and answers its result (1 accepted); by default a
    // modal dialog. Tests answer it themselves.
    using PasswordAsker = std::function<int(CheckCurrentPassword *dialog)>;
    void setPasswordAsker(PasswordAsker asker) { m_passwordAsker = std::move(asker); }

    // ShellPage
    void pageHidden() override;
    void pageShown() override;
    void pageClosing() override;
    void finishForShutdown() override;
    void saveViewStatus(MainviewStatus *status) override;
    void restoreViewStatus(const MainviewStatus &status) override;
    void closeDetachedScreen() override;

    // Device talk of a device item: starts one, or stops the one it holds (LiveSwitches).
    void toggleDeviceTalk(DeviceIteminfo *device) { m_switches->toggleDeviceTalk(device); }
    // Light and buzzer switches of the selected pane's channel (device parameter page 715).
    void queryLightState() { m_switches->queryLightState(); }
    void sendLightState(const QJsonObject &parameters) { m_switches->sendLightState(parameters); }
    // The lens modes of a recorder's channels: the lens pane's entry goes to both lens panels.
    void applyLensParams(const QJsonObject &reply) { m_ptzRelay->applyLensParams(reply); }
    // Answer hooks of the lens-mode messages; user names the page by its receiver id. They run on a
    // device-layer thread and only parse and post.
    static void PTZQueryCallBack(const char *data, int length, void *user)
    {
        LivePtzRelay::queryAnswerHook(data, length, user);
    }
    static void PTZSetCallBack(uint32_t handle, const char *data, int length, void *user)
    {
        LivePtzRelay::setAnswerHook(handle, data, length, user);
    }

signals:
    void ParsePTZJsonData(const QJsonObject &obj);
    void sendPTZJSonDataRes(bool bSuccess);

public slots:
    void OnBtnShowOrHide();
    void OnLeftCurWidgetChange();
    void SearchFilter();
    void showLayoutMenu();
    void switchScreenLayout(int index);
    void OnTreeItemDbClick(const QModelIndex &index);
    void syncCurrentVideo(const QModelIndex &index);
    void doCurVideoStatusChanged(PreviewVideoFrame *frame);
    void openViewDbClick(kxTreeItem *item);
    void doStopAllClicked();
    void stopAllAndTour();
    // Sound of the selected pane (kx_preview_sound.cpp)
    void doSoundButtonClicked();
    void setSoundResp(bool bOpen);
    void setVolumeResp(int value);
    void setSoundButtonOff();
    void setSoundSuspended(bool suspend);
    // Streams of the tree's current channel or device, open and close a device (kx_preview_streams.cpp)
    void mainStream();
    void subStream();
    void mobileStream();
    void mainStreamAll();
    void subStreamAll();
    void openAllChannel();
    void closeAllChannel();
    // Device-login mode: the channel list, the stream buttons and open all (kx_preview_devlogin.cpp)
    void OnChListItemClick(QListWidgetItem *item);
    void OnChListItemDbClick(QListWidgetItem *item);
    void UpdateStreamBtnStatusRsp(bool bLayoutOne);
    void doOpenAllClicked();
    // USB switch of the device selected in the tree (kx_preview_usb.cpp)
    void devUSBControl();
    void setUsbJsonRes(bool ok, bool switchedOn);
    // Tours (kx_preview_tour.cpp)
    void OnSwitchBtnClick();
    void OnTimeOut();
    void OnSwitchScreenViewRsp(KXView *view);
    void OnPlanOPRsp(qint64 id, const QString &name, int op);
    void OnAddViewClicked();
    void OnSwitchScaleChange(int index);
    void CruiseTimeOut() { m_ptzRelay->cruiseTimeOut(); }
    // PTZ relay and lens modes to the selected pane's channel (LivePtzRelay)
    void ptzNormalRes(int Type, bool flag, int Speed) { m_ptzRelay->normalCommand(Type, flag, Speed); }
    void ptzPresetRes(int Row, int Type, int time) { m_ptzRelay->presetCommand(Row, Type, time); }
    void ptzCruiseRes(int Intervals, bool flag, int Speed)
    {
        m_ptzRelay->cruiseCommand(Intervals, flag, Speed);
    }
    void setPTZconSlot(const QString &param) { m_ptzRelay->setLensParamText(param); }
    void setPTZJsonSlot(int AFMode, int PowerMode, int TDNAF)
    {
        m_ptzRelay->setLensModes(AFMode, PowerMode, TDNAF);
    }
    // Light, buzzer and talk (LiveSwitches), face strip and playback (kx_preview_actions.cpp)
    void OnPlayback();
    void OnLightOrBuzzerBtnClick();
    void onBtnRBLightClicked() { m_switches->redBlueLightClicked(); }
    void OnUpdateFloodLightBtnStaus(const QJsonObject &obj) { m_switches->updateFloodLight(obj); }
    // The tree's device talk and live-parameter entries act on the tree's current device node.
    void treeDeviceTalk();
    void treeDeviceLiveParams();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    // Parameter answers, talk status and lens-mode answers go to the parts. Posted from the device
    // layer's threads (the message relay, the talk callbacks and the lens-mode answer hooks).
    void customEvent(QEvent *event) override;

private:
    QWidget *buildLeftPanel();
    QWidget *buildControlBar();
    void buildGrid();
    void connectWidgets();
    void connectTreeActions();
    // Device-login mode (kx_preview_devlogin.cpp): the widgets each mode shows, the login device's
    // stream bar and the first stream choice.
    void applySessionMode();
    // The channel of a list row, or null.
    LiveChannel *listChannel(int row) const;
    // Selects the first pane that plays the channel (in whichever grid), or clears the selection.
    void selectChannelPane(LiveChannel *channel);
    // Enlarges or restores the pane that plays the channel, else opens it in the grid.
    void openOrEnlarge(LiveChannel *channel, bool anyGrid);
    void fillTourPlans();
    void stopTour();
    void openChannelsInPanes(const QMap<qint64, QPair<quint64, quint64>> &panes, int layoutIndex);
    void onLayoutRequest(int chCount);
    void onPageInfo(int page, int pageCount);
    // The tree item under the tree's current index, or null.
    kxItemData *currentTreeItem() const;
    // Stores a channel's stream choice and switches every pane that shows it; false (and a notice)
    // when the choice could not be stored.
    bool setChannelStream(kxChannelData *channel, int stream);
    // The stream of the tree's current channel, or of every channel of its current device node.
    void chooseStream(int stream);
    void chooseDeviceStream(int stream);
    // Sound follows the selected pane (the first steps of doCurVideoStatusChanged).
    void followSelectionSound(PreviewVideoFrame *frame);
    void connectActions();
    // The device item of the tree's current device node, or null.
    DeviceIteminfo *currentTreeDevice() const;

    AppContext m_context;
    KXVideoScreenLayoutManager *m_layouts;
    LiveChannelCache *m_channels = nullptr;
    kxTreeModelProxy *m_proxy = nullptr;
    KXVideoScreen *m_grid = nullptr;
    KXVideoScreenLayoutMenu *m_layoutMenu = nullptr;
    QWidget *m_pLeftWidget = nullptr;
    QStackedWidget *m_pLeftStack = nullptr;
    QStackedWidget *m_pStackRight = nullptr;
    QToolButton *m_pBtnShow = nullptr;
    QPushButton *m_pBtnGroup = nullptr;
    QPushButton *m_pBtnView = nullptr;
    QPushButton *m_pBtnPTZ = nullptr;
    QLineEdit *m_FilterEdit = nullptr;
    PreviewTree *m_pGroupTree = nullptr;
    PreviewDevList *m_pListCh = nullptr;
    QToolButton *m_pBtnOpenAll = nullptr;
    previewtreelist *m_pListView = nullptr;
    PTZControlWidget *m_pPtzControl = nullptr;
    QWidget *m_pControlBar = nullptr;
    QToolButton *m_pBtnLayout = nullptr;
    QToolButton *m_pBtnPrve = nullptr;
    QToolButton *m_pBtnNext = nullptr;
    QLineEdit *m_pEditPage = nullptr;
    QLabel *m_pLabPage = nullptr;
    QComboBox *m_pComSwitchScale = nullptr;
    QComboBox *m_pComSwitch = nullptr;
    QToolButton *m_pBtnAutoSwitchScreen = nullptr;
    QToolButton *m_pBtnSaveView = nullptr;
    QToolButton *m_pBtnStopAll = nullptr;
    QToolButton *m_pBtnFullScreen = nullptr;
    QToolButton *m_pBtnVolume = nullptr;
    KxVolumeWidget *m_volWid = nullptr;
    // Set while the sound button has opened the volume panel.
    bool m_volPanelOpen = false;

    int m_layoutIndex = 1;
    bool m_tourRunning = false;
    int m_tourPosition = 0;
    QList<QPointer<KXView>> m_tourViews;
    QPointer<KXView> m_currentView;
    QTimer *m_tourTimer = nullptr;
    QList<QPointer<PreviewVideoFrame>> m_suspended;
    PasswordAsker m_passwordAsker;

    previewPTZ *m_pPtzNewIPCControl = nullptr;
    QToolButton *m_pShowFace = nullptr;
    bool m_faceStripShown = false;

    std::unique_ptr<LiveSwitches> m_switches;
    std::unique_ptr<LivePtzRelay> m_ptzRelay;
    std::unique_ptr<LoginStreamBar> m_streamBar;
};
