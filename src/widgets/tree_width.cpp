#include "tree_width.h"

#include <QAbstractItemModel>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>
#include <QTreeView>

namespace treewidth {

void followNames(QTreeView *tree, int least, int most)
{
    QAbstractItemModel *model = tree->model();
    if (!model)
        return;
    // Many changes in a row (a device's channels arriving) are measured once, after they settled.
    auto *timer = new QTimer(tree);
    timer->setSingleShot(true);
    timer->setInterval(0);
    QPointer<QTreeView> view(tree);
    QObject::connect(timer, &QTimer::timeout, tree, [view, least, most] {
        if (!view)
            return;
        // The tree's own measure of its first column over the shown rows (indents included).
        const QAbstractItemView *rows = view.data();
        const int names = rows->sizeHintForColumn(0);
        const int width = names + 2 * view->frameWidth() + view->verticalScrollBar()->sizeHint().width() + 4;
        view->setMinimumWidth(qBound(least, width, most));
    });
    auto fit = [timer] { timer->start(); };
    QObject::connect(model, &QAbstractItemModel::rowsInserted, timer, fit);
    QObject::connect(model, &QAbstractItemModel::rowsRemoved, timer, fit);
    QObject::connect(model, &QAbstractItemModel::dataChanged, timer, fit);
    QObject::connect(model, &QAbstractItemModel::modelReset, timer, fit);
    QObject::connect(model, &QAbstractItemModel::layoutChanged, timer, fit);
    QObject::connect(tree, &QTreeView::expanded, timer, fit);
    QObject::connect(tree, &QTreeView::collapsed, timer, fit);
    timer->start();
}

}  // namespace treewidth
