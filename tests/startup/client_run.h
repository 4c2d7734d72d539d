// Starting the real client in a test as a person starts it: what main does before the session
// (names, brand, settings file, database, language, device libraries), then the session itself, and
// the steps a person takes in it (login, adding devices, the live page, quitting).
#pragma once

#include "device_dialog_widgets.h"
#include "kx_test.h"
#include "device_table_widgets.h"
#include "road_guard.h"
#include "users_fixture.h"
#include "widget_test_support.h"

#include "alarms/alarm_panel_table.h"
#include "app/app_install.h"
#include "app/model_app_config.h"
#include "database/data_base_wrap.h"
#include "database/kx_data_base.h"
#include "device/device_iteminfo.h"
#include "devicemgmt/device_roster.h"
#include "devicemgmt/widget_device_add.h"
#include "devicemgmt/widget_device_table.h"
#include "devicemgmt/widget_device_group.h"
#include "devicemgmt/widget_group_add.h"
#include "devicemgmt/widget_list_passphrase.h"
#include "liveview/page/kx_preview.h"
#include "liveview/page/saved_view_tree.h"
#include "liveview/panes/live_channel.h"
#include "liveview/panes/preview_tree.h"
#include "liveview/panes/video_control_bar.h"
#include "liveview/panes/video_grid.h"
#include "liveview/panes/video_pane.h"
#include "liveview/panes/video_pane_frame.h"
#include "logs/device_log_names.h"
#include "pane_fixture.h"
#include "tree/kx_item_data.h"
#include "tree/kx_tree_model.h"
#include "widgets/home_tool_button.h"
#include "widgets/kx_widget_action.h"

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
#include "widgets/kx_file_dialog.h"

#include <QSignalSpy>
#include "widgets/kx_style_sheet.h"
#include "widgets/model_msg_helper.h"
#include "widgets/ss_tool_button.h"
#include "widgets/widget_confirm_box.h"
#include "world_control.h"
#include "kxnet.h"
#include "kxonvif.h"
#include "kxplay.h"

#include <QAbstractProxyModel>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include <functional>
#include <memory>

QWidget *createDeviceManagementPage(const AppContext &context, QWidget *parent);
// The live page's registration (the executable collects these lines; the test names the pages it uses).
void kx_shell_page_register_0();
void kx_shell_page_register_13();

#include <algorithm>

namespace roadtest {

inline const QString kAdminPassword = QStringLiteral("Admin-Pw1");
// How long one start of the client may take before the run guard ends it.
constexpr int kRunBoundMs = 90000;

// Runs action once, on the event loop, as soon as ready() holds (polled, bounded). The poll belongs to
// the test function that started it: once that function is over it stops without acting, so that it
// never acts on a later test's window.
inline void whenReady(std::function<bool()> ready, std::function<void()> action, int timeoutMs = 60000)
{
    auto *timer = new QTimer;
    auto waited = std::make_shared<int>(0);
    const QByteArray place = kxtest::testPlace();
    QObject::connect(timer, &QTimer::timeout, [=] {
        if (kxtest::testPlace() != place) {
            timer->stop();
            timer->deleteLater();
            return;
        }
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
inline T *findIn(QWidget *root)
{
    return root ? root->findChild<T *>() : nullptr;
}

// The child of that class with that object name (where a window holds several of the class).
template <class T>
inline T *findIn(QWidget *root, const QString &name)
{
    return root ? root->findChild<T *>(name) : nullptr;
}

inline bool deviceOnline(const QString &name)
{
    auto *devices = Model_ServiceLocator::service<DeviceRoster>();
    if (!devices)
        return false;
    for (DeviceIteminfo *item : devices->devices())
        if (item->Name == name)
            return item->loggedIn;
    return false;
}

inline void loginWith(Widget_UserLogin *dialog, const QString &name, const QString &password)
{
    userstest::typeInto(
        userstest::formChild<KXComboBox>(dialog, QStringLiteral("m_EdtAccountName"))->lineEdit(), name);
    auto *pwd = userstest::formChild<QLineEdit>(dialog, QStringLiteral("m_EdtAccountPwd"));
    userstest::typeInto(pwd, password);
    QTest::keyClick(pwd, Qt::Key_Return);
}

// The administrator logs in at the login dialog that comes next.
inline void loginAsAdmin()
{
    userstest::whenModal<Widget_UserLogin>(
        [](Widget_UserLogin *login) { loginWith(login, QStringLiteral("admin"), kAdminPassword); });
}

// Adds a device on the device management page as a person does (the add dialog's fields, then Add);
// a shot name saves the filled dialog under that name.
inline void addDevice(widget_device_table *page, const QString &name, bool byId, const QString &address,
                      const QString &shotName = QString(), const QString &user = QStringLiteral("admin"),
                      const QString &password = QStringLiteral("admin123"))
{
    userstest::whenModal<Widget_Device_Add>([&](Widget_Device_Add *dialog) {
        userstest::typeInto(devicedialog::find<QLineEdit>(dialog, "m_pDeviceName"), name);
        if (byId) {
            devicedialog::find<KXXPComboBox>(dialog, "m_pLoginType")->setFocus();
            QTest::keyClick(devicedialog::find<KXXPComboBox>(dialog, "m_pLoginType"), Qt::Key_Down);
        }
        userstest::typeInto(devicedialog::find<QLineEdit>(dialog, "m_pIpAddress"), address);
        userstest::typeInto(devicedialog::find<QLineEdit>(dialog, "m_pPort"), QStringLiteral("9000"));
        userstest::typeInto(devicedialog::find<QLineEdit>(dialog, "m_pUserName"), user);
        userstest::typeInto(devicedialog::find<QLineEdit>(dialog, "m_plinepassword"), password);
        if (!shotName.isEmpty())
            userstest::saveShot(dialog->window(), shotName);
        userstest::click(devicedialog::find<QPushButton>(dialog, "m_pAddDevice"));
    });
    userstest::click(devicetable::addButton(page));
}

// Adds an ONVIF camera on the device page as a person does, ONVIF chosen with the keys, the
// account admin/admin. False without a device page.
inline bool addOnvifCamera(MainWindow *window, const QString &name, const QString &address, int port)
{
    constexpr int kOnvifProtocol = 3;
    userstest::click(window->homePage()->tile(6));
    auto *devices = findIn<widget_device_table>(window);
    if (!devices)
        return false;
    userstest::whenModal<Widget_Device_Add>([&](Widget_Device_Add *dialog) {
        userstest::typeInto(devicedialog::find<QLineEdit>(dialog, "m_pDeviceName"), name);
        userstest::typeInto(devicedialog::find<QLineEdit>(dialog, "m_pIpAddress"), address);
        KXXPComboBox *protocol = devicedialog::find<KXXPComboBox>(dialog, "m_pAgreementType");
        protocol->setFocus();
        QTest::keyClick(protocol, Qt::Key_Home);
        for (int i = 0; i < protocol->count() && protocol->currentData().toInt() != kOnvifProtocol; ++i)
            QTest::keyClick(protocol, Qt::Key_Down);
        userstest::typeInto(devicedialog::find<QLineEdit>(dialog, "m_pPort"), QString::number(port));
        userstest::typeInto(devicedialog::find<QLineEdit>(dialog, "m_pUserName"), QStringLiteral("admin"));
        userstest::typeInto(devicedialog::find<QLineEdit>(dialog, "m_plinepassword"),
                            QStringLiteral("admin"));
        userstest::click(devicedialog::find<QPushButton>(dialog, "m_pAddDevice"));
    });
    userstest::click(devicetable::addButton(devices));
    return true;
}

// Imports the device list file through the device table's import button (with its passphrase).
inline QString importList(widget_device_table *page, const QString &path)
{
    userstest::whenModal<Widget_ListPassphrase>([](Widget_ListPassphrase *dialog) {
        userstest::typeInto(devicedialog::find<QLineEdit>(dialog, "m_pPassphrase"),
                            QStringLiteral("road pass"));
        userstest::click(devicedialog::find<QPushButton>(dialog, "m_btnOk"));
    });
    QSignalSpy finished(page, &widget_device_table::importFinished);
    KXFileDialog::answerHook() = [path](QFileDialog *d) {
        d->selectFile(path);
        static_cast<QDialog *>(d)->accept();
    };
    userstest::click(devicetable::importButton(page));
    KXFileDialog::answerHook() = nullptr;
    if (finished.isEmpty())
        (void)finished.wait(30000);
    return finished.isEmpty() ? QString() : finished.first().first().toString();
}

// The window's page of that object name, brought to the front with a click on its title bar tab;
// null when the window has no such page or it does not show.
inline QWidget *showPageOfTab(MainWindow *window, const QString &name)
{
    QWidget *page = window->findPage(name);
    if (!page)
        return nullptr;
    TitleBar *bar = window->titleBar();
    for (int i = 0; i < bar->tabCount(); ++i) {
        if (bar->tabData(i).value<QObject *>() == page)
            userstest::click(bar->tabAt(i));
    }
    return QTest::qWaitFor([page] { return page->isVisible(); }, 10000) ? page : nullptr;
}

// The live page of the window, brought to the front with a click on its tab.
inline KXPreview *showLivePage(MainWindow *window)
{
    return qobject_cast<KXPreview *>(showPageOfTab(window, QStringLiteral("Mainview")));
}

// The groups tab's Add Group button pressed and its dialog answered with the name, as a person
// adds a group under the tree's current row; false when no dialog asked.
inline bool addGroupThroughDialog(widget_device_group *groups, const QString &name)
{
    bool asked = false;
    userstest::whenModal<Widget_Group_Add>([&](Widget_Group_Add *dialog) {
        asked = true;
        userstest::typeInto(devicedialog::find<QLineEdit>(dialog, "m_plinedit"), name);
        userstest::click(devicedialog::find<QPushButton>(dialog, "m_btnAdd"));
    });
    userstest::click(devicedialog::find<QPushButton>(groups, "m_pAddGroup"));
    return asked;
}

inline DeviceIteminfo *deviceNamed(const QString &name)
{
    auto *devices = Model_ServiceLocator::service<DeviceRoster>();
    for (DeviceIteminfo *item : devices ? devices->devices() : QList<DeviceIteminfo *>()) {
        if (item->Name == name)
            return item;
    }
    return nullptr;
}

// The device's channel records in the shared tree, by channel number.
inline QList<kxChannelData *> channelsOf(const QString &deviceName)
{
    DeviceIteminfo *device = deviceNamed(deviceName);
    if (!device || !kxTreeModel::instance())
        return {};
    QList<kxChannelData *> channels = kxTreeModel::instance()->channelsOfDevice(quint64(device->ID));
    std::sort(channels.begin(), channels.end(),
              [](kxChannelData *a, kxChannelData *b) { return a->m_nChNo < b->m_nChNo; });
    return channels;
}

// What a double click gives a widget: a press and release, then the double click.
inline void doubleClick(QWidget *widget, const QPoint &at)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, at);
    QTest::mouseDClick(widget, Qt::LeftButton, {}, at);
}

// The row of the device's first channel in the live page's tree; the closed rows above it are opened
// with a double click, top first, as a person would.
inline QModelIndex firstChannelRow(QTreeView *view, const QString &deviceName)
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
inline bool openFirstChannel(KXPreview *page, const QString &deviceName)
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

// The grid's context menu entry of the text, made ready by a right click on the frame as a person
// does (the menu itself is hidden again), or null.
inline QAction *gridMenuEntry(KXVideoScreen *grid, QWidget *frame, Text::Id text)
{
    QTest::mouseClick(frame, Qt::LeftButton, {}, frame->rect().center());
    QTest::mouseRelease(grid, Qt::RightButton, {}, frame->geometry().center());
    grid->contextMenu()->hide();
    for (QAction *a : grid->contextMenu()->actions()) {
        auto *w = dynamic_cast<KXWidgetAction *>(a);
        if (w && w->actionWidget()->textLabel()->text() == textById(text))
            return a;
    }
    return nullptr;
}

inline PreviewVideo *paneAt(KXPreview *page, int i)
{
    KXVideoScreen *grid = page ? page->grid() : nullptr;
    return grid && i < grid->frames().size() ? grid->frames().at(i)->pane() : nullptr;
}

// Records the pane's channel with the pane's own record switch until the file holds more than 50 kB
// and at least `minMs` passed (30 s at most); the file's path, or empty when nothing was written.
inline QString recordFromPane(PreviewVideo *pane, int minMs)
{
    pane->toggleLocalRecord();
    if (!pane->isRecording())
        return QString();
    const QString file = pane->recordFilePath();
    const qint64 started = QDateTime::currentMSecsSinceEpoch();
    (void)QTest::qWaitFor(
        [&] {
            return QFileInfo(file).size() > 50000 && QDateTime::currentMSecsSinceEpoch() - started > minMs;
        },
        30000);
    pane->toggleLocalRecord();
    return QFileInfo(file).size() > 0 ? file : QString();
}

// The group-channel ids the first two panes show (0 for none).
inline QList<qint64> shownChannels(KXPreview *page)
{
    QList<qint64> ids;
    for (int i = 0; i < 2; ++i) {
        PreviewVideo *pane = paneAt(page, i);
        ids << (pane && pane->channel() ? pane->channel()->id() : 0);
    }
    return ids;
}

// A press into the check box of a cell, where the view's style draws it.
inline void clickCheckBox(QAbstractItemView *view, const QModelIndex &index)
{
    widgettest::clickCheckIndicator(view, index);
}

// Closes the main window with its title bar's close button and confirms.
inline void quitThroughTitleBar(MainWindow *window)
{
    userstest::whenModal<Widget_ConfirmBox>(
        [](Widget_ConfirmBox *box) { userstest::click(box->yesButton()); });
    userstest::click(window->titleBar()->closeButton());
}

// What main does before the session: names, brand, settings file, database, language, device
// libraries. False when the installation failed.
inline bool prepareProcess(InstallPaths &paths, bool complete)
{
    appBaseName() = QStringLiteral("kxclient");
    settingsAppName() = QStringLiteral("kxclient/kxclient");
    statusConfigName() = QStringLiteral("kxclient/statusConfig");
    if (companyName().isEmpty())
        companyName() = QStringLiteral("quorvane");
    // A class of its own home (the test runner gives each one) gets its own settings file: the
    // settings root Qt took at its first use is set to this home's.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                       QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
    Model_AppConfig::reopenSettings();
    Model_AppConfig &config = Model_AppConfig::instance();
    config.applyBrand(companyName(), QStringLiteral("1.0.0"), false, complete);
    paths = installPaths();
    const QString stage =
        qEnvironmentVariable("KX_BUILD_DIR", QCoreApplication::applicationDirPath() + "/../..") +
        QStringLiteral("/stage");
    paths.seedSettings = stage + QStringLiteral("/default.ini");
    paths.seedDatabase = stage + QStringLiteral("/default.db");
    if (!installSettingsFile(paths, QStringLiteral("1.0.0")))
        return false;
    Model_AppConfig::sync();
    if (!installDatabase(paths))
        return false;
    kxDataBase::setDefaultDatabasePath(paths.userDatabase);
    widgettest::loadEnglishTexts();
    fillAlarmTypeNames();
    KXNetInit();
    KXPlayInitPlayLib(4, 0, 0);
    KXOnvifInit();
    kxshell::deviceLibrariesInitialised();
    // A second start in this process gets a fresh SQL worker, as a new process would.
    DataBaseWrap::setInstance(new DataBaseWrap);
    // As main does: the skin's style sheet, so the pages are seen as a person sees them.
    return KXStyleSheet::applyApplicationStyleSheet();
}

// A start again over the same home and database: the process prepared as main does, and the
// administrator at the login dialog. False when the installation failed.
inline bool startAgainAsAdmin(InstallPaths &paths)
{
    if (!prepareProcess(paths, true))
        return false;
    loginAsAdmin();
    return true;
}

// The session as main runs it, with the live page, device management and the feature pages that
// featurePages registers.
inline int runSessionWith(std::function<void()> featurePages)
{
    kxstartup::SessionSetup session;
    session.registerPages = [featurePages] {
        kx_shell_page_register_0();
        featurePages();
        kxshell::registerPageFactory(6, createDeviceManagementPage);
    };
    return kxstartup::runSession(session);
}

// The session as main runs it, with the live page and device management as its feature pages.
inline int runClient()
{
    return runSessionWith([] { kx_shell_page_register_13(); });
}

// The last push subscription the world's device was sent, as the world's journal tells it, or an
// empty object.
inline QJsonObject pushSubscriptionSent(const QString &worldDevice)
{
    QJsonObject sent;
    for (const kxsim::JournalEntry &entry :
         kxsim::WorldControl::instance().journal(QStringLiteral("json set"))) {
        if (entry.device == worldDevice &&
            entry.detail.value("msgType").toString() == QLatin1String("setPushSubscribe"))
            sent = entry.detail.value("data").toObject();
    }
    return sent;
}

// The notice helpers the runs of a test class left on the application, deleted at its end.
inline void deleteMessageHelpers()
{
    const auto helpers = qApp->findChildren<Model_MsgHelper *>(QString(), Qt::FindDirectChildrenOnly);
    qDeleteAll(helpers);
}

// Back on the home page, a click on one of its tiles.
inline void clickHomeTile(MainWindow *window, int tile)
{
    userstest::click(window->titleBar()->tabAt(0));
    userstest::click(window->homePage()->tile(tile));
}

// Opens a page from its home tile; the page once it shows, or null.
template <class T>
inline T *openFromHome(MainWindow *window, int tile, int timeoutMs = 10000)
{
    clickHomeTile(window, tile);
    T *page = findIn<T>(window);
    return page && QTest::qWaitFor([page] { return page->isVisible(); }, timeoutMs) ? page : nullptr;
}

// Opens the device management page from its home tile and adds a device there as a person does
// (port 9000, admin/admin123); false when the page is not there.
inline bool addDeviceFromHome(MainWindow *window, const QString &name, const QString &address)
{
    userstest::click(window->homePage()->tile(6));
    auto *devices = findIn<widget_device_table>(window);
    if (!devices)
        return false;
    addDevice(devices, name, false, address);
    return true;
}

// The row above the device's channels in a page's device tree (its box ticks all of them), once the
// tree holds them (the channels come with the device's login); the tree is opened. Invalid when they
// do not come.
inline QModelIndex deviceRowIn(QTreeView *view, DeviceIteminfo *device, int timeoutMs = 30000)
{
    kxTreeModel *tree = kxTreeModel::instance();
    auto *proxy = qobject_cast<QAbstractProxyModel *>(view->model());
    QModelIndex row;
    if (!tree || !proxy || !device)
        return row;
    (void)QTest::qWaitFor(
        [&] {
            QList<kxChannelData *> channels;
            tree->findDeviceChannels(quint64(device->ID), channels, 0);
            if (channels.isEmpty())
                return false;
            view->expandAll();
            row = proxy->mapFromSource(tree->indexOf(channels.first())).parent();
            return row.isValid();
        },
        timeoutMs);
    return row;
}

// A right click on the device's row of the live tree as the window system gives it; the menu that
// pops up, or null.
inline QMenu *openDeviceMenu(PreviewTree *tree, DeviceIteminfo *device)
{
    const QModelIndex row = deviceRowIn(tree, device);
    if (!row.isValid())
        return nullptr;
    tree->scrollTo(row);
    const QPoint at = tree->visualRect(row).center();
    QTest::mousePress(tree->viewport(), Qt::RightButton, {}, at);
    QTest::mouseRelease(tree->viewport(), Qt::RightButton, {}, at);
    QContextMenuEvent menu(QContextMenuEvent::Mouse, at, tree->viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(tree->viewport(), &menu);
    QMenu *shown = tree->deviceMenu();
    return QTest::qWaitFor([shown] { return shown->isVisible(); }, 5000) ? shown : nullptr;
}

// Shows the pane's bar as the mouse entering the pane does; false when it does not come.
inline bool barOverPane(KXPreview *page, PreviewVideoFrame *frame)
{
    VideoControlBarManager *bar = page->grid()->controlBarManager();
    QTest::mouseMove(frame, frame->rect().center());
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(frame, &enter);
    return QTest::qWaitFor([&] { return bar->currentFrame() == frame && bar->bar()->isVisible(); }, 5000);
}

// Clicks the check box of a row until chosen() holds (a view still settling takes no clicks).
inline bool tickUntil(QAbstractItemView *view, const QModelIndex &row, std::function<bool()> chosen,
                      int timeoutMs = 10000)
{
    return QTest::qWaitFor(
        [&] {
            clickCheckBox(view, row);
            return chosen();
        },
        timeoutMs);
}

// Answers the first-run wizard with the administrator's password and security answers, then logs in
// as the administrator; seen, when given, tells that the wizard came.
inline void answerWizardAndLogin(bool *seen = nullptr)
{
    userstest::whenModal<Widget_SuperUser_register>([seen](Widget_SuperUser_register *w) {
        if (seen)
            *seen = true;
        userstest::typeInto(userstest::formChild<QLineEdit>(w, QStringLiteral("m_pEdtPwd")), kAdminPassword);
        userstest::typeInto(userstest::formChild<QLineEdit>(w, QStringLiteral("m_pEdtPwdConfirm")),
                            kAdminPassword);
        userstest::click(userstest::formChild<QPushButton>(w, QStringLiteral("m_pBtnNext")));
        userstest::typeInto(userstest::formChild<QLineEdit>(w, QStringLiteral("m_pEdtAnswer1")), "Blue");
        userstest::typeInto(userstest::formChild<QLineEdit>(w, QStringLiteral("m_pEdtAnswer2")), "Rex");
        userstest::click(userstest::formChild<QPushButton>(w, QStringLiteral("m_pBtnFinish")));
        loginAsAdmin();
    });
}

// Answers the login dialog's device page: the device at the address, port 9000, admin/admin123.
inline void answerDeviceLogin(const QString &address, const QString &user = QStringLiteral("admin"),
                              const QString &password = QStringLiteral("admin123"))
{
    userstest::whenModal<Widget_UserLogin>([address, user, password](Widget_UserLogin *w) {
        userstest::click(userstest::formChild<QPushButton>(w, QStringLiteral("m_LBtnDeviceLogin")));
        userstest::typeInto(userstest::formChild<KXComboBox>(w, QStringLiteral("m_EdtDeviceIP"))->lineEdit(),
                            address);
        userstest::typeInto(userstest::formChild<QLineEdit>(w, QStringLiteral("m_EdtDevicePort")),
                            QStringLiteral("9000"));
        userstest::typeInto(userstest::formChild<QLineEdit>(w, QStringLiteral("m_EdtDeviceName")), user);
        userstest::typeInto(userstest::formChild<QLineEdit>(w, QStringLiteral("m_EdtDevicePwd")), password);
        userstest::click(userstest::formChild<QPushButton>(w, QStringLiteral("m_pBtnDeviceLogin")));
    });
}

// Whether the main window has finished starting and shows.
inline bool mainWindowReady()
{
    MainWindow *window = MainWindow::firstMainWindow();
    return window && window->isStartupFinished() && window->isVisible();
}

// The default simulated world without the events it schedules for a person trying the client (the
// lobby recorder's motion on its second channel from 20 s on, faces, a device going offline): a road
// raises every event it looks at. A scheduled start of the alarm a road raises would otherwise be open
// already when the road's own start comes, which the client rightly takes as no new alarm.
inline bool loadDefaultWorldWithoutSchedule(QString *error)
{
    QFile file(kxtest::sourceDir() + QStringLiteral("/resources/world/default_world.json"));
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("cannot open %1").arg(file.fileName());
        return false;
    }
    QJsonObject world = QJsonDocument::fromJson(file.readAll()).object();
    world.remove(QStringLiteral("events"));
    return kxsim::WorldControl::instance().loadJson(QJsonDocument(world).toJson(), error);
}

// The names the client runs under (as main sets them) and the default simulated world without its
// schedule; false with the reason when the world does not load.
inline bool useClientNamesAndDefaultWorld(QString *error)
{
    appBaseName() = QStringLiteral("kxclient");
    settingsAppName() = QStringLiteral("kxclient/kxclient");
    statusConfigName() = QStringLiteral("kxclient/statusConfig");
    if (companyName().isEmpty())
        companyName() = QStringLiteral("quorvane");
    return loadDefaultWorldWithoutSchedule(error);
}

// The base of the road test classes that start the client on the default world: the client's names
// and the world for the class, the notice helpers its runs leave deleted at its end, and the
// installation of a run in m_paths. A class that needs more calls these from its own.
class RoadTest : public QObject {
    Q_OBJECT

protected:
    InstallPaths m_paths;

protected slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(useClientNamesAndDefaultWorld(&error), qPrintable(error));
    }
    void cleanupTestCase() { deleteMessageHelpers(); }
};

}  // namespace roadtest
