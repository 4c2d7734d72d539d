#pragma once

#include <QString>

#include <atomic>

class LogRowSet;

// The backup of a log search as a workbook: a header row and every row of the result (all pages),
// column 1 the device name for device logs or the group name for local ones. Written row by row
// straight into the file, so a result of a million rows costs no more memory than a few: the page
// runs it off the GUI thread on the result it holds (see KXLogPage::backupBtnOnClicked).
namespace logbackup {

// The file the backup goes to: the chosen path, with ".xlsx" appended unless it already ends so
// (any case). The chosen name is never cut, so "logs.2024.05" is saved as "logs.2024.05.xlsx".
QString backupPath(const QString &chosen);

// Writes the rows; false with a reason when the file cannot be written or the rows do not fit one
// sheet (an earlier file of that name is then left as it was). Any thread: it reads only the
// records of the set. `written`, when given, counts the rows written so far (for a progress
// display on another thread).
bool writeBackup(const QString &path, const LogRowSet &rows, bool deviceRows, QString *error = nullptr,
                 std::atomic<int> *written = nullptr);

}  // namespace logbackup
