#pragma once

#include <functional>

class AppContext;
class QObject;
class QWidget;

namespace kxshell {

// Starts the loads that end with the start-up event (1039) posted to the receiver; the service
// locator fills it once it has loads. Empty: the shell posts the event itself.
std::function<void(QObject *receiver)> &startupLoader();

// Builds the main window, runs the start-up wait behind the splash screen (account mode), shows the
// windows and runs the event loop. The main window is destroyed before it returns, which releases
// the device libraries. Returns the event loop's result, or -1 when the start-up did not finish.
// published gets the main window while it exists (for the single-instance activation). The window
// hands the context to its pages.
int runMainWindow(const AppContext &context, const std::function<void(QWidget *)> &published);

}  // namespace kxshell
