// Split-screen layouts: a grid of equal cells in which every pane covers a rectangular block. The
// process-wide manager holds the fixed table of 26 layouts that the program names by index
// (saved views and the window state store the index, so the table's order is a stored format).
#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QRect>

// One cell of a custom layout (also the record of the layout editor and of screen.xml).
struct CustomScreenCell {
    int value = 1;  // 1: top-left cell of a pane; 0: covered by a merged pane
    int rowSpan = 1;
    int columnSpan = 1;
    int right_line = 0;   // the right edge lies inside a merged pane
    int buttom_line = 0;  // the bottom edge lies inside a merged pane
    QRect rect;           // the cell on the editor's picture (inclusive corners)
};

// One pane of a layout as a grid places it.
struct GridPane {
    int row = 0;
    int column = 0;
    int rowSpan = 1;
    int columnSpan = 1;
};

class KXVideoScreenLayout : public QObject {
    Q_OBJECT
public:
    KXVideoScreenLayout(int rows, int cols, QObject *manager);

    // The cell byte: 1 a one-cell pane, n > 1 the top-left cell of an n x n pane, 0 covered (and
    // 0 outside the grid).
    quint8 cell(int row, int column) const;
    // Grows the square pane at (row, column) to size x size; leaves the layout unchanged when the
    // block is covered, already that large, runs past the grid or meets another merged pane.
    void mergeBlock(int row, int column, int size);
    void gridSize(int &rows, int &cols) const;
    int rows() const { return m_rows; }
    int cols() const { return m_cols; }
    unsigned paneCount() const;
    void setCustomCells(const QList<CustomScreenCell> &cells, int rows, int cols);
    bool isCustom() const { return m_custom; }
    int customCellValue(int row, int column) const;
    int customCellRowSpan(int row, int column) const;
    int customCellColumnSpan(int row, int column) const;
    // The panes in walk order (row by row, left to right): what every grid places.
    QList<GridPane> panes() const;

private:
    const CustomScreenCell *customCell(int row, int column) const;

    quint8 m_rows;
    quint8 m_cols;
    QByteArray m_cells;
    QList<CustomScreenCell> m_customCells;
    bool m_custom = false;
};

class KXVideoScreenLayoutManager : public QObject {
    Q_OBJECT
public:
    // Indexes other parts of the program name directly.
    static constexpr int kSinglePane = 0;
    static constexpr int kFirstCustom = 21;
    static constexpr int kCustomCount = 5;

    explicit KXVideoScreenLayoutManager(QObject *parent = nullptr);

    // The process-wide manager (null once destroyed at exit).
    static KXVideoScreenLayoutManager *instance();
    int layoutCount() const;
    KXVideoScreenLayout *layoutAt(int index) const;
    // The index of a layout of this manager, -1 when it is not one.
    int indexOf(const KXVideoScreenLayout *layout) const;
    // The first predefined layout with at least that many panes (the largest when none has).
    int layoutForPaneCount(int panes) const;

private:
    QList<KXVideoScreenLayout *> m_layouts;
};
