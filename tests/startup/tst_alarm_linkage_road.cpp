/*
 * Drives one session of the client against a simulated world and follows a channel's motion alarm
 * from its configuration to its effects. The helpers in the namespace reach the recorder's own
 * parameters, decode the subscription it was sent and read back what its alarm output did. The
 * test registers its steps first, then runs the client, and the steps store their outcomes in
 * local variables that are checked only after the client has quit. The steps build on one another:
 * the saved linkage is what the alarm triggers, and the copy to further channels is what lets the
 * last step's alarm play in the pop-up.
 */
#include "alarm_linkage_steps.h"
#include "client_run.h"
#include "readability_check.h"
#include "window_pixels.h"

#include "alarms/alarm_tablemodel.h"
#include "alarms/config/kx_copy_alarm_config.h"
#include "alarms/config/widget_alarm_config.h"
#include "alarms/kx_channel_alarm.h"
#include "alarms/video/alarm_linkage.h"
#include "alarms/video/alarm_video_screen.h"
#include "alarms/video/alarm_widget.h"
#include "alarms/video/kx_preview_video_for_emap.h"
#include "device/events/kx_result_event.h"
#include "device/kx_dev.h"
#include "device/events/q_dev_data_event.h"
#include "tree/dev_msg_distributor.h"
#include "tree/kx_tree_model_proxy.h"
#include "tree/kx_tree_view.h"
#include "widgets/kx_switch_control.h"

#include <QDir>
#include <QJsonDocument>
#include <QFileInfo>
#include <QJsonArray>
#include <QStyleOptionViewItem>
#include <QTabWidget>

#include <climits>

namespace linkageroad {

using namespace roadtest;

// Clicks the check box of a row as a person does: on the box's own square.
void tickRow(QTreeView *view, const QModelIndex &row)
{
    widgettest::clickCheckIndicator(view, row);
}

// The first number of ChnFlags is a bit mask with bit n for channel n: channel 0 alone gives 1,
// channels 0 to 3 give 1 + 2 + 4 + 8 = 0xf. An empty object or a missing key ends in 0, so a
// subscription that has not come reads as no channel subscribed.
int motionBits(const QJsonObject &subscription)
{
    return subscription.value("MotionAlarm").toObject().value("ChnFlags").toArray().at(0).toInt();
}

// A window as the X server holds it (the video reaches the window beside Qt's painting).
void saveScreenShot(QWidget *window, const QString &name)
{
    // KX_SHOTS_OUT wins, then KX_BUILD_DIR, and the temporary directory serves when neither is
    // set.
    QString dir = qEnvironmentVariable("KX_SHOTS_OUT");
    if (dir.isEmpty())
        dir = qEnvironmentVariable("KX_BUILD_DIR", QDir::tempPath());
    QDir().mkpath(dir);
    // A failed QVERIFY here returns from this helper only: the test is marked as failed, but the
    // caller goes on with its next step.
    QVERIFY(kxtest::windowPixels(window).save(dir + QLatin1Char('/') + name, "PNG"));
}

// Receives the answers of the device's parameter requests, as the remote configuration does.
class ParamAnswers : public QObject {
public:
    // Empty means that no answer has come yet, which is what the waiting code polls for. An answer
    // without data is therefore stored as "-", so that it still ends the wait.
    QByteArray read;
    // INT_MIN stands for "no answer yet", because 0 is the result that counts as success and has
    // to be told apart from silence.
    int written = INT_MIN;

protected:
    void customEvent(QEvent *event) override
    {
        // The fields behind the cast are read only after the event's type has matched one of the
        // two parameter events; other custom events leave both members as they were.
        const auto *e = static_cast<QDevDataEvent *>(event);
        if (int(event->type()) == KxEventType::ParameterGet)
            read = e->data ? QByteArray(e->data, e->length) : QByteArray("-");
        else if (int(event->type()) == KxEventType::ParameterSet)
            written = e->result;
    }
};

// Builds the JSON request that goes with a parameter call. The page number travels twice, here as
// "message" and again as an argument of the call; the type is 1000 with the read and 2000 with the
// write.
QString paramEnvelope(int page, int type)
{
    return QString::fromUtf8(
        QJsonDocument(QJsonObject{{"data", QString()}, {"type", type}, {"message", page}}).toJson());
}

// The device's motion rule of a channel switches on its first alarm output: the motion page read,
// the channel's entry changed and the page written back.
bool motionRuleDrivesOutput(DeviceIteminfo *item, int channel)
{
    // An unknown device, or an item that has no device object, counts as a failure of the rule and
    // not as a crash, so the caller may pass the result of a lookup by name directly.
    kxDev *device = item ? item->device() : nullptr;
    if (!device)
        return false;
    // The answers arrive as events sent to this object, so they come in only while qWaitFor runs
    // the event loop; a plain sleep would never see them.
    ParamAnswers answers;
    device->queryParamAsync(paramEnvelope(516, 1000), 516, &answers);
    if (!QTest::qWaitFor([&] { return !answers.read.isEmpty(); }, 15000))
        return false;
    // The whole page is parsed and later written back whole, so the rules of the other channels go
    // back to the recorder as they were read.
    QJsonArray rules = QJsonDocument::fromJson(answers.read).array();
    for (int i = 0; i < rules.size(); ++i) {
        QJsonObject rule = rules.at(i).toObject();
        // The default of -1 keeps an entry without a "ch" key from being taken for channel 0.
        if (rule.value("ch").toInt(-1) != channel)
            continue;
        rule["AlarmOut"] = 1;
        rule["AlarmOutManager"] = QJsonArray{1};
        // at() returned a copy of the entry, so the changed rule has to be put back into the
        // array; without this the page would be written back unchanged.
        rules.replace(i, rule);
    }
    device->setParamAsync(paramEnvelope(516, 2000), QString::fromUtf8(QJsonDocument(rules).toJson()), 516,
                          &answers);
    // Both halves are needed: the first waits until a result has come at all, the second accepts
    // only the result 0. A refusal ends the wait at once and gives false.
    return QTest::qWaitFor([&] { return answers.written != INT_MIN; }, 15000) && answers.written == 0;
}

// The world's journal of an alarm output of the device: (output, on, channel) of each change.
QStringList outputChanges(const QString &device)
{
    // Each change becomes one short text in journal order, such as "0 on ch0" for output 0
    // switched on by channel 0, so a whole sequence can be compared with a string list. The device
    // is given by its name in the world, not by the name the client shows.
    QStringList changes;
    for (const kxsim::JournalEntry &entry :
         kxsim::WorldControl::instance().journal(QStringLiteral("alarm output"))) {
        if (entry.device == device)
            changes << QStringLiteral("%1 %2 ch%3")
                           .arg(entry.detail.value("output").toInt())
                           .arg(entry.detail.value("on").toBool() ? "on" : "off")
                           .arg(entry.detail.value("channel").toInt());
    }
    return changes;
}

}  // namespace linkageroad

using namespace linkageroad;

// What a guard sets up and then sees through the client's own start-up: the motion linkage of a
// recorder's channel configured on the alarm configuration page (snapshot, recording, pop-up) and
// saved, the recorder's push subscription widened; the world's motion gives the panel row, the
// pop-up pane with moving video, the snapshot file and the recording; the settings copied to three
// more channels.
class TstAlarmLinkageRoad : public QObject {
    Q_OBJECT

    InstallPaths m_paths;
    // The engine's timings are shared by the whole process, so the values found at the start are
    // kept here and put back in cleanupTestCase.
    AlarmLinkageEngine::Timings m_savedTimings;

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(loadDefaultWorldWithoutSchedule(&error), qPrintable(error));
        // Cleared after the world is loaded, so that the journal read later holds nothing from the
        // loading.
        kxsim::WorldControl::instance().clearJournal();
        m_savedTimings = AlarmLinkageEngine::timings();
        // Four seconds let the alarm recording end by itself well inside the 20 s that the test
        // later waits for it to stop.
        AlarmLinkageEngine::timings().recordMs = 4000;
        // The pop-up time is long, so that the pane does not run out while its video, its texts
        // and the Escape key are being checked.
        AlarmLinkageEngine::timings().popupMs = 60000;
    }

    void cleanupTestCase()
    {
        AlarmLinkageEngine::timings() = m_savedTimings;
        deleteMessageHelpers();
    }

    // The outcomes start at values that fail their checks, so a step that is never reached shows
    // up as a failure. A QVERIFY inside the steps leaves only the lambda around it; the client
    // still quits and the checks at the end still run.
    void configureRaiseAndCopy()
    {
        QVERIFY(prepareProcess(m_paths, true));
        answerWizardAndLogin();
        kxsim::WorldControl &world = kxsim::WorldControl::instance();
        // The recorder has two names: the world's calls and journal know it as "nvr-lobby", while
        // the client's tree and panel show it as "Lobby NVR", the name typed when it is added.
        const QString recorder = QStringLiteral("nvr-lobby");
        bool saved = false;
        int subscribedBits = -1;
        bool panelRow = false;
        bool popupShown = false;
        QStringList unreadable;
        bool moving = false;
        bool escapeKeepsPane = false;
        bool snapshot = false;
        bool recording = false;
        bool recordingStopped = false;
        bool copied = false;
        bool downloaded = false;
        bool refusedKept = false;
        bool ruleWritten = false;
        QStringList outputs;
        QString downloadedPath;
        int copiedBits = -1;
        bool deletedPaneWasPlaying = false;
        bool deletedPaneStopped = false;
        RunGuard guard(kRunBoundMs * 2);
        // This only registers the callback; it runs once the client's loop has been started by
        // runClientWithAlarmPage below. The locals captured by reference live until then, because
        // the run ends before this function does.
        whenReady(mainWindowReady, [&] {
            MainWindow *window = MainWindow::firstMainWindow();
            // A failed step ends the steps; the client quits in any case.
            [&] {
                guard.step(QStringLiteral("adding the recorder"));
                userstest::click(window->homePage()->tile(6));
                auto *devices = findIn<widget_device_table>(window);
                QVERIFY(devices);
                addDevice(devices, QStringLiteral("Lobby NVR"), false, QStringLiteral("192.168.1.64"));
                QVERIFY(QTest::qWaitFor([] { return deviceOnline("Lobby NVR"); }, 30000));
                DeviceIteminfo *device = deviceNamed(QStringLiteral("Lobby NVR"));

                guard.step(QStringLiteral("the recorder's motion rule drives its alarm output"));
                // Written before any alarm is raised: the journal of the output compared at the
                // end shows a change only if the recorder already holds this rule when the motion
                // comes.
                ruleWritten = motionRuleDrivesOutput(device, 0);

                guard.step(QStringLiteral("the alarm configuration page"));
                userstest::click(window->homePage()->tile(7));
                auto *page = findIn<Widget_AlarmConfig>(window);
                QVERIFY(page);
                // The page being visible is not enough. The client must also hold a subscription
                // for the device, as the later steps look at how saving and copying widen it.
                QVERIFY(QTest::qWaitFor(
                    [&] { return page->isVisible() && !device->pushSubscription.isEmpty(); }, 15000));
                // The recorder's channels join the tree once its login reported them.
                kxChannelData *lobby = nullptr;
                // The assignment inside the condition is intended: the wait ends as soon as the
                // lookup finds channel 0, and the pointer is then used by the steps that follow.
                QVERIFY(QTest::qWaitFor(
                    [&] { return (lobby = channelOf(QStringLiteral("Lobby NVR"), 0)) != nullptr; }, 15000));
                // The new channels' linkage rows are stored after the channels themselves.
                QVERIFY(QTest::qWaitFor([&] { return kxChannelAlarm::config(lobby->m_nId, 0) != nullptr; },
                                        15000));
                const QModelIndex row = rowOf(page->treeView(), lobby);
                QVERIFY(row.isValid());
                QTest::mouseClick(page->treeView()->viewport(), Qt::LeftButton, {},
                                  page->treeView()->visualRect(row).center());
                QVERIFY(QTest::qWaitFor([&] { return page->saveButton()->isEnabled(); }, 10000));
                // Three of the linkage switches are clicked and the sound is left alone, so the
                // check after saving can also show that a switch nobody touched stayed off.
                for (auto which :
                     {Widget_AlarmConfig::Capture, Widget_AlarmConfig::Record, Widget_AlarmConfig::Popup})
                    userstest::click(page->switchAt(0, which));
                userstest::saveShot(window, QStringLiteral("alarm-linkage-config.png"));
                userstest::click(page->saveButton());
                // The waiting dialog is up while the save runs; only when it has gone is the
                // stored configuration read.
                QVERIFY(QTest::qWaitFor([&] { return !page->waitingDialog(); }, 15000));
                const KXChannelAlarmConfig *motion = kxChannelAlarm::config(lobby->m_nId, 0);
                // Besides the three triggers, the entry must no longer be marked as modified,
                // which would mean a change not yet saved.
                saved = motion && motion->TriggerCapture && motion->TriggerRecord && motion->TriggerPopup &&
                        !motion->TriggerSound && !motion->modified;
                (void)QTest::qWaitFor([&] { return !pushSubscriptionSent(recorder).isEmpty(); }, 15000);
                // Channel 0 is the only one configured so far, so the expected mask is 1. The wait
                // before it may run out without ending the steps, as the missing bits then fail
                // the comparison at the end.
                subscribedBits = motionBits(pushSubscriptionSent(recorder));

                guard.step(QStringLiteral("the motion alarm"));
                // The button toggles, so it is clicked only when pop-ups are off; an unconditional
                // click would switch them off where they are already on.
                if (!DevMsgDistributor::shared()->popupEnabled())
                    userstest::click(window->statusBar()->popupButton());
                userstest::click(window->statusBar()->hideButton());
                auto *table = findIn<alarm_tableview>(window, QStringLiteral("alarmTable"));
                QVERIFY(table);
                world.raiseAlarm(recorder, 0, kxsim::AlarmKind::Motion, true);
                alarm_tablemodel *alarms = alarm_tablemodel::instance();
                alarm_modelitem *record = nullptr;
                panelRow = QTest::qWaitFor(
                    [&] {
                        // Looks for the open record (state 1) of this channel's motion alarm. The
                        // table must show it too: column 1 of the top row has to begin with the
                        // recorder's name.
                        for (alarm_modelitem *item : alarms->alarms()) {
                            if (item->channelId == lobby->m_nId && item->alarmType == 0 && item->state == 1)
                                record = item;
                        }
                        return record && table->model()->rowCount() > 0 &&
                               table->rowTexts(0).value(1).startsWith(QStringLiteral("Lobby NVR"));
                    },
                    15000);
                QVERIFY(record);
                // The serial is kept so that the recording check further down can look the record
                // up again and cope with not finding it, instead of relying on this pointer.
                const quint64 serial = record->serial;
                AlarmLinkageEngine *linkage = AlarmLinkageEngine::instance();
                QVERIFY(linkage);
                AlarmVideoScreen *screen = linkage->popupScreen();
                popupShown = QTest::qWaitFor(
                    [&] {
                        // value(0) gives null while the screen has no pane, so the condition is
                        // simply false until one appears; at(0) would not allow that.
                        return linkage->popupDialog()->isVisible() && screen->panes().value(0) &&
                               screen->panes().value(0)->channel() == lobby &&
                               screen->panes().value(0)->livePane()->isPlaying();
                    },
                    20000);
                // Without a pop-up there is no pane to look into. The flags inside keep their
                // failing values, and the steps on the snapshot and the recording still run.
                if (popupShown) {
                    QImage seen;
                    // The frames are compared on shots of the screen, since the video does not
                    // pass through Qt's painting and a grab of the widget could miss it.
                    moving = panetest::waitForMovingVideo(screen->panes().value(0)->livePane(), &seen,
                                                          QImage(), 15000, &panetest::screenShot);
                    // Every text of the window must stand out from what is behind it and fit.
                    for (const readability::Fault &fault :
                         readability::check(linkage->popupDialog(), QStringLiteral("Alarm_Video")))
                        unreadable << fault.line();
                    saveScreenShot(linkage->popupDialog(), QStringLiteral("alarm-popup-video.png"));
                    // Escape puts the window away; the pane keeps playing its channel.
                    QTest::keyClick(linkage->popupDialog(), Qt::Key_Escape);
                    escapeKeepsPane =
                        QTest::qWaitFor([&] { return !linkage->popupDialog()->isVisible(); }, 10000) &&
                        screen->panes().value(0)->channel() == lobby &&
                        screen->panes().value(0)->livePane()->isPlaying();
                }
                // The snapshot goes to the record whose alarm queued it: a second record of the channel's
                // alarm that comes while the channel's snapshot is still being taken queues none.
                snapshot = QTest::qWaitFor(
                    [&] {
                        for (alarm_modelitem *item : alarms->alarms()) {
                            // The done mark alone does not suffice: the file it names must exist
                            // and hold data, as size() is 0 for a missing file.
                            if (item->channelId == lobby->m_nId && item->alarmType == 0 &&
                                item->snapshotDone && QFileInfo(item->snapshotPath).size() > 0)
                                return true;
                        }
                        return false;
                    },
                    15000);
                recording = QTest::qWaitFor(
                    [&] {
                        alarm_modelitem *item = alarms->recordBySerial(serial);
                        return item && item->recorded && QFileInfo(item->recordPath).size() > 0;
                    },
                    15000);
                recordingStopped =
                    QTest::qWaitFor([&] { return !linkage->isRecording(lobby->m_nId); }, 20000);
                userstest::saveShot(window, QStringLiteral("alarm-panel.png"));
                world.raiseAlarm(recorder, 0, kxsim::AlarmKind::Motion, false);
                // Read at once after the first alarm has ended, because the alarms raised below on
                // the same channel would add further on and off entries, and the comparison
                // expects exactly one pair.
                outputs = outputChanges(recorder);

                // In the edition that prefers the device's own recording, the end of the next alarm
                // downloads the recorder's record from 10 s before the start to the end, as MP4.
                guard.step(QStringLiteral("the recorder's own record of an alarm"));
                // The first alarm must be closed in the client before the next is raised;
                // otherwise the wait for an open alarm below could be met by the old one.
                QVERIFY(QTest::qWaitFor([&] { return !alarms->isOpen(lobby->m_nId, 0); }, 15000));
                Model_AppConfig::instance().setEditionFlag(EditionFlag::PreferDeviceAlarmRecording, true);
                Model_AppConfig::settings().setValue(QStringLiteral("file/RecordType"), 2);
                world.raiseAlarm(recorder, 0, kxsim::AlarmKind::Motion, true);
                QVERIFY(QTest::qWaitFor([&] { return alarms->isOpen(lobby->m_nId, 0); }, 15000));
                // With the device's own recording preferred, the client must not record the
                // channel itself while the alarm is open.
                QVERIFY(!linkage->isRecording(lobby->m_nId));
                world.raiseAlarm(recorder, 0, kxsim::AlarmKind::Motion, false);
                downloaded = QTest::qWaitFor(
                    [&] {
                        for (alarm_modelitem *item : alarms->alarms()) {
                            if (item->channelId == lobby->m_nId && item->state == 0 && item->recorded &&
                                !item->recordPath.isEmpty())
                                downloadedPath = item->recordPath;
                        }
                        return !downloadedPath.isEmpty();
                    },
                    30000);
                // The flag and the setting are taken back here, so that the copying and the last
                // alarm run without the device's recording preferred.
                Model_AppConfig::instance().setEditionFlag(EditionFlag::PreferDeviceAlarmRecording, false);
                Model_AppConfig::settings().remove(QStringLiteral("file/RecordType"));

                guard.step(QStringLiteral("copying to three channels"));
                userstest::click(window->homePage()->tile(7));
                // The recorder refuses the first widened subscription: the client keeps the one the
                // recorder holds, and the same copy again sends the widened one again.
                const auto copyToThree = [&] {
                    // The handler is set up before the copy button is clicked, because the dialog
                    // is modal and holds up the click until it is closed. Channel 0 is the source,
                    // so only 1, 2 and 3 are ticked.
                    userstest::whenModal<KXCopyAlarmConfig>([&](KXCopyAlarmConfig *dialog) {
                        for (qint64 number : {1, 2, 3})
                            tickRow(
                                dialog->treeView(),
                                rowOf(dialog->treeView(), channelOf(QStringLiteral("Lobby NVR"), number)));
                        userstest::click(dialog->yesButton());
                    });
                    userstest::click(page->copyButton());
                    return QTest::qWaitFor([&] { return !page->waitingDialog(); }, 15000);
                };
                world.failNext(kxsim::Call::JsonParam, 0);
                QVERIFY(copyToThree());
                // The prepared failure is used up by the call it hits, so its absence shows that
                // the widened subscription was sent and refused. Looking at the bits earlier would
                // prove nothing, as they are still the old ones.
                QVERIFY(QTest::qWaitFor(
                    [&] {
                        return world.peekFailure(kxsim::Call::JsonParam) == kxsim::WorldControl::kNoFailure;
                    },
                    15000));
                // Both sides have to agree on the old mask 1: what the recorder was last given and
                // what the client believes it holds. Were the client to keep 0xf here, the second
                // copy would find nothing left to send.
                refusedKept = motionBits(pushSubscriptionSent(recorder)) == 1 &&
                              motionBits(deviceNamed(QStringLiteral("Lobby NVR"))->pushSubscription) == 1;
                QVERIFY(copyToThree());
                copied = true;
                for (qint64 number : {1, 2, 3}) {
                    const KXChannelAlarmConfig *target =
                        kxChannelAlarm::config(channelOf(QStringLiteral("Lobby NVR"), number)->m_nId, 0);
                    // The flag starts as true and is joined with each channel's result, so one
                    // channel without a configuration or without one of the triggers makes it
                    // false for good.
                    copied = copied && target && target->TriggerCapture && target->TriggerRecord &&
                             target->TriggerPopup;
                }
                (void)QTest::qWaitFor([&] { return motionBits(pushSubscriptionSent(recorder)) == 0xf; },
                                      15000);
                // The mask now covers the source and its three copies, bits 0 to 3, hence 0xf.
                copiedBits = motionBits(pushSubscriptionSent(recorder));

                // A channel deleted while its alarm plays in the pop-up takes its stream with it.
                guard.step(QStringLiteral("deleting a channel whose alarm plays"));
                // Channel 1 got its pop-up linkage from the copy just made, which is why this step
                // cannot come earlier.
                kxChannelData *second = channelOf(QStringLiteral("Lobby NVR"), 1);
                QVERIFY(second);
                // Taken before the deletion, after which the channel's object must not be used;
                // the pane is found by this number as well.
                const quint64 secondId = second->m_nId;
                world.raiseAlarm(recorder, 1, kxsim::AlarmKind::Motion, true);
                KXPreviewVideoForEmap *playing = nullptr;
                deletedPaneWasPlaying = QTest::qWaitFor(
                    [&] {
                        // Searches all panes, since the first may still be held by channel 0,
                        // whose pop-up time is 60 s.
                        for (KXPreviewVideoForEmap *pane : screen->panes())
                            if (pane->channelId() == secondId && pane->livePane()->isPlaying())
                                playing = pane;
                        return playing != nullptr;
                    },
                    20000);
                QVERIFY(playing);
                QVERIFY(kxTreeModel::instance()->deleteChannel(secondId));
                deletedPaneStopped = QTest::qWaitFor(
                    [&] {
                        // The pane is still there after its channel has gone, and it has to be
                        // free in each sense: not busy, not playing and with no stream handle
                        // left.
                        return !playing->isBusy() && !playing->livePane()->isPlaying() &&
                               playing->livePane()->streamHandle() == 0;
                    },
                    10000);
                world.raiseAlarm(recorder, 1, kxsim::AlarmKind::Motion, false);
            }();
            // Reached whether the steps ran through or stopped early, so the client's loop ends
            // and the checks below get their turn.
            guard.step(QStringLiteral("quitting"));
            quitThroughTitleBar(window);
        });
        // The client runs inside this call, and with it the steps registered above. What follows
        // reads outcomes that no longer change.
        QCOMPARE(runClientWithAlarmPage(), 0);
        QVERIFY2(!guard.fired(), qPrintable(guard.report()));
        QVERIFY2(ruleWritten, "the recorder's motion rule was not written");
        // Exactly one pair is expected: the output goes on with the alarm and off with its end,
        // both on behalf of channel 0.
        QCOMPARE(outputs, (QStringList{"0 on ch0", "0 off ch0"}));
        QVERIFY2(saved, "the motion linkage of the channel was not saved");
        QCOMPARE(subscribedBits, 1);
        QVERIFY2(panelRow, "the motion alarm is not in the panel");
        QVERIFY2(popupShown, "the pop-up does not play the alarming channel");
        QVERIFY2(unreadable.isEmpty(), qPrintable(unreadable.join(QLatin1Char('\n'))));
        QVERIFY2(moving, "the pop-up's video does not move");
        QVERIFY2(escapeKeepsPane, "Escape on the pop-up window ended its pane");
        QVERIFY2(snapshot, "no snapshot file for the alarm");
        QVERIFY2(recording, "no recording file for the alarm");
        QVERIFY2(recordingStopped, "the alarm recording did not stop");
        QVERIFY2(downloaded, "the recorder's record of the alarm was not downloaded");
        // An empty probe means that the file could not be read as media; the message then names
        // the path.
        const QJsonObject probe = kxtest::ffprobe(downloadedPath);
        QVERIFY2(!probe.isEmpty(), qPrintable(downloadedPath));
        QCOMPARE(probe["streams"].toArray().at(0).toObject()["codec_name"].toString(),
                 QStringLiteral("h264"));
        // The span from 10 s before the start to the end: some seconds of the recorder's 25 frames a second.
        const int frames = probe["streams"].toArray().at(0).toObject()["nb_read_frames"].toString().toInt();
        // 100 frames are 4 s at 25 frames a second, a low bound for a span that already has 10 s
        // before the alarm in it.
        QVERIFY2(frames >= 100, qPrintable(QString::number(frames)));
        QVERIFY2(copied, "the settings did not reach the three channels");
        QVERIFY2(refusedKept, "a refused subscription was taken as the device's");
        QCOMPARE(copiedBits, 0xf);
        QVERIFY2(deletedPaneWasPlaying, "the second channel's alarm did not play in the pop-up");
        QVERIFY2(deletedPaneStopped, "the deleted channel's pop-up pane kept its stream");
    }
};

KX_TEST(TstAlarmLinkageRoad)
#include "tst_alarm_linkage_road.moc"
