/*
 * Writes a one-sheet xlsx file row by row through libxlsxwriter, without keeping the rows in
 * memory. The calls go in the order open(), appendRow() for the rows, commit(). Everything is
 * written to a temporary file beside the target, which takes the target's place only in commit().
 * The first failure is kept in the shared private state and makes later appends and the commit
 * fail.
 */
#include "xlsx/xlsx_sheet_stream.h"

#include "xlsx/xlsx_workbook.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <cstdio>

namespace kxxlsx {

struct SheetStream::Private {
    QString sheetName;
    QString target;
    std::unique_ptr<QTemporaryFile> temp;
    QByteArray tempPath;
    lxw_workbook *workbook = nullptr;
    lxw_worksheet *sheet = nullptr;
    lxw_format *textFormat = nullptr;
    int rows = 0;
    QString failure;

    ~Private()
    {
        // Reached with a workbook only when commit() did not close it. This body runs before the
        // members are destroyed, so the file is closed before temp removes it.
        if (workbook)
            workbook_close(workbook);
    }
    bool fail(const QString &reason)
    {
        // Keeps the first reason, since later failures tend to follow from it. Returns false so
        // that callers can return the call itself.
        if (failure.isEmpty())
            failure = reason;
        return false;
    }
};

SheetStream::SheetStream(const QString &sheetName) : d(new Private)
{
    d->sheetName = sheetName;
}

SheetStream::~SheetStream() = default;

bool SheetStream::open(const QString &path, QString *error)
{
    const auto failed = [&](const QString &reason) {
        d->fail(reason);
        if (error)
            *error = d->failure;
        return false;
    };
    const QFileInfo target(path);
    if (path.isEmpty() || target.fileName().isEmpty())
        return failed(QStringLiteral("no file name"));
    if (target.isDir())
        return failed(QStringLiteral("a folder of that name exists"));
    const QDir folder = target.absoluteDir();
    if (!folder.exists())
        return failed(QStringLiteral("the folder does not exist"));
    d->target = target.absoluteFilePath();
    // Placed in the target's folder because rename() works only within one file system. For
    // "report.xlsx" the name is ".report.xlsx." plus six generated characters.
    d->temp.reset(new QTemporaryFile(folder.filePath(QStringLiteral(".%1.XXXXXX").arg(target.fileName()))));
    d->temp->setAutoRemove(true);
    if (!d->temp->open())
        return failed(QStringLiteral("the folder cannot be written: %1").arg(d->temp->errorString()));
    d->tempPath = QFile::encodeName(d->temp->fileName());
    d->temp->close();
    // The rows wait in a file of the target's folder, not in memory.
    const QByteArray tmpdir = QFile::encodeName(folder.absolutePath());
    lxw_workbook_options options = {};
    // In this mode the library flushes a row once a later one begins, so rows must arrive in
    // ascending order, as appendRow() numbers them.
    options.constant_memory = LXW_TRUE;
    options.tmpdir = const_cast<char *>(tmpdir.constData());
    d->workbook = workbook_new_opt(d->tempPath.constData(), &options);
    if (!d->workbook)
        return failed(QStringLiteral("the workbook cannot be made"));
    // Excel allows 31 characters in a sheet name. An empty name becomes null, and the library
    // picks its default.
    const QByteArray sheetName = d->sheetName.left(31).toUtf8();
    d->sheet = workbook_add_worksheet(d->workbook, sheetName.isEmpty() ? nullptr : sheetName.constData());
    if (!d->sheet)
        return failed(QStringLiteral("the sheet cannot be made"));
    d->textFormat = workbook_add_format(d->workbook);
    // The built-in number format 49, "@": the cell is text.
    format_set_num_format_index(d->textFormat, 49);
    return true;
}

bool SheetStream::appendRow(const QStringList &texts)
{
    if (!d->sheet || !d->failure.isEmpty())
        return false;
    if (d->rows >= Workbook::kMaxRows || texts.size() > Workbook::kMaxColumns)
        return d->fail(QStringLiteral("more rows than one sheet holds"));
    const lxw_row_t row = lxw_row_t(d->rows);
    for (int column = 0; column < texts.size(); ++column) {
        const QString text = texts.at(column).left(Workbook::kMaxCellText);
        // Skipped cells still use up their column: "a", "", "c" fill columns 0 and 2.
        if (text.isEmpty())
            continue;
        const QByteArray utf8 = text.toUtf8();
        const lxw_error result =
            worksheet_write_string(d->sheet, row, lxw_col_t(column), utf8.constData(),
                                   Workbook::looksLikeFormula(text) ? d->textFormat : nullptr);
        if (result != LXW_NO_ERROR)
            return d->fail(QString::fromLatin1(lxw_strerror(result)));
    }
    // Counted only when all cells were written; a row of empty texts counts too and leaves a blank
    // line.
    ++d->rows;
    return true;
}

int SheetStream::rowsWritten() const
{
    return d->rows;
}

bool SheetStream::commit(QString *error)
{
    const auto failed = [&](const QString &reason) {
        d->fail(reason);
        if (error)
            *error = d->failure;
        return false;
    };
    if (!d->workbook)
        return failed(QStringLiteral("the workbook was not made"));
    if (!d->failure.isEmpty())
        return failed(d->failure);
    lxw_workbook *workbook = d->workbook;
    // workbook_close() frees the workbook even when it reports an error, so the pointer is cleared
    // first to keep the destructor from closing it again.
    d->workbook = nullptr;
    const lxw_error closed = workbook_close(workbook);
    if (closed != LXW_NO_ERROR)
        return failed(QString::fromLatin1(lxw_strerror(closed)));
    // Temporary files are created for the owner alone, and rename() carries the permissions over
    // to the target.
    QFile::setPermissions(d->temp->fileName(),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    // rename() replaces the target in one step.
    if (std::rename(d->tempPath.constData(), QFile::encodeName(d->target).constData()) != 0)
        return failed(QStringLiteral("the file cannot be replaced"));
    return true;
}

}  // namespace kxxlsx
