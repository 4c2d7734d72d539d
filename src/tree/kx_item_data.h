#pragma once

#include "device/dev_base.h"
#include "tree/kx_name_search.h"

#include <QColor>
#include <QIcon>
#include <QList>
#include <QModelIndex>
#include <QObject>
#include <QPointer>
#include <QRegExp>
#include <QString>
#include <QVector>

#include <memory>

class DeviceIteminfo;
class QTimer;
class devBase;
class kxTreeModel;

// A node of the group, device and channel tree. A parent owns its children twice over: they are in its
// child list and they are its QObject children, so deleting a parent deletes its subtree. The same
// items are handed to every page that shows or opens channels. GUI thread only.
class kxItemData : public QObject {
    Q_OBJECT
public:
    // Item type codes.
    enum Type {
        TopGroup = 1,
        Group = 2,
        Channel = 3,
        FaceEntry = 4,
        FaceDevice = 5,
        AddChannelEntry = 6,
        AddChannelDevice = 7,
        HiddenRoot = 8
    };

    explicit kxItemData(QObject *parent = nullptr);
    ~kxItemData() override;

    virtual void appendChild(kxItemData *child);
    virtual void setChildren(const QList<kxItemData *> &children);
    virtual void insertChild(kxItemData *child, int position);
    // Removes the first occurrence; the child is neither deleted nor re-parented.
    virtual bool removeChild(kxItemData *child);
    virtual bool removeChildAt(int row);
    virtual void deleteChildAt(int row);
    virtual QIcon icon(int role);
    virtual QColor textColor() const;
    virtual QString name() const { return m_strName; }
    // Whether the item's own text matches the search under the filter mode of a page.
    virtual bool matchesSearch(const kxNameSearch &search, int mode) const;
    bool matches(const QRegExp &pattern, int mode) const
    {
        return matchesSearch(kxNameSearch(pattern), mode);
    }

    kxItemData *child(int row) const;
    int childCount() const { return m_children.size(); }
    const QList<kxItemData *> &children() const { return m_children; }
    int rowOfChild(const kxItemData *child) const
    {
        return m_children.indexOf(const_cast<kxItemData *>(child));
    }
    kxItemData *findChildById(quint64 id) const;
    void takeLastChild();
    // Sorted position for a new child: groups before channels, groups by name, channels by sort number.
    int insertPosition(const kxItemData *item) const;
    // Whether item goes before other of its type (channels by sort number, the others by name).
    static bool sortsBefore(const kxItemData *item, const kxItemData *other);
    // The item this one is listed under, or null.
    kxItemData *parentItem() const;
    // A number of its own, given at construction and never reused: the filters keep their results in
    // plain arrays indexed by it.
    quint32 serial() const { return m_serial; }
    // One more than the highest serial given so far.
    static quint32 serialCount();

    // The row the item was last found at under its parent (a hint: -1 or stale after a move).
    int cachedRow() const { return m_cachedRow; }
    void setCachedRow(int row) { m_cachedRow = row; }
    int itemType() const { return m_nType; }
    void setItemType(int type) { m_nType = type; }
    void setName(const QString &name) { m_strName = name; }
    int devTableRowCheckState() const { return m_nTableCheckState; }
    void setDevTableRowCheckState(int state) { m_nTableCheckState = qint8(state); }
    // The tree model this item belongs to, or null while no model has taken it.
    kxTreeModel *treeModel() const;
    void setTreeModel(kxTreeModel *model);

    // The fields are ordered to leave no gaps: a site has hundreds of thousands of items. Check states
    // (0 unchecked, 1 partly, 2 checked) are kept in 8 bits; the two bytes they leave at the end take
    // a channel's first fields (see kxChannelData).
    int m_nType = TopGroup;

private:
    const quint32 m_serial;

    int m_cachedRow = -1;
    // The tree model, by its number among the models made (0 none): four bytes where a guarded
    // pointer took sixteen. A model's number is never given to another, and it names no model once
    // that model goes.
    quint32 m_modelSlot = 0;

public:
    quint64 m_nId = 0;
    quint64 m_nSortNo = 0;
    QString m_strName = QStringLiteral("init_root");
    QString m_strGroupName;
    QString m_strDevName;
    QList<kxItemData *> m_children;
    int m_nRecordPlanId = -1;
    quint8 m_nPlaybackCheck = 0;
    quint8 m_nLocalPlaybackCheck = 0;
    quint8 m_nPicturePlaybackCheck = 0;
    quint8 m_nAttendanceCheck = 0;
    quint8 m_nRepeatVisitorCheck = 0;
    quint8 m_nHeatMapCheck = 0;
    quint8 m_nFaceStatisticsCheck = 0;
    qint8 m_nTableCheckState = 0;
    qint8 m_nFaceSearchCheck = 0;
    qint8 m_nObjectSearchCheck = 0;
    qint8 m_nLogSearchCheck = 0;
    qint8 m_nRightsCheck = 0;
    qint8 m_nAlarmCopyCheck = 0;
    qint8 m_nRecordPlanCheck = 0;

signals:
    void infoUpdated();

public slots:
    // Refreshes the item's whole subtree (children first) and tells infoUpdated.
    void updateInfo();
    void updateMode(QVector<int> roles);
    void updateMode();

    // Whether text holds part, as QString::contains answers; names of plain ASCII are compared by a
    // loop of their own, several times faster than the general case folding.
    static bool textContains(const QString &text, const QString &part, Qt::CaseSensitivity cs);

protected:
    bool nameContains(const kxNameSearch &search) const { return search.matches(m_strName); }

private:
    void adopt(kxItemData *child);
};

// Groups and the other nodes that are not channels.
class kxGroupData : public kxItemData {
    Q_OBJECT
public:
    explicit kxGroupData(QObject *parent = nullptr);

    QIcon icon(int role) override;
    QColor textColor() const override;
    bool matchesSearch(const kxNameSearch &search, int mode) const override;
    void copyFrom(const kxGroupData *other);
    // One of the group's own channels (not those of its sub-groups) is online.
    bool holdsOnlineChannel() const;
    // The icon state the group shows: its own, or online while a group that stands for no logged-in
    // device holds an online channel.
    int shownState() const;

    // 0 online, 1 offline, 2 online with alarm.
    int m_nIconState = 1;
    bool m_bFaceDev = false;
    quint64 m_nParentId = 0;
    // The state the rows were last told of (the model repaints the group when it changes).
    int m_shownState = 1;
};

// A channel: its identity (database id, device, number, stream type) and its runtime state.
class kxChannelData : public kxItemData {
    Q_OBJECT
public:
    // Preview status values.
    enum PreviewStatus {
        Offline = 0,
        Online = 1,
        Playing = 2,
        LostWhilePlaying = 3,
        Alarm = 4,
        AlarmWhilePlaying = 5,
        Asleep = 6,
        RecordOnline = 7,
        RecordOffline = 8,
        EmapOnline = 9,
        EmapOffline = 10
    };
    static constexpr int kStatusTimeoutMs = 1000;

    explicit kxChannelData(QObject *parent = nullptr);
    ~kxChannelData() override;

    QIcon icon(int role) override;
    QColor textColor() const override;
    bool matchesSearch(const kxNameSearch &search, int mode) const override;
    void copyFrom(const kxChannelData *other);
    QString deviceName() const;

    void setPreviewStatus(int status, bool refresh);
    // Moves the preview status on a channel state (0 online, 1 logged out, 2 failed, 3 asleep).
    void applyChannelState(int state);
    void setOnline(int state, int statusValue);
    void setAlarm(int type, bool raised);
    void setDaySearchSession(SessionId session) { extras().daySearchSession = session; }
    void setMonthSearchSession(SessionId session) { extras().monthSearchSession = session; }
    // 0 day, 1 month, 2 both (day first).
    void stopRecordSearch(devBase *device, int which);
    bool statusTimerActive() const;

    // The flags first: they fill the bytes the item's fields leave free at its end, so that a channel
    // item is 168 bytes (a site's start-up holds hundreds of thousands).
    bool m_bOnline = false;
    bool m_bOnEmap = false;
    bool m_bSnapNode = false;
    bool m_bRecordStart = false;
    int m_nPreviewStatus = Offline;
    int m_nChStatus = 0;
    int m_nRecordCheck = 0;
    int m_nDome = 0;
    quint64 m_nGroupId = 0;
    quint64 m_nDevId = 0;
    qint64 m_nChNo = 0;
    qint64 m_nStreamType = 0;
    QList<int> m_alarmTypes;

signals:
    void videoState(bool lost);
    void switchAlarmStatus();
    void startWirelessPreview();
    void updateListItemIcon(int channelNo);

private:
    // What only a channel being played back or watched for video loss needs, made on first use.
    struct Extras {
        SessionId monthSearchSession = 0;
        SessionId daySearchSession = 0;
        std::unique_ptr<QTimer> statusTimer;
    };
    Extras &extras();

    void startStatusTimer();
    void stopStatusTimer();
    void statusTimeout();

    std::unique_ptr<Extras> m_extras;
};

// Whether the logged-in user may have the channel recorded remotely (false without a logged-in user).
bool mayRecordRemotely(const kxChannelData *channel);

// The channel as the rights see it (users/kx_channel_right.h); an empty one without a channel.
struct RightsChannel rightsChannelOf(const kxChannelData *channel);

// The channel as the log writers and searches name it (logs/log_query.h).
struct LogChannel logChannelOf(const kxChannelData *channel);

// The device item a channel belongs to: the login device in device-login mode, else the configured
// device of its device ID; null when there is none.
DeviceIteminfo *deviceOfChannel(const kxChannelData *channel);
