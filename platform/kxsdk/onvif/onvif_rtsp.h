#pragma once

// Live video of ONVIF devices over RTSP with libavformat: a reader that turns the stream's
// access units into our frame units (kx_frame.h), the live stream object that feeds a preview
// and reconnects when the stream drops, and a snapshot taken from the first key frame.

#include "kxonvif.h"
#include "kx_frame.h"

#include "../net/net_engine.h"

#include <QString>

#include <atomic>
#include <thread>
#include <vector>

struct AVFormatContext;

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

class RtspReader {
public:
    explicit RtspReader(const std::atomic<bool> *cancel) : m_cancel(cancel) {}
    ~RtspReader();
    RtspReader(const RtspReader &) = delete;
    RtspReader &operator=(const RtspReader &) = delete;

    bool open(const RtspSource &source, int timeoutMs, QString *error);
    // The next video access unit as a frame unit (header + Annex B); false when the stream ended,
    // failed or stayed silent past the time limit. Frames before the first key frame are skipped.
    bool next(std::vector<uint8_t> *frame, bool *key, int timeoutMs);
    void close();
    kxmedia::Codec codec() const { return m_codec; }

    static int interrupt(void *self);

private:
    const std::atomic<bool> *m_cancel;
    AVFormatContext *m_format = nullptr;
    int m_video = -1;
    kxmedia::Codec m_codec = kxmedia::Codec::H264;
    int m_fps = 25;
    int m_width = 0;
    int m_height = 0;
    bool m_keySeen = false;
    uint32_t m_sequence = 0;
    int64_t m_deadlineMs = 0;
};

// Writes a JPEG of the stream's first decodable picture; false when none came in time.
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
