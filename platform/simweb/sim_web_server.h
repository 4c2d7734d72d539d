#pragma once

// The web servers of the simulated world's devices: one HTTP server per device on 127.0.0.1 (a port
// the system chooses), all on one thread of their own. Each serves the device's web API (login with
// HTTP Digest handing out a session cookie and a CSRF token, logout, JSON requests that need both)
// and, for ONVIF cameras, the firmware upload ("/upgrade", HTTP Digest, the whole image as the body).
// The ports are published through kxsim::WorldControl::localWebPort, so the tunnels and the
// cameras' upgrade answers name them.

#include <QObject>
#include <QString>

#include <memory>

namespace kxsimweb {

// The first line of a firmware image the cameras take: "KXFW " and the version, then a newline.
QByteArray firmwareImage(const QString &version, int payloadBytes = 4096);

class DeviceWebService : public QObject {
    Q_OBJECT
public:
    explicit DeviceWebService(QObject *parent = nullptr);
    ~DeviceWebService() override;

    // True when every device of the world got its server.
    bool isListening() const;
    // The port of a device's server; 0 when it has none.
    int port(const QString &deviceId) const;

    // Tests: how long a web login lasts (default 10 minutes), and ending every login of a device now.
    void setSessionLifetimeMs(int ms);
    void expireSessions(const QString &deviceId);
    // Tests: the device hands every login of it a new token, so the clients' tokens are wrong.
    void replaceTokens(const QString &deviceId);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

}  // namespace kxsimweb
