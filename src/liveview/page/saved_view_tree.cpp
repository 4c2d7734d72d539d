#include "liveview/page/saved_view_tree.h"

#include "liveview/page/live_notice.h"

#include "app/language_text_table.h"
#include "app/resource_path.h"
#include "database/kx_view.h"
#include "liveview/tools/cruise_task_dialog.h"
#include "widgets/dialog_base.h"
#include "widgets/model_msg_helper.h"

#include <QActionGroup>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <memory>

namespace {

constexpr Text::Id kSaveFailedText = Text::TheChangeCouldNotBeSaved;

// The item and every item below it, parents first.
void collectSubtree(kxTreeItem *item, QList<kxTreeItem *> &out)
{
    out << item;
    for (kxTreeItem *child : item->children())
        collectSubtree(child, out);
}

}  // namespace

// ---- model -----------------------------------------------------------------------------------------

kxTreeViewModel::kxTreeViewModel(DataBaseWrap *database, QObject *parent)
    : QAbstractItemModel(parent), m_root(new kxTreeItem)
{
    m_root->setParent(this);
    KXTreeViewTable table(database);
    table.ensureTopGroup();
    table.loadGroups(m_items);
    for (kxTreeItem *item : m_items) {
        item->setParent(this);
        table.loadGroupChannels(item->m_channels, item->m_id);
        names << SavedViewName{item->m_name, item->m_parentId};
    }
    for (kxTreeItem *item : m_items) {
        if (item->m_parentId == 0) {
            m_root->addChild(item);
            continue;
        }
        // An item whose group is gone is shown nowhere.
        if (kxTreeItem *parentItem = itemById(item->m_parentId))
            parentItem->addChild(item);
    }
}

kxTreeViewModel::~kxTreeViewModel() = default;

kxTreeItem *kxTreeViewModel::itemById(qint64 id) const
{
    for (kxTreeItem *item : m_items) {
        if (item->m_id == id)
            return item;
    }
    return nullptr;
}

QModelIndex kxTreeViewModel::index(int row, int column, const QModelIndex &parent) const
{
    if (column != 0)
        return QModelIndex();
    kxTreeItem *parentItem = parent.isValid() ? itemFromIndex(parent) : m_root;
    kxTreeItem *child = parentItem ? parentItem->child(row) : nullptr;
    return child ? createIndex(row, column, child) : QModelIndex();
}

QModelIndex kxTreeViewModel::parent(const QModelIndex &index) const
{
    kxTreeItem *item = itemFromIndex(index);
    kxTreeItem *parentItem = item ? item->parentItem() : nullptr;
    if (!parentItem || parentItem == m_root)
        return QModelIndex();
    return createIndex(parentItem->row(), 0, parentItem);
}

int kxTreeViewModel::rowCount(const QModelIndex &parent) const
{
    if (parent.column() > 0)
        return 0;
    kxTreeItem *item = parent.isValid() ? itemFromIndex(parent) : m_root;
    return item ? item->children().size() : 0;
}

int kxTreeViewModel::columnCount(const QModelIndex &) const
{
    return 1;
}

QVariant kxTreeViewModel::data(const QModelIndex &index, int role) const
{
    kxTreeItem *item = itemFromIndex(index);
    if (!item)
        return QVariant();
    if (role == Qt::DisplayRole)
        return item->m_name;
    if (role == Qt::DecorationRole) {
        const QPixmap pixmap(pngResourcePath(item->isView() ? QStringLiteral("model/ch_online")
                                                            : QStringLiteral("model/grp_online")));
        return pixmap.isNull() ? QVariant() : QVariant(pixmap.scaledToWidth(20));
    }
    return QVariant();
}

Qt::ItemFlags kxTreeViewModel::flags(const QModelIndex &index) const
{
    return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
}

kxTreeItem *kxTreeViewModel::itemFromIndex(const QModelIndex &index) const
{
    return index.isValid() ? static_cast<kxTreeItem *>(index.internalPointer()) : nullptr;
}

QModelIndex kxTreeViewModel::indexOf(kxTreeItem *item) const
{
    if (!item || item == m_root || !item->parentItem())
        return QModelIndex();
    return createIndex(item->row(), 0, item);
}

void kxTreeViewModel::applyItemChange(kxTreeItem *item, int operation)
{
    beginResetModel();
    if (operation == Add) {
        item->setParent(this);
        if (!m_items.contains(item))
            m_items << item;
        kxTreeItem *parentItem = item->m_parentId == 0 ? m_root : itemById(item->m_parentId);
        if (parentItem)
            parentItem->addChild(item);
    } else if (operation == Remove) {
        if (kxTreeItem *parentItem = item->parentItem())
            parentItem->removeChild(item);
    }
    endResetModel();
}

void kxTreeViewModel::removeName(qint64 parentId, const QString &name)
{
    names.removeAll(SavedViewName{name, parentId});
}

// ---- name dialog -----------------------------------------------------------------------------------

KXChangeGroupName::KXChangeGroupName(Model_MsgHelper &notices, const QString &name,
                                     const QList<SavedViewName> &names, QWidget *parent)
    : Widget_DialogBase(parent), m_notices(&notices), m_start(name), m_names(names)
{
    setFixedSize(300, 100);
    auto *column = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    auto *label = new QLabel(textById(Text::Name), this);
    label->setMinimumSize(80, 23);
    m_edit = new QLineEdit(name, this);
    m_edit->setObjectName(QStringLiteral("lineEdit"));
    m_edit->setMinimumSize(160, 23);
    m_edit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^[A-Za-z0-9]+$")), m_edit));
    row->addWidget(label);
    row->addWidget(m_edit);
    auto *buttons = new QHBoxLayout;
    auto *ok = new QPushButton(textById(Text::OK_754), this);
    auto *cancel = new QPushButton(textById(Text::Cancel_755), this);
    ok->setObjectName(QStringLiteral("m_btnOk"));
    cancel->setObjectName(QStringLiteral("m_btnCancel"));
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    column->addLayout(row);
    column->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &KXChangeGroupName::on_m_btnOk_clicked);
    connect(cancel, &QPushButton::clicked, this, &KXChangeGroupName::on_m_btnCancel_clicked);
    ok->setObjectName(QStringLiteral("tablebtn"));
    cancel->setObjectName(QStringLiteral("tablebtn"));
}

void KXChangeGroupName::on_m_btnOk_clicked()
{
    const QString text = m_edit->text();
    if (text.isEmpty()) {
        liveNotice(*m_notices, Text::EnterAName);
        return;
    }
    for (const SavedViewName &n : qAsConst(m_names)) {
        if (n.name == text && text != m_start) {
            liveNotice(*m_notices, Text::ThisNameIsAlreadyUsed);
            return;
        }
    }
    m_names << SavedViewName{text, m_parentId};
    m_entered = text;
    emit doneRequest(1, nullptr);
}

void KXChangeGroupName::on_m_btnCancel_clicked()
{
    emit doneRequest(-1, nullptr);
}

// ---- tree widget -----------------------------------------------------------------------------------

previewtreelist::previewtreelist(const AppContext &context, QWidget *parent)
    : QTreeView(parent),
      m_context(context),
      m_model(new kxTreeViewModel(context.database(), this)),
      m_table(new KXTreeViewTable(context.database(), this))
{
    setObjectName(QStringLiteral("m_pListView"));
    setHeaderHidden(true);
    setModel(m_model);
    m_view = new KXView(this);
    m_menu = new QMenu(this);
    m_actions = new QActionGroup(this);
    m_actions->setExclusive(false);
    m_newView = m_menu->addAction(textById(Text::NewView), this, &previewtreelist::OnTriggeredNew);
    m_newGroup =
        m_menu->addAction(textById(Text::NewGroup_1370), this, &previewtreelist::OnTriggeredNewGroup);
    m_alter = m_menu->addAction(textById(Text::Rename), this, &previewtreelist::OnTriggeredAlter);
    m_delete = m_menu->addAction(textById(Text::Delete), this, &previewtreelist::OnTriggeredDelete);
    for (QAction *a : {m_newView, m_newGroup, m_alter, m_delete})
        m_actions->addAction(a);
    expandAll();
    connect(this, &QTreeView::doubleClicked, this, &previewtreelist::onTreeDoubleClicked);
    connect(this, &QTreeView::clicked, this, &previewtreelist::onTreeClicked);
    m_asker = [](const QString &title, KXChangeGroupName *dialog) {
        Dialog_Base frame(dialog, title);
        frame.activateWindow();
        frame.raise();
        const bool accepted = frame.exec() != -1;
        // The caller reads the answer after the frame has gone.
        dialog->setParent(nullptr);
        return accepted;
    };
}

previewtreelist::~previewtreelist() = default;

bool previewtreelist::askName(Text::Id title, KXChangeGroupName *dialog)
{
    return m_asker(textById(title), dialog);
}

void previewtreelist::prepareMenu(const QPoint &pos)
{
    m_menuItem = m_model->itemFromIndex(indexAt(pos));
    kxTreeItem *item = m_menuItem;
    const bool innerGroup = item && !item->isView() && item->m_parentId != 0;
    const bool view = item && item->isView();
    m_newView->setEnabled(innerGroup);
    m_newGroup->setEnabled(!view);
    m_alter->setEnabled(innerGroup || view);
    m_delete->setEnabled(innerGroup || view);
}

void previewtreelist::contextMenuEvent(QContextMenuEvent *event)
{
    prepareMenu(event->pos());
    m_menu->popup(event->globalPos());
}

void previewtreelist::onTreeClicked(const QModelIndex &index)
{
    m_current = m_model->itemFromIndex(index);
}

void previewtreelist::onTreeDoubleClicked(const QModelIndex &index)
{
    m_current = m_model->itemFromIndex(index);
    if (m_current && m_current->isView())
        emit openview(m_current);
}

void previewtreelist::OnTriggeredNewGroup()
{
    auto *item = new kxTreeItem;
    item->m_type = kxTreeItem::Group;
    // With nothing under the pointer the group goes under the top group, where it can be renamed,
    // deleted and given views.
    item->m_parentId = KXTreeViewTable::kTopGroupId;
    if (m_menuItem) {
        m_current = m_menuItem;
        item->m_parentId = m_menuItem->m_id;
    }
    auto dialog = std::make_unique<KXChangeGroupName>(m_context.notices(), QString(), m_model->names);
    dialog->setTarget(item->m_parentId);
    if (!askName(Text::NewGroup_1370, dialog.get())) {
        delete item;
        return;
    }
    item->m_name = dialog->enteredName();
    const QList<SavedViewName> names = dialog->names();
    if (!m_table->addGroup(item)) {
        liveNotice(m_context.notices(), kSaveFailedText, NoticeKind::Error);
        delete item;
        return;
    }
    m_model->names = names;
    m_model->applyItemChange(item, kxTreeViewModel::Add);
    expandAll();
}

void previewtreelist::OnTriggeredNew()
{
    kxTreeItem *group = m_menuItem;
    if (!group || group->isView())
        return;
    m_current = group;
    m_view->name.clear();
    m_view->id = 0;
    m_view->screenIndex = 0;
    m_view->channels.clear();
    openViewEditor();
}

// The view editor in group mode on the prepared view; what it saves comes back through addoralter.
void previewtreelist::openViewEditor()
{
    m_view->usedNames.clear();
    for (const SavedViewName &n : qAsConst(m_model->names))
        m_view->usedNames << n.name;
    auto *editor = new AddCruiseTaskDialog(m_context, m_view);
    editor->hideTaskTime();
    connect(editor, &AddCruiseTaskDialog::sigInform, this, &previewtreelist::addoralter);
    Dialog_Base frame(editor, textById(Text::View_553));
    frame.activateWindow();
    frame.raise();
    frame.exec();
}

void previewtreelist::OnTriggeredAlter()
{
    kxTreeItem *group = m_menuItem;
    if (!group)
        return;
    m_current = group;
    if (group->isView()) {
        m_view->name = group->m_name;
        m_view->id = group->m_id;
        m_view->screenIndex = group->m_screenIndex;
        m_view->channels.clear();
        for (auto it = group->m_channels.cbegin(); it != group->m_channels.cend(); ++it)
            m_view->channels.insert(it.key(), ViewChannelInfo{it.value().first, qint64(it.value().second)});
        openViewEditor();
        return;
    }
    auto dialog = std::make_unique<KXChangeGroupName>(m_context.notices(), group->m_name, m_model->names);
    dialog->setTarget(group->m_parentId);
    if (!askName(Text::RenameGroup, dialog.get()))
        return;
    const QString oldName = group->m_name;
    group->m_name = dialog->enteredName();
    if (!m_table->updateGroup(group)) {
        group->m_name = oldName;
        liveNotice(m_context.notices(), kSaveFailedText, NoticeKind::Error);
        return;
    }
    m_model->removeName(group->m_parentId, oldName);
    m_model->names << SavedViewName{group->m_name, group->m_parentId};
    m_model->applyItemChange(group, kxTreeViewModel::Refresh);
    expandAll();
}

void previewtreelist::OnTriggeredDelete()
{
    kxTreeItem *item = m_menuItem;
    if (!item)
        return;
    m_current = item;
    QList<kxTreeItem *> subtree;
    collectSubtree(item, subtree);
    QList<qint64> ids;
    for (kxTreeItem *i : subtree)
        ids << i->m_id;
    if (!m_table->deleteItems(ids)) {
        liveNotice(m_context.notices(), kSaveFailedText, NoticeKind::Error);
        return;
    }
    for (kxTreeItem *i : subtree)
        m_model->removeName(i->m_parentId, i->m_name);
    m_model->applyItemChange(item, kxTreeViewModel::Remove);
    expandAll();
}

bool previewtreelist::storeNewView(kxTreeItem *item, kxTreeItem *group)
{
    if (!group || group->m_id == 0 || group->isView()) {
        liveNotice(m_context.notices(), Text::PleaseSelectAGroupFirst);
        return false;
    }
    item->m_type = kxTreeItem::View;
    item->m_parentId = group->m_id;
    if (!m_table->addGroup(item)) {
        liveNotice(m_context.notices(), kSaveFailedText, NoticeKind::Error);
        return false;
    }
    m_model->names << SavedViewName{item->m_name, group->m_id};
    m_model->applyItemChange(item, kxTreeViewModel::Add);
    expandAll();
    return true;
}

bool previewtreelist::storeEditedView(const kxTreeItem *item, kxTreeItem *view)
{
    if (!view || !view->isView())
        return false;
    const QString oldName = view->m_name;
    const int oldScreen = view->m_screenIndex;
    const kxTreeItem::ChannelMap oldChannels = view->m_channels;
    view->m_name = item->m_name;
    view->m_screenIndex = item->m_screenIndex;
    view->m_channels = item->m_channels;
    if (!m_table->updateGroup(view)) {
        view->m_name = oldName;
        view->m_screenIndex = oldScreen;
        view->m_channels = oldChannels;
        liveNotice(m_context.notices(), kSaveFailedText, NoticeKind::Error);
        return false;
    }
    m_model->removeName(view->m_parentId, oldName);
    m_model->names << SavedViewName{view->m_name, view->m_parentId};
    m_model->applyItemChange(view, kxTreeViewModel::Refresh);
    expandAll();
    return true;
}

void previewtreelist::addoralter(kxTreeItem *item, int type)
{
    if (!item)
        return;
    if (type == 1 || type == 3) {
        const bool stored = type == 1 ? storeNewView(item, m_current) : storeEditedView(item, m_current);
        // The editor keeps what the person entered until it is stored or cancelled.
        if (!stored) {
            if (auto *editor = qobject_cast<AddCruiseTaskDialog *>(sender()))
                editor->keepOpen();
        }
        return;
    }
    if (type != 2)
        return;
    kxTreeItem *group = m_current;
    if (!group || group->m_id == 0 || group->isView()) {
        liveNotice(m_context.notices(), Text::PleaseSelectAGroupFirst);
        delete item;
        return;
    }
    auto dialog = std::make_unique<KXChangeGroupName>(m_context.notices(), QString(), m_model->names);
    dialog->setTarget(group->m_id);
    if (!askName(Text::NewGroup_1370, dialog.get())) {
        delete item;
        return;
    }
    item->m_name = dialog->enteredName();
    if (!storeNewView(item, group))
        delete item;
}
