// Play control of the playback page: the buttons under the grid steer the current pane, or, in
// synchronous mode, the one synchronised session the page holds for the panes of one device.
#include "playback/playback_control.h"
#include "playback/playback_ui.h"

#include "app/language_text_table.h"
#include "device/device_iteminfo.h"
#include "device/kx_dev.h"
#include "playback/playback_channel.h"
#include "playback/timeline/widget_playback_time_ctrl.h"
#include "playback/widget_playback_controlbar.h"
#include "playback/widget_playback_play_control.h"
#include "playback/widget_playback_search_config.h"
#include "playback/widget_playback_video.h"
#include "playback/widget_playback_videos.h"
#include "tree/kx_item_data.h"
#include "widgets/kx_calendar.h"
#include "widgets/kx_volume_widget.h"
#include "widgets/model_msg_helper.h"
#include "widgets/ss_tool_button.h"

#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

PlaybackControl::PlaybackControl(PlaybackPageForm &ui, KxIndexObject &holder, QObject *receiver,
                                 std::function<void(const QString &)> speedLabelChanged)
    : m_ui(ui), m_holder(holder), m_receiver(receiver), m_speedLabelChanged(std::move(speedLabelChanged))
{
}

// The button shows what the next click will do: the pause sprite while playing. State 0 is
// stopped, 1 is paused or off normal play (fast, slow, reverse, single frame) and 2 is normal
// play; playOrPause decides by this number.
void PlaybackControl::setPlayButtonState(bool showPause, int state)
{
    SSToolButton *b = m_ui.button("m_pBtnPlay");
    b->setToolTip(textById(showPause ? Text::Pause : Text::Play));
    PlaybackPageForm::setSprite(
        b, showPause ? QStringLiteral("playback/Pause") : QStringLiteral("playback/Play"));
    m_playState = state;
}

void PlaybackControl::setSpeedIcon(int code)
{
    PlaybackPageForm::setSprite(m_ui.button("m_pBtnPlayControl"), pbpage::speedSprite(code));
}

// State 1 goes back to normal play, so a click during fast or slow play returns to normal speed
// and does not pause.
void PlaybackControl::playOrPause()
{
    if (m_playState == 0)
        playVideo();
    else if (m_playState == 1)
        normalPlayVideo();
    else
        pauseVideo(QStringLiteral("pause"));
}

// The panes' sessions must already be in m_syncMembers; playVideo gathers them and calls this only
// while no synchronised session exists. With no members nothing is asked and nothing is shown.
bool PlaybackControl::startSyncSession(devBase *device)
{
    m_syncDevice = device;
    if (m_syncMembers.isEmpty())
        return false;
    if (device) {
        SyncPlaybackRequest r;
        r.receiver = m_receiver;
        r.context = m_receiver;
        m_syncSession = device->startSyncPlayback(m_syncMembers, r);
    }
    // Reached both without a device and when the device gave back session 0.
    if (!m_syncSession) {
        // Nothing plays: the prepared panes are not left looking as if they played.
        const QList<SessionId> members = m_syncMembers;
        m_syncMembers.clear();
        for (Widget_Playback_Video *pane : m_ui.panes) {
            if (pane->session() && members.contains(pane->session()))
                pane->stopAfterGroupRefused();
        }
        m_syncDevice = nullptr;
        setPlayButtonState(false, 0);
        // The calendar stays locked if some other pane still plays.
        m_ui.calendar()->setEnabled(!m_ui.anyPanePlays());
        pbui::notice(Text::TheVideoCouldNotBeOpened);
        return false;
    }
    m_ui.syncTimer()->start();
    m_ui.timeLine()->setPlaying(0, true, true);
    m_ui.button("m_pBtnPlayControl")->setEnabled(true);
    setPlayButtonState(true, 2);
    return true;
}

// The device is told to stop while the session id is still known; only then are the ids cleared. A
// second call finds session 0 and sends no second stop. The speed codes return to the first step
// of each direction, 6 for fast and 4 for slow.
void PlaybackControl::endSyncSession()
{
    m_ui.syncTimer()->stop();
    m_ui.timeLine()->setPlaying(0, false, true);
    if (m_syncSession && m_syncDevice)
        m_syncDevice->stopPlayback(m_syncSession);
    m_syncMembers.clear();
    m_syncSession = 0;
    m_syncDevice = nullptr;
    m_fastCode = 6;
    m_slowCode = 4;
}

// In single mode this starts the current pane. In synchronous mode it first starts each pane whose
// row has records, collects their sessions and then asks one device to play them together.
void PlaybackControl::playVideo()
{
    if (!m_ui.syncMode) {
        Widget_Playback_Video *pane = m_holder.currentPane;
        if (!pane)
            return;
        pane->startPlay();
        // The button changes only when the pane reports that it really plays.
        if (pane->isPlaying() && !pane->isPaused())
            setPlayButtonState(true, 2);
        m_ui.calendar()->setEnabled(false);
        return;
    }
    // A new synchronised start waits until no pane plays any more.
    if (m_ui.anyPanePlays())
        return;
    // The device of the first pane that holds a channel plays the synchronised session.
    kxChannelData *first = nullptr;
    for (Widget_Playback_Video *pane : m_ui.panes) {
        if ((first = pane->channel()))
            break;
    }
    DeviceIteminfo *firstDevice = first ? deviceOfChannel(first) : nullptr;
    devBase *device = firstDevice ? firstDevice->device() : nullptr;
    bool started = false;
    for (int i = 0; i < m_ui.panes.size(); ++i) {
        Widget_Playback_Video *pane = m_ui.panes.at(i);
        // Set before startPlay, and also on panes without records, so that all panes agree on the
        // mode.
        pane->setSynchronous(true);
        if (!m_ui.rowHasRecords(pane->windowIndex()))
            continue;
        pane->startPlay();
        // A pane without a session after startPlay takes no part in the group, and the others go
        // on without it.
        if (pane->session()) {
            started = true;
            m_syncMembers << pane->session();
        }
    }
    if (started && !m_syncSession)
        startSyncSession(device);
    if (m_syncSession)
        m_ui.calendar()->setEnabled(false);
}

// The word in type goes to the pane or, as JSON, to the device of the synchronised session. The
// button changes only when the pause took effect: the pane says it is paused, or the device
// answers with 0 or more.
void PlaybackControl::pauseVideo(const QString &type)
{
    if (!m_ui.syncMode) {
        Widget_Playback_Video *pane = m_holder.currentPane;
        if (!pane)
            return;
        pane->pausePlay(type);
        if (pane->isPaused())
            setPlayButtonState(false, 1);
        return;
    }
    if (!m_syncSession || !m_syncDevice)
        return;
    const QByteArray word = type.toLatin1();
    if (m_syncDevice->playControl(m_syncSession, pbpage::playModeJson(word.constData()).constData()) >= 0) {
        m_syncPaused = !m_syncPaused;
        setPlayButtonState(false, 1);
    }
}

// In single mode only the current pane stops, and its speed display returns to normal. In
// synchronous mode the panes stop first and then the session they share.
void PlaybackControl::stopVideo()
{
    if (!m_ui.syncMode) {
        Widget_Playback_Video *pane = m_holder.currentPane;
        if (!pane)
            return;
        pane->stopPlay();
        setSpeedIcon(pbpage::kSpeedNormal);
        setPlayButtonState(false, 0);
        m_ui.speedBar()->setCheckedSpeed(pbpage::kSpeedNormal);
        // The calendar and the sound belong to all panes, so they are reset only when the last one
        // has stopped.
        if (!m_ui.anyPanePlays()) {
            m_ui.calendar()->setEnabled(true);
            setSoundButtonOff();
        }
        return;
    }
    if (!m_syncSession)
        return;
    for (Widget_Playback_Video *pane : m_ui.panes) {
        if (pane->isPlaying())
            pane->stopPlay();
    }
    endSyncSession();
    m_syncPaused = false;
    m_ui.calendar()->setEnabled(true);
    setSpeedIcon(pbpage::kSpeedNormal);
    setPlayButtonState(false, 0);
    setSoundButtonOff();
    m_ui.speedBar()->setCheckedSpeed(pbpage::kSpeedNormal);
}

// Panes that already play are left alone and do not start over.
void PlaybackControl::playAll()
{
    if (m_ui.syncMode)
        return;
    for (Widget_Playback_Video *pane : m_ui.panes) {
        if (!pane->isPlaying())
            pane->startPlay();
    }
    if (m_ui.anyPanePlays())
        m_ui.calendar()->setEnabled(false);
}

void PlaybackControl::stopAll()
{
    // A synchronised session is not ended here; stopVideo does that. In that mode only the sound
    // controls are reset.
    if (!m_ui.syncMode) {
        for (Widget_Playback_Video *pane : m_ui.panes) {
            if (pane->isPlaying())
                pane->stopPlay();
        }
        m_ui.calendar()->setEnabled(true);
        setPlayButtonState(false, 0);
    }
    setSoundButtonOff();
}

void PlaybackControl::onBtnPlaySingleClicked()
{
    if (m_ui.syncMode || !m_holder.currentPane)
        return;
    m_holder.currentPane->playSingleFrame();
    // State 1 makes the next click on the play button resume normal play.
    setPlayButtonState(false, 1);
}

// In single mode the pane keeps its own speed step and is only told whether it comes from normal
// play; that flag is handed over once and then cleared. In synchronous mode the step is kept here.
void PlaybackControl::fasterVideo()
{
    if (!m_ui.syncMode) {
        Widget_Playback_Video *pane = m_holder.currentPane;
        if (!pane)
            return;
        pane->setFromNormal(m_fromNormal);
        m_fromNormal = false;
        pane->playFaster();
        setPlayButtonState(false, 1);
        return;
    }
    if (!m_syncSession)
        return;
    // The other direction starts again at its first step, so a later slower click begins at 4.
    m_slowCode = 4;
    // From normal play the clicks send 6, 7, 8, 9 and then 6 again. m_fastCode holds the code of
    // the next click, so it becomes 7 once 6 has been sent.
    if (m_fromNormal) {
        m_fastCode = 6;
        sendSyncSpeed(true);
        m_fastCode = 7;
        m_fromNormal = false;
    } else if (sendSyncSpeed(true) >= 0) {
        // Moves on only after the device accepted the speed; a refused step is tried again at the
        // next click.
        m_fastCode = m_fastCode >= 9 ? 6 : m_fastCode + 1;
    }
}

// The mirror of fasterVideo: from normal play the clicks send 4, 3, 2, 1 and then 4 again.
void PlaybackControl::slowerVideo()
{
    if (!m_ui.syncMode) {
        Widget_Playback_Video *pane = m_holder.currentPane;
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
        m_slowCode = m_slowCode <= 1 ? 4 : m_slowCode - 1;
    }
}

// Sends the current code of one direction and gives back the device's result, where a negative
// number means failure. A code outside 6 to 9 for fast or 1 to 4 for slow, or a missing device,
// gives -1 and nothing is sent.
int PlaybackControl::sendSyncSpeed(bool faster)
{
    const int code = faster ? m_fastCode : m_slowCode;
    const bool valid = faster ? (code >= 6 && code <= 9) : (code >= 1 && code <= 4);
    if (!valid || !m_syncDevice)
        return -1;
    const int result =
        m_syncDevice->playControl(m_syncSession, pbpage::playModeJson(pbpage::speedWord(code)).constData());
    if (result >= 0) {
        setPlayButtonState(false, 1);
        // Called without a test, so the constructor must be given a real function.
        m_speedLabelChanged(pbpage::speedLabel(code));
    }
    return result;
}

// Besides resuming from a pause, this is the way back from fast, slow, reverse and single-frame
// play. m_fromNormal makes the next faster or slower click begin at the first step again. The
// controls change only on a result of exactly 0.
void PlaybackControl::normalPlayVideo()
{
    if (!m_ui.syncMode) {
        Widget_Playback_Video *pane = m_holder.currentPane;
        if (pane) {
            if (pane->normalPlay() == 0) {
                m_fromNormal = true;
                setSpeedIcon(pbpage::kSpeedNormal);
                setPlayButtonState(true, 2);
                m_ui.speedBar()->setCheckedSpeed(pbpage::kSpeedNormal);
                pane->setPlaySpeed(pbpage::kSpeedNormal);
            }
            m_ui.calendar()->setEnabled(false);
        }
        return;
    }
    if (!m_syncDevice)
        return;
    m_fromNormal = true;
    if (m_syncDevice->playControl(m_syncSession, pbpage::playModeJson("normal").constData()) == 0) {
        m_syncPaused = false;
        // An empty text takes the speed label away.
        m_speedLabelChanged(QString());
        setSpeedIcon(pbpage::kSpeedNormal);
        setPlayButtonState(true, 2);
        m_ui.speedBar()->setCheckedSpeed(pbpage::kSpeedNormal);
    }
}

// Offered for one pane at a time and only on devices of the Own kind; other kinds get a notice. On
// success the button goes to state 1, so that its next click returns to normal play.
void PlaybackControl::reverseVideo()
{
    if (m_ui.syncMode || !m_holder.currentPane)
        return;
    if (pbchannel::deviceKind(m_holder.currentPane->channel()) != DeviceKind::Own) {
        pbui::notice(Text::ThisFunctionIsNotOfferedFor);
        return;
    }
    if (m_holder.currentPane->playReverse() == 0)
        setPlayButtonState(false, 1);
}

void PlaybackControl::onBtnPlayControlClicked()
{
    SSToolButton *b = m_ui.button("m_pBtnPlayControl");
    // Only a single pane has its own speed to mark; in synchronous mode the bar keeps its last
    // mark.
    if (m_holder.currentPane && !m_ui.syncMode)
        m_ui.speedBar()->setCheckedSpeed(uchar(m_holder.currentPane->speedCode()));
    // Global coordinates, 5 pixels below the button.
    m_ui.speedBar()->move(b->mapToGlobal(QPoint(0, b->height() + 5)));
    m_ui.speedBar()->show();
}

void PlaybackControl::onSpeedBarChoice(uchar code)
{
    if (m_ui.syncMode) {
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
        m_ui.speedBar()->hide();
        return;
    }
    if (Widget_Playback_Video *pane = m_holder.currentPane) {
        pane->setPlaySpeed(code);
        setPlayButtonState(false, 1);
        // Read back from the pane, so the icon shows the speed the pane holds and not merely the
        // one asked for.
        setSpeedIcon(pane->speedCode());
    }
    m_ui.speedBar()->hide();
}

// Brings the buttons in line with a pane. In synchronous mode the play button and the speed icon
// are left alone, because they belong to the shared session.
void PlaybackControl::updateSpeed(Widget_Playback_Video *pane, uint code)
{
    if (!pane) {
        updateControlButtons(false);
        return;
    }
    if (!m_ui.syncMode) {
        if (pane->isPlaying() && pane->playState() == 2)
            setPlayButtonState(true, 2);
        else
            setPlayButtonState(false, pane->playState());
        setSpeedIcon(int(code));
        m_ui.speedBar()->setCheckedSpeed(uchar(code));
    }
    // Whether the buttons are enabled depends on the current pane's row, even when another pane
    // was passed in.
    updateControlButtons(m_holder.currentPane && m_ui.rowHasRecords(m_holder.currentPane->windowIndex()));
}

// Works in passes, and the later ones overrule the earlier. First the whole set is switched by one
// condition, then single buttons are set by right, by play state and by mode, so the order of the
// blocks matters.
void PlaybackControl::updateControlButtons(bool canPlay)
{
    const bool b = canPlay && !m_ui.syncMode;
    for (const char *name :
         {"m_pBtnPlay", "m_pBtnStop", "m_pBtnSound", "m_pBtnDownload", "m_pBtnClipVideo", "m_pBtnFisheye",
          "m_pBtnPlaySingle", "m_pBtnPlayControl", "m_pBtnReverse", "m_pBtnFaster", "m_pBtnSlower"})
        m_ui.button(name)->setEnabled(b);
    if (!b)
        m_ui.volume()->hide();
    if (canPlay) {
        // Needed again for synchronous mode, where the pass above has switched them off.
        m_ui.button("m_pBtnPlay")->setEnabled(true);
        m_ui.button("m_pBtnStop")->setEnabled(true);
        // Saving a recording and cutting a clip both need the download right on the current pane's
        // channel.
        const bool download = m_holder.currentPane &&
                              pbchannel::may(m_holder.currentPane->channel(), pbchannel::Right::Download);
        m_ui.button("m_pBtnDownload")->setEnabled(download);
        m_ui.button("m_pBtnClipVideo")->setEnabled(download);
        // The remaining buttons act on a running picture, so they follow whether the current pane
        // plays.
        const bool playing = m_holder.currentPane && m_holder.currentPane->isPlaying();
        if (!m_ui.syncMode) {
            m_ui.button("m_pBtnFisheye")->setEnabled(playing);
            m_ui.button("m_pBtnPlaySingle")->setEnabled(playing);
            m_ui.button("m_pBtnReverse")->setEnabled(playing);
        }
        for (const char *name : {"m_pBtnPlayControl", "m_pBtnFaster", "m_pBtnSlower", "m_pBtnSound"})
            m_ui.button(name)->setEnabled(playing);
        if (!playing)
            m_ui.volume()->hide();
    } else if (m_ui.syncMode || m_ui.smartMode) {
        // The current row has no records here, but another pane may be playing, and it must still
        // be possible to stop it.
        const bool any = m_ui.anyPanePlays();
        m_ui.button("m_pBtnPlay")->setEnabled(any);
        m_ui.button("m_pBtnStop")->setEnabled(any);
        if (m_ui.smartMode) {
            for (const char *name :
                 {"m_pBtnPlaySingle", "m_pBtnSound", "m_pBtnReverse", "m_pBtnFaster", "m_pBtnSlower"})
                m_ui.button(name)->setEnabled(true);
        }
    }
}

// Jumps to a time of the day. In synchronous mode the window number is not used, since all panes
// move together; otherwise -1 means no window and nothing happens.
void PlaybackControl::changePlayPos(QTime time, int window)
{
    if (m_ui.syncMode) {
        // A jump with nothing playing starts the session first. The start can fail, hence the
        // second test.
        if (!m_syncSession)
            playVideo();
        if (!m_syncSession || !m_syncDevice)
            return;
        const QDate *selected = m_ui.calendar()->firstSelectedDate();
        // The device wants date and time together. The day is the first selected one or, with no
        // selection, the calendar's current date.
        const QDate day = selected ? *selected : m_ui.calendar()->currentDate();
        const QByteArray text = pbpage::dateTimeText(QDateTime(day, time)).toLatin1();
        m_syncDevice->seekByTime(m_syncSession, text.constData());
        // The pointer moves at once and does not wait for the next time read from the device.
        m_ui.timeLine()->setPointerTime(0, time.hour(), time.minute(), time.second(), true);
        return;
    }
    if (window == -1)
        return;
    if (Widget_Playback_Video *pane = m_ui.paneOfWindow(window))
        pane->seekTo(time);
}

// The mode may change only while nothing plays, because running sessions belong to the mode they
// were started in. When refused, the switch is set back to its former position.
void PlaybackControl::switchSyncMode(bool on)
{
    if (m_ui.anyPanePlays()) {
        pbui::notice(Text::StopPlaybackFirst);
        m_ui.option()->setSyncSwitch(!on);
        return;
    }
    // Set before the calls below, because updateControlButtons reads it. That call also has the
    // last word on the fisheye button, which the loop has just switched.
    m_ui.syncMode = on;
    for (const char *name : {"m_pBtnSmartSearch", "m_pBtnPlayAll", "m_pBtnStopAll", "m_pBtnFisheye"})
        m_ui.button(name)->setEnabled(!on);
    m_ui.controlBar()->setSyncMode(on);
    setPlayButtonState(false, 0);
    for (Widget_Playback_Video *pane : m_ui.panes)
        pane->setSynchronous(on);
    updateControlButtons(m_holder.currentPane && m_ui.rowHasRecords(m_holder.currentPane->windowIndex()));
    m_ui.grid()->setSyncFlag(on);
}

// Asks the device for the time played so far and moves the panes and the time line to it. A failed
// read or a text that is no valid time skips the tick and leaves the pointer where it was.
void PlaybackControl::onSyncTimeTick()
{
    if (!m_syncSession || !m_syncDevice)
        return;
    char buffer[64] = {};
    if (m_syncDevice->getPlayedTimeText(m_syncSession, buffer, int(sizeof buffer)) < 0)
        return;
    // Ends the text even if the device filled all 64 bytes; fromUtf8 reads up to the zero byte.
    buffer[sizeof buffer - 1] = 0;
    const QDateTime played = pbpage::dateTimeFromText(QString::fromUtf8(buffer));
    if (!played.isValid())
        return;
    for (Widget_Playback_Video *pane : m_ui.panes)
        pane->updateSyncTime();
    m_ui.timeLine()->setPointerTime(0, played.time().hour(), played.time().minute(), played.time().second(),
                                    true);
}

// Does nothing until the last pane has stopped; then a synchronised session still open is ended
// too, and the calendar is released without its record marks.
void PlaybackControl::onPanePlayStateChanged()
{
    if (m_ui.anyPanePlays())
        return;
    if (m_ui.syncMode && m_syncSession)
        endSyncSession();
    m_syncPaused = false;
    m_ui.calendar()->setEnabled(true);
    m_ui.calendar()->clearRecordMarks();
    setPlayButtonState(false, 0);
}

// The length is passed on, so the data need not end in a zero byte. Text that is not a JSON object
// gives an empty status and is ignored; the two end messages stop playback.
void PlaybackControl::onSyncStatus(const char *data, int length)
{
    if (!data || length <= 0)
        return;
    const QString status =
        QJsonDocument::fromJson(QByteArray(data, length)).object().value("status").toString();
    if (status == QLatin1String("record no data") || status == QLatin1String("file play end"))
        stopVideo();
}

// Only normal play is paused and only state 1 is resumed, so stopped playback stays stopped. State
// 1 also covers fast and slow play, which therefore come back at normal speed.
void PlaybackControl::onPauseOrStartPreview(bool start)
{
    if (start && m_playState == 1)
        normalPlayVideo();
    else if (!start && m_playState == 2)
        pauseVideo(QStringLiteral("pause"));
}

void PlaybackControl::onGridPlayStateChange(bool playing)
{
    if (playing) {
        m_ui.calendar()->setEnabled(false);
        return;
    }
    // One pane stopping changes nothing here while others still play.
    if (!m_ui.anyPanePlays()) {
        m_ui.calendar()->setEnabled(true);
        setSoundButtonOff();
        m_ui.controlBar()->hideHoverBarIfShown();
    }
}

// ---- sound -----------------------------------------------------------------------------------------

void PlaybackControl::onBtnSoundClicked()
{
    // A second click hides the volume control again. It opens only for a playing pane, and
    // "shownFlag" records whether it was opened by this button.
    Widget_Playback_Video *pane = m_holder.currentPane;
    if (!pane)
        return;
    if (m_ui.volume()->isVisible()) {
        m_ui.volume()->hide();
        m_ui.volume()->setProperty("shownFlag", false);
    } else if (pane->isPlaying()) {
        m_ui.volume()->show();
        m_ui.volume()->setProperty("shownFlag", true);
    }
}

void PlaybackControl::setSoundResp(bool on)
{
    Widget_Playback_Video *pane = m_holder.currentPane;
    if (!pane)
        return;
    qDebug() << "PlaybackControl::setSoundResp: " << on;
    if (on) {
        pane->openSound();
        // A newly opened sound takes over the level the volume control shows.
        pane->setVolume(m_ui.volume()->volume());
        m_ui.button("m_pBtnSound")->setToolTip(textById(Text::Sound_256));
        PlaybackPageForm::setSprite(m_ui.button("m_pBtnSound"), QStringLiteral("playback/Volume"));
    } else {
        pane->closeSound();
        PlaybackPageForm::setSprite(m_ui.button("m_pBtnSound"), QStringLiteral("playback/Mute"));
    }
}

void PlaybackControl::setVolumeResp(int value)
{
    if (Widget_Playback_Video *pane = m_holder.currentPane)
        pane->setVolume(value);
}

// Resets the controls only; no pane's sound is closed here.
void PlaybackControl::setSoundButtonOff()
{
    m_ui.volume()->setSoundButtonOff();
    m_ui.volume()->hide();
    PlaybackPageForm::setSprite(m_ui.button("m_pBtnSound"), QStringLiteral("playback/Mute"));
}
