#include "kx_test.h"

#include "container_writer.h"
#include "frame_source.h"
#include "media_test_frames.h"
#include "record_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include <cstring>
#include <limits>
#include <sys/resource.h>

using namespace kxmedia;

class TstRecordFile : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    static constexpr int64_t kStartMs = 1700000000000LL;

    QString path(const QString &name) const { return m_dir.filePath(name); }
    // The bytes of a fragmented MP4 of six frames our writer made at the path; empty if it failed.
    QByteArray writtenMp4(const QString &file) const
    {
        const auto all = frames(6);
        ContainerWriter w;
        if (!w.open(file))
            return QByteArray();
        for (const auto &f : all)
            if (!w.write(f.data(), f.size()))
                return QByteArray();
        if (!w.close())
            return QByteArray();
        QFile in(file);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }
    static bool rewrite(const QString &file, const QByteArray &bytes)
    {
        QFile out(file);
        return out.open(QIODevice::WriteOnly | QIODevice::Truncate) && out.write(bytes) == bytes.size();
    }
    static void putBigEndian(QByteArray *bytes, int at, quint64 value, int size)
    {
        for (int i = 0; i < size; ++i)
            (*bytes)[at + i] = char((value >> (8 * (size - 1 - i))) & 0xff);
    }
    // The most memory the process has held so far.
    static long peakResidentKb()
    {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        return usage.ru_maxrss;
    }

    // A value of /proc/self/status in kB ("VmRSS", "VmHWM"); -1 when there is none.
    static long statusKb(const char *field)
    {
        QFile f(QStringLiteral("/proc/self/status"));
        if (!f.open(QIODevice::ReadOnly))
            return -1;
        for (const QByteArray &line : f.readAll().split('\n'))
            if (line.startsWith(field))
                return line.mid(int(qstrlen(field)) + 1).trimmed().split(' ').value(0).toLong();
        return -1;
    }
    static long currentResidentKb() { return statusKb("VmRSS:"); }
    // The peak since the last reset of the high-water mark (else since the start).
    static long peakKb()
    {
        const long hwm = statusKb("VmHWM:");
        return hwm >= 0 ? hwm : peakResidentKb();
    }

    static std::vector<std::vector<uint8_t>> frames(size_t count)
    {
        auto clip = encodedClip(mediatest::smallSpec(QStringLiteral("REC")));
        return clip ? mediatest::clipFrames(*clip, count, kStartMs) : std::vector<std::vector<uint8_t>>();
    }

    // How many frames the source gives from where it stands to its end.
    static int framesLeft(FrameSource &source)
    {
        std::vector<uint8_t> frame;
        int n = 0;
        while (source.readNext(frame))
            ++n;
        return n;
    }

private slots:
    void writeAndScan()
    {
        const auto all = frames(60);
        QVERIFY(!all.empty());
        RecordFileWriter w;
        QVERIFY(w.open(path("a.rf")));
        for (const auto &f : all)
            QVERIFY(w.write(f.data(), f.size()));
        QVERIFY(!w.write(all[0].data(), 10));  // malformed frame refused
        QVERIFY(w.close());

        QFile file(path("a.rf"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(isRecordFileStart(file.peek(8)));
        RecordFileIndex index;
        QVERIFY(index.scan(file));
        QCOMPARE(index.frames.size(), all.size());
        QCOMPARE(index.beginUs, kStartMs * 1000);
        QCOMPARE(index.endUs, (kStartMs + 59 * 40) * 1000);
        QCOMPARE(index.header.frameCount, 60U);
        QCOMPARE(int(index.header.width), 320);
        QVERIFY(index.header.indexOffset > 0);
    }

    // A download is a bare stream of frame units. The tests' ffprobe reads the pictures it carries
    // whatever the frame times: 18:00 of 7 November 2027 on a device's clock puts bytes in the first
    // frame header that read as an H.264 start code of a broken unit, and ffprobe left to guess the
    // format refused such a file.
    void downloadedStreamIsProbedAtAnyTime_data()
    {
        QTest::addColumn<qint64>("startMs");
        QTest::newRow("ordinary time") << qint64(kStartMs);
        QTest::newRow("time bytes read as a start code") << qint64(1825610400000LL);
    }
    void downloadedStreamIsProbedAtAnyTime()
    {
        QFETCH(qint64, startMs);
        if (mediatest::ffprobePath().isEmpty())
            QSKIP("ffprobe is not installed");
        auto clip = encodedClip(mediatest::smallSpec(QStringLiteral("DL")));
        QVERIFY(clip);
        QByteArray stream;
        for (const auto &f : mediatest::clipFrames(*clip, 50, startMs))
            stream.append(reinterpret_cast<const char *>(f.data()), int(f.size()));
        QVERIFY(rewrite(path("download.rf"), stream));
        const QJsonObject stream0 =
            kxtest::ffprobe(path("download.rf"))["streams"].toArray().at(0).toObject();
        QCOMPARE(stream0["codec_name"].toString(), QStringLiteral("h264"));
        QCOMPARE(stream0["nb_read_frames"].toString().toInt(), 50);
        // A stream cut inside a unit is not described as whole.
        QVERIFY(rewrite(path("download.rf"), stream.left(stream.size() - 5)));
        QVERIFY(kxtest::ffprobe(path("download.rf")).isEmpty());
    }

    // Stored times come from the file: extreme ones are bounded when turned into microseconds, in
    // the writer, the reader and the remux, rather than overflowing.
    void extremeStoredTimesAreBounded()
    {
        auto all = frames(3);
        QVERIFY(!all.empty());
        const int64_t times[] = {std::numeric_limits<int64_t>::max(), std::numeric_limits<int64_t>::min(),
                                 kStartMs};
        for (size_t i = 0; i < all.size(); ++i) {
            KxFrameHeader h;
            std::memcpy(&h, all[i].data(), sizeof h);
            h.timestampMs = times[i];
            std::memcpy(all[i].data(), &h, sizeof h);
        }
        RecordFileWriter w;
        QVERIFY(w.open(path("extreme.rf")));
        for (const auto &f : all)
            QVERIFY(w.write(f.data(), f.size()));
        QCOMPARE(w.beginUs(), -kMaxFrameTimeUs);
        QCOMPARE(w.endUs(), kMaxFrameTimeUs);
        QVERIFY(w.close());

        QFile file(path("extreme.rf"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        RecordFileIndex index;
        QVERIFY(index.scan(file));
        QCOMPARE(index.frames.size(), size_t(3));
        QCOMPARE(index.frames[0].timeUs, kMaxFrameTimeUs);
        QCOMPARE(index.frames[1].timeUs, -kMaxFrameTimeUs);
        QCOMPARE(index.frames[2].timeUs, kStartMs * 1000);
        QCOMPARE(index.beginUs, -kMaxFrameTimeUs);
        QCOMPARE(index.endUs, kMaxFrameTimeUs);

        ContainerWriter remux;
        QVERIFY(remux.open(path("extreme.mp4")));
        for (const auto &f : all)
            QVERIFY(remux.write(f.data(), f.size()));
        QVERIFY(remux.close());
    }

    // A file cut off while recording (no index, header never completed, half a frame at the
    // end) still gives back every whole frame.
    void cutOffFileStaysReadable()
    {
        const auto all = frames(30);
        QByteArray bytes;
        {
            RecordFileWriter w;
            QVERIFY(w.open(path("cut.rf")));
            for (const auto &f : all)
                QVERIFY(w.write(f.data(), f.size()));
            QVERIFY(w.close());
            QFile f(path("cut.rf"));
            QVERIFY(f.open(QIODevice::ReadOnly));
            bytes = f.readAll();
        }
        // What was on disk before the close: the header as written at the start (no times,
        // no index offset, no count) and no index block; the last frame only half written.
        RecordFileHeader header;
        std::memcpy(&header, bytes.constData(), sizeof header);
        bytes.truncate(int(header.indexOffset));
        bytes.chop(int(all.back().size() / 2));
        header.beginUs = header.endUs = 0;
        header.indexOffset = 0;
        header.frameCount = 0;
        std::memcpy(bytes.data(), &header, sizeof header);
        QFile out(path("cut.rf"));
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(bytes);
        out.close();

        OpenResult rc;
        auto source = FrameSource::open(path("cut.rf"), &rc);
        QCOMPARE(int(rc), int(OpenResult::Ok));
        QVERIFY(source);
        QCOMPARE(source->beginUs(), kStartMs * 1000);
        QCOMPARE(source->endUs(), (kStartMs + 28 * 40) * 1000);
        QCOMPARE(framesLeft(*source), 29);
    }

    void openErrors_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("expected");
        QTest::newRow("missing") << "none.rf" << QByteArray() << int(OpenResult::NotFound);
        QTest::newRow("text") << "note.rf" << QByteArray("just some text, no video at all")
                              << int(OpenResult::AccessError);
        QTest::newRow("five bytes") << "tiny.lf" << QByteArray("VOVIR") << int(OpenResult::AccessError);
        QTest::newRow("bad header") << "bad.lf" << QByteArray("VOVIRevu\x01\0\0\0", 12)
                                    << int(OpenResult::AccessError);
    }
    void openErrors()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(int, expected);
        if (!content.isEmpty()) {
            QFile f(path(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        OpenResult rc = OpenResult::Ok;
        QVERIFY(!FrameSource::open(path(name), &rc));
        QCOMPARE(int(rc), expected);
    }

    void seekByTimeAndKeyFrame()
    {
        const auto all = frames(100);  // 4 s, key frames at 0, 1, 2, 3 s
        RecordFileWriter w;
        QVERIFY(w.open(path("seek.rf")));
        for (const auto &f : all)
            QVERIFY(w.write(f.data(), f.size()));
        QVERIFY(w.close());
        OpenResult rc;
        auto source = FrameSource::open(path("seek.rf"), &rc);
        QVERIFY(source);
        QCOMPARE(source->keyFrameCount(), 4);
        std::vector<uint8_t> frame;
        KxFrameHeader h;
        QVERIFY(source->seekToTime((kStartMs + 2500) * 1000));
        QVERIFY(source->readNext(frame));
        std::memcpy(&h, frame.data(), sizeof h);
        QCOMPARE(int64_t(h.timestampMs), kStartMs + 2000);  // packed: compared by value
        QCOMPARE(FrameKind(h.kind), FrameKind::Key);
        QVERIFY(source->seekToKeyFrame(1));
        QVERIFY(source->readNext(frame));
        std::memcpy(&h, frame.data(), sizeof h);
        QCOMPARE(int64_t(h.timestampMs), kStartMs + 1000);
        QVERIFY(!source->seekToKeyFrame(4));
    }

    void remuxToContainers_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("formatName");
        QTest::newRow("mp4") << "out.mp4"
                             << "mov,mp4,m4a,3gp,3g2,mj2";
        QTest::newRow("avi") << "out.avi"
                             << "avi";
    }
    void remuxToContainers()
    {
        QFETCH(QString, name);
        QFETCH(QString, formatName);
        if (mediatest::ffprobePath().isEmpty())
            QSKIP("ffprobe is not installed");
        const auto all = frames(75);
        ContainerWriter w;
        QVERIFY(w.open(path(name)));
        for (const auto &f : all)
            QVERIFY(w.write(f.data(), f.size()));
        QVERIFY(w.close());
        const QJsonObject info = kxtest::ffprobe(path(name));
        QVERIFY2(!info.isEmpty(), "ffprobe could not read the file");
        QCOMPARE(info["format"].toObject()["format_name"].toString(), formatName);
        const QJsonObject stream = info["streams"].toArray().at(0).toObject();
        QCOMPARE(stream["codec_name"].toString(), QStringLiteral("h264"));
        QCOMPARE(stream["width"].toInt(), 320);
        QCOMPARE(stream["nb_read_frames"].toString().toInt(), 75);
        const double duration = info["format"].toObject()["duration"].toString().toDouble();
        QVERIFY2(duration > 2.8 && duration < 3.3, qPrintable(QString::number(duration)));

        // Our reader gives the frames their wall-clock times back.
        OpenResult rc;
        auto source = FrameSource::open(path(name), &rc);
        QVERIFY(source);
        QCOMPARE(source->beginUs(), kStartMs * 1000);
        QCOMPARE(framesLeft(*source), 75);
    }

    // A fragmented MP4 whose last fragment claims to start 2^62 ticks in: the track's length does not
    // fit in microseconds (it rescales to INT64_MIN). The length counts as unknown instead of
    // overflowing into one of millions of years, and the file still reads.
    void craftedTrackLengthIsBounded()
    {
        QByteArray bytes = writtenMp4(path("crafted.mp4"));
        // The last fragment's decode time ("tfdt", version 1: a 64-bit time after version and flags).
        const int tfdt = bytes.lastIndexOf("tfdt");
        QVERIFY(tfdt > 0);
        QCOMPARE(int(bytes.at(tfdt + 4)), 1);
        putBigEndian(&bytes, tfdt + 8, quint64(1) << 62, 8);
        QVERIFY(rewrite(path("crafted.mp4"), bytes));
        OpenResult rc;
        auto source = FrameSource::open(path("crafted.mp4"), &rc);
        QVERIFY(source);
        QCOMPARE(source->beginUs(), kStartMs * 1000);
        const int64_t length = source->endUs() - source->beginUs();
        QVERIFY2(length >= 0 && length <= 10 * 1000000LL, qPrintable(QString::number(length)));
        QCOMPARE(framesLeft(*source), 6);
        QVERIFY(source->seekToTime(source->endUs()));
    }

    // A fragment of a few bytes that claims 84 million samples: the demuxer would make room for them
    // all (2.7 GB held for a 3 KB file). The file is refused, and the process holds no more than it
    // did before.
    void craftedSampleCountIsRefused()
    {
        QByteArray bytes = writtenMp4(path("claims.mp4"));
        // The first fragment's sample count follows the "trun" box's version and flags.
        const int trun = bytes.indexOf("trun");
        QVERIFY(trun > 0);
        putBigEndian(&bytes, trun + 8, 0x05000000, 4);
        QVERIFY(rewrite(path("claims.mp4"), bytes));
        const long before = peakResidentKb();
        OpenResult rc = OpenResult::Ok;
        auto source = FrameSource::open(path("claims.mp4"), &rc);
        QVERIFY(!source);
        QCOMPARE(int(rc), int(OpenResult::AccessError));
        const long grown = peakResidentKb() - before;
        QVERIFY2(grown < 256 * 1024, qPrintable(QStringLiteral("%1 KiB more held").arg(grown)));
    }

    // Every seed of the media readers' fuzzing (tools/fuzz/corpus/media), crafted ones among them: a
    // fragment claiming just under the per-allocation bound (5.3 million samples), six fragments of a
    // million each, a fragment of 84 million, a box of no known type before a fragment's claims (the
    // demuxer reads past it). Each opens and plays, or is refused, with the process
    // holding at most 100 MiB more at its peak: what the file as a whole claims is bounded, not only
    // each allocation.
    void seedsPlayOrAreRefusedWithinTheBound_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("refused");
        const QDir seeds(kxtest::sourceDir() + QStringLiteral("/tools/fuzz/corpus/media"));
        const QStringList crafted{QStringLiteral("fragment-claims-millions.mp4"),
                                  QStringLiteral("fragment-claims-under-allocation-cap.mp4"),
                                  QStringLiteral("fragments-claim-a-million-each.mp4"),
                                  QStringLiteral("leading-box-before-fragment-claims.mp4")};
        const QStringList files = seeds.entryList(QDir::Files, QDir::Name);
        QVERIFY(files.size() >= 6);
        for (const QString &f : crafted)
            QVERIFY2(files.contains(f), qPrintable(f));
        for (const QString &f : files)
            QTest::newRow(qPrintable(f)) << seeds.filePath(f) << crafted.contains(f);
    }
    void seedsPlayOrAreRefusedWithinTheBound()
    {
        QFETCH(QString, file);
        QFETCH(bool, refused);
        // The peak from here on (the kernel's high-water mark, started again where it allows).
        QFile reset(QStringLiteral("/proc/self/clear_refs"));
        const bool peakReset = reset.open(QIODevice::WriteOnly) && reset.write("5") == 1;
        reset.close();
        const long before = peakReset ? currentResidentKb() : peakResidentKb();
        OpenResult rc = OpenResult::Ok;
        auto source = FrameSource::open(file, &rc);
        int frames = 0;
        if (source)
            frames = framesLeft(*source);
        source.reset();
        const long grown = peakKb() - before;
        QVERIFY2(grown < 100 * 1024, qPrintable(QStringLiteral("%1 KiB more held at the peak").arg(grown)));
        if (refused) {
            QVERIFY(!source);
            QCOMPARE(frames, 0);
            QCOMPARE(int(rc), int(OpenResult::AccessError));
        }
    }

    // A process killed in the middle of a recording: every frame it reported written is in the file,
    // and the file reads (by ffprobe and by our own reader) up to there.
    void killedWriterKeepsItsFrames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("mp4") << "killed.mp4";
        QTest::newRow("avi") << "killed.avi";
    }
    void killedWriterKeepsItsFrames()
    {
        QFETCH(QString, name);
        if (mediatest::ffprobePath().isEmpty())
            QSKIP("ffprobe is not installed");
        const QString child = QCoreApplication::applicationDirPath() + QStringLiteral("/media_write_child");
        QVERIFY2(QFile::exists(child), qPrintable(child));
        QProcess writer;
        writer.setProcessChannelMode(QProcess::SeparateChannels);
        writer.start(child, {path(name)});
        QVERIFY(writer.waitForStarted(20000));
        // Past a few key frames (one every 50 frames) and into the group of pictures after one.
        int written = 0;
        QByteArray out;
        QVERIFY(QTest::qWaitFor(
            [&] {
                out += writer.readAllStandardOutput();
                const QList<QByteArray> lines = out.split('\n');
                for (const QByteArray &line : lines) {
                    if (line.startsWith("written "))
                        written = line.mid(8).toInt();
                }
                return written >= 130 || writer.state() == QProcess::NotRunning;
            },
            60000));
        QCOMPARE(writer.state(), QProcess::Running);
        writer.kill();
        QVERIFY(writer.waitForFinished(20000));
        QCOMPARE(writer.exitStatus(), QProcess::CrashExit);
        out += writer.readAllStandardOutput();
        for (const QByteArray &line : out.split('\n')) {
            if (line.startsWith("written "))
                written = line.mid(8).toInt();
        }

        const QJsonObject info = kxtest::ffprobe(path(name));
        QVERIFY2(!info.isEmpty(), "ffprobe could not read the file");
        const int probed = info["streams"].toArray().at(0).toObject()["nb_read_frames"].toString().toInt();
        QVERIFY2(probed >= written, qPrintable(QString("%1 of %2 frames").arg(probed).arg(written)));

        OpenResult rc;
        auto source = FrameSource::open(path(name), &rc);
        QVERIFY(source);
        QCOMPARE(source->beginUs(), int64_t(1700000000000LL) * 1000);
        QVERIFY(framesLeft(*source) >= written);
    }

    void containerStartsAtKeyFrame()
    {
        const auto all = frames(60);
        ContainerWriter w;
        QVERIFY(w.open(path("late.mp4")));
        for (size_t i = 5; i < all.size(); ++i)  // starts in the middle of a second
            QVERIFY(w.write(all[i].data(), all[i].size()));
        QVERIFY(w.close());
        QCOMPARE(w.beginUs(), (kStartMs + 1000) * 1000);
        QVERIFY(!w.open(path("nodir/x.mp4")));
        QVERIFY(!w.open(path("x.mkv")));
    }
};

KX_TEST(TstRecordFile)
#include "tst_record_file.moc"
