// The copy dialog of the alarm configuration: the group, device and channel tree with a check box
// on every item (the tree model's alarm-copy ticks, which outlast the dialog), OK and Cancel.
#pragma once

#include "tree/kx_alarm_config_delegate.h"
#include "widgets/widget_dialog_base.h"

class KxTreeView;
class QPushButton;
class kxTreeModel;
class kxTreeModelProxy;

class KXCopyAlarmConfig : public Widget_DialogBase {
    Q_OBJECT
public:
    // The tick tree of the channels (null: an empty tree).
    explicit KXCopyAlarmConfig(kxTreeModel *tree, QWidget *parent = nullptr);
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
