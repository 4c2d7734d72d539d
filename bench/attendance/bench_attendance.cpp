// Computes the attendance of P persons over D days from N matched snapshots as the attendance page
// does: the persons and dates set, the snapshots handed to the table model in the device's pages
// of 30 (each page evaluates again the persons it touches), the absent persons filled in, then the
// table shown. Prints the time of the snapshots, of the table shown and the process's peak memory.
//
//   bench_attendance [--persons P] [--days D] [--snapshots N] [--batch B]

#include "attendance/kx_attendance_table_model.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QTableView>

#include <sys/resource.h>

#include <cstdio>

namespace {

const QDate kFirst(2026, 3, 1);

int intOption(const QCommandLineParser &p, const QString &name, int fallback)
{
    bool ok = false;
    const int v = p.value(name).toInt(&ok);
    return ok && v > 0 ? v : fallback;
}

}  // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOptions({{"persons", "persons", "P", "500"},
                       {"days", "days", "D", "31"},
                       {"snapshots", "snapshots", "N", "200000"},
                       {"batch", "snapshots per page", "B", "30"}});
    parser.process(app);
    const int persons = intOption(parser, "persons", 500);
    const int days = std::min(intOption(parser, "days", 31), KXAttendanceTableModel::kMaxDates);
    const int snapshots = intOption(parser, "snapshots", 200000);
    const int batch = intOption(parser, "batch", 30);

    QList<QJsonObject> people;
    for (int i = 0; i < persons; ++i)
        people << QJsonObject{
            {"Id", 100000 + i}, {"Name", QStringLiteral("Person %1").arg(i)}, {"GrpId", 1 + i % 3}};
    QMap<qint64, QJsonObject> groups;
    for (int g = 1; g <= 3; ++g)
        groups.insert(g, QJsonObject{{"Id", g}, {"Name", QStringLiteral("Group %1").arg(g)}});
    QList<QDate> dates;
    for (int d = 0; d < days; ++d)
        dates << kFirst.addDays(d);

    // The device's pages, made before the clock starts: snapshots spread over persons and days,
    // between 07:30 and 19:00, newest page first as a device lists them.
    QList<QJsonArray> pages;
    QJsonArray page;
    for (int i = 0; i < snapshots; ++i) {
        const int person = i % persons;
        const int day = (i / persons) % days;
        const int second = 27000 + int((quint64(i) * 2654435761u) % 41400);
        const qint64 start = QDateTime(dates.at(day), QTime(0, 0), Qt::UTC).toSecsSinceEpoch() + second;
        page.append(QJsonObject{{"UUId", i + 1},
                                {"SnapId", i + 1},
                                {"Chn", i % 4},
                                {"StartTime", double(start)},
                                {"EndTime", double(start + 8)},
                                {"MatchedFaceId", 100000 + person}});
        if (page.size() == batch) {
            pages << page;
            page = QJsonArray();
        }
    }
    if (!page.isEmpty())
        pages << page;

    KXAttendanceTableModel model;
    model.setPersons(people, groups);
    model.setDates(dates);
    model.setDutyRules(QTime(8, 30), QTime(17, 30), {6, 7});
    model.clearAttendances();
    QTableView view;
    view.setModel(&model);
    view.resize(1400, 800);

    QElapsedTimer clock;
    clock.start();
    for (const QJsonArray &p : pages)
        model.loadMatchedSnapshots(p);
    const QList<qint64> missing = model.personsWithoutRecords();
    if (!missing.isEmpty())
        model.addDefaultRecords(missing);
    const qint64 computed = clock.elapsed();
    view.show();
    QApplication::processEvents();
    view.viewport()->repaint();
    const qint64 shown = clock.elapsed();

    int late = 0;
    for (int r = 0; r < model.rowCount(); ++r)
        late += model.attendanceAtRow(r) ? model.attendanceAtRow(r)->m_lateCount : 0;
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("persons %d, days %d, snapshots %d in pages of %d (%d pages)\n", persons, days, snapshots,
                batch, int(pages.size()));
    std::printf("rows %d, columns %d, late days %d\n", model.rowCount(), model.columnCount(), late);
    std::printf("snapshots computed after %.2f s, table shown after %.2f s\n", computed / 1000.0,
                shown / 1000.0);
    std::printf("peak memory %.0f MiB\n", usage.ru_maxrss / 1024.0);
    return model.rowCount() == persons ? 0 : 1;
}
