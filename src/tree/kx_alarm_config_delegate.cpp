/*
 * Flips a row's check state in the role chosen by the constructor's mode, then emits the signal
 * belonging to that mode.
 */
#include "tree/kx_alarm_config_delegate.h"

#include "tree/kx_tree_model.h"

#include <QStyle>

KXAlarmConfigDelege::KXAlarmConfigDelege(int mode, QObject *parent)
    : KXTreeCheckDelegate(mode != 0 ? kxTreeModel::AlarmCopyCheckRole : kxTreeModel::RecordPlanCheckRole,
                          parent),
      m_mode(mode)
{
}

bool KXAlarmConfigDelege::editorEvent(QEvent *event, QAbstractItemModel *model,
                                      const QStyleOptionViewItem &option, const QModelIndex &index)
{
    return editorEventOfCheckableRow(event, model, option, index);
}

void KXAlarmConfigDelege::toggle(QAbstractItemModel *model, const QModelIndex &index, int state)
{
    // Other values leave the row untouched. Of the Qt check states, 2 (checked) becomes 0, while 0
    // and 1 (partly checked) both become 2.
    if (state != 0 && state != 1 && state != 2)
        return;
    model->setData(index, state == 2 ? 0 : 2, role());
    if (m_mode != 0)
        emit UpDateConfigView();
    else
        emit UpDatascheduleView();
}
