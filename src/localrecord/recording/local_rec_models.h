#pragma once

#include "localrecord/kx_local_record_strategy.h"

#include <QAbstractTableModel>
#include <QMap>
#include <QMutex>
#include <QStringList>
#include <QStyledItemDelegate>
#include <QVector>

class kxChannelData;
class kxTreeModel;

// The rows of a channel table in channel id order, each with a status: two plain arrays, looked up
// by row at once and by id in a binary search (a site holds hundreds of thousands of channels; a map
// node per row and a walk of the map to find row n cost 40 MiB and a view's every index).
class ChannelRows {
public:
    int size() const { return m_channels.size(); }
    kxChannelData *at(int row) const { return row >= 0 && row < size() ? m_channels.at(row) : nullptr; }
    int statusAt(int row) const { return row >= 0 && row < size() ? m_statuses.at(row) : -1; }
    void setStatusAt(int row, int status) { m_statuses[row] = status; }
    // The row of the id, or -1.
    int rowOf(quint64 id) const;
    // The row of this very channel, or -1.
    int rowOf(const kxChannelData *channel) const;
    // The channel takes the row of its id (a new row, status -1, or the row of another channel with
    // that id); its row.
    int insert(kxChannelData *channel);
    void removeAt(int row);
    void clear();
    // The channels in id order (a shared copy, for another thread).
    QVector<kxChannelData *> channels() const { return m_channels; }
    const QVector<kxChannelData *> &list() const { return m_channels; }

private:
    QVector<kxChannelData *> m_channels;
    QVector<int> m_statuses;
};

// The channels under local recording (a strategy and the user's remote-record right), as the
// recording control page lists them: check box, number, device, channel, stream, record status and
// strategy. It is also the hub of the recording engine: its mutex guards the engine's maps, the rows,
// the record path and the channels' started flags. The rows change on the GUI thread only; a change
// of the row list also takes the rows lock, which the other threads take to read the list. A pass
// holds the mutex across device calls and SQL waits, so the status reports the GUI thread handles
// take only the rows lock, held just to read or change the list.
class LocalRecOperatModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // The process's table (LocalRecording::shared()).
    static LocalRecOperatModel *instance();
    explicit LocalRecOperatModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &) const override { return {}; }
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;

    // Fills the rows from the channel tree after the start-up load of the schedule rows.
    void loadChannels(const kxTreeModel *tree);
    // Adds the channel with the status, or replaces its status.
    void setStatus(kxChannelData *channel, int status);
    int status(kxChannelData *channel) const { return m_rows.statusAt(m_rows.rowOf(channel)); }
    void updateHeaderCheck();
    // Called by the engine with the mutex held: the channel leaves the table.
    void removeChannel(kxChannelData *channel);
    int countStartedChannels();
    void saveSchedules(const QList<quint64> &removedIds, const QMap<quint64, kxChannelData *> &assigned);
    void refresh();
    // Marks every checked channel that is not started as started (status 12) on the disk of the path;
    // recording begins at the next check.
    void startCheckedChannels(const QString &recordPath);
    // Empties the table (a new session's tree brings new channel items).
    void clear();

    QMutex &mutex() { return m_mutex; }
    // Read and written under the mutex.
    QString recordPath() const { return m_recordPath; }
    void setRecordPath(const QString &path) { m_recordPath = path; }
    // A snapshot of the rows, in channel id order (any thread).
    QVector<kxChannelData *> channels() const;
    KXLocalRecordScheduleTable &scheduleTable() { return m_scheduleTable; }

    // The text of a record status.
    static QString statusText(int status);

signals:
    void checkStateToHeaderView(int state);
    void dbSchedulesNotify(int type, bool ok);
    void StopRecordComplete();
    void recThreadStop();

public slots:
    void onCheckStateChange(int state);
    void localRecordStatusChanegeRes(kxChannelData *pChannel, int result);

private:
    kxChannelData *channelAt(int row) const;
    // The header's check state follows once the reports of this turn of the event loop are in (the
    // shut-down reports every channel, each check a pass over all the rows).
    void scheduleHeaderCheck();

    QStringList m_headers;
    ChannelRows m_rows;
    bool m_headerCheckScheduled = false;
    QMutex m_mutex;
    // Guards the row list against reads on other threads; taken after m_mutex, never before it.
    mutable QMutex m_rowsMutex;
    KXLocalRecordScheduleTable m_scheduleTable;
    QString m_recordPath;
};

// The same channels without check box and status, shown by the strategy editor.
class LocalRecShowModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // The process's table (LocalRecording::shared()).
    static LocalRecShowModel *instance();
    explicit LocalRecShowModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &) const override { return {}; }
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    void addChannel(kxChannelData *channel);
    void removeChannel(kxChannelData *channel);
    // The local recording channels of the tree.
    void loadChannels(const kxTreeModel *tree);
    void clear();

public slots:
    void InsertRecChnInfo(kxChannelData *channel);

private:
    QStringList m_headers;
    ChannelRows m_rows;
};

// The recording channel table's delegate: one left click into a row's check box toggles it; no focus
// frame.
class LocalRecDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};

// The strategy of a channel (null when it has none or it was deleted).
KXLocalRecordStrategy *strategyOfChannel(const kxChannelData *channel);
// A channel of the tree is under local recording.
bool isLocalRecordChannel(const kxChannelData *channel);
