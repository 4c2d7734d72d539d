#include "logs/page/log_backup.h"

#include "logs/kx_log_base_class.h"
#include "logs/page/kx_local_logs_model.h"
#include "xlsx/xlsx_workbook.h"

namespace logbackup {

QString backupPath(const QString &chosen)
{
    if (chosen.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive))
        return chosen;
    return chosen + QStringLiteral(".xlsx");
}

bool writeBackup(const QString &path, const KXLocalLogsModel &model, bool deviceRows, QString *error)
{
    // One sheet holds the header and at most kMaxRows - 1 rows: a larger result is refused whole
    // rather than saved cut short.
    if (model.rowTotal() + 1 > kxxlsx::Workbook::kMaxRows) {
        if (error)
            *error = QStringLiteral("more rows than one sheet holds");
        return false;
    }
    kxxlsx::Workbook book;
    const char *const headers[] = {"Group Name", "Channel Name", "Type", "Time", "Details"};
    for (int column = 0; column < 5; ++column)
        book.write(1, column + 1, QString::fromLatin1(headers[column]));
    for (int i = 0; i < model.rowTotal(); ++i) {
        const KXLogBaseClass *record = model.rowAt(i);
        const int row = i + 2;
        book.write(row, 1, deviceRows ? record->deviceName : record->groupName);
        book.write(row, 2, record->channelName);
        book.write(row, 3, record->typeName);
        book.write(row, 4, record->happenTime);
        book.write(row, 5, record->content);
    }
    return book.saveAs(path, error);
}

}  // namespace logbackup
