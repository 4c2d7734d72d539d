#include "device/upgrade_info.h"

#include <QJsonDocument>

namespace kxUpgrade {

QJsonObject normalizeFtpReply(const QByteArray &text)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return QJsonObject();
    const QJsonValue status = doc.object().value("status");
    const int n = status.isNull() || status.isUndefined() ? 0 : status.toVariant().toInt();
    return QJsonObject{{"msgType", "getFtpUpgradeInfo"}, {"data", QJsonObject{{"NewFtpUpgradeFile", n}}}};
}

int parseFtpUpgradeInfo(const QJsonObject &info)
{
    if (info.value("msgType").toString() != "getFtpUpgradeInfo")
        return -1;
    return info.value("data").toObject().value("NewFtpUpgradeFile").toInt(0);
}

}  // namespace kxUpgrade
