// One live video pane: binds a channel, opens its live stream through the channel's device object
// into the native window of its render surface, turns the stream's status events into notices and
// actions, follows the channel offline and back, and offers sound, talk, snapshot, clip recording,
// digital zoom and display proportion. Grid panes belong to a frame; pop-up panes (alarm screen,
// e-map) have none. GUI thread only, except the overlay draw callback (player thread), which reads
// only the overlay state under its lock.
#pragma once

#include "app/app_context.h"
#include "app/text_ids.h"
#include "base/device_kind.h"
#include "device/dev_base.h"

#include <QList>
#include <QMetaObject>
#include <QMultiMap>
#include <QMutex>
#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <QElapsedTimer>
#include <QTimer>
#include <QVector>
#include <QWidget>

class DeviceIteminfo;
class KXVideoScreen;
class LiveChannel;
class QJsonObject;
class QMouseEvent;
class PreviewVideoFrame;

// Process-wide counters of the live view, GUI thread only.
int &channelTalkCount();       // panes with an open talk
bool &deviceTalkActive();      // a device talk of a live-view page runs
int &mainStreamNum();          // main streams open on the device-login device
int &deviceLoginStreamType();  // the stream the grid gives channels in device-login mode

// A JSON request text of the live view (compact, one line).
QByteArray compactJson(const QJsonObject &o);

// The fisheye selector's choices a pane keeps between openings of its fisheye window.
struct FisheyeModeState {
    int mounting = 0;
    int combination[4] = {0, 0, 0, 0};
};

// The render surface: the player draws into its native window through a child surface; while no
// stream plays it paints the idle background, the edition's logo and the bound channel's state.
class QLabel;

class VideoScreen : public QWidget {
    Q_OBJECT
public:
    explicit VideoScreen(QWidget *parent = nullptr);
    ~VideoScreen() override;

    void startRendering();
    void stopRendering();
    void hideLogo();
    void setLogo(const QPixmap &logo);
    // What the idle surface says (the channel's name and state); empty for none.
    void setIdleText(const QString &text);
    QString idleText() const { return m_idleText; }
    bool isRendering() const { return m_rendering; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_rendering = false;
    bool m_logoHidden = false;
    bool m_logoLoaded = false;
    QPixmap *m_logo = nullptr;
    QString m_idleText;
};

class PreviewVideo : public QWidget {
    Q_OBJECT
public:
    // The pane reads the edition from the context's configuration and reports through its notices.
    PreviewVideo(const AppContext &context, PreviewVideoFrame *frame, QWidget *parent = nullptr);
    ~PreviewVideo() override;

    // A serial number that names the pane within the run (drags carry it); never reused.
    quint64 serial() const { return m_serial; }
    static PreviewVideo *bySerial(quint64 serial);

    void setChannel(LiveChannel *channel);
    void bindChannel(LiveChannel *channel);
    void startPreview();
    void startSubStreamPreview();
    void stopSubStreamPreview();
    void switchStream(int streamType);
    void closeStream(bool keepChannel);
    void suspendStream();
    void setSound(bool on);
    void openSound();
    void closeSound();
    void toggleSound();
    void forgetSound() { m_soundOn = false; }
    void setVolume(int value);

    // Tools.
    void toggleTalk();
    void capturePicture();
    void toggleLocalRecord();
    void switchDigitalZoom();
    void setRenderProportion(int proportion);
    // The fisheye window for the channel, modal; the pane's stream is closed while it runs and
    // reopened after it.
    void openFisheyeDialog();
    // The channel's image, OSD and light settings in a modal dialog; the pane's stream is closed
    // meanwhile and opened again afterwards.
    void openChannelSettings();
    // Whether a stream of the device ends after five minutes (devices reached through a relay server).
    static bool relayTimeLimited(const DeviceIteminfo *device);

    // Overlays and alarm state.
    void setAlarmState(int type, bool on);
    void setOverlaysHidden(bool hidden);
    void removeOverlayPictures();
    static void drawOverlays(void *player, void *user);

    LiveChannel *channel() const { return m_channel; }
    PreviewVideoFrame *frame() const;
    KXVideoScreen *grid() const { return m_grid; }
    void setGrid(KXVideoScreen *grid) { m_grid = grid; }
    VideoScreen *surface() const { return m_surface; }
    SessionId streamHandle() const { return m_stream; }
    int streamType() const { return m_streamType; }
    bool isPlaying() const { return m_playing; }
    bool isSuspended() const { return m_suspended; }
    bool isRecording() const { return m_recording; }
    bool isTalkOn() const { return m_talkOn; }
    bool isSoundOn() const { return m_soundOn; }
    bool isZoomMode() const { return m_zoomMode; }
    bool isFirstFrameShown() const { return m_firstFrame; }
    bool isAlarmIconShown() const;
    // Tries left to open the stream again after it brought no picture or could not be opened.
    int retriesLeft() const;
    // How long a live stream may bring no picture before the pane says so and opens it again, and
    // the growing waits before each new try.
    static constexpr int kNoPictureMs = 10000;
    static constexpr int kRetryDelaysMs[] = {2000, 4000, 8000};
    // The recording badge a pane of a device whose player draws no pictures of ours shows over its
    // video while it records (null until the first recording).
    QLabel *recordBadge() const { return m_recordBadge; }
    QString recordFilePath() const { return m_recordFile; }
    QString lastOsdTime() const { return m_lastOsdTime; }
    QRect lastZoomArea() const { return m_lastZoom; }
    FisheyeModeState &fisheyeState() { return m_fisheye; }

signals:
    void videoStatusChanged();
    void ChNStalkStatusChanged();
    void sendPersonAlarmSound();
    void stopAllPreview();
    // The channel's idle state text changed (tests and the page read what the surface shows).
    void idleTextChanged(const QString &text);

public slots:
    void stopPreview();
    void stopStream(qulonglong devID, int chNo);
    void openSoundSwitchVideo();
    void closeSoundSwitchVideo();
    void videoLostForVideoScreen(bool bVlost);
    void hddAlaramSlot(int) {}
    void drawHddAlarmPic(int value);
    void resetAlarmTimer();
    void startPreviewWithWireless() { startPreview(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Stream and talk statuses, posted from the device layer's threads.
    void customEvent(QEvent *event) override;

private:
    // Overlay state read by the player thread's draw callback.
    struct OverlayState {
        QList<qint64> statusPictures;
        QList<qint64> alarmPictures;
        qint64 currentStatusPicture = 0;
        bool hidden = false;
        bool alarmIconShown = false;
        bool alarmIconExpired = false;
        bool zoomMode = false;
        QRect zoomSelection;
        QSize paneSize;
        QSize surfaceSize;
        int statusCode = 0;
        bool recordingIcon = false;
        bool firstFrame = false;
        // The device reports its states per channel: the status icon follows the channel's states,
        // not the alarm messages.
        bool perChannelStates = false;
        // The edition draws the row of recording and alarm icons instead of the status icon; each
        // slot from the right names its alarm picture (an index of the alarm pictures), -1 none.
        bool iconRow = false;
        QVector<int> rowSlots;
        // The stream being drawn; cleared before the stream stops.
        SessionId stream = 0;
        devBase *device = nullptr;
    };

    QString resolveStreamText(bool switching);
    bool mainStreamOnly() const;
    void listenForSoundOff(bool on);
    void connectChannel(LiveChannel *channel);
    void disconnectChannel();
    void frameStopAndForget();
    void rollBackFailedStart(bool countedMain, bool tell);
    // The stream brought nothing: the pane says why and, while tries are left, opens it again later.
    void streamBroughtNothing(Text::Id why);
    void retryStart();
    void afterStreamOpened();
    void handleStreamStatus(const QString &status);
    void handleTalkStatus(const QString &status);
    void closeTalk();
    void updateIdleText();
    void uploadOverlayPictures();
    void syncOverlayGeometry();
    // The recording badge: drawn by our own player into the video, or over the video by the pane
    // for devices whose player draws nothing of ours.
    void showRecordBadge(bool on);
    void placeRecordBadge();
    bool zoomMouse(QEvent *event);
    bool finishZoomDrag(QMouseEvent *event);
    void sendZoom(float l, float t, float r, float b);
    void drawOverlaysNow();
    void publishStream(SessionId stream);

    quint64 m_serial;
    AppContext m_context;
    QPointer<PreviewVideoFrame> m_frame;
    KXVideoScreen *m_grid = nullptr;
    VideoScreen *m_surface = nullptr;
    QLabel *m_recordBadge = nullptr;
    QPointer<LiveChannel> m_channel;
    QPointer<DeviceIteminfo> m_deviceItem;
    QPointer<devBase> m_device;
    QList<QMetaObject::Connection> m_channelConnections;
    QMetaObject::Connection m_soundConnection;

    int m_channelNo = 0;
    DeviceKind m_deviceKind = DeviceKind::None;
    int m_streamType = 1;
    SessionId m_stream = 0;
    SessionId m_talk = 0;
    QString m_recordFile;
    QString m_lastOsdTime;
    FisheyeModeState m_fisheye;
    QMultiMap<int, int> m_activeAlarms;
    int m_hddAlarm = 0;

    bool m_recording = false;
    bool m_suspended = false;
    bool m_soundOn = false;
    bool m_zoomMode = false;
    bool m_playing = false;
    // Why the pane shows no picture, said under the channel's name on its idle surface (NoText: the
    // channel's on-line state is said instead): the device asking for the password in clear, a stream
    // that could not be opened, or one that brought no picture. Kept while the pane tries again;
    // a picture and any start that is not a try again end it.
    Text::Id m_whyNoPicture = Text::NoText;
    bool m_dragging = false;
    bool m_audioOn = false;
    bool m_talkOn = false;
    bool m_firstFrame = false;
    bool m_countsMainStream = false;

    QRect m_zoomSelection;
    QRect m_lastZoom;
    QPoint m_lastPress;
    QPoint m_dragStart;
    QPoint m_dragCurrent;
    QElapsedTimer m_lastRelease;

    QTimer *m_relayTimer;
    QTimer *m_noPictureTimer;
    QTimer *m_retryTimer;
    int m_retriesDone = 0;
    bool m_retrying = false;
    bool m_mainFallback = false;
    QTimer *m_personSoundDelay;
    QTimer *m_alarmExpiry;

    mutable QMutex m_overlayMutex;
    OverlayState m_overlay;
};
