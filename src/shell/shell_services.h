// Process-level services of the shell: releasing the device libraries exactly once, the start at
// log-in, removing the face picture folder and starting the program again.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace kxshell {

// Deinitialises the player and releases the network library, then releases the ONVIF library;
// each only when it has not been released yet, so a second call does nothing.
void releaseDeviceLibraries();
// Clears the two release flags and installs the players' picture surfaces; called when the
// libraries are initialised.
void deviceLibrariesInitialised();

// The XDG autostart entry of the program: ~/.config/autostart/<name>.desktop (XDG_CONFIG_HOME when
// set). Writing it with on=false removes it; removing an absent entry is harmless.
QString autostartEntryPath(const QString &name);
bool setAutostart(const QString &name, const QString &programPath, bool on);

// Removes the face picture cache folder and what it holds, only when it lies inside dataFolder
// (never the data folder itself, never a path that leaves it through "..").
bool removeFaceFolder(const QString &folder, const QString &dataFolder);

// Starts the program again, detached, with the same arguments; runs the starter in tests.
using ProgramStarter = std::function<bool(const QString &program, const QStringList &arguments)>;
ProgramStarter &programStarter();
bool restartProgram();

}  // namespace kxshell
