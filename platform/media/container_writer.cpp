#include "container_writer.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <QFile>

#include <algorithm>
#include <cstring>
#include <vector>

namespace kxmedia {

namespace {

// Parameter sets (H.264 SPS/PPS, H.265 VPS/SPS/PPS) at the front of a key frame, in Annex B
// form; the muxers turn them into the container's decoder record.
std::vector<uint8_t> parameterSets(Codec codec, const uint8_t *data, size_t size)
{
    std::vector<uint8_t> out;
    size_t i = 0;
    auto startCodeAt = [&](size_t p) -> size_t {
        if (p + 3 <= size && data[p] == 0 && data[p + 1] == 0 && data[p + 2] == 1)
            return 3;
        if (p + 4 <= size && data[p] == 0 && data[p + 1] == 0 && data[p + 2] == 0 && data[p + 3] == 1)
            return 4;
        return 0;
    };
    while (i < size) {
        const size_t sc = startCodeAt(i);
        if (!sc) {
            ++i;
            continue;
        }
        const size_t nalStart = i + sc;
        size_t j = nalStart;
        while (j < size && !startCodeAt(j))
            ++j;
        if (nalStart < size) {
            const uint8_t header = data[nalStart];
            bool keep = false;
            if (codec == Codec::H264) {
                const int type = header & 0x1F;
                keep = type == 7 || type == 8;
            } else {
                const int type = (header >> 1) & 0x3F;
                keep = type == 32 || type == 33 || type == 34;
            }
            if (keep) {
                static const uint8_t kStart[4] = {0, 0, 0, 1};
                out.insert(out.end(), kStart, kStart + 4);
                out.insert(out.end(), data + nalStart, data + j);
            }
        }
        i = j;
    }
    return out;
}

}  // namespace

ContainerWriter::~ContainerWriter()
{
    close();
}

bool ContainerWriter::handlesPath(const QString &path)
{
    return path.endsWith(QLatin1String(".mp4"), Qt::CaseInsensitive) ||
           path.endsWith(QLatin1String(".avi"), Qt::CaseInsensitive);
}

bool ContainerWriter::open(const QString &path)
{
    close();
    if (!handlesPath(path))
        return false;
    // Create the file now, so a path that cannot be written is refused at once.
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    f.close();
    m_path = path;
    m_avi = path.endsWith(QLatin1String(".avi"), Qt::CaseInsensitive);
    m_failed = false;
    m_bytes = 0;
    m_beginUs = m_endUs = 0;
    m_lastPts = -1;
    return true;
}

bool ContainerWriter::start(const KxFrameHeader &h, const uint8_t *payload, size_t size)
{
    const QByteArray path = QFile::encodeName(m_path);
    if (avformat_alloc_output_context2(&m_fmt, nullptr, m_avi ? "avi" : "mp4", path.constData()) < 0 ||
        !m_fmt)
        return false;
    AVStream *st = avformat_new_stream(m_fmt, nullptr);
    if (!st)
        return false;
    m_codec = h.codec;
    m_fps = std::max<int>(1, h.fps);
    st->codecpar->codec_type = AVMEDIA_TYPE_VIDEO;
    st->codecpar->codec_id = h.codec == Codec::H265 ? AV_CODEC_ID_HEVC : AV_CODEC_ID_H264;
    st->codecpar->width = h.width;
    st->codecpar->height = h.height;
    st->codecpar->format = 0;  // yuv420p
    if (m_avi)
        st->codecpar->codec_tag =
            h.codec == Codec::H265 ? MKTAG('H', 'E', 'V', 'C') : MKTAG('H', '2', '6', '4');
    const std::vector<uint8_t> ps = parameterSets(h.codec, payload, size);
    if (!ps.empty()) {
        st->codecpar->extradata =
            static_cast<uint8_t *>(av_mallocz(ps.size() + AV_INPUT_BUFFER_PADDING_SIZE));
        if (!st->codecpar->extradata)
            return false;
        std::memcpy(st->codecpar->extradata, ps.data(), ps.size());
        st->codecpar->extradata_size = int(ps.size());
    }
    // AVI counts frames: one tick per frame. MP4 keeps the exact times in milliseconds.
    st->time_base = m_avi ? AVRational{1, m_fps} : AVRational{1, 1000};
    st->avg_frame_rate = AVRational{m_fps, 1};
    m_beginUs = frameTimeUs(h.timestampMs);
    const QByteArray comment = "KXT:" + QByteArray::number(qlonglong(m_beginUs));
    av_dict_set(&m_fmt->metadata, "comment", comment.constData(), 0);
    if (!(m_fmt->oformat->flags & AVFMT_NOFILE) &&
        avio_open(&m_fmt->pb, path.constData(), AVIO_FLAG_WRITE) < 0)
        return false;
    // MP4 is written as fragments: a header without samples, then each frame as a fragment of its
    // own, so a file cut off by a crash or a kill keeps every frame written before it (the usual
    // layout writes the sample tables only when the file is closed).
    AVDictionary *options = nullptr;
    if (!m_avi)
        av_dict_set(&options, "movflags", "frag_custom+empty_moov+default_base_moof", 0);
    const int rc = avformat_write_header(m_fmt, &options);
    av_dict_free(&options);
    if (rc < 0) {
        avio_closep(&m_fmt->pb);
        return false;
    }
    m_packet = av_packet_alloc();
    return m_packet != nullptr;
}

bool ContainerWriter::write(const uint8_t *frame, size_t length)
{
    if (m_path.isEmpty() || m_failed || !isValidFrame(frame, length))
        return false;
    KxFrameHeader h;
    std::memcpy(&h, frame, sizeof h);
    if (h.kind == FrameKind::Audio || (h.codec != Codec::H264 && h.codec != Codec::H265))
        return true;
    const uint8_t *payload = frame + sizeof h;
    if (!m_fmt) {
        if (h.kind != FrameKind::Key)
            return true;
        if (!start(h, payload, h.payloadSize)) {
            m_failed = true;
            if (m_fmt) {
                avformat_free_context(m_fmt);
                m_fmt = nullptr;
            }
            return false;
        }
    }
    if (h.codec != m_codec)
        return true;  // a codec change mid-file cannot be remuxed into the same track
    AVStream *st = m_fmt->streams[0];
    const int64_t us = frameTimeUs(h.timestampMs);
    int64_t pts = av_rescale_q(std::max<int64_t>(0, us - m_beginUs), AVRational{1, 1000000}, st->time_base);
    if (pts <= m_lastPts)
        pts = m_lastPts + 1;
    m_lastPts = pts;
    av_packet_unref(m_packet);
    if (av_new_packet(m_packet, int(h.payloadSize)) < 0) {
        m_failed = true;
        return false;
    }
    std::memcpy(m_packet->data, payload, h.payloadSize);
    m_packet->pts = m_packet->dts = pts;
    m_packet->duration =
        std::max<int64_t>(1, av_rescale_q(1000000 / m_fps, AVRational{1, 1000000}, st->time_base));
    m_packet->stream_index = 0;
    if (h.kind == FrameKind::Key)
        m_packet->flags |= AV_PKT_FLAG_KEY;
    if (av_write_frame(m_fmt, m_packet) < 0) {
        m_failed = true;
        return false;
    }
    // Each frame reaches the file at once: the MP4 fragment is closed, the AVI chunk is handed on.
    if ((!m_avi && av_write_frame(m_fmt, nullptr) < 0) || (avio_flush(m_fmt->pb), m_fmt->pb->error < 0)) {
        m_failed = true;
        return false;
    }
    m_bytes += h.payloadSize;
    m_endUs = std::max(m_endUs, us);
    return true;
}

bool ContainerWriter::close()
{
    if (m_path.isEmpty())
        return false;
    bool ok = m_fmt != nullptr && !m_failed;
    if (m_fmt) {
        if (m_fmt->pb) {
            ok = av_write_trailer(m_fmt) >= 0 && ok;
            avio_closep(&m_fmt->pb);
        }
        avformat_free_context(m_fmt);
        m_fmt = nullptr;
    }
    av_packet_free(&m_packet);
    m_path.clear();
    return ok;
}

}  // namespace kxmedia
