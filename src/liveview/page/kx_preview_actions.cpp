// The page's actions on a device or the selected pane: the light, red-and-blue light and buzzer
// switches (device parameter page 715), the device talk, the face-strip and alarm easy-mode buttons,
// and the tree's playback and live-parameter entries.
#include "liveview/page/kx_preview.h"

#include "liveview/page/live_notice.h"

#include "app/language_text_table.h"
#include "app/model_app_config.h"
#include "app/resource_path.h"
#include "device/device_iteminfo.h"
#include "device/kx_dev.h"
#include "device/kx_dev_param_wrap.h"
#include "face/requests/face_operate_obj.h"
#include "face/strip/kx_face_alarm_report.h"
#include "liveview/panes/live_channel.h"
#include "liveview/panes/preview_tree.h"
#include "liveview/panes/video_grid.h"
#include "liveview/panes/video_pane.h"
#include "liveview/panes/video_pane_frame.h"
#include "shell/kx_splash_screen.h"
#include "shell/main_window.h"
#include "tree/device_node_page.h"
#include "tree/kx_item_data.h"
#include "users/device_login_items.h"
#include "users/kx_cur_user_right.h"
#include "widgets/dialog_base.h"
#include "widgets/model_msg_helper.h"
#include "widgets/ss_tool_button.h"
#include "widgets/widget_confirm_box.h"

#include <QAction>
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
    Dialog_Base frame(new Widget_ConfirmBox(textById(Text::SwitchTheBuzzerOn)), textById(Text::Tour));
    frame.activateWindow();
    return frame.exec() == 0;
}

}  // namespace

QWidget *KXPreview::buildActionButtons()
{
    auto *holder = new QWidget(m_pControlBar);
    auto *row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    m_pBtnLight = actionButton("m_pBtnLight", "preview/Light", 7, true, holder);
    m_pBtnRBLight = actionButton("m_pBtnRBLight", "preview/RB_Light", 7, true, holder);
    m_pBtnBuzzer = actionButton("m_pBtnBuzzer", "preview/Buzzer", 7, true, holder);
    m_pBtnDevTalk = actionButton("m_pBtnDevTalk", "preview/DevTalkOff", 6, false, holder);
    m_pBtnDevTalk->setIconSize(QSize());
    m_pBtnLight->setToolTip(textById(Text::Light));
    m_pBtnBuzzer->setToolTip(textById(Text::Buzzer));
    m_pBtnRBLight->setToolTip(QStringLiteral("Deterrence light"));
    for (QWidget *b :
         std::initializer_list<QWidget *>{m_pBtnLight, m_pBtnRBLight, m_pBtnBuzzer, m_pBtnDevTalk}) {
        row->addWidget(b);
        // Shown again by the selected pane's capabilities.
        b->hide();
    }
    m_peasyMode = actionButton("m_peasyMode", "preview/AlarmIcon", 6, false, holder);
    m_peasyMode->setToolTip(textById(Text::EasyMode));
    m_peasyMode->setVisible(Model_AppConfig::instance().editionFlag(EditionFlag::EasyModeButton));
    row->addWidget(m_peasyMode);
    return holder;
}

void KXPreview::connectActions()
{
    connect(m_pBtnLight, &QToolButton::clicked, this, &KXPreview::OnLightOrBuzzerBtnClick);
    connect(m_pBtnBuzzer, &QToolButton::clicked, this, &KXPreview::OnLightOrBuzzerBtnClick);
    connect(m_pBtnRBLight, &QToolButton::clicked, this, &KXPreview::onBtnRBLightClicked);
    connect(m_pBtnDevTalk, &QToolButton::clicked, this, [this] {
        if (DeviceIteminfo *device = deviceLoginMode() ? devicelogin::loginDeviceItem() : nullptr)
            toggleDeviceTalk(device);
    });
    if (DeviceIteminfo *device = deviceLoginMode() ? devicelogin::loginDeviceItem() : nullptr)
        connect(device, &DeviceIteminfo::updateFloodLightBtnStatus, this,
                &KXPreview::OnUpdateFloodLightBtnStaus);
    connect(m_pGroupTree->deviceAction(PreviewTree::Playback), &QAction::triggered, this,
            &KXPreview::OnPlayback);
    connect(m_pGroupTree->deviceAction(PreviewTree::DeviceTalk), &QAction::triggered, this,
            &KXPreview::treeDeviceTalk);
    connect(m_pGroupTree->deviceAction(PreviewTree::MobileEntry), &QAction::triggered, this,
            &KXPreview::treeDeviceLiveParams);
    // The tree's talk entry says whether the device has a talk open.
    m_pGroupTree->setDeviceTalkQuery(
        [](DeviceIteminfo *device) { return device && device->talkSession != 0; });
    connect(m_grid, &KXVideoScreen::updateDevStalkStatus, this,
            [this] { m_pBtnDevTalk->setEnabled(channelTalkCount() <= 0); });

    const Model_AppConfig &config = Model_AppConfig::instance();
    m_pShowFace->setStyleSheet(config.editionFlag(EditionFlag::GreenSchemeA) ||
                                       config.editionFlag(EditionFlag::GreenSchemeB)
                                   ? QStringLiteral("background-color: rgb(161, 196, 174); border:0px;")
                                   : QStringLiteral("background-color: rgb(149, 165, 185); border:0px;"));
    // The button is offered once a device with face alarms has logged in, in the editions with it.
    m_pShowFace->setVisible(faceAlarmDeviceOnline() && config.editionFlag(EditionFlag::FaceStripButton));
    connect(m_pShowFace, &QToolButton::clicked, this, [this] {
        m_faceStripShown = m_grid->faceStrip()->isHidden();
        m_pShowFace->setIcon(QIcon(pngResourcePath(m_faceStripShown ? QStringLiteral("preview/hideFace")
                                                                    : QStringLiteral("preview/showFace"))));
        m_grid->showFaceStrip(m_faceStripShown);
    });
    connect(m_grid, &KXVideoScreen::UpdataStrip, this, [this](bool bIcon) {
        m_faceStripShown = !bIcon;
        m_pShowFace->setIcon(QIcon(pngResourcePath(bIcon ? QStringLiteral("preview/showFace")
                                                         : QStringLiteral("preview/hideFace"))));
    });
    if (Model_MsgHelper *notices = Model_MsgHelper::instance()) {
        connect(notices, &Model_MsgHelper::showFaceAlarm, this, [this] {
            m_pShowFace->setVisible(Model_AppConfig::instance().editionFlag(EditionFlag::FaceStripButton));
        });
    }

    connect(m_peasyMode, &QToolButton::clicked, this, [this] {
        if (m_alarmEasyMode) {
            setSprite(m_peasyMode, "preview/AlarmIcon");
            m_alarmEasyMode = false;
        } else {
            setSprite(m_peasyMode, "preview/AlarmIcon_off");
            // Enabled again once the grid has taken every pane's overlays away.
            m_peasyMode->setEnabled(false);
            m_alarmEasyMode = true;
        }
        m_grid->setStatusOverlaysHidden(m_alarmEasyMode);
    });
    connect(m_grid, &KXVideoScreen::sendHideFinished, this, [this] { m_peasyMode->setEnabled(true); });

    connect(this, &KXPreview::ParsePTZJsonData, this, &KXPreview::applyLensParams, Qt::QueuedConnection);
    connect(
        this, &KXPreview::sendPTZJSonDataRes, this,
        [](bool ok) {
            liveNotice(ok ? Text::Saved_225 : Text::TheChannelCouldNotBeSaved,
                       ok ? NoticeKind::Success : NoticeKind::Error);
        },
        Qt::QueuedConnection);
}

kxDev *KXPreview::deviceObjectOf(const LiveChannel *channel)
{
    DeviceIteminfo *device = channel ? channel->device() : nullptr;
    return device ? device->device() : nullptr;
}

LiveChannel *KXPreview::currentFrameChannel() const
{
    PreviewVideoFrame *frame = m_grid->selectedFrame();
    return frame ? frame->channel() : nullptr;
}

// ---- light, red-and-blue light and buzzer ------------------------------------------------------------

QString KXPreview::indentedJson(const QJsonObject &o)
{
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Indented));
}

void KXPreview::OnLightOrBuzzerBtnClick()
{
    auto *button = qobject_cast<QAbstractButton *>(sender());
    KXCurUserRight *rights = KXCurUserRight::current();
    if (!rights || !rights->hasDeviceRight()) {
        // The click has already toggled the switch; it goes back, nothing is sent.
        if (button)
            button->setChecked(!button->isChecked());
        liveNotice(Text::YouDoNotHavePermissionFor);
        return;
    }
    if (button == m_pBtnBuzzer && m_pBtnBuzzer->isChecked() && !confirmBuzzer()) {
        m_pBtnBuzzer->setChecked(false);
        return;
    }
    queryLightState();
    m_lightChangePending = true;
}

void KXPreview::onBtnRBLightClicked()
{
    KXCurUserRight *rights = KXCurUserRight::current();
    if (!rights || !rights->hasDeviceRight()) {
        m_pBtnRBLight->setChecked(!m_pBtnRBLight->isChecked());
        liveNotice(Text::YouDoNotHavePermissionFor);
        return;
    }
    m_rbLightChangePending = true;
    queryLightState();
}

void KXPreview::queryLightState()
{
    LiveChannel *channel = currentFrameChannel();
    kxDev *dev = deviceObjectOf(channel);
    if (!dev)
        return;
    const QJsonObject request{{"data", ""}, {"type", channel->channelNo()}, {"message", kLightPage}};
    dev->queryParamAsync(indentedJson(request), kLightPage, this);
}

void KXPreview::sendLightState(const QJsonObject &parameters)
{
    LiveChannel *channel = currentFrameChannel();
    kxDev *dev = deviceObjectOf(channel);
    if (!dev)
        return;
    const QJsonObject request{{"type", channel->channelNo()}, {"message", kLightPage}};
    dev->setParamAsync(indentedJson(request), indentedJson(parameters), kLightPage, this);
}

void KXPreview::onLightReply(const QJsonObject &reply)
{
    if (reply.isEmpty()) {
        for (SSToolButton *b : {m_pBtnLight, m_pBtnBuzzer, m_pBtnRBLight})
            b->setChecked(false);
        return;
    }
    if (!m_lightChangePending && !m_rbLightChangePending) {
        m_pBtnLight->setChecked(reply.value("FloodLightMode").toInt() == 1);
        m_pBtnBuzzer->setChecked(reply.value("AudioAlarmSwitch").toInt() == 1);
        m_pBtnRBLight->setChecked(reply.value("RedBlueLightSwitch").toInt() == 1);
        return;
    }
    // The device's record goes back with the switches as the buttons show them; what the device
    // does first is named by OperBtn (the buzzer wins over a light).
    QJsonObject set = reply;
    set.insert("FloodLightMode", m_pBtnLight->isChecked() ? 1 : 0);
    set.insert("AudioAlarmSwitch", m_pBtnBuzzer->isChecked() ? 1 : 0);
    if (m_pBtnLight->isChecked() || m_pBtnRBLight->isChecked())
        set.insert("OperBtn", 2);
    if (m_pBtnBuzzer->isChecked())
        set.insert("OperBtn", 1);
    set.insert("RedBlueLightSwitch", m_pBtnRBLight->isChecked() ? 1 : 0);
    sendLightState(set);
}

void KXPreview::onLightSetResult(int result)
{
    if (result == 0)
        return;
    m_pBtnLight->setChecked(false);
    m_pBtnBuzzer->setChecked(false);
}

void KXPreview::OnUpdateFloodLightBtnStaus(const QJsonObject &obj)
{
    LiveChannel *channel = currentFrameChannel();
    if (!channel || obj.value("chn").toVariant().toUInt() != uint(channel->channelNo()))
        return;
    m_pBtnLight->setChecked(obj.value("FloodLightMode").toInt() == 1);
    m_pBtnRBLight->setChecked(obj.value("RedBlueLightSwitch").toInt() == 1);
    m_pBtnBuzzer->setChecked(obj.value("AudioAlarmSwitch").toInt() == 1);
}

// ---- device talk ------------------------------------------------------------------------------------

void KXPreview::toggleDeviceTalk(DeviceIteminfo *device)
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
    QJsonObject request{{"talk mode", caps ? caps->talkModeName(-1, &mode) : QString()},
                        {"sample rate", 8000}};
    if (device->isIPC())
        request.insert("channel", 0);
    const QByteArray json = compactJson(request);
    DeviceRequest r;
    r.receiver = this;
    r.context = device;
    r.json = json.constData();
    const SessionId session = dev ? dev->startTalk(r) : 0;
    device->talkSession = session;
    if (session) {
        deviceTalkActive() = true;
        m_talkDevice = device;
        setSprite(m_pBtnDevTalk, "preview/DevTalkOn");
        return;
    }
    liveNotice(Text::TalkCouldNotBeStartedThe, NoticeKind::Error);
    if (dev)
        dev->stopTalk(0);
    deviceTalkActive() = false;
}

void KXPreview::endDeviceTalk(DeviceIteminfo *device)
{
    device->talkSession = 0;
    deviceTalkActive() = false;
    if (m_talkDevice == device)
        m_talkDevice = nullptr;
    setSprite(m_pBtnDevTalk, "preview/DevTalkOff");
}

void KXPreview::treeDeviceTalk()
{
    toggleDeviceTalk(currentTreeDevice());
}

void KXPreview::treeDeviceLiveParams()
{
    if (DeviceIteminfo *device = currentTreeDevice())
        device->queryChannelLiveParam(true);
}

// ---- playback ---------------------------------------------------------------------------------------

void KXPreview::OnPlayback()
{
    MainWindow *main = MainWindow::firstMainWindow();
    if (!main)
        return;
    main->openSubWindow(1, true);
    kxItemData *item = currentTreeItem();
    if (!item || item->itemType() != kxItemData::Group || !currentTreeDevice())
        return;
    // The playback page takes the device node and opens its channels there.
    if (auto *playback = dynamic_cast<DeviceNodePage *>(main->findPage(QStringLiteral("Remote_PlayBack"))))
        playback->openDragDevResp(static_cast<kxGroupData *>(item));
}
