// The face-data disk thread: file work of the face snapshot cache, off the GUI thread. The wrap owns
// the thread and talks to its worker only through queued signals; the worker writes one snapshot
// record per file, reads files back (removing each once read) and clears the cache folder.
// Jobs run one at a time in the order they were asked for, so a read asked after a write of the same
// file finds it written.
#pragma once

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>

class QThread;

// Passed with a save: the worker releases it after the write without calling it.
using diskCallback = std::function<void()>;
// Passed with a read: called on the disk thread with the records read, when there are any.
using facePicCallback = std::function<void(QList<QJsonObject>)>;

class DiskThreadWork : public QObject {
    Q_OBJECT
public:
    DiskThreadWork() = default;

signals:
    void WriteFinished(QString path, bool written);
    void diskWorkFinished();

public slots:
    // Writes the record as indented JSON, readable by the user only; the file is replaced only by a
    // whole record (an earlier file of the name stays as it was when the write fails).
    void SaveDataSlot(QJsonObject obj, QString path, diskCallback callback);
    void GetDataSlot(QStringList paths, facePicCallback callback);
    // Removes the plain files directly inside the folder and then the folder itself when it is left
    // empty; nothing outside it. The worker's last job: the thread ends afterwards.
    void delDiskSlot(QString dir);
};

class DiskThreadWrap : public QObject {
    Q_OBJECT
public:
    // The process-wide wrap, made at first use as a child of the shared face object (so it goes at
    // shut-down with it); null once it is gone.
    static DiskThreadWrap *instance();
    ~DiskThreadWrap() override;

    // The record is owned by the disk thread from this call on.
    void saveData(QJsonObject *record, const QString &path, diskCallback callback);
    void readData(const QStringList &paths, facePicCallback callback);
    // Clears the folder (see delDiskSlot) and ends the thread.
    void clearFolder(const QString &dir);
    bool isRunning() const;

signals:
    // The record travels by value: a job still queued when the thread ends leaks nothing.
    void saveDataSig(QJsonObject obj, QString path, diskCallback callback);
    void getDataSig(QStringList path, facePicCallback callback);
    void WriteFinishSig(QString path, bool written);
    void delDiskSig(QString dir);
    // Emitted on the disk thread by the read callbacks of the face objects: the records of the read
    // with this number (receivers on the GUI thread get it queued).
    void recordsRead(quint64 readId, QList<QJsonObject> records);

public slots:
    void writeFinishedResp(QString path, bool written);
    // Ends the thread: its event loop exits once the job in hand is done; waits for it.
    void stopDiskWork();

private:
    explicit DiskThreadWrap(QObject *parent);
    QThread *m_thread = nullptr;
    DiskThreadWork *m_work = nullptr;
    static QPointer<DiskThreadWrap> s_instance;
};

Q_DECLARE_METATYPE(diskCallback)
Q_DECLARE_METATYPE(facePicCallback)
