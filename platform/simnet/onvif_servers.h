#pragma once

// The simulated world's ONVIF cameras as network services on this machine: for every device of
// protocol "onvif" an HTTP port with its ONVIF services and an RTSP port with its channels'
// encoded video, all on 127.0.0.1, plus one UDP port answering WS-Discovery probes sent to it.
// A device that the world takes off line stops answering (connections are closed, streams end)
// until it is back. Threads: one Qt thread for HTTP and discovery, one GLib thread for RTSP.

#include <QMap>
#include <QString>

#include <memory>

namespace kxsim {

class OnvifServers {
public:
    OnvifServers();
    ~OnvifServers();
    OnvifServers(const OnvifServers &) = delete;
    OnvifServers &operator=(const OnvifServers &) = delete;

    // Serves the ONVIF devices of the loaded world; false with a message when a port or the
    // RTSP server could not be opened.
    bool start(QString *error = nullptr);
    // Closes every port; waits for both threads.
    void stop();

    // The port a device's media services name for its streams instead of its own RTSP port (a test's
    // own RTSP server on 127.0.0.1 in the camera's place); takes effect at the next start.
    void nameStreamPort(const QString &deviceId, int port);

    int servicePort(const QString &deviceId) const;  // 0 when not served
    int rtspPort(const QString &deviceId) const;
    // The RTSP server of a device: TEARDOWN requests it was sent, sessions it holds now.
    int rtspTeardowns(const QString &deviceId) const;
    int rtspSessions(const QString &deviceId) const;
    int discoveryPort() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

}  // namespace kxsim
