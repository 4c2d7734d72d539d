#include "logs/page/log_backup.h"

#include "logs/kx_log_base_class.h"
#include "logs/page/kx_local_logs_model.h"
#include "xlsx/xlsx_sheet_stream.h"
#include "xlsx/xlsx_workbook.h"

namespace logbackup {

QString backupPath(const QString &chosen)
{
    if (chosen.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive))
        return chosen;
    return chosen + QStringLiteral(".xlsx");
}

bool writeBackup(const QString &path, const LogRowSet &rows, bool deviceRows, QString *error,
                 std::atomic<int> *written)
{
    // One sheet holds the header and at most kMaxRows - 1 rows: a larger result is refused whole
    // rather than saved cut short.
    if (rows.size() + 1 > kxxlsx::Workbook::kMaxRows) {
        if (error)
            *error = QStringLiteral("more rows than one sheet holds");
        return false;
    }
    kxxlsx::SheetStream sheet;
    if (!sheet.open(path, error))
        return false;
    sheet.appendRow({QStringLiteral("Group Name"), QStringLiteral("Channel Name"), QStringLiteral("Type"),
                     QStringLiteral("Time"), QStringLiteral("Details")});
    for (int i = 0; i < rows.size(); ++i) {
        const KXLogBaseClass *record = rows.at(i);
        if (!sheet.appendRow({deviceRows ? record->deviceName : record->groupName, record->channelName,
                              record->typeName, record->happenTime, record->content}))
            break;
        if (written && (i % 1024 == 0 || i + 1 == rows.size()))
            written->store(i + 1, std::memory_order_relaxed);
    }
    return sheet.commit(error);
}

}  // namespace logbackup
