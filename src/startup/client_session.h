// The client's run after the process is prepared (names, settings file, database, language): the
// services, the first-run wizard and the login, the shared models, the main window with its start-up
// wait, the event loop and the orderly end of the SQL worker. main() runs it once; the end-to-end
// tests run it as a person would start the client, more than once in one process.
#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace kxstartup {

struct SessionSetup {
    // Registers the feature pages (the generated list in the executable).
    std::function<void()> registerPages;
    // Gets the main window while it exists, then null (the single-instance activation).
    std::function<void(QWidget *)> publishWindow;
    // Told once the main window shows (what the installation could not bring over), unless empty.
    QString startupNotice;
};

// The exit code: 0 when the wizard or the login was not accepted, -1 when the start-up loading did
// not finish, else the event loop's result.
int runSession(const SessionSetup &setup);

}  // namespace kxstartup
