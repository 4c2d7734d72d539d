#include "liveview/panes/custom_screen.h"

#include "app/model_app_config.h"

#include <QDebug>
#include <QDomDocument>
#include <QFile>
#include <QPainter>
#include <QSaveFile>
#include <QTextStream>

namespace {

const QColor kGridColour(175, 188, 195);

QPen gridPen(bool dashed)
{
    QPen pen(kGridColour, 2);
    if (dashed)
        pen.setDashPattern({5, 3, 5, 3});
    return pen;
}

}  // namespace

kxCustomScreen::kxCustomScreen(QWidget *parent) : QWidget(parent)
{
    setFixedSize(670, 450);
}

void kxCustomScreen::gridSize(int &rows, int &cols) const
{
    rows = m_rows;
    cols = m_cols;
}

void kxCustomScreen::resizePicture()
{
    m_picture = QPixmap(size());
    qDebug() << "Size =" << size();
}

QRect kxCustomScreen::cellRect(int row, int column) const
{
    const float cw = float(m_picture.width() - 4) / float(m_cols);
    const float rh = float(m_picture.height() - 4) / float(m_rows);
    return QRect(int(2 + column * cw), int(2 + row * rh), int(cw + 0.5f), int(rh + 0.5f));
}

void kxCustomScreen::drawFrame(QPainter &painter) const
{
    painter.fillRect(m_picture.rect(), Qt::black);
    painter.setPen(gridPen(false));
    painter.drawRect(QRect(2, 2, m_picture.width() - 4, m_picture.height() - 4));
}

// Each cell's right and bottom edge inside the grid; with dashedMerges the edges that lie inside a
// merged block are dashed.
void kxCustomScreen::drawEdges(QPainter &painter, bool dashedMerges) const
{
    const float cw = float(m_picture.width() - 4) / float(m_cols);
    const float rh = float(m_picture.height() - 4) / float(m_rows);
    for (int r = 0; r < m_rows; ++r) {
        for (int c = 0; c < m_cols; ++c) {
            const int i = r * m_cols + c;
            const bool inCells = dashedMerges && i < m_cells.size();
            if (c + 1 < m_cols) {
                painter.setPen(gridPen(inCells && m_cells.at(i).right_line != 0));
                painter.drawLine(int(2 + (c + 1) * cw), int(2 + r * rh), int(2 + (c + 1) * cw),
                                 int(2 + (r + 1) * rh));
            }
            if (r + 1 < m_rows) {
                painter.setPen(gridPen(inCells && m_cells.at(i).buttom_line != 0));
                painter.drawLine(int(2 + c * cw), int(2 + (r + 1) * rh), int(2 + (c + 1) * cw),
                                 int(2 + (r + 1) * rh));
            }
        }
    }
}

void kxCustomScreen::rebuildGrid()
{
    m_cells.clear();
    if (m_picture.isNull())
        resizePicture();
    QPainter painter(&m_picture);
    drawFrame(painter);
    drawEdges(painter, false);
    for (int r = 0; r < m_rows; ++r) {
        for (int c = 0; c < m_cols; ++c) {
            CustomScreenCell cell;
            cell.rect = cellRect(r, c);
            m_cells << cell;
        }
    }
}

void kxCustomScreen::repaintGrid(int spanCell)
{
    if (m_picture.isNull())
        resizePicture();
    {
        QPainter painter(&m_picture);
        drawFrame(painter);
        drawEdges(painter, true);
    }
    if (selectionTopLeft != selectionBottomRight && spanCell >= 0 && spanCell < m_cells.size()) {
        const float cw = float(m_picture.width() - 4) / float(m_cols);
        const float rh = float(m_picture.height() - 4) / float(m_rows);
        const QRect s(selectionTopLeft, selectionBottomRight);
        m_cells[spanCell].rowSpan = int(s.height() / rh + 0.5f);
        m_cells[spanCell].columnSpan = int(s.width() / cw + 0.5f);
    }
}

void kxCustomScreen::loadLayout(QList<CustomScreenCell> cells, QString name, int rows, int cols,
                                QList<CustomScreenMerge> merges)
{
    m_name = name;
    m_rows = rows;
    m_cols = cols;
    clearSelection();
    rebuildGrid();
    m_merges.clear();
    for (int i = 0; i < m_cells.size() && i < cells.size(); ++i) {
        CustomScreenCell &c = m_cells[i];
        c.value = cells.at(i).value;
        c.rowSpan = cells.at(i).rowSpan;
        c.columnSpan = cells.at(i).columnSpan;
        c.right_line = cells.at(i).right_line;
        c.buttom_line = cells.at(i).buttom_line;
    }
    for (const CustomScreenMerge &given : merges) {
        const int a = given.SelRect_left_top;
        const int b = given.SelRect_right_bottom;
        if (a < 0 || b < 0 || a >= m_cells.size() || b >= m_cells.size())
            continue;
        CustomScreenMerge m;
        m.SelRect_left_top = a;
        m.SelRect_right_bottom = b;
        m.rect = QRect(m_cells.at(a).rect.topLeft(), m_cells.at(b).rect.bottomRight());
        for (int j = a / cols; j <= b / cols; ++j) {
            for (int k = a % cols; k <= b % cols; ++k)
                m.coveredCells << k + j * cols;
        }
        m_merges << m;
    }
    pressed = false;
    repaintGrid(-1);
    update();
}

QList<kxCustomScreen *> &customScreenList()
{
    static QList<kxCustomScreen *> list;
    return list;
}

QString customLayoutsPath()
{
    return Model_AppConfig::dataFolder() + QStringLiteral("/screen.xml");
}

namespace {

// One layout as the file gives it, checked before anything is taken over.
struct FileLayout {
    QString name;
    int rows = 0;
    int cols = 0;
    QList<CustomScreenCell> cells;
    QList<CustomScreenMerge> merges;
};

int intAttribute(const QDomElement &e, const char *name)
{
    return e.attribute(QLatin1String(name)).toInt();
}

// The problem of a layout, or an empty text when it is sound.
QString checkLayout(const FileLayout &l)
{
    if (l.rows < kxCustomScreen::kMinCells || l.rows > kxCustomScreen::kMaxCells ||
        l.cols < kxCustomScreen::kMinCells || l.cols > kxCustomScreen::kMaxCells)
        return QStringLiteral("layout \"%1\" has %2 x %3 cells (3 to 8 each way)")
            .arg(l.name)
            .arg(l.rows)
            .arg(l.cols);
    const int n = l.rows * l.cols;
    if (l.cells.size() != n)
        return QStringLiteral("layout \"%1\" lists %2 cells, not %3").arg(l.name).arg(l.cells.size()).arg(n);
    for (int i = 0; i < n; ++i) {
        const CustomScreenCell &c = l.cells.at(i);
        const int r = i / l.cols;
        const int col = i % l.cols;
        // Compared as room left, so a huge span cannot wrap round past the test.
        if (c.value != 0 &&
            (c.rowSpan < 1 || c.columnSpan < 1 || c.rowSpan > l.rows - r || c.columnSpan > l.cols - col))
            return QStringLiteral("layout \"%1\": cell %2 spans past the grid").arg(l.name).arg(i);
    }
    for (const CustomScreenMerge &m : l.merges) {
        const int a = m.SelRect_left_top;
        const int b = m.SelRect_right_bottom;
        if (a < 0 || b < 0 || a >= n || b >= n || a / l.cols > b / l.cols || a % l.cols > b % l.cols)
            return QStringLiteral("layout \"%1\": merged block %2..%3 is not inside the grid")
                .arg(l.name)
                .arg(a)
                .arg(b);
    }
    return QString();
}

FileLayout readLayout(const QDomElement &screen)
{
    FileLayout l;
    l.name = screen.attribute(QStringLiteral("name"));
    l.rows = intAttribute(screen, "row");
    l.cols = intAttribute(screen, "colum");
    for (QDomNode n = screen.firstChild(); !n.isNull(); n = n.nextSibling()) {
        const QDomElement e = n.toElement();
        if (e.tagName() == QLatin1String("elementScreen")) {
            CustomScreenCell c;
            c.value = intAttribute(e, "value");
            c.rowSpan = intAttribute(e, "rowSpan");
            c.columnSpan = intAttribute(e, "columnSpan");
            c.right_line = intAttribute(e, "right_line");
            c.buttom_line = intAttribute(e, "buttom_line");
            c.rect = QRect(intAttribute(e, "Rect_x"), intAttribute(e, "Rect_y"), intAttribute(e, "Rect_w"),
                           intAttribute(e, "Rect_h"));
            l.cells << c;
        } else if (e.tagName() == QLatin1String("elementSelScreen")) {
            CustomScreenMerge m;
            m.SelRect_left_top = intAttribute(e, "SelRect_left_top");
            m.SelRect_right_bottom = intAttribute(e, "SelRect_right_bottom");
            l.merges << m;
        }
    }
    return l;
}

bool fail(QString *error, const QString &text)
{
    qWarning().noquote() << "custom layouts:" << text;
    if (error)
        *error = text;
    return false;
}

}  // namespace

bool loadCustomLayouts(QString *error)
{
    QFile file(customLayoutsPath());
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return fail(error, QStringLiteral("%1 can not be read: %2").arg(file.fileName(), file.errorString()));
    const QByteArray text = file.readAll();
    if (text.trimmed().isEmpty())
        return true;
    QDomDocument doc;
    QString message;
    int line = 0;
    if (!doc.setContent(text, true, &message, &line))
        return fail(
            error,
            QStringLiteral("%1 is not valid XML (line %2: %3)").arg(file.fileName()).arg(line).arg(message));
    QList<FileLayout> layouts;
    for (QDomNode n = doc.documentElement().firstChild(); !n.isNull(); n = n.nextSibling()) {
        const QDomElement e = n.toElement();
        if (e.tagName() != QLatin1String("screenName"))
            continue;
        layouts << readLayout(e);
        const QString problem = checkLayout(layouts.last());
        if (!problem.isEmpty())
            return fail(error, QStringLiteral("%1: %2").arg(file.fileName(), problem));
    }
    KXVideoScreenLayoutManager *manager = KXVideoScreenLayoutManager::instance();
    for (int k = 0; k < layouts.size(); ++k) {
        const FileLayout &l = layouts.at(k);
        auto *record = new kxCustomScreen;
        record->resizePicture();
        record->loadLayout(l.cells, l.name, l.rows, l.cols, l.merges);
        customScreenList() << record;
        if (k < KXVideoScreenLayoutManager::kCustomCount && manager)
            manager->layoutAt(KXVideoScreenLayoutManager::kFirstCustom + k)
                ->setCustomCells(l.cells, l.rows, l.cols);
    }
    return true;
}

bool saveCustomLayouts(QString *error)
{
    QDomDocument doc;
    QDomElement root = doc.createElement(QStringLiteral("customScreenConfig"));
    for (int k = 0; k < customScreenList().size(); ++k) {
        const kxCustomScreen *record = customScreenList().at(k);
        if (k == 0)
            doc.appendChild(root);
        int rows = 0;
        int cols = 0;
        record->gridSize(rows, cols);
        QDomElement screen = doc.createElement(QStringLiteral("screenName"));
        screen.setAttribute(QStringLiteral("name"), record->name());
        screen.setAttribute(QStringLiteral("row"), rows);
        screen.setAttribute(QStringLiteral("colum"), cols);
        for (const CustomScreenCell &c : record->cells()) {
            QDomElement e = doc.createElement(QStringLiteral("elementScreen"));
            e.setAttribute(QStringLiteral("value"), c.value);
            e.setAttribute(QStringLiteral("rowSpan"), c.rowSpan);
            e.setAttribute(QStringLiteral("columnSpan"), c.columnSpan);
            e.setAttribute(QStringLiteral("right_line"), c.right_line);
            e.setAttribute(QStringLiteral("buttom_line"), c.buttom_line);
            e.setAttribute(QStringLiteral("Rect_x"), c.rect.left());
            e.setAttribute(QStringLiteral("Rect_y"), c.rect.top());
            e.setAttribute(QStringLiteral("Rect_w"), c.rect.right() - c.rect.left() + 1);
            e.setAttribute(QStringLiteral("Rect_h"), c.rect.bottom() - c.rect.top() + 1);
            screen.appendChild(e);
        }
        for (const CustomScreenMerge &m : record->merges()) {
            QDomElement e = doc.createElement(QStringLiteral("elementSelScreen"));
            e.setAttribute(QStringLiteral("SelRect_left_top"), m.SelRect_left_top);
            e.setAttribute(QStringLiteral("SelRect_right_bottom"), m.SelRect_right_bottom);
            screen.appendChild(e);
        }
        root.appendChild(screen);
    }
    QSaveFile file(customLayoutsPath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return fail(error,
                    QStringLiteral("%1 can not be written: %2").arg(file.fileName(), file.errorString()));
    {
        QTextStream stream(&file);
        stream.setCodec("UTF-8");
        doc.normalize();
        // No XML declaration: the file is plain UTF-8 text as older versions read it.
        stream << doc.toString(4);
    }
    if (!file.commit())
        return fail(error,
                    QStringLiteral("%1 can not be written: %2").arg(file.fileName(), file.errorString()));
    return true;
}
