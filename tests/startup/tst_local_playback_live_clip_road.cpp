// A clip recorded from a live pane is found again by local playback, through the client's own
// start-up: the device added (our own recorder, or a Hikvision recorder whose library writes the
// clip), its first channel opened live and recorded for a few seconds, then the local playback page
// from the home tile marks today, finds the clip for the channel and plays it (the Hikvision clip
// through the device layer's player of its kind). In the edition whose record files are named ".lf"
// (taken from the installation's company name, as the client takes it) the clip is such a file and
// plays alike.
#include "device_dialog_widgets.h"
#include "client_run.h"
#include "edition_guard.h"
#include "local_playback_road.h"
#include "local_playback_steps.h"

#include "localplayback/local_playback_page.h"
#include "localplayback/local_playback_video.h"
#include "devicemgmt/widget_device_add.h"
#include "tree/kx_tree_view.h"
#include "widgets/kxxp_combo_box.h"
#include "widgets/kx_calendar.h"

#include <QSignalSpy>
#include <QSortFilterProxyModel>

namespace liveclipsroad {

constexpr int kRoadBoundMs = 240000;

// Adds a device of the given protocol on the device page as a person does: the add dialog's fields,
// the protocol chosen in its list, then Add.
void addDevice(widget_device_table *page, const QString &name, int kind, const QString &address,
               const QString &port, const QString &password)
{
    userstest::whenModal<Widget_Device_Add>([&](Widget_Device_Add *dialog) {
        userstest::typeInto(devicedialog::find<QLineEdit>(dialog, "m_pDeviceName"), name);
        userstest::typeInto(devicedialog::find<QLineEdit>(dialog, "m_pIpAddress"), address);
        QComboBox *protocol = devicedialog::find<KXXPComboBox>(dialog, "m_pAgreementType");
        protocol->setFocus();
        for (int i = 0; i < protocol->count() && protocol->currentData().toInt() != kind; ++i)
            QTest::keyClick(protocol, Qt::Key_Down);
        userstest::typeInto(devicedialog::find<QLineEdit>(dialog, "m_pPort"), port);
        userstest::typeInto(devicedialog::find<QLineEdit>(dialog, "m_pUserName"), QStringLiteral("admin"));
        userstest::typeInto(devicedialog::find<QLineEdit>(dialog, "m_plinepassword"), password);
        userstest::click(devicedialog::find<QPushButton>(dialog, "m_pAddDevice"));
    });
    userstest::click(devicetable::addButton(page));
}

// Records a few seconds of the channel in the first live pane; the clip's path, or empty.
QString recordLive(MainWindow *window, const QString &device)
{
    KXPreview *live = roadtest::showLivePage(window);
    if (!live || !roadtest::openFirstChannel(live, device)) {
        qWarning() << "the device's first channel did not open live";
        return QString();
    }
    // The makers' live streams do not report their first frame as ours do: for them the recording
    // itself shows whether pictures come (the clip must grow).
    const bool own =
        roadtest::deviceNamed(device) && roadtest::deviceNamed(device)->FactoryType == DeviceKind::Own;
    // The pane the channel was opened in is the selected one.
    PreviewVideoFrame *frame = live->grid()->selectedFrame();
    PreviewVideo *pane = frame ? frame->pane() : nullptr;
    if (!pane || !QTest::qWaitFor([&] { return !own || pane->isFirstFrameShown(); }, 30000)) {
        qWarning() << "the live pane showed no picture";
        return QString();
    }
    return roadtest::recordFromPane(pane, 3000);
}

// The steps on the local playback page; what went wrong, or empty.
QString findAndPlay(MainWindow *window, const QString &device, int kind, const QString &clip)
{
    QString failure;
    Widget_LocalPlayback *page = lpbroadsteps::playClipToday(window, device, clip, &failure);
    if (!page)
        return failure;
    Widget_LocalPlayback_Video *pane = page->pane(0);
    const bool moves = lpbsteps::playsOn(pane);
    if (!moves)
        return QStringLiteral("the live clip did not play");
    // Our own files play in our file player, a Hikvision clip in the device layer's player.
    if (int(pane->deviceKind()) != kind || (pane->player() == nullptr) != (kind != 0))
        return QStringLiteral("the clip did not play in the player of its device's kind");
    userstest::click(page->button(QStringLiteral("m_pBtnStop")));
    return QString();
}

}  // namespace liveclipsroad

class TstLocalPlaybackLiveClipRoad : public roadtest::RoadTest {
    Q_OBJECT
    // The editions whose first start answered the first-run wizard (each keeps its own settings).
    QSet<QString> m_started;

private slots:
    void findsAClipRecordedLive_data()
    {
        QTest::addColumn<QString>("device");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("company");
        QTest::addColumn<QString>("extension");
        QTest::newRow("own recorder")
            << QStringLiteral("Lobby NVR") << 0 << QStringLiteral("9000") << QStringLiteral("admin123")
            << QStringLiteral("quorvane") << QStringLiteral(".rf");
        QTest::newRow("Hikvision recorder")
            << QStringLiteral("Hik DVR") << 1 << QStringLiteral("8000") << QStringLiteral("admin12345")
            << QStringLiteral("quorvane") << QStringLiteral(".rf");
        QTest::newRow("own recorder, .lf edition")
            << QStringLiteral("Lobby NVR") << 0 << QStringLiteral("9000") << QStringLiteral("admin123")
            << QStringLiteral("Solvane") << QStringLiteral(".lf");
    }
    void findsAClipRecordedLive()
    {
        QFETCH(QString, device);
        QFETCH(int, kind);
        QFETCH(QString, port);
        QFETCH(QString, password);
        QFETCH(QString, company);
        QFETCH(QString, extension);
        kxtest::EditionGuard edition;
        companyName() = company;
        QVERIFY(roadtest::prepareProcess(m_paths, true));
        // The live view the first run left would come back in its panes once that recorder logs in
        // again, over the channel this run opens: this road is about the clip, not the restored view.
        Model_AppConfig::instance().writeSetting(AppSetting::LiveViewStatus, false);
        // The first start asks for the administrator's password; a later one of the same home logs in.
        if (m_started.contains(company)) {
            userstest::whenModal<Widget_UserLogin>([](Widget_UserLogin *login) {
                roadtest::loginWith(login, QStringLiteral("admin"), roadtest::kAdminPassword);
            });
        } else {
            roadtest::answerWizardAndLogin();
        }
        m_started << company;
        const roadtest::RoadRun run = lpbroadsteps::runPageRoad(
            liveclipsroad::kRoadBoundMs, [&](MainWindow *window, roadtest::RunGuard &guard) {
                guard.step(QStringLiteral("adding the recorder"));
                userstest::click(window->homePage()->tile(6));
                auto *devices = roadtest::findIn<widget_device_table>(window);
                if (!devices)
                    return QStringLiteral("no device page");
                liveclipsroad::addDevice(devices, device, kind, QStringLiteral("192.168.1.64"), port,
                                         password);
                if (!QTest::qWaitFor([&] { return roadtest::deviceOnline(device); }, 30000))
                    return QStringLiteral("the recorder did not log in");
                guard.step(QStringLiteral("recording from a live pane"));
                const QString clip = liveclipsroad::recordLive(window, device);
                if (clip.isEmpty())
                    return QStringLiteral("no clip was recorded from the live pane");
                if (!clip.endsWith(extension))
                    return QStringLiteral("the clip %1 is not named %2").arg(clip, extension);
                guard.step(QStringLiteral("the local playback page"));
                return liveclipsroad::findAndPlay(window, device, kind, clip);
            });
        KX_VERIFY_ROAD_RUN(run);
    }
};

KX_TEST(TstLocalPlaybackLiveClipRoad)
#include "tst_local_playback_live_clip_road.moc"
