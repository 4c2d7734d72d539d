#include "frame_units.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/buffer.h>
}

#include <cstring>
#include <utility>

namespace kxplay {

FrameUnit::~FrameUnit()
{
    av_buffer_unref(&m_buffer);
}

FrameUnit::FrameUnit(FrameUnit &&other) noexcept
    : m_buffer(std::exchange(other.m_buffer, nullptr)), m_size(std::exchange(other.m_size, 0))
{
}

FrameUnit &FrameUnit::operator=(FrameUnit &&other) noexcept
{
    if (this != &other) {
        av_buffer_unref(&m_buffer);
        m_buffer = std::exchange(other.m_buffer, nullptr);
        m_size = std::exchange(other.m_size, 0);
    }
    return *this;
}

const uint8_t *FrameUnit::data() const
{
    return m_buffer ? m_buffer->data : nullptr;
}

FrameUnitPool::~FrameUnitPool()
{
    for (AVBufferRef *&b : m_buffers)
        av_buffer_unref(&b);
}

size_t FrameUnitPool::buffers() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_buffers.size();
}

FrameUnit FrameUnitPool::copy(const void *data, size_t size)
{
    if (!data || size == 0 || size > size_t(INT32_MAX) - AV_INPUT_BUFFER_PADDING_SIZE)
        return FrameUnit();
    const size_t needed = size + AV_INPUT_BUFFER_PADDING_SIZE;
    AVBufferRef *chosen = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The buffers are taken in turn, so the oldest, the one most likely let go of, is
        // looked at first.
        for (size_t n = 0; n < m_buffers.size() && !chosen; ++n) {
            const size_t i = (m_next + n) % m_buffers.size();
            AVBufferRef *&b = m_buffers[i];
            if (av_buffer_get_ref_count(b) != 1)
                continue;
            if (size_t(b->size) < needed) {
                // Room to spare, so that frames a little larger do not make it again.
                AVBufferRef *larger = av_buffer_alloc(needed + needed / 4);
                if (!larger)
                    return FrameUnit();
                av_buffer_unref(&b);
                b = larger;
            }
            chosen = b;
            m_next = (i + 1) % m_buffers.size();
        }
        if (!chosen && m_buffers.size() < kMaxBuffers) {
            chosen = av_buffer_alloc(needed + needed / 4);
            if (!chosen)
                return FrameUnit();
            m_buffers.push_back(chosen);
            m_next = 0;
        }
        // Its own reference while the pool's lock is held: no other caller takes it now.
        if (chosen)
            chosen = av_buffer_ref(chosen);
    }
    if (!chosen) {
        chosen = av_buffer_alloc(needed);
        if (!chosen)
            return FrameUnit();
    }
    std::memcpy(chosen->data, data, size);
    std::memset(chosen->data + size, 0, AV_INPUT_BUFFER_PADDING_SIZE);
    return FrameUnit(chosen, size);
}

}  // namespace kxplay
