/*
 * Ties each file a channel records to its row in the day tables, from opening to closing. Adding a
 * file inserts the row and keeps its table and ID under the channel's ID; closing takes that entry
 * out, adds the begin, end and save times, and writes it at once or queues it for a flush. The
 * remaining calls go straight to a table object made for the one statement.
 */
#include "localrecord/kx_local_record_file_infos_mng.h"

#include "files/media_file_names.h"
#include "localrecord/kx_local_record_file_info_table.h"

KXLocalRecordFileInfosMng::KXLocalRecordFileInfosMng(QObject *parent) : QObject(parent) {}

KXLocalRecordFileInfosMng::~KXLocalRecordFileInfosMng() = default;

KXLocalRecordFileInfo *KXLocalRecordFileInfosMng::addRecordFile(const RecordFileChannel *channel,
                                                                const QString &filePath)
{
    if (!channel)
        return nullptr;
    auto *row = new KXLocalRecordFileInfo;
    row->ChannelId = channel->id;
    row->GroupDevId = channel->deviceId;
    row->Factory = int(channel->deviceKind);
    row->filePath = filePath;
    row->SaveStartTime = QDateTime::currentDateTime();
    // Without a stored row there is nothing to complete later, so no open entry is made; the
    // caller still gets the row to free.
    if (!KXLocalRecordFileInfoTable().insertFileInfo(row))
        return row;
    KXLocalRecordRowUpdate open;
    // The table comes from the file's day folder, not from the clock: a file begun at 23:50 and
    // closed at 00:10 is completed in the table of its own folder.
    open.table = KXLocalRecordFileInfoTable::dayTableName(filePath);
    open.ID = row->ID;
    // A channel has one entry at most and insert replaces it, so the previous file must be
    // completed before this call.
    m_openRows.insert(quint64(channel->id), open);
    return row;
}

bool KXLocalRecordFileInfosMng::takeCompleted(const RecordFileChannel *channel, const QDateTime &begin,
                                              const QDateTime &end, KXLocalRecordRowUpdate &update)
{
    if (!channel || !m_openRows.contains(quint64(channel->id)))
        return false;
    // Taking the entry out means a file is completed once; a second call without a new file
    // returns false.
    update = m_openRows.take(quint64(channel->id));
    update.StartTime = begin;
    update.EndTime = end;
    update.SaveTime = QDateTime::currentDateTime();
    return true;
}

void KXLocalRecordFileInfosMng::queueFileTimes(const RecordFileChannel *channel, const QDateTime &begin,
                                               const QDateTime &end)
{
    KXLocalRecordRowUpdate update;
    if (takeCompleted(channel, begin, end, update))
        m_pending << update;
}

void KXLocalRecordFileInfosMng::queueFileTimes(const RecordFileChannel *channel, qint64 beginUs, qint64 endUs)
{
    if (channel)
        queueFileTimes(channel, microsecondsToDateTime(beginUs), microsecondsToDateTime(endUs));
}

void KXLocalRecordFileInfosMng::saveFileTimes(const RecordFileChannel *channel, const QDateTime &begin,
                                              const QDateTime &end)
{
    KXLocalRecordRowUpdate update;
    if (takeCompleted(channel, begin, end, update))
        KXLocalRecordFileInfoTable().updateRow(update);
}

void KXLocalRecordFileInfosMng::saveFileTimes(const RecordFileChannel *channel, qint64 beginUs, qint64 endUs)
{
    if (channel)
        saveFileTimes(channel, microsecondsToDateTime(beginUs), microsecondsToDateTime(endUs));
}

void KXLocalRecordFileInfosMng::flushQueuedTimes()
{
    if (m_pending.isEmpty())
        return;
    // The queue is emptied before the blocking write, and updateRows reports no result, so an
    // update is handed over once.
    const QList<KXLocalRecordRowUpdate> pending = m_pending;
    m_pending.clear();
    KXLocalRecordFileInfoTable().updateRows(pending);
}

bool KXLocalRecordFileInfosMng::deleteRows(const QString &table, const QList<qint64> &ids)
{
    return KXLocalRecordFileInfoTable().deleteRows(table, ids);
}

bool KXLocalRecordFileInfosMng::dropTable(const QString &table)
{
    return KXLocalRecordFileInfoTable().dropTable(table);
}

QString KXLocalRecordFileInfosMng::oldestTable(int days, RecordFileList &rows)
{
    return KXLocalRecordFileInfoTable().oldestTable(days, rows);
}

QString KXLocalRecordFileInfosMng::oldestTableOnDrives(int days, const QStringList &folders,
                                                       RecordFileList &rows)
{
    return KXLocalRecordFileInfoTable().oldestTableOnDrives(days, folders, rows);
}
