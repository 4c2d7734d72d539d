// What the alarm roads share: the session with the alarm configuration page, a device's channel as
// the tree holds it, its row in a tree view, and a channel's pop-up linkage saved through the page.
#pragma once

#include "client_run.h"

#include "alarms/config/widget_alarm_config.h"
#include "alarms/kx_channel_alarm.h"
#include "tree/kx_tree_model.h"
#include "widgets/kx_switch_control.h"

#include <QAbstractProxyModel>
#include <QTreeView>

void kx_shell_page_register_7();

namespace linkageroad {

using namespace roadtest;

// The session with the live page, device management and the alarm configuration page.
inline int runClientWithAlarmPage()
{
    return runSessionWith([] { kx_shell_page_register_7(); });
}

inline kxChannelData *channelOf(const QString &deviceName, qint64 number)
{
    DeviceIteminfo *device = deviceNamed(deviceName);
    kxTreeModel *tree = kxTreeModel::instance();
    QList<kxChannelData *> channels;
    if (device && tree)
        tree->findDeviceChannels(quint64(device->ID), channels, number);
    return channels.value(0);
}

// The row of a channel in a view over the shared tree, its parents opened.
inline QModelIndex rowOf(QTreeView *view, kxChannelData *channel)
{
    auto *proxy = qobject_cast<QAbstractProxyModel *>(view->model());
    if (!proxy || !channel)
        return {};
    const QModelIndex row = proxy->mapFromSource(kxTreeModel::instance()->indexOf(channel));
    for (QModelIndex up = row.parent(); up.isValid(); up = up.parent())
        view->expand(up);
    view->scrollTo(row);
    return row;
}

// One linkage of a channel's motion alarm switched on and saved on the alarm configuration page.
inline bool saveLinkage(Widget_AlarmConfig *page, kxChannelData *channel, Widget_AlarmConfig::Switch which)
{
    const QModelIndex row = rowOf(page->treeView(), channel);
    if (!row.isValid())
        return false;
    QTest::mouseClick(page->treeView()->viewport(), Qt::LeftButton, {},
                      page->treeView()->visualRect(row).center());
    if (!QTest::qWaitFor([&] { return page->saveButton()->isEnabled(); }, 10000))
        return false;
    userstest::click(page->switchAt(0, which));
    userstest::click(page->saveButton());
    if (!QTest::qWaitFor([&] { return !page->waitingDialog(); }, 15000))
        return false;
    const KXChannelAlarmConfig *motion = kxChannelAlarm::config(channel->m_nId, 0);
    const bool on =
        which == Widget_AlarmConfig::Popup ? motion && motion->TriggerPopup : motion && motion->TriggerRecord;
    return on && !motion->modified;
}

// The pop-up linkage of a channel switched on and saved on the alarm configuration page.
inline bool savePopupLinkage(Widget_AlarmConfig *page, kxChannelData *channel)
{
    return saveLinkage(page, channel, Widget_AlarmConfig::Popup);
}

}  // namespace linkageroad
