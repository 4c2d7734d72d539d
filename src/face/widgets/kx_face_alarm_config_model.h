// The face alarm settings table: the face groups of a device's face alarm settings ("FaceAlarm",
// one record per group with "Name" and "ChnFlags", a bit map of channels: channel n is bit n % 8
// of element n / 8) and, for the channel chosen, an on/off switch per group. A click on a switch
// flips that channel's bit of the group. Also the check-box delegates of the face tree: each draws
// and toggles its own check role of the shared tree model, so that the face search and the object
// search keep separate channel checks.
#pragma once

#include "tree/kx_item_data.h"

#include <QAbstractTableModel>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QPushButton>
#include <QStyledItemDelegate>

#include <memory>

class kxFaceAlarmConfigmodel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int SwitchRole = 269;
    enum Column { NameColumn = 0, SwitchColumn = 1 };

    explicit kxFaceAlarmConfigmodel(QObject *parent = nullptr);
    ~kxFaceAlarmConfigmodel() override;

    // Takes the groups of the face alarm settings; a channel given becomes the model's channel.
    void setGroups(const QJsonObject &faceAlarm, kxChannelData *channel);
    // The channel the switches stand for (-1 before one was given).
    int channelNumber() const { return m_channelNumber; }
    // The group records as edited, in the order of the settings' "Group" array.
    QJsonArray groups() const;
    // True once a switch changed since the last setGroups.
    bool isModified() const { return m_modified; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    // The channel's bit of a "ChnFlags" array (0 where the array has no element for it).
    static int channelBit(const QJsonArray &flags, int channel);
    // The array with the channel's bit set or cleared, grown with zero bytes when it is too short.
    static QJsonArray withChannelBit(QJsonArray flags, int channel, bool on);

private:
    QStringList m_headers;
    QPointer<kxChannelData> m_channel;
    int m_channelNumber = -1;
    QList<std::shared_ptr<QJsonObject>> m_rows;
    bool m_modified = false;
};

// Draws the switch column as an on/off picture and flips it on a left-button release on it.
class kxFaceAlarmDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kSwitchWidth = 47;
    static constexpr int kSwitchHeight = 16;
    kxFaceAlarmDelegate(QObject *parent, QWidget *view);
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
    // The switch's rectangle, centred in the cell.
    static QRect switchRect(const QRect &cell);

private:
    QWidget *m_view;
    std::unique_ptr<QPushButton> m_button;
    QIcon m_on;
    QIcon m_off;
};

// The check-box delegate of one check role: the role holds a check state (0, 1, 2) or the text
// "UnShowCheckBox", which shows no box.
class KXFaceCheckRoleDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit KXFaceCheckRoleDelegate(int checkRole, QObject *parent = nullptr);
    int checkRole() const { return m_role; }
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    int m_role;
};

// The channel checks of the face search (role 361).
class KXFaceIDModelDelege : public KXFaceCheckRoleDelegate {
    Q_OBJECT
public:
    static constexpr int CheckRole = 361;
    KXFaceIDModelDelege() : KXFaceCheckRoleDelegate(CheckRole) {}
};

// The channel checks of the human and vehicle object search (role 370).
class KXHVObjectModelDelege : public KXFaceCheckRoleDelegate {
    Q_OBJECT
public:
    static constexpr int CheckRole = 370;
    KXHVObjectModelDelege() : KXFaceCheckRoleDelegate(CheckRole) {}
};
