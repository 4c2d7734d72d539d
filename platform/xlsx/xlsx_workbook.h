#pragma once

#include <QMap>
#include <QPair>
#include <QString>
#include <QVariant>

namespace kxxlsx {

// A workbook of one sheet, filled cell by cell in memory and written as an .xlsx file by saveAs.
// Text cells are always stored as text: a text that a spreadsheet would take for a formula (it
// starts with "=", "+", "-", "@" or a tab or carriage return) keeps the text format "@", so it stays
// the text it was, also when someone edits the cell later. Rows and columns count from 1.
class Workbook {
public:
    // The longest text a cell holds; longer texts are cut to it.
    static constexpr int kMaxCellText = 32767;
    static constexpr int kMaxRows = 1048576;
    static constexpr int kMaxColumns = 16384;

    explicit Workbook(const QString &sheetName = QString());

    // False for a row or column outside the sheet; the cell is then left as it was.
    bool write(int row, int column, const QString &text);
    bool write(int row, int column, double number);

    // Writes the workbook to path, replacing a file there only once the new one is complete: a
    // failure leaves any earlier file as it was. False with a reason on failure.
    bool saveAs(const QString &path, QString *error = nullptr) const;

    // Whether a text would be taken for a formula by a spreadsheet.
    static bool looksLikeFormula(const QString &text);

    int cellCount() const { return m_cells.size(); }

private:
    QString m_sheetName;
    // (row, column) -> a QString or a double.
    QMap<QPair<int, int>, QVariant> m_cells;
};

}  // namespace kxxlsx
