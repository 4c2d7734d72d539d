#pragma once

#include <QStyledItemDelegate>

// Draws items without the focus frame and takes the decoration from role 258 (user role + 2).
class KxItemDelegate : public QStyledItemDelegate {
public:
    static constexpr int kDecorationRole = Qt::UserRole + 2;

    KxItemDelegate() : QStyledItemDelegate(nullptr) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    // Public so that views and tests can see what an item will be drawn with.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};
