// The steps of the live roads on the Hikvision DVR "Yard DVR" of the world: added on the device page
// as a person does, its channels opened from the live tree, and what the world was asked.
#pragma once

#include "device_dialog_widgets.h"
#include "client_run.h"

#include "devicemgmt/widget_device_add.h"
#include "pane_fixture.h"
#include "widgets/kxxp_combo_box.h"

#include <QAbstractProxyModel>

namespace nopictureroad {

inline const QString kRecorder = QStringLiteral("Yard DVR");
inline const QString kWorldDevice = QStringLiteral("hik-dvr");
constexpr int kCarPark = 1;
constexpr int kLoadingBay = 2;

// Adds the Hikvision DVR on the device page as a person does, its protocol chosen in the list.
inline bool addRecorder(MainWindow *window)
{
    userstest::click(window->homePage()->tile(6));
    auto *page = roadtest::findIn<widget_device_table>(window);
    if (!page)
        return false;
    userstest::whenModal<Widget_Device_Add>([&](Widget_Device_Add *dialog) {
        userstest::typeInto(devicedialog::find<QLineEdit>(dialog, "m_pDeviceName"), kRecorder);
        userstest::typeInto(devicedialog::find<QLineEdit>(dialog, "m_pIpAddress"),
                            QStringLiteral("192.168.1.64"));
        QComboBox *protocol = devicedialog::find<KXXPComboBox>(dialog, "m_pAgreementType");
        protocol->setFocus();
        for (int i = 0;
             i < protocol->count() && protocol->currentData().toInt() != int(DeviceKind::Hikvision); ++i)
            QTest::keyClick(protocol, Qt::Key_Down);
        userstest::typeInto(devicedialog::find<QLineEdit>(dialog, "m_pPort"), QStringLiteral("8000"));
        userstest::typeInto(devicedialog::find<QLineEdit>(dialog, "m_pUserName"), QStringLiteral("admin"));
        userstest::typeInto(devicedialog::find<QLineEdit>(dialog, "m_plinepassword"),
                            QStringLiteral("admin12345"));
        userstest::click(devicedialog::find<QPushButton>(dialog, "m_pAddDevice"));
    });
    userstest::click(devicetable::addButton(page));
    return true;
}

// The row of the device's channel in the live page's tree, the rows above it opened.
inline QModelIndex channelRow(QTreeView *view, int channelNo)
{
    if (!roadtest::firstChannelRow(view, kRecorder).isValid())
        return {};
    auto *proxy = qobject_cast<QAbstractProxyModel *>(view->model());
    for (kxChannelData *c : roadtest::channelsOf(kRecorder))
        if (int(c->m_nChNo) == channelNo)
            return proxy->mapFromSource(kxTreeModel::instance()->indexOf(c));
    return {};
}

// Selects the grid's frame with a click and double-clicks the channel's row until the pane holds it.
inline PreviewVideo *openFromTree(KXPreview *page, int frame, int channelNo)
{
    auto *view = page->findChild<QTreeView *>(QStringLiteral("m_pGroupTree"));
    QModelIndex row;
    if (!view || !QTest::qWaitFor([&] { return (row = channelRow(view, channelNo)).isValid(); }, 30000))
        return nullptr;
    PreviewVideoFrame *target = page->grid()->frames().at(frame);
    QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center());
    PreviewVideo *pane = roadtest::paneAt(page, frame);
    const auto bound = [&] {
        return pane && pane->channel() && pane->channel()->channelNo() == channelNo &&
               pane->channel()->device() == roadtest::deviceNamed(kRecorder);
    };
    const bool opened = QTest::qWaitFor(
        [&] {
            if (!bound() && view->visualRect(row).isValid())
                roadtest::doubleClick(view->viewport(), view->visualRect(row).center());
            return bound();
        },
        10000);
    return opened ? pane : nullptr;
}

inline bool moving(PreviewVideo *pane)
{
    QImage seen;
    return panetest::waitForMovingVideo(pane, &seen, QImage(), 30000, &panetest::screenShot);
}

// The streams of the channel the device served, oldest first (0 main, 1 sub).
inline QList<int> streamsAsked(int channel)
{
    QList<int> streams;
    for (const kxsim::JournalEntry &e : kxsim::WorldControl::instance().journal(QStringLiteral("preview")))
        if (e.device == kWorldDevice && e.detail.value("channel").toInt() == channel)
            streams << e.detail.value("stream").toInt();
    return streams;
}

inline int previewsOf(int channel)
{
    return streamsAsked(channel).size();
}

}  // namespace nopictureroad
