// What a local playback pane saves of what it plays: a picture of the shown frame into the picture
// folder, and a recording into the video folder, through the pane's own file player or the device
// layer's local playback of the channel's kind. Held by value by the pane, which checks the rights
// and tells the person; this part only names the files and asks the player. GUI thread.
#pragma once

#include "base/device_kind.h"
#include "device/dev_base.h"

#include <QDateTime>
#include <QString>

#include <kxplay.h>

class LocalPaneOutput {
public:
    // The player a call works with and the channel whose name goes into the file names.
    struct Source {
        KXPlayHandle player = nullptr;
        SessionId session = 0;
        DeviceKind kind = DeviceKind::Own;
        quint64 channelId = 0;
        QString channelName;
    };

    // Saves the picture shown (named by the played second, shown, or now when invalid; a second
    // picture of the same second takes a running number). Answers its path, or empty when no name
    // was free or the player refused (nothing is left behind then).
    static QString capture(const Source &source, const QDateTime &shown);

    // Starts a recording named by the played time; true when it runs.
    bool startRecording(const Source &source, const QDateTime &shown);
    // Ends the recording; true when the player ended it well (the file stays either way).
    bool stopRecording(const Source &source);
    bool isRecording() const { return m_recording; }
    QString file() const { return m_file; }

private:
    bool m_recording = false;
    QString m_file;
    QString m_picture;
};
