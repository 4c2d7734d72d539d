#include "json/json_ids.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QVariant>

namespace kxjson {

namespace {

constexpr qint64 kExactDoubleLimit = qint64(1) << 53;
const QChar kMark(0x1);

// Marked identifiers carry a number drawn at start, so that no typed text can pass for one.
const QString &markPrefix()
{
    static const QString prefix =
        QString(kMark) + QString::number(QRandomGenerator::global()->generate64() | 1, 16) + QLatin1Char(':');
    return prefix;
}

QString marked(qint64 id)
{
    return markPrefix() + QString::number(id) + kMark;
}

// Integers beyond a double's exact range become marked texts, written back as bare digits.
QJsonValue markLarge(const QJsonValue &v)
{
    if (v.isObject()) {
        QJsonObject o = v.toObject();
        for (auto it = o.begin(); it != o.end(); ++it)
            it.value() = markLarge(it.value());
        return o;
    }
    if (v.isArray()) {
        QJsonArray a = v.toArray();
        for (int i = 0; i < a.size(); ++i)
            a[i] = markLarge(a.at(i));
        return a;
    }
    if (v.isString() && v.toString().contains(kMark)) {
        // A marked identifier stays; a marker typed into a text is dropped.
        const QString text = v.toString();
        const bool isMark = text.startsWith(markPrefix()) && text.endsWith(kMark) &&
                            QRegularExpression(QStringLiteral("^-?\\d+$"))
                                .match(text.mid(markPrefix().size(), text.size() - markPrefix().size() - 1))
                                .hasMatch();
        return isMark ? v : QJsonValue(QString(text).remove(kMark));
    }
    if (v.isDouble()) {
        const QVariant var = v.toVariant();
        if (var.type() == QVariant::LongLong) {
            const qint64 n = var.toLongLong();
            if (n > kExactDoubleLimit || n < -kExactDoubleLimit)
                return marked(n);
        }
    }
    return v;
}

}  // namespace

QJsonValue idJson(qint64 id)
{
    if (id <= kExactDoubleLimit && id >= -kExactDoubleLimit)
        return QJsonValue(double(id));
    return marked(id);
}

qint64 idOf(const QJsonValue &value)
{
    if (value.isString())
        return QString(value.toString()).remove(markPrefix()).remove(kMark).toLongLong();
    return value.toVariant().toLongLong();
}

QByteArray compactText(const QJsonObject &object)
{
    QByteArray text = QJsonDocument(markLarge(object).toObject()).toJson(QJsonDocument::Compact);
    // A marked integer is written as the text "\u0001<prefix><digits>\u0001": put the bare digits in
    // its place.
    const QByteArray open = "\"\\u0001" + markPrefix().mid(1).toLatin1();
    static const QByteArray close = QByteArrayLiteral("\\u0001\"");
    int at = 0;
    while ((at = text.indexOf(open, at)) >= 0) {
        const int end = text.indexOf(close, at + open.size());
        if (end < 0)
            break;
        const QByteArray digits = text.mid(at + open.size(), end - at - open.size());
        text.replace(at, end + close.size() - at, digits);
        at += digits.size();
    }
    return text;
}

}  // namespace kxjson
