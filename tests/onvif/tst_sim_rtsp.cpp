#include "kx_test.h"
#include "gst_decode.h"
#include "onvif_world.h"

#include "audio_codec.h"
#include "onvif_rtsp.h"
#include "onvif_servers.h"
#include "video_decoder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/frame.h>
}

using kxsim::WorldControl;

namespace simrtsptest {

// The inodes of this process's sockets.
QSet<QString> ownSocketInodes()
{
    QSet<QString> inodes;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString &fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        const QString target = QFile::symLinkTarget(fds.filePath(fd));
        const QString name = QFileInfo(target).fileName();
        if (name.startsWith(QLatin1String("socket:[")))
            inodes.insert(name.mid(8).chopped(1));
    }
    return inodes;
}

struct OwnSocket {
    QString table;  // tcp, udp, tcp6, udp6
    QString local;  // address:port in the kernel's hexadecimal form
    QString state;
};

// The kernel's entries of this process's IP sockets.
QVector<OwnSocket> ownIpSockets()
{
    const QSet<QString> inodes = ownSocketInodes();
    QVector<OwnSocket> out;
    for (const char *table : {"tcp", "tcp6", "udp", "udp6"}) {
        QFile f(QStringLiteral("/proc/self/net/") + QLatin1String(table));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        f.readLine();  // column names
        while (!f.atEnd()) {
            const QStringList cols = QString::fromLatin1(f.readLine()).simplified().split(QLatin1Char(' '));
            if (cols.size() > 9 && inodes.contains(cols[9]))
                out.append(OwnSocket{QLatin1String(table), cols[1], cols[3]});
        }
    }
    return out;
}

// The ffmpeg command line reading a stream for some seconds: decoding it (problems go to the error
// output) and listing its packets as they came (frame CRC lines on the standard output).
QStringList ffmpegArguments(const QString &url, bool udp, int seconds)
{
    // The decoded pictures keep their own times (no frame-rate conversion of ffmpeg's own).
    // A stalled server ends ffmpeg after 10 s instead of leaving it waiting; over UDP a larger
    // receive buffer keeps a busy moment from dropping packets before ffmpeg reads them.
    QStringList input{"-hide_banner",    "-nostdin",          "-v",       "warning",
                      "-rtsp_transport", udp ? "udp" : "tcp", "-timeout", "10000000"};
    if (udp)
        input << "-buffer_size"
              << "4194304";
    input << "-t" << QString::number(seconds) << "-i" << url;
    return input + QStringList{"-map", "0:v", "-fps_mode", "passthrough", "-f", "null", "-"} +
           QStringList{"-map", "0:v", "-c", "copy", "-f", "framecrc", "-"};
}

// The media times (ms after the first) of the first `count` pictures of an RTSP stream over TCP whose
// client waits `waitMs` between setting the session up and asking it to play. The times are the
// camera's own (RTP timestamps): how busy the machine is when they arrive does not change them.
struct PausedStart {
    QVector<double> pictureMs;
    QString error;
    // How far the reader got, for a report when it does not end: 1 set up, 2 asked to play, then 3
    // and more for each picture.
    std::atomic<int> reached{0};
};

int cancelled(void *flag)
{
    return static_cast<const std::atomic<bool> *>(flag)->load() ? 1 : 0;
}

void readAfterWait(const QString &url, int waitMs, int count, std::atomic<bool> *cancel, PausedStart *out)
{
    AVFormatContext *format = avformat_alloc_context();
    format->interrupt_callback.callback = &cancelled;
    format->interrupt_callback.opaque = cancel;
    AVDictionary *options = nullptr;
    av_dict_set(&options, "rtsp_transport", "tcp", 0);
    av_dict_set(&options, "initial_pause", "1", 0);  // described and set up, not playing yet
    av_dict_set(&options, "timeout", "10000000", 0);
    const int rc = avformat_open_input(&format, url.toUtf8().constData(), nullptr, &options);
    av_dict_free(&options);
    if (rc < 0) {
        out->error = QStringLiteral("open failed (%1)").arg(rc);
        return;  // the context is freed by the failed open
    }
    out->reached = 1;
    for (int waited = 0; waited < waitMs && !*cancel; waited += 50)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (av_read_play(format) < 0)
        out->error = QStringLiteral("play failed");
    out->reached = 2;
    AVPacket *pkt = av_packet_alloc();
    int64_t first = AV_NOPTS_VALUE;
    int64_t last = AV_NOPTS_VALUE;
    // A picture may come in several packets of one time.
    while (out->error.isEmpty() && out->pictureMs.size() < count && av_read_frame(format, pkt) >= 0) {
        if (pkt->pts != AV_NOPTS_VALUE && pkt->pts != last) {
            const AVRational tb = format->streams[pkt->stream_index]->time_base;
            if (first == AV_NOPTS_VALUE)
                first = pkt->pts;
            last = pkt->pts;
            out->pictureMs.append(double(pkt->pts - first) * 1000.0 * tb.num / tb.den);
            ++out->reached;
        }
        av_packet_unref(pkt);
    }
    av_packet_free(&pkt);
    avformat_close_input(&format);
}

}  // namespace simrtsptest

using namespace simrtsptest;

// The simulated cameras' RTSP streams as other programs see them: decodable without error over
// TCP and UDP, at the advertised frame rate, served on 127.0.0.1 only.
class TstSimRtsp : public QObject {
    Q_OBJECT
private:
    kxsim::OnvifServers m_servers;
    QString m_ffmpeg;
    bool m_withSound = false;

    QString url(const char *device) const
    {
        return QStringLiteral("rtsp://admin:pw@127.0.0.1:%1/ch0/main").arg(m_servers.rtspPort(device));
    }

    // Lets a client thread that was told to stop end. This thread's event loop serves part of the
    // RTSP server, so it keeps running while the client closes its session: a join alone could wait
    // for ever on an answer only this thread gives, and hang the whole test program.
    static void finish(std::thread &client, const std::atomic<bool> &done)
    {
        (void)QTest::qWaitFor([&] { return done.load(); }, 60000);
        client.join();
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(WorldControl::instance().loadJson(onviftest::onvifWorld(), &error), qPrintable(error));
        QVERIFY2(m_servers.start(&error), qPrintable(error));
        m_ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    }
    void cleanupTestCase() { m_servers.stop(); }
    void streamsDecodeCleanly_data()
    {
        QTest::addColumn<QByteArray>("device");
        QTest::addColumn<bool>("udp");
        QTest::newRow("H.264 over TCP") << QByteArray("cam") << false;
        QTest::newRow("H.264 over UDP") << QByteArray("cam") << true;
        QTest::newRow("H.265 over TCP") << QByteArray("cam2") << false;
        QTest::newRow("H.265 over UDP") << QByteArray("cam2") << true;
    }
    void streamsDecodeCleanly()
    {
        if (m_ffmpeg.isEmpty())
            QSKIP("ffmpeg is not installed (Debian package ffmpeg)");
        QFETCH(QByteArray, device);
        QFETCH(bool, udp);
        const int fps = 10;  // both cameras' main streams
        QProcess p;
        p.start(m_ffmpeg, ffmpegArguments(url(device.constData()), udp, 5));
        QVERIFY(p.waitForStarted(5000));
        const bool ended = QTest::qWaitFor([&] { return p.state() == QProcess::NotRunning; }, 40000);
        if (!ended)
            QFAIL(qPrintable(QStringLiteral("ffmpeg did not end; it said:\n") +
                             QString::fromUtf8(p.readAllStandardError().right(3000)) +
                             QStringLiteral("\nand listed:\n") +
                             QString::fromUtf8(p.readAllStandardOutput().right(1500))));
        // The copying muxer's note on the first packet, which ffmpeg's parser leaves without a time
        // of its own, is checked below from the packets themselves.
        QStringList errorLines;
        for (const QString &line : QString::fromUtf8(p.readAllStandardError()).split('\n'))
            if (!line.contains(QLatin1String("Timestamps are unset in a packet")) &&
                !line.contains(QLatin1String("Last message repeated")))
                errorLines << line;
        const QString errors = errorLines.join('\n');
        QCOMPARE(p.exitCode(), 0);
        // Nothing the decoder or the demuxer complains about: no corrupt picture, no broken slice,
        // no timestamp going back.
        static const QRegularExpression trouble(
            QStringLiteral("corrupt|error|concealing|missing|non-existing|monoton|invalid|slice"),
            QRegularExpression::CaseInsensitiveOption);
        QVERIFY2(!trouble.match(errors).hasMatch(), qPrintable(errors));

        // Packet lines: stream, dts, pts, duration, size, crc (time base 1/90000).
        QVector<double> dts;
        const QByteArray packets = p.readAllStandardOutput();
        for (const QByteArray &line : packets.split('\n')) {
            if (line.startsWith('#') || line.trimmed().isEmpty())
                continue;
            const QList<QByteArray> cols = line.split(',');
            QVERIFY2(cols.size() >= 6, line.constData());
            dts.append(cols[1].trimmed().toDouble() / 90000.0);
        }
        QVERIFY2(dts.size() >= 3 * fps, qPrintable(QString::number(dts.size())));
        // ffmpeg's parser gives the first picture of a live stream no time of its own (ffmpeg fills it
        // in with the next one's): from there on every packet is later than the one before.
        QVERIFY(dts[1] >= dts[0]);
        dts.removeFirst();
        for (int i = 1; i < dts.size(); ++i)
            QVERIFY2(
                dts[i] > dts[i - 1],
                qPrintable(QStringLiteral("packet %1 goes back in time:\n").arg(i + 1) + packets.left(600)));
        // The frames are stamped one advertised period apart: the median step between packets. The
        // camera moves its schedule on when the machine stalls it (a gap, never a burst), so the
        // span over all packets also holds the stalls of a busy machine; each step does not.
        QVector<double> steps;
        for (int i = 1; i < dts.size(); ++i)
            steps.append(dts[i] - dts[i - 1]);
        std::sort(steps.begin(), steps.end());
        const double period = steps[steps.size() / 2];
        QVERIFY2(qAbs(period * fps - 1.0) < 0.01,
                 qPrintable(QStringLiteral("frame period %1 s").arg(period)));
    }

    // The plain command a person would try: ffmpeg decoding ten seconds of every stream of both
    // cameras with only errors shown prints nothing at all (no timestamp going back, no broken
    // picture). The streams run side by side; the progress lines on the standard output tell that
    // the pictures came.
    void plainFfmpegPrintsNothing()
    {
        if (m_ffmpeg.isEmpty())
            QSKIP("ffmpeg is not installed (Debian package ffmpeg)");
        struct Run {
            QString url;
            int fps;
            std::unique_ptr<QProcess> process;
        };
        std::vector<Run> runs;
        for (const char *device : {"cam", "cam2"})
            for (const char *stream : {"main", "sub"}) {
                kxsim::StreamSpec spec;
                WorldControl::instance().withDevice(device, [&](const kxsim::Device &d) {
                    spec = QLatin1String(stream) == QLatin1String("main") ? d.channels[0].main
                                                                          : d.channels[0].sub;
                });
                runs.push_back(Run{QStringLiteral("rtsp://admin:pw@127.0.0.1:%1/ch0/%2")
                                       .arg(m_servers.rtspPort(device))
                                       .arg(QLatin1String(stream)),
                                   spec.fps, std::make_unique<QProcess>()});
            }
        // Ten seconds' pictures at the stream's rate, counted rather than timed: when the busy machine
        // stalls the server, its schedule starts afresh and leaves a gap in the stamps (never a burst),
        // so a run of ten seconds by the stamps would hold fewer pictures.
        for (Run &r : runs) {
            r.process->start(m_ffmpeg,
                             {"-nostdin", "-v", "error", "-rtsp_transport", "tcp", "-i", r.url, "-frames:v",
                              QString::number(10 * r.fps), "-f", "null", "-", "-progress", "pipe:1"});
            QVERIFY(r.process->waitForStarted(5000));
        }
        const bool ended = QTest::qWaitFor(
            [&] {
                for (const Run &r : runs)
                    if (r.process->state() != QProcess::NotRunning)
                        return false;
                return true;
            },
            90000);
        QVERIFY2(ended, "ffmpeg did not end");
        for (Run &r : runs) {
            const QString errors = QString::fromUtf8(r.process->readAllStandardError());
            QVERIFY2(errors.isEmpty(), qPrintable(r.url + QStringLiteral(":\n") + errors.left(3000)));
            QCOMPARE(r.process->exitCode(), 0);
            int frames = 0;
            for (const QByteArray &line : r.process->readAllStandardOutput().split('\n'))
                if (line.startsWith("frame="))
                    frames = line.mid(6).trimmed().toInt();
            QVERIFY2(frames == 10 * r.fps, qPrintable(r.url + QStringLiteral(": %1 pictures").arg(frames)));
        }
    }

    // A client that sets the session up and asks it to play a while later gets the video from the
    // moment it plays: the pictures made while it waited were not kept to go out in a burst at once.
    // Checked on the pictures' own times, which a busy machine does not move, not on when they arrive.
    void streamStartsWithoutBurst()
    {
        const int waitMs = 3000;
        std::atomic<bool> cancel{false};
        std::atomic<bool> done{false};
        PausedStart start;
        // Read off the test thread, whose event loop serves part of the RTSP server.
        std::thread reader([&] {
            readAfterWait(url("cam"), waitMs, 12, &cancel, &start);
            done = true;
        });
        const bool ended = QTest::qWaitFor([&] { return done.load(); }, 40000);
        cancel = true;
        finish(reader, done);
        QVERIFY2(ended, qPrintable(QStringLiteral("the reader got to step %1").arg(start.reached.load())));
        QVERIFY2(start.pictureMs.size() == 12, qPrintable(start.error));
        QStringList times;
        for (double t : start.pictureMs)
            times << QString::number(qRound(t));
        // The first picture (the one the stream is described from) is the only one from before the
        // wait; a kept second of video would bring ten more with times inside it.
        QVERIFY2(start.pictureMs[1] >= waitMs / 2,
                 qPrintable(QStringLiteral("picture times (ms): ") + times.join(QLatin1Char(' '))));
    }

    // GStreamer's own client decodes the H.264 stream without an error or a warning.
    void gstreamerDecodesCleanly_data()
    {
        QTest::addColumn<bool>("udp");
        QTest::newRow("TCP") << false;
        QTest::newRow("UDP") << true;
    }
    void gstreamerDecodesCleanly()
    {
        QFETCH(bool, udp);
        std::atomic<bool> cancel{false};
        std::atomic<bool> done{false};
        gsttest::GstDecodeResult result;
        // Off the test thread, whose event loop serves part of the RTSP server.
        std::thread decoding([&] {
            result = gsttest::gstDecodeH264(url("cam"), udp, 30, 30000, &cancel);
            done = true;
        });
        const bool ended = QTest::qWaitFor([&] { return done.load(); }, 40000);
        cancel = true;
        finish(decoding, done);
        QVERIFY(ended);
        if (!result.available)
            QSKIP("GStreamer's RTSP client or H.264 decoder is not installed");
        QVERIFY2(result.problems.isEmpty(), qPrintable(result.problems.join('\n')));
        QCOMPARE(result.pictures, 30);
    }

    // Our own reader and decoder: every frame gives a whole picture, none marked damaged.
    void ourPlayerDecodesEveryFrame_data()
    {
        QTest::addColumn<QByteArray>("device");
        QTest::addColumn<bool>("udp");
        QTest::newRow("H.264 over TCP") << QByteArray("cam") << false;
        QTest::newRow("H.264 over UDP") << QByteArray("cam") << true;
        QTest::newRow("H.265 over TCP") << QByteArray("cam2") << false;
    }
    void ourPlayerDecodesEveryFrame()
    {
        QFETCH(QByteArray, device);
        QFETCH(bool, udp);
        kxonvif::RtspSource src;
        src.url = QStringLiteral("rtsp://127.0.0.1:%1/ch0/main").arg(m_servers.rtspPort(device.constData()));
        src.user = QStringLiteral("admin");
        src.password = QStringLiteral("pw");
        src.udp = udp;
        std::atomic<bool> cancel{false};
        std::atomic<bool> done{false};
        int frames = 0, pictures = 0, damaged = 0, fps = 0;
        QString error;
        std::thread reader([&] {
            kxonvif::RtspReader r(&cancel);
            if (r.open(src, 10000, &error)) {
                kxmedia::VideoDecoder decoder(r.codec());
                std::vector<uint8_t> frame;
                bool key = false;
                const size_t header = sizeof(kxmedia::KxFrameHeader);
                while (frames < 30 && r.next(&frame, &key, 5000)) {
                    ++frames;
                    fps = reinterpret_cast<const kxmedia::KxFrameHeader *>(frame.data())->fps;
                    if (decoder.decode(frame.data() + header, frame.size() - header, frames) == 1) {
                        ++pictures;
                        const AVFrame *pic = decoder.picture();
                        damaged += pic->decode_error_flags || (pic->flags & AV_FRAME_FLAG_CORRUPT) ? 1 : 0;
                    }
                }
            }
            done = true;
        });
        const bool ended = QTest::qWaitFor([&] { return done.load(); }, 40000);
        cancel = true;
        finish(reader, done);
        QVERIFY(ended);
        QVERIFY2(frames == 30, qPrintable(error));
        QCOMPARE(pictures, frames);
        QCOMPARE(damaged, 0);
        // The frames carry the stream's own rate (both cameras' main streams run at 10 fps).
        QCOMPARE(fps, 10);
    }

    // An account made on the camera (through ONVIF's CreateUsers, say) opens its streams too, and one
    // deleted no longer does.
    void rtspAccountsFollowTheCamera()
    {
        auto opens = [&](const QString &user, const QString &password) {
            kxonvif::RtspSource src;
            src.url = QStringLiteral("rtsp://127.0.0.1:%1/ch0/sub").arg(m_servers.rtspPort("cam"));
            src.user = user;
            src.password = password;
            std::atomic<bool> cancel{false};
            std::atomic<bool> done{false};
            bool opened = false;
            std::thread reader([&] {
                kxonvif::RtspReader r(&cancel);
                QString error;
                opened = r.open(src, 10000, &error);
                done = true;
            });
            const bool ended = QTest::qWaitFor([&] { return done.load(); }, 30000);
            cancel = true;
            finish(reader, done);
            return ended && opened;
        };
        QVERIFY(!opens("guard", "Gu-4rd"));
        WorldControl::instance().modifyDevice("cam", [](kxsim::Device &d) {
            kxsim::Account a;
            a.user = QStringLiteral("guard");
            a.password = QStringLiteral("Gu-4rd");
            d.accounts.append(a);
        });
        // The server takes the camera's accounts within a moment.
        QVERIFY(QTest::qWaitFor([&] { return opens("guard", "Gu-4rd"); }, 20000));
        WorldControl::instance().modifyDevice("cam", [](kxsim::Device &d) { d.accounts.removeLast(); });
        QVERIFY(QTest::qWaitFor([&] { return !opens("guard", "Gu-4rd"); }, 20000));
        QVERIFY(opens("admin", "pw"));
    }

    // A stream that is stopped says TEARDOWN to the camera, over either transport, and the camera's
    // server drops the session at once (not at its time-out, which would hold a session of a camera
    // that allows few). The stop comes as a live stream's does: the cancel flag first, then the close.
    void stopSendsTeardown_data()
    {
        QTest::addColumn<bool>("udp");
        QTest::newRow("TCP") << false;
        QTest::newRow("UDP") << true;
    }
    void stopSendsTeardown()
    {
        QFETCH(bool, udp);
        QTRY_COMPARE_WITH_TIMEOUT(m_servers.rtspSessions("cam"), 0, 70000);
        const int before = m_servers.rtspTeardowns("cam");
        kxonvif::RtspSource src;
        src.url = QStringLiteral("rtsp://127.0.0.1:%1/ch0/sub").arg(m_servers.rtspPort("cam"));
        src.user = QStringLiteral("admin");
        src.password = QStringLiteral("pw");
        src.udp = udp;
        std::atomic<bool> cancel{false};
        std::atomic<int> step{0};  // 1 a picture came, 2 closed
        QString error;
        std::thread reader([&] {
            kxonvif::RtspReader r(&cancel);
            std::vector<uint8_t> frame;
            bool key = false;
            if (!r.open(src, 10000, &error) || !r.next(&frame, &key, 10000))
                return;
            step = 1;
            while (!cancel)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            r.close();
            step = 2;
        });
        const bool playing = QTest::qWaitFor([&] { return step.load() == 1; }, 30000);
        const int playingSessions = m_servers.rtspSessions("cam");
        cancel = true;
        const bool closed = QTest::qWaitFor([&] { return step.load() == 2; }, 10000);
        reader.join();
        QVERIFY2(playing, qPrintable(error));
        QCOMPARE(playingSessions, 1);
        QVERIFY(closed);
        QTRY_COMPARE_WITH_TIMEOUT(m_servers.rtspTeardowns("cam"), before + 1, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(m_servers.rtspSessions("cam"), 0, 5000);
    }

    // Every port the world opens, the media ports of a UDP session included, is on 127.0.0.1.
    void everySocketOnLoopback()
    {
        if (m_ffmpeg.isEmpty())
            QSKIP("ffmpeg is not installed (Debian package ffmpeg)");
        QProcess p;
        p.start(m_ffmpeg, ffmpegArguments(url("cam"), true, 4));
        QVERIFY(p.waitForStarted(5000));
        QByteArray out;
        // Packets flow: the session's media ports are open.
        QVERIFY(QTest::qWaitFor(
            [&] {
                out += p.readAllStandardOutput();
                return out.count('\n') > 12 || p.state() == QProcess::NotRunning;
            },
            30000));
        const QVector<OwnSocket> sockets = ownIpSockets();
        QVERIFY(QTest::qWaitFor([&] { return p.state() == QProcess::NotRunning; }, 30000));
        int udp = 0;
        for (const OwnSocket &s : sockets) {
            QVERIFY2(s.table == QLatin1String("tcp") || s.table == QLatin1String("udp"),
                     qPrintable(s.table + QLatin1Char(' ') + s.local));
            QVERIFY2(s.local.startsWith(QLatin1String("0100007F:")),
                     qPrintable(s.table + QLatin1Char(' ') + s.local));
            udp += s.table == QLatin1String("udp") ? 1 : 0;
        }
        // Discovery, and RTP and RTCP of the session at least.
        QVERIFY2(udp >= 3, qPrintable(QString::number(udp)));
    }

    // A camera with a microphone describes a sound track beside its video, and the track carries the
    // channel's tone: A-law and u-law as they are, AAC as MPEG-4 generic. Its frames are stamped like the
    // pictures, so the plain ffmpeg command still prints nothing. Runs last: it gives the
    // world's cameras microphones and starts the servers again.
    void soundTrack_data()
    {
        QTest::addColumn<QByteArray>("device");
        QTest::addColumn<QString>("codec");
        QTest::newRow("u-law 8 kHz") << QByteArray("cam") << "pcm_mulaw";
        QTest::newRow("AAC 16 kHz") << QByteArray("cam2") << "aac";
    }
    void soundTrack()
    {
        QFETCH(QByteArray, device);
        QFETCH(QString, codec);
        if (m_ffmpeg.isEmpty())
            QSKIP("ffmpeg is not installed (Debian package ffmpeg)");
        if (!m_withSound) {
            m_servers.stop();
            QByteArray world = onviftest::onvifWorld();
            world.replace(
                R"("name": "Street", "ptz": true,)",
                R"("name": "Street", "ptz": true, "audio": true, "audioCodec": "g711u", "audioTone": 750,)");
            world.replace(
                R"("name": "Yard",)",
                R"("name": "Yard", "audio": true, "audioCodec": "aac", "audioRate": 16000, "audioTone": 1250,)");
            QString error;
            QVERIFY2(WorldControl::instance().loadJson(world, &error), qPrintable(error));
            QVERIFY2(m_servers.start(&error), qPrintable(error));
            m_withSound = true;
        }
        const int hz = codec == QLatin1String("aac") ? 1250 : 750;
        QProcess probe;
        probe.start(QStandardPaths::findExecutable(QStringLiteral("ffprobe")),
                    {"-v", "error", "-rtsp_transport", "tcp", "-show_entries", "stream=codec_type,codec_name",
                     "-of", "csv=p=0", url(device.constData())});
        QVERIFY(probe.waitForFinished(40000));
        const QString streams = QString::fromUtf8(probe.readAllStandardOutput());
        QVERIFY2(streams.contains(codec + QLatin1String(",audio")), qPrintable(streams));
        QVERIFY2(streams.contains(QLatin1String(",video")), qPrintable(streams));

        QProcess p;
        p.start(m_ffmpeg, {"-hide_banner",
                           "-nostdin",
                           "-v",
                           "error",
                           "-rtsp_transport",
                           "tcp",
                           "-timeout",
                           "10000000",
                           "-t",
                           "4",
                           "-i",
                           url(device.constData()),
                           "-vn",
                           "-ac",
                           "1",
                           "-ar",
                           "16000",
                           "-f",
                           "s16le",
                           "-"});
        QVERIFY(p.waitForStarted(5000));
        // Beside it the plain command, decoding picture and sound with only errors shown.
        QProcess plain;
        plain.start(m_ffmpeg, {"-nostdin", "-v", "error", "-rtsp_transport", "tcp", "-i",
                               url(device.constData()), "-t", "6", "-f", "null", "-"});
        QVERIFY(plain.waitForStarted(5000));
        QVERIFY(QTest::qWaitFor(
            [&] { return p.state() == QProcess::NotRunning && plain.state() == QProcess::NotRunning; },
            60000));
        const QString plainErrors = QString::fromUtf8(plain.readAllStandardError());
        QVERIFY2(plainErrors.isEmpty(), qPrintable(plainErrors.left(3000)));
        QCOMPARE(plain.exitCode(), 0);
        const QByteArray raw = p.readAllStandardOutput();
        const QString errors = QString::fromUtf8(p.readAllStandardError());
        std::vector<int16_t> pcm(size_t(raw.size()) / 2);
        std::memcpy(pcm.data(), raw.constData(), pcm.size() * 2);
        QVERIFY2(pcm.size() > 16000, qPrintable(errors));
        QVERIFY2(errors.isEmpty(), qPrintable(errors.left(3000)));
        QVERIFY(std::abs(kxmedia::toneFrequency(pcm.data() + 4000, pcm.size() - 4000, 16000) - hz) < 8);

        // Our reader hands the track out as sound frames beside the pictures: the codec and rate
        // the camera sends, times that move on evenly, and the channel's tone once decoded.
        const kxmedia::Codec expectCodec =
            codec == QLatin1String("aac") ? kxmedia::Codec::Aac : kxmedia::Codec::G711U;
        const int expectRate = codec == QLatin1String("aac") ? 16000 : 8000;
        kxonvif::RtspSource src;
        src.url = url(device.constData());
        src.user = QStringLiteral("admin");
        src.password = QStringLiteral("pw");
        std::atomic<bool> cancel{false};
        std::atomic<bool> done{false};
        QString error;
        bool hasAudio = false;
        int pictures = 0, badHeaders = 0, undecoded = 0, backwards = 0;
        std::vector<int16_t> heard;
        std::thread reader([&] {
            kxonvif::RtspReader r(&cancel);
            if (r.open(src, 10000, &error)) {
                hasAudio = r.hasAudio();
                kxmedia::AudioDecoder decoder;
                std::vector<uint8_t> frame;
                bool key = false;
                int64_t lastStamp = INT64_MIN;
                const size_t header = sizeof(kxmedia::KxFrameHeader);
                while (pictures < 40 && r.next(&frame, &key, 5000)) {
                    ++pictures;
                    while (r.takeAudio(&frame)) {
                        kxmedia::KxFrameHeader h;
                        std::memcpy(&h, frame.data(), header);
                        if (!kxmedia::isValidFrame(frame.data(), frame.size()) ||
                            h.kind != kxmedia::FrameKind::Audio || h.codec != expectCodec ||
                            int(h.audioRate) != expectRate) {
                            ++badHeaders;
                            continue;
                        }
                        backwards += h.timestampMs < lastStamp ? 1 : 0;
                        lastStamp = h.timestampMs;
                        if (!decoder.decode(h.codec, int(h.audioRate), frame.data() + header, h.payloadSize,
                                            heard))
                            ++undecoded;
                    }
                }
            }
            done = true;
        });
        const bool ended = QTest::qWaitFor([&] { return done.load(); }, 40000);
        cancel = true;
        finish(reader, done);
        QVERIFY(ended);
        QVERIFY2(pictures == 40, qPrintable(error));
        QVERIFY(hasAudio);
        QCOMPARE(badHeaders, 0);
        QCOMPARE(undecoded, 0);
        QCOMPARE(backwards, 0);
        // Four seconds of pictures at 10 fps bring about as much sound.
        QVERIFY2(heard.size() > size_t(expectRate) * 3, qPrintable(QString::number(heard.size())));
        QVERIFY(std::abs(kxmedia::toneFrequency(heard.data() + expectRate / 4, heard.size() - expectRate / 4,
                                                expectRate) -
                         hz) < 8);
    }
};

KX_TEST(TstSimRtsp)
#include "tst_sim_rtsp.moc"
