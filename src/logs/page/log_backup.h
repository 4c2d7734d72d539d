#pragma once

#include <QString>

class KXLocalLogsModel;

// The backup of a log search as a workbook: a header row and every row the model holds (all
// pages), column 1 the device name for device logs or the group name for local ones.
namespace logbackup {

// The file the backup goes to: the chosen path, with ".xlsx" appended unless it already ends so
// (any case). The chosen name is never cut, so "logs.2024.05" is saved as "logs.2024.05.xlsx".
QString backupPath(const QString &chosen);

// Writes the rows; false with a reason when the file cannot be written or the rows do not fit one
// sheet (an earlier file of that name is then left as it was).
bool writeBackup(const QString &path, const KXLocalLogsModel &model, bool deviceRows,
                 QString *error = nullptr);

}  // namespace logbackup
