// The small record player of a face hit: it shows the hit's picture and, on Play, searches the
// device's recordings of the hit's channel over the hit's span (at least ten seconds) and plays
// them in its own surface, with pause and resume, stop, single-frame step, slower and faster
// speeds, sound with volume and a full-screen request. A channel the device does not have, a span
// without recordings and a refused start are said; a logout of the device stops it. A device that
// works through a relay server with a short "KXV" P2P identifier plays at most five minutes.
// GUI thread only; the device layer posts its search and status events to it.
#pragma once

#include "app/app_context.h"
#include "app/text_ids.h"
#include "device/device_iteminfo.h"

#include <QDateTime>
#include <QPointer>
#include <QWidget>

#include <functional>

class KxVolumeWidget;
class QFrame;
class QLabel;
class QTimer;
class QToolButton;
class SSToolButton;
class Widget_Video;

class KXFacePlaybackWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMinSpanSecs = 10;
    static constexpr int kNormalSpeed = 5;
    static constexpr int kRelayLimitMs = 300000;

    // The notices tell what the player could not do; the log records each playback started and
    // stopped on a channel of the context's tree (no tree: not recorded).
    explicit KXFacePlaybackWidget(const AppContext &context, QWidget *parent = nullptr);
    ~KXFacePlaybackWidget() override;

    // The hit to play: its device and channel number (none: null device), its span and picture.
    void setPlaybackParam(DeviceIteminfo *device, int channel, const QDateTime &begin, const QDateTime &end,
                          const QByteArray &picture);
    // The same without a picture; attendance true plays the span of m_attendStartTime and
    // m_attendEndTime and leaves Play disabled after a stop (the owning page starts it again).
    void setAttendancePlaybackParam(DeviceIteminfo *device, int channel, const QDateTime &begin,
                                    const QDateTime &end, bool attendance);

    // Asked before each new play (not before a resume), after the playback right: false plays
    // nothing. The owner checks there what else it needs and says what is missing.
    void setPlayGuard(std::function<bool()> guard) { m_playGuard = std::move(guard); }
    // Whether the logged-in user may play back the device's channel: the right of the context
    // tree's channel, or of what is known of a channel the tree does not hold (its device and
    // number). When not, the person is told. Every road that plays a face hit's or a snapshot's
    // recording asks this; the player itself asks it before each new play.
    static bool mayPlayChannel(const AppContext &context, DeviceIteminfo *device, int channel);
    // Quiet: a search that finds nothing is only reported by searchFinished(false), without a notice.
    void setQuietSearch(bool quiet) { m_quietSearch = quiet; }

    // The span played in attendance mode; the attendance page sets them before it starts playing.
    QDateTime m_attendStartTime;
    QDateTime m_attendEndTime;

    bool isPlaying() const { return m_playing; }
    bool isPaused() const { return m_paused; }
    bool isSearching() const { return m_searching; }
    bool isAttendanceMode() const { return m_attendance; }
    int speedIndex() const { return m_speed; }
    quint64 session() const { return m_session; }
    QDateTime spanBegin() const { return m_begin; }
    QDateTime spanEnd() const { return m_end; }
    bool isLimitTimerActive() const;
    QToolButton *playButton() const;
    QToolButton *pauseButton() const;
    QToolButton *stopButton() const;
    QToolButton *slowButton() const;
    QToolButton *fastButton() const;
    QToolButton *singleButton() const;
    QToolButton *soundButton() const;
    QToolButton *fullScreenButton() const;
    QLabel *speedLabel() const { return m_speedLabel; }
    KxVolumeWidget *volumePop() const { return m_volume; }
    Widget_Video *videoSurface() const { return m_video; }
    QLabel *stillPicture() const { return m_picture; }

    // The text of a speed index ("operation type:label"); any index outside 1..9 is normal.
    static QString speedEntry(int index);

signals:
    void OnFullScreenReq();
    void openOrCloseSoundSig();
    // The record search of Play ended: found tells whether it found recordings (then it plays).
    void searchFinished(bool found);

public slots:
    void setVolumeResp(int value);
    void setSoundResp(bool bOpen);
    void OnSlowBtnClick();
    void OnPlayBtnClick();
    void searchRecFile();
    void OnPauseBtnClick();
    void OnStopBtnClick();
    void OnFastBtnClick();
    void OnSingleBtnClick();
    void OnSoundBtnClick();
    void stopPlayBackStream(qulonglong deviceId, int channel);

protected:
    // Day search answers and stream statuses, posted by the device layer's threads.
    void customEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setParams(DeviceIteminfo *device, int channel, const QDateTime &begin, const QDateTime &end);
    bool startPlayback(const QDateTime &begin, const QDateTime &end);
    int playControl(const QString &operation);
    void changeSpeed(bool faster);
    void switchStreamSound();
    void limitReached();
    void writePlaybackLog(bool started);
    bool relayLimited() const;
    void refreshBar();
    void setPictureVisible(bool still);

    void nothingFound();
    void notice(Text::Id text) const;

    AppContext m_context;
    QPointer<DeviceIteminfo> m_device;
    std::function<bool()> m_playGuard;
    bool m_quietSearch = false;
    int m_channel = -1;
    QDateTime m_begin;
    QDateTime m_end;
    QByteArray m_pictureBytes;
    quint64 m_session = 0;
    bool m_attendance = false;
    bool m_searching = false;
    bool m_recordsFound = false;
    int m_speed = kNormalSpeed;
    bool m_playing = false;
    bool m_paused = false;
    bool m_single = false;
    bool m_soundOn = false;
    QLabel *m_picture = nullptr;
    Widget_Video *m_video = nullptr;
    QFrame *m_bar = nullptr;
    SSToolButton *m_slow = nullptr;
    SSToolButton *m_play = nullptr;
    SSToolButton *m_pause = nullptr;
    SSToolButton *m_stop = nullptr;
    SSToolButton *m_fast = nullptr;
    SSToolButton *m_singleBtn = nullptr;
    SSToolButton *m_sound = nullptr;
    SSToolButton *m_fullScreen = nullptr;
    QLabel *m_speedLabel = nullptr;
    KxVolumeWidget *m_volume = nullptr;
    bool m_volumeShown = false;
    QTimer *m_limitTimer = nullptr;
};
