#pragma once

#include <QStyledItemDelegate>

// Check boxes drawn from one integer role of the tree model: the alarm-copy ticks (mode 1) or the
// record strategy editor's record-plan ticks (mode 0). A press on the box toggles it; "UnShowCheckBox" shows
// none.
class KXAlarmConfigDelege : public QStyledItemDelegate {
    Q_OBJECT
public:
    KXAlarmConfigDelege(int mode, QObject *parent = nullptr);
    int role() const;

signals:
    void UpDateConfigView();
    void UpDatascheduleView();

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

private:
    int m_mode;
};
