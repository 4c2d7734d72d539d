// The compare list of the face search page: the face pictures that a compare search looks for,
// shown eight to a page. A face of a device's library is kept under its "Id" (and may wait for its
// picture: an empty record), a picture of a file or of a search result under a key of its own
// below 0. Every kept record carries its key as "UIid", which is what removes it again.
#pragma once

#include <QJsonObject>
#include <QList>
#include <QMap>

class FaceCompareList {
public:
    static constexpr int kPerPage = 8;

    int size() const { return m_entries.size(); }
    bool isEmpty() const { return m_entries.isEmpty(); }
    void clear();
    // At least one page, also when the list is empty.
    int pageCount() const;
    // A page number kept to the pages there are (1-based).
    int clampPage(int page) const;

    // Adds a picture; a record whose non-empty "MD5" is in the list already is not added again.
    // Returns the record's key, or 0 when nothing was added.
    qint64 addPicture(QJsonObject record);
    // Library faces whose pictures are still to come (empty records); replaces those ids.
    void addPending(const QList<qint64> &ids);
    // The picture of a library face arrived: it fills the face's entry (unknown ids change nothing).
    bool fill(QJsonObject record);
    // Replaces an entry's record (the device's answer to it); its key stays.
    void replace(qint64 key, QJsonObject record);
    // Keeps a card's tick ("bSelOnUi") with its entry (found by "UIid").
    void setChecked(const QJsonObject &record);
    // Removes the entries of these records by "UIid"; a record without one removes nothing.
    int remove(const QList<QJsonObject> &records);

    // The entries of a page (clamped), in key order.
    QList<QJsonObject> pageRecords(int page) const;
    // The library ids of a page whose pictures are still to come.
    QList<qint64> missingIds(int page) const;
    QJsonObject entry(qint64 key) const { return m_entries.value(key); }

    // A record as a compare search sends it: without the keys only the client uses.
    static QJsonObject searchRecord(QJsonObject record);

private:
    QList<qint64> pageKeys(int page) const;

    QMap<qint64, QJsonObject> m_entries;
    qint64 m_nextLocal = -1;
};
