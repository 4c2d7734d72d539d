#include "face_snapshots.h"

#include "face_library.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QSet>

#include <algorithm>

namespace kxsim {

namespace {

qint64 snapSecondsOf(const QDate &day, int hour, int minute, int second)
{
    return QDateTime(day, QTime(hour, minute, second), Qt::UTC).toSecsSinceEpoch();
}

// "yyyy-MM-dd hh:mm:ss" read as UTC; false for anything else.
bool snapTimeOf(const QJsonValue &v, qint64 *out)
{
    const QDateTime t = QDateTime::fromString(v.toString(), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    if (!t.isValid())
        return false;
    *out = QDateTime(t.date(), t.time(), Qt::UTC).toSecsSinceEpoch();
    return true;
}

QJsonObject snapRecord(const FaceSnapshot &s, bool withFace, bool withBackground,
                       QHash<qint64, QString> &cache)
{
    QJsonObject r{{"UUId", double(s.uuid)},
                  {"SnapId", double(s.uuid)},
                  {"Chn", s.chn},
                  {"StartTime", double(s.start)},
                  {"EndTime", double(s.end)},
                  {"MatchedFaceId", faceIdJson(s.matchedId)},
                  {"Similarity", s.matchedId > 0 ? 80 + int(s.uuid % 17) : 0}};
    if (withFace || withBackground) {
        // A stranger's face is drawn from a seed far from every library id.
        const qint64 seed = s.visitor > 0 ? s.visitor : 1000003 - s.visitor * 7919;
        auto it = cache.find(seed);
        if (it == cache.end())
            it = cache.insert(seed, QString::fromLatin1(FaceLibrary::generatedPicture(seed).toBase64()));
        if (withFace)
            r.insert("FaceImage", *it);
        if (withBackground)
            r.insert("Background", *it);
    }
    return r;
}

QJsonArray snapCodes(int code)
{
    return QJsonArray{code};
}

}  // namespace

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

QJsonObject SnapshotStore::answer(const QString &type, const QJsonObject &data,
                                  const std::function<qint64(qint64)> &groupOf)
{
    if (type == QLatin1String("AI_searchSnapedFaces")) {
        found.clear();
        qint64 from = 0, to = 0;
        if (!snapTimeOf(data.value("StartTime"), &from) || !snapTimeOf(data.value("EndTime"), &to) ||
            to < from)
            return {{"Count", 0}, {"Result", snapCodes(1)}};
        QSet<int> channels;
        for (const QJsonValue &c : data.value("Chn").toArray())
            channels.insert(c.toInt());
        QSet<qint64> persons;
        for (const QJsonValue &f : data.value("FaceInfo").toArray())
            persons.insert(faceIdOf(f.toObject().value("Id")));
        QSet<qint64> groups;
        for (const QJsonValue &g : data.value("AlarmGroup").toArray())
            groups.insert(faceIdOf(g));
        const bool byPerson = data.contains("FaceInfo") || data.contains("AlarmGroup");
        for (int i = 0; i < snapshots.size(); ++i) {
            const FaceSnapshot &s = snapshots.at(i);
            if (s.start < from || s.start > to || (!channels.isEmpty() && !channels.contains(s.chn)))
                continue;
            if (byPerson && (s.matchedId <= 0 ||
                             (!persons.contains(s.matchedId) && !groups.contains(groupOf(s.matchedId)))))
                continue;
            found << i;
        }
        return {{"Count", found.size()}, {"Result", snapCodes(0)}};
    }
    if (type == QLatin1String("AI_getSnapedFaces")) {
        const int start = std::max(0, data.value("StartIndex").toInt());
        const int count = std::clamp(data.value("Count").toInt(), 0, kMaxPerPage);
        const bool face = data.value("WithFaceImage").toInt() == 1;
        const bool background = data.value("WithBackgroud").toInt() == 1;
        QJsonArray list;
        for (int i = start; i < found.size() && list.size() < count; ++i)
            list.append(snapRecord(snapshots.at(found.at(i)), face, background, pictures));
        return {{"Count", list.size()}, {"SnapedFaceInfo", list}, {"Result", snapCodes(0)}};
    }
    if (type == QLatin1String("AI_getSnapedFeaturesId")) {
        const int start = std::max(0, data.value("StartIndex").toInt());
        const int count = std::clamp(data.value("Count").toInt(), 0, kMaxIdsPerPage);
        QJsonArray uuids, ftIds;
        for (int i = start; i < found.size() && uuids.size() < count; ++i) {
            const FaceSnapshot &s = snapshots.at(found.at(i));
            uuids.append(double(s.uuid));
            ftIds.append(double(s.uuid + 100000));
        }
        return {{"Count", uuids.size()}, {"UUIds", uuids}, {"FtIds", ftIds}, {"Result", snapCodes(0)}};
    }
    if (type == QLatin1String("AI_getSnapedFacesById")) {
        const bool face = data.value("WithFaceImage").toInt() == 1;
        const bool background = data.value("WithBackgroud").toInt() == 1;
        QJsonArray list;
        const QJsonArray wanted = data.value("UUIds").toArray();
        for (int i = 0; i < wanted.size() && list.size() < kMaxPerPage; ++i)
            if (const FaceSnapshot *s = byUuid(faceIdOf(wanted.at(i))))
                list.append(snapRecord(*s, face, background, pictures));
        return {{"Count", list.size()}, {"SnapedFaceInfo", list}, {"Result", snapCodes(0)}};
    }
    if (type == QLatin1String("AI_filterSnapedFaces")) {
        const FaceSnapshot *filter = byUuid(faceIdOf(data.value("Filter").toObject().value("UUId")));
        const qint64 interval = std::max(0, data.value("MinInterval").toInt());
        QVector<const FaceSnapshot *> same;
        if (filter) {
            for (const QJsonValue &u : data.value("FtIdSet").toObject().value("UUIds").toArray()) {
                const FaceSnapshot *s = byUuid(faceIdOf(u));
                if (s && s->visitor == filter->visitor)
                    same << s;
            }
        }
        std::stable_sort(same.begin(), same.end(),
                         [](const FaceSnapshot *a, const FaceSnapshot *b) { return a->start < b->start; });
        QJsonArray matched, counting;
        qint64 last = 0;
        for (int i = 0; i < same.size(); ++i) {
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
            const bool known =
                s && s->matchedId > 0 && (groups.isEmpty() || groups.contains(groupOf(s->matchedId)));
            ids.append(faceIdJson(known ? s->matchedId : -1));
        }
        return {{"Count", ids.size()}, {"FaceIds", ids}, {"Result", snapCodes(0)}};
    }
    if (type == QLatin1String("AI_stopSearchSnapedFaces")) {
        found.clear();
        return {{"Result", snapCodes(0)}};
    }
    return {};
}

void generateSnapshots(const QJsonObject &config, const QVector<qint64> &personIds, const QDate &today,
                       SnapshotStore *out)
{
    *out = SnapshotStore();
    if (config.isEmpty())
        return;
    QVector<int> channels;
    for (const QJsonValue &c : config.value("channels").toArray())
        channels << std::clamp(c.toInt(), 0, 255);
    if (channels.isEmpty())
        channels << 0;
    QDate lastDay = QDate::fromString(config.value("lastDay").toString(), QStringLiteral("yyyy-MM-dd"));
    // Without a day given the store ends yesterday: a device holds nothing of the future.
    if (!lastDay.isValid())
        lastDay = today.addDays(-1);
    QVector<FaceSnapshot> list;
    auto add = [&](qint64 start, int length, int chn, qint64 matched, qint64 visitor) {
        if (list.size() >= SnapshotStore::kMaxSnapshots)
            return;
        FaceSnapshot s;
        s.start = start;
        s.end = start + length;
        s.chn = chn;
        s.matchedId = matched;
        s.visitor = visitor;
        list << s;
    };

    const QJsonObject attendance = config.value("attendance").toObject();
    const int persons = std::clamp(attendance.value("persons").toInt(), 0, int(personIds.size()));
    const int days = std::clamp(attendance.value("days").toInt(7), 1, 366);
    for (int d = 0; d < days; ++d) {
        const QDate day = lastDay.addDays(d - days + 1);
        const bool weekend = day.dayOfWeek() >= 6;
        for (int p = 0; p < persons; ++p) {
            const qint64 id = personIds.at(p);
            const int chn = channels.at((p + d) % channels.size());
            const int jitter = (p * 7 + d * 3) % 20;
            const int length = 6 + (p + d) % 9;
            if (weekend) {
                if ((p + d) % 3 == 0)
                    add(snapSecondsOf(day, 10, jitter, p % 60), length, chn, id, id);
                continue;
            }
            // Arrival and departure (hour, minute) by the day's kind: on time, late, leaving early,
            // both, or not coming at all.
            int inH = 8, inM = 5 + jitter, outH = 17, outM = 35 + jitter;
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
                    continue;
                default:
                    break;
            }
            add(snapSecondsOf(day, inH, inM, (p * 13) % 60), length, chn, id, id);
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
            const QDate day = lastDay.addDays(-((s * 3 + k * 2) % days));
            const qint64 start = snapSecondsOf(day, 10 + (s + k) % 8, (s * 11 + k * 7) % 60, (s * 5) % 60);
            const int chn = channels.at((s + k) % channels.size());
            add(start, 5 + s % 7, chn, 0, -(s + 1));
            // Every third stranger is snapped twice within half a minute.
            if (s % 3 == 0 && k == 0)
                add(start + 20, 5, chn, 0, -(s + 1));
        }
    }

    std::stable_sort(list.begin(), list.end(),
                     [](const FaceSnapshot &a, const FaceSnapshot &b) { return a.start < b.start; });
    for (int i = 0; i < list.size(); ++i)
        list[i].uuid = i + 1;
    std::reverse(list.begin(), list.end());
    out->snapshots = list;
}

}  // namespace kxsim
