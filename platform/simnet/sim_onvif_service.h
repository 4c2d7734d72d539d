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
#include <QVector>

#include <cstdint>

namespace kxsim {

struct Device;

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

    // The scopes the camera announces (discovery and GetScopes).
    static QStringList scopesOf(const Device &d);

    // Path prefixes the services live under.
    static constexpr const char *kDevicePath = "/onvif/device_service";
    static constexpr const char *kMediaPath = "/onvif/media_service";
    static constexpr const char *kPtzPath = "/onvif/ptz_service";
    static constexpr const char *kEventsPath = "/onvif/events_service";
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
    QString getScopes(const Call &);
    QString getHostname(const Call &);
    QString getUsers(const Call &);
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
    QString profileXml(const Device &d, int ch, bool sub) const;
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

    // Event service.
    QString getEventProperties(const Call &);
    QString createPullPoint(const Call &);
    QString pullMessages(const Call &);
    QString renew(const Call &);
    QString unsubscribe(const Call &);
    QString eventCapabilities() const;
    int subscriptionOf(const QByteArray &target) const;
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
    QMap<int, PtzState> m_ptz;            // channel -> PTZ state
    QMap<int, uint64_t> m_subscriptions;  // id -> last event sequence seen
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
