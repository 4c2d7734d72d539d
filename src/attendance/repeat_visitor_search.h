// The repeat-visitor search: finds who came back within a time range on some channels of an AI
// device and how often. The device compares the faces; this object drives the chain of face
// requests and keeps the bookkeeping:
// - the plain search (no face group chosen): every snapshot of the range is fetched by identifier,
//   grouped one visitor at a time by the device's filter (which also says which appearances count
//   under the minimum interval), then matched against the face library and named;
// - the group search (face groups chosen): only the snapshots of the groups' persons come back, each
//   with its person's id; they are grouped by person and the minimum interval is applied here.
// Identifiers (snapshots and library faces) are kept as 64-bit integers end to end. Every step waits
// at most kStepTimeoutMs for its reply; a missing reply ends the search as a failure, and a filter
// pass always takes its own snapshot out of the pool, so a search always ends.
#pragma once

#include "app/text_ids.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QTimer>

class DeviceIteminfo;

struct RepeatVisitorRecord {
    int count = 0;      // counted appearances (the size of uuids once complete)
    qint64 uuid = 0;    // representative snapshot: the visitor's id in the grid
    qint64 faceId = 0;  // library person: 0 until matched, -1 a stranger
    qint64 snapId = 0;
    QDateTime startTime;  // UTC reading of the representative snapshot
    QDateTime endTime;
    QList<qint64> uuids;   // the counted appearances
    QJsonObject snapshot;  // the representative snapshot as the device sent it
    QJsonObject person;    // the library person ("Id", "Name", ...); empty for strangers

    bool isStranger() const { return faceId < 0; }
    // "Image1" when present, else "FaceImage" (Base64).
    QString picture() const;
};

class RepeatVisitorSearch : public QObject {
    Q_OBJECT
public:
    static constexpr int kStepTimeoutMs = 60000;
    static constexpr int kIdBatch = 50;
    static constexpr int kSnapshotBatch = 30;
    static constexpr int kNameBatch = 100;

    struct Params {
        QDateTime start;  // shown and sent as wall-clock "yyyy-MM-dd hh:mm:ss"
        QDateTime end;
        int similarity = 50;
        int minInterval = 0;  // seconds
        QList<int> channels;
        QList<qint64> groupIds;
        // "Gender", "fAttrAge", "GlassesType", "Expression", "MouthMask": indexes of the ticked boxes.
        QJsonObject attributes;
    };

    explicit RepeatVisitorSearch(QObject *parent = nullptr);
    ~RepeatVisitorSearch() override;

    // Starts a search on the device; false (and nothing sent) when the device has no face service
    // or a search runs.
    bool start(DeviceIteminfo *device, const Params &params);
    bool isRunning() const { return m_running; }
    DeviceIteminfo *device() const { return m_device.data(); }
    const QList<RepeatVisitorRecord> &records() const { return m_records; }
    QList<RepeatVisitorRecord> &records() { return m_records; }
    const RepeatVisitorRecord *record(qint64 uuid) const;
    RepeatVisitorRecord *record(qint64 uuid);
    bool wasGroupSearch() const { return m_groupSearch; }
    // Snapshots the device found for the last search.
    int total() const { return m_total; }
    // The request last sent (for the curious and the tests).
    QJsonObject lastRequest() const { return m_lastRequest; }
    // Stops the device's search ("AI_stopSearchSnapedFaces"); sent only after a search was made.
    void stopOnDevice();

    // Groups of a plain search: UUIds matched by one filter pass with the device's counting flags;
    // the counted ones, in order.
    static QList<qint64> countedMatches(const QJsonArray &matched, const QJsonArray &counting);
    // Group search: appearances of each person, counted when at least interval seconds after the
    // last counted one, taken in time order. Returns the person ids in the order of their first
    // appearance.
    struct GroupSnap {
        qint64 uuid;
        qint64 faceId;
        qint64 start;
    };
    static QList<qint64> groupAppearances(const QList<GroupSnap> &snaps, int interval,
                                          QMap<qint64, QList<qint64>> *uuidsByFace);

signals:
    // More visitors were found (the plain search shows them as they come).
    void progress();
    // The search ended with records (possibly none: textId names why, Text::NoText when nothing to tell).
    void finished(Text::Id textId);
    // The search failed; textId is the notice to show. Records made so far stay.
    void failed(Text::Id textId);

private:
    void onFaceReply(const QJsonObject &reply, QObject *requester);
    // The answers of the longer steps: the snapshots' identifiers, a filter pass (one visitor and
    // its appearances), the match with the library, and the snapshots of a face-group search.
    void onFeatureIds(const QJsonObject &data);
    void onFilterPass(const QJsonObject &data);
    void onMatched(const QJsonObject &data);
    void onGroupSnapshots(const QJsonObject &data);
    bool send(const QString &type, const QString &tag, QJsonObject data);
    void sendSearch();
    void fetchIds();
    void filterPass();
    void fetchGroupSnapshots();
    void afterGrouping();
    void match();
    void fetchRepresentatives();
    void fillSnapshot(RepeatVisitorRecord *r, const QJsonObject &snap);
    void fetchNames();
    void end(Text::Id textId);
    void fail(Text::Id textId);

    QPointer<DeviceIteminfo> m_device;
    Params m_params;
    bool m_running = false;
    bool m_searched = false;
    bool m_groupSearch = false;
    QString m_expectType;
    QString m_expectTag;
    quint64 m_expectSerial = 0;
    QTimer m_guard;
    QJsonObject m_lastRequest;
    int m_total = 0;
    QList<qint64> m_groupFaceIds;
    QList<qint64> m_uuidPool;
    QList<qint64> m_ftIdPool;
    QMap<qint64, QList<qint64>> m_visitorUuids;  // representative -> counted appearances
    QMap<qint64, QJsonObject> m_snapByUuid;
    QList<qint64> m_matchUuids;
    QList<GroupSnap> m_groupSnaps;
    QList<qint64> m_pendingReps;
    QList<qint64> m_pendingNames;
    qint64 m_passKey = 0;
    // The visitor of the last filter pass waits for its snapshot before the next pass.
    bool m_passSnapshot = false;
    QList<RepeatVisitorRecord> m_records;
};
