#include "attendance/attendance_export.h"

#include "app/language_text_table.h"
#include "app/text_ids.h"
#include "attendance/kx_attendance_table_model.h"
#include "xlsx/xlsx_workbook.h"

#include <algorithm>

namespace attendanceexport {

QString workbookPath(const QString &chosen)
{
    if (chosen.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive))
        return chosen;
    return chosen + QStringLiteral(".xlsx");
}

QString statusText(int status)
{
    switch (status) {
        case Normal:
            return textById(Text::Normal_159);
        case Late:
            return textById(Text::Late);
        case LeaveEarly:
            return textById(Text::LeaveEarly);
        case Absence:
            return textById(Text::Absence);
        default:
            return textById(Text::LateAndLeaveEarly);
    }
}

QString dayCellText(const KXAttendanceObj &person, const QDate &date)
{
    const QString status = statusText(person.m_dayStatus.value(date, 0));
    const QList<KXAttendanceObj::HumanType> day = person.dayRecords(date);
    if (day.isEmpty())
        return status;
    // The day's first arrival and last departure; a departure after midnight shows with its date.
    QDateTime last = day.first().endDateTime;
    for (const KXAttendanceObj::HumanType &h : day)
        last = std::max(last, h.endDateTime);
    const QString out = last.date() > date ? last.toString(QStringLiteral("MM-dd hh:mm:ss"))
                                           : last.toString(QStringLiteral("hh:mm:ss"));
    return QStringLiteral("%1 %2-%3")
        .arg(status, day.first().startDateTime.toString(QStringLiteral("hh:mm:ss")), out);
}

bool writeWorkbook(const QString &path, const KXAttendanceTableModel &model, QString *error)
{
    // The dates are the ones the table was searched with, whatever the options show now.
    const QList<QDate> dates = model.dates();
    const int n = int(dates.size());
    kxxlsx::Workbook book;
    book.write(1, 1, textById(Text::No));
    book.write(1, 2, textById(Text::Name));
    book.write(1, 3, textById(Text::Group_1034));
    for (int j = 0; j < n; ++j)
        book.write(1, j + 4, dates.at(j).toString(QStringLiteral("yyyy-MM-dd")));
    book.write(1, n + 4, textById(Text::Late));
    book.write(1, n + 5, textById(Text::LeaveEarly));
    book.write(1, n + 6, textById(Text::Absence));
    int row = 2;
    for (int k = 0; k < model.personIds().size(); ++k) {
        const KXAttendanceObj *obj = model.attendanceAtRow(k);
        // A person without results (a search that ended early) is written with its row number alone.
        // Numbers are number cells, so that a spreadsheet sums them.
        book.write(row, 1, double(k + 1));
        if (obj) {
            book.write(row, 2, obj->m_name);
            book.write(row, 3, obj->m_groupName);
            for (int j = 0; j < n; ++j)
                book.write(row, j + 4, dayCellText(*obj, dates.at(j)));
            book.write(row, n + 4, double(obj->m_lateCount));
            book.write(row, n + 5, double(obj->m_leaveEarlyCount));
            book.write(row, n + 6, double(obj->m_absentCount));
        }
        ++row;
    }
    return book.saveAs(path, error);
}

}  // namespace attendanceexport
