#include "frame_source.h"

#include "audio_codec.h"
#include "library_limits.h"
#include "mp4_claims.h"
#include "record_file.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavcodec/bsf.h>
#include <libavformat/avformat.h>
#include <libavutil/parseutils.h>
}

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <deque>

namespace kxmedia {

namespace {

class RecordFileSource : public FrameSource {
public:
    bool openFile(const QString &path)
    {
        m_file.setFileName(path);
        if (!m_file.open(QIODevice::ReadOnly))
            return false;
        if (!m_index.scan(m_file))
            return false;
        for (size_t i = 0; i < m_index.frames.size(); ++i)
            if (m_index.frames[i].kind == FrameKind::Key)
                m_keys.push_back(i);
        return true;
    }
    int64_t beginUs() const override { return m_index.beginUs; }
    int64_t endUs() const override { return m_index.endUs; }
    Codec videoCodec() const override { return m_index.header.codec; }
    int fps() const override { return m_index.header.fps; }
    int keyFrameCount() const override { return int(m_keys.size()); }
    double progress() const override
    {
        return m_index.frames.empty() ? 1.0 : double(m_next) / double(m_index.frames.size());
    }
    bool readNext(std::vector<uint8_t> &frame) override
    {
        if (m_next >= m_index.frames.size())
            return false;
        const RecordFrameRef &ref = m_index.frames[m_next];
        frame.resize(ref.length);
        if (!m_file.seek(qint64(ref.offset)) ||
            m_file.read(reinterpret_cast<char *>(frame.data()), ref.length) != qint64(ref.length))
            return false;
        if (!isValidFrame(frame.data(), frame.size()))
            return false;
        ++m_next;
        return true;
    }
    bool seekToTime(int64_t timeUs) override
    {
        if (m_keys.empty())
            return false;
        size_t chosen = m_keys.front();
        for (size_t k : m_keys) {
            if (m_index.frames[k].timeUs > timeUs)
                break;
            chosen = k;
        }
        m_next = chosen;
        return true;
    }
    bool seekToKeyFrame(int index) override
    {
        if (index < 0 || size_t(index) >= m_keys.size())
            return false;
        m_next = m_keys[size_t(index)];
        return true;
    }

private:
    QFile m_file;
    RecordFileIndex m_index;
    std::vector<size_t> m_keys;
    size_t m_next = 0;
};

// Our .mp4/.avi files carry their begin time in the "comment" tag as "KXT:<microseconds>".
int64_t beginTimeFromTags(AVDictionary *metadata)
{
    if (AVDictionaryEntry *e = av_dict_get(metadata, "comment", nullptr, 0)) {
        if (e->value && std::strncmp(e->value, "KXT:", 4) == 0)
            return std::strtoll(e->value + 4, nullptr, 10);
    }
    if (AVDictionaryEntry *e = av_dict_get(metadata, "creation_time", nullptr, 0)) {
        int64_t us = 0;
        if (av_parse_time(&us, e->value, 0) == 0)
            return us;
    }
    return 0;
}

// The track's length in microseconds, from the track or else the file: 0 when neither names a
// length that is positive and fits our time range (a header's length that does not fit in
// microseconds rescales to INT64_MIN and is as unknown as a missing one).
int64_t durationUs(const AVStream *st, const AVFormatContext *fmt)
{
    auto usable = [](int64_t us) { return us > 0 && us <= kMaxFrameTimeUs; };
    if (st->duration != AV_NOPTS_VALUE && st->duration > 0 && st->time_base.num > 0 &&
        st->time_base.den > 0) {
        const int64_t us = av_rescale_q(st->duration, st->time_base, AVRational{1, 1000000});
        if (usable(us))
            return us;
    }
    if (fmt->duration != AV_NOPTS_VALUE && usable(fmt->duration))
        return fmt->duration;
    return 0;
}

// An audio track the player can take as it is: mono AAC LC (each packet is given the ADTS header
// our AAC frames carry) or G.711, at a rate our sound accepts. Other tracks are not read.
bool usableAudioTrack(const AVCodecParameters *par, Codec *codec)
{
    if (par->ch_layout.nb_channels != 1 || !isAudioRate(par->sample_rate))
        return false;
    if (par->codec_id == AV_CODEC_ID_PCM_ALAW || par->codec_id == AV_CODEC_ID_PCM_MULAW) {
        *codec = par->codec_id == AV_CODEC_ID_PCM_ALAW ? Codec::G711A : Codec::G711U;
        return true;
    }
    if (par->codec_id != AV_CODEC_ID_AAC || !isAdtsRate(par->sample_rate))
        return false;
    // The codec data (AudioSpecificConfig), when there is one, must say LC with one channel.
    if (par->extradata_size >= 2) {
        const int objectType = par->extradata[0] >> 3;
        const int channels = (par->extradata[1] >> 3) & 0x0F;
        if (objectType != 2 || channels != 1)
            return false;
    } else if (par->profile != FF_PROFILE_UNKNOWN && par->profile != FF_PROFILE_AAC_LOW) {
        return false;
    }
    *codec = Codec::Aac;
    return true;
}

// Packets of a sound track larger than this are skipped (an AAC frame is at most 8 KiB; a G.711
// packet is cut into 40 ms frames).
constexpr int kMaxAudioPacketBytes = 64 * 1024;

// The input format libavformat picks for the file from its first bytes (as its own open does);
// null when the file cannot be read or no format takes it.
const AVInputFormat *probedFormat(const QByteArray &path)
{
    AVIOContext *io = nullptr;
    if (avio_open(&io, path.constData(), AVIO_FLAG_READ) < 0)
        return nullptr;
    const AVInputFormat *format = nullptr;
    if (av_probe_input_buffer2(io, &format, path.constData(), nullptr, 0, 0) < 0)
        format = nullptr;
    avio_closep(&io);
    return format;
}

// The ISO base media demuxer, which reads every top-level box of a file whatever the first one.
bool isMovDemuxer(const AVInputFormat *format)
{
    return format && format->name && std::strstr(format->name, "mp4") != nullptr;
}

class AvFileSource : public FrameSource {
public:
    ~AvFileSource() override
    {
        av_packet_free(&m_packet);
        av_bsf_free(&m_bsf);
        avformat_close_input(&m_fmt);
    }

    OpenResult openFile(const QString &path)
    {
        const QByteArray p = QFile::encodeName(path);
        boundLibraryAllocations();
        // The demuxer the file is opened with is the one its first bytes choose now, so what is
        // bounded below is what is then opened.
        const AVInputFormat *format = probedFormat(p);
        if (!format)
            return OpenResult::AccessError;
        // What the file as a whole claims, before the demuxer makes room for any of it.
        const Mp4Claims claims = mp4Claims(path, kMaxMp4IndexBytes, isMovDemuxer(format));
        if (claims.isMp4 && claims.bytes() > kMaxMp4IndexBytes) {
            qWarning(
                "%s: refused, its tables and fragments claim %lld samples, %lld entries and %lld fragments",
                qPrintable(QFileInfo(path).fileName()), static_cast<long long>(claims.samples),
                static_cast<long long>(claims.entries), static_cast<long long>(claims.fragments));
            return OpenResult::AccessError;
        }
        if (avformat_open_input(&m_fmt, p.constData(), format, nullptr) < 0)
            return OpenResult::AccessError;
        const bool isMp4 = m_fmt->iformat && m_fmt->iformat->name && std::strstr(m_fmt->iformat->name, "mp4");
        const OpenResult noVideo = isMp4 ? OpenResult::UnknownMp4 : OpenResult::AccessError;
        if (avformat_find_stream_info(m_fmt, nullptr) < 0)
            return noVideo;
        m_stream = av_find_best_stream(m_fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        if (m_stream < 0)
            return noVideo;
        AVStream *st = m_fmt->streams[m_stream];
        const AVCodecID id = st->codecpar->codec_id;
        if (id == AV_CODEC_ID_H264)
            m_codec = Codec::H264;
        else if (id == AV_CODEC_ID_HEVC)
            m_codec = Codec::H265;
        else
            return noVideo;
        const AVBitStreamFilter *filter =
            av_bsf_get_by_name(m_codec == Codec::H264 ? "h264_mp4toannexb" : "hevc_mp4toannexb");
        if (!filter || av_bsf_alloc(filter, &m_bsf) < 0 ||
            avcodec_parameters_copy(m_bsf->par_in, st->codecpar) < 0)
            return OpenResult::AccessError;
        m_bsf->time_base_in = st->time_base;
        if (av_bsf_init(m_bsf) < 0)
            return OpenResult::AccessError;
        m_packet = av_packet_alloc();
        if (!m_packet)
            return OpenResult::AccessError;
        m_width = st->codecpar->width;
        m_height = st->codecpar->height;
        const AVRational rate = st->avg_frame_rate.num > 0 ? st->avg_frame_rate : st->r_frame_rate;
        m_fps = rate.num > 0 && rate.den > 0 ? std::clamp(int(av_q2d(rate) + 0.5), 1, 255) : 25;
        m_timeBase = st->time_base;
        m_startPts = st->start_time != AV_NOPTS_VALUE ? st->start_time : 0;
        m_begin = boundedTimeUs(beginTimeFromTags(m_fmt->metadata));
        const int64_t duration = durationUs(st, m_fmt);
        // The last frame starts one frame before the end of the track.
        m_end = m_begin + std::max<int64_t>(0, duration - 1000000 / m_fps);
        const int entries = avformat_index_get_entries_count(st);
        for (int i = 0; i < entries; ++i) {
            const AVIndexEntry *e = avformat_index_get_entry(st, i);
            if (e && (e->flags & AVINDEX_KEYFRAME))
                m_keyTimestamps.push_back(e->timestamp);
        }
        openAudioTrack();
        return OpenResult::Ok;
    }

    int64_t beginUs() const override { return m_begin; }
    int64_t endUs() const override { return m_end; }
    Codec videoCodec() const override { return m_codec; }
    int fps() const override { return m_fps; }
    int keyFrameCount() const override { return int(m_keyTimestamps.size()); }
    double progress() const override
    {
        if (m_end <= m_begin)
            return m_atEnd ? 1.0 : 0.0;
        return std::clamp(double(m_lastUs - m_begin) / double(m_end - m_begin), 0.0, 1.0);
    }

    // Frames in time order as far as sound and pictures go: a file may hold its sound later than
    // the pictures of the same time (a coder's delay when the sound was coded again, a coarse
    // interleave), and the player needs the sound by the time its pictures show. Pictures keep
    // their file order; a sound frame goes out before the first picture not earlier than it. The
    // look-ahead is bounded (at most kLookAhead pictures and one second of them).
    bool readNext(std::vector<uint8_t> &frame) override
    {
        for (;;) {
            const bool audioFirst =
                !m_audioQueue.empty() &&
                (m_videoQueue.empty() ? m_fileEnded || m_audioQueue.size() >= kLookAhead
                                      : timeOf(m_audioQueue.front()) <= timeOf(m_videoQueue.front()));
            if (audioFirst)
                return take(m_audioQueue, frame);
            if (!m_videoQueue.empty() &&
                (m_fileEnded || m_audioStream < 0 || m_lastAudioUs >= timeOf(m_videoQueue.front()) ||
                 m_videoQueue.size() >= kLookAhead ||
                 timeOf(m_videoQueue.back()) - timeOf(m_videoQueue.front()) > 1000000))
                return take(m_videoQueue, frame);
            if (m_fileEnded)
                return false;
            std::vector<uint8_t> unit;
            if (!readUnit(unit)) {
                m_fileEnded = true;
                continue;
            }
            if (unit.size() < sizeof(KxFrameHeader))
                continue;
            if (unit[offsetof(KxFrameHeader, kind)] == uint8_t(FrameKind::Audio)) {
                m_lastAudioUs = timeOf(unit);
                m_audioQueue.push_back(std::move(unit));
            } else {
                m_videoQueue.push_back(std::move(unit));
            }
        }
    }

    bool readUnit(std::vector<uint8_t> &frame)
    {
        if (takeAudioPiece(frame))
            return true;
        for (;;) {
            const int rc = av_bsf_receive_packet(m_bsf, m_packet);
            if (rc == 0) {
                const bool ok = makeFrame(frame);
                av_packet_unref(m_packet);
                if (ok)
                    return true;
                continue;
            }
            if (rc != AVERROR(EAGAIN)) {
                m_atEnd = true;
                return false;
            }
            if (av_read_frame(m_fmt, m_packet) < 0) {
                av_bsf_send_packet(m_bsf, nullptr);  // drain what the filter still holds
                if (av_bsf_receive_packet(m_bsf, m_packet) == 0) {
                    const bool ok = makeFrame(frame);
                    av_packet_unref(m_packet);
                    if (ok)
                        return true;
                }
                m_atEnd = true;
                return false;
            }
            if (m_packet->stream_index == m_audioStream && m_audioStream >= 0) {
                const bool ok = makeAudioFrame(frame);
                av_packet_unref(m_packet);
                if (ok)
                    return true;
                continue;
            }
            if (m_packet->stream_index != m_stream) {
                av_packet_unref(m_packet);
                continue;
            }
            if (av_bsf_send_packet(m_bsf, m_packet) < 0)
                av_packet_unref(m_packet);
        }
    }

    bool seekToTime(int64_t timeUs) override
    {
        const int64_t rel = std::max<int64_t>(0, boundedTimeUs(timeUs) - m_begin);
        // A far start time of a hostile file does not overflow the sum.
        const int64_t step = av_rescale_q(rel, AVRational{1, 1000000}, m_timeBase);
        int64_t ts = 0;
        if (step == AV_NOPTS_VALUE || __builtin_add_overflow(m_startPts, step, &ts))
            ts = INT64_MAX;
        return seekTs(ts);
    }

    bool seekToKeyFrame(int index) override
    {
        if (index < 0 || size_t(index) >= m_keyTimestamps.size())
            return false;
        return seekTs(m_keyTimestamps[size_t(index)]);
    }

private:
    bool seekTs(int64_t ts)
    {
        if (av_seek_frame(m_fmt, m_stream, ts, AVSEEK_FLAG_BACKWARD) < 0 &&
            av_seek_frame(m_fmt, m_stream, m_startPts, AVSEEK_FLAG_BACKWARD) < 0)
            return false;
        av_bsf_flush(m_bsf);
        m_audioPending.clear();
        m_audioTaken = 0;
        m_videoQueue.clear();
        m_audioQueue.clear();
        m_lastAudioUs = INT64_MIN;
        m_fileEnded = false;
        m_atEnd = false;
        return true;
    }

    void openAudioTrack()
    {
        const int index = av_find_best_stream(m_fmt, AVMEDIA_TYPE_AUDIO, -1, m_stream, nullptr, 0);
        if (index < 0)
            return;
        const AVStream *st = m_fmt->streams[index];
        if (st->time_base.num <= 0 || st->time_base.den <= 0 ||
            !usableAudioTrack(st->codecpar, &m_audioCodec))
            return;
        m_audioStream = index;
        m_audioRate = st->codecpar->sample_rate;
        m_audioTimeBase = st->time_base;
    }

    // Microseconds since the epoch of a time stamp of time base `tb`, on the file's common time
    // line whose zero is the first video frame (the file's begin time). Hostile values are bounded.
    int64_t fileTimeUs(int64_t pts, AVRational tb) const
    {
        constexpr AVRational us{1, 1000000};
        const int64_t at = boundedTimeUs(av_rescale_q(pts, tb, us));
        const int64_t zero = boundedTimeUs(av_rescale_q(m_startPts, m_timeBase, us));
        return boundedTimeUs(m_begin + boundedTimeUs(at - zero));
    }

    // One sound packet as our audio frame: AAC with its ADTS header; G.711 kept to be handed out
    // in 40 ms frames.
    bool makeAudioFrame(std::vector<uint8_t> &frame)
    {
        if (m_packet->size <= 0 || m_packet->size > kMaxAudioPacketBytes)
            return false;
        const int64_t pts = m_packet->pts != AV_NOPTS_VALUE ? m_packet->pts : m_packet->dts;
        if (pts == AV_NOPTS_VALUE)
            return false;  // a sound packet of no known time cannot be placed beside the pictures
        const int64_t us = fileTimeUs(pts, m_audioTimeBase);
        if (m_audioCodec != Codec::Aac) {
            m_audioPending.assign(m_packet->data, m_packet->data + m_packet->size);
            m_audioTaken = 0;
            m_audioPendingUs = us;
            return takeAudioPiece(frame);
        }
        const size_t size = size_t(m_packet->size);
        std::vector<uint8_t> payload;
        if (!adtsHeaderLength(m_packet->data, size)) {
            if (size > kMaxAdtsPayload)
                return false;
            payload = adtsHeader(m_audioRate, size);
        }
        payload.insert(payload.end(), m_packet->data, m_packet->data + size);
        frame =
            packAudioFrame(Codec::Aac, m_audioRate, payload.data(), payload.size(), us / 1000, m_sequence++);
        return true;
    }

    static int64_t timeOf(const std::vector<uint8_t> &unit)
    {
        KxFrameHeader h;
        std::memcpy(&h, unit.data(), sizeof h);
        return frameTimeUs(h.timestampMs);
    }

    static bool take(std::deque<std::vector<uint8_t>> &queue, std::vector<uint8_t> &frame)
    {
        frame = std::move(queue.front());
        queue.pop_front();
        return true;
    }

    bool takeAudioPiece(std::vector<uint8_t> &frame)
    {
        if (m_audioTaken >= m_audioPending.size())
            return false;
        const size_t per = size_t(m_audioRate / 25);
        const size_t n = std::min(per, m_audioPending.size() - m_audioTaken);
        const int64_t us = m_audioPendingUs + int64_t(m_audioTaken) * 1000000 / m_audioRate;
        frame = packAudioFrame(m_audioCodec, m_audioRate, m_audioPending.data() + m_audioTaken, n, us / 1000,
                               m_sequence++);
        m_audioTaken += n;
        return true;
    }

    bool makeFrame(std::vector<uint8_t> &frame)
    {
        if (m_packet->size <= 0)
            return false;
        int64_t pts = m_packet->pts != AV_NOPTS_VALUE ? m_packet->pts : m_packet->dts;
        if (pts == AV_NOPTS_VALUE)
            pts = m_startPts;
        // A hostile time stamp neither overflows the difference nor the sum.
        int64_t rel = 0;
        if (__builtin_sub_overflow(pts, m_startPts, &rel))
            rel = pts > m_startPts ? INT64_MAX : INT64_MIN;
        const int64_t us = m_begin + boundedTimeUs(av_rescale_q(rel, m_timeBase, AVRational{1, 1000000}));
        m_lastUs = us;
        KxFrameHeader h{};
        h.magic = kFrameMagic;
        h.version = 1;
        h.codec = m_codec;
        h.kind = (m_packet->flags & AV_PKT_FLAG_KEY) ? FrameKind::Key : FrameKind::Delta;
        h.fps = uint8_t(m_fps);
        h.width = uint16_t(std::clamp(m_width, 0, 65535));
        h.height = uint16_t(std::clamp(m_height, 0, 65535));
        h.timestampMs = us / 1000;
        h.sequence = m_sequence++;
        h.payloadSize = uint32_t(m_packet->size);
        frame.resize(sizeof h + size_t(m_packet->size));
        std::memcpy(frame.data(), &h, sizeof h);
        std::memcpy(frame.data() + sizeof h, m_packet->data, size_t(m_packet->size));
        return true;
    }

    AVFormatContext *m_fmt = nullptr;
    AVBSFContext *m_bsf = nullptr;
    AVPacket *m_packet = nullptr;
    int m_stream = -1;
    Codec m_codec = Codec::H264;
    int m_width = 0, m_height = 0, m_fps = 25;
    AVRational m_timeBase{1, 1000};
    int64_t m_startPts = 0;
    int64_t m_begin = 0, m_end = 0, m_lastUs = 0;
    uint32_t m_sequence = 0;
    bool m_atEnd = false;
    std::vector<int64_t> m_keyTimestamps;
    // The sound track read beside the pictures (-1: none the player can take).
    int m_audioStream = -1;
    Codec m_audioCodec = Codec::G711A;
    int m_audioRate = 8000;
    AVRational m_audioTimeBase{1, 8000};
    // The G.711 packet being handed out, from m_audioTaken on.
    std::vector<uint8_t> m_audioPending;
    size_t m_audioTaken = 0;
    int64_t m_audioPendingUs = 0;
    // Read ahead, not handed out yet (readNext); the time of the last sound frame read.
    static constexpr size_t kLookAhead = 64;
    std::deque<std::vector<uint8_t>> m_videoQueue, m_audioQueue;
    int64_t m_lastAudioUs = INT64_MIN;
    bool m_fileEnded = false;
};

}  // namespace

std::unique_ptr<FrameSource> FrameSource::open(const QString &path, OpenResult *result)
{
    OpenResult dummy;
    OpenResult &rc = result ? *result : dummy;
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists() || info.isDir()) {
        rc = OpenResult::NotFound;
        return nullptr;
    }
    QFile probe(path);
    if (!probe.open(QIODevice::ReadOnly)) {
        rc = OpenResult::AccessError;
        return nullptr;
    }
    const QByteArray first = probe.read(8);
    probe.close();
    // Our record files, and bare streams of frame units (a download), are read frame by frame: a
    // container reader would take the frame headers for video data.
    if (isRecordFileStart(first) || isFrameStreamStart(first)) {
        auto source = std::make_unique<RecordFileSource>();
        if (!source->openFile(path)) {
            rc = OpenResult::AccessError;
            return nullptr;
        }
        rc = OpenResult::Ok;
        return source;
    }
    auto source = std::make_unique<AvFileSource>();
    rc = source->openFile(path);
    if (rc != OpenResult::Ok)
        return nullptr;
    return source;
}

}  // namespace kxmedia
