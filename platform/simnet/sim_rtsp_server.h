#pragma once

// RTSP for the simulated ONVIF cameras with the GStreamer RTSP server: one server per device on
// 127.0.0.1, one mount per channel and stream ("/ch0/main", "/ch0/sub") fed from the channel's
// encoded loop at its frame rate, digest authentication with the device's accounts. Runs its own
// GLib main loop thread.

#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>

namespace kxsim {

class RtspServers {
public:
    RtspServers();
    ~RtspServers();
    // Opens a server for each device; false with a message when GStreamer or a port fails.
    bool start(const QStringList &deviceIds, QString *error);
    void stop();
    int port(const QString &deviceId) const;
    // TEARDOWN requests the device's server was sent, and the sessions it holds now.
    int teardowns(const QString &deviceId) const;
    int sessions(const QString &deviceId) const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

}  // namespace kxsim
