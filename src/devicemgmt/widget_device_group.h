// The groups tab of the device-management page: the group tree with its search on the left, and on the
// right the channels of the clicked group and all its sub-groups, each with a check box and an edit
// button (rename). Groups are added and deleted under the tree; channels are imported into a group,
// deleted, and their names written to their devices from the buttons above the table.
#pragma once

#include "app/app_context.h"
#include "app/text_ids.h"

#include <QWidget>

class CheckBoxTableView;
class QAction;
class QLineEdit;
class QPushButton;
class kxDevTableModel;
class kxDevTreeView;
class kxTreeModelProxy;

class widget_device_group : public QWidget {
    Q_OBJECT
public:
    explicit widget_device_group(const AppContext &context, QWidget *parent = nullptr);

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

private:
    // The end of a deletion of the checked channels: the waiting dialog closes, a failure is told.
    void channelsRemoved(bool allDeleted);
    AppContext m_context;
    // The channel table's model, the tab's own.
    kxDevTableModel *m_channels;
    QLineEdit *m_SearchOrg;
    kxDevTreeView *m_pTreeView;
    QPushButton *m_pAddGroup;
    QPushButton *m_pDeleteGroup;
    QPushButton *SynchronousBtn;
    QPushButton *addbtn;
    QPushButton *delbtn;
    CheckBoxTableView *m_chTableView;
    bool confirm(Text::Id textId, Text::Id titleId);

    kxTreeModelProxy *m_proxy;
    QAction *m_searchAction;
};
