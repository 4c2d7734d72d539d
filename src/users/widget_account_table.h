#pragma once

#include "app/app_context.h"
#include "widgets/widget_dialog_base.h"

#include <QHeaderView>
#include <QStyledItemDelegate>
#include <QTableView>

class QCheckBox;
class QPushButton;
class QSortFilterProxyModel;
class SSPushButton;
class kxAccountTableModel;

// The header of the account table: a check box for all users in the check column.
class AccountCheckBoxHeaderView : public QHeaderView {
    Q_OBJECT
public:
    explicit AccountCheckBoxHeaderView(QWidget *parent = nullptr);
    ~AccountCheckBoxHeaderView() override;

    int checkColumn = 4;
    int state = 0;
    QRect boxRect() const;
    void repaintCheckSection() { updateSection(checkColumn); }

signals:
    void checkStateChange(Qt::CheckState state);
    void checkState(Qt::CheckState state);

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QCheckBox *m_styleBox;
};

// Edit and delete buttons in the operation column, a check box in the check column.
class kxAccountTableBtnDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    kxAccountTableBtnDelegate(kxAccountTableModel *accounts, int checkColumn, QObject *parent = nullptr);
    ~kxAccountTableBtnDelegate() override;

    // Button i (0 edit, 1 delete) inside an item rectangle.
    static QRect buttonRect(const QRect &item, int i);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

signals:
    void delChnRow(int row);
    void modifyRow(int row);

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    kxAccountTableModel *m_accounts;
    int m_checkColumn;
    QPoint m_mousePos;
    int m_pressed = -1;
    SSPushButton *m_editLook;
    SSPushButton *m_deleteLook;
};

// The account table view with the check-box header and the button delegate.
class AccountCheckBoxTableView : public QTableView {
    Q_OBJECT
public:
    explicit AccountCheckBoxTableView(QWidget *parent = nullptr);
    void attachAccountModel(QSortFilterProxyModel *proxy, int checkColumn);
    AccountCheckBoxHeaderView *checkHeader() const { return m_header; }
    kxAccountTableModel *accountModel() const;

signals:
    void deleteRowRequest(int modelRow);
    void modifyRowRequest(int modelRow);

public slots:
    void checkStateChange(Qt::CheckState state);
    void headerCheckBoxChange(Qt::CheckState state);
    void sortByColumnRes(int column);
    void ShowCurrentChannel();

private:
    int modelRow(int viewRow) const;
    AccountCheckBoxHeaderView *m_header;
    QSortFilterProxyModel *m_proxy = nullptr;
};

// The user-management page: the account list with add, edit and delete.
class Widget_Account_Table : public Widget_DialogBase {
    Q_OBJECT
public:
    // Lists the accounts and hands them with the context on to the user dialogs it opens.
    Widget_Account_Table(const AppContext &context, kxAccountTableModel &accounts, QWidget *parent = nullptr);
    AccountCheckBoxTableView *tableView() const { return m_table; }
    QPushButton *addButton() const { return m_pBtnAdd; }
    QPushButton *deleteButton() const { return m_pBtnDel; }

signals:
    void StartWaitForDialgRequest(int x, int y);

public slots:
    void CheckUserRights();
    void OnAddBtnClicked();
    void onDeleteClicked();

private:
    void initTable();
    void deleteRow(int modelRow);
    void modifyRow(int modelRow);
    int confirm(const QString &text, const QString &title);

    AppContext m_context;
    kxAccountTableModel &m_accounts;
    QPushButton *m_pBtnAdd;
    QPushButton *m_pBtnDel;
    AccountCheckBoxTableView *m_table;
};
