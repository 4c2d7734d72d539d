#pragma once

// Two ONVIF devices behind one address and port (an encoder or a gateway with several devices behind
// one port), as a WS-Discovery answerer on 127.0.0.1: each probe is answered twice, each device with
// its own endpoint reference, name and device service address.

#include "ws_discovery.h"

#include <QHostAddress>
#include <QNetworkDatagram>
#include <QUdpSocket>

#include <functional>

namespace kxtest {

class TwinAnswerer {
public:
    // `serviceAddress(n)`: the device service address of device 1 or 2.
    explicit TwinAnswerer(std::function<QString(int)> serviceAddress)
        : m_serviceAddress(std::move(serviceAddress))
    {
        m_socket.bind(QHostAddress(QHostAddress::LocalHost), 0);
        QObject::connect(&m_socket, &QUdpSocket::readyRead, &m_socket, [this] { answer(); });
    }
    bool bound() const { return m_socket.state() == QAbstractSocket::BoundState; }
    quint16 port() const { return m_socket.localPort(); }
    static QString endpoint(int device)
    {
        return QStringLiteral("urn:uuid:0000000%1-behind-one-port").arg(device);
    }
    static QString name(int device) { return QStringLiteral("Twin%1").arg(device); }

private:
    void answer()
    {
        while (m_socket.hasPendingDatagrams()) {
            const QNetworkDatagram probe = m_socket.receiveDatagram();
            QString id;
            QStringList types;
            if (!kxsoap::readProbe(probe.data(), &id, &types))
                continue;
            for (int device = 1; device <= 2; ++device)
                m_socket.writeDatagram(
                    kxsoap::probeMatchMessage(id, endpoint(device),
                                              {QStringLiteral("onvif://www.onvif.org/name/") + name(device)},
                                              m_serviceAddress(device)),
                    probe.senderAddress(), quint16(probe.senderPort()));
        }
    }

    std::function<QString(int)> m_serviceAddress;
    QUdpSocket m_socket;
};

}  // namespace kxtest
