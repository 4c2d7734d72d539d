#pragma once

class MainWindow;

// Device-login mode: the window's title bar shows the firmware notices of the session's device
// (its upgrade button turns pending, the update prompt asks the person) and its Yes reaches the
// device. Called once the main window is built; does nothing in account mode.
void attachLoginUpgradeNotice(MainWindow *window);
// The title bar's update prompt is the device's own.
void installLoginUpgradePrompt();
