// The remote playback page (page 1, "Remote_PlayBack"): the channel tree (or, after a device login,
// one box per channel of the device), the month calendar with the days that hold recordings, and
// the search button on the left; the grid of playback panes, the control bar and the 24-hour time
// line on the right. It searches recordings by month and by day, binds channels to panes, plays
// them alone or in synchronism on one device, and runs smart (motion) searches.
//
// Split by job into parts the page holds by value: its form (`PlaybackPageForm`: the widgets, the
// panes and the modes the parts share), the record searches (`PlaybackSearches`) and the play
// control with synchronous playback (`PlaybackControl`); the page forwards its slots to them. The
// page's own files: widget_playback.cpp (building, layouts, tree links, shell calls),
// widget_playback_open.cpp (channels into panes, device-login boxes), widget_playback_tools.cpp
// (clip, download, fisheye, smart search). GUI thread only.
#pragma once

#include "app/app_context.h"
#include "app/text_ids.h"
#include "device/dev_base.h"
#include "playback/playback_control.h"
#include "playback/playback_page_form.h"
#include "playback/playback_searches.h"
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
class KXVideoScreenLayoutManager;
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
    // The context gives the configuration (edition, fisheye), the notices, the log and the tree to
    // the page and to the panes, searches and option panel it makes.
    explicit Widget_Playback(const AppContext &context, QWidget *parent = nullptr);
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
    const QList<Widget_Playback_Video *> &panes() const { return m_ui.panes; }
    Widget_Playback_Video *currentPaneWidget() const { return currentPane; }
    Widget_Playback_Videos *grid() const { return m_ui.grid(); }
    Widget_Playback_TimeCtrl *timeLine() const { return m_ui.timeLine(); }
    KxVolumeWidget *volumeWidget() const { return m_ui.volume(); }
    // The one-channel player in the grid's place; null where the edition has no fisheye player.
    Widget_Playback_Fisheye *fisheyeWindow() const { return m_ui.fisheye(); }
    Widget_Playback_Pictures *picturesPage() const { return m_ui.pictures(); }
    QRadioButton *pictureModeButton() const { return m_ui.radioImage(); }
    QRadioButton *videoModeButton() const { return m_ui.radioVideo(); }
    bool isFisheyeShown() const;
    KxCalendar *calendar() const { return m_ui.calendar(); }
    KxTreeView *channelTree() const { return m_ui.tree(); }
    Widget_Playback_SearchConfig *optionPanel() const { return m_ui.option(); }
    Widget_Playback_PlayControl *speedBar() const { return m_ui.speedBar(); }
    Widget_Playback_Controlbar *paneControlBar() const { return m_ui.controlBar(); }
    QList<QCheckBox *> channelBoxes() const { return m_ui.channelBoxes; }
    SSToolButton *button(const char *objectName) const { return m_ui.button(objectName); }
    QPushButton *searchButton() const { return m_ui.btnSearch(); }
    QPushButton *searchConfigButton() const { return m_ui.btnSearchConfig(); }
    WaitingDialog *waitingDialog() const { return m_searches.waitingDialog(); }
    QTimer *searchTimer() const { return m_ui.searchTimer(); }
    int currentLayout() const { return m_currentLayout; }
    int playState() const { return m_control.playState(); }
    bool isSyncMode() const { return m_ui.syncMode; }
    bool isSmartMode() const { return m_ui.smartMode; }
    SessionId syncSession() const { return m_control.syncSession(); }
    const QList<SessionId> &syncMembers() const { return m_control.syncMembers(); }
    const QVector<QPair<qint64, int>> &monthResults() const { return m_searches.monthResults(); }
    const QVector<int> &layoutPaneCounts() const { return m_layoutPaneCounts; }
    void applyLayout(int layout);
    void reapplyLayout(int index);

signals:
    void fisheyeMode(char *mode);
    void updateSyncSpeed(QString label);
    void clickButtonTest(QPushButton *button);
    void smartPlayBackSig(bool on);

public slots:
    void playVideo() { m_control.playVideo(); }
    void stopVideo() { m_control.stopVideo(); }
    void FullScreen();
    void pauseVideo(const QString &type) { m_control.pauseVideo(type); }
    void pauseVideo() { m_control.pauseVideo(QStringLiteral("pause")); }
    void fasterVideo() { m_control.fasterVideo(); }
    void slowerVideo() { m_control.slowerVideo(); }
    void layout1Response();
    void layoutMenuResponse(int index);
    void mouseDoubleRes();
    void onBtnSoundClicked() { m_control.onBtnSoundClicked(); }
    void openSearchConfig();
    void onBtnClipVideoClicked();
    void searchRecFilesByDay() { m_searches.searchRecFilesByDay(); }
    void changePlayPos(QTime time, int window) { m_control.changePlayPos(time, window); }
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
    void searchTimeOut() { m_searches.searchTimeOut(); }
    void searchCalendarRecFilesByMonth() { m_searches.searchCalendarRecFilesByMonth(); }
    void searchRecFilesByMonth(kxChannelData *channel) { m_searches.searchRecFilesByMonth(channel); }
    void playOrPause() { m_control.playOrPause(); }
    void playAll() { m_control.playAll(); }
    void stopAll() { m_control.stopAll(); }
    // A switch of the user: the outgoing user's playback stops (synchronous play too), and his
    // channels, marked days and drawn recordings leave the page.
    void endOutgoingUser();
    void updateSpeed(uint code);
    void onBtnPlaySingleClicked() { m_control.onBtnPlaySingleClicked(); }
    void onBtnPlayControlClicked() { m_control.onBtnPlayControlClicked(); }
    void reverseVideo() { m_control.reverseVideo(); }
    void normalPlayVideo() { m_control.normalPlayVideo(); }
    void setVolumeResp(int value) { m_control.setVolumeResp(value); }
    void setSoundResp(bool on) { m_control.setSoundResp(on); }
    void setSoundButtonOff() { m_control.setSoundButtonOff(); }
    void openDragDevResp(kxGroupData *group) override;
    void OnSmartSearch();
    void windowBaseMoveRes();
    void SmartSearchOperation();
    void emitSmartPlaySig(bool on);
    void FilterOrg();

protected:
    // Month and day search answers and the synchronous session's statuses, posted by the device
    // layer's threads.
    void customEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // ---- building (widget_playback.cpp) -----------------------------------------------------
    void createChildren();
    void buildChannelPanel();
    void initControls();
    void connectSignals();
    void connectPane(Widget_Playback_Video *pane);
    int currentPaneIndex() const;

    // ---- channels into panes (widget_playback_open.cpp) -------------------------------------
    void openChannelsInPanes(const QList<kxChannelData *> &channels);
    void onLoginChannelBoxClicked(QCheckBox *box);
    void setTreeCheck(kxChannelData *channel, int state);
    void makeLoginChannels();

    // ---- tools (widget_playback_tools.cpp) ---------------------------------------------------
    void leaveClipMode();
    void applySmartModeButtons();
    // Whether the bar offers the fisheye window: in the fisheye editions, and in device-login mode
    // not for a device whose model has none.
    bool fisheyeOffered() const;

    // ---- parts and state -----------------------------------------------------------------------
    AppContext m_context;
    // The process's layouts: the panes take their places from them, the layout menu its custom ones.
    KXVideoScreenLayoutManager *m_layouts;
    PlaybackPageForm m_ui;
    PlaybackControl m_control;
    PlaybackSearches m_searches;
    int m_currentLayout = -1;
    int m_savedLayout = 0;
    bool m_clipping = false;
    bool m_optionShown = false;
    bool m_streamPanel = false;
    bool m_gridFullScreen = false;
    kxChannelData *m_fisheyeChannel = nullptr;
    QVector<int> m_layoutPaneCounts;
};
