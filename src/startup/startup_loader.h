// The staged start-up of account mode: the loads the client needs before its main window is ready,
// queued on the SQL worker in a fixed order, and the step each result event runs on the GUI thread.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>

#include <functional>

class DeviceRoster;
class KXEMapsModel;
class localrecordscheduleModelMng;
class kxChannelAlarm;

// What the chain needs of the channel tree (built beside it); empty members skip their steps, and
// without loadGroups the chain goes from the devices straight on to the schedules.
struct StartupTreeSteps {
    // Queues the group select (event 1031) and then the group-channel select (event 1032).
    std::function<void(QObject *receiver)> loadGroups;
    std::function<void()> importGroups;
    std::function<void()> onChannelsLoaded;
    std::function<void()> applyChannelRecords;
    std::function<void()> rebuildTree;
};
StartupTreeSteps &startupTreeSteps();

// Receives the result events 1030, 1031, 1032, 1045, 1048 and 1049 (op 3 only), runs their steps and
// after the last one hands over: opens the live page unless the window has it, logs every device in
// and posts one event 1039 to the main window.
class StartupLoader : public QObject {
    Q_OBJECT
public:
    explicit StartupLoader(QObject *parent = nullptr);

    // Queues the loads; the hand-over goes to window (when null, the chain ends without it).
    void start(QObject *window);
    int handOvers() const { return m_handOvers; }

protected:
    // The SQL worker thread posts the rows of each table the start-up chain loads.
    void customEvent(QEvent *event) override;

private:
    void handOver();

    QPointer<QObject> m_window;
    QElapsedTimer m_clock;
    int m_handOvers = 0;
};
