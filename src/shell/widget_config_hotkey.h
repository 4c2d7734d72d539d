#pragma once

#include <QAbstractTableModel>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QWidget>

class Model_AppConfig;
class Model_MsgHelper;
class QTableView;

// The hotkey actions of the session mode with their key indexes.
class HotkeyItemModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit HotkeyItemModel(const Model_AppConfig &config, QObject *parent = nullptr);

    void reload(bool defaults);
    QVector<int> keyIndexes() const { return m_keys; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

public slots:
    void ModifyHotRes(int nRow, int HotIndex);

private:
    const Model_AppConfig &m_config;
    QStringList m_headers;
    QStringList m_rowTexts;
    QVector<int> m_keys;
    QVector<int> m_actions;  // action number of each row
};

// The key cell's editor: a key press becomes a key index at once; nothing can be typed.
class HotkeyLineEdit : public QLineEdit {
    Q_OBJECT
public:
    HotkeyLineEdit(int row, QWidget *parent = nullptr);

signals:
    void ModifyHot(int Row, int HotIndex);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    int m_row;
};

class HotkeyItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;

signals:
    void ModifyHotReq(int nRow, int nIndex) const;
};

// The Hotkeys tab of the local settings page.
class widget_config_hotkey : public QWidget {
    Q_OBJECT
public:
    widget_config_hotkey(const Model_AppConfig &config, Model_MsgHelper &notices, QWidget *parent = nullptr);

    // Refuses two actions with one key (notice, nothing written); else writes every row's key.
    bool saveHotkeys();
    void setDefaults() { m_model->reload(true); }
    QTableView *tableView() const { return m_view; }
    HotkeyItemModel *model() const { return m_model; }

private:
    const Model_AppConfig &m_config;
    Model_MsgHelper &m_notices;
    QTableView *m_view;
    HotkeyItemModel *m_model;
    HotkeyItemDelegate *m_delegate;
};
