#pragma once

#include <QStyledItemDelegate>

// Paints a row without the keyboard-focus frame; shared by the tree delegates.
void paintWithoutFocus(const QStyledItemDelegate *delegate, QPainter *painter,
                       const QStyleOptionViewItem &option, const QModelIndex &index);

// The live-view channel tree: a channel row shows the icon of its preview status (playing, offline
// while playing, alarm, asleep) instead of the plain online icon.
class KXPreviewModelDelege : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};

// Channel trees where channels are ticked for a later action: a channel row gets a check box bound to
// one selection role of the tree model (mode 1: remote playback, else picture playback), and a press
// into the box flips it.
class KXPlayBackModelDelege : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit KXPlayBackModelDelege(int mode, QObject *parent = nullptr);

    int checkRole() const;
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    int m_nMode;
};
