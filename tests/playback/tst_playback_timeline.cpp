// The playback time line on its own, driven with the mouse and its buttons: zoom, scrolling, dragging
// the scale, seeking by a click, the clip marks and the editor of a mark's time.
#include "edition_guard.h"
#include "kx_test.h"

#include "pane_fixture.h"
#include "store_test_fixture.h"

#include "app/model_app_config.h"
#include "playback/playback_support.h"
#include "playback/timeline/kx_modify_download_time.h"
#include "playback/timeline/widget_playback_time_ctrl.h"
#include "playback/timeline/widget_playback_time_ctrl_popup_menu.h"
#include "widgets/model_msg_helper.h"
#include "widgets/ss_tool_button.h"

#include <QApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeEdit>
#include <QToolButton>
#include <QWheelEvent>

#include <cmath>

namespace tltest {

// The records made here all lie on this one day, so a test gives only times of day and no record
// crosses midnight. The date itself is not compared anywhere.
const QDate kDay(2026, 3, 10);

// Builds one recording on kDay, with both ends packed from date and time. The default type 1 is
// the kind the record-type menu calls continuous and 2 is its alarm kind. The green set here is
// what recordTypeMenu looks for in the drawn row, so a test that needs another colour sets it on
// the returned copy.
PlaybackRecordItem record(QTime begin, QTime end, quint32 type = 1)
{
    PlaybackRecordItem r;
    r.begin = packedFromDateTime(QDateTime(kDay, begin));
    r.end = packedFromDateTime(QDateTime(kDay, end));
    r.recordType = type;
    r.colour = Qt::green;
    return r;
}

// Width 592: twelve divisions of 32 pixels from x 120.
struct Line {
    // Each Line owns a fresh control, so zoom, pointer, records and marks never carry over from
    // one data row to the next. The edition flags are not part of it: they live in the shared
    // Model_AppConfig, which the tests that change them set before they build a Line.
    Widget_Playback_TimeCtrl w{Model_AppConfig::instance()};
    Line()
    {
        // The size comes before the show because the pixel numbers in the tests depend on it: 120
        // left of the track, 12 * 32 = 384 for the track and 88 on the right make 592. Waiting for
        // exposure lets the buttons report themselves visible, which clickButton checks.
        w.resize(592, 130);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
    }
    SSToolButton *button(const char *name) { return w.findChild<SSToolButton *>(QString::fromLatin1(name)); }
    void clickButton(const char *name)
    {
        // The pointer is checked before it is used, so a wrong object name fails the test and is
        // not dereferenced. The visibility check keeps the tests to buttons a person could press.
        SSToolButton *b = button(name);
        QVERIFY(b && b->isVisible());
        QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
    }
    void move(const QPoint &at)
    {
        // A move during a drag has no button of its own but reports the left one as held, and that
        // is how a widget tells dragging from hovering. sendEvent delivers at once, so the control
        // has handled the move when this returns.
        QMouseEvent e(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&w, &e);
    }
    // A press, moves in steps of a few pixels and the release, as a hand drags.
    void drag(const QPoint &from, const QPoint &to)
    {
        QTest::mousePress(&w, Qt::LeftButton, {}, from);
        // One step for each 4 pixels of the longer direction: from x 300 to 200 gives 25 moves.
        // The lower limit of 1 avoids a division by zero for very short drags and still sends one
        // move. Multiplying by i before dividing keeps rounding from adding up, and the last step
        // lands exactly on the end point.
        const int steps = qMax(1, qMax(qAbs(to.x() - from.x()), qAbs(to.y() - from.y())) / 4);
        for (int i = 1; i <= steps; ++i)
            move(from + (to - from) * i / steps);
        QTest::mouseRelease(&w, Qt::LeftButton, {}, to);
    }
    // Rows are 25 pixels high and start below the scale. The 10 pixels added put the point well
    // inside the row, away from its edges.
    static int rowY(int row) { return Widget_Playback_TimeCtrl::kScaleHeight + 25 * row + 10; }
};

}  // namespace tltest

using tltest::Line;

// Qt Test runs the private slots, and a slot with a partner ending in _data runs once for each row
// of that partner's table. The tests read the control through its public getters, its signal and
// its drawn pixels.
class tst_playback_timeline : public QObject {
    Q_OBJECT
    QTemporaryDir m_texts;
    // Kept for the life of the test object so that messages can be shown at all times.
    // clipTimeEditor writes to it and reads the result back through panetest::lastNotice.
    Model_MsgHelper m_notices;

private slots:
    // With numbered texts a message reads as t and its number, such as t1247, so clipTimeEditor
    // can tell which message was shown without depending on a language. The folder is a member, so
    // it is there until the last test has run.
    void initTestCase() { storetest::loadNumberedTexts(m_texts.path()); }

    void geometry()
    {
        Line line;
        // At level 0 a division is two hours, so noon is 6 divisions in, at x 120 + 192 = 312, and
        // x 216 is 6:00. The track covers x 120 to 503; one pixel to either side gives an invalid
        // time, which clipMarksScrollIntoView later uses as its test for being in view.
        QCOMPARE(line.w.divisionWidth(), 32);
        QCOMPARE(line.w.rightMargin(), 88);
        QCOMPARE(line.w.xOfTime(QTime(0, 0)), 120);
        QCOMPARE(line.w.xOfTime(QTime(12, 0)), 120 + 6 * 32);
        QCOMPARE(line.w.timeAtX(120 + 3 * 32), QTime(6, 0));
        QVERIFY(!line.w.timeAtX(119).isValid());
        QVERIFY(!line.w.timeAtX(120 + 12 * 32).isValid());
    }

    // The ground of an empty row and of the scale take the edition's scheme.
    void rowGroundFollowsTheScheme_data()
    {
        QTest::addColumn<int>("flag");
        QTest::addColumn<QColor>("ground");
        QTest::addColumn<QColor>("scale");
        const QColor light(245, 247, 248);
        // A flag of -1 equals none of the three editions, so the loop in the test switches them
        // all off and the default colours show.
        QTest::newRow("default") << -1 << QColor(199, 214, 222) << light;
        QTest::newRow("green A") << int(EditionFlag::GreenSchemeA) << QColor(211, 229, 218) << light;
        QTest::newRow("green B") << int(EditionFlag::GreenSchemeB) << QColor(211, 229, 218) << light;
        QTest::newRow("dark") << int(EditionFlag::DarkRed) << QColor(65, 67, 69) << QColor(119, 119, 119);
    }
    void rowGroundFollowsTheScheme()
    {
        QFETCH(int, flag);
        QFETCH(QColor, ground);
        QFETCH(QColor, scale);
        kxtest::EditionGuard edition;
        // Every flag is written, on or off, so exactly the scheme of this data row is active
        // whatever was set before. This happens before the control is built and drawn.
        for (EditionFlag f : {EditionFlag::GreenSchemeA, EditionFlag::GreenSchemeB, EditionFlag::DarkRed})
            Model_AppConfig::instance().setEditionFlag(f, int(f) == flag);
        Line line;
        const QImage drawn = line.w.grab().toImage();
        // Row 0 has no records here, so the pixel at 6:00 is bare ground. With a record added
        // there the colour of the recording would be read instead.
        QCOMPARE(drawn.pixelColor(line.w.xOfTime(QTime(6, 0)), Line::rowY(0)).rgb(), ground.rgb());
        // The scale band left of the buttons.
        QCOMPARE(drawn.pixelColor(5, 5).rgb(), scale.rgb());
    }

    // The hours along the scale read on the light grounds: their darkest pixels stand out from the
    // scale band by at least the 4.5 : 1 contrast that small text needs (a pale grey on the light band
    // reaches about 1.8 : 1).
    void divisionLabelsRead_data()
    {
        // Only the light grounds are listed; the dark scheme is left out of the table, but its
        // flag is still switched off in the test.
        QTest::addColumn<int>("flag");
        QTest::newRow("default") << -1;
        QTest::newRow("green A") << int(EditionFlag::GreenSchemeA);
        QTest::newRow("green B") << int(EditionFlag::GreenSchemeB);
    }
    void divisionLabelsRead()
    {
        QFETCH(int, flag);
        kxtest::EditionGuard edition;
        for (EditionFlag f : {EditionFlag::GreenSchemeA, EditionFlag::GreenSchemeB, EditionFlag::DarkRed})
            Model_AppConfig::instance().setEditionFlag(f, int(f) == flag);
        Line line;
        const QImage drawn = line.w.grab().toImage();
        // Relative luminance as WCAG defines it: each channel is made linear first, then weighted,
        // with green counting most. Black gives 0 and white 1. Comparing the plain RGB values
        // would not match how light a colour looks.
        const auto luminance = [](const QColor &c) {
            const auto channel = [](double v) {
                v /= 255.0;
                return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
            };
            return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
        };
        const double band = luminance(drawn.pixelColor(5, 5));
        // A ratio of 1 means no difference from the band, so an unlabelled scale fails. The best
        // pixel counts, since smoothed letter edges are paler than the strokes. For the band 245,
        // 247, 248 the luminance is about 0.93, so a pixel must come down to about 0.17: (0.93 +
        // 0.05) / (0.17 + 0.05) is roughly 4.5.
        double best = 1.0;
        // The labels' band, between the scroll buttons.
        for (int y = 10; y < 25; ++y) {
            for (int x = 110; x < line.w.width() - 80; ++x) {
                const double l = luminance(drawn.pixelColor(x, y));
                best = qMax(best, (qMax(l, band) + 0.05) / (qMin(l, band) + 0.05));
            }
        }
        QVERIFY2(best >= 4.5, qPrintable(QString::number(best)));
    }

    // The zoom-plus button from level 0: the view starts at the pointer's division, or ends at midnight.
    void zoomFollowsThePointer_data()
    {
        QTest::addColumn<QTime>("pointer");
        QTest::addColumn<int>("presses");
        QTest::addColumn<QTime>("start");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        // At level 1 a division is one hour and twelve are in view. Starting at the pointer's
        // division, 13:00, would run to 25:00, so the view is held back to 12:00 and ends at
        // division 24.
        QTest::newRow("12 h, passes midnight") << QTime(13, 30) << 1 << QTime(12, 0) << 12 << 24;
        QTest::newRow("12 h, in the morning") << QTime(5, 40) << 1 << QTime(5, 0) << 5 << 17;
        // At level 3 a division is 15 minutes. 5:40 is minute 340, and 340 / 15 rounds down to
        // division 22, which begins at 5:30; twelve more give 34.
        QTest::newRow("3 h") << QTime(5, 40) << 3 << QTime(5, 30) << 22 << 34;
        QTest::newRow("1 h") << QTime(5, 42) << 5 << QTime(5, 40) << 68 << 80;
        // At level 5 a division is 5 minutes and the day has 288. The pointer's own division is
        // 286, which would end at 298, so the first one becomes 288 - 12 = 276, or 23:00.
        QTest::newRow("1 h, last hour") << QTime(23, 50) << 5 << QTime(23, 0) << 276 << 288;
        QTest::newRow("six presses stop at 1 h") << QTime(5, 42) << 6 << QTime(5, 40) << 68 << 80;
    }
    void zoomFollowsThePointer()
    {
        QFETCH(QTime, pointer);
        QFETCH(int, presses);
        QFETCH(QTime, start);
        QFETCH(int, first);
        QFETCH(int, last);
        Line line;
        line.w.setPointerTime(0, pointer.hour(), pointer.minute(), pointer.second(), false);
        for (int i = 0; i < presses; ++i)
            line.clickButton("m_pBtnZoomPlus");
        // Level 5 is the deepest, so the sixth press in the last data row must change nothing.
        QCOMPARE(line.w.zoomLevel(), qMin(presses, 5));
        QCOMPARE(line.w.viewStart(), start);
        QCOMPARE(line.w.firstDivision(), first);
        QCOMPARE(line.w.lastDivision(), last);
        // The pointer's time is under its x, to one pixel's worth of time.
        const int x = line.w.xOfTime(pointer);
        // The allowance follows the zoom: at 5 minutes a division a pixel is 300 / 32 = 9 seconds
        // after rounding down, and the added second makes up for that rounding. At one hour a
        // division it is 112 + 1.
        QVERIFY(qAbs(line.w.timeAtX(x).secsTo(pointer)) <= line.w.minutesPerDivision() * 60 / 32 + 1);
        // Zooming back out ends at the whole day.
        for (int i = 0; i < 7; ++i)
            line.clickButton("m_pBtnZoomMinus");
        // Seven presses are more than the five levels there are, so this also checks that zooming
        // out stops at level 0 and does not go below it.
        QCOMPARE(line.w.zoomLevel(), 0);
        QCOMPARE(line.w.viewStart(), QTime(0, 0));
        QCOMPARE(line.w.lastDivision(), 12);
    }

    // The wheel zooms like the buttons: two notches away, one back, half notches adding up; not
    // while the clip marks stand.
    void wheelZooms()
    {
        Line line;
        line.w.setPointerTime(0, 5, 40, 0, false);
        // The delta is given in Qt's angle units, where 120 is one notch of a common wheel; a
        // positive value zooms in. The event sits over row 0 at the pointer's time and is
        // delivered directly.
        const auto wheel = [&](int delta) {
            const QPoint at(line.w.xOfTime(QTime(5, 40)), Line::rowY(0));
            QWheelEvent e(at, line.w.mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(&line.w, &e);
        };
        wheel(240);
        QCOMPARE(line.w.zoomLevel(), 2);
        wheel(-120);
        QCOMPARE(line.w.zoomLevel(), 1);
        // Half a notch must not zoom yet but must be remembered: the next 60 completes 120 and
        // moves the level from 1 to 2. Eight notches back then go further than the two levels
        // left, to check the stop at 0.
        wheel(60);
        QCOMPARE(line.w.zoomLevel(), 1);
        wheel(60);
        QCOMPARE(line.w.zoomLevel(), 2);
        wheel(-120 * 8);
        QCOMPARE(line.w.zoomLevel(), 0);
        QCOMPARE(line.w.viewStart(), QTime(0, 0));
        line.w.addRecord(0, tltest::record(QTime(0, 0), QTime(23, 0)), 1);
        line.w.setClipMode(true);
        wheel(120);
        QCOMPARE(line.w.zoomLevel(), 0);
    }

    // The arrows move the view by one division and stop at the ends of the day. With 12 hours in
    // view the start goes from 5:00 to 6:00 on one press; ten presses left are more than the six
    // needed to reach 0:00, and twenty right are more than the twelve to the latest start, 12:00.
    void scrollButtons()
    {
        Line line;
        line.clickButton("m_pBtnTimeRight");
        line.clickButton("m_pBtnTimeLeft");
        QCOMPARE(line.w.viewStart(), QTime(0, 0));  // the whole day: nothing to scroll
        line.w.setPointerTime(0, 5, 40, 0, false);
        line.clickButton("m_pBtnZoomPlus");
        line.clickButton("m_pBtnTimeRight");
        QCOMPARE(line.w.viewStart(), QTime(6, 0));
        QCOMPARE(line.w.timeAtX(120), QTime(6, 0));
        for (int i = 0; i < 10; ++i)
            line.clickButton("m_pBtnTimeLeft");
        QCOMPARE(line.w.viewStart(), QTime(0, 0));
        QCOMPARE(line.w.firstDivision(), 0);
        for (int i = 0; i < 20; ++i)
            line.clickButton("m_pBtnTimeRight");
        QCOMPARE(line.w.viewStart(), QTime(12, 0));
        QCOMPARE(line.w.lastDivision(), 24);
    }

    // Dragging moves the view by pixels, not by whole divisions, so its left edge can lie inside a
    // division. The edge is therefore read with timeAtX(120), while viewStart keeps to a division
    // boundary.
    void draggingTheScale()
    {
        Line line;
        line.drag(QPoint(300, 15), QPoint(200, 15));
        QCOMPARE(line.w.timeAtX(120), QTime(0, 0));  // the whole day does not move
        line.w.setPointerTime(0, 12, 0, 0, false);
        line.clickButton("m_pBtnZoomPlus");
        line.clickButton("m_pBtnZoomPlus");  // 30 minutes a division, from 12:00
        QCOMPARE(line.w.viewStart(), QTime(12, 0));
        // Pulled right by 40 pixels: a division and a quarter earlier.
        line.drag(QPoint(300, 15), QPoint(340, 15));
        // 40 pixels are 40 / 32 = 1.25 divisions, or 37.5 minutes, so the left edge goes from
        // 12:00 to 11:22:30 and viewStart gives the boundary 11:30. The next pull of 80 pixels is
        // 75 minutes the other way, to 12:37:30.
        QCOMPARE(line.w.viewStart(), QTime(11, 30));
        QCOMPARE(line.w.timeAtX(120), QTime(11, 22, 30));
        // Pulled left by 80 pixels: two and a half divisions later.
        line.drag(QPoint(340, 15), QPoint(260, 15));
        QCOMPARE(line.w.timeAtX(120), QTime(12, 37, 30));
        // The end of the day stops the view.
        line.drag(QPoint(500, 15), QPoint(130, 15));
        line.drag(QPoint(500, 15), QPoint(130, 15));
        line.drag(QPoint(500, 15), QPoint(130, 15));
        // Each of the three pulls is 370 pixels, nearly 5 hours 47 minutes, so together they ask
        // for far more than is left. Six hours are in view, which makes 18:00 the latest start.
        // The left edge may stay up to a part of a division before it, hence the range in the last
        // check.
        QCOMPARE(line.w.lastDivision(), line.w.divisionCount());
        QCOMPARE(line.w.viewStart(), QTime(18, 0));
        QVERIFY(line.w.timeAtX(120) <= QTime(18, 0) && line.w.timeAtX(120) > QTime(17, 30));
    }

    // Only a press and a release in the same row, inside its records, seek.
    void clicksSeek_data()
    {
        QTest::addColumn<bool>("sync");
        QTest::addColumn<bool>("clip");
        QTest::addColumn<int>("pressRow");
        QTest::addColumn<int>("releaseRow");
        QTest::addColumn<QTime>("at");
        // A value of 0 or more is the row that was clicked, and -1 stands for all windows in
        // synchronised play. A gap between two recordings still seeks, because only the row's
        // first begin and last end matter.
        QTest::addColumn<int>("window");  // -2: no seek
        QTest::newRow("inside a record") << false << false << 0 << 0 << QTime(8, 30) << 0;
        QTest::newRow("between records") << false << false << 0 << 0 << QTime(9, 30) << 0;
        QTest::newRow("before the first") << false << false << 0 << 0 << QTime(7, 0) << -2;
        QTest::newRow("after the last") << false << false << 0 << 0 << QTime(13, 0) << -2;
        QTest::newRow("another row") << false << false << 1 << 1 << QTime(13, 30) << 1;
        QTest::newRow("row without records") << false << false << 2 << 2 << QTime(8, 30) << -2;
        QTest::newRow("released in another row") << false << false << 0 << 1 << QTime(8, 30) << -2;
        QTest::newRow("in clip mode") << false << true << 0 << 0 << QTime(8, 30) << -2;
        // In synchronised play the row does not matter: row 2 has no records, yet 13:30 is
        // accepted because row 1 has recordings until 14:00. 15:00 is past every row's end and is
        // ignored.
        QTest::newRow("sync, before the latest end") << true << false << 2 << 2 << QTime(13, 30) << -1;
        QTest::newRow("sync, after the latest end") << true << false << 0 << 0 << QTime(15, 0) << -2;
    }
    void clicksSeek()
    {
        QFETCH(bool, sync);
        QFETCH(bool, clip);
        QFETCH(int, pressRow);
        QFETCH(int, releaseRow);
        QFETCH(QTime, at);
        QFETCH(int, window);
        Line line;
        line.w.addRecord(0, tltest::record(QTime(8, 0), QTime(9, 0)), 1);
        line.w.addRecord(0, tltest::record(QTime(10, 0), QTime(12, 0)), 1);
        line.w.addRecord(1, tltest::record(QTime(13, 0), QTime(14, 0)), 1);
        line.w.setPlaying(0, sync, true);
        line.w.setClipMode(clip);
        QSignalSpy seek(&line.w, &Widget_Playback_TimeCtrl::SendChangePos);
        const int x = line.w.xOfTime(at);
        QTest::mousePress(&line.w, Qt::LeftButton, {}, QPoint(x, Line::rowY(pressRow)));
        line.move(QPoint(x, Line::rowY(releaseRow)));
        QTest::mouseRelease(&line.w, Qt::LeftButton, {}, QPoint(x, Line::rowY(releaseRow)));
        if (window == -2) {
            QCOMPARE(seek.count(), 0);
            return;
        }
        QCOMPARE(seek.count(), 1);
        QCOMPARE(seek.first().at(1).toInt(), window);
        // The click can only hit a whole pixel, and at two hours a division a pixel is 7200 / 32 =
        // 225 seconds, so the time sent may differ from the wanted one by that much.
        QVERIFY(qAbs(seek.first().at(0).toTime().secsTo(at)) <= 2 * 60 * 60 / 32);
        // The clicked row's pointer is already at the time that was sent, without waiting for a
        // picture. For -1 there is no single row whose pointer could be compared.
        if (window >= 0)
            QCOMPARE(line.w.pointerTime(window), seek.first().at(0).toTime());
    }

    void clipMarksStartAtThePointer_data()
    {
        QTest::addColumn<QTime>("pointer");
        QTest::addColumn<QString>("begin");
        QTest::addColumn<QString>("end");
        QTest::newRow("morning") << QTime(10, 15, 20) << "10:15:20"
                                 << "10:45:20";
        // The marks are set half an hour apart. From 23:45 the end would be 0:15 of the next day,
        // before the begin on the clock, so it is held at the last second of the day.
        QTest::newRow("last half hour ends the day") << QTime(23, 45) << "23:45:00"
                                                     << "23:59:59";
    }
    void clipMarksStartAtThePointer()
    {
        QFETCH(QTime, pointer);
        QFETCH(QString, begin);
        QFETCH(QString, end);
        Line line;
        line.w.addRecord(0, tltest::record(QTime(0, 0), QTime(23, 59, 59)), 1);
        line.w.setPointerTime(0, pointer.hour(), pointer.minute(), pointer.second(), false);
        line.w.setClipMode(true);
        // Zooming is locked while clip mode is on, and resetClipMarks has to give the buttons
        // back, which the checks below confirm. The row mask has one bit for each row: 1 is row 0
        // alone and 0 is no row.
        QVERIFY(!line.button("m_pBtnZoomPlus")->isEnabled());
        line.w.startClipMarks();
        QCOMPARE(line.w.clipBeginText(), begin);
        QCOMPARE(line.w.clipEndText(), end);
        QVERIFY(line.w.clipEndTime().isValid());
        QCOMPARE(line.w.clipRowMask(), quint8(1));
        line.w.resetClipMarks();
        QVERIFY(!line.w.isClipMode());
        QVERIFY(line.w.clipBeginText().isEmpty());
        QVERIFY(line.button("m_pBtnZoomPlus")->isEnabled());
        QCOMPARE(line.w.clipRowMask(), quint8(0));
    }

    // At one hour in view the marks scroll the view so that both are inside it.
    void clipMarksScrollIntoView()
    {
        Line line;
        line.w.addRecord(0, tltest::record(QTime(0, 0), QTime(23, 59, 59)), 1);
        line.w.setPointerTime(0, 9, 0, 0, false);
        for (int i = 0; i < 5; ++i)
            line.clickButton("m_pBtnZoomPlus");
        // The zoom was made at 9:00 and comes first because clip mode locks it; the hour in view
        // is then 9:00 to 10:00. Moving the pointer to 9:50 puts the end mark at 10:20, outside
        // that hour, so the view has to scroll.
        line.w.setPointerTime(0, 9, 50, 0, false);
        line.w.setClipMode(true);
        line.w.startClipMarks();
        const QTime end = line.w.clipEndTime();
        QCOMPARE(end, QTime(10, 20));
        QVERIFY(line.w.timeAtX(line.w.clipEndPoint().x()).isValid());
        QVERIFY(line.w.timeAtX(line.w.clipBeginPoint().x()).isValid());
    }

    // Dragging the end mark moves it and chooses the rows down to the mouse; it never passes the begin.
    void draggingTheClipMarks()
    {
        Line line;
        for (int row = 0; row < 3; ++row)
            line.w.addRecord(row, tltest::record(QTime(6, 0), QTime(20, 0)), 1);
        line.w.setPointerTime(0, 10, 0, 0, false);
        line.w.setClipMode(true);
        line.w.startClipMarks();
        QCOMPARE(line.w.clipRowMask(), quint8(1));
        const int endX = line.w.clipEndPoint().x();
        // The drag starts on the mark in row 0 and ends in row 2, so bits 0, 1 and 2 are set,
        // which is 7. 14:00 lies exactly on a division line, x 120 + 7 * 32 = 344, so the time can
        // be compared without an allowance.
        line.drag(QPoint(endX, 40), QPoint(line.w.xOfTime(QTime(14, 0)), 85));
        QCOMPARE(line.w.clipEndTime(), QTime(14, 0));
        QCOMPARE(line.w.clipBeginTime(), QTime(10, 0));
        QCOMPARE(line.w.clipRowMask(), quint8(0x7));
        // Far right and down: stops at the track's end and the rows that have records.
        line.drag(QPoint(line.w.clipEndPoint().x(), 40), QPoint(590, 129));
        // x 590 is beyond the track, which ends before 504, where timeAtX gives no valid time. The
        // mark has to stay inside it, so its time remains valid and close to midnight.
        QVERIFY(line.w.clipEndTime().isValid());
        QVERIFY(line.w.clipEndTime() >= QTime(23, 50));
        QCOMPARE(line.w.clipRowMask(), quint8(0x7));
        // Pulled past the begin mark: the end stops before it.
        line.drag(QPoint(line.w.clipEndPoint().x(), 40), QPoint(line.w.xOfTime(QTime(8, 0)), 40));
        QVERIFY(line.w.clipEndPoint().x() > line.w.clipBeginPoint().x());
        QVERIFY(line.w.clipEndTime() > line.w.clipBeginTime());
        // The begin mark moves too.
        line.drag(QPoint(line.w.clipBeginPoint().x(), 40), QPoint(line.w.xOfTime(QTime(8, 0)), 40));
        QCOMPARE(line.w.clipBeginTime(), QTime(8, 0));
        // Dragging either mark sets the rows again from where the mouse is. These last drags stay
        // at height 40, in row 0, so the mask falls back from 7 to 1.
        QCOMPARE(line.w.clipRowMask(), quint8(1));
    }

    // A double click on a mark asks for its exact time; the right button and other places do nothing.
    void doubleClickEditsAMark()
    {
        Line line;
        line.w.addRecord(0, tltest::record(QTime(6, 0), QTime(20, 0)), 1);
        line.w.setPointerTime(0, 10, 0, 0, false);
        line.w.setClipMode(true);
        line.w.startClipMarks();
        int asked = 0;
        bool askedBegin = false;
        QTime lower, upper;
        // The hook takes the place of the time dialog, so the test is not held up by a window
        // waiting for input. It records what it was asked, writes the chosen time as text and
        // returns true for accepted.
        Widget_Playback_TimeCtrl::clipTimeEditorHook() = [&](const QString &, const QString &,
                                                             const QTime &lo, const QTime &up, bool begin,
                                                             QWidget *, QString *chosen) {
            ++asked;
            askedBegin = begin;
            lower = lo;
            upper = up;
            *chosen = begin ? QStringLiteral("09:12:13") : QStringLiteral("11:01:02");
            return true;
        };
        // Two double clicks that must not ask: the right button on the begin mark, and the left
        // button away from both marks. The count of 0 afterwards covers both.
        QTest::mouseDClick(&line.w, Qt::RightButton, {}, QPoint(line.w.clipBeginPoint().x(), 40));
        QTest::mouseDClick(&line.w, Qt::LeftButton, {}, QPoint(300, 100));
        QCOMPARE(asked, 0);
        QTest::mouseDClick(&line.w, Qt::LeftButton, {}, QPoint(line.w.clipBeginPoint().x(), 40));
        QCOMPARE(asked, 1);
        QVERIFY(askedBegin);
        QCOMPARE(lower, QTime(0, 0));
        QCOMPARE(upper, QTime(23, 59, 59));
        QCOMPARE(line.w.clipBeginText(), QStringLiteral("09:12:13"));
        QTest::mouseDClick(&line.w, Qt::LeftButton, {}, QPoint(line.w.clipEndPoint().x(), 40));
        QCOMPARE(asked, 2);
        QVERIFY(!askedBegin);
        QCOMPARE(line.w.clipEndText(), QStringLiteral("11:01:02"));
        // The mark itself has to move to the typed time, not just its text; otherwise the next
        // drag would start from the old place.
        QCOMPARE(line.w.clipEndPoint().x(), line.w.xOfTime(QTime(11, 1, 2)));
        Widget_Playback_TimeCtrl::clipTimeEditorHook() = nullptr;
        line.w.resetClipMarks();
        Widget_Playback_TimeCtrl::clipTimeEditorHook() = [&](auto &&...) {
            ++asked;
            return false;
        };
        QTest::mouseDClick(&line.w, Qt::LeftButton, {}, QPoint(300, 40));
        QCOMPARE(asked, 2);  // outside clip mode nothing opens
    }

    void clipTimeEditor_data()
    {
        QTest::addColumn<bool>("editBegin");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QTime>("typed");
        QTest::addColumn<QString>("notice");  // empty: accepted
        // The editor is given 8:00 to 12:00 as bounds and 10:00 as begin. A time equal to a bound
        // is accepted, but begin and end may not be equal. Each refusal has its own message: t1247
        // below the lower bound, t1248 above the upper, t1249 an end not after the begin, t1250 a
        // begin not before the end.
        QTest::newRow("begin at the lower bound") << true << "11:00:00" << QTime(8, 0) << "";
        QTest::newRow("begin before the lower bound") << true << "11:00:00" << QTime(7, 59, 59) << "t1247";
        QTest::newRow("begin at the end") << true << "11:00:00" << QTime(11, 0) << "t1250";
        QTest::newRow("end at the begin") << false << "11:00:00" << QTime(10, 0) << "t1249";
        QTest::newRow("end at the upper bound") << false << "11:00:00" << QTime(12, 0) << "";
        QTest::newRow("end past the upper bound") << false << "11:00:00" << QTime(12, 0, 1) << "t1248";
        QTest::newRow("empty end is the upper bound") << true << "" << QTime(12, 0) << "t1250";
        QTest::newRow("empty end, begin before it") << true << "" << QTime(11, 59, 59) << "";
        // Unlike an empty end, text that is no time does not fall back to the upper bound. No
        // begin counts as earlier than it, so even 9:00 is refused.
        QTest::newRow("an end that does not parse") << true << "xx" << QTime(9, 0) << "t1250";
    }
    void clipTimeEditor()
    {
        QFETCH(bool, editBegin);
        QFETCH(QString, end);
        QFETCH(QTime, typed);
        QFETCH(QString, notice);
        kxModifyDownloadTime editor(QStringLiteral("10:00:00"), end, QTime(8, 0), QTime(12, 0), editBegin);
        editor.show();
        // The field opens with the time of the mark being edited. The label shows the span allowed
        // for it: from the lower bound to the end for the begin mark, and from the begin to the
        // upper bound for the end mark.
        QCOMPARE(editor.timeEdit()->time(),
                 editBegin ? QTime(10, 0) : QTime::fromString(end, QStringLiteral("hh:mm:ss")));
        QCOMPARE(editor.spanLabel()->text(),
                 editBegin
                     ? QStringLiteral("08:00:00~%1").arg(end.isEmpty() ? QStringLiteral("12:00:00") : end)
                     : QStringLiteral("10:00:00~12:00:00"));
        QSignalSpy done(&editor, &Widget_DialogBase::doneRequest);
        // Puts a known text in place first, so a message left by an earlier data row cannot pass
        // for the one expected now.
        m_notices.showMessage(QStringLiteral("none"));
        editor.timeEdit()->setTime(typed);
        QTest::mouseClick(editor.okButton(), Qt::LeftButton);
        if (notice.isEmpty()) {
            QCOMPARE(done.count(), 1);
            QCOMPARE(done.first().at(0).toInt(), 1);
            QCOMPARE(editor.selectedTime(), typed.toString(QStringLiteral("hh:mm:ss")));
        } else {
            // A refused time sends no doneRequest, so the dialog stays open for another try.
            QCOMPARE(done.count(), 0);
            QCOMPARE(panetest::lastNotice(), notice);
        }
        QTest::mouseClick(editor.cancelButton(), Qt::LeftButton);
        // An accepted row has by now sent two requests, 1 for OK and -1 for cancel, and a refused
        // row only the second. Reading the last one suits both.
        QCOMPARE(done.last().at(0).toInt(), -1);
    }

    // The record-type menu of a row, worked with the mouse: its boxes follow each other, confirm tells
    // the row which recordings it shows, and the row draws only those.
    void recordTypeMenu_data()
    {
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<int>("allState");
        // The filter is -1 when everything is shown and 0 when nothing is; otherwise it is the
        // type number still ticked. Unticking continuous, type 1, leaves 2.
        QTest::addColumn<int>("filter");
        QTest::addColumn<bool>("continuousDrawn");
        QTest::addColumn<bool>("alarmDrawn");
        QTest::newRow("as it opens") << QStringList{} << int(Qt::Checked) << -1 << true << true;
        QTest::newRow("continuous unticked")
            << QStringList{"continuous"} << int(Qt::PartiallyChecked) << 2 << false << true;
        QTest::newRow("alarm unticked")
            << QStringList{"alarm"} << int(Qt::PartiallyChecked) << 1 << true << false;
        QTest::newRow("both unticked")
            << QStringList{"alarm", "continuous"} << int(Qt::Unchecked) << 0 << false << false;
        QTest::newRow("all unticked") << QStringList{"all"} << int(Qt::Unchecked) << 0 << false << false;
        QTest::newRow("all unticked and ticked again")
            << QStringList{"all", "all"} << int(Qt::Checked) << -1 << true << true;
        // With one box off, the box for all is half ticked, and a click on it ticks everything and
        // not nothing.
        QTest::newRow("one unticked, then all")
            << QStringList{"alarm", "all"} << int(Qt::Checked) << -1 << true << true;
    }
    void recordTypeMenu()
    {
        QFETCH(QStringList, clicks);
        QFETCH(int, allState);
        QFETCH(int, filter);
        QFETCH(bool, continuousDrawn);
        QFETCH(bool, alarmDrawn);
        Line line;
        line.w.addRecord(1, tltest::record(QTime(1, 0), QTime(5, 0), 1), 1);
        PlaybackRecordItem alarm = tltest::record(QTime(8, 0), QTime(12, 0), 2);
        alarm.colour = Qt::red;
        line.w.addRecord(1, alarm, 2);
        KxToolButton *open = line.w.rowMenuButton(1);
        QVERIFY(open && open->isVisible());
        // The menu button must fit in its own row: row 1 ends two row heights below the scale.
        QVERIFY(open->geometry().bottom() < Widget_Playback_TimeCtrl::kScaleHeight + 2 * 25);
        QTest::mouseClick(open, Qt::LeftButton, {}, open->rect().center());
        Widget_Playback_TimeCtrl_Popup_Menu *menu = line.w.popupMenu();
        QVERIFY(QTest::qWaitFor([menu] { return menu->isVisible(); }, 5000));
        QCOMPARE(menu->windowIndex(), 1);
        // The menu opens upwards, with its lower left corner on the middle of the button. QRect
        // counts its bottom as the last pixel inside, so one is added to get the edge.
        QCOMPARE(menu->geometry().bottomLeft() + QPoint(0, 1), open->mapToGlobal(open->rect().center()));
        QCOMPARE(menu->allBox()->checkState(), Qt::Checked);
        for (const QString &box : qAsConst(clicks)) {
            QCheckBox *b = box == "all"     ? menu->allBox()
                           : box == "alarm" ? menu->alarmBox()
                                            : menu->continuousBox();
            // The click goes to the left end, on the tick mark itself. A check box reacts only on
            // its mark and label, so the middle of a wide box could miss both.
            QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2));
        }
        QCOMPARE(int(menu->allBox()->checkState()), allState);
        QTest::mouseClick(menu->confirmButton(), Qt::LeftButton);
        QCOMPARE(line.w.rowTypeFilter(1), filter);
        // Confirm applies the choice but leaves the menu open; only cancel closes it.
        QVERIFY(menu->isVisible());
        const QImage drawn = line.w.grab().toImage();
        const int y = tltest::Line::rowY(1);
        // The comparison is itself compared with the expected value, so one line checks both that
        // a ticked type is drawn and that an unticked one is not. 3:00 lies inside the continuous
        // recording from 1:00 to 5:00, and 10:00 inside the alarm from 8:00 to 12:00.
        QCOMPARE(drawn.pixelColor(line.w.xOfTime(QTime(3, 0)), y).rgb() == QColor(Qt::green).rgb(),
                 continuousDrawn);
        QCOMPARE(drawn.pixelColor(line.w.xOfTime(QTime(10, 0)), y).rgb() == QColor(Qt::red).rgb(),
                 alarmDrawn);
        // The menu opens again showing the row's choice; cancel closes it and changes nothing.
        QTest::mouseClick(menu->cancelButton(), Qt::LeftButton);
        QVERIFY(!menu->isVisible());
        QTest::mouseClick(open, Qt::LeftButton, {}, open->rect().center());
        QVERIFY(QTest::qWaitFor([menu] { return menu->isVisible(); }, 5000));
        // The boxes must come from the row's stored filter and not from a fresh menu, which would
        // show everything ticked.
        QCOMPARE(int(menu->allBox()->checkState()), allState);
        QCOMPARE(menu->alarmBox()->isChecked(), alarmDrawn);
        QCOMPARE(menu->continuousBox()->isChecked(), continuousDrawn);
        QTest::mouseClick(menu->cancelButton(), Qt::LeftButton);
        QCOMPARE(line.w.rowTypeFilter(1), filter);
        // The other rows keep showing everything.
        QCOMPARE(line.w.rowTypeFilter(0), -1);
    }
};

// The class is declared in a .cpp file, so the moc output is included after it; it supplies the
// meta-object through which Qt Test finds the slots.
KX_TEST(tst_playback_timeline)
#include "tst_playback_timeline.moc"
