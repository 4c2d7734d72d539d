#pragma once

#include <QApplication>
#include <QPointer>

class QLocalServer;

// The application object; only one client runs per executable file name, user and data folder. A
// later start with the same folders finds the running one on a local socket, which then brings its
// main window to the front; a start with other folders (another HOME) is another client and runs.
class CSingleApp : public QApplication {
    Q_OBJECT
public:
    CSingleApp(int &argc, char **argv);
    ~CSingleApp() override;

    // The socket name of this executable for the current user and the data and settings folders this
    // process uses: the local socket namespace is shared by every user and every run on the machine.
    static QString serverName();
    // The same for another program file or another user of the machine, with this process's folders.
    static QString serverName(const QString &programPath, uint uid);

    bool m_bRunning = false;
    QPointer<QWidget> m_pMainWindow;

private slots:
    void newLocalSocketConnection();

private:
    QLocalServer *m_pLocalServer = nullptr;
};
