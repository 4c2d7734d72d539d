#pragma once

// Puts RGB32 pictures into native X windows straight from shared memory (MIT-SHM), on an X
// connection of its own. A picture converted into such an image by a player thread reaches the
// screen without being copied into the window's backing store first: the X server reads it
// from the shared memory, as it reads the backing store itself.
//
// Only for 24-bit TrueColor windows whose pixels are 32 bits, least significant byte first
// (QImage::Format_RGB32 as it lies in memory); anything else keeps Qt's painting.

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QSize>

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace kxplay {

class DirectPut {
public:
    // The process's instance, or null when pictures cannot be put straight here: not on X11,
    // no MIT-SHM (a remote server), a screen that is not 24 bits in 32, or turned off.
    static DirectPut *instance();
    // Turns the straight path on or off for the surfaces made from now on (on by default).
    static void setEnabled(bool enabled);

    // An RGB32 image of `size` in memory the X server reads; a plain image when that fails.
    // Any thread.
    QImage makeImage(QSize size);
    // True when `image` lies in memory made by makeImage (a copy detached from it does not).
    bool isShared(const QImage &image) const;
    // True when `window` exists on this connection and takes the images as they are.
    bool accepts(uintptr_t window);
    // Queues `image` at `at` in `window`; false (nothing queued) when it is not shared. Any
    // thread; the image must not be written again before awaitRead() says it has been read.
    // No completion event is asked for: a reply to a later request says the server read it.
    bool put(uintptr_t window, const QImage &image, QPoint at);
    // Queues a black fill of `region` in `window` (nothing for an empty one).
    void fill(uintptr_t window, const QRegion &region);
    // Sends what was queued, behind a request whose reply tells that the puts before it were read.
    void flush();
    // Returns once the server has read every put of `image` (at once, as a rule: a picture put
    // 40 ms ago has long been shown). Reads from the server only when the puts of `image` are
    // not known to be read yet. Errors of puts that found their window gone are dropped.
    void awaitRead(const QImage &image);
    // Returns once the server has handled every request sent or queued so far (a round trip).
    void sync();

    // A thread that puts pictures of many streams in one turn (a decoding pool's worker) holds a
    // Batch for that turn: puts on that thread are then sent once, when `flushBatch` is called
    // or the Batch ends, instead of after each picture.
    class Batch {
    public:
        Batch();
        ~Batch();
        Batch(const Batch &) = delete;
        Batch &operator=(const Batch &) = delete;
    };
    // Sends the puts this thread queued in its Batch (nothing outside one or with none queued).
    static void flushBatch();
    // Sends the puts queued by this thread, at once outside a Batch; within one, at its flush.
    // Either way at most once a display refresh (kSendInterval): puts queued sooner after the
    // last sending are sent when that interval is over, by a thread of the connection.
    void flushSoon();
    static constexpr std::chrono::microseconds kSendInterval{1000000 / 60};
    // The sendings of players' puts so far (flushBatch, flushSoon), for measures.
    uint64_t sendings() const;

    struct Connection;
    struct Segment;

    ~DirectPut();

private:
    explicit DirectPut(std::shared_ptr<Connection> connection);
    // Sends now, or has the sender thread send once kSendInterval has passed since the last.
    void sendPaced();
    void sender(std::shared_ptr<Connection> connection);
    static void releaseSegment(void *info);
    // Waits for the reply of the first fence sent after request `seq` (`latest`: of a new fence
    // behind every request sent so far).
    void waitHandled(uint32_t seq, bool latest);

    std::shared_ptr<Connection> m_connection;
};

}  // namespace kxplay
