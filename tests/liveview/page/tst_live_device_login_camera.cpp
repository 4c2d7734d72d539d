// The live page logged in to a single camera: the device tab gives way to the PTZ panel, the main
// stream is the first choice and only the one-pane layout is offered.
#include "kx_test.h"
#include "page_fixture.h"

#include "app/model_app_config.h"
#include "liveview/page/layout_menu.h"
#include "liveview/panes/live_channel.h"
#include "liveview/panes/preview_dev_list.h"
#include "liveview/panes/video_grid.h"
#include "liveview/panes/video_pane_frame.h"
#include "ptz/ptz_control_widget.h"
#include "users/device_login_items.h"

#include <QPushButton>
#include <QSettings>
#include <QToolButton>

using namespace pagetest;

class TstLiveDeviceLoginCamera : public QObject {
    Q_OBJECT
    Model_MsgHelper m_notices;
    QTemporaryDir m_files;
    DeviceIteminfo *m_device = nullptr;

private slots:
    void initTestCase()
    {
        QSettings &s = Model_AppConfig::settings();
        s.setValue("file/picture", m_files.filePath("pictures"));
        s.setValue("file/video", m_files.filePath("videos"));
        storetest::loadNumberedTexts(m_files.path());
        useAdministrator();
        QString error;
        QVERIFY2(kxsim::WorldControl::instance().loadJson(worldJson(), &error), qPrintable(error));
        deviceLoginMode() = 1;
        devicelogin::setLoginDeviceParams("10.9.2.10", 9000, "admin", "s3cret-Pw!");
        m_device = devicelogin::loginDeviceItem();
        m_device->CreateConnection();
        m_device->login(true);
        DeviceIteminfo *d = m_device;
        QVERIFY(QTest::qWaitFor(
            [d] { return d->loginState == DeviceIteminfo::Success && d->channels.size() == 1; }, 15000));
        QVERIFY(QTest::qWaitFor([d] { return d->channelConnectState(0) == 2; }, 15000));
        QVERIFY(d->isIPC());
    }

    void cleanupTestCase()
    {
        if (m_device && m_device->device())
            m_device->logout();
        deviceLoginMode() = 0;
    }

    void cameraPageStartsOnPtzAndMainStream()
    {
        deviceLoginStreamType() = 1;
        KXPreview page;
        page.resize(1280, 800);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QVERIFY(!page.findChild<QPushButton *>("m_pBtnGroup")->isVisible());
        QVERIFY(page.findChild<QPushButton *>("m_pBtnPTZ")->isVisible());
        QVERIFY(page.ptzControl()->isVisible());
        QVERIFY(page.streamButton(0)->isChecked());
        QCOMPARE(deviceLoginStreamType(), 0);
        QCOMPARE(page.channelList()->count(), 1);
        QTest::mouseClick(page.findChild<QToolButton *>("m_pBtnLayout"), Qt::LeftButton);
        QVERIFY(page.layoutMenu()->buttonOf(0)->isVisible());
        QVERIFY(!page.layoutMenu()->buttonOf(1)->isVisible());
        // Open all plays the camera once, on its main stream (the device's own report may have
        // opened it already).
        QTest::mouseClick(page.findChild<QToolButton *>("m_pBtnOpenAll"), Qt::LeftButton);
        PreviewVideoFrame *first = page.grid()->frames().at(0);
        QVERIFY(QTest::qWaitFor([first] { return first->pane()->isPlaying(); }, 10000));
        QVERIFY(!page.grid()->frames().at(1)->channel());
        const auto journal = kxsim::WorldControl::instance().journal("preview");
        QCOMPARE(journal.last().detail.value("stream").toInt(), 0);
        QVERIFY(waitForMovingVideo(first));
    }
};

KX_TEST(TstLiveDeviceLoginCamera)
#include "tst_live_device_login_camera.moc"
