// The device and group tree of the live view: the shared group, device and channel tree through a
// filter proxy, a menu on logged-in device nodes (streams of all channels, open or close all,
// playback, device talk, the mobile-device entries) and on online channels (main, sub or mobile
// stream), and drags of a device node or a channel onto the video grid. A drag carries the tree's
// id payload (tree/tree_drag.h); the tree registers itself as a drag source, so the grid takes
// drops only from it and the other tree views of this process. The page connects the actions to its
// handlers; the tree decides which entries are shown and enabled. GUI thread only.
#pragma once

#include "base/device_kind.h"
#include "tree/kx_item_data.h"
#include "tree/tree_drag.h"

#include <QPoint>
#include <QPointer>
#include <QTreeView>

#include <functional>

class DeviceIteminfo;
class QAction;
class QActionGroup;
class QMenu;
class QSortFilterProxyModel;
class kxTreeModel;

class PreviewTree : public QTreeView {
    Q_OBJECT
public:
    // Device menu entries, in menu order.
    enum DeviceEntry {
        MainStreamAll,
        SubStreamAll,
        OpenAll,
        CloseAll,
        Playback,
        DeviceTalk,
        MobileEntry,    // text 1285
        MobileDevices,  // text 1263, no handler
        MobileSwitch,   // text 1257 or 1258
        DeviceEntryCount
    };
    enum ChannelEntry { MainStream, SubStream, MobileStream, ChannelEntryCount };

    // Shows the tree model given (the page's context's tree) through a filter proxy of its own; a
    // page may give its own proxy with setProxyModel.
    explicit PreviewTree(kxTreeModel *model, QWidget *parent = nullptr);

    // The proxy between the view and the tree model; the view shows it.
    void setProxyModel(QSortFilterProxyModel *proxy);
    QSortFilterProxyModel *proxyModel() const { return m_proxy; }
    // The tree model behind the proxy (the one given unless set).
    void setTreeModel(kxTreeModel *model);
    kxTreeModel *treeModel() const;

    QMenu *deviceMenu() const { return m_deviceMenu; }
    QMenu *channelMenu() const { return m_channelMenu; }
    QAction *deviceAction(DeviceEntry entry) const { return m_deviceActions[entry]; }
    QAction *channelAction(ChannelEntry entry) const { return m_channelActions[entry]; }
    // The item the last menu was opened on (its handlers act on it), or null.
    kxItemData *menuItem() const { return m_menuItem; }
    // The mobile-device (USB) state the device reported since its menu last opened (false when it
    // has not answered, or the menu was opened on another device since).
    bool mobileDevEnabled(const DeviceIteminfo *device) const;
    // The device's state as it now is (reported, or switched by the page): the switch's text follows.
    void setMobileDevState(DeviceIteminfo *device, bool enabled);
    // Whether a device has a device talk open (the page that runs device talks says so).
    void setDeviceTalkQuery(std::function<bool(DeviceIteminfo *)> query) { m_talkOpen = std::move(query); }

    // The tree item at a viewport position, mapped through the proxy; null when none.
    kxItemData *itemAt(const QPoint &pos) const;
    // What a drag from the row at a viewport position carries; false when that row may not be
    // dragged (only device nodes and channels are).
    bool dragPayloadAt(const QPoint &pos, treedrag::Payload *payload) const;
    // Which of the "main stream for all" and "sub stream for all" entries a node with these channels
    // offers: main unless every channel is on it; else sub unless every channel that can deliver a
    // sub stream is on it.
    static void streamAllEntries(const QList<kxChannelData *> &channels, bool *mainEnabled, bool *subEnabled);
    // Fills and enables the menu for the item as a right click does; the menu to pop up, or null
    // when the item gets none (not-logged-in devices, offline channels, other kinds).
    QMenu *prepareMenu(kxItemData *item);

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    // The columns sized to their contents, kept at their width while the tree is not shown.
    QList<int> m_heldSections;
    void buildMenus();
    bool prepareDeviceMenu(kxGroupData *node);
    bool prepareChannelMenu(kxChannelData *channel);
    void prepareDeviceTalk(DeviceIteminfo *device, bool loggedIn);
    void askMobileState(DeviceIteminfo *device);
    void mobileStateAnswered(bool enabled);
    void showMobileEntries(bool shown);

    QPoint m_pressPos;
    QSortFilterProxyModel *m_proxy = nullptr;
    QPointer<kxTreeModel> m_model;
    QMenu *m_deviceMenu = nullptr;
    QMenu *m_channelMenu = nullptr;
    QActionGroup *m_deviceGroup = nullptr;
    QActionGroup *m_channelGroup = nullptr;
    QAction *m_deviceActions[DeviceEntryCount] = {};
    QAction *m_channelActions[ChannelEntryCount] = {};
    QPointer<kxItemData> m_menuItem;
    // The device the menu was last opened on, whose mobile-device answer the menu takes.
    QPointer<QObject> m_mobileDevice;
    bool m_mobileDevEnabled = false;
    QAction *m_mobileSeparator = nullptr;
    std::function<bool(DeviceIteminfo *)> m_talkOpen;
};

// Whether a channel is a digital (network) channel of its device: the device type is 3 or 4, or its
// channel count differs from its analog count, and the index (unsigned) is at least the analog count.
bool isDigitalChannel(DeviceType deviceType, int channelCount, int analogCount, int channelIndex);
// Whether the device has digital channels at all (same device rule, no index).
bool hasDigitalChannels(DeviceType deviceType, int channelCount, int analogCount);
