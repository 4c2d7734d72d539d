#pragma once

// The snapped faces an AI device keeps: every face its channels saw, with the library person the
// device matched it to (or none, a stranger). The device answers the searches of that store: by
// time, channels and persons ("AI_searchSnapedFaces", then "AI_getSnapedFaces" page by page), by
// snapshot id ("AI_getSnapedFacesById"), the identifiers of a search ("AI_getSnapedFeaturesId"),
// the grouping of one visitor's snapshots under a minimum interval ("AI_filterSnapedFaces") and the
// matching of snapshots against the library ("AI_matchAddedFaces").
//
// World file, inside a device's "faces": "snapshots": {"channels": [0, 1], "lastDay": "yyyy-MM-dd"
// (default: yesterday, UTC), "attendance": {"persons": n, "days": d}, "strangers": {"count": n}}:
// the first n library persons come and go on each of the d days up to the last day, on times that
// give every attendance state; strangers come back now and then. Generated deterministically.

#include <QDate>
#include <QHash>
#include <QJsonObject>
#include <QVector>

#include <functional>

namespace kxsim {

struct FaceSnapshot {
    qint64 uuid = 0;
    int chn = 0;
    qint64 start = 0;  // seconds since 1970-01-01 00:00:00 UTC
    qint64 end = 0;
    qint64 matchedId = 0;  // library person, 0 for a stranger
    qint64 visitor = 0;    // whom it shows: the person's id, or a stranger's own negative number
};

struct SnapshotStore {
    static constexpr int kMaxPerPage = 200;
    static constexpr int kMaxIdsPerPage = 50;
    static constexpr int kMaxSnapshots = 2000000;

    // Newest first, as the device lists them.
    QVector<FaceSnapshot> snapshots;
    // Indexes into snapshots of the last search.
    QVector<int> found;
    // Face pictures drawn so far, by seed (drawing one takes a while).
    QHash<qint64, QString> pictures;

    // The reply data of a snapshot request (without "MsgId"), or an empty object when the message
    // is not one. groupOf gives a library person's group (0 when unknown).
    QJsonObject answer(const QString &type, const QJsonObject &data,
                       const std::function<qint64(qint64)> &groupOf);

    const FaceSnapshot *byUuid(qint64 uuid) const;
};

// Builds the store of a world file's "snapshots" object for the given library persons (in library
// order); today is the day used when the object names no last day.
void generateSnapshots(const QJsonObject &config, const QVector<qint64> &personIds, const QDate &today,
                       SnapshotStore *out);

}  // namespace kxsim
