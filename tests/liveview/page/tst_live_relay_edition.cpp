// The live page of the relay edition logged in to a recorder: the first 4K picture keeps the
// panes on the sub stream outside the one-pane layout, once per device.
#include "kx_test.h"
#include "page_fixture.h"

#include "app/model_app_config.h"
#include "device/kx_dev_param_wrap.h"
#include "liveview/panes/video_grid.h"
#include "liveview/panes/video_pane_frame.h"
#include "users/device_login_items.h"

#include <QSettings>
#include <QSignalSpy>
#include <QToolButton>

using namespace pagetest;

class TstLiveRelayEdition : public QObject {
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
        Model_AppConfig::instance().applyBrand("Velmora", QString(), false, false);
        QVERIFY(Model_AppConfig::instance().editionFlag(EditionFlag::Relay));
        useAdministrator();
        QString error;
        QVERIFY2(kxsim::WorldControl::instance().loadJson(worldJson(), &error), qPrintable(error));
        deviceLoginMode() = 1;
        devicelogin::setLoginDeviceParams("10.9.2.20", 9000, "admin", "s3cret-Pw!");
        m_device = devicelogin::loginDeviceItem();
        m_device->CreateConnection();
        m_device->login(true);
        DeviceIteminfo *d = m_device;
        QVERIFY(QTest::qWaitFor(
            [d] { return d->loginState == DeviceIteminfo::Success && d->channels.size() == 4; }, 15000));
        QVERIFY(QTest::qWaitFor([d] { return d->channelConnectState(3) == 2; }, 15000));
        QSignalSpy reports(d, &DeviceIteminfo::openPreviewForDevLogin);
        for (int i = 0; i < 10 && reports.wait(2000); ++i) {
        }
    }

    void cleanupTestCase()
    {
        if (m_device && m_device->device())
            m_device->logout();
        deviceLoginMode() = 0;
    }

    void fourKPictureKeepsSubStream()
    {
        KXPreview page;
        page.resize(1280, 800);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QVERIFY(!m_device->capabilities()->modelFlag2());
        QTest::mouseClick(page.streamButton(0), Qt::LeftButton);
        QCOMPARE(deviceLoginStreamType(), 0);
        // The grid reports a 4K picture (a pane saw one): sub stream, main stream off.
        emit page.grid()->updata4kStreamType();
        QVERIFY(page.streamButton(1)->isChecked());
        QVERIFY(!page.streamButton(0)->isEnabled());
        QCOMPARE(deviceLoginStreamType(), 1);
        QVERIFY(m_device->capabilities()->modelFlag2());
        // The one-pane layout may play the main stream; any other goes back to the sub stream.
        page.switchScreenLayout(0);
        QVERIFY(page.streamButton(0)->isEnabled());
        QTest::mouseClick(page.streamButton(0), Qt::LeftButton);
        page.switchScreenLayout(1);
        QVERIFY(!page.streamButton(0)->isEnabled());
        QCOMPARE(deviceLoginStreamType(), 1);
        // Once per device: a second report changes nothing.
        page.switchScreenLayout(0);
        emit page.grid()->updata4kStreamType();
        QVERIFY(page.streamButton(0)->isEnabled());
    }
};

KX_TEST(TstLiveRelayEdition)
#include "tst_live_relay_edition.moc"
