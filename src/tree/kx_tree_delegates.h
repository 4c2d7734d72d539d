#pragma once

#include <QEvent>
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

// Check boxes drawn from one integer role of the tree model (a row's check state, or
// kxTreeModel::kNoCheckBox for a row without a box), as the log tree's: a left press into the box and a
// double click there each tick or clear the row (toggle), so a double click leaves the row as it was;
// the release there is taken without a change.
class KXTreeCheckDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit KXTreeCheckDelegate(int checkRole, QObject *parent = nullptr);

    int checkRole() const { return m_role; }
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
    // Called for a press into the box of a row in the given state: ticks a row not ticked, clears a
    // ticked one.
    virtual void toggle(QAbstractItemModel *model, const QModelIndex &index, int state);
    // editorEvent for trees whose rows the model may grey: only a checkable, enabled row of an enabled
    // view with a box takes the mouse, as editorEvent does; such a row takes every other event too
    // (keys on it do nothing).
    bool editorEventOfCheckableRow(QEvent *event, QAbstractItemModel *model,
                                   const QStyleOptionViewItem &option, const QModelIndex &index);

private:
    int m_role;
};

// Channel trees where channels are ticked for a later action: a channel row gets a check box bound to
// one selection role of the tree model (mode 1: remote playback, else picture playback); a press or a
// double click into the box ticks an unticked row and clears the others, and every mouse event on a
// checkable row is taken.
class KXPlayBackModelDelege : public KXTreeCheckDelegate {
    Q_OBJECT
public:
    explicit KXPlayBackModelDelege(int mode, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

protected:
    void toggle(QAbstractItemModel *model, const QModelIndex &index, int state) override;
};
