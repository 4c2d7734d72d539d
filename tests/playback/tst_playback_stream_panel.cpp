// The search panel of a device login whose device asks for a stream choice (UiType 3): it stands
// under the calendar, offers the record types the device can search in one combo box, and the type
// a person picks is what the device is asked for.
#include "playback/playback_support.h"
#include "kx_test.h"
#include "playback_fixture.h"

#include "device/kx_dev_param_wrap.h"
#include "users/device_login_items.h"
#include "widgets/kxxp_combo_box.h"

#include <QCheckBox>

using namespace pbtest;

class tst_playback_stream_panel : public QObject {
    Q_OBJECT
private:
    Model_MsgHelper m_notices;
    QTemporaryDir m_files;
    DeviceIteminfo *m_device = nullptr;

    static QList<int> values(const QComboBox *box)
    {
        QList<int> out;
        for (int i = 0; i < box->count(); ++i)
            out << box->itemData(i).toInt();
        return out;
    }

private slots:
    // The masks the record-type values ask a recorder and a camera for.
    void masks_data()
    {
        QTest::addColumn<uint>("value");
        QTest::addColumn<quint64>("recorder");
        QTest::addColumn<quint64>("camera");
        QTest::newRow("all") << 0u << 0xFFFFFFFFULL << 0xFFFFFFFFULL;
        QTest::newRow("continuous") << 1u << 0x1ULL << 0x1ULL;
        // A camera's alarm asks for its alarm types, not for every type.
        QTest::newRow("alarm") << 2u << 0x2ULL << 0x1402ULL;
        QTest::newRow("motion") << 3u << 0x4ULL << 0x2ULL;
        QTest::newRow("external alarm") << 4u << 0x8ULL << 0x4ULL;
        QTest::newRow("smart") << 9u << 0x80ULL << 0x80ULL;
        QTest::newRow("pir") << 18u << 0x10000ULL << 0x400ULL;
        QTest::newRow("all of a recorder's") << 19u << 0x7FFFFFFFULL << 0ULL;
        QTest::newRow("sd card") << 20u << 0x20000ULL << 0x1000ULL;
        // A camera's person type is its own bit, not an empty mask that a device reads as "every type".
        QTest::newRow("person") << 21u << 0x200000ULL << 0x200000ULL;
        QTest::newRow("unknown") << 22u << 0ULL << 0ULL;
    }
    void masks()
    {
        QFETCH(uint, value);
        QFETCH(quint64, recorder);
        QFETCH(quint64, camera);
        QCOMPARE(Widget_Playback_Optionl::maskOfValue(value, false), recorder);
        QCOMPARE(Widget_Playback_Optionl::maskOfValue(value, true), camera);
    }

    void initTestCase()
    {
        QSettings &s = Model_AppConfig::settings();
        s.setValue("file/picture", m_files.filePath("pictures"));
        s.setValue("file/video", m_files.filePath("videos"));
        widgettest::loadEnglishTexts();
        panetest::useAdministrator();
        // Today's recordings are drawn whole, whatever the hour the test runs (the simulated devices'
        // clock stands at the day's end in the tests).
        pbpage::stopRecordingClockAt(QDateTime(QDate::currentDate(), QTime(23, 59, 59)));
        QByteArray world = worldJson();
        world.replace(R"("name": "Recorder",)", R"("name": "Recorder", "uiType": 3,)");
        QVERIFY(kxsim::WorldControl::instance().loadJson(world));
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
        QVERIFY(m_device->capabilities());
        QCOMPARE(m_device->capabilities()->uiType(), 3);
    }

    void cleanupTestCase()
    {
        if (m_device && m_device->device())
            m_device->logout();
        deviceLoginMode() = 0;
    }

    // The panel under the calendar with the device's record types; motion picked, motion found.
    void pickedTypeIsSearched()
    {
        Widget_Playback page(kxtest::appContext(nullptr, kxTreeModel::instance()));
        page.resize(1200, 800);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        auto *panel = qobject_cast<Widget_Playback_Optionl *>(page.optionPanel());
        QVERIFY(panel);
        QVERIFY(panel->isVisible());
        QVERIFY(!panel->isWindow());
        QVERIFY(panel->mapTo(&page, QPoint(0, 0)).y() > page.calendar()->mapTo(&page, QPoint(0, 0)).y());
        QVERIFY(!page.searchConfigButton()->isVisible());
        QCOMPARE(panel->streamCombo()->itemText(0), QStringLiteral("Main stream"));
        QCOMPARE(panel->streamType(true), QStringLiteral("main stream"));

        KXDevParamWrap *params = m_device->capabilities();
        const QList<int> offered = values(panel->recordCombo());
        for (int v : {0, 1, 2, 3, 4, 20})
            QVERIFY2(offered.contains(v), qPrintable(QString::number(v)));
        QCOMPARE(offered.contains(9), params->pageControl2Bit3());
        QCOMPARE(offered.contains(18), params->pageControl2Flag());
        QCOMPARE(offered.contains(21), params->controlBitArrayBit139());

        // Motion picked with the keyboard, as a person would in the combo box.
        KXXPComboBox *types = panel->recordCombo();
        const int motion = types->findData(3);
        QVERIFY(motion > 0);
        types->setFocus();
        for (int i = 0; i < motion; ++i)
            QTest::keyClick(types, Qt::Key_Down);
        QCOMPARE(types->currentData().toInt(), 3);
        QCOMPARE(panel->recordTypeMask(false), 0x4ULL);

        const QList<QCheckBox *> boxes = page.channelBoxes();
        QVERIFY(!boxes.isEmpty());
        QTest::mouseClick(boxes.first(), Qt::LeftButton, {}, QPoint(8, boxes.first()->height() / 2));
        QVERIFY(boxes.first()->isChecked());
        QVERIFY(QTest::qWaitFor([&] { return page.calendar()->hasRecordMarks(); }, 15000));
        KxCalendarButton *today = dayCell(page.calendar(), QDate::currentDate());
        QTest::mouseClick(today, Qt::LeftButton, {}, today->rect().center());
        QVERIFY(QTest::qWaitFor([&] { return !page.waitingDialog(); }, 30000));
        // The three motion spans of the day, not the seven spans of every type.
        QCOMPARE(page.timeLine()->recordCount(0), 3);
    }
};

KX_TEST(tst_playback_stream_panel)
#include "tst_playback_stream_panel.moc"
