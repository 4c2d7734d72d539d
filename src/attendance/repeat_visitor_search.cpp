/*
 * Finds repeat visitors by a chain of device requests, one outstanding at a time, where each reply
 * handled in onFaceReply() triggers the next step. Without groups, the snapshot ids are fetched
 * into a pool, filter passes take one visitor after another out of it, and the visitors are then
 * matched with the library. With groups, the matched snapshots are paged in and grouped by face id
 * here. Both ways meet in fetchRepresentatives(), which loads missing pictures, and fetchNames(),
 * which loads the persons. Every search leaves through end() or fail().
 */
#include "attendance/repeat_visitor_search.h"

#include "app/text_ids.h"
#include "device/device_iteminfo.h"
#include "face/requests/face_operate_obj.h"

#include <QJsonValue>

#include <algorithm>

namespace {

// These tags go out as MsgId and must come back in the reply; onFaceReply() compares them together
// with the message type and the serial.
const QString kSearchTag = QStringLiteral("On_RepeatVisitorsSearch_ZIV");
const QString kGroupSearchTag = QStringLiteral("On_RepeatVisitorsGro_ZIV");
const QString kGroupFacesTag = QStringLiteral("On_RepeatVisitors_ZIV");
const QString kSingleTag = QStringLiteral("On_RepeatVisitorsSingle_ZIV");
const QString kNameTag = QStringLiteral("Add_RepeatVisitorFaceName_ZIV");

// A reply without a Result counts as success, as does an empty Result array. In an array the first
// element decides: [3] is a failure, [0] is not.
bool replyFailed(const QJsonObject &data)
{
    if (data.value(QStringLiteral("status")).toString() == QLatin1String("fail"))
        return true;
    const QJsonValue result = data.value(QStringLiteral("Result"));
    if (result.isArray())
        return !result.toArray().isEmpty() && result.toArray().at(0).toInt() != 0;
    return result.toInt() != 0;
}

qint64 idOf(const QJsonValue &v)
{
    return FaceOperateObj::idValue(v);
}

QJsonArray idArray(const QList<qint64> &ids)
{
    QJsonArray a;
    for (qint64 id : ids)
        a.append(FaceOperateObj::idJson(id));
    return a;
}

QDateTime utcOf(const QJsonValue &seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds.toVariant().toLongLong(), Qt::UTC);
}

}  // namespace

QString RepeatVisitorRecord::picture() const
{
    const QString image = snapshot.value(QStringLiteral("Image1")).toString();
    return image.isEmpty() ? snapshot.value(QStringLiteral("FaceImage")).toString() : image;
}

RepeatVisitorSearch::RepeatVisitorSearch(QObject *parent) : QObject(parent)
{
    // send() restarts this timer for each request, so it limits the wait for one reply and not the
    // length of the whole search.
    m_guard.setSingleShot(true);
    connect(&m_guard, &QTimer::timeout, this, [this] { fail(Text::TheRepeatVisitorSearchCouldNot); });
}

RepeatVisitorSearch::~RepeatVisitorSearch()
{
    stopOnDevice();
}

void RepeatVisitorSearch::stopOnDevice()
{
    FaceOperateObj *face = FaceOperateObj::forDevice(m_device.data());
    // Nothing is sent unless a search went out to this device, and the flag is cleared afterwards,
    // so a second call does nothing.
    if (!m_searched || !face)
        return;
    const QJsonObject data{{"MsgId", "ZIV"}, {"Engine", QJsonArray{0, 1}}};
    face->OnOperateRsp(QJsonObject{{"msgType", "AI_stopSearchSnapedFaces"}, {"data", data}}, m_device.data());
    m_searched = false;
}

const RepeatVisitorRecord *RepeatVisitorSearch::record(qint64 uuid) const
{
    for (const RepeatVisitorRecord &r : m_records)
        if (r.uuid == uuid)
            return &r;
    return nullptr;
}

// The pointer leads into m_records and holds only until that list is changed or cleared.
RepeatVisitorRecord *RepeatVisitorSearch::record(qint64 uuid)
{
    for (RepeatVisitorRecord &r : m_records)
        if (r.uuid == uuid)
            return &r;
    return nullptr;
}

// The two arrays are paired by position, and counting may be the shorter one. Matches [11, 12, 13]
// with counting [1, 0] give [11, 13]: 12 is marked 0, and 13 has no entry.
QList<qint64> RepeatVisitorSearch::countedMatches(const QJsonArray &matched, const QJsonArray &counting)
{
    QList<qint64> out;
    for (int i = 0; i < matched.size(); ++i) {
        // A match the device did not say anything about counts.
        if (i < counting.size() && counting.at(i).toInt() == 0)
            continue;
        out << idOf(matched.at(i));
    }
    return out;
}

QList<qint64> RepeatVisitorSearch::groupAppearances(const QList<GroupSnap> &snaps, int interval,
                                                    QMap<qint64, QList<qint64>> *uuidsByFace)
{
    // By time, whatever order the device lists them in (newest first, as a rule): an appearance
    // counts against the one counted before it in time.
    QList<GroupSnap> byTime = snaps;
    std::stable_sort(byTime.begin(), byTime.end(),
                     [](const GroupSnap &a, const GroupSnap &b) { return a.start < b.start; });
    // Faces are listed in the order of their first appearance, and each face's first uuid is its
    // earliest one; afterGrouping() uses that uuid as the visitor's representative.
    QList<qint64> order;
    QMap<qint64, qint64> last;
    for (const GroupSnap &s : byTime) {
        auto it = last.find(s.faceId);
        if (it == last.end()) {
            order << s.faceId;
            last.insert(s.faceId, s.start);
            (*uuidsByFace)[s.faceId] = {s.uuid};
        } else if (s.start >= it.value() + interval) {
            // Only a counted appearance moves the reference time. With an interval of 60 and
            // starts at 0, 40 and 70, the one at 40 is dropped and the one at 70 counts, because
            // it is compared with 0 and not with 40.
            it.value() = s.start;
            (*uuidsByFace)[s.faceId] << s.uuid;
        }
    }
    return order;
}

bool RepeatVisitorSearch::send(const QString &type, const QString &tag, QJsonObject data)
{
    FaceOperateObj *face = FaceOperateObj::forDevice(m_device.data());
    data.insert(QStringLiteral("MsgId"), tag);
    m_lastRequest = QJsonObject{{"msgType", type}, {"data", data}};
    m_expectType = type;
    m_expectTag = tag;
    // The new serial is known only after OnOperateRsp() has accepted the request, so the previous
    // step's serial is wiped first.
    m_expectSerial = 0;
    m_guard.start(kStepTimeoutMs);
    // Each step replaces the one before: a reply to an earlier step is never taken for this one.
    FaceOperateObj::dropPending(this);
    if (!face || !face->OnOperateRsp(m_lastRequest, m_device.data(), this)) {
        // fail() has already ended the search and emitted failed() when false is returned, so
        // callers have nothing left to clean up.
        fail(Text::TheRepeatVisitorSearchCouldNot);
        return false;
    }
    m_expectSerial = FaceOperateObj::lastSerial();
    return true;
}

// Returns false, with no signal, when a search is running or the device cannot be used. True means
// the search was begun; if its first request could not be sent, failed() has been emitted before
// this returns.
bool RepeatVisitorSearch::start(DeviceIteminfo *device, const Params &params)
{
    if (m_running || !device)
        return false;
    FaceOperateObj *face = FaceOperateObj::forDevice(device);
    if (!face)
        return false;
    // This must come before m_device is replaced, since both the stop request and the disconnect
    // go to the old device. A repeat on the same device keeps its connection.
    if (m_device != device) {
        stopOnDevice();
        if (m_device)
            if (FaceOperateObj *old = FaceOperateObj::forDevice(m_device.data()))
                disconnect(old, nullptr, this, nullptr);
        connect(face, &FaceOperateObj::faceReply, this, &RepeatVisitorSearch::onFaceReply,
                Qt::UniqueConnection);
    }
    m_device = device;
    m_params = params;
    m_running = true;
    m_groupSearch = !params.groupIds.isEmpty();
    // Everything a former search collected goes here, so record pointers taken from it are no
    // longer valid.
    m_records.clear();
    m_visitorUuids.clear();
    m_snapByUuid.clear();
    m_passSnapshot = false;
    m_uuidPool.clear();
    m_ftIdPool.clear();
    m_groupSnaps.clear();
    m_groupFaceIds.clear();
    m_total = 0;
    // Without the web API the search request has to name the faces themselves, so the groups' face
    // ids are fetched first. Otherwise the group ids go straight into the search.
    if (m_groupSearch && !device->webApiReachable)
        send(QStringLiteral("AI_getAddedFacesId"), kGroupFacesTag, {{"GrpId", idArray(params.groupIds)}});
    else
        sendSearch();
    return true;
}

void RepeatVisitorSearch::sendSearch()
{
    QJsonObject data;
    QString tag = kSearchTag;
    if (m_groupSearch) {
        tag = kGroupSearchTag;
        if (m_device->webApiReachable) {
            data.insert(QStringLiteral("AlarmGroup"), idArray(m_params.groupIds));
        } else {
            QJsonArray faces;
            for (qint64 id : m_groupFaceIds)
                faces.append(QJsonObject{{"Id", FaceOperateObj::idJson(id)}});
            data.insert(QStringLiteral("FaceInfo"), faces);
            data.insert(QStringLiteral("Similarity"), m_params.similarity);
        }
    } else {
        data.insert(QStringLiteral("Similarity"), m_params.similarity);
    }
    data.insert(QStringLiteral("StartTime"), m_params.start.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    data.insert(QStringLiteral("EndTime"), m_params.end.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    QJsonArray channels;
    for (int c : m_params.channels)
        channels.append(c);
    data.insert(QStringLiteral("Chn"), channels);
    data.insert(QStringLiteral("Engine"), 0);
    // All five keys are sent every time; an attribute that was not chosen goes out as an empty
    // array.
    for (const char *key : {"Gender", "fAttrAge", "GlassesType", "Expression", "MouthMask"})
        data.insert(QLatin1String(key), m_params.attributes.value(QLatin1String(key)).toArray());
    data.insert(QStringLiteral("count"), 0);
    // Set before sending, so that stopOnDevice() also stops a search whose answer has not arrived.
    m_searched = true;
    send(QStringLiteral("AI_searchSnapedFaces"), tag, data);
}

void RepeatVisitorSearch::fetchIds()
{
    // The pool's size doubles as the read position: with 500 ids held, the next batch starts at
    // index 500. The pool may therefore shrink only after all batches are in, which is when the
    // filter passes begin.
    const QJsonObject data{{"Engine", 0}, {"StartIndex", int(m_uuidPool.size())}, {"Count", kIdBatch}};
    send(QStringLiteral("AI_getSnapedFeaturesId"), kSearchTag, data);
}

void RepeatVisitorSearch::filterPass()
{
    // Needs a non-empty pool. The first id becomes the key that the whole pool is compared with,
    // and onFilterPass() uses m_passKey to file the answer. When the device gave no feature ids,
    // FtId is sent as 0.
    m_passKey = m_uuidPool.first();
    const QJsonObject data{
        {"Engine", 0},
        {"MinInterval", m_params.minInterval},
        {"Similarity", m_params.similarity},
        {"Filter",
         QJsonObject{{"UUId", FaceOperateObj::idJson(m_passKey)},
                     {"FtId", FaceOperateObj::idJson(m_ftIdPool.isEmpty() ? 0 : m_ftIdPool.first())}}},
        {"FtIdSet", QJsonObject{{"UUIds", idArray(m_uuidPool)}, {"FtIds", idArray(m_ftIdPool)}}}};
    send(QStringLiteral("AI_filterSnapedFaces"), kSearchTag, data);
}

void RepeatVisitorSearch::fetchGroupSnapshots()
{
    // Pages hold at most 200 snapshots: a total of 450 is asked for as 200 from index 0, 200 from
    // 200 and 50 from 400.
    const QJsonObject data{{"Engine", 0},
                           {"MatchedFaces", 1},
                           {"StartIndex", int(m_groupSnaps.size())},
                           {"Count", std::min(m_total - int(m_groupSnaps.size()), 200)},
                           {"SimpleInfo", 1},
                           {"WithFaceImage", 0},
                           {"WithBodyImage", 0},
                           {"WithBackgroud", 0}};
    send(QStringLiteral("AI_getSnapedFaces"), kGroupSearchTag, data);
}

void RepeatVisitorSearch::afterGrouping()
{
    QMap<qint64, QList<qint64>> byFace;
    const QList<qint64> order = groupAppearances(m_groupSnaps, m_params.minInterval, &byFace);
    for (qint64 f : order) {
        RepeatVisitorRecord r;
        r.faceId = f;
        r.uuids = byFace.value(f);
        // Each face in the order has at least one uuid, so first() has something to return.
        r.uuid = r.uuids.first();
        r.count = int(r.uuids.size());
        m_visitorUuids.insert(r.uuid, r.uuids);
        m_records << r;
    }
    m_pendingReps.clear();
    for (const RepeatVisitorRecord &r : m_records)
        m_pendingReps << r.uuid;
    fetchRepresentatives();
}

void RepeatVisitorSearch::match()
{
    // The reply names the faces by position alone, so the order sent is kept for onMatched().
    // keys() sorts by uuid, and the matched records take that order, not the order of the passes.
    m_matchUuids = m_visitorUuids.keys();
    const QJsonObject data{{"Engine", 0},
                           {"Similarity", m_params.similarity},
                           {"GrpIds", idArray(m_params.groupIds)},
                           {"UUIds", idArray(m_matchUuids)}};
    send(QStringLiteral("AI_matchAddedFaces"), kSearchTag, data);
}

void RepeatVisitorSearch::fetchRepresentatives()
{
    // Runs once per batch, called again from onFaceReply() until no uuid is pending, and then
    // moves on to the persons. Strangers have the face id -1 and are left out, and an id shared by
    // several records is asked for once.
    if (m_pendingReps.isEmpty()) {
        m_pendingNames.clear();
        for (const RepeatVisitorRecord &r : m_records)
            if (r.faceId > 0 && !m_pendingNames.contains(r.faceId))
                m_pendingNames << r.faceId;
        fetchNames();
        return;
    }
    const QList<qint64> batch = m_pendingReps.mid(0, kSnapshotBatch);
    const QJsonObject data{{"Engine", 0},        {"UUIds", idArray(batch)}, {"WithFaceImage", 1},
                           {"WithBodyImage", 0}, {"WithBackgroud", 1},      {"WithFeature", 0}};
    send(QStringLiteral("AI_getSnapedFacesById"), kSearchTag, data);
}

void RepeatVisitorSearch::fillSnapshot(RepeatVisitorRecord *r, const QJsonObject &snap)
{
    // Callers pass the result of record() directly, which is null for a uuid that belongs to no
    // record.
    if (!r)
        return;
    r->snapshot = snap;
    r->snapId = idOf(snap.value(QStringLiteral("SnapId")));
    r->startTime = utcOf(snap.value(QStringLiteral("StartTime")));
    r->endTime = utcOf(snap.value(QStringLiteral("EndTime")));
    // Kept apart from the record because onMatched() builds the records anew and takes the
    // snapshot from here instead of fetching it again.
    m_snapByUuid.insert(r->uuid, snap);
}

void RepeatVisitorSearch::fetchNames()
{
    if (m_pendingNames.isEmpty()) {
        end(Text::NoText);
        return;
    }
    const QList<qint64> batch = m_pendingNames.mid(0, kNameBatch);
    const QJsonObject data{
        {"FacesId", idArray(batch)}, {"SimpleInfo", 0}, {"WithImage", 1}, {"WithFeature", 0}, {"NeedMD5", 0}};
    send(QStringLiteral("AI_getAddedFacesById"), kNameTag, data);
}

void RepeatVisitorSearch::onFaceReply(const QJsonObject &reply, QObject *requester)
{
    // Replies to other requesters arrive through the same signal, and a reply may still come in
    // after the search has ended or timed out.
    if (requester != this || !m_running)
        return;
    const QString type = reply.value(QStringLiteral("msgType")).toString();
    const QJsonObject data = reply.value(QStringLiteral("data")).toObject();
    // Only the answer to the step that waits: a late answer of an earlier step is dropped.
    if (type != m_expectType || data.value(QStringLiteral("MsgId")).toString() != m_expectTag ||
        FaceOperateObj::replySerial() != m_expectSerial)
        return;
    m_guard.stop();
    if (replyFailed(data)) {
        fail(Text::TheRepeatVisitorSearchCouldNot);
        return;
    }
    if (type == QLatin1String("AI_getAddedFacesId")) {
        m_groupFaceIds.clear();
        for (const QJsonValue &v : data.value(QStringLiteral("FaceIds")).toArray())
            m_groupFaceIds << idOf(v);
        if (m_groupFaceIds.isEmpty()) {
            end(Text::TheDeviceHoldsNoFaces);
            return;
        }
        sendSearch();
    } else if (type == QLatin1String("AI_searchSnapedFaces")) {
        m_total = std::max(0, data.value(QStringLiteral("Count")).toInt());
        if (m_total == 0) {
            // A group search without hits ends normally with no text, while a search over all
            // snapshots tells the user that there were none.
            end(m_groupSearch ? Text::NoText : Text::TheDeviceHoldsNoFaces);
            return;
        }
        if (m_groupSearch)
            fetchGroupSnapshots();
        else
            fetchIds();
    } else if (type == QLatin1String("AI_getSnapedFeaturesId")) {
        onFeatureIds(data);
    } else if (type == QLatin1String("AI_filterSnapedFaces")) {
        onFilterPass(data);
    } else if (type == QLatin1String("AI_getSnapedFacesById") && m_passSnapshot) {
        // The pass snapshot and the representatives' batches use the same message type and tag, so
        // this flag alone tells them apart. It is cleared here so that later batches reach the
        // other branch.
        m_passSnapshot = false;
        for (const QJsonValue &v : data.value(QStringLiteral("SnapedFaceInfo")).toArray())
            fillSnapshot(record(idOf(v.toObject().value(QStringLiteral("UUId")))), v.toObject());
        emit progress();
        if (!m_uuidPool.isEmpty())
            filterPass();
        else
            match();
    } else if (type == QLatin1String("AI_matchAddedFaces")) {
        onMatched(data);
    } else if (type == QLatin1String("AI_getSnapedFacesById")) {
        // The number asked for is removed, not the number answered. A snapshot the device leaves
        // out would otherwise stay pending and be requested again without end.
        const int asked = std::min(int(m_pendingReps.size()), kSnapshotBatch);
        for (const QJsonValue &v : data.value(QStringLiteral("SnapedFaceInfo")).toArray()) {
            const QJsonObject snap = v.toObject();
            const qint64 u = idOf(snap.value(QStringLiteral("UUId")));
            fillSnapshot(record(u), snap);
        }
        m_pendingReps = m_pendingReps.mid(asked);
        emit progress();
        fetchRepresentatives();
    } else if (type == QLatin1String("AI_getAddedFacesById")) {
        for (const QJsonValue &v : data.value(QStringLiteral("FaceInfo")).toArray()) {
            const QJsonObject person = v.toObject();
            const qint64 id = idOf(person.value(QStringLiteral("Id")));
            for (RepeatVisitorRecord &r : m_records)
                if (r.faceId == id)
                    r.person = person;
        }
        m_pendingNames = m_pendingNames.mid(std::min(int(m_pendingNames.size()), kNameBatch));
        fetchNames();
    } else if (type == QLatin1String("AI_getSnapedFaces")) {
        onGroupSnapshots(data);
    }
}

void RepeatVisitorSearch::onFeatureIds(const QJsonObject &data)
{
    const QJsonArray uuids = data.value(QStringLiteral("UUIds")).toArray();
    const QJsonArray ftIds = data.value(QStringLiteral("FtIds")).toArray();
    // Feature ids are optional, but when present they must pair with the uuids one to one, because
    // both pools are addressed with the same index.
    if (!ftIds.isEmpty() && ftIds.size() != uuids.size()) {
        fail(Text::TheDeviceGaveSnapshotAndFeature);
        return;
    }
    for (int i = 0; i < uuids.size(); ++i) {
        m_uuidPool << idOf(uuids.at(i));
        if (!ftIds.isEmpty())
            m_ftIdPool << idOf(ftIds.at(i));
    }
    // A batch without identifiers ends the fetching: asking again would get the same.
    if (!uuids.isEmpty() && m_uuidPool.size() < m_total) {
        fetchIds();
        return;
    }
    if (m_uuidPool.isEmpty()) {
        end(Text::TheDeviceHoldsNoFaces);
        return;
    }
    filterPass();
}

void RepeatVisitorSearch::onFilterPass(const QJsonObject &data)
{
    const QJsonArray matched = data.value(QStringLiteral("MatchedIds")).toArray();
    const QList<qint64> counted = countedMatches(matched, data.value(QStringLiteral("Counting")).toArray());
    // The filter snapshot always leaves the pool, so that every pass makes it smaller.
    QList<qint64> gone{m_passKey};
    for (const QJsonValue &v : matched)
        gone << idOf(v);
    // Matches that do not count leave the pool too, or they would turn up later as visitors of
    // their own. With key 5, matches [5, 7, 9] and counting [1, 0, 1], the visitor gets 5 and 9,
    // and the pool loses all three. The key listed twice does no harm: the second lookup finds
    // nothing.
    for (qint64 u : gone) {
        const int at = int(m_uuidPool.indexOf(u));
        if (at < 0)
            continue;
        m_uuidPool.removeAt(at);
        // Removing the same position from both pools keeps them paired; the feature pool may be
        // empty.
        if (at < m_ftIdPool.size())
            m_ftIdPool.removeAt(at);
    }
    m_visitorUuids.insert(m_passKey, counted);
    // The visitor shows at once: its snapshot is fetched before the next pass.
    RepeatVisitorRecord r;
    r.uuid = m_passKey;
    r.faceId = -1;
    r.uuids = counted;
    r.count = int(counted.size());
    m_records << r;
    m_passSnapshot = true;
    const QJsonObject one{{"Engine", 0},        {"UUIds", idArray({m_passKey})},
                          {"WithFaceImage", 1}, {"WithBodyImage", 0},
                          {"WithBackgroud", 1}, {"WithFeature", 0}};
    send(QStringLiteral("AI_getSnapedFacesById"), kSearchTag, one);
}

void RepeatVisitorSearch::onMatched(const QJsonObject &data)
{
    const QJsonArray faceIds = data.value(QStringLiteral("FaceIds")).toArray();
    QMap<qint64, qint64> recordOfFace;  // face id -> representative uuid
    // The visitors of the passes are made again, matched with the library.
    m_records.clear();
    for (int i = 0; i < faceIds.size() && i < m_matchUuids.size(); ++i) {
        const qint64 b = idOf(faceIds.at(i));
        const qint64 u = m_matchUuids.at(i);
        const QList<qint64> appearances = m_visitorUuids.value(u);
        // Strangers are never merged: each one without a library face keeps a record of its own.
        // The first visitor with a given face id gets the record that later ones are added to.
        if (b <= 0 || !recordOfFace.contains(b)) {
            RepeatVisitorRecord r;
            r.uuid = u;
            r.faceId = b > 0 ? b : -1;
            r.uuids = appearances;
            r.count = int(appearances.size());
            if (m_snapByUuid.contains(u))
                fillSnapshot(&r, m_snapByUuid.value(u));
            m_records << r;
            if (b > 0)
                recordOfFace.insert(b, u);
        } else {
            // A second group of the same person: one visitor, the appearances summed.
            RepeatVisitorRecord *first = record(recordOfFace.value(b));
            // Groups of 3 and 2 appearances of one person become a single visitor with a count of
            // 5. The map is updated as well, so that it agrees with the record.
            first->uuids += appearances;
            first->count = int(first->uuids.size());
            m_visitorUuids.insert(first->uuid, first->uuids);
        }
    }
    // Most snapshots came with the passes, so only records still lacking one are fetched.
    m_pendingReps.clear();
    for (const RepeatVisitorRecord &r : m_records)
        if (r.snapshot.isEmpty())
            m_pendingReps << r.uuid;
    emit progress();
    fetchRepresentatives();
}

void RepeatVisitorSearch::onGroupSnapshots(const QJsonObject &data)
{
    const QJsonArray list = data.value(QStringLiteral("SnapedFaceInfo")).toArray();
    for (const QJsonValue &v : list) {
        const QJsonObject s = v.toObject();
        m_groupSnaps << GroupSnap{idOf(s.value(QStringLiteral("UUId"))),
                                  idOf(s.value(QStringLiteral("MatchedFaceId"))),
                                  s.value(QStringLiteral("StartTime")).toVariant().toLongLong()};
    }
    // An empty page ends the paging even below the announced total, because the start index would
    // not move and the same page would be requested again.
    if (!list.isEmpty() && m_groupSnaps.size() < m_total) {
        fetchGroupSnapshots();
        return;
    }
    if (m_groupSnaps.isEmpty()) {
        end(Text::TheDeviceHoldsNoFaces);
        return;
    }
    afterGrouping();
}

void RepeatVisitorSearch::end(Text::Id textId)
{
    m_guard.stop();
    // Cleared before the signal, so that a slot connected to finished() can call start() at once;
    // start() refuses while a search is running.
    m_running = false;
    m_expectType.clear();
    emit finished(textId);
}

// Stops the search as end() does but reports through failed(). The records collected so far stay
// in place until the next start().
void RepeatVisitorSearch::fail(Text::Id textId)
{
    m_guard.stop();
    m_running = false;
    m_expectType.clear();
    emit failed(textId);
}
