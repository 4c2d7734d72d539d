#pragma once

// The ONVIF services of one simulated camera: answers SOAP requests from the device of the world
// file (device, media, PTZ and event services) in the order the schemas give, checks the account
// (WS-Security UsernameToken with digest or text password, or HTTP Digest with its 401 challenge;
// a replayed nonce is refused), and records what clients changed in the world's journal.
// Network-free: the server hands it the parsed HTTP request. Used on the server thread only.
// The operations live in one file per service (sim_onvif_device/media/ptz/events.cpp).

#include "http_message.h"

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

namespace kxsim {

struct Channel;
struct Device;
struct StreamSpec;

// The media configurations of a channel as the first media service describes them (shared by the
// media service and the profiles clients make).
QString sourceConfigurationXml(const Channel &c, int ch, const char *element);
QString encoderConfigurationXml(const StreamSpec &s, int ch, bool sub, const char *element);
// The microphone of a channel with sound and the encoder of its sound track as the RTSP stream
// sends it (empty for a channel without sound); `media2` for the second media service's form.
QString audioSourceConfigurationXml(const Channel &c, int ch, const char *element);
QString audioEncoderConfigurationXml(const Channel &c, int ch, const char *element, bool media2 = false);

struct OnvifEndpoints {
    int httpPort = 0;
    int rtspPort = 0;
};

class OnvifService {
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
    struct Notification {
        QUrl consumer;
        QByteArray body;
    };
    QVector<Notification> takeNotifications();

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
    struct Call {
        QString operation;
        QDomElement payload;
        QByteArray target;
    };
    using Handler = QString (OnvifService::*)(const Call &);
    static const QMap<QString, Handler> &handlers();
    static bool needsNoAccount(const QString &operation);

    // Account checks: the result of looking at a request's credentials.
    enum class Auth { Granted, Challenge, Stale, Refused };
    Auth checkDigest(const QByteArray &authorization, const QByteArray &method, const QByteArray &target);
    Auth checkToken(const QDomElement &header);
    bool accountOk(const QString &user, QString *password) const;
    Reply challenge(bool stale);
    void refusedLogin(const QString &user);

    QString base() const;
    void journal(const QString &kind, const QJsonObject &detail);
    int channelOfProfile(const QString &token, bool *sub = nullptr) const;
    bool hasPtz() const;
    // A fault answer; the HTTP status follows its code (Sender 400, Receiver 500).
    QString fault(const QString &subcode, const QString &reason, bool receiver = false);
    QString noSuchProfile();
    QString noSuchConfiguration();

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

    // Profiles that clients make (sim_onvif_profiles.cpp): empty at first, then given the
    // configurations of the camera's channels one by one. The camera's own profiles ("ch<N>_main",
    // "ch<N>_sub") are fixed: they cannot be deleted and keep their configurations.
    struct MadeProfile {
        QString token;
        QString name;
        int sourceChannel = -1;   // "vs<N>"
        int encoderChannel = -1;  // "ve<N>_main" or "ve<N>_sub"
        bool encoderSub = false;
        int ptzChannel = -1;  // "ptz<N>"
    };
    MadeProfile *madeProfile(const QString &token);
    QString madeProfileXml(const Device &d, const MadeProfile &p, const char *element) const;
    // The profile of a call as a made one (fixed profiles read as one with their configurations);
    // false with the fault in `error` when there is none.
    bool profileOfCall(const Call &c, MadeProfile *profile, QString *error);
    QString createProfile(const Call &);
    QString deleteProfile(const Call &);
    template <int kind>
    QString addConfiguration(const Call &);
    template <int kind>
    QString removeConfiguration(const Call &);
    QString addOtherConfiguration(const Call &);
    QString removeOtherConfiguration(const Call &);
    QString getCompatibleVideoSourceConfigurations(const Call &);
    QString getCompatibleVideoEncoderConfigurations(const Call &);
    QString getCompatibleNone(const Call &);
    QString getCompatiblePtzConfigurations(const Call &);
    QString getGuaranteedEncoders(const Call &);
    QString setSynchronizationPoint(const Call &);
    QByteArray snapshot(const QByteArray &target, int *status);

    // PTZ service.
    struct PtzPosition {
        double pan = 0;
        double tilt = 0;
        double zoom = 0;
    };
    struct PtzPreset {
        QString name;
        PtzPosition position;
    };
    struct PtzState {
        PtzPosition position;
        PtzPosition home;  // the centre until a client sets another
        bool moving = false;
        QMap<QString, PtzPreset> presets;  // token -> preset
        int nextPreset = 1;
    };
    int ptzChannel(const Call &c, QString *error);
    QVector<int> ptzChannels() const;
    // The PTZ channel a token names (prefix and channel number), or -1.
    int ptzChannelNamed(const QString &token, const char *prefix) const;
    // The operations on the PTZ channel of a call's profile are reached through this, which answers
    // the fault of a profile without PTZ.
    using PtzOperation = QString (OnvifService::*)(const Call &, int ch);
    template <PtzOperation operation>
    QString onPtzChannel(const Call &c)
    {
        QString error;
        const int ch = ptzChannel(c, &error);
        return ch < 0 ? error : (this->*operation)(c, ch);
    }
    QString getNodes(const Call &);
    QString getNode(const Call &);
    QString getConfigurations(const Call &);
    QString getConfiguration(const Call &);
    QString getConfigurationOptions(const Call &);
    QString getStatus(const Call &, int ch);
    QString absoluteMove(const Call &c, int ch);
    QString relativeMove(const Call &c, int ch);
    QString continuousMove(const Call &c, int ch);
    QString gotoHomePosition(const Call &, int ch);
    QString setHomePosition(const Call &, int ch);
    QString ptzStop(const Call &, int ch);
    QString getPresets(const Call &, int ch);
    QString setPreset(const Call &c, int ch);
    QString removePreset(const Call &c, int ch);
    QString gotoPreset(const Call &c, int ch);
    QString ptzCapabilities() const;
    QString nodeXml(int ch) const;
    static QString ptzConfigurationXml(int ch, const char *element);
    void movedTo(int ch, const char *operation, const PtzPosition &to);

    // Second media service (sim_onvif_media2.cpp).
    QString media2Capabilities() const;
    QString media2Profiles(const Call &);
    QString media2SourceConfigurations(const Call &);
    QString media2EncoderConfigurations(const Call &);
    QString media2StreamUri(const Call &);
    QString media2SnapshotUri(const Call &);

    // Imaging service (sim_onvif_imaging.cpp).
    struct ImagingState {
        double brightness = 50;
        double saturation = 50;
        double contrast = 50;
        double sharpness = 50;
        bool autoFocus = true;
        double focus = 0.5;      // 0 near .. 1 far
        double focusSpeed = 0;   // of a continuous move, -1 .. 1
        qint64 moveSinceMs = 0;  // when the focus was last brought up to date while moving
    };
    // The state of a call's video source, brought up to now; null with the fault in `error`.
    ImagingState *imagingOf(const Call &c, QString *error);
    QString imagingCapabilities() const;
    QString getImagingSettings(const Call &);
    QString setImagingSettings(const Call &);
    QString getImagingOptions(const Call &);
    QString getMoveOptions(const Call &);
    QString imagingMove(const Call &);
    QString imagingStatus(const Call &);
    QString imagingStop(const Call &);

    // Event service.
    QString getEventProperties(const Call &);
    QString createPullPoint(const Call &);
    QString subscribe(const Call &);
    // The notification messages of the events after `seq` (at most `limit`), moving `seq` on.
    QString notificationsSince(uint64_t *seq, int limit) const;
    QString pullMessages(const Call &);
    QString renew(const Call &);
    QString unsubscribe(const Call &);
    QString eventCapabilities() const;
    int subscriptionOf(const QByteArray &target) const;
    // A new subscription from the latest event on (the oldest gives way when there are too many).
    int openSubscription();
    // The answer of a pull with the events since the subscription's last one (at most `limit`);
    // `found` tells whether it holds any.
    QString pullAnswer(int subscription, int limit, bool *found);

    QString m_deviceId;
    OnvifEndpoints m_endpoints;
    int m_faultStatus = 0;  // set by fault(): the HTTP status of the answer
    // State a real camera keeps that the world file does not describe.
    qint64 m_clockOffsetSecs = 0;
    bool m_ntp = false;
    QString m_timeZone = QStringLiteral("UTC0");
    bool m_daylightSavings = false;
    QString m_ntpServer = QStringLiteral("pool.ntp.org");
    QStringList m_configurableScopes;  // set by clients, announced after the fixed ones
    bool m_discoverable = true;
    QString m_hostname;  // set by a client; empty: the name the camera is made with
    QVector<MadeProfile> m_madeProfiles;
    QMap<int, PtzState> m_ptz;            // channel -> PTZ state
    QMap<int, ImagingState> m_imaging;    // channel -> picture settings and focus
    QMap<int, uint64_t> m_subscriptions;  // id -> last event sequence seen
    QMap<int, QUrl> m_pushConsumers;      // id -> where its events go (base notification)
    int m_nextSubscription = 1;
    // HTTP Digest nonces handed out (nonce -> time given, highest nonce count used), and the
    // WS-Security nonces seen within the token window, oldest first: both bounded.
    struct DigestNonce {
        qint64 issuedMs = 0;
        quint32 lastCount = 0;
    };
    QHash<QByteArray, DigestNonce> m_digestNonces;
    QQueue<QByteArray> m_digestOrder;
    QHash<QByteArray, qint64> m_tokenNonces;
    QQueue<QByteArray> m_tokenOrder;
};

}  // namespace kxsim
