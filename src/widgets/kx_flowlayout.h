/*
 * QLayout whose height follows from its width: because hasHeightForWidth() is true, Qt asks
 * heightForWidth() for the height at a given width. The preferred size equals the minimum size,
 * and the empty expandingDirections() claims no surplus space.
 */
#pragma once

#include <QLayout>
#include <QList>
#include <QStyle>

// Lays widgets out left to right and wraps them onto further rows when the width runs out.
class KXFlowlayout : public QLayout {
public:
    explicit KXFlowlayout(QWidget *parent = nullptr, int margin = -1, int hSpacing = -1, int vSpacing = -1);
    ~KXFlowlayout() override;

    void addItem(QLayoutItem *item) override;
    int count() const override { return m_items.size(); }
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override { return minimumSize(); }
    void setGeometry(const QRect &rect) override;

    int horizontalSpacing() const;
    int verticalSpacing() const;

private:
    int doLayout(const QRect &rect, bool measureOnly) const;
    int smartSpacing(QStyle::PixelMetric metric) const;

    // Raw pointers: by Qt's layout contract addItem() hands the item to the layout and takeAt()
    // gives it back to the caller.
    QList<QLayoutItem *> m_items;
    int m_hSpacing;
    int m_vSpacing;
};
