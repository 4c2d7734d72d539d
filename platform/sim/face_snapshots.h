#pragma once

// The snapped faces an AI device keeps: every face its channels saw, with its face attributes and the
// library person the device matched it to (or none, a stranger). The device answers the searches of
// that store: by time, channels, attributes, persons and groups ("AI_searchSnapedFaces", then
// "AI_getSnapedFaces" page by page), by snapshot id ("AI_getSnapedFacesById"), the identifiers of a
// search ("AI_getSnapedFeaturesId"), the grouping of one visitor's snapshots under a minimum interval
// ("AI_filterSnapedFaces") and the matching of snapshots against the library ("AI_matchAddedFaces").
// Compare faces are taken by "AI_addCompareFaces" (a picture that does not decode is refused; with
// "WithImage" 1 the answer carries the picture back as "Image1") and searched with by the compare id
// they get.
// One search is kept per engine (0: the search pages, 1: the picture picker).
//
// World file, inside a device's "faces": "snapshots": {"channels": [0, 1], "lastDay": "yyyy-MM-dd"
// (default: yesterday, UTC), "attendance": {"persons": n, "days": d}, "strangers": {"count": n},
// "perDay": n, "day": "yyyy-MM-dd" or "today" (default: the 24 hours up to the present),
// "lostFeatureIds": n (a faulty device: each feature-id answer lacks its last n ids)}:
// - the first n library persons come and go on each of the d days up to the last day, on times that
//   give every attendance state; strangers come back now and then;
// - "perDay" snapshots are spread evenly over the given day on all the device's channels in turn,
//   two of every kMatchEvery of them (one per channel of a two-channel device) of a library person.
// Generated deterministically. Identifiers count from 1 in the order of the start times.
// - "objects": {"perDay": n, "day": "yyyy-MM-dd" (default: as above)} adds n human and vehicle snapshots
//   spread evenly over the day on all the device's channels in turn, the classes 1 to 6 in turn
//   (odd: human, even: vehicle), answered by "AI_searchSnapedObjects", "AI_getSnapedObjects" and
//   "AI_getSnapedObjectsById".

#include <QDate>
#include <QHash>
#include <QJsonObject>
#include <QVector>

namespace kxsim {

struct FaceLibrary;

struct FaceSnapshot {
    qint64 uuid = 0;
    int chn = 0;
    qint64 start = 0;  // the device's calendar time counted as seconds since 1970 UTC
    qint64 end = 0;
    qint64 matchedId = 0;  // library person, 0 for a stranger
    qint64 visitor = 0;    // whom it shows: the person's id, or a stranger's own negative number
    int similarity = 0;    // of the match, 0 for a stranger
    int gender = 0, age = 0, mask = 0, glasses = 0, expression = 0;
};

// A human or vehicle the device's channels saw.
struct ObjectSnapshot {
    qint64 uuid = 0;
    int chn = 0;
    qint64 start = 0;  // as FaceSnapshot
    qint64 end = 0;
    int type = 1;  // object class: 1, 3, 5 human; 2, 4, 6 vehicle
};

struct SnapshotStore {
    static constexpr int kMaxPerPage = 200;          // records with pictures in one reply
    static constexpr int kMaxSimplePerPage = 10000;  // records without pictures in one reply
    static constexpr int kMaxIdsPerPage = 50;
    static constexpr int kMaxSnapshots = 2000000;
    static constexpr int kMaxPerDay = 200000;
    static constexpr int kMatchEvery = 20;

    // Newest first, as the device lists them.
    QVector<FaceSnapshot> snapshots;
    // Indexes into snapshots of the last search of each engine.
    QVector<int> found[2];
    // Human and vehicle snapshots, newest first, and the indexes of the last object search.
    QVector<ObjectSnapshot> objects;
    QVector<int> foundObjects;
    // Compare faces the device was given ("AI_addCompareFaces"): compare id -> whom it shows (a library
    // person or a snapshot's visitor; 0 for a face the device knows nobody by).
    QHash<qint64, qint64> compareFaces;
    qint64 nextCompareId = 700000001;
    // Feature ids left out of every "AI_getSnapedFeaturesId" answer, so that the identifier and
    // feature-id lists differ in length (a faulty device; "lostFeatureIds" of the world file).
    int lostFeatureIds = 0;
    // Face pictures drawn so far, by seed (drawing one takes a while).
    QHash<qint64, QString> pictures;

    // The reply data of a snapshot request (without "MsgId"), or an empty object when the message
    // is not one. The library gives the matched persons' groups and names.
    QJsonObject answer(const QString &type, const QJsonObject &data, const FaceLibrary &library);
    // The object snapshots' search, pages and look-ups; a face search by time, channel, looks and
    // the persons or groups to compare with.
    QJsonObject objectAnswer(const QString &type, const QJsonObject &data);
    QJsonObject searchFaces(const QJsonObject &data, const FaceLibrary &library);

    const FaceSnapshot *byUuid(qint64 uuid) const;
    const ObjectSnapshot *objectByUuid(qint64 uuid) const;
    // The picture seed of a snapshot: a person's snapshot looks like the person's library picture.
    static qint64 pictureSeed(const FaceSnapshot &s);
};

// Builds the store of a world file's "snapshots" object for the given library persons (in library
// order) on a device of channelCount channels; today is the day used when the object names no day.
void generateSnapshots(const QJsonObject &config, const QVector<qint64> &personIds, int channelCount,
                       const QDate &today, SnapshotStore *out);

}  // namespace kxsim
