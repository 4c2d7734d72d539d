#include "kx_test.h"
#include "road_guard.h"
#include "users_fixture.h"
#include "widget_test_support.h"

#include "alarms/alarm_panel_table.h"
#include "app/app_install.h"
#include "app/model_app_config.h"
#include "database/data_base_wrap.h"
#include "database/kx_data_base.h"
#include "device/device_iteminfo.h"
#include "emap/page/emap_tree_view.h"
#include "emap/page/kx_emap_page.h"
#include "liveview/tools/cruise_task_widget.h"
#include "devicemgmt/kx_equipment_model.h"
#include "devicemgmt/widget_device_add.h"
#include "devicemgmt/widget_device_table.h"
#include "liveview/page/kx_preview.h"
#include "liveview/page/saved_view_tree.h"
#include "liveview/panes/live_channel.h"
#include "liveview/panes/video_grid.h"
#include "liveview/panes/video_pane.h"
#include "liveview/panes/video_pane_frame.h"
#include "logs/device_log_names.h"
#include "pane_fixture.h"
#include "tree/kx_item_data.h"
#include "tree/kx_tree_model.h"
#include "widgets/home_tool_button.h"
#include "shell/kx_homepage.h"
#include "shell/kx_tab.h"
#include "shell/kx_splash_screen.h"
#include "shell/main_window.h"
#include "shell/alarm_panel_dock.h"
#include "widgets/kxxp_combo_box.h"
#include "shell/page_registry.h"
#include "shell/shell_services.h"
#include "shell/title_bar.h"
#include "startup/client_session.h"
#include "users/widget_super_user_register.h"
#include "users/widget_user_login.h"
#include "widgets/kx_combo_box.h"
#include "widgets/ss_tool_button.h"
#include "widgets/widget_confirm_box.h"
#include "world_control.h"
#include "kxnet.h"
#include "kxonvif.h"
#include "kxplay.h"

#include <QAbstractProxyModel>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

QWidget *createDeviceManagementPage(QWidget *parent);
// The live page's registration (the executable collects these lines; the test names the pages it uses).
void kx_shell_page_register_0();
void kx_shell_page_register_13();

namespace roadtest {

const QString kAdminPassword = QStringLiteral("Admin-Pw1");
// How long one start of the client may take before the run guard ends it.
constexpr int kRunBoundMs = 90000;

// Runs action once, on the event loop, as soon as ready() holds (polled, bounded).
void whenReady(std::function<bool()> ready, std::function<void()> action, int timeoutMs = 60000)
{
    auto *timer = new QTimer;
    auto waited = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [=] {
        *waited += 50;
        if (!ready() && *waited < timeoutMs)
            return;
        timer->stop();
        timer->deleteLater();
        if (ready())
            action();
    });
    timer->start(50);
}

template <class T>
T *findIn(QWidget *root)
{
    return root ? root->findChild<T *>() : nullptr;
}

bool deviceOnline(const QString &name)
{
    auto *devices = Model_ServiceLocator::service<KXEquipmentModel>();
    if (!devices)
        return false;
    for (DeviceIteminfo *item : devices->devices())
        if (item->Name == name)
            return item->loggedIn;
    return false;
}

void loginWith(Widget_UserLogin *dialog, const QString &name, const QString &password)
{
    userstest::typeInto(
        userstest::formChild<KXComboBox>(dialog, QStringLiteral("m_EdtAccountName"))->lineEdit(), name);
    auto *pwd = userstest::formChild<QLineEdit>(dialog, QStringLiteral("m_EdtAccountPwd"));
    userstest::typeInto(pwd, password);
    QTest::keyClick(pwd, Qt::Key_Return);
}

void addDevice(widget_device_table *page, const QString &name, bool byId, const QString &address)
{
    userstest::whenModal<Widget_Device_Add>([&](Widget_Device_Add *dialog) {
        userstest::typeInto(dialog->m_pDeviceName, name);
        if (byId) {
            dialog->m_pLoginType->setFocus();
            QTest::keyClick(dialog->m_pLoginType, Qt::Key_Down);
        }
        userstest::typeInto(dialog->m_pIpAddress, address);
        userstest::typeInto(dialog->m_pPort, QStringLiteral("9000"));
        userstest::typeInto(dialog->m_pUserName, QStringLiteral("admin"));
        userstest::typeInto(dialog->m_plinepassword, QStringLiteral("admin123"));
        userstest::saveShot(dialog->window(), byId ? QStringLiteral("road-add-camera.png")
                                                   : QStringLiteral("road-add-recorder.png"));
        userstest::click(dialog->m_pAddDevice);
    });
    userstest::click(page->addButton());
}

// The live page of the window, brought to the front with a click on its tab.
KXPreview *showLivePage(MainWindow *window)
{
    auto *page = qobject_cast<KXPreview *>(window->findPage(QStringLiteral("Mainview")));
    if (!page)
        return nullptr;
    TitleBar *bar = window->titleBar();
    for (int i = 0; i < bar->tabCount(); ++i) {
        if (bar->tabData(i).value<QObject *>() == page)
            userstest::click(bar->tabAt(i));
    }
    return QTest::qWaitFor([page] { return page->isVisible(); }, 10000) ? page : nullptr;
}

DeviceIteminfo *deviceNamed(const QString &name)
{
    auto *devices = Model_ServiceLocator::service<KXEquipmentModel>();
    for (DeviceIteminfo *item : devices ? devices->devices() : QList<DeviceIteminfo *>()) {
        if (item->Name == name)
            return item;
    }
    return nullptr;
}

// What a double click gives a widget: a press and release, then the double click.
void doubleClick(QWidget *widget, const QPoint &at)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, at);
    QTest::mouseDClick(widget, Qt::LeftButton, {}, at);
}

// The row of the device's first channel in the live page's tree; the closed rows above it are opened
// with a double click, top first, as a person would.
QModelIndex firstChannelRow(QTreeView *view, const QString &deviceName)
{
    auto *proxy = qobject_cast<QAbstractProxyModel *>(view->model());
    kxTreeModel *tree = kxTreeModel::instance();
    DeviceIteminfo *device = deviceNamed(deviceName);
    if (!proxy || !tree || !device)
        return {};
    QList<kxChannelData *> channels;
    tree->findDeviceChannels(quint64(device->ID), channels, 0);
    const QModelIndex row =
        channels.isEmpty() ? QModelIndex() : proxy->mapFromSource(tree->indexOf(channels.first()));
    QList<QModelIndex> above;
    for (QModelIndex up = row.parent(); up.isValid(); up = up.parent())
        above.prepend(up);
    // An opening row animates, and the view takes no clicks until it is done: each row is clicked
    // again until it is open.
    for (const QModelIndex &parent : qAsConst(above)) {
        const bool opened = QTest::qWaitFor(
            [&] {
                if (!view->isExpanded(parent))
                    doubleClick(view->viewport(), view->visualRect(parent).center());
                return view->isExpanded(parent);
            },
            10000);
        if (!opened)
            return {};
    }
    return row;
}

// Double-clicks the device's first channel in the tree until the selected pane holds it (a view
// still opening a row takes no clicks).
bool openFirstChannel(KXPreview *page, const QString &deviceName)
{
    auto *view = page->findChild<QTreeView *>(QStringLiteral("m_pGroupTree"));
    // The channel rows join the tree once the device has logged in and they are stored.
    QModelIndex row;
    if (!view || !QTest::qWaitFor([&] { return (row = firstChannelRow(view, deviceName)).isValid(); }, 30000))
        return false;
    const auto bound = [&] {
        PreviewVideoFrame *selected = page->grid()->selectedFrame();
        LiveChannel *shown = selected ? selected->pane()->channel() : nullptr;
        return shown && shown->device() == deviceNamed(deviceName) && shown->channelNo() == 0;
    };
    return QTest::qWaitFor(
        [&] {
            if (!bound() && view->visualRect(row).isValid())
                doubleClick(view->viewport(), view->visualRect(row).center());
            return bound();
        },
        10000);
}

PreviewVideo *paneAt(KXPreview *page, int i)
{
    KXVideoScreen *grid = page ? page->grid() : nullptr;
    return grid && i < grid->frames().size() ? grid->frames().at(i)->pane() : nullptr;
}

// The group-channel ids the first two panes show (0 for none).
QList<qint64> shownChannels(KXPreview *page)
{
    QList<qint64> ids;
    for (int i = 0; i < 2; ++i) {
        PreviewVideo *pane = paneAt(page, i);
        ids << (pane && pane->channel() ? pane->channel()->id() : 0);
    }
    return ids;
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

// Saves what the grid shows as the view "Entrance" in a new top group "Road" of the saved-view tree,
// as the page's view tab offers it; what went wrong, or an empty text.
QString saveRoadView(KXPreview *live)
{
    if (!live)
        return QStringLiteral("no live page");
    userstest::click(live->findChild<QPushButton *>(QStringLiteral("m_pBtnView")));
    previewtreelist *views = live->viewList();
    views->setNameAsker([](const QString &, KXChangeGroupName *dialog) {
        dialog->lineEdit()->setText(dialog->names().isEmpty() ? QStringLiteral("Road")
                                                              : QStringLiteral("Entrance"));
        dialog->on_m_btnOk_clicked();
        return !dialog->enteredName().isEmpty();
    });
    views->prepareMenu(QPoint(5, views->viewport()->height() - 5));
    views->OnTriggeredNewGroup();
    const QModelIndex group = views->model()->index(0, 0);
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
    const QModelIndex group = views->model()->index(0, 0);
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

// Closes the main window with its title bar's close button and confirms.
void quitThroughTitleBar(MainWindow *window)
{
    userstest::whenModal<Widget_ConfirmBox>(
        [](Widget_ConfirmBox *box) { userstest::click(box->yesButton()); });
    userstest::click(window->titleBar()->closeButton());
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

    // What main does before the session: names, brand, settings file, database, language, device
    // libraries.
    void prepareProcess(bool complete)
    {
        Model_AppConfig &config = Model_AppConfig::instance();
        config.applyBrand(companyName(), QStringLiteral("1.0.0"), false, complete);
        m_paths = installPaths();
        const QString stage =
            qEnvironmentVariable("KX_BUILD_DIR", QCoreApplication::applicationDirPath() + "/../..") +
            QStringLiteral("/stage");
        m_paths.seedSettings = stage + QStringLiteral("/default.ini");
        m_paths.seedDatabase = stage + QStringLiteral("/default.db");
        QVERIFY(installSettingsFile(m_paths, QStringLiteral("1.0.0")));
        Model_AppConfig::sync();
        QVERIFY(installDatabase(m_paths));
        kxDataBase::setDefaultDatabasePath(m_paths.userDatabase);
        widgettest::loadEnglishTexts();
        fillAlarmTypeNames();
        KXNetInit();
        KXPlayInitPlayLib(4, 0, 0);
        KXOnvifInit();
        kxshell::deviceLibrariesInitialised();
        // A second start in this process gets a fresh SQL worker, as a new process would.
        DataBaseWrap::setInstance(new DataBaseWrap);
    }

    int runClient()
    {
        kxstartup::SessionSetup session;
        session.registerPages = [] {
            kx_shell_page_register_0();
            kx_shell_page_register_13();
            kxshell::registerPageFactory(6, createDeviceManagementPage);
        };
        return kxstartup::runSession(session);
    }

private slots:
    void initTestCase()
    {
        appBaseName() = QStringLiteral("kxclient");
        settingsAppName() = QStringLiteral("kxclient/kxclient");
        statusConfigName() = QStringLiteral("kxclient/statusConfig");
        if (companyName().isEmpty())
            companyName() = QStringLiteral("quorvane");
        QString error;
        QVERIFY2(kxsim::WorldControl::instance().loadFile(
                     kxtest::sourceDir() + QStringLiteral("/resources/world/default_world.json"), &error),
                 qPrintable(error));
    }

    // A notice shown after a run's service locator went makes a helper owned by the application;
    // its pop-up must go while the application still exists.
    void cleanupTestCase()
    {
        const auto helpers = qApp->findChildren<Model_MsgHelper *>(QString(), Qt::FindDirectChildrenOnly);
        qDeleteAll(helpers);
    }

    void accountRoad()
    {
        prepareProcess(true);
        bool wizardSeen = false;
        userstest::whenModal<Widget_SuperUser_register>([&](Widget_SuperUser_register *w) {
            wizardSeen = true;
            userstest::typeInto(userstest::formChild<QLineEdit>(w, QStringLiteral("m_pEdtPwd")),
                                kAdminPassword);
            userstest::typeInto(userstest::formChild<QLineEdit>(w, QStringLiteral("m_pEdtPwdConfirm")),
                                kAdminPassword);
            userstest::click(userstest::formChild<QPushButton>(w, QStringLiteral("m_pBtnNext")));
            userstest::typeInto(userstest::formChild<QLineEdit>(w, QStringLiteral("m_pEdtAnswer1")), "Blue");
            userstest::typeInto(userstest::formChild<QLineEdit>(w, QStringLiteral("m_pEdtAnswer2")), "Rex");
            userstest::click(userstest::formChild<QPushButton>(w, QStringLiteral("m_pBtnFinish")));
            userstest::whenModal<Widget_UserLogin>(
                [](Widget_UserLogin *login) { loginWith(login, QStringLiteral("admin"), kAdminPassword); });
        });

        QStringList alarmRow;
        bool bothOnline = false;
        bool livePlayed = false;
        bool paneAlarm = false;
        QString liveFailure;
        QString viewFailure;
        QList<qint64> firstChannels;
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
                userstest::saveShot(window, QStringLiteral("road-home.png"));
                userstest::click(window->homePage()->tile(6));
                auto *page = findIn<widget_device_table>(window);
                QVERIFY(page);
                addDevice(page, QStringLiteral("Lobby NVR"), false, QStringLiteral("192.168.1.64"));
                addDevice(page, QStringLiteral("Gate camera"), true, QStringLiteral("KX8IPC00000002"));
                bothOnline = QTest::qWaitFor(
                    [] { return deviceOnline("Lobby NVR") && deviceOnline("Gate camera"); }, 30000);
                userstest::saveShot(window, QStringLiteral("road-devices.png"));
                guard.step(QStringLiteral("first start: live view"));
                KXPreview *live = showLivePage(window);
                liveFailure = openTwoChannels(live);
                if (liveFailure.isEmpty())
                    livePlayed = twoPanesPlay(live);
                firstChannels = shownChannels(live);
                userstest::saveShot(window, QStringLiteral("road-live.png"));
                guard.step(QStringLiteral("first start: saving the view"));
                viewFailure = saveRoadView(live);
                // A motion alarm in the world reaches the alarm panel and the pane of its channel.
                kxsim::WorldControl::instance().raiseAlarm(QStringLiteral("nvr-lobby"), 0,
                                                           kxsim::AlarmKind::Motion, true);
                auto *table = findIn<AlarmPanelTable>(window);
                QVERIFY(table);
                if (QTest::qWaitFor([&] { return table->model()->rowCount() > 0; }, 15000))
                    alarmRow = table->rowTexts(0);
                paneAlarm = live && paneAt(live, 0) &&
                            QTest::qWaitFor([&] { return paneAt(live, 0)->isAlarmIconShown(); }, 15000);
                kxsim::WorldControl::instance().raiseAlarm(QStringLiteral("nvr-lobby"), 0,
                                                           kxsim::AlarmKind::Motion, false);
                userstest::click(
                    window->statusBar()->findChild<QToolButton *>(QStringLiteral("alarmHideButton")));
                userstest::saveShot(window, QStringLiteral("road-alarm.png"));
                guard.step(QStringLiteral("first start: quitting"));
                quitThroughTitleBar(window);
            });
        const int firstResult = runClient();
        QVERIFY2(!guard.fired(), qPrintable(guard.report()));
        QCOMPARE(firstResult, 0);
        QVERIFY(wizardSeen);
        QVERIFY(bothOnline);
        QVERIFY2(!alarmRow.isEmpty(), "no alarm row");
        QVERIFY(alarmRow.value(1).startsWith(QStringLiteral("Lobby NVR")));
        QCOMPARE(alarmRow.value(2), textById(148));
        QVERIFY2(liveFailure.isEmpty(), qPrintable(liveFailure));
        QVERIFY2(livePlayed, "the two panes did not both play different moving pictures");
        QVERIFY2(viewFailure.isEmpty(), qPrintable(viewFailure));
        QVERIFY(!firstChannels.contains(0));
        QVERIFY(paneAlarm);
        // The log-out row reached the database before the worker stopped.
        QCOMPARE(
            sqltest::committedValue(m_paths.userDatabase, "SELECT COUNT(*) FROM TSystemLog WHERE LogType = 2")
                .toInt(),
            1);

        // The second start: the login dialog, and the same devices come back and log in.
        prepareProcess(true);
        userstest::whenModal<Widget_UserLogin>(
            [](Widget_UserLogin *login) { loginWith(login, QStringLiteral("admin"), kAdminPassword); });
        QStringList names;
        bool backOnline = false;
        bool restoredPlay = false;
        QList<qint64> restoredChannels;
        QString viewReopenFailure;
        QList<qint64> viewChannels;
        bool viewPlays = false;
        bool emapShown = false;
        RunGuard secondGuard(kRunBoundMs);
        secondGuard.step(QStringLiteral("second start: login and main window"));
        whenReady(
            [] {
                return MainWindow::firstMainWindow() && MainWindow::firstMainWindow()->isStartupFinished() &&
                       MainWindow::firstMainWindow()->isVisible();
            },
            [&] {
                MainWindow *window = MainWindow::firstMainWindow();
                userstest::click(window->homePage()->tile(6));
                auto *devices = Model_ServiceLocator::service<KXEquipmentModel>();
                for (int row = 0; devices && row < devices->rowCount(); ++row)
                    names << devices->index(row, KXEquipmentModel::NameColumn).data().toString();
                backOnline = QTest::qWaitFor(
                    [] { return deviceOnline("Lobby NVR") && deviceOnline("Gate camera"); }, 30000);
                secondGuard.step(QStringLiteral("second start: the restored live view"));
                KXPreview *live = showLivePage(window);
                QVERIFY(live);
                if (QTest::qWaitFor([&] { return !shownChannels(live).contains(0); }, 30000))
                    restoredChannels = shownChannels(live);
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
            userstest::whenModal<Widget_UserLogin>([](Widget_UserLogin *w) {
                userstest::click(userstest::formChild<QPushButton>(w, QStringLiteral("m_LBtnDeviceLogin")));
                userstest::typeInto(
                    userstest::formChild<KXComboBox>(w, QStringLiteral("m_EdtDeviceIP"))->lineEdit(),
                    QStringLiteral("192.168.1.64"));
                userstest::typeInto(userstest::formChild<QLineEdit>(w, QStringLiteral("m_EdtDevicePort")),
                                    QStringLiteral("9000"));
                userstest::typeInto(userstest::formChild<QLineEdit>(w, QStringLiteral("m_EdtDeviceName")),
                                    QStringLiteral("admin"));
                userstest::typeInto(userstest::formChild<QLineEdit>(w, QStringLiteral("m_EdtDevicePwd")),
                                    QStringLiteral("admin123"));
                userstest::click(userstest::formChild<QPushButton>(w, QStringLiteral("m_pBtnDeviceLogin")));
            });
            bool shown = false;
            bool noDeviceList = false;
            bool liveGridShown = false;
            bool livePlayed = false;
            whenReady(
                [] { return MainWindow::firstMainWindow() && MainWindow::firstMainWindow()->isVisible(); },
                [&] {
                    MainWindow *window = MainWindow::firstMainWindow();
                    guard.step(QStringLiteral("device login: quitting"));
                    shown = true;
                    noDeviceList = !Model_ServiceLocator::service<KXEquipmentModel>();
                    // The live page is the window's first page; it opens the device's channels
                    // once they are known, each in its own pane.
                    KXPreview *live = showLivePage(window);
                    liveGridShown = live && live->grid()->isVisible() && paneAt(live, 0) &&
                                    live->grid()->frames().first()->isVisible();
                    livePlayed = liveGridShown && twoPanesPlay(live);
                    if (start == 0)
                        userstest::saveShot(window, QStringLiteral("road-device-login.png"));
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
            QCOMPARE(deviceLoginMode(), 1);
        }
    }
};

KX_TEST(TstClientRoad)
#include "tst_client_road.moc"
