/*
 * Writes small .xlsx files through Workbook, which gathers cells and saves them in one go, and
 * through SheetStream, which takes a row at a time between open and commit, then checks what comes
 * back. Reading goes through xlsxtest::readSheet, which runs the system's unzip and parses the XML
 * itself, so a mistake in the writers can't cancel itself out on the way back. Without unzip on
 * the PATH the reads fail. The tests share no state: those that save do so in a temporary folder
 * of their own.
 */
#include "kx_test.h"
#include "xlsx_reader.h"

#include "xlsx/xlsx_sheet_stream.h"
#include "xlsx/xlsx_workbook.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using kxxlsx::Workbook;

class TstWorkbook : public QObject {
    Q_OBJECT
private slots:
    // Rows and columns count from 1, so write(2, 1) fills A2. That text has an accent, angle
    // brackets, an ampersand and quotes, so it breaks if the XML escaping or the UTF-8 does.
    void textsAndNumbersComeBack()
    {
        QTemporaryDir dir;
        Workbook book(QStringLiteral("Logs"));
        QVERIFY(book.write(1, 1, QStringLiteral("Group Name")));
        QVERIFY(book.write(2, 1, QStringLiteral("Café <north> & \"south\"")));
        QVERIFY(book.write(2, 2, 42.5));
        // Column 28 needs two letters: 26 is Z, 27 is AA, 28 is AB. It is also the only cell of
        // row 3.
        QVERIFY(book.write(3, 28, QStringLiteral("far")));
        const QString path = dir.filePath(QStringLiteral("book.xlsx"));
        QString error;
        QVERIFY2(book.saveAs(path, &error), qPrintable(error));
        const xlsxtest::Sheet sheet = xlsxtest::readSheet(path);
        QVERIFY(sheet.ok);
        QCOMPARE(sheet.text(QStringLiteral("A1")), QStringLiteral("Group Name"));
        QCOMPARE(sheet.text(QStringLiteral("A2")), QStringLiteral("Café <north> & \"south\""));
        // The reader hands a number back as the text found in the XML, so the value is compared,
        // not its spelling.
        QCOMPARE(sheet.text(QStringLiteral("B2")).toDouble(), 42.5);
        QCOMPARE(sheet.text(QStringLiteral("AB3")), QStringLiteral("far"));
        QCOMPARE(sheet.rowCount, 3);
    }

    // A text a spreadsheet would take for a formula stays a text cell, marked with the text format
    // so that editing it later keeps it a text; other texts are plain text cells.
    void formulaLikeTextsStayText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("marked");
        QTest::newRow("equals") << "=HYPERLINK(\"http://x\",\"y\")" << true;
        QTest::newRow("plus") << "+1+1" << true;
        QTest::newRow("minus") << "-2+3" << true;
        QTest::newRow("at") << "@SUM(A1)" << true;
        QTest::newRow("tab") << "\t=1" << true;
        QTest::newRow("plain") << "Lobby NVR" << false;
        // Only the start of the text counts: an equals sign further in leaves the cell unmarked.
        QTest::newRow("inner equals") << "a=b" << false;
    }
    void formulaLikeTextsStayText()
    {
        QFETCH(QString, text);
        QFETCH(bool, marked);
        QTemporaryDir dir;
        Workbook book;
        book.write(1, 1, text);
        const QString path = dir.filePath(QStringLiteral("f.xlsx"));
        QVERIFY(book.saveAs(path));
        // The same text written a row at a time: the rule is the same, the text sits in its cell.
        kxxlsx::SheetStream stream;
        const QString streamed = dir.filePath(QStringLiteral("s.xlsx"));
        QVERIFY(stream.open(streamed));
        QVERIFY(stream.appendRow({text}));
        QVERIFY(stream.commit());
        for (const QString &file : {path, streamed}) {
            const xlsxtest::Sheet sheet = xlsxtest::readSheet(file);
            QVERIFY(sheet.ok);
            const xlsxtest::Cell cell = sheet.cells.value(QStringLiteral("A1"));
            QVERIFY(!cell.formula);
            // A saved Workbook keeps the text in the shared strings with an index in the cell; a
            // stream puts the text in the cell itself.
            QCOMPARE(cell.type, file == path ? QStringLiteral("s") : QStringLiteral("inlineStr"));
            QCOMPARE(cell.text, text);
            // Checks both ways: a marked text must have a text format style, and a plain one must
            // not.
            QCOMPARE(sheet.textFormatStyles.contains(cell.style), marked);
        }
    }

    // A stream dropped before its end, or one that cannot be made, leaves the earlier file as it
    // was and no temporary file beside it; a committed one replaces it.
    void aStreamReplacesTheFileOnlyWhenComplete()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("old.xlsx"));
        Workbook first;
        first.write(1, 1, QStringLiteral("first"));
        QVERIFY(first.saveAs(path));
        {
            // The end of this block destroys the stream without a commit, which has to discard its
            // 5000 rows.
            kxxlsx::SheetStream dropped;
            QVERIFY(dropped.open(path));
            for (int i = 0; i < 5000; ++i)
                QVERIFY(dropped.appendRow({QStringLiteral("row %1").arg(i), QStringLiteral("second")}));
        }
        QString error;
        kxxlsx::SheetStream nowhere;
        QVERIFY(!nowhere.open(dir.filePath(QStringLiteral("missing/new.xlsx")), &error));
        QVERIFY(!error.isEmpty());
        // After a failed open the stream has to refuse rows and the commit too.
        QVERIFY(!nowhere.appendRow({QStringLiteral("x")}));
        QVERIFY(!nowhere.commit());
        QCOMPARE(xlsxtest::readSheet(path).text(QStringLiteral("A1")), QStringLiteral("first"));
        // Hidden files are counted as well, since a temporary file may have a name that starts
        // with a dot.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);

        kxxlsx::SheetStream stream;
        QVERIFY(stream.open(path));
        // Index i lands in row i + 1, so "row 4999" is read from A5000.
        for (int i = 0; i < 5000; ++i)
            QVERIFY(stream.appendRow({QStringLiteral("row %1").arg(i), QString(), QStringLiteral("third")}));
        QCOMPARE(stream.rowsWritten(), 5000);
        QVERIFY2(stream.commit(&error), qPrintable(error));
        const xlsxtest::Sheet sheet = xlsxtest::readSheet(path);
        QVERIFY(sheet.ok);
        QCOMPARE(sheet.rowCount, 5000);
        QCOMPARE(sheet.text(QStringLiteral("A5000")), QStringLiteral("row 4999"));
        QCOMPARE(sheet.text(QStringLiteral("C1")), QStringLiteral("third"));
        // An empty text writes no cell at all, yet the text after it stays in column C.
        QVERIFY(!sheet.cells.contains(QStringLiteral("B1")));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    }

    void cellsOutsideTheSheetAreRefused()
    {
        Workbook book;
        QVERIFY(!book.write(0, 1, QStringLiteral("x")));
        QVERIFY(!book.write(1, 0, QStringLiteral("x")));
        QVERIFY(!book.write(Workbook::kMaxRows + 1, 1, QStringLiteral("x")));
        QVERIFY(!book.write(1, Workbook::kMaxColumns + 1, 1.0));
        // A refused write must not leave an empty cell behind.
        QCOMPARE(book.cellCount(), 0);
    }

    // A save that cannot be made says why and leaves what was there alone.
    void aFailedSaveSaysWhyAndTouchesNothing()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("old.xlsx"));
        Workbook first;
        first.write(1, 1, QStringLiteral("first"));
        QVERIFY(first.saveAs(path));

        Workbook second;
        second.write(1, 1, QStringLiteral("second"));
        QString error;
        QVERIFY(!second.saveAs(dir.filePath(QStringLiteral("missing/new.xlsx")), &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("folder.xlsx"))));
        // Cleared so that the next check sees the message of this second failure, not the one
        // before.
        error.clear();
        QVERIFY(!second.saveAs(dir.filePath(QStringLiteral("folder.xlsx")), &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(xlsxtest::readSheet(path).text(QStringLiteral("A1")), QStringLiteral("first"));
        // No temporary file is left beside the target.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);

        // The same workbook still saves in full after its two failed attempts.
        QVERIFY(second.saveAs(path));
        QCOMPARE(xlsxtest::readSheet(path).text(QStringLiteral("A1")), QStringLiteral("second"));
    }

    void aLongTextIsCutToWhatACellHolds()
    {
        QTemporaryDir dir;
        Workbook book;
        book.write(1, 1, QString(Workbook::kMaxCellText + 100, QLatin1Char('x')));
        const QString path = dir.filePath(QStringLiteral("long.xlsx"));
        QVERIFY(book.saveAs(path));
        QCOMPARE(xlsxtest::readSheet(path).text(QStringLiteral("A1")).size(), Workbook::kMaxCellText);
    }
};

KX_TEST(TstWorkbook)
#include "tst_workbook.moc"
