#include "files/page/file_management_work.h"

#include "app/language_text_table.h"
#include "app/model_app_config.h"
#include "device/device_iteminfo.h"
#include "device/events/kx_receivers.h"
#include "device/events/kx_result_event.h"
#include "device/events/q_dev_data_event.h"
#include "device/kx_dev.h"
#include "files/media_file_names.h"
#include "tree/kx_item_data.h"
#include "widgets/model_msg_helper.h"
#include "widgets/waiting_dialog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>
#include <QTimer>

namespace {

QString extensionOf(const QString &path)
{
    const int dot = path.lastIndexOf('.');
    return dot < 0 ? QString() : path.mid(dot);
}

// Runs on a thread of the device layer: hands a copy of the progress text to the owner.
void onConversionProgress(const char *text, void *user)
{
    KxReceivers::post(ReceiverId(reinterpret_cast<quintptr>(user)),
                      new QDevDataEvent(KxEventType::FileConversionProgress, text, nullptr));
}

// The receiver of one conversion's progress reports: hands them to the work, which takes them only
// while that conversion is its running one.
class ConversionReceiver : public QObject {
public:
    explicit ConversionReceiver(FileManagementWork *work) : QObject(work), m_work(work) {}

protected:
    void customEvent(QEvent *event) override
    {
        if (int(event->type()) != KxEventType::FileConversionProgress)
            return;
        auto *data = static_cast<QDevDataEvent *>(event);
        m_work->conversionProgress(this, QByteArray(data->data ? data->data : ""));
    }

private:
    FileManagementWork *m_work;
};

QString fileNames(const QStringList &paths)
{
    QStringList names;
    for (const QString &path : paths)
        names << QFileInfo(path).fileName();
    return names.join(QStringLiteral(", "));
}

}  // namespace

// ---- worker thread ---------------------------------------------------------------------------------

void FileCopyWorker::doCopy(const QString &from, const QString &to)
{
    QStringList failed;
    // An existing target is never replaced: the copy fails and says so.
    if (!QFile::copy(from, to))
        failed << from;
    emit workFinished(failed);
}

void FileCopyWorker::doCopFileToDir(const QStringList &from, const QString &to)
{
    QStringList failed;
    const QString folder = QDir(to).absolutePath();
    for (const QString &source : from) {
        if (!QFile::copy(source, folder + '/' + QFileInfo(source).fileName()))
            failed << source;
    }
    emit workFinished(failed);
}

void FileCopyWorker::doRemove(const QStringList &remove, bool ft_record)
{
    QStringList removed;
    QStringList failed;
    for (const QString &path : remove) {
        if (!QFile::remove(path) && QFileInfo::exists(path)) {
            failed << path;
            continue;
        }
        removed << path;
        if (ft_record) {
            const QString cover = replacePictureSuffix(path, false);
            if (cover != path && QFileInfo::exists(cover))
                QFile::remove(cover);
        }
    }
    emit removeWorkFinished(removed, failed);
}

void FileCopyWorker::doSearchFile(const KXFileSearch &search_, const MediaRoots &roots)
{
    emit searchFinished(searchMediaFiles(search_, roots));
}

// ---- owner on the GUI thread -------------------------------------------------------------------------

FileManagementWork::FileManagementWork(const Model_AppConfig &config, Model_MsgHelper &notices,
                                       QObject *parent)
    : QObject(parent),
      m_config(config),
      m_notices(notices),
      m_thread(new QThread(this)),
      m_worker(new FileCopyWorker),
      m_stallTimer(new QTimer(this))
{
    // A conversion that goes quiet ends as failed: the waiting dialog never stays for good.
    m_stallTimer->setSingleShot(true);
    connect(m_stallTimer, &QTimer::timeout, this, [this] {
        if (m_conversion)
            conversionFinished(false);
    });
    registerFileSearchType();
    qRegisterMetaType<MediaRoots>("MediaRoots");
    connect(m_worker, &FileCopyWorker::workFinished, this, &FileManagementWork::doCopyFinished);
    connect(m_worker, &FileCopyWorker::removeWorkFinished, this, &FileManagementWork::doRemoveFinished);
    connect(m_worker, &FileCopyWorker::searchFinished, this, &FileManagementWork::doSearchFinished);
    connect(this, &FileManagementWork::removeFile, m_worker, &FileCopyWorker::doRemove);
    connect(this, &FileManagementWork::addCopyFile, m_worker, &FileCopyWorker::doCopy);
    connect(this, &FileManagementWork::searchRequest, m_worker, &FileCopyWorker::doSearchFile);
    connect(this, &FileManagementWork::addCopyFileToDir, m_worker, &FileCopyWorker::doCopFileToDir);
    m_worker->moveToThread(m_thread);
}

FileManagementWork::~FileManagementWork()
{
    if (m_thread->isRunning()) {
        m_thread->quit();
        m_thread->wait();
    }
    delete m_worker;
    if (m_convertDevice && m_convertJob.instance)
        m_convertDevice->destroyInstance(m_convertJob);
    m_convertDevice = nullptr;
    m_convertJob = VendorJob();
    delete m_wait.data();
}

bool FileManagementWork::threadRunning() const
{
    return m_thread->isRunning();
}

void FileManagementWork::notice(const QString &text, bool success, int type)
{
    Model_MsgHelper *helper = &m_notices;
    if (success && type != 0)
        helper->showTypedMessage(text, type, true, false, 3000, true);
    else
        helper->showNotice(text, success ? NoticeKind::Success : NoticeKind::Error);
}

void FileManagementWork::startThread()
{
    if (!m_thread->isRunning())
        m_thread->start(QThread::InheritPriority);
}

void FileManagementWork::copyFiles(const QStringList &files, bool fromRecordings)
{
    if (files.size() < 2)
        return;
    m_copyRecordings = fromRecordings;
    if (fromRecordings && files.size() < 3 && extensionOf(files.first()) != extensionOf(files.last())) {
        if (m_deletedChannels) {
            notice(textById(Text::RecordingsOfDeletedChannelsCannotBe), false);
            return;
        }
        m_target = files.last();
        if (startConversion(files.first(), files.last()))
            showWaitingDialog();
        else
            notice(textById(Text::TheRecordingCouldNotBeConverted), false);
        return;
    }
    startThread();
    if (files.size() == 2) {
        m_target = files.last();
        emit addCopyFile(files.first(), files.last());
    } else {
        const QString folder = files.last();
        m_target = QDir(folder).absolutePath() + '/' + QFileInfo(files.first()).fileName();
        emit addCopyFileToDir(files.mid(0, files.size() - 1), folder);
    }
    showWaitingDialog();
}

void FileManagementWork::removeFiles(const QStringList &files, bool ft_record)
{
    if (files.isEmpty())
        return;
    startThread();
    emit removeFile(files, ft_record);
    showWaitingDialog();
}

void FileManagementWork::searchFiles(const KXFileSearch &search)
{
    // The roots are read here, on the GUI thread, where the settings live.
    const MediaRoots roots{m_config.pictureDirectory(), m_config.videoDirectory()};
    startThread();
    emit searchRequest(search, roots);
    showWaitingDialog();
}

bool FileManagementWork::startConversion(const QString &source, const QString &target)
{
    m_convertDevice = nullptr;
    m_convertJob = VendorJob();
    endConversionReceiver();
    const quint32 channelId = QFileInfo::exists(source) ? channelIdOfMediaFile(source) : 0;
    if (!m_groupItem || channelId == 0)
        return false;
    kxChannelData *channel = nullptr;
    for (kxItemData *child : m_groupItem->children()) {
        if (child->m_nId == channelId) {
            channel = qobject_cast<kxChannelData *>(child);
            break;
        }
    }
    DeviceIteminfo *info = channel ? deviceOfChannel(channel) : nullptr;
    kxDev *device = info ? info->device() : nullptr;
    if (!device || !info->loggedIn)
        return false;
    QJsonObject request;
    request.insert(QStringLiteral("source file"), source);
    request.insert(QStringLiteral("target file"), target);
    const QByteArray json = QJsonDocument(request).toJson(QJsonDocument::Indented);
    // Each conversion has a receiver of its own: reports of an ended one never reach a later job.
    auto *receiver = new ConversionReceiver(this);
    void *user = reinterpret_cast<void *>(quintptr(KxReceivers::idOf(receiver)));
    const VendorJob job = device->startConvertFile(json.constData(), &onConversionProgress, user);
    if (!job.instance) {
        delete receiver;
        return false;
    }
    m_conversion = receiver;
    m_convertDevice = device;
    m_convertJob = job;
    m_stallTimer->start(m_stallMs);
    return true;
}

void FileManagementWork::endConversionReceiver()
{
    m_stallTimer->stop();
    // Deleted at once: the registry then drops whatever the device layer still posts to it.
    delete m_conversion.data();
}

void FileManagementWork::conversionProgress(QObject *conversion, const QByteArray &text)
{
    if (!conversion || conversion != m_conversion)
        return;
    m_stallTimer->start(m_stallMs);
    const QJsonObject object = QJsonDocument::fromJson(text).object();
    if (object.isEmpty()) {
        conversionFinished(false);
        return;
    }
    const int progress = object.value(QStringLiteral("progress")).toInt();
    if (progress == 100)
        conversionFinished(true);
    else if (progress < 0)
        conversionFinished(false);
}

void FileManagementWork::conversionFinished(bool success)
{
    // Called from the receiver's own delivery: it goes once control is back in the event loop.
    m_stallTimer->stop();
    if (m_conversion) {
        KxReceivers::withdraw(m_conversion);
        m_conversion->deleteLater();
        m_conversion = nullptr;
    }
    finishWork();
    if (!m_convertDevice || !m_convertJob.instance)
        return;
    m_convertDevice->destroyInstance(m_convertJob);
    m_convertDevice = nullptr;
    m_convertJob = VendorJob();
    if (success)
        notice(m_target, true, 2);
    else
        notice(textById(Text::TheRecordingCouldNotBeConverted), false);
}

void FileManagementWork::doCopyFinished(const QStringList &failed)
{
    finishWork();
    if (failed.isEmpty())
        notice(m_target, true, m_copyRecordings ? 2 : 1);
    else
        notice(textById(Text::TheseFilesCouldNotBeCopied).arg(fileNames(failed)), false);
}

void FileManagementWork::doRemoveFinished(const QStringList &removed, const QStringList &failed)
{
    finishWork();
    emit removeFileFinished(removed);
    if (failed.isEmpty())
        notice(textById(Text::TheFilesWereDeleted), true);
    else
        notice(textById(Text::TheseFilesCouldNotBeDeleted).arg(fileNames(failed)), false);
}

void FileManagementWork::doSearchFinished(const QStringList &found)
{
    finishWork();
    emit searchFinishedRequest(found);
}

void FileManagementWork::showWaitingDialog()
{
    if (m_wait)
        return;
    auto *wait = new WaitingDialog(nullptr, 1);
    m_wait = wait;
    wait->move(m_waitCenter - QPoint(wait->width() / 2, wait->height() / 2));
    wait->startMovie();
    // The job's end closes it; the page takes no input meanwhile.
    wait->exec();
}

void FileManagementWork::finishWork()
{
    if (m_wait) {
        WaitingDialog *wait = m_wait;
        m_wait = nullptr;
        wait->stopMovie();
        wait->done(0);
        wait->deleteLater();
    }
    if (m_thread->isRunning()) {
        m_thread->quit();
        m_thread->wait();
    }
}
