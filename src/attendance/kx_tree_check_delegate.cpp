#include "attendance/kx_tree_check_delegate.h"

#include "app/language_text_table.h"
#include "app/text_ids.h"
#include "tree/kx_tree_model.h"
#include "tree/kx_tree_model_proxy.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyle>
#include <QTreeView>

namespace {

const QString kNoCheckBox = QStringLiteral("UnShowCheckBox");

}  // namespace

KXTreeCheckDelegate::KXTreeCheckDelegate(int checkRole, QObject *parent)
    : QStyledItemDelegate(parent), m_role(checkRole)
{
}

void KXTreeCheckDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    const QVariant mark = index.data(m_role);
    if (mark.isValid() && !mark.isNull() && mark.toString() != kNoCheckBox) {
        option->features |= QStyleOptionViewItem::HasCheckIndicator;
        option->checkState = Qt::CheckState(mark.toInt());
    }
}

bool KXTreeCheckDelegate::editorEvent(QEvent *event, QAbstractItemModel *model,
                                      const QStyleOptionViewItem &option, const QModelIndex &index)
{
    const QVariant mark = index.data(m_role);
    if (!mark.isValid() || mark.toString() == kNoCheckBox)
        return false;
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonRelease &&
        event->type() != QEvent::MouseButtonDblClick)
        return false;
    QStyleOptionViewItem initialised(option);
    initStyleOption(&initialised, index);
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    const QRect box = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &initialised, widget);
    auto *mouse = static_cast<QMouseEvent *>(event);
    if (mouse->button() != Qt::LeftButton || !box.contains(mouse->pos()))
        return false;
    if (event->type() != QEvent::MouseButtonPress)
        return true;
    model->setData(index, mark.toInt() == 2 ? int(Qt::Unchecked) : int(Qt::Checked), m_role);
    return true;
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

QTreeView *checkTree(QWidget *parent, const char *name, int checkRole)
{
    auto *view = new QTreeView(parent);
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
