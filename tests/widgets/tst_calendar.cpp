/*
 * Drives a KxCalendar with clicks, presses and synthetic moves, and checks its 42-cell month grid,
 * navigation limits, run selection and record marks. Most tests look a cell up by date, act on it
 * or on a button, then read the result back from the calendar and its cells. A run needs a press
 * on its first cell before the move is sent to the calendar, and the window must be exposed first
 * so that the cells have their positions. Each test builds its own calendar, so nothing but the
 * loaded English texts carries over between tests.
 */
#include "kx_test.h"
#include "widget_test_support.h"

#include "widgets/kx_calendar.h"
#include "widgets/kx_style_sheet.h"

#include <QLabel>
#include <QSignalSpy>
#include <QToolButton>

class TstCalendar : public QObject {
    Q_OBJECT

    static void press(KxCalendarButton *cell)
    {
        // The press is not followed by a release here, so the button counts as held and a later
        // dragTo can extend the run.
        QTest::mousePress(cell, Qt::LeftButton, {}, cell->rect().center());
    }
    // A move the pressed cell does not take reaches the calendar itself.
    static void dragTo(KxCalendar &cal, KxCalendarButton *cell)
    {
        // The event goes straight to the calendar, so the centre of the cell has to be given in
        // the calendar's coordinates.
        const QPoint at = cell->mapTo(&cal, cell->rect().center());
        // No button causes a move, hence NoButton; the LeftButton after it says which button is
        // held down meanwhile.
        QMouseEvent move(QEvent::MouseMove, at, cal.mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(&cal, &move);
    }
    // Gives -1 for a date that is not on the grid. Callers pass the result straight to cell(), so
    // they must ask for dates that the shown month displays.
    static int indexOf(const KxCalendar &cal, const QDate &d)
    {
        for (int i = 0; i < 42; ++i)
            if (cal.cell(i)->date == d)
                return i;
        return -1;
    }

private slots:
    void initTestCase() { widgettest::loadEnglishTexts(); }

    // Every month fills exactly 42 consecutive days, Sunday first, with the 1st at its weekday.
    void monthLayout_data()
    {
        QTest::addColumn<QDate>("month");
        QTest::addColumn<int>("firstCell");
        // The count follows from the other values: 42 minus firstCell minus the days of the month.
        // February 2026 gives 42 - 7 - 28 = 7, leap February 2024 gives 42 - 4 - 29 = 9.
        QTest::addColumn<int>("nextMonthCells");
        QTest::newRow("starts on Sunday: a whole week before") << QDate(2026, 2, 1) << 7 << 7;
        QTest::newRow("starts on Monday: one day before") << QDate(2021, 2, 1) << 1 << 13;
        QTest::newRow("31 days from Sunday leaves 4") << QDate(2026, 3, 1) << 7 << 4;
        QTest::newRow("starts on Saturday") << QDate(2026, 8, 1) << 6 << 5;
        QTest::newRow("leap February") << QDate(2024, 2, 1) << 4 << 9;
    }
    void monthLayout()
    {
        QFETCH(QDate, month);
        QFETCH(int, firstCell);
        QFETCH(int, nextMonthCells);
        // The 10th is passed in, so the next check proves that currentDate() is the first of the
        // shown month and not the selected day.
        KxCalendar cal(month.addDays(9), true, true);
        QCOMPARE(cal.currentDate(), month);
        QCOMPARE(indexOf(cal, month), firstCell);
        const QDate start = month.addDays(-firstCell);
        // Qt numbers the weekdays from Monday as 1 to Sunday as 7.
        QCOMPARE(start.dayOfWeek(), 7);
        for (int i = 0; i < 42; ++i) {
            KxCalendarButton *c = cal.cell(i);
            QCOMPARE(c->date, start.addDays(i));
            QCOMPARE(c->text(), QString::number(c->date.day()));
            // The month is tested before the weekday, so a Saturday of a neighbouring month is 3
            // and not 1. The selected 10th then overrides either result with 2.
            int kind = c->date.month() != month.month() ? 3 : (c->date.dayOfWeek() >= 6 ? 1 : 0);
            if (c->date == month.addDays(9))
                kind = 2;
            QCOMPARE(c->styleKind, kind);
            QCOMPARE(c->styleSheet(), KXStyleSheet::dayCellSheet(kind));
        }
        int next = 0;
        // addMonths(1).addDays(-1) is the last day of the month, so this counts the cells after
        // it.
        for (int i = 0; i < 42; ++i)
            next += cal.cell(i)->date > month.addMonths(1).addDays(-1) ? 1 : 0;
        QCOMPARE(next, nextMonthCells);
        // Months count from 1 but the step from January counts from 0, so February asks for step
        // 1.
        QCOMPARE(cal.monthLabel()->text(), textById(Text::nth(Text::January, month.month() - 1)));
        QCOMPARE(cal.yearLabel()->text(), QString::number(month.year()));
    }

    void navigationLimits_data()
    {
        QTest::addColumn<QDate>("start");
        QTest::addColumn<int>("button");  // 0 prev month, 1 next month, 2 prev year, 3 next year
        QTest::addColumn<QDate>("shown");
        QTest::newRow("January 2000 back a month") << QDate(2000, 1, 15) << 0 << QDate(2000, 1, 1);
        QTest::newRow("January 2000 back a year") << QDate(2000, 1, 15) << 2 << QDate(2000, 1, 1);
        QTest::newRow("December 2036 on a month") << QDate(2036, 12, 15) << 1 << QDate(2036, 12, 1);
        QTest::newRow("December 2036 on a year") << QDate(2036, 12, 15) << 3 << QDate(2036, 12, 1);
        QTest::newRow("March 2001 back a year") << QDate(2001, 3, 15) << 2 << QDate(2000, 3, 1);
        QTest::newRow("June 2036 on a year stops") << QDate(2036, 6, 15) << 3 << QDate(2036, 6, 1);
        QTest::newRow("ordinary next month") << QDate(2026, 12, 15) << 1 << QDate(2027, 1, 1);
    }
    void navigationLimits()
    {
        QFETCH(QDate, start);
        QFETCH(int, button);
        QFETCH(QDate, shown);
        KxCalendar cal(start, true, true);
        // The spy is attached after construction, so it counts just what the button click causes.
        QSignalSpy changed(&cal, &KxCalendar::dateChanged);
        // The order must match the numbers used in the button column of the data.
        QToolButton *buttons[] = {cal.previousMonthButton(), cal.nextMonthButton(), cal.previousYearButton(),
                                  cal.nextYearButton()};
        buttons[button]->click();
        QCOMPARE(cal.currentDate(), shown);
        // A refused step must stay silent. January 2000 going back shows the same month, so 0
        // signals are expected; March 2001 going back a year shows March 2000, so 1 is.
        QCOMPARE(changed.count(), shown == QDate(start.year(), start.month(), 1) ? 0 : 1);
        // Navigation changes the month on show but leaves the selected day alone.
        QCOMPARE(*cal.firstSelectedDate(), start);
    }

    void clickingOutsideTheLimitsMovesOn()
    {
        KxCalendar cal(QDate(2000, 1, 15), true, true);
        // 1 January 2000 is a Saturday and takes cell 6, so cell 0 is 26 December 1999.
        cal.cell(0)->click();  // a day of December 1999
        QCOMPARE(cal.currentDate(), QDate(1999, 12, 1));
        QCOMPARE(cal.selectedDates().size(), 1);
        QCOMPARE(cal.firstSelectedDate()->month(), 12);
        // The button that stops at January 2000 in navigationLimits still goes back when the
        // calendar already stands before it.
        cal.previousMonthButton()->click();
        QCOMPARE(cal.currentDate(), QDate(1999, 11, 1));
    }

    void dragSelectsARun_data()
    {
        QTest::addColumn<int>("fromDay");
        QTest::addColumn<int>("toDay");
        QTest::newRow("forward") << 3 << 9;
        QTest::newRow("backward") << 9 << 3;
    }
    void dragSelectsARun()
    {
        QFETCH(int, fromDay);
        QFETCH(int, toDay);
        // Built without arguments the calendar accepts runs; the three-argument form in
        // singleDayNeverDragsARun does not.
        KxCalendar cal;
        cal.setSelectedDate(QDate(2026, 12, 1));
        cal.resize(260, 230);
        cal.show();
        QVERIFY(QTest::qWaitForWindowExposed(&cal));
        press(cal.cell(indexOf(cal, QDate(2026, 12, fromDay))));
        dragTo(cal, cal.cell(indexOf(cal, QDate(2026, 12, toDay))));
        // One ascending list serves both rows, so dragging back from the 9th to the 3rd must also
        // give the days in date order.
        QList<QDate> expected;
        for (int d = 3; d <= 9; ++d)
            expected << QDate(2026, 12, d);
        QCOMPARE(cal.selectedDates(), expected);
        for (int d = 3; d <= 9; ++d)
            QCOMPARE(cal.cell(indexOf(cal, QDate(2026, 12, d)))->styleKind, 2);

        // On into the next month: the run stays as it was.
        dragTo(cal, cal.cell(41));
        // 1 December 2026 is a Tuesday in cell 2, so cell 41 is 9 January 2027, outside the month.
        QCOMPARE(cal.selectedDates(), expected);
    }

    // A second drag that ends on the cell where the first one ended still selects its run.
    void secondDragEndingOnTheSameCell()
    {
        KxCalendar cal;
        cal.setSelectedDate(QDate(2026, 12, 1));
        cal.resize(260, 230);
        cal.show();
        QVERIFY(QTest::qWaitForWindowExposed(&cal));
        KxCalendarButton *end = cal.cell(indexOf(cal, QDate(2026, 12, 9)));
        press(cal.cell(indexOf(cal, QDate(2026, 12, 3))));
        dragTo(cal, end);
        // The release ends the first drag, so the next press starts a new run instead of extending
        // the old one.
        QTest::mouseRelease(&cal, Qt::LeftButton, {}, end->mapTo(&cal, end->rect().center()));
        press(cal.cell(indexOf(cal, QDate(2026, 12, 7))));
        dragTo(cal, cal.cell(indexOf(cal, QDate(2026, 12, 9))));
        QCOMPARE(cal.selectedDates(),
                 (QList<QDate>{QDate(2026, 12, 7), QDate(2026, 12, 8), QDate(2026, 12, 9)}));
    }

    void singleDayNeverDragsARun()
    {
        KxCalendar cal(QDate(2026, 12, 1), true, true);
        cal.resize(260, 230);
        cal.show();
        QVERIFY(QTest::qWaitForWindowExposed(&cal));
        press(cal.cell(indexOf(cal, QDate(2026, 12, 3))));
        dragTo(cal, cal.cell(indexOf(cal, QDate(2026, 12, 9))));
        // Neither the press on the 3rd nor the move to the 9th touches the selection given at
        // construction.
        QCOMPARE(cal.selectedDates(), QList<QDate>{QDate(2026, 12, 1)});
    }

    void marks()
    {
        KxCalendar cal(QDate(2026, 12, 14), true, true);
        QVERIFY(!cal.hasRecordMarks());
        cal.markDate(QDate(2026, 11, 30));  // visible day of the previous month
        QVERIFY(cal.cell(indexOf(cal, QDate(2026, 11, 30)))->recordMark);
        cal.markDate(QDate(2025, 1, 1));  // not shown
        QVERIFY(cal.hasRecordMarks());
        // Marks exist by now, but none on the selected 14th, which shows that the two questions
        // are answered separately.
        QVERIFY(!cal.selectedDateHasRecords());
        cal.markDate(QDate(2026, 12, 14));
        QVERIFY(cal.selectedDateHasRecords());
        cal.unmarkDate(QDate(2026, 12, 14));
        QVERIFY(!cal.selectedDateHasRecords());
        cal.markDate(QDate(2026, 12, 14));
        cal.markDate(QDate(2026, 12, 20));

        // A refresh clears every mark except on the cells that show a selected date.
        cal.setSelectedDate(QDate(2026, 12, 14));
        QVERIFY(!cal.cell(indexOf(cal, QDate(2026, 12, 20)))->recordMark);
        QVERIFY(!cal.cell(indexOf(cal, QDate(2026, 11, 30)))->recordMark);
        QVERIFY(cal.selectedDateHasRecords());
        // Leaving the month moves the selected day off the grid, so its mark goes as well.
        cal.nextMonthButton()->click();
        cal.previousMonthButton()->click();
        // January 2027 starts its grid on 27 December, so the 14th was not shown there. Coming
        // back does not restore its mark, and callers have to mark the dates again.
        QVERIFY(!cal.hasRecordMarks());
        cal.markDate(QDate(2026, 12, 1));
        cal.clearRecordMarks();
        QVERIFY(!cal.hasRecordMarks());
    }

    void markIsDrawnInTheCorner()
    {
        KxCalendar cal(QDate(2026, 12, 14), true, true);
        cal.resize(260, 230);
        cal.show();
        QVERIFY(QTest::qWaitForWindowExposed(&cal));
        KxCalendarButton *cell = cal.cell(indexOf(cal, QDate(2026, 12, 10)));
        cal.markDate(QDate(2026, 12, 10));
        const QImage image = cell->grab().toImage();
        // Two pixels in from the bottom right edge; the same inset at the top left must differ, so
        // a cell filled wholly with the mark colour would fail.
        const QColor corner = image.pixelColor(image.width() - 2, image.height() - 2);
        QCOMPARE(corner, KxCalendar::markColour());
        QVERIFY(image.pixelColor(2, 2) != KxCalendar::markColour());
    }

    void constructionEmitsAndSelects()
    {
        KxCalendar cal;
        QCOMPARE(*cal.firstSelectedDate(), QDate::currentDate());
        QCOMPARE(cal.objectName(), QStringLiteral("KxCalendar"));
        // The seven weekday headings share one object name, so they can be found and counted by
        // it.
        QCOMPARE(cal.findChildren<QLabel *>(QStringLiteral("KxCalendar_WeekLabel")).size(), 7);
        QSignalSpy changed(&cal, &KxCalendar::dateChanged);
        cal.setSelectedDate(QDate(2030, 5, 5));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(cal.currentDate(), QDate(2030, 5, 1));
    }
};

KX_TEST(TstCalendar)
#include "tst_calendar.moc"
