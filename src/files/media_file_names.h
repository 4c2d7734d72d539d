#pragma once

#include "base/device_kind.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QtGlobal>

// The channel a snapshot or recording is saved for, as its name needs it.
struct MediaChannel {
    // The channel's ID in TGroupChannel.
    quint64 id = 0;
    QString name;
    // Kind of the channel's device.
    DeviceKind deviceKind = DeviceKind::Own;
};

// Kind codes of saved files: bit 0 set for recordings (video root), clear for snapshots.
namespace MediaKind {
constexpr int LiveCapture = 0x2;
constexpr int LiveRecord = 0x5;
constexpr int PlaybackCapture = 0x8;
constexpr int PlaybackRecord = 0x11;
constexpr int TimeCapture = 0x20;
constexpr int TimeRecord = 0x41;
constexpr int AlarmRecord = 0x81;
constexpr int AlarmCapture = 0x40000;
constexpr int DownloadRecord = 0x101;
constexpr int VideoCapture = 0x200;
constexpr int VideoRecord = 0x401;
constexpr int LocalCapture = 0x2000;
}  // namespace MediaKind

// Full path of a new snapshot: root/kind folder/yyyyMMdd/<id>_<kind>_<name>_<stamp> + extension; empty
// when the root is not set or the folder can not be made.
QString captureFileName(const QDateTime &time, const MediaChannel &channel, int kindCode, bool uniqueStamp);
// Whether record files of type 0 ("file/RecordType" 0) end in ".lf" instead of ".rf": the edition's
// choice (`EditionFlag::LfRecordFiles`). The file is the same; only its name differs.
bool useLfRecordFiles();
// Full path of a new recording, with native separators; empty on failure.
QString recordFileName(const QDateTime &time, const MediaChannel &channel, int kindCode, bool uniqueStamp);
// ".jpg", ".bmp" or ".png" by "file/CaptureType".
QString captureFileExtension();
// The day folder of a file (made when missing); sets the kind number of known codes.
QString mediaFolder(const QDateTime &time, int kindCode, int &kindNumber);
// Folder, "/" and base name, without extension.
QString mediaBaseName(const QDateTime &time, const MediaChannel &channel, int kindCode, bool uniqueStamp);
// "_" and a stamp that no earlier call of this run gave: yyyyMMddhhmmss, then _001.._999 within a second.
QString uniqueTimeStamp(const QDateTime &time);
// Kind, time, folder and name of an existing file, one per line; empty when it does not exist.
QString describeMediaFile(const QString &path);
// The snapshot path of the record-file player for a played time "yyyy-MM-dd hh:mm:ss".
QString playerSnapshotFileName(const QString &playedFile, const QString &playedTime);
QString replacePictureSuffix(const QString &fileName, bool jpg);
bool isPictureFile(const QString &fileName);
bool isVideoFile(const QString &fileName);
QString pictureFilterText();
QString videoFilterText();
QStringList pictureFileFilters();
QStringList videoFileFilters();
QStringList reportFileFilters();

// Local play positions: the wall-clock fields taken as UTC, in microseconds, half a second early, so
// that every value within half a second of a whole second maps back to it.
qint64 dateTimeToMicroseconds(const QDateTime &time);
QDateTime microsecondsToDateTime(qint64 microseconds);

// 0 for a record file of our own format; 1 Hikvision and 2 Dahua, told by "hik" or "dh" in the last
// "_"-separated part of the file name.
int recordFileVendorKind(const QString &path);
