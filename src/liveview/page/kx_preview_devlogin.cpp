// Device-login mode of the live page: one device, its channel list in place of the tree, the
// stream bar above the grid (LoginStreamBar) and open all. In account mode those are hidden. Also
// the channel list's clicks and the choice between opening a channel and enlarging the pane that
// plays it.
#include "liveview/page/kx_preview.h"

#include "app/language_text_table.h"
#include "app/model_app_config.h"
#include "device/device_iteminfo.h"
#include "device/kx_dev_param_wrap.h"
#include "liveview/tools/layout_menu.h"
#include "liveview/page/live_channel_cache.h"
#include "liveview/page/live_switches.h"
#include "liveview/page/login_stream_bar.h"
#include "widgets/ss_tool_button.h"
#include "liveview/panes/grid_layout.h"
#include "liveview/panes/live_channel.h"
#include "liveview/panes/live_pane_registry.h"
#include "liveview/panes/preview_dev_list.h"
#include "liveview/panes/preview_tree.h"
#include "liveview/panes/video_control_bar.h"
#include "liveview/panes/video_grid.h"
#include "liveview/panes/video_pane.h"
#include "liveview/panes/video_pane_frame.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

QToolButton *KXPreview::streamButton(int stream) const
{
    return m_streamBar->button(stream);
}

// What each session mode shows, and in device-login mode the login device's capabilities: the
// stream buttons, the left tabs, the layouts offered and the first stream choice.
void KXPreview::applySessionMode()
{
    if (!deviceLoginMode()) {
        for (QWidget *w : QList<QWidget *>{m_pListCh, m_pBtnOpenAll})
            w->hide();
        m_streamBar->hideForAccountMode();
        return;
    }
    for (QWidget *w : QList<QWidget *>{m_FilterEdit, m_pGroupTree, m_pBtnView, m_pBtnSaveView, m_pComSwitch,
                                       m_pBtnAutoSwitchScreen, m_pComSwitchScale})
        w->hide();
    DeviceIteminfo *device = m_pListCh->device();
    if (!device)
        return;
    m_streamBar->bindDevice(device);
    KXDevParamWrap *caps = device->capabilities();
    const bool relay = m_streamBar->relayEdition();
    const bool exempt = LoginStreamBar::isExemptModel(device);
    if (relay && caps && caps->modelFlag3())
        m_pBtnOpenAll->hide();
    const bool ptzShown = caps && caps->isPtzShown();
    if (device->isIPC()) {
        m_pBtnGroup->hide();
        m_pBtnPTZ->click();
        if (!ptzShown) {
            m_pBtnShow->click();
            m_pBtnShow->hide();
        }
    }
    if (!ptzShown || (caps && caps->modelFlag3()) || (relay && exempt))
        m_pBtnPTZ->hide();
    // A device that offers talk gets the page's device-talk button, when the account logged in with
    // holds the audio right.
    if (caps && caps->dualtalkShowTag() && caps->userSetRightBit9())
        m_switches->talkButton()->show();
    const int channels = device->ChannelNum > 0 ? device->ChannelNum : device->channels.size();
    m_layoutMenu->limitLayouts(channels == 8 ? 9 : channels);
    // The first choice: main stream for a camera (and the exempt model), else sub stream; the
    // relay edition keeps a relayed device on the sub stream.
    int stream = device->isIPC() || (relay && exempt) ? StreamChoice::Main : StreamChoice::Sub;
    if (relay && !exempt && device->relayMode == 1)
        stream = StreamChoice::Sub;
    m_streamBar->chooseStream(stream);
}

void KXPreview::doOpenAllClicked()
{
    if (deviceLoginMode())
        m_grid->openGroupChannels(m_pListCh->channels());
    else
        m_grid->openGroupChannels(m_channels->lookup(KXVideoScreen::kRootItem, 0));
}

LiveChannel *KXPreview::listChannel(int row) const
{
    return m_pListCh->channelAt(row);
}

// The grid enlarged one pane (true) or restored its layout (false).
void KXPreview::UpdateStreamBtnStatusRsp(bool bLayoutOne)
{
    m_streamBar->paneEnlarged(bLayoutOne);
}

// ---- the channel list and the tree's double click -----------------------------------------------------

// The first pane that plays the channel becomes the selected one, in this grid or in the detached
// grid it belongs to; without one this grid's selection is cleared.
void KXPreview::selectChannelPane(LiveChannel *channel)
{
    const QList<PreviewVideo *> panes = channel ? previewPanesOfChannel(channel) : QList<PreviewVideo *>{};
    PreviewVideoFrame *frame = panes.isEmpty() ? nullptr : panes.first()->frame();
    if (frame && frame->grid() && frame->grid() != m_grid) {
        m_grid->setSelectedVideo(nullptr);
        m_grid->controlBarManager()->hideControlBar();
        frame->grid()->setSelectedVideo(frame);
        frame->grid()->controlBarManager()->hideControlBar();
        return;
    }
    m_grid->setSelectedVideo(frame);
    m_grid->controlBarManager()->hideControlBar();
}

// A channel that plays already is enlarged or restored in its pane (only panes of this page's
// grid count unless anyGrid); otherwise the grid opens it.
void KXPreview::openOrEnlarge(LiveChannel *channel, bool anyGrid)
{
    if (!channel)
        return;
    for (PreviewVideo *pane : previewPanesOfChannel(channel)) {
        PreviewVideoFrame *frame = pane->frame();
        if (!frame || !frame->grid() || (!anyGrid && frame->grid() != m_grid))
            continue;
        if (pane->isPlaying()) {
            frame->grid()->controlBarManager()->hideControlBar();
            frame->grid()->setSelectedVideo(frame);
            frame->grid()->maxmizeOrRestoreVideo(false);
            return;
        }
        break;
    }
    m_grid->openChannel(channel);
    if (!previewPanesOfChannel(channel).isEmpty())
        doCurVideoStatusChanged(m_grid->selectedFrame());
}

void KXPreview::OnChListItemClick(QListWidgetItem *item)
{
    if (LiveChannel *channel = item ? listChannel(m_pListCh->row(item)) : nullptr)
        selectChannelPane(channel);
}

void KXPreview::OnChListItemDbClick(QListWidgetItem *item)
{
    openOrEnlarge(item ? listChannel(m_pListCh->row(item)) : nullptr, true);
}
