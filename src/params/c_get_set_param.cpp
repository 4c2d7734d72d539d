#include "params/c_get_set_param.h"

#include "app/model_app_config.h"
#include "params/param_registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstring>

KX_REGISTER_PARAM_PAGE(161121, CGetSetParam)

namespace {

struct BackupPaths {
    std::mutex lock;
    QString exportFolder;
    std::set<QString> allowed;
};

BackupPaths &backupPaths()
{
    static BackupPaths *paths = new BackupPaths;
    return *paths;
}

// Absolute, normalised path with symbolic links resolved as far as the path exists.
QString backupResolvedPath(const QString &path)
{
    QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    if (!canonical.isEmpty())
        return canonical;
    const QString dir = QFileInfo(info.absolutePath()).canonicalFilePath();
    if (dir.isEmpty())
        return QDir::cleanPath(info.absoluteFilePath());
    return dir + QLatin1Char('/') + info.fileName();
}

// A plain file name: no folder part, nothing that walks up.
bool backupPlainName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QChar(0));
}

}  // namespace

CGetSetParam::CGetSetParam() : backupBlock(kBlockSize, 0) {}

CGetSetParam::~CGetSetParam() = default;

void CGetSetParam::setExportFolder(const QString &folder)
{
    std::lock_guard<std::mutex> hold(backupPaths().lock);
    backupPaths().exportFolder = folder;
}

QString CGetSetParam::exportFolder()
{
    std::lock_guard<std::mutex> hold(backupPaths().lock);
    if (backupPaths().exportFolder.isEmpty())
        return Model_AppConfig::dataFolder() + QStringLiteral("/config");
    return backupPaths().exportFolder;
}

void CGetSetParam::allowFile(const QString &path)
{
    const QString resolved = backupResolvedPath(path);
    std::lock_guard<std::mutex> hold(backupPaths().lock);
    backupPaths().allowed.insert(resolved);
}

void CGetSetParam::clearAllowedFiles()
{
    std::lock_guard<std::mutex> hold(backupPaths().lock);
    backupPaths().allowed.clear();
}

bool CGetSetParam::pathAllowed(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QString resolved = backupResolvedPath(path);
    QString folder = exportFolder();
    QDir().mkpath(folder);
    folder = backupResolvedPath(folder);
    {
        std::lock_guard<std::mutex> hold(backupPaths().lock);
        if (backupPaths().allowed.count(resolved))
            return true;
    }
    return !folder.isEmpty() && resolved.startsWith(folder + QLatin1Char('/')) &&
           backupPlainName(QFileInfo(resolved).fileName());
}

void CGetSetParam::exportData(const void *data, int32_t length, void *context)
{
    auto *page = static_cast<CGetSetParam *>(context);
    if (!page || !data || length < 1 || size_t(length) > kBlockSize)
        return;
    std::fill(page->backupBlock.begin(), page->backupBlock.end(), 0);
    std::memcpy(page->backupBlock.data(), data, size_t(length));
}

std::string CGetSetParam::queryWithRequest(const std::string &request)
{
    Json::Value root;
    if (!readJson(request, root) || !root.isObject())
        return kErr;
    const QString folder = QString::fromUtf8(kxparam::jsonToText(root["filePath"]).c_str());
    QString name = QString::fromUtf8(kxparam::jsonToText(root["fileName"]).c_str());
    if (folder.isEmpty())
        return kErr;
    if (name.isEmpty())
        name = QStringLiteral("ipcParamPage");
    if (!backupPlainName(name))
        return kErr;
    const QString target = folder + QLatin1Char('/') + name;
    if (!pathAllowed(target))
        return kErr;

    std::fill(backupBlock.begin(), backupBlock.end(), 0);
    m_blockFilled = false;
    KXNetBackupExport exportRequest{};
    exportRequest.context = this;
    exportRequest.callback = &CGetSetParam::exportData;
    if (KXNetExportBackupNew(sdkHandle(), &exportRequest) == 0)
        return kErr;

    // The payload length comes from the device: it must lie inside the block.
    const uint32_t payload = kxparam::readU32(backupBlock.data() + 4);
    if (payload > kMaxPayload)
        return kErr;
    QFile file(target);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return kErr;
    const qint64 written =
        file.write(reinterpret_cast<const char *>(backupBlock.data() + kHeadSize), qint64(payload));
    file.close();
    if (written != qint64(payload))
        return kErr;
    m_blockFilled = true;
    return "suc";
}

int CGetSetParam::setAll(const std::string &text)
{
    Json::Value root;
    if (!readJson(text, root) || !root.isObject())
        return kSetFailed;
    const std::string pathText = kxparam::jsonToText(root["filePath"]);
    const std::string nameText = kxparam::jsonToText(root["fileName"]);
    if (!pathText.empty() && !nameText.empty()) {
        const QString path = QString::fromUtf8(pathText.c_str());
        if (!pathAllowed(path))
            return kSetFailed;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return kSetFailed;
        const qint64 size = file.size();
        if (size < 0 || size > qint64(kMaxPayload))
            return kSetFailed;
        // The name field keeps its terminating zero: a longer name is cut.
        std::memset(backupBlock.data() + 8, 0, kNameWidth);
        std::memcpy(backupBlock.data() + 8, nameText.data(), std::min(nameText.size(), kNameWidth - 1));
        kxparam::writeU32(backupBlock.data() + 4, uint32_t(size));
        // The whole payload area is cleared: nothing of an earlier, longer backup goes along.
        std::memset(backupBlock.data() + kHeadSize, 0, kMaxPayload);
        qint64 done = 0;
        while (done < size) {
            const qint64 n =
                file.read(reinterpret_cast<char *>(backupBlock.data() + kHeadSize + done), size - done);
            if (n <= 0)
                break;
            done += n;
        }
        file.close();
        kxparam::writeU32(backupBlock.data(), uint32_t(size + qint64(kHeadSize)));
        m_blockFilled = true;
    } else if (!m_blockFilled) {
        // Nothing exported or imported yet: there is no block to send.
        return kSetFailed;
    }
    const std::vector<uint8_t> copy = backupBlock;
    return KXNetRemoteParamImportNew(sdkHandle(), copy.data()) != 0 ? kSetOk : kSetFailed;
}
