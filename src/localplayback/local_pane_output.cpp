/*
 * Names the pictures and recordings of a pane and asks the player that holds the video to write
 * them. For a picture or a start, a non-zero session sends a JSON request to the device layer, and
 * without one the file player is called directly. Capturing keeps no state; a recording keeps its
 * file names and running flag in the object between start and stop.
 */
#include "localplayback/local_pane_output.h"

#include "app/model_app_config.h"
#include "device/dev_local_playback.h"
#include "files/media_file_names.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstring>

QString LocalPaneOutput::capture(const Source &source, const QDateTime &shown)
{
    MediaChannel channel;
    channel.id = source.channelId;
    channel.name = source.channelName;
    // Named by the second it shows (the shared unique stamp never goes back in time, so it is not
    // used here); a second picture of the same played second takes a running number.
    QString path = captureFileName(shown.isValid() ? shown : QDateTime::currentDateTime(), channel,
                                   MediaKind::LocalCapture, false);
    if (!path.isEmpty() && QFile::exists(path)) {
        const int dot = path.lastIndexOf(QLatin1Char('.'));
        const QString stem = path.left(dot);
        const QString extension = path.mid(dot);
        QString next;
        // Stops at the first free name: with "a.x" and "a_001.x" on disk it settles on "a_002.x".
        // When all 999 numbers are taken, next still names an existing file and the path turns
        // empty, so no picture is overwritten.
        for (int i = 1; i < 1000 && (next.isEmpty() || QFile::exists(next)); ++i)
            next = stem + QStringLiteral("_%1").arg(i, 3, 10, QLatin1Char('0')) + extension;
        path = QFile::exists(next) ? QString() : next;
    }
    if (path.isEmpty())
        return QString();
    bool taken = false;
    if (source.session) {
        QJsonObject request;
        request.insert(QStringLiteral("picture name"), path);
        const QByteArray json = QJsonDocument(request).toJson(QJsonDocument::Indented);
        // The device layer reports a refused picture with -1, whereas its recording calls report
        // success with 0; the two tests are not interchangeable.
        taken = localPlayCapturePicture(source.kind, source.session, json.constData()) != -1;
    } else {
        taken = KXPlayCapturePicture(source.player, path.toUtf8().constData()) == KXPLAY_OK;
    }
    if (!taken) {
        // The name was free when chosen, so what goes here is whatever the refused call left
        // behind.
        QFile::remove(path);
        return QString();
    }
    return path;
}

bool LocalPaneOutput::startRecording(const Source &source, const QDateTime &shown)
{
    MediaChannel channel;
    channel.id = source.channelId;
    channel.name = source.channelName;
    // Stored before the player is asked, so file() gives this name even when the start fails.
    m_file = recordFileName(shown.isValid() ? shown : QDateTime::currentDateTime(), channel,
                            MediaKind::PlaybackRecord, true);
    const int dot = m_file.lastIndexOf(QLatin1Char('.'));
    m_picture = (dot < 0 ? m_file : m_file.left(dot)) + QStringLiteral(".png");
    // These arrays own the bytes that param points to, so they must live until the start call has
    // returned.
    const QByteArray file = m_file.toUtf8();
    const QByteArray picture = m_picture.toUtf8();
    KXPlayLocalRecordParam param;
    // Clears the fields that are not set below, so the player reads zeros there and no stray stack
    // values.
    std::memset(&param, 0, sizeof param);
    param.fileName = file.constData();
    param.pictureName = picture.constData();
    param.maxSingleFileSizeMB = maxRecordFileSizeMB();
    if (source.session) {
        QJsonObject request;
        request.insert(QStringLiteral("file name"), m_file);
        request.insert(QStringLiteral("picture name"), m_picture);
        request.insert(QStringLiteral("max single file size"), maxRecordFileSizeMB());
        const QByteArray json = QJsonDocument(request).toJson(QJsonDocument::Indented);
        // An empty name ends the test first, and the player is not asked at all.
        m_recording =
            !m_file.isEmpty() && localPlayStartRecord(source.kind, source.session, json.constData()) == 0;
    } else {
        m_recording = !m_file.isEmpty() && KXPlayStartlocalrecordFileEx(source.player, &param) == KXPLAY_OK;
    }
    return m_recording;
}

bool LocalPaneOutput::stopRecording(const Source &source)
{
    // Counts as failed from the outset, so a source with neither player nor session answers false.
    int result = KXPLAY_ERR_FAIL;
    if (source.player)
        result = KXPlayStoplocalrecord(source.player, nullptr, nullptr);
    else if (source.session)
        result = localPlayStopRecord(source.kind, source.session) == 0 ? KXPLAY_OK : KXPLAY_ERR_FAIL;
    // Cleared whatever the player answered, so a failed stop cannot leave the pane marked as
    // recording; m_file stays for the caller to read.
    m_recording = false;
    return result == KXPLAY_OK;
}
