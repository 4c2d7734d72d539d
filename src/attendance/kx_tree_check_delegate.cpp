/*
 * Writes check marks into the device tree and assembles the tree's widgets. The delegate passes
 * mouse handling to its base class and decides in toggle() which mark a click leads to, under the
 * role it was constructed with. The helper functions set up the search field and the view, then
 * put a filter proxy between the view and the shared model.
 */
#include "attendance/kx_tree_check_delegate.h"

#include "app/language_text_table.h"
#include "app/text_ids.h"
#include "tree/kx_tree_model.h"
#include "tree/kx_tree_model_proxy.h"

#include <QLineEdit>
#include <QStyle>
#include <QTreeView>

bool KXFaceTreeCheckDelegate::editorEvent(QEvent *event, QAbstractItemModel *model,
                                          const QStyleOptionViewItem &option, const QModelIndex &index)
{
    return editorEventOfCheckableRow(event, model, option, index);
}

void KXFaceTreeCheckDelegate::toggle(QAbstractItemModel *model, const QModelIndex &index, int state)
{
    // States are Qt::CheckState values: 0 unticked, 1 partly ticked, 2 ticked. Other values change
    // nothing.
    if (state == 0 || state == 1)
        model->setData(index, int(Qt::Checked), checkRole());
    else if (state == 2)
        model->setData(index, int(Qt::Unchecked), checkRole());
}

namespace attendancetree {

QLineEdit *filterEdit(QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QStringLiteral("m_FilterEdit"));
    edit->setPlaceholderText(textById(Text::Search));
    edit->setClearButtonEnabled(true);
    return edit;
}

QTreeView *checkTree(QWidget *parent, const char *name, QStyledItemDelegate *delegate)
{
    return checkTree(new QTreeView(parent), name, delegate);
}

QTreeView *checkTree(QTreeView *view, const char *name, QStyledItemDelegate *delegate)
{
    view->setObjectName(QLatin1String(name));
    view->setHeaderHidden(true);
    view->setFocusPolicy(Qt::NoFocus);
    // setItemDelegate() takes no ownership, so the parent ties the delegate's lifetime to the
    // view.
    delegate->setParent(view);
    view->setItemDelegate(delegate);
    return view;
}

kxTreeModelProxy *showTreeModel(QTreeView *view, kxTreeModel *model, QObject *owner)
{
    if (!model)
        return nullptr;
    auto *proxy = new kxTreeModelProxy(true, owner);
    proxy->setMode(5);
    proxy->setSourceModel(model);
    proxy->setDynamicSortFilter(true);
    proxy->refreshFilter();
    view->setModel(proxy);
    // Expansion belongs to the view and covers the model it has now, so this must follow
    // setModel().
    view->expandAll();
    return proxy;
}

}  // namespace attendancetree
