#include "remoteconfig/remote_param_records.h"

namespace {

QString text(const QJsonObject &o, const char *key)
{
    return o.value(QLatin1String(key)).toString();
}

// An integer member given as a number or as decimal text; anything else is 0.
qint64 integer(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isDouble())
        return qint64(v.toDouble());
    if (v.isString())
        return v.toString().toLongLong();
    if (v.isBool())
        return v.toBool() ? 1 : 0;
    return 0;
}

}  // namespace

RemoteBaseParam *readBaseParam(const QJsonObject &data)
{
    auto *p = new RemoteBaseParam;
    p->DeviceName = text(data, "DeviceName");
    p->SoftwareVer = text(data, "SoftwareVer");
    p->HardwareVer = text(data, "HardwareVer");
    p->SerialNumberEX = text(data, "SerialNumberEX");
    p->IpAddr = text(data, "IpAddr");
    p->WebPort = qint32(integer(data, "WebPort"));
    p->MacAddr = text(data, "MacAddr");
    return p;
}

RemoteLiveParam *readLiveParam(const QJsonObject &data)
{
    auto *p = new RemoteLiveParam;
    p->ChnName = text(data, "ChnName");
    p->DateMode = qint32(integer(data, "DateMode"));
    p->TimeMode = qint32(integer(data, "TimeMode"));
    p->ShowDateTimeFlag = qint32(integer(data, "ShowDateTimeFlag"));
    p->ShowChnNameFlag = qint32(integer(data, "ShowChnNameFlag"));
    p->ChnNamePosX = qint32(integer(data, "ChnNamePosX"));
    p->ChnNamePosY = qint32(integer(data, "ChnNamePosY"));
    p->DateTimePosX = qint32(integer(data, "DateTimePosX"));
    p->DateTimePosY = qint32(integer(data, "DateTimePosY"));
    return p;
}

RemoteNetworkParam *readNetworkParam(const QJsonObject &data)
{
    auto *p = new RemoteNetworkParam;
    p->NetMask = text(data, "NetMask");
    p->IPAddr = text(data, "IPAddr");
    p->EnableDHCP = qint32(integer(data, "EnableDHCP"));
    p->NetworkMode = qint32(integer(data, "NetworkMode"));
    p->dns1 = text(data, "dns1");
    p->GateWay = text(data, "GateWay");
    p->WebPort = qint32(integer(data, "WebPort"));
    p->Port = qint32(integer(data, "Port"));
    return p;
}

RemoteGeneralParam *readGeneralParam(const QJsonObject &data)
{
    auto *p = new RemoteGeneralParam;
    p->TimeZone = text(data, "TimeZone");
    p->DateTimeType = quint8(integer(data, "DateTimeType"));
    p->DaylightSavings = quint8(integer(data, "DaylightSavings"));
    p->SyncTime = quint16(integer(data, "SyncTime"));
    p->Year = qint32(integer(data, "Year"));
    p->Month = quint8(integer(data, "Month"));
    p->Day = quint8(integer(data, "Day"));
    p->Hour = quint8(integer(data, "Hour"));
    p->Second = quint8(integer(data, "Second"));
    p->Minute = quint8(integer(data, "Minute"));
    p->HostMode = quint8(integer(data, "HostMode"));
    p->NTPServer = text(data, "NTPServer");
    return p;
}

void writeLiveParam(const RemoteLiveParam &param, QJsonObject &request)
{
    request.insert("ChnName", param.ChnName);
    request.insert("DateMode", param.DateMode);
    request.insert("TimeMode", param.TimeMode);
    request.insert("ShowDateTimeFlag", param.ShowDateTimeFlag);
    request.insert("ShowChnNameFlag", param.ShowChnNameFlag);
    request.insert("DateTimePosX", param.DateTimePosX);
    request.insert("DateTimePosY", param.DateTimePosY);
    request.insert("ChnNamePosX", param.ChnNamePosX);
    request.insert("ChnNamePosY", param.ChnNamePosY);
}

void writeGeneralParam(const RemoteGeneralParam &param, QJsonObject &request)
{
    request.insert("TimeZone", param.TimeZone);
    request.insert("DateTimeType", param.DateTimeType);
    request.insert("DaylightSavings", param.DaylightSavings);
    request.insert("SyncTime", param.SyncTime);
    request.insert("Year", param.Year);
    request.insert("Month", param.Month);
    request.insert("Day", param.Day);
    request.insert("Hour", param.Hour);
    request.insert("Minute", param.Minute);
    request.insert("Second", param.Second);
    request.insert("HostMode", param.HostMode);
    request.insert("NTPServer", param.NTPServer);
}
