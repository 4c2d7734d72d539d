#pragma once

// Inside of the network library: the handle table and the objects behind the handles. Every
// object that calls back owns a kxsim::Worker and calls back only from it, so its stop (which
// ends the worker) is synchronous.

#include "audio_codec.h"
#include "encoded_stream.h"
#include "record_file.h"
#include "kxnet.h"
#include "sim_worker.h"
#include "world_control.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace kxnetimpl {

class Object {
public:
    virtual ~Object() = default;
    // Ends all activity; no callback runs once it returns. Idempotent.
    virtual void stop() = 0;
    // A change of the device behind the owning connection (called on the connection's worker).
    virtual void onDeviceEvent(const kxsim::DeviceEvent &) {}
    // True while the calling thread is one of the object's own threads (a stop from inside
    // one of its callbacks).
    virtual bool onOwnThread() const { return false; }
};

// Live handles. A handle is the address of its object; a stale or foreign pointer is simply
// not found, so no call acts on freed memory.
class Handles {
public:
    static Handles &instance();
    void *add(const std::shared_ptr<Object> &object);
    std::shared_ptr<Object> get(const void *handle) const;
    template <class T>
    std::shared_ptr<T> get(const void *handle) const
    {
        return std::dynamic_pointer_cast<T>(get(handle));
    }
    std::shared_ptr<Object> take(const void *handle);
    std::vector<std::shared_ptr<Object>> takeAll();

private:
    mutable std::mutex m_mutex;
    std::unordered_map<const void *, std::shared_ptr<Object>> m_objects;
};

// Takes the handle out of the table, stops its object and clears the caller's variable.
int32_t stopHandle(KXNetHandle *handle);

// A start the world is told to refuse outright (forced failure 0): consumes that failure and answers
// true. Other forced codes stay queued for the job to meet once it runs.
bool startRefused(kxsim::Call call);

// The process-wide worker for one-shot work without a connection (LAN search).
kxsim::Worker &miscWorker();
void stopMiscWorker();

class Connection : public Object, public std::enable_shared_from_this<Connection> {
public:
    explicit Connection(const KXNetLoginInfo &info, kxsim::Protocol protocol = kxsim::Protocol::Kx);
    ~Connection() override;
    void start();
    void stop() override;
    bool onOwnThread() const override { return m_worker.isCurrentThread(); }

    bool loggedIn() const;
    QString deviceId() const;
    kxsim::Account account() const;
    bool deviceInfo(KXNetDeviceInfo *info) const;
    bool httpDevInfo(KXNetHttpDevInfo *info) const;
    void simpleCommand(int32_t mainCode, int32_t subCode);
    void reset();
    void addChild(const std::shared_ptr<Object> &child);
    // Runs a task on the connection's worker (asynchronous JSON answers, remote test answers).
    void post(std::function<void()> task, int delayMs = 0);
    // Serialises the asynchronous hooks with their stop.
    std::recursive_mutex &hookMutex() { return m_hookMutex; }
    bool hookCancelled(uint32_t request) const;
    void cancelHook(uint32_t request);
    uint32_t nextRequestId();

private:
    enum class State { Connecting, LoggedIn, Offline, Failed, Stopped };
    void tick();
    void tickLoggedIn(kxsim::WorldControl &wc, const QString &id);
    void attemptLogin();
    void reportStatus(int32_t code, bool withJson = false);
    void sendMessage(int32_t type, const QByteArray &payload);
    void dropSession();

    std::string m_address;
    std::string m_user;
    std::string m_password;
    int m_port = 0;
    int m_p2pType = 0;
    void *m_context = nullptr;
    KXNetMessageCallback m_messageCallback = nullptr;
    KXNetStatusCallback m_statusCallback = nullptr;
    KXNetStatusExCallback m_statusExCallback = nullptr;

    kxsim::Protocol m_protocol;
    kxsim::Worker m_worker;
    mutable std::mutex m_mutex;
    State m_state = State::Connecting;
    QString m_deviceId;
    kxsim::Account m_account;
    bool m_sessionHeld = false;
    bool m_everConnected = false;
    uint64_t m_lastSeq = 0;
    uint64_t m_generation = 0;
    int64_t m_giveUpAt = 0;
    std::vector<std::weak_ptr<Object>> m_children;
    std::recursive_mutex m_hookMutex;
    std::vector<uint32_t> m_cancelled;
    std::atomic<uint32_t> m_nextRequest{1};
};

std::shared_ptr<Connection> connectionOf(KXNetHandle handle);

// What a call on a logged-in connection works with: the connection, its device and a copy of the
// account it logged in with.
struct Session {
    std::shared_ptr<Connection> connection;
    QString device;
    kxsim::Account account;
};

// False when the handle is no connection or that connection is not logged in.
bool sessionOf(KXNetHandle handle, Session *s);

// Base of the objects that stream or run a job on behalf of a connection.
class Job : public Object {
public:
    Job(const std::shared_ptr<Connection> &connection, const char *name);
    ~Job() override;
    void stop() override;
    bool onOwnThread() const override { return m_worker.isCurrentThread(); }

protected:
    virtual void finish() {}
    bool stopped() const { return m_stopped.load(); }
    kxsim::Worker m_worker;
    std::weak_ptr<Connection> m_connection;
    QString m_deviceId;
    kxsim::Account m_account;

private:
    std::atomic<bool> m_stopped{false};
    std::once_flag m_stopOnce;
};

// Video of a channel: the encoded loop and the position in it for any time.
struct NetVideo {
    std::shared_ptr<const kxmedia::EncodedClip> clip;
    std::shared_ptr<kxmedia::LoopFrames> loop;  // a live sender's: from the first frame, while encoding
    int fps = 25;
    int loopSeconds = 4;

    // The description of a channel's stream; false when the device or the channel is not in the world.
    static bool specOf(const QString &deviceId, int channel, int streamCode, kxmedia::StreamSpec *spec)
    {
        bool ok = false;
        kxsim::WorldControl::instance().withDevice(deviceId, [&](const kxsim::Device &d) {
            const int ch = streamCode == 4 ? 0 : channel;
            if (ch < 0 || ch >= d.channels.size())
                return;
            const kxsim::Channel &c = d.channels[ch];
            const kxsim::StreamSpec &s = streamCode == 0 || streamCode == 4 ? c.main : c.sub;
            spec->label = streamCode == 4
                              ? d.name + QStringLiteral(" zero channel")
                              : d.name + QLatin1Char(' ') + c.name + (streamCode == 0 ? " main" : " sub");
            spec->width = s.width;
            spec->height = s.height;
            spec->fps = s.fps;
            spec->codec = s.codec;
            ok = true;
        });
        return ok;
    }

    // The whole loop, for senders that play any time of it.
    bool open(const QString &deviceId, int channel, int streamCode)
    {
        kxmedia::StreamSpec spec;
        if (!specOf(deviceId, channel, streamCode, &spec))
            return false;
        clip = kxmedia::encodedClip(spec);
        if (!clip || clip->frames.empty())
            return false;
        fps = std::max(1, clip->spec.fps);
        loopSeconds = std::max(1, int(clip->frames.size()) / fps);
        return true;
    }
    // The loop read from its first frame on (liveFrame), for a live sender: its pictures go out as
    // soon as they are encoded.
    bool openFromStart(const QString &deviceId, int channel, int streamCode)
    {
        kxmedia::StreamSpec spec;
        if (!specOf(deviceId, channel, streamCode, &spec))
            return false;
        loop = kxmedia::loopFrames(spec);
        if (!loop)
            return false;
        fps = std::max(1, spec.fps);
        return true;
    }
    // Frame `index` of the loop opened from its start; empty when there is none.
    QByteArray liveFrame(size_t index, int64_t ms, uint32_t sequence) const
    {
        if (!loop)
            return QByteArray();
        const std::vector<uint8_t> f = loop->pack(index, ms, sequence);
        return QByteArray(reinterpret_cast<const char *>(f.data()), int(f.size()));
    }
    // Index of the frame shown at a time, counted so that every whole second is a key frame.
    size_t indexAt(int64_t ms) const
    {
        const int64_t sec = ms / 1000;
        const int64_t within = (ms % 1000) * fps / 1000;
        return size_t(((sec % loopSeconds) * fps + within) % int64_t(clip->frames.size()));
    }
    QByteArray frame(int64_t ms, uint32_t sequence) const { return frameAt(indexAt(ms), ms, sequence); }
    // Bytes a record file of this stream takes per second of recording: every frame of the loop with
    // its header and its index entry, over the loop's length.
    int64_t recordBytesPerSecond() const
    {
        int64_t bytes = 0;
        for (const kxmedia::EncodedFrame &f : clip->frames)
            bytes +=
                int64_t(f.data.size() + sizeof(kxmedia::KxFrameHeader) + sizeof(kxmedia::RecordIndexEntry));
        return bytes / std::max(1, loopSeconds);
    }
    QByteArray frameAt(size_t index, int64_t ms, uint32_t sequence) const
    {
        const std::vector<uint8_t> f = kxmedia::packFrame(*clip, index % clip->frames.size(), ms, sequence);
        return QByteArray(reinterpret_cast<const char *>(f.data()), int(f.size()));
    }
};

// Sound of a channel: its tone (kxsim::Channel::toneHz) in the channel's codec and rate, as frames stamped
// with the time of their first sample. Frame k of the stream starts at sample k * samplesPerFrame counted
// from the epoch, so that every sender of one channel sends the same frames for the same times. Senders send
// each frame a little ahead of the picture of its time (kLeadMs), as a camera's muxer does, so that
// a player has it in hand before it is due.
struct NetAudio {
    static constexpr int64_t kLeadMs = 120;
    std::shared_ptr<const kxmedia::EncodedTone> tone;
    int64_t next = 0;  // index of the next frame to send

    // False when the channel has no microphone (or the codec cannot be made): nothing is sent.
    bool open(const QString &deviceId, int channel)
    {
        tone.reset();
        kxsim::WorldControl::instance().withDevice(deviceId, [&](const kxsim::Device &d) {
            if (channel < 0 || channel >= d.channels.size() || !d.channels[channel].audio)
                return;
            const kxsim::Channel &c = d.channels[channel];
            tone = kxmedia::encodedTone(c.audioCodec, c.audioRate, c.toneHz(channel));
        });
        return tone && !tone->frames.empty();
    }
    explicit operator bool() const { return tone && !tone->frames.empty(); }
    int64_t frameMs(int64_t k) const { return k * tone->samplesPerFrame * 1000 / tone->rate; }
    // Bytes the sound adds to a record file per second of recording: its frames with their headers
    // and index entries (0 without sound).
    int64_t recordBytesPerSecond() const
    {
        if (!*this)
            return 0;
        int64_t bytes = 0;
        for (const std::vector<uint8_t> &f : tone->frames)
            bytes += int64_t(f.size() + sizeof(kxmedia::KxFrameHeader) + sizeof(kxmedia::RecordIndexEntry));
        return bytes * tone->rate / (int64_t(tone->frames.size()) * tone->samplesPerFrame);
    }
    // The next frame sent is the first that starts at or after `ms`.
    void restartAt(int64_t ms)
    {
        if (!*this)
            return;
        const int64_t per = tone->samplesPerFrame;
        const int64_t sample = ms * tone->rate / 1000;
        next = (sample + per - 1) / per;
    }
    // Frames that start before `ms` + kLeadMs (and before `endMs` when it is set), each handed to `out`.
    template <typename Out>
    void sendUntil(int64_t ms, uint32_t &sequence, Out &&out, int64_t endMs = INT64_MAX)
    {
        if (!*this)
            return;
        for (int n = 0; n < 64; ++n) {
            const int64_t at = frameMs(next);
            if (at >= ms + kLeadMs || at >= endMs)
                return;
            const std::vector<uint8_t> &p = tone->frames[size_t(next % int64_t(tone->frames.size()))];
            const std::vector<uint8_t> f =
                kxmedia::packAudioFrame(tone->codec, tone->rate, p.data(), p.size(), at, sequence++);
            ++next;
            out(QByteArray(reinterpret_cast<const char *>(f.data()), int(f.size())));
        }
    }
};

// What a recording of the channel's stream takes per second, from the stream the world really
// sends, its sound included (so that a listed size is the size a download writes); 0 when the
// channel has no stream.
// Opens (and so may first encode) the stream: call it outside the world's lock.
int64_t recordBytesPerSecond(const QString &deviceId, int channel, int streamCode);
// The size of a recording of the given length at that rate, kept in 32 bits.
uint32_t recordedSize(int64_t ms, int64_t bytesPerSecond);

// Creators used by the C functions; each answers null when the request is unusable.
std::shared_ptr<Object> startPreview(const std::shared_ptr<Connection> &c, const KXNetPreviewParam &p);
// Shared with the ONVIF library: a live stream of a device found by id.
std::shared_ptr<Object> startLiveStream(const QString &deviceId, const kxsim::Account &account, int channel,
                                        int streamCode, bool autoConnect, KXNetFrameCallback frame,
                                        KXNetStatusCallback status, KXNetTextCallback text, void *context);
std::shared_ptr<Object> startRecordPlay(const std::shared_ptr<Connection> &c, const KXNetRecordPlayParam &p);
bool requestRecordData(KXNetHandle play);
// Shared with the Hikvision library: a remote playback of a device found by id, and its request
// for more data.
std::shared_ptr<Object> startRecordPlayOf(const QString &deviceId, const kxsim::Account &account,
                                          const KXNetRecordPlayParam &p);
void requestRecordData(const std::shared_ptr<Object> &play);
std::shared_ptr<Object> startDaySearch(const std::shared_ptr<Connection> &c, const KXNetRecordDaySearch &s);
std::shared_ptr<Object> startMonthSearch(const std::shared_ptr<Connection> &c,
                                         const KXNetRecordMonthSearch &s);
struct DownloadRequest {
    int channel = 0;
    int streamKind = 0;
    uint32_t typeMask = 0;
    int64_t beginMs = 0;
    int64_t endMs = 0;
    std::string fileName;
    KXNetDownloadStatusCallback status = nullptr;
    KXNetPassThroughCallback passThrough = nullptr;
    void *context = nullptr;
};
std::shared_ptr<Object> startDownload(const std::shared_ptr<Connection> &c, const DownloadRequest &r);
std::shared_ptr<Object> startTalk(const std::shared_ptr<Connection> &c, const KXNetTalkParam &p);
bool sendTalkData(KXNetHandle talk, const void *data, int32_t length);
std::shared_ptr<Object> startUpgrade(const std::shared_ptr<Connection> &c, const KXNetUpgradeParam &p);
std::shared_ptr<Object> startAlarmInfo(const std::shared_ptr<Connection> &c, const KXNetAlarmInfoParam &p,
                                       bool report);
bool sendAlarmParam(KXNetHandle handle, const QByteArray &json);
std::shared_ptr<Object> startTunnel(const KXNetTunnelParam &p);
std::shared_ptr<Object> startHttpClient(const KXNetHttpClientParam &p);

// Writes a JPEG picture of a channel (device capture); false when it cannot be written.
bool writeCapture(const QString &deviceId, int channel, const QString &path);
// A frame of a channel's stream at a time, packed as the libraries deliver it.
QByteArray silentAudioFrame(int64_t timeMs, uint32_t sequence);

}  // namespace kxnetimpl

// Progress texts of P2P logins for the registered callback.
void kxnetReportP2PProgress(const char *text);

namespace kxnetimpl {

}  // namespace kxnetimpl
