/*
 * Runs the network library's jobs against a simulated world: PTZ commands, picture capture, talks,
 * firmware upgrades, P2P tunnels, HTTP requests, remote tests and the face data channels. Progress
 * and Texts are the receivers: the library calls their static functions with a context pointer,
 * these append to lists under a mutex, and the test polls with qWaitFor until the expected entry
 * has arrived. Many tests then compare the client's side with the journal, where the world records
 * what reached the device. A receiver is usually a local of the test, so it must outlive the job
 * that writes to it.
 */
#include "kx_test.h"

#include "audio_codec.h"
#include "kxnet_fixture.h"

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <atomic>

using namespace kxnettest;
using kxsim::WorldControl;

namespace jobstest {

// Collects the reports of one upgrade. The callback and the test run on different threads, so
// events is touched only under the mutex.
struct Progress {
    std::mutex mutex;
    QVector<QPair<int, qint64>> events;  // code, value (percent, or channel for camera results)
    static void onProgress(int32_t code, intptr_t value, void *ctx)
    {
        auto *self = static_cast<Progress *>(ctx);
        qint64 v = value;
        // For this code the value is not a number but the address of a result struct. It is read
        // here, inside the callback, and packed into one number so that a single list holds both
        // kinds of event: channel 1 at 100 percent becomes 1 * 1000 + 100 = 1100.
        if (code == KXNET_UPGRADE_IPC_RESULT) {
            KXNetIpcUpgradeResult r;
            std::memcpy(&r, reinterpret_cast<const void *>(value), sizeof r);
            v = r.channel * 1000 + r.percent;
        }
        std::lock_guard<std::mutex> lock(self->mutex);
        self->events.append(qMakePair(int(code), v));
    }
    // Takes the mutex itself, and std::mutex is not recursive, so a caller that already holds it
    // must search events directly instead.
    bool has(int code)
    {
        std::lock_guard<std::mutex> lock(mutex);
        for (const auto &e : events)
            if (e.first == code)
                return true;
        return false;
    }
};

// One receiver for several kinds of job; a test registers only the callbacks it needs. The lists
// do not run in parallel in general: onHttp and onTest add a code and a text together, onTunnel
// adds a code and a port, while onReport and onParam add no code. Index 0 of codes therefore
// belongs to index 0 of texts only for HTTP answers and remote tests.
struct Texts {
    std::mutex mutex;
    QVector<int> codes;
    QVector<int> ports;
    QVector<QByteArray> texts;
    QVector<QByteArray> infos;
    std::atomic<int> audio{0};
    static void onTunnel(const KXNetTunnelStatus *s)
    {
        auto *self = static_cast<Texts *>(s->context);
        std::lock_guard<std::mutex> lock(self->mutex);
        self->codes.append(s->status);
        self->ports.append(s->localPort);
    }
    static void onHttp(const KXNetHttpResponse *r, int32_t status, int32_t length)
    {
        auto *self = static_cast<Texts *>(r->context);
        std::lock_guard<std::mutex> lock(self->mutex);
        self->codes.append(status);
        // The length comes from the library and is used as it is, so a text with zero bytes in it
        // is kept whole.
        self->texts.append(QByteArray(r->text, length));
    }
    static void onTest(int32_t code, const void *data, int32_t length, void *ctx)
    {
        auto *self = static_cast<Texts *>(ctx);
        std::lock_guard<std::mutex> lock(self->mutex);
        self->codes.append(code);
        self->texts.append(QByteArray(static_cast<const char *>(data), length));
    }
    static void onReport(const void *data, int32_t length, const uint8_t *info, void *ctx)
    {
        auto *self = static_cast<Texts *>(ctx);
        std::lock_guard<std::mutex> lock(self->mutex);
        self->texts.append(QByteArray(static_cast<const char *>(data), length));
        // The two info bytes are copied with an explicit length because they are binary and may
        // hold a zero.
        self->infos.append(QByteArray(reinterpret_cast<const char *>(info), 2));
    }
    static void onParam(const void *data, int32_t length, void *ctx, int32_t)
    {
        auto *self = static_cast<Texts *>(ctx);
        std::lock_guard<std::mutex> lock(self->mutex);
        self->texts.append(QByteArray(static_cast<const char *>(data), length));
    }
    static void onStatus(int32_t code, void *ctx)
    {
        auto *self = static_cast<Texts *>(ctx);
        std::lock_guard<std::mutex> lock(self->mutex);
        self->codes.append(code);
    }
    // Only the number of audio blocks matters, so an atomic counter does the work without the
    // mutex.
    static void onAudio(const void *, int32_t, void *ctx) { ++static_cast<Texts *>(ctx)->audio; }
    // Counts texts alone. A tunnel or talk status does not raise it, so waits for those go through
    // hasCode.
    int count()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return texts.size();
    }
    bool hasCode(int c)
    {
        std::lock_guard<std::mutex> lock(mutex);
        return codes.contains(c);
    }
};

// A P2P tunnel whose states go to `texts`.
KXNetHandle startTunnel(const char *address, Texts *texts)
{
    KXNetTunnelParam t;
    // Zeroing the whole struct leaves every field that is not set below at 0 or null; the other
    // parameter structs here are prepared in the same way.
    std::memset(&t, 0, sizeof t);
    t.address = address;
    t.p2pType = 1;
    t.statusCallback = &Texts::onTunnel;
    t.context = texts;
    return KXNetStartP2PTunnel(&t);
}

// One HTTP request whose answer goes to `texts`.
KXNetHandle startHttp(const char *url, Texts *texts)
{
    KXNetHttpClientParam h;
    std::memset(&h, 0, sizeof h);
    h.url = url;
    h.responseCallback = &Texts::onHttp;
    h.context = texts;
    return KXNetStartHttpClient(&h);
}

}  // namespace jobstest

using namespace jobstest;

// Each test gets its own world and administrator session, but the object and its temporary
// directory are shared by all of them, so files written by one test or row are still there for the
// next.
class TstKxnetJobs : public QObject {
    Q_OBJECT
private:
    // Context of the shared session's callbacks. As a member it outlives m_connection, which
    // cleanup stops after each test.
    SessionLog m_session;
    KXNetHandle m_connection = nullptr;
    QTemporaryDir m_dir;

    // Starts an upgrade over the shared session. The mask has one bit for each channel and matters
    // for camera upgrades; device firmware leaves it at 0. The Progress object must stay alive
    // until the upgrade is stopped.
    KXNetHandle upgrade(Progress *p, const QByteArray &file, int type, uint32_t mask = 0)
    {
        KXNetUpgradeParam u;
        std::memset(&u, 0, sizeof u);
        u.fileName = file.constData();
        u.progress = &Progress::onProgress;
        u.context = p;
        u.fileType = type;
        u.channelMask = mask;
        return KXNetStartRemoteUpgradeEx(m_connection, &u);
    }

private slots:
    // Qt Test calls this before each data row as well as before each plain test, and loading the
    // world clears the journal. That is why the tests can expect exact journal sizes such as 1.
    void init() { openNvrSession(&m_session, &m_connection); }
    void cleanup() { closeNvrSession(&m_connection); }

    void ptz_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<int>("channel");
        QTest::addColumn<int>("expected");
        QTest::addColumn<bool>("journaled");
        // The expected column is the call's return value: 1 for done, 0 when the channel cannot do
        // it and 2 when the account lacks the right. Guest is tried on channel 0, which has PTZ,
        // so that the missing right alone decides the result.
        QTest::newRow("done") << "admin" << 0 << 1 << true;
        QTest::newRow("channel without PTZ") << "admin" << 1 << 0 << false;
        QTest::newRow("no PTZ right") << "guest" << 0 << 2 << false;
        QTest::newRow("no such channel") << "admin" << 9 << 0 << false;
    }
    void ptz()
    {
        QFETCH(QString, user);
        QFETCH(int, channel);
        QFETCH(int, expected);
        QFETCH(bool, journaled);
        SessionLog session;
        const QByteArray u = user.toUtf8();
        // The administrator rows reuse the session from init. The password given here is guest's,
        // so a row for another account would need its own.
        KXNetHandle c = user == "admin" ? m_connection : loginOk(&session, "10.0.0.1", u.constData(), "g");
        QVERIFY(c);
        KXNetPtzParam p{};
        p.channel = channel;
        p.value1 = 0;
        p.value2 = 5;
        QCOMPARE(KXNetPTZControl(c, 1, &p), expected);
        const QVector<kxsim::JournalEntry> j = WorldControl::instance().journal("ptz");
        // A refused command must not reach the device, so the journal stays empty for each result
        // other than 1.
        QCOMPARE(j.size(), journaled ? 1 : 0);
        if (journaled) {
            QCOMPARE(j[0].detail["code"].toInt(), 1);
            QCOMPARE(j[0].detail["value2"].toInt(), 5);
        }
        // Only the session opened here is stopped; the shared one is left to cleanup.
        if (c != m_connection)
            KXNetConnectionStop(&c);
    }

    void captureWritesPicture()
    {
        const QString path = m_dir.path() + "/snap.jpg";
        KXNetCaptureParam p;
        std::memset(&p, 0, sizeof p);
        p.channel = 0;
        qstrncpy(p.path, path.toUtf8().constData(), sizeof p.path);
        p.value8 = 8;
        QCOMPARE(KXNetCapture(m_connection, &p), 1);
        QImage img(path);
        QVERIFY(!img.isNull());
        // The picture is 640 wide although the channel's main stream is set to 320, so the size
        // does not follow the stream.
        QCOMPARE(img.width(), 640);
        p.channel = 2;  // off line
        qstrncpy(p.path, (m_dir.path() + "/off.jpg").toUtf8().constData(), sizeof p.path);
        QCOMPARE(KXNetCapture(m_connection, &p), 0);
        // A failed capture must leave no file behind, not even an empty one.
        QVERIFY(!QFile::exists(m_dir.path() + "/off.jpg"));
    }

    void talkExchangesAudio()
    {
        Texts t;
        KXNetTalkParam p;
        std::memset(&p, 0, sizeof p);
        p.audioCallback = &Texts::onAudio;
        p.statusCallback = &Texts::onStatus;
        p.context = &t;
        KXNetHandle h = KXNetStartDualtalk(m_connection, &p);
        QVERIFY(h);
        // Waits for at least four blocks, which shows a continuing flow from the device and not
        // just a first packet.
        QVERIFY(QTest::qWaitFor([&] { return t.audio > 3; }, 2000));
        const char block[160] = {};
        QCOMPARE(KXNetSendDualtalkData(h, block, sizeof block), 1);
        QCOMPARE(KXNetSendDualtalkData(h, block, sizeof block), 1);
        // Taking the device off line during the talk must be reported to the client as a close,
        // without the client asking for it.
        WorldControl::instance().setDeviceOnline("nvr", false);
        QVERIFY(QTest::qWaitFor([&] { return t.hasCode(KXNET_TALK_CLOSE); }, 2000));
        KXNetStopDualtalk(&h);
        // Sending after the stop returns 0, and the block is not counted below.
        QCOMPARE(KXNetSendDualtalkData(h, block, sizeof block), 0);
        const auto j = WorldControl::instance().journal("talk");
        QCOMPARE(j.size(), 1);
        // The journal has one entry for the whole talk, not one for each block: 2 blocks * 160
        // bytes = 320.
        QCOMPARE(j[0].detail["bytes from client"].toInt(), 320);
    }

    void talkFollowsTheAccountsAudioRight_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("administrator") << "admin" << true;
        // Guest's entry in the world says nothing about talk and the right is still expected; only
        // "mute" has it switched off explicitly.
        QTest::newRow("account of few rights") << "guest" << true;
        QTest::newRow("account without the audio right") << "mute" << false;
    }
    // The device tells each account's audio right (bit 9 of its rights) in the login information and
    // keeps to it: an account without it is refused a talk, and the device hears nothing.
    void talkFollowsTheAccountsAudioRight()
    {
        QFETCH(QString, user);
        QFETCH(bool, allowed);
        SessionLog session;
        KXNetHandle c = loginAs(&session, user);
        QVERIFY(c);
        KXNetDeviceInfo info;
        QCOMPARE(KXNetGetDevInfo(c, &info), 1);
        // u32At returns 0 when the offset does not fit into the 1232 bytes, so a wrong offset
        // shows up as a missing right in the allowed rows instead of a read past the end.
        const uint32_t rights =
            u32At(QByteArray(reinterpret_cast<const char *>(info.data), 1232), kxnet_devinfo::kUserSetRight);
        QCOMPARE(bool(rights & (1u << 9)), allowed);
        Texts t;
        KXNetTalkParam p;
        std::memset(&p, 0, sizeof p);
        p.audioCallback = &Texts::onAudio;
        p.context = &t;
        KXNetHandle h = KXNetStartDualtalk(c, &p);
        // A refusal shows at once as a null handle, so there is no status to wait for.
        QCOMPARE(h != nullptr, allowed);
        const char block[160] = {};
        if (h)
            QCOMPARE(KXNetSendDualtalkData(h, block, sizeof block), 1);
        KXNetStopDualtalk(&h);
        QCOMPARE(WorldControl::instance().journal("talk").size(), allowed ? 1 : 0);
        KXNetConnectionStop(&c);
    }

    void talkDeviceHearsTheClient_data()
    {
        QTest::addColumn<int>("codec");
        QTest::addColumn<int>("rate");
        QTest::addColumn<QString>("name");
        QTest::newRow("G.711 A-law") << int(kxmedia::Codec::G711A) << 8000 << "g711a";
        QTest::newRow("AAC 16 kHz") << int(kxmedia::Codec::Aac) << 16000 << "aac";
        QTest::newRow("G.726") << int(kxmedia::Codec::G726) << 8000 << "g726";
    }
    // What the client sends in a talk is what the device heard: it tells the codec and the tone.
    void talkDeviceHearsTheClient()
    {
        QFETCH(int, codec);
        QFETCH(int, rate);
        QFETCH(QString, name);
        Texts t;
        KXNetTalkParam p;
        std::memset(&p, 0, sizeof p);
        p.audioCallback = &Texts::onAudio;
        p.context = &t;
        // G.726 is told to the device when the talk opens; the others it tells from the data.
        p.audioFormat = kxmedia::Codec(codec) == kxmedia::Codec::G726 ? 38 : 0;
        KXNetHandle h = KXNetStartDualtalk(m_connection, &p);
        QVERIFY(h);
        kxmedia::AudioEncoder encoder;
        QVERIFY(encoder.open(kxmedia::Codec(codec), rate));
        std::vector<int16_t> samples(static_cast<size_t>(rate));  // one second of 1 kHz
        kxmedia::toneSamples(1000, rate, 0, samples.size(), samples.data());
        // The same second is sent twice through one encoder. It holds 1000 whole cycles (8 samples
        // each at 8000 Hz, 16 at 16000 Hz), so the tone runs on without a jump where the second
        // pass begins.
        for (int second = 0; second < 2; ++second)
            for (const auto &block : encoder.encode(samples.data(), samples.size()))
                QCOMPARE(KXNetSendDualtalkData(h, block.data(), int32_t(block.size())), 1);
        KXNetStopDualtalk(&h);
        const auto j = WorldControl::instance().journal("talk");
        QCOMPARE(j.size(), 1);
        QCOMPARE(j[0].detail["codec from client"].toString(), name);
        // The codecs are lossy and the pitch is measured from the decoded sound, so anything
        // between 990 and 1010 Hz passes.
        QVERIFY(std::abs(j[0].detail["tone from client"].toDouble() - 1000) < 10);
    }

    void upgradeOutcomes_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("exists");
        QTest::addColumn<int>("expected");
        QTest::newRow("upgraded") << QByteArray("FIRMWARE") << true << int(KXNET_UPGRADE_OK);
        // The content is empty in this row and the next; the exists column separates a file that
        // cannot be read from one that is read but holds nothing.
        QTest::newRow("missing file") << QByteArray() << false << int(KXNET_UPGRADE_READ_FILE_ERROR);
        QTest::newRow("empty file") << QByteArray() << true << int(KXNET_UPGRADE_INVALID_FILE);
    }
    void upgradeOutcomes()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, exists);
        QFETCH(int, expected);
        const QString path = m_dir.path() + "/fw.bin";
        // The rows share the directory. Without this, the file left by "upgraded" would still be
        // found by "missing file".
        QFile::remove(path);
        // The file object ends with this block, which flushes and closes the file before the
        // library opens it.
        if (exists) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        Progress p;
        KXNetHandle h = upgrade(&p, path.toUtf8(), 3);
        QVERIFY(h);
        QVERIFY(QTest::qWaitFor([&] { return p.has(expected); }, 3000));
        KXNetStopRemoteUpgrade(&h);
        // Taken only now because has() locks the same mutex during the wait above.
        std::lock_guard<std::mutex> lock(p.mutex);
        if (expected == KXNET_UPGRADE_OK) {
            // Starting at -1 lets the first report be 0 percent. After that each percentage must
            // be higher than the one before, so a repeated or falling value fails, and the last
            // must be 100.
            qint64 last = -1;
            for (const auto &e : p.events) {
                if (e.first == KXNET_UPGRADE_PERCENT) {
                    QVERIFY(e.second > last);
                    last = e.second;
                }
            }
            QCOMPARE(last, qint64(100));
            QCOMPARE(WorldControl::instance().journal("upgrade").size(), 1);
        } else {
            // A failed upgrade reports its error code and nothing else: no percentage before it
            // and no second code after it.
            QCOMPARE(p.events.size(), 1);
        }
    }

    void cameraUpgradeReportsPerChannel()
    {
        const QString path = m_dir.path() + "/ipc.bin";
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("IPC");
        // The file object lives until the end of the test, so it is closed by hand; otherwise the
        // three bytes could still be in its buffer when the upgrade reads the file.
        f.close();
        Progress p;
        // Mask 0x3 sets bits 0 and 1, so channels 0 and 1 are upgraded and the third channel,
        // which is off line, is left out.
        KXNetHandle h = upgrade(&p, path.toUtf8(), 4, 0x3);
        QVERIFY(QTest::qWaitFor(
            [&] {
                std::lock_guard<std::mutex> lock(p.mutex);
                // 1100 stands for channel 1 at 100 percent, as packed by onProgress. The list is
                // searched directly because has() compares only the code, and an earlier, lower
                // percentage would satisfy it.
                return p.events.contains(qMakePair(int(KXNET_UPGRADE_IPC_RESULT), qint64(1100)));
            },
            3000));
        KXNetStopRemoteUpgrade(&h);
        std::lock_guard<std::mutex> lock(p.mutex);
        // Channel 0 at 100 percent packs to 0 * 1000 + 100 = 100.
        QVERIFY(p.events.contains(qMakePair(int(KXNET_UPGRADE_IPC_RESULT), qint64(100))));
        QCOMPARE(WorldControl::instance().journal("upgrade")[0].detail["channels"].toArray().size(), 2);
    }

    void tunnelServesDeviceWebPageOverLocalPort()
    {
        Texts tunnel;
        KXNetHandle th = startTunnel("KXTESTNVR", &tunnel);
        QVERIFY(th);
        QVERIFY(QTest::qWaitFor([&] { return tunnel.hasCode(KXNET_TUNNEL_SUCCESS); }, 3000));
        int port = 0;
        {
            std::lock_guard<std::mutex> lock(tunnel.mutex);
            // Each tunnel state adds its port, so the last entry is the one from the newest state.
            port = tunnel.ports.last();
        }
        QVERIFY(port > 0);

        Texts http;
        // The request goes to the tunnel's port on this machine, so a page with the device's name
        // in it can only have come through the tunnel.
        const QByteArray url = "http://127.0.0.1:" + QByteArray::number(port) + "/";
        KXNetHandle hh = startHttp(url.constData(), &http);
        QVERIFY(hh);
        QVERIFY(QTest::qWaitFor([&] { return http.count() == 1; }, 5000));
        {
            std::lock_guard<std::mutex> lock(http.mutex);
            QCOMPARE(http.codes[0], 200);
            QVERIFY(http.texts[0].contains("Test NVR"));
        }
        // The HTTP client is stopped before the tunnel that carries its connection.
        KXNetStopHttpClient(&hh);
        KXNetStopP2PTunnel(&th);
    }

    void tunnelToUnknownDeviceCloses()
    {
        Texts tunnel;
        KXNetHandle th = startTunnel("NOSUCHID", &tunnel);
        QVERIFY(QTest::qWaitFor([&] { return tunnel.hasCode(KXNET_TUNNEL_CLOSE); }, 3000));
        // Checked after the close has arrived, so a success reported at some point before it would
        // also be caught.
        QVERIFY(!tunnel.hasCode(KXNET_TUNNEL_SUCCESS));
        KXNetStopP2PTunnel(&th);
    }

    void httpClientStaysOnThisMachine()
    {
        Texts http;
        KXNetHandle hh = startHttp("http://example.invalid/exchange?id=1", &http);
        // A request that gets nowhere is still answered once, with status 0 and an empty text, so
        // the caller never waits in vain for this outcome.
        QVERIFY(QTest::qWaitFor([&] { return http.count() == 1; }, 3000));
        std::lock_guard<std::mutex> lock(http.mutex);
        QCOMPARE(http.codes[0], 0);
        QVERIFY(http.texts[0].isEmpty());
        KXNetStopHttpClient(&hh);
    }

    void remoteTestAnswers_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("size");
        // The size is that of the whole answer: two records of 236 bytes make 472.
        QTest::newRow("wifi scan: two records") << 420 << 2 * 236;
        QTest::newRow("bandwidth") << 425 << 24;
        QTest::newRow("other tests") << 302 << 504;
    }
    void remoteTestAnswers()
    {
        QFETCH(int, code);
        QFETCH(int, size);
        Texts t;
        QByteArray block(252, '\0');
        KXNetRemoteTestParam p;
        std::memset(&p, 0, sizeof p);
        p.code = uint16_t(code);
        p.block = block.constData();
        p.blockSize = block.size();
        p.context = &t;
        p.callback = &Texts::onTest;
        p.timeoutMs = 1000;
        QVERIFY(KXNetRemoteTest(m_connection, &p) > 0);
        QVERIFY(QTest::qWaitFor([&] { return t.count() == 1; }, 2000));
        std::lock_guard<std::mutex> lock(t.mutex);
        // onTest adds the code and the text under one lock, so once the count is 1 the code is
        // there too.
        QCOMPARE(t.codes[0], code);
        QCOMPARE(t.texts[0].size(), size);
        // The block sent must reach the device unchanged, all 252 bytes of it.
        QCOMPARE(WorldControl::instance().journal("remote test")[0].data, block);
    }

    void faceSnapshotReport()
    {
        // The world's description does not turn face detection on for this channel, so it is
        // switched on before the snapshot is raised. The next test loads a fresh world, so nothing
        // has to be undone.
        WorldControl::instance().modifyDevice("nvr", [](kxsim::Device &d) { d.channels[0].face = true; });
        Texts t;
        KXNetAlarmInfoParam p;
        std::memset(&p, 0, sizeof p);
        p.dataCallback.report = &Texts::onReport;
        p.context = &t;
        KXNetHandle h = KXNetStartAlarmRequestInfo(m_connection, &p);
        QVERIFY(h);
        QVERIFY(WorldControl::instance().raiseFaceSnapshot("nvr", 0, 77));
        QVERIFY(QTest::qWaitFor([&] { return t.count() == 1; }, 3000));
        KXNetStopAlarmRequestInfo(&h);
        std::lock_guard<std::mutex> lock(t.mutex);
        const QByteArray r = t.texts[0];
        // The length is given because the first byte is zero; without it the expected array would
        // end there and be empty.
        QCOMPARE(t.infos[0], QByteArray("\x00\x04", 2));
        // The report is walked by the lengths it carries: its first word gives the size of the
        // report header, which is also the offset of the first item.
        const uint32_t header = u32At(r, 0);
        QCOMPARE(u32At(r, 4), 1u);  // one item
        const int item = int(header);
        QCOMPARE(u32At(r, item + 4), 0u);          // channel
        // The cast keeps a score above 127 from turning negative where char is signed.
        QCOMPARE(int(uint8_t(r[item + 56])), 77);  // score
        const uint32_t pictureLength = u32At(r, item + 8);
        // The item's first word is the size of the item's own header, and the picture follows
        // directly after it. The size check below then proves that the picture runs exactly to the
        // end of the report.
        const int picture = item + int(u32At(r, item));
        QCOMPARE(r.size(), picture + int(pictureLength));
        QVERIFY(!QImage::fromData(r.mid(picture)).isNull());
    }

    void faceParameterChannel()
    {
        Texts t;
        KXNetAlarmInfoParam p;
        std::memset(&p, 0, sizeof p);
        p.dataCallback.param = &Texts::onParam;
        p.context = &t;
        KXNetHandle h = KXNetStartAlarmParamInfo(m_connection, &p);
        QVERIFY(h);
        const QByteArray set = R"({"msgType": "setFaceGroup", "data": {"groups": ["staff"]}})";
        const QByteArray get = R"({"msgType": "getFaceGroup"})";
        KXNetAlarmParamSend s;
        std::memset(&s, 0, sizeof s);
        s.text = set.constData();
        s.length = set.size();
        QCOMPARE(KXNetSendAlarmParamJson(h, &s), 1);
        // The same send struct is used again, so text and length must be changed together.
        s.text = get.constData();
        s.length = get.size();
        QCOMPARE(KXNetSendAlarmParamJson(h, &s), 1);
        QVERIFY(QTest::qWaitFor([&] { return t.count() == 2; }, 3000));
        KXNetStopAlarmParamInfo(&h);
        QCOMPARE(KXNetSendAlarmParamJson(h, &s), 0);
        std::lock_guard<std::mutex> lock(t.mutex);
        // The second text is taken as the answer to the get request, which relies on answers
        // arriving in the order of the requests. It must return the group stored by the first.
        const QJsonObject answer = QJsonDocument::fromJson(t.texts[1]).object();
        QCOMPARE(answer["data"].toObject()["groups"].toArray().first().toString(), QStringLiteral("staff"));
        // Three sends were tried, but the one after the stop was refused, so the device saw two.
        QCOMPARE(WorldControl::instance().journal("face param").size(), 2);
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so its moc output has to be included here,
// after the class.
KX_TEST(TstKxnetJobs)
#include "tst_kxnet_jobs.moc"
