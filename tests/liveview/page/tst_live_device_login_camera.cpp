// The live page logged in to a single camera: the device tab gives way to the PTZ panel, the main
// stream is the first choice and only the one-pane layout is offered.
#include "kx_test.h"
#include "device_login_fixture.h"

#include "app/model_app_config.h"
#include "liveview/tools/layout_menu.h"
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
        preparePageSettings(m_files);
        m_device = loginToWorldDevice("10.9.2.10", 1);
        QVERIFY(m_device);
        QVERIFY(m_device->isIPC());
    }

    void cleanupTestCase() { logoutWorldDevice(m_device); }

    void cameraPageStartsOnPtzAndMainStream()
    {
        deviceLoginStreamType() = 1;
        KXPreview page(panetest::context(), panetest::layouts());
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

    // The camera offers talk: the page shows its device-talk button, and a click starts the talk
    // with the device, a second ends it.
    void talkButtonTalksWithTheCamera()
    {
        KXPreview page(panetest::context(), panetest::layouts());
        page.resize(1280, 800);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        auto *talk = page.findChild<QToolButton *>("m_pBtnDevTalk");
        QVERIFY(talk->isVisible());
        kxsim::WorldControl::instance().clearJournal();
        QTest::mouseClick(talk, Qt::LeftButton);
        QVERIFY(m_device->talkSession != 0);
        QTest::mouseClick(talk, Qt::LeftButton);
        QCOMPARE(m_device->talkSession, quint64(0));
        QVERIFY(QTest::qWaitFor([] { return !kxsim::WorldControl::instance().journal("talk").isEmpty(); },
                                10000));
    }

    // Logged in with a camera account without the audio right, the page offers no device talk.
    void talkButtonNeedsTheAccountsAudioRight()
    {
        logoutWorldDevice(m_device);
        m_device = loginToWorldDevice("10.9.2.10", 1, QStringLiteral("viewer"));
        QVERIFY(m_device);
        {
            KXPreview page(panetest::context(), panetest::layouts());
            page.resize(1280, 800);
            page.show();
            QVERIFY(QTest::qWaitForWindowExposed(&page));
            QVERIFY(page.findChild<QPushButton *>("m_pBtnPTZ")->isVisible());
            QVERIFY(!page.findChild<QToolButton *>("m_pBtnDevTalk")->isVisible());
        }
        logoutWorldDevice(m_device);
        m_device = loginToWorldDevice("10.9.2.10", 1);
        QVERIFY(m_device);
    }
};

KX_TEST(TstLiveDeviceLoginCamera)
#include "tst_live_device_login_camera.moc"
