// Fuzz target: the file readers of the player (our record files and .mp4/.avi files): the input
// is a whole file, opened by its content as a user's file would be, then read to its end, sought
// by time and by key frame, with its times and progress asked as the player asks them.

#include "frame_source.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <cstddef>
#include <cstdint>
#include <unistd.h>
#include <vector>

namespace {

// One file of this process, rewritten for each input.
const QString &inputPath()
{
    static const QString path =
        QDir::temp().filePath(QStringLiteral("kx-fuzz-media-%1.bin").arg(qint64(getpid())));
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QFile file(inputPath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(reinterpret_cast<const char *>(data), qint64(size));
    file.close();
    kxmedia::OpenResult result = kxmedia::OpenResult::Ok;
    std::unique_ptr<kxmedia::FrameSource> source = kxmedia::FrameSource::open(inputPath(), &result);
    if (!source)
        return 0;
    const int64_t begin = source->beginUs();
    const int64_t end = source->endUs();
    std::vector<uint8_t> frame;
    for (int i = 0; i < 256 && source->readNext(frame); ++i) {
        if (!kxmedia::isValidFrame(frame.data(), frame.size()))
            __builtin_trap();
        (void)source->progress();
    }
    source->seekToTime(begin);
    source->seekToTime(end);
    source->seekToTime(INT64_MAX);
    source->seekToTime(INT64_MIN);
    for (int k = 0; k < source->keyFrameCount() && k < 4; ++k)
        source->seekToKeyFrame(k);
    source->seekToKeyFrame(-1);
    source->readNext(frame);
    (void)source->fps();
    (void)source->progress();
    return 0;
}
