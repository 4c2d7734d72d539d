// The dialog body that names a new group. It checks only the name: not empty and used by no other group
// anywhere in the tree (compared exactly). The caller makes and stores the group.
#pragma once

#include "widgets/widget_dialog_base.h"

class QLineEdit;
class QPushButton;
class kxTreeModel;

class Widget_Group_Add : public Widget_DialogBase {
    Q_OBJECT
public:
    // The new name is checked against the groups of the tree (none without one).
    explicit Widget_Group_Add(kxTreeModel *tree, QWidget *parent = nullptr);

    void setNameAndButtonText(const QString &name, const QString &buttonText);
    QString groupName() const;
    void focusName();
    // The refusal last shown at the field (empty when none), for whoever asks what the user saw.
    QString lastRefusal() const { return m_lastRefusal; }

public slots:
    void confirmName();

private:
    kxTreeModel *m_tree;
    QLineEdit *m_plinedit;
    QPushButton *m_btnAdd;
    QPushButton *m_btnCancel;
    QString m_lastRefusal;
};

// The group trees of the device-management page: the tree's texts in the skin's own text colour (the
// items' fixed colours are made for light pages).
#include "tree/kx_tree_model_proxy.h"

class SkinTextTreeProxy : public kxTreeModelProxy {
    Q_OBJECT
public:
    using kxTreeModelProxy::kxTreeModelProxy;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override
    {
        return role == Qt::ForegroundRole ? QVariant() : kxTreeModelProxy::data(index, role);
    }
};

// Asks for a new group's name with this dialog; true and the name when given.
bool askGroupName(QWidget *parent, kxTreeModel *tree, QString &name);
