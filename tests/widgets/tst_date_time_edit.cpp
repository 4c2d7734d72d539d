/*
 * Checks the date and time field together with its pop-up: the half-hour list, what OK reports,
 * where and how large the pop-up opens, and how its days look on the screen. The pop-up belongs to
 * the field and is reached through popup(), so tests can fill it directly or open it by pressing
 * the arrow. Opening by the arrow depends on time, since a press within 300 ms of the last hide is
 * ignored. Tests that need it open therefore wait on hiddenAt() first. Placement and scaling are
 * checked with plain numbers and need no window.
 */
#include "kx_test.h"
#include "widget_test_support.h"
#include "window_pixels.h"

#include "widgets/kx_calendar.h"
#include "widgets/kx_date_time_edit.h"
#include "widgets/kx_style_sheet.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTimeEdit>

class TstDateTimeEdit : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { widgettest::loadEnglishTexts(); }

    void halfHourList()
    {
        KxDateTimeEditPopup popup;
        // Two rows for each of 24 hours. The row is twice the hour, plus one for the half: 14:30
        // is 2 * 14 + 1 = 29.
        QCOMPARE(popup.hourList()->count(), 48);
        QCOMPARE(popup.hourList()->item(0)->text(), QStringLiteral("00:00"));
        QCOMPARE(popup.hourList()->item(29)->text(), QStringLiteral("14:30"));
        QCOMPARE(popup.hourList()->item(47)->text(), QStringLiteral("23:30"));
        QCOMPARE(popup.objectName(), QStringLiteral("KxDateTimeEditPopup"));
        QCOMPARE(popup.okButton()->objectName(), QStringLiteral("tablebtn"));
    }

    void choosingAHalfHourKeepsSeconds()
    {
        KxDateTimeEditPopup popup;
        popup.timeField()->setTime(QTime(9, 0, 45));
        // Selecting a row replaces hour and minute; the 45 seconds set above have to survive.
        popup.hourList()->setCurrentRow(29);
        QCOMPARE(popup.timeField()->time(), QTime(14, 30, 45));
    }

    void confirming_data()
    {
        QTest::addColumn<bool>("dateOnly");
        QTest::addColumn<QDateTime>("expected");
        QTest::newRow("date and time") << false << QDateTime(QDate(2024, 3, 5), QTime(17, 45, 12));
        // The same 17:45:12 is set in the pop-up for this row too, so midnight shows that the time
        // is dropped and not just left unset.
        QTest::newRow("date only is midnight") << true << QDateTime(QDate(2024, 3, 5), QTime(0, 0));
    }
    void confirming()
    {
        QFETCH(bool, dateOnly);
        QFETCH(QDateTime, expected);
        KxDateTimeEdit edit;
        edit.setDateOnly(dateOnly);
        QSignalSpy reported(&edit, &KxDateTimeEdit::dateChangeEvent);
        KxDateTimeEditPopup *popup = edit.popup();
        popup->calendar()->setSelectedDate(QDate(2024, 3, 5));
        popup->timeField()->setTime(QTime(17, 45, 12));
        // Shown directly and not through the arrow, which would load the field's own value over
        // the one just set.
        popup->show();
        popup->okButton()->click();
        QCOMPARE(reported.count(), 1);
        QCOMPARE(reported.first().at(0).toDateTime(), expected);
        QCOMPARE(edit.dateTime(), expected);
        QVERIFY(!popup->isVisible());
        // The pop-up is closed by now, so isVisible() would be false for its children in both
        // rows. isHidden() tells whether a child was itself hidden.
        QCOMPARE(popup->timeField()->isHidden(), dateOnly);
        QCOMPARE(popup->hourList()->isHidden(), dateOnly);
        QCOMPARE(popup->titleLabel()->isHidden(), dateOnly);
    }

    void typingDoesNotReport()
    {
        KxDateTimeEdit edit;
        QSignalSpy reported(&edit, &KxDateTimeEdit::dateChangeEvent);
        edit.setDateTime(QDateTime(QDate(2020, 1, 1), QTime(1, 2, 3)));
        // Setting the value from code stays silent; confirming() shows that the OK button is what
        // reports.
        QCOMPARE(reported.count(), 0);
    }

    void popupPlacement_data()
    {
        QTest::addColumn<QPoint>("editor");
        QTest::addColumn<QPoint>("popup");
        // Editor 200 x 24 on a 1920 x 1080 screen.
        QTest::newRow("top-left: right of it, tops aligned") << QPoint(100, 100) << QPoint(300, 100);
        // The pop-up is 323 x 238 here: x is 1500 - 323 = 1177, and y is the editor's lower edge
        // 924 less 238, which is 686.
        QTest::newRow("bottom-right: left of it, bottoms aligned")
            << QPoint(1500, 900) << QPoint(1177, 900 + 24 - 238);
        // 960 and 540 are exactly half of the screen, so the comparison has to include equality; x
        // is then 960 + 200 = 1160.
        QTest::newRow("middle exactly counts as top-left") << QPoint(960, 540) << QPoint(1160, 540);
    }
    void popupPlacement()
    {
        QFETCH(QPoint, editor);
        QFETCH(QPoint, popup);
        QCOMPARE(KxDateTimeEdit::popupPosition(editor, QSize(200, 24), QSize(1920, 1080)), popup);
    }

    void screenScaling_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QSize>("popup");
        QTest::addColumn<int>("frame");
        QTest::newRow("1080p unchanged") << QSize(1920, 1080) << QSize(323, 238) << 200;
        QTest::newRow("1440p unchanged") << QSize(2560, 1440) << QSize(323, 238) << 200;
        // The three values do not share one factor: the width grows by about 1.71, the height by
        // about 1.64 and the frame by 1.685.
        QTest::newRow("2160p") << QSize(3840, 2160) << QSize(552, 390) << 337;
    }
    void screenScaling()
    {
        QFETCH(QSize, screen);
        QFETCH(QSize, popup);
        QFETCH(int, frame);
        QCOMPARE(KxDateTimeEditPopup::scaledSize(QSize(323, 238), screen), popup);
        QCOMPARE(KxDateTimeEditPopup::scaledFrameHeight(200, screen), frame);
    }

    // With the application's style the pop-up's two-digit days show whole: the digits' ink on the
    // screen is as wide as the text ("30", not a "3" and part of a "0").
    void twoDigitDaysShowWhole()
    {
        QVERIFY(KXStyleSheet::applyApplicationStyleSheet());
        // The style sheet applies to the whole application. The guard removes it even when a
        // failed check returns early, so later tests see the plain style.
        const auto plainStyle = qScopeGuard([] { qApp->setStyleSheet(QString()); });
        KxDateTimeEdit edit;
        edit.setDateTime(QDateTime(QDate(2025, 6, 7), QTime(8, 9, 10)));
        edit.resize(200, 24);
        edit.show();
        QVERIFY(QTest::qWaitForWindowExposed(&edit));
        KxDateTimeEditPopup *popup = edit.popup();
        // A press within 300 ms of the last hide would be ignored, so the test waits until the
        // next one is sure to count.
        QTRY_VERIFY_WITH_TIMEOUT(popup->hiddenAt().msecsTo(QDateTime::currentDateTime()) > 300, 2000);
        // Ten pixels from the right edge lies on the arrow; 12 is half the field's height of 24.
        QTest::mousePress(&edit, Qt::LeftButton, {}, QPoint(edit.width() - 10, 12));
        QVERIFY(popup->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(popup));
        KxCalendarButton *day = nullptr;
        for (int i = 0; i < 42 && !day; ++i) {
            KxCalendarButton *cell = popup->calendar()->cell(i);
            if (cell->date == QDate(2025, 6, 30))
                day = cell;
        }
        QVERIFY(day);
        QCOMPARE(day->text(), QStringLiteral("30"));
        // The tight rectangle covers the drawn glyphs without the space around them, so it can be
        // compared with the ink.
        const int textWidth = day->fontMetrics().tightBoundingRect(day->text()).width();
        int inkWidth = 0;
        // The screen may show the finished pop-up later than Qt reports it exposed, so the pixels
        // are read again until they match or 5 seconds pass.
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         const QImage seen = kxtest::windowPixels(day);
                         // These start values make an empty picture fail: with a width of 30 and
                         // no dark pixel, the ink width is -1 - 30 + 1 = -30.
                         int left = seen.width();
                         int right = -1;
                         for (int y = 0; y < seen.height(); ++y) {
                             for (int x = 0; x < seen.width(); ++x) {
                                 if (qGray(seen.pixel(x, y)) < 110) {
                                     left = qMin(left, x);
                                     right = qMax(right, x);
                                 }
                             }
                         }
                         inkWidth = right - left + 1;
                         // Two pixels of slack allow for soft glyph edges that are too light to
                         // count as ink.
                         return inkWidth >= textWidth - 2;
                     },
                     5000),
                 qPrintable(QStringLiteral("ink %1, text %2").arg(inkWidth).arg(textWidth)));
        // The next month's days look apart from the month's own: grey digits, not black ones.
        KxCalendarButton *nextMonth = nullptr;
        // 1 June 2025 is a Sunday and takes cell 7, so 30 June is cell 36 and 2 July is cell 38,
        // still on the grid.
        for (int i = 0; i < 42 && !nextMonth; ++i) {
            KxCalendarButton *cell = popup->calendar()->cell(i);
            if (cell->date == QDate(2025, 7, 2))
                nextMonth = cell;
        }
        QVERIFY(nextMonth);
        // Gives the lowest grey value in the widget, from 0 for black to 255 for white, which
        // stands for the colour of its digits.
        const auto darkest = [](QWidget *w) {
            const QImage seen = kxtest::windowPixels(w);
            int best = 255;
            for (int y = 0; y < seen.height(); ++y)
                for (int x = 0; x < seen.width(); ++x)
                    best = qMin(best, qGray(seen.pixel(x, y)));
            return best;
        };
        // Waiting for the month's own day to turn nearly black ensures that the pop-up is painted
        // before the grey day is measured once.
        QVERIFY(QTest::qWaitFor([&] { return darkest(day) < 40; }, 5000));
        const int grey = darkest(nextMonth);
        // The lower bound rules out black digits, the upper one a blank cell or digits too faint
        // to read.
        QVERIFY2(grey >= 80 && grey <= 120, qPrintable(QString::number(grey)));
        popup->hide();
    }

    void arrowOpensAndReopenWaits()
    {
        KxDateTimeEdit edit;
        edit.setDateTime(QDateTime(QDate(2025, 6, 7), QTime(8, 9, 10)));
        edit.resize(200, 24);
        edit.show();
        QVERIFY(QTest::qWaitForWindowExposed(&edit));
        KxDateTimeEditPopup *popup = edit.popup();
        // Just hidden: a click on the arrow within 300 ms does not reopen it.
        popup->show();
        popup->hide();
        QTest::mousePress(&edit, Qt::LeftButton, {}, QPoint(edit.width() - 10, 12));
        QVERIFY(!popup->isVisible());
        // Completes the ignored click, so the next press starts with no button held.
        QTest::mouseRelease(&edit, Qt::LeftButton, {}, QPoint(edit.width() - 10, 12));
        QTRY_VERIFY_WITH_TIMEOUT(popup->hiddenAt().msecsTo(QDateTime::currentDateTime()) > 300, 2000);
        QTest::mousePress(&edit, Qt::LeftButton, {}, QPoint(edit.width() - 10, 12));
        QVERIFY(popup->isVisible());
        // Opening by the arrow loads the field's value into the pop-up, both the day and the time
        // with its seconds.
        QCOMPARE(popup->calendar()->selectedDates(), QList<QDate>{QDate(2025, 6, 7)});
        QCOMPARE(popup->timeField()->time(), QTime(8, 9, 10));
        popup->hide();
        // A click in the middle edits the field and opens nothing.
        QTRY_VERIFY_WITH_TIMEOUT(popup->hiddenAt().msecsTo(QDateTime::currentDateTime()) > 300, 2000);
        // The wait before this press rules out the 300 ms delay, so the position alone decides
        // that nothing opens.
        QTest::mousePress(&edit, Qt::LeftButton, {}, QPoint(50, 12));
        QVERIFY(!popup->isVisible());
    }
};

KX_TEST(TstDateTimeEdit)
#include "tst_date_time_edit.moc"
