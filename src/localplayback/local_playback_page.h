#pragma once

#include <QDateTime>
#include <QFrame>
#include <QHash>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QVector>

#include <kxplay.h>

#include "app/text_ids.h"
#include "shell/shell_page.h"
#include "widgets/waiting_dialog.h"

class KxCalendar;
class KxTreeView;
class KxVolumeWidget;
class QGridLayout;
class QLabel;
class QLineEdit;
class QModelIndex;
class QPushButton;
class QToolButton;
class QStackedWidget;
class Widget_LocalPlayback_Fisheye;
class Widget_Playback_PlayControl;
class Widget_LocalPlayback_TimeCtrl;
class KXVideoScreenLayout;
class KXVideoScreenLayoutMenu;
class Widget_LocalPlayback_Video;
class repairRecFile;
class Widget_LocalPlayback_Videos;
class kxChannelData;
class kxTreeModelProxy;

// The local playback page (page 2): the channels ticked in the tree, the day picked in the calendar
// (days with recordings marked), the day's record files of each channel in a pane of the grid, played
// per pane or synchronously, with speeds, single frames and a time line to seek on.
class AppContext;
class Model_AppConfig;
class Model_MsgHelper;
class kxTreeModel;
class KXVideoScreenLayoutManager;

class Widget_LocalPlayback : public QFrame, public ShellPage {
    Q_OBJECT
public:
    // Plays the channels of the context's tree, tells its notices and lays its panes out in the
    // layouts of the manager (none: the panes stay as they are).
    Widget_LocalPlayback(const AppContext &context, KXVideoScreenLayoutManager *layouts,
                         QWidget *parent = nullptr);
    ~Widget_LocalPlayback() override;

    // The panes of the page: the edition's playback channel limit (16, or 4 in the smaller editions).
    int paneCount() const { return m_paneCount; }

    QList<Widget_LocalPlayback_Video *> panes() const { return m_panes; }
    Widget_LocalPlayback_Video *pane(int windowIndex) const;
    Widget_LocalPlayback_Video *currentPane() const;
    // The panes the current layout shows, and its index in the layout manager.
    int layoutCount() const { return m_layoutCount; }
    int currentLayout() const { return m_currentLayout; }
    // Lays the panes out in a layout of the layout manager (0: the current pane alone).
    void applyLayout(int layout);
    // The panes of the layouts the page offers, by layout index: the first eleven of the layout
    // manager, or only one pane and four where the edition plays back four channels at most.
    const QVector<int> &layoutPaneCounts() const { return m_layoutPaneCounts; }
    // The smallest layout from 1 on that holds that many channels; -1 when none does.
    int layoutForChannels(int channels) const;
    Widget_LocalPlayback_Videos *grid() const { return m_gridHost; }
    KXVideoScreenLayoutMenu *layoutMenu() const { return m_layoutMenu; }
    bool isSyncMode() const { return m_syncMode; }
    bool syncGroupPlaying() const { return m_syncGroup != nullptr; }
    // The speed shown, as the panes show it: empty at normal speed, ">>2x", ">>1/2", ">>>"...
    QString speedText() const;
    // The play button's next action: 0 start, 1 back to normal speed, 2 pause.
    int playAction() const { return m_playAction; }

    KxTreeView *treeView() const { return m_tree; }
    KxCalendar *calendar() const { return m_calendar; }
    QPushButton *searchButton() const { return m_search; }
    Widget_LocalPlayback_TimeCtrl *timeLine() const { return m_timeLine; }
    QToolButton *button(const QString &objectName) const;
    Widget_LocalPlayback_Fisheye *fisheyeWindow() const { return m_fisheye; }
    KxVolumeWidget *volumeWidget() const { return m_volume; }
    // The speed chooser shown under "m_pBtnPlayControl".
    Widget_Playback_PlayControl *speedBar() const { return m_speedBar; }
    bool fisheyeShown() const;
    // The loading animation shown while the page waits for the index's answers, or null.
    WaitingDialog *waitingDialog() const { return m_waiting; }

    // Leaving the page stops what it plays; closing its tab and shutting down also bring a full-screen
    // grid back into the page.
    void pageHidden() override;
    void pageClosing() override;
    void finishForShutdown() override;
    void closeDetachedScreen() override;

    // Answers the page's notices in tests; empty: the shared notice.
    static std::function<void(const QString &)> &noticeHook();

    // The synchronous group's player calls this on its own thread; any call ends synchronous play.
    static void syncPlaybackCallback(int message, void *user);

signals:
    void searchFinished(int panesWithFiles);
    // Raised from the group's callback thread; delivered queued to mySlot.
    void mySignal();

public slots:
    void searchSelectedDay();
    void playAll();
    void stopAll();

protected:
    // The day rows (1046) and month marks (1047) the SQL worker posts from its thread.
    void customEvent(QEvent *event) override;

private slots:
    void onMonthSearchRequest(kxChannelData *channel, bool checked);
    void onMonthChanged();
    void onPaneSelected(int windowIndex);
    void onSwap(int from, int to);
    void onTreeDrop(const QList<quint64> &channelIds, quint64 groupId, int windowIndex);
    // A channel clicked in the tree: the pane that shows it becomes the current pane.
    void onTreeClicked(const QModelIndex &index);
    void onPlayClicked();
    void onStopClicked();
    void onFaster();
    void onSlower();
    void onStep();
    void onSyncToggled(bool on);
    void onSeek(int windowIndex, const QDateTime &time);
    void onFileEnded(int windowIndex);
    void refreshPlayedTimes();
    void openFisheye();
    void showPaneMenu(int windowIndex, const QPoint &globalPos);
    void onMenuEntry(int entry);
    void closeFisheye();
    void onBtnSoundClicked();
    void setSoundResp(bool on);
    void setVolumeResp(int volume);
    void onBtnPlayControlClicked();
    // The speed bar's choice: a speed code 1..9 (5 normal); any other code counts as the current
    // faster step in synchronous play.
    void updatePlaySpeed(uchar code);
    // Every second while a group plays: the group's played time moves the common pointer.
    void syncTick();
    void mySlot();

private:
    const Model_AppConfig &m_config;
    Model_MsgHelper &m_notices;
    QPointer<kxTreeModel> m_treeModel;
    QPointer<KXVideoScreenLayoutManager> m_layouts;

    // The volume control's state applied to a pane that starts playing or becomes current.
    void restorePaneSound(Widget_LocalPlayback_Video *pane);
    void setSoundButtonOff();
    // The sprite of "m_pBtnPlayControl" for a speed code (the normal one for any code outside 1..9).
    void showSpeedIcon(int code);
    void showSoundSprite(bool on);
    // The text with that identifier, after the names it concerns when there are any, shown as the
    // kind of notice the text reports.
    void notice(Text::Id id, const QString &names = QString());
    // A pane's snapshot, recording and failure notices reach the person.
    void connectNotices(Widget_LocalPlayback_Video *pane);
    bool mayPlayBack(const kxChannelData *channel) const;
    QDateTime dayBegin() const;
    QDateTime dayEnd() const;
    // Gives the pane the channel and asks for its files of the selected day (the index's, then the
    // clips recorded live); false without a pane or a channel.
    bool searchChannelIntoPane(kxChannelData *channel, Widget_LocalPlayback_Video *pane);
    // The answers are in: the rows a cut-off recording left without times are read from their files
    // (one repair job per pane), then the files are shown.
    void filesArrived();
    void showFoundFiles();
    // Adds the channel's clips recorded from a live pane on the day, which the index does not list.
    void addLiveRecordings(Widget_LocalPlayback_Video *pane);
    // Starts the panes a drop filled that got files (not in synchronous mode).
    void playDroppedPanes();
    bool startSyncGroup();
    void endSyncGroup();
    bool anyPanePlaying() const;
    // The play button's three actions.
    void playVideo();
    void normalPlayVideo();
    void pauseVideo();
    // Sends a speed level to the synchronous group: 0 or more when taken, negative when refused.
    int sendSyncMode(int level);
    // Sends the next synchronous step of a direction; -1 for a level outside its ladder.
    int sendSyncSpeed(bool faster);
    void updateControls();
    void markMonth();
    // A dropped group's channels once their month marks are in: into the panes when the selected
    // day has recordings, else unticked again.
    void finishGroupDrop();
    // Ticks or unticks a channel in the shared tree, as its check box does.
    void setTicked(kxChannelData *channel, bool ticked);
    // Shows the loading animation while month marks or a day's files are awaited, and closes it
    // once nothing is.
    void updateWaiting();
    // Lays the panes from the first one given out in the shape, the grid with the margin given.
    void placePanes(KXVideoScreenLayout *shape, int first, int margin = 1);

    QLineEdit *m_filter = nullptr;
    KxTreeView *m_tree = nullptr;
    kxTreeModelProxy *m_proxy = nullptr;
    KxCalendar *m_calendar = nullptr;
    QPushButton *m_search = nullptr;
    QStackedWidget *m_videoStack = nullptr;
    Widget_LocalPlayback_Videos *m_gridHost = nullptr;
    KXVideoScreenLayoutMenu *m_layoutMenu = nullptr;
    Widget_LocalPlayback_Fisheye *m_fisheye = nullptr;
    QWidget *m_controlBar = nullptr;
    int m_fisheyePane = -1;
    // The moment the pane was handed to the fisheye window; it resumes there.
    QDateTime m_handOverTime;
    QGridLayout *m_grid = nullptr;
    Widget_LocalPlayback_TimeCtrl *m_timeLine = nullptr;
    QLabel *m_speedLabel = nullptr;
    KxVolumeWidget *m_volume = nullptr;
    bool m_volumeShownByUser = false;
    const int m_paneCount;
    QList<Widget_LocalPlayback_Video *> m_panes;
    const QVector<int> m_layoutPaneCounts;
    int m_layoutCount = 4;
    int m_currentLayout = -1;
    int m_savedLayout = 0;
    int m_current = 0;
    int m_expected = 0;
    int m_received = 0;
    // The panes' repair jobs, by window index, and how many of them still read.
    QList<repairRecFile *> m_repairs;
    int m_repairing = 0;
    bool m_syncMode = false;
    // The play button's next action: 0 start, 1 back to normal speed, 2 pause.
    int m_playAction = 0;
    // The synchronous group's next steps and its label.
    int m_fasterCode = 6;
    int m_slowerCode = 4;
    bool m_speedRestart = false;
    QString m_syncLabel;
    KXPlayHandle m_syncGroup = nullptr;
    QList<KXPlayHandle> m_syncMembers;
    // Window indexes of the panes a drop filled; they play once their files are ready.
    QSet<int> m_playAfterDrop;
    QMap<quint64, qint64> m_monthMarks;
    // The channels whose month marks are asked and not yet answered.
    QHash<quint64, int> m_marksAwaited;
    // From the start of a day search (or a drop's) to the files shown.
    bool m_daySearching = false;
    // A dropped group waiting for its channels' month marks.
    struct GroupDrop {
        QList<quint64> channels;
        int windowIndex = -1;
        bool active = false;
    } m_groupDrop;
    QPointer<WaitingDialog> m_waiting;
    QStringList m_withoutRight;
    QTimer m_clock;
    // Runs while a synchronous group exists.
    QTimer m_syncTimer;
    Widget_Playback_PlayControl *m_speedBar = nullptr;
};
