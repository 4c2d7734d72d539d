// One remote-playback pane: a 20-pixel title bar (window number, played time, speed) above a video
// surface into which the player renders a recording streamed from the channel's device. The page
// binds a channel and the searched range, then steers the stream through the pane: start, stop,
// pause, speed steps, single frame, reverse, seek, sound, snapshot and local recording. The mouse
// modes of the surface (digital zoom, area capture, fisheye mouse control) are a part the pane
// holds by value (`PlaybackPaneMouseModes`); the smart-search rectangle and drops (another pane, a
// tree channel or group) are handled here.
//
// GUI thread only, except drawOverlay, which the player calls on its rendering thread and which
// reads only the overlay state kept under the mouse modes' lock.
#pragma once

#include "app/app_context.h"
#include "device/dev_base.h"
#include "playback/playback_pane_mouse_modes.h"
#include "playback/widget_playback_smart_rect.h"
#include "tree/kx_item_data.h"

#include <QFrame>
#include <QMutex>
#include <QPointer>
#include <QRect>
#include <QTime>
#include <QTimer>

class DeviceIteminfo;
class QLabel;
class Widget_Playback_TimeCtrl;
class Widget_Playback_Video;
class Widget_Video;
class kxChannelData;
class kxGroupData;

// What the page shares with its panes: the current pane (null until one is selected).
class KxIndexObject {
public:
    QPointer<Widget_Playback_Video> currentPane;
};

class Widget_Playback_Video : public QFrame {
    Q_OBJECT
public:
    // The drag of a pane onto another names the pane by its serial, never by its address.
    static constexpr const char kDragMime[] = "plaback-video-drag";

    // A pane created without holder must be marked as a fisheye-window pane before it is selected.
    // The context gives the notices, the log of played channels and the tree (drops, selection).
    Widget_Playback_Video(const AppContext &context, QWidget *parent, KxIndexObject *holder);
    ~Widget_Playback_Video() override;

    quint64 serial() const { return m_serial; }
    static Widget_Playback_Video *bySerial(quint64 serial);

    // ---- set-up ------------------------------------------------------------------------------
    void bindChannel(kxChannelData *channel);
    void setSearchParams(const QString &begin, const QString &end, const QString &stream, quint64 recordType);
    void setWindowIndex(int index);
    void setTimeCtrl(Widget_Playback_TimeCtrl *timeLine);
    void setHasRecords(bool has) { m_hasRecords = has; }
    bool hasRecords() const { return m_hasRecords; }
    void dropChannelIfEmpty();
    void forgetChannel();
    kxChannelData *channel() const { return m_channel; }
    int windowIndex() const { return m_windowIndex; }
    QString streamIndexText() const;
    void stopChannelSearches();
    void setSynchronous(bool on) { m_synchronous = on; }
    bool isSynchronous() const { return m_synchronous; }
    void setFisheyeWindowPane(bool on) { m_fisheyePane = on; }
    void setResumeTime(const QTime &time) { m_resumeTime = time; }
    QTime resumeTime() const { return m_resumeTime; }
    QString beginTime() const { return m_beginTime; }
    QString endTime() const { return m_endTime; }
    QString streamType() const { return m_streamType; }
    quint64 recordType() const { return m_recordType; }

    // ---- play control ------------------------------------------------------------------------
    void startPlay();
    void stopPlay();
    // A synchronous group that did not start hands its members back as ordinary jobs: the pane
    // stops and ends its own.
    void stopAfterGroupRefused();
    void pausePlay(const QString &word);
    int normalPlay();
    int playFaster();
    int playSlower();
    void setPlaySpeed(int code);
    int playSingleFrame();
    int playReverse();
    void seekTo(const QTime &time);
    void resumeAfterFisheye();
    void openSound();
    void closeSound();
    void setVolume(int volume);
    void setFishEyeMode(int mode);
    void toggleLocalRecord();
    void captureSnapshot();
    bool checkSmartSearch();

    SessionId session() const { return m_session; }
    bool isPlaying() const { return m_playing; }
    bool isPaused() const { return m_paused; }
    bool isRecording() const { return m_recording; }
    bool isSoundOn() const { return m_soundOn; }
    int playState() const { return m_playState; }
    int speedCode() const { return m_speedCode; }
    bool isSingleFrame() const { return m_singleFrame; }
    void setFromNormal(bool on) { m_fromNormal = on; }
    bool isSelected() const;
    QString timeText() const;
    QString speedText() const;
    Widget_Video *videoSurface() const { return m_video; }
    QLabel *timeLabel() const { return m_timeLabel; }
    QString recordFilePath() const { return m_recordFile; }

    // ---- mouse modes and the smart-search rectangle ----------------------------------------
    void toggleDigitalZoom() { m_mouseModes.toggleDigitalZoom(); }
    void toggleAreaCapture() { m_mouseModes.toggleAreaCapture(); }
    void enableFisheyeMouse() { m_mouseModes.enableFisheyeMouse(); }
    void setSmartMode(bool on) { m_smartMode = on; }
    bool isSmartMode() const { return m_smartMode; }
    bool isZoomMode() const { return m_mouseModes.isZoomMode(); }
    bool isAreaCaptureMode() const { return m_mouseModes.isAreaCaptureMode(); }
    bool isFisheyeMouseMode() const { return m_mouseModes.isFisheyeMouseMode(); }
    QRect zoomRegion() const { return m_mouseModes.zoomRegion(); }
    void placeSmartRect();
    void clearSmartRect(int how);
    const widget_playback_SmartRect::Region &smartRegion() const;
    widget_playback_SmartRect *smartRect() const { return m_smartRect; }
    static void drawOverlay(void *player, void *user);

public slots:
    void setSelected(bool bSelect);
    void setSelected() { setSelected(true); }
    void setSyncPlaySpeed(const QString &label);
    void stopPlayBackStream(qulonglong devID, int chNo);
    void updateSyncTime();

signals:
    void otherClientPbNow();
    void updatePbPlayState();
    void updateVideoSound(bool on);
    void updateVideoRecord(bool on);
    void updateVideoSpeed(uint code);
    void updateFisheyeWidgetSpeed(uchar code);
    void curIndexChanged(int index);
    void SendChangeSmartRecordPos(QTime tm, int wndIndex);
    void SmartPlaySig(bool on);
    void fisheyeModeFrameChanged();
    void mouseDoubleClickSignal();
    void searhRequest(kxChannelData *channel, QWidget *pane, bool bsingle);
    void changeFramPosition(Widget_Playback_Video *source, Widget_Playback_Video *target);
    void openDragDev(kxGroupData *pgroup);
    void pauseOrStartPreview(bool bstart);

protected:
    // The stream's statuses, posted by the device layer's playback thread.
    void customEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void buildForm();
    devBase *deviceObject() const;
    DeviceIteminfo *deviceItem() const;
    bool isCurrent() const;
    int sendWord(const char *word);
    int sendStep(int code);
    void reportSpeed(int code);
    void handleStatus(const QString &status);
    void stopRendering();
    void setTimeText(const QString &text);
    QPoint smartPoint(const QPoint &panePos) const;
    void startPaneDrag();

    AppContext m_context;
    quint64 m_serial;
    KxIndexObject *m_holder;
    int m_windowIndex = -1;
    QPointer<kxChannelData> m_channel;
    QPointer<devBase> m_device;
    QPointer<DeviceIteminfo> m_deviceItem;
    QPointer<Widget_Playback_TimeCtrl> m_timeLine;
    SessionId m_session = 0;
    QString m_beginTime;
    QString m_endTime;
    QString m_streamType = QStringLiteral("main stream");
    quint64 m_recordType = 0;
    int m_speedCode = 5;
    int m_slowerStep = 5;
    int m_fasterStep = 5;
    int m_reverseStep = 0;
    int m_playState = 0;
    bool m_playing = false;
    bool m_paused = false;
    bool m_recording = false;
    bool m_soundOn = false;
    bool m_synchronous = false;
    bool m_singleFrame = false;
    bool m_fromNormal = false;
    bool m_hasRecords = false;
    bool m_resumePending = false;
    QTime m_resumeTime;
    bool m_fisheyePane = false;
    QString m_lastFrameKind = QStringLiteral("normal frame");
    QString m_recordFile;
    QString m_coverPicture;
    QTimer m_playedTimer;
    QTimer m_relayTimer;

    bool m_smartMode = false;
    bool m_pressed = false;
    QPoint m_dragPress;

    QWidget *m_titleBar = nullptr;
    QLabel *m_windowLabel = nullptr;
    QLabel *m_timeLabel = nullptr;
    QLabel *m_speedLabel = nullptr;
    Widget_Video *m_video = nullptr;
    widget_playback_SmartRect *m_smartRect = nullptr;
    PlaybackPaneMouseModes m_mouseModes;
};
