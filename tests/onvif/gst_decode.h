#pragma once

// Decoding an RTSP stream with GStreamer's own client (rtspsrc, depayloader, parser, decoder) for
// the tests: how many pictures came out and what GStreamer complained about.

#include <QString>
#include <QStringList>

#include <atomic>

namespace gsttest {

struct GstDecodeResult {
    bool available = false;  // the elements exist on this machine
    int pictures = 0;        // decoded, at most the number asked for
    QStringList problems;    // errors and warnings of the pipeline
};

// Reads H.264 from `url` (TCP or UDP) until `pictures` were decoded, an error, or `timeoutMs`.
GstDecodeResult gstDecodeH264(const QString &url, bool udp, int pictures, int timeoutMs,
                              const std::atomic<bool> *cancel);

}  // namespace gsttest
