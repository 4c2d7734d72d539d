/*
 * Collects cells in a map ordered by row and column and turns them into an .xlsx file through
 * libxlsxwriter. The write overloads only check the position and store the value, so nothing
 * reaches the disk before saveAs. saveAs checks the target, builds the workbook in a temporary
 * file in the same folder, closes it and renames it over the target. Saving leaves the cells as
 * they are, so a workbook can be filled further and saved again.
 */
#include "xlsx/xlsx_workbook.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <cstdio>
#include <memory>

namespace kxxlsx {

namespace {

bool inSheet(int row, int column)
{
    return row >= 1 && row <= Workbook::kMaxRows && column >= 1 && column <= Workbook::kMaxColumns;
}

// Covers the early returns of saveAs. In libxlsxwriter workbook_close is also what frees the
// workbook, so an abandoned one is still closed into the temporary file, which is removed right
// after it.
struct WorkbookCloser {
    void operator()(lxw_workbook *workbook) const
    {
        if (workbook)
            workbook_close(workbook);
    }
};

QString lxwReason(lxw_error error)
{
    return QString::fromLatin1(lxw_strerror(error));
}

}  // namespace

Workbook::Workbook(const QString &sheetName) : m_sheetName(sheetName) {}

bool Workbook::write(int row, int column, const QString &text)
{
    if (!inSheet(row, column))
        return false;
    // A second write to the same position replaces the first, also when one is text and the other
    // a number. The length counts QChars, not bytes.
    m_cells.insert({row, column}, text.left(kMaxCellText));
    return true;
}

bool Workbook::write(int row, int column, double number)
{
    if (!inSheet(row, column))
        return false;
    m_cells.insert({row, column}, number);
    return true;
}

bool Workbook::looksLikeFormula(const QString &text)
{
    if (text.isEmpty())
        return false;
    const QChar first = text.at(0);
    return first == QLatin1Char('=') || first == QLatin1Char('+') || first == QLatin1Char('-') ||
           first == QLatin1Char('@') || first == QLatin1Char('\t') || first == QLatin1Char('\r');
}

bool Workbook::saveAs(const QString &path, QString *error) const
{
    auto fail = [error](const QString &reason) {
        if (error)
            *error = reason;
        return false;
    };
    const QFileInfo target(path);
    // A path ending in a slash, such as "out/", has an empty file name and is refused here.
    if (path.isEmpty() || target.fileName().isEmpty())
        return fail(QStringLiteral("no file name"));
    if (target.isDir())
        return fail(QStringLiteral("a folder of that name exists"));
    const QDir folder = target.absoluteDir();
    if (!folder.exists())
        return fail(QStringLiteral("the folder does not exist"));

    // The workbook is written beside the target under a temporary name and renamed over it at the
    // end, so a failed write never leaves half a file where the old one was.
    QTemporaryFile temp(folder.filePath(QStringLiteral(".%1.XXXXXX").arg(target.fileName())));
    temp.setAutoRemove(true);
    if (!temp.open())
        return fail(QStringLiteral("the folder cannot be written: %1").arg(temp.errorString()));
    const QByteArray tempPath = QFile::encodeName(temp.fileName());
    // Closed so that the library can open the file by name; the object still owns the name and
    // removes the file if saveAs returns early.
    temp.close();

    lxw_workbook_options options = {};
    options.constant_memory = LXW_FALSE;
    std::unique_ptr<lxw_workbook, WorkbookCloser> workbook(workbook_new_opt(tempPath.constData(), &options));
    if (!workbook)
        return fail(QStringLiteral("the workbook cannot be made"));
    // Spreadsheets allow at most 31 characters in a sheet name. With a null name the library picks
    // its default one.
    const QByteArray sheetName = m_sheetName.left(31).toUtf8();
    lxw_worksheet *sheet =
        workbook_add_worksheet(workbook.get(), sheetName.isEmpty() ? nullptr : sheetName.constData());
    if (!sheet)
        return fail(QStringLiteral("the sheet cannot be made"));
    lxw_format *textFormat = workbook_add_format(workbook.get());
    // The built-in number format 49, "@": the cell is text.
    format_set_num_format_index(textFormat, 49);

    for (auto it = m_cells.constBegin(); it != m_cells.constEnd(); ++it) {
        // The library counts from 0: row 1, column 1 here is its (0, 0), the cell A1.
        const lxw_row_t row = lxw_row_t(it.key().first - 1);
        const lxw_col_t column = lxw_col_t(it.key().second - 1);
        lxw_error result = LXW_NO_ERROR;
        if (it.value().type() == QVariant::Double) {
            result = worksheet_write_number(sheet, row, column, it.value().toDouble(), nullptr);
        } else {
            const QString text = it.value().toString();
            const QByteArray utf8 = text.toUtf8();
            result = worksheet_write_string(sheet, row, column, utf8.constData(),
                                            looksLikeFormula(text) ? textFormat : nullptr);
        }
        if (result != LXW_NO_ERROR)
            return fail(lxwReason(result));
    }
    // release() comes first because workbook_close frees the workbook even when it fails; the
    // deleter must not close it a second time.
    const lxw_error closed = workbook_close(workbook.release());
    if (closed != LXW_NO_ERROR)
        return fail(lxwReason(closed));
    // QTemporaryFile creates its file for the owner alone. The rights are widened before the
    // rename, so the target appears with its final ones.
    QFile::setPermissions(temp.fileName(),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    // rename() replaces the target in one step.
    if (std::rename(tempPath.constData(), QFile::encodeName(target.absoluteFilePath()).constData()) != 0)
        return fail(QStringLiteral("the file cannot be replaced"));
    return true;
}

}  // namespace kxxlsx
