/*
 * Spares a hidden tree view the cost of measuring its columns: heldWidth supplies the present
 * width as the size hint while the view is hidden, and an event filter has the columns measured
 * again on each Show event.
 */
#include "tree/hidden_column_hold.h"

#include <QEvent>
#include <QHeaderView>
#include <QTreeView>

namespace treecolumns {

namespace {

class MeasureWhenShown : public QObject {
public:
    explicit MeasureWhenShown(QTreeView *view) : QObject(view), m_view(view)
    {
        view->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_view && event->type() == QEvent::Show) {
            // Setting the mode again makes the header measure the column at its next layout.
            QHeaderView *header = m_view->header();
            for (int section = 0; header && section < header->count(); ++section) {
                if (header->sectionResizeMode(section) == QHeaderView::ResizeToContents)
                    header->setSectionResizeMode(section, QHeaderView::ResizeToContents);
            }
        }
        // The event is passed on, so the view still handles its own showing.
        return QObject::eventFilter(watched, event);
    }

private:
    QTreeView *m_view;
};

}  // namespace

int heldWidth(const QTreeView *view, int column)
{
    // A null view also gives -1, so callers must take 0 or more as a held width.
    if (!view || view->isVisible())
        return -1;
    return view->header()->sectionSize(column);
}

void measureWhenShown(QTreeView *view)
{
    if (view)
        new MeasureWhenShown(view);
}

}  // namespace treecolumns
