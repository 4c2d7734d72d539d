// The live-view page: the device tree, the saved views and the PTZ panel on the left, the grid of
// live panes with its control bar on the right. The page opens channels from the tree, switches
// layouts and pages, runs tours of saved views, saves the grid as a view and relays the PTZ panel's
// requests to the channel of the selected pane. GUI thread only.
#pragma once

#include "shell/shell_page.h"

#include <QFrame>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QTimer>

#include <cstdint>
#include <functional>

class CheckCurrentPassword;
class DeviceIteminfo;
class KXVideoScreen;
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
    explicit KXPreview(QWidget *parent = nullptr);
    ~KXPreview() override;

    KXVideoScreen *grid() const { return m_grid; }
    PreviewTree *groupTree() const { return m_pGroupTree; }
    // The device-login channel list (empty in account mode).
    PreviewDevList *channelList() const { return m_pListCh; }
    // The stream buttons of device-login mode: 0 main, 1 sub, 2 mobile.
    QToolButton *streamButton(int stream) const;
    previewtreelist *viewList() const { return m_pListView; }
    PTZControlWidget *ptzControl() const { return m_pPtzControl; }
    previewPTZ *lensPanel() const { return m_pPtzNewIPCControl; }
    bool alarmEasyMode() const { return m_alarmEasyMode; }
    KXVideoScreenLayoutMenu *layoutMenu() const { return m_layoutMenu; }
    LiveChannelCache *channels() const { return m_channels; }
    int currentLayoutIndex() const { return m_layoutIndex; }
    bool tourRunning() const { return m_tourRunning; }
    QTimer *tourTimer() const { return m_tourTimer; }
    QTimer *cruiseTimer() const { return m_cruiseTimer; }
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

    // Device talk of a device item: starts one, or stops the one it holds (kx_preview_actions.cpp).
    void toggleDeviceTalk(DeviceIteminfo *device);
    // Light and buzzer switches of the selected pane's channel (device parameter page 715).
    void queryLightState();
    void sendLightState(const QJsonObject &parameters);
    // The lens modes of a recorder's channels: the lens pane's entry goes to both lens panels.
    void applyLensParams(const QJsonObject &reply);
    // Answer hooks of the lens-mode messages; user names the page by its receiver id. They run on a
    // device-layer thread and only parse and post.
    static void PTZQueryCallBack(const char *data, int length, void *user);
    static void PTZSetCallBack(uint32_t handle, const char *data, int length, void *user);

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
    void setUsbJsonRes(bool ok);
    // Tours (kx_preview_tour.cpp)
    void OnSwitchBtnClick();
    void OnTimeOut();
    void OnSwitchScreenViewRsp(KXView *view);
    void OnPlanOPRsp(qint64 id, const QString &name, int op);
    void OnAddViewClicked();
    void OnSwitchScaleChange(int index);
    void CruiseTimeOut();
    // PTZ relay (kx_preview_ptz.cpp)
    void ptzNormalRes(int Type, bool flag, int Speed);
    void ptzPresetRes(int Row, int Type, int time);
    void ptzCruiseRes(int Intervals, bool flag, int Speed);
    // Lens modes to the selected pane's channel (kx_preview_lens.cpp)
    void setPTZconSlot(const QString &param);
    void setPTZJsonSlot(int AFMode, int PowerMode, int TDNAF);
    // Light, buzzer, talk, face strip, easy mode and playback (kx_preview_actions.cpp)
    void OnPlayback();
    void OnLightOrBuzzerBtnClick();
    void onBtnRBLightClicked();
    void OnUpdateFloodLightBtnStaus(const QJsonObject &obj);
    // The tree's device talk and live-parameter entries act on the tree's current device node.
    void treeDeviceTalk();
    void treeDeviceLiveParams();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    // Parameter answers, talk status and lens-mode answers (kx_preview_events.cpp).
    void customEvent(QEvent *event) override;

private:
    QWidget *buildLeftPanel();
    QWidget *buildControlBar();
    void buildGrid();
    void connectWidgets();
    void connectTreeActions();
    // Device-login mode (kx_preview_devlogin.cpp): the stream buttons above the grid, the widgets
    // each mode shows, the login device's signals and the first stream choice.
    QWidget *buildStreamBar();
    void applySessionMode();
    void connectLoginDevice();
    void chooseLoginStream(int stream);
    void onRelayModeStream(bool relay);
    void onLoginChannelsReady(int chNo);
    // The channel of a list row, or null.
    LiveChannel *listChannel(int row) const;
    // Enables the main-stream button by the login device's main-stream limit for a layout.
    void limitMainStreamButton(int layoutIndex);
    // Relay edition: a device that sent a 4K picture plays the main stream only in one pane.
    void onFourKFrame();
    void keepFourKOnSubStream(int layoutIndex);
    // Selects the first pane that plays the channel (in whichever grid), or clears the selection.
    void selectChannelPane(LiveChannel *channel);
    // Enlarges or restores the pane that plays the channel, else opens it in the grid.
    void openOrEnlarge(LiveChannel *channel, bool anyGrid);
    void fillTourPlans();
    void stopTour();
    void openChannelsInPanes(const QMap<qint64, QPair<quint64, quint64>> &panes, int layoutIndex);
    void onLayoutRequest(int chCount);
    void onPageInfo(int page, int pageCount);
    // The channel of the selected pane when the user may steer it; shows text 183 when not.
    LiveChannel *ptzTarget();
    // The tree item under the tree's current index, or null.
    kxItemData *currentTreeItem() const;
    // Stores a channel's stream choice and switches every pane that shows it; false (and a notice)
    // when the choice could not be stored.
    bool setChannelStream(kxChannelData *channel, int stream);
    // The stream of the tree's current channel, or of every channel of its current device node.
    void chooseStream(int stream);
    void chooseDeviceStream(int stream);
    void stopPresetCruise();
    // Sound follows the selected pane (the first steps of doCurVideoStatusChanged).
    void followSelectionSound(PreviewVideoFrame *frame);
    // Light and buzzer buttons, the PTZ or lens panel and the lens modes follow the selected pane.
    void followSelectionLens(PreviewVideoFrame *frame);
    QWidget *buildActionButtons();
    void connectActions();
    // The talk has ended: the device item forgets it and the talk button shows it off.
    void endDeviceTalk(DeviceIteminfo *device);
    void onLightReply(const QJsonObject &reply);
    void onLightSetResult(int result);
    // Lens-mode requests of the lens pane's channel; the page keeps their handles and stops them
    // when it goes, so no answer outlives it.
    void queryAfocusInfo(PreviewVideo *pane);
    void stopAfocusQuery();
    // Sends a lens-mode message to the device and keeps its handle.
    void startLensMessage(DeviceIteminfo *device, const QJsonObject &message, bool query);
    void stopLensRequests();
    // The posted answers of the lens-mode hooks; false for other events.
    bool lensAnswerEvent(QEvent *event);
    // The device item of the tree's current device node, or null.
    DeviceIteminfo *currentTreeDevice() const;
    // Device parameter pages the page reads and writes: lens modes, light and buzzer switches.
    static constexpr int kLensPage = 714;
    static constexpr int kLightPage = 715;
    // Parameter requests travel as indented JSON texts.
    static QString indentedJson(const QJsonObject &o);
    // The device object that serves a channel, or null.
    static kxDev *deviceObjectOf(const LiveChannel *channel);
    // The channel of the selected pane, or null.
    LiveChannel *currentFrameChannel() const;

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
    QWidget *m_pStreamFrame = nullptr;
    QToolButton *m_pBtnMainStream = nullptr;
    QToolButton *m_pBtnSubStream = nullptr;
    QToolButton *m_pBtnMobileStream = nullptr;
    QToolButton *m_pBtnOpenAll = nullptr;
    QPointer<DeviceIteminfo> m_loginDevice;
    // Set once device-login mode has opened every channel of the login device.
    bool m_devLoginOpened = false;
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
    QTimer *m_cruiseTimer = nullptr;
    int m_cruisePosition = 0;
    QPointer<LiveChannel> m_currentChannel;
    QPointer<LiveChannel> m_ptzChannel;
    QList<QPointer<PreviewVideoFrame>> m_suspended;
    PasswordAsker m_passwordAsker;
    QString m_usbRequested;
    // The USB state each device last reported; the switch toggles it.
    QMap<qint64, bool> m_usbStates;
    QList<QPointer<DeviceIteminfo>> m_usbWatched;

    previewPTZ *m_pPtzNewIPCControl = nullptr;
    SSToolButton *m_pBtnLight = nullptr;
    SSToolButton *m_pBtnRBLight = nullptr;
    SSToolButton *m_pBtnBuzzer = nullptr;
    SSToolButton *m_pBtnDevTalk = nullptr;
    SSToolButton *m_peasyMode = nullptr;
    QToolButton *m_pShowFace = nullptr;
    bool m_lightChangePending = false;
    bool m_rbLightChangePending = false;
    bool m_alarmEasyMode = false;
    bool m_faceStripShown = false;
    // The pane whose lens modes were asked for last.
    QPointer<PreviewVideo> m_lensPane;
    // The device item whose talk this page started.
    QPointer<DeviceIteminfo> m_talkDevice;
    struct LensRequest {
        QPointer<DeviceIteminfo> device;
        uint32_t handle = 0;
        bool query = false;
    };
    QList<LensRequest> m_lensRequests;
};
