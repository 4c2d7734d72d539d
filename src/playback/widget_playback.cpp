#include "playback/widget_playback.h"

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

namespace {

struct ButtonRow {
    const char *name;
    Text::Id tip;
    const char *sprite;
};

// The control bar under the grid, left to right; null names are the spacers.
constexpr ButtonRow kControlButtons[] = {
    {"m_pBtnDownload", Text::Download_73, "playback/Download"},
    {"m_pBtnClipVideo", Text::Clip, "playback/Cut"},
    {"m_pBtnPlay", Text::Play, "playback/Play"},
    {"m_pBtnStop", Text::Stop_269, "playback/Stop"},
    {"m_pBtnPlayControl", Text::PlaybackSpeed, "playback/faster_nor"},
    {"m_pBtnReverse", Text::Reverse, "playback/Backward"},
    {"m_pBtnSlower", Text::Slower_1131, "playback/slower"},
    {"m_pBtnFaster", Text::Faster_1130, "playback/Forward"},
    {"m_pBtnPlaySingle", Text::SingleFrame_1057, "playback/Single"},
    {"m_pBtnSound", Text::Sound_256, "playback/Mute"},
    {nullptr, Text::NoText, nullptr},
    {"m_pBtnSmartSearch", Text::SmartSearch, "faceID/attendance_detail"},
    {"m_pBtnPlayAll", Text::OpenAll, "preview/PlayAll"},
    {"m_pBtnStopAll", Text::StopAll, "preview/StopAll"},
    {"m_pBtnFisheye", Text::Fisheye, "fisheye/Fisheye"},
    {nullptr, Text::NoText, nullptr},
    {"m_pBtnLayoutMenu", Text::Layout_119, "playback/layoutMenu"},
    {"m_pBtnFullScreen", Text::FullScreen, "playback/Full"},
};

}  // namespace

Widget_Playback::Widget_Playback(QWidget *parent)
    : QFrame(parent), m_paneCount(qMax(1, maxPlaybackChannels()))
{
    setObjectName(QStringLiteral("Widget_Playback"));
    buildForm();
    createChildren();
    buildChannelPanel();
    initControls();
    connectSignals();
}

// The synchronous session and every stream end before the panes and their windows go.
Widget_Playback::~Widget_Playback()
{
    m_searchTimer->stop();
    m_syncTimer->stop();
    endSyncSession();
    for (Widget_Playback_Video *pane : m_panes) {
        pane->stopPlay();
        pane->stopChannelSearches();
    }
    freeContexts();
    if (m_grid && !m_grid->parentWidget())
        delete m_grid;
    delete m_timeLine;
    delete m_tree;
    delete m_calendar;
    delete m_layoutMenu;
    qDeleteAll(m_loginChannels);
}

void Widget_Playback::buildForm()
{
    resize(1246, 572);
    auto *main = new QHBoxLayout(this);
    main->setObjectName(QStringLiteral("horizontalLayout"));
    main->setSpacing(2);
    main->setContentsMargins(3, 3, 3, 3);

    m_layoutLeft = new QFrame(this);
    m_layoutLeft->setObjectName(QStringLiteral("m_pLayoutLeft"));
    m_layoutLeft->setMinimumWidth(250);
    m_layoutLeft->setFrameShape(QFrame::StyledPanel);
    m_layoutLeft->setFrameShadow(QFrame::Raised);
    auto *left = new QVBoxLayout(m_layoutLeft);
    left->setObjectName(QStringLiteral("verticalLayout_2"));
    left->setSpacing(3);
    left->setContentsMargins(3, 3, 3, 3);
    auto *radios = new QHBoxLayout;
    radios->setObjectName(QStringLiteral("horizontalLayout_4"));
    m_radioVideo = new QRadioButton(m_layoutLeft);
    m_radioVideo->setObjectName(QStringLiteral("m_pRadioVideo"));
    m_radioImage = new QRadioButton(m_layoutLeft);
    m_radioImage->setObjectName(QStringLiteral("m_pRadioImage"));
    radios->addWidget(m_radioVideo);
    radios->addWidget(m_radioImage);
    left->addLayout(radios);
    m_treeStack = new QStackedWidget(m_layoutLeft);
    m_treeStack->setObjectName(QStringLiteral("m_ptreestackedwidget"));
    auto *videoBack = new QWidget;
    videoBack->setObjectName(QStringLiteral("m_pVideoBack"));
    auto *videoGrid = new QGridLayout(videoBack);
    videoGrid->setObjectName(QStringLiteral("gridLayout"));
    videoGrid->setSpacing(0);
    videoGrid->setContentsMargins(0, 0, 0, 0);
    m_filterChannel = new QLineEdit(videoBack);
    m_filterChannel->setObjectName(QStringLiteral("m_fiterChannel"));
    m_leftFrame = new QFrame(videoBack);
    m_leftFrame->setObjectName(QStringLiteral("m_pLeftFrame"));
    m_leftFrame->setMinimumSize(20, 50);
    auto *leftFrameLayout = new QVBoxLayout(m_leftFrame);
    leftFrameLayout->setObjectName(QStringLiteral("verticalLayout_4"));
    leftFrameLayout->setContentsMargins(0, 0, 0, 0);
    videoGrid->addWidget(m_filterChannel, 0, 0);
    videoGrid->addWidget(m_leftFrame, 1, 0);
    m_treeStack->addWidget(videoBack);
    left->addWidget(m_treeStack, 1);
    auto *search = new QVBoxLayout;
    search->setObjectName(QStringLiteral("verticalLayout"));
    search->setSpacing(10);
    auto *config = new QHBoxLayout;
    config->setObjectName(QStringLiteral("horizontalLayout_3"));
    m_searchConfigLabel = new QLabel(m_layoutLeft);
    m_searchConfigLabel->setObjectName(QStringLiteral("m_pSearchConfigLab"));
    m_btnSearchConfig = new QPushButton(m_layoutLeft);
    m_btnSearchConfig->setObjectName(QStringLiteral("m_pBtnSearchConfig"));
    config->addWidget(m_searchConfigLabel);
    config->addWidget(m_btnSearchConfig);
    search->addLayout(config);
    m_btnSearch = new QPushButton(m_layoutLeft);
    m_btnSearch->setObjectName(QStringLiteral("m_pBtnSearch"));
    for (QPushButton *b : {m_btnSearchConfig, m_btnSearch}) {
        b->setMinimumHeight(25);
        b->setIconSize(QSize(20, 20));
    }
    search->addWidget(m_btnSearch);
    left->addLayout(search);
    main->addWidget(m_layoutLeft, 1);

    m_showStack = new QStackedWidget(this);
    m_showStack->setObjectName(QStringLiteral("m_pshowstackedwidget"));
    auto *videoWidget = new QWidget;
    videoWidget->setObjectName(QStringLiteral("m_pVideoWidget"));
    auto *videoWidgetGrid = new QGridLayout(videoWidget);
    videoWidgetGrid->setObjectName(QStringLiteral("gridLayout_2"));
    videoWidgetGrid->setContentsMargins(0, 0, 0, 0);
    auto *right = new QVBoxLayout;
    right->setObjectName(QStringLiteral("m_pLayoutRight"));
    right->setSpacing(0);
    m_videosStack = new QStackedWidget(videoWidget);
    m_videosStack->setObjectName(QStringLiteral("m_pVideosStackedWidget"));
    right->addWidget(m_videosStack, 1);
    m_controlBarFrame = new QFrame(videoWidget);
    m_controlBarFrame->setObjectName(QStringLiteral("m_pControlBar"));
    m_controlBarFrame->setFixedHeight(60);
    m_controlBarFrame->setAutoFillBackground(true);
    // The skin's glyphs are light: the bar under the grid is dark like the panes' own bars.
    QPalette barPalette = m_controlBarFrame->palette();
    barPalette.setColor(QPalette::Window, QColor(0x2e, 0x31, 0x35));
    m_controlBarFrame->setPalette(barPalette);
    auto *bar = new QHBoxLayout(m_controlBarFrame);
    bar->setObjectName(QStringLiteral("horizontalLayout_2"));
    bar->setSpacing(0);
    bar->setContentsMargins(0, 0, 0, 0);
    for (const ButtonRow &row : kControlButtons) {
        if (!row.name) {
            bar->addStretch(1);
            continue;
        }
        bar->addWidget(controlButton(row.name, row.tip, row.sprite));
        if (qstrcmp(row.name, "m_pBtnSound") == 0) {
            m_volume = new KxVolumeWidget(m_controlBarFrame);
            m_volume->setObjectName(QStringLiteral("m_volWid"));
            m_volume->setPlaybackStyle(true);
            bar->addWidget(m_volume);
        }
    }
    bar->addStretch(1);
    m_smartToolButton = new QToolButton(m_controlBarFrame);
    m_smartToolButton->setObjectName(QStringLiteral("smarttoolbtn"));
    m_clearToolButton = new QToolButton(m_controlBarFrame);
    m_clearToolButton->setObjectName(QStringLiteral("ClearToolbtn"));
    for (QToolButton *b : {m_smartToolButton, m_clearToolButton}) {
        b->setFixedSize(20, 20);
        bar->addWidget(b);
    }
    right->addWidget(m_controlBarFrame);
    videoWidgetGrid->addLayout(right, 0, 0);
    m_showStack->addWidget(videoWidget);
    main->addWidget(m_showStack, 4);
}

SSToolButton *Widget_Playback::controlButton(const char *name, Text::Id tip, const char *sprite)
{
    auto *b = new SSToolButton(m_controlBarFrame);
    b->setObjectName(QString::fromLatin1(name));
    b->setFixedSize(48, 48);
    b->setIconSize(QSize(48, 48));
    b->setToolTip(textById(tip));
    setSprite(b, QString::fromLatin1(sprite));
    return b;
}

void Widget_Playback::setSprite(SSToolButton *b, const QString &sprite)
{
    if (b)
        b->setSpriteStyle(pngResourcePath(sprite), 3, 48, 6, 0);
}

SSToolButton *Widget_Playback::button(const char *objectName) const
{
    return m_controlBarFrame->findChild<SSToolButton *>(QString::fromLatin1(objectName));
}

void Widget_Playback::createChildren()
{
    if (!m_deviceLoginMode && deviceLoginMode() == 0) {
        if (kxTreeModel *model = kxTreeModel::instance())
            model->setSinglePlaybackSelection(false);
    }
    // The page's ground follows the edition's colour scheme (dark, light grey or the default).
    KXStyleSheet::fillSchemeBackground(this, Model_AppConfig::instance());
    m_grid = new Widget_Playback_Videos;
    m_timeLine = new Widget_Playback_TimeCtrl;
    m_controlBar = new Widget_Playback_Controlbar(m_grid);
    m_controlBar->setGrid(m_grid);
    m_speedBar = new Widget_Playback_PlayControl(this);
    m_speedBar->hide();
    m_volume->hide();
    m_layoutPaneCounts = Model_AppConfig::instance().editionFlag(EditionFlag::FourPlaybackChannels)
                             ? QVector<int>{1, 4}
                             : QVector<int>{1, 4, 6, 8, 9, 10, 10, 13, 13, 14, 16};
    connect(m_volume, &KxVolumeWidget::setVolumeReq, this, &Widget_Playback::setVolumeResp);
    connect(m_volume, &KxVolumeWidget::SoundControlReq, this, &Widget_Playback::setSoundResp);
    for (int i = 0; i < m_paneCount; ++i) {
        auto *pane = new Widget_Playback_Video(this, this);
        pane->setWindowIndex(i);
        pane->setTimeCtrl(m_timeLine);
        pane->installEventFilter(m_controlBar);
        connectPane(pane);
        m_panes << pane;
    }
    m_tree = new KxTreeView;
    m_tree->setObjectName(QStringLiteral("m_pChannelTree"));
    m_tree->setFocusPolicy(Qt::NoFocus);
    m_tree->setIconSize(QSize(24, 24));
    m_tree->setLevel3Draggable(true);
    m_tree->setLevel2Draggable(true);
    m_tree->setHeaderHidden(true);
    m_calendar = new KxCalendar(QDate::currentDate(), true, false);
    m_calendar->setObjectName(QStringLiteral("m_pCalendar"));
    SSToolButton *layoutButton = button("m_pBtnLayoutMenu");
    if (m_paneCount < 5) {
        layoutButton->hide();
    } else {
        m_layoutMenu = new KXVideoScreenLayoutMenu;
        m_layoutMenu->limitLayouts(m_paneCount);
        m_layoutMenu->hide();
        connect(layoutButton, &QToolButton::clicked, this, &Widget_Playback::showLayoutMenu);
        connect(m_layoutMenu, &KXVideoScreenLayoutMenu::currentIndexChanged, this,
                &Widget_Playback::layoutMenuResponse);
    }
    m_searchTimer = new QTimer(this);
    m_searchTimer->setInterval(90000);
    m_searchTimer->setSingleShot(true);
    m_syncTimer = new QTimer(this);
    m_syncTimer->setInterval(1000);
    m_deviceLoginMode = deviceLoginMode() != 0;
    if (m_deviceLoginMode)
        m_filterChannel->hide();
    // A device login whose device asks for a stream choice gets the panel with the stream and one
    // record type; it stands under the calendar instead of popping up.
    DeviceIteminfo *loginDevice = m_deviceLoginMode ? devicelogin::loginDeviceItem() : nullptr;
    m_streamPanel = loginDevice && loginDevice->capabilities() && loginDevice->capabilities()->uiType() == 3;
    if (m_streamPanel) {
        m_option = new Widget_Playback_Optionl(this);
    } else {
        m_option = new Widget_Playback_Option(this);
        m_option->setWindowFlags(Qt::Popup);
        m_option->hide();
    }
}

void Widget_Playback::connectPane(Widget_Playback_Video *pane)
{
    connect(pane, &Widget_Playback_Video::openDragDev, this, &Widget_Playback::openDragDevResp);
    connect(pane, &Widget_Playback_Video::mouseDoubleClickSignal, this, &Widget_Playback::mouseDoubleRes);
    connect(pane, &Widget_Playback_Video::changeFramPosition, this, &Widget_Playback::changeFramPositionRsp);
    // A drop runs its search after the drag has ended, not inside the drop handler.
    connect(pane, &Widget_Playback_Video::searhRequest, this,
            [this](kxChannelData *channel, QWidget *target, bool single) {
                QPointer<kxChannelData> c(channel);
                QPointer<QWidget> t(target);
                QTimer::singleShot(0, this, [this, c, t, single] {
                    if (c && t)
                        searchResponseByDrag(c, t, single);
                });
            });
    connect(pane, &Widget_Playback_Video::curIndexChanged, this, &Widget_Playback::curIndexChangedRes);
    connect(pane, &Widget_Playback_Video::updateVideoSpeed, this, &Widget_Playback::updateSpeed);
    connect(this, &Widget_Playback::updateSyncSpeed, pane, &Widget_Playback_Video::setSyncPlaySpeed);
    connect(pane, &Widget_Playback_Video::SmartPlaySig, this, &Widget_Playback::emitSmartPlaySig);
    connect(pane, &Widget_Playback_Video::updateVideoRecord, this, [this](bool on) {
        if (m_gridFullScreen)
            m_controlBar->setRecordState(on);
    });
    connect(pane, &Widget_Playback_Video::updatePbPlayState, this, &Widget_Playback::onPanePlayStateChanged);
    connect(pane, &Widget_Playback_Video::otherClientPbNow, this, [this] {
        if (!anyPanePlays())
            stopAll();
    });
    connect(pane, &Widget_Playback_Video::pauseOrStartPreview, this, &Widget_Playback::onPauseOrStartPreview);
}

void Widget_Playback::buildChannelPanel()
{
    auto *leftLayout = static_cast<QVBoxLayout *>(m_leftFrame->layout());
    if (m_deviceLoginMode) {
        makeLoginChannels();
        leftLayout->insertWidget(0, m_calendar);
        if (m_streamPanel) {
            leftLayout->insertWidget(1, m_option);
            m_option->applyLoginDevice();
            m_searchConfigLabel->hide();
            m_btnSearchConfig->hide();
        }
        auto *frame = new QFrame;
        auto *frameLayout = new QVBoxLayout(frame);
        frameLayout->setSpacing(0);
        frameLayout->setContentsMargins(5, 3, 0, 0);
        auto *grid = new QGridLayout;
        grid->setContentsMargins(0, 0, 0, 0);
        for (int i = 0; i < m_loginChannels.size(); ++i) {
            auto *box = new QCheckBox(m_loginChannels.at(i)->name(), frame);
            box->setObjectName(QStringLiteral("loginChannelBox%1").arg(i));
            connect(box, &QCheckBox::clicked, this, [this, box] { onLoginChannelBoxClicked(box); });
            grid->addWidget(box, i / 2, i % 2);
            m_channelBoxes << box;
        }
        frameLayout->addLayout(grid);
        frameLayout->addStretch(1);
        auto *scroll = new QScrollArea;
        scroll->setWidgetResizable(true);
        scroll->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        scroll->setWidget(frame);
        leftLayout->addSpacing(10);
        leftLayout->addWidget(scroll);
        leftLayout->addStretch(1);
        button("m_pBtnSlower")->hide();
        button("m_pBtnFaster")->hide();
        button("m_pBtnReverse")->hide();
        button("m_pBtnPlayControl")->show();
    } else {
        auto *treeLayout = new QVBoxLayout;
        treeLayout->setContentsMargins(0, 0, 0, 0);
        treeLayout->addSpacing(3);
        treeLayout->addWidget(m_tree, 1);
        treeLayout->addSpacing(3);
        leftLayout->insertLayout(0, treeLayout, 1);
        leftLayout->addWidget(m_calendar);
        m_option->setFixedWidth(260);
        button("m_pBtnSlower")->show();
        button("m_pBtnFaster")->show();
        button("m_pBtnReverse")->show();
        button("m_pBtnPlayControl")->hide();
    }
    auto *rightLayout = m_showStack->widget(0)->findChild<QVBoxLayout *>(QStringLiteral("m_pLayoutRight"));
    auto *timeLayout = new QVBoxLayout;
    timeLayout->addSpacing(10);
    timeLayout->addWidget(m_timeLine);
    rightLayout->addLayout(timeLayout);
    applyLayout(1);
}

void Widget_Playback::initControls()
{
    if (!m_deviceLoginMode) {
        if (kxTreeModel *model = kxTreeModel::instance()) {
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
    m_btnSearchConfig->hide();
    m_searchConfigLabel->setText(textById(Text::SearchOptions));
    m_btnSearch->setText(textById(Text::Search));
    m_smartToolButton->setToolTip(textById(Text::SmartSearch));
    m_smartToolButton->setIcon(QIcon(pngResourcePath(QStringLiteral("playback/SearchInput"))));
    m_smartToolButton->setStyleSheet(QStringLiteral("background: transparent;"));
    m_clearToolButton->setToolTip(textById(Text::ClearTheMarkedArea));
    m_clearToolButton->setIcon(QIcon(pngResourcePath(QStringLiteral("Equipmentmanagement/delete"))));
    connect(m_smartToolButton, &QToolButton::clicked, this, &Widget_Playback::SmartSearchOperation);
    connect(m_clearToolButton, &QToolButton::clicked, this, &Widget_Playback::SmartSearchOperation);
    // Picture mode shows the pictures an AI device keeps of the checked channels in place of the
    // panes; the channel tree and the calendar stay for choosing them.
    m_radioVideo->setText(textById(Text::Record));
    m_radioImage->setText(textById(Text::Picture));
    m_pictures = new Widget_Playback_Pictures;
    m_showStack->addWidget(m_pictures);
    connect(m_radioVideo, &QRadioButton::clicked, this, [this] { showPictureMode(false); });
    connect(m_radioImage, &QRadioButton::clicked, this, [this] { showPictureMode(true); });
    connect(m_pictures, &Widget_Playback_Pictures::searchEnded, this,
            [this] { m_btnSearch->setEnabled(true); });
    if (m_deviceLoginMode) {
        m_radioImage->hide();
        m_radioVideo->hide();
        m_tree->hide();
        button("m_pBtnClipVideo")->hide();
    } else {
        m_proxy = new kxTreeModelProxy(true, this);
        m_proxy->setMode(1);
        m_proxy->setDynamicSortFilter(true);
        if (kxTreeModel *model = kxTreeModel::instance())
            m_proxy->setSourceModel(model);
        m_tree->setModel(m_proxy);
        m_tree->setProxyModel(m_proxy);
        m_tree->setItemDelegate(new KXPlayBackModelDelege(1, m_tree));
        m_tree->expandToDepth(1);
        // Channel names show whole, the tree as wide as they need.
        treewidth::followNames(m_tree, 0, 480);
    }
    m_smartToolButton->hide();
    m_clearToolButton->hide();
    m_radioVideo->setChecked(true);
    m_btnSearch->setObjectName(QStringLiteral("tablebtn"));
    m_btnSearch->setIcon(QIcon(pngResourcePath(QStringLiteral("playback/SearchBtn"))));
    m_btnSearchConfig->setObjectName(QStringLiteral("tablebtn"));
    m_btnSearchConfig->setIcon(QIcon(pngResourcePath(QStringLiteral("playback/FilterBtn"))));
    // The stream panel under the calendar takes the place of the pop-up and its button.
    m_btnSearchConfig->setVisible(!m_streamPanel);
    m_searchConfigLabel->setVisible(!m_streamPanel);
    m_filterChannel->setPlaceholderText(textById(Text::Search));
    m_filterChannel->setClearButtonEnabled(true);
    m_filterAction = m_filterChannel->addAction(QIcon(pngResourcePath(QStringLiteral("preview/Zoom"))),
                                                QLineEdit::TrailingPosition);
    m_videosStack->addWidget(m_grid);
    // The one-channel player stands in the grid's place in the editions that offer it.
    button("m_pBtnFisheye")->setVisible(Model_AppConfig::instance().fisheyeEnabled);
    if (Model_AppConfig::instance().fisheyeEnabled) {
        m_fisheye = new Widget_Playback_Fisheye(nullptr, Widget_Playback_Fisheye::Embedded);
        m_videosStack->addWidget(m_fisheye);
        connect(m_fisheye, &Widget_Playback_Fisheye::restoreRequest, this,
                &Widget_Playback::restoreFromFisheye);
    }
    button("m_pBtnDownload")->setVisible(pbhooks::hasFileDownloadDialog());
    button("m_pBtnClipVideo")->setVisible(!m_deviceLoginMode && pbhooks::hasTimeDownloadDialog());
    updateControlButtons(false);
}

void Widget_Playback::connectSignals()
{
    connect(m_calendar, &KxCalendar::dateChanged, this, &Widget_Playback::searchCalendarRecFilesByMonth);
    connect(m_calendar, &KxCalendar::dateChanged, this, &Widget_Playback::searchRecFilesByDay);
    connect(m_btnSearch, &QPushButton::clicked, this, &Widget_Playback::searchRecFilesByDay);
    connect(m_btnSearchConfig, &QPushButton::clicked, this, &Widget_Playback::openSearchConfig);
    connect(m_tree, &QTreeView::doubleClicked, this, &Widget_Playback::onTreeViewDoubleClicked);
    connect(m_tree, &QTreeView::clicked, this, &Widget_Playback::syncCurrentPlaybackVideo);
    connect(m_timeLine, &Widget_Playback_TimeCtrl::SendChangePos, this, &Widget_Playback::changePlayPos);
    connect(m_timeLine, &Widget_Playback_TimeCtrl::ResetVideoClipRequest, this,
            &Widget_Playback::resetVideoClipRespone);
    connect(m_searchTimer, &QTimer::timeout, this, &Widget_Playback::searchTimeOut);
    if (!m_deviceLoginMode) {
        if (kxTreeModel *model = kxTreeModel::instance())
            connect(model, &kxTreeModel::SendCkBoxChangeToPB, this, &Widget_Playback::searchRecFilesByMonth);
    }
    connect(m_grid, &Widget_Playback_Videos::openFisheyeRequest, this, [this] {
        m_controlBar->hideHoverBar();
        onBtnFisheyeClicked();
    });
    connect(m_grid, &Widget_Playback_Videos::openFullscreenRequest, this,
            [this](bool on) { m_gridFullScreen = on; });
    connect(m_grid, &Widget_Playback_Videos::exitFullscreen, this, [this] {
        m_gridFullScreen = false;
        m_videosStack->setCurrentWidget(m_grid);
    });
    connect(m_grid, &Widget_Playback_Videos::onVideoPlayStateChange, this,
            &Widget_Playback::onGridPlayStateChange);
    connect(m_option, &Widget_Playback_SearchConfig::changeRemotePlayBackWay, this,
            &Widget_Playback::switchSyncMode);
    connect(m_syncTimer, &QTimer::timeout, this, &Widget_Playback::onSyncTimeTick);
    connect(m_speedBar, &Widget_Playback_PlayControl::updatePlaySpeed, this,
            &Widget_Playback::onSpeedBarChoice);
    if (auto *accounts = Model_ServiceLocator::service<kxAccountTableModel>())
        connect(accounts, &kxAccountTableModel::curUserChangeSingal, this, &Widget_Playback::stopAll);
    connect(m_filterAction, &QAction::triggered, this, &Widget_Playback::FilterOrg);
}

Widget_Playback_Video *Widget_Playback::paneOfWindow(int window) const
{
    for (Widget_Playback_Video *pane : m_panes) {
        if (pane->windowIndex() == window)
            return pane;
    }
    return nullptr;
}

int Widget_Playback::currentPaneIndex() const
{
    return currentPane ? m_panes.indexOf(currentPane) : m_currentPaneIndex;
}

// ---- shell calls ---------------------------------------------------------------------------------

void Widget_Playback::stopOnPageSwitch(bool stop)
{
    if (stop) {
        if (m_syncMode)
            stopVideo();
        else
            stopAll();
    }
    if (currentPane && currentPane->channel())
        setSoundButtonOff();
}

void Widget_Playback::resetAllPanes(bool clearBars)
{
    stopAll();
    for (Widget_Playback_Video *pane : m_panes) {
        pane->stopChannelSearches();
        if (clearBars)
            m_timeLine->clearRow(pane->windowIndex());
    }
}

void Widget_Playback::stopCurrentPane()
{
    if (currentPane && currentPane->session() && currentPane->isSmartMode())
        currentPane->stopPlay();
}

void Widget_Playback::closeDetachedScreen()
{
    if (m_grid && !m_grid->parentWidget())
        m_grid->close();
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
    auto *e = static_cast<QDevDataEvent *>(event);
    if (type == DevRequestType::SearchByMonth || type == DevRequestType::SearchByDay) {
        // Only contexts this page still holds are read: an answer of a search already ended is dropped.
        auto *context = static_cast<SearchContext *>(e->context);
        if (!context || !m_pending.contains(context))
            return;
        if (type == DevRequestType::SearchByMonth)
            onMonthAnswer(context, e->data, e->length);
        else
            onDayAnswer(context, e->data, e->length);
    } else if (type == DevRequestType::Playback && m_syncMode) {
        onSyncStatus(e->data, e->length);
    }
}

void Widget_Playback::openSearchConfig()
{
    const QPoint button = m_btnSearchConfig->mapToGlobal(QPoint(0, m_btnSearchConfig->height()));
    m_option->adjustSize();
    m_option->move(m_showStack->mapToGlobal(QPoint(0, 0)).x(), button.y() - m_option->height());
    if (m_option->isVisible()) {
        m_option->hide();
    } else {
        m_option->applyLoginDevice();
        m_option->show();
    }
    m_optionShown = m_option->isVisible();
}

// ---- layouts ---------------------------------------------------------------------------------------

void Widget_Playback::applyLayout(int layout)
{
    if (layout == m_currentLayout && layout != 0)
        return;
    KXVideoScreenLayout *shape = KXVideoScreenLayoutManager::instance()->layoutAt(layout);
    if (!shape)
        return;
    m_timeLine->setRowMode(layout == 1 ? 4 : 1);
    int first = 0;
    if (layout == 0)
        first = qMax(0, currentPane ? m_panes.indexOf(currentPane) : 0);
    auto *old = m_grid->layout();
    for (Widget_Playback_Video *pane : m_panes)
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
            const int value = shape->isCustom() ? shape->customCellValue(r, c) : shape->cell(r, c);
            if (value == 0 || next >= m_panes.size())
                continue;
            const int rowSpan = shape->isCustom() ? shape->customCellRowSpan(r, c) : value;
            const int columnSpan = shape->isCustom() ? shape->customCellColumnSpan(r, c) : value;
            Widget_Playback_Video *pane = m_panes.at(next);
            pane->setParent(m_grid);
            grid->addWidget(pane, r, c, rowSpan, columnSpan);
            pane->show();
            last = next++;
        }
    }
    const int placed = next - first;
    if (layout == 0)
        m_currentPaneIndex = last;
    else if (m_currentPaneIndex < 0 || m_currentPaneIndex >= placed)
        m_currentPaneIndex = 0;
    for (int r = 0; r < rows; ++r)
        grid->setRowStretch(r, 1);
    for (int c = 0; c < columns; ++c)
        grid->setColumnStretch(c, 1);
    m_currentLayout = layout;
    m_grid->setLayout(grid);
    if (m_currentPaneIndex >= 0 && m_currentPaneIndex < m_panes.size())
        m_panes.at(m_currentPaneIndex)->setSelected(true);
}

void Widget_Playback::reapplyLayout(int index)
{
    if (m_currentLayout == 0)
        return;
    const int layout = m_currentLayout;
    m_currentLayout = -1;
    m_currentPaneIndex = index >= 0 && index < m_paneCount ? index : 0;
    applyLayout(layout);
}

void Widget_Playback::layout1Response()
{
    applyLayout(0);
}

void Widget_Playback::layoutMenuResponse(int index)
{
    applyLayout(index);
    if (m_layoutMenu && m_layoutMenu->isVisible())
        m_layoutMenu->hide();
}

void Widget_Playback::showLayoutMenu()
{
    if (!m_layoutMenu)
        return;
    SSToolButton *b = button("m_pBtnLayoutMenu");
    const QPoint at = b->mapToGlobal(QPoint(0, 0));
    m_layoutMenu->move(at.x() - m_layoutMenu->width(), at.y() - 150);
    m_layoutMenu->show();
}

void Widget_Playback::mouseDoubleRes()
{
    if (m_currentLayout != 0) {
        m_savedLayout = m_currentLayout;
        applyLayout(0);
    } else {
        applyLayout(m_savedLayout > 0 ? m_savedLayout : 1);
    }
}

void Widget_Playback::changeFramPositionRsp(Widget_Playback_Video *first, Widget_Playback_Video *second)
{
    const int a = m_panes.indexOf(first);
    const int b = m_panes.indexOf(second);
    if (a < 0 || b < 0)
        return;
    m_panes.swapItemsAt(a, b);
    reapplyLayout(m_panes.indexOf(first));
}

void Widget_Playback::FullScreen()
{
    m_gridFullScreen = true;
    m_grid->toggleFullScreen();
}

// ---- tree links ------------------------------------------------------------------------------------

void Widget_Playback::onTreeViewDoubleClicked(const QModelIndex &index)
{
    if (!index.isValid() || !m_proxy)
        return;
    kxTreeModel *model = kxTreeModel::instance();
    const int type = model ? model->itemTypeAt(m_proxy->mapToSource(index)) : 8;
    if (type == kxItemData::Channel || type == 8)
        return;
    m_tree->setExpanded(index, !m_tree->isExpanded(index));
}

void Widget_Playback::syncCurrentPlaybackVideo(const QModelIndex &index)
{
    kxTreeModel *model = kxTreeModel::instance();
    if (!model || !m_proxy)
        return;
    auto *channel = qobject_cast<kxChannelData *>(model->itemFromIndex(m_proxy->mapToSource(index)));
    if (!channel)
        return;
    for (Widget_Playback_Video *pane : m_panes) {
        if (pane->channel() == channel)
            pane->setSelected(true);
    }
}

void Widget_Playback::syncPlayBackGroupTree(Widget_Playback_Video *pane)
{
    kxTreeModel *model = kxTreeModel::instance();
    if (!pane || !pane->channel() || !model || !m_proxy)
        return;
    const QModelIndex index = m_proxy->mapFromSource(model->indexOf(pane->channel()));
    if (!index.isValid())
        return;
    m_tree->clearSelection();
    m_tree->setCurrentIndex(index);
    m_tree->scrollTo(index);
}

void Widget_Playback::FilterOrg()
{
    if (!m_proxy)
        return;
    m_proxy->searchAndExpand(m_tree,
                             QRegExp(m_filterChannel->text(), Qt::CaseInsensitive, QRegExp::FixedString));
}

void Widget_Playback::windowBaseMoveRes()
{
    if (!m_smartMode)
        return;
    for (Widget_Playback_Video *pane : m_panes)
        pane->placeSmartRect();
}

void Widget_Playback::keyPressEvent(QKeyEvent *event)
{
    QFrame::keyPressEvent(event);
}
