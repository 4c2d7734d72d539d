#include "attendance/kx_tree_check_delegate.h"

#include "app/language_text_table.h"
#include "app/text_ids.h"
#include "tree/kx_tree_model.h"
#include "tree/kx_tree_model_proxy.h"

#include <QLineEdit>
#include <QTreeView>

namespace attendancetree {

QLineEdit *filterEdit(QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QStringLiteral("m_FilterEdit"));
    edit->setPlaceholderText(textById(Text::Search));
    edit->setClearButtonEnabled(true);
    return edit;
}

QTreeView *checkTree(QWidget *parent, const char *name, int checkRole)
{
    return checkTree(new QTreeView(parent), name, checkRole);
}

QTreeView *checkTree(QTreeView *view, const char *name, int checkRole)
{
    view->setObjectName(QLatin1String(name));
    view->setHeaderHidden(true);
    view->setFocusPolicy(Qt::NoFocus);
    view->setItemDelegate(new KXTreeCheckDelegate(checkRole, view));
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
    view->expandAll();
    return proxy;
}

}  // namespace attendancetree
