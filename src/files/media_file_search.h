// Finding saved snapshots and recordings without an index: a walk of the folder tree the file names
// lay out (root, kind folder, day folder, file), reading channel, time and type from each name.
#pragma once

#include <QDateTime>
#include <QFileInfo>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

#include <cstdint>

// The search request of the file management page; a plain record passed by value through queued
// signals. Whoever fills it starts from an all-zero record.
struct KXFileSearch {
    static constexpr int kMaxChannels = 2048;

    // 1: files whose channel is not listed; any other value: files of the listed channels.
    int32_t searchMode = 0;
    // 0 every kind, 1 manual, 2 download (recordings only), 3 alarm.
    int32_t fileKind = 0;
    // 0 pictures, 1 recordings; other values find nothing.
    int32_t mediaType = 0;
    uint32_t channelCount = 0;
    // Packed date-times: 16-bit year (little-endian), month, day, hour, minute, second, one spare byte.
    uint8_t endTime[8] = {};
    uint8_t beginTime[8] = {};
    uint64_t channelIds[kMaxChannels] = {};

    void setTimes(const QDateTime &begin, const QDateTime &end);
    QDateTime begin() const;
    QDateTime end() const;
    // Appends a channel id; false when the list is full.
    bool addChannel(uint64_t id);
};
Q_DECLARE_METATYPE(KXFileSearch)

// Registers the record with the meta-type system (once is enough; later calls do nothing).
void registerFileSearchType();

// The folders the search walks: the picture root for mediaType 0, the video root for 1.
struct MediaRoots {
    QString pictures;
    QString videos;
};

// The kind folder a request searches (empty for every kind folder, "." for the root itself).
QString kindFolderName(int mediaType, int fileKind);

// Absolute paths of the matching files, day folder by day folder in the order the file system lists
// them; no sorting. A missing kind folder is made (empty), so the next search finds it empty.
QStringList searchMediaFiles(const KXFileSearch &request, const MediaRoots &roots);
// The day folders under one kind folder, or under every kind folder of a root.
QList<QFileInfo> listDayFolders(const QString &folder, bool allKinds);
// The files of the day folders from the begin date to the end date that pass the request's filters.
QStringList selectMediaFiles(const QList<QFileInfo> &dayFolders, const KXFileSearch &request,
                             const QDateTime &begin, const QDateTime &end);

// The channel id a saved file's name starts with (its first "_" piece), 0 when it is none.
quint32 channelIdOfMediaFile(const QString &path);
// The time stamp a saved file's name ends with, invalid when it has none.
QDateTime stampOfMediaFile(const QString &path);
