#pragma once

#include "frame_source.h"
#include "kxplay.h"

#include <cstdint>
#include <memory>

namespace kxplay {

// One file of a file playback, with the stretch of it to play.
struct FileItem {
    KXPlayFileEntry entry{};
    std::unique_ptr<kxmedia::FrameSource> source;
    int64_t begin = 0;
    int64_t end = 0;
};

}  // namespace kxplay
