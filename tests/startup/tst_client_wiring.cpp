#include "client_run.h"
#include "switch_user_steps.h"

#include "alarms/alarm_tablemodel.h"
#include "alarms/kx_channel_alarm.h"
#include "alarms/video/alarm_widget.h"
#include "database/kx_user_table.h"
#include "device/device_web_api.h"
#include "liveview/panes/custom_screen.h"
#include "liveview/tools/layout_menu.h"
#include "tree/dev_msg_distributor.h"
#include "users/device_login_items.h"
#include "users/kx_cur_user_right.h"
#include "users/user_secret.h"

#include <QAction>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

namespace wiringtest {

// The alarm sound as the test hears it: an output device exists and every file played is noted.
class HeardSounds : public AlarmSoundOutput {
public:
    bool hasAudioOutput() const override { return true; }
    bool hasSound(int type) const override { return m_types.contains(type); }
    void play(int type, const QString &file) override
    {
        m_types.insert(type);
        played << file;
    }
    void releaseAll() override { m_types.clear(); }

    QStringList played;

private:
    QSet<int> m_types;
};

// The default world whose own devices raise their scheduled alarms every few seconds: the recorder's
// motion on its second channel, the gate camera's alarm input.
QByteArray fastScheduleWorld()
{
    QFile file(kxtest::sourceDir() + QStringLiteral("/resources/world/default_world.json"));
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    QJsonObject world = QJsonDocument::fromJson(file.readAll()).object();
    const auto event = [](const char *device, const char *alarm, int channel, int at) {
        return QJsonObject{{"at", at},       {"repeat", 6000},     {"device", device}, {"kind", "alarm"},
                           {"alarm", alarm}, {"channel", channel}, {"duration", 2500}};
    };
    world.insert(QStringLiteral("events"),
                 QJsonArray{event("nvr-lobby", "motion", 1, 1000), event("ipc-gate", "io", 0, 1500)});
    return QJsonDocument(world).toJson();
}

// The rows of the alarm panel whose device text starts with the name and whose type text is the
// one given.
int panelRows(alarm_tableview *table, const QString &device, int typeText)
{
    int rows = 0;
    for (int row = 0; table && row < table->model()->rowCount(); ++row) {
        const QStringList texts = table->rowTexts(row);
        if (texts.value(1).startsWith(device) && texts.value(2) == textById(Text::Id(typeText)))
            ++rows;
    }
    return rows;
}

// A saved custom layout as the layout editor leaves it when it closes: 4 x 4 with a 2 x 2 block.
bool saveWideLayout()
{
    auto *record = new kxCustomScreen;
    record->resizePicture();
    QList<CustomScreenCell> cells;
    for (int i = 0; i < 16; ++i)
        cells << CustomScreenCell();
    cells[5].rowSpan = cells[5].columnSpan = 2;
    cells[6].value = cells[9].value = cells[10].value = 0;
    CustomScreenMerge merge;
    merge.SelRect_left_top = 5;
    merge.SelRect_right_bottom = 10;
    record->loadLayout(cells, QStringLiteral("Wide"), 4, 4, {merge});
    customScreenList() << record;
    return saveCustomLayouts();
}

// A second account, of the ordinary kind, stored as the user-management page stores it.
bool addViewer()
{
    KXUser user;
    user.Name = QStringLiteral("viewer");
    user.Type = 1;
    user.Password = usersecret::hashSecret(QStringLiteral("Viewer-Pw1"));
    user.PwdLength = 10;
    KXUserTable table;
    return table.insertUser(&user);
}

}  // namespace wiringtest

using namespace roadtest;
using namespace wiringtest;

// What the client wires at its own start-up and a person meets in it: the devices' alarms (also the
// ones the world schedules) in the alarm panel and the alarm log, the panel's sound and pop-up
// switches, person alarms, custom layouts kept over a restart, the question before a user switch
// stops the live video, and in device-login mode the alarms of the one device.
class TstClientWiring : public QObject {
    Q_OBJECT

    InstallPaths m_paths;
    HeardSounds m_sounds;

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(kxsim::WorldControl::instance().loadJson(fastScheduleWorld(), &error), qPrintable(error));
        DevMsgDistributor::setSoundOutput(&m_sounds);
    }

    void cleanupTestCase()
    {
        DevMsgDistributor::setSoundOutput(nullptr);
        deleteMessageHelpers();
    }

    void accountMode()
    {
        QVERIFY(prepareProcess(m_paths, true));
        answerWizardAndLogin();
        bool online = false;
        bool recorderScheduled = false;
        bool alarmButtonOpens = false;
        bool cameraScheduled = false;
        bool heardWhenOn = false;
        bool silentWhenOff = false;
        bool popupFollows = false;
        bool personAlarm = false;
        bool layoutSaved = false;
        bool webApi = false;
        RunGuard guard(kRunBoundMs * 2);
        guard.step(QStringLiteral("first start: adding the devices"));
        whenReady(mainWindowReady, [&] {
            MainWindow *window = MainWindow::firstMainWindow();
            userstest::click(window->homePage()->tile(6));
            auto *page = findIn<widget_device_table>(window);
            QVERIFY(page);
            addDevice(page, QStringLiteral("Lobby NVR"), false, QStringLiteral("192.168.1.64"));
            addDevice(page, QStringLiteral("Gate camera"), false, QStringLiteral("192.168.1.65"));
            online = QTest::qWaitFor([] { return deviceOnline("Lobby NVR") && deviceOnline("Gate camera"); },
                                     30000);
            // The recorder's web API: logged in and its device information read after the login.
            guard.step(QStringLiteral("first start: the device web API"));
            webApi = QTest::qWaitFor(
                [] {
                    DeviceIteminfo *item = deviceNamed(QStringLiteral("Lobby NVR"));
                    return item && item->webApiReachable && item->webApi() && item->webApi()->loggedIn();
                },
                30000);
            auto *table = findIn<alarm_tableview>(window, QStringLiteral("alarmTable"));
            QVERIFY(table);
            guard.step(QStringLiteral("first start: the scheduled alarms"));
            // The Alarm button opens the panel on the alarm table, whichever table the body showed;
            // the open/close button then offers to collapse it.
            if (auto *tables = findIn<alarm_widget>(window))
                tables->setCurrentIndex(1);
            userstest::click(window->statusBar()->alarmButton());
            alarmButtonOpens = QTest::qWaitFor([&] { return table->isVisible(); }, 5000) &&
                               window->statusBar()->hideButton()->text() == textById(Text::Collapse);
            recorderScheduled = QTest::qWaitFor(
                [&] { return panelRows(table, QStringLiteral("Lobby NVR"), 148) > 0; }, 30000);
            cameraScheduled = QTest::qWaitFor(
                [&] { return panelRows(table, QStringLiteral("Gate camera"), 105) > 0; }, 30000);
            userstest::saveShot(window, QStringLiteral("alarm-panel-scheduled.png"));

            // Sound on: the next alarm start plays the alarm sound.
            guard.step(QStringLiteral("first start: alarm sound"));
            alarm_tablemodel *alarms = alarm_tablemodel::instance();
            // New channels start with nothing linked: the recorder's second channel sounds its motion.
            QList<kxChannelData *> second;
            kxTreeModel::instance()->findDeviceChannels(quint64(deviceNamed(QStringLiteral("Lobby NVR"))->ID),
                                                        second, 1);
            QVERIFY(!second.isEmpty());
            QVERIFY(QTest::qWaitFor(
                [&] { return kxChannelAlarm::config(second.first()->m_nId, 0) != nullptr; }, 15000));
            kxChannelAlarm::config(second.first()->m_nId, 0)->TriggerSound = true;
            userstest::click(window->statusBar()->soundButton());
            m_sounds.played.clear();
            heardWhenOn = QTest::qWaitFor([&] { return !m_sounds.played.isEmpty(); }, 30000);
            // Sound off: a start that arrives now schedules no sound and none plays.
            userstest::click(window->statusBar()->soundButton());
            const bool quiet = QTest::qWaitFor([&] { return !alarms->soundPending(); }, 5000);
            m_sounds.played.clear();
            const int before = alarms->alarms().size();
            const bool started = QTest::qWaitFor(
                [&] {
                    for (int i = before; i < alarms->alarms().size(); ++i) {
                        if (alarms->alarms().at(i)->state == 1)
                            return true;
                    }
                    return false;
                },
                30000);
            silentWhenOff = quiet && started && !alarms->soundPending() && m_sounds.played.isEmpty();

            // The pop-up switch reaches the alarm list's linkage and is stored.
            QToolButton *popup = window->statusBar()->popupButton();
            userstest::click(popup);
            const bool on = alarms->popupEnabled() && DevMsgDistributor::shared()->popupEnabled();
            userstest::click(popup);
            popupFollows = on && popup->isVisible() && !alarms->popupEnabled() &&
                           !Model_AppConfig::instance().readBoolSetting(AppSetting::AlarmPopup);
            // On again, for the next start to find it stored.
            userstest::click(popup);

            // A person alarm of a channel reaches the panel as its channel item hands it on.
            guard.step(QStringLiteral("first start: a person alarm"));
            DevMsgDistributor::shared()->addPersonAlarm(deviceNamed(QStringLiteral("Lobby NVR")), 0);
            personAlarm = QTest::qWaitFor(
                [&] { return panelRows(table, QStringLiteral("Lobby NVR"), 1435) > 0; }, 10000);

            layoutSaved = saveWideLayout() && addViewer();
            guard.step(QStringLiteral("first start: quitting"));
            quitThroughTitleBar(window);
        });
        QCOMPARE(runClient(), 0);
        QVERIFY2(!guard.fired(), qPrintable(guard.report()));
        QVERIFY(online);
        QVERIFY2(webApi, "the recorder's web API client did not log in and read the device information");
        QVERIFY2(alarmButtonOpens, "the Alarm button did not open the alarm panel");
        QVERIFY2(recorderScheduled,
                 "the recorder's scheduled motion on its second channel is not in the panel");
        QVERIFY2(cameraScheduled, "the camera's scheduled alarm input is not in the panel");
        QVERIFY2(heardWhenOn, "no alarm sound with the sound switched on");
        QVERIFY2(silentWhenOff, "an alarm sound with the sound switched off");
        QVERIFY(popupFollows);
        QVERIFY2(personAlarm, "the person alarm is not in the panel");
        QVERIFY(layoutSaved);
        // Both scheduled alarms have their alarm-log rows, each naming its stored channel.
        for (int logType : {3, 5}) {
            const QString select = QStringLiteral(
                                       "SELECT COUNT(*) FROM TAlarmLog a JOIN TGroupChannel c ON "
                                       "c.ID = a.GroupChannelID WHERE a.LogType = %1")
                                       .arg(logType);
            QVERIFY2(sqltest::committedValue(m_paths.userDatabase, select).toInt() > 0,
                     qPrintable(QStringLiteral("no alarm-log row of type %1").arg(logType)));
        }

        // The second start: the saved switch, the saved layout, and a user switch.
        QVERIFY(startAgainAsAdmin(m_paths));
        bool popupRestored = false;
        bool soundFromInstallation = false;
        bool layoutOffered = false;
        bool asked = false;
        bool stopped = false;
        QString currentUser;
        RunGuard second(kRunBoundMs);
        second.step(QStringLiteral("second start: the saved layout"));
        whenReady(mainWindowReady, [&] {
            MainWindow *window = MainWindow::firstMainWindow();
            // The pop-up switch is the user's; the sound switch is the installation's at every start.
            popupRestored =
                DevMsgDistributor::shared()->popupEnabled() && alarm_tablemodel::instance()->popupEnabled();
            soundFromInstallation = !DevMsgDistributor::shared()->canPlaySound() &&
                                    !window->statusBar()->soundButton()->isChecked();
            KXPreview *live = showLivePage(window);
            QVERIFY(live);
            userstest::click(live->findChild<QToolButton *>(QStringLiteral("m_pBtnLayout")));
            QToolButton *custom = live->layoutMenu()->buttonOf(21);
            layoutOffered = custom && QTest::qWaitFor([&] { return custom->isVisible(); }, 5000) &&
                            custom->text() == QStringLiteral("Wide");
            live->layoutMenu()->hide();

            second.step(QStringLiteral("second start: switching the user"));
            QVERIFY(openFirstChannel(live, QStringLiteral("Lobby NVR")));
            QVERIFY(QTest::qWaitFor([&] { return paneAt(live, 0)->isPlaying(); }, 30000));
            userstest::whenModal<Widget_UserLogin>([&](Widget_UserLogin *login) {
                userstest::whenModal<Widget_ConfirmBox>([&](Widget_ConfirmBox *box) {
                    asked = box->messageLabel()->text() == textById(Text::SwitchingTheUserStopsTheLive);
                    userstest::click(box->yesButton());
                });
                loginWith(login, QStringLiteral("viewer"), QStringLiteral("Viewer-Pw1"));
            });
            (void)switchuser::chooseSwitchUser(window);
            stopped = QTest::qWaitFor([&] { return !paneAt(live, 0)->channel(); }, 10000);
            if (const KXUser *user = Model_ServiceLocator::currentUser())
                currentUser = user->Name;
            second.step(QStringLiteral("second start: quitting"));
            quitThroughTitleBar(window);
        });
        QCOMPARE(runClient(), 0);
        QVERIFY2(!second.fired(), qPrintable(second.report()));
        QVERIFY2(popupRestored, "the saved pop-up switch did not reach the alarm distributor");
        QVERIFY(soundFromInstallation);
        QVERIFY2(layoutOffered, "the custom layout saved before the restart is not offered");
        QVERIFY2(asked, "the user switch did not ask before stopping the live video");
        QVERIFY2(stopped, "the outgoing user's pane still shows its channel");
        QCOMPARE(currentUser, QStringLiteral("viewer"));
    }

    // Device-login mode, by the recorder's P2P identifier: the identifier gets the device list's P2P
    // type; the device's channel alarm reaches the pane of its channel and the panel, its disk alarm
    // and the notice of its closed connection reach the panel.
    void deviceLoginMode()
    {
        QVERIFY(prepareProcess(m_paths, false));
        // A new process starts with an empty alarm list.
        alarm_tablemodel::instance()->clearAllAlarms();
        answerDeviceLogin(QStringLiteral("KX8NVR00000001"));
        int p2pType = -1;
        bool paneAlarm = false;
        bool panelRow = false;
        bool diskRow = false;
        bool closedRow = false;
        RunGuard guard(kRunBoundMs);
        guard.step(QStringLiteral("device login: the channel alarm"));
        whenReady([] { return MainWindow::firstMainWindow() && MainWindow::firstMainWindow()->isVisible(); },
                  [&] {
                      MainWindow *window = MainWindow::firstMainWindow();
                      p2pType = devicelogin::loginDeviceItem()->LoginType;
                      KXPreview *live = showLivePage(window);
                      QVERIFY(live);
                      QVERIFY(QTest::qWaitFor([&] { return paneAt(live, 0) && paneAt(live, 0)->isPlaying(); },
                                              30000));
                      auto *table = findIn<alarm_tableview>(window, QStringLiteral("alarmTable"));
                      QVERIFY(table);
                      userstest::click(window->statusBar()->hideButton());
                      kxsim::WorldControl &world = kxsim::WorldControl::instance();
                      world.raiseAlarm(QStringLiteral("nvr-lobby"), 0, kxsim::AlarmKind::Motion, true);
                      paneAlarm = QTest::qWaitFor([&] { return paneAt(live, 0)->isAlarmIconShown(); }, 15000);
                      panelRow = QTest::qWaitFor([&] { return panelRows(table, QString(), 148) > 0; }, 15000);
                      world.raiseAlarm(QStringLiteral("nvr-lobby"), 0, kxsim::AlarmKind::Motion, false);

                      guard.step(QStringLiteral("device login: the disk alarm"));
                      world.raiseAlarm(QStringLiteral("nvr-lobby"), 0, kxsim::AlarmKind::Hdd, true);
                      diskRow = QTest::qWaitFor([&] { return panelRows(table, QString(), 102) > 0; }, 15000);
                      world.raiseAlarm(QStringLiteral("nvr-lobby"), 0, kxsim::AlarmKind::Hdd, false);
                      userstest::saveShot(window, QStringLiteral("alarm-panel-device-login.png"));

                      guard.step(QStringLiteral("device login: the closed connection"));
                      world.setDeviceOnline(QStringLiteral("nvr-lobby"), false);
                      closedRow = QTest::qWaitFor([&] { return panelRows(table, QString(), 60) > 0; }, 15000);
                      world.setDeviceOnline(QStringLiteral("nvr-lobby"), true);
                      guard.step(QStringLiteral("device login: quitting"));
                      quitThroughTitleBar(window);
                  });
        QCOMPARE(runClient(), 0);
        QVERIFY2(!guard.fired(), qPrintable(guard.report()));
        QCOMPARE(p2pType, 2);
        QVERIFY2(paneAlarm, "the channel alarm did not reach the pane");
        QVERIFY2(panelRow, "the channel alarm is not in the panel");
        QVERIFY2(diskRow, "the disk alarm is not in the panel");
        QVERIFY2(closedRow, "the closed connection is not in the panel");
    }
};

KX_TEST(TstClientWiring)
#include "tst_client_wiring.moc"
