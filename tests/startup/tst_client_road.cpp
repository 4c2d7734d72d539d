#include "client_run.h"
#include "device_table_widgets.h"
#include "readability_check.h"
#include "shown_picture.h"
#include "window_pixels.h"

#include "alarms/video/alarm_widget.h"
#include "app/opengl_on_demand.h"
#include "app/state_icons.h"
#include "device/dialogs/kx_device_update_widget.h"
#include "devicemgmt/kx_equipment_model.h"
#include "emap/page/emap_tree_view.h"
#include "emap/page/kx_emap_page.h"
#include "liveview/panes/preview_tree.h"
#include "liveview/tools/cruise_task_widget.h"
#include "widgets/widget_cpu.h"

#include <QWindow>

#include <memory>

namespace roadtest {

// Device-login mode: the recorder offers newer firmware, so the quiet check after login marks the
// title bar's upgrade button; its click shows the device's update prompt, whose Yes tells the
// device to upgrade. What went wrong, or an empty text.
QString upgradeFromTitleBar(MainWindow *window)
{
    TitleBar *bar = window->titleBar();
    if (!bar->upgradeButton()->isVisible())
        return QStringLiteral("the upgrade button is hidden");
    if (!QTest::qWaitFor([&] { return bar->upgradePending(); }, 30000))
        return QStringLiteral("the newer firmware never marked the upgrade button");
    const auto upgradeCommanded = [] {
        for (const kxsim::JournalEntry &e : kxsim::WorldControl::instance().journal("simple command"))
            if (e.detail.value("main").toInt() == 361)
                return true;
        return false;
    };
    if (upgradeCommanded())
        return QStringLiteral("the device was told to upgrade before anyone asked");
    QString shown;
    bool commanded = false;
    // The prompt and its progress page are read on the skin as they show: each text stands out and fits.
    QStringList unreadable;
    auto readPrompt = [&unreadable](QWidget *dialog, const QString &name) {
        for (const readability::Fault &fault : readability::check(dialog, name))
            unreadable << fault.line();
        userstest::saveShot(dialog, QStringLiteral("dialog-%1.png").arg(name));
    };
    userstest::whenModal<KXDeviceUpdateWidget>([&](KXDeviceUpdateWidget *prompt) {
        for (QLabel *label : prompt->findChildren<QLabel *>())
            shown += label->text() + QLatin1Char('\n');
        readPrompt(prompt->window(), QStringLiteral("Device_Upgrade"));
        for (QPushButton *b : prompt->findChildren<QPushButton *>())
            if (b->text() == textById(Text::Yes) && b->isVisible()) {
                userstest::click(b);
                break;
            }
        commanded = QTest::qWaitFor(upgradeCommanded, 15000);
        readPrompt(prompt->window(), QStringLiteral("Device_Upgrade_progress"));
        QTest::keyClick(prompt->window(), Qt::Key_Escape);
    });
    QTest::mouseClick(bar->upgradeButton(), Qt::LeftButton);
    if (!shown.contains(QStringLiteral("V3.2.1")) || !shown.contains(QStringLiteral("V3.3.0")))
        return QStringLiteral("the prompt did not show both versions: ") + shown;
    if (!commanded)
        return QStringLiteral("Yes did not tell the device to upgrade");
    if (!unreadable.isEmpty())
        return QStringLiteral("the update prompt is hard to read:\n") + unreadable.join(QLatin1Char('\n'));
    if (bar->upgradePending())
        return QStringLiteral("the button stays pending after its notice was shown");
    return QString();
}

// The recorder's first channel into the first pane, then the camera's into the second pane, chosen
// with a click; what went wrong, or an empty text.
QString openTwoChannels(KXPreview *live)
{
    if (!live)
        return QStringLiteral("no live page");
    if (!openFirstChannel(live, QStringLiteral("Lobby NVR")))
        return QStringLiteral("the recorder's channel is not in the tree");
    if (!QTest::qWaitFor([&] { return paneAt(live, 0) && paneAt(live, 0)->isPlaying(); }, 30000))
        return QStringLiteral("the first pane does not play");
    QTest::mouseClick(live->grid()->frames().at(1), Qt::LeftButton, {}, QPoint(20, 20));
    if (live->grid()->selectedFrame() != live->grid()->frames().at(1))
        return QStringLiteral("a click does not select the second pane");
    if (!openFirstChannel(live, QStringLiteral("Gate camera")))
        return QStringLiteral("the camera's channel is not in the tree");
    if (!QTest::qWaitFor([&] { return paneAt(live, 1)->isPlaying(); }, 30000))
        return QStringLiteral("the second pane does not play");
    return QString();
}

// The group "Road" in the saved-view tree: the first group under the top group.
QModelIndex roadGroup(previewtreelist *views)
{
    return views->model()->index(0, 0, views->model()->index(0, 0));
}

// Saves what the grid shows as the view "Entrance" in a new group "Road", made on the empty space of
// the saved-view tree, as the page's view tab offers it; what went wrong, or an empty text.
QString saveRoadView(KXPreview *live)
{
    if (!live)
        return QStringLiteral("no live page");
    userstest::click(live->findChild<QPushButton *>(QStringLiteral("m_pBtnView")));
    previewtreelist *views = live->viewList();
    auto asked = std::make_shared<int>(0);
    views->setNameAsker([asked](const QString &, KXChangeGroupName *dialog) {
        dialog->lineEdit()->setText((*asked)++ == 0 ? QStringLiteral("Road") : QStringLiteral("Entrance"));
        dialog->on_m_btnOk_clicked();
        return !dialog->enteredName().isEmpty();
    });
    views->prepareMenu(QPoint(5, views->viewport()->height() - 5));
    views->OnTriggeredNewGroup();
    const QModelIndex group = roadGroup(views);
    if (group.data().toString() != QStringLiteral("Road"))
        return QStringLiteral("the new group is not in the tree");
    QTest::mouseClick(views->viewport(), Qt::LeftButton, {}, views->visualRect(group).center());
    userstest::click(live->findChild<QToolButton *>(QStringLiteral("m_pBtnSaveView")));
    if (views->model()->index(0, 0, group).data().toString() != QStringLiteral("Entrance"))
        return QStringLiteral("the saved view is not in its group");
    return QString();
}

// Stops every pane, then opens the view "Entrance" with a double click on its row; what went wrong,
// or an empty text.
QString reopenRoadView(KXPreview *live)
{
    if (!live)
        return QStringLiteral("no live page");
    userstest::click(live->findChild<QToolButton *>(QStringLiteral("m_pBtnStopAll")));
    if (!live->grid()->isEmptyScreen())
        return QStringLiteral("stop all left a pane open");
    userstest::click(live->findChild<QPushButton *>(QStringLiteral("m_pBtnView")));
    previewtreelist *views = live->viewList();
    const QModelIndex group = roadGroup(views);
    views->expand(group);
    const QModelIndex view = views->model()->index(0, 0, group);
    if (view.data().toString() != QStringLiteral("Entrance"))
        return QStringLiteral("the saved view did not come back");
    views->scrollTo(view);
    const QPoint at = views->visualRect(view).center();
    QTest::mouseClick(views->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(views->viewport(), Qt::LeftButton, {}, at);
    return QString();
}

// Both panes play moving video and show different pictures.
bool twoPanesPlay(KXPreview *page)
{
    QImage first;
    QImage second;
    PreviewVideo *a = paneAt(page, 0);
    PreviewVideo *b = paneAt(page, 1);
    return a && b && panetest::waitForMovingVideo(a, &first, QImage(), 30000) &&
           panetest::waitForMovingVideo(b, &second, QImage(), 30000) &&
           panetest::shot(a) != panetest::shot(b);
}

// True once the screen shows the recording picture where the player puts it, at the pane's top right
// (the device records the channel); false after `waitMs` without it.
bool recordingMarkShown(PreviewVideo *pane, int waitMs)
{
    if (!pane)
        return false;
    const QImage recording = stateicons::paneStatusImages().value(4);
    const int side = qMin(32, pane->width() * 32 / 200);
    const QRect icon(pane->width() - 5 - side, 5, side, qMin(32, pane->height() * 32 / 146));
    return QTest::qWaitFor(
        [&] { return kxtest::pictureDifference(kxtest::windowPixels(pane), icon, recording) < 24; }, waitMs);
}

// The type cell of each listed device by its name, for the rows where it is filled in.
QMap<QString, QString> deviceTypeCells(widget_device_table *page)
{
    QMap<QString, QString> types;
    QAbstractItemModel *model = devicetable::tableView(page)->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        const QString type = model->index(row, KXEquipmentModel::TypeColumn).data().toString();
        if (!type.isEmpty())
            types.insert(model->index(row, KXEquipmentModel::NameColumn).data().toString(), type);
    }
    return types;
}

// The lowest contrast between the text of the live page's device tree rows (those not selected)
// and the ground the tree shows beside them; 0 without rows.
double worstTreeContrast(KXPreview *live)
{
    if (!live)
        return 0;
    PreviewTree *tree = live->groupTree();
    QAbstractItemModel *model = tree->model();
    const QImage shown = tree->viewport()->grab().toImage();
    double worst = 0;
    std::function<void(const QModelIndex &)> walk = [&](const QModelIndex &parent) {
        for (int row = 0; row < model->rowCount(parent); ++row) {
            const QModelIndex index = model->index(row, 0, parent);
            const QRect rect = tree->visualRect(index);
            if (rect.isValid() && !tree->selectionModel()->isSelected(index)) {
                const QVariant fg = index.data(Qt::ForegroundRole);
                const QColor text = fg.isValid() ? fg.value<QColor>() : tree->palette().color(QPalette::Text);
                const QColor ground = shown.pixelColor(shown.width() - 3, rect.center().y());
                const double c = widgettest::contrastRatio(text, ground);
                worst = worst == 0 ? c : std::min(worst, c);
            }
            walk(index);
        }
    };
    walk(QModelIndex());
    return worst;
}

// The names of the channel rows of the live page's device tree, in tree order.
QStringList treeChannelNames(KXPreview *live)
{
    QStringList names;
    if (!live)
        return names;
    QAbstractItemModel *model = live->groupTree()->model();
    std::function<void(const QModelIndex &)> walk = [&](const QModelIndex &parent) {
        for (int row = 0; row < model->rowCount(parent); ++row) {
            const QModelIndex index = model->index(row, 0, parent);
            if (model->rowCount(index) == 0 && index.data().toString().contains(QLatin1Char('_')))
                names << index.data().toString();
            walk(index);
        }
    };
    walk(QModelIndex());
    return names;
}

}  // namespace roadtest

using namespace roadtest;

// The road a new user takes, driven only through the windows: first start with the wizard, login,
// adding a recorder by address and a camera by P2P id on the device management page, both logging
// in, a channel of each opened from the live page's tree into two panes, an alarm of the world in
// the alarm panel and in the pane of its channel, a clean quit, and a second start that comes back
// with the same devices and the same channels in the same panes.
class TstClientRoad : public QObject {
    Q_OBJECT

    InstallPaths m_paths;

    void prepareProcess(bool complete) { QVERIFY(roadtest::prepareProcess(m_paths, complete)); }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(useClientNamesAndDefaultWorld(&error), qPrintable(error));
    }

    // A notice shown after a run's service locator went makes a helper owned by the application;
    // its pop-up must go while the application still exists.
    void cleanupTestCase() { deleteMessageHelpers(); }

    void accountRoad()
    {
        prepareProcess(true);
        bool wizardSeen = false;
        answerWizardAndLogin(&wizardSeen);

        QStringList alarmRow;
        bool bothOnline = false;
        bool livePlayed = false;
        bool recorderMarked = false;
        bool cameraMarked = true;
        bool paneAlarm = false;
        QString liveFailure;
        QString viewFailure;
        QList<qint64> firstChannels;
        QMap<QString, QString> shownTypes;
        double treeContrast = 0;
        QStringList namesAtLogin;
        QStringList namesAtQuit;
        // No page of this road needs OpenGL: the session never loads it (unless an earlier class of
        // this process opened a web page).
        const bool openGLAtStart = kxgl::openGLEnabled();
        int liveWindowSurface = -1;
        bool openGLAfterLive = true;
        RunGuard guard(kRunBoundMs);
        guard.step(QStringLiteral("first start: wizard, login and main window"));
        whenReady(
            [] {
                return MainWindow::firstMainWindow() && MainWindow::firstMainWindow()->isStartupFinished() &&
                       MainWindow::firstMainWindow()->isVisible();
            },
            [&] {
                MainWindow *window = MainWindow::firstMainWindow();
                guard.step(QStringLiteral("first start: adding the devices"));
                // The home page's picture: the window opens on the live page, the first tab is home.
                userstest::click(window->titleBar()->tabAt(0));
                QVERIFY(
                    QTest::qWaitFor([window] { return window->currentPage() == window->homePage(); }, 10000));
                userstest::saveShot(window, QStringLiteral("road-home.png"));
                userstest::click(window->homePage()->tile(6));
                auto *page = findIn<widget_device_table>(window);
                QVERIFY(page);
                addDevice(page, QStringLiteral("Lobby NVR"), false, QStringLiteral("192.168.1.64"),
                          QStringLiteral("road-add-recorder.png"));
                addDevice(page, QStringLiteral("Gate camera"), true, QStringLiteral("KX8IPC00000002"),
                          QStringLiteral("road-add-camera.png"));
                bothOnline = QTest::qWaitFor(
                    [] { return deviceOnline("Lobby NVR") && deviceOnline("Gate camera"); }, 30000);
                // Each row's type cell shows the model its device reports once logged in.
                (void)QTest::qWaitFor([&] { return (shownTypes = deviceTypeCells(page)).size() == 2; },
                                      30000);
                userstest::saveShot(window, QStringLiteral("road-devices.png"));
                guard.step(QStringLiteral("first start: live view"));
                KXPreview *live = showLivePage(window);
                // The channels join the tree a moment after their device's login: the names are read
                // once the Lobby NVR's eight and the Gate camera's one are all there.
                (void)QTest::qWaitFor([&] { return (namesAtLogin = treeChannelNames(live)).size() == 9; },
                                      30000);
                liveFailure = openTwoChannels(live);
                if (liveFailure.isEmpty())
                    livePlayed = twoPanesPlay(live);
                // The recorder records its channel: its pane shows the recording picture; the camera,
                // which records nothing, shows none.
                recorderMarked = recordingMarkShown(paneAt(live, 0), 10000);
                cameraMarked = recordingMarkShown(paneAt(live, 1), 1500);
                liveWindowSurface = int(window->windowHandle()->surfaceType());
                openGLAfterLive = kxgl::openGLEnabled();
                firstChannels = shownChannels(live);
                treeContrast = worstTreeContrast(live);
                userstest::saveShot(window, QStringLiteral("road-live.png"));
                guard.step(QStringLiteral("first start: saving the view"));
                viewFailure = saveRoadView(live);
                // A motion alarm in the world reaches the alarm panel and the pane of its channel.
                kxsim::WorldControl::instance().raiseAlarm(QStringLiteral("nvr-lobby"), 0,
                                                           kxsim::AlarmKind::Motion, true);
                auto *table = findIn<alarm_tableview>(window, QStringLiteral("alarmTable"));
                QVERIFY(table);
                if (QTest::qWaitFor([&] { return table->model()->rowCount() > 0; }, 15000))
                    alarmRow = table->rowTexts(0);
                paneAlarm = live && paneAt(live, 0) &&
                            QTest::qWaitFor([&] { return paneAt(live, 0)->isAlarmIconShown(); }, 15000);
                kxsim::WorldControl::instance().raiseAlarm(QStringLiteral("nvr-lobby"), 0,
                                                           kxsim::AlarmKind::Motion, false);
                userstest::click(window->statusBar()->hideButton());
                userstest::saveShot(window, QStringLiteral("road-alarm.png"));
                guard.step(QStringLiteral("first start: quitting"));
                namesAtQuit = treeChannelNames(findIn<KXPreview>(window));
                quitThroughTitleBar(window);
            });
        const int firstResult = runClient();
        QVERIFY2(!guard.fired(), qPrintable(guard.report()));
        QCOMPARE(firstResult, 0);
        QVERIFY(wizardSeen);
        QVERIFY(bothOnline);
        QCOMPARE(shownTypes.value(QStringLiteral("Lobby NVR")), QStringLiteral("KX-N8208"));
        QCOMPARE(shownTypes.value(QStringLiteral("Gate camera")), QStringLiteral("KX-C4220P"));
        QVERIFY2(treeContrast >= 4.5,
                 qPrintable(QStringLiteral("device tree text contrast %1").arg(treeContrast)));
        QVERIFY2(!alarmRow.isEmpty(), "no alarm row");
        QVERIFY2(alarmRow.value(1).startsWith(QStringLiteral("Lobby NVR")),
                 qPrintable(alarmRow.join(QStringLiteral(" | "))));
        QCOMPARE(alarmRow.value(2), textById(Text::MotionDetection_148));
        QVERIFY2(liveFailure.isEmpty(), qPrintable(liveFailure));
        QVERIFY2(livePlayed, "the two panes did not both play different moving pictures");
        QVERIFY2(recorderMarked, "the recorder's pane does not show the recording picture");
        QVERIFY2(!cameraMarked, "the camera's pane shows the recording picture");
        if (!openGLAtStart) {
            QCOMPARE(liveWindowSurface, int(QSurface::RasterSurface));
            QVERIFY(!openGLAfterLive);
        }
        QVERIFY2(viewFailure.isEmpty(), qPrintable(viewFailure));
        QVERIFY(!firstChannels.contains(0));
        QVERIFY(paneAlarm);
        // A channel's name is what the tree showed it with first: nobody renamed one.
        QCOMPARE(namesAtLogin.size(), 9);
        QVERIFY(namesAtLogin.contains(QStringLiteral("IP CH2_Lobby NVR")));
        QCOMPARE(namesAtQuit, namesAtLogin);
        // The log-out row reached the database before the worker stopped.
        QCOMPARE(
            sqltest::committedValue(m_paths.userDatabase, "SELECT COUNT(*) FROM TSystemLog WHERE LogType = 2")
                .toInt(),
            1);

        // The second start: the login dialog, and the same devices come back and log in.
        prepareProcess(true);
        loginAsAdmin();
        QStringList names;
        bool backOnline = false;
        bool restoredPlay = false;
        QList<qint64> restoredChannels;
        QString viewReopenFailure;
        QList<qint64> viewChannels;
        bool viewPlays = false;
        bool emapShown = false;
        QStringList namesAtFirstPaint;
        QStringList namesOnline;
        RunGuard secondGuard(kRunBoundMs);
        secondGuard.step(QStringLiteral("second start: login and main window"));
        whenReady(
            [] {
                return MainWindow::firstMainWindow() && MainWindow::firstMainWindow()->isStartupFinished() &&
                       MainWindow::firstMainWindow()->isVisible();
            },
            [&] {
                MainWindow *window = MainWindow::firstMainWindow();
                namesAtFirstPaint = treeChannelNames(findIn<KXPreview>(window));
                userstest::click(window->homePage()->tile(6));
                auto *devices = Model_ServiceLocator::service<DeviceRoster>();
                for (const DeviceIteminfo *item : devices ? devices->devices() : QList<DeviceIteminfo *>())
                    names << item->Name;
                backOnline = QTest::qWaitFor(
                    [] { return deviceOnline("Lobby NVR") && deviceOnline("Gate camera"); }, 30000);
                secondGuard.step(QStringLiteral("second start: the restored live view"));
                KXPreview *live = showLivePage(window);
                QVERIFY(live);
                if (QTest::qWaitFor([&] { return !shownChannels(live).contains(0); }, 30000))
                    restoredChannels = shownChannels(live);
                namesOnline = treeChannelNames(live);
                restoredPlay = twoPanesPlay(live);
                userstest::saveShot(window, QStringLiteral("road-live-restored.png"));
                // The view saved before the restart opens the same channels in the same panes.
                secondGuard.step(QStringLiteral("second start: the saved view"));
                viewReopenFailure = reopenRoadView(live);
                if (viewReopenFailure.isEmpty() &&
                    QTest::qWaitFor([&] { return !shownChannels(live).contains(0); }, 30000))
                    viewChannels = shownChannels(live);
                viewPlays = twoPanesPlay(live);
                // The e-map page opens from its home tile with the shared tree's channels.
                secondGuard.step(QStringLiteral("second start: the e-map page"));
                userstest::click(window->homePage()->tile(13));
                auto *emap = qobject_cast<KXEmapPage *>(window->findPage(QStringLiteral("Emap_Config")));
                emapShown = emap && QTest::qWaitFor([emap] { return emap->isVisible(); }, 10000) &&
                            emap->tree()->model()->rowCount() > 0 && emap->mapList()->addTile()->isVisible();
                secondGuard.step(QStringLiteral("second start: quitting"));
                quitThroughTitleBar(window);
            });
        const int secondResult = runClient();
        QVERIFY2(!secondGuard.fired(), qPrintable(secondGuard.report()));
        QCOMPARE(secondResult, 0);
        QCOMPARE(names, (QStringList{"Gate camera", "Lobby NVR"}));
        QVERIFY(backOnline);
        // From the first paint of the second start on, the channels keep the names they had.
        QCOMPARE(namesAtFirstPaint, namesAtLogin);
        QCOMPARE(namesOnline, namesAtLogin);
        // The same channels come back in the same panes and play.
        QCOMPARE(restoredChannels, firstChannels);
        QVERIFY(restoredPlay);
        QVERIFY2(viewReopenFailure.isEmpty(), qPrintable(viewReopenFailure));
        QCOMPARE(viewChannels, firstChannels);
        QVERIFY(viewPlays);
        QVERIFY2(emapShown, "the e-map page did not open from its home tile with the tree");
    }

    // An installation without accounts: the login dialog's device page logs in to the recorder and
    // the main window opens at once with the device's pages, the live page first; a second start asks
    // again.
    void deviceLoginRoad()
    {
        for (int start = 0; start < 2; ++start) {
            prepareProcess(false);
            RunGuard guard(kRunBoundMs);
            guard.step(QStringLiteral("device login: the login dialog"));
            bool wizardSeen = false;
            userstest::whenModal<Widget_SuperUser_register>(
                [&](Widget_SuperUser_register *) { wizardSeen = true; }, 3000);
            answerDeviceLogin(QStringLiteral("192.168.1.64"));
            bool shown = false;
            bool noDeviceList = false;
            bool liveGridShown = false;
            bool livePlayed = false;
            bool panelOpened = false;
            bool ioFilterShown = false;
            bool pirFilterShown = true;
            QString upgradeRoad = QStringLiteral("not tried");
            QString clockDevice, clockTime;
            int sessionMode = -1;
            whenReady(
                [] { return MainWindow::firstMainWindow() && MainWindow::firstMainWindow()->isVisible(); },
                [&] {
                    MainWindow *window = MainWindow::firstMainWindow();
                    guard.step(QStringLiteral("device login: quitting"));
                    shown = true;
                    sessionMode = deviceLoginMode();
                    noDeviceList = !Model_ServiceLocator::service<DeviceRoster>();
                    // The live page is the window's first page; it opens the device's channels
                    // once they are known, each in its own pane.
                    KXPreview *live = showLivePage(window);
                    liveGridShown = live && live->grid()->isVisible() && paneAt(live, 0) &&
                                    live->grid()->frames().first()->isVisible();
                    livePlayed = liveGridShown && twoPanesPlay(live);
                    // The recorder has alarm inputs but no PIR sensor: the opened alarm panel offers no
                    // PIR filter.
                    if (QToolButton *open = window->statusBar() ? window->statusBar()->hideButton() : nullptr)
                        QTest::mouseClick(open, Qt::LeftButton);
                    if (auto *tables = window->findChild<alarm_widget *>()) {
                        ioFilterShown = !tables->filterRow()->box(Text::IOAlarm)->isHidden();
                        pirFilterShown = !tables->filterRow()->box(Text::PIRAlarm_189)->isHidden();
                        panelOpened = tables->isVisible();
                    }
                    // The clock's hover panel names the device and when it was logged in to.
                    if (auto *clock = window->findChild<Widget_Cpu *>()) {
                        QTest::mouseMove(clock);
                        QEvent enter(QEvent::Enter);
                        QApplication::sendEvent(clock, &enter);
                        if (auto *v =
                                clock->toolTipPanel()->findChild<QLabel *>(QStringLiteral("firstValue")))
                            clockDevice = v->text();
                        if (auto *t = clock->toolTipPanel()->findChild<QLabel *>(QStringLiteral("time")))
                            clockTime = t->text();
                        QEvent leave(QEvent::Leave);
                        QApplication::sendEvent(clock, &leave);
                    }
                    if (start == 0) {
                        userstest::saveShot(window, QStringLiteral("road-device-login.png"));
                        upgradeRoad = upgradeFromTitleBar(window);
                    }
                    quitThroughTitleBar(window);
                });
            const int result = runClient();
            QVERIFY2(!guard.fired(), qPrintable(guard.report()));
            QCOMPARE(result, 0);
            QVERIFY(!wizardSeen);
            QVERIFY(shown);
            QVERIFY(noDeviceList);
            QVERIFY(liveGridShown);
            QVERIFY2(livePlayed, "the first two panes did not both play different moving pictures");
            QVERIFY(panelOpened);
            QVERIFY(ioFilterShown);
            QVERIFY(!pirFilterShown);
            if (start == 0)
                QVERIFY2(upgradeRoad.isEmpty(), qPrintable(upgradeRoad));
            QCOMPARE(sessionMode, 1);
            QCOMPARE(clockDevice, QStringLiteral("192.168.1.64"));
            QVERIFY2(QDateTime::fromString(clockTime, QStringLiteral("yyyy-MM-dd hh:mm:ss")).isValid(),
                     qPrintable(clockTime));
            // The session's end leaves the device-login mode: the next start begins in account mode.
            QCOMPARE(deviceLoginMode(), 0);
        }
    }
};

KX_TEST(TstClientRoad)
#include "tst_client_road.moc"
