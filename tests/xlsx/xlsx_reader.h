// Reads a workbook back without our writer: the archive is opened by the system's unzip and the
// sheet, shared strings and styles are parsed as XML, so the tests see what a spreadsheet sees.
#pragma once

#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

namespace xlsxtest {

struct Cell {
    QString text;
    QString
        type;  // the "t" attribute: "s" shared string, "str", "inlineStr" (text in the cell), "n" or empty
    bool formula = false;
    int style = 0;
};

struct Sheet {
    bool ok = false;
    QMap<QString, Cell> cells;    // by reference, "A1"
    QList<int> textFormatStyles;  // cell styles whose number format is text ("@", id 49)
    int rowCount = 0;

    QString text(const QString &ref) const { return cells.value(ref).text; }
};

inline QByteArray member(const QString &path, const QString &name, bool *ok)
{
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), path, name});
    if (!unzip.waitForFinished(20000) || unzip.exitStatus() != QProcess::NormalExit ||
        unzip.exitCode() != 0) {
        *ok = false;
        return QByteArray();
    }
    return unzip.readAllStandardOutput();
}

inline Sheet readSheet(const QString &path)
{
    Sheet sheet;
    bool ok = true;
    // A workbook written a row at a time keeps its texts in the cells and has no shared strings.
    bool sharedOk = true;
    const QByteArray shared = member(path, QStringLiteral("xl/sharedStrings.xml"), &sharedOk);
    QStringList strings;
    {
        QXmlStreamReader xml(shared);
        QString current;
        bool inSi = false;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == QLatin1String("si")) {
                inSi = true;
                current.clear();
            } else if (xml.isStartElement() && xml.name() == QLatin1String("t") && inSi) {
                current += xml.readElementText();
            } else if (xml.isEndElement() && xml.name() == QLatin1String("si")) {
                strings << current;
                inSi = false;
            }
        }
    }
    bool stylesOk = true;
    const QByteArray styles = member(path, QStringLiteral("xl/styles.xml"), &stylesOk);
    {
        QXmlStreamReader xml(styles);
        bool inCellXfs = false;
        int index = 0;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == QLatin1String("cellXfs"))
                inCellXfs = true;
            else if (xml.isEndElement() && xml.name() == QLatin1String("cellXfs"))
                inCellXfs = false;
            else if (inCellXfs && xml.isStartElement() && xml.name() == QLatin1String("xf")) {
                if (xml.attributes().value(QLatin1String("numFmtId")) == QLatin1String("49"))
                    sheet.textFormatStyles << index;
                ++index;
            }
        }
    }
    const QByteArray data = member(path, QStringLiteral("xl/worksheets/sheet1.xml"), &ok);
    if (!ok)
        return sheet;
    QXmlStreamReader xml(data);
    QString ref;
    Cell cell;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("row")) {
            ++sheet.rowCount;
        } else if (xml.isStartElement() && xml.name() == QLatin1String("c")) {
            ref = xml.attributes().value(QLatin1String("r")).toString();
            cell = Cell();
            cell.type = xml.attributes().value(QLatin1String("t")).toString();
            cell.style = xml.attributes().value(QLatin1String("s")).toInt();
        } else if (xml.isStartElement() && xml.name() == QLatin1String("f")) {
            cell.formula = true;
        } else if (xml.isStartElement() &&
                   (xml.name() == QLatin1String("v") || xml.name() == QLatin1String("t"))) {
            const QString value = xml.readElementText();
            cell.text = cell.type == QLatin1String("s") ? strings.value(value.toInt()) : value;
        } else if (xml.isEndElement() && xml.name() == QLatin1String("c")) {
            sheet.cells.insert(ref, cell);
        }
    }
    sheet.ok = !xml.hasError();
    return sheet;
}

}  // namespace xlsxtest
