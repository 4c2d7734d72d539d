/*
 * Builds the live video page and passes what the user does on it to the grid of panes. Clicks in
 * the left panel are turned into channel objects and end in calls on m_grid; the grid's own
 * signals bring back the page number, layout changes and the selected pane. m_layoutIndex holds
 * the current layout and is shared with the stream bar, the saved status and the grid's signals.
 * In device-login mode channels come from the rows of m_pListCh, otherwise from the tree model
 * through m_channels. The constructor builds the parts in a fixed order, since later parts are
 * given pointers to earlier ones.
 */
#include "liveview/page/kx_preview.h"

#include "app/language_text_table.h"
#include "app/model_app_config.h"
#include "app/resource_path.h"
#include "liveview/tools/layout_menu.h"
#include "liveview/page/live_channel_cache.h"
#include "liveview/page/live_notice.h"
#include "liveview/page/preview_ptz.h"
#include "liveview/page/saved_view_tree.h"
#include "liveview/panes/grid_layout.h"
#include "liveview/panes/live_channel.h"
#include "liveview/panes/live_pane_registry.h"
#include "liveview/panes/preview_dev_list.h"
#include "liveview/panes/preview_tree.h"
#include "liveview/panes/video_control_bar.h"
#include "liveview/panes/video_grid.h"
#include "liveview/panes/video_pane.h"
#include "liveview/panes/video_pane_frame.h"
#include "ptz/ptz_control_widget.h"
#include "shell/page_registry.h"
#include "tree/kx_item_data.h"
#include "tree/kx_tree_delegates.h"
#include "tree/kx_tree_model.h"
#include "tree/kx_tree_model_proxy.h"
#include "users/kx_cur_user_right.h"
#include "device/device_iteminfo.h"
#include "device/kx_dev.h"
#include "widgets/kx_style_sheet.h"
#include "widgets/kx_volume_widget.h"
#include "widgets/model_msg_helper.h"
#include "widgets/ss_tool_button.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

// Hands out a reference, so an entry changed by one caller is seen by the others. There is no
// lock.
QMap<qint64, bool> &runningTourPlans()
{
    // Made on the first call, which keeps it usable whatever the order in which other globals are
    // set up.
    static QMap<qint64, bool> plans;
    return plans;
}

namespace {

// The narrowest the bottom bar's picture-scale and tour lists become when the page is narrow.
constexpr int kBarListMinimumWidth = 72;

// A bottom-bar button: the skin's 48-pixel sprite strip when it has one, else a short text.
QToolButton *barButton(const char *objectName, const QString &sprite, Text::Id toolTip, const QString &text,
                       QWidget *parent)
{
    auto *button = new SSToolButton(parent);
    button->setObjectName(QString::fromLatin1(objectName));
    // Without a text id the short text serves as the tool tip, so a button that shows only its
    // sprite can still be identified.
    button->setToolTip(toolTip != Text::NoText ? textById(toolTip) : text);
    // The accessible name keeps the short text even when skinBarButton clears the visible one.
    button->setAccessibleName(text);
    KXPreview::skinBarButton(button, sprite, text);
    return button;
}

// The thin button that shows or hides the left panel takes a ground of the edition's colour scheme, so
// that it stands out beside the panel and the grid.
QString showButtonSheet(const Model_AppConfig &edition)
{
    // The flags are tested in order and the first match wins: an edition with both DarkRed and
    // LightTheme set gets the DarkRed ground. With none of them set the blue-grey at the end is
    // used.
    if (edition.editionFlag(EditionFlag::GreenSchemeA) || edition.editionFlag(EditionFlag::GreenSchemeB))
        return QStringLiteral("background-color: rgb(161, 196, 174); border:0px;");
    if (edition.editionFlag(EditionFlag::DarkRed))
        return QStringLiteral("background-color: rgb(65, 67, 69); border:0px;");
    if (edition.editionFlag(EditionFlag::LightTheme))
        return QStringLiteral("background-color: rgb(135,135,135); border:0px;");
    return QStringLiteral("background-color: rgb(166, 191, 205); border:0px;");
}

}  // namespace

// Looks for the sprite on disk or in the resources and falls back to text, so a skin that lacks a
// picture still gives a usable button. The fallback is also taken for a button that is not an
// SSToolButton, because only that class can take the sprite strip.
void KXPreview::skinBarButton(QToolButton *button, const QString &sprite, const QString &fallback)
{
    const QString path = pngResourcePath(sprite);
    auto *skinned = qobject_cast<SSToolButton *>(button);
    if (skinned && QFile::exists(path)) {
        skinned->setSpriteStyle(path, 3, 48, 6, 0);
        // Clears a text set earlier, which would otherwise share the 36 by 36 button with the
        // sprite.
        skinned->setText(QString());
        skinned->setFixedSize(36, 36);
    } else {
        button->setText(fallback);
        button->setMinimumSize(32, 28);
    }
}

// The order matters. buildLeftPanel makes the list and PTZ panels that the stream bar and the PTZ
// relay are given, buildGrid needs m_pStackRight, and buildControlBar places the holder of
// m_switches, so m_switches must exist before it. The page keeps a pointer to the layouts, which
// therefore have to outlive it.
KXPreview::KXPreview(const AppContext &context, KXVideoScreenLayoutManager &layouts, QWidget *parent)
    : QFrame(parent), m_context(context), m_layouts(&layouts)
{
    setObjectName(QStringLiteral("Mainview"));
    KXStyleSheet::fillSchemeBackground(this, m_context.config());
    m_channels = new LiveChannelCache(m_context.tree(), this);
    // Has no parent to delete it; the destructor does.
    m_layoutMenu = new KXVideoScreenLayoutMenu(m_context.notices(), m_layouts, nullptr);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(buildLeftPanel());
    m_pBtnShow = new QToolButton(this);
    m_pBtnShow->setObjectName(QStringLiteral("showorhide"));
    m_pBtnShow->setIcon(QIcon(pngResourcePath(QStringLiteral("preview/hide"))));
    m_pBtnShow->setStyleSheet(showButtonSheet(m_context.config()));
    m_pBtnShow->setFixedWidth(10);
    m_pBtnShow->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    row->addWidget(m_pBtnShow);
    auto *right = new QVBoxLayout;
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(0);
    m_pStackRight = new QStackedWidget(this);
    buildGrid();
    // The stream bar gets a function instead of a number, so it reads the layout index as it is at
    // the time of the call. The function uses the page and must not be called after the page is
    // gone.
    m_streamBar = std::make_unique<LoginStreamBar>(m_context.config(), m_grid, m_pListCh, this,
                                                   [this] { return m_layoutIndex; });
    m_switches = std::make_unique<LiveSwitches>(m_context, m_grid, this, this);
    m_ptzRelay = std::make_unique<LivePtzRelay>(m_context, m_grid, m_pPtzControl, m_pPtzNewIPCControl, this);
    right->addWidget(m_streamBar->frame());
    right->addWidget(m_pStackRight, 1);
    right->addWidget(buildControlBar());
    row->addLayout(right, 1);
    m_pShowFace = new QToolButton(this);
    // The style sheet gives both thin side buttons one look.
    m_pShowFace->setObjectName(QStringLiteral("showorhide"));
    m_pShowFace->setProperty("formName", QStringLiteral("m_pShowFace"));
    m_pShowFace->setIcon(QIcon(pngResourcePath(QStringLiteral("preview/showFace"))));
    m_pShowFace->setMaximumWidth(10);
    m_pShowFace->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    m_pShowFace->hide();
    row->addWidget(m_pShowFace);

    m_grid->setScreenLayout(m_layouts->layoutAt(m_layoutIndex));
    m_tourTimer = new QTimer(this);
    // Fires once per start, so each further step of a tour needs the timer to be started again.
    m_tourTimer->setSingleShot(true);
    connect(m_tourTimer, &QTimer::timeout, this, &KXPreview::OnTimeOut);
    fillTourPlans();
    connectWidgets();
    // Works only after connectWidgets: the click checks the button and, through
    // OnLeftCurWidgetChange, brings up page 0 of the left stack.
    m_pBtnGroup->click();
    applySessionMode();
}

// Members that are child objects of the page, such as m_channels, are deleted by the base class
// after this body has run. What uses them is therefore taken down here by hand, in this order.
KXPreview::~KXPreview()
{
    m_tourTimer->stop();
    delete m_layoutMenu;
    // The grid's panes stop their streams before the channel items go.
    delete m_grid;
    // Then the parts: no lens answer outlives the page, and a talk it started has no page left to
    // end it.
    m_ptzRelay.reset();
    m_switches.reset();
}

// The stack pages are added in the order devices, views, PTZ, and OnLeftCurWidgetChange selects
// them by the numbers 0, 1 and 2. A page put in between means changing those numbers too.
QWidget *KXPreview::buildLeftPanel()
{
    m_pLeftWidget = new QWidget(this);
    m_pLeftWidget->setObjectName(QStringLiteral("m_pLeftWidget"));
    m_pLeftWidget->setFixedWidth(250);
    auto *column = new QVBoxLayout(m_pLeftWidget);
    column->setContentsMargins(0, 0, 0, 0);
    auto *tabs = new QHBoxLayout;
    m_pBtnGroup = new QPushButton(textById(Text::Devices), m_pLeftWidget);
    m_pBtnView = new QPushButton(textById(Text::Views), m_pLeftWidget);
    m_pBtnPTZ = new QPushButton(textById(Text::PTZ), m_pLeftWidget);
    m_pBtnGroup->setObjectName(QStringLiteral("m_pBtnGroup"));
    m_pBtnView->setObjectName(QStringLiteral("m_pBtnView"));
    m_pBtnPTZ->setObjectName(QStringLiteral("m_pBtnPTZ"));
    for (QPushButton *b : {m_pBtnGroup, m_pBtnView, m_pBtnPTZ}) {
        b->setCheckable(true);
        // Auto-exclusive buttons exclude each other among the children of one parent, so the three
        // tabs must stay together in m_pLeftWidget.
        b->setAutoExclusive(true);
        tabs->addWidget(b);
    }
    column->addLayout(tabs);
    m_pLeftStack = new QStackedWidget(m_pLeftWidget);
    column->addWidget(m_pLeftStack, 1);

    auto *groupPage = new QWidget(m_pLeftStack);
    auto *groupColumn = new QVBoxLayout(groupPage);
    groupColumn->setContentsMargins(0, 0, 0, 0);
    m_pListCh = new PreviewDevList(m_context, groupPage);
    m_pListCh->setObjectName(QStringLiteral("m_pListCh"));
    m_pListCh->setMinimumWidth(200);
    groupColumn->addWidget(m_pListCh, 1);
    m_FilterEdit = new QLineEdit(groupPage);
    m_FilterEdit->setObjectName(QStringLiteral("m_FilterEdit"));
    m_FilterEdit->setPlaceholderText(textById(Text::Search));
    m_FilterEdit->setClearButtonEnabled(true);
    QAction *search = m_FilterEdit->addAction(QIcon(pngResourcePath(QStringLiteral("preview/Zoom"))),
                                              QLineEdit::TrailingPosition);
    search->setObjectName(QStringLiteral("searchAction"));
    connect(search, &QAction::triggered, this, &KXPreview::SearchFilter);
    // Return in the field triggers the action of the magnifier icon, so both ways of searching run
    // through SearchFilter.
    connect(m_FilterEdit, &QLineEdit::returnPressed, search, &QAction::trigger);
    groupColumn->addWidget(m_FilterEdit);
    m_pGroupTree = new PreviewTree(m_context.tree(), groupPage);
    m_pGroupTree->setObjectName(QStringLiteral("m_pGroupTree"));
    m_pGroupTree->setMinimumWidth(200);
    m_pGroupTree->setTextElideMode(Qt::ElideNone);
    m_pGroupTree->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_pGroupTree->setFocusPolicy(Qt::NoFocus);
    // Without a tree model there is no proxy. The slots that map tree rows test m_proxy for this
    // reason.
    if (kxTreeModel *model = m_context.tree()) {
        m_proxy = new kxTreeModelProxy(true, this);
        m_proxy->setMode(1);
        m_proxy->setSourceModel(model);
        m_proxy->setDynamicSortFilter(true);
        m_pGroupTree->setProxyModel(m_proxy);
        // A view does not take ownership of its delegate, so the tree is passed in as its parent.
        m_pGroupTree->setItemDelegate(new KXPreviewModelDelege(m_pGroupTree));
        m_pGroupTree->expandAll();
    }
    groupColumn->addWidget(m_pGroupTree, 1);
    m_pLeftStack->addWidget(groupPage);

    m_pListView = new previewtreelist(m_context, m_pLeftStack);
    m_pLeftStack->addWidget(m_pListView);
    auto *ptzPage = new QWidget(m_pLeftStack);
    ptzPage->setObjectName(QStringLiteral("m_pWidgetPTZ"));
    auto *ptzColumn = new QVBoxLayout(ptzPage);
    ptzColumn->setContentsMargins(0, 0, 0, 0);
    ptzColumn->setSpacing(0);
    // Two PTZ panels share this page, with the second hidden at first. Their signals go to the
    // same slots, so the slots need not know which panel is in use.
    m_pPtzControl = new PTZControlWidget(m_context.config(), ptzPage);
    m_pPtzNewIPCControl = new previewPTZ(ptzPage, m_context.config().editionFlag(EditionFlag::LensModes));
    m_pPtzNewIPCControl->setObjectName(QStringLiteral("m_pPtzNewIPCControl"));
    m_pPtzNewIPCControl->setMinimumWidth(200);
    m_pPtzNewIPCControl->hide();
    ptzColumn->addWidget(m_pPtzControl);
    ptzColumn->addWidget(m_pPtzNewIPCControl);
    m_pLeftStack->addWidget(ptzPage);
    return m_pLeftWidget;
}

// Called after m_switches is made, because its holder is placed in this bar. The two stretches
// split the bar into three groups: layout button left, paging in the middle, the rest right.
QWidget *KXPreview::buildControlBar()
{
    m_pControlBar = new QWidget(this);
    m_pControlBar->setObjectName(QStringLiteral("m_pControlBar"));
    auto *bar = new QHBoxLayout(m_pControlBar);
    bar->setContentsMargins(4, 2, 4, 2);
    // The bar fits beside the tree in a window of 800 pixels (a page dragged out into a window of its
    // own): the buttons stand close, and the two lists give up width before anything is cut.
    bar->setSpacing(2);
    m_pBtnLayout =
        barButton("m_pBtnLayout", "preview/Clip", Text::Layout, QStringLiteral("#"), m_pControlBar);
    m_pBtnPrve = barButton("m_pBtnPrve", "preview/action_back", Text::PreviousPage_1052, QStringLiteral("<"),
                           m_pControlBar);
    m_pEditPage = new QLineEdit(QStringLiteral("1"), m_pControlBar);
    m_pEditPage->setObjectName(QStringLiteral("m_pEditPage"));
    m_pEditPage->setValidator(new QIntValidator(1, 666666666, m_pEditPage));
    // The length is the tighter limit: three characters allow at most 999, far below the
    // validator's upper bound.
    m_pEditPage->setMaxLength(3);
    m_pEditPage->setFixedWidth(40);
    m_pLabPage = new QLabel(QStringLiteral("/1"), m_pControlBar);
    m_pLabPage->setObjectName(QStringLiteral("m_pLabPage"));
    m_pBtnNext = barButton("m_pBtnNext", "preview/action_forward", Text::NextPage_1053, QStringLiteral(">"),
                           m_pControlBar);
    m_pComSwitchScale = new QComboBox(m_pControlBar);
    m_pComSwitchScale->setObjectName(QStringLiteral("m_pComSwitchScale"));
    m_pComSwitchScale->addItems({textById(Text::Stretch), textById(Text::OriginalProportion),
                                 QStringLiteral("4:3"), QStringLiteral("16:9")});
    m_pComSwitchScale->setMinimumWidth(kBarListMinimumWidth);
    m_pComSwitch = new QComboBox(m_pControlBar);
    m_pComSwitch->setObjectName(QStringLiteral("m_pComSwitch"));
    m_pComSwitch->setMinimumWidth(kBarListMinimumWidth);
    m_pBtnAutoSwitchScreen = barButton("m_pBtnAutoSwitchScreen", "preview/auto-switch-screen", Text::Tour_880,
                                       QStringLiteral("Tour"), m_pControlBar);
    m_pBtnSaveView = barButton("m_pBtnSaveView", "preview/SaveView", Text::SaveView, QStringLiteral("Save"),
                               m_pControlBar);
    m_pBtnOpenAll = barButton("m_pBtnOpenAll", "preview/PlayAll", Text::OpenAll, QStringLiteral("Open all"),
                              m_pControlBar);
    // Only the picture depends on the mode; the click runs stopAllAndTour in both.
    m_pBtnStopAll = barButton("m_pBtnStopAll", deviceLoginMode() ? "preview/StopAll" : "preview/stop",
                              Text::StopAll, QStringLiteral("Stop"), m_pControlBar);
    m_pBtnFullScreen = barButton("m_pBtnFullScreen", "preview/Full", Text::FullScreen, QStringLiteral("Full"),
                                 m_pControlBar);
    m_pBtnVolume = barButton("m_pBtnVolume", "preview/sound_off", Text::Sound_256, QStringLiteral("Sound"),
                             m_pControlBar);
    m_pBtnVolume->setEnabled(false);
    m_volWid = new KxVolumeWidget(m_pControlBar);
    m_volWid->setObjectName(QStringLiteral("m_volWid"));
    m_volWid->hide();
    bar->addWidget(m_pBtnLayout);
    bar->addStretch();
    bar->addWidget(m_pBtnPrve);
    bar->addWidget(m_pEditPage);
    bar->addWidget(m_pLabPage);
    bar->addWidget(m_pBtnNext);
    bar->addStretch();
    bar->addWidget(m_pComSwitchScale);
    bar->addWidget(m_pComSwitch);
    bar->addWidget(m_pBtnAutoSwitchScreen);
    bar->addWidget(m_pBtnSaveView);
    bar->addWidget(m_pBtnOpenAll);
    bar->addWidget(m_pBtnStopAll);
    bar->addWidget(m_switches->holder());
    bar->addWidget(m_volWid);
    bar->addWidget(m_pBtnVolume);
    bar->addWidget(m_pBtnFullScreen);
    return m_pControlBar;
}

// The grid is made after the left panel, and its signals are connected here rather than in
// connectWidgets, so they are in place before the first setScreenLayout in the constructor.
void KXPreview::buildGrid()
{
    m_grid = new KXVideoScreen(m_context, *m_layouts, nullptr);
    // Lets the grid turn a dropped or stored item into channels without knowing the mode. The
    // answer is a list because an item that is not a channel can stand for several. In
    // device-login mode such an item gives the whole list, while kChannelItem with id 3 gives the
    // channel of row 3, or an empty list when there is none.
    m_grid->setChannelLookup([this](int kind, qint64 id) {
        // The login device's channels are the list's: a channel is named by its row.
        if (!deviceLoginMode())
            return m_channels->lookup(kind, id);
        if (kind != KXVideoScreen::kChannelItem)
            return m_pListCh->channels();
        LiveChannel *channel = m_pListCh->channelAt(int(id));
        return channel ? QList<LiveChannel *>{channel} : QList<LiveChannel *>{};
    });
    connect(m_grid, &KXVideoScreen::updatePageInfoRequest, this, &KXPreview::onPageInfo);
    connect(m_grid, &KXVideoScreen::ChangeScreenLayoutRequest, this, &KXPreview::onLayoutRequest);
    // The grid has already changed its layout when it reports this. Only the index is stored;
    // calling switchScreenLayout here would set the layout a second time.
    connect(m_grid, &KXVideoScreen::changeCurLayoutIndex, this, [this](int index) { m_layoutIndex = index; });
    // Moves the tree's selection to the channel chosen in the grid. setCurrentIndex does not emit
    // clicked, so syncCurrentVideo is not run and the selection does not go round in a circle.
    connect(m_grid, &KXVideoScreen::syncGroupTreeRequest, this, [this](qint64 channelId) {
        kxTreeModel *model = m_channels->treeModel();
        kxChannelData *item = model ? model->channelById(quint64(channelId)) : nullptr;
        // An id that the model does not know clears the selection, so the tree does not go on
        // marking a channel that is not the selected one.
        if (!item || !m_proxy) {
            m_pGroupTree->clearSelection();
            return;
        }
        // The model's index must be mapped, as the tree shows the proxy. A row that the search has
        // filtered out maps to an invalid index, and then no row becomes current.
        const QModelIndex index = m_proxy->mapFromSource(model->indexOf(item));
        m_pGroupTree->setCurrentIndex(index);
        m_pGroupTree->scrollTo(index, QAbstractItemView::EnsureVisible);
    });
    connect(m_grid, &KXVideoScreen::curVideoStatusChanged, this, &KXPreview::doCurVideoStatusChanged);
    connect(m_grid, &KXVideoScreen::stopAllPreviewClicked, this, [this] {
        // Goes through the button, so a running tour ends as well; stopping the streams alone
        // would let the next tour step open them again.
        m_pBtnStopAll->click();
        liveNotice(m_context.notices(), Text::AVideoCouldNotBeDecoded, NoticeKind::Error);
    });
    m_grid->setParent(m_pStackRight);
    m_pStackRight->addWidget(m_grid);
}

// Runs once, after the panel, grid and bar are built, since it connects their widgets by pointer.
// A second call would connect the slots twice, and one click would then act twice.
void KXPreview::connectWidgets()
{
    connect(m_pBtnShow, &QToolButton::clicked, this, &KXPreview::OnBtnShowOrHide);
    connect(m_pBtnLayout, &QToolButton::clicked, this, &KXPreview::showLayoutMenu);
    // The menu is hidden before the switch, so it does not stay above the panes while they are
    // laid out anew.
    connect(m_layoutMenu, &KXVideoScreenLayoutMenu::currentIndexChanged, this, [this](int index) {
        m_layoutMenu->hide();
        switchScreenLayout(index);
    });
    connect(m_pBtnFullScreen, &QToolButton::clicked, m_grid, &KXVideoScreen::dofullOrRestoreScreen);
    for (QPushButton *b : {m_pBtnGroup, m_pBtnView, m_pBtnPTZ})
        connect(b, &QPushButton::clicked, this, &KXPreview::OnLeftCurWidgetChange);
    connect(m_pBtnStopAll, &QToolButton::clicked, this, &KXPreview::stopAllAndTour);
    connect(m_pBtnVolume, &QToolButton::clicked, this, &KXPreview::doSoundButtonClicked);
    connect(m_volWid, &KxVolumeWidget::SoundControlReq, this, &KXPreview::setSoundResp);
    connect(m_volWid, &KxVolumeWidget::setVolumeReq, this, &KXPreview::setVolumeResp);
    // Connected after the items were added: the first addItems moves the index from -1 to 0, and
    // this order keeps that change from reaching OnSwitchScaleChange.
    connect(m_pComSwitchScale, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &KXPreview::OnSwitchScaleChange);
    connect(m_pListView, &previewtreelist::openview, this, &KXPreview::openViewDbClick);
    connect(m_pBtnSaveView, &QToolButton::clicked, this, &KXPreview::OnAddViewClicked);
    // Paging is left to the grid, which knows the page count. The field and the label change when
    // its updatePageInfoRequest comes back to onPageInfo.
    connect(m_pBtnNext, &QToolButton::clicked, m_grid, &KXVideoScreen::nextScreenPage);
    connect(m_pBtnPrve, &QToolButton::clicked, m_grid, &KXVideoScreen::lastScreenPage);
    // The first click of a double click also emits clicked, so syncCurrentVideo selects the pane
    // before OnTreeItemDbClick opens the channel.
    connect(m_pGroupTree, &QTreeView::clicked, this, &KXPreview::syncCurrentVideo);
    connect(m_pGroupTree, &QTreeView::doubleClicked, this, &KXPreview::OnTreeItemDbClick);
    connect(m_pBtnAutoSwitchScreen, &QToolButton::clicked, this, &KXPreview::OnSwitchBtnClick);
    connect(m_pPtzControl, &PTZControlWidget::ptzNormalCtrl, this, &KXPreview::ptzNormalRes);
    connect(m_pPtzControl, &PTZControlWidget::ptzPresetCtrlReq, this, &KXPreview::ptzPresetRes);
    connect(m_pPtzControl, &PTZControlWidget::ptzCruiseCtrl, this, &KXPreview::ptzCruiseRes);
    connect(m_pPtzNewIPCControl, &previewPTZ::NewptzNormalCtrl, this, &KXPreview::ptzNormalRes);
    connect(m_pPtzNewIPCControl, &previewPTZ::setPTZconSig, this, &KXPreview::setPTZconSlot);
    connect(m_pPtzNewIPCControl, &previewPTZ::setPTZJsonData, this, &KXPreview::setPTZJsonSlot);
    connect(m_pPtzControl, &PTZControlWidget::setPTZconSig, this, &KXPreview::setPTZconSlot);
    connect(m_pPtzControl, &PTZControlWidget::setPTZJsonData, this, &KXPreview::setPTZJsonSlot);
    connectTreeActions();
    connectActions();
}

// The tree's menu entries act on the item the menu was opened on.
void KXPreview::connectTreeActions()
{
    // Takes the slot as a member pointer, so each menu entry below needs only one line.
    auto device = [this](PreviewTree::DeviceEntry entry, void (KXPreview::*slot)()) {
        connect(m_pGroupTree->deviceAction(entry), &QAction::triggered, this, slot);
    };
    device(PreviewTree::MainStreamAll, &KXPreview::mainStreamAll);
    device(PreviewTree::SubStreamAll, &KXPreview::subStreamAll);
    device(PreviewTree::OpenAll, &KXPreview::openAllChannel);
    device(PreviewTree::CloseAll, &KXPreview::closeAllChannel);
    device(PreviewTree::MobileSwitch, &KXPreview::devUSBControl);
    auto channel = [this](QAction *action, void (KXPreview::*slot)()) {
        connect(action, &QAction::triggered, this, slot);
    };
    channel(m_pGroupTree->channelAction(PreviewTree::MainStream), &KXPreview::mainStream);
    channel(m_pGroupTree->channelAction(PreviewTree::SubStream), &KXPreview::subStream);
    channel(m_pGroupTree->channelAction(PreviewTree::MobileStream), &KXPreview::mobileStream);
    // The list's stream entries lead to the same slots as the tree's. A change to mainStream,
    // subStream or mobileStream therefore affects both menus.
    channel(m_pListCh->streamAction(PreviewDevList::MainStream), &KXPreview::mainStream);
    channel(m_pListCh->streamAction(PreviewDevList::SubStream), &KXPreview::subStream);
    channel(m_pListCh->streamAction(PreviewDevList::MobileStream), &KXPreview::mobileStream);
    connect(m_pListCh, &QListWidget::itemDoubleClicked, this, &KXPreview::OnChListItemDbClick);
    connect(m_pListCh, &QListWidget::itemClicked, this, &KXPreview::OnChListItemClick);
    connect(m_pBtnOpenAll, &QToolButton::clicked, this, &KXPreview::doOpenAllClicked);
    // A row outside the list, such as -1, is ignored and the current row stays. setCurrentRow does
    // not emit itemClicked, so this does not call OnChListItemClick.
    connect(m_grid, &KXVideoScreen::syncChannelReq, this, [this](int row) {
        if (row >= 0 && row < m_pListCh->count())
            m_pListCh->setCurrentRow(row);
    });
    connect(m_grid, &KXVideoScreen::updateStreamBtnStatusReq, this, &KXPreview::UpdateStreamBtnStatusRsp);
}

// Searches the page's whole widget tree, so the object names set above serve as keys and must not
// be changed lightly. The two thin side buttons are both called showorhide, so that name does not
// tell them apart. Null when nothing matches.
QWidget *KXPreview::button(const char *objectName) const
{
    return findChild<QWidget *>(QString::fromLatin1(objectName));
}

// ---- left panel --------------------------------------------------------------------------------------

void KXPreview::OnBtnShowOrHide()
{
    // isHidden reports the panel's own state. isVisible would also be false while the page as a
    // whole is not shown, and the click would then be misread.
    const bool show = m_pLeftWidget->isHidden();
    m_pBtnShow->setIcon(
        QIcon(pngResourcePath(show ? QStringLiteral("preview/hide") : QStringLiteral("preview/show"))));
    m_pLeftWidget->setVisible(show);
}

void KXPreview::OnLeftCurWidgetChange()
{
    // sender is set only while a signal is being delivered. Called directly, this method finds no
    // button and leaves the stack as it is.
    QObject *from = sender();
    if (from == m_pBtnGroup)
        m_pLeftStack->setCurrentIndex(0);
    else if (from == m_pBtnView)
        m_pLeftStack->setCurrentIndex(1);
    else if (from == m_pBtnPTZ)
        m_pLeftStack->setCurrentIndex(2);
}

void KXPreview::SearchFilter()
{
    if (!m_proxy)
        return;
    // FixedString takes the typed text literally, so the dot in "10.1" matches a dot and not any
    // character. Case is ignored.
    m_proxy->searchAndExpand(m_pGroupTree,
                             QRegExp(m_FilterEdit->text(), Qt::CaseInsensitive, QRegExp::FixedString));
}

// ---- opening channels ---------------------------------------------------------------------------------

void KXPreview::OnTreeItemDbClick(const QModelIndex &index)
{
    kxTreeModel *model = m_channels->treeModel();
    if (!model || !m_proxy)
        return;
    // The index belongs to the proxy and has to be mapped before the model can find the item.
    kxItemData *item = model->itemFromIndex(m_proxy->mapToSource(index));
    // The type test is what makes the cast below valid. A double click on a device or group opens
    // nothing here.
    if (item && item->itemType() == kxItemData::Channel)
        openOrEnlarge(m_channels->channel(static_cast<kxChannelData *>(item)), false);
}

// A click on a channel selects its pane. A click on anything else, or without a model or proxy,
// clears the selected pane in the grid.
void KXPreview::syncCurrentVideo(const QModelIndex &index)
{
    kxTreeModel *model = m_channels->treeModel();
    kxItemData *item = model && m_proxy ? model->itemFromIndex(m_proxy->mapToSource(index)) : nullptr;
    if (!item || item->itemType() != kxItemData::Channel) {
        m_grid->setSelectedVideo(nullptr);
        return;
    }
    selectChannelPane(m_channels->channel(static_cast<kxChannelData *>(item)));
}

// Brings the sound, the switches and the PTZ relay in line with the selected pane; frame may be
// null.
void KXPreview::doCurVideoStatusChanged(PreviewVideoFrame *frame)
{
    followSelectionSound(frame);
    LiveChannel *channel = frame ? frame->channel() : nullptr;
    // Three cases: without a channel the switches are given two nulls; with a channel whose device
    // has capabilities they get both; with a channel whose device or capabilities are missing they
    // are not called and keep their state.
    DeviceIteminfo *device = channel ? channel->device() : nullptr;
    if (!channel || (device && device->capabilities()))
        m_switches->followSelection(channel, device ? device->capabilities() : nullptr);
    m_ptzRelay->followSelection(frame);
}

// Fills the grid from a stored view. The key of panes is the pane number, the value holds the
// channel id and the stream choice. The old streams stop first, then the layout is switched so
// that the panes exist, and only then are the channels opened. stopTour is not called here.
void KXPreview::openChannelsInPanes(const QMap<qint64, QPair<quint64, quint64>> &panes, int layoutIndex)
{
    m_grid->stopAllPreview();
    setSoundButtonOff();
    QMap<LiveChannel *, int> channels;
    for (auto it = panes.cbegin(); it != panes.cend(); ++it) {
        LiveChannel *channel = m_channels->channel(qint64(it.value().first));
        // A channel that no longer exists is skipped. Its pane stays empty and the others keep
        // their numbers.
        if (!channel)
            continue;
        // Set before openViewChannels, so the pane opens with the stored stream.
        channel->setStreamChoice(qint64(it.value().second));
        // Keyed by channel, so one channel has one pane. With channel 7 stored for panes 0 and 3,
        // the later insert replaces the earlier and it opens in pane 3.
        channels.insert(channel, int(it.key()));
    }
    switchScreenLayout(layoutIndex);
    m_grid->openViewChannels(channels);
}

void KXPreview::openViewDbClick(kxTreeItem *item)
{
    if (item)
        openChannelsInPanes(item->m_channels, item->m_screenIndex);
}

void KXPreview::doStopAllClicked()
{
    m_grid->stopAllPreview();
    setSoundButtonOff();
}

// The full stop used by the button, by closing and by shutdown; doStopAllClicked leaves the tour
// alone.
void KXPreview::stopAllAndTour()
{
    PreviewVideoFrame *frame = m_grid->selectedFrame();
    // Done first, while the frame still has the channel and pane that this needs.
    if (frame && frame->channel() && frame->pane())
        frame->pane()->forgetSound();
    stopTour();
    doStopAllClicked();
}

// ---- layout and paging -----------------------------------------------------------------------------------

void KXPreview::showLayoutMenu()
{
    // Device-login mode limited the menu to the device's channels when the page was built.
    if (!deviceLoginMode()) {
        m_layoutMenu->limitLayouts(128);
        m_layoutMenu->showCustomLayouts();
    }
    // The size is brought up to date before it is used, as the position below depends on the
    // menu's width and height.
    m_layoutMenu->adjustSize();
    QPoint pos = m_pControlBar->mapToGlobal(m_pBtnLayout->pos());
    // Lines up the right edges and puts the menu above the button. With the button at 600, 700 and
    // 36 wide and a menu of 200 by 300, the menu goes to 600 + 36 - 200 = 436 and 700 - 300 = 400.
    pos.rx() += m_pBtnLayout->width() - m_layoutMenu->width();
    pos.ry() -= m_layoutMenu->height();
    m_layoutMenu->move(pos);
    m_layoutMenu->show();
}

// An index without a layout changes nothing, neither the grid nor m_layoutIndex.
void KXPreview::switchScreenLayout(int index)
{
    KXVideoScreenLayout *layout = m_layouts->layoutAt(index);
    if (!layout)
        return;
    // The stream bar is told before the grid changes. m_layoutIndex still holds the old layout at
    // this point, which is why the new index is passed along.
    if (deviceLoginMode()) {
        m_streamBar->limitMainStreamButton(index);
        m_streamBar->keepFourKOnSubStream(index);
    }
    m_layoutIndex = index;
    m_grid->setScreenLayout(layout);
}

void KXPreview::onLayoutRequest(int chCount)
{
    // A single device, or the relay edition, is shown in at most 64 panes.
    const bool small = deviceLoginMode() || m_context.config().editionFlag(EditionFlag::Relay);
    // A larger request is dropped, not cut down: 65 channels on a single device leave the layout
    // as it is.
    if (chCount > (small ? 64 : 128))
        return;
    KXVideoScreenLayoutManager *layouts = m_layouts;
    const int index = layouts->layoutForPaneCount(chCount);
    KXVideoScreenLayout *layout = layouts->layoutAt(index);
    // Checks that the layout found is large enough. For 10 channels a layout of 16 panes is taken
    // and one of 9 is refused.
    if (layout && int(layout->paneCount()) >= chCount)
        switchScreenLayout(index);
}

void KXPreview::onPageInfo(int page, int pageCount)
{
    // The grid counts pages from 0 and the user from 1: page 0 of 4 is shown as 1 and /4.
    // keyPressEvent takes the 1 off again.
    m_pEditPage->setText(QString::number(page + 1));
    m_pLabPage->setText(QStringLiteral("/%1").arg(pageCount));
}

void KXPreview::keyPressEvent(QKeyEvent *event)
{
    // Other keys go on to the base class, so they can still reach the parent widget.
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
        QFrame::keyPressEvent(event);
        return;
    }
    bool ok = false;
    const int page = m_pEditPage->text().toInt(&ok, 10);
    // Empty text fails the conversion. A 0 can be typed as the start of a number, so it is refused
    // here; passed on, it would become page -1. The upper end is not checked here.
    if (!ok || page == 0) {
        liveNotice(m_context.notices(), Text::EnterAPageNumberFrom1);
        return;
    }
    m_grid->gotoScreenPage(page - 1);
}

// ---- window shell -------------------------------------------------------------------------------------

void KXPreview::pageHidden()
{
    // Sound goes before the streams and comes back after them in pageShown.
    setSoundSuspended(true);
    // The list is built anew at each hiding and holds just the frames suspended below, so
    // pageShown does not start a pane that was not playing.
    m_suspended.clear();
    for (PreviewVideoFrame *frame : m_grid->frames()) {
        if (frame->channel() && frame->pane() && frame->pane()->isPlaying()) {
            frame->pane()->suspendStream();
            m_suspended << frame;
        }
    }
}

void KXPreview::pageShown()
{
    // The user may have changed while the page was hidden: a channel he may not watch is let go.
    KXCurUserRight *rights = KXCurUserRight::current();
    for (const QPointer<PreviewVideoFrame> &frame : qAsConst(m_suspended)) {
        // While the page was hidden a frame may have been deleted, which sets its QPointer to
        // null, or may have lost its channel or pane.
        if (!frame || !frame->channel() || !frame->pane())
            continue;
        // With no current user the rights are null and the pane is stopped too, so a stream
        // resumes only on a confirmed right.
        if (rights && rights->canLiveView(frame->channel()->rightsChannel()))
            frame->pane()->startPreview();
        else
            frame->stopPreview(true);
    }
    m_suspended.clear();
    setSoundSuspended(false);
}

void KXPreview::pageClosing()
{
    stopAllAndTour();
}

// Streams and tour end first, then a full-screen grid is put back into the page.
void KXPreview::finishForShutdown()
{
    stopAllAndTour();
    closeDetachedScreen();
}

int KXPreview::faceAlarmStripLeft() const
{
    // Gives 0 as long as there is no grid.
    return m_grid ? m_grid->faceStripLeft() : 0;
}

void KXPreview::saveViewStatus(MainviewStatus *status)
{
    status->screenIndex = m_layoutIndex;
    m_grid->saveScreenStatus(*status);
}

// The layout is set before the grid restores its state, so that state meets the panes it was saved
// with. If the saved index has no layout, the present one stays and the grid is still asked to
// restore.
void KXPreview::restoreViewStatus(const MainviewStatus &status)
{
    switchScreenLayout(status.screenIndex);
    m_grid->restoreScreenStatus(status);
}

void KXPreview::customEvent(QEvent *event)
{
    // The relay is asked first. The switches get the event only when the relay reports that it was
    // not its own.
    if (!m_ptzRelay->answerEvent(event))
        m_switches->answerEvent(event);
}

void KXPreview::closeDetachedScreen()
{
    // The call below toggles, so without this test a grid in its normal place would be sent to
    // full screen.
    if (m_grid->isFullScreen())
        m_grid->dofullOrRestoreScreen();
}

namespace {

// The live page over the context and the process's one table of layouts.
QWidget *createLivePage(const AppContext &context, QWidget *parent)
{
    return new KXPreview(context, *KXVideoScreenLayoutManager::instance(), parent);
}

}  // namespace

// createLivePage is local to this file, so this line is what makes it reachable from outside.
KX_REGISTER_PAGE_FACTORY(0, createLivePage)
