// The slow file jobs of the file management page: copying found snapshots and recordings to a file
// or folder, deleting them (a recording with its cover picture), and the folder search. Each job
// runs on a worker thread of its own while a waiting animation covers the page; a recording saved
// under another extension is converted by the device layer instead of copied. Every failure is
// reported as a failure.
#pragma once

#include "device/dev_base.h"
#include "files/media_file_search.h"
#include "tree/kx_item_data.h"
#include "widgets/waiting_dialog.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QStringList>

class QThread;
class QTimer;

// Lives on the worker thread; touches only the file system.
class FileCopyWorker : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    // The sources that could not be copied.
    void workFinished(const QStringList &failed);
    void removeWorkFinished(const QStringList &removed, const QStringList &failed);
    void searchFinished(const QStringList &found);

public slots:
    void doRemove(const QStringList &remove, bool ft_record);
    void doCopy(const QString &from, const QString &to);
    void doCopFileToDir(const QStringList &from, const QString &to);
    void doSearchFile(const KXFileSearch &search_, const MediaRoots &roots);
};
Q_DECLARE_METATYPE(MediaRoots)

class Model_AppConfig;
class Model_MsgHelper;

class FileManagementWork : public QObject {
    Q_OBJECT
public:
    // Reads the media folders from the configuration and tells the notices what the jobs did.
    FileManagementWork(const Model_AppConfig &config, Model_MsgHelper &notices, QObject *parent = nullptr);
    ~FileManagementWork() override;

    // [source, target file] or [source 1, ..., source n, target folder].
    void copyFiles(const QStringList &files, bool fromRecordings);
    void removeFiles(const QStringList &files, bool ft_record);
    void searchFiles(const KXFileSearch &search);

    void setGroupItem(kxItemData *item) { m_groupItem = item; }
    void setDeletedChannelsMode(bool on) { m_deletedChannels = on; }
    bool deletedChannelsMode() const { return m_deletedChannels; }
    void setWaitCenter(const QPoint &center) { m_waitCenter = center; }

    bool isBusy() const { return m_wait != nullptr; }
    bool threadRunning() const;
    WaitingDialog *waitingDialog() const { return m_wait; }
    bool conversionRunning() const { return m_convertDevice != nullptr; }
    // A conversion that reports no progress for this long has failed (its waiting dialog has no
    // close button).
    static constexpr int kConversionStallMs = 60000;
    void setConversionStallMs(int ms) { m_stallMs = ms; }
    // A progress report of one conversion (its own receiver hands it on): taken only while that
    // conversion runs, else dropped.
    void conversionProgress(QObject *conversion, const QByteArray &text);

signals:
    // The paths really removed (the grid drops only these).
    void removeFileFinished(const QStringList &removed);
    void removeFile(const QStringList &files, bool ft_record);
    void searchRequest(const KXFileSearch &search, const MediaRoots &roots);
    void searchFinishedRequest(const QStringList &found);
    void addCopyFile(const QString &from, const QString &to);
    void addCopyFileToDir(const QStringList &from, const QString &to);

private slots:
    void doCopyFinished(const QStringList &failed);
    void doRemoveFinished(const QStringList &removed, const QStringList &failed);
    void doSearchFinished(const QStringList &found);

private:
    const Model_AppConfig &m_config;
    Model_MsgHelper &m_notices;
    bool startConversion(const QString &source, const QString &target);
    void showWaitingDialog();
    void finishWork();
    void conversionFinished(bool success);
    void notice(const QString &text, bool success, int type = 0);
    void startThread();

    QThread *m_thread;
    QPointer<WaitingDialog> m_wait;
    FileCopyWorker *m_worker;
    bool m_copyRecordings = false;
    bool m_deletedChannels = false;
    QPoint m_waitCenter;
    QString m_target;
    QPointer<devBase> m_convertDevice;
    VendorJob m_convertJob;
    // The receiver of the running conversion's progress; it goes when the conversion ends, so a
    // late report reaches nobody.
    QPointer<QObject> m_conversion;
    QTimer *m_stallTimer;
    int m_stallMs = kConversionStallMs;
    void endConversionReceiver();
    QPointer<kxItemData> m_groupItem;
};
