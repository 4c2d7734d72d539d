// The check boxes the attendance page and the repeat-visitor window draw in their device trees: one
// role of the tree model holds a row's check state, or "UnShowCheckBox" for a row without a box, and
// a left press into the box ticks or clears the row.
#pragma once

#include <QStyledItemDelegate>

class KXTreeCheckDelegate : public QStyledItemDelegate {
public:
    explicit KXTreeCheckDelegate(int checkRole, QObject *parent = nullptr);

    int checkRole() const { return m_role; }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

private:
    int m_role;
};
