#include "webconfig/web_page_requests.h"

#include "app/model_app_config.h"
#include "base/byte_order.h"

#include "xlsx/xlsx_workbook.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <algorithm>
#include <cstring>

namespace webrequests {

QString upgradeChannelList(const Json::Value &data)
{
    const Json::Value &mask = data["Channelmask"];
    const Json::Value &ext = data["Channelmask_EX"];
    const uint32_t low = mask.isIntegral() ? uint32_t(mask.asLargestUInt() & 0xFFFFFFFFu) : 0u;
    QString text;
    for (int c = 0; c < 256; ++c) {
        uint32_t word = 0;
        if (c < 32) {
            word = low;
        } else if (ext.isArray() && Json::ArrayIndex(c / 32) < ext.size()) {
            const Json::Value &e = ext[Json::ArrayIndex(c / 32)];
            word = e.isIntegral() ? uint32_t(e.asLargestUInt() & 0xFFFFFFFFu) : 0u;
        }
        if (word & (1u << (c % 32)))
            text += QString::number(c) + QLatin1Char(' ');
    }
    text = text.trimmed();
    return text.isEmpty() ? QStringLiteral("0") : text;
}

RelayAccount RelayAccount::fromSettings()
{
    const Model_AppConfig &config = Model_AppConfig::instance();
    RelayAccount a;
    a.host = config.readSettingString(AppSetting::SmtpRelayHost);
    a.user = config.readSettingString(AppSetting::SmtpRelayUser);
    a.password = config.readSettingString(AppSetting::SmtpRelayPassword);
    a.sender = config.readSettingString(AppSetting::SmtpRelaySender);
    return a;
}

RelayOutcome applyRelayAccount(Json::Value &test, const RelayAccount &relay)
{
    if (!test.isObject())
        test = Json::Value(Json::objectValue);
    const Json::Value autoText("Auto");
    RelayOutcome outcome = RelayOutcome::Unchanged;
    if (test["SMTP"] == autoText && test["SendEmailPW"] == autoText && test["username"] == autoText) {
        if (!relay.isComplete())
            return RelayOutcome::NoRelay;
        test["SMTP"] = relay.host.toStdString();
        test["username"] = relay.user.toStdString();
        test["SendEmailPW"] = relay.password.toStdString();
        outcome = RelayOutcome::Substituted;
    }
    // An absent sender counts as an empty one; an explicit null is left alone.
    const bool absent = !test.isMember("SendEmail");
    const Json::Value sendEmail = absent ? Json::Value("") : test["SendEmail"];
    if (!sendEmail.isNull()) {
        const QString sender =
            QString::fromStdString(sendEmail.isString() ? sendEmail.asString() : std::string());
        if (!sender.contains(QLatin1Char('@')) && !relay.sender.isEmpty())
            test["SendEmail"] =
                (sender + QLatin1Char('<') + relay.sender + QLatin1Char('>')).left(255).toStdString();
    }
    return outcome;
}

bool writeTableWorkbook(const Json::Value &data, const QString &file)
{
    const Json::Value &rowsData = data["FileData"];
    auto asInt = [&](const char *key) {
        const Json::Value &v = data[key];
        return v.isIntegral() ? int(v.asInt64()) : 0;
    };
    const int rows = std::clamp(asInt("FileRow"), 0, kxxlsx::Workbook::kMaxRows);
    const int cols = std::clamp(asInt("FileCol"), 0, kxxlsx::Workbook::kMaxColumns);
    const int kind = asInt("ExcelType");
    kxxlsx::Workbook book;
    auto cell = [&](int r, int c, const std::string &key) {
        if (!rowsData.isArray() || Json::ArrayIndex(r - 1) >= rowsData.size())
            return;
        const Json::Value &row = rowsData[Json::ArrayIndex(r - 1)];
        if (!row.isObject())
            return;
        const Json::Value &v = row[key];
        book.write(r, c, QString::fromStdString(v.isString() ? v.asString() : std::string()));
    };
    auto writeRows = [&](int count, std::initializer_list<const char *> keys) {
        for (int r = 1; r <= count; ++r) {
            int c = 1;
            for (const char *key : keys)
                cell(r, c++, key);
        }
    };
    switch (kind) {
        case 1:
            writeRows(rows, {"time", "oper", "info"});
            break;
        case 2:
            writeRows(rows, {"ch", "type", "time", "oper", "rec", "ip"});
            break;
        case 3:
            for (int r = 1; r <= rows - 1; ++r) {
                for (int c = 1; c <= cols - 1; ++c) {
                    std::string key;
                    if (c == 1)
                        key = "starttime";
                    else if (c == 2)
                        key = "endtime";
                    else if (c == cols - 1)
                        key = "summary";
                    else
                        key = std::to_string(c - 3);
                    cell(r, c, key);
                }
            }
            break;
        default:
            writeRows(rows, {"time", "num"});
            break;
    }
    return book.saveAs(file);
}

bool isPlainFileName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QChar(0));
}

bool isReadQuery(const Json::Value &request)
{
    if (!request.isObject() || !request["msgType"].isString())
        return false;
    const std::string type = request["msgType"].asString();
    std::size_t start = 0;
    const std::size_t bar = type.find('_');
    if (bar != std::string::npos && bar > 0 &&
        std::all_of(type.begin(), type.begin() + long(bar), [](char c) { return c >= 'A' && c <= 'Z'; }))
        start = bar + 1;
    return type.compare(start, 3, "get") == 0;
}

QString ChosenPaths::normalised(const QString &path)
{
    if (path.isEmpty())
        return QString();
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

void ChosenPaths::addFile(const QString &path)
{
    if (!path.isEmpty())
        m_files.insert(normalised(path));
}

void ChosenPaths::addFolder(const QString &path)
{
    if (!path.isEmpty())
        m_folders.insert(normalised(path));
}

bool ChosenPaths::isChosenFile(const QString &path) const
{
    return !path.isEmpty() && m_files.contains(normalised(path));
}

bool ChosenPaths::isChosenFolder(const QString &path) const
{
    return !path.isEmpty() && m_folders.contains(normalised(path));
}

}  // namespace webrequests
