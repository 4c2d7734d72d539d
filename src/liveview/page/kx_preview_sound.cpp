// Sound of the live page: the sound button opens the volume panel over a playing pane, the panel's
// switch and slider drive the selected pane, and the sound follows the selection.
#include "liveview/page/kx_preview.h"

#include "liveview/page/live_notice.h"

#include "device/device_iteminfo.h"
#include "device/kx_dev_param_wrap.h"
#include "liveview/panes/live_channel.h"
#include "liveview/panes/video_control_bar.h"
#include "liveview/panes/video_grid.h"
#include "liveview/panes/video_pane.h"
#include "liveview/panes/video_pane_frame.h"
#include "widgets/kx_volume_widget.h"

#include <QToolButton>

void KXPreview::doSoundButtonClicked()
{
    m_grid->controlBarManager()->hideControlBar();
    PreviewVideoFrame *frame = m_grid->selectedFrame();
    LiveChannel *channel = frame ? frame->channel() : nullptr;
    DeviceIteminfo *device = channel ? channel->device() : nullptr;
    if (!device || !device->capabilities())
        return;
    if (!device->capabilities()->userSetRightBit9()) {
        liveNotice(m_context.notices(), Text::YouDoNotHavePermissionFor);
        return;
    }
    if (!frame->pane() || !frame->pane()->isPlaying())
        return;
    m_volPanelOpen = m_volWid->isHidden();
    m_volWid->setVisible(m_volPanelOpen);
}

void KXPreview::setSoundResp(bool bOpen)
{
    PreviewVideoFrame *frame = m_grid->selectedFrame();
    if (!frame || !frame->channel())
        return;
    frame->setSound(bOpen);
    skinBarButton(m_pBtnVolume, bOpen ? QStringLiteral("preview/sound") : QStringLiteral("preview/sound_off"),
                  bOpen ? QStringLiteral("Sound on") : QStringLiteral("Sound"));
    if (bOpen && frame->pane() && frame->pane()->isPlaying())
        frame->pane()->setVolume(m_volWid->volume());
}

void KXPreview::setVolumeResp(int value)
{
    PreviewVideoFrame *frame = m_grid->selectedFrame();
    if (frame && frame->channel())
        frame->setVolume(value);
}

void KXPreview::setSoundButtonOff()
{
    skinBarButton(m_pBtnVolume, QStringLiteral("preview/sound_off"), QStringLiteral("Sound"));
    m_pBtnVolume->setEnabled(false);
    m_volWid->setSoundButtonOff();
    m_volWid->hide();
}

void KXPreview::setSoundSuspended(bool suspend)
{
    PreviewVideoFrame *frame = m_grid->selectedFrame();
    if (frame && frame->channel() && m_volWid->isSoundOn())
        frame->setSound(!suspend);
}

void KXPreview::followSelectionSound(PreviewVideoFrame *frame)
{
    if (!frame || !frame->channel()) {
        m_pBtnVolume->setEnabled(false);
        if (frame && m_grid->isEmptyScreen())
            setSoundButtonOff();
        m_volWid->hide();
        return;
    }
    m_pBtnVolume->setEnabled(true);
    if (m_volWid->isHidden() && m_volPanelOpen)
        m_volWid->show();
    PreviewVideo *pane = frame->pane();
    if (m_volWid->isSoundOn() && pane && pane->isPlaying()) {
        pane->openSound();
        pane->setVolume(m_volWid->volume());
    }
}
