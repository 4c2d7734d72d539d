// The "View" panel of the live page: a tree of groups and saved views. kxTreeViewModel loads the whole
// tree once and keeps the name list the dialogs check; previewtreelist is the tree widget with its
// menu (new view and view changes through the view editor, new group, rename, delete) and saves the
// live grid as a view; KXChangeGroupName asks for a
// name of letters and digits that no other item has. Every change is stored first and shown only
// when the store succeeded. GUI thread only.
#pragma once

#include "app/app_context.h"
#include "app/text_ids.h"
#include "liveview/page/saved_view_table.h"
#include "widgets/widget_dialog_base.h"

#include <QAbstractItemModel>
#include <QList>
#include <QPointer>
#include <QTreeView>

#include <functional>

class KXView;
class Model_MsgHelper;
class QAction;
class QActionGroup;
class QLineEdit;
class QMenu;
class QPushButton;

// One entry of the name list: a name and the id of the group it was given under.
struct SavedViewName {
    QString name;
    qint64 parentId = 0;
    bool operator==(const SavedViewName &other) const
    {
        return name == other.name && parentId == other.parentId;
    }
};

class kxTreeViewModel : public QAbstractItemModel {
    Q_OBJECT
public:
    enum Change { Add = 0, Refresh = 1, Remove = 2 };

    // Loads the saved views through the SQL worker given.
    explicit kxTreeViewModel(DataBaseWrap *database, QObject *parent = nullptr);
    ~kxTreeViewModel() override;

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &index) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // Shows a change already stored: 0 the item joins its parent (the top level for parent 0), 1 it
    // changed, 2 it leaves its parent.
    void applyItemChange(kxTreeItem *item, int operation);
    kxTreeItem *itemFromIndex(const QModelIndex &index) const;
    QModelIndex indexOf(kxTreeItem *item) const;
    kxTreeItem *rootItem() const { return m_root; }
    kxTreeItem *itemById(qint64 id) const;

    QList<SavedViewName> names;
    void removeName(qint64 parentId, const QString &name);

private:
    kxTreeItem *m_root = nullptr;
    QList<kxTreeItem *> m_items;
};

class KXChangeGroupName : public Widget_DialogBase {
    Q_OBJECT
public:
    // A refused name is told through the notices given.
    KXChangeGroupName(Model_MsgHelper &notices, const QString &name, const QList<SavedViewName> &names,
                      QWidget *parent = nullptr);

    void setTarget(qint64 parentId) { m_parentId = parentId; }
    QString enteredName() const { return m_entered; }
    QList<SavedViewName> names() const { return m_names; }
    QLineEdit *lineEdit() const { return m_edit; }

public slots:
    void on_m_btnOk_clicked();
    void on_m_btnCancel_clicked();

private:
    Model_MsgHelper *m_notices;
    QString m_start;
    QString m_entered;
    QList<SavedViewName> m_names;
    qint64 m_parentId = 0;
    QLineEdit *m_edit = nullptr;
};

class previewtreelist : public QTreeView {
    Q_OBJECT
public:
    // The SQL worker, the notices and (for the view editor) the tree come from the context.
    explicit previewtreelist(const AppContext &context, QWidget *parent = nullptr);
    ~previewtreelist() override;

    kxTreeViewModel *treeModel() const { return m_model; }
    kxTreeItem *currentItem() const { return m_current; }
    QMenu *menu() const { return m_menu; }
    // The name dialog the next question uses (tests answer it); by default a modal dialog.
    using NameAsker = std::function<bool(const QString &title, KXChangeGroupName *dialog)>;
    void setNameAsker(NameAsker asker) { m_asker = std::move(asker); }
    // Prepares the menu for what is under pos (viewport coordinates), as a right click does.
    void prepareMenu(const QPoint &pos);

signals:
    void openview(kxTreeItem *item);

public slots:
    void OnTriggeredNew();
    void OnTriggeredNewGroup();
    void OnTriggeredAlter();
    void OnTriggeredDelete();
    // Type 1: a new view from the view editor, stored in the current group (the model takes the
    // item over). Type 3: the current view edited in the view editor (the item is only read). Type
    // 2: the live grid's item (layout and panes) to be stored as a new view in the current group;
    // the view takes it over when stored, else it is deleted. A store that fails is shown and changes
    // nothing; the view editor that reported it stays open.
    void addoralter(kxTreeItem *item, int type);
    void onTreeClicked(const QModelIndex &index);
    void onTreeDoubleClicked(const QModelIndex &index);

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    bool askName(Text::Id title, KXChangeGroupName *dialog);
    void openViewEditor();
    bool storeNewView(kxTreeItem *item, kxTreeItem *group);
    bool storeEditedView(const kxTreeItem *item, kxTreeItem *view);

    AppContext m_context;
    kxTreeViewModel *m_model = nullptr;
    KXTreeViewTable *m_table = nullptr;
    QMenu *m_menu = nullptr;
    QActionGroup *m_actions = nullptr;
    QAction *m_newView = nullptr;
    QAction *m_newGroup = nullptr;
    QAction *m_alter = nullptr;
    QAction *m_delete = nullptr;
    QPointer<kxTreeItem> m_current;
    QPointer<kxTreeItem> m_menuItem;
    NameAsker m_asker;
    // What the view editor edits.
    KXView *m_view = nullptr;
};
