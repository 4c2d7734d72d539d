#include "device_dialog_widgets.h"
#include "devicemgmt_fixture.h"
#include "device_table_widgets.h"
#include "wired_devices.h"
#include "pane_fixture.h"

#include "devicemgmt/widget_device_add.h"
#include "devicemgmt/widget_device_table.h"
#include "liveview/panes/grid_layout.h"
#include "liveview/panes/live_channel.h"
#include "liveview/panes/video_grid.h"
#include "liveview/panes/video_pane.h"
#include "liveview/panes/video_pane_frame.h"
#include "startup/device_tree_wiring.h"
#include "tree/dev_msg_distributor.h"
#include "tree/kx_item_data.h"
#include "tree/kx_tree_model.h"
#include "world_control.h"

#include <QSignalSpy>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace panehookstest {

constexpr int kWaitMs = 30000;

}  // namespace panehookstest

using namespace panehookstest;

// What the device reports about a channel reaches the live panes that show it, through the tree's
// device link and the hooks the start-up installs: the alarm icon of a motion alarm, a video loss
// and an offline channel that stop the pane and keep its channel, the stream that comes back with
// the channel, and the start of a bound pane at the device's login.
class TstPaneHooks : public QObject {
    Q_OBJECT

    Model_MsgHelper m_notices;
    QTemporaryDir m_files;
    // The alarm distributor the start-up registers (alarms of account mode pass through it).
    DevMsgDistributor m_distributor;
    std::unique_ptr<devtest::Devices> m_devices;
    std::unique_ptr<kxTreeModel> m_tree;
    std::unique_ptr<widget_device_table> m_page;
    std::unique_ptr<QWidget> m_window;
    KXVideoScreen *m_grid = nullptr;
    DeviceIteminfo *m_device = nullptr;

    PreviewVideo *pane(int i) { return m_grid->frames().at(i)->pane(); }

    LiveChannel *channel(int number)
    {
        QList<kxChannelData *> records;
        m_tree->findDeviceChannels(quint64(m_device->ID), records, number);
        return records.isEmpty() ? nullptr : LiveChannel::of(records.first());
    }

    bool playsMovingVideo(int i)
    {
        QImage seen;
        return QTest::qWaitFor([&] { return pane(i)->isPlaying(); }, kWaitMs) &&
               panetest::waitForMovingVideo(pane(i), &seen, QImage(), kWaitMs);
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(kxsim::WorldControl::instance().loadFile(
                     kxtest::sourceDir() + QStringLiteral("/resources/world/default_world.json"), &error),
                 qPrintable(error));
        QSettings &s = Model_AppConfig::settings();
        s.setValue("file/picture", m_files.filePath("pictures"));
        s.setValue("file/video", m_files.filePath("videos"));
        deviceLoginMode() = 0;
        panetest::useAdministrator();
        Model_ServiceLocator::registerService(&m_distributor);
    }

    // The shop recorder, added on the device page, logged in, two of its channels in two panes.
    void init()
    {
        kxsim::WorldControl::instance().setDeviceOnline(QStringLiteral("dvr-shop"), true);
        for (int ch = 0; ch < 4; ++ch)
            kxsim::WorldControl::instance().setChannelOnline(QStringLiteral("dvr-shop"), ch, true);
        QVERIFY(startuptest::wireDevicesAndTree(m_devices, m_tree, m_page));
        bool ran = false;
        userstest::whenModal<Widget_Device_Add>([&](Widget_Device_Add *dialog) {
            ran = true;
            devtest::fill(dialog,
                          devtest::Entry{"Shop DVR", false, "192.168.1.70", "9000", "admin", "admin123"});
            userstest::click(devicedialog::find<QPushButton>(dialog, "m_pAddDevice"));
        });
        userstest::click(devicetable::addButton(m_page.get()));
        QVERIFY(ran);
        QVERIFY(QTest::qWaitFor([&] { return m_devices->model->rowCount() == 1; }, kWaitMs));
        m_device = m_devices->model->deviceAt(0);
        QVERIFY(QTest::qWaitFor(
            [&] {
                const QList<kxChannelData *> channels = m_tree->channelsOfDevice(quint64(m_device->ID));
                return channels.size() == 4 &&
                       std::all_of(channels.begin(), channels.end(), [](const kxChannelData *c) {
                           return c->m_nPreviewStatus == kxChannelData::Online;
                       });
            },
            kWaitMs));

        m_window.reset(new QWidget);
        auto *column = new QVBoxLayout(m_window.get());
        column->setContentsMargins(0, 0, 0, 0);
        auto *stack = new QStackedWidget(m_window.get());
        column->addWidget(stack);
        m_grid = new KXVideoScreen(panetest::context(), panetest::layouts(), stack);
        stack->addWidget(m_grid);
        m_grid->setScreenLayout(KXVideoScreenLayoutManager::instance()->layoutAt(1));
        m_window->resize(640, 480);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        m_grid->openChannels({channel(0), channel(1)});
        QVERIFY(playsMovingVideo(0));
        QVERIFY(playsMovingVideo(1));
    }

    void cleanup()
    {
        m_window.reset();
        m_grid = nullptr;
        m_page.reset();
        m_devices.reset();
        m_tree.reset();
        m_device = nullptr;
    }

    // A motion alarm shows the alarm icon in the pane of its channel only, and goes with the alarm.
    void motionAlarmShowsInItsPane()
    {
        kxsim::WorldControl &world = kxsim::WorldControl::instance();
        world.raiseAlarm(QStringLiteral("dvr-shop"), 0, kxsim::AlarmKind::Motion, true);
        QVERIFY(QTest::qWaitFor([&] { return pane(0)->isAlarmIconShown(); }, kWaitMs));
        QVERIFY(!pane(1)->isAlarmIconShown());
        world.raiseAlarm(QStringLiteral("dvr-shop"), 0, kxsim::AlarmKind::Motion, false);
        QVERIFY(QTest::qWaitFor([&] { return !pane(0)->isAlarmIconShown(); }, kWaitMs));
        QVERIFY(pane(0)->isPlaying());
        QVERIFY(pane(1)->isPlaying());
    }

    // A video loss or a channel going offline stops its pane, which keeps the channel and says so;
    // the stream comes back with the channel. The other pane plays on.
    void lostChannelStopsItsPaneAndComesBack_data()
    {
        QTest::addColumn<bool>("videoLoss");
        QTest::newRow("video loss") << true;
        QTest::newRow("channel offline") << false;
    }
    void lostChannelStopsItsPaneAndComesBack()
    {
        QFETCH(bool, videoLoss);
        kxsim::WorldControl &world = kxsim::WorldControl::instance();
        const auto lose = [&](bool lost) {
            if (videoLoss)
                world.raiseAlarm(QStringLiteral("dvr-shop"), 0, kxsim::AlarmKind::VideoLoss, lost);
            else
                world.setChannelOnline(QStringLiteral("dvr-shop"), 0, !lost);
        };
        LiveChannel *shown = pane(0)->channel();
        lose(true);
        QVERIFY(QTest::qWaitFor([&] { return !pane(0)->isPlaying(); }, kWaitMs));
        QCOMPARE(pane(0)->channel(), shown);
        QVERIFY(pane(0)->isSuspended());
        if (!videoLoss)
            QVERIFY(QTest::qWaitFor(
                [&] { return pane(0)->surface()->idleText().endsWith(textById(Text::Offline_5201)); },
                kWaitMs));
        QVERIFY(pane(1)->isPlaying());
        lose(false);
        QVERIFY(playsMovingVideo(0));
        QCOMPARE(pane(0)->channel(), shown);
        QVERIFY(pane(1)->isPlaying());
    }

    // A pane that holds a channel of the device without playing it (bound while the device was away)
    // starts when the device reports a successful login.
    void loginRestartsBoundPanes()
    {
        PreviewVideoFrame *frame = m_grid->frames().at(2);
        frame->setChannel(channel(2), false);
        QCOMPARE(frame->pane()->channel(), channel(2));
        QVERIFY(!frame->pane()->isPlaying());
        emit m_devices->roster->devConnectStatusChange(qulonglong(m_device->ID));
        QVERIFY(playsMovingVideo(2));
        // The panes that played already go on with their streams.
        QVERIFY(pane(0)->isPlaying());
        QVERIFY(pane(1)->isPlaying());
    }
};

KX_TEST(TstPaneHooks)
#include "tst_pane_hooks.moc"
