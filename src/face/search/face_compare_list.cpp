#include "face/search/face_compare_list.h"

#include "face/requests/face_operate_obj.h"

#include <algorithm>

namespace {

const QString kUIid = QStringLiteral("UIid");

}  // namespace

void FaceCompareList::clear()
{
    m_entries.clear();
}

int FaceCompareList::pageCount() const
{
    return std::max(1, int((m_entries.size() + kPerPage - 1) / kPerPage));
}

int FaceCompareList::clampPage(int page) const
{
    return std::clamp(page, 1, pageCount());
}

qint64 FaceCompareList::addPicture(QJsonObject record)
{
    const QString md5 = record.value(QStringLiteral("MD5")).toString();
    if (!md5.isEmpty())
        for (const QJsonObject &e : qAsConst(m_entries))
            if (e.value(QStringLiteral("MD5")).toString() == md5)
                return 0;
    const qint64 id = FaceOperateObj::idValue(record.value(QStringLiteral("Id")));
    const qint64 key = id > 0 ? id : m_nextLocal--;
    record.insert(kUIid, FaceOperateObj::idJson(key));
    m_entries.insert(key, record);
    return key;
}

void FaceCompareList::addPending(const QList<qint64> &ids)
{
    for (qint64 id : ids)
        if (id > 0)
            m_entries.insert(id, QJsonObject());
}

bool FaceCompareList::fill(QJsonObject record)
{
    const qint64 id = FaceOperateObj::idValue(record.value(QStringLiteral("Id")));
    if (id <= 0 || !m_entries.contains(id))
        return false;
    record.insert(kUIid, FaceOperateObj::idJson(id));
    m_entries.insert(id, record);
    return true;
}

void FaceCompareList::replace(qint64 key, QJsonObject record)
{
    if (!m_entries.contains(key))
        return;
    record.insert(kUIid, FaceOperateObj::idJson(key));
    m_entries.insert(key, record);
}

void FaceCompareList::setChecked(const QJsonObject &record)
{
    if (!record.contains(kUIid))
        return;
    const auto it = m_entries.find(FaceOperateObj::idValue(record.value(kUIid)));
    if (it == m_entries.end() || it->isEmpty())
        return;
    it->insert(QStringLiteral("bSelOnUi"), record.value(QStringLiteral("bSelOnUi")).toBool());
}

int FaceCompareList::remove(const QList<QJsonObject> &records)
{
    int removed = 0;
    for (const QJsonObject &r : records) {
        if (!r.contains(kUIid))
            continue;
        removed += m_entries.remove(FaceOperateObj::idValue(r.value(kUIid)));
    }
    return removed;
}

QList<qint64> FaceCompareList::pageKeys(int page) const
{
    page = clampPage(page);
    const QList<qint64> keys = m_entries.keys();
    const int first = (page - 1) * kPerPage;
    return keys.mid(first, kPerPage);
}

QList<QJsonObject> FaceCompareList::pageRecords(int page) const
{
    QList<QJsonObject> out;
    for (qint64 key : pageKeys(page)) {
        QJsonObject r = m_entries.value(key);
        // A face whose picture has not come: its card still names it, and can be removed.
        if (r.isEmpty())
            r = QJsonObject{{"Id", FaceOperateObj::idJson(key)}, {kUIid, FaceOperateObj::idJson(key)}};
        out << r;
    }
    return out;
}

QList<qint64> FaceCompareList::missingIds(int page) const
{
    QList<qint64> out;
    for (qint64 key : pageKeys(page))
        if (key > 0 && m_entries.value(key).isEmpty())
            out << key;
    return out;
}

QJsonObject FaceCompareList::searchRecord(QJsonObject record)
{
    for (const char *key : {"UIid", "bSelOnUi", "bUpload", "bFaceImage"})
        record.remove(QLatin1String(key));
    return record;
}
