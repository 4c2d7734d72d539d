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

    // Editor state (the editor's mouse handling sets these).
    QPoint pressPoint;
    QPoint movePoint;
    QPoint selectionTopLeft;
    QPoint selectionBottomRight;
    bool pressed = false;

private:
    void drawFrame(QPainter &painter) const;
    void drawEdges(QPainter &painter, bool dashedMerges) const;

    int m_cols = 3;
    int m_rows = 3;
    QString m_name;
    QList<CustomScreenCell> m_cells;
    QList<CustomScreenMerge> m_merges;
    QPixmap m_picture;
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
