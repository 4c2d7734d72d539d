#include "onvif_rtsp.h"

#include "video_decoder.h"

#include <QDateTime>
#include <QImage>
#include <QUrl>

#include <chrono>
#include <cstring>
#include <mutex>

extern "C" {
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

int RtspReader::interrupt(void *self)
{
    auto *r = static_cast<RtspReader *>(self);
    return (r->m_cancel && r->m_cancel->load()) || nowMs() > r->m_deadlineMs;
}

RtspReader::~RtspReader()
{
    close();
}

void RtspReader::close()
{
    if (m_format)
        avformat_close_input(&m_format);
    m_video = -1;
    m_keySeen = false;
}

bool RtspReader::open(const RtspSource &source, int timeoutMs, QString *error)
{
    close();
    std::call_once(g_networkInit, [] { avformat_network_init(); });
    const QUrl check(source.url);
    if (check.scheme() != QLatin1String("rtsp") || check.host().isEmpty()) {
        *error = QStringLiteral("not an RTSP address");
        return false;
    }
    m_format = avformat_alloc_context();
    m_format->interrupt_callback.callback = &RtspReader::interrupt;
    m_format->interrupt_callback.opaque = this;
    m_deadlineMs = nowMs() + timeoutMs;
    AVDictionary *options = nullptr;
    av_dict_set(&options, "rtsp_transport", source.udp ? "udp" : "tcp", 0);
    av_dict_set(&options, "timeout", QByteArray::number(qint64(timeoutMs) * 1000).constData(), 0);
    av_dict_set(&options, "analyzeduration", "1000000", 0);
    const QByteArray url = rtspOpenUrl(source).toUtf8();
    int rc = avformat_open_input(&m_format, url.constData(), nullptr, &options);
    av_dict_free(&options);
    if (rc < 0) {
        m_format = nullptr;  // freed by the failed open
        *error = QStringLiteral("stream did not open (%1)").arg(rc);
        return false;
    }
    rc = avformat_find_stream_info(m_format, nullptr);
    m_video = av_find_best_stream(m_format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (rc < 0 || m_video < 0) {
        *error = QStringLiteral("no video in the stream");
        close();
        return false;
    }
    const AVStream *st = m_format->streams[m_video];
    const AVCodecID id = st->codecpar->codec_id;
    if (id != AV_CODEC_ID_H264 && id != AV_CODEC_ID_HEVC) {
        *error = QStringLiteral("video codec not supported");
        close();
        return false;
    }
    m_codec = id == AV_CODEC_ID_HEVC ? kxmedia::Codec::H265 : kxmedia::Codec::H264;
    m_width = st->codecpar->width;
    m_height = st->codecpar->height;
    const AVRational rate = st->avg_frame_rate.num > 0 ? st->avg_frame_rate : st->r_frame_rate;
    m_fps = rate.num > 0 && rate.den > 0 ? qBound(1, int(rate.num / rate.den), 120) : 25;
    return true;
}

bool RtspReader::next(std::vector<uint8_t> *frame, bool *key, int timeoutMs)
{
    if (!m_format)
        return false;
    AVPacket *pkt = av_packet_alloc();
    bool got = false;
    for (int i = 0; i < 10000 && !got; ++i) {
        m_deadlineMs = nowMs() + timeoutMs;
        if (av_read_frame(m_format, pkt) < 0)
            break;
        if (pkt->stream_index == m_video && pkt->size > 0 && annexB(pkt->data, pkt->size)) {
            bool params = false;
            scanUnits(pkt->data, size_t(pkt->size), m_codec == kxmedia::Codec::H265, key, &params);
            m_keySeen = m_keySeen || *key;
            if (m_keySeen) {
                const AVCodecParameters *cp = m_format->streams[m_video]->codecpar;
                // A key frame without its parameter sets gets those of the session description.
                const bool prefix = *key && !params && annexB(cp->extradata, cp->extradata_size);
                const size_t payload = size_t(pkt->size) + (prefix ? size_t(cp->extradata_size) : 0);
                kxmedia::KxFrameHeader h{};
                h.magic = kxmedia::kFrameMagic;
                h.version = 1;
                h.codec = m_codec;
                h.kind = *key ? kxmedia::FrameKind::Key : kxmedia::FrameKind::Delta;
                h.fps = uint8_t(m_fps);
                h.width = uint16_t(cp->width ? cp->width : m_width);
                h.height = uint16_t(cp->height ? cp->height : m_height);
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
                std::memcpy(frame->data() + at, pkt->data, size_t(pkt->size));
                got = true;
            }
        }
        av_packet_unref(pkt);
    }
    av_packet_free(&pkt);
    return got;
}

bool grabSnapshot(const RtspSource &source, const QString &path, const std::atomic<bool> *cancel)
{
    RtspReader reader(cancel);
    QString error;
    if (path.isEmpty() || !reader.open(source, kOpenTimeoutMs, &error))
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

void RtspStream::run()
{
    RtspReader reader(&m_stopping);
    std::vector<uint8_t> frame;
    while (!m_stopping) {
        status(KXNET_STREAM_START_OPEN);
        QString error;
        if (reader.open(m_source, kOpenTimeoutMs, &error)) {
            status(KXNET_STREAM_OPEN_SUCCESS);
            bool first = true;
            bool key = false;
            while (!m_stopping && reader.next(&frame, &key, kReadTimeoutMs)) {
                if (m_frame && !m_stopping)
                    m_frame(frame.data(), int32_t(frame.size()), m_context);
                if (first) {
                    first = false;
                    status(KXNET_STREAM_FRAME_ARRIVED);
                }
            }
            reader.close();
            status(KXNET_STREAM_CLOSED);
        } else {
            status(KXNET_STREAM_OPEN_FAILED);
        }
        // Try again after a pause, in short steps so that a stop is not kept waiting.
        for (int waited = 0; waited < kStreamRetryMs && !m_stopping; waited += 50)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

}  // namespace kxonvif
