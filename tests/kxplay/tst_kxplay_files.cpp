/*
 * Exercises recording, file reading, conversion and picture capture of the player with generated
 * clips whose frame times are known. Most tests write a file into a temporary directory through
 * recordLive or recordWithSound, then open or convert it with a file player. Times and frame
 * counts are compared exactly against the fed frames, at 40 ms a frame, and ffprobe and ffmpeg
 * serve as independent judges of the containers. Player calls take times in microseconds, while
 * the clips count in milliseconds from kStartMs.
 */
#include "kx_test.h"

#include "kxplay_test_util.h"

#include "audio_codec.h"
#include "record_file.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstring>

using namespace kxplaytest;

// Local recording, reading record files back, conversion and pictures.
class TstKxplayFiles : public QObject {
    Q_OBJECT
private:
    // One directory serves all tests of the class, so the tests and their data rows use different
    // file names.
    QTemporaryDir m_dir;

    QString path(const QString &name) const { return m_dir.filePath(name); }

    // Plays `count` frames of a live stream while recording into `file`; answers the times
    // the player reports for the finished file.
    bool recordLive(const QString &file, size_t count, uint64_t *begin, uint64_t *end,
                    const QString &cover = {}, size_t firstFrame = 0)
    {
        // Recording is started before playing, so the first frames are not missed. After a failure
        // `ok` skips the remaining steps, but the player is still destroyed.
        auto c = clip(QStringLiteral("RECORDER"));
        if (!c)
            return false;
        KXPlayHandle player = KXPlayCreatePlayInstance(KXPLAY_KIND_LIVE);
        KXPlaySetCushionRange(player, 1, 500);
        // These byte arrays have to stay alive while `param` is in use, since it holds bare
        // pointers into them.
        const QByteArray fileName = file.toUtf8(), pictureName = cover.toUtf8();
        KXPlayLocalRecordParam param{};
        param.fileName = fileName.constData();
        param.pictureName = pictureName.constData();
        bool ok =
            KXPlayStartlocalrecordFileEx(player, &param) == KXPLAY_OK && KXPlayStartPlay(player) == KXPLAY_OK;
        for (size_t i = firstFrame; ok && i < firstFrame + count; ++i)
            ok = feed(player, frameAt(*c, i)) == KXPLAY_OK;
        // The time of the last frame fed, in microseconds: 75 frames from frame 0 end at 74 * 40 =
        // 2960 ms after the start. Waiting for it makes sure that the recorder has been offered
        // every frame before it is stopped.
        const uint64_t last = uint64_t(kStartMs + int64_t(firstFrame + count - 1) * 40) * 1000;
        ok = ok && waitUntilPlayed(player, last);
        ok = ok && KXPlayStoplocalrecord(player, begin, end) == KXPLAY_OK;
        KXPlayDestroyPlayInstance(player);
        return ok;
    }

    struct Progress {
        // Starts at -2, which is neither the 100 of a finished conversion nor the -1 the waits
        // also stop at, so a wait cannot end before the first report.
        std::atomic<int> last{-2};
        std::atomic<int> reports{0};
    };
    static void onProgress(int p, void *ctx)
    {
        auto *x = static_cast<Progress *>(ctx);
        x->last = p;
        ++x->reports;
    }

    // Converts `source` into `out` through a file player and waits for the 100 % report; a failed
    // check ends the calling test.
    static void convertFile(const QString &source, const QString &out, int timeoutMs)
    {
        // The checks in here return from this function only, not from the test that called it. A
        // caller has to ask QTest::currentTestFailed() before it uses the output file.
        KXPlayHandle reader = KXPlayCreatePlayInstance(KXPLAY_KIND_FILE);
        // Declared before the guard, so it is destroyed after the guard has stopped the conversion
        // that reports into it.
        Progress progress;
        // The player reports into `progress` until it is stopped, whichever check fails.
        auto stop = qScopeGuard([reader] {
            KXPlayConvertFileStop(reader);
            KXPlayDestroyPlayInstance(reader);
        });
        QCOMPARE(KXPlayConvertFileStart(reader, source.toUtf8().constData(), out.toUtf8().constData(),
                                        &progress, &TstKxplayFiles::onProgress),
                 KXPLAY_OK);
        // Ending the wait on -1 as well lets a failed conversion show up at once, not after the
        // whole timeout; the comparison below then tells the two apart.
        QVERIFY(QTest::qWaitFor([&] { return progress.last == 100 || progress.last == -1; }, timeoutMs));
        QCOMPARE(progress.last.load(), 100);
        // From here on the stop and the destroy are made by hand so that their answers can be
        // checked. With the guard still armed, both would run a second time on a destroyed player.
        stop.dismiss();
        QCOMPARE(KXPlayConvertFileStop(reader), KXPLAY_OK);
        QCOMPARE(KXPlayDestroyPlayInstance(reader), KXPLAY_OK);
    }

    // A record file of `seconds` of pictures with a channel's tone beside them, as a camera with a
    // microphone sends it (the sound a little ahead of the pictures).
    QString recordWithSound(const QString &name, int seconds, kxmedia::Codec codec, int rate, int hz)
    {
        // Answers an empty string when the clip, the tone or any write fails, which the calling
        // test has to check.
        auto c = clip(QStringLiteral("CONVERT SOUND"));
        auto tone = kxmedia::encodedTone(codec, rate, hz);
        kxmedia::RecordFileWriter w;
        if (!c || !tone || !w.open(path(name)))
            return {};
        // Counts on across the pictures and is never reset. When the inner loop breaks, k names
        // the first sound frame not yet written, and the next picture goes on from there.
        int64_t k = 0;  // sound frames written
        uint32_t seq = 0;
        for (size_t i = 0; i < size_t(seconds) * 25; ++i) {
            const auto v = frameAt(*c, i);
            if (!w.write(v.data(), v.size()))
                return {};
            const int64_t t = kStartMs + int64_t(i) * 40;
            for (;; ++k) {
                // Each time is worked out from k and not added up, so rounding to whole
                // milliseconds does not build up. With 1024 samples a frame at 16 kHz the frames
                // lie 64 ms apart: 0, 64, 128 and so on.
                const int64_t at = kStartMs + k * tone->samplesPerFrame * 1000 / tone->rate;
                // After the picture at t come the sound frames that start before the next picture.
                // With 64 ms frames, picture 0 is followed by the sound at 0, and picture 1 (40
                // ms) by the sound at 64, as 128 is past its limit of 80. The second condition
                // keeps sound from starting after the pictures have ended.
                if (at >= t + 40 || at - kStartMs >= int64_t(seconds) * 1000)
                    break;
                // The tone is a loop like the clip, so the index wraps while the time and the
                // sequence number run on.
                const auto &p = tone->frames[size_t(k) % tone->frames.size()];
                const auto a = kxmedia::packAudioFrame(codec, rate, p.data(), p.size(), at, seq++);
                if (!w.write(a.data(), a.size()))
                    return {};
            }
        }
        // The path is handed out only if closing worked too, so a file that was not finished
        // counts as a failure.
        return w.close() ? path(name) : QString();
    }

private slots:
    void recordReadBackAndConvert()
    {
        uint64_t begin = 0, end = 0;
        QVERIFY(recordLive(path("cam.rf"), 75, &begin, &end, path("cam.png")));
        QCOMPARE(begin, uint64_t(kStartMs) * 1000);
        // The end is the time of the last frame, not the time at which it would leave the screen:
        // frame 74 begins 2960 ms after the start.
        QCOMPARE(end, uint64_t(kStartMs + 74 * 40) * 1000);
        QImage cover(path("cam.png"));
        QCOMPARE(cover.size(), QSize(320, 240));

        // Read back: the span of the file, in microseconds.
        KXPlayHandle reader = KXPlayCreatePlayInstance(KXPLAY_KIND_FILE);
        QCOMPARE(KXPlayOpenPlayFile(reader, path("cam.rf").toUtf8().constData()), KXPLAY_OK);
        uint64_t fileBegin = 0, fileEnd = 0;
        QCOMPARE(KXPlayGetPlayFileTimeRange(reader, &fileBegin, &fileEnd), KXPLAY_OK);
        QCOMPARE(fileBegin, begin);
        QCOMPARE(fileEnd, end);
        QCOMPARE(KXPlayClosePlayFile(reader), KXPLAY_OK);

        // Convert to both containers and check them with ffprobe.
        for (const QString &target : {path("cam.mp4"), path("cam.avi")}) {
            // A fresh object for each target, since a 100 left from the first conversion would end
            // the second wait at once.
            Progress progress;
            QCOMPARE(
                KXPlayConvertFileStart(reader, path("cam.rf").toUtf8().constData(),
                                       target.toUtf8().constData(), &progress, &TstKxplayFiles::onProgress),
                KXPLAY_OK);
            QVERIFY(QTest::qWaitFor([&] { return progress.last == 100 || progress.last == -1; }, 10000));
            QCOMPARE(progress.last.load(), 100);
            QCOMPARE(KXPlayConvertFileStop(reader), KXPLAY_OK);
            const QJsonObject info = kxtest::ffprobe(target);
            // An empty answer excuses the test only if ffprobe is missing. With ffprobe installed
            // it means an unreadable file and fails in the next check.
            if (info.isEmpty() && QStandardPaths::findExecutable(QStringLiteral("ffprobe")).isEmpty())
                QSKIP("ffprobe is not installed");
            QVERIFY2(!info.isEmpty(), qPrintable(target));
            const QJsonObject stream = info["streams"].toArray().at(0).toObject();
            QCOMPARE(stream["codec_name"].toString(), QStringLiteral("h264"));
            // ffprobe writes this count, like the duration below, as a JSON string, hence the way
            // through toString().
            QCOMPARE(stream["nb_read_frames"].toString().toInt(), 75);
            const double duration = info["format"].toObject()["duration"].toString().toDouble();
            // 75 frames at 25 a second make 3.0 seconds; the margin leaves room for how a
            // container rounds or counts the last frame.
            QVERIFY2(duration > 2.8 && duration < 3.3, qPrintable(QString::number(duration)));

            // The converted file plays back through the player with the same span.
            QCOMPARE(KXPlayOpenPlayFile(reader, target.toUtf8().constData()), KXPLAY_OK);
            QCOMPARE(KXPlayGetPlayFileTimeRange(reader, &fileBegin, &fileEnd), KXPLAY_OK);
            // The begin is a calendar time and not zero, so the container has to carry the start
            // of the recording along with the pictures.
            QCOMPARE(fileBegin, begin);
            QCOMPARE(KXPlayClosePlayFile(reader), KXPLAY_OK);
        }
        QCOMPARE(KXPlayDestroyPlayInstance(reader), KXPLAY_OK);
    }

    // The container a conversion writes holds video only: ffmpeg decodes it without a single error
    // line. A device's download is a bare stream of frame units (no file header), whose frame
    // headers a container reader would take for video data.
    void convertedFileDecodesCleanly_data()
    {
        QTest::addColumn<bool>("bare");
        QTest::addColumn<QString>("target");
        QTest::newRow("download stream to mp4") << true << "dl.mp4";
        QTest::newRow("download stream to avi") << true << "dl.avi";
        QTest::newRow("record file to mp4") << false << "rec.mp4";
        QTest::newRow("record file to avi") << false << "rec.avi";
    }
    void convertedFileDecodesCleanly()
    {
        QFETCH(bool, bare);
        QFETCH(QString, target);
        if (QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty())
            QSKIP("ffmpeg is not installed");
        // The target is part of the name, so each row has its own source, such as
        // source-dl.mp4.rf.
        const QString source = path(QStringLiteral("source-%1.rf").arg(target));
        if (bare) {
            auto c = clip(QStringLiteral("DOWNLOAD"));
            QVERIFY(c);
            QFile file(source);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // The frame units are written one after another with nothing before or between them,
            // which is the bare stream the reader must recognise without a file header.
            for (size_t i = 0; i < 60; ++i) {
                const std::vector<uint8_t> frame = frameAt(*c, i);
                QCOMPARE(file.write(reinterpret_cast<const char *>(frame.data()), qint64(frame.size())),
                         qint64(frame.size()));
            }
        } else {
            uint64_t begin = 0, end = 0;
            QVERIFY(recordLive(source, 60, &begin, &end));
        }
        const QString out = path(target);
        convertFile(source, out, 20000);
        // A failed check inside convertFile has only left that function, so without this the test
        // would go on with a missing or incomplete file.
        if (QTest::currentTestFailed())
            return;

        QProcess ffmpeg;
        // ffmpeg reports errors on its error channel; merging the channels brings them into
        // readAll() below.
        ffmpeg.setProcessChannelMode(QProcess::MergedChannels);
        // Decodes the whole file and throws the pictures away. At this log level a good file
        // prints nothing, so any text at all is a failure. The option -nostdin keeps ffmpeg from
        // waiting for keyboard input.
        ffmpeg.start(
            QStringLiteral("ffmpeg"),
            {QStringLiteral("-nostdin"), QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"),
             out, QStringLiteral("-f"), QStringLiteral("null"), QStringLiteral("-")});
        QVERIFY(ffmpeg.waitForFinished(60000));
        const QString errors = QString::fromUtf8(ffmpeg.readAll()).trimmed();
        QVERIFY2(errors.isEmpty(), qPrintable(errors));
        QCOMPARE(ffmpeg.exitCode(), 0);
        const QJsonObject info = kxtest::ffprobe(out);
        QVERIFY2(!info.isEmpty(), qPrintable(out));
        // A clean decode alone would also pass with pictures lost, so the count has to match the
        // 60 frames of the source.
        QCOMPARE(info["streams"].toArray().at(0).toObject()["nb_read_frames"].toString().toInt(), 60);
    }

    // The file page's Convert and its downloads as .mp4/.avi keep the recording's sound: the
    // converted file holds a sound track of the container's codec (MP4: AAC; AVI: the recorded
    // codec as it is) that lasts as long as the recording and carries the channel's tone.
    void convertKeepsTheSound_data()
    {
        QTest::addColumn<int>("codec");
        QTest::addColumn<int>("rate");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("codecName");
        // The codec travels through the test table as a plain int and is cast back in the test, so
        // the enum needs no registration as a Qt meta type.
        const int alaw = int(kxmedia::Codec::G711A), ulaw = int(kxmedia::Codec::G711U),
                  aac = int(kxmedia::Codec::Aac);
        QTest::newRow("A-law 8 kHz to mp4") << alaw << 8000 << "alaw.mp4"
                                            << "aac";
        QTest::newRow("A-law 8 kHz to avi") << alaw << 8000 << "alaw.avi"
                                            << "pcm_alaw";
        QTest::newRow("u-law 8 kHz to avi") << ulaw << 8000 << "ulaw.avi"
                                            << "pcm_mulaw";
        QTest::newRow("AAC 16 kHz to mp4") << aac << 16000 << "aac.mp4"
                                           << "aac";
        QTest::newRow("AAC 16 kHz to avi") << aac << 16000 << "aac.avi"
                                           << "aac";
    }
    void convertKeepsTheSound()
    {
        QFETCH(int, codec);
        QFETCH(int, rate);
        QFETCH(QString, target);
        QFETCH(QString, codecName);
        if (QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty() ||
            QStandardPaths::findExecutable(QStringLiteral("ffprobe")).isEmpty())
            QSKIP("ffmpeg is not installed (Debian package ffmpeg)");
        constexpr int kSeconds = 6;
        constexpr int kHz = 875;
        const QString source =
            recordWithSound(target + QStringLiteral(".rf"), kSeconds, kxmedia::Codec(codec), rate, kHz);
        QVERIFY(!source.isEmpty());
        const QString out = path(target);
        convertFile(source, out, 30000);
        if (QTest::currentTestFailed())
            return;

        const QJsonObject info = kxtest::ffprobe(out);
        QVERIFY2(!info.isEmpty(), qPrintable(out));
        QJsonObject video, audio;
        // The conditional picks the object to assign to: audio streams go to `audio`, whatever
        // else there is goes to `video`. The order of the streams in the file therefore does not
        // matter.
        for (const QJsonValue &v : info["streams"].toArray()) {
            const QJsonObject stream = v.toObject();
            (stream["codec_type"].toString() == QLatin1String("audio") ? audio : video) = stream;
        }
        QCOMPARE(video["codec_name"].toString(), QStringLiteral("h264"));
        // 6 seconds at 25 frames make 150, so adding the sound must not cost any pictures.
        QCOMPARE(video["nb_read_frames"].toString().toInt(), kSeconds * 25);
        QCOMPARE(audio["codec_name"].toString(), codecName);
        QCOMPARE(audio["sample_rate"].toString().toInt(), rate);
        QCOMPARE(audio["channels"].toInt(), 1);

        // The sound decoded by ffmpeg: as long as the recording, the tone throughout, no errors.
        QProcess ffmpeg;
        // Asks for raw 16-bit mono samples on standard output at the recorded rate, so samples
        // divided by the rate give seconds. The channels stay separate here, because error text
        // mixed into the samples would spoil both checks.
        ffmpeg.start(QStringLiteral("ffmpeg"), {"-nostdin", "-v", "error", "-i", out, "-vn", "-ac", "1",
                                                "-ar", QString::number(rate), "-f", "s16le", "-"});
        QVERIFY(ffmpeg.waitForFinished(60000));
        const QByteArray raw = ffmpeg.readAllStandardOutput();
        const QString errors = QString::fromUtf8(ffmpeg.readAllStandardError()).trimmed();
        QVERIFY2(errors.isEmpty(), qPrintable(errors.left(2000)));
        // Two bytes make a sample: 6 seconds at 8 kHz are 96000 bytes and 48000 samples. The copy
        // gives the samples proper alignment for int16_t.
        std::vector<int16_t> pcm(size_t(raw.size()) / 2);
        std::memcpy(pcm.data(), raw.constData(), pcm.size() * 2);
        const double seconds = double(pcm.size()) / rate;
        // Accepts 5.7 to 6.3 seconds, since an encoder may add or drop part of a frame at the
        // ends.
        QVERIFY2(std::abs(seconds - kSeconds) < 0.3, qPrintable(QString::number(seconds)));
        const size_t second = size_t(rate);
        // Measures each whole second by itself, so a gap or a wrong pitch in one place is not
        // averaged away. A rest shorter than a second is left out: 48800 samples at 8 kHz give six
        // windows and 800 unused samples.
        for (size_t from = 0; from + second <= pcm.size(); from += second) {
            const double hz = kxmedia::toneFrequency(pcm.data() + from, second, rate);
            QVERIFY2(std::abs(hz - kHz) < 8,
                     qPrintable(QStringLiteral("second %1: %2 Hz").arg(from / second).arg(hz)));
        }
    }

    void recordStraightToContainer_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("mp4") << "live.mp4";
        QTest::newRow("avi") << "live.avi";
    }
    void recordStraightToContainer()
    {
        QFETCH(QString, name);
        uint64_t begin = 0, end = 0;
        // Starts in the middle of a second: the file begins with the next key frame.
        QVERIFY(recordLive(path(name), 60, &begin, &end, QString(), 10));
        QCOMPARE(begin, uint64_t(kStartMs + 25 * 40) * 1000);
        const QJsonObject info = kxtest::ffprobe(path(name));
        if (info.isEmpty() && QStandardPaths::findExecutable(QStringLiteral("ffprobe")).isEmpty())
            QSKIP("ffprobe is not installed");
        const QJsonObject stream = info["streams"].toArray().at(0).toObject();
        QCOMPARE(stream["codec_name"].toString(), QStringLiteral("h264"));
        // Frames 25 to 69 are 45 pictures.
        QCOMPARE(stream["nb_read_frames"].toString().toInt(), 45);
    }

    void fileOpenErrors_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("answer");
        // Empty content means that the test does not create the file at all.
        QTest::newRow("missing") << "missing.rf" << QByteArray() << int(KXPLAY_ERR_FILE_NOT_FOUND);
        QTest::newRow("not a record")
            << "notes.rf" << QByteArray("plain text") << int(KXPLAY_ERR_FILE_ACCESS);
        // The first four bytes announce a box of 0x18 = 24 bytes, but the file ends after 12. The
        // length is passed because the text starts with zero bytes, and the literal is split
        // because the f of ftyp would otherwise be read as another hex digit of \x18.
        QTest::newRow("broken mp4") << "broken.mp4"
                                    << QByteArray(
                                           "\0\0\0\x18"
                                           "ftypmp42",
                                           12)
                                    << int(KXPLAY_ERR_FILE_ACCESS);
    }
    void fileOpenErrors()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(int, answer);
        if (!content.isEmpty()) {
            QFile f(path(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        KXPlayHandle reader = KXPlayCreatePlayInstance(KXPLAY_KIND_FILE);
        QCOMPARE(KXPlayOpenPlayFile(reader, path(name).toUtf8().constData()), answer);
        uint64_t b = 0, e = 0;
        // After a failed open there is no file to take a span from, so the reader answers a
        // general failure whatever the cause was.
        QCOMPARE(KXPlayGetPlayFileTimeRange(reader, &b, &e), KXPLAY_ERR_FAIL);
        Progress progress;
        // The conversion opens its source by itself and must refuse it at the start with the same
        // code as the plain open.
        QCOMPARE(KXPlayConvertFileStart(reader, path(name).toUtf8().constData(),
                                        path("x.mp4").toUtf8().constData(), &progress,
                                        &TstKxplayFiles::onProgress),
                 answer);
        KXPlayDestroyPlayInstance(reader);
    }

    // A list entry longer than its field is cut, never read past.
    void listEntriesAreBounded()
    {
        uint64_t begin = 0, end = 0;
        QVERIFY(recordLive(path("list.rf"), 50, &begin, &end));
        std::vector<KXPlayFileEntry> entries(2);
        std::memset(entries.data(), 0, entries.size() * sizeof(KXPlayFileEntry));
        // One byte less than the field is copied, so the zero from the memset above stays as the
        // terminator.
        std::strncpy(entries[0].path, path("list.rf").toUtf8().constData(), sizeof entries[0].path - 1);
        std::memset(entries[1].path, 'a', sizeof entries[1].path);  // no terminator at all
        std::memset(entries[1].password, 'p', sizeof entries[1].password);
        KXPlayFileList list{};
        list.entries = entries.data();
        list.count = 2;
        KXPlayHandle reader = KXPlayCreatePlayInstance(KXPLAY_KIND_FILE);
        // One entry that cannot be found fails the whole list, although the first entry names a
        // good file.
        QCOMPARE(KXPlayNewOpenPlayFileListExV1(reader, &list), KXPLAY_ERR_FILE_NOT_FOUND);
        // The same entries with a lower count: the unterminated second one is now outside the list
        // and must not matter.
        list.count = 1;
        QCOMPARE(KXPlayNewOpenPlayFileListExV1(reader, &list), KXPLAY_OK);
        list.count = 0;
        QCOMPARE(KXPlayNewOpenPlayFileListExV1(reader, &list), KXPLAY_ERR_FAIL);
        KXPlayDestroyPlayInstance(reader);
    }

    void capturePicture_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("answer");
        // The suffix alone selects the picture format, so an unknown one and a missing one are
        // both refused.
        QTest::newRow("jpg") << "shot.jpg" << 0;
        QTest::newRow("bmp") << "shot.bmp" << 0;
        QTest::newRow("png") << "shot.png" << 0;
        QTest::newRow("gif") << "shot.gif" << -1;
        QTest::newRow("no suffix") << "shot" << -1;
    }
    void capturePicture()
    {
        QFETCH(QString, name);
        QFETCH(int, answer);
        auto c = clip(QStringLiteral("SNAP"));
        KXPlayHandle player = KXPlayCreatePlayInstance(KXPLAY_KIND_LIVE);
        const QByteArray file = path(name).toUtf8();
        QCOMPARE(KXPlayCapturePicture(player, file.constData()), KXPLAY_ERR_FAIL);  // nothing shown yet
        KXPlayStartPlay(player);
        QCOMPARE(feed(player, frameAt(*c, 0)), KXPLAY_OK);
        // The played time leaves zero once the first frame is shown. A capture before that moment
        // would fail for want of a picture, whatever the suffix.
        QVERIFY(QTest::qWaitFor([&] { return KXPlayGetPlayedTime(player) != 0; }, 5000));
        QCOMPARE(KXPlayCapturePicture(player, file.constData()), answer);
        if (answer == 0)
            QCOMPARE(QImage(path(name)).size(), QSize(320, 240));
        KXPlayDestroyPlayInstance(player);
    }

    // At the size limit the file is closed complete; later frames are not written.
    void sizeLimitClosesFile()
    {
        auto big = clip(QStringLiteral("LIMIT"), 1920, 1080);
        QVERIFY(big);
        // The bytes of one loop of the clip give the average frame size, from which the number of
        // frames to feed is worked out.
        size_t loopBytes = 0;
        for (const auto &f : big->frames)
            loopBytes += f.data.size();
        // Enough frames for about 3 MB, well past the limit of 1 MB, and at least 200. A loop of
        // 50 frames with 500000 bytes gives 3145728 * 50 / 500000 = 314 frames; with 1000000 bytes
        // it gives 157, which is raised to 200. The inner max avoids a division by zero.
        const size_t frames =
            std::max<size_t>(200, 3 * 1024 * 1024 * big->frames.size() / std::max<size_t>(1, loopBytes));
        KXPlayHandle player = KXPlayCreatePlayInstance(KXPLAY_KIND_LIVE);
        KXPlaySetCushionRange(player, 1, 10000);
        const QByteArray file = path("limit.rf").toUtf8();
        KXPlayLocalRecordParam param{};
        param.fileName = file.constData();
        param.maxSingleFileSizeMB = 1;
        QCOMPARE(KXPlayStartlocalrecordFileEx(player, &param), KXPLAY_OK);
        QCOMPARE(KXPlayStartPlay(player), KXPLAY_OK);
        for (size_t i = 0; i < frames; ++i)
            QCOMPARE(feed(player, frameAt(*big, i)), KXPLAY_OK);
        const uint64_t last = uint64_t(kStartMs + int64_t(frames - 1) * 40) * 1000;
        // All frames have to be played first, so that the recorder had the chance to write past
        // its limit.
        QVERIFY(waitUntilPlayed(player, last));
        uint64_t begin = 0, end = 0;
        QCOMPARE(KXPlayStoplocalrecord(player, &begin, &end), KXPLAY_OK);
        KXPlayDestroyPlayInstance(player);
        const qint64 size = QFileInfo(path("limit.rf")).size();
        // The file must reach the full 1 MB and may run over by less than 512 KB, as the limit is
        // met at a frame and not at an exact byte.
        QVERIFY2(size >= 1024 * 1024 && size < 1024 * 1024 + 512 * 1024, qPrintable(QString::number(size)));
        // The reported end belongs to the last frame in the file, so it lies before the last frame
        // played. Reading the file back below must give the same end, which shows that it was
        // closed properly.
        QVERIFY(end < last);
        KXPlayHandle reader = KXPlayCreatePlayInstance(KXPLAY_KIND_FILE);
        QCOMPARE(KXPlayOpenPlayFile(reader, file.constData()), KXPLAY_OK);
        uint64_t fileBegin = 0, fileEnd = 0;
        QCOMPARE(KXPlayGetPlayFileTimeRange(reader, &fileBegin, &fileEnd), KXPLAY_OK);
        QCOMPARE(fileEnd, end);
        KXPlayDestroyPlayInstance(reader);
    }

    // A write that fails (a full disk) ends the recording and is reported, not hidden.
    void writeFailureIsReported()
    {
        // On Linux this device can be opened like a file, but writing to it fails as on a full
        // disk.
        if (!QFileInfo::exists(QStringLiteral("/dev/full")))
            QSKIP("no /dev/full here");
        auto c = clip(QStringLiteral("FULL DISK"));
        std::atomic<int> writeFailed{0};
        // The lambda captures nothing, so it can be passed as a plain function pointer; the
        // counter reaches it through the context pointer.
        auto onMsg = [](int m, void *p) {
            if (m == KXPLAY_MSG_FILE_WRITE_FAILED)
                ++*static_cast<std::atomic<int> *>(p);
        };
        KXPlayHandle player = KXPlayCreatePlayInstance(KXPLAY_KIND_LIVE);
        KXPlaySetCushionRange(player, 1, 1000);
        KXPlaySetCallbackMessageEx(player, onMsg, &writeFailed);
        KXPlayLocalRecordParam param{};
        param.fileName = "/dev/full";
        // Starting still succeeds, because the failure appears with the data and not with the
        // opening.
        QCOMPARE(KXPlayStartlocalrecordFileEx(player, &param), KXPLAY_OK);
        QCOMPARE(KXPlayStartPlay(player), KXPLAY_OK);
        // Small writes may rest in a buffer at first, so frames are fed until the failure is
        // reported, 500 at most.
        for (size_t i = 0; i < 500 && writeFailed == 0; ++i)
            QCOMPARE(feed(player, frameAt(*c, i)), KXPLAY_OK);
        QVERIFY(QTest::qWaitFor([&] { return writeFailed > 0; }, 5000));
        // Exactly one report: frames that come after the failure must not raise it again.
        QCOMPARE(writeFailed.load(), 1);
        KXPlayDestroyPlayInstance(player);
    }

    void recordRefusals()
    {
        KXPlayHandle player = KXPlayCreatePlayInstance(KXPLAY_KIND_LIVE);
        const QByteArray good = path("r1.rf").toUtf8(), bad = path("no/such/dir/r.rf").toUtf8();
        KXPlayLocalRecordParam param{};
        param.fileName = bad.constData();
        QCOMPARE(KXPlayStartlocalrecordFileEx(player, &param), KXPLAY_ERR_FAIL);
        // The refused start has left nothing running, so there is nothing to stop either.
        QCOMPARE(KXPlayStoplocalrecord(player, nullptr, nullptr), KXPLAY_ERR_FAIL);
        param.fileName = good.constData();
        QCOMPARE(KXPlayStartlocalrecordFileEx(player, &param), KXPLAY_OK);
        QCOMPARE(KXPlayStartlocalrecordFileEx(player, &param), KXPLAY_ERR_FAIL);  // already recording
        // A switch to a file that cannot be opened is refused but does not end the running
        // recording, since the next switch still works.
        QCOMPARE(KXPlaySwitchRecordFile(player, bad.constData(), 0, 0), KXPLAY_ERR_FAIL);
        QCOMPARE(KXPlaySwitchRecordFile(player, path("r2.rf").toUtf8().constData(), 0, 0), KXPLAY_OK);
        // The caller may pass null for both times if it does not want them.
        QCOMPARE(KXPlayStoplocalrecord(player, nullptr, nullptr), KXPLAY_OK);
        // The switch leaves the first file in place beside the second. Both exist although no
        // frame was fed.
        QVERIFY(QFile::exists(path("r1.rf")));
        QVERIFY(QFile::exists(path("r2.rf")));
        KXPlayDestroyPlayInstance(player);
    }
};

KX_TEST(TstKxplayFiles)
#include "tst_kxplay_files.moc"
