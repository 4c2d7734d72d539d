// A helper process for the media tests: writes frames of the test clip into an .mp4 or .avi file
// with the container writer, one every 10 ms, and prints "written <n>" once frame n is on disk; it
// never closes the file, and stops on its own after 3000 frames (a test kills it long before).
//   media_write_child <file>
#include "container_writer.h"
#include "encoded_stream.h"

#include <QCoreApplication>
#include <QThread>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2)
        return 2;
    kxmedia::StreamSpec spec;
    spec.label = QStringLiteral("KILL");
    spec.width = 320;
    spec.height = 240;
    spec.fps = 25;
    spec.loopSeconds = 2;
    auto clip = kxmedia::encodedClip(spec);
    if (!clip)
        return 3;
    kxmedia::ContainerWriter writer;
    if (!writer.open(QString::fromLocal8Bit(argv[1])))
        return 4;
    const int64_t startMs = 1700000000000LL;
    for (uint32_t i = 0; i < 3000; ++i) {
        const std::vector<uint8_t> frame =
            kxmedia::packFrame(*clip, i % clip->frames.size(), startMs + int64_t(i) * 40, i);
        if (!writer.write(frame.data(), frame.size()))
            return 5;
        std::printf("written %u\n", i + 1);
        std::fflush(stdout);
        QThread::msleep(10);
    }
    return 0;
}
