// The steps of the road tests that set a face recorder's face alarms on the alarm configuration page:
// a channel of the recorder picked in the page's tree, a face group's alarm switched, and the push
// subscription the recorder was sent, by face group.
#pragma once

#include "client_run.h"

#include "alarms/config/widget_alarm_config.h"
#include "face/widgets/kx_face_alarm_config_model.h"
#include "tree/kx_tree_model.h"

#include <QJsonArray>
#include <QMap>
#include <QTableView>

namespace facealarmroad {

// The face alarm channel bytes of each group of a subscription, by group name.
inline QMap<QString, QJsonArray> faceFlags(const QJsonObject &subscription)
{
    QMap<QString, QJsonArray> flags;
    for (const QJsonValue &g : subscription.value("FaceAlarm").toObject().value("Group").toArray())
        flags.insert(g.toObject().value("Name").toString(), g.toObject().value("ChnFlags").toArray());
    return flags;
}

// Clicks a channel of the device in the page's tree; whether the page took it.
inline bool pickChannel(Widget_AlarmConfig *page, const QString &deviceName, qint64 number)
{
    DeviceIteminfo *device = roadtest::deviceNamed(deviceName);
    kxTreeModel *tree = kxTreeModel::instance();
    QList<kxChannelData *> channels;
    if (!device || !tree)
        return false;
    tree->findDeviceChannels(quint64(device->ID), channels, number);
    auto *proxy = qobject_cast<QAbstractProxyModel *>(page->treeView()->model());
    if (channels.isEmpty() || !proxy)
        return false;
    const QModelIndex row = proxy->mapFromSource(tree->indexOf(channels.first()));
    for (QModelIndex up = row.parent(); up.isValid(); up = up.parent())
        page->treeView()->expand(up);
    page->treeView()->scrollTo(row);
    QTest::mouseClick(page->treeView()->viewport(), Qt::LeftButton, {},
                      page->treeView()->visualRect(row).center());
    return page->currentChannel() == channels.first();
}

// Picks the device's first channel; its linkage rows are stored after the channel itself, so it is
// picked again until the page can save. Whether it can.
inline bool pickFirstChannelToSave(Widget_AlarmConfig *page, const QString &deviceName)
{
    if (!QTest::qWaitFor([&] { return pickChannel(page, deviceName, 0); }, 15000))
        return false;
    return QTest::qWaitFor(
        [&] {
            if (!page->saveButton()->isEnabled())
                pickChannel(page, deviceName, 0);
            return page->saveButton()->isEnabled();
        },
        15000);
}

// Clicks the face alarm switch of a group on the page's face tab, as a person does; false when the
// tab has no such group.
inline bool switchFaceAlarm(Widget_AlarmConfig *page, const QString &group)
{
    QTableView *table = page->faceAlarmTable();
    QAbstractItemModel *model = table->model();
    for (int r = 0; r < model->rowCount(); ++r) {
        if (model->index(r, 0).data().toString() != group)
            continue;
        const QRect cell = table->visualRect(model->index(r, kxFaceAlarmConfigmodel::SwitchColumn));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                          kxFaceAlarmDelegate::switchRect(cell).center());
        return true;
    }
    return false;
}

}  // namespace facealarmroad
