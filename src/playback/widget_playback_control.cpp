// Play control of the playback page: the buttons under the grid steer the current pane, or, in
// synchronous mode, the one synchronised session the page holds for the panes of one device.
#include "playback/widget_playback.h"
#include "playback/playback_ui.h"

#include "app/language_text_table.h"
#include "device/device_iteminfo.h"
#include "device/kx_dev.h"
#include "playback/playback_channel.h"
#include "playback/timeline/widget_playback_time_ctrl.h"
#include "playback/widget_playback_controlbar.h"
#include "playback/widget_playback_play_control.h"
#include "playback/widget_playback_search_config.h"
#include "playback/widget_playback_videos.h"
#include "tree/kx_item_data.h"
#include "tree/kx_tree_model.h"
#include "tree/kx_tree_view.h"
#include "tree/kx_tree_model_proxy.h"
#include "widgets/kx_calendar.h"
#include "widgets/kx_volume_widget.h"
#include "widgets/model_msg_helper.h"
#include "widgets/ss_tool_button.h"

#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

// The test behind the calendar lock and the synchronous start: the day can be changed again only
// once no pane plays, so callers ask this after a stop instead of looking at the current pane
// alone.
bool Widget_Playback::anyPanePlays() const
{
    for (const Widget_Playback_Video *pane : m_panes) {
        if (pane->isPlaying())
            return true;
    }
    return false;
}

// Icon and state are set together but mean different things: the icon shows what the next click
// does, the state tells playOrPause how to do it. State 0 is stopped, 1 is paused or running off
// normal speed, 2 is normal play. After fasterVideo the pair is (false, 1), so the button shows
// Play and a click returns to normal speed.
void Widget_Playback::setPlayButtonState(bool showPause, int state)
{
    SSToolButton *b = button("m_pBtnPlay");
    b->setToolTip(textById(showPause ? Text::Pause : Text::Play));
    setSprite(b, showPause ? QStringLiteral("playback/Pause") : QStringLiteral("playback/Play"));
    m_playState = state;
}

void Widget_Playback::setSpeedIcon(int code)
{
    setSprite(button("m_pBtnPlayControl"), pbpage::speedSprite(code));
}

void Widget_Playback::playOrPause()
{
    // State 0 needs a fresh start, while state 1 still has an open session, which normalPlayVideo
    // resumes without opening it again.
    if (m_playState == 0)
        playVideo();
    else if (m_playState == 1)
        normalPlayVideo();
    else
        pauseVideo(QStringLiteral("pause"));
}

// Turns the sessions gathered in m_syncMembers into one session on the device, so playVideo must
// fill that list first. With no device or no members nothing is started.
void Widget_Playback::startSyncSession(devBase *device)
{
    m_syncDevice = device;
    if (!device || m_syncMembers.isEmpty())
        return;
    SyncPlaybackRequest r;
    // The page itself is named as receiver, so it must outlive the session; endSyncSession is what
    // stops it on the device.
    r.receiver = this;
    r.context = this;
    m_syncSession = device->startSyncPlayback(m_syncMembers, r);
    // A session of 0 means the device refused; the timer, time line and buttons then keep their
    // earlier state.
    if (!m_syncSession)
        return;
    m_syncTimer->start();
    m_timeLine->setPlaying(0, true, true);
    button("m_pBtnPlayControl")->setEnabled(true);
    setPlayButtonState(true, 2);
}

// Returns the synchronous state to its start values. A second call does no harm: the session is 0
// by then, so the device is not asked to stop again.
void Widget_Playback::endSyncSession()
{
    m_syncTimer->stop();
    m_timeLine->setPlaying(0, false, true);
    // The device must be told before the fields below are cleared, since the call needs both the
    // device pointer and the session.
    if (m_syncSession && m_syncDevice)
        m_syncDevice->stopPlayback(m_syncSession);
    m_syncMembers.clear();
    m_syncSession = 0;
    m_syncDevice = nullptr;
    // 6 and 4 are the first steps of the faster (6 to 9) and slower (4 to 1) ranges, so the next
    // session begins each range afresh.
    m_fastCode = 6;
    m_slowCode = 4;
}

// Outside synchronous mode this starts the current pane. In synchronous mode it first starts each
// pane that has recordings, collects the sessions, and then has one device join them.
void Widget_Playback::playVideo()
{
    if (!m_syncMode) {
        Widget_Playback_Video *pane = currentPane;
        if (!pane)
            return;
        pane->startPlay();
        if (pane->isPlaying() && !pane->isPaused())
            setPlayButtonState(true, 2);
        m_calendar->setEnabled(false);
        return;
    }
    // One playing pane is enough to refuse, because the members must be started together.
    if (anyPanePlays())
        return;
    // The device of the first pane that holds a channel plays the synchronised session.
    kxChannelData *first = nullptr;
    for (Widget_Playback_Video *pane : m_panes) {
        if ((first = pane->channel()))
            break;
    }
    DeviceIteminfo *firstDevice = first ? deviceOfChannel(first) : nullptr;
    devBase *device = firstDevice ? firstDevice->device() : nullptr;
    bool started = false;
    for (int i = 0; i < m_panes.size(); ++i) {
        Widget_Playback_Video *pane = m_panes.at(i);
        // Set before startPlay, so that the pane already knows its mode when it opens its session.
        // Panes without recordings get the flag too, though they are skipped next.
        pane->setSynchronous(true);
        if (!rowHasRecords(pane->windowIndex()))
            continue;
        pane->startPlay();
        // A pane whose start failed has no session and is left out; the others still play
        // together.
        if (pane->session()) {
            started = true;
            m_syncMembers << pane->session();
        }
    }
    if (started && !m_syncSession && device)
        startSyncSession(device);
    if (started)
        m_calendar->setEnabled(false);
}

void Widget_Playback::pauseVideo(const QString &type)
{
    if (!m_syncMode) {
        Widget_Playback_Video *pane = currentPane;
        if (!pane)
            return;
        pane->pausePlay(type);
        // The button changes only if the pane really paused, so a refused request leaves it as it
        // was.
        if (pane->isPaused())
            setPlayButtonState(false, 1);
        return;
    }
    if (!m_syncSession || !m_syncDevice)
        return;
    const QByteArray word = type.toLatin1();
    // Results of 0 and above count as success here; a negative one leaves both the pause flag and
    // the button unchanged.
    if (m_syncDevice->playControl(m_syncSession, pbpage::playModeJson(word.constData()).constData()) >= 0) {
        m_syncPaused = !m_syncPaused;
        setPlayButtonState(false, 1);
    }
}

void Widget_Playback::pauseVideo()
{
    pauseVideo(QStringLiteral("pause"));
}

// Stops the current pane, or in synchronous mode every playing pane and then the joint session.
// Speed icon, speed bar and play button go back to normal together, since each shows its own copy
// of the speed or state.
void Widget_Playback::stopVideo()
{
    if (!m_syncMode) {
        Widget_Playback_Video *pane = currentPane;
        if (!pane)
            return;
        pane->stopPlay();
        setSpeedIcon(pbpage::kSpeedNormal);
        setPlayButtonState(false, 0);
        m_speedBar->setCheckedSpeed(pbpage::kSpeedNormal);
        // With two panes playing, stopping one keeps the calendar locked and the sound button as
        // it is; stopping the second releases both.
        if (!anyPanePlays()) {
            m_calendar->setEnabled(true);
            setSoundButtonOff();
        }
        return;
    }
    if (!m_syncSession)
        return;
    // The member panes stop first, the session that joins them after, as endSyncSession forgets
    // the members.
    for (Widget_Playback_Video *pane : m_panes) {
        if (pane->isPlaying())
            pane->stopPlay();
    }
    endSyncSession();
    m_syncPaused = false;
    m_calendar->setEnabled(true);
    setSpeedIcon(pbpage::kSpeedNormal);
    setPlayButtonState(false, 0);
    setSoundButtonOff();
    m_speedBar->setCheckedSpeed(pbpage::kSpeedNormal);
}

// Starts the panes that are not playing yet and leaves the running ones at their position.
// Synchronous mode is excluded because its members are started by playVideo.
void Widget_Playback::playAll()
{
    if (m_syncMode)
        return;
    for (Widget_Playback_Video *pane : m_panes) {
        if (!pane->isPlaying())
            pane->startPlay();
    }
    if (anyPanePlays())
        m_calendar->setEnabled(false);
}

void Widget_Playback::stopAll()
{
    if (!m_syncMode) {
        for (Widget_Playback_Video *pane : m_panes) {
            if (pane->isPlaying())
                pane->stopPlay();
        }
        m_calendar->setEnabled(true);
        setPlayButtonState(false, 0);
    }
    setSoundButtonOff();
}

void Widget_Playback::onBtnPlaySingleClicked()
{
    if (m_syncMode || !currentPane)
        return;
    currentPane->playSingleFrame();
    // State 1 makes the next click on the play button go on at normal speed from the frame shown.
    setPlayButtonState(false, 1);
}

void Widget_Playback::fasterVideo()
{
    if (!m_syncMode) {
        Widget_Playback_Video *pane = currentPane;
        if (!pane)
            return;
        // The flag is handed over once and cleared, so only the first speed step after
        // normalPlayVideo tells the pane that it comes from normal speed.
        pane->setFromNormal(m_fromNormal);
        m_fromNormal = false;
        pane->playFaster();
        setPlayButtonState(false, 1);
        return;
    }
    if (!m_syncSession)
        return;
    // Going faster resets the slower range, so a later slowerVideo starts at 4 again; slowerVideo
    // does the same for the faster range.
    m_slowCode = 4;
    // From normal speed the code sent is 6 and 7 is kept for the next click. Further clicks send
    // 7, 8 and 9, then 6 again; a refused step is not advanced and is sent again.
    if (m_fromNormal) {
        m_fastCode = 6;
        sendSyncSpeed(true);
        m_fastCode = 7;
        m_fromNormal = false;
    } else if (sendSyncSpeed(true) >= 0) {
        m_fastCode = m_fastCode >= 9 ? 6 : m_fastCode + 1;
    }
}

void Widget_Playback::slowerVideo()
{
    if (!m_syncMode) {
        Widget_Playback_Video *pane = currentPane;
        if (!pane)
            return;
        pane->setFromNormal(m_fromNormal);
        m_fromNormal = false;
        pane->playSlower();
        setPlayButtonState(false, 1);
        return;
    }
    if (!m_syncSession)
        return;
    m_fastCode = 6;
    if (m_fromNormal) {
        m_slowCode = 4;
        sendSyncSpeed(false);
        m_slowCode = 3;
        m_fromNormal = false;
    } else if (sendSyncSpeed(false) >= 0) {
        // The mirror of the faster range: 4, 3, 2, 1, then back to 4.
        m_slowCode = m_slowCode <= 1 ? 4 : m_slowCode - 1;
    }
}

// Sends the stored code of one direction and returns the device's answer, or -1 without asking it
// when the code lies outside 6 to 9 or 1 to 4 or no device is set. Callers move on to the next
// code by this result, so the code itself is not changed here.
int Widget_Playback::sendSyncSpeed(bool faster)
{
    const int code = faster ? m_fastCode : m_slowCode;
    const bool valid = faster ? (code >= 6 && code <= 9) : (code >= 1 && code <= 4);
    if (!valid || !m_syncDevice)
        return -1;
    const int result =
        m_syncDevice->playControl(m_syncSession, pbpage::playModeJson(pbpage::speedWord(code)).constData());
    if (result >= 0) {
        setPlayButtonState(false, 1);
        emit updateSyncSpeed(pbpage::speedLabel(code));
    }
    return result;
}

// Returns to normal speed and also resumes from pause, which is why playOrPause uses it for state
// 1. Success is exactly 0 here, unlike the other play commands, which accept 0 and above.
void Widget_Playback::normalPlayVideo()
{
    if (!m_syncMode) {
        Widget_Playback_Video *pane = currentPane;
        if (pane) {
            if (pane->normalPlay() == 0) {
                m_fromNormal = true;
                setSpeedIcon(pbpage::kSpeedNormal);
                setPlayButtonState(true, 2);
                m_speedBar->setCheckedSpeed(pbpage::kSpeedNormal);
                pane->setPlaySpeed(pbpage::kSpeedNormal);
            }
            m_calendar->setEnabled(false);
        }
        return;
    }
    if (!m_syncDevice)
        return;
    m_fromNormal = true;
    if (m_syncDevice->playControl(m_syncSession, pbpage::playModeJson("normal").constData()) == 0) {
        m_syncPaused = false;
        // An empty label takes the speed text away, as normal speed shows none.
        emit updateSyncSpeed(QString());
        setSpeedIcon(pbpage::kSpeedNormal);
        setPlayButtonState(true, 2);
        m_speedBar->setCheckedSpeed(pbpage::kSpeedNormal);
    }
}

void Widget_Playback::reverseVideo()
{
    if (m_syncMode || !currentPane)
        return;
    // Reverse play is limited to devices of the own kind; for the others the user gets a notice
    // and the pane is not touched.
    if (pbchannel::deviceKind(currentPane->channel()) != DeviceKind::Own) {
        pbui::notice(Text::ThisFunctionIsNotOfferedFor);
        return;
    }
    if (currentPane->playReverse() == 0)
        setPlayButtonState(false, 1);
}

void Widget_Playback::onBtnPlayControlClicked()
{
    SSToolButton *b = button("m_pBtnPlayControl");
    // Each pane has its own speed, so the mark is taken from the current pane just before the bar
    // opens. In synchronous mode the last mark stays.
    if (currentPane && !m_syncMode)
        m_speedBar->setCheckedSpeed(uchar(currentPane->speedCode()));
    // Placed in screen coordinates, 5 pixels under the button: for a button 32 pixels high, 37
    // below its top edge.
    m_speedBar->move(b->mapToGlobal(QPoint(0, b->height() + 5)));
    m_speedBar->show();
}

// Applies a speed picked from the bar. In synchronous mode the code chooses the direction: 3 is
// stored as the slower code and sent, 8 as the faster one. Otherwise the pane takes it, and the
// icon is read back from the pane, which may have kept another speed.
void Widget_Playback::onSpeedBarChoice(uchar code)
{
    if (m_syncMode) {
        if (code == pbpage::kSpeedNormal) {
            normalPlayVideo();
        } else if (code >= 1 && code <= 4) {
            m_slowCode = code;
            sendSyncSpeed(false);
        } else if (code >= 6 && code <= 9) {
            m_fastCode = code;
            sendSyncSpeed(true);
        } else {
            sendSyncSpeed(true);
        }
        setSpeedIcon(code);
        m_speedBar->hide();
        return;
    }
    if (Widget_Playback_Video *pane = currentPane) {
        pane->setPlaySpeed(code);
        setPlayButtonState(false, 1);
        setSpeedIcon(pane->speedCode());
    }
    m_speedBar->hide();
}

void Widget_Playback::updateSpeed(uint code)
{
    // The pane is known only through sender(), so this must run as a slot of a pane's signal.
    // Called directly it finds no pane and takes the path for nothing to play.
    auto *pane = qobject_cast<Widget_Playback_Video *>(sender());
    if (!pane) {
        updateControlButtons(false);
        return;
    }
    if (!m_syncMode) {
        if (pane->isPlaying() && pane->playState() == 2)
            setPlayButtonState(true, 2);
        else
            setPlayButtonState(false, pane->playState());
        setSpeedIcon(int(code));
        m_speedBar->setCheckedSpeed(uchar(code));
    }
    updateControlButtons(currentPane && rowHasRecords(currentPane->windowIndex()));
}

// Works in passes, each overriding the one before: first all buttons get one common value, then
// single ones are corrected. In synchronous mode with the current pane playing, all go off, then
// play, stop, speed and sound come back on, while fisheye, single frame and reverse stay off.
void Widget_Playback::updateControlButtons(bool canPlay)
{
    const bool b = canPlay && !m_syncMode;
    for (const char *name :
         {"m_pBtnPlay", "m_pBtnStop", "m_pBtnSound", "m_pBtnDownload", "m_pBtnClipVideo", "m_pBtnFisheye",
          "m_pBtnPlaySingle", "m_pBtnPlayControl", "m_pBtnReverse", "m_pBtnFaster", "m_pBtnSlower"})
        button(name)->setEnabled(b);
    if (!b)
        m_volume->hide();
    if (canPlay) {
        button("m_pBtnPlay")->setEnabled(true);
        button("m_pBtnStop")->setEnabled(true);
        // Download and clipping depend on the user's right for this channel, not on whether the
        // pane plays.
        const bool download =
            currentPane && pbchannel::may(currentPane->channel(), pbchannel::Right::Download);
        button("m_pBtnDownload")->setEnabled(download);
        button("m_pBtnClipVideo")->setEnabled(download);
        const bool playing = currentPane && currentPane->isPlaying();
        if (!m_syncMode) {
            button("m_pBtnFisheye")->setEnabled(playing);
            button("m_pBtnPlaySingle")->setEnabled(playing);
            button("m_pBtnReverse")->setEnabled(playing);
        }
        for (const char *name : {"m_pBtnPlayControl", "m_pBtnFaster", "m_pBtnSlower", "m_pBtnSound"})
            button(name)->setEnabled(playing);
        if (!playing)
            m_volume->hide();
    } else if (m_syncMode || m_smartMode) {
        // The current pane has nothing to play, but another may be running; play and stop must
        // stay usable so that it can be steered from here.
        const bool any = anyPanePlays();
        button("m_pBtnPlay")->setEnabled(any);
        button("m_pBtnStop")->setEnabled(any);
        if (m_smartMode) {
            for (const char *name :
                 {"m_pBtnPlaySingle", "m_pBtnSound", "m_pBtnReverse", "m_pBtnFaster", "m_pBtnSlower"})
                button(name)->setEnabled(true);
        }
    }
}

// Moves playback to a time of day picked on the time line. In synchronous mode the window is
// ignored, as all members move together.
void Widget_Playback::changePlayPos(QTime time, int window)
{
    if (m_syncMode) {
        if (!m_syncSession)
            playVideo();
        // Checked again because playVideo may have failed to open a session.
        if (!m_syncSession || !m_syncDevice)
            return;
        // The time line gives only the time, so the date comes from the calendar: the first
        // selected day, or the current one when none is selected.
        const QDate *selected = m_calendar->firstSelectedDate();
        const QDate day = selected ? *selected : m_calendar->currentDate();
        const QByteArray text = pbpage::dateTimeText(QDateTime(day, time)).toLatin1();
        m_syncDevice->seekByTime(m_syncSession, text.constData());
        m_timeLine->setPointerTime(0, time.hour(), time.minute(), time.second(), true);
        return;
    }
    if (window == -1)
        return;
    if (Widget_Playback_Video *pane = paneOfWindow(window))
        pane->seekTo(time);
}

void Widget_Playback::switchSyncMode(bool on)
{
    // The mode cannot change under running panes. The option panel's switch is set back to the old
    // value so that it agrees with m_syncMode.
    if (anyPanePlays()) {
        pbui::notice(Text::StopPlaybackFirst);
        m_option->setSyncSwitch(!on);
        return;
    }
    // Must be set before updateControlButtons runs below, which reads it. That call also has the
    // last word on the fisheye button enabled here.
    m_syncMode = on;
    for (const char *name : {"m_pBtnSmartSearch", "m_pBtnPlayAll", "m_pBtnStopAll", "m_pBtnFisheye"})
        button(name)->setEnabled(!on);
    m_controlBar->setSyncMode(on);
    setPlayButtonState(false, 0);
    for (Widget_Playback_Video *pane : m_panes)
        pane->setSynchronous(on);
    updateControlButtons(currentPane && rowHasRecords(currentPane->windowIndex()));
    m_grid->setSyncFlag(on);
}

// Reads the joint session's played time and moves the time line's pointer there. A failed call or
// unreadable text leaves the pointer where it was until the next tick.
void Widget_Playback::onSyncTimeTick()
{
    if (!m_syncSession || !m_syncDevice)
        return;
    char buffer[64] = {};
    if (m_syncDevice->getPlayedTimeText(m_syncSession, buffer, int(sizeof buffer)) < 0)
        return;
    // Ends the text even if the device filled the whole buffer, so at most 63 characters are read.
    buffer[sizeof buffer - 1] = 0;
    const QDateTime played = pbpage::dateTimeFromText(QString::fromUtf8(buffer));
    if (!played.isValid())
        return;
    for (Widget_Playback_Video *pane : m_panes)
        pane->updateSyncTime();
    m_timeLine->setPointerTime(0, played.time().hour(), played.time().minute(), played.time().second(), true);
}

// Tidies up once the last pane has stopped; while another still plays it does nothing. In
// synchronous mode this also closes the joint session, which has no playing members left.
void Widget_Playback::onPanePlayStateChanged()
{
    if (anyPanePlays())
        return;
    if (m_syncMode && m_syncSession)
        endSyncSession();
    m_syncPaused = false;
    m_calendar->setEnabled(true);
    m_calendar->clearRecordMarks();
    setPlayButtonState(false, 0);
}

void Widget_Playback::onSyncStatus(const char *data, int length)
{
    if (!data || length <= 0)
        return;
    // Data that is not valid JSON gives an empty status, which matches neither word and is
    // ignored.
    const QString status =
        QJsonDocument::fromJson(QByteArray(data, length)).object().value("status").toString();
    if (status == QLatin1String("record no data") || status == QLatin1String("file play end"))
        stopVideo();
}

// Acts only on a real change: it resumes from state 1 and pauses from state 2. A stopped pane,
// state 0, is neither started nor paused.
void Widget_Playback::onPauseOrStartPreview(bool start)
{
    if (start && m_playState == 1)
        normalPlayVideo();
    else if (!start && m_playState == 2)
        pauseVideo(QStringLiteral("pause"));
}

void Widget_Playback::onGridPlayStateChange(bool playing)
{
    if (playing) {
        m_calendar->setEnabled(false);
        return;
    }
    if (!anyPanePlays()) {
        m_calendar->setEnabled(true);
        setSoundButtonOff();
        m_controlBar->hideHoverBarIfShown();
    }
}

// Brings the time line, grid, tree and sound into line with a newly chosen current pane. The index
// is the time line's row; the pane's own place is looked up in m_panes.
void Widget_Playback::curIndexChangedRes(int index)
{
    Widget_Playback_Video *pane = currentPane;
    if (!pane) {
        qDebug() << "stop";
        return;
    }
    m_currentPaneIndex = m_panes.indexOf(pane);
    m_timeLine->setCurrentRow(index);
    m_grid->setCurrentPane(pane);
    syncPlayBackGroupTree(pane);
    m_timeLine->update();
    // The flag remembers that the user opened the volume popup. updateControlButtons hides the
    // popup without clearing it, so the popup can return here.
    if (m_volume->property("shownFlag").toBool())
        m_volume->show();
    // Sound follows the selection: when it is on, the new pane is opened and given the volume
    // already set.
    if (m_volume->isSoundOn()) {
        pane->openSound();
        pane->setVolume(m_volume->volume());
    }
}

// ---- sound -----------------------------------------------------------------------------------------

void Widget_Playback::onBtnSoundClicked()
{
    Widget_Playback_Video *pane = currentPane;
    if (!pane)
        return;
    // Closing works even when the pane has stopped, opening only while it plays. The flag records
    // the user's wish for curIndexChangedRes.
    if (m_volume->isVisible()) {
        m_volume->hide();
        m_volume->setProperty("shownFlag", false);
    } else if (pane->isPlaying()) {
        m_volume->show();
        m_volume->setProperty("shownFlag", true);
    }
}

void Widget_Playback::setSoundResp(bool on)
{
    Widget_Playback_Video *pane = currentPane;
    if (!pane)
        return;
    qDebug() << "Widget_Playback::setSoundResp: " << on;
    if (on) {
        pane->openSound();
        // The volume is sent again after opening, so the pane plays at the level the slider shows.
        pane->setVolume(m_volume->volume());
        button("m_pBtnSound")->setToolTip(textById(Text::Sound_256));
        setSprite(button("m_pBtnSound"), QStringLiteral("playback/Volume"));
    } else {
        pane->closeSound();
        setSprite(button("m_pBtnSound"), QStringLiteral("playback/Mute"));
    }
}

void Widget_Playback::setVolumeResp(int value)
{
    if (Widget_Playback_Video *pane = currentPane)
        pane->setVolume(value);
}

void Widget_Playback::setSoundButtonOff()
{
    m_volume->setSoundButtonOff();
    m_volume->hide();
    setSprite(button("m_pBtnSound"), QStringLiteral("playback/Mute"));
}
