#include "localrecord/repair_rec_file.h"

#include "files/media_file_names.h"
#include "localrecord/kx_disk_work_thread_wrap.h"
#include "localrecord/kx_local_record_file_info_table.h"
#include "media/record_file.h"

#include <QDebug>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>

namespace {

struct ReaderSlot {
    QMutex mutex;
    repairRecFile::FileTimeReader reader;
};

ReaderSlot &readerSlot()
{
    static ReaderSlot slot;
    return slot;
}

// Our record file keeps the span of its frames, in microseconds since the epoch, in its header; a
// file cut off while recording has none there, so its frames are walked.
bool readRecordFileSpan(const QString &path, QDateTime &begin, QDateTime &end)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    kxmedia::RecordFileIndex index;
    if (!index.scan(file) || index.frames.empty())
        return false;
    begin = QDateTime::fromSecsSinceEpoch(index.beginUs / 1000000);
    end = QDateTime::fromSecsSinceEpoch(index.endUs / 1000000);
    return begin.isValid() && end.isValid();
}

}  // namespace

repairRecFile::repairRecFile(QObject *parent) : QObject(parent)
{
    connect(this, &repairRecFile::repairFishSig, this, &repairRecFile::repairFishSlot, Qt::QueuedConnection);
    connect(this, &repairRecFile::repairNullFsFishSig, this, &repairRecFile::repairNullFsFishSlot,
            Qt::QueuedConnection);
}

repairRecFile::~repairRecFile()
{
    qDeleteAll(m_rows);
}

void repairRecFile::setFileTimeReader(const FileTimeReader &reader)
{
    QMutexLocker lock(&readerSlot().mutex);
    readerSlot().reader = reader;
}

bool repairRecFile::readFileTimes(const QString &path, QDateTime &begin, QDateTime &end)
{
    FileTimeReader reader;
    {
        QMutexLocker lock(&readerSlot().mutex);
        reader = readerSlot().reader;
    }
    return reader ? reader(path, begin, end) : readRecordFileSpan(path, begin, end);
}

kxDiskWorkThreadWrap *repairRecFile::jobThread()
{
    if (!m_jobThread)
        m_jobThread = new kxDiskWorkThreadWrap(this);
    if (!m_jobThread->thread()->isRunning())
        m_jobThread->startWork(0, threadCallback(), false);
    return m_jobThread;
}

void repairRecFile::startRepair()
{
    qDeleteAll(m_rows);
    m_rows.clear();
    m_collected = makeRecordFileList();
    m_collectedTable = std::make_shared<QString>();
    KXLocalRecordFileInfoTable().collectIncompleteRows(this, m_collected, m_collectedTable);
}

void repairRecFile::customEvent(QEvent *event)
{
    if (int(event->type()) != KXLocalRecordFileInfoTable::kDayRowsEvent || !m_collected)
        return;
    m_rows.swap(*m_collected);
    m_table = *m_collectedTable;
    m_collected.reset();
    m_collectedTable.reset();
    if (m_rows.isEmpty()) {
        emit sendRepairFishToUI();
        return;
    }
    emit repairNullFsCount(m_rows.size());
    const RecordFileList rows = m_rows;
    QPointer<repairRecFile> self(this);
    jobThread()->postWork([self, rows] {
        int repaired = 0;
        for (KXLocalRecordFileInfo *row : rows) {
            if (row->complete || !readFileTimes(row->filePath, row->StartTime, row->EndTime))
                continue;
            if (!row->StartTime.isValid() || !row->EndTime.isValid())
                continue;
            row->complete = true;
            if (self)
                emit self->repairCurNullFsNumber(++repaired);
        }
        if (self)
            emit self->repairNullFsFishSig();
    });
}

void repairRecFile::repairNullFsFishSlot()
{
    if (m_jobThread)
        m_jobThread->exitThread();
    QList<KXLocalRecordRowUpdate> updates;
    const QDateTime now = QDateTime::currentDateTime();
    for (KXLocalRecordFileInfo *row : m_rows) {
        if (row->complete)
            updates << KXLocalRecordRowUpdate{m_table, row->ID, row->StartTime, row->EndTime, now};
        delete row;
    }
    m_rows.clear();
    if (!updates.isEmpty())
        KXLocalRecordFileInfoTable().updateRows(updates);
    emit sendRepairFishToUI();
}

namespace {

// Reads the own-format rows that are not complete; a row becomes complete when its span lies within
// begin..end.
void readRowTimes(const RecordFileList &rows, const QDateTime &begin, const QDateTime &end)
{
    for (KXLocalRecordFileInfo *row : rows) {
        if (row->complete || recordFileVendorKind(row->filePath) != 0)
            continue;
        QDateTime start, stop;
        if (!repairRecFile::readFileTimes(row->filePath, start, stop))
            continue;
        row->StartTime = start;
        row->EndTime = stop;
        row->complete = start.isValid() && stop.isValid() && begin <= start && stop <= end;
    }
}

}  // namespace

void repairRecFile::repairFileTimes(const RecordFileList &rows, const QDateTime &begin, const QDateTime &end)
{
    QPointer<repairRecFile> self(this);
    jobThread()->postWork([self, rows, begin, end] {
        readRowTimes(rows, begin, end);
        if (self)
            emit self->repairFishSig();
    });
}

void repairRecFile::repairFileTimes(const SharedRecordFileList &rows, const QDateTime &begin,
                                    const QDateTime &end)
{
    QPointer<repairRecFile> self(this);
    jobThread()->postWork([self, rows, begin, end] {
        if (rows)
            readRowTimes(*rows, begin, end);
        if (self)
            emit self->repairFishSig();
    });
}

void repairRecFile::repairFishSlot()
{
    qDebug() << "repair file end";
    if (m_jobThread)
        m_jobThread->exitThread();
    emit sendRepairFishToUI();
}
