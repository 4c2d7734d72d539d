#include "c_single_app.h"

#include <QCryptographicHash>
#include <QDesktopWidget>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

#include <unistd.h>

CSingleApp::CSingleApp(int &argc, char **argv) : QApplication(argc, argv)
{
    const QString name = serverName();
    {
        QLocalSocket probe;
        probe.connectToServer(name, QIODevice::ReadWrite);
        if (probe.waitForConnected(500)) {
            m_bRunning = true;
            return;
        }
    }
    m_pLocalServer = new QLocalServer(this);
    // Only this user may knock: another user's start must not raise our window.
    m_pLocalServer->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_pLocalServer, &QLocalServer::newConnection, this, &CSingleApp::newLocalSocketConnection);
    if (!m_pLocalServer->listen(name)) {
        // A crashed instance leaves its socket file behind; nobody answered the probe, so it is stale.
        if (m_pLocalServer->serverError() == QAbstractSocket::AddressInUseError) {
            QLocalServer::removeServer(name);
            m_pLocalServer->listen(name);
        }
    }
}

CSingleApp::~CSingleApp()
{
    delete m_pLocalServer;
    m_pLocalServer = nullptr;
}

QString CSingleApp::serverName()
{
    return serverName(applicationFilePath(), ::getuid());
}

QString CSingleApp::serverName(const QString &programPath, uint uid)
{
    // Two clients that share the data folder (HOME/<program>) or the settings folder would write the
    // same database and files; clients with folders of their own (another HOME) do not meet. The
    // folders go into the name as a digest: a socket path is short.
    const QFileInfo program(programPath);
    const QString folders = QDir::homePath() + QLatin1Char('/') + program.completeBaseName() +
                            QLatin1Char('\n') +
                            QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    const QByteArray digest = QCryptographicHash::hash(folders.toUtf8(), QCryptographicHash::Sha1).toHex();
    return program.fileName() + QStringLiteral("-%1-").arg(uid) + QString::fromLatin1(digest.left(16));
}

void CSingleApp::newLocalSocketConnection()
{
    if (QLocalSocket *socket = m_pLocalServer->nextPendingConnection())
        socket->deleteLater();
    QWidget *window = m_pMainWindow.data();
    if (!window)
        return;
    const QRect area = QApplication::desktop()->geometry();
    window->move((area.width() - window->width()) / 2, (area.height() - window->height()) / 2);
    window->activateWindow();
    window->showNormal();
}
