// The record of one device found by a LAN or ONVIF search.
#pragma once

#include <QJsonObject>
#include <QString>

struct DEV_INFO_S {
    QString ip;
    QString originalIp;
    QString p2pId;
    QString macAddress;
    QString dns1;
    QString dns2;
    QString deviceVersion;
    QString deviceName;
    QString netmask;
    QString gateway;
    QString userName;
    QString password;
    QString networkMode;
    quint16 mediaPort = 0;
    quint16 webPort = 0;
    quint16 deviceKind = 0;
    qint32 channelCount = 0;
    qint32 analogChannelCount = 0;
    quint64 deviceType = 0;
    // ONVIF: the path of the device service at ip and mediaPort ("service address") and the endpoint
    // reference; devices behind one address and port (an encoder, a gateway) differ only in these.
    QString servicePath;
    QString endpointReference;

    // Fills the record from one search result of the device layer (its JSON text). The device type
    // is read from "device type ull" as an exact integer (a number or a decimal text), never through
    // a double; a value that is not one leaves 0.
    static DEV_INFO_S fromSearchResult(const QByteArray &json);
};

// Whether two search answers are the same device: the same address with the same port, or the same
// address with the same MAC. A MAC counts only when the device gave one: ONVIF answers carry none, and
// an encoder or gateway answers for several devices at one address, each on a port of its own, or
// on one port with an endpoint reference and a device service path each (those that both answers
// give must be the same).
bool sameFoundDevice(const DEV_INFO_S &a, const DEV_INFO_S &b);
