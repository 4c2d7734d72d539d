/*
 * Answers a simulated device's face requests from groups and persons held in memory. A request
 * goes to the snapshot store first and, if that returns nothing, down a chain of message types
 * here; the reply repeats the request's type and MsgId. New groups, persons and extra pictures
 * take their ids from one counter, nextId. A backup has to be started before its chunks can be
 * read, and an import runs as start, chunks in order, finish, where the finish alone replaces
 * groups and persons. At load, parseFaceLibrary builds the persons and then has snapshots
 * generated for their ids.
 */
#include "face_library.h"

#include "drawn_picture.h"
#include "json/json_ids.h"
#include "sim_world.h"

#include <QColor>
#include <QCryptographicHash>
#include <QDateTime>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

#include <algorithm>
#include <cstdlib>

// World file, per device: "faces": {"groups": [{"id", "name", "policy"}], "firstId": n or "n",
//   "persons": [{"name", "group", "sex", "age", "idCode", "phone", ...}],
//   "generate": {"group": id, "count": n, "from": first name number} or a list of them,
//   "snapshots": {...} (see face_snapshots.h)}. A device with "faces" keeps a face library.

namespace kxsim {

namespace {

// The face library's identifiers are 64-bit: carried in JSON values with every digit.
using kxjson::idJson;
using kxjson::idOf;

// parseFaceLibrary indexes these two lists with the literals 20 and 5, so a change in length needs
// the same change there.
const char *const kFirstNames[] = {"Anna", "Ben",  "Clara", "David", "Eva",   "Felix", "Greta",
                                   "Hugo", "Ida",  "Jonas", "Karin", "Lars",  "Mia",   "Nils",
                                   "Olga", "Paul", "Rosa",  "Sven",  "Tilda", "Ulf"};
const char *const kLastNames[] = {"Berg", "Lind", "Holm", "Dahl", "Sand"};

// Keys a client may set as text. takeFields ignores what is not listed here, apart from Age and
// Sex.
const QString kNameKeys[] = {"Name", "Nation", "Country", "NativePlace", "IdCode",
                             "Job",  "Phone",  "Email",   "Domicile",    "Remark"};

// Takes data by value because MsgId is added to it; a MsgId already present is overwritten.
QJsonObject reply(const QString &type, const QString &msgId, QJsonObject data)
{
    data.insert(QStringLiteral("MsgId"), msgId);
    return QJsonObject{{"msgType", type}, {"data", data}};
}

// Wraps a single code in a list, the shape a client also gets when there is one code per item. The
// import's chunk and finish steps answer with a bare number instead.
QJsonArray codes(int code)
{
    return QJsonArray{code};
}

// The picture of a request: Base64 text of a picture file that decodes, at most the size limit.
bool pictureOf(const QJsonValue &v, QByteArray *out)
{
    const QString text = v.toString();
    // The text length is tested before decoding, so oversized text costs no decoding. The limit of
    // 2097152 bytes needs 2796204 Base64 characters, and the formula allows 2796206.
    if (text.isEmpty() || text.size() > FaceLibrary::kMaxPictureBytes * 4 / 3 + 4)
        return false;
    const QByteArray bytes = QByteArray::fromBase64(text.toLatin1());
    // fromBase64 skips characters outside its alphabet, so loading the bytes as a picture is what
    // rejects bad text. On failure *out keeps its old value.
    if (bytes.isEmpty() || QImage::fromData(bytes).isNull())
        return false;
    *out = bytes;
    return true;
}

// A SHA-256 digest has 32 bytes, so the four repeats give 128.
QByteArray feature(const QByteArray &picture)
{
    // Stands for the device's feature words: derived from the picture, so equal faces match.
    return QCryptographicHash::hash(picture, QCryptographicHash::Sha256).repeated(4);
}

}  // namespace

QString FaceLibrary::md5Text(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex().toUpper());
}

// personShownBy draws a person's picture again and compares the bytes, so the result may depend on
// nothing but the seed. Remainders of the seed times small factors choose colours and sizes.
QByteArray FaceLibrary::generatedPicture(qint64 seed)
{
    // Drawn pixel by pixel, so that a world loads in a process without a GUI as well.
    const auto s = quint64(seed);
    // s is unsigned, so these remainders cannot be negative and the colours stay in range even for
    // a negative seed.
    const QColor ground = QColor::fromHsv(int((s * 47) % 360), 60, 235);
    const QColor shirt = QColor::fromHsv(int((s * 83) % 360), 150, 150);
    const QColor hair = QColor::fromHsv(int((s * 29) % 40), 120, 40 + int((s * 13) % 120));
    const QColor skin(240 - int((s * 7) % 90), 200 - int((s * 5) % 80), 170 - int((s * 3) % 70));
    const QColor eyes(30, 40, 60), mouth(170, 60, 60);
    // The height is 28, 32 or 36. The ellipse is centred at 14 + hairHeight, so the top of the
    // hair stays at y = 14 for each of them.
    const int hairHeight = 28 + int(s % 3) * 4;
    const int eye = 4 + int(s % 3);
    // Later shapes paint over earlier ones, so the order of the tests matters: the face has to
    // follow the hair, and the eyes and mouth the face.
    return drawnJpeg(120, 150, [&](int x, int y) {
        QColor c = ground;
        if (inEllipse(x, y, 60, 153, 50, 35))
            c = shirt;
        if (inEllipse(x, y, 60, 14 + hairHeight, 34, hairHeight))
            c = hair;
        if (inEllipse(x, y, 60, 68, 28, 38))
            c = skin;
        if (inEllipse(x, y, 48, 60, eye, eye - 1) || inEllipse(x, y, 72, 60, eye, eye - 1))
            c = eyes;
        if (x >= 50 && x < 70 && y >= 84 - int(s % 4) && y < 89)
            c = mouth;
        // A badge of the seed's bits keeps any two pictures apart.
        if (x >= 4 && x < 28 && y >= 4 && y < 28) {
            // The badge is 4 x 4 cells of 6 pixels holding bits 0 to 15, row by row. Pixel (10,
            // 16) is in column 1, row 2 and so shows bit 9. personShownBy samples the same cells,
            // so both must change together.
            const int bit = (x - 4) / 6 + ((y - 4) / 6) * 4;
            c = (s >> bit) & 1 ? QColor(20, 20, 20) : QColor(250, 250, 250);
        }
        return c;
    });
}

// The pointer leads into persons and may dangle once a person is added or deleted or a database is
// loaded. Null means the id is unknown.
const FacePerson *FaceLibrary::person(qint64 id) const
{
    for (const FacePerson &p : persons)
        if (p.id == id)
            return &p;
    return nullptr;
}

// Serves mainly as the test that a group exists before a face is put into it.
const FaceGroup *FaceLibrary::group(qint64 id) const
{
    for (const FaceGroup &g : groups)
        if (g.id == id)
            return &g;
    return nullptr;
}

// An empty list of groups yields no ids, not those of the whole library.
QVector<qint64> FaceLibrary::personIds(const QVector<qint64> &wanted) const
{
    QVector<qint64> ids;
    for (const FacePerson &p : persons)
        if (wanted.contains(p.group))
            ids << p.id;
    // An imported file may list its persons in any order, so the ids are sorted rather than
    // assumed ascending.
    std::sort(ids.begin(), ids.end());
    return ids;
}

namespace {

// The record serves both client replies and the database file, so a renamed key must also be
// renamed in loadDatabaseFile. Id, GrpId and MD5 are set after the fields are copied and win over
// equal keys there.
QJsonObject personRecord(const FacePerson &p, bool withImage, bool withFeature)
{
    QJsonObject r = p.fields;
    r.insert("Id", idJson(p.id));
    r.insert("GrpId", idJson(p.group));
    r.insert("MD5", FaceLibrary::md5Text(p.picture));
    if (withImage)
        r.insert("Image1", QString::fromLatin1(p.picture.toBase64()));
    if (withFeature) {
        r.insert("Feature", QString::fromLatin1(feature(p.picture).toBase64()));
        r.insert("FtVersion", 1);
    }
    return r;
}

// Also written into the database file; loadDatabaseFile reads these same four keys.
QJsonObject groupRecord(const FaceGroup &g)
{
    return QJsonObject{
        {"Id", idJson(g.id)}, {"Name", g.name}, {"Policy", g.policy}, {"DetectType", g.detectType}};
}

// Writes only the keys that are present, so a modify request leaves the other fields as they were.
// Text is cut to 128 characters, and a value that is not a string becomes empty text.
void takeFields(const QJsonObject &in, QJsonObject *fields)
{
    for (const QString &key : kNameKeys)
        if (in.contains(key))
            fields->insert(key, in.value(key).toString().left(128));
    if (in.contains("Age"))
        fields->insert("Age", std::clamp(in.value("Age").toInt(), 0, 255));
    if (in.contains("Sex"))
        fields->insert("Sex", std::clamp(in.value("Sex").toInt(), 0, 1));
}

}  // namespace

// Branches are tried from top to bottom. An "AI_" message that none of them takes is answered with
// Result 1, while the empty object is kept for a disabled library or a foreign message.
QJsonObject FaceLibrary::answer(const QJsonObject &request)
{
    const QString type = request.value("msgType").toString();
    const QJsonObject data = request.value("data").toObject();
    const QString msgId = data.value("MsgId").toString();
    if (!enabled || !type.startsWith(QLatin1String("AI_")))
        return QJsonObject();

    // The store returns an empty object for types it does not handle, which lets the request go on
    // to the branches below. It gets the library to look up persons and their groups.
    const QJsonObject snapped = snapshots.answer(type, data, *this);
    if (!snapped.isEmpty())
        return reply(type, msgId, snapped);
    if (type == QLatin1String("AI_getGroupConfig")) {
        QJsonArray list;
        for (const FaceGroup &g : groups)
            list.append(groupRecord(g));
        return reply(type, msgId, {{"Group", list}, {"Count", list.size()}, {"Result", codes(0)}});
    }
    if (type == QLatin1String("AI_addGroup")) {
        QJsonArray made;
        int result = 0;
        // A refused group sets the shared result to 1, but the remaining ones are still tried.
        for (const QJsonValue &v : data.value("Group").toArray()) {
            const QString name = v.toObject().value("Name").toString().trimmed().left(64);
            // The limit is tested per group: with 63 groups present and three more requested, the
            // first valid one is added and the others are refused.
            if (name.isEmpty() || groups.size() >= 64) {
                result = 1;
                continue;
            }
            FaceGroup g;
            g.id = nextId++;
            g.name = name;
            g.detectType = v.toObject().value("DetectType").toInt();
            groups << g;
            made.append(groupRecord(g));
        }
        return reply(type, msgId, {{"Group", made}, {"Result", codes(result)}});
    }
    if (type == QLatin1String("AI_getAddedFacesId")) {
        QVector<qint64> wanted;
        for (const QJsonValue &v : data.value("GrpId").toArray())
            wanted << idOf(v);
        QJsonArray ids;
        for (qint64 id : personIds(wanted))
            ids.append(idJson(id));
        return reply(type, msgId, {{"Count", ids.size()}, {"FaceIds", ids}, {"Result", codes(0)}});
    }
    if (type == QLatin1String("AI_getAddedFacesById")) {
        const QJsonArray wanted = data.value("FacesId").toArray();
        const bool simple = data.value("SimpleInfo").toInt() == 1;
        // SimpleInfo 1 overrides both picture and feature flags.
        const bool withImage = !simple && data.value("WithImage").toInt() == 1;
        const bool withFeature = !simple && data.value("WithFeature").toInt() == 1;
        QJsonArray list;
        // Reads at most the first 200 ids and skips unknown ones, so Count can be smaller than the
        // number requested.
        for (int i = 0; i < wanted.size() && i < kMaxIdsPerRequest; ++i)
            if (const FacePerson *p = person(idOf(wanted.at(i))))
                list.append(personRecord(*p, withImage, withFeature));
        return reply(type, msgId, {{"Count", list.size()}, {"FaceInfo", list}, {"Result", codes(0)}});
    }
    if (type == QLatin1String("AI_getAddedFaces")) {
        // StartIndex is a position in persons, not an id, so deleting a person shifts the later
        // pages. A missing Count is 0 and gives an empty page.
        const int start = std::max(0, data.value("StartIndex").toInt());
        const int count = std::clamp(data.value("Count").toInt(), 0, kMaxIdsPerRequest);
        const bool simple = data.value("SimpleInfo").toInt() == 1;
        QJsonArray list;
        // With 230 persons, StartIndex 200 and Count 50 return the 30 records at positions 200 to
        // 229.
        for (int i = start; i < persons.size() && list.size() < count; ++i)
            list.append(personRecord(persons.at(i), !simple, false));
        return reply(type, msgId, {{"Count", list.size()}, {"FaceInfo", list}, {"Result", codes(0)}});
    }
    // Reports just the number of persons in the groups and keeps no search state; the records are
    // fetched by the requests above.
    if (type == QLatin1String("AI_searchAddedFaces")) {
        QVector<qint64> wanted;
        for (const QJsonValue &v : data.value("FaceInfo").toArray())
            wanted << idOf(v.toObject().value("GrpId"));
        return reply(type, msgId, {{"Count", personIds(wanted).size()}, {"Result", codes(0)}});
    }
    if (type == QLatin1String("AI_addFaces") || type == QLatin1String("AI_modifyFaces")) {
        const bool add = type == QLatin1String("AI_addFaces");
        // Only the first entry is read; a request adds or changes one person.
        const QJsonObject in = data.value("FaceInfo").toArray().first().toObject();
        const qint64 groupId = idOf(in.value("GrpId"));
        QByteArray picture;
        const bool hasPicture = pictureOf(in.value("Image1"), &picture);
        // The group must exist for both requests. A usable picture and room in the library are
        // demanded for an add alone, since a modify without a picture keeps the old one.
        if (!group(groupId) || (add && (!hasPicture || persons.size() >= kMaxPersons)))
            return reply(type, msgId, {{"Result", codes(1)}, {"Id", QJsonArray{-1}}});
        if (add) {
            FacePerson p;
            // Taken after the checks, so a refused add uses up no id.
            p.id = nextId++;
            p.group = groupId;
            p.picture = picture;
            takeFields(in, &p.fields);
            persons << p;
            return reply(type, msgId, {{"Result", codes(0)}, {"Id", QJsonArray{idJson(p.id)}}});
        }
        const qint64 id = idOf(in.value("Id"));
        // The person is changed in place and so keeps its id, its extra pictures and its position
        // in the paging order.
        for (FacePerson &p : persons) {
            if (p.id != id)
                continue;
            p.group = groupId;
            if (hasPicture)
                p.picture = picture;
            takeFields(in, &p.fields);
            return reply(type, msgId, {{"Result", codes(0)}});
        }
        // Code 2 tells an unknown person from an unknown group, which gives 1.
        return reply(type, msgId, {{"Result", codes(2)}});
    }
    if (type == QLatin1String("AI_deleteFaces")) {
        QJsonArray results;
        const QJsonArray list = data.value("FaceInfo").toArray();
        for (int i = 0; i < list.size() && i < kMaxIdsPerRequest; ++i) {
            const QString md5 = list.at(i).toObject().value("MD5").toString();
            // A face is named by its picture's MD5, in either case. One entry removes the first
            // match, so two persons with the same picture take two entries; an empty MD5 matches
            // nobody.
            auto it = std::find_if(persons.begin(), persons.end(), [&](const FacePerson &p) {
                return !md5.isEmpty() && md5.compare(md5Text(p.picture), Qt::CaseInsensitive) == 0;
            });
            if (it == persons.end()) {
                // One code per entry, in request order, lets the client pair results with faces.
                results.append(1);
                continue;
            }
            persons.erase(it);
            results.append(0);
        }
        return reply(type, msgId, {{"Result", results}, {"Count", results.size()}});
    }
    if (type.endsWith(QLatin1String("ExtraFaces")))
        return reply(type, msgId, extraFaces(type, data));
    if (type == QLatin1String("AI_maintainDB"))
        return reply(type, msgId, maintainDatabase(data));
    return reply(type, msgId, {{"Result", codes(1)}});
}

// Reached through the shared ending "ExtraFaces", so a type with that ending that is none of the
// three below gets Result 1.
QJsonObject FaceLibrary::extraFaces(const QString &type, const QJsonObject &data)
{
    if (type == QLatin1String("AI_getExtraFaces")) {
        QJsonArray list;
        const qint64 faceId = idOf(data.value("FaceId"));
        // An unknown person is answered like one without extra pictures: Count 0 and Result 0.
        if (const FacePerson *p = person(faceId)) {
            for (const FaceExtra &e : p->extras) {
                QJsonObject r{{"Id", idJson(e.id)}, {"FaceId", idJson(faceId)}};
                if (data.value("WithImage").toInt() == 1)
                    r.insert("Image1", QString::fromLatin1(e.picture.toBase64()));
                list.append(r);
            }
        }
        return QJsonObject({{"Count", list.size()}, {"ExtFaceInfo", list}, {"Result", codes(0)}});
    }
    if (type == QLatin1String("AI_addExtraFaces")) {
        QJsonArray results, ids;
        for (const QJsonValue &v : data.value("ExtFaceInfo").toArray()) {
            const QJsonObject in = v.toObject();
            const qint64 faceId = idOf(in.value("FaceId"));
            // person() returns a const pointer, so the person to be changed is looked up here.
            auto it = std::find_if(persons.begin(), persons.end(),
                                   [&](const FacePerson &p) { return p.id == faceId; });
            QByteArray picture;
            // The picture is decoded last, once the person is known and has room for it.
            if (it == persons.end() || it->extras.size() >= kMaxExtras ||
                !pictureOf(in.value("Image"), &picture)) {
                results.append(1);
                // The -1 keeps Id and Result at the same length, so their positions still match
                // the request.
                ids.append(-1);
                continue;
            }
            FaceExtra e;
            e.id = nextId++;
            e.picture = picture;
            it->extras << e;
            results.append(0);
            ids.append(idJson(e.id));
        }
        return QJsonObject({{"Count", results.size()}, {"Result", results}, {"Id", ids}});
    }
    if (type == QLatin1String("AI_deleteExtraFaces")) {
        QJsonArray results;
        for (const QJsonValue &v : data.value("ExtFaceInfo").toArray()) {
            const qint64 id = idOf(v.toObject().value("Id"));
            bool gone = false;
            // The request names just the extra picture, so the persons are searched one after
            // another. The break leaves the inner loop because remove has shifted the list.
            for (FacePerson &p : persons) {
                for (int i = 0; i < p.extras.size(); ++i) {
                    if (p.extras.at(i).id == id) {
                        p.extras.remove(i);
                        gone = true;
                        break;
                    }
                }
            }
            results.append(gone ? 0 : 1);
        }
        return QJsonObject({{"Count", results.size()}, {"Result", results}});
    }
    return QJsonObject{{"Result", codes(1)}};
}

// OpType 0 makes a backup, 1 reads a chunk of it, 2 announces an import, 3 delivers a chunk and 4
// finishes it. A missing OpType becomes -1 and ends in the default branch.
QJsonObject FaceLibrary::maintainDatabase(const QJsonObject &data)
{
    switch (data.value("OpType").toInt(-1)) {
        case 0:
            // The file is kept as made here, so the chunks fit the MD5 and size reported even if
            // persons change while the client reads.
            backupFile = databaseFile();
            return QJsonObject({{"MD5", md5Text(backupFile)}, {"FileSize", backupFile.size()}});
        case 1: {
            // Going through QVariant accepts the number as a JSON number or as text.
            const qint64 pos = data.value("Pos").toVariant().toLongLong();
            const qint64 size = data.value("Size").toVariant().toLongLong();
            if (pos < 0 || pos > backupFile.size() || size < 0 || size > kMaxChunk)
                return QJsonObject({{"Data", QString()}, {"Result", codes(1)}});
            // mid shortens the last chunk: of a 2500000 byte file, Pos 2048000 with Size 2048000
            // returns 452000 bytes. Pos equal to the file size is allowed and returns empty data.
            const QByteArray chunk = backupFile.mid(int(pos), int(size));
            return QJsonObject({{"Data", QString::fromLatin1(chunk.toBase64())}, {"Result", codes(0)}});
        }
        case 2: {
            const qint64 size = data.value("FileSize").toVariant().toLongLong();
            // 32 is the length of an MD5 in hexadecimal. The size is bounded here because the
            // chunks are later held to it.
            if (size <= 0 || size > kMaxDatabase || data.value("MD5").toString().size() != 32)
                return QJsonObject({{"Result", codes(1)}, {"Pos", QJsonArray{0}}});
            // A new start drops whatever an earlier import had collected.
            importing = true;
            importSize = size;
            importMd5 = data.value("MD5").toString();
            importData.clear();
            return QJsonObject({{"Result", codes(0)}, {"Pos", QJsonArray{0}}});
        }
        case 3: {
            const qint64 pos = data.value("Pos").toVariant().toLongLong();
            const QByteArray chunk = QByteArray::fromBase64(data.value("Data").toString().toLatin1());
            // Chunks must arrive without gaps or repeats: after 2048000 bytes, only Pos 2048000 is
            // accepted. The decoded length must equal the announced Size.
            const bool fits = importing && pos == importData.size() && !chunk.isEmpty() &&
                              chunk.size() <= kMaxChunk && chunk.size() == data.value("Size").toInt() &&
                              importData.size() + chunk.size() <= importSize;
            // A refused chunk leaves the collected data alone, and Pos tells the client where to
            // go on.
            if (!fits)
                return QJsonObject({{"Result", 1}, {"Pos", importData.size()}, {"Size", 0}});
            importData += chunk;
            return QJsonObject({{"Result", 0}, {"Pos", importData.size()}, {"Size", chunk.size()}});
        }
        case 4: {
            // Both length and MD5 must agree before the data is parsed.
            const bool whole = importing && importData.size() == importSize &&
                               md5Text(importData).compare(importMd5, Qt::CaseInsensitive) == 0;
            // Copied before the clear below. The import ends here whatever the outcome, so after a
            // failure the client has to begin again with OpType 2.
            const QByteArray file = importData;
            importing = false;
            importData.clear();
            return QJsonObject({{"Result", whole && loadDatabaseFile(file) ? 0 : 1}});
        }
        default:
            return QJsonObject({{"Result", codes(1)}});
    }
}

QByteArray FaceLibrary::databaseFile() const
{
    QJsonArray groupList, personList;
    for (const FaceGroup &g : groups)
        groupList.append(groupRecord(g));
    for (const FacePerson &p : persons) {
        // Feature words are left out because they are computed from the picture on demand.
        QJsonObject r = personRecord(p, true, false);
        QJsonArray extras;
        for (const FaceExtra &e : p.extras)
            extras.append(
                QJsonObject{{"Id", idJson(e.id)}, {"Image1", QString::fromLatin1(e.picture.toBase64())}});
        r.insert("Extra", extras);
        personList.append(r);
    }
    // NextId is saved too, so a restored library goes on numbering where this one stood.
    return faceJsonText(
        QJsonObject{{"Version", 1}, {"NextId", idJson(nextId)}, {"Group", groupList}, {"Face", personList}});
}

bool FaceLibrary::loadDatabaseFile(const QByteArray &file)
{
    QJsonParseError error;
    const QJsonObject root = QJsonDocument::fromJson(file, &error).object();
    if (error.error != QJsonParseError::NoError || root.value("Version").toInt() != 1)
        return false;
    // Everything is read into a separate library first, so returning false midway leaves the
    // current one unchanged.
    FaceLibrary loaded;
    loaded.enabled = true;
    // Groups have to be read before faces, because each face's group is checked against them.
    for (const QJsonValue &v : root.value("Group").toArray()) {
        const QJsonObject o = v.toObject();
        FaceGroup g;
        g.id = idOf(o.value("Id"));
        g.name = o.value("Name").toString();
        g.policy = o.value("Policy").toInt();
        g.detectType = o.value("DetectType").toInt();
        loaded.groups << g;
    }
    for (const QJsonValue &v : root.value("Face").toArray()) {
        const QJsonObject o = v.toObject();
        FacePerson p;
        p.id = idOf(o.value("Id"));
        p.group = idOf(o.value("GrpId"));
        p.picture = QByteArray::fromBase64(o.value("Image1").toString().toLatin1());
        // Applies the limits of a client request and drops the record's other keys, such as MD5
        // and Extra, from the fields.
        takeFields(o, &p.fields);
        for (const QJsonValue &e : o.value("Extra").toArray())
            p.extras << FaceExtra{idOf(e.toObject().value("Id")),
                                  QByteArray::fromBase64(e.toObject().value("Image1").toString().toLatin1())};
        // One face without picture bytes or with an unknown group rejects the whole file.
        if (p.picture.isEmpty() || !loaded.group(p.group))
            return false;
        loaded.persons << p;
    }
    loaded.nextId = std::max<qint64>(idOf(root.value("NextId")), 1);
    // Just these three members are taken over; the snapshots and a backup being read stay.
    groups = loaded.groups;
    persons = loaded.persons;
    nextId = loaded.nextId;
    return true;
}

// Gives the snapshot code the same id conversion as the library.
QJsonValue faceIdJson(qint64 id)
{
    return idJson(id);
}

qint64 faceIdOf(const QJsonValue &value)
{
    return idOf(value);
}

void parseFaceLibrary(const QJsonObject &o, FaceLibrary *out, int channelCount)
{
    *out = FaceLibrary();
    // A device without "faces" keeps the freshly reset library, which is disabled.
    if (o.isEmpty())
        return;
    out->enabled = true;
    // With firstId 100 and a group 500, the counter moves on to 501, which becomes the first
    // person's id.
    if (o.contains("firstId"))
        out->nextId = std::max<qint64>(1, idOf(o.value("firstId")));
    for (const QJsonValue &v : o.value("groups").toArray()) {
        const QJsonObject g = v.toObject();
        out->groups << FaceGroup{idOf(g.value("id")), g.value("name").toString(), g.value("policy").toInt(),
                                 0};
        // One counter numbers groups, faces and pictures: it starts past every group given.
        out->nextId = std::max(out->nextId, out->groups.last().id + 1);
    }
    // The person's id is also the seed of the picture, which is what lets a snapshot's picture be
    // traced back to the person.
    auto addPerson = [out](qint64 group, const QJsonObject &fields) {
        FacePerson p;
        p.id = out->nextId++;
        p.group = group;
        p.fields = fields;
        p.picture = FaceLibrary::generatedPicture(p.id);
        out->persons << p;
    };
    for (const QJsonValue &v : o.value("persons").toArray()) {
        const QJsonObject in = v.toObject();
        // Turns the world file's lower-case keys into those that clients use; a person without an
        // age is 30.
        QJsonObject fields{{"Name", in.value("name").toString()},
                           {"Sex", in.value("sex").toInt()},
                           {"Age", in.value("age").toInt(30)},
                           {"IdCode", in.value("idCode").toString()},
                           {"Phone", in.value("phone").toString()}};
        addPerson(idOf(in.value("group")), fields);
    }
    // "generate" is one object or a list of them; "from" starts the numbering of the names.
    const QJsonValue generate = o.value("generate");
    // A missing "generate" becomes a list with one empty entry, whose count of 0 makes nobody.
    const QJsonArray gens = generate.isArray() ? generate.toArray() : QJsonArray{generate};
    for (const QJsonValue &g : gens) {
        const QJsonObject gen = g.toObject();
        const int count = std::clamp(gen.value("count").toInt(), 0, FaceLibrary::kMaxPersons);
        const int from = std::clamp(gen.value("from").toInt(), 0, FaceLibrary::kMaxPersons);
        // The limit covers the whole library, including persons listed by hand and those of
        // earlier entries.
        for (int n = 0; n < count && out->persons.size() < FaceLibrary::kMaxPersons; ++n) {
            const int i = from + n;
            // For i = 27 the first name is at 7, the last name at 1 and the number is 28: "Hugo
            // Lind 28". The name pairs repeat after 100 persons, but the number goes on.
            const QString name =
                QStringLiteral("%1 %2 %3")
                    .arg(QLatin1String(kFirstNames[i % 20]), QLatin1String(kLastNames[(i / 20) % 5]))
                    .arg(i + 1);
            addPerson(idOf(gen.value("group")), QJsonObject{{"Name", name},
                                                            {"Sex", i % 2},
                                                            {"Age", 20 + i % 45},
                                                            {"IdCode", QString::number(4100000 + i)},
                                                            {"Phone", QString::number(5550000 + i)}});
        }
    }
    // Snapshots come last because they refer to the ids just given. They pick persons by position
    // in this list.
    QVector<qint64> ids;
    for (const FacePerson &p : out->persons)
        ids << p.id;
    generateSnapshots(o.value("snapshots").toObject(), ids, channelCount, deviceToday(), &out->snapshots);
}

QByteArray faceJsonText(const QJsonObject &object)
{
    return kxjson::compactText(object);
}

}  // namespace kxsim
