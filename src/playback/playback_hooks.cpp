/*
 * Routes the playback page's download and capture requests to modal dialogs through three
 * replaceable function objects. Each one lives in a static local behind an accessor that returns a
 * reference, so a setter and a later run see the same object. For the downloads, an empty function
 * selects the built-in dialog at the moment of the call; the capture viewer instead holds its
 * built-in function from the start.
 */
#include "playback/playback_hooks.h"

#include "app/language_text_table.h"
#include "playback/download/widget_playback_download_cut.h"
#include "playback/download/widget_playback_download_file.h"
#include "playback/viewers/playback_snapshot_viewers.h"
#include "widgets/dialog_base.h"

namespace pbhooks {

namespace {

void runFileDialog(const Model_AppConfig &config, kxChannelData *channel, PlaybackRecordList *records,
                   QWidget *parent)
{
    auto *body = new Widget_Playback_DownloadRecord_File(config);
    body->setRecords(channel, records);
    Dialog_Base frame(body, textById(Text::Download), parent);
    frame.exec();
}

void runTimeDialog(const Model_AppConfig &config, const QList<ClipRange> &clips, QWidget *parent)
{
    auto *body = new Widget_Playback_DownloadRecord_Cut(config);
    for (const ClipRange &clip : clips)
        body->addClip(clip);
    // An empty list opens no dialog. The body has not been handed to a frame at this point, so
    // this branch has to delete it itself.
    if (clips.isEmpty()) {
        delete body;
        return;
    }
    // Called after the loop, when the whole list has been added, and before the frame is built
    // around the body.
    body->prepareClips();
    Dialog_Base frame(body, textById(Text::Download), parent);
    frame.exec();
}

// A test's own dialogs; none means the real ones.
FileDownloadDialog &fileDialog()
{
    // Starts empty, and that empty state is what sends runFileDownload to the built-in dialog.
    static FileDownloadDialog dialog;
    return dialog;
}

TimeDownloadDialog &timeDialog()
{
    static TimeDownloadDialog dialog;
    return dialog;
}

// The area capture is kept only when the operator saves it in the viewer.
bool runCaptureViewer(const QPixmap &picture, QWidget *parent)
{
    auto *body = new KxPlayBackScreenShotPic;
    Dialog_Base frame(body, textById(Text::Snapshot), parent);
    body->setPicture(picture);
    return frame.exec() == 0;
}

AreaCaptureViewer &viewer()
{
    static AreaCaptureViewer v = runCaptureViewer;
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
    // An empty argument is swapped for the built-in viewer here, whereas the two download setters
    // store it as it is.
    viewer() = v ? std::move(v) : AreaCaptureViewer(runCaptureViewer);
}

// A test's own dialog or the real one: there always is one.
bool hasFileDownloadDialog()
{
    return true;
}

bool hasTimeDownloadDialog()
{
    return true;
}

void runFileDownload(const Model_AppConfig &config, kxChannelData *channel, PlaybackRecordList *records,
                     QWidget *parent)
{
    if (fileDialog())
        fileDialog()(channel, records, parent);
    else
        runFileDialog(config, channel, records, parent);
}

void runTimeDownload(const Model_AppConfig &config, const QList<ClipRange> &clips, QWidget *parent)
{
    if (timeDialog())
        timeDialog()(clips, parent);
    else
        runTimeDialog(config, clips, parent);
}

bool showAreaCapture(const QPixmap &picture, QWidget *parent)
{
    return viewer() ? viewer()(picture, parent) : true;
}

}  // namespace pbhooks
