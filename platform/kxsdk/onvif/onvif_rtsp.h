#pragma once

// Live video of ONVIF devices over RTSP with libavformat: a reader that turns the stream's
// access units into our frame units (kx_frame.h), the live stream object that feeds a preview,
// reconnects when the stream drops and changes between RTP over TCP and over UDP when the camera
// refuses one, and a snapshot taken from the first key frame. What a camera can make the reader
// hold is bounded: its session description is checked first (rtsp_description.h), every later
// message of the camera passes a guard that refuses one out of bounds before libavformat sees it
// (rtsp_guard.h), access units are gathered by the reader itself up to a size limit
// (rtsp_units.h), and every wait has a time limit and ends at once on a stop. A sound track the
// camera sends along (G.711 A-law/u-law, AAC LC mono) is handed out as audio frame units, each
// packet bounded in size and only a short queue of them kept.

#include "kxonvif.h"
#include "kx_frame.h"
#include "rtsp_units.h"

#include "../net/net_engine.h"

#include <QString>

#include <atomic>
#include <deque>
#include <memory>
#include <thread>
#include <vector>

struct AVFormatContext;
struct AVPacket;

namespace kxonvif {

struct RtspSource {
    QString url;   // as the device named it
    QString host;  // the address we reach the device at (replaces the URL's host)
    QString user;
    QString password;
    bool udp = false;
};

// The URL libavformat opens: the device's path and port at our host, with the account.
QString rtspOpenUrl(const RtspSource &source);

class AccessUnits;
class RtspGuard;

constexpr size_t kMaxFrameBytes = 16u << 20;
// The time a close gives libavformat to write its TEARDOWN.
constexpr int kTeardownMs = 500;
// A sound packet larger than this is skipped; at most this many sound frames wait to be taken.
constexpr size_t kMaxAudioPacketBytes = 64u << 10;
constexpr size_t kMaxQueuedAudio = 64;

class RtspReader {
public:
    explicit RtspReader(const std::atomic<bool> *cancel);
    ~RtspReader();
    RtspReader(const RtspReader &) = delete;
    RtspReader &operator=(const RtspReader &) = delete;

    // Opens within the time limit; false with the reason (`refusedTransport` set when the camera
    // answered but the session could not be set up, e.g. it refused the transport).
    bool open(const RtspSource &source, int timeoutMs, QString *error, bool *refusedTransport = nullptr);
    // The next video access unit as a frame unit (header + Annex B) within the time limit; false
    // when the stream ended, failed or brought no whole frame in time. Frames before the first key
    // frame are skipped.
    bool next(std::vector<uint8_t> *frame, bool *key, int timeoutMs);
    // The sound frame units (header + payload) read along with the pictures since the last call,
    // oldest first; none when the stream has no sound track we play.
    bool takeAudio(std::vector<uint8_t> *frame);
    bool hasAudio() const { return m_audio >= 0; }
    kxmedia::Codec audioCodec() const { return m_audioCodec; }
    int audioRate() const { return m_audioRate; }
    void close();
    kxmedia::Codec codec() const { return m_codec; }
    // Access units dropped for their size since the open.
    int droppedFrames() const;
    // Why the stream was ended on the client's side (an answer of the camera out of bounds);
    // empty when it was not.
    QString lastError() const;

    static int interrupt(void *self);

private:
    bool nextUnit(std::vector<uint8_t> *unit);
    void learnPicture(const std::vector<uint8_t> &unit);
    void findAudio();
    void keepAudio(const AVPacket *pkt);

    const std::atomic<bool> *m_cancel;
    AVFormatContext *m_format = nullptr;
    std::unique_ptr<AccessUnits> m_units;
    FrameRateWindow m_rate;
    std::unique_ptr<RtspGuard> m_guard;
    int m_video = -1;
    kxmedia::Codec m_codec = kxmedia::Codec::H264;
    int m_fps = 25;  // until the pictures' times tell: the description's rate, else 25
    int m_width = 0;
    int m_height = 0;
    int64_t m_lastPts = INT64_MIN;
    bool m_keySeen = false;
    uint32_t m_sequence = 0;
    int64_t m_deadlineMs = 0;
    std::atomic<bool> m_closing{false};  // avformat_close_input runs: only the deadline interrupts
    // The sound track: its stream, codec and rate, the frames waiting, and the wall-clock time its
    // stream times are counted from (taken at the first packet, again when they part by a second).
    int m_audio = -1;
    kxmedia::Codec m_audioCodec = kxmedia::Codec::G711A;
    int m_audioRate = 8000;
    std::deque<std::vector<uint8_t>> m_audioFrames;
    int64_t m_audioWallMs = INT64_MIN;
    int64_t m_audioPtsMs = 0;
    uint32_t m_audioSequence = 0;
};

// Writes a JPEG of the stream's first decodable picture; false when none came in time. Tries the
// other transport when the camera refuses the one asked for.
bool grabSnapshot(const RtspSource &source, const QString &path, const std::atomic<bool> *cancel);

// A preview: one thread reading the stream and calling back frames and statuses.
class RtspStream : public kxnetimpl::Object, public std::enable_shared_from_this<RtspStream> {
public:
    RtspStream(const RtspSource &source, const KXOnvifPreviewParam &param);
    ~RtspStream() override;
    void start();
    void stop() override;
    bool onOwnThread() const override { return std::this_thread::get_id() == m_threadId.load(); }

private:
    void run();
    void status(int32_t code);

    RtspSource m_source;
    KXOnvifFrameCallback m_frame;
    KXOnvifStreamStatusCallback m_status;
    void *m_context;
    std::atomic<bool> m_stopping{false};
    std::thread m_thread;
    std::atomic<std::thread::id> m_threadId{};
    std::mutex m_stopMutex;
};

}  // namespace kxonvif
