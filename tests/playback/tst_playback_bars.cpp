// The page's small widgets on their own: the smart-search grid, the speed bar and the time line.
#include "kx_test.h"

#include "app/model_app_config.h"
#include "playback/playback_support.h"
#include "playback/timeline/widget_playback_time_ctrl.h"
#include "playback/widget_playback_play_control.h"
#include "playback/widget_playback_smart_rect.h"
#include "widgets/ss_tool_button.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// Both times fall on one fixed day, so the tests compare times of day only and do not depend on
// the day they run.
PlaybackRecordItem record(QTime begin, QTime end, quint32 type = 1)
{
    PlaybackRecordItem r;
    r.begin = packedFromDateTime(QDateTime(QDate(2026, 3, 10), begin));
    r.end = packedFromDateTime(QDateTime(QDate(2026, 3, 10), end));
    r.recordType = type;
    r.colour = Qt::green;
    return r;
}

// Each row is one mask with a bit per column, bit 0 for column 0. The shift binds tighter than the
// &, so the expression takes bit c of the row. Bits past the last column and masks past the last
// row are not counted.
int selectedCells(const widget_playback_SmartRect &rect)
{
    int n = 0;
    for (int r = 0; r < widget_playback_SmartRect::kRows; ++r)
        for (int c = 0; c < widget_playback_SmartRect::kColumns; ++c)
            n += rect.region()[size_t(r)] >> c & 1U;
    return n;
}

}  // namespace

// Each test builds its own widget, so no state passes between them. The grid tests call its press,
// move and release methods directly and need no window, while tests that click with
// QTest::mouseClick first show the widget and wait until it is exposed.
class tst_playback_bars : public QObject {
    Q_OBJECT
private slots:
    void smartGridGeometry()
    {
        widget_playback_SmartRect rect;
        rect.setAreaSize(QSize(400, 300));
        QCOMPARE(rect.cellWidth(), 18);
        QCOMPARE(rect.cellHeight(), 20);
        // 22 columns of 18 pixels take 396 of the 400, and the 2 expected here is half of the 4
        // left over. The 15 rows of 20 fill the 300 exactly, yet the height's extra is expected to
        // be -2, so the two do not follow one simple rule.
        QCOMPARE(rect.extraWidth(), 2);
        QCOMPARE(rect.extraHeight(), -2);
    }

    // A press and release without a 2-pixel move is a click: it selects the pane, not cells.
    void smartClickSelectsNoCell()
    {
        widget_playback_SmartRect rect;
        QSignalSpy clicks(&rect, &widget_playback_SmartRect::systree);
        rect.mousePressAt(QPoint(50, 50));
        rect.mouseMoveAt(QPoint(51, 51));
        rect.mouseReleaseAt();
        QCOMPARE(clicks.count(), 1);
        QCOMPARE(selectedCells(rect), 0);
    }

    void smartDragsAddCells_data()
    {
        QTest::addColumn<QPoint>("from");
        QTest::addColumn<QPoint>("to");
        QTest::addColumn<int>("cells");
        // With cells of 18 by 20 pixels, x 20 and 30 both fall in column 1 and y 22 and 30 both in
        // row 1.
        QTest::newRow("one cell") << QPoint(20, 22) << QPoint(30, 30) << 1;
        // Columns 1 and 2 and rows 1 and 2 are covered, and the result must not depend on which
        // corner the drag starts from.
        QTest::newRow("two by two, dragged up-left") << QPoint(50, 50) << QPoint(30, 30) << 4;
        QTest::newRow("whole area") << QPoint(1, 1) << QPoint(399, 299) << 22 * 15;
        // The press is in the last cell, column 21 and row 14, and the far end is pulled back to
        // that same cell.
        QTest::newRow("past the edge is clamped") << QPoint(390, 290) << QPoint(900, 900) << 1;
    }
    void smartDragsAddCells()
    {
        QFETCH(QPoint, from);
        QFETCH(QPoint, to);
        QFETCH(int, cells);
        widget_playback_SmartRect rect;
        rect.setAreaSize(QSize(400, 300));
        QSignalSpy clicks(&rect, &widget_playback_SmartRect::systree);
        rect.mousePressAt(from);
        rect.mouseMoveAt(to);
        rect.mouseReleaseAt();
        QCOMPARE(selectedCells(rect), cells);
        // A drag must not also count as a click, which would select the pane.
        QCOMPARE(clicks.count(), 0);
        // The same drag again adds nothing; a drag never removes cells.
        rect.mousePressAt(from);
        rect.mouseMoveAt(to);
        rect.mouseReleaseAt();
        QCOMPARE(selectedCells(rect), cells);
        // The region holds more masks than the grid has rows; a drag must leave those from row 15
        // on at zero.
        for (int r = 15; r < widget_playback_SmartRect::kMasks; ++r)
            QCOMPARE(rect.region()[size_t(r)], 0U);
    }

    void smartFullAndClear()
    {
        widget_playback_SmartRect rect;
        rect.fullRect();
        rect.mousePressAt(QPoint(10, 10));
        rect.mouseMoveAt(QPoint(60, 60));
        rect.mouseReleaseAt();
        // fullRect() sets every bit of every mask, including those outside the 22 by 15 grid, and
        // a drag over a full region must not clear any of them.
        for (uint32_t mask : rect.region())
            QCOMPARE(mask, 0xFFFFFFFFU);
        rect.clearRect();
        QCOMPARE(selectedCells(rect), 0);
    }

    // An area too small for one pixel per cell takes a drag without selecting anything.
    void smartTinyAreaSelectsNothing()
    {
        widget_playback_SmartRect rect;
        // In whole pixels 10 / 22 and 10 / 15 are both 0, so a cell lookup that divided by the
        // cell size would divide by zero.
        rect.setAreaSize(QSize(10, 10));
        rect.mousePressAt(QPoint(1, 1));
        rect.mouseMoveAt(QPoint(9, 9));
        rect.mouseReleaseAt();
        QCOMPARE(selectedCells(rect), 0);
    }

    void speedBarReportsCodes()
    {
        Widget_Playback_PlayControl bar;
        QCOMPARE(bar.checkedSpeed(), pbpage::kSpeedNormal);
        QSignalSpy picked(&bar, &Widget_Playback_PlayControl::updatePlaySpeed);
        bar.setCheckedSpeed(3);
        QCOMPARE(bar.checkedSpeed(), 3);
        // Setting the speed from code is silent; only a click on a button reports a code.
        QCOMPARE(picked.count(), 0);
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        QTest::mouseClick(bar.buttonOf(7), Qt::LeftButton);
        QCOMPARE(picked.count(), 1);
        QCOMPARE(picked.last().at(0).value<uchar>(), uchar(7));
        QCOMPARE(bar.checkedSpeed(), 7);
        // The checked button again reports its code again.
        QTest::mouseClick(bar.buttonOf(7), Qt::LeftButton);
        QCOMPARE(picked.count(), 2);
        for (uchar code : {uchar(0), uchar(10), uchar(11)}) {
            // Code 3 is checked again before each code, because one that was merely ignored would
            // then leave 3 checked instead of the normal speed.
            bar.setCheckedSpeed(3);
            bar.setCheckedSpeed(code);
            QCOMPARE(bar.checkedSpeed(), pbpage::kSpeedNormal);
        }
    }

    void timeLineRows()
    {
        Widget_Playback_TimeCtrl line{Model_AppConfig::instance()};
        QCOMPARE(line.rowCount(), maxPlaybackChannels());
        line.addRecord(2, record(QTime(8, 0), QTime(9, 0)), 1);
        line.addRecord(2, record(QTime(10, 0), QTime(10, 30), 4), 4);
        QCOMPARE(line.recordCount(2), 2);
        // The row answers with the type given last, not with a combination such as 1 | 4 = 5.
        QCOMPARE(line.rowRecordType(2), 4U);
        // Row numbers just outside the range, -1 and rowCount(), must be answered with 0 or null
        // rather than fail.
        QCOMPARE(line.recordCount(-1), 0);
        QCOMPARE(line.recordCount(line.rowCount()), 0);
        // 9:30 lies in the gap between the records, after 9:00 and before 10:00, and still counts;
        // 10:31 is past the last end and does not.
        QVERIFY(line.hasRecordAt(2, QTime(9, 30)));
        QVERIFY(!line.hasRecordAt(2, QTime(10, 31)));
        QVERIFY(!line.hasRecordAt(1, QTime(8, 30)));
        QVERIFY(line.rowAt(line.rowCount()) == nullptr);
        line.clearRow(2);
        QCOMPARE(line.recordCount(2), 0);
    }

    // With stop at record end, a pointer time at or after the last record's end second is refused.
    void pointerStopsAtTheLastRecord()
    {
        Widget_Playback_TimeCtrl line{Model_AppConfig::instance()};
        line.addRecord(0, record(QTime(8, 0), QTime(8, 30, 20)), 1);
        line.setStopAtRecordEnd(true);
        QSignalSpy out(&line, &Widget_Playback_TimeCtrl::RecfileOutOfBounds);
        line.setPointerTime(0, 8, 30, 10, false);
        QCOMPARE(line.pointerTime(0), QTime(8, 30, 10));
        // The last record ends at 8:30:20, so 8:30:25 raises the signal once and the pointer keeps
        // its earlier 8:30:10.
        line.setPointerTime(0, 8, 30, 25, false);
        QCOMPARE(out.count(), 1);
        QCOMPARE(line.pointerTime(0), QTime(8, 30, 10));
        // No record was added for window 99, and a time for it must not raise the signal again.
        line.setPointerTime(99, 1, 2, 3, false);
        QCOMPARE(out.count(), 1);
    }

    // A click in a row asks for the time under the mouse in that row's window.
    void clickAsksForASeek()
    {
        Widget_Playback_TimeCtrl line{Model_AppConfig::instance()};
        line.resize(392 + 200, 200);
        line.show();
        QVERIFY(QTest::qWaitForWindowExposed(&line));
        line.addRecord(1, record(QTime(8, 0), QTime(18, 0)), 1);
        QSignalSpy seek(&line, &Widget_Playback_TimeCtrl::SendChangePos);
        // The position depends on the widget's width, so it is asked for only after the resize and
        // the exposure.
        const int noon = line.xOfTime(QTime(12, 0));
        QTest::mouseClick(&line, Qt::LeftButton, {},
                          QPoint(noon, Widget_Playback_TimeCtrl::kScaleHeight + 25 + 10));
        QCOMPARE(seek.count(), 1);
        QCOMPARE(seek.last().at(1).toInt(), 1);
        // The tolerance is the time one pixel stands for when a day spans 12 divisions: at a
        // division width of 16 it would be 86400 / 192 = 450 seconds.
        QVERIFY(qAbs(seek.last().at(0).toTime().secsTo(QTime(12, 0))) <=
                24 * 3600 / (12 * line.divisionWidth()));
        // Not every click in the widget seeks: this one at x 50 must leave the count at 1.
        QTest::mouseClick(&line, Qt::LeftButton, {}, QPoint(50, 40));
        QCOMPARE(seek.count(), 1);
    }

    void divisionWidth()
    {
        Widget_Playback_TimeCtrl line{Model_AppConfig::instance()};
        line.resize(392, 200);
        line.show();
        QVERIFY(QTest::qWaitForWindowExposed(&line));
        // Twelve divisions of 16 pixels take 192 of the 392, which leaves 200 for the rest of the
        // widget.
        QCOMPARE(line.divisionWidth(), 16);
    }
};

// The moc output is included after the class because a Q_OBJECT class declared in a .cpp file must
// be complete before its generated code is compiled.
KX_TEST(tst_playback_bars)
#include "tst_playback_bars.moc"
