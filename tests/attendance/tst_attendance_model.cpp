// The attendance computation and table: the status of a day from its arrival and departure, the
// days of a person whatever order the device lists its snapshots in, the rows of persons without
// results, the date range of the options, and the workbook read back by an independent reader.
#include "kx_test.h"
#include "widget_test_support.h"

#include "attendance/attendance_export.h"
#include "attendance/face_option.h"
#include "attendance/kx_attendance_table_model.h"

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QJsonDocument>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// A Monday and the week that follows it.
const QDate kMonday(2026, 3, 2);
// Beyond the exact range of a double and of 32 bits.
constexpr qint64 kBigId = 9007199254740993LL;

qint64 secs(const QDate &day, const QTime &t)
{
    return QDateTime(day, t, Qt::UTC).toSecsSinceEpoch();
}

QJsonObject snap(qint64 person, const QDate &day, const QTime &start, const QTime &end, int uuid = 1)
{
    return QJsonObject{{"MatchedFaceId", double(person)},
                       {"StartTime", double(secs(day, start))},
                       {"EndTime", double(secs(day, end))},
                       {"UUId", uuid},
                       {"Chn", 1}};
}

QJsonObject person(qint64 id, const QString &name, qint64 group)
{
    return QJsonObject{{"Id", double(id)}, {"Name", name}, {"GrpId", double(group)}};
}

QList<QDate> week()
{
    QList<QDate> d;
    for (int i = 0; i < 7; ++i)
        d << kMonday.addDays(i);
    return d;
}

const QList<int> kWeekend{6, 7};

}  // namespace

class TstAttendanceModel : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { widgettest::loadEnglishTexts(); }

    void dayStatus_data()
    {
        QTest::addColumn<QTime>("in");
        QTest::addColumn<QTime>("out");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("late");
        QTest::addColumn<int>("early");
        QTest::addColumn<int>("absent");
        QTest::newRow("on time") << QTime(8, 10) << QTime(17, 45) << int(Normal) << 0 << 0 << 0;
        QTest::newRow("late") << QTime(9, 0) << QTime(17, 45) << int(Late) << 1 << 0 << 0;
        QTest::newRow("leaves early") << QTime(8, 10) << QTime(16, 0) << int(LeaveEarly) << 0 << 1 << 0;
        QTest::newRow("both") << QTime(9, 0) << QTime(16, 0) << int(LateAndLeaveEarly) << 1 << 1 << 0;
        QTest::newRow("only before duty") << QTime(8, 0) << QTime(8, 0, 5) << int(Absence) << 0 << 0 << 1;
        QTest::newRow("only after duty") << QTime(18, 0) << QTime(18, 30) << int(Absence) << 0 << 0 << 1;
        QTest::newRow("exactly on duty") << QTime(8, 30) << QTime(16, 0) << int(LeaveEarly) << 0 << 1 << 0;
        QTest::newRow("exactly off duty") << QTime(9, 0) << QTime(17, 30) << int(Late) << 1 << 0 << 0;
        QTest::newRow("midnight") << QTime(0, 0) << QTime(0, 0) << int(Normal) << 0 << 0 << 0;
        QTest::newRow("not seen") << QTime() << QTime() << int(Absence) << 0 << 0 << 1;
    }
    void dayStatus()
    {
        QFETCH(QTime, in);
        QFETCH(QTime, out);
        KXAttendanceObj obj;
        obj.m_onDuty = QTime(8, 30);
        obj.m_offDuty = QTime(17, 30);
        QFETCH(int, status);
        QCOMPARE(obj.dayStatus(in, out), status);
        QTEST(obj.m_lateCount, "late");
        QTEST(obj.m_leaveEarlyCount, "early");
        QTEST(obj.m_absentCount, "absent");
    }

    // The device lists snapshots newest first: arrival and departure are still the earliest start
    // and the latest end of the day.
    void arrivalAndDepartureByTime_data()
    {
        QTest::addColumn<bool>("newestFirst");
        QTest::newRow("oldest first") << false;
        QTest::newRow("newest first") << true;
    }
    void arrivalAndDepartureByTime()
    {
        QFETCH(bool, newestFirst);
        KXAttendanceTableModel model;
        model.setPersons({person(7, "Ann", 1)}, {{1, QJsonObject{{"Name", "Staff"}}}});
        model.setDates(week());
        model.setDutyRules(QTime(8, 30), QTime(17, 30), kWeekend);
        QJsonArray page{snap(7, kMonday, QTime(9, 0), QTime(9, 0, 10), 1),
                        snap(7, kMonday, QTime(12, 0), QTime(12, 0, 10), 2),
                        snap(7, kMonday, QTime(17, 40), QTime(17, 40, 10), 3)};
        if (newestFirst)
            page = QJsonArray{page.at(2), page.at(1), page.at(0)};
        model.loadMatchedSnapshots(page);
        QCOMPARE(model.attendance(7)->m_dayStatus.value(kMonday), int(Late));
        QCOMPARE(model.attendance(7)->m_lateCount, 1);
        QCOMPARE(model.attendance(7)->m_leaveEarlyCount, 0);
        // Tuesday to Friday without snapshots are absences, the weekend is rest.
        QCOMPARE(model.attendance(7)->m_absentCount, 4);
        QCOMPARE(model.attendance(7)->m_dayStatus.value(kMonday.addDays(5)), int(Normal));
    }

    // Rows are the searched persons, with or without results; the table shows the same person in
    // the same row through every stage of a search, and the counts sit after the last date.
    void rowsFollowThePersons()
    {
        KXAttendanceTableModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(model.columnCount(), 38);
        // An empty group map (groups not loaded yet) keeps every person; a repeated one counts once.
        model.setPersons({person(1, "Ann", 1), person(kBigId, "Bo", 2), person(1, "Ann", 1)}, {});
        QCOMPARE(model.rowCount(), 2);
        QList<QDate> march;
        for (int d = 1; d <= 31; ++d)
            march << QDate(2026, 3, d);
        model.setDates(march);
        model.setDutyRules(QTime(8, 30), QTime(17, 30), kWeekend);
        QCOMPARE(model.columnCount(), 38);
        QCOMPARE(model.headerData(10, Qt::Horizontal).toString(), QStringLiteral("3.7"));
        QCOMPARE(model.headerData(35, Qt::Horizontal).toString(), QStringLiteral("Late"));

        // Only the second person has snapshots so far; its row is still its own.
        model.loadMatchedSnapshots({snap(kBigId, kMonday, QTime(8, 0), QTime(16, 0))});
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(model.index(0, 1).data().toString(), QStringLiteral("Ann"));
        QCOMPARE(model.index(1, 1).data().toString(), QStringLiteral("Bo"));
        QCOMPARE(model.index(1, 5).data(KXAttendanceTableModel::DayStatusRole).toInt(), int(LeaveEarly));
        QCOMPARE(model.index(0, 5).data(KXAttendanceTableModel::DayStatusRole), QVariant());
        // A snapshot of a person not searched, or of nobody, is ignored.
        model.loadMatchedSnapshots(
            {snap(99, kMonday, QTime(8, 0), QTime(18, 0)), snap(0, kMonday, QTime(8, 0), QTime(18, 0))});
        QCOMPARE(model.attendanceCount(), 1);

        model.addDefaultRecords(model.personsWithoutRecords());
        QCOMPARE(model.index(0, 5).data(KXAttendanceTableModel::DayStatusRole).toInt(), int(Absence));
        // March 2026: 22 working days.
        QCOMPARE(model.index(0, 37).data().toInt(), 22);
        QCOMPARE(model.index(1, 36).data().toInt(), 1);
        QCOMPARE(model.index(1, 37).data().toInt(), 21);
        QCOMPARE(model.index(1, 0).data().toInt(), 2);
    }

    // A snapshot of a second device arriving after the placeholders still decides the day.
    void snapshotAfterPlaceholders()
    {
        KXAttendanceTableModel model;
        model.setPersons({person(5, "Cy", 1)}, {{1, QJsonObject{{"Name", "Staff"}}}});
        model.setDates({kMonday});
        model.setDutyRules(QTime(8, 30), QTime(17, 30), {});
        model.addDefaultRecords({5});
        model.loadMatchedSnapshots({snap(5, kMonday, QTime(8, 0), QTime(8, 0, 5)),
                                    snap(5, kMonday, QTime(17, 50), QTime(17, 50, 5))});
        QCOMPARE(model.attendance(5)->m_dayStatus.value(kMonday), int(Normal));
        QCOMPARE(model.attendance(5)->m_absentCount, 0);
        QCOMPARE(model.index(0, 2).data().toString(), QStringLiteral("Staff"));
    }

    void dateRange_data()
    {
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("end");
        QTest::addColumn<int>("count");
        QTest::addColumn<QDate>("last");
        QTest::newRow("March") << QDate(2026, 3, 1) << QDate(2026, 3, 31) << 31 << QDate(2026, 3, 31);
        QTest::newRow("one day") << QDate(2026, 3, 5) << QDate(2026, 3, 5) << 1 << QDate(2026, 3, 5);
        QTest::newRow("across a month")
            << QDate(2026, 1, 15) << QDate(2026, 2, 14) << 31 << QDate(2026, 2, 14);
        QTest::newRow("32 days") << QDate(2026, 1, 15) << QDate(2026, 2, 15) << 0 << QDate();
        QTest::newRow("February") << QDate(2026, 2, 1) << QDate(2026, 3, 3) << 31 << QDate(2026, 3, 3);
        QTest::newRow("two months apart")
            << QDate(2026, 1, 31) << QDate(2026, 3, 1) << 30 << QDate(2026, 3, 1);
        QTest::newRow("across a year") << QDate(2025, 12, 20) << QDate(2026, 1, 5) << 17 << QDate(2026, 1, 5);
        QTest::newRow("end before start") << QDate(2026, 3, 5) << QDate(2026, 3, 4) << 0 << QDate();
    }
    void dateRange()
    {
        QFETCH(QDate, start);
        QFETCH(QDate, end);
        QFETCH(int, count);
        FaceOption option;
        option.setRange(start, end);
        const QList<QDate> dates = option.dates();
        QCOMPARE(dates.size(), count);
        QCOMPARE(option.rangeInvalid(), count == 0);
        if (count > 0) {
            QCOMPARE(dates.first(), start);
            QTEST(dates.last(), "last");
        }
    }

    void restDays()
    {
        FaceOption option;
        QCOMPARE(option.restDays(), (QList<int>{6, 7}));
        for (int d = 1; d <= 7; ++d)
            option.weekdayBox(d)->setChecked(false);
        QCOMPARE(option.restDays(), (QList<int>{1, 2, 3, 4, 5, 6, 7}));
    }

    void workbookPath_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("path");
        QTest::newRow("plain") << "/tmp/a/report"
                               << "/tmp/a/report.xlsx";
        QTest::newRow("with extension") << "/tmp/a/report.xlsx"
                                        << "/tmp/a/report.xlsx";
        QTest::newRow("dots in the name") << "/tmp/a/logs.2024.05"
                                          << "/tmp/a/logs.2024.05.xlsx";
        QTest::newRow("dotted folder") << "/tmp/v1.2/report"
                                       << "/tmp/v1.2/report.xlsx";
    }
    void workbookPath()
    {
        QFETCH(QString, chosen);
        QTEST(attendanceexport::workbookPath(chosen), "path");
    }

    // The workbook read back by openpyxl: the table's dates, names and counts, all as text cells,
    // a name a spreadsheet would run kept as text, and the dates of the search (not the options').
    void workbookReadBack()
    {
        KXAttendanceTableModel model;
        model.setPersons({person(1, "=HYPERLINK(\"http://x\")", 1), person(2, "Bo", 1)},
                         {{1, QJsonObject{{"Name", "+Staff"}}}});
        model.setDates({kMonday, kMonday.addDays(1), kMonday.addDays(5)});
        model.setDutyRules(QTime(8, 30), QTime(17, 30), kWeekend);
        model.loadMatchedSnapshots({snap(1, kMonday, QTime(9, 0), QTime(16, 0))});
        QTemporaryDir dir;
        const QString path = dir.filePath("week.2026.03.xlsx");
        QString error;
        QVERIFY2(attendanceexport::writeWorkbook(path, model, &error), qPrintable(error));
        QProcess python;
        const QString script = QStringLiteral(
            "import json,sys,openpyxl\n"
            "ws=openpyxl.load_workbook(sys.argv[1]).active\n"
            "print(json.dumps([[[c.value,c.data_type] for c in r] for r in ws.iter_rows()]))\n");
        // The system's Python, where the Debian package installs the reader.
        const QString interpreter = QFile::exists(QStringLiteral("/usr/bin/python3"))
                                        ? QStringLiteral("/usr/bin/python3")
                                        : QStringLiteral("python3");
        python.start(interpreter, {QStringLiteral("-c"), script, path});
        QVERIFY(python.waitForFinished(60000));
        QVERIFY2(python.exitCode() == 0, python.readAllStandardError().constData());
        const QJsonArray rows = QJsonDocument::fromJson(python.readAllStandardOutput()).array();
        QCOMPARE(rows.size(), 3);
        auto cell = [&rows](int r, int c) { return rows.at(r).toArray().at(c).toArray().at(0).toString(); };
        const QStringList header{"No.",        "Name", "Group",       "2026-03-02", "2026-03-03",
                                 "2026-03-07", "Late", "Leave early", "Absence"};
        for (int c = 0; c < header.size(); ++c)
            QCOMPARE(cell(0, c), header.at(c));
        QCOMPARE(cell(1, 1), QStringLiteral("=HYPERLINK(\"http://x\")"));
        QCOMPARE(cell(1, 2), QStringLiteral("+Staff"));
        // The day's status with the first arrival and the last departure.
        QCOMPARE(cell(1, 3), QStringLiteral("Late and leave early 09:00:00-16:00:00"));
        QCOMPARE(cell(1, 4), QStringLiteral("Absence"));
        QCOMPARE(cell(1, 5), QStringLiteral("Normal"));
        // Row numbers and counts are numbers a spreadsheet sums; every other cell is text.
        auto number = [&rows](int r, int c) {
            return rows.at(r).toArray().at(c).toArray().at(0).toDouble(-1);
        };
        QCOMPARE(number(1, 0), 1.0);
        QCOMPARE(number(1, 6), 1.0);
        QCOMPARE(number(1, 7), 1.0);
        QCOMPARE(number(1, 8), 1.0);
        // The person without results (the search ended early) keeps its row number.
        QCOMPARE(number(2, 0), 2.0);
        for (int r = 0; r < rows.size(); ++r) {
            const QJsonArray row = rows.at(r).toArray();
            for (int c = 0; c < row.size(); ++c) {
                if (row.at(c).toArray().at(0).isNull())
                    continue;
                const bool numeric = r > 0 && (c == 0 || c >= 6);
                QCOMPARE(row.at(c).toArray().at(1).toString(), QString(numeric ? "n" : "s"));
            }
        }
    }
};

KX_TEST(TstAttendanceModel)
#include "tst_attendance_model.moc"
