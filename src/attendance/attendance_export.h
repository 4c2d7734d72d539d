// The attendance table as a workbook: a header row, then one row per person with the status text of
// every searched date and the three counts. Every cell is a text cell.
#pragma once

#include <QString>

class KXAttendanceTableModel;

namespace attendanceexport {

// The path to write for a name chosen in the save dialog: ".xlsx" is appended unless the name
// already ends with it (other dots are part of the name).
QString workbookPath(const QString &chosen);
// The cell text of a day status (a date without a status counts as 0).
QString statusText(int status);
// Writes the model's rows and dates; false with a reason on failure.
bool writeWorkbook(const QString &path, const KXAttendanceTableModel &model, QString *error = nullptr);

}  // namespace attendanceexport
