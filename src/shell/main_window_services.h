// What the main window needs of the areas built above the shell (devices, alarms, local recording,
// web configuration, the start-up chain). The start-up fills one of these for the session and hands
// it to the window's constructor; an empty member means the shell's own fallback (noted at each).
#pragma once

#include <QList>

#include <functional>

class MainWindow;
class QObject;
class QWidget;

struct MainWindowServices {
    // Device-login mode: makes the device's remote-setting page (a ShellPage, told when it is shown or
    // hidden). Empty: the page says that it is not available.
    std::function<QWidget *(QWidget *owner)> remoteSettingFactory;
    // Renews peer-to-peer connections after a successful P2P progress text.
    std::function<void()> renewP2pConnections;
    // Stops the alarm distributor's cache timer, first thing at shut-down: no cached alarm is handed
    // to the pages while they finish.
    std::function<void()> stopAlarmCache;
    // Logs every device out at shut-down (and when the start-up did not finish).
    std::function<void()> logoutAllDevices;
    // Builds the alarm panel's tables. Empty: an empty panel.
    std::function<QWidget *(MainWindow *window)> alarmTablesFactory;
    // Device-login mode: answers false when the session's device has no parameters yet; else sets
    // whether it has alarm inputs and a PIR sensor, so the alarm panel hides the parts it lacks.
    std::function<bool(bool &hasAlarmIn, bool &hasPir)> loginDeviceAlarmParts;
    // Device-login mode: whether the session's device plays back its recordings (a recorder, or a
    // camera that says so); the window then offers the remote playback page. Empty: it does not.
    std::function<bool()> loginDeviceCanPlayBack;
    // Switch the alarm sound and the alarm pop-ups (the panel's buttons, and the saved options when
    // the panel is built).
    std::function<void(bool on)> alarmSoundSwitch;
    std::function<void(bool on)> alarmPopupSwitch;
    // Clears the alarm list (the panel's Clear button).
    std::function<void()> clearAlarms;
    // Runs once the window's widgets exist (the areas above the shell register the window as the
    // receiver of their events and load what its pages offer).
    std::function<void(MainWindow *window)> windowBuilt;
    // Account mode: starts the loads that end with the start-up event (1039) posted to the window.
    // Empty: the shell posts the event itself.
    std::function<void(QObject *window)> startupLoader;
    // The local-record index repair at the start-up event; calls done when finished. Empty: no repair.
    std::function<void(MainWindow *window, std::function<void()> done)> startRecordRepair;
    // The stop of local recording at shut-down; calls quit once recording has ended. Empty: quit at
    // once.
    std::function<void(std::function<void()> quit)> stopRecording;
    // Checks of the worker threads the closing screen waits for besides the SQL worker (each answers
    // true while its thread runs).
    QList<std::function<bool()>> workerChecks;
};
