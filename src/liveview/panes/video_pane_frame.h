// One cell of the video grid: owns a pane inside a 1-pixel margin (the grid draws the selection
// border there), remembers the channel put into the cell, starts and stops the pane, lets the
// operator drag the pane onto another pane and hosts the instant playback in place of the pane.
#pragma once

#include "app/app_context.h"

#include <QFrame>
#include <QPoint>
#include <QPointer>

class KXVideoScreen;
class LiveChannel;
class PreviewVideo;
class simpPlayback;

class PreviewVideoFrame : public QFrame {
    Q_OBJECT
public:
    // The context goes on to the pane and the instant playback; the frame logs the openings.
    explicit PreviewVideoFrame(const AppContext &context, QWidget *parent = nullptr);
    ~PreviewVideoFrame() override;

    PreviewVideo *pane() const { return m_pane; }
    LiveChannel *channel() const { return m_channel; }
    KXVideoScreen *grid() const { return m_grid; }

    void setChannel(LiveChannel *channel, bool start);
    void stopPreview(bool forget);
    void resumePreview();
    // Plays the channel's last minutes in place of the pane, when the user holds its playback right.
    void startInstantPlayback();
    // Ends the instant playback shown in this frame and forgets the channel (a switch of the user).
    void endInstantPlayback();
    void capture();
    void toggleRecord();
    void setSound(bool on);
    void setVolume(int value);
    void setRenderProportion(int proportion);
    void setBarState(bool covered, int height);
    bool barCovers() const { return m_barCovers; }
    bool isInstantPlaybackShown(bool thisFrameOnly) const;
    // The one instant playback of the program (null when none).
    static simpPlayback *instantPlayback();

    bool leftPressed = false;

signals:
    void videoStatusChanged();
    void ChNStalkStatusChangedreq();
    void switchVideoFrame(PreviewVideoFrame *dragged, PreviewVideoFrame *target);
    void previewStoped(PreviewVideoFrame *frame);
    void switchCh4kResolutionreq();

public slots:
    void restorePreviewSlot();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void stopRestoreTimer();
    void placeInside(QWidget *w);
    bool hasChannelRight(int right) const;
    // The playback (true) or live view (false) right of the current user on the channel.
    bool holdsChannelRight(bool playback) const;
    PreviewVideoFrame *draggedFrame(const QDropEvent *event) const;

    AppContext m_context;
    PreviewVideo *m_pane;
    QPointer<LiveChannel> m_channel;
    QPoint m_pressPos;
    bool m_barCovers = false;
    int m_barHeight = 30;
    KXVideoScreen *m_grid;
};
