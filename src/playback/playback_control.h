// Play control of the remote playback page: play, pause, stop, speeds, single frame, reverse and
// sound of the current pane, the enabled state of the control bar's buttons, and synchronous
// playback (one session the page holds for the panes of one device, its time pointer ticking once
// a second). Held by value by the page (`Widget_Playback`), which forwards its slots here; it is
// handed the page's form, the holder of the current pane, the object the device layer answers
// (the page) and what to call when the synchronous speed label changes. GUI thread only.
#pragma once

#include "device/dev_base.h"
#include "playback/playback_page_form.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QTime>

#include <functional>

class KxIndexObject;
class QObject;

class PlaybackControl {
public:
    PlaybackControl(PlaybackPageForm &ui, KxIndexObject &holder, QObject *receiver,
                    std::function<void(const QString &)> speedLabelChanged);

    int playState() const { return m_playState; }
    SessionId syncSession() const { return m_syncSession; }
    const QList<SessionId> &syncMembers() const { return m_syncMembers; }
    // The sessions the next synchronised session joins (the opening of channels fills them).
    QList<SessionId> &syncMembers() { return m_syncMembers; }

    void playOrPause();
    void playVideo();
    void pauseVideo(const QString &type);
    void stopVideo();
    void playAll();
    void stopAll();
    void onBtnPlaySingleClicked();
    void fasterVideo();
    void slowerVideo();
    void normalPlayVideo();
    void reverseVideo();
    void onBtnPlayControlClicked();
    void onSpeedBarChoice(uchar code);
    // A pane's speed changed (null: a sender that is no pane).
    void updateSpeed(Widget_Playback_Video *pane, uint code);
    void updateControlButtons(bool canPlay);
    void changePlayPos(QTime time, int window);
    void switchSyncMode(bool on);
    void onSyncTimeTick();
    void onPanePlayStateChanged();
    // The synchronised session's status answer: its end stops the playback.
    void onSyncStatus(const char *data, int length);
    void onPauseOrStartPreview(bool start);
    void onGridPlayStateChange(bool playing);
    // Starts the group of the prepared members; a group that does not start stops their panes and
    // says so. False when no group plays.
    bool startSyncSession(devBase *device);
    void endSyncSession();

    // ---- sound ---------------------------------------------------------------------------------
    void onBtnSoundClicked();
    void setSoundResp(bool on);
    void setVolumeResp(int value);
    void setSoundButtonOff();

private:
    void setPlayButtonState(bool showPause, int state);
    void setSpeedIcon(int code);
    int sendSyncSpeed(bool faster);

    PlaybackPageForm &m_ui;
    KxIndexObject &m_holder;
    QObject *m_receiver;
    std::function<void(const QString &)> m_speedLabelChanged;
    int m_fastCode = 6;
    int m_slowCode = 4;
    int m_playState = 0;
    bool m_fromNormal = false;
    bool m_syncPaused = false;
    SessionId m_syncSession = 0;
    QPointer<devBase> m_syncDevice;
    QList<SessionId> m_syncMembers;
};
