#include "face/library/kx_face_config_backup_data_base_dialog.h"

#include "app/language_text_table.h"
#include "face/library/face_pictures.h"
#include "app/resource_path.h"
#include "device/device_iteminfo.h"
#include "face/requests/face_operate_obj.h"
#include "widgets/kx_file_dialog.h"
#include "widgets/model_msg_helper.h"
#include "widgets/ss_tool_button.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QProgressBar>
#include <QStandardPaths>
#include <QToolButton>

using facelib::notice;

namespace {

int resultOf(const QJsonObject &data)
{
    const QJsonValue v = data.value(QStringLiteral("Result"));
    if (v.isArray())
        return v.toArray().isEmpty() ? -1 : v.toArray().first().toInt(-1);
    return v.isUndefined() ? -1 : v.toInt(-1);
}

qint64 numberOf(const QJsonValue &v)
{
    // An empty array names no number.
    const QJsonValue first = v.isArray() ? v.toArray().at(0) : v;
    return first.isDouble() ? first.toVariant().toLongLong() : -1;
}

}  // namespace

KXFaceConfigBackupDataBaseDialog::KXFaceConfigBackupDataBaseDialog(DeviceIteminfo *device, QWidget *parent)
    : Widget_DialogBase(parent), m_device(device)
{
    setObjectName(QStringLiteral("KXFaceConfigBackupDataBaseDialog"));
    setFixedSize(400, 40);
    auto *layout = new QHBoxLayout(this);
    m_selectBtn = new QToolButton(this);
    m_selectBtn->setObjectName(QStringLiteral("compareOPBtn"));
    m_selectBtn->setText(textById(Text::SelectFile));
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("m_ProgressBar"));
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_pauseBtn = new SSToolButton(this);
    m_pauseBtn->setObjectName(QStringLiteral("m_pBtnCancel"));
    m_pauseBtn->setMinimumSize(24, 24);
    layout->addWidget(m_selectBtn);
    layout->addWidget(m_progress, 1);
    layout->addWidget(m_pauseBtn);
    connect(m_selectBtn, &QToolButton::clicked, this, &KXFaceConfigBackupDataBaseDialog::OnBtnSelPathClick);
    connect(m_pauseBtn, &QToolButton::clicked, this, &KXFaceConfigBackupDataBaseDialog::OnBtnCancelClick);
    m_pauseBtn->setEnabled(false);
    setRunningIcon(false);
    if (FaceOperateObj *faces = FaceOperateObj::forDevice(device))
        connect(faces, &FaceOperateObj::DBOperatRespondProcess, this,
                &KXFaceConfigBackupDataBaseDialog::OnDBOperatRespondProcess);
    if (device) {
        connect(device, &DeviceIteminfo::AttendanceSearchFail, this,
                &KXFaceConfigBackupDataBaseDialog::OnSearchFail);
        connect(device, &DeviceIteminfo::sendConnectStatus, this,
                &KXFaceConfigBackupDataBaseDialog::recvDevConnectStatus);
    }
}

KXFaceConfigBackupDataBaseDialog::~KXFaceConfigBackupDataBaseDialog()
{
    m_importFile.close();
    // A backup not finished is dropped with its temporary file.
    m_backupFile.reset();
}

void KXFaceConfigBackupDataBaseDialog::setRunningIcon(bool running)
{
    m_pauseBtn->setSpriteStyle(
        pngResourcePath(running ? QStringLiteral("playback/Pause") : QStringLiteral("playback/Play")), 3, 48,
        6, 0);
}

void KXFaceConfigBackupDataBaseDialog::setProgress(qint64 done)
{
    if (m_DataBaseSize > 0)
        m_progress->setValue(int(qBound<qint64>(0, done * 100 / m_DataBaseSize, 100)));
}

QString KXFaceConfigBackupDataBaseDialog::fileMd5(const QString &path, qint64 *size)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *size = -1;
        return QString();
    }
    QCryptographicHash hash(QCryptographicHash::Md5);
    hash.addData(&file);
    *size = file.size();
    return QString::fromLatin1(hash.result().toHex().toUpper());
}

bool KXFaceConfigBackupDataBaseDialog::send(const QJsonObject &data)
{
    FaceOperateObj *faces = FaceOperateObj::forDevice(m_device);
    if (!faces ||
        !faces->OnOperateRsp(QJsonObject{{"msgType", "AI_maintainDB"}, {"data", data}}, m_device, this)) {
        fail(Text::TheDeviceHasNoFaceService);
        return false;
    }
    m_outstanding = true;
    return true;
}

void KXFaceConfigBackupDataBaseDialog::fail(Text::Id noticeId)
{
    notice(noticeId);
    m_running = false;
    m_outstanding = false;
    m_waitLogin = false;
    m_reconnected = false;
    m_importFile.close();
    // The temporary file goes; the chosen file keeps what it held.
    m_backupFile.reset();
    setRunningIcon(false);
    m_pauseBtn->setEnabled(false);
    m_selectBtn->setEnabled(true);
}

void KXFaceConfigBackupDataBaseDialog::OnBtnSelPathClick()
{
    KXFileDialog dialog(this);
    dialog.nameFilter = QStringLiteral("*.db");
    dialog.directory = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (m_mode == BackupMode) {
        dialog.acceptMode = QFileDialog::AcceptSave;
        dialog.exec();
        if (dialog.selectedFile.isEmpty()) {
            notice(Text::PleaseChooseAFileName);
            return;
        }
    } else {
        dialog.fileMode = QFileDialog::ExistingFiles;
        dialog.exec();
        if (dialog.selectedFiles.size() != 1) {
            notice(Text::PleaseChooseOneFaceDatabaseFile);
            return;
        }
    }
    startWithFile(dialog.selectedFiles.value(0, dialog.selectedFile));
}

void KXFaceConfigBackupDataBaseDialog::startWithFile(const QString &path)
{
    if (path.isEmpty() || m_outstanding)
        return;
    m_SelPath = path;
    m_progress->setValue(0);
    m_selectBtn->setEnabled(false);
    m_pauseBtn->setEnabled(true);
    m_running = true;
    setRunningIcon(true);
    if (m_mode == BackupMode)
        startBackup();
    else
        startUpLoad();
}

void KXFaceConfigBackupDataBaseDialog::OnBtnCancelClick()
{
    m_running = !m_running;
    setRunningIcon(m_running);
    // A reply still awaited sends the next request itself.
    if (!m_running || m_outstanding)
        return;
    if (m_reconnected) {
        // Continued after the device logged in again: a backup goes on after the bytes its
        // temporary file holds (the chosen file is replaced only once the backup is complete), an
        // import where the device says.
        m_reconnected = false;
        if (m_mode == BackupMode) {
            const qint64 held = m_backupFile ? m_backupFile->size() : -1;
            if (held < 0 || held > m_DataBaseSize) {
                fail(Text::TheFileCannotBeReadOr);
                return;
            }
            m_pos = held;
            setProgress(m_pos);
        } else {
            startUpLoad();
            return;
        }
    }
    if (m_mode == BackupMode)
        DoingBackupByPos();
    else
        DoingImportByPos();
}

void KXFaceConfigBackupDataBaseDialog::OnSearchFail()
{
    // Only a transfer waiting for an answer can have been stopped.
    if (!m_outstanding)
        return;
    notice(Text::TheDeviceStoppedTheTransfer);
    m_running = false;
    setRunningIcon(false);
    m_pauseBtn->setEnabled(false);
    m_waitLogin = true;
}

void KXFaceConfigBackupDataBaseDialog::recvDevConnectStatus(int status, bool, int)
{
    // Only a started, unfinished transfer whose answer was lost or stopped continues.
    if (status != DeviceIteminfo::Success || m_selectBtn->isEnabled() || (!m_waitLogin && !m_outstanding))
        return;
    notice(Text::TheDeviceIsBackPressPlay);
    // The request before the device went away will not be answered.
    m_outstanding = false;
    m_waitLogin = false;
    m_reconnected = true;
    m_running = false;
    setRunningIcon(false);
    m_pauseBtn->setEnabled(true);
}

void KXFaceConfigBackupDataBaseDialog::OnDBOperatRespondProcess(const QJsonObject &data, QObject *requester)
{
    // An answer of the session before the device logged in again is not followed: the transfer goes
    // on from what the file and the device hold once the user resumes it.
    if (requester != this || m_reconnected)
        return;
    m_outstanding = false;
    // The failure seen meanwhile was another request's: the transfer can be resumed.
    if (m_waitLogin) {
        m_waitLogin = false;
        m_pauseBtn->setEnabled(true);
    }
    const QString msgId = data.value(QStringLiteral("MsgId")).toString();
    if (msgId == QLatin1String("DataBase_Get_ZIV")) {
        const qint64 size = numberOf(data.value(QStringLiteral("FileSize")));
        m_deviceMd5 = data.value(QStringLiteral("MD5")).toString();
        if (size == 0) {
            fail(Text::TheDeviceHoldsNoFaceTo);
            return;
        }
        if (size < 0 || size > kMaxDatabase || m_deviceMd5.size() != 32) {
            fail(Text::TheDeviceSentAFaceDatabase);
            return;
        }
        m_DataBaseSize = size;
        m_pos = 0;
        DoingBackupByPos();
    } else if (msgId == QLatin1String("DataBase_Backup_ZIV")) {
        OnDoingBackup(data);
    } else if (msgId == QLatin1String("DataBase_StartUpload_ZIV")) {
        if (resultOf(data) != 0) {
            fail(Text::TheDeviceRefusedTheFaceDatabase);
            return;
        }
        const qint64 pos = numberOf(data.value(QStringLiteral("Pos")));
        if (pos < 0 || pos > m_DataBaseSize) {
            fail(Text::TheDeviceSentAFaceDatabase);
            return;
        }
        m_pos = pos;
        DoingImportByPos();
    } else if (msgId == QLatin1String("DataBase_DoingImport_ZIV")) {
        OnDoingImport(data);
    } else if (msgId == QLatin1String("DataBase_StopImport_ZIV")) {
        if (resultOf(data) != 0) {
            fail(Text::TheDeviceRefusedTheFaceDatabase);
            return;
        }
        m_importFile.close();
        m_progress->setValue(100);
        emit doneRequest(1, nullptr);
    }
}

void KXFaceConfigBackupDataBaseDialog::startBackup()
{
    m_backupFile = std::make_unique<QSaveFile>(m_SelPath);
    m_backupHash.reset();
    if (!m_backupFile->open(QIODevice::WriteOnly)) {
        fail(Text::TheBackupFileCannotBeCreated);
        return;
    }
    send(QJsonObject{{"MsgId", "DataBase_Get_ZIV"}, {"OpType", 0}});
}

void KXFaceConfigBackupDataBaseDialog::DoingBackupByPos()
{
    if (m_pos >= m_DataBaseSize) {
        const QString digest = QString::fromLatin1(m_backupHash.result().toHex());
        if (!m_backupFile || m_backupFile->size() != m_DataBaseSize ||
            digest.compare(m_deviceMd5, Qt::CaseInsensitive) != 0) {
            fail(Text::TheBackupDoesNotMatchThe);
            return;
        }
        if (!m_backupFile->commit()) {
            m_backupFile.reset();
            fail(Text::TheFileCannotBeReadOr);
            return;
        }
        m_backupFile.reset();
        m_progress->setValue(100);
        emit doneRequest(1, nullptr);
        return;
    }
    if (!m_running)
        return;
    const qint64 chunk = qMin(kChunk, m_DataBaseSize - m_pos);
    send(QJsonObject{{"MsgId", "DataBase_Backup_ZIV"}, {"OpType", 1}, {"Pos", m_pos}, {"Size", chunk}});
}

void KXFaceConfigBackupDataBaseDialog::OnDoingBackup(const QJsonObject &data)
{
    if (resultOf(data) != 0) {
        fail(Text::TheDeviceRefusedTheFaceRequest);
        return;
    }
    const QByteArray bytes = QByteArray::fromBase64(data.value(QStringLiteral("Data")).toString().toLatin1());
    const qint64 asked = qMin(kChunk, m_DataBaseSize - m_pos);
    // An empty or oversized chunk would never end or overrun the file.
    if (bytes.isEmpty() || bytes.size() > asked) {
        fail(Text::TheDeviceSentAFaceDatabase);
        return;
    }
    if (!m_backupFile || m_backupFile->write(bytes) != bytes.size()) {
        fail(Text::TheFileCannotBeReadOr);
        return;
    }
    m_backupHash.addData(bytes);
    m_pos += bytes.size();
    setProgress(m_pos);
    DoingBackupByPos();
}

void KXFaceConfigBackupDataBaseDialog::startUpLoad()
{
    if (!m_device || !m_device->loggedIn) {
        fail(Text::TheDeviceIsNotLoggedIn);
        return;
    }
    qint64 size = 0;
    const QString digest = fileMd5(m_SelPath, &size);
    if (size <= 0 || size > kMaxDatabase) {
        fail(Text::TheFileCannotBeReadOr);
        return;
    }
    m_importFile.close();
    m_importFile.setFileName(m_SelPath);
    if (!m_importFile.open(QIODevice::ReadOnly)) {
        fail(Text::TheFileCannotBeReadOr);
        return;
    }
    m_DataBaseSize = size;
    qDebug() << "face database import of" << size << "bytes";
    send(QJsonObject{
        {"MsgId", "DataBase_StartUpload_ZIV"}, {"OpType", 2}, {"FileSize", size}, {"MD5", digest}});
}

void KXFaceConfigBackupDataBaseDialog::DoingImportByPos()
{
    if (!m_running || !m_importFile.isOpen())
        return;
    if (m_pos >= m_DataBaseSize) {
        send(QJsonObject{{"MsgId", "DataBase_StopImport_ZIV"}, {"OpType", 4}});
        return;
    }
    if (!m_importFile.seek(m_pos)) {
        fail(Text::TheFileCannotBeReadOr);
        return;
    }
    const QByteArray bytes = m_importFile.read(kChunk);
    if (bytes.isEmpty()) {
        fail(Text::TheFileCannotBeReadOr);
        return;
    }
    send(QJsonObject{{"MsgId", "DataBase_DoingImport_ZIV"},
                     {"OpType", 3},
                     {"Pos", m_pos},
                     {"Size", bytes.size()},
                     {"Data", QString::fromLatin1(bytes.toBase64())}});
}

void KXFaceConfigBackupDataBaseDialog::OnDoingImport(const QJsonObject &data)
{
    if (resultOf(data) != 0) {
        fail(Text::TheDeviceRefusedTheFaceDatabase);
        return;
    }
    const qint64 pos = numberOf(data.value(QStringLiteral("Pos")));
    // The device must move forward within the file.
    if (pos <= m_pos || pos > m_DataBaseSize) {
        fail(Text::TheDeviceSentAFaceDatabase);
        return;
    }
    m_pos = pos;
    setProgress(m_pos);
    DoingImportByPos();
}
