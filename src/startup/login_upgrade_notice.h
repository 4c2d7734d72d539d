#pragma once

class MainWindow;

// Device-login mode: the window's title bar shows the firmware notices of the session's device
// (its upgrade button turns pending, the device's own update prompt asks the person) and its Yes reaches the
// device. Called once the main window is built; does nothing in account mode.
void attachLoginUpgradeNotice(MainWindow *window);
