#pragma once

// The ONVIF services of one simulated camera: answers SOAP requests from the device of the world
// file (device, media, PTZ and event services) in the order the schemas give, checks the account
// (WS-Security UsernameToken with digest or text password, or HTTP Digest with its 401 challenge;
// a replayed nonce is refused), and records what clients changed in the world's journal.
// Network-free: the server hands it the parsed HTTP request. Used on the server thread only.
// The device and media services are its own (sim_onvif_device/media.cpp); the profiles clients make
// and the PTZ, second media, imaging and event services are parts it holds, each with its
// state, handed the shared part (OnvifCore).

#include "http_message.h"
#include "sim_onvif_accounts.h"
#include "sim_onvif_core.h"
#include "sim_onvif_events.h"
#include "sim_onvif_imaging.h"
#include "sim_onvif_media2.h"
#include "sim_onvif_profiles.h"
#include "sim_onvif_ptz.h"

#include <QByteArray>
#include <QDateTime>
#include <QDomElement>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QPair>
#include <QQueue>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVector>

#include <cstdint>
#include <functional>

namespace kxsim {

class OnvifService : private OnvifCore {
public:
    OnvifService(const QString &deviceId, const OnvifEndpoints &endpoints);

    struct Reply {
        int status = 200;
        QByteArray contentType = "application/soap+xml; charset=utf-8";
        QByteArray body;
        QList<QPair<QByteArray, QByteArray>> headers;
        // A PullMessages that found no event yet: the server asks resumePull() again until it
        // answers or the wait (milliseconds) is over.
        int waitMs = 0;
        int pullSubscription = 0;
        int pullLimit = 0;
    };
    Reply handle(const kxsoap::HttpMessage &request);
    // The answer of a waiting pull once events came, or the empty answer when `last`; false while
    // it goes on waiting.
    bool resumePull(const Reply &waiting, bool last, Reply *answer);

    // Events for the clients that subscribed with an address of their own (base notification): one
    // Notify message per subscription with news, taken once. The server sends them.
    using Notification = OnvifNotification;
    QVector<Notification> takeNotifications() { return m_events.takeNotifications(); }

    // The scopes the camera is made with (discovery and GetScopes), and with them those its clients
    // added; whether it answers discovery probes (its discovery mode).
    static QStringList scopesOf(const Device &d);
    QStringList announcedScopes() const;
    bool discoverable() const { return m_discoverable; }

    // Path prefixes the services live under.
    static constexpr const char *kDevicePath = "/onvif/device_service";
    static constexpr const char *kMediaPath = "/onvif/media_service";
    static constexpr const char *kPtzPath = "/onvif/ptz_service";
    static constexpr const char *kEventsPath = "/onvif/events_service";
    static constexpr const char *kImagingPath = "/onvif/imaging_service";
    static constexpr const char *kMedia2Path = "/onvif/media2_service";
    static constexpr const char *kSubscriptionPath = "/onvif/subscription/";
    static constexpr const char *kSnapshotPath = "/onvif/snapshot/";
    // The realm of HTTP Digest.
    static constexpr const char *kRealm = "Simulated camera";

private:
    using Call = OnvifCall;
    using MadeProfile = OnvifMadeProfile;
    using Handler = std::function<QString(OnvifService &, const Call &)>;
    // An operation of one of the service parts below.
    template <typename Part>
    static Handler on(Part OnvifService::*part, QString (Part::*operation)(const Call &))
    {
        return [part, operation](OnvifService &s, const Call &c) { return (s.*part.*operation)(c); };
    }
    // An operation on the PTZ channel of a call's profile.
    template <OnvifPtzService::PtzOperation operation>
    static Handler onPtz()
    {
        return on(&OnvifService::m_ptz, &OnvifPtzService::onPtzChannel<operation>);
    }
    static const QMap<QString, Handler> &handlers();
    static bool needsNoAccount(const QString &operation);

    using Auth = OnvifAccounts::Auth;
    Reply challenge(bool stale);

    // Device service.
    QString getSystemDateAndTime(const Call &);
    QString setSystemDateAndTime(const Call &);
    QString getNtp(const Call &);
    QString setNtp(const Call &);
    QString getDeviceInformation(const Call &);
    QString getCapabilities(const Call &);
    QString getServices(const Call &);
    QString getServiceCapabilities(const Call &);
    QString getWsdlUrl(const Call &);
    QString getScopes(const Call &);
    QString setScopes(const Call &);
    QString addScopes(const Call &);
    QString removeScopes(const Call &);
    QString getDiscoveryMode(const Call &);
    QString setDiscoveryMode(const Call &);
    QString getHostname(const Call &);
    QString setHostname(const Call &);
    QString getUsers(const Call &);
    QString createUsers(const Call &);
    QString setUser(const Call &);
    QString deleteUsers(const Call &);
    // The scope items of a request (ScopeItem or Scopes elements), or a fault in `error`.
    QStringList scopeItems(const Call &c, QString *error);
    // Takes the configurable scopes and writes them to the journal.
    void setConfigurableScopes(const QStringList &scopes);
    QString getNetworkInterfaces(const Call &);
    QString setNetworkInterfaces(const Call &);
    QString getDns(const Call &);
    QString setDns(const Call &);
    QString getGateway(const Call &);
    QString setGateway(const Call &);
    QString getNetworkProtocols(const Call &);
    QString setNetworkProtocols(const Call &);
    QString systemReboot(const Call &);
    QString factoryDefault(const Call &);
    QString deviceCapabilities() const;

    // Media service.
    QString getProfiles(const Call &);
    QString getProfile(const Call &);
    QString getVideoSources(const Call &);
    QString getAudioSources(const Call &);
    QString getAudioSourceConfigurations(const Call &);
    QString getAudioEncoderConfigurations(const Call &);
    QString getAudioSourceConfiguration(const Call &);
    QString getAudioEncoderConfiguration(const Call &);
    QString getAudioSourceConfigurationOptions(const Call &);
    QString getAudioEncoderConfigurationOptions(const Call &);
    QString setAudioSourceConfiguration(const Call &);
    QString setAudioEncoderConfiguration(const Call &);
    QString getVideoSourceConfigurations(const Call &);
    QString getVideoSourceConfiguration(const Call &);
    QString getVideoSourceConfigurationOptions(const Call &);
    QString getVideoEncoderConfigurations(const Call &);
    QString getVideoEncoderConfiguration(const Call &);
    QString getVideoEncoderConfigurationOptions(const Call &);
    QString getStreamUri(const Call &);
    QString getSnapshotUri(const Call &);
    QString mediaCapabilities() const;
    QString profileXml(const Device &d, int ch, bool sub, const char *element = "trt:Profiles") const;

    QByteArray snapshot(const QByteArray &target, int *status);

    OnvifAccounts m_accounts{*this};
    OnvifMadeProfiles m_profiles{*this};
    OnvifPtzService m_ptz{*this};
    OnvifMedia2Service m_media2{*this};
    OnvifImagingService m_imaging{*this};
    OnvifEventService m_events{*this};
    // State a real camera keeps that the world file does not describe.
    qint64 m_clockOffsetSecs = 0;
    bool m_ntp = false;
    QString m_timeZone = QStringLiteral("UTC0");
    bool m_daylightSavings = false;
    QString m_ntpServer = QStringLiteral("pool.ntp.org");
    QStringList m_configurableScopes;  // set by clients, announced after the fixed ones
    bool m_discoverable = true;
    QString m_hostname;  // set by a client; empty: the name the camera is made with
};

}  // namespace kxsim
