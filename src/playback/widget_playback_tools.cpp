// The playback page's further tools: clips of the found recordings between two marks of the time
// line (downloaded by time), the download of whole record files, and smart (motion) search.
#include "playback/widget_playback.h"
#include "playback/playback_ui.h"

#include "app/language_text_table.h"
#include "app/model_app_config.h"
#include "playback/fisheye/widget_playback_fisheye.h"
#include "playback/playback_channel.h"
#include "playback/playback_hooks.h"
#include "playback/timeline/widget_playback_time_ctrl.h"
#include "playback/widget_playback_search_config.h"
#include "playback/widget_playback_video.h"
#include "playback/widget_playback_videos.h"
#include "device/device_iteminfo.h"
#include "device/kx_dev_param_wrap.h"
#include "tree/kx_item_data.h"
#include "users/device_login_items.h"
#include "tree/kx_tree_model.h"
#include "widgets/kx_calendar.h"
#include "widgets/model_msg_helper.h"
#include "widgets/ss_tool_button.h"

#include <QCheckBox>
#include <QStackedWidget>
#include <QToolButton>

// Puts the clip button back to its idle text and picture and drops the marks. The flag, the button
// and the time line change together, so every way out of clip mode should come through here.
void Widget_Playback::leaveClipMode()
{
    m_clipping = false;
    SSToolButton *clip = button("m_pBtnClipVideo");
    clip->setToolTip(textById(Text::Clip));
    PlaybackPageForm::setSprite(clip, QStringLiteral("playback/Cut"));
    m_ui.timeLine()->resetClipMarks();
}

void Widget_Playback::resetVideoClipRespone()
{
    leaveClipMode();
}

// Every clipped window is downloaded, so the download right is asked of each clipped channel, not
// only of the current pane's.
void Widget_Playback::onBtnClipVideoClicked()
{
    Widget_Playback_Video *pane = currentPane;
    if (!pane || !m_ui.rowHasRecords(pane->windowIndex()))
        return;
    // The one button has two roles. The first click only starts marking and turns the button into
    // a save button; the second click takes the marks and starts the download.
    if (!m_clipping) {
        m_clipping = true;
        SSToolButton *clip = button("m_pBtnClipVideo");
        clip->setToolTip(textById(Text::Save_224));
        PlaybackPageForm::setSprite(clip, QStringLiteral("preview/SaveView"));
        m_ui.timeLine()->setClipMode(true);
        m_ui.timeLine()->startClipMarks();
        return;
    }
    // The marks hold only a time of day, so the day comes from the calendar: the first selected
    // date or, with none selected, its current date.
    const QDate *selected = m_ui.calendar()->firstSelectedDate();
    const QDate day = selected ? *selected : m_ui.calendar()->currentDate();
    const PackedTime begin = packedFromDateTime(QDateTime(day, m_ui.timeLine()->clipBeginTime()));
    const PackedTime end = packedFromDateTime(QDateTime(day, m_ui.timeLine()->clipEndTime()));
    const bool sameTime = m_ui.timeLine()->clipBeginTime() == m_ui.timeLine()->clipEndTime();
    QList<ClipRange> clips;
    // All clips of one download share the begin and end computed above; only the window, channel,
    // records and stream differ between them.
    auto clipOf = [&](int window, kxChannelData *channel, const QString &stream) {
        ClipRange c;
        c.windowIndex = window;
        c.end = end;
        c.begin = begin;
        c.channel = channel;
        c.records = m_ui.timeLine()->rowRecords(window);
        c.streamIndex = stream;
        return c;
    };
    // In any row mode but 4 only the current row is clipped. In mode 4 the first four windows are
    // looked at and those marked in the row mask are taken.
    if (m_ui.timeLine()->rowMode() != 4) {
        const int row = m_ui.timeLine()->currentRow();
        kxChannelData *channel = m_ui.channelOfWindow(row);
        if (!channel)
            return;
        // A refusal returns without leaving clip mode, so the marks stay and the operator can
        // adjust them and press the button again.
        if (pbchannel::deviceKind(channel) != DeviceKind::Own)
            return pbui::notice(Text::ClipsAreAvailableForTheMakers);
        if (!pbchannel::may(channel, pbchannel::Right::Download))
            return pbui::notice(Text::YouDoNotHavePermissionFor);
        if (sameTime)
            return pbui::notice(Text::TheBeginAndEndOfThe);
        clips << clipOf(row, channel, QStringLiteral("0"));
    } else {
        // Bit i stands for window i: a mask of 5 takes windows 0 and 2. Windows without records or
        // without a channel are passed over silently.
        const quint8 mask = m_ui.timeLine()->clipRowMask();
        for (int i = 0; i < m_ui.paneCount && i < 4; ++i) {
            if (!m_ui.rowHasRecords(i) || !(mask >> i & 1U))
                continue;
            kxChannelData *channel = m_ui.channelOfWindow(i);
            if (!channel)
                continue;
            if (pbchannel::deviceKind(channel) != DeviceKind::Own)
                return pbui::notice(Text::ClipsAreAvailableForTheMakers);
            // One channel without the right cancels the whole download, including the clips
            // already gathered from earlier windows.
            if (!pbchannel::may(channel, pbchannel::Right::Download))
                return pbui::notice(Text::YouDoNotHavePermissionFor);
            if (!sameTime)
                clips << clipOf(i, channel, m_ui.paneOfWindow(i)->streamIndexText());
        }
    }
    // Nothing is handed on for an empty list, but clip mode ends either way.
    if (!clips.isEmpty())
        pbhooks::runTimeDownload(m_context.config(), clips, this);
    leaveClipMode();
}

// Offers the whole record files found for the current pane, without regard to clip marks. A pane
// without records is told so before the right is checked.
void Widget_Playback::onBtnDownloadClicked()
{
    Widget_Playback_Video *pane = currentPane;
    if (!pane)
        return;
    if (!m_ui.rowHasRecords(pane->windowIndex()))
        return pbui::notice(Text::NoRecordingsWereFoundForThis);
    if (!pbchannel::may(pane->channel(), pbchannel::Right::Download))
        return pbui::notice(Text::YouDoNotHavePermissionFor);
    pbhooks::runFileDownload(m_context.config(), pane->channel(),
                             m_ui.timeLine()->rowRecords(pane->windowIndex()), this);
}

// The current pane's channel, records and play position move into the one-channel player.
void Widget_Playback::onBtnFisheyeClicked()
{
    Widget_Playback_Video *pane = currentPane;
    if (!m_ui.fisheye() || !pane || !pane->channel() || !m_ui.rowHasRecords(pane->windowIndex()) ||
        !pane->isPlaying())
        return;
    if (pbchannel::deviceKind(pane->channel()) != DeviceKind::Own)
        return pbui::notice(Text::ThisFunctionIsNotOfferedFor);
    Widget_Playback_TimeCtrl::Row *row = m_ui.timeLine()->rowAt(pane->windowIndex());
    if (!row)
        return;
    // stopPlay() sets the row's pointer back to 0:00:00, so the play position is read before the
    // panes stop and written back afterwards. Without this the player would receive the row with
    // its pointer at midnight and seek there.
    const QTime pointer = row->pointerTime;
    for (Widget_Playback_Video *p : qAsConst(m_ui.panes))
        p->stopPlay();
    row->pointerTime = pointer;
    // The player shows first, so its pane plays into a laid-out window.
    m_ui.timeLine()->hide();
    m_ui.layoutLeft()->hide();
    m_ui.controlBarFrame()->hide();
    m_ui.videosStack()->setCurrentWidget(m_ui.fisheye());
    // The pane has stopped but keeps its channel and search parameters, which stopPlay() does not
    // clear. The player gets its channel and segments first, then starts, and only then seeks, as
    // the position is applied to a started playback.
    m_ui.fisheye()->setChannel(pane->channel(), pane->windowIndex());
    m_ui.fisheye()->setRecordSegments(*row);
    m_ui.fisheye()->startPanePlayback(pane->beginTime(), pane->endTime(), pane->streamType(),
                                      pane->recordType());
    m_ui.fisheye()->seekTo(pointer.msecsSinceStartOfDay());
    m_fisheyeChannel = pane->channel();
}

// Brings the grid back and continues what ran before. The current pane takes over the position
// reached in the player, while the others use the one stopPlay() stored for them. Panes that were
// not playing when the player opened stay stopped, because stopPlay() cleared their pending
// resume.
void Widget_Playback::restoreFromFisheye()
{
    m_ui.videosStack()->setCurrentWidget(m_ui.grid());
    m_ui.timeLine()->show();
    m_ui.controlBarFrame()->show();
    m_ui.layoutLeft()->show();
    if (Widget_Playback_Video *pane = currentPane)
        pane->setResumeTime(m_ui.fisheye()->resumeTime());
    for (Widget_Playback_Video *p : qAsConst(m_ui.panes))
        p->resumeAfterFisheye();
    m_fisheyeChannel = nullptr;
}

bool Widget_Playback::isFisheyeShown() const
{
    return m_ui.fisheye() && m_ui.videosStack()->currentWidget() == m_ui.fisheye();
}

bool Widget_Playback::fisheyeOffered() const
{
    if (!m_context.config().fisheyeEnabled)
        return false;
    // Outside device login the configuration alone decides. In device login the device's
    // modelFlag3() withdraws the offer; while its capabilities are not known the button stays
    // offered.
    if (!m_ui.deviceLoginMode)
        return true;
    const DeviceIteminfo *device = devicelogin::loginDeviceItem();
    const KXDevParamWrap *capabilities = device ? device->madeCapabilities() : nullptr;
    return !(capabilities && capabilities->modelFlag3());
}

// ---- smart search ----------------------------------------------------------------------------------

void Widget_Playback::applySmartModeButtons()
{
    // Smart mode hides the ordinary play and download buttons and shows the smart and clear ones
    // instead. Each download button also needs its dialog hook, and clips are not offered in
    // device login at all.
    const bool hooks[] = {pbhooks::hasFileDownloadDialog(),
                          !m_ui.deviceLoginMode && pbhooks::hasTimeDownloadDialog()};
    button("m_pBtnPlayAll")->setVisible(!m_ui.smartMode);
    button("m_pBtnStopAll")->setVisible(!m_ui.smartMode);
    button("m_pBtnDownload")->setVisible(!m_ui.smartMode && hooks[0]);
    button("m_pBtnClipVideo")->setVisible(!m_ui.smartMode && hooks[1]);
    button("m_pBtnFullScreen")->setVisible(!m_ui.smartMode);
    button("m_pBtnFisheye")->setVisible(!m_ui.smartMode && fisheyeOffered());
    button("m_pBtnLayoutMenu")->setVisible(!m_ui.smartMode && m_ui.paneCount > 4);
    m_ui.option()->setSyncSwitchEnabled(!m_ui.smartMode);
    m_ui.smartToolButton()->setVisible(m_ui.smartMode);
    m_ui.clearToolButton()->setVisible(m_ui.smartMode);
}

// Switches smart mode on or off; both directions begin from empty panes, so the channels, rows and
// ticks are cleared before the flag flips. Playback must have stopped, because forgetting a
// channel also drops the device needed to stop its stream.
void Widget_Playback::OnSmartSearch()
{
    if (m_ui.anyPanePlays()) {
        pbui::notice(Text::StopPlaybackFirst);
        return;
    }
    for (Widget_Playback_Video *pane : m_ui.panes) {
        kxChannelData *channel = pane->channel();
        if (!channel)
            continue;
        if (!m_ui.deviceLoginMode) {
            setTreeCheck(channel, Qt::Unchecked);
            searchRecFilesByMonth(channel);
        }
        m_ui.timeLine()->clearRow(pane->windowIndex());
        pane->setHasRecords(false);
        pane->forgetChannel();
    }
    // Device login picks channels by check boxes, not by the tree, so the boxes and the channels'
    // own check state are reset together.
    if (m_ui.deviceLoginMode) {
        for (QCheckBox *box : m_ui.channelBoxes)
            box->setChecked(false);
        for (kxChannelData *channel : m_ui.loginChannels)
            channel->m_nPlaybackCheck = Qt::Unchecked;
    }
    // Everything below reads the new value, so the flip has to stay between the clearing and the
    // set-up of the tree, grid and buttons.
    m_ui.smartMode = !m_ui.smartMode;
    if (!m_ui.deviceLoginMode) {
        if (kxTreeModel *model = m_context.tree())
            model->setSinglePlaybackSelection(m_ui.smartMode);
    }
    m_ui.grid()->setSmartFlag(m_ui.smartMode);
    applySmartModeButtons();
    // With no current pane the one at the current index serves, where a negative index counts as
    // 0. An index beyond the list gives null and no pane is switched.
    Widget_Playback_Video *pane =
        currentPane ? currentPane.data() : m_ui.panes.value(qMax(0, m_ui.currentPaneIndex));
    if (pane)
        pane->setSmartMode(m_ui.smartMode);
    // Smart search works in layout 0. Coming from layout 2, the 2 is saved and layout 0 applied;
    // the next call applies 2 again. With no layout above 0 saved, leaving applies layout 1.
    if (m_ui.smartMode) {
        if (m_currentLayout != 0) {
            m_savedLayout = m_currentLayout;
            applyLayout(0);
        }
    } else {
        for (Widget_Playback_Video *p : m_ui.panes)
            p->setSmartMode(false);
        applyLayout(m_savedLayout > 0 ? m_savedLayout : 1);
    }
}

// Clears the page of a user who leaves: streams first, then rows and channels, then the tree's
// ticks. The synchronous group is stopped before the single panes, because a pane in that mode
// does not stop its stream at the device itself.
void Widget_Playback::endOutgoingUser()
{
    if (m_ui.syncMode)
        m_control.stopVideo();
    m_control.stopAll();
    for (Widget_Playback_Video *pane : m_ui.panes) {
        if (pane->isPlaying())
            pane->stopPlay();
        if (!pane->channel())
            continue;
        m_ui.timeLine()->clearRow(pane->windowIndex());
        pane->setHasRecords(false);
        pane->forgetChannel();
    }
    if (kxTreeModel *model = m_context.tree()) {
        // The selection is copied before the loop, since each unticking may change the model's own
        // list.
        const QList<kxChannelData *> ticked = model->playbackSelection();
        for (kxChannelData *channel : ticked)
            setTreeCheck(channel, Qt::Unchecked);
    }
    // With nothing ticked the month search only clears the marks and what it knew of them.
    m_searches.searchCalendarRecFilesByMonth();
    m_ui.calendar()->setEnabled(true);
}

void Widget_Playback::SmartSearchOperation()
{
    QObject *from = sender();
    Widget_Playback_Video *pane = currentPane;
    // The sender tells the two tool buttons apart, so a direct call, which has no sender, does
    // nothing.
    if (!from || !pane || (from != m_ui.smartToolButton() && from != m_ui.clearToolButton()))
        return;
    if (!pane->checkSmartSearch())
        return;
    if (from == m_ui.clearToolButton()) {
        pane->clearSmartRect(1);
        return;
    }
    // The old playback ends before its row is cleared, as stopPlay() still reads the row's
    // pointer. startPlay() comes last because it returns at once for a row without records.
    if (pane->isPlaying())
        pane->stopPlay();
    pane->setHasRecords(false);
    m_ui.timeLine()->clearRow(pane->windowIndex());
    m_searches.prepareDaySearch();
    if (m_searches.runDaySearch(pane->channel(), pane->windowIndex(), false))
        pane->startPlay();
    // The day cannot be changed while a pane plays, so the calendar is free again only if the new
    // playback did not start.
    m_ui.calendar()->setEnabled(!m_ui.anyPanePlays());
}

void Widget_Playback::emitSmartPlaySig(bool on)
{
    emit smartPlayBackSig(on);
}
