// The light, red-and-blue light and buzzer switches (device parameter page 715), the device talk
// and the alarm easy-mode button of the live page's control bar.
#include "liveview/page/live_switches.h"

#include "liveview/page/live_notice.h"

#include "app/language_text_table.h"
#include "app/model_app_config.h"
#include "app/resource_path.h"
#include "app/user_watching.h"
#include "device/device_iteminfo.h"
#include "device/events/kx_result_event.h"
#include "device/events/q_dev_data_event.h"
#include "device/kx_dev.h"
#include "device/kx_dev_param_wrap.h"
#include "liveview/panes/live_channel.h"
#include "liveview/panes/video_grid.h"
#include "liveview/panes/video_pane.h"
#include "liveview/panes/video_pane_frame.h"
#include "users/device_login_items.h"
#include "users/kx_cur_user_right.h"
#include "widgets/dialog_base.h"
#include "widgets/ss_tool_button.h"
#include "widgets/widget_confirm_box.h"

#include <QHBoxLayout>
#include <QJsonDocument>

namespace {

void setSprite(SSToolButton *button, const char *sprite, int stateSet = 6)
{
    button->setSpriteStyle(pngResourcePath(QString::fromLatin1(sprite)), 3, 48, stateSet, 0);
}

SSToolButton *actionButton(const char *name, const char *sprite, int stateSet, bool checkable,
                           QWidget *parent)
{
    auto *b = new SSToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setFixedSize(48, 48);
    b->setIconSize(QSize(48, 48));
    b->setCheckable(checkable);
    setSprite(b, sprite, stateSet);
    return b;
}

bool confirmBuzzer()
{
    // The question names what it switches: the buzzer.
    Dialog_Base frame(new Widget_ConfirmBox(textById(Text::SwitchTheBuzzerOn)), textById(Text::Buzzer));
    frame.activateWindow();
    return frame.exec() == 0;
}

// Parameter requests travel as indented JSON texts.
QString indentedText(const QJsonObject &o)
{
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Indented));
}

// The event's text as a JSON object; anything else is an empty object.
QJsonObject eventObject(const QDevDataEvent *e)
{
    if (!e->data || e->length <= 0)
        return QJsonObject();
    return QJsonDocument::fromJson(QByteArray(e->data, e->length)).object();
}

bool mayChangeSwitches(Model_MsgHelper &notices, QAbstractButton *button)
{
    KXCurUserRight *rights = KXCurUserRight::current();
    if (rights && rights->hasDeviceRight())
        return true;
    // The click has already toggled the switch; it goes back, nothing is sent.
    if (button)
        button->setChecked(!button->isChecked());
    liveNotice(notices, Text::YouDoNotHavePermissionFor);
    return false;
}

}  // namespace

LiveSwitches::LiveSwitches(const AppContext &context, KXVideoScreen *grid, QObject *receiver, QWidget *parent)
    : m_context(context), m_grid(grid), m_receiver(receiver)
{
    m_holder = new QWidget(parent);
    auto *row = new QHBoxLayout(m_holder);
    row->setContentsMargins(0, 0, 0, 0);
    m_light = actionButton("m_pBtnLight", "preview/Light", 7, true, m_holder);
    m_rbLight = actionButton("m_pBtnRBLight", "preview/RB_Light", 7, true, m_holder);
    m_buzzer = actionButton("m_pBtnBuzzer", "preview/Buzzer", 7, true, m_holder);
    m_talk = actionButton("m_pBtnDevTalk", "preview/DevTalkOff", 6, false, m_holder);
    m_talk->setIconSize(QSize());
    m_light->setToolTip(textById(Text::Light));
    m_buzzer->setToolTip(textById(Text::Buzzer));
    m_rbLight->setToolTip(QStringLiteral("Deterrence light"));
    for (QWidget *b : std::initializer_list<QWidget *>{m_light, m_rbLight, m_buzzer, m_talk}) {
        row->addWidget(b);
        // Shown again by the selected pane's capabilities.
        b->hide();
    }
    m_easyMode = actionButton("m_peasyMode", "preview/AlarmIcon", 6, false, m_holder);
    m_easyMode->setToolTip(textById(Text::EasyMode));
    m_easyMode->setVisible(m_context.config().editionFlag(EditionFlag::EasyModeButton));
    row->addWidget(m_easyMode);

    for (SSToolButton *b : {m_light, m_buzzer})
        connect(b, &QToolButton::clicked, this, [this, b] { lightOrBuzzerClicked(b); });
    connect(m_rbLight, &QToolButton::clicked, this, &LiveSwitches::redBlueLightClicked);
    connect(m_talk, &QToolButton::clicked, this, [this] {
        if (DeviceIteminfo *device = deviceLoginMode() ? devicelogin::loginDeviceItem() : nullptr)
            toggleDeviceTalk(device);
    });
    if (DeviceIteminfo *device = deviceLoginMode() ? devicelogin::loginDeviceItem() : nullptr)
        connect(device, &DeviceIteminfo::updateFloodLightBtnStatus, this, &LiveSwitches::updateFloodLight);
    connect(m_grid, &KXVideoScreen::updateDevStalkStatus, this,
            [this] { m_talk->setEnabled(channelTalkCount() <= 0); });
    connect(m_easyMode, &QToolButton::clicked, this, [this] {
        if (m_alarmEasyMode) {
            setSprite(m_easyMode, "preview/AlarmIcon");
            m_alarmEasyMode = false;
        } else {
            setSprite(m_easyMode, "preview/AlarmIcon_off");
            // Enabled again once the grid has taken every pane's overlays away.
            m_easyMode->setEnabled(false);
            m_alarmEasyMode = true;
        }
        m_grid->setStatusOverlaysHidden(m_alarmEasyMode);
    });
    connect(m_grid, &KXVideoScreen::sendHideFinished, this, [this] { m_easyMode->setEnabled(true); });
    // A talk is the outgoing user's: a switch of the user ends it (it is no video to ask about).
    userwatching::add(
        this, [] { return false; },
        [this] {
            DeviceIteminfo *device = m_talkDevice.data();
            if (!device || !device->talkSession)
                return;
            if (kxDev *dev = device->device())
                dev->stopTalk(device->talkSession);
            endDeviceTalk(device);
        });
}

LiveSwitches::~LiveSwitches()
{
    if (m_talkDevice && m_talkDevice->talkSession) {
        if (kxDev *dev = m_talkDevice->device())
            dev->stopTalk(m_talkDevice->talkSession);
        m_talkDevice->talkSession = 0;
        deviceTalkActive() = false;
    }
}

LiveChannel *LiveSwitches::selectedChannel() const
{
    PreviewVideoFrame *frame = m_grid->selectedFrame();
    return frame ? frame->channel() : nullptr;
}

void LiveSwitches::followSelection(const LiveChannel *channel, KXDevParamWrap *caps)
{
    if (!channel) {
        m_light->hide();
        m_buzzer->hide();
        return;
    }
    const int ch = channel->channelNo();
    const bool light = deviceLoginMode() != 0 && caps->pageControl2ChannelBit26(ch);
    m_light->setVisible(light);
    if (light) {
        // The reply shows the device's own state: no change is pending for the new pane.
        queryLightState();
        m_lightChangePending = false;
        m_rbLightChangePending = false;
    }
    m_buzzer->setVisible(deviceLoginMode() != 0 && caps->pageControl2ChannelBit27(ch));
    m_rbLight->setVisible(caps->channelStateFlag(ch));
}

// ---- light, red-and-blue light and buzzer ------------------------------------------------------------

void LiveSwitches::lightOrBuzzerClicked(QAbstractButton *button)
{
    if (!mayChangeSwitches(m_context.notices(), button))
        return;
    if (button == m_buzzer && m_buzzer->isChecked() && !confirmBuzzer()) {
        m_buzzer->setChecked(false);
        return;
    }
    queryLightState();
    m_lightChangePending = true;
}

void LiveSwitches::redBlueLightClicked()
{
    if (!mayChangeSwitches(m_context.notices(), m_rbLight))
        return;
    m_rbLightChangePending = true;
    queryLightState();
}

void LiveSwitches::queryLightState()
{
    LiveChannel *channel = selectedChannel();
    DeviceIteminfo *device = channel ? channel->device() : nullptr;
    kxDev *dev = device ? device->device() : nullptr;
    if (!dev)
        return;
    const QJsonObject request{{"data", ""}, {"type", channel->channelNo()}, {"message", kLightPage}};
    m_lightQuery = dev->queryParamAsync(indentedText(request), kLightPage, m_receiver);
}

void LiveSwitches::sendLightState(const QJsonObject &parameters)
{
    LiveChannel *channel = selectedChannel();
    DeviceIteminfo *device = channel ? channel->device() : nullptr;
    kxDev *dev = device ? device->device() : nullptr;
    if (!dev)
        return;
    const QJsonObject request{{"type", channel->channelNo()}, {"message", kLightPage}};
    m_lightSet = dev->setParamAsync(indentedText(request), indentedText(parameters), kLightPage, m_receiver);
}

void LiveSwitches::onLightReply(const QJsonObject &reply)
{
    if (reply.isEmpty()) {
        for (SSToolButton *b : {m_light, m_buzzer, m_rbLight})
            b->setChecked(false);
        return;
    }
    if (!m_lightChangePending && !m_rbLightChangePending) {
        m_light->setChecked(reply.value("FloodLightMode").toInt() == 1);
        m_buzzer->setChecked(reply.value("AudioAlarmSwitch").toInt() == 1);
        m_rbLight->setChecked(reply.value("RedBlueLightSwitch").toInt() == 1);
        return;
    }
    // The device's record goes back with the switches as the buttons show them; what the device
    // does first is named by OperBtn (the buzzer wins over a light).
    QJsonObject set = reply;
    set.insert("FloodLightMode", m_light->isChecked() ? 1 : 0);
    set.insert("AudioAlarmSwitch", m_buzzer->isChecked() ? 1 : 0);
    if (m_light->isChecked() || m_rbLight->isChecked())
        set.insert("OperBtn", 2);
    if (m_buzzer->isChecked())
        set.insert("OperBtn", 1);
    set.insert("RedBlueLightSwitch", m_rbLight->isChecked() ? 1 : 0);
    sendLightState(set);
}

void LiveSwitches::onLightSetResult(int result)
{
    if (result == 0)
        return;
    m_light->setChecked(false);
    m_buzzer->setChecked(false);
}

void LiveSwitches::updateFloodLight(const QJsonObject &obj)
{
    LiveChannel *channel = selectedChannel();
    if (!channel || obj.value("chn").toVariant().toUInt() != uint(channel->channelNo()))
        return;
    m_light->setChecked(obj.value("FloodLightMode").toInt() == 1);
    m_rbLight->setChecked(obj.value("RedBlueLightSwitch").toInt() == 1);
    m_buzzer->setChecked(obj.value("AudioAlarmSwitch").toInt() == 1);
}

// ---- device talk ------------------------------------------------------------------------------------

void LiveSwitches::toggleDeviceTalk(DeviceIteminfo *device)
{
    if (!device)
        return;
    kxDev *dev = device->device();
    if (device->talkSession) {
        if (dev)
            dev->stopTalk(device->talkSession);
        endDeviceTalk(device);
        return;
    }
    int mode = -1;
    KXDevParamWrap *caps = device->capabilities();
    // The device account the client logs in with decides: without its audio right no talk starts.
    if (caps && !caps->userSetRightBit9()) {
        liveNotice(m_context.notices(), Text::YouDoNotHavePermissionFor);
        return;
    }
    QJsonObject request{{"talk mode", caps ? caps->talkModeName(-1, &mode) : QString()},
                        {"sample rate", 8000}};
    if (device->isIPC())
        request.insert("channel", 0);
    const QByteArray json = compactJson(request);
    DeviceRequest r;
    r.receiver = m_receiver;
    r.context = device;
    r.json = json.constData();
    const SessionId session = dev ? dev->startTalk(r) : 0;
    device->talkSession = session;
    if (session) {
        deviceTalkActive() = true;
        m_talkDevice = device;
        setSprite(m_talk, "preview/DevTalkOn");
        return;
    }
    liveNotice(m_context.notices(), Text::TalkCouldNotBeStartedThe, NoticeKind::Error);
    if (dev)
        dev->stopTalk(0);
    deviceTalkActive() = false;
}

void LiveSwitches::endDeviceTalk(DeviceIteminfo *device)
{
    device->talkSession = 0;
    deviceTalkActive() = false;
    if (m_talkDevice == device)
        m_talkDevice = nullptr;
    setSprite(m_talk, "preview/DevTalkOff");
}

// ---- answers ----------------------------------------------------------------------------------------

bool LiveSwitches::answerEvent(QEvent *event)
{
    const int type = int(event->type());
    const auto *e = static_cast<const QDevDataEvent *>(event);
    if (type == KxEventType::ParameterGet || type == KxEventType::ParameterSet) {
        if (e->value != kLightPage)
            return false;
        // Only the answer of the latest query or set: one of an earlier pane's is dropped.
        if (type == KxEventType::ParameterGet && e->request == m_lightQuery)
            onLightReply(eventObject(e));
        else if (type == KxEventType::ParameterSet && e->request == m_lightSet)
            onLightSetResult(e->result);
        return true;
    }
    if (type != KxEventType::DeviceTalk && type != KxEventType::ChannelTalk)
        return false;
    // The context names the device item; only the one whose talk this page runs is trusted.
    DeviceIteminfo *device = m_talkDevice.data();
    if (!e->context || e->context != device)
        return true;
    const QString status = eventObject(e).value(QStringLiteral("status")).toString();
    if (status != QLatin1String("talk busy") && status != QLatin1String("talk close"))
        return true;
    if (kxDev *dev = device->device())
        dev->stopTalk(device->talkSession);
    endDeviceTalk(device);
    return true;
}
