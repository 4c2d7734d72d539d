/*
 * Serves the simulated cameras and logs the ONVIF adapter in to them. startLoggedIn() runs the
 * whole path: world, servers, session, then a wait for the status that the adapter reports to the
 * probe.
 */
#include "onvif_test_support.h"

#include "onvif_world.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace onviftest {

bool startWorld(kxsim::OnvifServers &servers, QString *error)
{
    kxsim::WorldControl &world = kxsim::WorldControl::instance();
    if (!world.loadJson(onvifWorld(), error))
        return false;
    // Cleared between loading and serving, so that the journal starts empty when the cameras come
    // up.
    world.clearJournal();
    return servers.start(error);
}

QByteArray loginJson(int port, const QString &password, const QString &address)
{
    const QJsonObject login{
        {"ip or id", address}, {"media port", port}, {"user", "admin"}, {"password", password}};
    return QJsonDocument(login).toJson(QJsonDocument::Compact);
}

int AdapterSession::login(const QByteArray &json)
{
    VendorLoginParams params;
    params.session = connection;
    params.json = json.constData();
    params.statusCallback = &hiktest::Probe::onStatus;
    params.alarmMessageCallback = &hiktest::Probe::onAlarm;
    // The callbacks get the address of this probe, so the session must stay where it is in memory
    // while connected.
    params.user = &probe;
    return onvifLogin(&params);
}

bool AdapterSession::loginAndWait(const QByteArray &json)
{
    return login(json) == 0 && QTest::qWaitFor([&] { return probe.statuses().contains("success"); }, 10000);
}

AdapterSession::~AdapterSession()
{
    // The body runs before the members are destroyed, so the probe still exists while the
    // connection is taken down.
    onvifDestroyConnection(connection);
}

bool startLoggedIn(kxsim::OnvifServers &servers, std::unique_ptr<AdapterSession> &session, QString *error)
{
    if (!startWorld(servers, error))
        return false;
    session = std::make_unique<AdapterSession>();
    if (session->loginAndWait(loginJson(servers.servicePort("cam"))))
        return true;
    *error = QStringLiteral("the camera did not log in");
    return false;
}

QByteArray compact(const QJsonObject &o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

QJsonObject lastJournal(const QString &kind)
{
    const QVector<kxsim::JournalEntry> j = kxsim::WorldControl::instance().journal(kind);
    // An empty object means that the journal has no entry of this kind.
    return j.isEmpty() ? QJsonObject() : j.last().detail;
}

}  // namespace onviftest
