// The stream bar of device-login mode and the relay edition's stream rules.
#include "liveview/page/login_stream_bar.h"

#include "app/language_text_table.h"
#include "app/model_app_config.h"
#include "device/device_iteminfo.h"
#include "device/kx_dev_param_wrap.h"
#include "liveview/panes/grid_layout.h"
#include "liveview/panes/live_channel.h"
#include "liveview/panes/preview_dev_list.h"
#include "liveview/panes/video_grid.h"
#include "liveview/panes/video_pane.h"
#include "liveview/panes/video_pane_frame.h"

#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QToolButton>

namespace {

// A limit counts only when the device itself reported it and it is above zero. For a null device,
// an unreported limit or a limit of 0 the answer is false, and limitMainStreamButton then leaves
// the main button as it is.
bool hasPreviewLimit(const DeviceIteminfo *device)
{
    return device && device->previewLimitFromDevice && device->previewLimit > 0;
}

}  // namespace

bool LoginStreamBar::relayEdition() const
{
    return m_config.editionFlag(EditionFlag::Relay);
}

// A null device, or one without capabilities yet, is not exempt, so the relay edition's rules
// apply to it.
bool LoginStreamBar::isExemptModel(const DeviceIteminfo *device)
{
    return device && device->capabilities() &&
           device->capabilities()->productName() == QLatin1String("T607K3");
}

// The configuration is kept by reference and the grid, list and page as plain pointers, so they
// must outlive the bar. The widgets made here hang below page, which deletes them.
LoginStreamBar::LoginStreamBar(const Model_AppConfig &config, KXVideoScreen *grid, PreviewDevList *list,
                               QWidget *page, std::function<int()> layoutIndex)
    : m_config(config), m_grid(grid), m_list(list), m_page(page), m_layoutIndex(std::move(layoutIndex))
{
    auto *frame = new QFrame(page);
    frame->setObjectName(QStringLiteral("frame"));
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Raised);
    auto *row = new QHBoxLayout(frame);
    row->setContentsMargins(0, 4, 0, 4);
    auto *group = new QButtonGroup(frame);
    group->setExclusive(true);
    const Text::Id texts[] = {Text::MainStream, Text::SubStream, Text::MobileStream};
    // The loop number picks the text, the member to fill, the group id and the argument of
    // chooseStream, so both arrays must keep the order main, sub, mobile.
    QToolButton **buttons[] = {&m_main, &m_sub, &m_mobile};
    for (int stream = 0; stream < 3; ++stream) {
        auto *button = new QToolButton(frame);
        // One style for the three; the page finds them through button().
        button->setObjectName(QStringLiteral("streamBtn"));
        button->setText(textById(texts[stream]));
        button->setCheckable(true);
        button->setMinimumWidth(100);
        button->setMaximumHeight(32);
        group->addButton(button, stream);
        row->addWidget(button);
        // The signal used is clicked, which setChecked does not emit. Calling setChecked on a
        // button therefore only moves the mark, while click() also runs chooseStream and changes
        // the grid's stream.
        connect(button, &QToolButton::clicked, this, [this, stream] { chooseStream(stream); });
        *buttons[stream] = button;
    }
    row->addStretch();
    m_frame = frame;
}

QToolButton *LoginStreamBar::button(int stream) const
{
    switch (stream) {
        case StreamChoice::Main:
            return m_main;
        case StreamChoice::Sub:
            return m_sub;
        case StreamChoice::Mobile:
            return m_mobile;
        default:
            return nullptr;
    }
}

// The mark and the shared login stream type are set directly; chooseStream is not run, so the grid
// gets no call from here.
void LoginStreamBar::hideForAccountMode()
{
    m_frame->hide();
    m_sub->setChecked(true);
    deviceLoginStreamType() = StreamChoice::Sub;
}

// The device must not be null, as it is used at once. It is held in a QPointer, so device() turns
// null when the device is deleted, and the later methods check for that.
void LoginStreamBar::bindDevice(DeviceIteminfo *device)
{
    m_device = device;
    connect(device, &DeviceIteminfo::setRelayModeStream, this, &LoginStreamBar::onRelayModeStream);
    connect(device, &DeviceIteminfo::openPreviewForDevLogin, this, &LoginStreamBar::onLoginChannelsReady);
    connect(m_grid, &KXVideoScreen::updata4kStreamType, this, &LoginStreamBar::onFourKFrame);
    KXDevParamWrap *caps = device->capabilities();
    const bool exempt = isExemptModel(device);
    // Any one of three reasons hides the mobile button: no digital channels, an IPC that does not
    // allow PTZ on channel 0, or the third model flag. An IPC without capabilities counts as not
    // allowing PTZ.
    const bool noMobile = !hasDigitalChannels(device->deviceType, device->ChannelNum, device->AnalogNum) ||
                          (device->isIPC() && !(caps && caps->channelPtzAllowed(0))) ||
                          (caps && caps->modelFlag3());
    m_mobile->setHidden(noMobile);
    if (caps && caps->modelType()) {
        m_main->setText(QStringLiteral("HD"));
        m_sub->setText(QStringLiteral("SD"));
    }
    if (relayEdition()) {
        if (exempt) {
            for (int s = 0; s < 3; ++s)
                button(s)->hide();
        } else if (device->relayMode == 1) {
            m_main->setEnabled(false);
        }
    }
}

// Code may call this as well as a click, hence the setChecked. A number outside 0 to 2 marks no
// button but is still handed to the grid and stored.
void LoginStreamBar::chooseStream(int stream)
{
    if (QToolButton *b = button(stream))
        b->setChecked(true);
    m_grid->setPageStreamType(stream);
    deviceLoginStreamType() = stream;
}

// A relayed device serves no main stream: every pane of the grid, on every page, goes to the sub
// stream.
void LoginStreamBar::onRelayModeStream(bool relay)
{
    // When relaying ends the main button is usable again, but the panes keep the stream they have
    // until another one is chosen.
    m_main->setEnabled(!relay);
    if (!relay)
        return;
    for (PreviewVideoFrame *frame : m_grid->frames()) {
        if (frame->channel() && frame->pane())
            frame->pane()->switchStream(StreamChoice::Sub);
    }
}

// Once per page, when the device reports all its channels while the page is on screen, every
// channel opens.
void LoginStreamBar::onLoginChannelsReady(int chNo)
{
    // Only the number -1 stands for all channels. A report that comes while the window is hidden
    // leaves m_opened unset, so a later one can still open them.
    if (chNo != -1 || m_opened || !m_page->window()->isVisible())
        return;
    m_opened = true;
    m_grid->openGroupChannels(m_list->channels());
}

// With a limit of 4, a layout of 9 panes disables the main button, while one of exactly 4 enables
// it. In the relay edition an exempt model is never disabled here, and a relayed device that is
// not exempt is never enabled.
void LoginStreamBar::limitMainStreamButton(int layoutIndex)
{
    DeviceIteminfo *device = m_device;
    KXVideoScreenLayout *layout = m_grid->layouts().layoutAt(layoutIndex);
    if (!hasPreviewLimit(device) || !layout)
        return;
    const bool exempt = isExemptModel(device);
    if (int(layout->paneCount()) > device->previewLimit) {
        if (!(relayEdition() && exempt))
            m_main->setEnabled(false);
    } else if (!(relayEdition() && device->relayMode == 1 && !exempt)) {
        m_main->setEnabled(true);
    }
}

// The first 4K picture of the device: outside the one-pane layout the panes go to the sub stream.
// The mark stays with the device's parameters, so this happens once per device.
void LoginStreamBar::onFourKFrame()
{
    DeviceIteminfo *device = m_device;
    KXDevParamWrap *caps = device ? device->capabilities() : nullptr;
    if (!deviceLoginMode() || !relayEdition() || !caps || caps->modelFlag2() || isExemptModel(device))
        return;
    // Layout index 0 is the one-pane layout, where the main stream may stay.
    if (m_layoutIndex() != 0) {
        m_sub->click();
        m_main->setEnabled(false);
    }
    // The mark is set in the one-pane layout too, because keepFourKOnSubStream needs it when the
    // layout grows later.
    caps->setModelFlag2(true);
}

void LoginStreamBar::keepFourKOnSubStream(int layoutIndex)
{
    DeviceIteminfo *device = m_device;
    KXDevParamWrap *caps = device ? device->capabilities() : nullptr;
    if (!relayEdition() || !caps || !caps->modelFlag2() || isExemptModel(device))
        return;
    // Going back to one pane only makes the main button usable; the sub stream stays chosen until
    // someone clicks.
    if (layoutIndex == 0) {
        m_main->setEnabled(true);
    } else {
        m_sub->click();
        m_main->setEnabled(false);
    }
}

void LoginStreamBar::paneEnlarged(bool layoutOne)
{
    DeviceIteminfo *device = m_device;
    const bool exempt = isExemptModel(device);
    if (layoutOne) {
        // In account mode, or for a relayed device under the relay rules, enlarging a pane leaves
        // the buttons alone.
        if (!deviceLoginMode() || (relayEdition() && device && device->relayMode == 1 && !exempt))
            return;
        m_main->setEnabled(true);
        m_main->setChecked(true);
        return;
    }
    if (deviceLoginMode()) {
        // The preview limit is applied first, since it may enable the main button; the 4K rule
        // below must come after it to have the last word.
        limitMainStreamButton(m_layoutIndex());
        KXDevParamWrap *caps = device ? device->capabilities() : nullptr;
        if (relayEdition() && caps && caps->modelFlag2() && !exempt) {
            m_main->setEnabled(false);
            m_sub->click();
        }
        if (relayEdition() && exempt)
            return;
    }
    m_sub->setChecked(true);
}
