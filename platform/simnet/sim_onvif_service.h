#pragma once

// The ONVIF services of one simulated camera: answers SOAP requests from the device of the
// world file (device, media, PTZ and event services), checks the WS-Security account, and
// records what clients changed in the world's journal. Network-free: the server hands it the
// request path and body. Used on the server thread only.

#include <QByteArray>
#include <QDateTime>
#include <QDomElement>
#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QVector>

#include <cstdint>

namespace kxsim {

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
    };
    Reply handle(const QByteArray &method, const QByteArray &target, const QByteArray &body);

    // Path prefixes the services live under.
    static constexpr const char *kDevicePath = "/onvif/device_service";
    static constexpr const char *kMediaPath = "/onvif/media_service";
    static constexpr const char *kPtzPath = "/onvif/ptz_service";
    static constexpr const char *kEventsPath = "/onvif/events_service";
    static constexpr const char *kSubscriptionPath = "/onvif/subscription/";
    static constexpr const char *kSnapshotPath = "/onvif/snapshot/";

private:
    struct Call {
        QString operation;
        QDomElement payload;
        QByteArray target;
    };
    using Handler = QString (OnvifService::*)(const Call &);
    static const QMap<QString, Handler> &handlers();
    static bool needsNoAccount(const QString &operation);
    bool authorised(const QDomElement &header);

    QString base() const;
    void journal(const QString &kind, const QJsonObject &detail);
    int channelOfProfile(const QString &token, bool *sub = nullptr) const;
    QString fault(const QString &subcode, const QString &reason);

    QString getSystemDateAndTime(const Call &);
    QString setSystemDateAndTime(const Call &);
    QString getNtp(const Call &);
    QString setNtp(const Call &);
    QString getDeviceInformation(const Call &);
    QString getCapabilities(const Call &);
    QString getServices(const Call &);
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
    QString getProfiles(const Call &);
    QString getStreamUri(const Call &);
    QString getSnapshotUri(const Call &);
    QString continuousMove(const Call &);
    QString ptzStop(const Call &);
    QString getPresets(const Call &);
    QString setPreset(const Call &);
    QString removePreset(const Call &);
    QString gotoPreset(const Call &);
    QString createPullPoint(const Call &);
    QString pullMessages(const Call &);
    QString renew(const Call &);
    QString unsubscribe(const Call &);
    QByteArray snapshot(const QByteArray &target, int *status);

    QString m_deviceId;
    OnvifEndpoints m_endpoints;
    int m_faultStatus = 0;  // set by fault(): the HTTP status of the answer
    // State a real camera keeps that the world file does not describe.
    qint64 m_clockOffsetSecs = 0;
    bool m_ntp = false;
    QString m_timeZone = QStringLiteral("UTC0");
    bool m_daylightSavings = false;
    QString m_ntpServer = QStringLiteral("pool.ntp.org");
    QMap<QString, QString> m_presets;  // token -> name
    int m_nextPreset = 1;
    QMap<int, uint64_t> m_subscriptions;  // id -> last event sequence seen
    int m_nextSubscription = 1;
};

}  // namespace kxsim
