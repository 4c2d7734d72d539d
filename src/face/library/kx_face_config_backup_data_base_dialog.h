// Backup and import of a device's face database ("AI_maintainDB"): the database file travels in
// chunks of at most 2048000 bytes, one request at a time, checked by its MD5. Every size and
// position the device names is checked against the file before it is used; a refused step or a
// file that does not match ends the transfer with a notice and the dialog ready to start again.
// A backup is written to a temporary file beside the chosen one, which replaces it only once the
// whole database has arrived and matches its MD5: a failed, stopped or killed backup leaves an
// earlier file of that name as it was.
#pragma once

#include "app/text_ids.h"
#include "widgets/widget_dialog_base.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonObject>
#include <QPointer>
#include <QSaveFile>

#include <memory>

class DeviceIteminfo;
class QProgressBar;
class QToolButton;
class SSToolButton;

class KXFaceConfigBackupDataBaseDialog : public Widget_DialogBase {
    Q_OBJECT
public:
    enum Mode { BackupMode = 1, ImportMode = 2 };
    static constexpr qint64 kChunk = 2048000;
    static constexpr qint64 kMaxDatabase = 64 * 1024 * 1024;

    KXFaceConfigBackupDataBaseDialog(DeviceIteminfo *device, QWidget *parent = nullptr);
    ~KXFaceConfigBackupDataBaseDialog() override;

    void setOperateMode(int mode) { m_mode = mode; }
    // Starts with a file already chosen (what the select button does after the file dialog).
    void startWithFile(const QString &path);
    QToolButton *selectButton() const { return m_selectBtn; }
    SSToolButton *pauseButton() const { return m_pauseBtn; }
    QProgressBar *progressBar() const { return m_progress; }
    bool isRunning() const { return m_running; }
    // A request sent and its answer not yet in.
    bool awaitingAnswer() const { return m_outstanding; }

    static QString fileMd5(const QString &path, qint64 *size);

private slots:
    void OnBtnSelPathClick();
    void OnBtnCancelClick();
    void OnDBOperatRespondProcess(const QJsonObject &data, QObject *requester);
    void OnSearchFail();
    void recvDevConnectStatus(int status, bool secondLogin, int loginType);

private:
    bool send(const QJsonObject &data);
    void startBackup();
    void DoingBackupByPos();
    void OnDoingBackup(const QJsonObject &data);
    void startUpLoad();
    void DoingImportByPos();
    void OnDoingImport(const QJsonObject &data);
    void fail(Text::Id noticeId);
    void setRunningIcon(bool running);
    void setProgress(qint64 done);

    QPointer<DeviceIteminfo> m_device;
    int m_mode = BackupMode;
    QString m_SelPath;
    bool m_running = false;
    bool m_outstanding = false;
    // A failure stopped the transfer: the button waits for the device to log in again, or for the
    // answer to this dialog's own request (the failure was then another request's).
    bool m_waitLogin = false;
    // The device logged in again: the next resume starts from what the device and the file hold.
    bool m_reconnected = false;
    qint64 m_DataBaseSize = 0;
    QString m_deviceMd5;
    qint64 m_pos = 0;
    QFile m_importFile;
    // The backup under way and the digest of what it holds so far.
    std::unique_ptr<QSaveFile> m_backupFile;
    QCryptographicHash m_backupHash{QCryptographicHash::Md5};
    QToolButton *m_selectBtn;
    QProgressBar *m_progress;
    SSToolButton *m_pauseBtn;
};
