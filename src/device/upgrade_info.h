#pragma once

#include <QByteArray>
#include <QJsonObject>

// The upgrade query of one device item: HTTP (a relay command the device answers with a pushed
// record) or FTP (a remote test), chosen from the device's capabilities.
namespace kxUpgrade {
// {"msgType": "getFtpUpgradeInfo", "data": {"NewFtpUpgradeFile": n}} from a remote-test answer
// ("status" as n, 0 when missing); an empty object when the text is not JSON.
QJsonObject normalizeFtpReply(const QByteArray &text);
// "data"."NewFtpUpgradeFile" of a "getFtpUpgradeInfo" answer, -1 for anything else.
int parseFtpUpgradeInfo(const QJsonObject &info);
}  // namespace kxUpgrade
