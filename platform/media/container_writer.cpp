#include "container_writer.h"

#include "audio_codec.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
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

ContainerWriter::ContainerWriter() = default;

ContainerWriter::~ContainerWriter()
{
    close();
}

void ContainerWriter::expectAudio(Codec codec, int rate)
{
    if (m_fmt || !isAudioCodec(codec) || codec == Codec::Pcm16 || codec == Codec::G726 || !isAudioRate(rate))
        return;
    m_wantAudio = true;
    m_audioCodec = codec;
    m_audioRate = rate;
}

bool ContainerWriter::addAudioStream()
{
    AVStream *st = avformat_new_stream(m_fmt, nullptr);
    if (!st)
        return false;
    m_transcode = !m_avi && m_audioCodec != Codec::Aac;
    const bool aac = m_audioCodec == Codec::Aac || m_transcode;
    st->codecpar->codec_type = AVMEDIA_TYPE_AUDIO;
    st->codecpar->codec_id = aac                            ? AV_CODEC_ID_AAC
                             : m_audioCodec == Codec::G711A ? AV_CODEC_ID_PCM_ALAW
                                                            : AV_CODEC_ID_PCM_MULAW;
    st->codecpar->sample_rate = m_audioRate;
    av_channel_layout_default(&st->codecpar->ch_layout, 1);
    if (aac) {
        const std::vector<uint8_t> config = aacConfig(m_audioRate);
        st->codecpar->extradata =
            static_cast<uint8_t *>(av_mallocz(config.size() + AV_INPUT_BUFFER_PADDING_SIZE));
        if (!st->codecpar->extradata)
            return false;
        std::memcpy(st->codecpar->extradata, config.data(), config.size());
        st->codecpar->extradata_size = int(config.size());
        st->codecpar->frame_size = 1024;
    } else {
        st->codecpar->bits_per_coded_sample = 8;
        st->codecpar->block_align = 1;
        st->codecpar->bit_rate = int64_t(m_audioRate) * 8;
        st->codecpar->codec_tag = m_audioCodec == Codec::G711A ? 6 : 7;  // WAVE_FORMAT_ALAW / MULAW
    }
    st->time_base = AVRational{1, m_audioRate};
    if (m_transcode) {
        m_audioDecoder = std::make_unique<AudioDecoder>();
        m_audioEncoder = std::make_unique<AudioEncoder>();
        if (!m_audioEncoder->open(Codec::Aac, m_audioRate))
            return false;
    }
    m_audioStream = st->index;
    return true;
}

bool ContainerWriter::writePacket(int stream, const uint8_t *data, size_t size, int64_t pts, int64_t duration,
                                  bool key)
{
    av_packet_unref(m_packet);
    if (av_new_packet(m_packet, int(size)) < 0)
        return false;
    if (size)
        std::memcpy(m_packet->data, data, size);
    m_packet->pts = m_packet->dts = pts;
    m_packet->duration = duration;
    m_packet->stream_index = stream;
    if (key)
        m_packet->flags |= AV_PKT_FLAG_KEY;
    if (av_write_frame(m_fmt, m_packet) < 0)
        return false;
    // Each frame reaches the file at once: the MP4 fragment is closed, the AVI chunk is handed on.
    if ((!m_avi && av_write_frame(m_fmt, nullptr) < 0) || (avio_flush(m_fmt->pb), m_fmt->pb->error < 0))
        return false;
    m_bytes += qint64(size);
    return true;
}

// Frames of the coder into the track, its priming left out. The coder's last frames (`last`)
// reach no further than the sound that went in: the silence that made up its last frame is cut.
bool ContainerWriter::putAacFrames(const std::vector<std::vector<uint8_t>> &frames, bool last)
{
    const AVRational tb = m_fmt->streams[m_audioStream]->time_base;
    const AVRational perSample{1, m_audioRate};
    for (const std::vector<uint8_t> &f : frames) {
        if (m_primingLeft > 0) {
            m_primingLeft -= m_audioEncoder->samplesPerFrame();
            continue;
        }
        const int64_t samples = last ? std::min<int64_t>(1024, m_audioInPts - m_audioNextPts) : 1024;
        if (samples <= 0)
            break;
        const size_t skip = adtsHeaderLength(f.data(), f.size());
        if (!writePacket(m_audioStream, f.data() + skip, f.size() - skip,
                         av_rescale_q(m_audioNextPts, perSample, tb),
                         std::max<int64_t>(1, av_rescale_q(samples, perSample, tb)), true))
            return false;
        m_audioNextPts += samples;
    }
    return true;
}

// The sound the coder still holds, written when its input ends (a gap, the file's end).
bool ContainerWriter::finishTranscode()
{
    if (!m_transcode || !m_audioEncoder || m_audioInPts < 0 || m_audioStream < 0)
        return true;
    return putAacFrames(m_audioEncoder->finish(), true);
}

bool ContainerWriter::writeAudio(const KxFrameHeader &h, const uint8_t *payload)
{
    // Counted in samples here, handed over in the track's own time base (the muxer may set its own).
    const AVRational tb = m_fmt->streams[m_audioStream]->time_base;
    const AVRational perSample{1, m_audioRate};
    auto put = [&](const uint8_t *data, size_t size, int64_t samples) {
        return writePacket(m_audioStream, data, size, av_rescale_q(m_audioNextPts, perSample, tb),
                           std::max<int64_t>(1, av_rescale_q(samples, perSample, tb)), true);
    };
    const int64_t us = frameTimeUs(h.timestampMs);
    if (h.codec != m_audioCodec || audioRateOf(h) != m_audioRate || us < m_beginUs || h.payloadSize == 0)
        return true;
    const int64_t at = av_rescale_q(us - m_beginUs, AVRational{1, 1000000}, AVRational{1, m_audioRate});
    if (m_transcode) {
        // Counted at the coder's input, whose output lags it: at the start and after a gap (a
        // lost frame) the coder starts again (what it held before the gap written first), and
        // its priming (the first samples it gives, made before any input) is left out, so the
        // sound keeps its place beside the pictures.
        if (m_audioInPts < 0 || at > m_audioInPts + m_audioRate / 10) {
            if (m_audioInPts >= 0 && (!finishTranscode() || !m_audioEncoder->open(Codec::Aac, m_audioRate)))
                return false;
            m_audioInPts = at;
            m_audioNextPts = at;
            m_primingLeft = m_audioEncoder->delaySamples();
        }
        std::vector<int16_t> samples;
        if (!m_audioDecoder->decode(h.codec, m_audioRate, payload, h.payloadSize, samples))
            return true;
        m_audioInPts += int64_t(samples.size());
        return putAacFrames(m_audioEncoder->encode(samples.data(), samples.size()), false);
    }
    // Frames follow each other sample by sample; a gap (a lost frame) moves the track on. An AVI
    // times its sound only by what came before, so there the track starts at the file's start
    // and gaps are filled.
    if (m_audioNextPts < 0)
        m_audioNextPts = m_avi ? 0 : at;
    if (m_avi) {
        if (!fillAviGap(at))
            return false;
    } else if (at > m_audioNextPts + m_audioRate / 10) {
        m_audioNextPts = at;
    }
    size_t skip = 0;
    int64_t samples = h.payloadSize;  // G.711: one byte a sample
    if (h.codec == Codec::Aac) {
        skip = adtsHeaderLength(payload, h.payloadSize);
        if (!skip || skip >= h.payloadSize)
            return true;  // not a frame the track can take
        samples = 1024;
    }
    if (!put(payload + skip, h.payloadSize - skip, samples))
        return false;
    m_audioNextPts += samples;
    return true;
}

bool ContainerWriter::writeEarlyAudio(int64_t beginUs)
{
    std::deque<std::vector<uint8_t>> early;
    early.swap(m_earlyAudio);
    for (const std::vector<uint8_t> &f : early) {
        KxFrameHeader a;
        std::memcpy(&a, f.data(), sizeof a);
        if (m_audioStream >= 0 && frameTimeUs(a.timestampMs) >= beginUs &&
            !writeAudio(a, f.data() + sizeof a))
            return false;
    }
    return true;
}

bool ContainerWriter::fillAviGap(int64_t at)
{
    // G.711 with its silence, AAC with empty chunks (each one frame of time). At most 10 s are
    // filled: a longer gap (a stream whose times jumped) is not worth its bytes.
    const AVRational tb = m_fmt->streams[m_audioStream]->time_base;
    const AVRational perSample{1, m_audioRate};
    const int64_t end = std::min(at, m_audioNextPts + int64_t(m_audioRate) * 10);
    if (m_audioCodec == Codec::Aac) {
        while (end - m_audioNextPts >= 1024) {
            if (!writePacket(m_audioStream, nullptr, 0, av_rescale_q(m_audioNextPts, perSample, tb),
                             std::max<int64_t>(1, av_rescale_q(1024, perSample, tb)), true))
                return false;
            m_audioNextPts += 1024;
        }
    } else if (end - m_audioNextPts >= m_audioRate / 100) {
        const std::vector<uint8_t> silence(size_t(m_audioRate / 25),
                                           m_audioCodec == Codec::G711A ? linearToAlaw(0) : linearToUlaw(0));
        while (end > m_audioNextPts) {
            const int64_t n = std::min<int64_t>(end - m_audioNextPts, int64_t(silence.size()));
            if (!writePacket(m_audioStream, silence.data(), size_t(n),
                             av_rescale_q(m_audioNextPts, perSample, tb),
                             std::max<int64_t>(1, av_rescale_q(n, perSample, tb)), true))
                return false;
            m_audioNextPts += n;
        }
    }
    if (at > m_audioNextPts + m_audioRate / 10)
        m_audioNextPts = at;
    return true;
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
    if (m_wantAudio && !addAudioStream())
        return false;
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
    const uint8_t *payload = frame + sizeof h;
    if (h.kind == FrameKind::Audio) {
        if (!m_fmt) {
            // Sound before the first picture: the file will have a track for it, and what falls
            // within the file (cameras send sound a little ahead of the pictures) is kept for it.
            expectAudio(h.codec, audioRateOf(h));
            if (m_wantAudio) {
                if (m_earlyAudio.size() >= kMaxEarlyAudio)
                    m_earlyAudio.pop_front();
                m_earlyAudio.emplace_back(frame, frame + length);
            }
            return true;
        }
        if (m_audioStream < 0)
            return true;
        if (!writeAudio(h, payload)) {
            m_failed = true;
            return false;
        }
        return true;
    }
    if (h.codec != Codec::H264 && h.codec != Codec::H265)
        return true;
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
        if (!writeEarlyAudio(frameTimeUs(h.timestampMs))) {
            m_failed = true;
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
    const int64_t duration =
        std::max<int64_t>(1, av_rescale_q(1000000 / m_fps, AVRational{1, 1000000}, st->time_base));
    if (!writePacket(0, payload, h.payloadSize, pts, duration, h.kind == FrameKind::Key)) {
        m_failed = true;
        return false;
    }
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
            ok = (m_failed || finishTranscode()) && ok;
            ok = av_write_trailer(m_fmt) >= 0 && ok;
            avio_closep(&m_fmt->pb);
        }
        avformat_free_context(m_fmt);
        m_fmt = nullptr;
    }
    av_packet_free(&m_packet);
    m_path.clear();
    m_audioStream = -1;
    m_wantAudio = false;
    m_transcode = false;
    m_audioNextPts = -1;
    m_audioInPts = -1;
    m_primingLeft = 0;
    m_earlyAudio.clear();
    m_audioDecoder.reset();
    m_audioEncoder.reset();
    return ok;
}

}  // namespace kxmedia
