// Local recording in the session of account mode: the channels' schedule rows join the tree and the
// recording tables at the start-up load, the main window's first data step starts the record disks,
// their manager and the recording engine, the index repair runs at the start-up event and the
// engine's stop job runs before the main window quits.
#pragma once

class MainWindow;
struct MainWindowServices;

namespace kxstartup {

// Installs the start-up steps and hooks (account mode, with the shared models).
void installLocalRecording();
// Starts the record disks, the disk manager and the engine for the window (once per session).
void startLocalRecording(MainWindow *window);
// The main window's part of local recording: the index repair at the start-up event, the stop of
// recording at shut-down and the closing screen's waits for the recording threads.
void addLocalRecordingServices(MainWindowServices &services);

}  // namespace kxstartup
