/*
 * Exercises the loading and saving of custom layouts through the real file at customLayoutsPath().
 * A test puts text into the file or layouts into customScreenList(), calls loadCustomLayouts() or
 * saveCustomLayouts(), then looks at the list, the file bytes and the layout manager's slots from
 * 21 on. The list and the file outlive a single test, so init() empties both before each test
 * function and each data row. The list holds plain pointers, which clearList() has to delete.
 */
#include "kx_test.h"

#include "app/model_app_config.h"
#include "liveview/panes/custom_screen.h"

#include <QDir>
#include <QFile>

namespace {

// Creates the folder first, because QFile opens no file in a folder that does not exist. Closing
// happens when f goes out of scope, so the bytes are on disk before the caller loads them. A
// failed QVERIFY returns from this helper only; the caller runs on.
void writeFile(const QByteArray &text)
{
    QDir().mkpath(Model_AppConfig::dataFolder());
    QFile f(customLayoutsPath());
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
}

// A missing file and an empty one both give an empty array, so a test that cares about the
// difference also asks QFile::exists().
QByteArray readFile()
{
    QFile f(customLayoutsPath());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A 3 x 3 layout whose top row is one pane, as the editor writes it.
QByteArray topRowLayout(const char *name, const char *rootChild = "screenName")
{
    QByteArray cells;
    cells +=
        R"(<elementScreen value="1" rowSpan="1" columnSpan="3" right_line="1" buttom_line="0" Rect_x="2" Rect_y="2" Rect_w="222" Rect_h="149"/>)";
    cells +=
        R"(<elementScreen value="0" rowSpan="1" columnSpan="1" right_line="1" buttom_line="0" Rect_x="224" Rect_y="2" Rect_w="222" Rect_h="149"/>)";
    cells +=
        R"(<elementScreen value="0" rowSpan="1" columnSpan="1" right_line="0" buttom_line="0" Rect_x="446" Rect_y="2" Rect_w="222" Rect_h="149"/>)";
    // Cells 3 to 8, the two lower rows. With the wide pane of the top row that makes 1 + 6 = 7
    // panes out of 9 listed cells.
    for (int i = 0; i < 6; ++i)
        cells +=
            R"(<elementScreen value="1" rowSpan="1" columnSpan="1" right_line="0" buttom_line="0" Rect_x="0" Rect_y="0" Rect_w="1" Rect_h="1"/>)";
    // The merge names its corners by cell number, counted row by row: 0 is row 0, column 0 and 2
    // is row 0, column 2. rootChild sets the element's name, so a caller can write one the loader
    // passes over.
    return QByteArray("<") + rootChild + " name=\"" + name + "\" row=\"3\" colum=\"3\">" + cells +
           R"(<elementSelScreen SelRect_left_top="0" SelRect_right_bottom="2"/></)" + rootChild + ">";
}

void clearList()
{
    qDeleteAll(customScreenList());
    customScreenList().clear();
}

}  // namespace

class TstCustomLayouts : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        clearList();
        QFile::remove(customLayoutsPath());
    }
    void cleanupTestCase() { clearList(); }

    void fileLivesInTheDataFolder()
    {
        QVERIFY(customLayoutsPath().startsWith(Model_AppConfig::dataFolder()));
    }

    void layoutsFillTheCustomSlots()
    {
        // Two elements here must not take a slot: the unknown <other/> and "ScreenName", which
        // differs from "screenName" only in its capital S. EF therefore ends up at list index 2
        // and not 3.
        writeFile("<customScreenConfig>" + topRowLayout("AB") + "<other/>" + topRowLayout("CD") +
                  topRowLayout("skipped", "ScreenName") + topRowLayout("EF") + "</customScreenConfig>");
        QString error;
        QVERIFY(loadCustomLayouts(&error));
        QVERIFY(error.isEmpty());
        QCOMPARE(customScreenList().size(), 3);
        QCOMPARE(customScreenList().at(2)->name(), QString("EF"));
        KXVideoScreenLayoutManager *m = KXVideoScreenLayoutManager::instance();
        // List index i goes to slot 21 + i. Three layouts fill 21 to 23, and slot 24 below keeps
        // its 6 x 6 placeholder with 36 panes.
        for (int slot : {21, 22, 23}) {
            QVERIFY(m->layoutAt(slot)->isCustom());
            QCOMPARE(int(m->layoutAt(slot)->paneCount()), 7);
            QCOMPARE(m->layoutAt(slot)->customCellColumnSpan(0, 0), 3);
        }
        QVERIFY(!m->layoutAt(24)->isCustom());
        QCOMPARE(int(m->layoutAt(24)->paneCount()), 36);
    }

    void writeThenReadGivesTheSameLayouts()
    {
        writeFile("<customScreenConfig>" + topRowLayout("AB") + "</customScreenConfig>");
        QVERIFY(loadCustomLayouts());
        auto *second = new kxCustomScreen;
        second->resizePicture();
        QList<CustomScreenCell> cells;
        for (int i = 0; i < 16; ++i)
            cells << CustomScreenCell();
        // In a 4 x 4 grid cell 5 is row 1, column 1 (5 = 1 * 4 + 1). Its 2 x 2 span covers 5, 6, 9
        // and 10, so the last three get value 0, and the merge runs from corner 5 to corner 10.
        cells[5].rowSpan = cells[5].columnSpan = 2;
        cells[6].value = cells[9].value = cells[10].value = 0;
        CustomScreenMerge merge;
        merge.SelRect_left_top = 5;
        merge.SelRect_right_bottom = 10;
        second->loadLayout(cells, "Middle", 4, 4, {merge});
        // From here the list owns the layout, and clearList() deletes it.
        customScreenList() << second;
        QVERIFY(saveCustomLayouts());
        QVERIFY(!readFile().startsWith("<?xml"));
        // Only the list is emptied; the file stays, so what the next load returns can only come
        // from the file.
        clearList();
        QVERIFY(loadCustomLayouts());
        QCOMPARE(customScreenList().size(), 2);
        const kxCustomScreen *back = customScreenList().at(1);
        QCOMPARE(back->name(), QString("Middle"));
        int rows = 0;
        int cols = 0;
        back->gridSize(rows, cols);
        QCOMPARE(rows, 4);
        QCOMPARE(cols, 4);
        QCOMPARE(back->cells().at(5).rowSpan, 2);
        QCOMPARE(back->cells().at(10).value, 0);
        QCOMPARE(back->merges().size(), 1);
        // The test never filled coveredCells. They are worked out from the two corners: rows 1 to
        // 2 and columns 1 to 2 give 5, 6, 9 and 10.
        QCOMPARE(back->merges().first().coveredCells, QList<int>({5, 6, 9, 10}));
        QCOMPARE(customScreenList().at(0)->cells().at(0).right_line, 1);
    }

    void emptyListWritesAnEmptyFile()
    {
        QVERIFY(saveCustomLayouts());
        // Needed beside the next check, since readFile() returns an empty array for a missing file
        // too. The load that follows shows that an empty file counts as no layouts and not as an
        // error.
        QVERIFY(QFile::exists(customLayoutsPath()));
        QCOMPARE(readFile().trimmed(), QByteArray());
        QVERIFY(loadCustomLayouts());
        QVERIFY(customScreenList().isEmpty());
    }

    // A file the program did not write is refused as a whole: nothing is loaded and the file stays.
    void badFilesAreRefused_data()
    {
        // The second column is a fragment that the error text must contain, so a row passes only
        // when the file is refused for the intended reason.
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("reason");
        QTest::newRow("not XML") << QByteArray("<customScreenConfig><screenName") << "not valid XML";
        QTest::newRow("too many rows")
            << QByteArray(R"(<c><screenName name="x" row="9" colum="3"/></c>)") << "9 x 3";
        QTest::newRow("missing cells")
            << QByteArray(
                   R"(<c><screenName name="x" row="3" colum="3"><elementScreen value="1"/></screenName></c>)")
            << "lists 1 cells";
        // Only the first cell has columnSpan="3", so the replacement touches that cell alone: 5
        // columns from column 0 in a grid of 3.
        QByteArray spanPast = topRowLayout("x");
        spanPast.replace(R"(columnSpan="3")", R"(columnSpan="5")");
        QTest::newRow("span past the grid") << "<c>" + spanPast + "</c>"
                                            << "spans past";
        // The bottom right cell (row 2, column 2) with a span that wraps round when added to its place.
        const QByteArray lastCell = R"(rowSpan="1" columnSpan="1" right_line="0")";
        // The same attributes occur in earlier cells too, so the last occurrence is taken: cell 8.
        // The offset also fits the fresh copies made in the loop, because the same name gives the
        // same text.
        const int last = topRowLayout("x").lastIndexOf(lastCell);
        // Column 2 + 2147483646 is 2147483648, one more than an int holds. A bounds check that
        // adds the two would see a negative number and let the span through.
        for (const char *span : {R"(rowSpan="2147483647" columnSpan="1" right_line="0")",
                                 R"(rowSpan="1" columnSpan="2147483646" right_line="0")"}) {
            QByteArray huge = topRowLayout("x");
            huge.replace(last, lastCell.size(), span);
            QTest::newRow(span) << "<c>" + huge + "</c>"
                                << "cell 8 spans past";
        }
        QByteArray mergeOutside = topRowLayout("x");
        mergeOutside.replace(R"(SelRect_right_bottom="2")", R"(SelRect_right_bottom="40")");
        QTest::newRow("merge outside") << "<c>" + mergeOutside + "</c>"
                                       << "not inside";
    }
    void badFilesAreRefused()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, reason);
        writeFile(text);
        QString error;
        // Has to be announced before the load. The test also fails if the warning never comes.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("custom layouts:.*"));
        QVERIFY(!loadCustomLayouts(&error));
        QVERIFY2(error.contains(reason), qPrintable(error));
        QVERIFY(customScreenList().isEmpty());
        QCOMPARE(readFile(), text);
    }

    void cellGeometryOfTheCanvas()
    {
        kxCustomScreen s;
        s.resizePicture();
        QList<CustomScreenCell> cells;
        for (int i = 0; i < 21; ++i)
            cells << CustomScreenCell();
        s.loadLayout(cells, "g", 3, 7, {});
        // Column 6 starts at 572 = 2 + 6 * 95, the same 2 pixel offset as the Rect_x="2" of the
        // first cell in topRowLayout().
        QCOMPARE(s.cellRect(0, 6).left(), 572);
        QCOMPARE(s.cellRect(0, 6).width(), 95);
        QCOMPARE(s.cellRect(1, 0).height(), 149);
    }
};

KX_TEST(TstCustomLayouts)
#include "tst_custom_layouts.moc"
