/*
 * Builds the playback page and passes its events on. The widgets live in m_ui, which m_control
 * (playing, speeds, synchronous session) and m_searches (record searches, picture mode) also work
 * on, so many slots here only forward to one of these two. Set-up runs in four steps that rely on
 * each other: make the widgets, place them, fill and configure them, then connect them. The video
 * panes are made once; a change of layout only moves them into a new grid. Pane and tree follow
 * each other: choosing a pane marks its channel in the tree, and a click on a channel selects its
 * pane.
 */
#include "playback/widget_playback.h"

#include "app/user_watching.h"
#include "app/language_text_table.h"
#include "app/model_app_config.h"
#include "app/model_service_locator.h"
#include "app/resource_path.h"
#include "device/device_iteminfo.h"
#include "device/kx_dev_param_wrap.h"
#include "device/events/q_dev_data_event.h"
#include "liveview/panes/grid_layout.h"
#include "liveview/tools/layout_menu.h"
#include "playback/playback_hooks.h"
#include "playback/fisheye/widget_playback_fisheye.h"
#include "playback/pictures/widget_playback_pictures.h"
#include "playback/timeline/widget_playback_time_ctrl.h"
#include "playback/widget_playback_controlbar.h"
#include "playback/widget_playback_play_control.h"
#include "playback/widget_playback_search_config.h"
#include "playback/widget_playback_videos.h"
#include "shell/page_registry.h"
#include "tree/kx_item_data.h"
#include "tree/kx_tree_delegates.h"
#include "tree/kx_tree_model.h"
#include "tree/kx_tree_model_proxy.h"
#include "tree/kx_tree_view.h"
#include "tree/tree_hooks.h"
#include "users/device_login_items.h"
#include "users/kx_account_table_model.h"
#include "widgets/kx_calendar.h"
#include "widgets/kx_style_sheet.h"
#include "widgets/kx_volume_widget.h"
#include "widgets/ss_tool_button.h"
#include "widgets/tree_width.h"
#include "widgets/waiting_dialog.h"

#include <QAction>
#include <QCheckBox>
#include <QDebug>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

Widget_Playback::Widget_Playback(const AppContext &context, QWidget *parent)
    : QFrame(parent),
      m_context(context),
      m_layouts(KXVideoScreenLayoutManager::instance()),
      m_control(m_ui, *this, this, [this](const QString &label) { emit updateSyncSpeed(label); }),
      m_searches(context, m_ui, *this, m_control, this, [this] { leaveClipMode(); })
{
    setObjectName(QStringLiteral("Widget_Playback"));
    // Set before createChildren, whose pane loop and layout menu read it. qMax keeps one pane even
    // when maxPlaybackChannels() gives 0.
    m_ui.paneCount = qMax(1, maxPlaybackChannels());
    m_ui.setupUi(this);
    // The order matters: createChildren settles deviceLoginMode and m_streamPanel, which the next
    // two steps branch on, and initControls makes the filter action that connectSignals connects.
    createChildren();
    buildChannelPanel();
    initControls();
    connectSignals();
}

// The synchronous session and every stream end before the panes and their windows go.
Widget_Playback::~Widget_Playback()
{
    // The timers stop first, so no tick or time-out can reach the session while it is being taken
    // down.
    m_ui.searchTimer()->stop();
    m_ui.syncTimer()->stop();
    m_control.endSyncSession();
    for (Widget_Playback_Video *pane : m_ui.panes) {
        pane->stopPlay();
        pane->stopChannelSearches();
    }
    m_searches.freeContexts();
    // A grid without a parent is a window of its own, which deleting the page would leave behind.
    // A grid still in the stack goes with the page's other children.
    if (m_ui.grid() && !m_ui.grid()->parentWidget())
        delete m_ui.grid();
    // Deleting a child widget takes it out of its parent, so these are not deleted twice. The tree
    // needs it in a device login, where buildChannelPanel puts it in no layout; the layout menu
    // may be null, which delete accepts.
    delete m_ui.timeLine();
    delete m_ui.tree();
    delete m_ui.calendar();
    delete m_ui.layoutMenu();
    qDeleteAll(m_ui.loginChannels);
}

void Widget_Playback::createChildren()
{
    // deviceLoginMode() is asked directly because m_ui.deviceLoginMode gets its value only further
    // down in this method.
    if (!m_ui.deviceLoginMode && deviceLoginMode() == 0) {
        if (kxTreeModel *model = m_context.tree())
            model->setSinglePlaybackSelection(false);
    }
    // The page's ground follows the edition's colour scheme (dark, light grey or the default).
    KXStyleSheet::fillSchemeBackground(this, m_context.config());
    // Grid, time line and control bar come before the panes: the bar is built on the grid, and
    // each pane is handed the time line and gets the bar as its event filter.
    m_ui.setGrid(new Widget_Playback_Videos(m_context.config().fisheyeEnabled));
    m_ui.setTimeLine(new Widget_Playback_TimeCtrl(m_context.config()));
    m_ui.setControlBar(new Widget_Playback_Controlbar(m_ui.grid()));
    m_ui.controlBar()->setGrid(m_ui.grid());
    m_ui.setSpeedBar(new Widget_Playback_PlayControl(this));
    m_ui.speedBar()->hide();
    m_ui.volume()->hide();
    // 10 and 13 stand twice in the longer list, so a count does not lead back to one single entry.
    m_layoutPaneCounts = m_context.config().editionFlag(EditionFlag::FourPlaybackChannels)
                             ? QVector<int>{1, 4}
                             : QVector<int>{1, 4, 6, 8, 9, 10, 10, 13, 13, 14, 16};
    connect(m_ui.volume(), &KxVolumeWidget::setVolumeReq, this, &Widget_Playback::setVolumeResp);
    connect(m_ui.volume(), &KxVolumeWidget::SoundControlReq, this, &Widget_Playback::setSoundResp);
    // All panes are made up front, whatever the layout. The window index names the pane's row in
    // the time line and stays with the pane, while its place in m_ui.panes changes when two panes
    // are swapped.
    for (int i = 0; i < m_ui.paneCount; ++i) {
        auto *pane = new Widget_Playback_Video(m_context, this, this);
        pane->setWindowIndex(i);
        pane->setTimeCtrl(m_ui.timeLine());
        pane->installEventFilter(m_ui.controlBar());
        connectPane(pane);
        m_ui.panes << pane;
    }
    m_ui.setTree(new KxTreeView);
    m_ui.tree()->setObjectName(QStringLiteral("m_pChannelTree"));
    m_ui.tree()->setFocusPolicy(Qt::NoFocus);
    m_ui.tree()->setIconSize(QSize(24, 24));
    m_ui.tree()->setLevel3Draggable(true);
    m_ui.tree()->setLevel2Draggable(true);
    m_ui.tree()->setHeaderHidden(true);
    m_ui.setCalendar(new KxCalendar(QDate::currentDate(), true, false));
    m_ui.calendar()->setObjectName(QStringLiteral("m_pCalendar"));
    SSToolButton *layoutButton = button("m_pBtnLayoutMenu");
    // With up to four panes no menu is made and layoutMenu() stays null, which is why its users
    // test it first.
    if (m_ui.paneCount < 5) {
        layoutButton->hide();
    } else {
        m_ui.setLayoutMenu(new KXVideoScreenLayoutMenu(m_context.notices(), m_layouts));
        m_ui.layoutMenu()->limitLayouts(m_ui.paneCount);
        m_ui.layoutMenu()->hide();
        connect(layoutButton, &QToolButton::clicked, this, &Widget_Playback::showLayoutMenu);
        connect(m_ui.layoutMenu(), &KXVideoScreenLayoutMenu::currentIndexChanged, this,
                &Widget_Playback::layoutMenuResponse);
    }
    m_ui.setSearchTimer(new QTimer(this));
    // 90000 ms, so a search has a minute and a half before searchTimeOut runs, once per start. The
    // sync timer below repeats every second while it runs.
    m_ui.searchTimer()->setInterval(90000);
    m_ui.searchTimer()->setSingleShot(true);
    m_ui.setSyncTimer(new QTimer(this));
    m_ui.syncTimer()->setInterval(1000);
    // The later building steps and the slots read this value, so it has to stand before
    // buildChannelPanel runs.
    m_ui.deviceLoginMode = deviceLoginMode() != 0;
    if (m_ui.deviceLoginMode)
        m_ui.filterChannel()->hide();
    // A device login whose device asks for a stream choice gets the panel with the stream and one
    // record type; it stands under the calendar instead of popping up.
    DeviceIteminfo *loginDevice = m_ui.deviceLoginMode ? devicelogin::loginDeviceItem() : nullptr;
    // A missing login device or missing capabilities gives false, and the page then takes the
    // ordinary pop-up panel.
    m_streamPanel = loginDevice && loginDevice->capabilities() && loginDevice->capabilities()->uiType() == 3;
    if (m_streamPanel) {
        m_ui.setOption(new Widget_Playback_Optionl(m_context.config(), this));
    } else {
        m_ui.setOption(new Widget_Playback_Option(m_context.config(), this));
        // As a pop-up the panel is a top-level window, so openSearchConfig places it in screen
        // coordinates, and a click outside closes it.
        m_ui.option()->setWindowFlags(Qt::Popup);
        m_ui.option()->hide();
    }
}

void Widget_Playback::connectPane(Widget_Playback_Video *pane)
{
    // Runs for each pane inside the loop of createChildren, before the tree, the calendar and the
    // timers exist; the handlers look these up in m_ui only when a signal arrives.
    connect(pane, &Widget_Playback_Video::openDragDev, this, &Widget_Playback::openDragDevResp);
    connect(pane, &Widget_Playback_Video::mouseDoubleClickSignal, this, &Widget_Playback::mouseDoubleRes);
    connect(pane, &Widget_Playback_Video::changeFramPosition, this, &Widget_Playback::changeFramPositionRsp);
    // A drop runs its search after the drag has ended, not inside the drop handler.
    connect(pane, &Widget_Playback_Video::searhRequest, this,
            [this](kxChannelData *channel, QWidget *target, bool single) {
                // Channel or target may be deleted between the drop and the next turn of the event
                // loop. The QPointers then turn null and the search is dropped.
                QPointer<kxChannelData> c(channel);
                QPointer<QWidget> t(target);
                QTimer::singleShot(0, this, [this, c, t, single] {
                    if (c && t)
                        searchResponseByDrag(c, t, single);
                });
            });
    connect(pane, &Widget_Playback_Video::curIndexChanged, this, &Widget_Playback::curIndexChangedRes);
    connect(pane, &Widget_Playback_Video::updateVideoSpeed, this, &Widget_Playback::updateSpeed);
    // This one runs the other way: the page emits the label it gets from m_control, and every pane
    // receives it, not only the current one.
    connect(this, &Widget_Playback::updateSyncSpeed, pane, &Widget_Playback_Video::setSyncPlaySpeed);
    connect(pane, &Widget_Playback_Video::SmartPlaySig, this, &Widget_Playback::emitSmartPlaySig);
    // The control bar's record button follows a pane only while the grid is full screen.
    connect(pane, &Widget_Playback_Video::updateVideoRecord, this, [this](bool on) {
        if (m_gridFullScreen)
            m_ui.controlBar()->setRecordState(on);
    });
    connect(pane, &Widget_Playback_Video::updatePbPlayState, this,
            [this] { m_control.onPanePlayStateChanged(); });
    // The whole page is stopped only when no pane plays any more; as long as one still does, the
    // others are left alone.
    connect(pane, &Widget_Playback_Video::otherClientPbNow, this, [this] {
        if (!m_ui.anyPanePlays())
            stopAll();
    });
    connect(pane, &Widget_Playback_Video::pauseOrStartPreview, this,
            [this](bool start) { m_control.onPauseOrStartPreview(start); });
}

void Widget_Playback::buildChannelPanel()
{
    // The cast is unchecked, so the left frame must carry a QVBoxLayout from setupUi. The insert
    // positions below count from its top.
    auto *leftLayout = static_cast<QVBoxLayout *>(m_ui.leftFrame()->layout());
    if (m_ui.deviceLoginMode) {
        makeLoginChannels();
        leftLayout->insertWidget(0, m_ui.calendar());
        // The calendar was just put at position 0, so position 1 is directly below it.
        if (m_streamPanel) {
            leftLayout->insertWidget(1, m_ui.option());
            m_ui.option()->applyLoginDevice();
            m_ui.searchConfigLabel()->hide();
            m_ui.btnSearchConfig()->hide();
        }
        auto *frame = new QFrame;
        auto *frameLayout = new QVBoxLayout(frame);
        frameLayout->setSpacing(0);
        frameLayout->setContentsMargins(5, 3, 0, 0);
        auto *grid = new QGridLayout;
        grid->setContentsMargins(0, 0, 0, 0);
        // Two boxes to a row: i = 4 goes to row 2, column 0, and i = 5 to row 2, column 1.
        // channelBoxes runs parallel to loginChannels, box i standing for channel i, so both lists
        // must keep the same order.
        for (int i = 0; i < m_ui.loginChannels.size(); ++i) {
            auto *box = new QCheckBox(m_ui.loginChannels.at(i)->name(), frame);
            box->setObjectName(QStringLiteral("loginChannelBox%1").arg(i));
            connect(box, &QCheckBox::clicked, this, [this, box] { onLoginChannelBoxClicked(box); });
            grid->addWidget(box, i / 2, i % 2);
            m_ui.channelBoxes << box;
        }
        frameLayout->addLayout(grid);
        frameLayout->addStretch(1);
        auto *scroll = new QScrollArea;
        scroll->setWidgetResizable(true);
        scroll->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        scroll->setWidget(frame);
        // The boxes stand on the left panel's own dark ground, on which the skin draws their texts.
        scroll->setObjectName(QStringLiteral("loginChannelScroll"));
        frame->setObjectName(QStringLiteral("loginChannelFrame"));
        scroll->setFrameShape(QFrame::NoFrame);
        // The selectors go by object name, so the two names set above must match them; the check
        // boxes inside are not touched by the rule.
        scroll->setStyleSheet(
            QStringLiteral("QScrollArea#loginChannelScroll, QFrame#loginChannelFrame"
                           " { background: transparent; }"));
        // The viewport is a separate widget that the style sheet's two names do not reach, so its
        // own filling is switched off here.
        scroll->viewport()->setAutoFillBackground(false);
        // Has to come after setWidget, which switches automatic background filling on for the
        // widget it is given.
        frame->setAutoFillBackground(false);
        leftLayout->addSpacing(10);
        leftLayout->addWidget(scroll);
        leftLayout->addStretch(1);
        // In a device login one button, m_pBtnPlayControl, stands in for the slower, faster and
        // reverse buttons; the branch below does the opposite.
        button("m_pBtnSlower")->hide();
        button("m_pBtnFaster")->hide();
        button("m_pBtnReverse")->hide();
        button("m_pBtnPlayControl")->show();
    } else {
        auto *treeLayout = new QVBoxLayout;
        treeLayout->setContentsMargins(0, 0, 0, 0);
        treeLayout->addSpacing(3);
        treeLayout->addWidget(m_ui.tree(), 1);
        treeLayout->addSpacing(3);
        // Stretch 1 gives the tree the spare height, while the calendar added after it keeps its
        // own size at the bottom.
        leftLayout->insertLayout(0, treeLayout, 1);
        leftLayout->addWidget(m_ui.calendar());
        m_ui.option()->setFixedWidth(260);
        button("m_pBtnSlower")->show();
        button("m_pBtnFaster")->show();
        button("m_pBtnReverse")->show();
        button("m_pBtnPlayControl")->hide();
    }
    // The lookup goes by name inside the first page of the stack, so that page must hold a
    // vertical layout called m_pLayoutRight.
    auto *rightLayout =
        m_ui.showStack()->widget(0)->findChild<QVBoxLayout *>(QStringLiteral("m_pLayoutRight"));
    auto *timeLayout = new QVBoxLayout;
    timeLayout->addSpacing(10);
    timeLayout->addWidget(m_ui.timeLine());
    rightLayout->addLayout(timeLayout);
    // Needs the panes, the grid and the time line, all made by createChildren, and shows the first
    // panes before the page is seen.
    applyLayout(1);
}

void Widget_Playback::initControls()
{
    if (!m_ui.deviceLoginMode) {
        // The model belongs to the context, not to this page, so marks set elsewhere may still
        // stand in it. They are cleared before connectSignals links SendCkBoxChangeToPB, so that
        // clearing starts no month search through this page.
        if (kxTreeModel *model = m_context.tree()) {
            model->clearPlaybackSelection();
            model->uncheckAllChannels();
        }
    }
    connect(button("m_pBtnDownload"), &QToolButton::clicked, this, &Widget_Playback::onBtnDownloadClicked);
    connect(button("m_pBtnClipVideo"), &QToolButton::clicked, this, &Widget_Playback::onBtnClipVideoClicked);
    connect(button("m_pBtnFisheye"), &QToolButton::clicked, this, &Widget_Playback::onBtnFisheyeClicked);
    connect(button("m_pBtnPlay"), &QToolButton::clicked, this, &Widget_Playback::playOrPause);
    connect(button("m_pBtnStop"), &QToolButton::clicked, this, &Widget_Playback::stopVideo);
    connect(button("m_pBtnPlayControl"), &QToolButton::clicked, this,
            &Widget_Playback::onBtnPlayControlClicked);
    connect(button("m_pBtnReverse"), &QToolButton::clicked, this, &Widget_Playback::reverseVideo);
    connect(button("m_pBtnSlower"), &QToolButton::clicked, this, &Widget_Playback::slowerVideo);
    connect(button("m_pBtnFaster"), &QToolButton::clicked, this, &Widget_Playback::fasterVideo);
    connect(button("m_pBtnPlaySingle"), &QToolButton::clicked, this,
            &Widget_Playback::onBtnPlaySingleClicked);
    connect(button("m_pBtnSound"), &QToolButton::clicked, this, &Widget_Playback::onBtnSoundClicked);
    connect(button("m_pBtnSmartSearch"), &QToolButton::clicked, this, &Widget_Playback::OnSmartSearch);
    connect(button("m_pBtnPlayAll"), &QToolButton::clicked, this, &Widget_Playback::playAll);
    connect(button("m_pBtnStopAll"), &QToolButton::clicked, this, &Widget_Playback::stopAll);
    connect(button("m_pBtnFullScreen"), &QToolButton::clicked, this, &Widget_Playback::FullScreen);
    m_ui.btnSearchConfig()->hide();
    m_ui.searchConfigLabel()->setText(textById(Text::SearchOptions));
    m_ui.btnSearch()->setText(textById(Text::Search));
    m_ui.smartToolButton()->setToolTip(textById(Text::SmartSearch));
    m_ui.smartToolButton()->setIcon(QIcon(pngResourcePath(QStringLiteral("playback/SearchInput"))));
    m_ui.smartToolButton()->setStyleSheet(QStringLiteral("background: transparent;"));
    m_ui.clearToolButton()->setToolTip(textById(Text::ClearTheMarkedArea));
    m_ui.clearToolButton()->setIcon(QIcon(pngResourcePath(QStringLiteral("Equipmentmanagement/delete"))));
    connect(m_ui.smartToolButton(), &QToolButton::clicked, this, &Widget_Playback::SmartSearchOperation);
    connect(m_ui.clearToolButton(), &QToolButton::clicked, this, &Widget_Playback::SmartSearchOperation);
    // Picture mode shows the pictures an AI device keeps of the checked channels in place of the
    // panes; the channel tree and the calendar stay for choosing them.
    m_ui.radioVideo()->setText(textById(Text::Record));
    m_ui.radioImage()->setText(textById(Text::Picture));
    m_ui.setPictures(new Widget_Playback_Pictures(m_context));
    m_ui.showStack()->addWidget(m_ui.pictures());
    connect(m_ui.radioVideo(), &QRadioButton::clicked, this, [this] { m_searches.showPictureMode(false); });
    connect(m_ui.radioImage(), &QRadioButton::clicked, this, [this] { m_searches.showPictureMode(true); });
    connect(m_ui.pictures(), &Widget_Playback_Pictures::searchEnded, this,
            [this] { m_ui.btnSearch()->setEnabled(true); });
    if (m_ui.deviceLoginMode) {
        m_ui.radioImage()->hide();
        m_ui.radioVideo()->hide();
        m_ui.tree()->hide();
        button("m_pBtnClipVideo")->hide();
    } else {
        // The proxy exists only outside a device login, so the tree slots return early when it is
        // missing.
        m_ui.setProxy(new kxTreeModelProxy(true, this));
        m_ui.proxy()->setMode(1);
        m_ui.proxy()->setDynamicSortFilter(true);
        if (kxTreeModel *model = m_context.tree())
            m_ui.proxy()->setSourceModel(model);
        m_ui.tree()->setTreeModel(m_context.tree());
        // The view shows the proxy, so every index it hands to a slot is a proxy index and must go
        // through mapToSource before the model can use it.
        m_ui.tree()->setModel(m_ui.proxy());
        m_ui.tree()->setProxyModel(m_ui.proxy());
        m_ui.tree()->setItemDelegate(new KXPlayBackModelDelege(1, m_ui.tree()));
        // Comes after setModel, as before it the view has no rows to expand.
        m_ui.tree()->expandToDepth(1);
        // Channel names show whole, the tree as wide as they need.
        treewidth::followNames(m_ui.tree(), 0, 480);
    }
    m_ui.smartToolButton()->hide();
    m_ui.clearToolButton()->hide();
    // setChecked does not emit clicked, so this first choice does not call showPictureMode.
    m_ui.radioVideo()->setChecked(true);
    // Both search buttons get the same object name, so a lookup by that name cannot tell them
    // apart; reach them through m_ui.
    m_ui.btnSearch()->setObjectName(QStringLiteral("tablebtn"));
    m_ui.btnSearch()->setIcon(QIcon(pngResourcePath(QStringLiteral("playback/SearchBtn"))));
    m_ui.btnSearchConfig()->setObjectName(QStringLiteral("tablebtn"));
    m_ui.btnSearchConfig()->setIcon(QIcon(pngResourcePath(QStringLiteral("playback/FilterBtn"))));
    // The stream panel under the calendar takes the place of the pop-up and its button.
    m_ui.btnSearchConfig()->setVisible(!m_streamPanel);
    m_ui.searchConfigLabel()->setVisible(!m_streamPanel);
    m_ui.filterChannel()->setPlaceholderText(textById(Text::Search));
    m_ui.filterChannel()->setClearButtonEnabled(true);
    m_ui.setFilterAction(m_ui.filterChannel()->addAction(
        QIcon(pngResourcePath(QStringLiteral("preview/Zoom"))), QLineEdit::TrailingPosition));
    m_ui.videosStack()->addWidget(m_ui.grid());
    // The one-channel player stands in the grid's place in the editions that offer it.
    button("m_pBtnFisheye")->setVisible(fisheyeOffered());
    // Without this flag the player is not made, and m_ui.fisheye() has nothing to give.
    if (m_context.config().fisheyeEnabled) {
        m_ui.setFisheye(new Widget_Playback_Fisheye(m_context, nullptr, Widget_Playback_Fisheye::Embedded));
        m_ui.videosStack()->addWidget(m_ui.fisheye());
        connect(m_ui.fisheye(), &Widget_Playback_Fisheye::restoreRequest, this,
                &Widget_Playback::restoreFromFisheye);
    }
    // Both download buttons appear only where the matching dialog is available. The clip button
    // also stays hidden in a device login, so this line agrees with the hide() further up.
    button("m_pBtnDownload")->setVisible(pbhooks::hasFileDownloadDialog());
    button("m_pBtnClipVideo")->setVisible(!m_ui.deviceLoginMode && pbhooks::hasTimeDownloadDialog());
    m_control.updateControlButtons(false);
}

void Widget_Playback::connectSignals()
{
    // Qt calls slots in the order they were connected, so a new date starts the month search first
    // and the day search second.
    connect(m_ui.calendar(), &KxCalendar::dateChanged, this, &Widget_Playback::searchCalendarRecFilesByMonth);
    connect(m_ui.calendar(), &KxCalendar::dateChanged, this, &Widget_Playback::searchRecFilesByDay);
    connect(m_ui.btnSearch(), &QPushButton::clicked, this, &Widget_Playback::searchRecFilesByDay);
    connect(m_ui.btnSearchConfig(), &QPushButton::clicked, this, &Widget_Playback::openSearchConfig);
    connect(m_ui.tree(), &QTreeView::doubleClicked, this, &Widget_Playback::onTreeViewDoubleClicked);
    connect(m_ui.tree(), &QTreeView::clicked, this, &Widget_Playback::syncCurrentPlaybackVideo);
    connect(m_ui.timeLine(), &Widget_Playback_TimeCtrl::SendChangePos, this, &Widget_Playback::changePlayPos);
    connect(m_ui.timeLine(), &Widget_Playback_TimeCtrl::ResetVideoClipRequest, this,
            &Widget_Playback::resetVideoClipRespone);
    connect(m_ui.searchTimer(), &QTimer::timeout, this, &Widget_Playback::searchTimeOut);
    // A device login uses check boxes instead of the tree, so changes in the model do not concern
    // it.
    if (!m_ui.deviceLoginMode) {
        if (kxTreeModel *model = m_context.tree())
            connect(model, &kxTreeModel::SendCkBoxChangeToPB, this, &Widget_Playback::searchRecFilesByMonth);
    }
    connect(m_ui.grid(), &Widget_Playback_Videos::openFisheyeRequest, this, [this] {
        m_ui.controlBar()->hideHoverBar();
        onBtnFisheyeClicked();
    });
    connect(m_ui.grid(), &Widget_Playback_Videos::openFullscreenRequest, this,
            [this](bool on) { m_gridFullScreen = on; });
    // Puts the grid back in front in its stack, where the fisheye player may also have a page.
    connect(m_ui.grid(), &Widget_Playback_Videos::exitFullscreen, this, [this] {
        m_gridFullScreen = false;
        m_ui.videosStack()->setCurrentWidget(m_ui.grid());
    });
    connect(m_ui.grid(), &Widget_Playback_Videos::onVideoPlayStateChange, this,
            [this](bool playing) { m_control.onGridPlayStateChange(playing); });
    // Connected through the base class, so one line serves both the pop-up and the stream panel.
    connect(m_ui.option(), &Widget_Playback_SearchConfig::changeRemotePlayBackWay, this,
            [this](bool on) { m_control.switchSyncMode(on); });
    connect(m_ui.syncTimer(), &QTimer::timeout, this, [this] { m_control.onSyncTimeTick(); });
    connect(m_ui.speedBar(), &Widget_Playback_PlayControl::updatePlaySpeed, this,
            [this](uchar code) { m_control.onSpeedBarChoice(code); });
    // endOutgoingUser is reached from here and from the user watch below, so a change to it
    // affects both ways out.
    if (auto *accounts = Model_ServiceLocator::service<kxAccountTableModel>())
        connect(accounts, &kxAccountTableModel::curUserChangeSingal, this, &Widget_Playback::endOutgoingUser);
    // Its playing panes make the switch of the user ask first, as the live panes do.
    userwatching::add(
        this, [this] { return m_ui.anyPanePlays(); }, [this] { endOutgoingUser(); });
    connect(m_ui.filterAction(), &QAction::triggered, this, &Widget_Playback::FilterOrg);
}

int Widget_Playback::currentPaneIndex() const
{
    // Without a current pane the last noted position counts. The result is a place in m_ui.panes,
    // not a window index.
    return currentPane ? m_ui.panes.indexOf(currentPane) : m_ui.currentPaneIndex;
}

// ---- shell calls ---------------------------------------------------------------------------------

void Widget_Playback::stopOnPageSwitch(bool stop)
{
    // In synchronous mode stopVideo takes the place of stopAll. With stop false nothing ends, and
    // only the sound button below is switched off.
    if (stop) {
        if (m_ui.syncMode)
            stopVideo();
        else
            stopAll();
    }
    if (currentPane && currentPane->channel())
        setSoundButtonOff();
}

void Widget_Playback::resetAllPanes(bool clearBars)
{
    // Streams end first, then the searches of each pane. Rows are cleared by window index because
    // the list position no longer matches it after a swap.
    stopAll();
    for (Widget_Playback_Video *pane : m_ui.panes) {
        pane->stopChannelSearches();
        if (clearBars)
            m_ui.timeLine()->clearRow(pane->windowIndex());
    }
}

void Widget_Playback::stopCurrentPane()
{
    // Stops the pane only when it has a session and is in smart mode; ordinary playback goes on.
    if (currentPane && currentPane->session() && currentPane->isSmartMode())
        currentPane->stopPlay();
}

void Widget_Playback::closeDetachedScreen()
{
    // Having no parent is the sign that the grid has become a window of its own; inside the page
    // there is nothing to close.
    if (m_ui.grid() && !m_ui.grid()->parentWidget())
        m_ui.grid()->close();
}

// Hidden panes are handed no pictures: playback goes on behind another page, only the sound stops.
void Widget_Playback::pageHidden()
{
    stopOnPageSwitch(false);
}

// The device's live or web page came to the front.
void Widget_Playback::stopEveryPane()
{
    resetAllPanes(false);
}

void Widget_Playback::pageClosing()
{
    // Playback ends while the grid still has its window; only then is a detached window closed.
    stopOnPageSwitch(true);
    closeDetachedScreen();
}

void Widget_Playback::finishForShutdown()
{
    pageClosing();
}

void Widget_Playback::customEvent(QEvent *event)
{
    const int type = int(event->type());
    // The cast alone reads nothing. The fields are touched only after the type matched, since
    // another custom event need not be a QDevDataEvent. Playback status outside synchronous mode
    // and all other types are dropped.
    auto *e = static_cast<QDevDataEvent *>(event);
    if (type == DevRequestType::SearchByMonth || type == DevRequestType::SearchByDay)
        m_searches.onAnswer(type, e->context, e->data, e->length);
    else if (type == DevRequestType::Playback && m_ui.syncMode)
        m_control.onSyncStatus(e->data, e->length);
}

void Widget_Playback::updateSpeed(uint code)
{
    // sender() names the pane only when this runs as a slot of a pane's signal; after a direct
    // call m_control would be given null.
    m_control.updateSpeed(qobject_cast<Widget_Playback_Video *>(sender()), code);
}

void Widget_Playback::curIndexChangedRes(int index)
{
    // The pane is taken from currentPane, not from index, so it must be set before the signal
    // comes. index only picks the time line row, whereas currentPaneIndex holds the place in
    // m_ui.panes.
    Widget_Playback_Video *pane = currentPane;
    if (!pane) {
        qDebug() << "stop";
        return;
    }
    m_ui.currentPaneIndex = m_ui.panes.indexOf(pane);
    m_ui.timeLine()->setCurrentRow(index);
    m_ui.grid()->setCurrentPane(pane);
    syncPlayBackGroupTree(pane);
    m_ui.timeLine()->update();
    if (m_ui.volume()->property("shownFlag").toBool())
        m_ui.volume()->show();
    // The sound setting belongs to the page, so a newly chosen pane takes over both the sound and
    // the present volume.
    if (m_ui.volume()->isSoundOn()) {
        pane->openSound();
        pane->setVolume(m_ui.volume()->volume());
    }
}

void Widget_Playback::openSearchConfig()
{
    // The point is the button's lower left corner on the screen. The panel's bottom edge lands at
    // that height: with the corner at y = 900 and a panel 300 high, it starts at 600. Its left
    // edge lines up with the stack.
    const QPoint button = m_ui.btnSearchConfig()->mapToGlobal(QPoint(0, m_ui.btnSearchConfig()->height()));
    // Must come before move(), which uses the panel's height.
    m_ui.option()->adjustSize();
    m_ui.option()->move(m_ui.showStack()->mapToGlobal(QPoint(0, 0)).x(),
                        button.y() - m_ui.option()->height());
    if (m_ui.option()->isVisible()) {
        m_ui.option()->hide();
    } else {
        // Refreshes the panel from the login device each time before it opens.
        m_ui.option()->applyLoginDevice();
        m_ui.option()->show();
    }
    m_optionShown = m_ui.option()->isVisible();
}

// ---- layouts ---------------------------------------------------------------------------------------

void Widget_Playback::applyLayout(int layout)
{
    // Layout 0 is let through again because it starts at the current pane, which may have changed
    // since. For the others a repeat would change nothing; reapplyLayout gets past this test by
    // setting -1.
    if (layout == m_currentLayout && layout != 0)
        return;
    // Looked up before anything is taken apart, so an unknown layout leaves the present one as it
    // is.
    KXVideoScreenLayout *shape = m_layouts->layoutAt(layout);
    if (!shape)
        return;
    m_ui.timeLine()->setRowMode(layout == 1 ? 4 : 1);
    // Layout 0 begins with the current pane, the others with the first in the list. indexOf gives
    // -1 for a pane that is not in the list, and qMax turns that into 0.
    int first = 0;
    if (layout == 0)
        first = qMax(0, currentPane ? m_ui.panes.indexOf(currentPane) : 0);
    // A widget accepts a new layout only once its old one is gone, so the old one is emptied and
    // deleted. Deleting an item does not delete its pane; the panes go back to the page and stay
    // hidden unless the new layout places them.
    auto *old = m_ui.grid()->layout();
    for (Widget_Playback_Video *pane : m_ui.panes)
        pane->hide();
    if (old) {
        while (QLayoutItem *item = old->takeAt(0)) {
            if (QWidget *w = item->widget()) {
                if (w->parentWidget() != this)
                    w->setParent(this);
            }
            delete item;
        }
        delete old;
    }
    auto *grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(1);
    int rows = 0, columns = 0;
    shape->gridSize(rows, columns);
    int next = first;
    int last = first;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            // Cells are filled row by row with the next pane of the list. A plain cell's value is
            // its span both ways: 2 at row 0, column 0 covers rows 0 to 1 and columns 0 to 1, and
            // the cells it covers must hold 0 to be skipped. Custom layouts give both spans
            // separately. When the panes run out, the remaining cells stay empty.
            const int value = shape->isCustom() ? shape->customCellValue(r, c) : shape->cell(r, c);
            if (value == 0 || next >= m_ui.panes.size())
                continue;
            const int rowSpan = shape->isCustom() ? shape->customCellRowSpan(r, c) : value;
            const int columnSpan = shape->isCustom() ? shape->customCellColumnSpan(r, c) : value;
            Widget_Playback_Video *pane = m_ui.panes.at(next);
            // setParent hides a widget, so show() has to follow it.
            pane->setParent(m_ui.grid());
            grid->addWidget(pane, r, c, rowSpan, columnSpan);
            pane->show();
            last = next++;
        }
    }
    // The chosen position must be among the panes placed. With four placed, position 3 stays and
    // position 5 falls back to 0. Layout 0 takes the pane it has just placed.
    const int placed = next - first;
    if (layout == 0)
        m_ui.currentPaneIndex = last;
    else if (m_ui.currentPaneIndex < 0 || m_ui.currentPaneIndex >= placed)
        m_ui.currentPaneIndex = 0;
    // Equal stretch shares the space evenly between all rows and columns, whatever size the panes
    // ask for.
    for (int r = 0; r < rows; ++r)
        grid->setRowStretch(r, 1);
    for (int c = 0; c < columns; ++c)
        grid->setColumnStretch(c, 1);
    m_currentLayout = layout;
    m_ui.grid()->setLayout(grid);
    if (m_ui.currentPaneIndex >= 0 && m_ui.currentPaneIndex < m_ui.panes.size())
        m_ui.panes.at(m_ui.currentPaneIndex)->setSelected(true);
}

void Widget_Playback::reapplyLayout(int index)
{
    if (m_currentLayout == 0)
        return;
    // Layout 0 has returned above. -1 matches no layout, so applyLayout rebuilds even though the
    // number is the same. The position is set first because applyLayout selects that pane at its
    // end; one out of range becomes 0.
    const int layout = m_currentLayout;
    m_currentLayout = -1;
    m_ui.currentPaneIndex = index >= 0 && index < m_ui.paneCount ? index : 0;
    applyLayout(layout);
}

void Widget_Playback::layout1Response()
{
    // Unlike mouseDoubleRes, this does not note the layout being left in m_savedLayout.
    applyLayout(0);
}

void Widget_Playback::layoutMenuResponse(int index)
{
    // The menu's index is used as the layout number directly, so both must count alike.
    applyLayout(index);
    if (m_ui.layoutMenu() && m_ui.layoutMenu()->isVisible())
        m_ui.layoutMenu()->hide();
}

void Widget_Playback::showLayoutMenu()
{
    if (!m_ui.layoutMenu())
        return;
    SSToolButton *b = button("m_pBtnLayoutMenu");
    const QPoint at = b->mapToGlobal(QPoint(0, 0));
    // The menu's right edge meets the button's left edge, and its top lies 150 pixels above the
    // button: a button at x = 800 and a menu 200 wide put it at x = 600.
    m_ui.layoutMenu()->move(at.x() - m_ui.layoutMenu()->width(), at.y() - 150);
    m_ui.layoutMenu()->show();
}

void Widget_Playback::mouseDoubleRes()
{
    // Switches between layout 0 and the one left before it. If none was noted, it goes back to
    // layout 1.
    if (m_currentLayout != 0) {
        m_savedLayout = m_currentLayout;
        applyLayout(0);
    } else {
        applyLayout(m_savedLayout > 0 ? m_savedLayout : 1);
    }
}

void Widget_Playback::changeFramPositionRsp(Widget_Playback_Video *first, Widget_Playback_Video *second)
{
    const int a = m_ui.panes.indexOf(first);
    const int b = m_ui.panes.indexOf(second);
    if (a < 0 || b < 0)
        return;
    // Only the places in the list are swapped; the rebuild then shows them, as applyLayout fills
    // the cells in list order. The first pane stays the chosen one at its new place. In layout 0
    // the swap shows only with the next layout.
    m_ui.panes.swapItemsAt(a, b);
    reapplyLayout(m_ui.panes.indexOf(first));
}

void Widget_Playback::FullScreen()
{
    // Set before the call, so that a signal the grid sends during toggleFullScreen has the last
    // word on the flag.
    m_gridFullScreen = true;
    m_ui.grid()->toggleFullScreen();
}

// ---- tree links ------------------------------------------------------------------------------------

void Widget_Playback::onTreeViewDoubleClicked(const QModelIndex &index)
{
    if (!index.isValid() || !m_ui.proxy())
        return;
    kxTreeModel *model = m_context.tree();
    // Without a model the type counts as 8, which ends the call below just as a channel does; only
    // the remaining kinds of rows fold or unfold.
    const int type = model ? model->itemTypeAt(m_ui.proxy()->mapToSource(index)) : 8;
    if (type == kxItemData::Channel || type == 8)
        return;
    m_ui.tree()->setExpanded(index, !m_ui.tree()->isExpanded(index));
}

void Widget_Playback::syncCurrentPlaybackVideo(const QModelIndex &index)
{
    kxTreeModel *model = m_context.tree();
    if (!model || !m_ui.proxy())
        return;
    // A row that is not a channel fails the cast, so a click on it leaves the panes as they are.
    auto *channel = qobject_cast<kxChannelData *>(model->itemFromIndex(m_ui.proxy()->mapToSource(index)));
    if (!channel)
        return;
    // The loop does not end at the first match: a channel open in two panes selects both in turn,
    // in list order.
    for (Widget_Playback_Video *pane : m_ui.panes) {
        if (pane->channel() == channel)
            pane->setSelected(true);
    }
}

void Widget_Playback::syncPlayBackGroupTree(Widget_Playback_Video *pane)
{
    kxTreeModel *model = m_context.tree();
    if (!pane || !pane->channel() || !model || !m_ui.proxy())
        return;
    // The index is invalid when the filter hides the channel's row; the tree then keeps its old
    // selection.
    const QModelIndex index = m_ui.proxy()->mapFromSource(model->indexOf(pane->channel()));
    if (!index.isValid())
        return;
    m_ui.tree()->clearSelection();
    // Setting the current index does not emit clicked, so this does not call back into
    // syncCurrentPlaybackVideo.
    m_ui.tree()->setCurrentIndex(index);
    m_ui.tree()->scrollTo(index);
}

void Widget_Playback::FilterOrg()
{
    if (!m_ui.proxy())
        return;
    // FixedString takes the typed text literally, so a dot or an asterisk matches only itself;
    // upper and lower case count as equal.
    m_ui.proxy()->searchAndExpand(
        m_ui.tree(), QRegExp(m_ui.filterChannel()->text(), Qt::CaseInsensitive, QRegExp::FixedString));
}

void Widget_Playback::windowBaseMoveRes()
{
    // The smart search rectangles must be placed anew when the window moves; outside smart mode
    // there is nothing to place.
    if (!m_ui.smartMode)
        return;
    for (Widget_Playback_Video *pane : m_ui.panes)
        pane->placeSmartRect();
}

void Widget_Playback::keyPressEvent(QKeyEvent *event)
{
    QFrame::keyPressEvent(event);
}
