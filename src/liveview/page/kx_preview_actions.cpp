// The page's actions on a device or the selected pane: the switches of the control bar
// (LiveSwitches), the lens answers, the face-strip button and the tree's talk, playback and
// live-parameter entries.
#include "liveview/page/kx_preview.h"

#include "liveview/page/live_notice.h"
#include "liveview/page/live_ptz_relay.h"
#include "liveview/page/live_switches.h"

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

void KXPreview::connectActions()
{
    connect(m_pGroupTree->deviceAction(PreviewTree::Playback), &QAction::triggered, this,
            &KXPreview::OnPlayback);
    connect(m_pGroupTree->deviceAction(PreviewTree::DeviceTalk), &QAction::triggered, this,
            &KXPreview::treeDeviceTalk);
    connect(m_pGroupTree->deviceAction(PreviewTree::MobileEntry), &QAction::triggered, this,
            &KXPreview::treeDeviceLiveParams);
    // The tree's talk entry says whether the device has a talk open.
    m_pGroupTree->setDeviceTalkQuery(
        [](DeviceIteminfo *device) { return device && device->talkSession != 0; });

    const Model_AppConfig &config = m_context.config();
    m_pShowFace->setStyleSheet(config.editionFlag(EditionFlag::GreenSchemeA) ||
                                       config.editionFlag(EditionFlag::GreenSchemeB)
                                   ? QStringLiteral("background-color: rgb(161, 196, 174); border:0px;")
                                   : QStringLiteral("background-color: rgb(149, 165, 185); border:0px;"));
    // The button is offered once a device with face alarms has logged in, where the client offers its
    // face functions (as the face pages are).
    m_pShowFace->setVisible(faceAlarmDeviceOnline() && config.faceEnabled);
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
    connect(&m_context.notices(), &Model_MsgHelper::showFaceAlarm, this,
            [this] { m_pShowFace->setVisible(m_context.config().faceEnabled); });

    connect(m_ptzRelay.get(), &LivePtzRelay::lensModesArrived, this, &KXPreview::ParsePTZJsonData);
    connect(m_ptzRelay.get(), &LivePtzRelay::lensModesSet, this, &KXPreview::sendPTZJSonDataRes);
    connect(this, &KXPreview::ParsePTZJsonData, this, &KXPreview::applyLensParams, Qt::QueuedConnection);
    connect(
        this, &KXPreview::sendPTZJSonDataRes, this,
        [this](bool ok) {
            liveNotice(m_context.notices(), ok ? Text::Saved_225 : Text::TheChannelCouldNotBeSaved,
                       ok ? NoticeKind::Success : NoticeKind::Error);
        },
        Qt::QueuedConnection);
}

void KXPreview::OnLightOrBuzzerBtnClick()
{
    m_switches->lightOrBuzzerClicked(qobject_cast<QAbstractButton *>(sender()));
}

void KXPreview::treeDeviceTalk()
{
    m_switches->toggleDeviceTalk(currentTreeDevice());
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
