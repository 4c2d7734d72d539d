// Where the playback page hands work to the dialogs that live beside it: the download of whole
// record files, the download of clipped time ranges and the viewer of an area capture. The downloads
// run the dialogs of download/ unless a test installs its own; setting none restores them. GUI
// thread only.
#pragma once

#include "playback/playback_record_item.h"

#include <QList>
#include <QString>

#include <functional>

class Model_AppConfig;
class QPixmap;
class QWidget;
class kxChannelData;

// One window's clip handed to the download by time: the later mark is the end.
struct ClipRange {
    int windowIndex = -1;
    PackedTime end{};
    PackedTime begin{};
    kxChannelData *channel = nullptr;
    PlaybackRecordList *records = nullptr;
    QString streamIndex;
};

namespace pbhooks {

// Runs modally: the records of one window to download file by file.
using FileDownloadDialog =
    std::function<void(kxChannelData *channel, PlaybackRecordList *records, QWidget *parent)>;
// Runs modally: the clips of one press of the clip button.
using TimeDownloadDialog = std::function<void(const QList<ClipRange> &clips, QWidget *parent)>;
// Shows a captured area modally; true when the operator asked to save it.
using AreaCaptureViewer = std::function<bool(const QPixmap &picture, QWidget *parent)>;

void setFileDownloadDialog(FileDownloadDialog dialog);
void setTimeDownloadDialog(TimeDownloadDialog dialog);
void setAreaCaptureViewer(AreaCaptureViewer viewer);
bool hasFileDownloadDialog();
bool hasTimeDownloadDialog();

// The real dialogs take the download folder from the configuration.
void runFileDownload(const Model_AppConfig &config, kxChannelData *channel, PlaybackRecordList *records,
                     QWidget *parent);
void runTimeDownload(const Model_AppConfig &config, const QList<ClipRange> &clips, QWidget *parent);
// Shows the captured area in the snapshot viewer (or a test's own); true when it is to be saved.
bool showAreaCapture(const QPixmap &picture, QWidget *parent);

}  // namespace pbhooks
