/*
 * Keeps text from outside from being laid out as markup, by way of one event filter on the
 * application. The filter acts at two moments: when a label is polished it fixes the text format,
 * and when a tool tip is requested it finds the text that Qt would show and, if that looks like
 * markup, shows an escaped form itself. In every other case the event goes on to its receiver.
 */
#include "widgets/plain_text.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QTabBar>
#include <QTextDocument>
#include <QToolTip>

namespace plaintext {

namespace {

// The tool tip Qt would show for a help event at `pos` of `widget`, with the area it belongs to;
// false when the widget is of a kind whose tool tips come from elsewhere.
bool tipAt(QWidget *widget, const QPoint &pos, QString *text, QRect *area)
{
    // Help events of an item view arrive at its viewport, so the view is found through the parent.
    // Other children of a view fall through to the checks below.
    if (auto *view = qobject_cast<QAbstractItemView *>(widget->parentWidget());
        view && view->viewport() == widget) {
        if (!view->model())
            return false;
        // A header is an item view too, but its tips come from headerData by section, so it must
        // be tested before indexAt is used.
        if (auto *header = qobject_cast<QHeaderView *>(view)) {
            const int section = header->logicalIndexAt(pos);
            if (section < 0)
                return false;
            *text = header->model()->headerData(section, header->orientation(), Qt::ToolTipRole).toString();
            return true;
        }
        const QModelIndex index = view->indexAt(pos);
        if (!index.isValid())
            return false;
        *text = index.data(Qt::ToolTipRole).toString();
        *area = view->visualRect(index);
        return true;
    }
    if (auto *menu = qobject_cast<QMenu *>(widget)) {
        const QAction *action = menu->actionAt(pos);
        if (!action || !menu->toolTipsVisible())
            return false;
        *text = action->toolTip();
        *area = menu->actionGeometry(const_cast<QAction *>(action));
        return true;
    }
    if (auto *tabs = qobject_cast<QTabBar *>(widget)) {
        const int tab = tabs->tabAt(pos);
        if (tab < 0)
            return false;
        *text = tabs->tabToolTip(tab);
        *area = tabs->tabRect(tab);
        return true;
    }
    *text = widget->toolTip();
    return true;
}

class Guard : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Polish) {
            // An explicit Qt::RichText or Qt::PlainText is left alone; only the guessing format is
            // replaced.
            if (auto *label = qobject_cast<QLabel *>(watched); label && label->textFormat() == Qt::AutoText)
                label->setTextFormat(Qt::PlainText);
            return false;
        }
        if (event->type() != QEvent::ToolTip || !watched->isWidgetType())
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        const auto *help = static_cast<QHelpEvent *>(event);
        QString text;
        QRect area;
        // Text that doesn't look like markup is left to Qt's own handling, which shows it
        // literally.
        if (!tipAt(widget, help->pos(), &text, &area) || text.isEmpty() || !Qt::mightBeRichText(text))
            return false;
        QToolTip::showText(help->globalPos(), toolTip(text), widget, area);
        // Consuming the event keeps the widget from showing the unescaped tip over this one.
        return true;
    }
};

}  // namespace

QString toolTip(const QString &text)
{
    if (!Qt::mightBeRichText(text))
        return text;
    // The result is itself rich text, so passing it through here again would escape it twice and
    // show the escapes.
    return Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal);
}

void installGuard()
{
    // The application owns the guard and deletes it; the QPointer then turns null, so a later
    // application object can get a guard of its own.
    static QPointer<Guard> installed;
    if (installed || !qApp)
        return;
    installed = new Guard(qApp);
    qApp->installEventFilter(installed);
}

}  // namespace plaintext
