// Fixtures of the ONVIF adapter tests: the two cameras of the ONVIF world served on 127.0.0.1,
// login texts for them, and a connection of the adapter logged in to one of them.
#pragma once

#include "hik_test_support.h"
#include "onvif_servers.h"

#include "vendors/onvif/onvif_api.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <memory>

namespace onviftest {

// Loads the ONVIF world and serves its cameras ("cam" with PTZ, "cam2" H.265 without).
bool startWorld(kxsim::OnvifServers &servers, QString *error);
QByteArray loginJson(int port, const QString &password = "pw", const QString &address = "127.0.0.1");

// A connection of the adapter; login() waits for "success".
struct AdapterSession {
    OnvifHandle connection = onvifCreateConnection();
    hiktest::Probe probe;
    int login(const QByteArray &json);
    bool loginAndWait(const QByteArray &json);
    ~AdapterSession();
};

QByteArray compact(const QJsonObject &o);

// The world served and a session logged in to its camera "cam"; false with a message otherwise.
bool startLoggedIn(kxsim::OnvifServers &servers, std::unique_ptr<AdapterSession> &session, QString *error);

// The last journal entry of a kind, as JSON.
QJsonObject lastJournal(const QString &kind);

}  // namespace onviftest
