#pragma once

#include "widgets/widget_dialog_base.h"

#include <QDateTime>
#include <QTimer>

class KXFisheyeModeWidget;
class KXLog;
class Model_AppConfig;
class QFrame;
class SSToolButton;
class Widget_LocalPlayback_TimeCtrl;
class Widget_LocalPlayback_Video;

// The fisheye window of the local playback page: one large pane beside the fisheye selector, with its
// own control bar and a one-row time line. The page hands its selected pane over (channel, files and
// played time); the recording plays dewarped in the chosen display combination and the mouse steers
// the dewarped view. The fisheye button leaves: the pane stops, the selector returns to its first
// combination and restoreRequest() asks the page to show its grid again. GUI thread only.
class Widget_LocalPlayback_Fisheye : public Widget_DialogBase {
    Q_OBJECT
public:
    // Its pane logs to the log; its time line takes the edition's colours.
    Widget_LocalPlayback_Fisheye(const Model_AppConfig &edition, KXLog *log, QWidget *parent = nullptr);
    ~Widget_LocalPlayback_Fisheye() override;

    // Plays the page pane's files from its played time; the page pane is stopped by the page.
    void takeOverPane(const Widget_LocalPlayback_Video *pagePane, const QDateTime &time);
    Widget_LocalPlayback_Video *pane() const { return m_pane; }
    Widget_LocalPlayback_TimeCtrl *timeLine() const { return m_timeLine; }
    KXFisheyeModeWidget *modeWidget() const { return m_modeWidget; }
    SSToolButton *button(const char *name) const;
    int fisheyeMode() const { return m_fisheyeMode; }
    // The pane's window index on the page (the time line's row).
    int windowIndex() const { return m_windowIndex; }
    // The speed sprite shown ("playback/faster_nor", "playback/faster_2", ...).
    QString speedSprite() const { return m_speedSprite; }
    // Where the pane stood when the window was left (invalid when it was not playing).
    QDateTime resumeTime() const { return m_resumeTime; }
    // What the stop button does: the pane stops, the window stays with its bars for a new play.
    void stopPlayback();

signals:
    void restoreRequest();

public slots:
    void playOrPause();

private:
    void showSpeed(const QString &sprite);
    void setPlayLook(bool playing);
    // The sound and record buttons follow the pane's sound and recording.
    void showSound(bool on);
    void showRecording(bool on);
    void leave();
    void refreshPointer();

    Widget_LocalPlayback_Video *m_pane = nullptr;
    Widget_LocalPlayback_TimeCtrl *m_timeLine = nullptr;
    KXFisheyeModeWidget *m_modeWidget = nullptr;
    QFrame *m_controlBar = nullptr;
    QTimer m_clock;
    int m_fisheyeMode = 0;
    int m_windowIndex = 0;
    QString m_speedSprite;
    QDateTime m_resumeTime;
};
