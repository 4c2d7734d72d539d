#include "shell_services.h"

#include "kxnet.h"
#include "kxonvif.h"
#include "kxplay.h"
#include "playview/play_surface.h"
#include "widgets/sound_output.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>

namespace kxshell {

namespace {
bool &netPlayReleased()
{
    static bool released = false;
    return released;
}

bool &onvifReleased()
{
    static bool released = false;
    return released;
}

// A desktop entry's Exec value: the path in double quotes, with the characters the format reserves
// inside quotes escaped.
QString quotedExec(const QString &path)
{
    QString escaped;
    for (const QChar c : path) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}
}  // namespace

void releaseDeviceLibraries()
{
    if (!netPlayReleased()) {
        KXPlayDeinitPlayLib();
        KXNetRelease();
        netPlayReleased() = true;
    }
    if (!onvifReleased()) {
        KXOnvifRelease();
        onvifReleased() = true;
    }
}

void deviceLibrariesInitialised()
{
    // The players show their pictures in surfaces over the windows the panes hand them.
    kxplay::installPlaySurfaces();
    // One sound output for the whole client: the player library's (the desktop's audio server).
    soundoutput::reset();
    soundoutput::probe() = [] { return KXPlayIsSoundAvailable() == 1; };
    soundoutput::player() = [](const QString &file) { KXPlayPlaySoundFile(file.toUtf8().constData()); };
    netPlayReleased() = false;
    onvifReleased() = false;
}

QString autostartEntryPath(const QString &name)
{
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty())
        config = QDir::homePath() + QStringLiteral("/.config");
    return config + QStringLiteral("/autostart/") + name + QStringLiteral(".desktop");
}

bool setAutostart(const QString &name, const QString &programPath, bool on)
{
    const QString path = autostartEntryPath(name);
    if (!on) {
        if (QFile::exists(path))
            return QFile::remove(path);
        return true;
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    const QString text = QStringLiteral(
                             "[Desktop Entry]\nType=Application\nName=%1\nExec=%2\nTerminal=false\n"
                             "X-GNOME-Autostart-enabled=true\n")
                             .arg(name, quotedExec(QDir::toNativeSeparators(programPath)));
    file.write(text.toUtf8());
    return file.commit();
}

bool removeFaceFolder(const QString &folder, const QString &dataFolder)
{
    if (folder.isEmpty() || dataFolder.isEmpty())
        return false;
    const QString target = QDir(folder).canonicalPath();
    const QString root = QDir(dataFolder).canonicalPath();
    if (target.isEmpty() || root.isEmpty() || target == root || !target.startsWith(root + QLatin1Char('/')))
        return false;
    QDir dir(target);
    if (dir.rmdir(target))
        return true;
    return dir.removeRecursively();
}

ProgramStarter &programStarter()
{
    static ProgramStarter starter = [](const QString &program, const QStringList &arguments) {
        return QProcess::startDetached(program, arguments);
    };
    return starter;
}

bool restartProgram()
{
    QStringList arguments = QCoreApplication::arguments();
    if (!arguments.isEmpty())
        arguments.removeFirst();
    const QString program = QCoreApplication::applicationFilePath();
    qInfo() << "start:" << program << arguments;
    return programStarter()(program, arguments);
}

}  // namespace kxshell
