// The attendance table as a workbook: a header row (the searched dates with their year), then one row
// per person with the status of every searched date and that day's first arrival and last departure,
// and the three counts. The row number and the counts are number cells, every other cell text.
#pragma once

#include <QDate>
#include <QString>

class KXAttendanceObj;
class KXAttendanceTableModel;

namespace attendanceexport {

// The path to write for a name chosen in the save dialog: ".xlsx" is appended unless the name
// already ends with it (other dots are part of the name).
QString workbookPath(const QString &chosen);
// The cell text of a day status (a date without a status counts as 0).
QString statusText(int status);
// A date's cell: its status, then "hh:mm:ss-hh:mm:ss" of the first arrival and last departure
// when the person appeared that day.
QString dayCellText(const KXAttendanceObj &person, const QDate &date);
// Writes the model's rows and dates; false with a reason on failure.
bool writeWorkbook(const QString &path, const KXAttendanceTableModel &model, QString *error = nullptr);

}  // namespace attendanceexport
