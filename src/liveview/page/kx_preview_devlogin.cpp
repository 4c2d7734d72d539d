// Device-login mode of the live page: one device, its channel list in place of the tree, the
// stream buttons above the grid and open all. In account mode those are hidden. Also the channel
// list's clicks and the choice between opening a channel and enlarging the pane that plays it.
#include "liveview/page/kx_preview.h"

#include "app/language_text_table.h"
#include "app/model_app_config.h"
#include "device/device_iteminfo.h"
#include "device/kx_dev_param_wrap.h"
#include "liveview/tools/layout_menu.h"
#include "liveview/page/live_channel_cache.h"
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

namespace {

bool relayEdition()
{
    return Model_AppConfig::instance().editionFlag(EditionFlag::Relay);
}

// Devices of this model are exempt from the relay and main-stream rules of the relay edition.
bool isExemptModel(const DeviceIteminfo *device)
{
    return device && device->capabilities() &&
           device->capabilities()->productName() == QLatin1String("T607K3");
}

bool hasPreviewLimit(const DeviceIteminfo *device)
{
    return device && device->previewLimitFromDevice && device->previewLimit > 0;
}

}  // namespace

QToolButton *KXPreview::streamButton(int stream) const
{
    switch (stream) {
        case StreamChoice::Main:
            return m_pBtnMainStream;
        case StreamChoice::Sub:
            return m_pBtnSubStream;
        case StreamChoice::Mobile:
            return m_pBtnMobileStream;
        default:
            return nullptr;
    }
}

QWidget *KXPreview::buildStreamBar()
{
    auto *frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("frame"));
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Raised);
    auto *row = new QHBoxLayout(frame);
    row->setContentsMargins(0, 4, 0, 4);
    auto *group = new QButtonGroup(this);
    group->setExclusive(true);
    const Text::Id texts[] = {Text::MainStream, Text::SubStream, Text::MobileStream};
    QToolButton **buttons[] = {&m_pBtnMainStream, &m_pBtnSubStream, &m_pBtnMobileStream};
    for (int stream = 0; stream < 3; ++stream) {
        auto *button = new QToolButton(frame);
        // One style for the three; the page finds them through streamButton().
        button->setObjectName(QStringLiteral("streamBtn"));
        button->setText(textById(texts[stream]));
        button->setCheckable(true);
        button->setMinimumWidth(100);
        button->setMaximumHeight(32);
        group->addButton(button, stream);
        row->addWidget(button);
        connect(button, &QToolButton::clicked, this, [this, stream] { chooseLoginStream(stream); });
        *buttons[stream] = button;
    }
    row->addStretch();
    m_pStreamFrame = frame;
    return frame;
}

// What each session mode shows, and in device-login mode the login device's capabilities: the
// stream buttons, the left tabs, the layouts offered and the first stream choice.
void KXPreview::applySessionMode()
{
    if (!deviceLoginMode()) {
        for (QWidget *w : QList<QWidget *>{m_pStreamFrame, m_pListCh, m_pBtnOpenAll})
            w->hide();
        m_pBtnSubStream->setChecked(true);
        deviceLoginStreamType() = StreamChoice::Sub;
        return;
    }
    for (QWidget *w : QList<QWidget *>{m_FilterEdit, m_pGroupTree, m_pBtnView, m_pBtnSaveView, m_pComSwitch,
                                       m_pBtnAutoSwitchScreen, m_pComSwitchScale})
        w->hide();
    m_loginDevice = m_pListCh->device();
    DeviceIteminfo *device = m_loginDevice;
    if (!device)
        return;
    connectLoginDevice();
    KXDevParamWrap *caps = device->capabilities();
    const bool exempt = isExemptModel(device);
    const bool noMobile = !hasDigitalChannels(device->deviceType, device->ChannelNum, device->AnalogNum) ||
                          (device->isIPC() && !(caps && caps->channelPtzAllowed(0))) ||
                          (caps && caps->modelFlag3());
    m_pBtnMobileStream->setHidden(noMobile);
    if (caps && caps->modelType()) {
        m_pBtnMainStream->setText(QStringLiteral("HD"));
        m_pBtnSubStream->setText(QStringLiteral("SD"));
    }
    if (relayEdition()) {
        if (caps && caps->modelFlag3())
            m_pBtnOpenAll->hide();
        if (exempt) {
            for (int s = 0; s < 3; ++s)
                streamButton(s)->hide();
        } else if (device->relayMode == 1) {
            m_pBtnMainStream->setEnabled(false);
        }
    }
    const bool ptzShown = caps && caps->isPtzShown();
    if (device->isIPC()) {
        m_pBtnGroup->hide();
        m_pBtnPTZ->click();
        if (!ptzShown) {
            m_pBtnShow->click();
            m_pBtnShow->hide();
        }
    }
    if (!ptzShown || (caps && caps->modelFlag3()) || (relayEdition() && exempt))
        m_pBtnPTZ->hide();
    // A device that offers talk gets the page's device-talk button.
    if (caps && caps->dualtalkShowTag())
        m_pBtnDevTalk->show();
    const int channels = device->ChannelNum > 0 ? device->ChannelNum : device->channels.size();
    m_layoutMenu->limitLayouts(channels == 8 ? 9 : channels);
    // The first choice: main stream for a camera (and the exempt model), else sub stream; the
    // relay edition keeps a relayed device on the sub stream.
    int stream = device->isIPC() || (relayEdition() && exempt) ? StreamChoice::Main : StreamChoice::Sub;
    if (relayEdition() && !exempt && device->relayMode == 1)
        stream = StreamChoice::Sub;
    streamButton(stream)->setChecked(true);
    m_grid->setPageStreamType(stream);
    deviceLoginStreamType() = stream;
}

void KXPreview::connectLoginDevice()
{
    connect(m_loginDevice, &DeviceIteminfo::setRelayModeStream, this, &KXPreview::onRelayModeStream);
    connect(m_loginDevice, &DeviceIteminfo::openPreviewForDevLogin, this, &KXPreview::onLoginChannelsReady);
    connect(m_grid, &KXVideoScreen::updata4kStreamType, this, &KXPreview::onFourKFrame);
}

void KXPreview::chooseLoginStream(int stream)
{
    if (QToolButton *button = streamButton(stream))
        button->setChecked(true);
    m_grid->setPageStreamType(stream);
    deviceLoginStreamType() = stream;
}

// A relayed device serves no main stream: every pane of the grid, on every page, goes to the sub
// stream.
void KXPreview::onRelayModeStream(bool relay)
{
    m_pBtnMainStream->setEnabled(!relay);
    if (!relay)
        return;
    for (PreviewVideoFrame *frame : m_grid->frames()) {
        if (frame->channel() && frame->pane())
            frame->pane()->switchStream(StreamChoice::Sub);
    }
}

// Once per page, when the device reports all its channels while the page is on screen, every
// channel opens.
void KXPreview::onLoginChannelsReady(int chNo)
{
    if (chNo != -1 || m_devLoginOpened || !window()->isVisible())
        return;
    m_devLoginOpened = true;
    m_grid->openGroupChannels(m_pListCh->channels());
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

void KXPreview::limitMainStreamButton(int layoutIndex)
{
    DeviceIteminfo *device = m_loginDevice;
    KXVideoScreenLayout *layout = KXVideoScreenLayoutManager::instance()->layoutAt(layoutIndex);
    if (!hasPreviewLimit(device) || !layout)
        return;
    const bool exempt = isExemptModel(device);
    if (int(layout->paneCount()) > device->previewLimit) {
        if (!(relayEdition() && exempt))
            m_pBtnMainStream->setEnabled(false);
    } else if (!(relayEdition() && device->relayMode == 1 && !exempt)) {
        m_pBtnMainStream->setEnabled(true);
    }
}

// The first 4K picture of the device: outside the one-pane layout the panes go to the sub stream.
// The mark stays with the device's parameters, so this happens once per device.
void KXPreview::onFourKFrame()
{
    DeviceIteminfo *device = m_loginDevice;
    KXDevParamWrap *caps = device ? device->capabilities() : nullptr;
    if (!deviceLoginMode() || !relayEdition() || !caps || caps->modelFlag2() || isExemptModel(device))
        return;
    if (m_layoutIndex != 0) {
        m_pBtnSubStream->click();
        m_pBtnMainStream->setEnabled(false);
    }
    caps->setModelFlag2(true);
}

void KXPreview::keepFourKOnSubStream(int layoutIndex)
{
    DeviceIteminfo *device = m_loginDevice;
    KXDevParamWrap *caps = device ? device->capabilities() : nullptr;
    if (!relayEdition() || !caps || !caps->modelFlag2() || isExemptModel(device))
        return;
    if (layoutIndex == 0) {
        m_pBtnMainStream->setEnabled(true);
    } else {
        m_pBtnSubStream->click();
        m_pBtnMainStream->setEnabled(false);
    }
}

// The grid enlarged one pane (true) or restored its layout (false).
void KXPreview::UpdateStreamBtnStatusRsp(bool bLayoutOne)
{
    DeviceIteminfo *device = m_loginDevice;
    const bool exempt = isExemptModel(device);
    if (bLayoutOne) {
        if (!deviceLoginMode() || (relayEdition() && device && device->relayMode == 1 && !exempt))
            return;
        m_pBtnMainStream->setEnabled(true);
        m_pBtnMainStream->setChecked(true);
        return;
    }
    if (deviceLoginMode()) {
        limitMainStreamButton(m_layoutIndex);
        KXDevParamWrap *caps = device ? device->capabilities() : nullptr;
        if (relayEdition() && caps && caps->modelFlag2() && !exempt) {
            m_pBtnMainStream->setEnabled(false);
            m_pBtnSubStream->click();
        }
        if (relayEdition() && exempt)
            return;
    }
    m_pBtnSubStream->setChecked(true);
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
