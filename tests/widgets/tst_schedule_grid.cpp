/*
 * Plays mouse gestures on the schedule board and checks the 336 bytes it edits: 7 days of 48
 * half-hours, with one bit of each byte for each record type 0 to 7. sizeBoard must run before
 * cellCentre is used, since the pixel positions assume its cell size. drag then plays press, move
 * and release, and bytesOf takes the result for comparison. Further tests read painted pixels to
 * check the fill colours and the day names, and one follows a change from the board out through
 * its frame.
 */
#include "kx_test.h"
#include "widget_test_support.h"

#include "widgets/kx_schedule_frame.h"

#include <QSignalSpy>

#include <array>

class TstScheduleGrid : public QObject {
    Q_OBJECT

    using Bytes = std::array<quint8, 336>;

    // 481 x 71 makes every cell exactly 10 x 10 pixels.
    static void sizeBoard(kxScheduleBoard &board)
    {
        // 48 columns and 7 rows of 10 pixels, plus one pixel each way. cellCentre depends on these
        // numbers, so change them together.
        board.resize(481, 71);
        board.show();
        QVERIFY(QTest::qWaitForWindowExposed(&board));
        QCOMPARE(board.cellWidth(), 10.0f);
        QCOMPARE(board.cellHeight(), 10.0f);
    }
    // Row 1, half-hour 16 gives the point (165, 15).
    static QPoint cellCentre(int row, int halfHour) { return QPoint(halfHour * 10 + 5, row * 10 + 5); }
    static void drag(kxScheduleBoard &board, const QPoint &from, const QPoint &to)
    {
        QTest::mousePress(&board, Qt::LeftButton, {}, from);
        // A move names no button of its own; the held left button goes in the buttons argument,
        // which lets a handler tell a drag from a plain hover.
        QMouseEvent move(QEvent::MouseMove, to, board.mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(&board, &move);
        QTest::mouseRelease(&board, Qt::LeftButton, {}, to);
    }
    // schedule() gives a pointer into the board, so the bytes are copied to keep a snapshot that
    // later drags cannot alter.
    static Bytes bytesOf(kxScheduleBoard &board)
    {
        Bytes b;
        std::copy(board.schedule(), board.schedule() + 336, b.begin());
        return b;
    }

private slots:
    // Only the cells of the dragged rectangle change, and only the chosen record type's bit.
    void dragTogglesRectangle_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QPoint>("from");
        QTest::addColumn<QPoint>("to");
        QTest::addColumn<QRect>("cells");  // x = first half-hour, y = first row, inclusive size
        // 08:00 is half-hour 16, and half-hour 23 ends at 12:00, so the drag covers 23 - 16 + 1 =
        // 8 columns and 3 rows.
        QTest::newRow("type 1, rows 1-3, 08:00-12:00")
            << 1 << cellCentre(1, 16) << cellCentre(3, 23) << QRect(16, 1, 8, 3);
        QTest::newRow("drawn backwards") << 0 << cellCentre(3, 23) << cellCentre(1, 16) << QRect(16, 1, 8, 3);
        QTest::newRow("click toggles one cell")
            << 0 << cellCentre(6, 47) << cellCentre(6, 47) << QRect(47, 6, 1, 1);
        // x = 700 lies beyond the 481 pixel board, so columns 45 to 47 remain: 3 cells.
        QTest::newRow("off the right edge stops at 47")
            << 2 << cellCentre(0, 45) << QPoint(700, 5) << QRect(45, 0, 3, 1);
        QTest::newRow("off the top-left is clipped")
            << 7 << QPoint(-30, -30) << cellCentre(1, 1) << QRect(0, 0, 2, 2);
    }
    void dragTogglesRectangle()
    {
        QFETCH(int, type);
        QFETCH(QPoint, from);
        QFETCH(QPoint, to);
        QFETCH(QRect, cells);
        kxScheduleBoard board;
        sizeBoard(board);
        Bytes start;
        // 37 is odd, so the first 256 cells take every byte value once. Each bit is therefore set
        // in some cells and clear in others.
        for (int i = 0; i < 336; ++i)
            start[i] = quint8((i * 37) & 0xff);  // a mixed pattern in every bit
        board.setSchedule(start.data());
        board.setRecordType(type);
        // Attached after setSchedule, so the count below covers the drag alone: one signal for the
        // whole gesture, not one for each event.
        QSignalSpy changed(&board, &kxScheduleBoard::ChangeSchedule);
        drag(board, from, to);
        QCOMPARE(changed.count(), 1);
        // The signal carries the board's own buffer, not a copy.
        QCOMPARE(changed.first().at(0).value<quint8 *>(), board.schedule());
        const Bytes after = bytesOf(board);
        for (int day = 0; day < 7; ++day) {
            for (int h = 0; h < 48; ++h) {
                const int i = day * 48 + h;
                // QRect takes x first, so the half-hour comes before the day. Both edges count as
                // inside: QRect(16, 1, 8, 3) holds columns 16 to 23 and rows 1 to 3.
                const bool inside = cells.contains(h, day);
                // For type 1, row 1 and half-hour 16 are byte 64, which starts as 64 * 37 & 0xff =
                // 0x40 and must become 0x42.
                const quint8 expected = inside ? quint8(start[i] ^ (1u << type)) : start[i];
                if (after[i] != expected)
                    QFAIL(qPrintable(QStringLiteral("day %1 half-hour %2: %3 instead of %4")
                                         .arg(day)
                                         .arg(h)
                                         .arg(after[i])
                                         .arg(expected)));
            }
        }
        // The same drag again gives the schedule back.
        drag(board, from, to);
        QVERIFY(bytesOf(board) == start);
    }

    void noDragAtTheOrigin()
    {
        kxScheduleBoard board;
        sizeBoard(board);
        // QTest reads a null position as the centre, so the events are built by hand.
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(0, 0), board.mapToGlobal(QPoint(0, 0)),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&board, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(0, 0), board.mapToGlobal(QPoint(0, 0)),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&board, &release);
        // Bytes{} is all zeros, so this also relies on a new board starting with an empty
        // schedule.
        QVERIFY(bytesOf(board) == Bytes{});
    }

    void rightButtonDoesNothing()
    {
        kxScheduleBoard board;
        sizeBoard(board);
        QTest::mousePress(&board, Qt::RightButton, {}, cellCentre(2, 2));
        QTest::mouseRelease(&board, Qt::RightButton, {}, cellCentre(2, 2));
        QVERIFY(bytesOf(board) == Bytes{});
    }

    void typesAboveSevenHaveNoBit()
    {
        kxScheduleBoard board;
        sizeBoard(board);
        board.setRecordType(8);
        // The drag covers the whole board, so a change in any cell would show. Bit 8 would be 256,
        // which does not fit in a byte.
        drag(board, cellCentre(0, 0), cellCentre(6, 47));
        QVERIFY(bytesOf(board) == Bytes{});
    }

    // The grid fills only the shown type's cells, green for 0, red for 1, nothing for others.
    void gridShowsTheChosenType_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QColor>("fill");
        QTest::newRow("type 0 green") << 0 << QColor(0, 150, 30);
        QTest::newRow("type 1 red") << 1 << QColor(200, 0, 0);
        QTest::newRow("type 2 unfilled") << 2 << QColor(Qt::transparent);
    }
    void gridShowsTheChosenType()
    {
        QFETCH(int, type);
        QFETCH(QColor, fill);
        kxScheduleBoard board;
        sizeBoard(board);
        Bytes b{};
        // Byte 106 holds only the shown type and byte 154 holds all the others. For type 1 these
        // are 0x02 and 0xfd, so a grid that tested for any set bit would fill the second cell too.
        b[2 * 48 + 10] = quint8(1u << type);
        b[3 * 48 + 10] = quint8(0xff & ~(1u << type));  // every other type set here
        board.setSchedule(b.data());
        board.setRecordType(type);
        const QImage grid = board.gridPixmap().toImage();
        QCOMPARE(grid.pixelColor(cellCentre(2, 10)), fill);
        QCOMPARE(grid.pixelColor(cellCentre(3, 10)).alpha(), 0);
    }

    void frameRelaysChanges()
    {
        kxScheduleFrame frame;
        frame.resize(481 + 30, 71 + 30);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        QSignalSpy relayed(&frame, &kxScheduleFrame::ChangeScheduleReq);
        Bytes b{};
        b[5] = 1;
        frame.setSchedule(b.data());
        QCOMPARE(frame.schedule()[5], quint8(1));
        frame.setRecordType(0);
        // The point is (55, 5) in the board's own coordinates and has to fall in half-hour 5 at
        // the size the frame gives the board. The byte held 1, so flipping bit 0 leaves 0.
        drag(*frame.board(), cellCentre(0, 5), cellCentre(0, 5));
        // The spy was attached before setSchedule and setRecordType, so a count of one also shows
        // that neither of them is relayed as a change.
        QCOMPARE(relayed.count(), 1);
        QCOMPARE(frame.schedule()[5], quint8(0));
    }

    // Each day's name is drawn whole beside the grid: clear of the frame's left edge and of the grid,
    // with room on both sides, as painted.
    void dayNamesStandClearOfTheGrid()
    {
        widgettest::loadEnglishTexts();
        kxScheduleFrame frame;
        frame.resize(800, 300);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        const QImage shot = frame.grab().toImage();
        // Inside the frame's border, which a skin may draw (the text is measured from the border in).
        const int inside = frame.contentsRect().left();
        // One pixel near the top of the first label serves as the background for all seven days,
        // so no text may reach it.
        const QColor ground = shot.pixelColor(inside + 1, frame.dayLabelRect(0).top() + 2);
        const int gridLeft = frame.board()->geometry().left();
        for (int day = 0; day < 7; ++day) {
            const QRect label = frame.dayLabelRect(day);
            // Starts with left beyond right, so a label where no text pixel is found keeps right
            // at -1 and fails the first check below.
            int left = gridLeft, right = -1;
            // The rows between the separating lines, left of the grid.
            for (int y = label.top() + 2; y < label.bottom() - 1; ++y) {
                for (int x = inside; x < gridLeft; ++x) {
                    const QColor c = shot.pixelColor(x, y);
                    // Only a grey difference above 60 counts as text, which leaves out faint
                    // smoothed edges and slight shading.
                    if (qAbs(qGray(c.rgb()) - qGray(ground.rgb())) > 60) {
                        left = qMin(left, x);
                        right = qMax(right, x);
                    }
                }
            }
            QVERIFY2(right >= 0, qPrintable(frame.dayName(day)));
            // Both limits leave two free columns. With the grid at x = 80, the last text pixel may
            // be at 77, leaving 78 and 79 clear.
            QVERIFY2(left >= inside + 2 && right <= gridLeft - 3,
                     qPrintable(QStringLiteral("%1 drawn from x %2 to %3, the grid from %4")
                                    .arg(frame.dayName(day))
                                    .arg(left)
                                    .arg(right)
                                    .arg(gridLeft)));
        }
    }
};

KX_TEST(TstScheduleGrid)
#include "tst_schedule_grid.moc"
