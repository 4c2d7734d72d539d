#include "onvif_rtsp.h"

#include "rtsp_description.h"
#include "rtsp_guard.h"
#include "audio_codec.h"
#include "library_limits.h"
#include "rtsp_units.h"
#include "video_decoder.h"

#include <QDateTime>
#include <QImage>
#include <QUrl>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
}

namespace kxonvif {

namespace {

constexpr int kOpenTimeoutMs = 10000;
constexpr int kReadTimeoutMs = 5000;
constexpr int kStreamRetryMs = 1000;

int64_t nowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

// NAL unit kinds of an Annex B access unit: whether it starts a picture on its own and whether it
// carries the parameter sets.
void scanUnits(const uint8_t *p, size_t n, bool h265, bool *key, bool *params)
{
    *key = false;
    *params = false;
    for (size_t i = 0; i + 3 < n; ++i) {
        if (p[i] != 0 || p[i + 1] != 0 || p[i + 2] != 1)
            continue;
        const uint8_t b = p[i + 3];
        if (h265) {
            const int t = (b >> 1) & 0x3f;
            *key = *key || (t >= 16 && t <= 21);
            *params = *params || t == 32 || t == 33;
        } else {
            const int t = b & 0x1f;
            *key = *key || t == 5;
            *params = *params || t == 7;
        }
        i += 2;
    }
}

bool annexB(const uint8_t *p, int n)
{
    return n > 4 && p[0] == 0 && p[1] == 0 && (p[2] == 1 || (p[2] == 0 && p[3] == 1));
}

std::once_flag g_networkInit;

}  // namespace

QString rtspOpenUrl(const RtspSource &source)
{
    QUrl u(source.url);
    if (!source.host.isEmpty())
        u.setHost(source.host);
    if (!source.user.isEmpty()) {
        u.setUserName(source.user);
        u.setPassword(source.password);
    }
    return u.toString(QUrl::FullyEncoded);
}

RtspReader::RtspReader(const std::atomic<bool> *cancel) : m_cancel(cancel) {}

int RtspReader::interrupt(void *self)
{
    auto *r = static_cast<RtspReader *>(self);
    // The farewell of a close goes out even after a stop: only its own short time limit ends it.
    if (r->m_closing)
        return nowMs() > r->m_deadlineMs;
    return (r->m_cancel && r->m_cancel->load()) || nowMs() > r->m_deadlineMs;
}

RtspReader::~RtspReader()
{
    close();
}

void RtspReader::close()
{
    const bool hadStream = m_format != nullptr;
    if (m_format) {
        // libavformat says TEARDOWN to the camera (also after a stop, which would otherwise
        // interrupt the writing of it); the guard then hands it on and waits for the camera's
        // answer, each within a short limit.
        m_closing = true;
        m_deadlineMs = nowMs() + kTeardownMs;
        avformat_close_input(&m_format);
        m_closing = false;
    }
    if (m_guard) {
        if (hadStream)
            m_guard->finish(kTeardownMs + 500);
        else
            m_guard->stop();
    }
    m_units.reset();
    m_video = -1;
    m_audio = -1;
    m_audioFrames.clear();
    m_audioWallMs = INT64_MIN;
    m_keySeen = false;
    m_lastPts = INT64_MIN;
}

int RtspReader::droppedFrames() const
{
    return m_units ? m_units->dropped() : 0;
}

bool RtspReader::open(const RtspSource &source, int timeoutMs, QString *error, bool *refusedTransport)
{
    close();
    if (refusedTransport)
        *refusedTransport = false;
    std::call_once(g_networkInit, [] { avformat_network_init(); });
    kxmedia::boundLibraryAllocations();
    const QUrl check(source.url);
    if (check.scheme() != QLatin1String("rtsp") || check.host().isEmpty()) {
        *error = QStringLiteral("not an RTSP address");
        return false;
    }
    m_deadlineMs = nowMs() + timeoutMs;
    // The description first, within bounds: libavformat would take any.
    RtspSource plain = source;
    plain.user.clear();
    if (!checkDescription(rtspOpenUrl(plain), source.user, source.password, m_deadlineMs, m_cancel, error))
        return false;
    // Every later answer of the camera passes the guard, which refuses one out of bounds.
    const QUrl target(rtspOpenUrl(source));
    if (!m_guard)
        m_guard = std::make_unique<RtspGuard>();
    RtspGuardCamera camera;
    camera.address = target.toString(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery |
                                     QUrl::RemoveFragment | QUrl::FullyEncoded);
    camera.user = source.user;
    camera.password = source.password;
    if (!m_guard->start(target.host(), target.port(554), timeoutMs, error, camera))
        return false;
    QUrl guarded = target;
    guarded.setHost(QStringLiteral("127.0.0.1"));
    guarded.setPort(m_guard->port());
    m_format = avformat_alloc_context();
    m_format->interrupt_callback.callback = &RtspReader::interrupt;
    m_format->interrupt_callback.opaque = this;
    // Packets as they come off the wire: the access units are gathered here, within a limit
    // (libavformat's own parser would gather a frame that never ends without one).
    m_format->flags |= AVFMT_FLAG_NOPARSE | AVFMT_FLAG_NOFILLIN;
    AVDictionary *options = nullptr;
    av_dict_set(&options, "rtsp_transport", source.udp ? "udp" : "tcp", 0);
    av_dict_set(&options, "timeout", QByteArray::number(qint64(timeoutMs) * 1000).constData(), 0);
    av_dict_set(&options, "max_streams", "16", 0);
    const QByteArray url = guarded.toString(QUrl::FullyEncoded).toUtf8();
    const int rc = avformat_open_input(&m_format, url.constData(), nullptr, &options);
    av_dict_free(&options);
    if (rc < 0) {
        m_format = nullptr;  // freed by the failed open
        const QString refusal = m_guard->refusal();
        m_guard->stop();
        if (!refusal.isEmpty()) {
            *error = refusal;
            return false;
        }
        // The camera described the stream but would not set it up as asked.
        if (refusedTransport)
            *refusedTransport = !interrupt(this);
        *error = QStringLiteral("stream did not open (%1)").arg(rc);
        return false;
    }
    m_video = -1;
    for (unsigned i = 0; i < m_format->nb_streams && m_video < 0; ++i) {
        const AVCodecID id = m_format->streams[i]->codecpar->codec_id;
        if (id == AV_CODEC_ID_H264 || id == AV_CODEC_ID_HEVC)
            m_video = int(i);
    }
    if (m_video < 0) {
        *error = QStringLiteral("no H.264 or H.265 video in the stream");
        close();
        return false;
    }
    const AVCodecParameters *cp = m_format->streams[m_video]->codecpar;
    m_codec = cp->codec_id == AV_CODEC_ID_HEVC ? kxmedia::Codec::H265 : kxmedia::Codec::H264;
    m_width = cp->width;
    m_height = cp->height;
    // The rate the description announces (a=framerate) until the pictures' own times tell.
    const AVRational announced = m_format->streams[m_video]->avg_frame_rate;
    m_fps = announced.num > 0 && announced.den > 0 ? qBound(1, int(av_q2d(announced) + 0.5), 120) : 25;
    m_rate.reset();
    m_units = std::make_unique<AccessUnits>(m_codec == kxmedia::Codec::H265, kMaxFrameBytes);
    findAudio();
    return true;
}

// The first sound track we can play: G.711 at 8 to 48 kHz, or mono AAC LC at a rate an ADTS
// header can tell. A track of any other kind is left unread.
void RtspReader::findAudio()
{
    m_audio = -1;
    for (unsigned i = 0; i < m_format->nb_streams && m_audio < 0; ++i) {
        const AVCodecParameters *cp = m_format->streams[i]->codecpar;
        if (cp->codec_type != AVMEDIA_TYPE_AUDIO || !kxmedia::isAudioRate(cp->sample_rate))
            continue;
        if (cp->ch_layout.nb_channels > 1)
            continue;
        if (cp->codec_id == AV_CODEC_ID_PCM_ALAW) {
            m_audioCodec = kxmedia::Codec::G711A;
        } else if (cp->codec_id == AV_CODEC_ID_PCM_MULAW) {
            m_audioCodec = kxmedia::Codec::G711U;
        } else if (cp->codec_id == AV_CODEC_ID_AAC && kxmedia::isAdtsRate(cp->sample_rate) &&
                   (cp->profile == FF_PROFILE_UNKNOWN || cp->profile == FF_PROFILE_AAC_LOW)) {
            m_audioCodec = kxmedia::Codec::Aac;
        } else {
            continue;
        }
        m_audio = int(i);
        m_audioRate = cp->sample_rate;
    }
    // Packets of the tracks we do not read are dropped by the library unread.
    for (unsigned i = 0; i < m_format->nb_streams; ++i) {
        if (int(i) != m_video && int(i) != m_audio)
            m_format->streams[i]->discard = AVDISCARD_ALL;
    }
}

// One sound packet as a frame unit. Its time is the wall-clock time of its first packet moved on
// by the stream's own times, so that the frames follow each other evenly whatever the network's
// jitter; when that parts from the clock by more than a second the count starts again.
void RtspReader::keepAudio(const AVPacket *pkt)
{
    size_t size = size_t(pkt->size);
    if (size == 0 || size > kMaxAudioPacketBytes)
        return;
    const int64_t now = nowMs();
    int64_t stamp = now;
    const AVRational tb = m_format->streams[m_audio]->time_base;
    if (pkt->pts != AV_NOPTS_VALUE && tb.num > 0 && tb.den > 0) {
        const int64_t ptsMs = av_rescale_q(pkt->pts, tb, AVRational{1, 1000});
        if (m_audioWallMs == INT64_MIN || std::llabs(m_audioWallMs + (ptsMs - m_audioPtsMs) - now) > 1000) {
            m_audioWallMs = now;
            m_audioPtsMs = ptsMs;
        }
        stamp = m_audioWallMs + (ptsMs - m_audioPtsMs);
    }
    std::vector<uint8_t> payload;
    const uint8_t *data = pkt->data;
    if (m_audioCodec == kxmedia::Codec::Aac && kxmedia::adtsHeaderLength(data, size) == 0) {
        // The track carries raw AAC frames: each gets the ADTS header that lets it decode alone.
        if (size > kxmedia::kMaxAdtsPayload)
            return;
        payload = kxmedia::adtsHeader(m_audioRate, size);
        payload.insert(payload.end(), data, data + size);
        data = payload.data();
        size = payload.size();
    }
    if (m_audioFrames.size() >= kMaxQueuedAudio)
        m_audioFrames.pop_front();
    m_audioFrames.push_back(
        kxmedia::packAudioFrame(m_audioCodec, m_audioRate, data, size, stamp, m_audioSequence++));
}

bool RtspReader::takeAudio(std::vector<uint8_t> *frame)
{
    if (m_audioFrames.empty())
        return false;
    *frame = std::move(m_audioFrames.front());
    m_audioFrames.pop_front();
    return true;
}

// The next whole access unit of the video stream; false when reading failed or timed out.
bool RtspReader::nextUnit(std::vector<uint8_t> *unit)
{
    AVPacket *pkt = av_packet_alloc();
    bool got = false;
    while (!got && av_read_frame(m_format, pkt) >= 0) {
        if (pkt->stream_index == m_video && pkt->size > 0) {
            got = m_units->add(pkt->data, size_t(pkt->size), unit);
            // The frame rate from the pictures' times (a picture may come in several packets).
            const AVRational tb = m_format->streams[m_video]->time_base;
            if (pkt->pts != AV_NOPTS_VALUE && pkt->pts != m_lastPts && tb.num > 0 && tb.den > 0) {
                m_rate.add(double(pkt->pts) * tb.num / tb.den);
                m_fps = m_rate.rate(m_fps);
                m_lastPts = pkt->pts;
            }
        } else if (pkt->stream_index == m_audio && m_audio >= 0 && m_keySeen) {
            keepAudio(pkt);
        }
        av_packet_unref(pkt);
    }
    av_packet_free(&pkt);
    return got;
}

// Picture size from a key frame's parameter sets.
void RtspReader::learnPicture(const std::vector<uint8_t> &unit)
{
    const AVCodecID id = m_codec == kxmedia::Codec::H265 ? AV_CODEC_ID_HEVC : AV_CODEC_ID_H264;
    AVCodecParserContext *parser = av_parser_init(id);
    const AVCodec *codec = avcodec_find_decoder(id);
    AVCodecContext *ctx = codec ? avcodec_alloc_context3(codec) : nullptr;
    if (parser && ctx) {
        parser->flags |= PARSER_FLAG_COMPLETE_FRAMES;
        uint8_t *out = nullptr;
        int outSize = 0;
        av_parser_parse2(parser, ctx, &out, &outSize, unit.data(), int(unit.size()), AV_NOPTS_VALUE,
                         AV_NOPTS_VALUE, 0);
        if (parser->width > 0 && parser->height > 0) {
            m_width = parser->width;
            m_height = parser->height;
        }
    }
    avcodec_free_context(&ctx);
    if (parser)
        av_parser_close(parser);
}

QString RtspReader::lastError() const
{
    return m_guard ? m_guard->refusal() : QString();
}

bool RtspReader::next(std::vector<uint8_t> *frame, bool *key, int timeoutMs)
{
    if (!m_format)
        return false;
    // One limit for the whole frame: a camera trickling a frame that never ends is given up on.
    m_deadlineMs = nowMs() + timeoutMs;
    std::vector<uint8_t> unit;
    while (nextUnit(&unit)) {
        bool params = false;
        scanUnits(unit.data(), unit.size(), m_codec == kxmedia::Codec::H265, key, &params);
        m_keySeen = m_keySeen || *key;
        if (!m_keySeen)
            continue;
        if (*key && params)
            learnPicture(unit);
        const AVCodecParameters *cp = m_format->streams[m_video]->codecpar;
        // A key frame without its parameter sets gets those of the session description.
        const bool prefix = *key && !params && annexB(cp->extradata, cp->extradata_size);
        const size_t payload = unit.size() + (prefix ? size_t(cp->extradata_size) : 0);
        kxmedia::KxFrameHeader h{};
        h.magic = kxmedia::kFrameMagic;
        h.version = 1;
        h.codec = m_codec;
        h.kind = *key ? kxmedia::FrameKind::Key : kxmedia::FrameKind::Delta;
        h.fps = uint8_t(m_fps);
        h.width = uint16_t(m_width);
        h.height = uint16_t(m_height);
        h.timestampMs = nowMs();
        h.sequence = m_sequence++;
        h.payloadSize = uint32_t(payload);
        frame->resize(sizeof h + payload);
        std::memcpy(frame->data(), &h, sizeof h);
        size_t at = sizeof h;
        if (prefix) {
            std::memcpy(frame->data() + at, cp->extradata, size_t(cp->extradata_size));
            at += size_t(cp->extradata_size);
        }
        std::memcpy(frame->data() + at, unit.data(), unit.size());
        return true;
    }
    return false;
}

namespace {

// Opens the source, trying the other transport when the camera refuses the first.
bool openEither(RtspReader &reader, RtspSource *source, int timeoutMs, QString *error)
{
    bool refused = false;
    if (reader.open(*source, timeoutMs, error, &refused))
        return true;
    if (!refused)
        return false;
    source->udp = !source->udp;
    return reader.open(*source, timeoutMs, error);
}

}  // namespace

bool grabSnapshot(const RtspSource &source, const QString &path, const std::atomic<bool> *cancel)
{
    RtspReader reader(cancel);
    QString error;
    RtspSource src = source;
    if (path.isEmpty() || !openEither(reader, &src, kOpenTimeoutMs, &error))
        return false;
    kxmedia::VideoDecoder decoder(reader.codec());
    kxmedia::PictureConverter converter;
    std::vector<uint8_t> frame;
    bool key = false;
    const int64_t giveUp = nowMs() + kReadTimeoutMs;
    while (nowMs() < giveUp && reader.next(&frame, &key, kReadTimeoutMs)) {
        const size_t header = sizeof(kxmedia::KxFrameHeader);
        if (decoder.decode(frame.data() + header, frame.size() - header, 0) == 1 && decoder.picture()) {
            const QImage img = converter.toImage(decoder.picture(), QSize());
            return !img.isNull() && img.save(path, "JPG");
        }
    }
    return false;
}

RtspStream::RtspStream(const RtspSource &source, const KXOnvifPreviewParam &param)
    : m_source(source),
      m_frame(param.frameCallback),
      m_status(param.statusCallback),
      m_context(param.userPointer)
{
}

RtspStream::~RtspStream()
{
    stop();
}

void RtspStream::start()
{
    // The thread keeps the stream alive until it ends (a stop from one of its own callbacks).
    std::shared_ptr<RtspStream> self = shared_from_this();
    m_thread = std::thread([self] {
        self->m_threadId = std::this_thread::get_id();
        self->run();
    });
}

void RtspStream::stop()
{
    std::lock_guard<std::mutex> lock(m_stopMutex);
    m_stopping = true;
    if (!m_thread.joinable())
        return;
    if (std::this_thread::get_id() == m_threadId.load())
        m_thread.detach();  // ends as soon as the callback returns
    else
        m_thread.join();
}

void RtspStream::status(int32_t code)
{
    if (m_status && !m_stopping)
        m_status(code, m_context);
}

// Opens, reads until the stream drops, and starts again after a pause. A camera that refuses
// the transport in use (or sends nothing over it) is asked with the other one next time; the one
// that works is kept for the following openings.
void RtspStream::run()
{
    RtspReader reader(&m_stopping);
    std::vector<uint8_t> frame;
    RtspSource source = m_source;
    bool switched = false;  // the transport was just changed after a refusal
    while (!m_stopping) {
        status(KXNET_STREAM_START_OPEN);
        QString error;
        bool refused = false;
        bool gotFrame = false;
        const bool opened = reader.open(source, kOpenTimeoutMs, &error, &refused);
        if (opened) {
            status(KXNET_STREAM_OPEN_SUCCESS);
            bool key = false;
            std::vector<uint8_t> sound;
            while (!m_stopping && reader.next(&frame, &key, kReadTimeoutMs)) {
                // The sound that came while the picture was gathered goes first: it is older.
                while (reader.takeAudio(&sound)) {
                    if (m_frame && !m_stopping)
                        m_frame(sound.data(), int32_t(sound.size()), m_context);
                }
                if (m_frame && !m_stopping)
                    m_frame(frame.data(), int32_t(frame.size()), m_context);
                if (!gotFrame) {
                    gotFrame = true;
                    status(KXNET_STREAM_FRAME_ARRIVED);
                }
            }
            reader.close();
            status(KXNET_STREAM_CLOSED);
        } else if (error == rtspClearPasswordRefusal()) {
            // Nothing was sent; asking again would be refused the same way until the camera's
            // setting changes, so the stream ends with the reason.
            status(KXONVIF_STREAM_CLEAR_PASSWORD_REFUSED);
            break;
        } else {
            status(KXNET_STREAM_OPEN_FAILED);
        }
        if (m_stopping)
            break;
        if (refused || (opened && !gotFrame)) {
            source.udp = !source.udp;
            // A refusal is answered at once with the other transport (once: a camera refusing
            // both is asked again after the pause).
            if (refused && !switched) {
                switched = true;
                continue;
            }
        }
        switched = false;
        // Try again after a pause, in short steps so that a stop is not kept waiting.
        for (int waited = 0; waited < kStreamRetryMs && !m_stopping; waited += 20)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

}  // namespace kxonvif
