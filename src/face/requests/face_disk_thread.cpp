#include "face/requests/face_disk_thread.h"

#include "face/requests/face_operate_obj.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>
#include <QThread>

#include <memory>

QPointer<DiskThreadWrap> DiskThreadWrap::s_instance;

void DiskThreadWork::SaveDataSlot(QJsonObject obj, QString path, diskCallback callback)
{
    const QByteArray bytes = QJsonDocument(obj).toJson(QJsonDocument::Indented);
    // Written beside the file and put in its place once whole: a failed or cut write leaves the
    // file as it was, never a record's head alone.
    QSaveFile file(path);
    bool done = file.open(QIODevice::WriteOnly);
    if (done) {
        done = file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) &&
               file.write(bytes) == bytes.size() && file.commit();
        if (!done)
            file.cancelWriting();
    }
    if (!done)
        qDebug() << "write json file failed";
    callback = nullptr;
    emit WriteFinished(path, done);
}

void DiskThreadWork::GetDataSlot(QStringList paths, facePicCallback callback)
{
    QList<QJsonObject> records;
    for (const QString &path : paths) {
        QFile file(path);
        if (!file.exists())
            continue;
        if (!file.open(QIODevice::ReadOnly)) {
            qDebug() << "read json file failed:" << file.errorString();
            continue;
        }
        const QByteArray bytes = file.readAll();
        file.close();
        if (!bytes.isEmpty())
            records.append(QJsonDocument::fromJson(bytes).object());
        file.remove();
    }
    if (callback && !records.isEmpty())
        callback(records);
}

void DiskThreadWork::delDiskSlot(QString dir)
{
    if (!dir.isEmpty() && QFileInfo(dir).isDir()) {
        QDir folder(dir);
        // A link is removed as a link: what it points to stays.
        for (const QFileInfo &entry : folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
            QFile::remove(entry.filePath());
        // Only the folder itself, and only when it is empty: its parents stay.
        QDir().rmdir(folder.absolutePath());
    }
    emit diskWorkFinished();
}

DiskThreadWrap::DiskThreadWrap(QObject *parent) : QObject(parent)
{
    qRegisterMetaType<diskCallback>("diskCallback");
    qRegisterMetaType<facePicCallback>("facePicCallback");
    qRegisterMetaType<QList<QJsonObject>>("QList<QJsonObject>");
    m_thread = new QThread(this);
    m_work = new DiskThreadWork;
    connect(this, &DiskThreadWrap::saveDataSig, m_work, &DiskThreadWork::SaveDataSlot);
    connect(this, &DiskThreadWrap::getDataSig, m_work, &DiskThreadWork::GetDataSlot);
    connect(m_work, &DiskThreadWork::WriteFinished, this, &DiskThreadWrap::writeFinishedResp);
    connect(m_work, &DiskThreadWork::diskWorkFinished, this, &DiskThreadWrap::stopDiskWork);
    connect(this, &DiskThreadWrap::delDiskSig, m_work, &DiskThreadWork::delDiskSlot);
    m_work->moveToThread(m_thread);
    m_thread->start(QThread::currentThread()->priority());
    // The thread ends with the event loop at the latest, before the application object goes.
    if (QCoreApplication *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &DiskThreadWrap::stopDiskWork);
}

DiskThreadWrap::~DiskThreadWrap()
{
    stopDiskWork();
    // The worker goes once its thread has ended, so no job of it runs any more.
    delete m_work;
    m_work = nullptr;
}

DiskThreadWrap *DiskThreadWrap::instance()
{
    if (!s_instance)
        s_instance = new DiskThreadWrap(FaceOperateObj::shared());
    return s_instance;
}

void DiskThreadWrap::saveData(QJsonObject *record, const QString &path, diskCallback callback)
{
    std::unique_ptr<QJsonObject> owned(record);
    if (!owned || !isRunning()) {
        emit WriteFinishSig(path, false);
        return;
    }
    emit saveDataSig(*owned, path, callback);
}

void DiskThreadWrap::readData(const QStringList &paths, facePicCallback callback)
{
    if (isRunning())
        emit getDataSig(paths, callback);
}

void DiskThreadWrap::clearFolder(const QString &dir)
{
    if (isRunning())
        emit delDiskSig(dir);
}

bool DiskThreadWrap::isRunning() const
{
    return m_thread && m_thread->isRunning();
}

void DiskThreadWrap::writeFinishedResp(QString path, bool written)
{
    emit WriteFinishSig(path, written);
}

void DiskThreadWrap::stopDiskWork()
{
    if (!m_thread)
        return;
    QElapsedTimer clock;
    clock.start();
    m_thread->quit();
    m_thread->wait();
    qDebug() << "wait time:" << clock.elapsed();
}
