// The day time line on its own, at the size the attendance page gives it: zooming and moving the
// view, the axis that follows, where short and overnight appearances are drawn, which presses pick
// a date and what a release asks to play.
#include "kx_test.h"
#include "widget_test_support.h"

#include "attendance/kx_attendance_table_model.h"
#include "attendance/kx_attendance_timeline.h"
#include "widgets/ss_tool_button.h"

#include <QScrollArea>

namespace timelinetest {

// This is the first row of each test and the only date with records. Times built on it use UTC, so
// daylight saving can't shift an expected position.
const QDate kDay(2026, 3, 2);

// `to` carries its own date because an appearance may end on the next day. `endTime` keeps only
// the time of day, so the evening from 23:50 to 00:20 has an `endTime` smaller than its
// `startTime`; only the two date-times give the true order.
KXAttendanceObj::HumanType appearance(const QDate &day, const QTime &from, const QDateTime &to, int uuid)
{
    KXAttendanceObj::HumanType h;
    h.startDateTime = QDateTime(day, from, Qt::UTC);
    h.endDateTime = to;
    h.startTime = from;
    h.endTime = to.time();
    h.uuid = uuid;
    h.channel = 1;
    return h;
}

// A person seen three times on the first day: a short look, a stay inside the duty hours and
// an evening that ends after midnight.
KXAttendanceObj person()
{
    KXAttendanceObj p;
    p.m_id = 7;
    p.m_name = QStringLiteral("Ann");
    // All three appearances go in under the same key, and the tests rely on none replacing
    // another. They also expect records(kDay) to return them earliest first: index 0 is the short
    // look, index 2 the evening.
    p.m_records.insert(kDay,
                       appearance(kDay, QTime(8, 10, 5), QDateTime(kDay, QTime(8, 10, 20), Qt::UTC), 1));
    p.m_records.insert(kDay, appearance(kDay, QTime(9, 0), QDateTime(kDay, QTime(12, 0), Qt::UTC), 2));
    p.m_records.insert(kDay,
                       appearance(kDay, QTime(23, 50), QDateTime(kDay.addDays(1), QTime(0, 20), Qt::UTC), 3));
    return p;
}

// Consecutive days from kDay on, one row each: dates(31) runs from 2 March to 1 April.
QList<QDate> dates(int n)
{
    QList<QDate> list;
    for (int i = 0; i < n; ++i)
        list << kDay.addDays(i);
    return list;
}

// Seconds since midnight. showPerson() is given the duty hours in milliseconds, so callers
// multiply by 1000: 08:30 is 30600 s, passed as 30600000.
int secondsOf(int h, int m, int s = 0)
{
    return h * 3600 + m * 60 + s;
}

}  // namespace timelinetest

using namespace timelinetest;

class TstAttendanceTimeline : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { widgettest::loadEnglishTexts(); }

    // Qt Test runs this before every data row too, so each case starts with a new time line at
    // zoom level 0. The old widget goes before m_person, whose address it was given, is assigned
    // again.
    void init()
    {
        m_line.reset(new KXAttendanceTimeLine);
        m_line->resize(880, 775);
        m_person = person();
        m_line->showPerson(&m_person, dates(31), secondsOf(8, 30) * 1000, secondsOf(17, 30) * 1000);
    }

    void geometryOfTheFixedSize()
    {
        QCOMPARE(m_line->divisionWidth(), 60);
        // (775 - 30) / 31 is 24: rows keep their least height.
        QCOMPARE(m_line->rowHeight(), 25);
        // timeToX() counts from the left edge of the time area, without the label column. The
        // whole day has twelve divisions of two hours, so noon lies six divisions in.
        QCOMPARE(m_line->timeToX(12, 0, 0), 6 * 60);
    }

    // Divisions are numbered from midnight in units of the current zoom, and twelve are in view.
    // At five minutes each, 104 is 08:40 and the last is 116. Going to half hours rounds the start
    // down to 08:30, division 17. From 23:00 to ten-minute divisions, 138 would run past the day's
    // 144, so the view starts at 132, which is 22:00. The whole day reports 0 for both ends.
    void zoomsAndMoves_data()
    {
        QTest::addColumn<int>("finer");
        QTest::addColumn<int>("later");
        QTest::addColumn<int>("coarser");
        QTest::addColumn<QTime>("viewStart");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::newRow("whole day: moving does nothing") << 0 << 3 << 0 << QTime(0, 0) << 0 << 0;
        QTest::newRow("one hour, 08:40") << 5 << 104 << 0 << QTime(8, 40) << 104 << 116;
        QTest::newRow("08:40 to half hours: 08:30") << 5 << 104 << 3 << QTime(8, 30) << 17 << 29;
        QTest::newRow("23:00 coarser ends at midnight") << 5 << 276 << 1 << QTime(22, 0) << 132 << 144;
        QTest::newRow("later stops at the day's end") << 5 << 400 << 0 << QTime(23, 0) << 276 << 288;
        QTest::newRow("coarser than the whole day") << 0 << 0 << 2 << QTime(0, 0) << 0 << 0;
    }
    void zoomsAndMoves()
    {
        QFETCH(int, finer);
        QFETCH(int, later);
        QFETCH(int, coarser);
        // The slot names run against intuition: btnZoomOut() makes the divisions finer,
        // btnZoomIn() makes them coarser. btnForward() moves the view one division later.
        for (int i = 0; i < finer; ++i)
            m_line->btnZoomOut();
        for (int i = 0; i < later; ++i)
            m_line->btnForward();
        for (int i = 0; i < coarser; ++i)
            m_line->btnZoomIn();
        QTEST(m_line->viewStart(), "viewStart");
        QTEST(m_line->firstDivision(), "first");
        QTEST(m_line->lastDivision(), "last");
        QVERIFY(m_line->zoomLevel() >= 0 && m_line->zoomLevel() <= KXAttendanceTimeLine::kMaxZoomLevel);
    }

    // btnNext() is the step towards midnight. One step later and two steps back would end before
    // the day, so the second step back must change nothing.
    void earlierStopsAtMidnight()
    {
        m_line->btnZoomOut();
        m_line->btnForward();
        m_line->btnNext();
        m_line->btnNext();
        QCOMPARE(m_line->viewStart(), QTime(0, 0));
        QCOMPARE(m_line->firstDivision(), 0);
    }

    void drawsShortAndOvernightAppearances()
    {
        const QList<KXAttendanceObj::HumanType> day = m_line->records(kDay);
        QCOMPARE(day.size(), 3);
        // A look of fifteen seconds is drawn half a minute long.
        m_line->btnZoomOut();
        for (int i = 0; i < 4; ++i)
            m_line->btnZoomOut();
        // Five zoom steps give five-minute divisions, so 96 steps make 480 minutes: the view
        // starts at 08:00.
        for (int i = 0; i < 96; ++i)
            m_line->btnForward();
        QCOMPARE(m_line->viewStart(), QTime(8, 0));
        const QRect shortBar = m_line->markRect(kDay, day.at(0));
        QCOMPARE(shortBar.left(), KXAttendanceTimeLine::kLabelWidth + m_line->timeToX(8, 10, 5));
        // One hour now spans 720 pixels, five seconds to a pixel. The look really ends at
        // 08:10:20, three pixels after its start; the least length of 30 seconds moves the end to
        // 08:10:35, six pixels after it.
        QCOMPARE(shortBar.right(), KXAttendanceTimeLine::kLabelWidth + m_line->timeToX(8, 10, 35));
        // Back to the whole day: the evening runs on past the day's end, cut at the time area.
        for (int i = 0; i < 5; ++i)
            m_line->btnZoomIn();
        QCOMPARE(m_line->zoomLevel(), 0);
        QCOMPARE(m_line->viewStart(), QTime(0, 0));
        const QRect evening = m_line->markRect(kDay, day.at(2));
        QCOMPARE(evening.left(), KXAttendanceTimeLine::kLabelWidth + m_line->timeToX(23, 50, 0));
        // At two minutes a pixel the evening starts at 715 in the time area. Its end at 00:20
        // would fall at 730, so the bar is cut at 720.
        QCOMPARE(evening.right(), KXAttendanceTimeLine::kLabelWidth + 12 * m_line->divisionWidth());
        // Colours: inside the duty hours red, overnight green.
        const QImage shown = m_line->grab().toImage();
        // The stay from 09:00 to 12:00 lies within the duty hours 08:30 to 17:30. The checks use
        // wide colour limits, so a slightly different shade still passes.
        const QColor inside = shown.pixelColor(m_line->markRect(kDay, day.at(1)).center());
        QVERIFY2(inside.red() > 150 && inside.green() < 100, qPrintable(inside.name()));
        const QColor overnight = shown.pixelColor(evening.center());
        QVERIFY2(overnight.green() > 120 && overnight.red() < 100, qPrintable(overnight.name()));
    }

    // The press height picks the date, the release position the time: x = 370 is 300 pixels into
    // the time area, hence 600 minutes or 10:00. The appearance chosen is the first that hasn't
    // ended by then. 31 rows of 25 pixels end at 775, so y = 780 lies below the last date.
    void pressesAndReleases_data()
    {
        QTest::addColumn<int>("pressY");
        QTest::addColumn<int>("releaseX");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<int>("playedUuid");
        QTest::addColumn<QTime>("playedFrom");
        // The time area is 720 pixels for 24 hours: two minutes a pixel.
        QTest::newRow("label column: earliest from midnight") << 5 << 30 << true << 1 << QTime(0, 0);
        QTest::newRow("10:00 lies in the second stay") << 5 << 70 + 300 << true << 2 << QTime(10, 0);
        QTest::newRow("20:00 only the evening is left") << 5 << 70 + 600 << true << 3 << QTime(20, 0);
        QTest::newRow("12 pixels below the line picks nothing") << 12 << 70 + 300 << false << -1 << QTime();
        QTest::newRow("a row without a date") << 25 * 31 + 5 << 70 + 300 << false << -1 << QTime();
    }
    void pressesAndReleases()
    {
        QFETCH(int, pressY);
        QFETCH(int, releaseX);
        QFETCH(bool, selected);
        QFETCH(int, playedUuid);
        QFETCH(QTime, playedFrom);
        m_line->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_line.get()));
        QList<KXAttendanceObj::HumanType> played;
        connect(m_line.get(), &KXAttendanceTimeLine::readyPlay, this,
                [&played](const KXAttendanceObj::HumanType &h) { played << h; });
        QTest::mousePress(m_line.get(), Qt::LeftButton, {}, QPoint(releaseX, pressY));
        // Checked between press and release because the press alone selects the date; the release
        // only asks to play.
        QCOMPARE(m_line->dateSelected(), selected);
        QTest::mouseRelease(m_line.get(), Qt::LeftButton, {}, QPoint(releaseX, pressY));
        if (playedUuid < 0) {
            QCOMPARE(played.count(), 0);
            return;
        }
        QCOMPARE(m_line->selectedDate(), kDay);
        QCOMPARE(played.count(), 1);
        const KXAttendanceObj::HumanType h = played.first();
        QCOMPARE(h.uuid.toInt(), playedUuid);
        // The record handed out starts at the time released on, not at its own start: the second
        // stay begins at 10:00 instead of 09:00, and the evening at 20:00, well before 23:50.
        QCOMPARE(h.startTime, playedFrom);
        QCOMPARE(h.startDateTime, QDateTime(kDay, playedFrom, Qt::UTC));
    }

    // The frame: the axis labels follow the view, the duty times stand above their lines.
    void frameFollowsTheView()
    {
        KXAttendanceScroll frame;
        frame.resize(1000, 400);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        frame.timeLine()->showPerson(&m_person, dates(7), secondsOf(8, 30) * 1000, secondsOf(17, 30) * 1000);
        // Twelve divisions have thirteen ticks, as both ends are labelled. The last one is the
        // midnight that closes the day and reads 00:00 like the first.
        QCOMPARE(frame.axisLabels().size(), 13);
        QCOMPARE(frame.axisLabels().at(1), QStringLiteral("02:00"));
        QCOMPARE(frame.axisLabels().last(), QStringLiteral("00:00"));
        QTest::mouseClick(frame.zoomFinerButton(), Qt::LeftButton);
        QCOMPARE(frame.axisLabels().at(1), QStringLiteral("01:00"));
        QTest::mouseClick(frame.laterButton(), Qt::LeftButton);
        // One zoom step from the whole day gives divisions of one hour, so a single step later
        // puts 01:00 at the left edge.
        QCOMPARE(frame.axisLabels().first(), QStringLiteral("01:00"));
        // Seven dates fill the height: no scrolling.
        QVERIFY(frame.timeLine()->height() <= frame.scrollArea()->height());
        QVERIFY(frame.timeLine()->rowHeight() > KXAttendanceTimeLine::kMinRowHeight);
        // Each tick stands at a division of the time line.
        QCOMPARE(frame.axisX(1) - frame.axisX(0), frame.timeLine()->divisionWidth());
        // Thirty-one dates on a low frame scroll.
        frame.timeLine()->showPerson(&m_person, dates(31), secondsOf(8, 30) * 1000, secondsOf(17, 30) * 1000);
        // 31 rows at the least height of 25 need at least 775 pixels, more than the frame's 400,
        // so the rows stop shrinking and the time line outgrows the scroll area.
        QVERIFY(frame.timeLine()->height() > frame.scrollArea()->height());
        QCOMPARE(frame.timeLine()->rowHeight(), KXAttendanceTimeLine::kMinRowHeight);
    }

private:
    std::unique_ptr<KXAttendanceTimeLine> m_line;
    // Kept as a member because showPerson() takes its address; the frame test shows this same
    // person in its own time line.
    KXAttendanceObj m_person;
};

KX_TEST(TstAttendanceTimeline)
#include "tst_attendance_timeline.moc"
