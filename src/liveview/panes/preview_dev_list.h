// A flat list of one device's channels. On the live-view page in device-login mode it lists the
// logged-in device's channels with their status icons: a right click offers the stream to play
// (main, sub, mobile) and a drag puts the channel on the video grid. Outside device-login mode the
// live page's list stays empty and inert; other pages use the class as a plain check list of a
// device's channels (showDeviceChannels, setChannels, checkedRows, setCheckedRows). GUI thread only.
//
// The login device's channels have no stored tree rows: the list makes one channel record per
// channel (its child), whose id is the channel's row. A drag carries the tree's id payload
// (tree/tree_drag.h) with that row, and the list registers itself as a drag source.
#pragma once

#include "app/app_context.h"
#include "tree/tree_drag.h"

#include <QList>
#include <QListWidget>
#include <QPoint>
#include <QPointer>

class DeviceIteminfo;
class LiveChannel;
class QAction;
class QActionGroup;
class QMenu;
class kxChannelData;

class PreviewDevList : public QListWidget {
    Q_OBJECT
public:
    enum StreamEntry { MainStream, SubStream, MobileStream, StreamEntryCount };

    // In device-login mode the list takes the login device and lists its channels.
    // The edition's stream rules and the tree of showDeviceChannels come from the context.
    explicit PreviewDevList(const AppContext &context, QWidget *parent = nullptr);
    // The same for a given device (null: no rows; tests and pages that hold the device).
    PreviewDevList(const AppContext &context, DeviceIteminfo *device, QWidget *parent);

    DeviceIteminfo *device() const { return m_device; }
    // The live channel of a device-login row; null for other rows and outside the list.
    LiveChannel *channelAt(int row) const;
    // Every device-login row's channel, in row order.
    QList<LiveChannel *> channels() const;

    QMenu *streamMenu() const { return m_menu; }
    QAction *streamAction(StreamEntry entry) const { return m_actions[entry]; }
    // Fills and enables the menu for a row as a right click does; the menu to pop up, or null when
    // the row gets none (no device, no such row).
    QMenu *prepareMenu(int row);
    // What a drag from the row at a viewport position carries; false when nothing may be dragged.
    bool dragPayloadAt(const QPoint &pos, treedrag::Payload *payload) const;

    // Check-list use: appends a checkable row per channel of the device in the tree.
    void showDeviceChannels(DeviceIteminfo *device);
    // Renames the first rows after the list's channels, appends rows for extra channels as
    // showDeviceChannels does, deletes rows beyond the list's end.
    void setChannels(const QList<kxChannelData *> &channels);
    // Appends the numbers of the checked rows (the list is not cleared first).
    void checkedRows(QList<int> &rows) const;
    // Unchecks every row, then checks the listed rows that exist.
    void setCheckedRows(const QList<int> &rows);

public slots:
    void updateItemIcon(int chNo);

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void buildMenu();
    void addLoginRow(int index);
    void appendCheckRow(kxChannelData *channel);
    // Follows the device's channel list after a rename or a change of the channel count.
    void syncLoginChannels();

    QPoint m_pressPos;
    QListWidgetItem *m_pressedItem = nullptr;
    AppContext m_context;
    QPointer<DeviceIteminfo> m_device;
    QList<QPointer<kxChannelData>> m_records;
    QMenu *m_menu = nullptr;
    QActionGroup *m_group = nullptr;
    QAction *m_actions[StreamEntryCount] = {};
};
