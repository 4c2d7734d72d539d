// The record types of the search option panel: the boxes a person ticks, the all box that follows
// them, and the record type mask a search asks a recorder or a camera for.
#include "kx_test.h"

#include "app/model_app_config.h"
#include "playback/widget_playback_search_config.h"
#include "widgets/widget_playback_check_box.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QTest>

namespace {

void clickBox(Widget_Playback_CheckBox *box)
{
    QTest::mouseClick(box->checkBox(), Qt::LeftButton, {}, box->checkBox()->rect().center());
}

}  // namespace

class tst_playback_search_options : public QObject {
    Q_OBJECT
private slots:
    // Boxes unticked by the person, and the masks of a recorder and a camera that follow.
    void masks_data()
    {
        QTest::addColumn<QStringList>("untick");
        QTest::addColumn<int>("allState");
        QTest::addColumn<quint64>("recorder");
        QTest::addColumn<quint64>("camera");
        QTest::newRow("every type") << QStringList() << int(Qt::Checked) << 0xFFFFFFFFULL << 0xFFFFFFFFULL;
        // The hidden intelligent types stay in the mask as they stand.
        QTest::newRow("all but normal") << QStringList{"m_pChkNormalWidget"} << int(Qt::PartiallyChecked)
                                        << quint64(0x8 | 0x4 | 0x2 | 0x80 | 0x10000 | 0x40000 | 0x100 | 0x10 |
                                                   0x20 | 0x40 | 0x47270 | 0x20000 | 0x200000)
                                        << quint64(0x4 | 0x2 | 0x1402 | 0x3E8 | 0x400 | 0x40000 | 0x100 |
                                                   0x10 | 0x20 | 0x40 | 0x47270 | 0x1000 | 0x200000);
        QTest::newRow("nothing") << QStringList{"m_pChkAllWidget"} << int(Qt::Unchecked) << 0ULL << 0ULL;
    }
    void masks()
    {
        QFETCH(QStringList, untick);
        QFETCH(int, allState);
        QFETCH(quint64, recorder);
        QFETCH(quint64, camera);
        Widget_Playback_Option panel(Model_AppConfig::instance(), nullptr);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        for (const QString &name : untick)
            clickBox(panel.typeBox(name.toLatin1().constData()));
        QCOMPARE(int(panel.typeBox("m_pChkAllWidget")->checkBox()->checkState()), allState);
        QCOMPARE(panel.recordTypeMask(false), recorder);
        QCOMPARE(panel.recordTypeMask(true), camera);
    }

    // Only alarms: a camera is asked for its alarm types, not for everything.
    void onlyAlarms()
    {
        Widget_Playback_Option panel(Model_AppConfig::instance(), nullptr);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        clickBox(panel.typeBox("m_pChkAllWidget"));
        QVERIFY(!panel.typeBox("m_pChkSensorWidget")->isChecked());
        clickBox(panel.typeBox("m_pChkAlarmWidget"));
        QCOMPARE(panel.typeBox("m_pChkAllWidget")->checkBox()->checkState(), Qt::PartiallyChecked);
        QCOMPARE(panel.recordTypeMask(false), quint64(0x2));
        QCOMPARE(panel.recordTypeMask(true), quint64(0x1402));
        // Ticking every shown box ticks the all box again, the hidden ones left as they are.
        for (const char *name :
             {"m_pChkNormalWidget", "m_pChkIOWidget", "m_pChkMotionWidget", "m_pChkSmartWidget",
              "m_pChkPIRWidget", "m_pChkManualWidget", "m_pChkSDWidget", "m_pChkPersonWidget"})
            clickBox(panel.typeBox(name));
        QCOMPARE(panel.typeBox("m_pChkAllWidget")->checkBox()->checkState(), Qt::Checked);
        QVERIFY(!panel.typeBox("m_pChkSensorWidget")->isChecked());
        QCOMPARE(panel.recordTypeMask(false), 0xFFFFFFFFULL | 0x200000 | 0x20000 | 0x40000 | 0x10000);
    }

    // The boxes a person sees, with their swatches in the time line's colours.
    void shownBoxes()
    {
        Widget_Playback_Option panel(Model_AppConfig::instance(), nullptr);
        int shown = 0;
        for (const Widget_Playback_Option::TypeRow &row : Widget_Playback_Option::typeRows()) {
            Widget_Playback_CheckBox *box = panel.typeBox(row.objectName);
            QVERIFY(box);
            QCOMPARE(box->isVisibleTo(&panel), row.shown);
            QVERIFY(box->swatch()->styleSheet().contains(QColor(QRgb(row.rgb)).name()));
            shown += row.shown ? 1 : 0;
        }
        QCOMPARE(shown, 10);
        QCOMPARE(panel.typeBox("m_pChkPeaWidget")->label()->text(), QStringLiteral("In-PEA"));
        QCOMPARE(panel.streamType(true), QStringLiteral("main stream"));
    }
};

KX_TEST(tst_playback_search_options)
#include "tst_playback_search_options.moc"
