#pragma once

#include <functional>

class AppContext;
class QWidget;
struct MainWindowServices;

namespace kxshell {

// Builds the main window, runs the start-up wait behind the splash screen (account mode), shows the
// windows and runs the event loop. The main window is destroyed before it returns, which releases
// the device libraries. Returns the event loop's result, or -1 when the start-up did not finish.
// published gets the main window while it exists (for the single-instance activation). The window
// hands the context to its pages and calls the services for what the areas above the shell do.
int runMainWindow(const AppContext &context, const MainWindowServices &services,
                  const std::function<void(QWidget *)> &published);

}  // namespace kxshell
