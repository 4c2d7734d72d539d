#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>

// 64-bit identifiers in JSON texts. JSON values made in code hold numbers as doubles, which lose
// the digits of an identifier beyond 2^53: such an identifier is carried as a marked text inside
// the value and written back as the bare number by compactText. Plain functions, any thread.
namespace kxjson {

// A 64-bit identifier as a JSON value that compactText writes with every digit.
QJsonValue idJson(qint64 id);

// Reads an identifier made by idJson or parsed from a text, without passing it through a double.
qint64 idOf(const QJsonValue &value);

// Compact JSON text of the object in which every integer keeps all its digits. A marker typed into
// a text value (not made by idJson) is dropped, so no text can pass for an identifier.
QByteArray compactText(const QJsonObject &object);

}  // namespace kxjson
