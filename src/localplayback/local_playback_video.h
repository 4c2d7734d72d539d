#pragma once

#include "app/language_text_table.h"
#include "base/device_kind.h"
#include "device/dev_base.h"
#include "localplayback/local_pane_output.h"
#include "localplayback/local_playback_speed.h"
#include "localrecord/kx_local_record_file_info.h"
#include "tree/kx_item_data.h"

#include <QDateTime>
#include <QFrame>
#include <QPointer>
#include <QRect>

#include <atomic>
#include <mutex>

#include <kxplay.h>

class DeviceIteminfo;
class KXLog;
class QLabel;
class QTimer;
class QToolButton;

// One pane of the local playback grid: a channel's record files of a day, played into the pane by a
// file player of its own, or, for channels of other makers' devices (whose files their libraries
// wrote), by the device layer's local playback of the channel's kind. The pane has a fixed window index;
// while the mouse is over a playing pane a bar along its bottom takes a picture, records what the pane plays,
// zooms and closes. A drag from one pane to another asks to swap them; a channel dropped from the page's tree
// asks to play it here.
class Widget_LocalPlayback_Video : public QFrame {
    Q_OBJECT
public:
    // The drag of a pane carries only its window index, as text.
    static const char kDragMime[];

    // Writes the start and end of what it plays to the log (none: nothing is logged).
    Widget_LocalPlayback_Video(int windowIndex, KXLog *log, QWidget *parent = nullptr);
    ~Widget_LocalPlayback_Video() override;

    int windowIndex() const { return m_windowIndex; }
    // The pane's number in the page's grid, also its time line row; the title names it.
    void setWindowIndex(int windowIndex);
    QString title() const;
    kxChannelData *channel() const { return m_channel; }
    quint64 channelId() const { return m_channelId; }
    QString channelName() const { return m_channelName; }
    // The current user's local playback right on the pane's channel.
    bool mayPlay() const;
    // Takes a channel and the day's span; the file list is filled by the index query.
    void setChannel(kxChannelData *channel, const QDateTime &begin, const QDateTime &end);
    // The begin of the day the pane's files were searched for (invalid without a search).
    QDateTime dayBegin() const { return m_begin; }
    const SharedRecordFileList &fileList() const { return m_files; }
    // Keeps the files that hold recordings of the span, oldest first; answers their number.
    int prepareFiles();
    QList<QPair<QDateTime, QDateTime>> spans() const;
    // Stops and forgets the channel and its files.
    void clear();

    // Opens the files in a new player drawing into the pane; with startNow it plays at once.
    bool open(bool startNow);
    // Opens the files and moves straight to the given moment (a return from the fisheye window): the
    // move does not wait for a first shown picture as a person's seek does.
    bool openAt(const QDateTime &time);
    void stop();
    bool isPlaying() const { return m_player != nullptr || m_session != 0; }
    // The kind of the channel's device; Hikvision and Dahua files play through the device layer.
    DeviceKind deviceKind() const { return m_deviceKind; }
    bool playsByDevice() const;
    // The device layer's local playback the pane plays (0: none, or our own player).
    SessionId session() const { return m_session; }
    // Whether the player of the pane's files can dewarp a fisheye picture (the device layer's players
    // of other makers' files cannot).
    bool canDewarp() const;
    bool isPaused() const { return m_paused; }
    KXPlayHandle player() const { return m_player; }
    // The area the picture is drawn in (the pane without its title bar).
    QWidget *videoWidget() const { return m_video; }
    void setPaused(bool paused);
    // A speed of the player (KXPLAY_MODE_NORMAL, _FAST2.., _SLOW2..).
    void setSpeedMode(int mode);
    int speedMode() const { return m_speedMode; }
    void stepFrame();
    // Speed levels 1..9 (5 normal) and the player's speed modes, the one-step ladders and the labels
    // (see local_playback_speed.h).
    static int modeOfLevel(int level) { return localspeed::modeOfLevel(level); }
    static int levelOfMode(int mode) { return localspeed::levelOfMode(mode); }
    static int nextFasterLevel(int level, bool restart)
    {
        return localspeed::nextFasterLevel(level, restart);
    }
    static int nextSlowerLevel(int level, bool restart)
    {
        return localspeed::nextSlowerLevel(level, restart);
    }
    static QString stepLabel(int level) { return localspeed::stepLabel(level); }
    static QString levelLabel(int level) { return localspeed::levelLabel(level); }
    // 0 stopped; 1 paused, single-stepped or at another speed; 2 playing at normal speed.
    int playState() const { return isPlaying() ? m_playState : 0; }
    // Back to normal speed; 0 when accepted, -1 when nothing plays, else the player's answer.
    int playNormal();
    // One step along the faster or slower ladder; 0 when accepted, negative when refused or idle.
    int stepFaster();
    // Plays at a speed level 1..9 (the speed bar's choice); 0 when accepted, negative when refused, idle
    // or for any other level, which leaves the speed as it was.
    int setSpeedLevel(int level);
    // The speed level the pane plays at (5: normal, also while paused).
    int speedLevel() const { return levelOfMode(m_speedMode); }
    int stepSlower();
    // The levels of the last accepted faster and slower steps (5: none since the start or a frame step).
    int fastLevel() const { return m_fastLevel; }
    int slowLevel() const { return m_slowLevel; }
    // The next step starts again at the first level of its direction.
    void setSpeedRestart(bool on) { m_speedRestart = on; }
    // The speed shown for the pane: its own step, or the group's while it plays synchronously.
    QString speedLabel() const { return m_speedLabel; }
    void setSyncPlaySpeed(const QString &text);
    // Moves playback to a moment of the played day: only while playing, only into a recorded span; a
    // repeat of the last accepted seek while the pane still stands in that second is dropped. Answers
    // whether the player was asked.
    bool seek(const QDateTime &time);
    // Shows the played time in the title bar ("0000-00-00 00:00:00" when stopped) and the speed label.
    void showPlayedTime();
    QLabel *windowLabel() const { return m_windowLabel; }
    QLabel *timeLabel() const { return m_timeLabel; }
    QLabel *speedTitle() const { return m_speedTitle; }
    QDateTime playedTime() const;
    // Saves the picture shown into the picture folder; answers its path, or empty.
    QString capture();
    // Records what the pane plays into a file of the video folder; the next call ends the recording.
    // Stopping the pane ends it too.
    void toggleLocalRecord();
    bool isRecording() const { return m_output.isRecording(); }
    QString recordFile() const { return m_output.file(); }
    // Sound of the pane's player; false when the player refused or nothing plays.
    bool openSound();
    bool closeSound();
    bool isSoundOpen() const { return m_soundOpen; }
    // Volume 0..100 of the pane's player while its sound is open.
    void setVolume(int volume);
    // Zoom: a dragged rectangle of the pane shows that part of the picture; a right click shows all.
    void setZoomMode(bool on);
    bool zoomMode() const { return m_zoomMode; }
    QRect zoomArea() const { return m_zoomArea; }

    // The fisheye window's pane takes over another pane's channel, day and files and plays them from
    // the given time (the other pane is stopped by its owner).
    void takeOver(const Widget_LocalPlayback_Video *from, const QDateTime &time);
    // The player's fisheye display combination (0: the plain circle), kept across stops and opens.
    void setFisheyeMode(int mode);
    int fisheyeMode() const { return m_fisheyeMode; }
    // The mouse on the picture steers the dewarped view instead of dragging or zooming.
    void setFisheyeMouse(bool on) { m_fisheyeMouse = on; }
    bool fisheyeMouse() const { return m_fisheyeMouse; }
    // Without it the pane shows no bar of its own: the fisheye window's pane, which has the window's
    // control bar.
    void setOwnBar(bool on);
    bool isFisheyeWindowPane() const { return !m_ownBar; }

    // The only view whose channel drags the pane takes.
    void setTreeView(QWidget *view) { m_treeView = view; }
    void setSelected(bool selected);
    QWidget *controlBar() const { return m_bar; }
    QToolButton *captureButton() const { return m_captureButton; }
    QToolButton *recordButton() const { return m_recordButton; }
    QToolButton *zoomButton() const { return m_zoomButton; }
    QToolButton *closeButton() const { return m_closeButton; }

signals:
    void selectedRequest(int windowIndex);
    void doubleClicked(int windowIndex);
    // A right click on the pane outside zoom: the grid's menu at that global position.
    void menuRequest(int windowIndex, const QPoint &globalPos);
    void swapRequest(int fromWindowIndex, int toWindowIndex);
    // Channel IDs dropped from the page's tree (already checked as coming from it).
    void treeDrop(const QList<quint64> &channelIds, quint64 groupId, int windowIndex);
    void fileEnded(int windowIndex);
    // The pane is about to stop on its own (undecodable video, its device logged out): a group that
    // holds its player ends first.
    void playFailed(int windowIndex);
    void captured(const QString &path);
    // A recording started (true) or ended (false); recorded follows a recording that ended well.
    void recordingChanged(bool recording);
    void recorded(const QString &path);
    void soundChanged(bool on);
    // A message for the person, as a text of the table: a recording that started or could not start
    // or end, a snapshot not saved, a missing right.
    void notice(Text::Id text);
    // The fisheye window's pane: the picture turned from normal frames into fisheye frames.
    void fisheyeFrameShown();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;
    // Statuses of the device layer's local playback, posted from its player thread: end of the files,
    // next file, undecodable video, the kind of the first frame shown.
    void customEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private slots:
    // The channel's device logged out: the pane stops and forgets the day's files.
    void onDeviceLogout(qulonglong deviceId, int channelNo);
    void frameKindShown(int kind);

public:
    // Our own player's message callback (its thread): the message reaches the pane on the GUI thread
    // tagged with the playback it came from; one of a playback stopped by then is dropped.
    static void playerMessage(int message, void *context);

private:
    void onPlayerMessage(int message, quint64 playback);
    static void drawOverPicture(KXPlayHandle player, void *context);
    void setDrawnSelection(const QRect &paneRect);
    // A mouse event on the picture for the player's dewarping; false when not in fisheye mouse mode.
    bool fisheyeControl(int code, const QPoint &pos, float delta = 0);
    // The same for a playback of the device layer: a "mouse flag" message.
    void sessionFisheyeMouse(int code, const QPoint &pos, float delta);
    bool acceptsDrop(const QDropEvent *event) const;
    void applyZoom(const QRect &paneRect);
    void placeBar();
    void updateBarButtons();
    // Follows the mouse: the bar is shown while the cursor is over the pane.
    void updateHover();
    bool mayOnChannel(bool record) const;
    void watchDevice(kxChannelData *channel);
    // Moves the player without the checks of seek() (the hand-over of the fisheye window).
    void seekPlayer(const QDateTime &time);
    bool movePlayer(const QDateTime &time);
    // A play mode (KXPLAY_MODE_...) to whichever player plays; KXPLAY_OK when accepted.
    int sendMode(int mode);
    bool openByDevice();
    void resetPlayState();
    void startedPlaying();
    // The player and channel the saved pictures and recordings come from.
    LocalPaneOutput::Source outputSource() const;

    int m_windowIndex;
    QPointer<kxChannelData> m_channel;
    QPointer<DeviceIteminfo> m_deviceItem;
    KXLog *m_log;
    bool m_loggedStart = false;
    quint64 m_channelId = 0;
    QString m_channelName;
    QDateTime m_begin;
    QDateTime m_end;
    SharedRecordFileList m_files;
    KXPlayHandle m_player = nullptr;
    // Counts our own player's playbacks: each open and each stop begins a new one. Read by the player's
    // message callback on its thread.
    std::atomic<quint64> m_playback{0};
    // The device layer's local playback (0: none), for Hikvision and Dahua channels.
    SessionId m_session = 0;
    DeviceKind m_deviceKind = DeviceKind::Own;
    bool m_paused = false;
    int m_speedMode = KXPLAY_MODE_NORMAL;
    int m_playState = 0;
    int m_fastLevel = 5;
    int m_slowLevel = 5;
    bool m_speedRestart = false;
    bool m_frameStepped = false;
    QString m_speedLabel;
    bool m_selected = false;
    bool m_zoomMode = false;
    QRect m_zoomArea;
    QPoint m_pressPos;
    QRect m_rubber;
    bool m_pressed = false;
    bool m_fisheyeMouse = false;
    bool m_ownBar = true;
    int m_fisheyeMode = 0;
    // The kind of frame the player last reported: 1 normal (also before the first report), 2 fisheye.
    int m_frameKind = 1;
    QPointer<QWidget> m_treeView;
    QWidget *m_bar = nullptr;
    QToolButton *m_captureButton = nullptr;
    QToolButton *m_recordButton = nullptr;
    QTimer *m_hoverTimer = nullptr;
    bool m_hovered = false;
    // The pictures and the recording the pane saves.
    LocalPaneOutput m_output;
    bool m_soundOpen = false;
    QToolButton *m_zoomButton = nullptr;
    QToolButton *m_closeButton = nullptr;
    QWidget *m_titleBar = nullptr;
    QLabel *m_windowLabel = nullptr;
    QLabel *m_timeLabel = nullptr;
    QLabel *m_speedTitle = nullptr;
    QTimer *m_tickTimer = nullptr;
    QWidget *m_video = nullptr;
    std::mutex m_drawMutex;
    bool m_drawSelection = false;
    KXPlayRectF m_drawRect = {0, 0, 0, 0};
    QDateTime m_lastSeek;
};
