// The configuration page's command messages that a browser page cannot do itself: remote tests,
// firmware upgrade, file choosers, table export, simple commands, direct queries and
// the channel parameter files.
#include "webconfig/kx_web_page.h"

#include "device/dev_base.h"
#include "device/device_iteminfo.h"
#include "device/events/kx_receivers.h"
#include "device/kx_dev_wrap.h"
#include "vendors/vendor_records.h"
#include "remoteconfig/web_write_file.h"
#include "users/rights_guard.h"
#include "webconfig/kx_web_view.h"
#include "webconfig/web_client_def.h"
#include "webconfig/web_device_reports.h"
#include "webconfig/web_messages.h"
#include "widgets/kx_file_dialog.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>

using namespace webmsg;

namespace {

Json::Value toJson(const QJsonObject &o, bool *ok)
{
    const QByteArray text = QJsonDocument(o).toJson(QJsonDocument::Compact);
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value out;
    std::string errors;
    *ok = reader->parse(text.constData(), text.constData() + text.size(), &out, &errors);
    return out;
}

std::string compactText(const Json::Value &v)
{
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    builder["emitUTF8"] = true;
    return Json::writeString(builder, v);
}

QString textOf(const Json::Value &v)
{
    return v.isString() ? QString::fromStdString(v.asString()) : QString();
}

}  // namespace

void kxWebPage::remoteTest(QJsonObject val)
{
    if (!deviceUsable())
        return;
    const int msgId = val.value(QStringLiteral("msgID")).toInt();
    const int subType = val.value(QStringLiteral("SubType")).toInt();
    bool ok = true;
    switch (msgId) {
        case kMsgRemoteTest:
            runRemoteTest(val, subType);
            return;
        case kMsgUpgrade: {
            const Json::Value msg = toJson(val, &ok);
            if (!ok)
                return;
            Json::Value reply(Json::objectValue);
            reply["Code"] = 0;
            remoteUpgradeMsg(reply, msg, subType);
            sendMsgToWeb(kMainUpgrade, subType, reply, 0);
            return;
        }
        case kMsgDirectQuery: {
            const Json::Value msg = toJson(val, &ok);
            if (!ok)
                return;
            m_directQueryTime.start();
            queryDirectJson(msg["Data"]);
            return;
        }
        case kMsgBackupChooser:
            backupChooser(subType);
            return;
        default:
            break;
    }
    const Json::Value data = toJson(val.value(QStringLiteral("Data")).toObject(), &ok);
    if (!ok)
        return;
    switch (msgId) {
        case kMsgExcel:
            exportExcel(data, subType);
            return;
        case kMsgSimpleCommand: {
            const int main = data["CmdMainType"].isIntegral() ? data["CmdMainType"].asInt() : 0;
            const int sub = data["CmdSubType"].isIntegral() ? data["CmdSubType"].asInt() : 0;
            // Reboot, restore and the like change the device: the device right of the user now. The
            // status page's asks for the device's and channels' state only read it.
            const bool statusRead = main == webreports::kDeviceStatus || main == webreports::kChannelStatus;
            if (!statusRead && !userrights::check(userrights::Feature::Devices))
                return;
            if (kxDevWrap *relay = kxDevWrap::instance())
                relay->sendSimpleMsg(m_relayKind, m_item->device()->sdkSession(), sub, main, this);
            return;
        }
        case kMsgChannelFile:
            channelParamFiles(data, subType);
            return;
        default:
            return;
    }
}

void kxWebPage::runRemoteTest(const QJsonObject &msg, int subType)
{
    devBase *dev = m_item->device();
    if (m_remoteTestId) {
        dev->releaseRemoteTest(m_remoteTestId);
        m_remoteTestId = 0;
    }
    bool ok = true;
    Json::Value test = toJson(
        msg.value(QStringLiteral("Data")).toObject().value(QStringLiteral("RemoteTestData")).toObject(), &ok);
    if (!ok)
        test = Json::Value(Json::objectValue);
    if (!m_relaySet) {
        m_relay = webrequests::RelayAccount::fromSettings();
    }
    if (webrequests::applyRelayAccount(test, m_relay) == webrequests::RelayOutcome::NoRelay) {
        // The page asked for the installation's relay account and none is configured: the page
        // says so instead of the device trying an account that does not exist.
        Json::Value reply(Json::objectValue);
        reply["Code"] = 3;
        reply["Error"] = "no relay account";
        sendMsgToWeb(kMainRemoteTest, subType, reply, 0);
        return;
    }
    Json::StreamWriterBuilder builder;
    builder["emitUTF8"] = true;
    RemoteTestRequest request;
    request.code = subType;
    request.json = QString::fromStdString(Json::writeString(builder, test));
    request.receiver = this;
    m_remoteTestId = dev->startRemoteTest(request);
    if (!m_remoteTestId) {
        Json::Value reply(Json::objectValue);
        reply["Code"] = 3;
        reply["Error"] = "not started";
        sendMsgToWeb(kMainRemoteTest, subType, reply, 0);
    }
}

void kxWebPage::remoteUpgradeMsg(Json::Value &reply, const Json::Value &msg, int subType)
{
    devBase *dev = m_item->device();
    const Json::Value &data = msg["Data"];
    switch (subType) {
        case 37: {
            const QString hint = textOf(data["FilePath"]);
            QString path;
            if (selectUpgradeFile(path, hint) == 0)
                reply["Data"] = path.toStdString();
            return;
        }
        case 38: {
            if (!userrights::check(userrights::Feature::Devices)) {
                reply["Code"] = 3;
                reply["status"] = "not started";
                reply["Error"] = "no right";
                return;
            }
            if (m_upgradeId) {
                dev->stopUpgrade(m_upgradeId);
                m_upgradeId = 0;
            }
            const QString path = textOf(data["FilePath"]);
            // Only a file the user chose in this page's dialog is sent to the device.
            if (data["FilePath"].isNull() || !m_chosen.isChosenFile(path)) {
                reply["Code"] = 3;
                return;
            }
            Json::Value request(Json::objectValue);
            request["file name"] = path.toStdString();
            request["file type"] =
                webUpgradeFileType(msg["Filetype"].isIntegral() ? msg["Filetype"].asInt() : 0).toStdString();
            request["channel"] = webrequests::upgradeChannelList(data).toStdString();
            request["sleep time"] = msg["time_sleep"].isIntegral() ? msg["time_sleep"].asInt() : 0;
            const std::string text = compactText(request);
            UpgradeRequest r;
            r.json = text.c_str();
            r.receiver = this;
            r.context = this;
            m_upgradeId = dev->startUpgrade(r);
            reply["Code"] = 3;
            // "do in callback" only when the device took the upgrade: progress follows then.
            if (m_upgradeId)
                reply["status"] = "do in callback";
            else
                reply["status"] = "not started";
            return;
        }
        case 39:
            // Stopping an upgrade changes the device as starting one does.
            if (!userrights::check(userrights::Feature::Devices)) {
                reply["Code"] = 3;
                reply["Error"] = "no right";
                return;
            }
            if (m_upgradeId) {
                dev->stopUpgrade(m_upgradeId);
                m_upgradeId = 0;
                reply["Code"] = 0;
            } else {
                reply["Code"] = 3;
            }
            return;
        default:
            return;
    }
}

int kxWebPage::selectUpgradeFile(QString &path, const QString &hint)
{
    QString filter;
    if (hint == QLatin1String("csv"))
        filter = QStringLiteral("*.csv");
    else if (!hint.isEmpty())
        filter = hint;
    else
        filter = m_clientType != 0 ? QStringLiteral("*.sw") : QStringLiteral("*.sw *.bin");
    KXFileDialog dialog;
    dialog.fileMode = QFileDialog::ExistingFile;
    dialog.directory = QDir::homePath();
    dialog.nameFilter = filter;
    dialog.exec();
    if (dialog.selectedFiles.isEmpty())
        return -1;
    path = dialog.selectedFiles.first();
    m_chosen.addFile(path);
    return 0;
}

void kxWebPage::backupChooser(int subType)
{
    Json::Value data(Json::objectValue);
    data["Code"] = 1;
    if (subType == 55 || subType == 56) {
        KXFileDialog dialog;
        dialog.directory = QDir::homePath();
        if (subType == 56) {
            dialog.fileMode = QFileDialog::ExistingFile;
        } else {
            dialog.fileMode = QFileDialog::Directory;
            dialog.optionEnabled = true;
            dialog.option = QFileDialog::ShowDirsOnly;
        }
        dialog.exec();
        if (!dialog.selectedFiles.isEmpty()) {
            const QString chosen = dialog.selectedFiles.first();
            if (subType == 56)
                m_chosen.addFile(chosen);
            else
                m_chosen.addFolder(chosen);
            data["Code"] = 0;
            data["Path"] = chosen.toStdString();
        }
    }
    sendMsgToWeb(kMainChooser, subType, data, 0);
}

void kxWebPage::exportExcel(const Json::Value &data, int subType)
{
    Json::Value result(Json::objectValue);
    result["Code"] = 1;
    if (!data["Path"].isNull() && !data["FileName"].isNull() && !data["FileData"].isNull()) {
        const QString folder = textOf(data["Path"]);
        QString name = textOf(data["FileName"]);
        const int dot = name.indexOf(QLatin1Char('.'));
        if (dot >= 0)
            name = name.left(dot);
        // The workbook goes only into a folder the user chose, under a plain name.
        if (m_chosen.isChosenFolder(folder) && webrequests::isPlainFileName(name) &&
            webrequests::writeTableWorkbook(data, folder + QLatin1Char('/') + name + QStringLiteral(".xlsx")))
            result["Code"] = 0;
    }
    sendMsgToWeb(kMainExcel, subType, result, 0);
}

void kxWebPage::queryDirectJson(const Json::Value &data)
{
    if (m_directQueryId && deviceUsable()) {
        m_item->device()->asyncStopParamJson(m_directQueryId);
        m_directQueryId = 0;
    }
    // Reads and changes share this channel and the device carries out any change it is sent: one
    // that is not a read needs the device right of the user now.
    if (!webrequests::isReadQuery(data["param"]) && !userrights::check(userrights::Feature::Devices)) {
        Json::Value msg(Json::objectValue);
        msg["MainType"] = Json::UInt(kMainDirectQuery);
        msg["SubType"] = 0u;
        Json::Value failed(Json::objectValue);
        failed["msgType"] = data["param"]["msgType"].isString() ? data["param"]["msgType"] : Json::Value("");
        failed["result"] = "failed";
        failed["Error"] = "no right";
        msg["Data"] = failed;
        m_view->sendMsg(msg);
        return;
    }
    const std::string text = compactText(data["param"]);
    AsyncParamRequest request;
    request.json = text.c_str();
    request.length = int32_t(text.size());
    request.replyCallback = reinterpret_cast<void (*)()>(&kxWebPage::directQueryReply);
    request.user = reinterpret_cast<void *>(uintptr_t(KxReceivers::idOf(this)));
    m_directQueryId = m_item->device()->asyncQueryParamJson(request);
}

void kxWebPage::channelParamFiles(const Json::Value &data, int subType)
{
    // Files go only where the user chose in this page's dialogs: the export's folder, the import's
    // file; a path the page's script made up is refused before the device hears of it.
    const Json::Value &request = data["data"];
    const QString path = textOf(request["filePath"]);
    if (subType == webWriteFile::kExportMessage) {
        if (!m_chosen.isChosenFolder(path)) {
            Json::Value refused(Json::objectValue);
            refused["Error"] = "folder not chosen";
            writeFileSlot(subType, refused);
            return;
        }
        m_files->exportToFile(data, subType, 429, m_item->device());
    } else if (subType == webWriteFile::kImportMessage) {
        if (!userrights::check(userrights::Feature::Devices)) {
            Json::Value refused(Json::objectValue);
            refused["Error"] = "no right";
            writeFileSlot(subType, refused);
            return;
        }
        if (!m_chosen.isChosenFile(path)) {
            Json::Value refused(Json::objectValue);
            refused["Error"] = "file not chosen";
            writeFileSlot(subType, refused);
            return;
        }
        m_files->importFromFile(data, subType, 429, m_item->device(), false);
    }
}
