// The remote playback page (page 1, "Remote_PlayBack"): the channel tree (or, after a device login,
// one box per channel of the device), the month calendar with the days that hold recordings, and
// the search button on the left; the grid of playback panes, the control bar and the 24-hour time
// line on the right. It searches recordings by month and by day, binds channels to panes, plays
// them alone or in synchronism on one device, and runs smart (motion) searches.
//
// Split by job: widget_playback.cpp (building, layouts, tree links, shell calls),
// widget_playback_search.cpp (month and day searches), widget_playback_control.cpp (play control and
// synchronous playback), widget_playback_open.cpp (channels into panes, device-login boxes),
// widget_playback_tools.cpp (clip, download, smart search). GUI thread only.
#pragma once

#include "app/text_ids.h"
#include "device/dev_base.h"
#include "playback/playback_support.h"
#include "playback/widget_playback_video.h"
#include "shell/shell_page.h"
#include "tree/device_node_page.h"

#include <QFrame>
#include <QList>
#include <QModelIndex>
#include <QPointer>
#include <QTime>
#include <QVector>

#include <memory>
#include <utility>

class DeviceIteminfo;
class KXVideoScreenLayoutMenu;
class KxCalendar;
class KxTreeView;
class KxVolumeWidget;
class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTimer;
class QToolButton;
class SSToolButton;
class WaitingDialog;
class Widget_Playback_Controlbar;
class Widget_Playback_PlayControl;
class Widget_Playback_SearchConfig;
class Widget_Playback_TimeCtrl;
class Widget_Playback_Fisheye;
class Widget_Playback_Pictures;
class Widget_Playback_Videos;
class kxChannelData;
class kxGroupData;
class kxTreeModelProxy;

class Widget_Playback : public QFrame, public KxIndexObject, public ShellPage, public DeviceNodePage {
    Q_OBJECT
public:
    explicit Widget_Playback(QWidget *parent = nullptr);
    ~Widget_Playback() override;

    // ---- what the main window calls --------------------------------------------------------
    void stopOnPageSwitch(bool stop);
    void resetAllPanes(bool clearBars);
    void stopCurrentPane();
    void closeDetachedScreen() override;
    void pageHidden() override;
    void stopEveryPane() override;
    void pageClosing() override;
    void finishForShutdown() override;

    // ---- what tests and the pictures read ---------------------------------------------------
    const QList<Widget_Playback_Video *> &panes() const { return m_panes; }
    Widget_Playback_Video *currentPaneWidget() const { return currentPane; }
    Widget_Playback_Videos *grid() const { return m_grid; }
    Widget_Playback_TimeCtrl *timeLine() const { return m_timeLine; }
    KxVolumeWidget *volumeWidget() const { return m_volume; }
    // The one-channel player in the grid's place; null where the edition has no fisheye player.
    Widget_Playback_Fisheye *fisheyeWindow() const { return m_fisheye; }
    Widget_Playback_Pictures *picturesPage() const { return m_pictures; }
    QRadioButton *pictureModeButton() const { return m_radioImage; }
    QRadioButton *videoModeButton() const { return m_radioVideo; }
    bool isFisheyeShown() const;
    KxCalendar *calendar() const { return m_calendar; }
    KxTreeView *channelTree() const { return m_tree; }
    Widget_Playback_SearchConfig *optionPanel() const { return m_option; }
    Widget_Playback_PlayControl *speedBar() const { return m_speedBar; }
    Widget_Playback_Controlbar *paneControlBar() const { return m_controlBar; }
    QList<QCheckBox *> channelBoxes() const { return m_channelBoxes; }
    SSToolButton *button(const char *objectName) const;
    QPushButton *searchButton() const { return m_btnSearch; }
    QPushButton *searchConfigButton() const { return m_btnSearchConfig; }
    WaitingDialog *waitingDialog() const { return m_waiting; }
    QTimer *searchTimer() const { return m_searchTimer; }
    int currentLayout() const { return m_currentLayout; }
    int playState() const { return m_playState; }
    bool isSyncMode() const { return m_syncMode; }
    bool isSmartMode() const { return m_smartMode; }
    SessionId syncSession() const { return m_syncSession; }
    const QList<SessionId> &syncMembers() const { return m_syncMembers; }
    const QVector<QPair<qint64, int>> &monthResults() const { return m_monthResults; }
    const QVector<int> &layoutPaneCounts() const { return m_layoutPaneCounts; }
    void applyLayout(int layout);
    void reapplyLayout(int index);

signals:
    void fisheyeMode(char *mode);
    void updateSyncSpeed(QString label);
    void clickButtonTest(QPushButton *button);
    void smartPlayBackSig(bool on);

public slots:
    void playVideo();
    void stopVideo();
    void FullScreen();
    void pauseVideo(const QString &type);
    void pauseVideo();
    void fasterVideo();
    void slowerVideo();
    void layout1Response();
    void layoutMenuResponse(int index);
    void mouseDoubleRes();
    void onBtnSoundClicked();
    void openSearchConfig();
    void onBtnClipVideoClicked();
    void searchRecFilesByDay();
    void changePlayPos(QTime time, int window);
    void onTreeViewDoubleClicked(const QModelIndex &index);
    void searchResponseByDrag(kxChannelData *channel, QWidget *pane, bool single);
    void searchResponseByDrag(kxChannelData *channel, QWidget *pane);
    void changeFramPositionRsp(Widget_Playback_Video *first, Widget_Playback_Video *second);
    void showLayoutMenu();
    void onBtnDownloadClicked();
    void onBtnFisheyeClicked();
    // The fisheye player handed back: the grid returns and every pane plays on where it stood.
    void restoreFromFisheye();
    void curIndexChangedRes(int index);
    void syncPlayBackGroupTree(Widget_Playback_Video *pane);
    void syncCurrentPlaybackVideo(const QModelIndex &index);
    void resetVideoClipRespone();
    void searchTimeOut();
    void searchCalendarRecFilesByMonth();
    void searchRecFilesByMonth(kxChannelData *channel);
    void playOrPause();
    void playAll();
    void stopAll();
    void updateSpeed(uint code);
    void onBtnPlaySingleClicked();
    void onBtnPlayControlClicked();
    void reverseVideo();
    void normalPlayVideo();
    void setVolumeResp(int value);
    void setSoundResp(bool on);
    void setSoundButtonOff();
    void openDragDevResp(kxGroupData *group) override;
    void OnSmartSearch();
    void windowBaseMoveRes();
    void SmartSearchOperation();
    void emitSmartPlaySig(bool on);
    void FilterOrg();

protected:
    void customEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // A started search: the page hands it to the device layer and frees it at the search's end.
    struct SearchContext {
        Widget_Playback *page = nullptr;
        int window = -1;
        qint64 channelKey = 0;
    };

    // ---- building (widget_playback.cpp) -----------------------------------------------------
    void buildForm();
    void createChildren();
    void buildChannelPanel();
    void initControls();
    void connectSignals();
    void connectPane(Widget_Playback_Video *pane);
    SSToolButton *controlButton(const char *name, Text::Id tip, const char *sprite);
    void setSprite(SSToolButton *b, const QString &sprite);
    Widget_Playback_Video *paneOfWindow(int window) const;
    int currentPaneIndex() const;

    // ---- searches (widget_playback_search.cpp) ----------------------------------------------
    QList<kxChannelData *> checkedChannels() const;
    void searchPictures();
    void showPictureMode(bool pictures);
    bool searchChannelByDay(kxChannelData *channel, int window, bool resetSmartRegion);
    void startMonthSearch(kxChannelData *channel, DeviceIteminfo *device);
    void startWaiting();
    void finishSearch();
    void showNoAuthorityChannels();
    void onDayAnswer(const SearchContext *context, const char *data, int length);
    void onMonthAnswer(const SearchContext *context, const char *data, int length);
    void freeContexts();
    qint64 channelKey(const kxChannelData *channel) const;
    bool rowHasRecords(int window) const;

    // ---- play control (widget_playback_control.cpp) -----------------------------------------
    void setPlayButtonState(bool showPause, int state);
    void setSpeedIcon(int code);
    int sendSyncSpeed(bool faster);
    void updateControlButtons(bool canPlay);
    void switchSyncMode(bool on);
    void onPanePlayStateChanged();
    void onSyncTimeTick();
    void onSpeedBarChoice(uchar code);
    void onPauseOrStartPreview(bool start);
    void onGridPlayStateChange(bool playing);
    bool anyPanePlays() const;
    void startSyncSession(devBase *device);
    void endSyncSession();
    void onSyncStatus(const char *data, int length);

    // ---- channels into panes (widget_playback_open.cpp) -------------------------------------
    void openChannelsInPanes(const QList<kxChannelData *> &channels);
    void onLoginChannelBoxClicked(QCheckBox *box);
    QList<kxChannelData *> checkedLoginChannels() const;
    void setTreeCheck(kxChannelData *channel, int state);
    bool smartDeviceRefused(kxChannelData *channel);
    void makeLoginChannels();

    // ---- tools (widget_playback_tools.cpp) ---------------------------------------------------
    void leaveClipMode();
    void applySmartModeButtons();
    kxChannelData *channelOfWindow(int window) const;

    // ---- state -------------------------------------------------------------------------------
    int m_paneCount;
    int m_nextWindow = 0;
    int m_searchKind = 0;
    int m_currentLayout = -1;
    int m_savedLayout = 0;
    int m_currentPaneIndex = -1;
    int m_monthSearchesStarted = 0;
    int m_answersCounted = 0;
    int m_fastCode = 6;
    int m_slowCode = 4;
    int m_playState = 0;
    bool m_fromNormal = false;
    bool m_syncMode = false;
    bool m_syncPaused = false;
    bool m_clipping = false;
    bool m_optionShown = false;
    bool m_deviceLoginMode = false;
    bool m_streamPanel = false;
    bool m_gridFullScreen = false;
    bool m_smartMode = false;
    int m_searchDomain = 0;
    QString m_searchEndTime;
    QString m_searchBeginTime;
    QVector<QPair<qint64, int>> m_monthResults;
    QList<SearchContext *> m_pending;
    QList<Widget_Playback_Video *> m_panes;
    QVector<int> m_layoutPaneCounts;
    pbpage::NoAuthoritySet m_noAuthority;
    SessionId m_syncSession = 0;
    QPointer<devBase> m_syncDevice;
    QList<SessionId> m_syncMembers;
    // Device-login mode: one channel item per channel of the login device, owned here.
    QList<kxChannelData *> m_loginChannels;
    QList<QCheckBox *> m_channelBoxes;

    // ---- widgets -----------------------------------------------------------------------------
    QFrame *m_layoutLeft = nullptr;
    QRadioButton *m_radioVideo = nullptr;
    QRadioButton *m_radioImage = nullptr;
    QStackedWidget *m_treeStack = nullptr;
    QLineEdit *m_filterChannel = nullptr;
    QFrame *m_leftFrame = nullptr;
    QLabel *m_searchConfigLabel = nullptr;
    QPushButton *m_btnSearchConfig = nullptr;
    QPushButton *m_btnSearch = nullptr;
    QStackedWidget *m_showStack = nullptr;
    QStackedWidget *m_videosStack = nullptr;
    QFrame *m_controlBarFrame = nullptr;
    Widget_Playback_Fisheye *m_fisheye = nullptr;
    Widget_Playback_Pictures *m_pictures = nullptr;
    kxChannelData *m_fisheyeChannel = nullptr;
    KxVolumeWidget *m_volume = nullptr;
    QToolButton *m_smartToolButton = nullptr;
    QToolButton *m_clearToolButton = nullptr;
    QAction *m_filterAction = nullptr;
    KxTreeView *m_tree = nullptr;
    kxTreeModelProxy *m_proxy = nullptr;
    KxCalendar *m_calendar = nullptr;
    Widget_Playback_Videos *m_grid = nullptr;
    Widget_Playback_TimeCtrl *m_timeLine = nullptr;
    Widget_Playback_Controlbar *m_controlBar = nullptr;
    KXVideoScreenLayoutMenu *m_layoutMenu = nullptr;
    WaitingDialog *m_waiting = nullptr;
    QTimer *m_searchTimer = nullptr;
    QTimer *m_syncTimer = nullptr;
    Widget_Playback_SearchConfig *m_option = nullptr;
    Widget_Playback_PlayControl *m_speedBar = nullptr;
};
