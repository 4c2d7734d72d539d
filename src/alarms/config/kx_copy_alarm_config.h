// The copy dialog of the alarm configuration: the group, device and channel tree with a check box
// on every item (the tree model's alarm-copy ticks, which outlast the dialog), OK and Cancel.
#pragma once

#include "widgets/widget_dialog_base.h"

#include <QStyledItemDelegate>

class KxTreeView;
class QPushButton;
class kxTreeModelProxy;

// Check boxes drawn from one integer role of the tree model: the alarm-copy ticks (mode 1) or the
// record-plan ticks (mode 0). A press on the box toggles it; "UnShowCheckBox" shows none.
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

class KXCopyAlarmConfig : public Widget_DialogBase {
    Q_OBJECT
public:
    explicit KXCopyAlarmConfig(QWidget *parent = nullptr);
    ~KXCopyAlarmConfig() override;

    KxTreeView *treeView() const { return m_tree; }
    QPushButton *yesButton() const { return m_yes; }
    QPushButton *cancelButton() const { return m_cancel; }

private slots:
    void ConfirmCopyConfig();

private:
    KxTreeView *m_tree;
    QPushButton *m_yes;
    QPushButton *m_cancel;
    kxTreeModelProxy *m_proxy;
    KXAlarmConfigDelege *m_delegate;
};
