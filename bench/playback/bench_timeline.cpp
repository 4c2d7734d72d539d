// Painting the playback time line: every row of the table (64) filled with a day of short records of
// mixed types, painted into an image again and again at the whole day and at one hour in view, with
// four rows and with one row drawn. Prints the time per paint (median and worst).
//
//   bench_timeline [--rows N] [--segments S] [--paints K] [--width W]

#include "app/model_app_config.h"
#include "playback/playback_record_item.h"
#include "playback/timeline/widget_playback_time_ctrl.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QToolButton>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Both values are in milliseconds, taken from the sorted times of one case.
struct Figure {
    double median = 0;
    double worst = 0;
};

Figure paintTimes(Widget_Playback_TimeCtrl &line, int paints)
{
    // Allocated once, before the timing starts, so that no paint pays for the image.
    QImage image(line.size(), QImage::Format_RGB32);
    std::vector<double> ms;
    for (int i = 0; i < paints; ++i) {
        QElapsedTimer t;
        t.start();
        // The first paint is timed like the rest, with no warm-up, so any one-off cost it has can
        // show up in the worst figure.
        line.render(&image);
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    // For an even count this takes the upper of the two middle times: 200 paints give index 100,
    // the 101st smallest. The caller keeps `paints` at 1 or more, without which both reads would
    // be out of range.
    return Figure{ms[ms.size() / 2], ms.back()};
}

}  // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCommandLineParser p;
    p.addOptions({{"rows", "rows filled", "n", "64"},
                  {"segments", "records per row", "s", "2000"},
                  {"paints", "paints timed per case", "k", "200"},
                  {"width", "widget width", "w", "1600"}});
    p.process(app);
    // toInt() gives 0 for text that is no number, so such input becomes 1 here and the division
    // that sets `step` never meets zero.
    const int segments = qMax(1, p.value("segments").toInt());
    const int paints = qMax(1, p.value("paints").toInt());
    // Raised before the widget is built and never lowered; the rows filled are still bounded by
    // the widget's own rowCount().
    maxPlaybackChannels() = qMax(maxPlaybackChannels(), p.value("rows").toInt());
    Widget_Playback_TimeCtrl line{Model_AppConfig::instance()};
    const int rows = qBound(1, p.value("rows").toInt(), line.rowCount());
    line.resize(qMax(400, p.value("width").toInt()), line.height());
    const quint32 types[] = {1, 2, 4, 8, 16, 256};
    const QColor colours[] = {Qt::green, Qt::red, Qt::yellow, Qt::blue, Qt::cyan, Qt::magenta};
    const QDate day(2026, 3, 10);
    const double step = 86400.0 / segments;
    for (int r = 0; r < rows; ++r) {
        for (int s = 0; s < segments; ++s) {
            PlaybackRecordItem item;
            const int begin = int(s * step);
            // Every third record stops 5 s early, leaving a gap. With 2000 segments (step 43.2 s)
            // record 0 runs 0 to 38 and record 1 runs 43 to 86. The last would end at 86400, which
            // QTime wraps to 00:00, hence the cap at 86399.
            const int end = qMin(86399, int((s + 1) * step) - (s % 3 == 0 ? 5 : 0));
            item.begin = packedFromDateTime(QDateTime(day, QTime(0, 0).addSecs(begin)));
            item.end = packedFromDateTime(QDateTime(day, QTime(0, 0).addSecs(end)));
            // Adding the row shifts the pattern: row 0 starts with type 1 in green, row 1 with
            // type 2 in red. Neighbouring records, along a row or across rows, thus differ.
            item.recordType = types[(s + r) % 6];
            item.colour = colours[(s + r) % 6];
            line.addRecord(r, item, item.recordType);
        }
        line.setPlaying(r, true, false);
        line.setPointerTime(r, 12, 30, 0, false);
    }
    std::printf("time line %dx130, %d rows of %d records each\n", line.width(), rows, segments);
    // Holds the widget by reference, so each call measures the mode and zoom set just before it.
    auto report = [&](const char *what) {
        const Figure f = paintTimes(line, paints);
        std::printf("  %-34s median %7.3f ms  worst %7.3f ms\n", what, f.median, f.worst);
    };
    line.setRowMode(4);
    report("whole day, four rows");
    auto *zoom = line.findChild<QToolButton *>(QStringLiteral("m_pBtnZoomPlus"));
    for (int i = 0; i < 5; ++i)
        zoom->click();
    report("one hour (12:00-13:00), four rows");
    line.setRowMode(1);
    line.setCurrentRow(rows - 1);
    report("one hour, one row (the last)");
    auto *out = line.findChild<QToolButton *>(QStringLiteral("m_pBtnZoomMinus"));
    // As many clicks as zoomed in, to return to the whole day.
    for (int i = 0; i < 5; ++i)
        out->click();
    report("whole day, one row");
    return 0;
}
