#pragma once

// The answers and requests the remote parameter dialog exchanges with an ONVIF camera, and the
// reading of a query answer into them.

#include <QJsonObject>
#include <QString>

#include <cstdint>

// "BaseParam".
struct RemoteBaseParam {
    QString DeviceName;
    QString SoftwareVer;
    QString HardwareVer;
    QString SerialNumberEX;
    QString IpAddr;
    qint32 WebPort = 0;
    QString MacAddr;
};

// "LiveParam": the on-screen display. Positions are top-left corners in a 704 x 576 space.
struct RemoteLiveParam {
    QString ChnName;
    qint32 DateMode = 0;  // 0 "MM/dd/yyyy", 1 "yyyy-MM-dd", 2 "dd/MM/yyyy", 3 "yyyy/MM/dd"
    qint32 TimeMode = 0;  // 0 24-hour clock, 1 12-hour clock
    qint32 ShowDateTimeFlag = 0;
    qint32 ShowChnNameFlag = 0;
    qint32 ChnNamePosX = 0;
    qint32 ChnNamePosY = 0;
    qint32 DateTimePosX = 0;
    qint32 DateTimePosY = 0;
};

// "NetworkParam".
struct RemoteNetworkParam {
    QString NetMask;
    QString IPAddr;
    qint32 EnableDHCP = 0;
    qint32 NetworkMode = 0;
    QString dns1;
    QString GateWay;
    qint32 WebPort = 0;
    qint32 Port = 0;
};

// "GeneralParam"; every integer is kept truncated to its width.
struct RemoteGeneralParam {
    QString TimeZone;
    quint8 DateTimeType = 0;
    quint8 DaylightSavings = 0;
    quint16 SyncTime = 0;
    qint32 Year = 0;
    quint8 Month = 0;
    quint8 Day = 0;
    quint8 Hour = 0;
    quint8 Second = 0;
    quint8 Minute = 0;
    quint8 HostMode = 0;
    QString NTPServer;
};

// Readers of the "data" object of an answer; missing members read as empty or 0.
RemoteBaseParam *readBaseParam(const QJsonObject &data);
RemoteLiveParam *readLiveParam(const QJsonObject &data);
RemoteNetworkParam *readNetworkParam(const QJsonObject &data);
RemoteGeneralParam *readGeneralParam(const QJsonObject &data);

// The members of the "LiveParam" set request (besides "type").
void writeLiveParam(const RemoteLiveParam &param, QJsonObject &request);
// The members of the "GeneralParam" set request (besides "type").
void writeGeneralParam(const RemoteGeneralParam &param, QJsonObject &request);
