/*
 * Drives the whole client through its own widgets against simulated devices, from importing a
 * device list to an ONVIF camera logging in again after a logout. The test method first writes the
 * list file and queues its clicks, then starts the client; the queued steps run inside the
 * client's event loop and leave their results in locals, which are checked after the client has
 * quit. The helpers in listroadtest find a search result, set a picture value and inspect the
 * camera's dialog. Simulated servers and probe targets are set up before the run and shared by its
 * steps.
 */
#include "device_dialog_widgets.h"
#include "client_run.h"
#include "device_table_widgets.h"
#include "picture_panel_steps.h"
#include "readability_check.h"

#include "devicemgmt/device_list_file.h"
#include "devicemgmt/kx_equipment_management.h"
#include "devicemgmt/kx_online_devices_model.h"
#include "devicemgmt/widget_device_online.h"
#include "devicemgmt/widget_device_online_add.h"
#include "devicemgmt/widget_list_passphrase.h"
#include "kxonvif_net.h"
#include "liveview/image/preview_rgb_panel.h"
#include "liveview/panes/video_control_bar.h"
#include "remote_parameter_widgets.h"
#include "remoteconfig/kx_remote_parameter_setting.h"
#include "remoteconfig/kx_remote_parameter_setting_live.h"
#include "remoteconfig/kx_remote_parameter_setting_pages.h"
#include "remoteconfig/osd_picture_preview.h"
#include "widgets/kx_combo_box.h"
#include "liveview/panes/video_grid.h"
#include "liveview/panes/video_pane.h"
#include "liveview/panes/video_pane_frame.h"
#include "widgets/dialog_base.h"
#include "widgets/kx_widget_action.h"
#include "onvif_servers.h"
#include "widgets/kx_file_dialog.h"
#include "widgets/kx_table_view.h"

#include <QGuiApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QSlider>
#include <QStyleOptionViewItem>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>

using namespace roadtest;

namespace listroadtest {

// The row of the found devices with this address and port, or -1.
int foundRow(KXOnlineDevicesModel *model, const QString &address, int port)
{
    // Address and port have to match together, since an address alone need not tell apart two
    // services on one host. The first match wins; an empty model gives -1, so the caller can poll
    // this while the search is still filling the model.
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->index(row, KXOnlineDevicesModel::AddressColumn).data().toString() == address &&
            model->index(row, KXOnlineDevicesModel::PortColumn).data().toInt() == port)
            return row;
    }
    return -1;
}

void tickFoundRow(KxTableView *table, int row)
{
    // The row counts in the table's own model, so it has to be used before the found devices are
    // reordered or searched again.
    widgettest::clickCheckIndicator(table, table->model()->index(row, KXOnlineDevicesModel::CheckColumn));
}

// The pane's menu offers no image settings for the ONVIF camera (another maker's device); the pane's
// bar does: its picture button opens the panel of the camera's values (no hue, which ONVIF cameras do
// not have), showing the brightness from the camera's imaging service (the middle of its range), and
// a click on the brightness slider reaches the camera on its own scale. A note says where it went
// wrong; the panel, once its values are in, is read for texts hard to read or cut.
bool changeBrightness(KXVideoScreen *grid, QString *note, QStringList *unreadable)
{
    // The entry has to exist and be disabled: a missing entry fails here just as an enabled one
    // does.
    QAction *entry = roadtest::gridMenuEntry(grid, grid->frames().at(0), Text::ImageSettings);
    if (!entry || entry->isEnabled()) {
        *note = QStringLiteral("the pane's menu offers image settings for an ONVIF camera");
        return false;
    }
    VideoControlBarManager *bar = grid->controlBarManager();
    // Kept as a lambda because it is needed twice, before the first opening of the panel and again
    // before the read-back.
    const auto overPane = [grid] { return picturepanel::overFirstPane(grid); };
    if (!overPane() || !bar->rgbButton()->isVisible()) {
        *note = QStringLiteral("the pane's bar offers no picture button");
        return false;
    }
    PreviewRgbPanel *panel = bar->rgbPanel();
    QSlider *brightness = panel->slider(PreviewRgbPanel::Brightness);
    const auto openPanel = [grid] { return picturepanel::open(grid); };
    if (!openPanel()) {
        *note = QStringLiteral("the camera's picture values did not load: %1 (panel %2)")
                    .arg(panel->infoLabel()->text(), panel->isVisible() ? "shown" : "closed");
        return false;
    }
    // The slider runs on a scale of 255 and the camera on one of 100, so a camera value of 50
    // becomes 127.5 and shows as 128. This check also gives the click below a known starting
    // point.
    if (brightness->value() != 128) {
        *note = QStringLiteral("brightness shown: %1").arg(brightness->value());
        return false;
    }
    // Checked in both directions: a visible hue slider fails, and so does a hidden sharpness
    // slider.
    if (panel->slider(PreviewRgbPanel::Colour)->isVisible() ||
        !panel->slider(PreviewRgbPanel::Sharpness)->isVisible()) {
        *note = QStringLiteral("the panel offers a hue or lacks the sharpness the camera has");
        return false;
    }
    // Three quarters along the slider lies well away from the middle, so a click that works has to
    // change the value.
    QTest::mouseClick(brightness, Qt::LeftButton, {},
                      QPoint(brightness->width() * 3 / 4, brightness->height() / 2));
    // The value is read from the slider, not computed from the click position, because the style's
    // handle and margins decide where a click lands.
    const int wanted = brightness->value();
    // For example, 191 on the slider is 191 * 100 / 255 = 74.90 on the camera. One slider step is
    // about 0.39 there, so the tolerance of 0.01 below tells neighbouring values apart.
    const double onCamera = wanted * 100.0 / 255.0;
    // If the click left the slider at 128, the first condition fails at once and nothing is waited
    // for. Otherwise the newest imaging entry counts, so values sent earlier do not matter.
    const bool done =
        wanted != 128 &&
        QTest::qWaitFor(
            [&] {
                const auto sent = kxsim::WorldControl::instance().journal("imaging");
                return !sent.isEmpty() &&
                       qAbs(sent.last().detail.value("brightness").toDouble() - onCamera) < 0.01;
            },
            15000);
    if (!done)
        *note = QStringLiteral("brightness %1 did not reach the camera").arg(wanted);
    // This wait runs even when the value did not arrive, so the panel can still be read for bad
    // texts. The else branch is limited to done, which keeps the note about the missing value from
    // being overwritten.
    if (QTest::qWaitFor([&] { return panel->infoLabel()->text() == textById(Text::Saved); }, 15000)) {
        for (const readability::Fault &fault : readability::check(panel, QStringLiteral("Picture_Values")))
            *unreadable << fault.line();
        userstest::saveShot(panel, QStringLiteral("onvif-picture-settings.png"));
    } else if (done) {
        *note = QStringLiteral("the panel did not say the value was saved: ") + panel->infoLabel()->text();
        return false;
    }
    // Hidden on both outcomes before returning; after a success this also makes the next opening a
    // real reopening.
    panel->hide();
    if (!done)
        return false;
    // Read back: the panel opened again shows what the camera now keeps.
    if (!overPane()) {
        *note = QStringLiteral("the pane's bar did not come back");
        return false;
    }
    // The panel's rows stay disabled until the camera's answer is in.
    if (!openPanel() || brightness->value() != wanted) {
        *note = QStringLiteral("the camera's brightness read back as %1, not %2 (%3, panel %4)")
                    .arg(brightness->value())
                    .arg(wanted)
                    .arg(panel->infoLabel()->text(), panel->isVisible() ? "shown" : "closed");
        return false;
    }
    panel->hide();
    return true;
}

// The camera's own parameter dialog from its row of the device table: its live page shows the
// camera's picture, not the black one, and its network page the address type the camera keeps.
bool nativeDialogShowsTheCamera(widget_device_table *page, const QString &cameraName, QString *note)
{
    QTableView *table = devicetable::tableView(page);
    const int row = devicetable::rowShowing(table, cameraName);
    if (row < 0) {
        *note = QStringLiteral("the camera has no row in the device table");
        return false;
    }
    // Both results start as a failure. If the dialog never appears, the callback does not run, and
    // the note set here is what the caller reports.
    bool ok = false;
    *note = QStringLiteral("the camera's parameter dialog did not open");
    // Queued before the click that opens the dialog, because a modal dialog holds up the clicking
    // code until it closes. The captured locals are still alive then, as this method has not
    // returned.
    userstest::whenModal<kxRemoteParameterSetting>([&](kxRemoteParameterSetting *dialog) {
        auto *live = remoteparam::page<kxRemoteParameterSettingLive>(dialog);
        OsdPicturePreview *picture = live ? remoteparam::picture(live) : nullptr;
        // Samples one pixel in 7 along each axis and stops at the first whose grey value is above
        // 40. A null image has no rows, so it counts as dark.
        const auto lit = [](const QImage &image) {
            for (int y = 0; y < image.height(); y += 7)
                for (int x = 0; x < image.width(); x += 7)
                    if (qGray(image.pixel(x, y)) > 40)
                        return true;
            return false;
        };
        // Real video: a picture that is not black, then another that differs from it.
        QImage first;
        // The first lit picture is kept and later ones are compared with it. Dark pictures are
        // skipped, so a change from black to a still picture does not pass as movement.
        const auto moving = [&] {
            const QImage image = picture->image();
            if (!lit(image))
                return false;
            if (first.isNull())
                first = image;
            return image != first;
        };
        // The dialog is open, so the preset note no longer applies; from here a note is set again
        // when a check fails.
        note->clear();
        // A missing picture widget is caught before the wait, which would dereference it. Whether
        // a first lit picture was kept decides between the two notes.
        if (!picture || !QTest::qWaitFor(moving, 30000)) {
            *note = first.isNull() ? QStringLiteral("the dialog's live picture stayed black")
                                   : QStringLiteral("the dialog's live picture stood still");
        } else {
            userstest::saveShot(dialog->window(), QStringLiteral("onvif-parameters-live.png"));
            userstest::click(remoteparam::nav(dialog, "m_pBtnNetWork"));
            auto *network = remoteparam::page<kxRemoteParameterSettingNetWork>(dialog);
            const QString type = remoteparam::field<KXComboBox>(network, "m_pComType")->currentText();
            ok = type == textById(Text::Static);
            if (!ok)
                *note = QStringLiteral("the network page says %1 for a static address").arg(type);
        }
        // Sent after success and failure alike: while the dialog stays open, the click that opened
        // it does not return.
        QTest::keyClick(dialog->window(), Qt::Key_Escape);
    });
    devicetable::clickRowButton(table, row, 1);
    return ok;
}

}  // namespace listroadtest

// The client as it starts: a device list imported on the device management page brings its recorder
// back; the LAN search of ONVIF devices finds the simulated ONVIF camera by WS-Discovery on
// 127.0.0.1, the added camera plays on the live page, and the periodic ONVIF search of the added
// devices runs and logs the camera in again when it is found while off line.
class TstDeviceListRoad : public QObject {
    Q_OBJECT

    InstallPaths m_paths;
    // Started once for the class and stopped in cleanupTestCase, so the ports handed out stay
    // valid for the whole run.
    kxsim::OnvifServers m_servers;
    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QString error;
        // The order matters: the world is loaded before the servers start, and the discovery port
        // is asked for once they are running, so the probe target names a port in use.
        QVERIFY2(kxsim::WorldControl::instance().loadFile(
                     kxtest::sourceDir() + QStringLiteral("/resources/world/default_world.json"), &error),
                 qPrintable(error));
        QVERIFY2(m_servers.start(&error), qPrintable(error));
        kxonvif::setProbeTargets({{QStringLiteral("127.0.0.1"), m_servers.discoveryPort()}});
        // Set before the client runs. The last step waits at most 30 seconds for another search
        // round, so the interval has to leave room for one.
        DeviceRoster::onvifSearchInterval() = 1500;
    }
    void cleanupTestCase()
    {
        // Cleared before the servers stop, so that no later search is aimed at a port nobody
        // answers.
        kxonvif::setProbeTargets({});
        m_servers.stop();
        deleteMessageHelpers();
    }

    void importAndOnvifRoad()
    {
        // The file another installation exported, with the recorder's credentials sealed.
        DeviceList list;
        DeviceListDevice recorder;
        recorder.name = QStringLiteral("Lobby NVR");
        recorder.address = QStringLiteral("192.168.1.64");
        recorder.port = 9000;
        recorder.user = QStringLiteral("admin");
        recorder.password = QStringLiteral("admin123");
        // Has to agree with the loop below, which adds eight channels.
        recorder.channelCount = 8;
        recorder.id = 2;
        recorder.groupId = 2;
        list.devices << recorder;
        list.groups << DeviceListGroup{QStringLiteral("Lobby NVR"), 2, 1};
        // Gives the numbers 10 to 17 and the names "Lobby 1" to "Lobby 8", while the channel index
        // i counts from 0.
        for (int i = 0; i < 8; ++i)
            list.channels << DeviceListChannel{10 + i, 2, 2, QStringLiteral("Lobby %1").arg(i + 1), i, 1};
        const QString path = m_dir.filePath(QStringLiteral("site.xml"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(devicelist::write(list, QStringLiteral("road pass")));
        // Closed before the client starts, so that buffered bytes are on disk when the import
        // reads the file.
        file.close();

        // Fetched once and used twice: to find the camera among the search results and to
        // recognise it in the roster.
        const int cameraPort = m_servers.servicePort(QStringLiteral("onvif-cam"));
        QVERIFY(cameraPort > 0);
        QVERIFY(roadtest::prepareProcess(m_paths, true));
        answerWizardAndLogin();
        // Each result starts at a value that fails its check, so a step that is skipped or left
        // early shows up as a failure after the run.
        QString imported;
        bool recorderOnline = false;
        int cameraRow = -1;
        bool cameraOnline = false;
        QString cameraType;
        bool cameraPlays = false;
        bool pictureSet = false;
        QString pictureNote;
        QStringList pictureUnreadable;
        bool dialogShown = false;
        QString dialogNote;
        bool cycleRan = false;
        bool loggedInAgain = false;
        // The guard gets twice the usual bound for this long road. The step names tell its report
        // where the run was when time ran out.
        RunGuard guard(kRunBoundMs * 2);
        guard.step(QStringLiteral("start: wizard, login and main window"));
        // A lambda of its own, so that an early return, including the one inside QVERIFY, ends
        // just these steps; the caller still goes on to quit the client.
        const auto steps = [&](MainWindow *window) {
            userstest::click(window->homePage()->tile(6));
            auto *page = findIn<widget_device_table>(window);
            auto *management = findIn<KXEquipmentmanagement>(window);
            QVERIFY(page && management);

            guard.step(QStringLiteral("importing the device list"));
            imported = importList(page, path);
            recorderOnline = QTest::qWaitFor([] { return deviceOnline(QStringLiteral("Lobby NVR")); }, 30000);

            guard.step(QStringLiteral("LAN search of ONVIF devices"));
            QTabBar *bar = management->tabWidget()->tabBar();
            QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(1).center());
            Widget_Device_Online *lan = management->lanSearchPage();
            KXXPComboBox *kinds = devicedialog::find<KXXPComboBox>(lan, "m_pComDevType");
            // Selected by the item's data and not by its position, so reordering the entries does
            // not change the choice.
            kinds->setCurrentIndex(kinds->findData(3));
            userstest::click(devicedialog::find<QPushButton>(lan, "m_pBtnRefresh"));
            // The wait below stores the row on each poll, so it holds the match when the wait ends
            // and -1 after a timeout.
            KXOnlineDevicesModel *found = lan->model();
            (void)QTest::qWaitFor(
                [&] {
                    return (cameraRow =
                                listroadtest::foundRow(found, QStringLiteral("127.0.0.1"), cameraPort)) >= 0;
                },
                30000);
            if (cameraRow < 0)
                return;
            userstest::saveShot(management, QStringLiteral("onvif-search.png"));
            listroadtest::tickFoundRow(lan->tableView(), cameraRow);
            // Queued before the add button is clicked, since that click opens the modal dialog
            // these lines fill in.
            userstest::whenModal<Widget_Device_Online_Add>([](Widget_Device_Online_Add *dialog) {
                userstest::typeInto(devicedialog::find<QLineEdit>(dialog, "lineEdit_user"),
                                    QStringLiteral("admin"));
                userstest::typeInto(devicedialog::find<QLineEdit>(dialog, "lineEdit_passwd"),
                                    QStringLiteral("admin"));
                userstest::click(devicedialog::find<QPushButton>(dialog, "m_pBtnAdd"));
            });
            userstest::click(devicedialog::find<QPushButton>(lan, "m_pBtnAddDevice"));
            auto *devices = Model_ServiceLocator::service<DeviceRoster>();
            DeviceIteminfo *camera = nullptr;
            // The roster is searched again on each poll, because the camera appears there some
            // time after the dialog closes. Kind and port together pick it out; the imported
            // recorder has port 9000.
            cameraOnline = QTest::qWaitFor(
                [&] {
                    for (DeviceIteminfo *item : devices->devices())
                        if (item->FactoryType == DeviceKind::Onvif && item->Port == cameraPort)
                            camera = item;
                    return camera && camera->loggedIn;
                },
                30000);
            if (!cameraOnline)
                return;
            // The device list's type cell names what the camera is once it logged in.
            (void)QTest::qWaitFor([&] { return !(cameraType = camera->EquipmentType).isEmpty(); }, 10000);

            guard.step(QStringLiteral("the ONVIF camera on the live page"));
            KXPreview *live = showLivePage(window);
            QImage seen;
            // The wait for video is skipped when the channel could not be opened. The screenshot
            // is taken either way, so a failure leaves a picture too.
            cameraPlays = openFirstChannel(live, camera->Name) &&
                          panetest::waitForMovingVideo(paneAt(live, 0), &seen, QImage(), 30000);
            userstest::saveShot(window, QStringLiteral("road-onvif-live.png"));
            if (cameraPlays) {
                guard.step(QStringLiteral("the ONVIF camera's picture settings"));
                pictureSet = listroadtest::changeBrightness(live->grid(), &pictureNote, &pictureUnreadable);
            }
            // The panes stop before the parameter dialog opens, which has a live picture of its
            // own.
            live->grid()->stopAllPreview();

            guard.step(QStringLiteral("the ONVIF camera's parameter dialog"));
            clickHomeTile(window, 6);
            // Back from the search tab to the first one: the table's row has to be on screen
            // before its button can be clicked.
            QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(0).center());
            (void)QTest::qWaitFor([&] { return page->isVisible(); }, 10000);
            dialogShown = listroadtest::nativeDialogShowsTheCamera(page, camera->Name, &dialogNote);

            guard.step(QStringLiteral("the periodic ONVIF search"));
            // Counted before the wait, so that a round finished earlier does not pass: with 4
            // rounds so far, a fifth has to complete.
            const int rounds = devices->onvifRounds();
            cycleRan = devices->onvifDiscoveryStarted() &&
                       QTest::qWaitFor([&] { return devices->onvifRounds() > rounds; }, 30000);
            // Logged out behind the model's back: the next search finds it and it logs in again.
            QPointer<DeviceIteminfo> kept(camera);
            // The login that follows has to come from the client, since nothing here asks for it.
            // The QPointer turns null if the item is deleted during the wait, which then times out
            // instead of reading a dead object.
            camera->logout();
            loggedInAgain = QTest::qWaitFor([&] { return kept && kept->loggedIn; }, 30000);
        };
        // Only queued here; the body runs once the main window is ready, inside runClient below.
        // Its references to locals hold because runClient returns before this method does.
        whenReady(mainWindowReady, [&] {
            MainWindow *window = MainWindow::firstMainWindow();
            steps(window);
            guard.step(QStringLiteral("quitting"));
            quitThroughTitleBar(window);
        });
        const int result = runClient();
        // The guard comes first, because a run cut short would make the later checks fail for that
        // reason. The rest follow the order of the road, so the first failure reported is the
        // earliest step that went wrong.
        QVERIFY2(!guard.fired(), qPrintable(guard.report()));
        QCOMPARE(result, 0);
        QVERIFY2(imported.contains(QStringLiteral("Devices imported: 1.")), qPrintable(imported));
        QVERIFY(recorderOnline);
        QVERIFY2(cameraRow >= 0, "the LAN search did not find the ONVIF camera on 127.0.0.1");
        QVERIFY(cameraOnline);
        // Also covers the wait for the type, whose own result is dropped: after a timeout the text
        // is empty and the comparison fails.
        QCOMPARE(cameraType, QStringLiteral("IPC"));
        QVERIFY2(cameraPlays, "the ONVIF camera's channel did not play");
        QVERIFY2(pictureSet, qPrintable(pictureNote));
        // Equal lines are merged so that the failure message lists a text once.
        pictureUnreadable.removeDuplicates();
        QVERIFY2(pictureUnreadable.isEmpty(), qPrintable(pictureUnreadable.join(QLatin1Char('\n'))));
        QVERIFY2(dialogShown, qPrintable(dialogNote));
        QVERIFY(cycleRan);
        QVERIFY(loggedInAgain);
    }
};

// The class has Q_OBJECT and is defined in a .cpp, so its moc file has to be included after it;
// without that the meta-object code is missing when linking.
KX_TEST(TstDeviceListRoad)
#include "tst_device_list_road.moc"
