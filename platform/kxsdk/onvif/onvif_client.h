#pragma once

// The SOAP calls of an ONVIF device as our library makes them: each call is one blocking HTTP
// exchange (time-limited) signed with a fresh WS-Security UsernameToken, and each answer goes
// through the bounded readers of onvif_answers.h. The object is a value: copies are independent
// and may be used on different threads.

#include "onvif_answers.h"
#include "onvif_http.h"

#include <QString>
#include <QVector>

#include <atomic>

namespace kxonvif {

// Unreachable: no connection or no answer; NotReady: an answer that is not SOAP (an error page, a
// device still starting); Refused: a SOAP fault or an answer out of bounds.
enum class CallStatus { Ok, Unreachable, NotAuthorized, Refused, NotReady };

struct CallResult {
    CallStatus status = CallStatus::Ok;
    QString error;
    // NotAuthorized because the device asks for the password in clear (HTTP Basic), which is never sent.
    bool clearPasswordAsked = false;
    bool ok() const { return status == CallStatus::Ok; }
};

class OnvifClient {
public:
    OnvifClient() = default;
    // `devicePath`: where the device service is at host:port (empty: the usual path); devices behind
    // one address and port (an encoder, a gateway) each have their own.
    OnvifClient(const QString &host, int port, const QString &user, const QString &password,
                const QByteArray &devicePath = QByteArray());

    void setCancel(const std::atomic<bool> *cancel) { m_cancel = cancel; }
    const QString &host() const { return m_host; }
    int port() const { return m_port; }
    const QString &user() const { return m_user; }
    const QString &password() const { return m_password; }
    const kxsoap::ServiceAddresses &services() const { return m_services; }

    // Device service. The clock call needs no account and sets the offset the tokens use.
    CallResult readClock(kxsoap::DateTimeSettings *out);
    CallResult readServices();  // capabilities, then services
    CallResult deviceInformation(kxsoap::DeviceInformation *out) const;
    CallResult network(kxsoap::NetworkSettings *out) const;
    CallResult setNetwork(const kxsoap::NetworkSettings &wanted, const kxsoap::NetworkSettings &now) const;
    CallResult ntp(kxsoap::DateTimeSettings *out) const;
    // Time source, daylight saving and time zone; the clock itself only for a manual source.
    CallResult setClock(const kxsoap::DateTimeSettings &want) const;
    CallResult reboot() const;
    CallResult factoryDefault() const;

    // Media service.
    CallResult profiles(QVector<kxsoap::MediaProfile> *out) const;
    CallResult streamUri(const QString &profile, bool udp, QString *uri) const;
    CallResult snapshotUri(const QString &profile, QString *uri) const;

    // PTZ service; velocities in [-1, 1].
    CallResult continuousMove(const QString &profile, double pan, double tilt, double zoom) const;
    CallResult stop(const QString &profile) const;
    CallResult presets(const QString &profile, QVector<kxsoap::PtzPreset> *out) const;
    CallResult setPreset(const QString &profile, const QString &name, const QString &token,
                         QString *newToken) const;
    CallResult removePreset(const QString &profile, const QString &token) const;
    CallResult gotoPreset(const QString &profile, const QString &token) const;

    // Imaging service of a video source: its picture values with their ranges (Refused when the
    // device has no imaging service), and a change of those marked present in `want`.
    CallResult imaging(const QString &videoSource, kxsoap::ImagingValues *out) const;
    CallResult setImaging(const QString &videoSource, const kxsoap::ImagingValues &want) const;

    // Event service: a pull-point subscription.
    CallResult subscribe(QString *address) const;
    CallResult pull(const QString &address, QVector<kxsoap::EventMessage> *out) const;
    CallResult unsubscribe(const QString &address) const;

    // A plain download with the account (snapshots).
    CallResult download(const QString &url, QByteArray *body, QByteArray *contentType) const;

private:
    // Sends a body to a service address; `answer` gets the HTTP body of a 2xx/4xx/5xx answer.
    CallResult call(const QString &address, const QString &body, bool signedCall, QByteArray *answer,
                    const QString &extraHeader = QString()) const;
    // A signed call whose answer `parse` reads (answer body, error) -> success.
    template <class Parse>
    CallResult ask(const QString &address, const QString &body, Parse parse,
                   const QString &extraHeader = QString()) const;
    CallResult checked(const CallResult &transport, bool parsed, const kxsoap::AnswerError &error) const;
    // RemovePreset or GotoPreset of a preset token on a profile.
    CallResult presetCall(const char *operation, const QString &profile, const QString &token) const;
    // The service address as the device named it (the device's own for an empty one), and the same
    // path at the address we reach the device at; a named address found unreachable before is
    // replaced by the second at once.
    bool targetOf(const QString &address, HttpTarget *target, HttpTarget *fallback) const;
    // Sends with the account and the cancel flag.
    HttpResult exchange(const HttpTarget &target, const HttpTarget &fallback, HttpRequestSpec spec) const;

    QString m_host;
    int m_port = 80;
    QString m_user;
    QString m_password;
    qint64 m_clockOffsetSecs = 0;  // device clock - our clock
    kxsoap::ServiceAddresses m_services;
    const std::atomic<bool> *m_cancel = nullptr;
};

}  // namespace kxonvif
