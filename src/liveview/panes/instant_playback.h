// Instant playback inside a pane: searches the channel's recordings of the last minutes on the
// device and plays them back into its own surface, with a progress slider over the found segments,
// pause, sound and a return button that gives the pane back to live video. One exists at a time
// (PreviewVideoFrame keeps it). GUI thread; results arrive as events 1004 and 1006.
#pragma once

#include "device/dev_base.h"

#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QSlider>
#include <QElapsedTimer>
#include <QWidget>

class LiveChannel;
class Model_MsgHelper;
class PreviewVideoFrame;
class QLabel;
class QMovie;
class QStackedWidget;
class QTimer;
class SSPushButton;
class SSToolButton;
class Widget_Video;

// A slider that reports the position of a click (percent of its width) and ends a drag with one.
class kxSlider : public QSlider {
    Q_OBJECT
public:
    explicit kxSlider(QWidget *parent = nullptr);

signals:
    void sliderClickSig(int percent);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
};

class simpPlayback : public QWidget {
    Q_OBJECT
public:
    enum PlayState { Playing = 0, Paused = 2, Stopped = 3 };

    struct Segment {
        QDateTime begin;
        QDateTime end;
        int type = 0;
        int size = 0;
        bool inRange = false;
        qint64 seconds = 0;
    };

    // Its notices (no right, nothing recorded) go to the notices given.
    simpPlayback(Model_MsgHelper &notices, PreviewVideoFrame *frame);
    ~simpPlayback() override;

    void searchAndPlay(PreviewVideoFrame *frame, LiveChannel *channel, const QDateTime &begin,
                       const QDateTime &end);
    bool isActiveFor(const PreviewVideoFrame *frame) const;
    void stopPlayback();
    void stopSearch();

    // Clips the segments to the range and sums their seconds.
    static qint64 clipSegments(QList<Segment> &segments, const QDateTime &begin, const QDateTime &end);
    // Slider value (0..100, at least 1) of a played time; 1 when nothing can be measured.
    static int progressOf(const QList<Segment> &segments, qint64 totalSeconds, const QDateTime &played);
    // The time at a slider position, invalid when none.
    static QDateTime seekTarget(const QList<Segment> &segments, qint64 totalSeconds, int position);

    int playState() const { return m_playState; }
    SessionId playbackSession() const { return m_playSession; }
    const QList<Segment> &segments() const { return m_segments; }
    Widget_Video *videoSurface() const { return m_video; }
    SSToolButton *playButton() const { return m_btnPlay; }
    SSToolButton *returnButton() const { return m_btnReturn; }
    kxSlider *slider() const { return m_slider; }

signals:
    void restorePreviewSig();

public slots:
    void videoSliderReleased();
    void OnTimer();
    void playback();
    void Onclicked(int pos);
    void OpenSoundOn();

protected:
    // The day search's answers and the playback status, posted from the device layer's threads.
    void customEvent(QEvent *event) override;

private:
    void buildForm();
    void startPlaying();
    void seekTo(int position);
    void playControl(const char *operation);
    void addSearchAnswer(const QByteArray &text);
    void showPlaying(bool playing);
    devBase *device() const;

    Model_MsgHelper *m_notices;
    PreviewVideoFrame *m_frame;
    QPointer<LiveChannel> m_channel;
    SessionId m_searchSession = 0;
    SessionId m_playSession = 0;
    QDateTime m_begin;
    QDateTime m_end;
    int m_sliderPos = 0;
    qint64 m_totalSeconds = 0;
    bool m_active = false;
    int m_playState = Playing;
    bool m_soundOn = false;
    QElapsedTimer m_searchStart;
    QList<Segment> m_segments;

    QTimer *m_timer;
    QMovie *m_loading;
    QStackedWidget *m_stack;
    QLabel *m_loadingLabel;
    Widget_Video *m_video;
    SSToolButton *m_btnPlay;
    SSPushButton *m_btnSound;
    kxSlider *m_slider;
    SSToolButton *m_btnReturn;
};
