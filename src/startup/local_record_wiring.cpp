#include "startup/local_record_wiring.h"

#include "app/model_service_locator.h"
#include "localrecord/kx_disk_work_thread_wrap.h"
#include "localrecord/kx_local_record_strategy.h"
#include "localrecord/recording/kx_local_disk.h"
#include "localrecord/recording/kx_local_disk_mng.h"
#include "localrecord/recording/kx_local_record_operator.h"
#include "localrecord/recording/local_rec_models.h"
#include "localrecord/recording/local_recording.h"
#include "localrecord/repair_rec_file.h"
#include "shell/kx_splash_screen.h"
#include "shell/main_window.h"
#include "startup/startup_loader.h"
#include "tree/kx_tree_model.h"

#include <QMutexLocker>
#include <QPointer>
#include <QThread>

namespace kxstartup {

namespace {

bool threadRuns(kxDiskWorkThreadWrap *wrap)
{
    return wrap && wrap->thread() && wrap->thread()->isRunning();
}

// The schedule rows of the start-up load fill the channels' local-record state, then the two tables.
void applyChannelRecords()
{
    auto *store = Model_ServiceLocator::service<localrecordscheduleModelMng>();
    kxTreeModel *tree = kxTreeModel::instance();
    if (!store || !tree)
        return;
    QVector<TreeRecordSchedule> rows;
    rows.reserve(store->schedules().size());
    for (const KXLocalRecordPlan &plan : store->schedules()) {
        TreeRecordSchedule row;
        row.channelId = qint64(plan.ChannelID);
        row.strategyId = int(plan.StrategyID);
        row.isChecked = plan.IsChecked;
        row.isStart = plan.IsStart;
        rows << row;
    }
    // The channels carry the rows from here on: a site's hundreds of thousands are not kept twice.
    store->releaseSchedules();
    tree->applyChannelRecords(rows);
    const LocalRecording recording = LocalRecording::shared();
    recording.channels->loadChannels(tree);
    recording.shown->loadChannels(tree);
}

}  // namespace

void installLocalRecording()
{
    // A new session brings new channel items: nothing of the last one stays in the tables.
    const LocalRecording recording = LocalRecording::shared();
    KXLocalRecordOperator *engine = recording.engine;
    LocalRecOperatModel *channels = recording.channels;
    {
        QMutexLocker lock(&channels->mutex());
        engine->clear();
    }
    channels->clear();
    recording.shown->clear();
    startupTreeSteps().applyChannelRecords = &applyChannelRecords;
    kxLocalDiskMng::RecordingProbes probes;
    probes.openFiles = [engine] { return engine->openFiles(); };
    probes.startedChannels = [channels] { return channels->countStartedChannels(); };
    probes.recordingOnline = [engine] { return engine->isAnyRecordingChannelOnline(); };
    recording.manager->setRecordingProbes(probes);
    kxLocalRecDiskModel::RecordingLinks links;
    links.recordingOnline = probes.recordingOnline;
    // A save of the disk table runs under the record-disk mutex: the engine takes the new disk after it.
    links.currentDiskChanged = [engine](const QString &path) {
        QMetaObject::invokeMethod(
            engine, [engine, path] { engine->onDiskPathChange(path); }, Qt::QueuedConnection);
    };
    recording.disks->setRecordingLinks(links);
}

void startLocalRecording(MainWindow *window)
{
    const LocalRecording recording = LocalRecording::shared();
    KXLocalRecordOperator *engine = recording.engine;
    kxLocalDiskMng *manager = recording.manager;
    recording.disks->reload();

    static bool connected = false;
    if (!connected) {
        connected = true;
        QObject::connect(manager, &kxLocalDiskMng::diskPathChange, engine,
                         &KXLocalRecordOperator::onDiskPathChange);
    }
    QObject::connect(manager, &kxLocalDiskMng::diskFullReq, window, &MainWindow::diskFullNotice,
                     Qt::UniqueConnection);
    manager->start();
    engine->start();
}

void addLocalRecordingServices(MainWindowServices &services)
{
    const LocalRecording recording = LocalRecording::shared();
    KXLocalRecordOperator *engine = recording.engine;
    kxLocalDiskMng *manager = recording.manager;
    // The closing screen waits for the engine's and the disk manager's threads.
    services.workerChecks << [engine] { return threadRuns(engine->jobThread()); }
                          << [manager] { return threadRuns(manager->jobThread()); };
    // At the start-up event the index of the last run is repaired; its end finishes the start-up.
    services.startRecordRepair = [](MainWindow *window, std::function<void()> done) {
        auto *repair = new repairRecFile(window);
        if (KxSplashScreen *splash = KxSplashScreen::current()) {
            QObject::connect(repair, &repairRecFile::repairNullFsCount, splash,
                             &KxSplashScreen::updateRepairLocalRecFiles);
            QObject::connect(repair, &repairRecFile::repairCurNullFsNumber, splash,
                             &KxSplashScreen::updateCurRepairLocalRecFile);
        }
        QObject::connect(repair, &repairRecFile::sendRepairFishToUI, repair, [repair, done] {
            repair->deleteLater();
            done();
        });
        repair->startRepair();
    };
    // At shut-down the engine saves the channels' flags, closes every file and ends its thread; then the
    // disk manager ends and the window quits.
    services.stopRecording = [recording](std::function<void()> quit) {
        LocalRecOperatModel *model = recording.channels;
        kxLocalDiskMng *manager = recording.manager;
        auto *once = new QObject(model);
        QObject::connect(model, &LocalRecOperatModel::recThreadStop, once, [once, manager, quit] {
            once->deleteLater();
            manager->stop();
            quit();
        });
        recording.engine->postStopJob(true);
    };
}

}  // namespace kxstartup
