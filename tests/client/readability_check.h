// The readability check of a shown window: for every visible text of a widget, the contrast of the
// text against what is behind it, measured on the rendered picture, and whether the text fits in
// the room the widget gives it.
#pragma once

#include <QAbstractButton>
#include <QAbstractItemDelegate>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QColor>
#include <QHash>
#include <QHeaderView>
#include <QImage>
#include <QItemDelegate>
#include <QStyledItemDelegate>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QStyle>
#include <QStyleOption>
#include <QStyleOptionViewItem>
#include <QTabBar>
#include <QTest>
#include <QTextDocument>
#include <QToolButton>
#include <QTableView>
#include <QTreeView>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <functional>
#include <typeinfo>
#include <vector>

#include "window_pixels.h"

namespace readability {

// WCAG 2 relative luminance of an sRGB colour.
inline double luminance(const QColor &c)
{
    const auto channel = [](int v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

inline double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a), lb = luminance(b);
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

// The two colours a text area is made of: the one that covers most of it (what is behind the text)
// and the most common one clearly apart from it (the text's own colour; anti-aliased edges spread
// over many shades, the glyphs' cores share one). valid is false where nothing stands apart.
struct Colours {
    QColor background;
    QColor text;
    bool valid = false;
};

inline Colours dominantColours(const QImage &picture, const QRect &area)
{
    Colours out;
    const QRect r = area & picture.rect();
    if (r.isEmpty())
        return out;
    // Shades quantised to 32 levels a channel; each bin keeps its count and its colour sum.
    struct Bin {
        int count = 0;
        qint64 r = 0, g = 0, b = 0;
        QColor mean() const { return QColor(int(r / count), int(g / count), int(b / count)); }
    };
    QHash<int, Bin> bins;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(picture.constScanLine(y));
        for (int x = r.left(); x <= r.right(); ++x) {
            const QRgb p = line[x];
            const int key = (qRed(p) >> 3) << 10 | (qGreen(p) >> 3) << 5 | (qBlue(p) >> 3);
            Bin &bin = bins[key];
            ++bin.count;
            bin.r += qRed(p);
            bin.g += qGreen(p);
            bin.b += qBlue(p);
        }
    }
    int best = -1;
    for (auto it = bins.cbegin(); it != bins.cend(); ++it)
        if (best < 0 || it.value().count > bins.value(best).count)
            best = it.key();
    out.background = bins.value(best).mean();
    // The text: the pixels that stand out most from the background, a tenth of those clearly apart
    // from it (at least three): the glyphs' cores. Small glyphs spread their cores over several
    // neighbouring shades, so single shades are not counted; lines and frames in the area are
    // rarer than the stems of the text. Nothing clearly apart measures about 1:1, as the eye sees it.
    struct Shade {
        double contrast;
        int count;
        QColor colour;
    };
    std::vector<Shade> shades;
    int apart = 0;
    for (auto it = bins.cbegin(); it != bins.cend(); ++it) {
        const double c = contrast(it.value().mean(), out.background);
        if (it.key() == best || c < 1.25)
            continue;
        shades.push_back({c, it.value().count, it.value().mean()});
        apart += it.value().count;
    }
    std::sort(shades.begin(), shades.end(),
              [](const Shade &a, const Shade &b) { return a.contrast > b.contrast; });
    const int wanted = qMax(3, apart / 10);
    int taken = 0;
    double red = 0, green = 0, blue = 0;
    for (const Shade &shade : shades) {
        const int n = qMin(shade.count, wanted - taken);
        red += double(shade.colour.red()) * n;
        green += double(shade.colour.green()) * n;
        blue += double(shade.colour.blue()) * n;
        taken += n;
        if (taken >= wanted)
            break;
    }
    out.text = taken < qMin(3, apart) || taken == 0
                   ? out.background
                   : QColor(int(red / taken), int(green / taken), int(blue / taken));
    out.valid = true;
    return out;
}

// The plain text a widget shows, or "" for none.
inline QString shownText(const QWidget *w)
{
    // A tool button that shows only its icon draws no text.
    if (auto *tool = qobject_cast<const QToolButton *>(w)) {
        if (tool->toolButtonStyle() == Qt::ToolButtonIconOnly && !tool->icon().isNull())
            return QString();
    }
    if (auto *label = qobject_cast<const QLabel *>(w)) {
        if (label->pixmap(Qt::ReturnByValue).isNull() == false || label->movie())
            return QString();
        const QString text = label->text();
        if (Qt::mightBeRichText(text) || label->textFormat() == Qt::RichText) {
            QTextDocument doc;
            doc.setHtml(text);
            return doc.toPlainText().trimmed();
        }
        return text.trimmed();
    }
    if (auto *button = qobject_cast<const QAbstractButton *>(w))
        return button->text().trimmed().remove(QLatin1Char('&'));
    // A progress bar's percentage, drawn over its ground and its filled part.
    if (auto *bar = qobject_cast<const QProgressBar *>(w))
        return bar->isTextVisible() ? bar->text().trimmed() : QString();
    return QString();
}

// The room the widget gives its text (in its own coordinates) and the width the text needs there.
inline QRect textArea(const QWidget *w, int *needed)
{
    const QFontMetrics fm = w->fontMetrics();
    const QString text = shownText(w);
    int width = 0;
    for (const QString &line : text.split(QLatin1Char('\n')))
        width = qMax(width, fm.horizontalAdvance(line));
    *needed = width;
    if (auto *label = qobject_cast<const QLabel *>(w)) {
        const QRect room = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(),
                                                          -label->margin());
        if (label->wordWrap())
            *needed = 0;
        return room;
    }
    QRect room = w->rect().adjusted(2, 2, -2, -2);
    const QStyle *style = w->style();
    // A plain push button draws its text in the style's contents box: a style sheet's border and
    // padding leave the text less room than the frame shows (buttons that paint themselves are
    // measured by their frame).
    if (w->metaObject() == &QPushButton::staticMetaObject) {
        auto *push = static_cast<const QPushButton *>(w);
        QStyleOptionButton option;
        option.initFrom(push);
        option.text = push->text();
        option.icon = push->icon();
        option.iconSize = push->iconSize();
        const QRect contents = style->subElementRect(QStyle::SE_PushButtonContents, &option, w);
        if (contents.isValid() && contents.width() < room.width())
            *needed += room.width() - contents.width();
    }
    if (qobject_cast<const QCheckBox *>(w) || qobject_cast<const QRadioButton *>(w)) {
        // No frame: the box and its caption have the whole widget.
        room = w->rect();
        const bool check = qobject_cast<const QCheckBox *>(w) != nullptr;
        const int indicator =
            style->pixelMetric(check ? QStyle::PM_IndicatorWidth : QStyle::PM_ExclusiveIndicatorWidth,
                               nullptr, w) +
            style->pixelMetric(check ? QStyle::PM_CheckBoxLabelSpacing : QStyle::PM_RadioButtonLabelSpacing,
                               nullptr, w);
        *needed += indicator;
        return room;
    }
    if (auto *button = qobject_cast<const QAbstractButton *>(w)) {
        const auto *tool = qobject_cast<const QToolButton *>(w);
        const bool iconBeside =
            !button->icon().isNull() && (!tool || tool->toolButtonStyle() == Qt::ToolButtonTextBesideIcon);
        if (iconBeside)
            *needed += button->iconSize().width() + 4;
        if (tool && tool->toolButtonStyle() == Qt::ToolButtonTextUnderIcon && !button->icon().isNull())
            room.setTop(room.top() + button->iconSize().height());
    }
    return room;
}

// One text that cannot be read well: where, which widget, what it shows and why.
struct Fault {
    QString page;
    QString widget;
    QString text;
    QString problem;
    QString line() const { return QStringLiteral("%1 | %2 | \"%3\" | %4").arg(page, widget, text, problem); }
    // The fault without the texts and figures that change from run to run: page | widget | cut or
    // contrast.
    QString key() const
    {
        return QStringLiteral("%1 | %2 | %3")
            .arg(page, widget, problem.section(QLatin1Char(':'), 0, 0).section(QLatin1Char(' '), 0, 0));
    }
};

// The faults' lines, each once, also written to the log: a failure's message is cut after a few lines.
inline QStringList faultLines(const QList<Fault> &faults)
{
    QStringList lines;
    for (const Fault &fault : faults)
        lines << fault.line();
    lines.removeDuplicates();
    for (const QString &line : qAsConst(lines))
        qWarning().noquote() << line;
    return lines;
}

// What a road that found faults says.
inline QString faultReport(const QStringList &lines)
{
    return QStringLiteral("%1 texts are hard to read or cut:\n%2")
        .arg(lines.size())
        .arg(lines.join(QLatin1Char('\n')));
}

inline QString describe(const QWidget *w)
{
    QString path = QString::fromLatin1(w->metaObject()->className());
    if (!w->objectName().isEmpty())
        path += QLatin1Char('#') + w->objectName();
    return path;
}

// The widget is drawn where it stands: shown, with room, not covered by another widget of the window.
inline bool drawnInWindow(const QWidget *w, const QWidget *window)
{
    if (!w->isVisible() || w->width() < 4 || w->height() < 4 || w->visibleRegion().isEmpty())
        return false;
    const QPoint centre = w->mapTo(window, w->rect().center());
    const QWidget *top = window->childAt(centre);
    return top && (top == w || w->isAncestorOf(top));
}

// How far a check box's box or a radio button's dot stands out from what lies around it: the
// ground is the commonest colour of a 3 px ring around the indicator; the indicator's measure is the
// contrast that a quarter of its outline's length in pixels reaches against that ground (a border, a
// fill or a check mark all count). WCAG asks 3:1 of such a control's parts.
inline double indicatorContrast(const QImage &picture, const QRect &indicator, QColor *ground = nullptr)
{
    const QRect box = indicator & picture.rect();
    if (box.width() < 3 || box.height() < 3)
        return 21.0;
    const QRect outer = box.adjusted(-3, -3, 3, 3) & picture.rect();
    QHash<QRgb, int> counts;
    for (int y = outer.top(); y <= outer.bottom(); ++y)
        for (int x = outer.left(); x <= outer.right(); ++x)
            if (!box.contains(x, y))
                ++counts[picture.pixel(x, y) & 0xf8f8f8];
    QRgb commonest = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            commonest = it.key();
        }
    if (most <= 0)
        return 21.0;
    // The ring's mean colour of the commonest shade.
    qint64 r = 0, g = 0, b = 0;
    int n = 0;
    for (int y = outer.top(); y <= outer.bottom(); ++y)
        for (int x = outer.left(); x <= outer.right(); ++x) {
            const QRgb p = picture.pixel(x, y);
            if (!box.contains(x, y) && (p & 0xf8f8f8) == commonest) {
                r += qRed(p);
                g += qGreen(p);
                b += qBlue(p);
                ++n;
            }
        }
    const QColor around(int(r / n), int(g / n), int(b / n));
    if (ground)
        *ground = around;
    std::vector<double> inside;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            inside.push_back(contrast(picture.pixelColor(x, y), around));
    const size_t wanted = qMax<size_t>(3, size_t(box.width() + box.height()) / 2);
    if (inside.size() < wanted)
        return 21.0;
    std::nth_element(inside.begin(), inside.begin() + (wanted - 1), inside.end(), std::greater<double>());
    return inside[wanted - 1];
}

inline Fault indicatorFault(const QString &page, const QString &widget, const QString &text, double measured,
                            const QColor &ground, const QRect &where)
{
    return Fault{page, widget, text,
                 QStringLiteral("indicator contrast %1:1 against %2, in %3,%4 %5x%6 of the window")
                     .arg(measured, 0, 'f', 1)
                     .arg(ground.name())
                     .arg(where.x())
                     .arg(where.y())
                     .arg(where.width())
                     .arg(where.height())};
}

// The colour a model role gives (a brush or a colour), or an invalid colour.
inline QColor roleColour(const QModelIndex &index, int role)
{
    const QVariant value = index.data(role);
    if (value.canConvert<QBrush>() && value.userType() == qMetaTypeId<QBrush>()) {
        const QBrush brush = value.value<QBrush>();
        return brush.style() == Qt::NoBrush ? QColor() : brush.color();
    }
    if (value.userType() == qMetaTypeId<QColor>())
        return value.value<QColor>();
    return QColor();
}

// The cells of an item view the person sees: the model's text with its foreground and background
// roles, else the view's palette (the skin's style sheet sets it), must stand apart (4.5:1), and the
// text must fit in its cell.
inline void checkCells(QAbstractItemView *view, const QString &page, QList<Fault> &faults,
                       const QImage *picture = nullptr)
{
    QAbstractItemModel *model = view->model();
    if (!model)
        return;
    auto *tree = qobject_cast<QTreeView *>(view);
    const QRect seen = view->viewport()->rect();
    const QPalette palette = view->palette();
    const QFontMetrics fm(view->font());
    int walked = 0;
    std::function<void(const QModelIndex &)> walk = [&](const QModelIndex &parent) {
        const int rows = model->rowCount(parent);
        for (int row = 0; row < rows && walked < 2000; ++row) {
            for (int column = 0; column < model->columnCount(parent); ++column) {
                ++walked;
                const QModelIndex index = model->index(row, column, parent);
                const QRect cell = view->visualRect(index);
                // A row the person sees: its middle within the view's height and its start within the
                // view's width (a cell scrolled wholly out of view sideways is reached by scrolling).
                if (cell.isEmpty() || cell.center().y() < seen.top() || cell.center().y() > seen.bottom() ||
                    cell.left() > seen.right() - 4 || cell.right() < seen.left())
                    continue;
                const QString text = index.data(Qt::DisplayRole).toString().trimmed();
                // A check box the item shows stands out from the row (3:1), as drawn.
                if (picture && (index.flags() & Qt::ItemIsUserCheckable) &&
                    index.data(Qt::CheckStateRole).isValid()) {
                    QStyleOptionViewItem option;
                    option.initFrom(view->viewport());
                    option.rect = cell;
                    option.widget = view;
                    option.features |= QStyleOptionViewItem::HasCheckIndicator;
                    option.checkState = Qt::CheckState(index.data(Qt::CheckStateRole).toInt());
                    if (!text.isEmpty())
                        option.features |= QStyleOptionViewItem::HasDisplay;
                    option.text = text;
                    const QRect box =
                        view->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, view);
                    const qreal ratio = picture->devicePixelRatio();
                    const QRect inWindow(view->viewport()->mapTo(view->window(), box.topLeft()) * ratio,
                                         box.size() * ratio);
                    QColor ground;
                    const double measured = indicatorContrast(*picture, inWindow, &ground);
                    if (box.isValid() && seen.contains(box) && measured < 3.0)
                        faults << indicatorFault(page,
                                                 describe(view) + QStringLiteral("[check %1]").arg(column),
                                                 text, measured, ground, inWindow);
                }
                // A node that holds rows but shows no name leaves the person guessing what it is (an
                // icon alone does not name it).
                if (text.isEmpty() && column == 0 && model->hasChildren(index))
                    faults << Fault{page, describe(view) + QStringLiteral("[cell 0]"), QString(),
                                    QStringLiteral("unnamed: a node with rows shows no name")};
                if (text.isEmpty())
                    continue;
                const bool selected = view->selectionModel() && view->selectionModel()->isSelected(index);
                QColor ink = roleColour(index, Qt::ForegroundRole);
                QColor ground = roleColour(index, Qt::BackgroundRole);
                if (selected) {
                    ink = palette.color(QPalette::HighlightedText);
                    ground = palette.color(QPalette::Highlight);
                }
                if (!ink.isValid())
                    ink = palette.color(QPalette::Text);
                if (!ground.isValid() || ground.alpha() == 0) {
                    const bool alternate = view->alternatingRowColors() && row % 2 == 1;
                    ground = palette.color(alternate ? QPalette::AlternateBase : QPalette::Base);
                }
                // A cell its own delegate paints may ignore the model's colours and the palette: it is
                // measured as drawn.
                QAbstractItemDelegate *delegate = view->itemDelegate(index);
                // (By its type: a delegate without its own meta-object still paints its own way.)
                if (picture && delegate && typeid(*delegate) != typeid(QStyledItemDelegate) &&
                    typeid(*delegate) != typeid(QItemDelegate)) {
                    const QRect drawn = cell.adjusted(2, 1, -2, -1) & seen;
                    const qreal ratio = picture->devicePixelRatio();
                    const Colours colours = dominantColours(
                        *picture, QRect(view->viewport()->mapTo(view->window(), drawn.topLeft()) * ratio,
                                        drawn.size() * ratio));
                    if (colours.valid) {
                        ink = colours.text;
                        ground = colours.background;
                    }
                }
                const double measured = contrast(ink, ground);
                if ((index.flags() & Qt::ItemIsEnabled) && measured < 4.5)
                    faults << Fault{page, describe(view) + QStringLiteral("[cell %1]").arg(column), text,
                                    QStringLiteral("contrast %1:1, text %2 on %3")
                                        .arg(measured, 0, 'f', 1)
                                        .arg(ink.name(), ground.name())};
                // The width the cell's delegate asks for its icon, check box and whole text.
                QStyleOptionViewItem option;
                option.initFrom(view->viewport());
                option.font = view->font();
                option.fontMetrics = fm;
                const int small = view->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, view);
                option.decorationSize = view->iconSize().isValid() ? view->iconSize() : QSize(small, small);
                option.decorationPosition = QStyleOptionViewItem::Left;
                option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
                option.textElideMode = view->textElideMode();
                option.rect = cell;
                option.widget = view;
                const int needed = view->itemDelegate(index)->sizeHint(option, index).width();
                auto *table = qobject_cast<QTableView *>(view);
                auto *list = qobject_cast<QListView *>(view);
                const bool wraps = (tree && tree->wordWrap()) ||
                                   (table && table->wordWrap() && cell.height() >= 2 * fm.height()) ||
                                   (list && (list->wordWrap() || list->viewMode() == QListView::IconMode));
                if (!wraps && needed > cell.width() + 1) {
                    faults << Fault{
                        page, describe(view) + QStringLiteral("[cell %1]").arg(column), text,
                        QStringLiteral("cut: needs %1 px, has %2 px").arg(needed).arg(cell.width())};
                } else if (wraps && !(list && list->viewMode() == QListView::IconMode)) {
                    // A wrapped text must fit in the cell's height: its lines at the width left beside
                    // the cell's icon and check box (the delegate breaks inside a word when it must).
                    const int beside = qMax(0, needed - fm.horizontalAdvance(text));
                    const QRect room(0, 0, qMax(1, cell.width() - beside), 100000);
                    const int high =
                        fm.boundingRect(room, Qt::TextWordWrap | Qt::TextWrapAnywhere, text).height();
                    if (high > cell.height())
                        faults << Fault{page, describe(view) + QStringLiteral("[cell %1]").arg(column), text,
                                        QStringLiteral("cut: %1 px of lines in a %2 px high cell")
                                            .arg(high)
                                            .arg(cell.height())};
                } else if (!wraps) {
                    // The cell may be wide enough while the view's edge (or its scroll bar) cuts what
                    // it draws: the drawn part from the cell's start must lie within the view.
                    const int drawnLeft = cell.left();
                    const int drawnRight = cell.left() + qMin(needed, cell.width()) - 1;
                    if (drawnLeft < seen.left() || drawnRight > seen.right() + 1)
                        faults << Fault{page, describe(view) + QStringLiteral("[cell %1]").arg(column), text,
                                        QStringLiteral("cut: by the view's edge, drawn %1..%2 px of %3 px")
                                            .arg(drawnLeft)
                                            .arg(drawnRight)
                                            .arg(seen.width())};
                }
            }
            const QModelIndex first = model->index(row, 0, parent);
            if (tree && model->hasChildren(first) && tree->isExpanded(first))
                walk(first);
        }
    };
    walk(QModelIndex());
}

// A large flat light panel on a dark page (an area the skin left in the platform's light grey) holds
// no text to measure: a widget covering a sixth of root or more whose drawn pixels are nearly all one
// light colour, while most of root is dark.
inline QList<Fault> lightPanels(QWidget *root, const QImage &picture, const QString &page)
{
    QList<Fault> faults;
    QWidget *window = root->window();
    const qreal ratio = picture.devicePixelRatio();
    // Points of the widget's shown part, in window coordinates, with their colours.
    auto samples = [&](const QWidget *w, int step) {
        QList<QPair<QPoint, QColor>> points;
        const QRect shown = w->visibleRegion().boundingRect();
        for (int y = shown.top() + 2; y < shown.bottom() - 1; y += step)
            for (int x = shown.left() + 2; x < shown.right() - 1; x += step) {
                const QPoint at = w->mapTo(window, QPoint(x, y));
                if (picture.rect().contains(at * ratio))
                    points << qMakePair(at, picture.pixelColor(at * ratio));
            }
        return points;
    };
    if (!root->isVisible() || root->width() < 100 || root->height() < 100)
        return faults;
    const QList<QPair<QPoint, QColor>> ground = samples(root, 16);
    const int rootArea = root->width() * root->height();
    QList<QWidget *> light;
    QStringList colourNames;
    for (QWidget *w : root->findChildren<QWidget *>()) {
        if (!drawnInWindow(w, window) || w->width() * w->height() * 6 < rootArea)
            continue;
        const QList<QPair<QPoint, QColor>> colours = samples(w, 12);
        if (colours.size() < 20)
            continue;
        const QColor first = colours.first().second;
        int flatLight = 0;
        for (const auto &c : colours)
            flatLight += luminance(c.second) > 0.6 && contrast(c.second, first) < 1.05 ? 1 : 0;
        // The page's ground is what lies around the panel: most of it dark.
        const QRect panel(w->mapTo(window, QPoint(0, 0)), w->size());
        int around = 0;
        int dark = 0;
        for (const auto &g : ground)
            if (!panel.contains(g.first)) {
                ++around;
                dark += luminance(g.second) < 0.1 ? 1 : 0;
            }
        if (flatLight * 100 >= colours.size() * 95 && around >= 20 && dark * 2 >= around) {
            light << w;
            colourNames << first.name();
        }
    }
    // A light panel's own children repeat it: name the outermost only.
    for (int i = 0; i < light.size(); ++i) {
        bool inner = false;
        for (QWidget *other : qAsConst(light))
            inner = inner || (other != light[i] && other->isAncestorOf(light[i]));
        if (!inner)
            faults << Fault{page, describe(light[i]), QString(),
                            QStringLiteral("a light panel (%1) on the dark page").arg(colourNames[i])};
    }
    return faults;
}

// The widget's centre lies outside the viewport of a scroll area that holds it: it is reached by
// scrolling, not covered.
inline bool scrolledOut(const QWidget *w)
{
    for (const QWidget *p = w->parentWidget(); p; p = p->parentWidget()) {
        auto *area = qobject_cast<const QAbstractScrollArea *>(p->parentWidget());
        if (area && area->viewport() == p && !p->rect().contains(w->mapTo(p, w->rect().center())))
            return true;
    }
    return false;
}

// What the screen shows of the widget: its window's pixels as the X server holds them, once the
// window has painted what it holds now (a player's own window in it included). A widget no window
// shows is not on the screen: the picture Qt would paint of it stands in.
inline QImage screenPicture(QWidget *w)
{
    QWidget *window = w->window();
    if (window->isVisible() && !window->isMinimized()) {
        (void)QTest::qWaitForWindowExposed(window, 5000);
        w->repaint();
    }
    return kxtest::shownPixels(w).convertToFormat(QImage::Format_RGB32);
}

// Checks every text widget under root on what the screen shows of root's window (one read of the
// window); faults are named after page.
inline QList<Fault> check(QWidget *root, const QString &page)
{
    QList<Fault> faults;
    QWidget *window = root->window();
    const QImage picture = screenPicture(window);
    const qreal ratio = picture.devicePixelRatio();
    QList<QWidget *> widgets = root->findChildren<QWidget *>();
    widgets.prepend(root);
    for (QWidget *w : qAsConst(widgets)) {
        // A line edit showing a text longer than itself must show its start (a path its leading "/").
        if (auto *edit = qobject_cast<QLineEdit *>(w)) {
            if (edit->echoMode() == QLineEdit::Normal && !edit->hasFocus() && drawnInWindow(edit, window) &&
                edit->cursorPosition() > 0 &&
                edit->fontMetrics().horizontalAdvance(edit->text()) > edit->contentsRect().width() - 8)
                faults << Fault{page, describe(edit), edit->text(),
                                QStringLiteral("cut: its start is hidden")};
            continue;
        }
        // A button another widget lies over (not one of its own parents) cannot be reached.
        if (qobject_cast<QAbstractButton *>(w) && w->isVisible() && w->width() >= 4 && w->height() >= 4 &&
            !w->visibleRegion().isEmpty() && !scrolledOut(w)) {
            const QWidget *top = window->childAt(w->mapTo(window, w->rect().center()));
            if (top && top != w && !w->isAncestorOf(top) && !top->isAncestorOf(w))
                faults << Fault{page, describe(w), shownText(w),
                                QStringLiteral("covered by %1").arg(describe(top))};
        }
        // A check box's box or a radio button's dot stands out from what is behind it (3:1).
        if ((qobject_cast<QCheckBox *>(w) || qobject_cast<QRadioButton *>(w)) && w->isEnabled() &&
            drawnInWindow(w, window)) {
            auto *button = static_cast<QAbstractButton *>(w);
            QStyleOptionButton option;
            option.initFrom(button);
            option.text = button->text();
            option.icon = button->icon();
            option.iconSize = button->iconSize();
            const bool check = qobject_cast<QCheckBox *>(w) != nullptr;
            const QRect box = w->style()->subElementRect(
                check ? QStyle::SE_CheckBoxIndicator : QStyle::SE_RadioButtonIndicator, &option, w);
            const QRect inWindow(w->mapTo(window, box.topLeft()) * ratio, box.size() * ratio);
            QColor ground;
            const double measured = indicatorContrast(picture, inWindow, &ground);
            if (box.isValid() && measured < 3.0)
                faults << indicatorFault(page, describe(w), shownText(w), measured, ground, inWindow);
        }
        const QString text = shownText(w);
        if (text.isEmpty() || !drawnInWindow(w, window))
            continue;
        // A text the widget shortened with an ellipsis to fit is cut as well.
        if (text.contains(QChar(0x2026)))
            faults << Fault{page, describe(w), text, QStringLiteral("cut: shortened to fit")};
        int needed = 0;
        const QRect room = textArea(w, &needed);
        // Cut: the text needs more width than the widget gives it.
        if (needed > room.width() + 1)
            faults << Fault{page, describe(w), text,
                            QStringLiteral("cut: needs %1 px, has %2 px").arg(needed).arg(room.width())};
        if (w->fontMetrics().height() > room.height() + 4)
            faults << Fault{
                page, describe(w), text,
                QStringLiteral("cut: %1 px high in %2 px").arg(w->fontMetrics().height()).arg(room.height())};
        // Contrast of an enabled text (WCAG exempts inactive controls): 4.5:1, 3:1 for large text.
        if (!w->isEnabled())
            continue;
        QRect area = room;
        if (auto *label = qobject_cast<QLabel *>(w)) {
            if (!label->wordWrap() && needed > 0) {
                const QSize textSize(qMin(needed, room.width()),
                                     qMin(w->fontMetrics().height(), room.height()));
                area = QStyle::alignedRect(w->layoutDirection(), label->alignment(), textSize, room);
            } else if (label->wordWrap()) {
                // The lines the wrapped text takes, not the whole label (a tile's picture may share it).
                area = w->fontMetrics()
                           .boundingRect(room, int(label->alignment()) | Qt::TextWordWrap, text)
                           .intersected(room);
            }
        } else if (qobject_cast<QCheckBox *>(w) || qobject_cast<QRadioButton *>(w)) {
            // The label part, right of the indicator.
            const int indicator = needed - w->fontMetrics().horizontalAdvance(text);
            area.setLeft(area.left() + indicator);
        } else if (qobject_cast<QProgressBar *>(w)) {
            // The percentage in the bar's middle.
            const QSize textSize(qMin(needed + 8, room.width()),
                                 qMin(w->fontMetrics().height(), room.height()));
            area = QStyle::alignedRect(w->layoutDirection(), Qt::AlignCenter, textSize, room);
        } else if (qobject_cast<QAbstractButton *>(w)) {
            // The icon and text the button centres (a little wider: padding may shift them), not its
            // frame.
            const QSize textSize(qMin(needed + 8, room.width()),
                                 qMin(w->fontMetrics().height(), room.height()));
            area = QStyle::alignedRect(w->layoutDirection(), Qt::AlignCenter, textSize, room);
        }
        const QRect inWindow(w->mapTo(window, area.topLeft()) * ratio, area.size() * ratio);
        const Colours colours = dominantColours(picture, inWindow);
        if (!colours.valid)
            continue;
        const QFont font = w->font();
        const int pixels = font.pixelSize() > 0 ? font.pixelSize() : qRound(font.pointSizeF() * 96 / 72);
        const bool large = pixels >= 24 || (pixels >= 19 && font.bold());
        const double measured = contrast(colours.text, colours.background);
        if (measured < (large ? 3.0 : 4.5))
            faults << Fault{page, describe(w), text,
                            QStringLiteral("contrast %1:1, text %2 on %3, in %4,%5 %6x%7 of the window")
                                .arg(measured, 0, 'f', 1)
                                .arg(colours.text.name(), colours.background.name())
                                .arg(inWindow.x())
                                .arg(inWindow.y())
                                .arg(inWindow.width())
                                .arg(inWindow.height())};
    }
    // Tab bars: each tab's title against its tab.
    for (QTabBar *bar : root->findChildren<QTabBar *>()) {
        if (!drawnInWindow(bar, window))
            continue;
        for (int i = 0; i < bar->count(); ++i) {
            const QString title = bar->tabText(i).remove(QLatin1Char('&'));
            const QRect tab = bar->tabRect(i);
            if (title.isEmpty() || !bar->isTabEnabled(i) || tab.isEmpty())
                continue;
            const int needed = bar->fontMetrics().horizontalAdvance(title);
            const QSize textSize(qMin(needed, tab.width()), qMin(bar->fontMetrics().height(), tab.height()));
            const QRect area = QStyle::alignedRect(bar->layoutDirection(), Qt::AlignCenter, textSize, tab);
            const Colours colours = dominantColours(
                picture, QRect(bar->mapTo(window, area.topLeft()) * ratio, area.size() * ratio));
            const double measured = contrast(colours.text, colours.background);
            if (colours.valid && measured < 4.5)
                faults << Fault{page, describe(bar) + QStringLiteral("[%1]").arg(i), title,
                                QStringLiteral("contrast %1:1, text %2 on %3")
                                    .arg(measured, 0, 'f', 1)
                                    .arg(colours.text.name(), colours.background.name())};
        }
    }
    // The cells of tables, trees and lists.
    QList<QAbstractItemView *> views = root->findChildren<QAbstractItemView *>();
    if (auto *self = qobject_cast<QAbstractItemView *>(root))
        views.prepend(self);
    for (QAbstractItemView *view : qAsConst(views))
        if (drawnInWindow(view, window) && view->viewport()->isVisible())
            checkCells(view, page, faults, &picture);
    // A column's title is a heading: it starts with a capital (a lower-case word is a raw key or a text
    // of another place).
    for (QHeaderView *header : root->findChildren<QHeaderView *>()) {
        if (header->orientation() != Qt::Horizontal || !header->model() ||
            !drawnInWindow(header->viewport(), window))
            continue;
        for (int i = 0; i < header->count(); ++i) {
            const QString title = header->model()->headerData(i, Qt::Horizontal).toString();
            if (!header->isSectionHidden(i) && !title.isEmpty() && title.at(0).isLower())
                faults << Fault{page, describe(header) + QStringLiteral("[%1]").arg(i), title,
                                QStringLiteral("wrong text: a heading in lower case")};
        }
    }
    // Table and tree headers: each visible section's title fits its section.
    for (QHeaderView *header : root->findChildren<QHeaderView *>()) {
        if (!header->isVisible() || !header->model() || header->visibleRegion().isEmpty())
            continue;
        for (int i = 0; i < header->count(); ++i) {
            if (header->isSectionHidden(i) || header->sectionSize(i) < 8)
                continue;
            const QString title = header->model()->headerData(i, header->orientation()).toString();
            if (title.isEmpty() || header->orientation() != Qt::Horizontal)
                continue;
            const int needed = header->fontMetrics().horizontalAdvance(title) + 8;
            const int pos = header->sectionViewportPosition(i);
            if (pos < 0 || pos + header->sectionSize(i) > header->viewport()->width())
                continue;
            if (needed > header->sectionSize(i))
                faults << Fault{
                    page, describe(header) + QStringLiteral("[%1]").arg(i), title,
                    QStringLiteral("cut: needs %1 px, has %2 px").arg(needed).arg(header->sectionSize(i))};
        }
        // The header's ground past its last section is the sections' own, not a band of another shade.
        if (header->orientation() != Qt::Horizontal || !drawnInWindow(header, window))
            continue;
        const int end = header->length() - header->offset();
        if (header->count() == 0 || end + 12 > header->viewport()->width())
            continue;
        const int y = header->height() / 2;
        const QPoint past =
            header->viewport()->mapTo(window, QPoint((end + header->viewport()->width()) / 2, y));
        int last = header->count() - 1;
        while (last > 0 && (header->isSectionHidden(last) || header->sectionSize(last) < 8))
            --last;
        const QPoint inside = header->viewport()->mapTo(
            window, QPoint(header->sectionViewportPosition(last) + header->sectionSize(last) - 3, y));
        const QRect band(past * ratio, QSize(2, 2) * ratio);
        const QRect section(inside * ratio, QSize(2, 2) * ratio);
        if (!picture.rect().contains(band) || !picture.rect().contains(section))
            continue;
        const QColor bandColour = picture.pixelColor(band.topLeft());
        const QColor sectionColour = picture.pixelColor(section.topLeft());
        if (contrast(bandColour, sectionColour) > 1.5)
            faults << Fault{page, describe(header), QString(),
                            QStringLiteral("band: %1 past the sections, which are %2")
                                .arg(bandColour.name(), sectionColour.name())};
    }
    faults << lightPanels(root, picture, page);
    return faults;
}

// A text a widget paints itself (a time scale's times, a bar's percentage): the area it is drawn in,
// in the widget's own coordinates, is read from the screen and measured like a label's (4.5:1). An
// area where nothing stands apart from the ground is a text nobody can see.
inline QList<Fault> checkPainted(QWidget *w, const QString &page, const QString &what, const QRect &area)
{
    QList<Fault> faults;
    const QRect inside = area & w->rect();
    if (!w->isVisible() || inside.isEmpty()) {
        faults << Fault{page, describe(w), what, QStringLiteral("the painted text is not shown")};
        return faults;
    }
    const QImage shown = screenPicture(w);
    const qreal ratio = shown.devicePixelRatio();
    const QImage picture = shown.copy(QRect(inside.topLeft() * ratio, inside.size() * ratio));
    const Colours colours = dominantColours(picture, picture.rect());
    const double measured = colours.valid ? contrast(colours.text, colours.background) : 1.0;
    if (measured < 4.5)
        faults << Fault{page, describe(w), what,
                        QStringLiteral("contrast %1:1, painted text %2 on %3, in %4,%5 %6x%7 of the widget")
                            .arg(measured, 0, 'f', 1)
                            .arg(colours.text.name(), colours.background.name())
                            .arg(inside.x())
                            .arg(inside.y())
                            .arg(inside.width())
                            .arg(inside.height())};
    return faults;
}

}  // namespace readability
