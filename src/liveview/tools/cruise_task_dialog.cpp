/*
 * Edits the name, time, layout and pane channels of one KXView, either as a tour task or, after
 * hideTaskTime, as a group. The constructor builds the widgets, wires them and then loads the view
 * into them, in that order. Edits to these values stay in the widgets and in m_screenIndex until a
 * save passes the checks and writes them to the view. Stream choices are different: they go
 * straight to the channel objects of the shared tree. The dialog reports its end through
 * doneRequest, with 1 and the view after a save or -1 and null after a cancel; in group mode
 * sigInform comes first and its receiver can hold the dialog open.
 */
#include "liveview/tools/cruise_task_dialog.h"

#include "app/language_text_table.h"
#include "app/resource_path.h"
#include "database/kx_view.h"
#include "liveview/panes/grid_layout.h"
#include "liveview/panes/live_channel.h"
#include "liveview/tools/cruise_task_tree.h"
#include "liveview/tools/kx_tree_item.h"
#include "liveview/tools/layout_menu.h"
#include "liveview/tools/view_screen.h"
#include "tree/kx_item_data.h"
#include "tree/kx_tree_delegates.h"
#include "tree/kx_tree_model.h"
#include "tree/kx_tree_model_proxy.h"
#include "widgets/dialog_base.h"
#include "widgets/model_msg_helper.h"
#include "widgets/ss_tool_button.h"
#include "widgets/widget_confirm_box.h"

#include <QAction>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

// The predefined layouts a fitted grid may take (the chooser's own, in table order).
constexpr int kLastPredefinedLayout = 18;

void notice(Model_MsgHelper &notices, Text::Id textId)
{
    notices.showNotice(textById(textId), NoticeKind::Warning);
}

// The channels in pane order, without their pane indexes: moving a channel to another pane of the same
// rank is no change.
QList<QPair<quint64, qint64>> paneSequence(const QMap<qint64, ViewChannelInfo> &channels)
{
    QList<QPair<quint64, qint64>> out;
    // QMap iterates by ascending key. Channels A and B in panes 0 and 3 give the same list as in
    // panes 0 and 1, while swapping them or changing a stream gives a different one.
    for (const ViewChannelInfo &c : channels)
        out << qMakePair(c.channelId, c.stream);
    return out;
}

KXVideoScreenLayoutManager *layoutManager()
{
    return KXVideoScreenLayoutManager::instance();
}

// Gives null when there is no layout manager, so code that reads the layout has to test it, as
// fitLayoutToChannels does.
KXVideoScreenLayout *layoutAt(int index)
{
    KXVideoScreenLayoutManager *layouts = layoutManager();
    return layouts ? layouts->layoutAt(index) : nullptr;
}

}  // namespace

// The view must not be null, since InitParam reads it at once. buildForm has to run first because
// the other two steps use the widgets it creates.
AddCruiseTaskDialog::AddCruiseTaskDialog(const AppContext &context, KXView *view, QWidget *parent)
    : Widget_DialogBase(parent), m_context(context), m_view(view)
{
    buildForm();
    Init();
    InitParam();
    m_groupNotice = 0;
    // The validator limits what can be typed but still lets the field be emptied, so
    // passesNameChecks tests for an empty name itself.
    m_pEditName->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^[A-Za-z0-9]+$")), m_pEditName));
}

void AddCruiseTaskDialog::buildForm()
{
    setObjectName(QStringLiteral("AddCruiseTaskDialog"));
    resize(1024, 768);
    auto *outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout_3"));
    outer->setSpacing(4);
    outer->setContentsMargins(4, 0, 4, 0);

    // The nested layouts are created without a parent and get their owner when they are added to
    // another layout further down.
    auto *top = new QHBoxLayout;
    m_pTreeView = new CruiseTaskTree(m_context.tree(), this);
    m_pTreeView->setObjectName(QStringLiteral("m_pTreeView"));
    auto *right = new QVBoxLayout;
    right->setSpacing(0);
    right->setContentsMargins(0, 0, 0, 0);
    m_pFramCtr = new QFrame(this);
    m_pFramCtr->setObjectName(QStringLiteral("m_pFramCtr"));
    m_pFramCtr->setMinimumHeight(64);
    auto *fields = new QHBoxLayout(m_pFramCtr);
    fields->setContentsMargins(24, 0, 20, 0);
    m_pLanName = new QLabel(m_pFramCtr);
    m_pLanName->setObjectName(QStringLiteral("m_pLanName"));
    m_pEditName = new QLineEdit(m_pFramCtr);
    m_pEditName->setObjectName(QStringLiteral("m_pEditName"));
    m_pEditName->setMinimumHeight(24);
    m_pLabTime = new QLabel(m_pFramCtr);
    m_pLabTime->setObjectName(QStringLiteral("m_pLabTime"));
    m_pEditTime = new QLineEdit(m_pFramCtr);
    m_pEditTime->setObjectName(QStringLiteral("m_pEditTime"));
    m_pEditTime->setMinimumHeight(24);
    m_pBtnLayout = new SSToolButton(m_pFramCtr);
    m_pBtnLayout->setObjectName(QStringLiteral("m_pBtnLayout"));
    m_pBtnLayout->setIconSize(QSize(48, 48));
    m_pBtnLayout->setFixedSize(48, 48);
    fields->addWidget(m_pLanName);
    fields->addWidget(m_pEditName);
    fields->addStretch();
    fields->addWidget(m_pLabTime);
    fields->addWidget(m_pEditTime);
    fields->addStretch();
    fields->addWidget(m_pBtnLayout);
    m_pViewScreen = new KXViewScreen(m_context, this);
    m_pViewScreen->setObjectName(QStringLiteral("m_pViewScreen"));
    m_pViewScreen->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_pViewScreen->setMinimumSize(740, 610);
    right->addWidget(m_pFramCtr);
    right->addWidget(m_pViewScreen);
    // Room for a channel's whole name ("IP CH1_" and the device's name) beside the panes.
    m_pTreeView->setMinimumWidth(260);
    // The tree's share of one fifth would be about 200 pixels at the initial width of 1024, so
    // there its minimum of 260 decides; the 1 to 4 ratio takes effect in wider windows.
    top->addWidget(m_pTreeView, 1);
    top->addLayout(right, 4);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    buttons->setContentsMargins(0, 16, 20, 16);
    m_pBtnCancel = new QPushButton(this);
    m_pBtnSave = new QPushButton(this);
    m_pBtnCancel->setMinimumSize(100, 25);
    m_pBtnSave->setMinimumSize(100, 25);
    buttons->addStretch();
    buttons->addWidget(m_pBtnCancel);
    buttons->addWidget(m_pBtnSave);
    outer->addLayout(top);
    outer->addLayout(buttons);
}

void AddCruiseTaskDialog::Init()
{
    m_pLanName->setText(textById(Text::Name_765));
    m_pLabTime->setText(textById(Text::TimeS));
    m_pBtnCancel->setText(textById(Text::Cancel_755));
    m_pBtnSave->setText(textById(Text::Save));
    // The style sheet styles both buttons by this name.
    m_pBtnCancel->setObjectName(QStringLiteral("CruisePlanBtn"));
    m_pBtnSave->setObjectName(QStringLiteral("CruisePlanBtn"));

    // The proxy gets its source and goes to the view before expandAll, which can only expand rows
    // that are already there.
    m_proxy = new kxTreeModelProxy(true, this);
    m_proxy->setMode(1);
    m_proxy->setSourceModel(m_context.tree());
    m_proxy->setDynamicSortFilter(true);
    m_pTreeView->setProxyModel(m_proxy);
    // A view doesn't take ownership of its delegate, so the tree is made its parent to have it
    // deleted.
    m_pTreeView->setItemDelegate(new KXPreviewModelDelege(m_pTreeView));
    m_pTreeView->setFocusPolicy(Qt::NoFocus);
    m_pTreeView->expandAll();

    m_pBtnLayout->setSpriteStyle(pngResourcePath(QStringLiteral("preview/Clip")), 3, 48, 6, 0);
    // Digits only, at most 666666666; the save decides on small values.
    m_pEditTime->setValidator(new QIntValidator(5, 666666666, m_pEditTime));

    m_layoutMenu = new KXVideoScreenLayoutMenu(m_context.notices(), layoutManager(), this);
    connect(m_pTreeView->mainStreamAllAction, &QAction::triggered, this, &AddCruiseTaskDialog::mainStreamAll);
    connect(m_pTreeView->subStreamAllAction, &QAction::triggered, this, &AddCruiseTaskDialog::subStreamAll);
    connect(m_pBtnLayout, &QToolButton::clicked, this, &AddCruiseTaskDialog::showLayoutMenu);
    connect(m_layoutMenu, &KXVideoScreenLayoutMenu::currentIndexChanged, this,
            &AddCruiseTaskDialog::switchScreenLayout);
    connect(m_pBtnSave, &QPushButton::clicked, this, &AddCruiseTaskDialog::OnSaveBtnClick);
    connect(m_pBtnCancel, &QPushButton::clicked, this, &AddCruiseTaskDialog::OnCancelBtnClick);
    // The pane area can ask for another layout itself; the request goes through the dialog so that
    // m_screenIndex, which the save stores, stays in step with what is shown.
    connect(m_pViewScreen, &KXViewScreen::ChangeScreenLayoutRequest, this,
            &AddCruiseTaskDialog::fitLayoutToChannels);

    // One item serves each group save: OnSaveBtnClick refills it instead of creating a new one.
    m_groupItem = new kxTreeItem;
    m_groupItem->setParent(this);
}

void AddCruiseTaskDialog::InitParam()
{
    m_screenIndex = m_view->screenIndex;
    m_pViewScreen->setScreenLayout(layoutAt(m_screenIndex));
    m_pEditTime->setText(QString::number(m_view->time));
    m_pEditName->setText(m_view->name);
    // Channels the tree no longer has are left out; a channel in two panes keeps the later one.
    kxTreeModel *model = m_context.tree();
    QMap<kxChannelData *, qint64> panes;
    // The map runs by ascending pane index and insert replaces an earlier entry, so a channel
    // stored in panes 2 and 5 ends up in pane 5.
    for (auto it = m_view->channels.cbegin(); it != m_view->channels.cend(); ++it) {
        kxChannelData *channel = model ? model->channelById(it.value().channelId) : nullptr;
        if (!channel)
            continue;
        // The map built here carries only pane indexes, so the stream choice has to travel in the
        // channel object. For a channel stored twice, the later pane's stream is the one that
        // remains.
        channel->m_nStreamType = it.value().stream;
        panes.insert(channel, it.key());
    }
    m_pViewScreen->setChannelMap(panes);
}

// Besides hiding the field, this changes how a save works: the time is no longer checked, names
// are compared with the view's own list, and sigInform is sent before the view is written.
void AddCruiseTaskDialog::hideTaskTime()
{
    m_taskMode = false;
    m_pLabTime->hide();
    m_pEditTime->hide();
}

// Stops at the first failed check, so the user gets one notice per attempt.
bool AddCruiseTaskDialog::passesNameChecks(const QString &name)
{
    if (name.isEmpty()) {
        notice(m_context.notices(), Text::EnterAName_550);
        return false;
    }
    if (m_taskMode) {
        // No exception is made here for the view's present name. Whoever fills this list has to
        // leave that name out, or saving a task without renaming it is refused.
        if (m_usedNames.contains(name)) {
            notice(m_context.notices(), Text::ThisNameIsAlreadyInUse);
            return false;
        }
        if (m_pEditTime->text().isEmpty()) {
            notice(m_context.notices(), Text::EnterATime);
            return false;
        }
        // The validator's lower bound of 5 doesn't keep smaller numbers out of the field, because
        // it treats them as unfinished input. Here 3 is accepted and 0 is refused.
        if (m_pEditTime->text().toLongLong() <= 0) {
            notice(m_context.notices(), Text::TheTimeMustBeGreaterThan);
            return false;
        }
        return true;
    }
    // A group keeps its own name even when the list holds it.
    if (m_view->usedNames.contains(name) && name != m_view->name) {
        notice(m_context.notices(), Text::ThisNameIsAlreadyUsed);
        return false;
    }
    return true;
}

void AddCruiseTaskDialog::OnSaveBtnClick()
{
    const QString name = m_pEditName->text();
    // A view without a name gives 1, a named one 3. This must be read before the name is written
    // to the view below, after which the two cases look alike.
    if (!m_taskMode)
        m_groupNotice = m_view->name.isEmpty() ? 1 : 3;
    if (!passesNameChecks(name))
        return;
    const QMap<qint64, ViewChannelInfo> panes = m_pViewScreen->channelMap();
    if (!m_taskMode) {
        if (!m_groupItem) {
            m_groupItem = new kxTreeItem;
            m_groupItem->setParent(this);
        }
        m_groupItem->m_name = name;
        m_groupItem->m_screenIndex = m_screenIndex;
        // The item is reused, so panes left from an earlier attempt would otherwise remain in it.
        m_groupItem->m_channels.clear();
        for (auto it = panes.cbegin(); it != panes.cend(); ++it)
            m_groupItem->m_channels.insert(it.key(), {it.value().channelId, quint64(it.value().stream)});
        // Reset before the signal so that a receiver can set it while the signal is being
        // delivered. This works only with a direct connection; a queued slot would run after the
        // test below. When the flag is set, the view stays unchanged and the user can go on
        // editing.
        m_keepOpen = false;
        emit sigInform(m_groupItem, m_groupNotice);
        if (m_keepOpen)
            return;
    }
    m_view->name = name;
    // The validator's maximum of 666666666 fits into an int. In group mode the hidden field still
    // holds the value loaded by InitParam, so the view's time is kept.
    m_view->time = m_pEditTime->text().toInt();
    m_view->screenIndex = m_screenIndex;
    m_view->channels = panes;
    emit doneRequest(1, m_view);
}

void AddCruiseTaskDialog::OnCancelBtnClick()
{
    // The question appears only if something differs from the view. Any result of the box other
    // than 0 returns to the editor.
    if (isModified()) {
        Dialog_Base frame(new Widget_ConfirmBox(textById(Text::TheChangesAreNotSavedClose)),
                          textById(Text::Tour));
        frame.activateWindow();
        if (frame.exec() != 0)
            return;
    }
    emit doneRequest(-1, nullptr);
}

// Compares the widgets with the view, which stays unchanged until a save, so undoing an edit by
// hand makes the dialog count as unmodified again. An emptied time field reads as 0.
bool AddCruiseTaskDialog::isModified() const
{
    return m_pEditName->text() != m_view->name || m_pEditTime->text().toInt() != m_view->time ||
           m_screenIndex != m_view->screenIndex ||
           paneSequence(m_pViewScreen->channelMap()) != paneSequence(m_view->channels);
}

void AddCruiseTaskDialog::showLayoutMenu()
{
    // A view holds one of the fixed layouts only: custom layouts and their editor belong to the live page.
    m_layoutMenu->limitLayouts(128);
    m_layoutMenu->hideCustomButtons();
    m_layoutMenu->editButton()->hide();
    // Hiding buttons changes the menu's size, so it is adjusted before its width is used for the
    // position.
    m_layoutMenu->adjustSize();
    // The button's position is relative to the frame, so the frame does the mapping. The right
    // edges are then aligned: with the button at x = 900 and a menu 300 wide, the menu starts at
    // 900 + 48 - 300 = 648, directly below the 48-pixel button.
    QPoint pos = m_pFramCtr->mapToGlobal(m_pBtnLayout->pos());
    pos.rx() += m_pBtnLayout->width() - m_layoutMenu->width();
    pos.ry() += 48;
    m_layoutMenu->move(pos);
    m_layoutMenu->show();
}

void AddCruiseTaskDialog::switchScreenLayout(int index)
{
    m_layoutMenu->hide();
    if (index == m_screenIndex)
        return;
    // Index and shown layout change together, because the save and isModified look only at the
    // index.
    m_screenIndex = index;
    m_pViewScreen->setScreenLayout(layoutAt(index));
}

// Takes the first layout in table order with enough panes, which need not be the one with the
// fewest. The search ignores the current layout, so a low count can also lead to a smaller grid.
// If no layout is large enough, the last predefined one is used.
void AddCruiseTaskDialog::fitLayoutToChannels(int chCount)
{
    int index = kLastPredefinedLayout;
    for (int i = 0; i <= kLastPredefinedLayout; ++i) {
        KXVideoScreenLayout *layout = layoutAt(i);
        if (layout && int(layout->paneCount()) >= chCount) {
            index = i;
            break;
        }
    }
    if (index == m_screenIndex)
        return;
    m_screenIndex = index;
    m_pViewScreen->setScreenLayout(layoutAt(index));
}

void AddCruiseTaskDialog::setStreamOfCurrentGroup(int stream)
{
    kxItemData *item = m_pTreeView->itemOf(m_pTreeView->currentIndex());
    // A missing item gives a null model, so the test below covers both cases before the item's
    // type is read.
    kxTreeModel *model = item ? item->treeModel() : nullptr;
    if (!model || item->itemType() != kxItemData::Group)
        return;
    // The choice is stored for every channel the model lists under the group, including those that
    // are in no pane at the moment.
    for (kxChannelData *channel : model->channelsUnder(item)) {
        channel->m_nStreamType = stream;
        // Assigning the field tells no frame about it, so frames showing this channel are given it
        // again.
        for (KXViewFrame *frame : m_pViewScreen->frames()) {
            if (frame->channel() == channel)
                frame->setChannel(channel);
        }
    }
}

void AddCruiseTaskDialog::mainStreamAll()
{
    setStreamOfCurrentGroup(StreamChoice::Main);
}

void AddCruiseTaskDialog::subStreamAll()
{
    setStreamOfCurrentGroup(StreamChoice::Sub);
}
