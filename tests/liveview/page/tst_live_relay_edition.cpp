// The live page of the relay edition logged in to a recorder: the first 4K picture keeps the
// panes on the sub stream outside the one-pane layout, once per device.
#include "kx_test.h"
#include "device_login_fixture.h"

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
        preparePageSettings(m_files);
        Model_AppConfig::instance().applyBrand("Velmora", QString(), false, false);
        QVERIFY(Model_AppConfig::instance().editionFlag(EditionFlag::Relay));
        m_device = loginToWorldDevice("10.9.2.20", 4);
        QVERIFY(m_device);
    }

    void cleanupTestCase() { logoutWorldDevice(m_device); }

    void fourKPictureKeepsSubStream()
    {
        KXPreview page(panetest::context(), panetest::layouts());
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
