/*
 * Checks the layout model without showing a window: the table of 26 built-in layouts, the merging
 * of cells into larger square panes, and custom cells. A layout answers through cell(), which
 * gives the side of the pane starting at a position, and through panes(), which lists the panes
 * with their place and span. Most checks run on a private KXVideoScreenLayoutManager, so nothing
 * done to its layouts reaches the shared instance().
 */
#include "kx_test.h"

#include "liveview/panes/grid_layout.h"

class TstGridLayouts : public QObject {
    Q_OBJECT

private slots:
    void tableOfLayouts_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("cols");
        QTest::addColumn<int>("panes");
        // Index, rows, columns, panes. A merged pane counts once for the cells it takes: index 7
        // has 4 x 4 = 16 cells and one 2 x 2 pane, so 16 - 4 + 1 = 13. Slots 21 to 25 are
        // undivided grids from 3 x 3 to 7 x 7.
        const int table[][4] = {
            {0, 1, 1, 1},      {1, 2, 2, 4},   {2, 3, 3, 6},   {3, 4, 4, 8},   {4, 3, 3, 9},   {5, 4, 4, 10},
            {6, 5, 5, 10},     {7, 4, 4, 13},  {8, 5, 5, 13},  {9, 5, 5, 14},  {10, 4, 4, 16}, {11, 5, 5, 17},
            {12, 5, 5, 19},    {13, 5, 5, 22}, {14, 5, 5, 25}, {15, 7, 7, 32}, {16, 6, 8, 48}, {17, 8, 8, 64},
            {18, 12, 12, 128}, {19, 5, 7, 35}, {20, 7, 8, 56}, {21, 3, 3, 9},  {22, 4, 4, 16}, {23, 5, 5, 25},
            {24, 6, 6, 36},    {25, 7, 7, 49}};
        for (const auto &row : table)
            QTest::addRow("index %d", row[0]) << row[0] << row[1] << row[2] << row[3];
    }
    void tableOfLayouts()
    {
        QFETCH(int, index);
        QFETCH(int, rows);
        QFETCH(int, cols);
        QFETCH(int, panes);
        QCOMPARE(KXVideoScreenLayoutManager::instance()->layoutCount(), 26);
        // A private manager, as a playback page builds: its custom slots keep their placeholders.
        KXVideoScreenLayoutManager m;
        QCOMPARE(m.layoutCount(), 26);
        KXVideoScreenLayout *l = m.layoutAt(index);
        QVERIFY(l);
        int r = 0;
        int c = 0;
        l->gridSize(r, c);
        QCOMPARE(r, rows);
        QCOMPARE(c, cols);
        QCOMPARE(int(l->paneCount()), panes);
        // The panes a grid places cover every cell exactly once.
        QVector<int> covered(rows * cols, 0);
        // Counts per cell, numbered row by row. A gap would leave a 0 and an overlap a 2, and
        // either breaks the comparison with a vector of ones, even when the number of panes is
        // right.
        for (const GridPane &p : l->panes()) {
            for (int y = p.row; y < p.row + p.rowSpan; ++y) {
                for (int x = p.column; x < p.column + p.columnSpan; ++x)
                    ++covered[y * cols + x];
            }
        }
        QCOMPARE(covered, QVector<int>(rows * cols, 1));
    }

    void cellsAndWalkOrder()
    {
        KXVideoScreenLayoutManager m;
        QCOMPARE(int(m.layoutAt(18)->cell(0, 0)), 3);
        // A 2 x 2 layout has no row 2 and no row -1. Positions outside the grid give 0, the same
        // answer as a cell covered by a merged pane.
        QCOMPARE(int(m.layoutAt(1)->cell(2, 0)), 0);
        QCOMPARE(int(m.layoutAt(1)->cell(-1, 0)), 0);
        // Index 7: row 0, then (1,0), the 2 x 2 pane at (1,1), (1,3), (2,0), (2,3), row 3.
        const QList<GridPane> panes = m.layoutAt(7)->panes();
        QCOMPARE(panes.size(), 13);
        QCOMPARE(panes.at(4).row, 1);
        QCOMPARE(panes.at(4).column, 0);
        QCOMPARE(panes.at(5).column, 1);
        QCOMPARE(panes.at(5).rowSpan, 2);
        QCOMPARE(panes.at(6).column, 3);
        QCOMPARE(panes.at(7).row, 2);
        QCOMPARE(panes.at(8).column, 3);
    }

    void mergeBlock_data()
    {
        // Each merge is row, column and size, applied in turn to a 4 x 4 grid; row and column then
        // name the cell to check. A size of 2 leaves 16 - 4 + 1 = 13 panes, a size of 3 leaves 16
        // - 9 + 1 = 8.
        QTest::addColumn<QList<QList<int>>>("merges");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("expectedTopLeft");
        QTest::addColumn<int>("panes");
        QTest::newRow("plain merge") << QList<QList<int>>{{0, 0, 2}} << 0 << 0 << 2 << 13;
        QTest::newRow("grows a merged pane") << QList<QList<int>>{{0, 0, 2}, {0, 0, 3}} << 0 << 0 << 3 << 8;
        QTest::newRow("covered cell refused") << QList<QList<int>>{{0, 0, 2}, {1, 1, 2}} << 1 << 1 << 0 << 13;
        QTest::newRow("smaller size refused") << QList<QList<int>>{{0, 0, 3}, {0, 0, 2}} << 0 << 0 << 3 << 8;
        // From (3,3) a size of 2 would need row 4, but the last row is 3, so the cell keeps its 1
        // and the 16 panes remain.
        QTest::newRow("past the grid refused") << QList<QList<int>>{{3, 3, 2}} << 3 << 3 << 1 << 16;
        // The block from (1,1) would take in (2,2), where another merged pane starts. The 13 panes
        // are those left by the first merge.
        QTest::newRow("meets another merged pane")
            << QList<QList<int>>{{2, 2, 2}, {1, 1, 2}} << 1 << 1 << 1 << 13;
    }
    void mergeBlock()
    {
        QFETCH(QList<QList<int>>, merges);
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(int, expectedTopLeft);
        QFETCH(int, panes);
        KXVideoScreenLayoutManager m;
        KXVideoScreenLayout l(4, 4, &m);
        for (const QList<int> &merge : merges)
            l.mergeBlock(merge.at(0), merge.at(1), merge.at(2));
        QCOMPARE(int(l.cell(row, column)), expectedTopLeft);
        QCOMPARE(int(l.paneCount()), panes);
        if (QTest::currentDataTag() == QByteArray("meets another merged pane")) {
            // The cells examined before the failing corner stay as they were.
            QCOMPARE(int(l.cell(1, 2)), 1);
            QCOMPARE(int(l.cell(2, 1)), 1);
        }
    }

    void customCellsSpanTheirBlocks()
    {
        KXVideoScreenLayoutManager m;
        KXVideoScreenLayout *l = m.layoutAt(21);
        QList<CustomScreenCell> cells;
        for (int i = 0; i < 9; ++i)
            cells << CustomScreenCell();
        // Cell 0 spans two rows of three, cells 0 to 5, so 1 to 5 get value 0 as covered. Cells 6
        // to 8 stay single, which makes 1 + 3 = 4 panes, and the second pane starts in row 2.
        cells[0].rowSpan = 2;
        cells[0].columnSpan = 3;
        for (int i : {1, 2, 3, 4, 5})
            cells[i].value = 0;
        l->setCustomCells(cells, 3, 3);
        QVERIFY(l->isCustom());
        QCOMPARE(int(l->paneCount()), 4);
        const QList<GridPane> panes = l->panes();
        QCOMPARE(panes.first().rowSpan, 2);
        QCOMPARE(panes.first().columnSpan, 3);
        QCOMPARE(panes.at(1).row, 2);
    }
};

KX_TEST(TstGridLayouts)
#include "tst_grid_layouts.moc"
