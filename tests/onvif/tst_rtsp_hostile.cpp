#include "kx_test.h"
#include "hostile_servers.h"

#include "onvif_rtsp.h"
#include "rtsp_description.h"

#include <QElapsedTimer>
#include <QTimer>

#include <atomic>
#include <cstring>
#include <memory>
#include <thread>

using namespace hostiletest;

namespace rtsphostiletest {

// The open limit of the rows where the camera never ends its answers: the reader must give up.
constexpr int kOpenLimitMs = 4000;
// The open limit where the camera answers every request at once (its misdeed comes in the answers'
// contents or after PLAY): a bound only against a hang. On a busy machine the four round trips of an
// open can take longer than the short limit above, and the open would end for the time it took.
constexpr int kAnsweringCameraOpenMs = 60000;

// An RTSP server of the tests: answers each request by a rule, and after PLAY (or DESCRIBE, as
// the rule wants) keeps writing what `pump` makes while the client reads.
struct RtspCamera {
    // What to answer a request: the answer, or empty to answer nothing.
    std::function<QByteArray(const QByteArray &method, int cseq, const QByteArray &request)> rule;
    // Bytes written after the answer to this method, again and again.
    QByteArray pumpAfter;
    // Requests of that method answered before the one after which the pump starts.
    int pumpSkip = 0;
    std::function<QByteArray()> pump;
    qint64 pumped = 0;
    qint64 pumpLimit = 400ll << 20;
    QList<QByteArray> methods;
    QList<QByteArray> requests;

    static QByteArray reply(int cseq, const QByteArray &extra = QByteArray(),
                            const QByteArray &body = QByteArray())
    {
        return "RTSP/1.0 200 OK\r\nCSeq: " + QByteArray::number(cseq) + "\r\n" + extra +
               (body.isEmpty() ? QByteArray()
                               : "Content-Length: " + QByteArray::number(body.size()) + "\r\n") +
               "\r\n" + body;
    }

    void startPump(QTcpSocket *s)
    {
        auto *timer = new QTimer(s);
        QObject::connect(timer, &QTimer::timeout, s, [this, s, timer] {
            // Written as fast as the client takes it, up to a limit; then the connection ends. Only what
            // the socket took counts: once the client has closed, the socket takes nothing, and a tick
            // before the socket goes would count the whole limit as sent.
            while (s->state() == QAbstractSocket::ConnectedState && s->bytesToWrite() < (2 << 20) &&
                   pumped < pumpLimit) {
                const qint64 taken = s->write(pump());
                if (taken <= 0)
                    break;
                pumped += taken;
            }
            if (pumped >= pumpLimit) {
                timer->stop();
                s->disconnectFromHost();
            } else if (s->state() != QAbstractSocket::ConnectedState) {
                timer->stop();
            }
        });
        timer->start(1);
    }

    ScriptedServer::Handler handler()
    {
        return [this](QTcpSocket *s, QByteArray *buffer) {
            for (;;) {
                // Interleaved packets of the client (RTCP) are skipped.
                if (buffer->startsWith('$')) {
                    if (buffer->size() < 4)
                        return;
                    const int len = (uchar(buffer->at(2)) << 8) | uchar(buffer->at(3));
                    if (buffer->size() < 4 + len)
                        return;
                    buffer->remove(0, 4 + len);
                    continue;
                }
                const int end = buffer->indexOf("\r\n\r\n");
                if (end < 0)
                    return;
                const QByteArray request = buffer->left(end + 4);
                buffer->remove(0, end + 4);
                const QByteArray method = request.left(request.indexOf(' '));
                int cseq = 0;
                for (const QByteArray &line : request.split('\n'))
                    if (line.toLower().startsWith("cseq:"))
                        cseq = line.mid(5).trimmed().toInt();
                methods << method;
                requests << request;
                const QByteArray answer = rule(method, cseq, request);
                if (!answer.isEmpty())
                    s->write(answer);
                if (method == pumpAfter && pumpSkip-- <= 0)
                    startPump(s);
            }
        };
    }
};

QByteArray h264Description()
{
    return "v=0\r\no=- 0 0 IN IP4 127.0.0.1\r\ns=cam\r\nc=IN IP4 0.0.0.0\r\nt=0 0\r\nm=video 0 RTP/AVP 96\r\n"
           "a=rtpmap:96 H264/90000\r\na=fmtp:96 packetization-mode=1\r\na=control:track1\r\n";
}

// An RTSP camera that behaves until PLAY, for rules that misbehave later.
QByteArray wellBehaved(const QByteArray &method, int cseq, const QByteArray &)
{
    if (method == "DESCRIBE")
        return RtspCamera::reply(cseq, "Content-Type: application/sdp\r\n", h264Description());
    if (method == "SETUP")
        return RtspCamera::reply(cseq,
                                 "Transport: RTP/AVP/TCP;unicast;interleaved=0-1\r\nSession: 12345678\r\n");
    if (method == "OPTIONS")
        return RtspCamera::reply(cseq, "Public: OPTIONS, DESCRIBE, SETUP, PLAY, TEARDOWN, GET_PARAMETER\r\n");
    return RtspCamera::reply(cseq, "Session: 12345678\r\n");
}

// One RTP packet over the RTSP connection: a middle fragment (FU-A) of a key-frame slice that
// never ends.
QByteArray endlessFragment(uint16_t seq, bool first)
{
    QByteArray rtp(12, '\0');
    rtp[0] = char(0x80);
    rtp[1] = char(96);
    rtp[2] = char(seq >> 8);
    rtp[3] = char(seq & 0xff);
    rtp[4] = 0x12;  // the same timestamp for ever
    rtp[11] = 0x01;
    rtp.append(char(0x7C));                    // FU indicator: NRI 3, type 28
    rtp.append(char(first ? 0x85 : 0x05));     // FU header: start on the first, type 5 (IDR)
    rtp.append(QByteArray(1400, char(0x5A)));  // slice data
    QByteArray frame(4, '\0');
    frame[0] = '$';
    frame[1] = 0;
    frame[2] = char(rtp.size() >> 8);
    frame[3] = char(rtp.size() & 0xff);
    return frame + rtp;
}

// Runs the reader on its own thread (open, then reading frames until false) while the test thread
// serves the camera; what happened comes back in the fields.
struct ReaderRun {
    std::atomic<bool> cancel{false};
    std::atomic<bool> done{false};
    std::atomic<bool> opened{false};
    std::atomic<int> frames{0};
    std::atomic<int> dropped{0};
    QString error;
    QString streamError;
    qint64 elapsedMs = 0;
    std::thread thread;

    void start(int port, bool readFrames, int frameLimitMs, int openLimitMs = kAnsweringCameraOpenMs)
    {
        thread = std::thread([this, port, readFrames, frameLimitMs, openLimitMs] {
            QElapsedTimer clock;
            clock.start();
            kxonvif::RtspSource src;
            src.url = QStringLiteral("rtsp://127.0.0.1:%1/stream").arg(port);
            src.user = QStringLiteral("admin");
            src.password = QStringLiteral("pw");
            kxonvif::RtspReader reader(&cancel);
            opened = reader.open(src, openLimitMs, &error);
            if (opened && readFrames) {
                std::vector<uint8_t> frame;
                bool key = false;
                while (reader.next(&frame, &key, frameLimitMs))
                    ++frames;
                dropped = reader.droppedFrames();
                streamError = reader.lastError();
            }
            elapsedMs = clock.elapsed();
            done = true;
        });
    }
    bool waitDone(int ms)
    {
        return QTest::qWaitFor([&] { return done.load(); }, ms);
    }
    ~ReaderRun()
    {
        cancel = true;
        if (thread.joinable())
            thread.join();
    }
};

}  // namespace rtsphostiletest

using namespace rtsphostiletest;

// The RTSP reader against cameras that try to make it hold too much or wait for ever: it gives up
// within its time limits, its memory stays bounded, and a stop ends it at once.
class TstRtspHostile : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        if (!resetPeakMemory())
            QSKIP("the kernel does not let the peak memory be measured");
    }

    // Session descriptions, heads and frames without end or bounds.
    void boundedAgainstHostileCamera_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("description of endless length") << 0;
        QTest::newRow("thousands of streams") << 1;
        QTest::newRow("endless answer head") << 2;
        QTest::newRow("frame that never ends") << 3;
    }
    void boundedAgainstHostileCamera()
    {
        QFETCH(int, kind);
        RtspCamera cam;
        cam.rule = &wellBehaved;
        const QByteArray streamLine = "m=video 0 RTP/AVP 96\r\na=control:t\r\n";
        uint16_t seq = 0;
        if (kind == 0) {
            cam.rule = [](const QByteArray &method, int cseq, const QByteArray &r) {
                return method == "DESCRIBE"
                           ? QByteArray("RTSP/1.0 200 OK\r\nCSeq: ") + QByteArray::number(cseq) +
                                 "\r\nContent-Type: application/sdp\r\nContent-Length: 2000000000\r\n\r\n" +
                                 h264Description()
                           : wellBehaved(method, cseq, r);
            };
            cam.pumpAfter = "DESCRIBE";
            cam.pump = [&] { return streamLine.repeated(1000); };
        } else if (kind == 1) {
            const QByteArray many = h264Description() + QByteArray("m=video 0 RTP/AVP 96\n").repeated(2000);
            cam.rule = [many](const QByteArray &method, int cseq, const QByteArray &r) {
                return method == "DESCRIBE"
                           ? RtspCamera::reply(cseq, "Content-Type: application/sdp\r\n", many)
                           : wellBehaved(method, cseq, r);
            };
        } else if (kind == 2) {
            cam.rule = [](const QByteArray &method, int cseq, const QByteArray &r) {
                return method == "DESCRIBE" ? "RTSP/1.0 200 OK\r\nCSeq: " + QByteArray::number(cseq) + "\r\n"
                                            : wellBehaved(method, cseq, r);
            };
            cam.pumpAfter = "DESCRIBE";
            cam.pump = [] { return QByteArray("X-Filler: " + QByteArray(1000, 'a') + "\r\n").repeated(100); };
        } else {
            // Four times the reader's frame limit, then the camera hangs up.
            cam.pumpLimit = 4 * qint64(kxonvif::kMaxFrameBytes);
            cam.pumpAfter = "PLAY";
            cam.pump = [&] {
                QByteArray b;
                for (int i = 0; i < 64; ++i, ++seq)
                    b += endlessFragment(seq, seq == 0);
                return b;
            };
        }
        ScriptedServer server(cam.handler());
        const qint64 before = statusKb("VmRSS:");
        QVERIFY(resetPeakMemory());
        ReaderRun run;
        // The endless frame comes after an open the camera answers in full.
        run.start(server.port(), true, 60000, kind == 3 ? kAnsweringCameraOpenMs : kOpenLimitMs);
        QVERIFY(run.waitDone(90000));
        const qint64 peak = statusKb("VmHWM:");
        // Given up within the open limit (the endless frame: when the camera hung up), with no frame
        // delivered.
        if (kind != 3)
            QVERIFY2(run.elapsedMs < kOpenLimitMs + 3000, qPrintable(QString::number(run.elapsedMs)));
        QCOMPARE(run.frames.load(), 0);
        QCOMPARE(run.opened.load(), kind == 3);
        if (kind == 3) {
            QVERIFY(cam.methods.contains("PLAY"));
            QVERIFY(run.dropped >= 1);
        }
        // The memory stayed bounded (for the endless frame: while the camera sent more than the
        // reader's frame limit).
        const qint64 growthMb = (peak - before) / 1024;
        if (kind == 3)
            QVERIFY(cam.pumped >= cam.pumpLimit);
        QVERIFY2(growthMb < 40, qPrintable(QStringLiteral("%1 MB more").arg(growthMb)));
    }

    // Every later answer of the camera is bounded as the first description is: a huge body named
    // in the answer to the reader's own DESCRIBE, in the answer to SETUP, or in a message while the
    // stream plays is refused with a clear error, and the client neither takes the body in nor
    // grows while the camera sends it.
    void laterAnswersAreBounded_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<bool>("opens");
        QTest::newRow("second DESCRIBE") << QByteArray("DESCRIBE") << false;
        QTest::newRow("SETUP") << QByteArray("SETUP") << false;
        QTest::newRow("message during PLAY") << QByteArray("PLAY") << true;
    }
    void laterAnswersAreBounded()
    {
        QFETCH(QByteArray, method);
        QFETCH(bool, opens);
        const QByteArray hugeLength = "Content-Length: 900000000\r\n";
        RtspCamera cam;
        auto describes = std::make_shared<int>(0);
        cam.rule = [method, hugeLength, describes](const QByteArray &m, int cseq, const QByteArray &r) {
            // The first DESCRIBE is the reader's look at the description; it is answered well.
            if (m == "DESCRIBE" && ++*describes == 1)
                return wellBehaved(m, cseq, r);
            if (m != method || method == "PLAY")
                return wellBehaved(m, cseq, r);
            QByteArray head = wellBehaved(m, cseq, r);
            if (m == "DESCRIBE")
                head = "RTSP/1.0 200 OK\r\nCSeq: " + QByteArray::number(cseq) +
                       "\r\nContent-Type: application/sdp\r\n" + hugeLength + "\r\n" + h264Description();
            else
                head.insert(head.size() - 2, hugeLength);
            return head;
        };
        cam.pumpAfter = method;
        cam.pumpSkip = method == "DESCRIBE" ? 1 : 0;
        cam.pumpLimit = 300ll << 20;
        bool headSent = method != "PLAY";
        cam.pump = [&] {
            QByteArray b;
            if (!headSent) {
                headSent = true;
                b = "RTSP/1.0 200 OK\r\nCSeq: 99\r\n" + hugeLength + "\r\n";
            }
            return b + QByteArray(1 << 20, 'v');
        };
        ScriptedServer server(cam.handler());
        const qint64 before = statusKb("VmRSS:");
        QVERIFY(resetPeakMemory());
        ReaderRun run;
        run.start(server.port(), true, 10000);
        QVERIFY(run.waitDone(90000));
        const qint64 peak = statusKb("VmHWM:");
        QVERIFY2(cam.methods.contains(method), qPrintable(cam.methods.join(' ')));
        QCOMPARE(run.opened.load(), opens);
        QCOMPARE(run.frames.load(), 0);
        const QString error = opens ? run.streamError : run.error;
        QVERIFY2(error.contains(QLatin1String("too large")), qPrintable(error));
        // The body was not taken in: the camera could send little of it before the connection ended.
        QVERIFY2(cam.pumped < (64ll << 20), qPrintable(QString::number(cam.pumped)));
        const qint64 growthMb = (peak - before) / 1024;
        QVERIFY2(growthMb < 40, qPrintable(QStringLiteral("%1 MB more").arg(growthMb)));
    }

    // A camera (or whoever answers on its address) asking for Basic credentials never gets them: over
    // RTSP without encryption they carry the password readable. Asked at the first DESCRIBE (ours) or
    // only at libavformat's, the open fails and says why.
    void basicIsNeverAnswered_data()
    {
        QTest::addColumn<int>("describesBeforeChallenge");
        QTest::newRow("challenge at once") << 0;
        QTest::newRow("challenge after the first description") << 1;
    }
    void basicIsNeverAnswered()
    {
        QFETCH(int, describesBeforeChallenge);
        RtspCamera cam;
        int describes = 0;
        cam.rule = [&](const QByteArray &method, int cseq, const QByteArray &request) {
            if (method == "DESCRIBE" && describes++ >= describesBeforeChallenge &&
                !request.toLower().contains("\nauthorization:"))
                return "RTSP/1.0 401 Unauthorized\r\nCSeq: " + QByteArray::number(cseq) +
                       "\r\nWWW-Authenticate: Basic realm=\"cam\"\r\n\r\n";
            return wellBehaved(method, cseq, request);
        };
        ScriptedServer server(cam.handler());
        ReaderRun run;
        run.start(server.port(), false, 0);
        QVERIFY(run.waitDone(90000));
        QVERIFY(!run.opened);
        QVERIFY2(run.error.contains(QLatin1String("password in clear")), qPrintable(run.error));
        QVERIFY(describes > describesBeforeChallenge);
        for (const QByteArray &request : cam.requests)
            QVERIFY2(!request.toLower().contains("authorization:"), request.constData());
    }

    // A camera that never answers: the open waits its limit, and a stop ends it at once.
    void stopIsPromptWhateverTheCameraDoes_data()
    {
        QTest::addColumn<bool>("streaming");
        QTest::newRow("silent camera") << false;
        QTest::newRow("frame that never ends") << true;
    }
    void stopIsPromptWhateverTheCameraDoes()
    {
        QFETCH(bool, streaming);
        RtspCamera cam;
        uint16_t seq = 0;
        cam.rule = streaming ? &wellBehaved
                             : std::function<QByteArray(const QByteArray &, int, const QByteArray &)>(
                                   [](const QByteArray &, int, const QByteArray &) { return QByteArray(); });
        cam.pumpAfter = "PLAY";
        cam.pump = [&] {
            const QByteArray b = endlessFragment(seq, seq == 0);
            ++seq;
            return b;
        };
        ScriptedServer server(cam.handler());
        struct Statuses {
            std::atomic<int> opened{0};
            static void onStatus(int32_t code, void *user)
            {
                if (code == KXNET_STREAM_OPEN_SUCCESS)
                    ++static_cast<Statuses *>(user)->opened;
            }
        } statuses;
        KXOnvifPreviewParam p;
        std::memset(&p, 0, sizeof p);
        p.statusCallback = &Statuses::onStatus;
        p.userPointer = &statuses;
        kxonvif::RtspSource src;
        src.url = QStringLiteral("rtsp://127.0.0.1:%1/stream").arg(server.port());
        auto stream = std::make_shared<kxonvif::RtspStream>(src, p);
        stream->start();
        if (streaming)
            QVERIFY(QTest::qWaitFor([&] { return cam.pumped > (4 << 20); }, 15000));
        else
            QVERIFY(QTest::qWaitFor([&] { return server.connections > 0; }, 15000));
        QTest::qWait(200);
        QElapsedTimer clock;
        clock.start();
        stream->stop();
        QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(statuses.opened.load() > 0, streaming);
    }
};

KX_TEST(TstRtspHostile)
#include "tst_rtsp_hostile.moc"
