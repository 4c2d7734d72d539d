// The widgets of the groups tab's channel table: a table view that follows the row under the mouse,
// its check-all header, and the row delegate with the online and recording icons, the edit button and
// the row check boxes.
#pragma once

#include "devicemgmt/kx_equipment_head_view.h"

#include <QIcon>
#include <QPoint>
#include <QStyledItemDelegate>
#include <QTableView>

class QPushButton;
class QSortFilterProxyModel;
class SSPushButton;
class kxChannelData;

// A table view that keeps its model told which row is under the mouse.
class TableView : public QTableView {
    Q_OBJECT
public:
    explicit TableView(QWidget *parent = nullptr);
    void setHoverRow(int row);
    int hoveredRow() const { return m_hoveredRow; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    int m_hoveredRow = -1;
    bool m_pressed = false;
};

// The check-all header of the channel table (toggles only on its box).
class CheckBoxHeaderView : public KXEquipmentHeadView {
    Q_OBJECT
public:
    explicit CheckBoxHeaderView(int checkSection, QWidget *parent = nullptr)
        : KXEquipmentHeadView(checkSection, Qt::Horizontal, parent)
    {
    }
};

class ModelTablePushbuttonDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    ModelTablePushbuttonDelegate(int checkColumn, QObject *parent = nullptr);
    ~ModelTablePushbuttonDelegate() override;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
    static QRect buttonRect(const QRect &cell);

signals:
    void ModifyChnRow(int row);
    void delChnRow(int row);

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    void drawIcon(QPainter *painter, const QRect &cell, const QIcon &icon, bool on) const;

    int m_checkColumn;
    QIcon m_offline;
    QIcon m_online;
    QIcon m_recordEmpty;
    QIcon m_record;
    QPushButton *m_drawButton;
    SSPushButton *m_editButton;
    int m_mouseState = -1;
    QPoint m_mousePos{-1, -1};
};

class CheckBoxTableView : public TableView {
    Q_OBJECT
public:
    explicit CheckBoxTableView(QWidget *parent = nullptr);

    // Shows the model (the table model's sort proxy) with its row delegate checking rows in checkColumn.
    void setTableModel(QSortFilterProxyModel *model, int checkColumn);
    CheckBoxHeaderView *checkBoxHeader() const { return m_header; }
    ModelTablePushbuttonDelegate *rowDelegate() const { return m_delegate; }

public slots:
    void sortByColumnRes(int column);
    void ShowCurrentChannel(QList<kxChannelData *> channels);

private slots:
    void checkStateChange(int state);
    void headerCheckBoxChange(int state);

private:
    CheckBoxHeaderView *m_header = nullptr;
    ModelTablePushbuttonDelegate *m_delegate = nullptr;
};
