/*
 * Converts mono 16-bit samples to and from G.711, PCM, G.726 and AAC, and makes and measures test
 * tones. G.711 and PCM are computed here, while G.726 and AAC go through libavcodec contexts owned
 * by the encoder and decoder objects. AudioEncoder needs a successful open, gathers samples until
 * a frame is full and, for AAC, gives up its delayed last frames in finish. AAC frames leave with
 * an ADTS header in front, and the decoder refuses AAC without one. Encoded tones are kept in a
 * cache shared by the whole process.
 */
#include "audio_codec.h"

#include "library_limits.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
#include <libavutil/log.h>
}

#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <tuple>

namespace kxmedia {

namespace {

// Largest audio frame decoded: far above 40 ms of 16-bit PCM at 48 kHz or an AAC frame.
constexpr size_t kMaxAudioFrameBytes = 64 * 1024;

// Index of the first of eight rising upper bounds that value does not exceed, or 8 when it is
// above them all.
int segmentOf(int value, const int *ends)
{
    for (int i = 0; i < 8; ++i)
        if (value <= ends[i])
            return i;
    return 8;
}

// The position in the table is the code written into the AAC headers (16000 is 8, 8000 is 11), so
// the order must stay as it is.
int adtsRateIndex(int rate)
{
    static const int rates[] = {96000, 88200, 64000, 48000, 44100, 32000, 24000,
                                22050, 16000, 12000, 11025, 8000,  7350};
    for (int i = 0; i < 13; ++i)
        if (rates[i] == rate)
            return i;
    return -1;
}

}  // namespace

// Works on the top 13 bits: a segment number, four bits within the segment and a sign, XORed with
// the mask. Sample 1000 becomes 125, which lies in segment 2 with low bits 15, so 0x2F ^ 0xD5 =
// 0xFA; alawToLinear turns that into 1008.
uint8_t linearToAlaw(int16_t sample)
{
    static const int ends[8] = {0x1F, 0x3F, 0x7F, 0xFF, 0x1FF, 0x3FF, 0x7FF, 0xFFF};
    int pcm = sample >> 3;
    int mask = 0xD5;
    if (pcm < 0) {
        mask = 0x55;
        // One less than the magnitude, so that -4096 becomes 4095 and still falls in the last
        // segment.
        pcm = -pcm - 1;
    }
    const int seg = segmentOf(pcm, ends);
    if (seg >= 8)
        return uint8_t(0x7F ^ mask);
    int a = seg << 4;
    // Segments 0 and 1 have the same step width, hence the same shift; from there on the step
    // doubles with each segment.
    a |= seg < 2 ? (pcm >> 1) & 0x0F : (pcm >> seg) & 0x0F;
    return uint8_t(a ^ mask);
}

// The 8 added to the shifted low bits, also contained in 0x108, puts the result in the middle of
// its step, which halves the largest error.
int16_t alawToLinear(uint8_t code)
{
    const int a = code ^ 0x55;
    int t = (a & 0x0F) << 4;
    const int seg = (a & 0x70) >> 4;
    if (seg == 0)
        t += 8;
    else if (seg == 1)
        t += 0x108;
    else
        t = (t + 0x108) << (seg - 1);
    return int16_t((a & 0x80) ? t : -t);
}

// Works on the top 14 bits with a bias of 33 (0x84 >> 2) added, which lines the segments up with
// powers of two. Sample 1000 becomes 250 + 33 = 283, segment 3 with low bits 1, so 0x31 ^ 0xFF =
// 0xCE; ulawToLinear turns that into 988.
uint8_t linearToUlaw(int16_t sample)
{
    static const int ends[8] = {0x3F, 0x7F, 0xFF, 0x1FF, 0x3FF, 0x7FF, 0xFFF, 0x1FFF};
    constexpr int kBias = 0x84;
    constexpr int kClip = 8159;
    int pcm = sample >> 2;
    int mask = 0xFF;
    if (pcm < 0) {
        pcm = -pcm;
        mask = 0x7F;
    }
    pcm = std::min(pcm, kClip) + (kBias >> 2);
    const int seg = segmentOf(pcm, ends);
    // Reached by the loudest samples: a value clipped to 8159 becomes 8192 with the bias, one
    // above the last bound, and gets the code of greatest magnitude for its sign.
    if (seg >= 8)
        return uint8_t(0x7F ^ mask);
    return uint8_t(((seg << 4) | ((pcm >> (seg + 1)) & 0x0F)) ^ mask);
}

int16_t ulawToLinear(uint8_t code)
{
    constexpr int kBias = 0x84;
    const int u = ~code & 0xFF;
    int t = ((u & 0x0F) << 3) + kBias;
    t <<= (u & 0x70) >> 4;
    return int16_t((u & 0x80) ? kBias - t : t - kBias);
}

// Gives 20 tones from 500 to 2875 Hz and then repeats: channel 3 has 875 Hz, channel 20 has 500 Hz
// again. Negative channels count as 0.
int channelToneHz(int channel)
{
    return 500 + 125 * (std::max(0, channel) % 20);
}

// `first` is the position of the first sample in an endless tone, so blocks made one after another
// join without a jump when it advances by count. The peak is 8192, a quarter of full scale.
void toneSamples(int hz, int rate, int64_t first, size_t count, int16_t *out)
{
    const int64_t period = std::max(1, rate);
    for (size_t i = 0; i < count; ++i) {
        // Whole periods fit a second: the phase is taken within one second, exact for any time.
        const int64_t n = (first + int64_t(i)) % period;
        const double phase = 2.0 * M_PI * double(hz) * double(n) / double(rate);
        out[i] = int16_t(std::lround(8192.0 * std::sin(phase)));
    }
}

double toneFrequency(const int16_t *samples, size_t count, int rate)
{
    if (!samples || count < 4 || rate <= 0)
        return 0;
    int peak = 0;
    for (size_t i = 0; i < count; ++i)
        peak = std::max(peak, std::abs(int(samples[i])));
    // Sound this quiet is taken as having no tone.
    if (peak < 200)
        return 0;
    // Rising zero crossings, placed between their two samples; a crossing counts only after the
    // wave went below a tenth of its peak, so that noise near zero makes none. The period is the
    // median of the spans between crossings: a gap in the sound (a lost block) spoils one span only.
    const int threshold = peak / 10;
    bool armed = false;
    double last = -1;
    std::vector<double> periods;
    for (size_t i = 1; i < count; ++i) {
        if (samples[i] < -threshold)
            armed = true;
        if (armed && samples[i - 1] < 0 && samples[i] >= 0) {
            const double a = samples[i - 1];
            const double b = samples[i];
            // Straight line between the two samples: from -100 to 300 the crossing lies 100 / 400
            // = 0.25 of a sample after the first. Whole positions would be too coarse for high
            // tones, whose periods are a few samples long.
            const double at = double(i - 1) + (b == a ? 0.0 : -a / (b - a));
            if (last >= 0)
                periods.push_back(at - last);
            last = at;
            armed = false;
        }
    }
    if (periods.size() < 3)
        return 0;
    // Puts just the median in its place, which is all that is read, instead of sorting the whole
    // list.
    std::nth_element(periods.begin(), periods.begin() + std::ptrdiff_t(periods.size() / 2), periods.end());
    const double period = periods[periods.size() / 2];
    return period > 0 ? double(rate) / period : 0;
}

// Mean magnitude as a percentage of 8192, capped at 100: a mean of 4096 gives 50. Integer division
// makes a mean below 82 come out as 0.
int pcmLevel(const int16_t *samples, size_t count)
{
    if (!samples || count == 0)
        return 0;
    int64_t sum = 0;
    for (size_t i = 0; i < count; ++i)
        sum += std::abs(int(samples[i]));
    return int(std::min<int64_t>(100, sum / int64_t(count) * 100 / 8192));
}

bool isAdtsRate(int rate)
{
    return adtsRateIndex(rate) >= 0;
}

// The frame length counts these 7 bytes too and is 13 bits wide, split 2, 8 and 3 over h[3] to
// h[5]. A payload of 200 bytes gives 207: 0 in the high bits, 25 in h[4] and 7 in the low bits.
// The longest payload that fits is 8184 bytes.
std::vector<uint8_t> adtsHeader(int rate, size_t payloadBytes)
{
    const int index = std::max(0, adtsRateIndex(rate));
    const size_t length = payloadBytes + 7;
    std::vector<uint8_t> h(7);
    h[0] = 0xFF;
    h[1] = 0xF1;                                      // MPEG-4, layer 0, no CRC
    h[2] = uint8_t((1 << 6) | (index << 2));          // AAC LC, rate index, channel count's high bit 0
    h[3] = uint8_t((1 << 6) | ((length >> 11) & 3));  // one channel, frame length
    h[4] = uint8_t((length >> 3) & 0xFF);
    h[5] = uint8_t(((length & 7) << 5) | 0x1F);  // buffer fullness 0x7FF (variable)
    h[6] = 0xFC;
    return h;
}

// The four-bit rate index straddles the two bytes, its lowest bit opening the second. 16000 Hz,
// index 8, gives 0x14 0x08; 8000 Hz, index 11, gives 0x15 0x88.
std::vector<uint8_t> aacConfig(int rate)
{
    const int index = std::max(0, adtsRateIndex(rate));
    // Object type 2 (LC), rate index, one channel.
    return {uint8_t((2 << 3) | (index >> 1)), uint8_t(((index & 1) << 7) | (1 << 3))};
}

// The mask leaves out the MPEG version bit and the bit telling that no checksum follows, so both
// kinds pass. With a checksum the header is two bytes longer.
size_t adtsHeaderLength(const uint8_t *data, size_t size)
{
    if (!data || size < 7 || data[0] != 0xFF || (data[1] & 0xF6) != 0xF0)
        return 0;
    return (data[1] & 1) ? 7 : 9;
}

std::vector<uint8_t> packAudioFrame(Codec codec, int rate, const uint8_t *payload, size_t size,
                                    int64_t timestampMs, uint32_t sequence)
{
    // Value-initialised, so fields not set below go out as zero. The header is copied as it lies
    // in memory, with the payload straight after it.
    KxFrameHeader h{};
    h.magic = kFrameMagic;
    h.version = 1;
    h.codec = codec;
    h.kind = FrameKind::Audio;
    h.fps = 25;
    h.timestampMs = timestampMs;
    h.sequence = sequence;
    h.payloadSize = uint32_t(size);
    h.audioRate = uint32_t(rate);
    std::vector<uint8_t> out(sizeof h + size);
    std::memcpy(out.data(), &h, sizeof h);
    // An empty payload may come with a null pointer, which memcpy must not be given even for no
    // bytes.
    if (size)
        std::memcpy(out.data() + sizeof h, payload, size);
    return out;
}

// ---------------------------------------------------------------------------------------------
// The channels' tone

std::shared_ptr<const EncodedTone> encodedTone(Codec codec, int rate, int hz)
{
    static std::mutex mutex;
    static std::map<std::tuple<int, int, int>, std::shared_ptr<const EncodedTone>> cache;
    // A tone of half the sample rate or more cannot be represented: at 8000 Hz, 4000 is refused.
    if (!isAudioRate(rate) || hz <= 0 || hz * 2 >= rate)
        return nullptr;
    const auto key = std::make_tuple(int(codec), rate, hz);
    // Held through the encoding as well, so two threads asking for the same new tone encode it
    // once. Entries stay for the life of the process; a failed attempt is not stored and is tried
    // again at the next call.
    std::lock_guard<std::mutex> lock(mutex);
    auto it = cache.find(key);
    if (it != cache.end())
        return it->second;
    auto tone = std::make_shared<EncodedTone>();
    tone->codec = codec;
    tone->rate = rate;
    tone->hz = hz;
    if (codec == Codec::Aac) {
        AudioEncoder encoder;
        if (!encoder.open(codec, rate))
            return nullptr;
        tone->samplesPerFrame = encoder.samplesPerFrame();
        std::vector<int16_t> block(size_t(tone->samplesPerFrame));
        // Every frame holds the same whole periods; the first frames carry the encoder's
        // start-up, the steady ones after them loop seamlessly.
        constexpr int kWarm = 6;
        constexpr int kKept = 8;
        int64_t first = 0;
        std::vector<std::vector<uint8_t>> frames;
        // An encoder may return nothing for its first blocks, so frames are counted rather than
        // blocks, and the limit of 64 ends the loop if too few ever come.
        for (int i = 0; i < 64 && int(frames.size()) < kWarm + kKept; ++i) {
            toneSamples(hz, rate, first, block.size(), block.data());
            first += int64_t(block.size());
            for (auto &f : encoder.encode(block.data(), block.size()))
                frames.push_back(std::move(f));
        }
        if (int(frames.size()) < kWarm + kKept)
            return nullptr;
        tone->frames.assign(frames.begin() + kWarm, frames.begin() + kWarm + kKept);
    } else if (codec == Codec::G711A || codec == Codec::G711U || codec == Codec::Pcm16) {
        // One frame of 40 ms is enough to loop when hz is a multiple of 25, as those of
        // channelToneHz are: 875 Hz makes 35 whole periods in it.
        tone->samplesPerFrame = rate / 25;
        std::vector<int16_t> block(size_t(tone->samplesPerFrame));
        toneSamples(hz, rate, 0, block.size(), block.data());
        std::vector<uint8_t> frame;
        if (codec == Codec::Pcm16) {
            frame.resize(block.size() * 2);
            for (size_t i = 0; i < block.size(); ++i) {
                // Low byte first whatever the host's byte order, as the decoder reads it.
                frame[2 * i] = uint8_t(uint16_t(block[i]) & 0xFF);
                frame[2 * i + 1] = uint8_t(uint16_t(block[i]) >> 8);
            }
        } else {
            frame.resize(block.size());
            for (size_t i = 0; i < block.size(); ++i)
                frame[i] = codec == Codec::G711A ? linearToAlaw(block[i]) : linearToUlaw(block[i]);
        }
        tone->frames.push_back(std::move(frame));
    } else {
        return nullptr;
    }
    cache.emplace(key, tone);
    return tone;
}

// ---------------------------------------------------------------------------------------------
// Decoding

AudioDecoder::AudioDecoder() = default;

AudioDecoder::~AudioDecoder()
{
    reset();
}

// The library's free functions accept null and set the pointers to null, so this also clears a
// half-built state and may be called repeatedly.
void AudioDecoder::reset()
{
    av_packet_free(&m_packet);
    av_frame_free(&m_frame);
    avcodec_free_context(&m_aac);
    m_aacRate = 0;
}

// One context serves both library codecs and is kept between calls, because decoding a frame
// depends on those before it. Another codec or rate starts a new one.
bool AudioDecoder::openLibrary(Codec codec, int rate)
{
    if (m_aac && (m_aacRate != rate || m_libraryCodec != codec))
        reset();
    if (m_aac)
        return true;
    const AVCodec *dec =
        avcodec_find_decoder(codec == Codec::G726 ? AV_CODEC_ID_ADPCM_G726 : AV_CODEC_ID_AAC);
    if (!dec)
        return false;
    boundLibraryAllocations();
    m_aac = avcodec_alloc_context3(dec);
    m_frame = av_frame_alloc();
    m_packet = av_packet_alloc();
    // Raw G.726 carries no description of itself, so rate, channel and bits a sample must be set
    // before opening. AAC frames bring theirs in the ADTS header.
    if (m_aac && codec == Codec::G726) {
        m_aac->sample_rate = rate;
        av_channel_layout_default(&m_aac->ch_layout, 1);
        m_aac->bits_per_coded_sample = 4;
    }
    if (!m_aac || !m_frame || !m_packet || avcodec_open2(m_aac, dec, nullptr) < 0) {
        reset();
        return false;
    }
    m_aacRate = rate;
    m_libraryCodec = codec;
    return true;
}

// Appends to out without clearing it. True means the data was accepted; the library may still have
// given no samples for it yet.
bool AudioDecoder::decode(Codec codec, int rate, const uint8_t *data, size_t size, std::vector<int16_t> &out)
{
    if (!data || size == 0 || size > kMaxAudioFrameBytes || !isAudioRate(rate))
        return false;
    switch (codec) {
        case Codec::G711A:
            for (size_t i = 0; i < size; ++i)
                out.push_back(alawToLinear(data[i]));
            return true;
        case Codec::G711U:
            for (size_t i = 0; i < size; ++i)
                out.push_back(ulawToLinear(data[i]));
            return true;
        case Codec::Pcm16:
            // A lone byte at the end is ignored.
            for (size_t i = 0; i + 1 < size; i += 2)
                out.push_back(int16_t(uint16_t(data[i]) | uint16_t(data[i + 1]) << 8));
            return true;
        case Codec::Aac:
            if (!adtsHeaderLength(data, size))
                return false;  // our AAC frames carry their header; anything else is not decoded
            break;
        case Codec::G726:
            if (rate != kG726Rate)
                return false;
            break;
        default:
            return false;
    }
    if (!openLibrary(codec, rate))
        return false;
    // The packet is allocated by the library because its decoders may read past the end of the
    // data; this adds the padding they require.
    if (av_new_packet(m_packet, int(size)) < 0)
        return false;
    std::memcpy(m_packet->data, data, size);
    const int sent = avcodec_send_packet(m_aac, m_packet);
    av_packet_unref(m_packet);
    if (sent < 0)
        return false;
    // One packet may give no frame or several, so the decoder is emptied before it is sent the
    // next.
    while (avcodec_receive_frame(m_aac, m_frame) == 0) {
        const int n = m_frame->nb_samples;
        const auto fmt = AVSampleFormat(m_frame->format);
        for (int i = 0; i < n; ++i) {
            float v = 0;
            if (fmt == AV_SAMPLE_FMT_FLTP || fmt == AV_SAMPLE_FMT_FLT) {
                // Interleaved samples are stepped over by the channel count, planar ones by 1;
                // either way the first channel alone is taken.
                const int step = fmt == AV_SAMPLE_FMT_FLT ? m_frame->ch_layout.nb_channels : 1;
                v = reinterpret_cast<const float *>(m_frame->data[0])[i * std::max(1, step)];
            } else if (fmt == AV_SAMPLE_FMT_S16P || fmt == AV_SAMPLE_FMT_S16) {
                const int step = fmt == AV_SAMPLE_FMT_S16 ? m_frame->ch_layout.nb_channels : 1;
                v = float(reinterpret_cast<const int16_t *>(m_frame->data[0])[i * std::max(1, step)]) /
                    32768.0f;
            }
            // Decoded AAC can overshoot full scale, and without the clamp the conversion to 16
            // bits would wrap into a loud click. 0.5 becomes 16384.
            out.push_back(int16_t(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f)));
        }
        av_frame_unref(m_frame);
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Encoding

AudioEncoder::AudioEncoder() = default;

AudioEncoder::~AudioEncoder()
{
    close();
}

// Samples still pending are dropped, so AAC callers who want the tail call finish first. After
// finish the encoder is already draining and refuses the null frame, which skips the loop.
void AudioEncoder::close()
{
    if (m_aac && m_packet && avcodec_send_frame(m_aac, nullptr) == 0) {
        // Drained, so that the encoder ends without frames left over.
        while (avcodec_receive_packet(m_aac, m_packet) == 0)
            av_packet_unref(m_packet);
    }
    av_packet_free(&m_packet);
    av_frame_free(&m_frame);
    avcodec_free_context(&m_aac);
    m_pending.clear();
    m_codedBytes.clear();
    m_open = false;
}

// Samples in one frame handed out: the library's own size for AAC, 40 ms for the rest (320 at 8000
// Hz). For G.726 this differs from the block the library codes.
int AudioEncoder::samplesPerFrame() const
{
    if (m_codec == Codec::Aac)
        return m_aac ? std::max(1, m_aac->frame_size) : 1024;
    return m_rate / 25;
}

// Samples the AAC encoder puts ahead of the sound, by which its output lags the input; 0 for the
// other codecs.
int AudioEncoder::delaySamples() const
{
    return m_codec == Codec::Aac && m_aac ? std::max(0, m_aac->initial_padding) : 0;
}

bool AudioEncoder::open(Codec codec, int rate)
{
    close();
    if (!isAudioRate(rate))
        return false;
    m_codec = codec;
    m_rate = rate;
    if (codec == Codec::G711A || codec == Codec::G711U || codec == Codec::Pcm16) {
        m_open = true;
        return true;
    }
    const bool g726 = codec == Codec::G726;
    // G.726 is taken at its one rate, and AAC at those with an ADTS index, since encode writes
    // that index before every packet.
    if (g726 ? rate != kG726Rate : (codec != Codec::Aac || adtsRateIndex(rate) < 0))
        return false;
    // The library's notes (its rate figures at the end of each stream) stay out of the log.
    av_log_set_level(AV_LOG_ERROR);
    const AVCodec *enc = avcodec_find_encoder(g726 ? AV_CODEC_ID_ADPCM_G726 : AV_CODEC_ID_AAC);
    if (!enc)
        return false;
    m_aac = avcodec_alloc_context3(enc);
    m_frame = av_frame_alloc();
    m_packet = av_packet_alloc();
    if (!m_aac || !m_frame || !m_packet) {
        close();
        return false;
    }
    // These are the sample layouts encode and encodeG726 fill in, and must change together with
    // them.
    m_aac->sample_fmt = g726 ? AV_SAMPLE_FMT_S16 : AV_SAMPLE_FMT_FLTP;
    m_aac->sample_rate = rate;
    av_channel_layout_default(&m_aac->ch_layout, 1);
    // At 8000 Hz, 32000 bits a second are the 4 bits a sample that AudioDecoder sets for G.726.
    m_aac->bit_rate = g726 ? 32000 : rate <= 8000 ? 24000 : 32000;
    if (!g726)
        m_aac->profile = FF_PROFILE_AAC_LOW;
    m_aac->time_base = AVRational{1, rate};
    if (avcodec_open2(m_aac, enc, nullptr) < 0) {
        close();
        return false;
    }
    m_open = true;
    return true;
}

// Calls may bring any number of samples; what does not fill a frame waits for the next call. With
// frames of 320, a first call with 500 returns one frame and keeps 180.
std::vector<std::vector<uint8_t>> AudioEncoder::encode(const int16_t *samples, size_t count)
{
    std::vector<std::vector<uint8_t>> out;
    if (!m_open || !samples)
        return out;
    m_pending.insert(m_pending.end(), samples, samples + count);
    if (m_codec == Codec::G726)
        return encodeG726();
    const size_t per = size_t(samplesPerFrame());
    size_t used = 0;
    while (m_pending.size() - used >= per) {
        const int16_t *in = m_pending.data() + used;
        // Counted before coding, so a frame the library fails on is dropped rather than tried
        // again. The samples are erased once after the loop, which keeps `in` valid meanwhile.
        used += per;
        std::vector<uint8_t> frame;
        if (m_codec == Codec::G711A || m_codec == Codec::G711U) {
            frame.resize(per);
            for (size_t i = 0; i < per; ++i)
                frame[i] = m_codec == Codec::G711A ? linearToAlaw(in[i]) : linearToUlaw(in[i]);
            out.push_back(std::move(frame));
            continue;
        }
        if (m_codec == Codec::Pcm16) {
            frame.resize(per * 2);
            for (size_t i = 0; i < per; ++i) {
                frame[2 * i] = uint8_t(uint16_t(in[i]) & 0xFF);
                frame[2 * i + 1] = uint8_t(uint16_t(in[i]) >> 8);
            }
            out.push_back(std::move(frame));
            continue;
        }
        // Lets go of the previous buffer; the count, format and layout must then be set before
        // av_frame_get_buffer, which sizes the new one from them.
        av_frame_unref(m_frame);
        m_frame->nb_samples = int(per);
        m_frame->format = AV_SAMPLE_FMT_FLTP;
        m_frame->sample_rate = m_rate;
        av_channel_layout_default(&m_frame->ch_layout, 1);
        if (av_frame_get_buffer(m_frame, 0) < 0)
            break;
        float *dst = reinterpret_cast<float *>(m_frame->data[0]);
        for (size_t i = 0; i < per; ++i)
            dst[i] = float(in[i]) / 32768.0f;
        if (avcodec_send_frame(m_aac, m_frame) < 0)
            break;
        while (avcodec_receive_packet(m_aac, m_packet) == 0) {
            std::vector<uint8_t> f = adtsHeader(m_rate, size_t(m_packet->size));
            f.insert(f.end(), m_packet->data, m_packet->data + m_packet->size);
            av_packet_unref(m_packet);
            out.push_back(std::move(f));
        }
    }
    m_pending.erase(m_pending.begin(), m_pending.begin() + std::ptrdiff_t(used));
    return out;
}

// Applies to AAC; for other codecs it returns nothing and leaves the encoder as it was.
std::vector<std::vector<uint8_t>> AudioEncoder::finish()
{
    std::vector<std::vector<uint8_t>> out;
    if (!m_open || m_codec != Codec::Aac || !m_aac)
        return out;
    const size_t per = size_t(samplesPerFrame());
    if (!m_pending.empty()) {
        // encode leaves less than a frame pending, so this fills exactly one: 300 samples waiting
        // for a frame of 1024 get 724 zeros.
        const std::vector<int16_t> silence(per - m_pending.size() % per, 0);
        out = encode(silence.data(), silence.size());
    }
    // A null frame tells the library that no more input comes, and it then releases the packets it
    // held back.
    if (avcodec_send_frame(m_aac, nullptr) == 0) {
        while (avcodec_receive_packet(m_aac, m_packet) == 0) {
            std::vector<uint8_t> f = adtsHeader(m_rate, size_t(m_packet->size));
            f.insert(f.end(), m_packet->data, m_packet->data + m_packet->size);
            av_packet_unref(m_packet);
            out.push_back(std::move(f));
        }
    }
    // A drained encoder takes no more samples, so encode returns nothing until open is called
    // again.
    m_open = false;
    return out;
}

// Leftovers are carried on both sides: samples short of a library block in m_pending, bytes short
// of a frame in m_codedBytes. A call may therefore return nothing, and a later one several frames.
std::vector<std::vector<uint8_t>> AudioEncoder::encodeG726()
{
    // The library codes blocks of its own length (about a quarter of a second); the bytes are
    // handed out in 40 ms frames (four bits a sample, so a frame ends on a whole byte).
    std::vector<std::vector<uint8_t>> out;
    const size_t block = size_t(std::max(1, m_aac->frame_size));
    size_t used = 0;
    while (m_pending.size() - used >= block) {
        av_frame_unref(m_frame);
        m_frame->nb_samples = int(block);
        m_frame->format = AV_SAMPLE_FMT_S16;
        m_frame->sample_rate = m_rate;
        av_channel_layout_default(&m_frame->ch_layout, 1);
        if (av_frame_get_buffer(m_frame, 0) < 0)
            break;
        std::memcpy(m_frame->data[0], m_pending.data() + used, block * sizeof(int16_t));
        used += block;
        if (avcodec_send_frame(m_aac, m_frame) < 0)
            break;
        while (avcodec_receive_packet(m_aac, m_packet) == 0) {
            m_codedBytes.insert(m_codedBytes.end(), m_packet->data, m_packet->data + m_packet->size);
            av_packet_unref(m_packet);
        }
    }
    m_pending.erase(m_pending.begin(), m_pending.begin() + std::ptrdiff_t(used));
    // Two samples share a byte: 320 samples make 160 bytes. From 500 coded bytes three frames are
    // taken and 20 bytes stay for the next call.
    const size_t frameBytes = size_t(samplesPerFrame()) / 2;
    size_t taken = 0;
    while (m_codedBytes.size() - taken >= frameBytes) {
        out.emplace_back(m_codedBytes.begin() + std::ptrdiff_t(taken),
                         m_codedBytes.begin() + std::ptrdiff_t(taken + frameBytes));
        taken += frameBytes;
    }
    m_codedBytes.erase(m_codedBytes.begin(), m_codedBytes.begin() + std::ptrdiff_t(taken));
    return out;
}

}  // namespace kxmedia
