#pragma once

#include <QString>
#include <QStringList>

#include <memory>

namespace kxxlsx {

// A workbook of one sheet of text cells written row by row straight into the file, for sheets of up
// to a million rows in bounded memory: the library's constant-memory mode sends each row to disk
// once the next one begins, and stores each text in its cell (the workbook has no shared-string
// table; spreadsheets read both forms). Texts follow the rules of Workbook: a formula-like text
// keeps the text format, a long one is cut to what a cell holds. The file is written beside the
// target under a temporary name and replaces the target only at commit(); dropping the stream
// before leaves the target as it was.
class SheetStream {
public:
    explicit SheetStream(const QString &sheetName = QString());
    ~SheetStream();
    SheetStream(const SheetStream &) = delete;
    SheetStream &operator=(const SheetStream &) = delete;

    // Starts the file for path; false with a reason when it cannot be made there.
    bool open(const QString &path, QString *error = nullptr);
    // The next row's cells from column 1; false (with the reason kept for commit) when the sheet is
    // full or the write failed.
    bool appendRow(const QStringList &texts);
    int rowsWritten() const;
    // Completes the workbook and puts it in place; false with a reason on any failure so far.
    bool commit(QString *error = nullptr);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

}  // namespace kxxlsx
