#pragma once

// Frame units fed to a player, kept in buffers that are used again from one frame to the next
// and handed to the decoder by reference: a fed frame is copied once, into a free buffer of its
// player's pool, and the decoder reads it where it lies.

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

struct AVBufferRef;

namespace kxplay {

// One frame unit in a reference-counted buffer, followed by the zeroed bytes the decoder may
// read past its end.
class FrameUnit {
public:
    FrameUnit() = default;
    FrameUnit(AVBufferRef *buffer, size_t size) : m_buffer(buffer), m_size(size) {}
    ~FrameUnit();
    FrameUnit(FrameUnit &&other) noexcept;
    FrameUnit &operator=(FrameUnit &&other) noexcept;
    FrameUnit(const FrameUnit &) = delete;
    FrameUnit &operator=(const FrameUnit &) = delete;

    bool isNull() const { return m_buffer == nullptr; }
    const uint8_t *data() const;
    size_t size() const { return m_size; }
    // The buffer holding it, for a packet that refers to it.
    AVBufferRef *buffer() const { return m_buffer; }

private:
    AVBufferRef *m_buffer = nullptr;
    size_t m_size = 0;
};

// A player's buffers for its fed frames. A buffer is taken again once nothing refers to it any
// more (the queue, the decoder and reverse play's history have let go of it), and grows when a
// frame does not fit. Any thread.
class FrameUnitPool {
public:
    // Buffers kept for use again at most; a frame fed while all of them are held gets a
    // buffer of its own.
    static constexpr size_t kMaxBuffers = 64;

    FrameUnitPool() = default;
    ~FrameUnitPool();
    FrameUnitPool(const FrameUnitPool &) = delete;
    FrameUnitPool &operator=(const FrameUnitPool &) = delete;

    // A copy of `size` bytes at `data`; null when memory ran out.
    FrameUnit copy(const void *data, size_t size);

    // Buffers the pool holds now (for tests).
    size_t buffers() const;

private:
    mutable std::mutex m_mutex;
    std::vector<AVBufferRef *> m_buffers;  // each holds one reference of its own
    size_t m_next = 0;                     // where the search for a free buffer starts
};

}  // namespace kxplay
