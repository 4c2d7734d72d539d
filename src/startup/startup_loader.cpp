#include "startup_loader.h"

#include "alarms/kx_channel_alarm.h"
#include "app/model_service_locator.h"
#include "base/session_end.h"
#include "device/events/kx_result_event.h"
#include "device/events/q_data_base_event.h"
#include "devicemgmt/device_roster.h"
#include "emap/kx_emaps_model.h"
#include "localrecord/kx_local_record_strategy.h"
#include "shell/kx_splash_screen.h"
#include "shell/main_window.h"

#include <QCoreApplication>
#include <QDebug>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

// The rows the SQL worker read for the start-up are freed on this thread once the items are made, but
// their pages stay with the allocator, in arenas this thread does not reuse: after the channels and at
// the end of the loading they go back to the system instead (tens of MiB for a site of 320,000
// channels).
void returnFreedRows()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

}  // namespace

StartupTreeSteps &startupTreeSteps()
{
    static StartupTreeSteps steps;
    return steps;
}

namespace {

// The steps reach the session's tree: they end with it, and a later chain without a tree loads none.
[[maybe_unused]] const bool kTreeStepsEndRegistered =
    kxsession::addEndStep("startup.treeSteps", [] { startupTreeSteps() = StartupTreeSteps(); });

void run(const std::function<void()> &step)
{
    if (step)
        step();
}

}  // namespace

StartupLoader::StartupLoader(QObject *parent) : QObject(parent) {}

void StartupLoader::start(QObject *window)
{
    m_window = window;
    m_clock.start();
    // The SQL worker runs the loads in the order queued, so the events arrive in this order too.
    if (auto *alarms = Model_ServiceLocator::service<kxChannelAlarm>())
        alarms->loadConfigs();
    if (auto *devices = Model_ServiceLocator::service<DeviceRoster>())
        devices->loadDevices(this);
    if (startupTreeSteps().loadGroups)
        startupTreeSteps().loadGroups(this);
    if (auto *schedules = Model_ServiceLocator::service<localrecordscheduleModelMng>())
        schedules->loadSchedules(this);
    if (auto *maps = Model_ServiceLocator::service<KXEMapsModel>())
        maps->loadFromDatabase(this);
    else
        handOver();
}

void StartupLoader::customEvent(QEvent *event)
{
    const int type = int(event->type());
    const bool tableEvent = type == KxEventType::DeviceTable || type == KxEventType::GroupTable ||
                            type == KxEventType::GroupChannelTable ||
                            type == KxEventType::RecordScheduleTable || type == KxEventType::EmapTable ||
                            type == KxEventType::EmapObjectTable;
    if (!tableEvent || static_cast<QDataBaseEvent *>(event)->op != QDataBaseEvent::Select)
        return;
    switch (type) {
        case KxEventType::DeviceTable:
            if (auto *devices = Model_ServiceLocator::service<DeviceRoster>())
                devices->createDeviceItems();
            break;
        case KxEventType::GroupTable:
            run(startupTreeSteps().importGroups);
            break;
        case KxEventType::GroupChannelTable: {
            QElapsedTimer took;
            took.start();
            run(startupTreeSteps().onChannelsLoaded);
            returnFreedRows();
            qDebug() << "copy :" << took.elapsed();
            break;
        }
        case KxEventType::RecordScheduleTable:
            run(startupTreeSteps().applyChannelRecords);
            break;
        case KxEventType::EmapTable:
            if (auto *maps = Model_ServiceLocator::service<KXEMapsModel>())
                maps->takeFirstLoad();
            break;
        case KxEventType::EmapObjectTable:
            if (auto *maps = Model_ServiceLocator::service<KXEMapsModel>())
                maps->takeSecondLoad();
            handOver();
            break;
        default:
            break;
    }
}

// Runs once: a second 1049 (a page reloading the maps) is not a second start-up.
void StartupLoader::handOver()
{
    if (!m_window || m_handOvers > 0)
        return;
    ++m_handOvers;
    QElapsedTimer took;
    took.start();
    auto *window = qobject_cast<MainWindow *>(m_window.data());
    if (window && !window->findPage(QStringLiteral("Mainview")))
        window->openSubWindow(0, true);
    qDebug() << "view :" << took.elapsed();
    if (auto *devices = Model_ServiceLocator::service<DeviceRoster>())
        devices->loginAllDevices();
    run(startupTreeSteps().rebuildTree);
    returnFreedRows();
    qDebug() << "222view :" << took.elapsed() << "start-up loads:" << m_clock.elapsed() << "ms";
    QCoreApplication::postEvent(m_window, new QEvent(QEvent::Type(KxEventType::StartupLoaded)));
}
