#include "playback/playback_hooks.h"

namespace pbhooks {

namespace {

FileDownloadDialog &fileDialog()
{
    static FileDownloadDialog dialog;
    return dialog;
}

TimeDownloadDialog &timeDialog()
{
    static TimeDownloadDialog dialog;
    return dialog;
}

AreaCaptureViewer &viewer()
{
    static AreaCaptureViewer v;
    return v;
}

}  // namespace

void setFileDownloadDialog(FileDownloadDialog dialog)
{
    fileDialog() = std::move(dialog);
}

void setTimeDownloadDialog(TimeDownloadDialog dialog)
{
    timeDialog() = std::move(dialog);
}

void setAreaCaptureViewer(AreaCaptureViewer v)
{
    viewer() = std::move(v);
}

bool hasFileDownloadDialog()
{
    return bool(fileDialog());
}

bool hasTimeDownloadDialog()
{
    return bool(timeDialog());
}

void runFileDownload(kxChannelData *channel, PlaybackRecordList *records, QWidget *parent)
{
    if (fileDialog())
        fileDialog()(channel, records, parent);
}

void runTimeDownload(const QList<ClipRange> &clips, QWidget *parent)
{
    if (timeDialog())
        timeDialog()(clips, parent);
}

bool showAreaCapture(const QPixmap &picture, QWidget *parent)
{
    return viewer() ? viewer()(picture, parent) : true;
}

}  // namespace pbhooks
