// A pop-up list of one device's channels with check boxes and a select-all box, used by the face
// pages to choose the channels a search covers. Rows are the channels in order (row n is channel
// n); the select-all box checks or unchecks every row.
#pragma once

#include "device/device_iteminfo.h"
#include <QFrame>
#include <QList>
#include <QPointer>

class QCheckBox;
class QListWidget;
class QListWidgetItem;

class SelChannelWidget : public QFrame {
    Q_OBJECT
public:
    explicit SelChannelWidget(QWidget *parent = nullptr);

    // Shows the device's channels, all checked.
    void setDevice(DeviceIteminfo *device);
    DeviceIteminfo *device() const { return m_pDevice.data(); }
    // Appends the rows of the checked channels; the select-all box then follows the rows.
    void checkedChannels(QList<int> &channels);
    // Checks exactly the listed rows (and the box when they are all of them).
    void setCheckedChannels(const QList<int> &channels);

    QCheckBox *allBox() const { return m_pChkChAll; }
    QListWidget *list() const { return m_pListCh; }

signals:
    // Every click on a row.
    void channelCheck(QListWidgetItem *item);

private:
    QPointer<DeviceIteminfo> m_pDevice;
    QCheckBox *m_pChkChAll;
    QListWidget *m_pListCh;
};
