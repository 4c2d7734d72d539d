#pragma once

// KXPlay: our player library. A player instance decodes the frames it is given (or reads a
// record file), draws them into a window, records them, captures pictures and reports what
// happens through plain function-pointer callbacks.
//
// Conventions of the whole library
// - Handles are opaque pointers; a null handle is a failure.
// - Functions answer KXPLAY_OK (0) on success and a negative code otherwise, unless stated.
// - Every callback receives the context pointer given at registration and runs on the
//   instance's own player thread (the decode thread), never on the GUI thread, unless stated.
//   A callback must copy what it wants to keep; buffers are valid only during the call.
// - KXPlayStopPlay and KXPlayDestroyPlayInstance are synchronous: when they return, no callback
//   of that instance runs or will run. They (and the start, talk, conversion and file-open
//   functions) must not be called from inside one of the instance's own callbacks: they answer
//   KXPLAY_ERR_FAIL there and do nothing. Other instances may be used freely from a callback.
// - Registering a callback while the instance plays is allowed; it takes effect at the next
//   frame.
// - Records passed by pointer are read during the call only (strings too).
//
// Frames accepted by KXPlayInputNetFrame are the kxmedia frame unit (kx_frame.h): a 32-byte
// KxFrameHeader followed by the payload. H.264 and H.265 video (Annex B); G.711, 16-bit PCM and
// AAC LC audio (each AAC frame with its ADTS header), its sample rate in the header's audioRate.
//
// Own record file (.lf / .rf), all integers little-endian:
//   File header, 64 bytes:
//     0   8  magic "VOVIRevu"
//     8   4  version (1)
//     12  4  header size (64)
//     16  8  begin time, microseconds since 1970-01-01 UTC (first frame; 0 while recording)
//     24  8  end time, microseconds (last frame; 0 while recording)
//     32  8  index offset: file offset of the index block (0 while recording / cut-off file)
//     40  4  frame count (0 while recording)
//     44  1  video codec (kxmedia::Codec), 45 1 frames per second, 46 2 width, 48 2 height
//     50 14  zero
//   Frames from offset 64 on, each a complete kxmedia frame unit (KxFrameHeader + payload),
//   in arrival order; the header's timestampMs is the frame time.
//   Index block at "index offset": magic "KXIX", 4-byte entry count n, then n entries of
//   16 bytes {8-byte time in microseconds, 8-byte file offset of the frame}, one per key frame.
//   A file whose header has index offset 0 (recording cut off) is read by scanning the frames
//   from offset 64; a truncated last frame is ignored.

#include <cstddef>
#include <cstdint>

extern "C" {

typedef void *KXPlayHandle;

// Native window id of the widget to draw into (QWidget::winId()); 0 for none.
typedef uintptr_t KXPlayWindowId;

// ---------------------------------------------------------------------------------------------
// Result codes

enum : int {
    KXPLAY_OK = 0,
    KXPLAY_ERR_FAIL = -1,            // refused, bad handle, bad argument, wrong state
    KXPLAY_ERR_FILE_NOT_FOUND = -2,  // file open: no such file
    KXPLAY_ERR_FILE_ACCESS = -3,     // file open: cannot be read, or not a playable file
    KXPLAY_ERR_NEED_PASSWORD = -4,   // file open: protected file, password missing or wrong
    KXPLAY_ERR_VENDOR_MP4 = -5,      // file open: MP4 of a foreign recorder family
    KXPLAY_ERR_UNKNOWN_MP4 = -6,     // file open: MP4 without a video track the player decodes
};

// KXPlayInputNetFrame while the instance's cushion is full: the frame was not taken.
// (The 32-bit pattern 0x8007000E read as a signed int.)
constexpr int KXPLAY_E_OUTOFMEMORY = static_cast<int>(0x8007000EU);

// ---------------------------------------------------------------------------------------------
// Instance kinds (argument of KXPlayCreatePlayInstance)

enum : int {
    KXPLAY_KIND_FILE = 0,    // local record files (open/list/convert/time range)
    KXPLAY_KIND_REMOTE = 1,  // remote playback fed with frames; asks for data with message 1
    KXPLAY_KIND_LIVE = 2,    // live stream fed with frames
    KXPLAY_KIND_TALK = 3,    // two-way audio
    KXPLAY_KIND_SYNC = 4,    // synchronous group of other instances
};

// Player messages (KXPlayMessageCallback)
enum : int {
    KXPLAY_MSG_NEED_DATA = 1,            // a remote playback's cushion ran low after being full
    KXPLAY_MSG_FILE_END = 11,            // a file, list or synchronous group played to its end
    KXPLAY_MSG_DECODER_FAILED = 21,      // no decoder for the stream's codec
    KXPLAY_MSG_FILE_CREATE_FAILED = 31,  // local recording: an .mp4/.avi file could not be started
    KXPLAY_MSG_FILE_WRITE_FAILED = 32,   // local recording: a write failed, recording ended
    KXPLAY_MSG_STREAM_END = 33,          // reserved: the fed stream declared its end
    KXPLAY_MSG_FISHEYE_FRAME = 34,       // first picture after start/clear, fisheye mode active
    KXPLAY_MSG_NORMAL_FRAME = 35,        // first picture after start/clear
};

// KXPlaySetPlayMode modes
enum : int {
    KXPLAY_MODE_NORMAL = 1,
    KXPLAY_MODE_FORWARD = 2,  // switch the direction to forward (speed unchanged)
    KXPLAY_MODE_PAUSE = 3,
    KXPLAY_MODE_SLOW2 = 4,
    KXPLAY_MODE_SLOW4 = 5,
    KXPLAY_MODE_SLOW8 = 6,
    KXPLAY_MODE_SLOW16 = 7,
    KXPLAY_MODE_FAST2 = 16,
    KXPLAY_MODE_FAST4 = 17,
    KXPLAY_MODE_FAST8 = 18,
    KXPLAY_MODE_FAST16 = 19,
    KXPLAY_MODE_SINGLE_FRAME = 48,  // pause and show the next frame
    KXPLAY_MODE_REVERSE = 50,       // switch the direction to reverse (speed unchanged); a remote
                                    // playback walks back over the key frames it has shown
};

// KXPlayClearFlagEx flags
enum : int {
    KXPLAY_CLEAR_DECODER = 1,  // forget the decoder state: the next picture comes from a key frame
};

// KXPlayRenderActualProportion codes
enum : int {
    KXPLAY_PROPORTION_FULL_WINDOW = 0,
    KXPLAY_PROPORTION_PICTURE = 1,
    KXPLAY_PROPORTION_4_3 = 2,
    KXPLAY_PROPORTION_16_9 = 3,
};

// ---------------------------------------------------------------------------------------------
// Callback types

// Player message (KXPLAY_MSG_...).
typedef void (*KXPlayMessageCallback)(int message, void *context);

// Overlay drawing: called once per shown picture; the callee may call the KXPlayDraw...
// functions on `player` during the call. What it draws is shown with that picture.
typedef void (*KXPlayDrawCallback)(KXPlayHandle player, void *context);

// One encoded still picture (JPEG) of the decoded video, at most five per second, with the time of
// the frame it shows (microseconds since the epoch, as the stream's frame carries it).
typedef void (*KXPlayPictureCallback)(const unsigned char *data, int length, int64_t timeUs, void *context);

// Zoom report: picture size and the shown part of the picture (pixels).
struct KXPlayZoomInfo {
    int32_t pictureWidth;
    int32_t pictureHeight;
    int32_t zoomLeft;
    int32_t zoomTop;
    int32_t zoomWidth;
    int32_t zoomHeight;
};
static_assert(sizeof(KXPlayZoomInfo) == 24, "zoom record layout");
typedef void (*KXPlayZoomCallback)(const KXPlayZoomInfo *zoom, void *context);

// KXPlayRegisterManyCallbacks: decoded picture, stream format change, audio block.
struct KXPlayDecodedFrame {
    int32_t width;
    int32_t height;
    const uint8_t *planes[3];  // Y, U, V (4:2:0)
    int32_t strides[3];
    int64_t timestampUs;  // frame time, microseconds since the epoch
};
typedef void (*KXPlayDecodedFrameCallback)(const KXPlayDecodedFrame *frame, void *context);
typedef void (*KXPlayStreamInfoCallback)(int codec, int width, int height, int fps, void *context);
typedef void (*KXPlayAudioFrameCallback)(const unsigned char *data, int length, int codec, void *context);

// Talk: one block of locally captured, encoded audio to send to the device (length first).
typedef void (*KXPlayTalkAudioCallback)(int length, const unsigned char *data, void *context);
// Talk: audio levels of the local capture and of the played device audio, 0..100.
typedef void (*KXPlayAudioDbCallback)(int recordDb, int playDb, void *context);

// File conversion progress: 0..100, 100 when the target is complete; -1 when it failed.
typedef void (*KXPlayConvertProgressCallback)(int progress, void *context);

// ---------------------------------------------------------------------------------------------
// Records

// KXPlaySetPlayWndEx options, 260 bytes, zero-filled by the caller.
#pragma pack(push, 4)
struct KXPlayRenderOptions {
    uint32_t reserved0;
    uint8_t disableHardwareDecode;  // byte 4
    uint8_t reserved[255];
};
#pragma pack(pop)
static_assert(sizeof(KXPlayRenderOptions) == 260, "render options layout");
static_assert(offsetof(KXPlayRenderOptions, disableHardwareDecode) == 4, "render options layout");

// KXPlayRegisterPictureCallback record, 272 bytes, zero-filled by the caller. Only the first
// 28 bytes are read, so callers may pass a shorter zeroed block of at least 28 bytes.
// `pictureData` (an encoded JPEG/PNG/BMP picture) is shown in the window until the first
// decoded picture; `callback` receives encoded pictures of the decoded video.
struct KXPlayPictureParam {
    KXPlayPictureCallback callback;  // 0
    void *context;                   // 8
    const void *pictureData;         // 16
    int32_t pictureLength;           // 24
    uint8_t reserved[244];
};
static_assert(sizeof(KXPlayPictureParam) == 272, "picture record layout");
static_assert(offsetof(KXPlayPictureParam, context) == 8, "picture record layout");
static_assert(offsetof(KXPlayPictureParam, pictureData) == 16, "picture record layout");
static_assert(offsetof(KXPlayPictureParam, pictureLength) == 24, "picture record layout");

// KXPlayStartlocalrecordFileEx record. The file kind follows the file name's extension:
// .lf/.rf own record file, .mp4 and .avi (remuxed, not re-encoded). `pictureName`, when not
// null or empty, receives a picture of the first key frame (format by its extension).
// When the file reaches `maxSingleFileSizeMB` megabytes (<= 0: no limit) it is closed complete
// and later frames are not written until KXPlaySwitchRecordFile names a new file.
struct KXPlayLocalRecordParam {
    const char *fileName;         // 0
    const char *pictureName;      // 8
    int32_t maxSingleFileSizeMB;  // 16
    uint8_t reserved[260];        // 20
};
static_assert(sizeof(KXPlayLocalRecordParam) == 280, "local record layout");
static_assert(offsetof(KXPlayLocalRecordParam, maxSingleFileSizeMB) == 16, "local record layout");

// One file of KXPlayNewOpenPlayFileListExV1, 1376 bytes, zero-filled by the caller.
// When beginTime/endTime (microseconds since the epoch) are non-zero only that part of the file
// is played.
struct KXPlayFileEntry {
    char path[1024];         // 0, NUL-terminated UTF-8
    uint64_t beginTime;      // 1024
    uint64_t endTime;        // 1032
    uint8_t reserved1[16];   // 1040
    char password[64];       // 1056, NUL-terminated
    uint8_t reserved2[256];  // 1120
};
static_assert(sizeof(KXPlayFileEntry) == 1376, "file entry layout");
static_assert(offsetof(KXPlayFileEntry, beginTime) == 1024, "file entry layout");
static_assert(offsetof(KXPlayFileEntry, endTime) == 1032, "file entry layout");
static_assert(offsetof(KXPlayFileEntry, password) == 1056, "file entry layout");

struct KXPlayFileList {
    KXPlayFileEntry *entries;  // 0
    int32_t count;             // 8
    uint8_t reserved[260];     // 12
};
static_assert(sizeof(KXPlayFileList) == 272, "file list layout");
static_assert(offsetof(KXPlayFileList, count) == 8, "file list layout");

// KXPlayFishControl record, 288 bytes, zero-filled by the caller.
// isMouseEvent 1: code is a mouse event (0 move, 1 wheel, 2 left down, 3 left up,
//   4 left double click, 5 right double click); value1/value2 the position as fractions of the
//   window, value3 (float) the wheel delta.
// isMouseEvent 0: code is a PTZ action (0 left, 1 right, 2 up, 3 down, 4 up left, 5 up right,
//   6 down left, 7 down right, 8 zoom in, 9 zoom out, 10 auto scan); value1 the speed,
//   value2 the zoom direction (1 in, -1 out, 0 none); start (byte at 28) 1 starts, 0 stops.
struct KXPlayFisheyeControl {
    uint32_t reserved0;     // 0
    int32_t isMouseEvent;   // 4
    uint32_t reserved1[2];  // 8
    int32_t code;           // 16
    float value1;           // 20
    float value2;           // 24
    union {
        float value3;   // 28, mouse events
        uint8_t start;  // 28, PTZ actions
    };
    uint8_t reserved2[256];  // 32
};
static_assert(sizeof(KXPlayFisheyeControl) == 288, "fisheye record layout");
static_assert(offsetof(KXPlayFisheyeControl, code) == 16, "fisheye record layout");
static_assert(offsetof(KXPlayFisheyeControl, value3) == 28, "fisheye record layout");

// KXPlayStartDualTalk audio format, five 32-bit integers.
struct KXPlayTalkAudioFormat {
    int32_t sampleRate;     // e.g. 8000
    int32_t bitsPerSample;  // 16
    int32_t audioFormat;    // 1 G.711 A-law, 10 AAC LC, 38 G.726; others treated as 1
    int32_t aecOff;         // 1: no echo cancellation
    int32_t reserved;
};
static_assert(sizeof(KXPlayTalkAudioFormat) == 20, "talk format layout");

// Overlay drawing: colour components 0..1; shapes in fractions of the picture's width/height.
struct KXPlayColor {
    float red;
    float green;
    float blue;
};
static_assert(sizeof(KXPlayColor) == 12, "colour layout");
struct KXPlayRectF {
    float left;
    float top;
    float right;
    float bottom;
};
static_assert(sizeof(KXPlayRectF) == 16, "rectangle layout");
struct KXPlayLineF {
    float x1;
    float y1;
    float x2;
    float y2;
};
static_assert(sizeof(KXPlayLineF) == 16, "line layout");
struct KXPlayCircleF {
    float centerX;
    float centerY;
    float radius;  // fraction of the picture's width
};
static_assert(sizeof(KXPlayCircleF) == 12, "circle layout");
struct KXPlayTextF {
    float x;           // left of the text
    float y;           // base line
    const char *text;  // UTF-8
};
static_assert(sizeof(KXPlayTextF) == 16, "text layout");

// ---------------------------------------------------------------------------------------------
// Library

// decodeThreads: worker threads a decoder of a picture of 1920x1080 or more may use (0: 1).
int KXPlayInitPlayLib(int decodeThreads, int flags, int reserved);
// Stops and destroys every instance still alive.
int KXPlayDeinitPlayLib(void);
// Decoding is done in software; the limit is kept and answered.
int KXPlaySetMaxHardwareDecodeNumber(int count);
int KXPlayGetMaxHardwareDecodeNumber(void);

// Playback volume of this computer, 0..100 (process-wide).
int KXPlayGetPlayVolume(void);
int KXPlaySetPlayVolume(int volume);

// ---------------------------------------------------------------------------------------------
// Instances

KXPlayHandle KXPlayCreatePlayInstance(int kind);
int KXPlayDestroyPlayInstance(KXPlayHandle player);

// Window to draw into (0: none). The player paints through a surface of its own that covers the
// widget (below the widget's own children and transparent for the mouse), on the GUI thread;
// decoding stays on the player thread. Without a QApplication nothing is drawn.
int KXPlaySetPlayWnd(KXPlayHandle player, KXPlayWindowId window);
int KXPlaySetPlayWndEx(KXPlayHandle player, KXPlayWindowId window, const KXPlayRenderOptions *options);

// Frames buffered between input and display: decoding starts once `minFrames` are queued,
// KXPlayInputNetFrame refuses frames while `maxFrames` are queued. Default 1 and 50.
int KXPlaySetCushionRange(KXPlayHandle player, int minFrames, int maxFrames);

int KXPlayStartPlay(KXPlayHandle player);
int KXPlayStopPlay(KXPlayHandle player);

// data/length: one frame unit (kx_frame.h). KXPLAY_OK taken, KXPLAY_E_OUTOFMEMORY cushion full,
// KXPLAY_ERR_FAIL malformed frame or bad handle.
int KXPlayInputNetFrame(KXPlayHandle player, const void *data, int length);
int KXPlayClearFrameBuffer(KXPlayHandle player);
int KXPlayClearFlagEx(KXPlayHandle player, int flags);
// Forgets the time base: the played time restarts from the next frame.
int KXPlayClearTime(KXPlayHandle player);

int KXPlaySetPlayMode(KXPlayHandle player, int mode, int value);
// As KXPlaySetPlayMode; value 1 keeps the frame cadence of the fed stream at speeds above 1.
int KXPlaySetPlayModeEx(KXPlayHandle player, int mode, int value);

// Time of the picture shown last, microseconds since the epoch; 0 before the first picture.
uint64_t KXPlayGetPlayedTime(KXPlayHandle player);

// ---------------------------------------------------------------------------------------------
// Callback registration (null callback unregisters)

int KXPlaySetCallbackMessageEx(KXPlayHandle player, KXPlayMessageCallback callback, void *context);
int KXPlayRegisterSdkwrapperDrawCallback(KXPlayHandle player, KXPlayDrawCallback callback, void *context);
int KXPlaySetZoomCallback(KXPlayHandle player, KXPlayZoomCallback callback, void *context);
int KXPlayRegisterPictureCallback(KXPlayHandle player, const KXPlayPictureParam *param);
int KXPlayRegisterManyCallbacks(KXPlayHandle player, void *context, KXPlayDecodedFrameCallback decoded,
                                KXPlayStreamInfoCallback streamInfo, KXPlayAudioFrameCallback audio);

// ---------------------------------------------------------------------------------------------
// Sound. While an instance's sound is open its audio frames are decoded and played through the
// desktop's audio server (PulseAudio or PipeWire's PulseAudio service): a live stream as it comes,
// in step with its pictures; recorded sound (remote and file playback) at the normal speed only,
// forward, when the picture of its time is shown. Without an audio server nothing is played and
// the state is kept and answered; KXPlayIsSoundAvailable tells which.

// 1 when an audio server answers (asked once per process), else 0.
int KXPlayIsSoundAvailable(void);
// Plays a sound file once (an alarm sound): RIFF WAVE of 8- or 16-bit PCM, A-law or u-law, mono
// or stereo, 8 to 48 kHz, at most 16 MiB. Answers its id (> 0), or 0 without an audio server or
// for a file that cannot be played. Any thread.
int64_t KXPlayPlaySoundFile(const char *path);
// 1 while the sound of that id plays, else 0.
int KXPlayIsSoundFilePlaying(int64_t id);
int KXPlayStopSoundFile(int64_t id);
// exclusive 1: closes the sound of every other instance.
int KXPlayOpenSound(KXPlayHandle player, int exclusive = 0, int reserved = 0);
int KXPlayCloseSound(KXPlayHandle player, int reserved1 = 0, int reserved2 = 0);
int KXPlayIsSoundOpen(KXPlayHandle player);
// Volume of one instance, 0..100; KXPlayGetVolume answers -1 for a bad handle.
int KXPlaySetVolume(KXPlayHandle player, int volume, int reserved = 0);
int KXPlayGetVolume(KXPlayHandle player);

// Talk (instances of KXPLAY_KIND_TALK): device audio arrives through KXPlayInputNetFrame; it is
// played while the talk runs and its level measured. The default audio input is captured in 40 ms
// blocks at the format's rate and goes out through the talk callback encoded as the format asks:
// G.711 A-law blocks of 40 ms, AAC LC frames of 1024 samples each with its ADTS header (format
// 10), or G.726 at 32 kbit/s and 8 kHz whatever the rate asked (format 38: 160-byte blocks of
// 40 ms, the earlier sample in the high half of each byte; the coder works in blocks of a quarter
// second, so they come in bursts). Without an input the blocks are silence at the same pace.
// Levels (capture, played) once a second.
int KXPlayRegisterSetDualCallback(KXPlayHandle player, KXPlayTalkAudioCallback callback, void *context);
int KXPlayRegisterSetAudioDbCallback(KXPlayHandle player, KXPlayAudioDbCallback callback, void *context);
int KXPlayStartDualTalk(KXPlayHandle player, const KXPlayTalkAudioFormat *format);
int KXPlayStopDualTalk(KXPlayHandle player);

// ---------------------------------------------------------------------------------------------
// Pictures and local recording

// Picture of the frame shown last; format by extension .jpg/.jpeg, .bmp, .png (else -1).
int KXPlayCapturePicture(KXPlayHandle player, const char *path);
int KXPlayStartlocalrecordFileEx(KXPlayHandle player, const KXPlayLocalRecordParam *param);
// beginTime/endTime (may be null): time of the first and last frame written, microseconds.
int KXPlayStoplocalrecord(KXPlayHandle player, uint64_t *beginTime, uint64_t *endTime);
// Closes the current file and goes on in `fileName` (from the next key frame).
int KXPlaySwitchRecordFile(KXPlayHandle player, const char *fileName, int reserved1, int reserved2);

// ---------------------------------------------------------------------------------------------
// Rendering controls

int KXPlayRenderActualProportion(KXPlayHandle player, int proportion);
// Size of the decoded picture; 0 x 0 before the first picture.
int KXPlayGetPlayPicSize(KXPlayHandle player, int *width, int *height);
// Shows only this part of the picture (pixels); a degenerate area shows the whole picture.
int KXPlayAdjustViewArea(KXPlayHandle player, int left, int right, int top, int bottom);
// mode: fisheye display combination; 0 the plain circle. Answers 0.
int KXPlaySetFisheyeMode(KXPlayHandle player, int mode, int reserved);
int KXPlayFishControl(KXPlayHandle player, const KXPlayFisheyeControl *control);

// Overlay drawing, see KXPlayDrawCallback. KXPlaySetColor sets the colour of later shapes.
int KXPlaySetColor(KXPlayHandle player, const KXPlayColor *color);
int KXPlayDrawRect(KXPlayHandle player, const KXPlayRectF *rect, int lineWidth, int reserved = 0);
int KXPlayDrawLine(KXPlayHandle player, const KXPlayLineF *line, int lineWidth, int reserved = 0);
int KXPlayDrawSolidRect(KXPlayHandle player, const KXPlayRectF *rect, int alpha, int reserved = 0);
int KXPlayDrawHollowCircle(KXPlayHandle player, const KXPlayCircleF *circle, int lineWidth, int reserved = 0);
int KXPlayDrawText(KXPlayHandle player, const KXPlayTextF *text, int pixelSize, int reserved = 0);
// Keeps an encoded picture (PNG/JPEG/BMP) for overlays; answers its id (> 0), or 0.
int64_t KXPlayUploadPicture(KXPlayHandle player, const void *data, int length, int reserved1 = 0,
                            int reserved2 = 0);
int KXPlayDrawPicture(KXPlayHandle player, int64_t pictureId, const KXPlayRectF *rect, float alpha);
int KXPlayDeletePicture(KXPlayHandle player, int64_t pictureId, int reserved = 0);

// ---------------------------------------------------------------------------------------------
// Files (instances of KXPLAY_KIND_FILE). Own record files, and .mp4/.avi files with H.264 or
// H.265 video. Open answers KXPLAY_OK or a file code (-2 ... -6).

int KXPlayOpenPlayFile(KXPlayHandle player, const char *path);
int KXPlayNewOpenPlayFileListExV1(KXPlayHandle player, const KXPlayFileList *list);
int KXPlayClosePlayFile(KXPlayHandle player);
// Span of the opened file or list, microseconds since the epoch.
int KXPlayGetPlayFileTimeRange(KXPlayHandle player, uint64_t *beginTime, uint64_t *endTime);
// Jumps to the key frame at or before `timeUs`.
int KXPlaySetCurPlayedTimeEX(KXPlayHandle player, uint64_t timeUs);
// Jumps to key frame `keyFrameIndex` (0 first) of file `fileIndex` of the list; reserved: 0.
int KXPlaySeekByKeyFrameIndex(KXPlayHandle player, int fileIndex, int keyFrameIndex, int reserved);

// Converts an own record file (or any playable file) to .mp4 or .avi (by the target's
// extension) without re-encoding; runs on the instance's thread and reports progress.
int KXPlayConvertFileStart(KXPlayHandle player, const char *sourcePath, const char *targetPath, void *context,
                           KXPlayConvertProgressCallback progress);
int KXPlayConvertFileStop(KXPlayHandle player);

// ---------------------------------------------------------------------------------------------
// Synchronous play (instances of KXPLAY_KIND_SYNC). Members keep their own windows; the group
// clock drives them: start, mode and seek of the group act on every member. A member belongs to
// at most one group.

int KXPlayAddSyncPlayInstance(KXPlayHandle syncPlayer, KXPlayHandle member);
int KXPlayDelSyncPlayInstance(KXPlayHandle syncPlayer, KXPlayHandle member);

}  // extern "C"
