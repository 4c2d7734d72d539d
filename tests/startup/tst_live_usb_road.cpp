// The USB (mobile device) switch of the live tree's device menu, as a person meets it: the lobby
// recorder of the shipped world reports its USB function on, its menu offers "Turn off USB", the
// device's password is asked for, the recorder switches it off and says so, and the next menu offers
// "Turn on USB". A camera without the function gets no USB entries.
#include "client_run.h"

#include "liveview/page/usb_password_dialog.h"
#include "liveview/panes/preview_tree.h"
#include "widgets/model_msg_helper.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>

namespace liveusbroad {

constexpr int kRoadBoundMs = 180000;
const QString kRecorder = QStringLiteral("Lobby NVR");
const QString kRecorderId = QStringLiteral("nvr-lobby");
const QString kCamera = QStringLiteral("Gate camera");

// The menu's USB switch once the device answered (shown and enabled with a text), or null.
QAction *usbSwitchOf(QMenu *menu, const QString &text)
{
    QAction *found = nullptr;
    (void)QTest::qWaitFor(
        [&] {
            for (QAction *a : menu->actions()) {
                if (a->isVisible() && a->isEnabled() && a->text() == text &&
                    !menu->actionGeometry(a).isEmpty())
                    found = a;
            }
            return found != nullptr;
        },
        10000);
    return found;
}

QString reportedUsbState()
{
    QString state;
    kxsim::WorldControl::instance().withDevice(kRecorderId, [&](const kxsim::Device &d) {
        state = d.jsonPages.value("getMobileDevInfo").toObject().value("MobileDevEnable").toString();
    });
    return state;
}

// The road on the live page; what went wrong, or empty.
QString switchUsbOff(MainWindow *window, QStringList *cameraEntries)
{
    KXPreview *live = roadtest::showLivePage(window);
    DeviceIteminfo *recorder = roadtest::deviceNamed(kRecorder);
    DeviceIteminfo *camera = roadtest::deviceNamed(kCamera);
    if (!live || !recorder || !camera)
        return QStringLiteral("no live page, or the devices are not there");
    PreviewTree *tree = live->groupTree();

    QMenu *menu = roadtest::openDeviceMenu(tree, recorder);
    if (!menu)
        return QStringLiteral("the recorder's menu did not open");
    QAction *off = usbSwitchOf(menu, textById(Text::TurnOffUSB));
    if (!off)
        return QStringLiteral("the recorder's menu offers no \"%1\"").arg(textById(Text::TurnOffUSB));
    bool asked = false;
    userstest::whenModal<CheckCurrentPassword>([&asked](CheckCurrentPassword *dialog) {
        asked = true;
        userstest::typeInto(dialog->lineEdit(), QStringLiteral("admin123"));
        userstest::click(dialog->findChild<QPushButton *>(QStringLiteral("tablebtn")));
    });
    menu->setActiveAction(off);
    QTest::keyClick(menu, Qt::Key_Return);
    if (!asked)
        return QStringLiteral("the device's password was not asked for");
    const QString told = textById(Text::TheUSBFunctionWasSwitchedOff);
    Model_MsgHelper *notices = Model_MsgHelper::instance();
    if (!QTest::qWaitFor(
            [&] { return notices && notices->popup() && notices->popup()->contentText() == told; }, 15000))
        return QStringLiteral("the person was not told \"%1\"").arg(told);
    if (reportedUsbState() != QLatin1String("0"))
        return QStringLiteral("the recorder's USB function is %1, not switched off").arg(reportedUsbState());

    // The next menu starts from what the recorder reports now.
    menu = roadtest::openDeviceMenu(tree, recorder);
    if (!menu)
        return QStringLiteral("the recorder's menu did not open again");
    if (!usbSwitchOf(menu, textById(Text::TurnOnUSB)))
        return QStringLiteral("the recorder's menu then offers no \"%1\"").arg(textById(Text::TurnOnUSB));
    QTest::keyClick(menu, Qt::Key_Escape);

    // The camera reports no USB state: its menu has no USB entries.
    menu = roadtest::openDeviceMenu(tree, camera);
    if (!menu)
        return QStringLiteral("the camera's menu did not open");
    for (QAction *a : menu->actions()) {
        if (a->isVisible() && !a->isSeparator())
            *cameraEntries << a->text();
    }
    QTest::keyClick(menu, Qt::Key_Escape);
    return QString();
}

}  // namespace liveusbroad

using namespace liveusbroad;
using namespace roadtest;

class TstLiveUsbRoad : public RoadTest {
    Q_OBJECT

private slots:
    void recorderUsbIsSwitchedFromTheTreeMenu()
    {
        QVERIFY(roadtest::prepareProcess(m_paths, true));
        answerWizardAndLogin();
        QString failure = QStringLiteral("the main window did not show");
        QStringList cameraEntries;
        RunGuard guard(liveusbroad::kRoadBoundMs);
        guard.step(QStringLiteral("start: wizard, login and main window"));
        whenReady(mainWindowReady, [&] {
            MainWindow *window = MainWindow::firstMainWindow();
            guard.step(QStringLiteral("adding the recorder and the camera"));
            if (!addDeviceFromHome(window, kRecorder, QStringLiteral("192.168.1.64")) ||
                !addDeviceFromHome(window, kCamera, QStringLiteral("192.168.1.65")) ||
                !QTest::qWaitFor([] { return deviceOnline(kRecorder) && deviceOnline(kCamera); }, 60000)) {
                failure = QStringLiteral("the devices did not log in");
            } else {
                guard.step(QStringLiteral("the USB switch"));
                failure = switchUsbOff(window, &cameraEntries);
            }
            guard.step(QStringLiteral("quitting"));
            quitThroughTitleBar(window);
        });
        const int result = runClient();
        QVERIFY2(!guard.fired(), qPrintable(guard.report()));
        QCOMPARE(result, 0);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QVERIFY(!cameraEntries.isEmpty());
        QVERIFY(!cameraEntries.contains(textById(Text::TurnOnUSB)));
        QVERIFY(!cameraEntries.contains(textById(Text::TurnOffUSB)));
        QVERIFY(!cameraEntries.contains(textById(Text::MobileDevices)));
    }
};

KX_TEST(TstLiveUsbRoad)
#include "tst_live_usb_road.moc"
