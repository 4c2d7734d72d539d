#pragma once

#include <QStyledItemDelegate>

// The check boxes of the log page's channel tree: each row shows the tree model's log-search mark
// (role 371) as a check box, and a left press into the box ticks it (or a partly ticked row) or
// clears it. Rows that carry no box answer "UnShowCheckBox" and get none.
class KXLogSearchDelege : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kCheckRole = 371;

    using QStyledItemDelegate::QStyledItemDelegate;

    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};
