// The one receiver of channel alarms: each alarm becomes a record (alarm_modelitem), repeated starts
// and ends without a start are dropped, the alarm panel's table (newest first, at most 500 records
// kept, shown or hidden by the type filter) is rebuilt from the records, the channel's linkage row
// decides whether the linkage runs and whether the alarm sound plays, and a 16-second job ends alarms
// that stayed open 32 s or more. GUI thread only.
//
// The open alarms are also queued in the order they arrived, so the 16-second job finds the stale ones
// at the queue's front without walking every open alarm, and ends them oldest first a slice at a time
// (a storm leaves tens of thousands open; ending them in one go held the GUI thread for a second).
//
// Records are found by their serial number: the table's rows, the open alarms and whoever reports on
// a record later (snapshots, downloads) hold that number, never a pointer, so a record that the cap or
// a clear removed is simply not found.
#pragma once

#include "app/text_ids.h"
#include "database/kx_data_base.h"
#include "device/alarm_cache.h"

#include <QDateTime>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QAbstractTableModel>
#include <QTimer>
#include <QVector>

#include <deque>
#include <functional>
#include <vector>

class DeviceIteminfo;
class KXChannelAlarmConfig;

// A channel as the alarm engine needs it.
struct AlarmChannel {
    quint64 id = 0;
    int number = 0;
    QString name;
    QPointer<DeviceIteminfo> device;
};

// Where the engine finds channels: the tree installs these; by default the device item's own channel
// list serves, with id = device ID * 65536 + channel number.
struct AlarmChannelSource {
    std::function<bool(DeviceIteminfo *device, quint64 number, AlarmChannel &out)> byNumber;
    std::function<bool(quint64 id, AlarmChannel &out)> byId;
};
AlarmChannelSource &alarmChannelSource();
// The channel of a device by its number, through the installed source or the default.
bool findAlarmChannel(DeviceIteminfo *device, quint64 number, AlarmChannel &out);

class alarm_tablemodel;

class alarm_modelitem : public QObject {
    Q_OBJECT
public:
    // channel: the alarm's channel when the caller has found it already (null: it is looked up).
    alarm_modelitem(DeviceIteminfo *device, const AlarmCache &cache, const AlarmChannel *channel = nullptr,
                    QObject *parent = nullptr);

    // The linkage type whose row governs the record: 4 for types 4 to 7 and 10 to 12, else the type.
    static int linkageTypeOf(int type);
    int linkageType() const { return linkageTypeOf(alarmType); }
    // The type text id of a type, or Text::NoText.
    static Text::Id typeTextId(int type);

    quint64 serial = 0;
    QString deviceName;
    QString channelName;
    QDateTime alarmTime;
    qint32 alarmType = 0;
    QString description;
    bool valid = true;
    // 1 start, 0 end; 1 too when the alarm says neither.
    qint32 state = 1;
    QString snapshotPath;
    QString recordPath;
    SqlStatement alarmLogSql;
    bool snapshotDone = false;
    bool showRecordFailed = false;
    bool recorded = false;
    quint64 channelId = 0;
    // The alarming device's ID (-1 without a device): its rows go when the device is deleted.
    qint64 deviceId = -1;
    // For an end: the alarm time of the start it ends (invalid when the start was not seen).
    QDateTime startAlarmTime;
    // The alarm list that keeps the record (null until it is added); its row is redrawn when a
    // snapshot or recording comes back.
    QPointer<alarm_tablemodel> list;

public slots:
    // A snapshot's result (an empty path: it failed).
    void RecUpdataTab(QString path);

public:
    void setAlarmInfo(DeviceIteminfo *device, const AlarmCache &cache, const AlarmChannel *known = nullptr);
    void setRecordResult(const QString &path, bool ok);
};

// The alarm panel's rows: one per shown record, newest first, their cells read from the records. A row
// is added at the top and the oldest leaves at the bottom without a search (a table of item objects
// looked up every cell of the removed row from a stale position, most of the GUI thread's time in a
// storm of 1,000 alarms a second).
//
// A click on a header sorts the rows by that column's text (sort()); from then on a new row takes its
// place in that order and the rows stay sorted until the next sort. Rows that compare equal keep the
// order they arrived in (the older first in ascending order). Column -1 is the order of arrival.
class AlarmRowsModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    int sortColumn() const { return m_sortColumn; }
    Qt::SortOrder sortOrder() const { return m_sortOrder; }

    void setHeaders(const QStringList &headers);
    void prepend(const alarm_modelitem *record);
    // Removes the record's row (searched from the bottom, where the oldest is); false when not shown.
    bool removeRecord(quint64 serial);
    // All rows anew, newest first.
    void setRecords(std::deque<const alarm_modelitem *> newestFirst);
    // The record's cells changed (a snapshot or recording came back): its row, if shown, is redrawn.
    void recordChanged(quint64 serial);
    // Between these, rows added at the top and rows leaving at the bottom are collected and reach the
    // views in one insertion and one removal at the end (a storm's slice of a hundred alarms made two
    // hundred updates of the panel's table). The removed rows' records must live until the end.
    void beginBatch();
    void endBatch();

private:
    void flushBatch();
    // Whether row a stands before row b in the current order.
    bool before(const alarm_modelitem *a, const alarm_modelitem *b) const;
    bool sorted() const { return m_sortColumn >= 0; }
    // Puts the rows in the current order again, keeping the views' persistent indexes on their rows.
    void resort();

    QStringList m_headers;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::DescendingOrder;
    std::deque<const alarm_modelitem *> m_rows;
    bool m_batching = false;
    // Rows of the open batch: added at the top (oldest first), and how many bottom rows left.
    std::vector<const alarm_modelitem *> m_batchTop;
    int m_batchBottom = 0;
};

class alarm_tablemodel : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxRecords = 500;
    static constexpr int kRecordRole = Qt::UserRole + 1;

    // The process-wide model (made on first use); null once destroyed at exit.
    static alarm_tablemodel *instance();
    ~alarm_tablemodel() override;

    QAbstractItemModel *itemModel() { return &m_itemModel; }
    const QList<alarm_modelitem *> &alarms() const { return m_alarms; }
    // The kept record with this serial, or null once it was removed.
    alarm_modelitem *recordBySerial(quint64 serial) const;
    QVector<int> visibleTypes() const { return m_visibleTypes; }
    bool isOpen(quint64 channelId, int type) const { return m_openAlarms.contains({channelId, type}); }
    bool soundPending() const { return m_soundPending; }
    QString pendingSoundKey() const;

    void clearAllAlarms();
    // A deleted device's records leave the list and their rows the panel.
    void removeDeviceRows(qint64 deviceId);
    void setVisibleTypes(QVector<int> types);
    void refreshRows();
    void rebuildRows();
    // A kept record's cells changed: only its row is redrawn (a snapshot result per alarm reset the
    // whole table).
    void recordChanged(quint64 serial);
    // Between these (they nest), the rows of the alarms added reach the panel's table in one update at
    // the end; records dropped by the cap meanwhile are freed then.
    void beginRowBatch();
    void endRowBatch();
    // Finds the alarms open for 32 s or more and ends the first slice of them; the rest follow, oldest
    // first, one slice per turn of the event loop. The 16 s timer runs it.
    void endStaleAlarms();
    // Whether stale alarms found by the last pass still wait to be ended.
    bool endingStaleAlarms() const { return m_staleSlice.isActive(); }
    // Milliseconds of a steady clock (arrivals and the stale age are measured on it, so a change of
    // the wall clock neither ends alarms early nor keeps them open); tests replace it.
    std::function<qint64()> clockMs;
    // Starts a channel's linkage (recording, snapshot, pop-up; the end's download); installed by the
    // linkage area.
    std::function<void(const AlarmChannel &, KXChannelAlarmConfig *, alarm_modelitem *)> runLinkage;
    // Whether alarm sounds may play now (not before the start-up finished, not while muted); the
    // alarm distributor installs its switch, the default is no.
    std::function<bool()> canPlaySound;
    // Whether the linkage may pop the alarming channel up (the alarm panel's pop-up switch); the
    // alarm distributor installs it, the default is no.
    std::function<bool()> popupEnabled;
    // Plays the sound file; tests replace it.
    std::function<void(const QString &file)> playSound;

signals:
    void sendAlarmInfoForEmap(alarm_modelitem *alarm, qulonglong channelId);
    void clearAllAlarmForEmap();
    void SetTableColumnWidth();

public slots:
    // Handles one channel alarm; sql gets the record's alarm-log statement unless it is dropped.
    void addAlarm(DeviceIteminfo *realDev, AlarmCache dataPtr, SqlStatement &sql);
    void addCurDevJsonAlarm(DeviceIteminfo *dev, AlarmCache dataPtr);
    void delayalarm();

private:
    alarm_tablemodel();
    void appendRecord(alarm_modelitem *record);
    void insertRow(const alarm_modelitem *record);
    void setHeaders();
    void dropOldest();
    void scheduleSound(alarm_modelitem *record, KXChannelAlarmConfig *row);
    void endStaleSlice();

    using AlarmKey = QPair<quint64, int>;
    struct OpenAlarm {
        int state = 1;
        qint64 receivedMs = 0;  // arrival on clockMs
        QDateTime alarmTime;
        quint64 startSerial = 0;
        quint64 openSerial = 0;  // tells this opening from an earlier one of the same pair
    };
    // An opening in arrival order; stale once the pair is still open with the same openSerial.
    struct Opened {
        qint64 receivedMs = 0;
        AlarmKey key;
        quint64 openSerial = 0;
    };

    AlarmRowsModel m_itemModel;
    QList<alarm_modelitem *> m_alarms;
    QVector<int> m_visibleTypes;
    QMap<AlarmKey, OpenAlarm> m_openAlarms;
    std::deque<Opened> m_openedQueue;
    // Stale openings whose channel was not found: tried again by the next pass.
    std::deque<Opened> m_staleKept;
    qint64 m_staleCutoffMs = 0;  // openings received at or before this are stale
    QDateTime m_staleEndTime;    // the end time the pass gives its generated ends
    QTimer m_staleSlice;
    quint64 m_nextOpenSerial = 1;
    QTimer m_soundTimer;
    quint64 m_soundSerial = 0;
    int m_soundLinkageType = 0;
    bool m_soundAllowed = false;
    bool m_soundPending = false;
    QTimer m_autoEndTimer;
    quint64 m_nextSerial = 1;
    int m_rowBatch = 0;
    // Records the cap dropped during a row batch: their rows leave the table at its end.
    std::vector<alarm_modelitem *> m_retired;
};
