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
#include "tree/kx_item_data.h"
#include "tree/kx_tree_model.h"
#include "widgets/kx_calendar.h"
#include "widgets/model_msg_helper.h"
#include "widgets/ss_tool_button.h"

#include <QCheckBox>
#include <QStackedWidget>
#include <QToolButton>

kxChannelData *Widget_Playback::channelOfWindow(int window) const
{
    Widget_Playback_Video *pane = paneOfWindow(window);
    return pane ? pane->channel() : nullptr;
}

void Widget_Playback::leaveClipMode()
{
    m_clipping = false;
    SSToolButton *clip = button("m_pBtnClipVideo");
    clip->setToolTip(textById(Text::Clip));
    setSprite(clip, QStringLiteral("playback/Cut"));
    m_timeLine->resetClipMarks();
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
    if (!pane || !rowHasRecords(pane->windowIndex()))
        return;
    if (!m_clipping) {
        m_clipping = true;
        SSToolButton *clip = button("m_pBtnClipVideo");
        clip->setToolTip(textById(Text::Save_224));
        setSprite(clip, QStringLiteral("preview/SaveView"));
        m_timeLine->setClipMode(true);
        m_timeLine->startClipMarks();
        return;
    }
    const QDate *selected = m_calendar->firstSelectedDate();
    const QDate day = selected ? *selected : m_calendar->currentDate();
    const PackedTime begin = packedFromDateTime(QDateTime(day, m_timeLine->clipBeginTime()));
    const PackedTime end = packedFromDateTime(QDateTime(day, m_timeLine->clipEndTime()));
    const bool sameTime = m_timeLine->clipBeginTime() == m_timeLine->clipEndTime();
    QList<ClipRange> clips;
    auto clipOf = [&](int window, kxChannelData *channel, const QString &stream) {
        ClipRange c;
        c.windowIndex = window;
        c.end = end;
        c.begin = begin;
        c.channel = channel;
        c.records = m_timeLine->rowRecords(window);
        c.streamIndex = stream;
        return c;
    };
    if (m_timeLine->rowMode() != 4) {
        const int row = m_timeLine->currentRow();
        kxChannelData *channel = channelOfWindow(row);
        if (!channel)
            return;
        if (pbchannel::deviceKind(channel) != DeviceKind::Own)
            return pbui::notice(Text::ClipsAreAvailableForTheMakers);
        if (!pbchannel::may(channel, pbchannel::Right::Download))
            return pbui::notice(Text::YouDoNotHavePermissionFor);
        if (sameTime)
            return pbui::notice(Text::TheBeginAndEndOfThe);
        clips << clipOf(row, channel, QStringLiteral("0"));
    } else {
        const quint8 mask = m_timeLine->clipRowMask();
        for (int i = 0; i < m_paneCount && i < 4; ++i) {
            if (!rowHasRecords(i) || !(mask >> i & 1U))
                continue;
            kxChannelData *channel = channelOfWindow(i);
            if (!channel)
                continue;
            if (pbchannel::deviceKind(channel) != DeviceKind::Own)
                return pbui::notice(Text::ClipsAreAvailableForTheMakers);
            if (!pbchannel::may(channel, pbchannel::Right::Download))
                return pbui::notice(Text::YouDoNotHavePermissionFor);
            if (!sameTime)
                clips << clipOf(i, channel, paneOfWindow(i)->streamIndexText());
        }
    }
    if (!clips.isEmpty())
        pbhooks::runTimeDownload(clips, this);
    leaveClipMode();
}

void Widget_Playback::onBtnDownloadClicked()
{
    Widget_Playback_Video *pane = currentPane;
    if (!pane)
        return;
    if (!rowHasRecords(pane->windowIndex()))
        return pbui::notice(Text::NoRecordingsWereFoundForThis);
    if (!pbchannel::may(pane->channel(), pbchannel::Right::Download))
        return pbui::notice(Text::YouDoNotHavePermissionFor);
    pbhooks::runFileDownload(pane->channel(), m_timeLine->rowRecords(pane->windowIndex()), this);
}

// The current pane's channel, records and play position move into the one-channel player.
void Widget_Playback::onBtnFisheyeClicked()
{
    Widget_Playback_Video *pane = currentPane;
    if (!m_fisheye || !pane || !pane->channel() || !rowHasRecords(pane->windowIndex()) || !pane->isPlaying())
        return;
    if (pbchannel::deviceKind(pane->channel()) != DeviceKind::Own)
        return pbui::notice(Text::ThisFunctionIsNotOfferedFor);
    Widget_Playback_TimeCtrl::Row *row = m_timeLine->rowAt(pane->windowIndex());
    if (!row)
        return;
    const QTime pointer = row->pointerTime;
    for (Widget_Playback_Video *p : qAsConst(m_panes))
        p->stopPlay();
    row->pointerTime = pointer;
    // The player shows first, so its pane plays into a laid-out window.
    m_timeLine->hide();
    m_layoutLeft->hide();
    m_controlBarFrame->hide();
    m_videosStack->setCurrentWidget(m_fisheye);
    m_fisheye->setChannel(pane->channel(), pane->windowIndex());
    m_fisheye->setRecordSegments(*row);
    m_fisheye->startPanePlayback(pane->beginTime(), pane->endTime(), pane->streamType(), pane->recordType());
    m_fisheye->seekTo(pointer.msecsSinceStartOfDay());
    m_fisheyeChannel = pane->channel();
}

void Widget_Playback::restoreFromFisheye()
{
    m_videosStack->setCurrentWidget(m_grid);
    m_timeLine->show();
    m_controlBarFrame->show();
    m_layoutLeft->show();
    if (Widget_Playback_Video *pane = currentPane)
        pane->setResumeTime(m_fisheye->resumeTime());
    for (Widget_Playback_Video *p : qAsConst(m_panes))
        p->resumeAfterFisheye();
    m_fisheyeChannel = nullptr;
}

bool Widget_Playback::isFisheyeShown() const
{
    return m_fisheye && m_videosStack->currentWidget() == m_fisheye;
}

// ---- smart search ----------------------------------------------------------------------------------

void Widget_Playback::applySmartModeButtons()
{
    const bool hooks[] = {pbhooks::hasFileDownloadDialog(),
                          !m_deviceLoginMode && pbhooks::hasTimeDownloadDialog()};
    button("m_pBtnPlayAll")->setVisible(!m_smartMode);
    button("m_pBtnStopAll")->setVisible(!m_smartMode);
    button("m_pBtnDownload")->setVisible(!m_smartMode && hooks[0]);
    button("m_pBtnClipVideo")->setVisible(!m_smartMode && hooks[1]);
    button("m_pBtnFullScreen")->setVisible(!m_smartMode);
    button("m_pBtnLayoutMenu")->setVisible(!m_smartMode && m_paneCount > 4);
    m_option->setSyncSwitchEnabled(!m_smartMode);
    m_smartToolButton->setVisible(m_smartMode);
    m_clearToolButton->setVisible(m_smartMode);
}

void Widget_Playback::OnSmartSearch()
{
    if (anyPanePlays()) {
        pbui::notice(Text::StopPlaybackFirst);
        return;
    }
    for (Widget_Playback_Video *pane : m_panes) {
        kxChannelData *channel = pane->channel();
        if (!channel)
            continue;
        if (!m_deviceLoginMode) {
            setTreeCheck(channel, Qt::Unchecked);
            searchRecFilesByMonth(channel);
        }
        m_timeLine->clearRow(pane->windowIndex());
        pane->setHasRecords(false);
        pane->forgetChannel();
    }
    if (m_deviceLoginMode) {
        for (QCheckBox *box : m_channelBoxes)
            box->setChecked(false);
        for (kxChannelData *channel : m_loginChannels)
            channel->m_nPlaybackCheck = Qt::Unchecked;
    }
    m_smartMode = !m_smartMode;
    if (!m_deviceLoginMode) {
        if (kxTreeModel *model = kxTreeModel::instance())
            model->setSinglePlaybackSelection(m_smartMode);
    }
    m_grid->setSmartFlag(m_smartMode);
    applySmartModeButtons();
    Widget_Playback_Video *pane =
        currentPane ? currentPane.data() : m_panes.value(qMax(0, m_currentPaneIndex));
    if (pane)
        pane->setSmartMode(m_smartMode);
    if (m_smartMode) {
        if (m_currentLayout != 0) {
            m_savedLayout = m_currentLayout;
            applyLayout(0);
        }
    } else {
        for (Widget_Playback_Video *p : m_panes)
            p->setSmartMode(false);
        applyLayout(m_savedLayout > 0 ? m_savedLayout : 1);
    }
}

void Widget_Playback::SmartSearchOperation()
{
    QObject *from = sender();
    Widget_Playback_Video *pane = currentPane;
    if (!from || !pane || (from != m_smartToolButton && from != m_clearToolButton))
        return;
    if (!pane->checkSmartSearch())
        return;
    if (from == m_clearToolButton) {
        pane->clearSmartRect(1);
        return;
    }
    m_answersCounted = 0;
    if (pane->isPlaying())
        pane->stopPlay();
    pane->setHasRecords(false);
    m_timeLine->clearRow(pane->windowIndex());
    freeContexts();
    m_searchKind = 2;
    if (searchChannelByDay(pane->channel(), pane->windowIndex(), false)) {
        m_searchDomain = 0;
        startWaiting();
        pane->startPlay();
    }
    m_calendar->setEnabled(!anyPanePlays());
}

void Widget_Playback::emitSmartPlaySig(bool on)
{
    emit smartPlayBackSig(on);
}
