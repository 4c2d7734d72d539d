// An operator without the device management right and the README's ONVIF camera: the administrator
// adds the camera and, on the accounts page, the operator (every right but device management); the
// operator, switched to, has no way to the camera's settings, and the picture values he reaches from
// the live pane's bar, and the parameter dialog as a page kept open would hold it, refuse every change
// where it is made with an error notice, and nothing reaches the camera.
#include "device_dialog_widgets.h"
#include "client_run.h"
#include "device_table_widgets.h"
#include "picture_panel_steps.h"
#include "readability_check.h"
#include "switch_user_steps.h"
#include "remote_parameter_widgets.h"
#include "road_pages.h"

#include "devicemgmt/widget_device_add.h"
#include "liveview/image/preview_rgb_panel.h"
#include "liveview/panes/video_control_bar.h"
#include "liveview/panes/video_grid.h"
#include "liveview/panes/video_pane.h"
#include "liveview/panes/video_pane_frame.h"
#include "remoteconfig/kx_remote_parameter_setting.h"
#include "shell/title_bar.h"
#include "users/widget_account_add.h"
#include "users/widget_account_table.h"
#include "world_control.h"

#include <QCheckBox>
#include <QLabel>
#include <QSlider>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>

#include <memory>

void kx_shell_page_register_9();

namespace onvifrightsroad {

constexpr int kRoadBoundMs = 240000;
const QString kCamera = QStringLiteral("Street camera");
const QString kOperator = QStringLiteral("operator");
const QString kOperatorPassword = QStringLiteral("Operator-Pw1");

// The operator added on the accounts page: every right of a new user but device management.
bool addOperator(MainWindow *window)
{
    QWidget *page = roadpages::openTile(window, 9);
    auto *accounts = qobject_cast<Widget_Account_Table *>(page);
    if (!accounts && page)
        accounts = roadtest::findIn<Widget_Account_Table>(page);
    if (!accounts)
        return false;
    bool filled = false;
    userstest::whenModal<Widget_Account_Add>([&filled](Widget_Account_Add *w) {
        userstest::typeInto(userstest::formChild<QLineEdit>(w, QStringLiteral("m_pEdtUserName")), kOperator);
        userstest::typeInto(userstest::formChild<QLineEdit>(w, QStringLiteral("m_pEdtNewPwd")),
                            kOperatorPassword);
        userstest::typeInto(userstest::formChild<QLineEdit>(w, QStringLiteral("m_pEdtConfirm")),
                            kOperatorPassword);
        // Every channel ticked for him, the camera's too.
        int channels = 0;
        for (int i = 0; i < w->rightsTree()->topLevelItemCount(); ++i)
            channels += w->rightsTree()->topLevelItem(i)->childCount();
        auto *device = userstest::formChild<QCheckBox>(w, QStringLiteral("m_pChkDevice"));
        if (device->isChecked())
            userstest::click(device);
        filled = !device->isChecked() && channels > 0;
        userstest::click(userstest::formChild<QPushButton>(w, QStringLiteral("m_pBtnOk")));
        // A refusal keeps the dialog open with its reason.
        if (w->isVisible()) {
            qWarning() << "the operator was refused:"
                       << userstest::formChild<QLabel>(w, QStringLiteral("m_pLabTips"))->text();
            filled = false;
            w->window()->close();
        }
    });
    userstest::click(accounts->addButton());
    const bool closed = QTest::qWaitFor([] { return !QApplication::activeModalWidget(); }, 10000);
    return filled && closed;
}

bool switchTo(MainWindow *window, const QString &name, const QString &password)
{
    userstest::whenModal<Widget_UserLogin>(
        [name, password](Widget_UserLogin *login) { roadtest::loginWith(login, name, password); });
    if (!switchuser::chooseSwitchUser(window))
        return false;
    return QTest::qWaitFor(
        [name] {
            const KXUser *user = Model_ServiceLocator::currentUser();
            return user && user->Name == name;
        },
        20000);
}

// The notice shown now when it is the refusal of a change: its text and an error's look.
bool refusalShown()
{
    Widget_Popup *popup = Model_MsgHelper::instance()->popup();
    return popup && popup->isVisible() && popup->contentText() == textById(Text::YourAccountHasNoRightTo) &&
           popup->noticeKind() == NoticeKind::Error;
}

void clearNotice()
{
    if (Widget_Popup *popup = Model_MsgHelper::instance()->popup()) {
        popup->setContent(QString(), 0);
        popup->hide();
    }
}

int journalled(const char *kind)
{
    return kxsim::WorldControl::instance().journal(QLatin1String(kind)).size();
}

// The picture values panel from the pane's bar: the camera's values read, a moved slider refused.
QString pictureValuesRefused(KXPreview *live, QStringList *unreadable)
{
    KXVideoScreen *grid = live->grid();
    VideoControlBarManager *bar = grid->controlBarManager();
    if (!picturepanel::overFirstPane(grid) || !bar->rgbButton()->isVisible())
        return QStringLiteral("the pane's bar offers no picture button");
    PreviewRgbPanel *panel = bar->rgbPanel();
    QSlider *brightness = panel->slider(PreviewRgbPanel::Brightness);
    if (!picturepanel::open(grid))
        return QStringLiteral("the camera's picture values did not load: %1 (panel %2)")
            .arg(panel->infoLabel()->text(), panel->isVisible() ? "shown" : "closed");
    const int shown = brightness->value();
    const int sets = journalled("imaging");
    clearNotice();
    QTest::mouseClick(brightness, Qt::LeftButton, {},
                      QPoint(brightness->width() * 3 / 4, brightness->height() / 2));
    if (!QTest::qWaitFor(refusalShown, 5000))
        return QStringLiteral("a moved slider was not refused with an error notice");
    for (const readability::Fault &fault :
         readability::check(Model_MsgHelper::instance()->popup(), QStringLiteral("picture values refusal")))
        *unreadable << fault.line();
    userstest::saveShot(Model_MsgHelper::instance()->popup(),
                        QStringLiteral("notice-picture-values-refused.png"));
    // The camera's own value comes back to the slider; nothing was sent, nothing said saved.
    if (!QTest::qWaitFor([&] { return brightness->value() == shown; }, 20000))
        return QStringLiteral("the slider kept %1 after the refusal").arg(brightness->value());
    if (journalled("imaging") != sets)
        return QStringLiteral("the refused brightness reached the camera");
    if (panel->infoLabel()->text() == textById(Text::Saved) ||
        panel->infoLabel()->text() == textById(Text::Saving))
        return QStringLiteral("the panel says %1 after the refusal").arg(panel->infoLabel()->text());
    panel->hide();
    return QString();
}

// The device page as one left open from before would hold it: the settings button of the camera's
// row is refused where it is pressed, and no dialog opens.
QString settingsButtonRefused(MainWindow *window)
{
    std::unique_ptr<QWidget> devices(kxshell::createPage(6, window->context(), nullptr));
    auto *page = devices ? roadtest::findIn<widget_device_table>(devices.get()) : nullptr;
    if (!page)
        return QStringLiteral("no device page could be built");
    devices->resize(1200, 500);
    devices->show();
    if (!QTest::qWaitForWindowExposed(devices.get()))
        return QStringLiteral("the device page did not show");
    QTableView *table = devicetable::tableView(page);
    int row = -1;
    if (!QTest::qWaitFor([&] { return (row = devicetable::rowShowing(table, kCamera)) >= 0; }, 10000))
        return QStringLiteral("the camera has no row in the device table");
    // A dialog that opens all the same is closed and named.
    QStringList opened;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&opened] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || qobject_cast<Widget_Popup *>(modal))
            return;
        opened << QString::fromLatin1(modal->metaObject()->className());
        modal->close();
    });
    watch.start(50);
    clearNotice();
    devicetable::clickRowButton(table, row, 1);
    const bool refused = QTest::qWaitFor(refusalShown, 5000);
    watch.stop();
    if (!opened.isEmpty())
        return QStringLiteral("the settings button opened ") + opened.join(QLatin1String(", "));
    return refused ? QString() : QStringLiteral("the settings button was not refused with an error notice");
}

// The camera's parameter dialog as a page kept open from before would hold it: Save on the live and
// general pages refused, nothing sent.
QString dialogRefused(DeviceIteminfo *camera)
{
    kxRemoteParameterSetting dialog(*Model_MsgHelper::instance());
    dialog.setDevice(camera);
    dialog.show();
    if (!QTest::qWaitForWindowExposed(&dialog))
        return QStringLiteral("the dialog did not show");
    const int osd = journalled("onvif osd");
    const int time = journalled("time");
    clearNotice();
    userstest::click(remoteparam::button(&dialog, Text::Save_224));
    if (!refusalShown())
        return QStringLiteral("Save on the live page was not refused with an error notice");
    userstest::click(remoteparam::nav(&dialog, "m_pBtnGeneral"));
    clearNotice();
    userstest::click(remoteparam::button(&dialog, Text::Save_224));
    if (!refusalShown())
        return QStringLiteral("Save on the general page was not refused with an error notice");
    if (journalled("onvif osd") != osd || journalled("time") != time)
        return QStringLiteral("a refused save reached the camera");
    return QString();
}

}  // namespace onvifrightsroad

class TstOnvifRightsRoad : public roadtest::RoadTest {
    Q_OBJECT

private slots:
    void operatorChangesNothingOnTheCamera()
    {
        QVERIFY(roadtest::prepareProcess(m_paths, true));
        roadtest::answerWizardAndLogin();
        QString failure;
        QStringList unreadable;
        bool settingsClosed = false;
        roadtest::RunGuard guard(onvifrightsroad::kRoadBoundMs);
        guard.step(QStringLiteral("start: wizard, login and main window"));
        roadtest::whenReady(roadtest::mainWindowReady, [&] {
            MainWindow *window = MainWindow::firstMainWindow();
            const auto steps = [&]() -> QString {
                guard.step(QStringLiteral("the administrator adds the ONVIF camera"));
                if (!roadtest::addOnvifCamera(window, onvifrightsroad::kCamera,
                                              QStringLiteral("192.168.1.90"), 80))
                    return QStringLiteral("no device page");
                if (!QTest::qWaitFor([] { return roadtest::deviceOnline(onvifrightsroad::kCamera); }, 30000))
                    return QStringLiteral("the camera did not log in");
                // The accounts page offers the camera's channel once it is stored with the device.
                if (!QTest::qWaitFor([] { return !roadtest::channelsOf(onvifrightsroad::kCamera).isEmpty(); },
                                     30000))
                    return QStringLiteral("the camera's channel was not stored");
                guard.step(QStringLiteral("the administrator adds the operator"));
                if (!onvifrightsroad::addOperator(window))
                    return QStringLiteral("the operator could not be added without the device right");
                guard.step(QStringLiteral("switching to the operator"));
                if (!onvifrightsroad::switchTo(window, onvifrightsroad::kOperator,
                                               onvifrightsroad::kOperatorPassword))
                    return QStringLiteral("the switch to the operator did not end logged in");
                // No way to the camera's settings: the device page is neither offered nor opened.
                onvifrightsroad::clearNotice();
                window->openSubWindow(6);
                settingsClosed = window->homePage()->tile(6)->isHidden() &&
                                 !window->findPage(QStringLiteral("Device_Management"));
                if (!QTest::qWaitFor([] { return roadtest::deviceOnline(onvifrightsroad::kCamera); }, 60000))
                    return QStringLiteral("the camera is not logged in for the operator");
                guard.step(QStringLiteral("the camera's settings button on a device page left open"));
                if (const QString failed = onvifrightsroad::settingsButtonRefused(window); !failed.isEmpty())
                    return failed;
                guard.step(QStringLiteral("the camera live and its picture values"));
                KXPreview *live = roadtest::showLivePage(window);
                QImage seen;
                if (!live || !roadtest::openFirstChannel(live, onvifrightsroad::kCamera))
                    return QStringLiteral("the operator could not open the camera on the live page");
                if (!panetest::waitForMovingVideo(roadtest::paneAt(live, 0), &seen, QImage(), 30000))
                    return QStringLiteral("the operator's camera did not play");
                QString failed = onvifrightsroad::pictureValuesRefused(live, &unreadable);
                live->grid()->stopAllPreview();
                if (!failed.isEmpty())
                    return failed;
                guard.step(QStringLiteral("the parameter dialog kept open"));
                return onvifrightsroad::dialogRefused(roadtest::deviceNamed(onvifrightsroad::kCamera));
            };
            failure = steps();
            guard.step(QStringLiteral("quitting"));
            roadtest::quitThroughTitleBar(window);
        });
        // The live page, device management and the accounts page.
        const int result = roadtest::runSessionWith([] { kx_shell_page_register_9(); });
        QVERIFY2(!guard.fired(), qPrintable(guard.report()));
        QCOMPARE(result, 0);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QVERIFY(settingsClosed);
        QVERIFY2(unreadable.isEmpty(), qPrintable(unreadable.join(QLatin1Char('\n'))));
    }
};

KX_TEST(TstOnvifRightsRoad)
#include "tst_onvif_rights_road.moc"
