// One device's snapshot search of the face search page (snapped faces, or snapped humans and
// vehicles): the search request, the list of every result (without pictures, fetched in bounded
// chunks), and the pictures of the page shown, thirty results a page. It sends through the device's
// own face request object and takes only the replies to its own requests of that device; a request
// that ends unanswered (time-out, logout) ends the wait for it, and the search shows what it has.
#pragma once

#include "device/device_iteminfo.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>

class FaceSnapshotSearch : public QObject {
    Q_OBJECT
public:
    static constexpr int kPageSize = 30;
    // Results listed per request, and the most kept of one search (the device says how many).
    static constexpr int kListChunk = 5000;
    static constexpr int kMaxResults = 200000;

    enum Kind { Faces, Objects };

    struct Filter {
        QDateTime start;
        QDateTime end;
        QList<int> channels;
        QJsonArray gender, age, mask, glasses, expression;
        // Faces: the compare faces a hit must resemble by at least the similarity (percent); none
        // for a plain search.
        QJsonArray compareFaces;
        int similarity = 70;
        // Objects: the object classes wanted.
        QJsonArray objectTypes;
    };

    explicit FaceSnapshotSearch(DeviceIteminfo *device, QObject *parent = nullptr, Kind kind = Faces);
    Kind kind() const { return m_kind; }
    // The record key of a result's own picture.
    QString pictureKey() const;
    ~FaceSnapshotSearch() override;

    DeviceIteminfo *device() const { return m_device.data(); }
    // Sends the search; false when nothing went out (no device, not logged in, no face session).
    bool start(const Filter &filter);
    // Ends the device's search (the page's tear-down).
    void stop();

    int total() const { return m_total; }
    int pageCount() const { return (m_total + kPageSize - 1) / kPageSize; }
    // 0-based; -1 while there is no result.
    int currentPage() const { return m_total > 0 ? m_page : -1; }
    bool isBusy() const { return m_busy; }

    // Pages count from the newest result when set; a page's results are shown in the same order.
    void setNewestFirst(bool newestFirst) { m_newestFirst = newestFirst; }
    bool newestFirst() const { return m_newestFirst; }
    // Asks for a page, clamped to the pages there are; true when the page is on its way, shown, or
    // waits for its results to be listed (pageReady follows), false when there is nothing to show.
    bool requestPage(int page);
    // The results of the page shown, with their pictures, in the order chosen.
    QList<QJsonObject> pageRecords() const { return m_pageRecords; }
    // The result with this "UUId" (number or text as the device gave it); empty when unknown.
    QJsonObject findByUUId(const QJsonValue &uuid) const;

signals:
    // The number of results of the search just answered.
    void countReady(int total);
    // The page's pictures are there (also for an empty result).
    void pageReady();

private:
    void onReply(const QJsonObject &reply, QObject *requester);
    // A request of this search ended without its answer (time-out, logout).
    void onRequestEnded(const QString &msgType);
    // Every result is listed (or the listing ended): the results in time order, the page wanted.
    void completeList();
    bool send(const QString &msgType, QJsonObject data);
    void requestList();
    // First position of a page in the result list and its length.
    QPair<int, int> pageSpan(int page) const;
    void finishPage();

    QString message(const char *faces, const char *objects) const;

    QPointer<DeviceIteminfo> m_device;
    Kind m_kind = Faces;
    int m_total = 0;
    int m_page = 0;
    bool m_newestFirst = false;
    bool m_busy = false;
    bool m_listComplete = false;
    // The search carries pictures to compare: its list asks for the matched faces only.
    bool m_compareSearch = false;
    int m_wantedPage = -1;
    QList<QJsonObject> m_records;
    QList<QJsonObject> m_pageRecords;
    QList<int> m_pagePositions;
};
