#pragma once

// Audio of the streams: G.711 A-law and u-law, 16-bit PCM, AAC LC (each frame with its ADTS
// header, so that a frame decodes on its own) and G.726 at 32 kbit/s (talk), the tone every
// simulated channel sends, and the measure of a tone's frequency that tells which channel is heard.

#include "kx_frame.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

struct AVCodecContext;
struct AVFrame;
struct AVPacket;

namespace kxmedia {

inline bool isAudioCodec(Codec c)
{
    return c == Codec::G711A || c == Codec::G711U || c == Codec::Pcm16 || c == Codec::Aac || c == Codec::G726;
}

// G.726 is used at 8 kHz, 32 kbit/s: 40 ms are 160 bytes.
constexpr int kG726Rate = 8000;

// Sample rate of an audio frame (0 in older files: 8000).
inline int audioRateOf(const KxFrameHeader &h)
{
    return h.audioRate == 0 ? 8000 : int(h.audioRate);
}

// Rates the audio of our streams may have; anything else is refused before it is decoded.
inline bool isAudioRate(int rate)
{
    return rate >= 8000 && rate <= 48000;
}

// G.711 (ITU-T G.711 segment tables).
uint8_t linearToAlaw(int16_t sample);
int16_t alawToLinear(uint8_t code);
uint8_t linearToUlaw(int16_t sample);
int16_t ulawToLinear(uint8_t code);

// The tone of a simulated channel: a multiple of 125 Hz, so that every 8 ms holds whole periods
// at 8 and 16 kHz (each 40 ms block and each AAC frame is the same picture of the wave).
int channelToneHz(int channel);
// Samples [first, first + count) of a sine of `hz` at `rate`, amplitude a quarter of full scale.
void toneSamples(int hz, int rate, int64_t first, size_t count, int16_t *out);

// Frequency of a tone in mono samples (the median span between rising zero crossings, with a
// little hysteresis); 0 when the samples are (nearly) silent.
double toneFrequency(const int16_t *samples, size_t count, int rate);
// Mean amplitude of mono samples as 0..100.
int pcmLevel(const int16_t *samples, size_t count);

// Whether AAC at `rate` can be told in an ADTS header (one of its standard rates).
bool isAdtsRate(int rate);
// The longest raw AAC frame an ADTS header can carry (its length field counts 13 bits).
constexpr size_t kMaxAdtsPayload = 8191 - 7;
// The ADTS header of one AAC LC mono frame of `payloadBytes` raw bytes at `rate`.
std::vector<uint8_t> adtsHeader(int rate, size_t payloadBytes);
// The two-byte AudioSpecificConfig of AAC LC mono at `rate` (the containers' codec data).
std::vector<uint8_t> aacConfig(int rate);
// Length of the ADTS header at the start of `data` (7 or 9), or 0 when there is none.
size_t adtsHeaderLength(const uint8_t *data, size_t size);

// The encoded tone of a channel at one codec and rate, made once per process: G.711 in 40 ms
// frames, AAC in frames of 1024 samples. Frame i of the stream (i counted from the epoch) is
// frames[i % size]. Null when the codec cannot be made.
struct EncodedTone {
    Codec codec = Codec::G711A;
    int rate = 8000;
    int hz = 500;
    int samplesPerFrame = 320;
    std::vector<std::vector<uint8_t>> frames;
};
std::shared_ptr<const EncodedTone> encodedTone(Codec codec, int rate, int hz);

// Header + payload of one audio frame.
std::vector<uint8_t> packAudioFrame(Codec codec, int rate, const uint8_t *payload, size_t size,
                                    int64_t timestampMs, uint32_t sequence);

// Decodes audio frames of any of our codecs into mono 16-bit samples. Not thread-safe; one per stream.
class AudioDecoder {
public:
    AudioDecoder();
    ~AudioDecoder();
    AudioDecoder(const AudioDecoder &) = delete;
    AudioDecoder &operator=(const AudioDecoder &) = delete;
    // Appends the samples of one frame to `out`; false for a frame that cannot be decoded.
    bool decode(Codec codec, int rate, const uint8_t *data, size_t size, std::vector<int16_t> &out);
    void reset();

private:
    bool openLibrary(Codec codec, int rate);
    // The library's decoder of AAC or G.726 (whose state runs from frame to frame).
    AVCodecContext *m_aac = nullptr;
    AVFrame *m_frame = nullptr;
    AVPacket *m_packet = nullptr;
    int m_aacRate = 0;
    Codec m_libraryCodec = Codec::Aac;
};

// Encodes mono 16-bit samples into frames of one codec: G.711 and G.726 (8 kHz only) in 40 ms
// frames, AAC in frames of 1024 samples with their ADTS header. Not thread-safe.
class AudioEncoder {
public:
    AudioEncoder();
    ~AudioEncoder();
    AudioEncoder(const AudioEncoder &) = delete;
    AudioEncoder &operator=(const AudioEncoder &) = delete;
    bool open(Codec codec, int rate);
    Codec codec() const { return m_codec; }
    int rate() const { return m_rate; }
    int samplesPerFrame() const;
    // Samples the encoder puts in front of the input (AAC's priming): its first frames carry them.
    int delaySamples() const;
    // Takes samples; answers the frames that became complete.
    std::vector<std::vector<uint8_t>> encode(const int16_t *samples, size_t count);
    // Ends the input (AAC): the samples still held, made up to a whole frame with silence, and
    // what the coder keeps back come out. The encoder is opened again before it takes more.
    std::vector<std::vector<uint8_t>> finish();

private:
    void close();
    std::vector<std::vector<uint8_t>> encodeG726();
    Codec m_codec = Codec::G711A;
    int m_rate = 8000;
    bool m_open = false;
    std::vector<int16_t> m_pending;
    // G.726: the library codes whole blocks of its own size; its bytes are handed out in 40 ms frames.
    std::vector<uint8_t> m_codedBytes;
    AVCodecContext *m_aac = nullptr;
    AVFrame *m_frame = nullptr;
    AVPacket *m_packet = nullptr;
};

}  // namespace kxmedia
