/*
 * Builds a device's face and object snapshots from the world file's settings and answers the
 * requests that search and fetch them. A search stores the positions of its hits, for faces per
 * engine and for objects in one list; the paging requests read those lists, so a search has to
 * come first, and a stop empties them. Both snapshot lists run newest first, while their uuids
 * count up from the oldest. Snapshots hold no pictures: these are drawn when a client wants them
 * and kept as Base64 text in a shared cache. A library person's snapshots are drawn from the
 * person's id, which is how a picture leads back to the person.
 */
#include "face_snapshots.h"

#include "drawn_picture.h"
#include "face_library.h"

#include <QColor>
#include <QDateTime>
#include <QImage>
#include <QHash>
#include <QJsonArray>
#include <QSet>

#include <algorithm>

namespace kxsim {

namespace {

// The wall clock time is counted as UTC without a zone shift. snapTimeOf does the same, so a
// search from 08:00 finds what was made for 08:00.
qint64 snapSecondsOf(const QDate &day, int hour, int minute, int second)
{
    return QDateTime(day, QTime(hour, minute, second), Qt::UTC).toSecsSinceEpoch();
}

// "yyyy-MM-dd hh:mm:ss" read as UTC; false for anything else.
bool snapTimeOf(const QJsonValue &v, qint64 *out)
{
    // The parsed date and time are carried over into UTC as they stand, not converted from local
    // time.
    const QDateTime t = QDateTime::fromString(v.toString(), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    if (!t.isValid())
        return false;
    *out = QDateTime(t.date(), t.time(), Qt::UTC).toSecsSinceEpoch();
    return true;
}

// An entry that is not a number becomes -1, a value no generated channel, class or attribute has.
// A list of nothing but such entries therefore matches nothing, unlike an empty list, which most
// filters below treat as no filter.
QSet<int> snapIntSet(const QJsonValue &v)
{
    QSet<int> out;
    for (const QJsonValue &e : v.toArray())
        out.insert(e.toInt(-1));
    return out;
}

// The result indexes found, which has a list for engine 0 and one for engine 1. Mapping other
// numbers to 0 keeps the index in range.
int snapEngineOf(const QJsonValue &v)
{
    return v.toInt() == 1 ? 1 : 0;
}

// Attributes change at other paces than the channels, so each channel has every kind.
void snapAttributes(int n, FaceSnapshot *s)
{
    // The divisors differ so that the attributes vary against one another: n = 10 gives gender 1,
    // age 3, mask 0, glasses 1 and expression 0.
    s->gender = (n / 2) % 2;
    s->age = (n / 3) % 7;
    s->mask = (n / 5) % 2;
    s->glasses = (n / 7) % 2;
    s->expression = (n / 11) % 3;
}

// Whom a picture shows, as a device's face engine would tell: a library person's own head picture, or
// a drawn face whose seed badge names a library person (their snapshots are drawn from the same seed).
// 0 when the picture shows nobody the library knows.
qint64 personShownBy(const QByteArray &picture, const FaceLibrary &library)
{
    // Compares the exact bytes first, which also finds persons whose picture was uploaded rather
    // than drawn.
    for (const FacePerson &p : library.persons)
        if (p.picture == picture)
            return p.id;
    QImage image = QImage::fromData(picture);
    if (image.isNull())
        return 0;
    // Brings the badge back to the positions sampled below if the client has resized the picture.
    if (image.size() != QSize(120, 150))
        image = image.scaled(120, 150, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // The badge: 4 x 4 cells of 6 pixels from (4, 4), dark for a set bit, lowest bit first.
    qint64 seed = 0;
    // The 16 cells hold ids up to 65535.
    for (int bit = 0; bit < 16; ++bit) {
        // Samples the middle of a cell, away from edges that JPEG blurs; bit 5 is read at (13,
        // 13). Dark cells are drawn at 20 and light ones at 250, so 128 splits them with room for
        // compression noise.
        const QColor c = image.pixelColor(4 + (bit % 4) * 6 + 3, 4 + (bit / 4) * 6 + 3);
        if (c.lightness() < 128)
            seed |= qint64(1) << bit;
    }
    // The badge alone is not enough: the person must exist and still have the drawn picture. After
    // a modify request has replaced it, the badge no longer counts.
    const FacePerson *p = library.person(seed);
    return p && p->picture == FaceLibrary::generatedPicture(seed) ? seed : 0;
}

// Where a generated day of snapshots starts: the given day's midnight ("today": the local calendar
// day, future hours too), or without one the day that
// ends at the present (the device's clock: the local calendar time, counted as UTC), so that nothing
// snapped lies in the future.
qint64 snapDayStart(const QJsonValue &dayText)
{
    QDate day = QDate::fromString(dayText.toString(), QStringLiteral("yyyy-MM-dd"));
    // "today" is not a date that fromString can read, so it is handled apart.
    if (dayText.toString() == QLatin1String("today"))
        day = QDate::currentDate();
    if (day.isValid())
        return QDateTime(day, QTime(0, 0), Qt::UTC).toSecsSinceEpoch();
    const QDateTime now = QDateTime::currentDateTime();
    // At 15:00 the generated day runs from 15:00 yesterday to 15:00 today.
    return QDateTime(now.date(), now.time(), Qt::UTC).toSecsSinceEpoch() - 86400;
}

QJsonArray snapCodes(int code)
{
    return QJsonArray{code};
}

}  // namespace

// Visitor 42 is drawn from seed 42, like the library picture of person 42. Stranger -1 gets
// 1000003 + 7919 = 1007922.
qint64 SnapshotStore::pictureSeed(const FaceSnapshot &s)
{
    // A stranger's face is drawn from a seed far from every library id.
    return s.visitor > 0 ? s.visitor : 1000003 - s.visitor * 7919;
}

namespace {

// The optional parts of a snapshot record, off unless the request sets their flag to 1.
struct RecordWants {
    bool face = false;
    bool background = false;
    bool feature = false;
};

RecordWants recordWants(const QJsonObject &data)
{
    RecordWants w;
    // Records without pictures when the client asks for the simple form.
    if (data.value("SimpleInfo").toInt() == 1)
        return w;
    w.face = data.value("WithFaceImage").toInt() == 1;
    // The key is matched in exactly this spelling, here and in AI_getSnapedFacesById.
    w.background = data.value("WithBackgroud").toInt() == 1;
    w.feature = data.value("WithFeature").toInt() == 1;
    return w;
}

// cache maps a picture's seed to its Base64 text, so a page with many snapshots of one person
// draws the picture once.
QJsonObject snapRecord(const FaceSnapshot &s, const RecordWants &wants, const FaceLibrary &library,
                       QHash<qint64, QString> &cache)
{
    // The score runs from 60 to 99 and follows from the uuid: 123 gives 60 + 3 = 63.
    QJsonObject r{{"UUId", double(s.uuid)},
                  {"SnapId", double(s.uuid)},
                  {"Chn", s.chn},
                  {"StartTime", double(s.start)},
                  {"EndTime", double(s.end)},
                  {"MatchedFaceId", faceIdJson(s.matchedId)},
                  {"Gender", s.gender},
                  {"fAttrAge", s.age},
                  {"MouthMask", s.mask},
                  {"GlassesType", s.glasses},
                  {"Expression", s.expression},
                  // The face's quality score, steady for a snapshot.
                  {"Score", int(60 + s.uuid % 40)}};
    if (s.matchedId > 0) {
        r.insert("MatchedId", double(s.matchedId));
        r.insert("Similarity", s.similarity);
        // The person may have been deleted since the snapshot was made. The record then keeps the
        // matched id but has no group or name.
        if (const FacePerson *p = library.person(s.matchedId)) {
            r.insert("GrpId", double(p->group));
            r.insert("Name", p->fields.value("Name"));
        }
    }
    // Face and background are the same picture, so one cache entry serves both.
    if (wants.face || wants.background) {
        const qint64 seed = SnapshotStore::pictureSeed(s);
        auto it = cache.find(seed);
        if (it == cache.end())
            it = cache.insert(seed, QString::fromLatin1(FaceLibrary::generatedPicture(seed).toBase64()));
        if (wants.face)
            r.insert("FaceImage", *it);
        if (wants.background)
            r.insert("Background", *it);
    }
    // The feature of a snapshot names whom it shows, so that comparing a picked snapshot finds the
    // same person again.
    if (wants.feature)
        r.insert("Feature", QString::fromLatin1(QByteArray::number(s.visitor).toBase64()));
    return r;
}

// The picture of an object class, drawn pixel by pixel: a standing person for the human classes
// (odd), a car for the vehicle classes (even), on a ground of the class's own colour.
QByteArray objectPicture(int type)
{
    const QColor ground = QColor::fromHsv((type * 53) % 360, 40, 225);
    const QColor body = QColor::fromHsv((type * 97) % 360, 160, 140);
    const QColor dark(40, 40, 50), glass(170, 205, 230);
    // Classes 1, 3 and 5 show a person, 2, 4 and 6 a car.
    const bool human = type % 2 == 1;
    // Later shapes cover earlier ones: the windows must follow the cabin, and the wheels the body,
    // whose lower edge they overlap.
    return drawnJpeg(120, 150, [&](int x, int y) {
        QColor c = ground;
        if (human) {
            if (inEllipse(x, y, 60, 30, 14, 16))
                c = QColor(235, 195, 165);
            if (x >= 42 && x < 78 && y >= 48 && y < 100)
                c = body;
            if (((x >= 44 && x < 56) || (x >= 64 && x < 76)) && y >= 100 && y < 140)
                c = dark;
        } else {
            if (x >= 10 && x < 110 && y >= 70 && y < 108)
                c = body;
            if (x >= 30 && x < 90 && y >= 46 && y < 70)
                c = body;
            if (((x >= 36 && x < 58) || (x >= 62 && x < 84)) && y >= 51 && y < 68)
                c = glass;
            if (inEllipse(x, y, 32, 110, 12, 12) || inEllipse(x, y, 88, 110, 12, 12))
                c = dark;
        }
        return c;
    });
}

// The picture depends on the class alone, so snapshots of one class share a cache entry.
QJsonObject objectRecord(const ObjectSnapshot &s, bool pictures, QHash<qint64, QString> &cache)
{
    QJsonObject r{{"UUId", double(s.uuid)},       {"SnapId", double(s.uuid)}, {"Chn", s.chn},
                  {"StartTime", double(s.start)}, {"EndTime", double(s.end)}, {"Type", s.type}};
    if (pictures) {
        // Kept by class under keys below every face seed.
        const qint64 key = -1000000000 - s.type;
        // Faces and objects share the cache. Class 2 has the key -1000000002, while face seeds are
        // positive.
        auto it = cache.find(key);
        if (it == cache.end())
            it = cache.insert(key, QString::fromLatin1(objectPicture(s.type).toBase64()));
        r.insert("ObjectImage", *it);
        r.insert("Background", *it);
    }
    return r;
}

// Returns 0 for a person no longer in the library.
qint64 groupOf(const FaceLibrary &library, qint64 person)
{
    const FacePerson *p = library.person(person);
    return p ? p->group : qint64(0);
}

}  // namespace

// Tries the position that follows from the numbering and falls back to a scan. With 100 snapshots
// uuid 1 is at index 99 and uuid 100 at index 0.
const FaceSnapshot *SnapshotStore::byUuid(qint64 uuid) const
{
    // Identifiers are given in ascending start order while the list runs newest first.
    if (uuid >= 1 && uuid <= snapshots.size()) {
        const FaceSnapshot &s = snapshots.at(snapshots.size() - int(uuid));
        if (s.uuid == uuid)
            return &s;
    }
    for (const FaceSnapshot &s : snapshots)
        if (s.uuid == uuid)
            return &s;
    return nullptr;
}

// Relies on the numbering given by generateSnapshots alone: if the uuid is not at its computed
// position, the result is null.
const ObjectSnapshot *SnapshotStore::objectByUuid(qint64 uuid) const
{
    if (uuid >= 1 && uuid <= objects.size()) {
        const ObjectSnapshot &s = objects.at(objects.size() - int(uuid));
        if (s.uuid == uuid)
            return &s;
    }
    return nullptr;
}

// The empty object at the end means that the type is not handled here, and FaceLibrary::answer
// then tries its own branches. The library is only read.
QJsonObject SnapshotStore::answer(const QString &type, const QJsonObject &data, const FaceLibrary &library)
{
    if (type == QLatin1String("AI_addCompareFaces")) {
        QJsonArray faces, results;
        for (const QJsonValue &v : data.value("FaceInfo").toArray()) {
            const QJsonObject face = v.toObject();
            const QByteArray picture = QByteArray::fromBase64(face.value("Image1").toString().toLatin1());
            // A readable picture is required even when Id or Feature already names the face. A
            // refused face still gets an entry, so both lists stay aligned with the request.
            if (QImage::fromData(picture).isNull() || compareFaces.size() >= 100000) {
                faces.append(QJsonObject{{"Id", -1}});
                results.append(1);
                continue;
            }
            // Whom the face shows: a library person by "Id", or the visitor a snapshot's feature names.
            qint64 who = faceIdOf(face.value("Id"));
            // A snapshot's feature is the visitor's number as text in Base64: person 42 is "42",
            // encoded as "NDI=". A feature that is not a number reads as 0, which leads on to the
            // picture.
            if (who <= 0 || !library.person(who))
                who = QByteArray::fromBase64(face.value("Feature").toString().toLatin1()).toLongLong();
            // Else the face in the picture itself.
            if (who == 0)
                who = personShownBy(picture, library);
            // A face nobody is recognised in gets an id as well, stored with 0. searchFaces later
            // turns the id back into the person.
            const qint64 id = nextCompareId++;
            compareFaces.insert(id, who);
            QJsonObject made{{"Id", faceIdJson(id)},
                             {"Feature", QString::fromLatin1(QByteArray::number(who).toBase64())}};
            if (data.value("WithImage").toInt() == 1)
                made.insert("Image1", face.value("Image1"));
            faces.append(made);
            results.append(0);
        }
        return {{"Count", faces.size()}, {"FaceInfo", faces}, {"Result", results}};
    }
    // The ending covers search, get and stop; the request by uuid ends differently and is named
    // separately.
    if (type.endsWith(QLatin1String("SnapedObjects")) || type == QLatin1String("AI_getSnapedObjectsById"))
        return objectAnswer(type, data);
    if (type == QLatin1String("AI_searchSnapedFaces"))
        return searchFaces(data, library);
    if (type == QLatin1String("AI_getSnapedFaces")) {
        // The hits are those of this engine's last search, so paging with another Engine value
        // than the search used reads another list.
        const QVector<int> &hits = found[snapEngineOf(data.value("Engine"))];
        const RecordWants wants = recordWants(data);
        const bool pictures = wants.face || wants.background;
        const int start = std::max(0, data.value("StartIndex").toInt());
        // Pages with pictures have their own, separate limit because the pictures make up the bulk
        // of a record.
        const int count =
            std::clamp(data.value("Count").toInt(), 0, pictures ? kMaxPerPage : kMaxSimplePerPage);
        QJsonArray list;
        // The local flag hides the member of the same name, so the cache is reached through this.
        for (int i = start; i < hits.size() && list.size() < count; ++i)
            list.append(snapRecord(snapshots.at(hits.at(i)), wants, library, this->pictures));
        return {{"Count", list.size()}, {"SnapedFaceInfo", list}, {"Result", snapCodes(0)}};
    }
    if (type == QLatin1String("AI_getSnapedFeaturesId")) {
        const QVector<int> &hits = found[snapEngineOf(data.value("Engine"))];
        const int start = std::max(0, data.value("StartIndex").toInt());
        const int count = std::clamp(data.value("Count").toInt(), 0, kMaxIdsPerPage);
        QJsonArray uuids, ftIds;
        for (int i = start; i < hits.size() && uuids.size() < count; ++i) {
            const FaceSnapshot &s = snapshots.at(hits.at(i));
            uuids.append(double(s.uuid));
            // A feature id is the uuid plus 100000, so uuid 7 has 100007.
            ftIds.append(double(s.uuid + 100000));
        }
        // Drops ids from the end of the page, so FtIds can be shorter than UUIds. Count still
        // gives the number of uuids.
        for (int n = 0; n < lostFeatureIds && !ftIds.isEmpty(); ++n)
            ftIds.removeLast();
        return {{"Count", uuids.size()}, {"UUIds", uuids}, {"FtIds", ftIds}, {"Result", snapCodes(0)}};
    }
    if (type == QLatin1String("AI_getSnapedFacesById")) {
        // The flags are read directly instead of through recordWants, because SimpleInfo has no
        // effect in this request.
        RecordWants wants;
        wants.face = data.value("WithFaceImage").toInt() == 1;
        wants.background = data.value("WithBackgroud").toInt() == 1;
        wants.feature = data.value("WithFeature").toInt() == 1;
        QJsonArray list;
        const QJsonArray wanted = data.value("UUIds").toArray();
        // Unknown uuids are skipped and do not use up the page limit.
        for (int i = 0; i < wanted.size() && list.size() < kMaxPerPage; ++i)
            if (const FaceSnapshot *s = byUuid(faceIdOf(wanted.at(i))))
                list.append(snapRecord(*s, wants, library, pictures));
        return {{"Count", list.size()}, {"SnapedFaceInfo", list}, {"Result", snapCodes(0)}};
    }
    if (type == QLatin1String("AI_filterSnapedFaces")) {
        // The filter snapshot names the visitor to look for. If it is unknown, the lists stay
        // empty but Result is still 0.
        const FaceSnapshot *filter = byUuid(faceIdOf(data.value("Filter").toObject().value("UUId")));
        const qint64 interval = std::max(0, data.value("MinInterval").toInt());
        // The pointers lead into snapshots, which does not change during the request.
        QVector<const FaceSnapshot *> same;
        if (filter) {
            for (const QJsonValue &u : data.value("FtIdSet").toObject().value("UUIds").toArray()) {
                const FaceSnapshot *s = byUuid(faceIdOf(u));
                if (s && s->visitor == filter->visitor)
                    same << s;
            }
        }
        // The client's uuids may come in any order, but the interval test below needs the oldest
        // first.
        std::stable_sort(same.begin(), same.end(),
                         [](const FaceSnapshot *a, const FaceSnapshot *b) { return a->start < b->start; });
        QJsonArray matched, counting;
        qint64 last = 0;
        for (int i = 0; i < same.size(); ++i) {
            // The interval is measured from the last snapshot that counted, not from the previous
            // one. With 60 seconds and starts at 0, 40 and 80, the first and third count; the one
            // at 40 does not move the mark.
            const bool counts = i == 0 || same.at(i)->start >= last + interval;
            if (counts)
                last = same.at(i)->start;
            matched.append(double(same.at(i)->uuid));
            counting.append(counts ? 1 : 0);
        }
        return {{"Count", matched.size()},
                {"MatchedIds", matched},
                {"Counting", counting},
                {"Result", snapCodes(0)}};
    }
    if (type == QLatin1String("AI_matchAddedFaces")) {
        QSet<qint64> groups;
        for (const QJsonValue &g : data.value("GrpIds").toArray())
            groups.insert(faceIdOf(g));
        QJsonArray ids;
        for (const QJsonValue &u : data.value("UUIds").toArray()) {
            const FaceSnapshot *s = byUuid(faceIdOf(u));
            // An empty GrpIds accepts a match from any group. A uuid without an accepted match
            // yields -1, so FaceIds keeps the order and length of the request.
            const bool known = s && s->matchedId > 0 &&
                               (groups.isEmpty() || groups.contains(groupOf(library, s->matchedId)));
            ids.append(faceIdJson(known ? s->matchedId : -1));
        }
        return {{"Count", ids.size()}, {"FaceIds", ids}, {"Result", snapCodes(0)}};
    }
    if (type == QLatin1String("AI_stopSearchSnapedFaces")) {
        // The engines named, or every engine when none is.
        const QJsonArray engines = data.value("Engine").toArray();
        if (engines.isEmpty()) {
            found[0].clear();
            found[1].clear();
        }
        for (const QJsonValue &e : engines)
            found[snapEngineOf(e)].clear();
        return {{"Result", snapCodes(0)}};
    }
    return {};
}

// Objects have one list of hits for all clients and engines, so a new search replaces the previous
// one.
QJsonObject SnapshotStore::objectAnswer(const QString &type, const QJsonObject &data)
{
    if (type == QLatin1String("AI_searchSnapedObjects")) {
        // Cleared before the times are checked, so paging after a failed search finds nothing
        // instead of old hits.
        foundObjects.clear();
        qint64 from = 0, to = 0;
        if (!snapTimeOf(data.value("StartTime"), &from) || !snapTimeOf(data.value("EndTime"), &to) ||
            to < from)
            return {{"Count", 0}, {"Result", snapCodes(1)}};
        const QSet<int> channels = snapIntSet(data.value("Chn"));
        const QSet<int> types = snapIntSet(data.value("Type"));
        for (int i = 0; i < objects.size(); ++i) {
            // An empty channel list admits every channel, but an empty Type list admits no class,
            // so a search must name its classes.
            const ObjectSnapshot &s = objects.at(i);
            if (s.start < from || s.start > to || (!channels.isEmpty() && !channels.contains(s.chn)) ||
                !types.contains(s.type))
                continue;
            foundObjects << i;
        }
        return {{"Count", foundObjects.size()}, {"Result", snapCodes(0)}};
    }
    if (type == QLatin1String("AI_getSnapedObjects")) {
        // Pictures are included unless SimpleInfo is 1, whereas face records carry them only on
        // request.
        const bool pictures = data.value("SimpleInfo").toInt() != 1;
        const int start = std::max(0, data.value("StartIndex").toInt());
        const int count =
            std::clamp(data.value("Count").toInt(), 0, pictures ? kMaxPerPage : kMaxSimplePerPage);
        QJsonArray list;
        for (int i = start; i < foundObjects.size() && list.size() < count; ++i)
            list.append(objectRecord(objects.at(foundObjects.at(i)), pictures, this->pictures));
        return {{"Count", list.size()}, {"SnapedObjInfo", list}, {"Result", snapCodes(0)}};
    }
    if (type == QLatin1String("AI_getSnapedObjectsById")) {
        QJsonArray list;
        const QJsonArray wanted = data.value("UUIds").toArray();
        for (int i = 0; i < wanted.size() && list.size() < kMaxPerPage; ++i)
            if (const ObjectSnapshot *s = objectByUuid(faceIdOf(wanted.at(i))))
                list.append(objectRecord(*s, true, pictures));
        return {{"Count", list.size()}, {"SnapedObjInfo", list}, {"Result", snapCodes(0)}};
    }
    if (type == QLatin1String("AI_stopSearchSnapedObjects")) {
        foundObjects.clear();
        return {{"Result", snapCodes(0)}};
    }
    return {};
}

// Fills the engine's list with positions in snapshots and returns just their number;
// AI_getSnapedFaces and AI_getSnapedFeaturesId read the list.
QJsonObject SnapshotStore::searchFaces(const QJsonObject &data, const FaceLibrary &library)
{
    QVector<int> &hits = found[snapEngineOf(data.value("Engine"))];
    hits.clear();
    qint64 from = 0, to = 0;
    // Both ends belong to the range, and only a snapshot's start is compared with them.
    if (!snapTimeOf(data.value("StartTime"), &from) || !snapTimeOf(data.value("EndTime"), &to) || to < from)
        return {{"Count", 0}, {"Result", snapCodes(1)}};
    const QSet<int> channels = snapIntSet(data.value("Chn"));
    const QSet<int> gender = snapIntSet(data.value("Gender")), age = snapIntSet(data.value("fAttrAge"));
    const QSet<int> mask = snapIntSet(data.value("MouthMask")),
                    glasses = snapIntSet(data.value("GlassesType"));
    const QSet<int> expression = snapIntSet(data.value("Expression"));
    // Faces to compare with: library faces by "Id", or snapshot pictures whose feature names one.
    QSet<qint64> persons;
    for (const QJsonValue &f : data.value("FaceInfo").toArray()) {
        const QJsonObject face = f.toObject();
        qint64 id = faceIdOf(face.value("Id"));
        // A compare id is looked up first and wins over an equal library id. Otherwise a positive
        // Id is taken as a library person, and without one the feature decides.
        if (compareFaces.contains(id))
            id = compareFaces.value(id);
        else if (id <= 0)
            id = QByteArray::fromBase64(face.value("Feature").toString().toLatin1()).toLongLong();
        // The picture is examined only if nothing before it named anyone, since that means
        // decoding it.
        if (id == 0 && face.contains("Image1"))
            id = personShownBy(QByteArray::fromBase64(face.value("Image1").toString().toLatin1()), library);
        // Strangers have negative numbers and are left out here, as the comparison below works on
        // matched library persons.
        if (id > 0)
            persons.insert(id);
    }
    QSet<qint64> groups;
    for (const QJsonValue &g : data.value("AlarmGroup").toArray())
        groups.insert(faceIdOf(g));
    // The mere presence of a key switches this on. Faces that resolve to nobody, with no group
    // given, therefore produce no hits instead of the whole time range.
    const bool byPerson =
        data.contains("FaceInfo") || data.contains("AlarmGroup") || data.value("count").toInt() > 0;
    // Without a Similarity the threshold is -1, which no snapshot falls below.
    const int similarity = data.value("Similarity").toInt(-1);
    for (int i = 0; i < snapshots.size(); ++i) {
        const FaceSnapshot &s = snapshots.at(i);
        if (s.start < from || s.start > to || (!channels.isEmpty() && !channels.contains(s.chn)))
            continue;
        if ((!gender.isEmpty() && !gender.contains(s.gender)) || (!age.isEmpty() && !age.contains(s.age)) ||
            (!mask.isEmpty() && !mask.contains(s.mask)) ||
            (!glasses.isEmpty() && !glasses.contains(s.glasses)) ||
            (!expression.isEmpty() && !expression.contains(s.expression)))
            continue;
        // Naming the person or the person's group is enough; a snapshot need not satisfy both.
        if (byPerson && (s.matchedId <= 0 || s.similarity < similarity ||
                         (!persons.contains(s.matchedId) && !groups.contains(groupOf(library, s.matchedId)))))
            continue;
        hits << i;
    }
    return {{"Count", hits.size()}, {"Result", snapCodes(0)}};
}

// Adds attendance, strangers and an evenly filled day one after another, then sorts and numbers
// them together; objects are made separately. Nothing is random, so the same settings and days
// give the same snapshots.
void generateSnapshots(const QJsonObject &config, const QVector<qint64> &personIds, int channelCount,
                       const QDate &today, SnapshotStore *out)
{
    *out = SnapshotStore();
    if (config.isEmpty())
        return;
    QVector<int> channels;
    for (const QJsonValue &c : config.value("channels").toArray())
        channels << std::clamp(c.toInt(), 0, 255);
    // Later code takes remainders by the number of channels, so the list must not be empty.
    if (channels.isEmpty())
        channels << 0;
    QDate lastDay = QDate::fromString(config.value("lastDay").toString(), QStringLiteral("yyyy-MM-dd"));
    // Without a day given the store ends yesterday: a device holds nothing of the future.
    if (!lastDay.isValid())
        lastDay = today.addDays(-1);
    QVector<FaceSnapshot> list;
    int made = 0;
    // Stops adding silently at the store's limit. made counts across attendance and strangers, so
    // the attributes continue from one to the other.
    auto add = [&](qint64 start, int length, int chn, qint64 matched, qint64 visitor) {
        if (list.size() >= SnapshotStore::kMaxSnapshots)
            return;
        FaceSnapshot s;
        s.start = start;
        s.end = start + length;
        s.chn = chn;
        s.matchedId = matched;
        s.visitor = visitor;
        // A match scores 80 to 96 and a stranger 0. made is read here before the next line
        // advances it.
        s.similarity = matched > 0 ? 80 + made % 17 : 0;
        snapAttributes(made++, &s);
        list << s;
    };

    const QJsonObject attendance = config.value("attendance").toObject();
    // Limited to the ids available, so the lookup by position below stays in range.
    const int persons = std::clamp(attendance.value("persons").toInt(), 0, int(personIds.size()));
    // At least 1, because the strangers' part divides by it even when nobody attends.
    const int days = std::clamp(attendance.value("days").toInt(7), 1, 366);
    for (int d = 0; d < days && persons > 0; ++d) {
        // Counts up to the last day: with 7 days, d = 0 is six days before it and d = 6 the day
        // itself.
        const QDate day = lastDay.addDays(d - days + 1);
        const bool weekend = day.dayOfWeek() >= 6;
        for (int p = 0; p < persons; ++p) {
            const qint64 id = personIds.at(p);
            const int chn = channels.at((p + d) % channels.size());
            // Spreads the minutes over 0 to 19, different by person and day but repeatable.
            const int jitter = (p * 7 + d * 3) % 20;
            const int length = 6 + (p + d) % 9;
            if (weekend) {
                // On a weekend day every third person is snapped, once, in the hour from 10:00.
                if ((p + d) % 3 == 0)
                    add(snapSecondsOf(day, 10, jitter, p % 60), length, chn, id, id);
                continue;
            }
            // Arrival and departure (hour, minute) by the day's kind: on time, late, leaving early,
            // both, or not coming at all.
            int inH = 8, inM = 5 + jitter, outH = 17, outM = 35 + jitter;
            // Each person moves through the six kinds from day to day. Person 1 on day 2 has kind
            // 3 and jitter 13: arrival at 8:18 as usual, departure early at 16:13.
            switch ((p + d) % 6) {
                case 2:  // late
                    inH = 9;
                    inM = jitter;
                    break;
                case 3:  // leaves early
                    outH = 16;
                    outM = jitter;
                    break;
                case 4:  // both
                    inH = 9;
                    inM = 10 + jitter;
                    outH = 16;
                    outM = 20 + jitter;
                    break;
                case 5:  // absent
                    // Inside the switch, continue goes to the next person, so an absent one gets
                    // no snapshot that day.
                    continue;
                default:
                    break;
            }
            add(snapSecondsOf(day, inH, inM, (p * 13) % 60), length, chn, id, id);
            // Persons at even positions are also snapped after noon, on the next channel of the
            // list.
            if (p % 2 == 0)
                add(snapSecondsOf(day, 12, jitter, (p * 17) % 60), length,
                    channels.at((p + d + 1) % channels.size()), id, id);
            add(snapSecondsOf(day, outH, outM, (p * 11) % 60), length, chn, id, id);
        }
    }

    const QJsonObject strangers = config.value("strangers").toObject();
    const int strangerCount = std::clamp(strangers.value("count").toInt(), 0, 10000);
    for (int s = 0; s < strangerCount; ++s) {
        const int visits = 1 + s % 5;
        for (int k = 0; k < visits; ++k) {
            // Visits fall within the attendance period. For s = 4, k = 1 and 7 days, (12 + 2) % 7
            // = 0 is the last day, at 15:51:20.
            const QDate day = lastDay.addDays(-((s * 3 + k * 2) % days));
            const qint64 start = snapSecondsOf(day, 10 + (s + k) % 8, (s * 11 + k * 7) % 60, (s * 5) % 60);
            const int chn = channels.at((s + k) % channels.size());
            // The added 1 keeps the first stranger from being 0, so strangers are always negative
            // and cannot be taken for library persons.
            add(start, 5 + s % 7, chn, 0, -(s + 1));
            // Every third stranger is snapped twice within half a minute.
            if (s % 3 == 0 && k == 0)
                add(start + 20, 5, chn, 0, -(s + 1));
        }
    }

    // A whole day snapped evenly on every channel in turn.
    const int perDay = std::clamp(config.value("perDay").toInt(), 0, SnapshotStore::kMaxPerDay);
    // This part has its own "day" setting and does not follow lastDay.
    const qint64 dayStart = snapDayStart(config.value("day"));
    const int dayChannels = std::max(1, channelCount);
    for (int i = 0; i < perDay && list.size() < SnapshotStore::kMaxSnapshots; ++i) {
        FaceSnapshot s;
        s.chn = i % dayChannels;
        // With 1440 a day the starts are 60 seconds apart. The product is formed in 64 bits
        // because 32 would overflow from i = 24856 on.
        s.start = dayStart + qint64(i) * 86400 / perDay;
        s.end = s.start + 2;
        snapAttributes(i, &s);
        // These visitors begin at -100000, beyond the strangers above, who go down to -10000 at
        // most, so no number stands for two people.
        s.visitor = -(100000 + qint64(i));
        // Halving i lets two neighbouring snapshots pass the test together, so with two channels
        // both of them get matches.
        if (!personIds.isEmpty() && (i / 2) % (SnapshotStore::kMatchEvery / 2) == 0) {
            const int n = i / SnapshotStore::kMatchEvery;
            s.matchedId = s.visitor = personIds.at(n % personIds.size());
            // Similarity runs from 75 to 99 in this part.
            s.similarity = 75 + n % 25;
        }
        list << s;
    }

    // Stable, so snapshots of the same second keep the order in which they were made.
    std::stable_sort(list.begin(), list.end(),
                     [](const FaceSnapshot &a, const FaceSnapshot &b) { return a.start < b.start; });
    // Numbered while the oldest is first and reversed afterwards; byUuid computes positions from
    // exactly this order.
    for (int i = 0; i < list.size(); ++i)
        list[i].uuid = i + 1;
    std::reverse(list.begin(), list.end());
    out->snapshots = list;
    // Limited to one page, since AI_getSnapedFeaturesId takes this many ids off each page.
    out->lostFeatureIds =
        std::clamp(config.value("lostFeatureIds").toInt(), 0, SnapshotStore::kMaxIdsPerPage);

    // Humans and vehicles of a day, the classes in turn.
    const QJsonObject objects = config.value("objects").toObject();
    const int objectsPerDay = std::clamp(objects.value("perDay").toInt(), 0, SnapshotStore::kMaxPerDay);
    const qint64 objectDayStart = snapDayStart(objects.value("day"));
    QVector<ObjectSnapshot> objectList;
    for (int i = 0; i < objectsPerDay; ++i) {
        ObjectSnapshot o;
        o.chn = i % dayChannels;
        // The starts already ascend, so the objects need no sorting before they are numbered.
        o.start = objectDayStart + qint64(i) * 86400 / objectsPerDay;
        o.end = o.start + 3;
        // The classes 1 to 6 take turns, so six objects in a row cover each of them once.
        o.type = 1 + i % 6;
        objectList << o;
    }
    for (int i = 0; i < objectList.size(); ++i)
        objectList[i].uuid = i + 1;
    // Newest first again, as objectByUuid expects.
    std::reverse(objectList.begin(), objectList.end());
    out->objects = objectList;
}

}  // namespace kxsim
