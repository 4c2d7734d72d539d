#pragma once

#include "tree/kx_tree_delegates.h"

// Check boxes of the alarm-copy ticks (mode 1) or the record strategy editor's record-plan ticks
// (mode 0): only on checkable, enabled rows; a press toggles a box in a known state and says so, for
// the view to repaint; "UnShowCheckBox" shows none.
class KXAlarmConfigDelege : public KXTreeCheckDelegate {
    Q_OBJECT
public:
    KXAlarmConfigDelege(int mode, QObject *parent = nullptr);
    int role() const { return checkRole(); }

    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

signals:
    void UpDateConfigView();
    void UpDatascheduleView();

protected:
    void toggle(QAbstractItemModel *model, const QModelIndex &index, int state) override;

private:
    int m_mode;
};
