/*
 * Models a split-screen grid as one byte per cell and builds the table of layouts from it. At
 * construction the manager turns each table entry into a layout of one-cell panes, then applies
 * its merges, and owns the results as child objects. A layout answers from the byte array until
 * setCustomCells switches it to a list of custom cells; paneCount and panes follow that switch.
 * Callers reach layouts by table index or by wanted pane count.
 */
#include "liveview/panes/grid_layout.h"

#include <QGlobalStatic>

// Both dimensions are stored in 8 bits, so neither may exceed 255. Every cell starts as its own
// one-cell pane.
KXVideoScreenLayout::KXVideoScreenLayout(int rows, int cols, QObject *manager)
    : QObject(manager), m_rows(quint8(rows)), m_cols(quint8(cols)), m_cells(rows * cols, char(1))
{
}

quint8 KXVideoScreenLayout::cell(int row, int column) const
{
    // Returning 0 here lets mergeBlock treat a position outside the grid like a covered cell.
    if (row < 0 || column < 0 || row >= m_rows || column >= m_cols)
        return 0;
    return quint8(m_cells.at(row * m_cols + column));
}

void KXVideoScreenLayout::mergeBlock(int row, int column, int size)
{
    const int current = cell(row, column);
    // A live cell holds at least 1, so a size of 1 or less also ends here.
    if (current == 0 || current >= size || row + size > m_rows || column + size > m_cols)
        return;
    // Cells are taken from a copy, so a failure halfway through a ring leaves m_cells untouched.
    QByteArray copy = m_cells;
    auto take = [&](int r, int c) {
        char &b = copy.data()[r * m_cols + c];
        if (b != 1)
            return false;
        b = 0;
        return true;
    };
    // Ring by ring from the pane's present size: every cell of a ring must be a plain pane.
    for (int k = current; k < size; ++k) {
        // Growing a 2 x 2 pane at (0, 0) to 3 runs only k = 2: it takes (0,2), (2,0), (1,2),
        // (2,1), then the corner (2,2).
        for (int j = 0; j < k; ++j) {
            if (!take(row + j, column + k) || !take(row + k, column + j))
                return;
        }
        if (!take(row + k, column + k))
            return;
    }
    copy[row * m_cols + column] = char(size);
    m_cells = copy;
}

void KXVideoScreenLayout::gridSize(int &rows, int &cols) const
{
    rows = m_rows;
    cols = m_cols;
}

unsigned KXVideoScreenLayout::paneCount() const
{
    unsigned n = 0;
    if (m_custom) {
        for (const CustomScreenCell &c : m_customCells)
            n += c.value != 0 ? 1 : 0;
        return n;
    }
    for (char b : m_cells)
        n += b != 0 ? 1 : 0;
    return n;
}

void KXVideoScreenLayout::setCustomCells(const QList<CustomScreenCell> &cells, int rows, int cols)
{
    // The list is read row by row with the new column count, so cells and dimensions must be
    // replaced together.
    m_customCells = cells;
    m_rows = quint8(rows);
    m_cols = quint8(cols);
    m_custom = true;
}

const CustomScreenCell *KXVideoScreenLayout::customCell(int row, int column) const
{
    const int i = row * m_cols + column;
    // A list shorter than the grid is accepted: the cells past its end read as value 0 with spans
    // of 1, so panes skips them.
    if (row < 0 || column < 0 || row >= m_rows || column >= m_cols || i >= m_customCells.size())
        return nullptr;
    return &m_customCells.at(i);
}

int KXVideoScreenLayout::customCellValue(int row, int column) const
{
    const CustomScreenCell *c = customCell(row, column);
    return c ? c->value : 0;
}

int KXVideoScreenLayout::customCellRowSpan(int row, int column) const
{
    const CustomScreenCell *c = customCell(row, column);
    return c ? c->rowSpan : 1;
}

int KXVideoScreenLayout::customCellColumnSpan(int row, int column) const
{
    const CustomScreenCell *c = customCell(row, column);
    return c ? c->columnSpan : 1;
}

QList<GridPane> KXVideoScreenLayout::panes() const
{
    QList<GridPane> out;
    for (int r = 0; r < m_rows; ++r) {
        for (int c = 0; c < m_cols; ++c) {
            const int value = m_custom ? customCellValue(r, c) : cell(r, c);
            if (value == 0)
                continue;
            // In a table layout the cell byte is itself the side of the square, so it serves as
            // both spans.
            GridPane p{r, c, value, value};
            if (m_custom) {
                // A span that runs past the grid (a hand-edited file) is cut to the grid.
                p.rowSpan = qBound(1, customCellRowSpan(r, c), m_rows - r);
                p.columnSpan = qBound(1, customCellColumnSpan(r, c), m_cols - c);
            }
            out << p;
        }
    }
    return out;
}

namespace {

struct LayoutSpec {
    int rows;
    int cols;
    QList<QList<int>> merges;  // (row, column, size)
};

// The layout table; the order is the stored layout index.
const QList<LayoutSpec> &layoutTable()
{
    // Each merge must fit its grid and hit only plain cells, because mergeBlock drops a bad one
    // silently. New entries before index 21 would shift the custom placeholders away from
    // kFirstCustom.
    static const QList<LayoutSpec> table = {
        {1, 1, {}},
        {2, 2, {}},
        {3, 3, {{0, 0, 2}}},
        {4, 4, {{0, 0, 3}}},
        {3, 3, {}},
        {4, 4, {{0, 0, 2}, {0, 2, 2}}},
        {5, 5, {{0, 0, 4}}},
        {4, 4, {{1, 1, 2}}},
        {5, 5, {{0, 0, 2}, {0, 2, 2}, {2, 0, 2}, {2, 2, 2}}},
        {5, 5, {{0, 0, 3}, {0, 3, 2}}},
        {4, 4, {}},
        {5, 5, {{0, 0, 3}}},
        {5, 5, {{0, 0, 2}, {0, 2, 2}}},
        {5, 5, {{0, 0, 2}}},
        {5, 5, {}},
        {7, 7, {{0, 0, 2}, {0, 2, 2}, {2, 0, 2}, {2, 2, 3}}},
        {6, 8, {}},
        {8, 8, {}},
        {12, 12, {{0, 0, 3}, {0, 3, 3}}},
        {5, 7, {}},
        {7, 8, {}},
        // Placeholders of the five custom layouts.
        {3, 3, {}},
        {4, 4, {}},
        {5, 5, {}},
        {6, 6, {}},
        {7, 7, {}},
    };
    return table;
}

}  // namespace

KXVideoScreenLayoutManager::KXVideoScreenLayoutManager(QObject *parent) : QObject(parent)
{
    for (const LayoutSpec &spec : layoutTable()) {
        auto *layout = new KXVideoScreenLayout(spec.rows, spec.cols, this);
        for (const QList<int> &m : spec.merges)
            layout->mergeBlock(m.at(0), m.at(1), m.at(2));
        m_layouts << layout;
    }
}

Q_GLOBAL_STATIC(KXVideoScreenLayoutManager, processLayouts)

KXVideoScreenLayoutManager *KXVideoScreenLayoutManager::instance()
{
    // The manager is built on first use. The check keeps code that runs late during exit from
    // reaching a destroyed object.
    return processLayouts.isDestroyed() ? nullptr : processLayouts();
}

int KXVideoScreenLayoutManager::layoutCount() const
{
    return m_layouts.size();
}

KXVideoScreenLayout *KXVideoScreenLayoutManager::layoutAt(int index) const
{
    return index >= 0 && index < m_layouts.size() ? m_layouts.at(index) : nullptr;
}

int KXVideoScreenLayoutManager::indexOf(const KXVideoScreenLayout *layout) const
{
    for (int i = 0; i < m_layouts.size(); ++i) {
        // Identity is compared, not shape, since several entries share the same grid.
        if (m_layouts.at(i) == layout)
            return i;
    }
    return -1;
}

int KXVideoScreenLayoutManager::layoutForPaneCount(int panes) const
{
    int best = -1;
    for (int i = 0; i < kFirstCustom; ++i) {
        const int n = int(m_layouts.at(i)->paneCount());
        // The smallest sufficient count wins, and the strict comparison keeps the lower index on a
        // tie. For 33 panes, index 16 with 48 is found first, then index 19 with 35 replaces it.
        if (n >= panes && (best < 0 || n < int(m_layouts.at(best)->paneCount())))
            best = i;
    }
    // Index 18 is the 12 x 12 grid with two 3 x 3 panes: 144 - 16 = 128 panes, the most in the
    // predefined part.
    return best < 0 ? 18 : best;
}
