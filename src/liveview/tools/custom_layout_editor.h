// The custom layout editor: the list of the user's own layouts (at most five) beside a canvas on
// which a block of cells is dragged and merged into one pane. Every edit reaches its record in
// customScreenList at the next commit (another layout chosen, a layout added, the editor closed).
#pragma once

#include "widgets/widget_dialog_base.h"

class KXXPComboBox;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class kxCustomScreen;

class kxcustomcutwidget : public Widget_DialogBase {
    Q_OBJECT
public:
    static constexpr int kMaxLayouts = 5;

    explicit kxcustomcutwidget(QWidget *parent = nullptr);

    // Loads the canvas into the record of the list's current row.
    void commitCurrentLayout();
    // Merge, unmerge, delete and the canvas together.
    void setEditingEnabled(bool enabled);

    kxCustomScreen *canvas() const { return m_canvas; }
    QListWidget *layoutList() const { return m_list; }
    KXXPComboBox *gridBox() const { return m_gridBox; }
    QLineEdit *nameEdit() const { return m_nameEdit; }
    QPushButton *addButton() const { return m_addBtn; }
    QPushButton *deleteButton() const { return m_deleteBtn; }
    QPushButton *mergeButton() const { return m_mergeBtn; }
    QPushButton *unmergeButton() const { return m_unmergeBtn; }

public slots:
    void SwitchScreen(int index);
    void MergeScreen();
    void UnmergeScreen();
    void ChangeLayout(int index);
    void AddLayout();
    void DelLayout();
    void MoveWindow(QPoint offset);
    void closeDialog();

private:
    void onCurrentItemChanged(QListWidgetItem *current, QListWidgetItem *previous);
    void commitInto(int row);
    void selectGridSilently(int rows);

    QPushButton *m_addBtn;
    QPushButton *m_deleteBtn;
    QListWidget *m_list;
    QLineEdit *m_nameEdit;
    KXXPComboBox *m_gridBox;
    QPushButton *m_mergeBtn;
    QPushButton *m_unmergeBtn;
    kxCustomScreen *m_canvas;
};

// Asks for the name of a new custom layout: at most four characters, not empty, not the name of
// another custom layout (compared exactly).
class KXAddCustomLayout : public Widget_DialogBase {
    Q_OBJECT
public:
    static constexpr int kMaxNameLength = 4;

    explicit KXAddCustomLayout(QWidget *parent = nullptr);

    QString layoutName() const;
    QLineEdit *nameEdit() const { return m_name; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }

private:
    void checkName();

    QLineEdit *m_name;
    QPushButton *m_ok;
    QPushButton *m_cancel;
};
