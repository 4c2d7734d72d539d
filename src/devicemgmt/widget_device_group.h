// The groups tab of the device-management page: the group tree with its search on the left, and on the
// right the channels of the clicked group and all its sub-groups, each with a check box and an edit
// button (rename). Groups are added and deleted under the tree; channels are imported into a group,
// deleted, and their names written to their devices from the buttons above the table.
#pragma once

#include "app/text_ids.h"

#include <QWidget>

class CheckBoxTableView;
class QAction;
class QLineEdit;
class QPushButton;
class kxDevTreeView;
class kxTreeModelProxy;

class widget_device_group : public QWidget {
    Q_OBJECT
public:
    explicit widget_device_group(QWidget *parent = nullptr);

    QLineEdit *m_SearchOrg;
    kxDevTreeView *m_pTreeView;
    QPushButton *m_pAddGroup;
    QPushButton *m_pDeleteGroup;
    QPushButton *SynchronousBtn;
    QPushButton *addbtn;
    QPushButton *delbtn;
    CheckBoxTableView *m_chTableView;
    QAction *searchAction() const { return m_searchAction; }
    kxTreeModelProxy *treeProxy() const { return m_proxy; }

signals:
    void updatachnTable(const QModelIndex &index);
    void StartWaitForDialgRequest(int x, int y);
    void StopWaitForDialgRequest();

public slots:
    void SearchOrg();
    void ModifyChnRow(int viewRow);
    void delChnRow(int viewRow);
    void deleteCheckedChannels();
    void synchroniseChannelNames();
    void importChannels();

protected:
    void customEvent(QEvent *event) override;

private:
    bool confirm(Text::Id textId, Text::Id titleId);

    kxTreeModelProxy *m_proxy;
    QAction *m_searchAction;
};
