// Custom layouts: the user's own grids of 3 x 3 to 8 x 8 cells with merged blocks, kept in
// "screen.xml" in the user's data folder. A record is a kxCustomScreen (the same class is the
// layout editor's canvas); records live in customScreenList for the whole run.
#pragma once

#include "liveview/panes/grid_layout.h"

#include <QList>
#include <QPixmap>
#include <QPoint>
#include <QString>
#include <QWidget>

// One merged block of a custom layout.
struct CustomScreenMerge {
    QRect rect;
    QList<int> coveredCells;
    int SelRect_left_top = 0;
    int SelRect_right_bottom = 0;
};

class kxCustomScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMinCells = 3;
    static constexpr int kMaxCells = 8;

    explicit kxCustomScreen(QWidget *parent = nullptr);

    void gridSize(int &rows, int &cols) const;
    void resizePicture();
    void rebuildGrid();
    void repaintGrid(int spanCell);
    void loadLayout(QList<CustomScreenCell> cells, QString name, int rows, int cols,
                    QList<CustomScreenMerge> merges);

    QString name() const { return m_name; }
    const QList<CustomScreenCell> &cells() const { return m_cells; }
    const QList<CustomScreenMerge> &merges() const { return m_merges; }
    const QPixmap &picture() const { return m_picture; }
    // The rectangle of cell (row, column) on the picture.
    QRect cellRect(int row, int column) const;

    // Editing (the layout editor's canvas). A drag over the cells selects the block of cells
    // between the cell under the press and the cell under the release, in any direction; a press
    // in the frame takes the nearest cell.
    bool hasSelection() const { return selectionTopLeft != selectionBottomRight; }
    // The selected block as first and last cell index; false without a selection.
    bool selectedCells(int *first, int *last) const;
    // Selects the block from cell (row0, col0) to cell (row1, col1), as a drag between them does.
    void selectCells(int row0, int col0, int row1, int col1);
    // Merges the selected block into one pane; blocks it touches are dissolved first.
    void mergeSelection();
    // Dissolves the merged blocks the selection touches.
    void unmergeSelection();
    // Dissolves the merged blocks that share a cell with the block from cell first to cell last.
    void unmergeBlocksIn(int first, int last);
    // A plain grid of (base + 3) x (base + 3) cells.
    void resetGrid(int base);

    // Editor state (the editor's mouse handling sets these).
    QPoint pressPoint;
    QPoint movePoint;
    QPoint selectionTopLeft;
    QPoint selectionBottomRight;
    bool pressed = false;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // The row and column of the cell under a point of the picture (the nearest cell outside).
    void cellAt(const QPoint &point, int *row, int *column) const;
    void clearSelection();

    void drawFrame(QPainter &painter) const;
    void drawEdges(QPainter &painter, bool dashedMerges) const;

    int m_cols = 3;
    int m_rows = 3;
    QString m_name;
    QList<CustomScreenCell> m_cells;
    QList<CustomScreenMerge> m_merges;
    QPixmap m_picture;
    int m_selFirst = -1;
    int m_selLast = -1;
};

// The process-wide list of custom layout records (position k is layout slot 21 + k).
QList<kxCustomScreen *> &customScreenList();

// Where the custom layouts are kept.
QString customLayoutsPath();
// Reads the file into customScreenList and slots 21 to 25 of the process-wide manager. A missing
// or empty file loads nothing; a file that is not a valid layout file is refused as a whole with a
// message in *error (false) and changes nothing.
bool loadCustomLayouts(QString *error = nullptr);
// Writes customScreenList to the file, replacing it only once the new text is complete; false (and
// the old file kept) when it can not be written.
bool saveCustomLayouts(QString *error = nullptr);
