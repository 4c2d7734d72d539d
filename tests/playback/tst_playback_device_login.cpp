// The playback page after a device login: one box per channel of the device instead of the tree,
// at most as many boxes as panes, and a ticked channel searched and played.
#include "playback/playback_support.h"
#include "kx_test.h"
#include "playback_fixture.h"

#include "device/kx_dev_param_wrap.h"
#include "edition_guard.h"
#include "users/device_login_items.h"

#include <QCheckBox>

using namespace pbtest;

class tst_playback_device_login : public QObject {
    Q_OBJECT
private:
    Model_MsgHelper m_notices;
    QTemporaryDir m_files;
    DeviceIteminfo *m_device = nullptr;
    int m_panes = 0;

private slots:
    void initTestCase()
    {
        QSettings &s = Model_AppConfig::settings();
        s.setValue("file/picture", m_files.filePath("pictures"));
        s.setValue("file/video", m_files.filePath("videos"));
        storetest::loadNumberedTexts(m_files.path());
        panetest::useAdministrator();
        QVERIFY(kxsim::WorldControl::instance().loadJson(worldJson()));
        // Today's recordings are drawn whole, whatever the hour the test runs (the simulated devices'
        // clock stands at the day's end in the tests).
        pbpage::stopRecordingClockAt(QDateTime(QDate::currentDate(), QTime(23, 59, 59)));
        deviceLoginMode() = 1;
        devicelogin::setLoginDeviceParams(QStringLiteral("10.9.5.20"), 9000, QStringLiteral("admin"),
                                          QStringLiteral("s3cret-Pw!"));
        m_device = devicelogin::loginDeviceItem();
        QVERIFY(m_device);
        m_device->CreateConnection();
        m_device->login(true);
        QVERIFY(QTest::qWaitFor(
            [this] {
                return m_device->loginState == DeviceIteminfo::Success && m_device->channels.size() == 4;
            },
            15000));
        m_panes = maxPlaybackChannels();
    }

    void cleanupTestCase()
    {
        maxPlaybackChannels() = m_panes;
        if (m_device && m_device->device())
            m_device->logout();
        deviceLoginMode() = 0;
    }

    void boxesStandForTheDevicesChannels()
    {
        // Two panes: a third ticked box is refused.
        maxPlaybackChannels() = 2;
        Widget_Playback page(kxtest::appContext(nullptr, kxTreeModel::instance()));
        page.resize(1200, 800);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QVERIFY(!page.channelTree()->isVisible());
        const QList<QCheckBox *> boxes = page.channelBoxes();
        QCOMPARE(boxes.size(), 4);
        for (int i = 0; i < 3; ++i)
            QTest::mouseClick(boxes.at(i), Qt::LeftButton, {}, QPoint(8, boxes.at(i)->height() / 2));
        QVERIFY(boxes.at(0)->isChecked());
        QVERIFY(boxes.at(1)->isChecked());
        QVERIFY(!boxes.at(2)->isChecked());
        QCOMPARE(panetest::lastNotice(), QStringLiteral("t285"));
        QVERIFY(QTest::qWaitFor([&] { return page.calendar()->hasRecordMarks(); }, 15000));
        KxCalendarButton *today = dayCell(page.calendar(), QDate::currentDate());
        QTest::mouseClick(today, Qt::LeftButton, {}, today->rect().center());
        QVERIFY(QTest::qWaitFor([&] { return !page.waitingDialog(); }, 30000));
        QCOMPARE(page.timeLine()->recordCount(0), 7);
        QCOMPARE(page.timeLine()->recordCount(1), 7);
        Widget_Playback_Video *pane = page.panes().at(1);
        QTest::mouseClick(pane, Qt::LeftButton, {}, QPoint(10, 5));
        click(page.button("m_pBtnPlay"));
        QVERIFY(QTest::qWaitFor([&] { return pane->isPlaying() && shownTime(pane).isValid(); }, 20000));
        // The device's live or web page came to the front: every pane stops, the record bars stay.
        page.stopEveryPane();
        QVERIFY(!pane->isPlaying());
        QCOMPARE(page.timeLine()->recordCount(0), 7);
        QCOMPARE(page.timeLine()->recordCount(1), 7);
        click(page.button("m_pBtnPlay"));
        QVERIFY(QTest::qWaitFor([&] { return pane->isPlaying() && shownTime(pane).isValid(); }, 20000));
        click(page.button("m_pBtnStop"));
        QVERIFY(!pane->isPlaying());
    }

    // In a fisheye edition the bar offers the fisheye window, unless the login device's model has
    // none; the editions without it never offer it; smart search mode takes it out of the bar and
    // gives it back. The edition is the one the company name gives at the client's start.
    void fisheyeButtonFollowsTheDeviceModel_data()
    {
        QTest::addColumn<QString>("company");
        QTest::addColumn<quint32>("family");
        QTest::addColumn<bool>("offered");
        QTest::newRow("edition without fisheye, recorder") << "Isenwald" << quint32(0x10100) << false;
        QTest::newRow("fisheye edition, recorder") << "Tarrow" << quint32(0x10100) << true;
        QTest::newRow("fisheye edition, model without fisheye") << "Tarrow" << quint32(0x02010100) << false;
    }
    void fisheyeButtonFollowsTheDeviceModel()
    {
        QFETCH(QString, company);
        QFETCH(quint32, family);
        QFETCH(bool, offered);
        kxtest::EditionGuard edition;
        Model_AppConfig::instance().applyBrand(company, QStringLiteral("1.0.0"), false, true);
        QVERIFY(kxsim::WorldControl::instance().modifyDevice(
            QStringLiteral("nvr1"), [family](kxsim::Device &d) { d.modelFamily = family; }));
        m_device->logout();
        m_device->login(true);
        QVERIFY(QTest::qWaitFor(
            [this] {
                return m_device->loginState == DeviceIteminfo::Success && m_device->madeCapabilities();
            },
            15000));
        QCOMPARE(m_device->madeCapabilities()->modelFlag3(), family != 0x10100);
        Widget_Playback page(kxtest::appContext(nullptr, kxTreeModel::instance()));
        page.resize(1200, 800);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QToolButton *fisheye = page.button("m_pBtnFisheye");
        QCOMPARE(fisheye->isVisible(), offered);
        click(page.button("m_pBtnSmartSearch"));
        QVERIFY(page.isSmartMode());
        QVERIFY(!fisheye->isVisible());
        click(page.button("m_pBtnSmartSearch"));
        QVERIFY(!page.isSmartMode());
        QCOMPARE(fisheye->isVisible(), offered);
    }
};

KX_TEST(tst_playback_device_login)
#include "tst_playback_device_login.moc"
