// The local playback time line: every file of the day is a bar (the day's last one, closed after
// midnight, included), the scale zooms around the current pane's pointer, and a click asks to play
// only where the row still has recordings.
#include "kx_test.h"
#include "window_pixels.h"
#include "widget_test_support.h"

#include "app/model_app_config.h"
#include "localplayback/local_playback_timeline.h"
#include "widgets/ss_tool_button.h"

#include <QSet>
#include <QSignalSpy>

// Drives a bare Widget_LocalPlayback_TimeCtrl, with no page and no record files behind it, and
// compares what it reports or draws with fixed expectations. Each test builds its own control and
// sets m_day before it adds rows, a pointer or a pane layout, so the tests share only the loaded
// texts and the application configuration. The span test needs no window, while the zoom, click
// and colour tests wait for exposure before they use geometry or pixels. Qt Test runs each _data
// slot first and then calls the slot of the same name once per row.
class tst_local_playback_timeline : public QObject {
    Q_OBJECT
    const QDate m_day{2026, 3, 10};

    // A fixed day keeps the results independent of the date of the run. dayOffset reaches the
    // neighbouring days: at(0, 10, 0, 1) is 00:10 on 11 March.
    QDateTime at(int h, int m, int s = 0, int dayOffset = 0) const
    {
        return QDateTime(m_day.addDays(dayOffset), QTime(h, m, s));
    }

private slots:
    void init() { widgettest::loadEnglishTexts(); }

    void barsCoverTheDay_data()
    {
        QTest::addColumn<QDateTime>("begin");
        QTest::addColumn<QDateTime>("end");
        QTest::addColumn<QTime>("shownBegin");
        QTest::addColumn<QTime>("shownEnd");
        QTest::newRow("inside the day") << at(10, 0) << at(11, 0) << QTime(10, 0) << QTime(11, 0);
        QTest::newRow("last file closed after midnight")
            << at(23, 50) << at(0, 10, 0, 1) << QTime(23, 50) << QTime(23, 59, 59);
        // This span lies before the fixed 01:00 to 02:00 one yet is still expected last, so
        // spans() has to keep the order given to setRow() and not sort by time.
        QTest::newRow("first file begun the day before")
            << at(23, 55, 0, -1) << at(0, 5) << QTime(0, 0) << QTime(0, 5);
    }
    void barsCoverTheDay()
    {
        QFETCH(QDateTime, begin);
        QFETCH(QDateTime, end);
        QFETCH(QTime, shownBegin);
        QFETCH(QTime, shownEnd);
        Widget_LocalPlayback_TimeCtrl line{Model_AppConfig::instance()};
        line.setDay(m_day);
        line.setRow(1, {qMakePair(at(1, 0), at(2, 0)), qMakePair(begin, end)});
        const auto spans = line.spans(1);
        QCOMPARE(spans.size(), 2);
        QCOMPARE(spans.last().first, QDateTime(m_day, shownBegin));
        QCOMPARE(spans.last().second, QDateTime(m_day, shownEnd));
        // Setting a row replaces its content: an empty list clears both spans.
        line.setRow(1, {});
        QVERIFY(line.spans(1).isEmpty());
    }

    void zoomCentresOnThePointer_data()
    {
        QTest::addColumn<int>("levels");
        QTest::addColumn<QTime>("pointer");
        QTest::addColumn<QTime>("viewStart");
        QTest::newRow("12 hours at 05:10") << 1 << QTime(5, 10) << QTime(5, 0);
        // The view never runs past midnight: 12 hours from 13:00 would end at 01:00, so the start
        // is held at 12:00.
        QTest::newRow("12 hours at 13:45: the end of the day") << 1 << QTime(13, 45) << QTime(12, 0);
        QTest::newRow("2 hours at 05:10") << 4 << QTime(5, 10) << QTime(5, 10);
        // The start is the pointer's time rounded down to a step that depends on the scale: 05:12
        // gives 05:10 here, while 05:10 in the 12 hour view gives 05:00.
        QTest::newRow("1 hour at 05:12") << 5 << QTime(5, 12) << QTime(5, 10);
    }
    void zoomCentresOnThePointer()
    {
        QFETCH(int, levels);
        QFETCH(QTime, pointer);
        QFETCH(QTime, viewStart);
        Widget_LocalPlayback_TimeCtrl line{Model_AppConfig::instance()};
        line.resize(1640, line.height());
        line.show();
        QVERIFY(QTest::qWaitForWindowExposed(&line));
        line.setDay(m_day);
        line.setCurrentPane(0);
        // The pointer must be set before the clicks, as zooming takes its position from the
        // current pane's played time.
        line.setPlayedTime(0, QDateTime(m_day, pointer));
        auto *finer = line.findChild<SSToolButton *>(QStringLiteral("m_pBtnZoomPlus"));
        QVERIFY(finer);
        for (int i = 0; i < levels; ++i)
            QTest::mouseClick(finer, Qt::LeftButton);
        // A new control starts at level 0, so the level equals the number of clicks.
        QCOMPARE(line.zoomLevel(), levels);
        QCOMPARE(line.viewStart(), viewStart);
        // The pointer is in view: its x lies on the scale.
        const int x = line.xOfTime(pointer);
        QVERIFY(line.timeAtX(x).isValid());
    }

    void clickPlaysOnlyBeforeTheLastEnd_data()
    {
        QTest::addColumn<QTime>("clicked");
        QTest::addColumn<bool>("asked");
        QTest::newRow("inside a file") << QTime(13, 0) << true;
        // A click in a gap still asks to play as long as a recording follows it; only a time past
        // 14:00, the row's last end, is ignored.
        QTest::newRow("before the first file") << QTime(8, 0) << true;
        QTest::newRow("after the last file") << QTime(15, 0) << false;
    }
    void clickPlaysOnlyBeforeTheLastEnd()
    {
        QFETCH(QTime, clicked);
        QFETCH(bool, asked);
        Widget_LocalPlayback_TimeCtrl line{Model_AppConfig::instance()};
        line.resize(1640, line.height());
        line.show();
        QVERIFY(QTest::qWaitForWindowExposed(&line));
        line.setDay(m_day);
        line.setRow(2, {qMakePair(at(9, 0), at(14, 0))});
        QSignalSpy seek(&line, &Widget_LocalPlayback_TimeCtrl::seekRequest);
        const QPoint point(line.xOfTime(clicked), line.rowCentre(2));
        QTest::mousePress(&line, Qt::LeftButton, {}, point);
        QTest::mouseMove(&line, point);
        QTest::mouseRelease(&line, Qt::LeftButton, {}, point);
        // Counted without waiting, so the request has to be emitted while the release is handled.
        QCOMPARE(seek.count(), asked ? 1 : 0);
        if (asked) {
            QCOMPARE(seek.first().at(0).toInt(), 2);
            // The time went through a whole pixel and back. A full day over 1640 pixels is already
            // about 53 seconds a pixel, hence the tolerance of two minutes.
            QVERIFY(qAbs(seek.first().at(1).toDateTime().secsTo(QDateTime(m_day, clicked))) < 120);
        }
    }

    // The current pane's row is labelled in red, the others in the dark text colour, as the screen
    // shows them; one row alone is the current pane's, red.
    void currentRowLabelIsRed_data()
    {
        QTest::addColumn<int>("panes");
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("red");
        QTest::newRow("current of four") << 4 << 2 << true;
        QTest::newRow("other of four") << 4 << 1 << false;
        QTest::newRow("one row") << 1 << 0 << true;
    }
    void currentRowLabelIsRed()
    {
        QFETCH(int, panes);
        QFETCH(int, row);
        QFETCH(bool, red);
        Widget_LocalPlayback_TimeCtrl line{Model_AppConfig::instance()};
        line.resize(1640, 140);
        line.setDay(m_day);
        line.setPaneLayout(panes);
        line.setCurrentPane(2);
        line.show();
        QVERIFY(QTest::qWaitForWindowExposed(&line));
        // Rows are addressed by pane index. In the single layout the visible row belongs to
        // current pane 2, so the data's row 0 is not used there.
        const int y = line.rowCentre(panes == 1 ? 2 : row);
        QVERIFY(y > 0);
        QImage shown;
        // The label's glyphs: the pixels of the label column on the row that are not its ground.
        const auto inks = [&] {
            QSet<QRgb> colours;
            for (int x = 0; x < 120; ++x)
                for (int dy = -6; dy <= 6; ++dy) {
                    const QColor c = shown.pixelColor(x, y + dy);
                    // Strongly reddish or dark pixels count as ink. A blended edge such as (200,
                    // 120, 120) passes here too, but is neither red nor dark under the stricter
                    // limits below.
                    if (qAbs(c.red() - c.green()) > 60 || (c.red() < 90 && c.green() < 90))
                        colours.insert(c.rgb());
                }
            return colours;
        };
        // An exposed window may not have its pixels on screen yet, so it is captured again until
        // ink appears. The capture that ended the wait stays in shown and is the one judged below.
        QVERIFY(QTest::qWaitFor(
            [&] {
                shown = kxtest::windowPixels(&line);
                return !inks().isEmpty();
            },
            5000));
        bool anyRed = false;
        bool anyDark = false;
        for (QRgb c : inks()) {
            const QColor colour(c);
            anyRed = anyRed || (colour.red() > 200 && colour.green() < 80 && colour.blue() < 80);
            anyDark = anyDark || (colour.red() < 60 && colour.green() < 80 && colour.blue() < 90);
        }
        QCOMPARE(anyRed, red);
        // Checking both colours makes a label drawn partly in each fail, as well as one in the
        // wrong colour.
        QCOMPARE(anyDark, !red);
    }
};

KX_TEST(tst_local_playback_timeline)

#include "tst_local_playback_timeline.moc"
