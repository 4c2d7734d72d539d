#include "face/search/face_snapshot_search.h"

#include "device/device_iteminfo.h"
#include "face/requests/face_operate_obj.h"

#include <QDebug>
#include <QHash>

#include <algorithm>

namespace {

const QString kMsgId = QStringLiteral("ZIV");

QString timeText(const QDateTime &t)
{
    return t.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

// Identifiers stay as the device gave them; a number and its text are the same snapshot.
QString uuidKey(const QJsonValue &v)
{
    if (v.isString())
        return v.toString();
    return QString::number(v.toVariant().toLongLong());
}

}  // namespace

FaceSnapshotSearch::FaceSnapshotSearch(DeviceIteminfo *device, QObject *parent, Kind kind)
    : QObject(parent), m_device(device), m_kind(kind)
{
    if (FaceOperateObj *faces = FaceOperateObj::forDevice(device)) {
        connect(faces, &FaceOperateObj::faceReply, this, &FaceSnapshotSearch::onReply);
        connect(faces, &FaceOperateObj::requestEnded, this,
                [this](quint64, const QString &msgType, const QString &, QObject *requester) {
                    if (requester == this)
                        onRequestEnded(msgType);
                });
    }
}

FaceSnapshotSearch::~FaceSnapshotSearch() = default;

QString FaceSnapshotSearch::message(const char *faces, const char *objects) const
{
    return QLatin1String(m_kind == Objects ? objects : faces);
}

QString FaceSnapshotSearch::pictureKey() const
{
    return message("FaceImage", "ObjectImage");
}

bool FaceSnapshotSearch::send(const QString &msgType, QJsonObject data)
{
    FaceOperateObj *faces = FaceOperateObj::forDevice(m_device);
    if (!faces)
        return false;
    data.insert(QStringLiteral("MsgId"), kMsgId);
    return faces->OnOperateRsp(QJsonObject{{"msgType", msgType}, {"data", data}}, m_device, this);
}

bool FaceSnapshotSearch::start(const Filter &filter)
{
    QJsonArray channels;
    for (int c : filter.channels)
        channels.append(c);
    QJsonObject data;
    if (m_kind == Objects) {
        data = QJsonObject{{"StartTime", timeText(filter.start)},
                           {"EndTime", timeText(filter.end)},
                           {"Chn", channels},
                           {"Engine", 0},
                           {"Type", filter.objectTypes}};
    } else {
        data = QJsonObject{{"StartTime", timeText(filter.start)},
                           {"EndTime", timeText(filter.end)},
                           {"Chn", channels},
                           {"Similarity", -1},
                           {"WithRecord", 1},
                           {"Engine", 0},
                           {"count", 0},
                           {"Gender", filter.gender},
                           {"fAttrAge", filter.age},
                           {"GlassesType", filter.glasses},
                           {"Expression", filter.expression},
                           {"MouthMask", filter.mask}};
        // A compare search: the hits that resemble one of the compare faces.
        if (!filter.compareFaces.isEmpty()) {
            data.insert(QStringLiteral("Similarity"), std::clamp(filter.similarity, 0, 100));
            data.insert(QStringLiteral("count"), filter.compareFaces.size());
            data.insert(QStringLiteral("FaceInfo"), filter.compareFaces);
        }
    }
    if (!send(message("AI_searchSnapedFaces", "AI_searchSnapedObjects"), data))
        return false;
    m_busy = true;
    m_total = 0;
    m_page = 0;
    m_records.clear();
    m_pageRecords.clear();
    m_pagePositions.clear();
    m_listComplete = false;
    m_wantedPage = 0;
    m_compareSearch = m_kind == Faces && !filter.compareFaces.isEmpty();
    return true;
}

void FaceSnapshotSearch::stop()
{
    send(message("AI_stopSearchSnapedFaces", "AI_stopSearchSnapedObjects"),
         QJsonObject{{"Engine", QJsonArray{0}}});
}

void FaceSnapshotSearch::requestList()
{
    const int start = m_records.size();
    const int count = std::min(kListChunk, m_total - start);
    QJsonObject data{{"Engine", 0},         {"MatchedFaces", m_compareSearch ? 1 : 0},
                     {"StartIndex", start}, {"Count", count},
                     {"SimpleInfo", 1},     {"WithFaceImage", 0},
                     {"WithBodyImage", 0},  {"WithBackgroud", 1},
                     {"WithFeature", 0}};
    if (m_kind == Objects)
        data = QJsonObject{{"Engine", 0},     {"StartIndex", start}, {"Count", count},
                           {"SimpleInfo", 1}, {"WithFaceImage", 0},  {"WithBackgroud", 0}};
    if (!send(message("AI_getSnapedFaces", "AI_getSnapedObjects"), data)) {
        m_busy = false;
        m_listComplete = true;
        finishPage();
    }
}

QPair<int, int> FaceSnapshotSearch::pageSpan(int page) const
{
    const int size = m_records.size();
    if (size == 0)
        return {0, 0};
    if (!m_newestFirst) {
        const int first = page * kPageSize;
        return {first, std::max(0, std::min(kPageSize, size - first))};
    }
    const int last = size - page * kPageSize;  // one past the page's newest
    const int first = std::max(0, last - kPageSize);
    return {first, std::max(0, last - first)};
}

bool FaceSnapshotSearch::requestPage(int page)
{
    if (m_total <= 0 || m_records.isEmpty())
        return false;
    // Pages a person types or steps to are kept to those there are.
    page = std::clamp(page, 0, pageCount() - 1);
    // Pages show once every result is listed: devices list in an order of their own, and the pages
    // are cut from the whole result in time order.
    if (!m_listComplete) {
        m_wantedPage = page;
        return true;
    }
    m_page = page;
    const QPair<int, int> span = pageSpan(page);
    m_pagePositions.clear();
    QJsonArray missing;
    for (int i = span.first; i < span.first + span.second; ++i) {
        m_pagePositions << i;
        if (!m_records.at(i).contains(pictureKey()))
            missing.append(m_records.at(i).value(QStringLiteral("UUId")));
    }
    if (missing.isEmpty()) {
        finishPage();
        return true;
    }
    QJsonObject data{{"Engine", 0},        {"UUIds", missing},   {"WithFaceImage", 1},
                     {"WithBodyImage", 0}, {"WithBackgroud", 1}, {"WithFeature", 1}};
    if (m_kind == Objects)
        data = QJsonObject{{"Engine", 0}, {"UUIds", missing}, {"WithObjectImage", 1}, {"WithBackgroud", 1}};
    if (!send(message("AI_getSnapedFacesById", "AI_getSnapedObjectsById"), data))
        return false;
    m_busy = true;
    return true;
}

void FaceSnapshotSearch::finishPage()
{
    m_busy = false;
    m_pageRecords.clear();
    for (int i : m_pagePositions)
        if (i < m_records.size())
            m_pageRecords << m_records.at(i);
    const bool newest = m_newestFirst;
    std::stable_sort(m_pageRecords.begin(), m_pageRecords.end(),
                     [newest](const QJsonObject &a, const QJsonObject &b) {
                         const qint64 ta = a.value(QStringLiteral("StartTime")).toVariant().toLongLong();
                         const qint64 tb = b.value(QStringLiteral("StartTime")).toVariant().toLongLong();
                         return newest ? ta > tb : ta < tb;
                     });
    emit pageReady();
}

QJsonObject FaceSnapshotSearch::findByUUId(const QJsonValue &uuid) const
{
    const QString key = uuidKey(uuid);
    for (const QJsonObject &r : m_records)
        if (uuidKey(r.value(QStringLiteral("UUId"))) == key)
            return r;
    return QJsonObject();
}

void FaceSnapshotSearch::completeList()
{
    m_listComplete = true;
    std::stable_sort(m_records.begin(), m_records.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return a.value(QStringLiteral("StartTime")).toVariant().toLongLong() <
               b.value(QStringLiteral("StartTime")).toVariant().toLongLong();
    });
    // A device that lists fewer than it counted: the count becomes what it listed.
    if (m_records.size() != m_total) {
        m_total = m_records.size();
        emit countReady(m_total);
    }
    // The page asked for shows once the whole result is listed.
    if (m_wantedPage >= 0) {
        const int wanted = m_wantedPage;
        m_wantedPage = -1;
        if (m_total == 0) {
            m_pagePositions.clear();
            finishPage();
        } else {
            requestPage(wanted);
        }
    }
}

void FaceSnapshotSearch::onRequestEnded(const QString &msgType)
{
    // A request of this search the device never answered (its time-out passed, or the device logged
    // out): the search goes on with what it has, and nothing waits for that answer any longer.
    qDebug() << "snapshot search of device" << (m_device ? m_device->ID : 0) << ":" << msgType
             << "not answered";
    if (msgType == message("AI_searchSnapedFaces", "AI_searchSnapedObjects")) {
        m_total = 0;
        m_records.clear();
        emit countReady(0);
        m_wantedPage = -1;
        m_listComplete = true;
        m_pagePositions.clear();
        finishPage();
    } else if (msgType == message("AI_getSnapedFaces", "AI_getSnapedObjects")) {
        // The results listed so far are the result.
        completeList();
        if (m_busy && m_wantedPage < 0 && m_pagePositions.isEmpty())
            finishPage();
    } else if (msgType == message("AI_getSnapedFacesById", "AI_getSnapedObjectsById")) {
        // The page shows without the pictures that did not come; they are asked for when it is
        // shown again.
        finishPage();
    }
}

void FaceSnapshotSearch::onReply(const QJsonObject &reply, QObject *requester)
{
    auto *faces = qobject_cast<FaceOperateObj *>(sender());
    if (requester != this || !faces || !m_device || faces->device() != m_device)
        return;
    const QString msgType = reply.value(QStringLiteral("msgType")).toString();
    const QJsonObject data = reply.value(QStringLiteral("data")).toObject();
    const QString listKey = message("SnapedFaceInfo", "SnapedObjInfo");
    if (msgType == message("AI_searchSnapedFaces", "AI_searchSnapedObjects")) {
        // The device says how many: kept to a number the client can hold.
        m_total = std::clamp(data.value(QStringLiteral("Count")).toInt(), 0, kMaxResults);
        qDebug() << "snapshot search of device" << m_device->ID << "found" << m_total;
        emit countReady(m_total);
        if (m_total == 0) {
            m_listComplete = true;
            m_pagePositions.clear();
            finishPage();
            return;
        }
        requestList();
    } else if (msgType == message("AI_getSnapedFaces", "AI_getSnapedObjects")) {
        const QJsonArray list = data.value(listKey).toArray();
        for (const QJsonValue &v : list) {
            if (m_records.size() >= m_total)
                break;
            if (v.isObject())
                m_records << v.toObject();
        }
        const bool more = !list.isEmpty() && m_records.size() < m_total;
        if (more)
            requestList();
        else
            completeList();
    } else if (msgType == message("AI_getSnapedFacesById", "AI_getSnapedObjectsById")) {
        QHash<QString, int> where;
        for (int i : m_pagePositions)
            where.insert(uuidKey(m_records.at(i).value(QStringLiteral("UUId"))), i);
        for (const QJsonValue &v : data.value(listKey).toArray()) {
            QJsonObject r = v.toObject();
            const auto it = where.constFind(uuidKey(r.value(QStringLiteral("UUId"))));
            if (it == where.constEnd())
                continue;
            const QJsonObject &old = m_records.at(*it);
            for (const char *key : {"Similarity", "MatchedId"})
                if (old.contains(QLatin1String(key)))
                    r.insert(QLatin1String(key), old.value(QLatin1String(key)));
            // The list keeps the pictures and features of pages seen (a hit's feature is what a
            // compare with it sends).
            m_records[*it] = r;
        }
        finishPage();
    }
}
