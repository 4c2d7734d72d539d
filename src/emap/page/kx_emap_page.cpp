/*
 * Shows the maps as a flow of tiles and opens them as pages stacked beside a channel tree. A
 * double-click on a tile emits openEmapEdit, and the page answers by putting a new map page on its
 * stack; map pages ask for further ones through the same slot and name the widget to return to.
 * Channel clicks go from the tree to the open map pages, and presses on map objects come back to
 * select the channel in the tree. A tile or map page removed in answer to its own signal is
 * deleted through a queued signal, so the sender outlives the call. The map list must stay at
 * index 0 of the stack.
 */
#include "emap/page/kx_emap_page.h"

#include "app/language_text_table.h"
#include "app/model_service_locator.h"
#include "app/resource_path.h"
#include "emap/kx_emap.h"
#include "emap/kx_emaps_model.h"
#include "emap/page/emap_page_support.h"
#include "emap/page/emap_tree_view.h"
#include "emap/page/kx_add_emap_widget.h"
#include "emap/page/kx_config_emap_widget.h"
#include "liveview/tools/cruise_task_widget.h"
#include "shell/page_registry.h"
#include "tree/kx_item_data.h"
#include "tree/kx_tree_model.h"
#include "tree/kx_tree_model_proxy.h"
#include "users/rights_guard.h"
#include "widgets/dialog_base.h"
#include "widgets/kx_flowlayout.h"
#include "widgets/widget_confirm_box.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Shared by the add tile and the map tiles, so the flow stays even.
constexpr QSize kTileSize(235, 210);

}  // namespace

using emappage::mapsModel;

// ---- map list ---------------------------------------------------------------------------------------

KXSelMapWidget::KXSelMapWidget(Model_MsgHelper &notices, QWidget *parent) : QFrame(parent), m_notices(notices)
{
    m_flow = new KXFlowlayout(this, 27, 20, 27);
    m_addTile = new KXCruiseTaskWidget(pngResourcePath(QStringLiteral("emap/AddMap")), false, this);
    m_addTile->setObjectName(QStringLiteral("emapAddTile"));
    m_addTile->setTileSize(kTileSize, false);
    m_addTile->setToolTip(textById(Text::AddMap));
    m_addTile->installEventFilter(this);
    m_flow->addWidget(m_addTile);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    connect(this, &KXSelMapWidget::removeMapWidget, this, &emappage::deleteWidgetLater, Qt::QueuedConnection);
    // Comes last because it needs the flow layout; the add tile is already in it and so stays
    // ahead of the map tiles.
    reloadTiles();
}

// The order comes from m_order, since the keys of m_tiles are pointers and a QMap would list them
// by address.
QList<KXCruiseTaskWidget *> KXSelMapWidget::tiles() const
{
    return m_order;
}

// Returns null when no tile shows the map, for example after its tile was removed.
KXCruiseTaskWidget *KXSelMapWidget::tileOfMap(const KXEmap *map) const
{
    for (KXCruiseTaskWidget *tile : m_order) {
        if (m_tiles.value(tile) == map)
            return tile;
    }
    return nullptr;
}

// Adds the tile to the layout, m_tiles and m_order together. These three must stay in step:
// m_tiles answers which map a tile stands for, m_order keeps the sequence, and removal has to undo
// all of them.
KXCruiseTaskWidget *KXSelMapWidget::makeTile(KXEmap *map)
{
    auto *tile = new KXCruiseTaskWidget(map->Path, true, this);
    tile->setTileSize(kTileSize, true);
    connect(tile, &KXCruiseTaskWidget::ModifyOrDelReq, this, &KXSelMapWidget::ModifyOrDelRsp);
    tile->setTitle(map->Name);
    tile->installEventFilter(this);
    m_flow->addWidget(tile);
    m_tiles.insert(tile, map);
    m_order << tile;
    return tile;
}

// Rebuilds the map tiles from the model and leaves the add tile alone. The old tiles are deleted
// at once, not queued as in ModifyOrDelRsp, so this must not run from within a tile's own signal
// or event. Without a model only the add tile remains.
void KXSelMapWidget::reloadTiles()
{
    for (KXCruiseTaskWidget *tile : qAsConst(m_order)) {
        m_flow->removeWidget(tile);
        tile->setParent(nullptr);
        delete tile;
    }
    m_tiles.clear();
    m_order.clear();
    if (KXEMapsModel *maps = mapsModel()) {
        for (KXEmap *map : maps->maps())
            makeTile(map);
    }
}

// Runs the add dialog and gives every map the model accepts a tile. The new records are read from
// the body while the dialog is still in scope.
void KXSelMapWidget::runAddDialog()
{
    if (!userrights::check(userrights::Feature::Emap))
        return;
    auto *body = new KXAddEmapWidget(m_notices, nullptr, nullptr);
    Dialog_Base dialog(body, textById(Text::AddMap), nullptr, true, 0);
    if (dialog.exec() != 1)
        return;
    KXEMapsModel *maps = mapsModel();
    const QList<KXEmap *> made = body->newMaps();
    int added = 0;
    for (KXEmap *map : made) {
        // The first refusal ends the loop, and added then marks where the untaken records begin.
        // With three new maps and the second refused, added is 1: the first gets a tile, the
        // second and third are deleted below. Without a model added stays 0 and all are deleted.
        if (!maps || !maps->addMap(map))
            break;
        ++added;
        makeTile(map);
    }
    // Records the model did not take are the dialog's to drop.
    for (int i = added; i < made.size(); ++i)
        delete made.at(i);
}

// Watches the add tile and the map tiles: a left press on the add tile opens the dialog, a left
// double-click on a map tile opens its map. The event type is tested before the cast to
// QMouseEvent, which is valid only for mouse events. The base class's result is returned, so the
// tile still gets the event.
bool KXSelMapWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress && watched == m_addTile &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        runAddDialog();
    } else if (event->type() == QEvent::MouseButtonDblClick &&
               static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        auto *tile = qobject_cast<KXCruiseTaskWidget *>(watched);
        // The null second argument makes the map list the place the new page returns to.
        if (tile && tile != m_addTile && m_tiles.contains(tile))
            emit openEmapEdit(m_tiles.value(tile), nullptr);
    }
    return QFrame::eventFilter(watched, event);
}

// Handles both requests of a tile. The tile is known only through sender(), so this works as a
// slot called by a tile's signal and does nothing when called directly.
void KXSelMapWidget::ModifyOrDelRsp(bool modify)
{
    if (!userrights::check(userrights::Feature::Emap))
        return;
    auto *tile = qobject_cast<KXCruiseTaskWidget *>(sender());
    KXEmap *map = tile ? m_tiles.value(tile) : nullptr;
    KXEMapsModel *maps = mapsModel();
    if (!map || !maps)
        return;
    if (modify) {
        Dialog_Base dialog(new KXAddEmapWidget(m_notices, this, map), textById(Text::ModifyMap), nullptr,
                           true, 0);
        // The tile is redrawn only after the dialog was accepted and the model took the change; on
        // a cancel modifyMap isn't called at all.
        if (dialog.exec() == 1 && maps->modifyMap(map)) {
            tile->setPicture(map->Path);
            tile->setTitle(map->Name);
        }
        return;
    }
    Dialog_Base confirm(new Widget_ConfirmBox(textById(Text::DeleteThisMapItsCamerasAnd)),
                        textById(Text::Delete), nullptr, true, 0);
    // Here 0 means go ahead, whereas the add and modify dialogs use 1. The dialog runs its own
    // event loop, in which the tiles may be reloaded, so the tile is looked up again; the lookup
    // compares only the pointer and doesn't touch the tile.
    if (confirm.exec() != 0 || !m_tiles.contains(tile))
        return;
    maps->deleteMap(map);
    m_tiles.remove(tile);
    m_order.removeOne(tile);
    m_flow->removeWidget(tile);
    // Hidden right away, because the queued deletion waits until control is back in the event
    // loop.
    tile->hide();
    emit removeMapWidget(tile);
}

// ---- page -------------------------------------------------------------------------------------------

KXEmapPage::KXEmapPage(const AppContext &context, QWidget *parent)
    : QFrame(parent), m_context(context), m_treeModel(context.tree())
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("KXEmapPage"));
    resize(999, 723);
    auto *layout = new QHBoxLayout(this);
    layout->setObjectName(QStringLiteral("horizontalLayout_2"));
    layout->setSpacing(5);
    layout->setContentsMargins(2, 2, 2, 2);
    auto *left = new QVBoxLayout;
    left->setObjectName(QStringLiteral("verticalLayout_3"));
    auto *filterRow = new QHBoxLayout;
    filterRow->setObjectName(QStringLiteral("horizontalLayout"));
    m_filter = new QLineEdit(this);
    m_filter->setObjectName(QStringLiteral("m_FilterEdit"));
    m_filter->setPlaceholderText(textById(Text::Search));
    m_filter->setClearButtonEnabled(true);
    m_search = m_filter->addAction(QIcon(pngResourcePath(QStringLiteral("preview/Zoom"))),
                                   QLineEdit::TrailingPosition);
    filterRow->addWidget(m_filter);
    left->addLayout(filterRow);
    m_tree = new KXEmapTreeView(m_treeModel, this);
    m_tree->setObjectName(QStringLiteral("m_pTreeView"));
    left->addWidget(m_tree);
    // Stretch 1 here against 4 for the stack gives the tree about a fifth of the width.
    layout->addLayout(left, 1);

    m_stack = new QStackedWidget(this);
    m_stack->setObjectName(QStringLiteral("m_pStackedWidget"));
    m_selMapPage = new QWidget(m_stack);
    m_selMapPage->setObjectName(QStringLiteral("m_pSelMapPage"));
    auto *selLayout = new QVBoxLayout(m_selMapPage);
    selLayout->setObjectName(QStringLiteral("verticalLayout"));
    selLayout->setSpacing(5);
    selLayout->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(m_selMapPage);
    scroll->setObjectName(QStringLiteral("scrollArea"));
    scroll->setWidgetResizable(true);
    auto *contents = new QWidget;
    contents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    contents->setGeometry(0, 0, 790, 717);
    auto *contentsLayout = new QVBoxLayout(contents);
    contentsLayout->setObjectName(QStringLiteral("verticalLayout_2"));
    contentsLayout->setSpacing(0);
    contentsLayout->setContentsMargins(0, 0, 0, 0);
    m_mapList = new KXSelMapWidget(context.notices(), contents);
    m_mapList->setObjectName(QStringLiteral("m_pSelMapWidget"));
    contentsLayout->addWidget(m_mapList);
    scroll->setWidget(contents);
    selLayout->addWidget(scroll);
    // Added first and so at index 0, which pressTreeChannel takes as the sign that no map is open.
    m_stack->addWidget(m_selMapPage);
    m_stack->setCurrentIndex(0);
    layout->addWidget(m_stack, 4);

    // Created without a parent, so the destructor deletes it.
    m_proxy = new kxTreeModelProxy(true);
    m_proxy->setMode(1);
    m_proxy->setSourceModel(m_treeModel);
    m_proxy->setDynamicSortFilter(true);
    m_tree->setModel(m_proxy);
    m_tree->setProxyModel(m_proxy);
    // The view doesn't take ownership of a delegate; the parent given here does.
    m_tree->setItemDelegate(new KXEmapModelDelege(m_tree));
    m_tree->setFocusPolicy(Qt::NoFocus);
    // The view drags its channels itself; the item view's own drag would start a second drag at
    // the first move after a drop, left hanging on the pointer.
    m_tree->setDragEnabled(false);
    m_tree->setAcceptDrops(true);

    connect(m_mapList, &KXSelMapWidget::openEmapEdit, this, &KXEmapPage::openEmapEditRsp);
    connect(this, &KXEmapPage::removeConfigWidget, this, &emappage::deleteWidgetLater, Qt::QueuedConnection);
    connect(m_tree, &QTreeView::clicked, this, &KXEmapPage::pressTreeChannel);
    connect(m_search, &QAction::triggered, this, &KXEmapPage::SearchFilter);
    connect(m_filter, &QLineEdit::returnPressed, this, &KXEmapPage::SearchFilter);
}

// The signal still reaches the map pages, because child widgets are destroyed only after this body
// has run. If save() ran earlier, the pages aren't asked again.
KXEmapPage::~KXEmapPage()
{
    if (!m_saved)
        emit saveSig();
    delete m_proxy;
}

void KXEmapPage::save()
{
    if (m_saved)
        return;
    // Set before the signal, so a nested call during saving returns at once.
    m_saved = true;
    emit saveSig();
}

// Null while the map list is shown, since the cast fails for it.
KXConfigEmapWidget *KXEmapPage::currentMapPage() const
{
    return qobject_cast<KXConfigEmapWidget *>(m_stack->currentWidget());
}

// Runs on Return or on the search icon, not while typing. The text is a wildcard pattern, where *
// stands for any run of characters and ? for a single one, and case is ignored.
void KXEmapPage::SearchFilter()
{
    m_proxy->searchAndExpand(m_tree, QRegExp(m_filter->text(), Qt::CaseInsensitive, QRegExp::Wildcard));
}

// Opens a map on top of the stack, from the list or from a hot region. From the list to map A and
// on to map B, B returns to A and A returns to the list.
void KXEmapPage::openEmapEditRsp(KXEmap *map, QWidget *previous)
{
    if (!map)
        return;
    // The new page has not been laid out yet, so it takes the size of the stack it will fill.
    const int width = m_stack->width();
    const int height = m_stack->height();
    auto *page = new KXConfigEmapWidget(m_context, this);
    page->setBackTarget(previous ? previous : m_selMapPage);
    page->resize(width, height);
    page->setMap(map, width, height);
    page->makeCurrent();
    connect(page, &KXConfigEmapWidget::onBackReq, this, &KXEmapPage::goBackPrevWidgetRsp);
    connect(page, &KXConfigEmapWidget::openRegionReq, this, &KXEmapPage::openEmapEditRsp);
    connect(this, &KXEmapPage::saveSig, page, &KXConfigEmapWidget::saveData);
    connect(this, &KXEmapPage::onTreeChannelSig, page, &KXConfigEmapWidget::onTreeChannelClicked);
    connect(page, &KXConfigEmapWidget::pressEmapObjSig, this, &KXEmapPage::pressObjectResponse);
    m_stack->addWidget(page);
    m_stack->setCurrentWidget(page);
}

// Leaves the sending page for the one before it. If that one is null or no longer in the stack,
// nothing changes and the sending page stays open.
void KXEmapPage::goBackPrevWidgetRsp(QWidget *previous)
{
    auto *sending = qobject_cast<KXConfigEmapWidget *>(sender());
    if (!previous || m_stack->indexOf(previous) < 0)
        return;
    if (auto *mapPage = qobject_cast<KXConfigEmapWidget *>(previous))
        mapPage->makeCurrent();
    // Switched before the sender is taken out, so the stack doesn't have to pick a page itself.
    m_stack->setCurrentWidget(previous);
    if (sending) {
        // The page saved on its way back; it takes no further save request while it waits for its
        // deletion.
        disconnect(this, nullptr, sending, nullptr);
        // This only takes the page out of the stack and doesn't delete it; the signal below sees
        // to that.
        m_stack->removeWidget(sending);
        emit removeConfigWidget(sending);
    }
}

// Passes a clicked channel on to every open map page, not just the visible one. Rows that aren't
// channels, and clicks while the map list is shown, are ignored.
void KXEmapPage::pressTreeChannel(const QModelIndex &proxyIndex)
{
    kxTreeModel *tree = m_treeModel;
    if (!tree)
        return;
    const QModelIndex index = m_proxy->mapToSource(proxyIndex);
    if (tree->itemTypeAt(index) != kxItemData::Channel || m_stack->currentIndex() == 0)
        return;
    if (kxItemData *item = tree->itemFromIndex(index))
        emit onTreeChannelSig(qulonglong(item->m_nId));
}

// The way back from map to tree: finds the channel's row, opens the branches above it and selects
// it. setCurrentIndex doesn't emit clicked, so the selection doesn't return to the maps through
// pressTreeChannel.
void KXEmapPage::pressObjectResponse(qulonglong channelId)
{
    kxTreeModel *tree = m_treeModel;
    kxChannelData *channel = tree ? tree->channelById(channelId) : nullptr;
    if (!channel)
        return;
    const QModelIndex index = m_proxy->mapFromSource(tree->indexOf(channel));
    // The index is invalid when the proxy filters the channel out; the tree is then left as it is.
    if (!index.isValid())
        return;
    const QModelIndex parent = index.parent();
    const QModelIndex grandParent = parent.parent();
    if (grandParent.isValid() && !m_tree->isExpanded(grandParent))
        m_tree->expand(grandParent);
    if (parent.isValid() && !m_tree->isExpanded(parent))
        m_tree->expand(parent);
    m_tree->setCurrentIndex(index);
}

KX_REGISTER_PAGE(13, KXEmapPage)
