#pragma once

#include <QApplication>
#include <QPointer>

class QLocalServer;

// The application object; only one client runs per executable file name and user. A later start
// finds the running one on a local socket, which then brings its main window to the front.
class CSingleApp : public QApplication {
    Q_OBJECT
public:
    CSingleApp(int &argc, char **argv);
    ~CSingleApp() override;

    // The socket name of this executable for the current user: the local socket namespace is shared
    // by every user of the machine.
    static QString serverName();

    bool m_bRunning = false;
    QPointer<QWidget> m_pMainWindow;

private slots:
    void newLocalSocketConnection();

private:
    QLocalServer *m_pLocalServer = nullptr;
};
