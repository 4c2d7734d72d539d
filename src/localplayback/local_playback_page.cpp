#include "localplayback/local_playback_page.h"

#include "app/user_watching.h"
#include "app/app_context.h"
#include "app/language_text_table.h"
#include "app/model_app_config.h"
#include "app/resource_path.h"
#include "app/user_notices.h"
#include "device/events/q_local_pb_data_event.h"
#include "liveview/panes/grid_layout.h"
#include "liveview/tools/layout_menu.h"
#include "localplayback/live_recordings.h"
#include "localplayback/local_playback_fisheye.h"
#include "localplayback/local_playback_timeline.h"
#include "localplayback/local_playback_video.h"
#include "localplayback/local_playback_videos.h"
#include "localrecord/kx_local_record_file_info_table.h"
#include "localrecord/repair_rec_file.h"
#include "playback/playback_support.h"
#include "playback/widget_playback_play_control.h"
#include "shell/page_registry.h"
#include "playback/playback_channel.h"
#include "tree/kx_item_data.h"
#include "tree/kx_tree_model.h"
#include "tree/kx_tree_model_proxy.h"
#include "tree/kx_tree_view.h"
#include "tree/tree_drag.h"
#include "widgets/kx_calendar.h"
#include "widgets/kx_volume_widget.h"
#include "widgets/model_msg_helper.h"
#include "widgets/waiting_dialog.h"
#include "widgets/ss_tool_button.h"

#include <algorithm>

#include <QApplication>
#include <QDebug>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QFileInfo>
#include <QPushButton>
#include <QSet>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtMath>

namespace {

// A channel row of the tree carries a check box of the local playback selection; a press into it
// flips the tick through the tree model.
class LocalPlaybackTreeDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    static bool hasBox(const QVariant &state)
    {
        return state.isValid() && state.toString() != kxTreeModel::kNoCheckBox;
    }
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const QVariant state = index.data(kxTreeModel::LocalPlaybackCheckRole);
        if (hasBox(state)) {
            option->features |= QStyleOptionViewItem::HasCheckIndicator;
            option->checkState = state.toInt() == 0
                                     ? Qt::Unchecked
                                     : (state.toInt() == 1 ? Qt::PartiallyChecked : Qt::Checked);
        }
    }
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override
    {
        if (!index.isValid() || event->type() != QEvent::MouseButtonPress)
            return false;
        const QVariant state = index.data(kxTreeModel::LocalPlaybackCheckRole);
        if (!hasBox(state))
            return false;
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        QStyle *style = opt.widget ? opt.widget->style() : QApplication::style();
        const QRect box = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, opt.widget);
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton || !box.contains(mouse->pos()))
            return false;
        model->setData(index, state.toInt() == 0 ? Qt::Checked : Qt::Unchecked,
                       kxTreeModel::LocalPlaybackCheckRole);
        return true;
    }
};

}  // namespace

namespace {

// A button of the control bar: a picture of the skin with the text as its tool tip, or, without a
// picture, the text itself.
QToolButton *controlButton(QWidget *parent, const QString &name, const QString &text,
                           const char *sprite = nullptr, bool checkable = false)
{
    QToolButton *b = sprite ? new SSToolButton(parent) : new QToolButton(parent);
    b->setObjectName(name);
    b->setToolTip(text);
    b->setCheckable(checkable);
    b->setFocusPolicy(Qt::NoFocus);
    if (auto *skinned = qobject_cast<SSToolButton *>(b)) {
        b->setFixedSize(40, 40);
        b->setIconSize(QSize(40, 40));
        skinned->setSpriteStyle(pngResourcePath(QString::fromLatin1(sprite)), 3, 48, 6, 0);
    } else {
        b->setText(text);
        b->setMinimumHeight(30);
        // Light text on the dark bar; green while pressed in.
        b->setStyleSheet(
            QStringLiteral("QToolButton { color: white; background: #3b4046; border: 1px solid #5a6068;"
                           " border-radius: 3px; padding: 2px 8px; }"
                           " QToolButton:checked { background: #2e9e43; border-color: #2e9e43; }"
                           " QToolButton:disabled { color: #8a8f96; }"));
    }
    return b;
}

}  // namespace

std::function<void(const QString &)> &Widget_LocalPlayback::noticeHook()
{
    static std::function<void(const QString &)> hook;
    return hook;
}

Widget_LocalPlayback::Widget_LocalPlayback(const AppContext &context, KXVideoScreenLayoutManager *layouts,
                                           QWidget *parent)
    : QFrame(parent),
      m_config(context.config()),
      m_notices(context.notices()),
      m_treeModel(context.tree()),
      m_layouts(layouts),
      m_paneCount(qMax(1, maxPlaybackChannels())),
      m_layoutPaneCounts(m_paneCount <= 4 ? QVector<int>{1, 4}
                                          : QVector<int>{1, 4, 6, 8, 9, 10, 10, 13, 13, 14, 16})
{
    setObjectName(QStringLiteral("Local_PlayBack"));
    resize(1055, 600);
    // The recordings played are the outgoing user's: a switch of the user stops them.
    userwatching::add(
        this, [this] { return anyPanePlaying(); }, [this] { stopAll(); });
    auto *page = new QHBoxLayout(this);
    page->setSpacing(3);
    page->setContentsMargins(3, 3, 3, 3);

    auto *left = new QFrame(this);
    left->setObjectName(QStringLiteral("m_pLayoutLeft"));
    left->setFrameShape(QFrame::StyledPanel);
    // Wide enough for a channel's full name ("IP CH1_" and its device's name) under its device.
    left->setMinimumWidth(290);
    left->setMaximumWidth(300);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setSpacing(3);
    leftLayout->setContentsMargins(3, 3, 3, 3);
    m_filter = new QLineEdit(left);
    m_filter->setObjectName(QStringLiteral("m_FilterEdit"));
    m_filter->setPlaceholderText(textById(Text::Search));
    m_filter->setClearButtonEnabled(true);
    leftLayout->addWidget(m_filter);
    m_tree = new KxTreeView(left);
    m_tree->setObjectName(QStringLiteral("m_pLocalPlaybackTree"));
    m_tree->setIconSize(QSize(25, 25));
    m_tree->setFocusPolicy(Qt::NoFocus);
    leftLayout->addWidget(m_tree, 1);
    m_calendar = new KxCalendar(QDate::currentDate(), true, false, left);
    leftLayout->addWidget(m_calendar);
    m_search = new QPushButton(textById(Text::Search), left);
    m_search->setObjectName(QStringLiteral("m_pBtnSearch"));
    m_search->setMinimumHeight(25);
    leftLayout->addWidget(m_search);
    page->addWidget(left, 1);

    auto *right = new QVBoxLayout;
    right->setContentsMargins(1, 1, 1, 1);
    m_videoStack = new QStackedWidget(this);
    m_videoStack->setObjectName(QStringLiteral("m_pVideosStackedWidget"));
    m_gridHost = new Widget_LocalPlayback_Videos(m_config.fisheyeEnabled, m_videoStack);
    m_videoStack->addWidget(m_gridHost);
    m_fisheye = new Widget_LocalPlayback_Fisheye(context.config(), &context.log(), m_videoStack);
    m_videoStack->addWidget(m_fisheye);
    m_videoStack->setCurrentWidget(m_gridHost);
    right->addWidget(m_videoStack, 1);
    // The fisheye window's pane tells of its snapshots, recordings and failures as the grid's do.
    connectNotices(m_fisheye->pane());
    for (int i = 0; i < m_paneCount; ++i) {
        auto *pane = new Widget_LocalPlayback_Video(i, &context.log(), m_gridHost);
        pane->setTreeView(m_tree);
        m_panes << pane;
        connect(pane, &Widget_LocalPlayback_Video::selectedRequest, this,
                &Widget_LocalPlayback::onPaneSelected);
        connect(pane, &Widget_LocalPlayback_Video::swapRequest, this, &Widget_LocalPlayback::onSwap);
        connect(pane, &Widget_LocalPlayback_Video::treeDrop, this, &Widget_LocalPlayback::onTreeDrop);
        connect(pane, &Widget_LocalPlayback_Video::fileEnded, this, &Widget_LocalPlayback::onFileEnded);
        connect(pane, &Widget_LocalPlayback_Video::doubleClicked, this, [this](int index) {
            // A double click shows the pane alone, and the next one the layout it came from.
            onPaneSelected(index);
            if (m_currentLayout != 0) {
                m_savedLayout = m_currentLayout;
                applyLayout(0);
            } else {
                applyLayout(m_savedLayout > 0 ? m_savedLayout : 1);
            }
        });
        connect(pane, &Widget_LocalPlayback_Video::menuRequest, this, &Widget_LocalPlayback::showPaneMenu);
        connectNotices(pane);
        connect(pane, &Widget_LocalPlayback_Video::playFailed, this, [this] {
            if (m_syncGroup)
                stopAll();
        });
        connect(pane, &Widget_LocalPlayback_Video::soundChanged, this, [this, pane](bool on) {
            if (pane == currentPane())
                showSoundSprite(on);
        });
    }

    auto *bar = new QFrame(this);
    m_controlBar = bar;
    bar->setObjectName(QStringLiteral("m_pControlBar"));
    bar->setFrameShape(QFrame::StyledPanel);
    bar->setFixedHeight(48);
    // The skin's glyphs are light: the bar is dark.
    bar->setAutoFillBackground(true);
    QPalette barPalette = bar->palette();
    barPalette.setColor(QPalette::Window, QColor(0x2e, 0x31, 0x35));
    barPalette.setColor(QPalette::WindowText, Qt::white);
    bar->setPalette(barPalette);
    auto *barLayout = new QHBoxLayout(bar);
    barLayout->setSpacing(8);
    barLayout->setContentsMargins(6, 2, 6, 2);
    QToolButton *sync =
        controlButton(bar, QStringLiteral("mode"), textById(Text::SynchronousPlayback), nullptr, true);
    QToolButton *play =
        controlButton(bar, QStringLiteral("m_pBtnPlay"), textById(Text::Play), "playback/Play");
    QToolButton *stop =
        controlButton(bar, QStringLiteral("m_pBtnStop"), textById(Text::Stop_269), "playback/Stop");
    // The speed chooser's button; the page shows it hidden, the speed bar stays reachable through it.
    QToolButton *playControl = controlButton(bar, QStringLiteral("m_pBtnPlayControl"),
                                             textById(Text::PlaybackSpeed), "playback/faster_nor");
    playControl->setProperty("sprite", QStringLiteral("playback/faster_nor"));
    playControl->hide();
    m_speedBar = new Widget_Playback_PlayControl(this);
    m_speedBar->hide();
    QToolButton *slower =
        controlButton(bar, QStringLiteral("m_pBtnSlower"), textById(Text::Slower_1131), "playback/slower");
    QToolButton *faster =
        controlButton(bar, QStringLiteral("m_pBtnFaster"), textById(Text::Faster_1130), "playback/Forward");
    QToolButton *single = controlButton(bar, QStringLiteral("m_pBtnPlaySingle"),
                                        textById(Text::SingleFrame_1057), "playback/Single");
    QToolButton *sound =
        controlButton(bar, QStringLiteral("m_pBtnSound"), textById(Text::Sound_256), "playback/Mute");
    m_volume = new KxVolumeWidget(bar);
    m_volume->setObjectName(QStringLiteral("m_volWid"));
    m_volume->setPlaybackStyle(true);
    m_volume->hide();
    m_speedLabel = new QLabel(bar);
    m_speedLabel->setObjectName(QStringLiteral("m_pLabSpeed"));
    m_speedLabel->setMinimumWidth(60);
    QToolButton *playAll =
        controlButton(bar, QStringLiteral("m_pBtnPlayAll"), textById(Text::OpenAll), "preview/PlayAll");
    QToolButton *stopAll =
        controlButton(bar, QStringLiteral("m_pBtnStopAll"), textById(Text::StopAll), "preview/StopAll");
    QToolButton *layout =
        controlButton(bar, QStringLiteral("m_pBtnLayoutMenu"), textById(Text::Layout), "playback/layoutMenu");
    QToolButton *fullScreen =
        controlButton(bar, QStringLiteral("m_pBtnFullScreen"), textById(Text::FullScreen), "playback/Full");
    QToolButton *fisheye =
        controlButton(bar, QStringLiteral("m_pBtnFisheye"), textById(Text::Fisheye), "fisheye/Fisheye");
    // Only the editions with the fisheye player offer the fisheye window.
    fisheye->setVisible(m_config.fisheyeEnabled);
    for (QWidget *w :
         {static_cast<QWidget *>(sync), static_cast<QWidget *>(play), static_cast<QWidget *>(stop),
          static_cast<QWidget *>(playControl), static_cast<QWidget *>(slower), static_cast<QWidget *>(faster),
          static_cast<QWidget *>(single), static_cast<QWidget *>(sound), static_cast<QWidget *>(m_volume),
          static_cast<QWidget *>(m_speedLabel)})
        barLayout->addWidget(w);
    barLayout->addWidget(fisheye);
    barLayout->addStretch(1);
    barLayout->addWidget(playAll);
    barLayout->addWidget(stopAll);
    barLayout->addWidget(layout);
    barLayout->addWidget(fullScreen);
    right->addWidget(bar);
    m_timeLine = new Widget_LocalPlayback_TimeCtrl(m_config, this);
    right->addWidget(m_timeLine);
    page->addLayout(right, 4);

    if (kxTreeModel *tree = m_treeModel) {
        m_proxy = new kxTreeModelProxy(true, this);
        // Groups and channels by name, as the playback trees show them.
        m_proxy->setMode(1);
        m_proxy->setSourceModel(tree);
        m_proxy->setDynamicSortFilter(true);
        m_proxy->refreshFilter();
        m_tree->setProxyModel(m_proxy);
        m_tree->setModel(m_proxy);
        m_tree->setItemDelegate(new LocalPlaybackTreeDelegate(m_tree));
        // Groups and channels are dragged onto the panes.
        m_tree->setLevel2Draggable(true);
        m_tree->setLevel3Draggable(true);
        treedrag::registerSource(m_tree);
        connect(tree, &kxTreeModel::localPbMonthSearchReq, this, &Widget_LocalPlayback::onMonthSearchRequest);
        connect(m_tree, &QAbstractItemView::clicked, this, &Widget_LocalPlayback::onTreeClicked);
        // Ticks of an earlier visit of the page: their months are marked again.
        for (kxChannelData *channel : tree->localPlaybackSelection())
            onMonthSearchRequest(channel, true);
    }
    auto filter = [this] {
        if (!m_proxy)
            return;
        m_proxy->searchAndExpand(m_tree, kxTreeModelProxy::searchPattern(m_filter->text()));
    };
    connect(m_filter, &QLineEdit::returnPressed, this, filter);
    connect(m_calendar, &KxCalendar::dateChanged, this, &Widget_LocalPlayback::onMonthChanged);
    connect(m_search, &QPushButton::clicked, this, &Widget_LocalPlayback::searchSelectedDay);
    connect(sync, &QToolButton::toggled, this, &Widget_LocalPlayback::onSyncToggled);
    connect(play, &QToolButton::clicked, this, &Widget_LocalPlayback::onPlayClicked);
    connect(stop, &QToolButton::clicked, this, &Widget_LocalPlayback::onStopClicked);
    connect(playControl, &QToolButton::clicked, this, &Widget_LocalPlayback::onBtnPlayControlClicked);
    connect(m_speedBar, &Widget_Playback_PlayControl::updatePlaySpeed, this,
            &Widget_LocalPlayback::updatePlaySpeed);
    connect(slower, &QToolButton::clicked, this, &Widget_LocalPlayback::onSlower);
    connect(faster, &QToolButton::clicked, this, &Widget_LocalPlayback::onFaster);
    connect(single, &QToolButton::clicked, this, &Widget_LocalPlayback::onStep);
    connect(sound, &QToolButton::clicked, this, &Widget_LocalPlayback::onBtnSoundClicked);
    connect(m_volume, &KxVolumeWidget::SoundControlReq, this, &Widget_LocalPlayback::setSoundResp);
    connect(m_volume, &KxVolumeWidget::setVolumeReq, this, &Widget_LocalPlayback::setVolumeResp);
    connect(fisheye, &QToolButton::clicked, this, &Widget_LocalPlayback::openFisheye);
    connect(m_fisheye, &Widget_LocalPlayback_Fisheye::restoreRequest, this,
            &Widget_LocalPlayback::closeFisheye);
    connect(playAll, &QToolButton::clicked, this, &Widget_LocalPlayback::playAll);
    connect(stopAll, &QToolButton::clicked, this, &Widget_LocalPlayback::stopAll);
    // Four panes or fewer leave nothing to choose: the double click alone switches between one pane
    // and four. Else the menu offers the layouts of at most the page's panes.
    layout->setVisible(m_paneCount >= 5);
    if (m_paneCount >= 5) {
        m_layoutMenu = new KXVideoScreenLayoutMenu(m_notices, m_layouts.data());
        m_layoutMenu->setObjectName(QStringLiteral("m_pLayoutMenu"));
        m_layoutMenu->limitLayouts(m_paneCount);
        m_layoutMenu->hide();
        connect(layout, &QToolButton::clicked, this, [this, layout] {
            const QPoint at = layout->mapToGlobal(QPoint(0, 0));
            m_layoutMenu->move(at.x() - m_layoutMenu->width(), at.y() - 150);
            m_layoutMenu->show();
        });
        connect(m_layoutMenu, &KXVideoScreenLayoutMenu::currentIndexChanged, this, [this](int index) {
            applyLayout(index);
            if (m_layoutMenu->isVisible())
                m_layoutMenu->hide();
        });
    }
    connect(fullScreen, &QToolButton::clicked, m_gridHost, &Widget_LocalPlayback_Videos::toggleFullScreen);
    connect(m_gridHost, &Widget_LocalPlayback_Videos::exitFullscreen, this,
            [this] { m_videoStack->setCurrentWidget(m_gridHost); });
    connect(m_gridHost, &Widget_LocalPlayback_Videos::entryChosen, this, &Widget_LocalPlayback::onMenuEntry);
    connect(m_timeLine, &Widget_LocalPlayback_TimeCtrl::seekRequest, this, &Widget_LocalPlayback::onSeek);
    m_clock.setInterval(500);
    connect(&m_clock, &QTimer::timeout, this, &Widget_LocalPlayback::refreshPlayedTimes);
    m_clock.start();
    m_syncTimer.setInterval(1000);
    connect(&m_syncTimer, &QTimer::timeout, this, &Widget_LocalPlayback::syncTick);
    // The group's callback comes from the player's thread: the page acts on it on the GUI thread.
    connect(this, &Widget_LocalPlayback::mySignal, this, &Widget_LocalPlayback::mySlot, Qt::QueuedConnection);
    m_timeLine->setDay(QDate::currentDate());
    applyLayout(1);
    onPaneSelected(0);
    updateControls();
}

Widget_LocalPlayback::~Widget_LocalPlayback()
{
    delete m_layoutMenu;
    // A grid still full screen has no parent: it goes with the page.
    if (m_gridHost->isFullScreen())
        m_gridHost->toggleFullScreen();
    m_fisheye->pane()->stop();
    endSyncGroup();
    for (Widget_LocalPlayback_Video *pane : qAsConst(m_panes))
        pane->stop();
    delete m_waiting.data();
}

void Widget_LocalPlayback::pageHidden()
{
    // The synchronous group and every pane that plays on its own stop, as Stop All does; so does the
    // fisheye window's pane (its sound and recording end), which waits stopped in the window.
    if (m_syncGroup || anyPanePlaying())
        stopAll();
    if (m_fisheye->pane()->isPlaying())
        m_fisheye->stopPlayback();
}

void Widget_LocalPlayback::pageClosing()
{
    pageHidden();
    closeDetachedScreen();
}

void Widget_LocalPlayback::finishForShutdown()
{
    pageClosing();
}

void Widget_LocalPlayback::closeDetachedScreen()
{
    if (m_gridHost->isFullScreen())
        m_gridHost->toggleFullScreen();
}

Widget_LocalPlayback_Video *Widget_LocalPlayback::pane(int windowIndex) const
{
    for (Widget_LocalPlayback_Video *pane : m_panes) {
        if (pane->windowIndex() == windowIndex)
            return pane;
    }
    return nullptr;
}

Widget_LocalPlayback_Video *Widget_LocalPlayback::currentPane() const
{
    return pane(m_current);
}

QToolButton *Widget_LocalPlayback::button(const QString &objectName) const
{
    // Only the page's own bar: the fisheye window's bar has buttons of the same names.
    return m_controlBar ? m_controlBar->findChild<QToolButton *>(objectName) : nullptr;
}

void Widget_LocalPlayback::applyLayout(int layout)
{
    if (layout == m_currentLayout && layout != 0)
        return;
    KXVideoScreenLayoutManager *manager = m_layouts;
    KXVideoScreenLayout *shape = manager ? manager->layoutAt(layout) : nullptr;
    if (!shape)
        return;
    placePanes(shape, layout == 0 ? qMax(0, m_panes.indexOf(currentPane())) : 0);
    m_currentLayout = layout;
    // The time line shows a row for each of the four panes of layout 1, else the current pane's.
    m_timeLine->setPaneLayout(layout == 1 ? 4 : 1);
    // The current pane stays when the layout shows it, else the first pane becomes current.
    Widget_LocalPlayback_Video *current = currentPane();
    if (!current || current->isHidden())
        onPaneSelected(m_panes.first()->windowIndex());
}

void Widget_LocalPlayback::placePanes(KXVideoScreenLayout *shape, int first, int margin)
{
    while (m_grid && m_grid->count() > 0)
        delete m_grid->takeAt(0);
    delete m_grid;
    for (Widget_LocalPlayback_Video *pane : qAsConst(m_panes))
        pane->hide();
    m_grid = new QGridLayout(m_gridHost);
    m_grid->setContentsMargins(margin, margin, margin, margin);
    m_grid->setSpacing(1);
    int rows = 0, columns = 0;
    shape->gridSize(rows, columns);
    int next = first;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const int value = shape->isCustom() ? shape->customCellValue(r, c) : shape->cell(r, c);
            if (value == 0 || next >= m_panes.size())
                continue;
            const int rowSpan = shape->isCustom() ? shape->customCellRowSpan(r, c) : value;
            const int columnSpan = shape->isCustom() ? shape->customCellColumnSpan(r, c) : value;
            Widget_LocalPlayback_Video *pane = m_panes.at(next++);
            m_grid->addWidget(pane, r, c, rowSpan, columnSpan);
            pane->show();
        }
    }
    for (int r = 0; r < rows; ++r)
        m_grid->setRowStretch(r, 1);
    for (int c = 0; c < columns; ++c)
        m_grid->setColumnStretch(c, 1);
    m_layoutCount = next - first;
}

QString Widget_LocalPlayback::speedText() const
{
    // The label the panes show: the group's step in synchronous play, else the current pane's.
    if (m_syncGroup)
        return m_syncLabel;
    Widget_LocalPlayback_Video *pane = currentPane();
    return pane ? pane->speedLabel() : QString();
}

void Widget_LocalPlayback::connectNotices(Widget_LocalPlayback_Video *pane)
{
    connect(pane, &Widget_LocalPlayback_Video::notice, this, [this](Text::Id text) { notice(text); });
    connect(pane, &Widget_LocalPlayback_Video::captured, this,
            [this](const QString &path) { m_notices.showTypedMessage(path, 1, true, false, 3000, true); });
    connect(pane, &Widget_LocalPlayback_Video::recorded, this,
            [this](const QString &path) { m_notices.showTypedMessage(path, 2, true, false, 3000, true); });
}

void Widget_LocalPlayback::notice(Text::Id id, const QString &names)
{
    // A success looks like one, a failure like a failure: the kind is that of the table's text.
    if (noticeHook()) {
        noticeHook()(names.isEmpty() ? textById(id) : names + QLatin1Char(' ') + textById(id));
        return;
    }
    Model_MsgHelper *helper = &m_notices;
    if (names.isEmpty())
        helper->showNoticeOf(id);
    else
        helper->showNotice(names + QLatin1Char(' ') + textById(id), usernotice::kindOf(id));
}

bool Widget_LocalPlayback::mayPlayBack(const kxChannelData *channel) const
{
    return pbchannel::may(channel, pbchannel::Right::LocalPlayback);
}

QDateTime Widget_LocalPlayback::dayBegin() const
{
    const QDate *day = m_calendar->firstSelectedDate();
    return QDateTime(day ? *day : QDate::currentDate(), QTime(0, 0));
}

QDateTime Widget_LocalPlayback::dayEnd() const
{
    const QDate *day = m_calendar->firstSelectedDate();
    return QDateTime(day ? *day : QDate::currentDate(), QTime(23, 59, 59));
}

void Widget_LocalPlayback::onMonthSearchRequest(kxChannelData *channel, bool checked)
{
    if (!channel)
        return;
    if (!checked) {
        m_monthMarks.remove(channel->m_nId);
        markMonth();
        return;
    }
    // The days of a channel the user may not play back stay unmarked: they are refused as its play is.
    if (!mayPlayBack(channel)) {
        notice(Text::YouDoNotHavePermissionFor, channel->name());
        return;
    }
    const QDate shown = m_calendar->currentDate();
    const QDate first(shown.year(), shown.month(), 1);
    ++m_marksAwaited[channel->m_nId];
    KXLocalRecordFileInfoTable().queryMonthMarks(qint64(channel->m_nId), first,
                                                 first.addMonths(1).addDays(-1), this);
    updateWaiting();
}

void Widget_LocalPlayback::updateWaiting()
{
    const bool waiting = !m_marksAwaited.isEmpty() || m_daySearching;
    if (!waiting) {
        if (m_waiting) {
            m_waiting->stopMovie();
            delete m_waiting.data();
        }
        return;
    }
    // A person who closed it gave up watching the wait; it is not shown again for the same wait.
    if (m_waiting || !isVisible())
        return;
    m_waiting = new WaitingDialog(nullptr, 1);
    m_waiting->setObjectName(QStringLiteral("localPlaybackWaiting"));
    m_waiting->setWindowModality(Qt::ApplicationModal);
    m_waiting->startMovie();
    const QPoint at = m_videoStack->mapToGlobal(m_videoStack->rect().center());
    m_waiting->move(at - QPoint(m_waiting->width() / 2, m_waiting->height() / 2));
    // Shown, not run: the answers come through this page's event loop, as everything else does.
    m_waiting->show();
}

void Widget_LocalPlayback::setTicked(kxChannelData *channel, bool ticked)
{
    kxTreeModel *tree = m_treeModel;
    if (!tree || !channel)
        return;
    const bool isTicked = tree->localPlaybackSelection().contains(channel);
    if (isTicked == ticked)
        return;
    tree->setData(tree->indexOf(channel), ticked ? Qt::Checked : Qt::Unchecked,
                  kxTreeModel::LocalPlaybackCheckRole);
}

void Widget_LocalPlayback::onMonthChanged()
{
    m_monthMarks.clear();
    m_calendar->clearRecordMarks();
    if (kxTreeModel *tree = m_treeModel) {
        for (kxChannelData *channel : tree->localPlaybackSelection())
            onMonthSearchRequest(channel, true);
    }
}

void Widget_LocalPlayback::markMonth()
{
    m_calendar->clearRecordMarks();
    const QDate shown = m_calendar->currentDate();
    for (qint64 mask : qAsConst(m_monthMarks)) {
        for (int d = 0; d < 31; ++d) {
            const QDate day(shown.year(), shown.month(), d + 1);
            if ((mask >> d) & 1 && day.isValid())
                m_calendar->markDate(day);
        }
    }
}

void Widget_LocalPlayback::searchSelectedDay()
{
    if (!m_calendar->hasRecordMarks())
        return notice(Text::NoDayOfThisMonthHas);
    if (!m_calendar->selectedDateHasRecords())
        return notice(Text::TheSelectedDayHasNoRecordings);
    for (Widget_LocalPlayback_Video *pane : qAsConst(m_panes)) {
        if (pane->isPlaying())
            return notice(Text::StopPlaybackBeforeANewSearch);
    }
    for (Widget_LocalPlayback_Video *pane : qAsConst(m_panes))
        pane->clear();
    m_playAfterDrop.clear();
    m_timeLine->clearRows();
    m_timeLine->setDay(dayBegin().date());
    m_expected = 0;
    m_received = 0;
    m_withoutRight.clear();
    kxTreeModel *tree = m_treeModel;
    const QList<kxChannelData *> selection = tree ? tree->localPlaybackSelection() : QList<kxChannelData *>();
    // Panes are filled in the order the channels were ticked.
    int next = 0;
    for (kxChannelData *channel : selection) {
        if (next >= m_paneCount)
            break;
        if (!mayPlayBack(channel)) {
            m_withoutRight << channel->name();
            continue;
        }
        if (searchChannelIntoPane(channel, pane(next)))
            ++m_expected;
        ++next;
    }
    if (!m_withoutRight.isEmpty())
        notice(Text::YouDoNotHavePermissionFor, m_withoutRight.join(QLatin1Char(' ')));
    if (m_expected > 0) {
        m_search->setEnabled(false);
        m_daySearching = true;
        updateWaiting();
    } else {
        emit searchFinished(0);
    }
}

bool Widget_LocalPlayback::searchChannelIntoPane(kxChannelData *channel, Widget_LocalPlayback_Video *pane)
{
    if (!pane || !channel)
        return false;
    pane->setChannel(channel, dayBegin(), dayEnd());
    if (KXLocalRecordFileInfoTable().queryChannelDay(qint64(channel->m_nId), dayBegin(), dayEnd(), this,
                                                     pane->fileList()))
        return true;
    // No index for the day: the clips recorded from a live pane may still be there, found on disk
    // when the answers are counted.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_expected > 0 && ++m_received >= m_expected)
                filesArrived();
        },
        Qt::QueuedConnection);
    return true;
}

void Widget_LocalPlayback::customEvent(QEvent *event)
{
    auto *answer = dynamic_cast<QLocalPbDataEvent *>(event);
    if (!answer)
        return QFrame::customEvent(event);
    if (int(event->type()) == KXLocalRecordFileInfoTable::kMonthMarksEvent) {
        const auto *channel = static_cast<const qint64 *>(answer->data);
        kxTreeModel *tree = m_treeModel;
        // A channel unticked meanwhile keeps no marks.
        if (channel && tree &&
            tree->localPlaybackSelection().contains(tree->channelById(quint64(*channel)))) {
            // Clips recorded from a live pane are not in the index: their days come from the disk.
            m_monthMarks.insert(quint64(*channel),
                                answer->value | liveRecordingDays(m_config.videoDirectory(), *channel,
                                                                  m_calendar->currentDate()));
            markMonth();
        }
        if (channel) {
            auto awaited = m_marksAwaited.find(quint64(*channel));
            if (awaited != m_marksAwaited.end() && --awaited.value() <= 0)
                m_marksAwaited.erase(awaited);
        }
        if (m_groupDrop.active && std::none_of(m_groupDrop.channels.cbegin(), m_groupDrop.channels.cend(),
                                               [this](quint64 id) { return m_marksAwaited.contains(id); }))
            finishGroupDrop();
        updateWaiting();
        return;
    }
    if (int(event->type()) == KXLocalRecordFileInfoTable::kDayRowsEvent) {
        if (++m_received >= m_expected)
            filesArrived();
    }
}

void Widget_LocalPlayback::addLiveRecordings(Widget_LocalPlayback_Video *pane)
{
    RecordFileList &rows = *pane->fileList();
    QSet<QString> listed;
    for (const KXLocalRecordFileInfo *row : qAsConst(rows))
        listed.insert(QFileInfo(row->filePath).absoluteFilePath());
    for (const LiveRecording &clip :
         liveRecordingsOf(m_config.videoDirectory(), qint64(pane->channelId()), dayBegin(), dayEnd())) {
        if (listed.contains(QFileInfo(clip.path).absoluteFilePath()))
            continue;
        auto *row = new KXLocalRecordFileInfo;
        row->ChannelId = qint64(pane->channelId());
        row->filePath = clip.path;
        row->StartTime = clip.begin;
        row->EndTime = clip.end;
        row->SaveStartTime = clip.begin;
        row->SaveTime = clip.end;
        row->complete = true;
        rows.append(row);
    }
}

void Widget_LocalPlayback::filesArrived()
{
    for (Widget_LocalPlayback_Video *pane : qAsConst(m_panes)) {
        if (!pane->channelId())
            continue;
        addLiveRecordings(pane);
        // Files of Hikvision and Dahua channels are placed at once, by the times their index holds:
        // our reader cannot read times from their makers' files.
        if (pane->playsByDevice())
            continue;
        // A file whose recording was cut off has no times in the index: they are read from the file.
        const SharedRecordFileList rows = pane->fileList();
        const bool incomplete = std::any_of(rows->cbegin(), rows->cend(),
                                            [](const KXLocalRecordFileInfo *row) { return !row->complete; });
        if (!incomplete)
            continue;
        while (m_repairs.size() <= pane->windowIndex()) {
            auto *repair = new repairRecFile(this);
            connect(repair, &repairRecFile::sendRepairFishToUI, this, [this] {
                if (m_repairing > 0 && --m_repairing == 0)
                    showFoundFiles();
            });
            m_repairs << repair;
        }
        ++m_repairing;
        m_repairs.at(pane->windowIndex())->repairFileTimes(rows, dayBegin(), dayEnd());
    }
    if (m_repairing == 0)
        showFoundFiles();
}

void Widget_LocalPlayback::showFoundFiles()
{
    int withFiles = 0;
    int withChannel = 0;
    for (Widget_LocalPlayback_Video *pane : qAsConst(m_panes)) {
        if (!pane->channelId())
            continue;
        ++withChannel;
        if (pane->prepareFiles() > 0)
            ++withFiles;
        m_timeLine->setRow(pane->windowIndex(), pane->spans());
    }
    if (withFiles == 0)
        notice(Text::NoRecordingWasFoundInThe);
    else if (withFiles < withChannel)
        notice(Text::SomeChannelsHaveNoRecordingsOn);
    // Panes of more channels than the grid shows: the grid grows to hold them.
    KXVideoScreenLayoutManager *manager = m_layouts;
    if (m_layoutCount < withChannel && manager)
        applyLayout(manager->layoutForPaneCount(withChannel));
    m_search->setEnabled(true);
    m_expected = 0;
    m_received = 0;
    m_daySearching = false;
    updateWaiting();
    playDroppedPanes();
    updateControls();
    emit searchFinished(withFiles);
}

void Widget_LocalPlayback::playDroppedPanes()
{
    const QSet<int> dropped = m_playAfterDrop;
    m_playAfterDrop.clear();
    // In synchronous play the group starts them all from the play button.
    if (m_syncMode)
        return;
    for (int windowIndex : dropped) {
        Widget_LocalPlayback_Video *target = pane(windowIndex);
        if (!target || target->isPlaying() || target->fileList()->isEmpty() || !target->open(true))
            continue;
        if (target == currentPane())
            restorePaneSound(target);
    }
}

void Widget_LocalPlayback::onTreeClicked(const QModelIndex &index)
{
    kxTreeModel *tree = m_treeModel;
    if (!tree || !m_proxy)
        return;
    auto *channel = dynamic_cast<kxChannelData *>(tree->itemFromIndex(m_proxy->mapToSource(index)));
    if (!channel)
        return;
    for (Widget_LocalPlayback_Video *p : qAsConst(m_panes)) {
        if (p->channelId() == channel->m_nId)
            return onPaneSelected(p->windowIndex());
    }
}

void Widget_LocalPlayback::onPaneSelected(int windowIndex)
{
    // Sound comes from the current pane only: the pane left goes quiet, the new one takes the
    // volume control's state.
    Widget_LocalPlayback_Video *before = currentPane();
    if (before && before->windowIndex() != windowIndex && before->isSoundOpen())
        before->closeSound();
    const bool changed = !before || before->windowIndex() != windowIndex;
    m_current = windowIndex;
    for (Widget_LocalPlayback_Video *pane : qAsConst(m_panes))
        pane->setSelected(pane->windowIndex() == windowIndex);
    m_timeLine->setCurrentPane(windowIndex);
    Widget_LocalPlayback_Video *pane = currentPane();
    kxTreeModel *tree = m_treeModel;
    if (pane && pane->channel() && tree && m_proxy) {
        const QModelIndex row = m_proxy->mapFromSource(tree->indexOf(pane->channel()));
        if (row.isValid()) {
            m_tree->clearSelection();
            m_tree->setCurrentIndex(row);
            m_tree->scrollTo(row);
        }
    }
    if (changed && pane && pane->isPlaying())
        restorePaneSound(pane);
    updateControls();
}

void Widget_LocalPlayback::onSwap(int from, int to)
{
    const int a = m_panes.indexOf(pane(from));
    const int b = m_panes.indexOf(pane(to));
    if (a < 0 || b < 0 || a == b)
        return;
    m_panes.swapItemsAt(a, b);
    // With one pane shown the exchange only changes the order behind it.
    KXVideoScreenLayoutManager *manager = m_layouts;
    if (m_currentLayout != 0 && manager && manager->layoutAt(m_currentLayout))
        placePanes(manager->layoutAt(m_currentLayout), 0, 0);
    onPaneSelected(from);
}

void Widget_LocalPlayback::onTreeDrop(const QList<quint64> &channelIds, quint64 groupId, int windowIndex)
{
    kxTreeModel *tree = m_treeModel;
    if (!tree)
        return;
    if (m_syncGroup) {
        notice(Text::StopSynchronousPlaybackFirst);
        return;
    }
    QList<kxChannelData *> channels;
    for (quint64 id : channelIds) {
        if (kxChannelData *channel = tree->channelById(id))
            channels << channel;
    }
    if (groupId == 0) {
        Widget_LocalPlayback_Video *target = pane(windowIndex);
        kxChannelData *channel = channels.value(0);
        if (!target || !channel || channels.size() != 1)
            return;
        // The pane a channel is dropped on becomes the current one, as a click on it makes it.
        onPaneSelected(target->windowIndex());
        for (Widget_LocalPlayback_Video *p : qAsConst(m_panes)) {
            if (p->channelId() == channel->m_nId)
                return;
        }
        if (!mayPlayBack(channel)) {
            notice(Text::YouDoNotHavePermissionFor, channel->name());
            return;
        }
        // The tick moves from the pane's previous channel to the dropped one.
        setTicked(tree->channelById(target->channelId()), false);
        setTicked(channel, true);
        m_expected = 0;
        m_received = 0;
        if (searchChannelIntoPane(channel, target)) {
            m_expected = 1;
            m_playAfterDrop.insert(target->windowIndex());
            m_search->setEnabled(false);
            m_daySearching = true;
            updateWaiting();
        }
        return;
    }
    // A group is not dropped over one of its own channels that plays.
    for (Widget_LocalPlayback_Video *p : qAsConst(m_panes)) {
        if (p->isPlaying() && std::any_of(channels.cbegin(), channels.cend(), [p](const kxChannelData *c) {
                return c->m_nId == p->channelId();
            })) {
            notice(Text::StopSynchronousPlaybackFirst);
            return;
        }
    }
    // The group's channels are ticked (their months marked); a full selection gives up the entries
    // of the panes that do not play, from the first one on.
    const QList<kxChannelData *> before = tree->localPlaybackSelection();
    int placed = 0;
    for (kxChannelData *channel : qAsConst(channels)) {
        if (tree->localPlaybackSelection().contains(channel)) {
            ++placed;
            continue;
        }
        if (before.size() >= maxPlaybackChannels()) {
            int q = placed;
            while (q < m_panes.size() && m_panes.at(q)->isPlaying())
                ++q;
            if (q >= m_panes.size() || q >= before.size())
                continue;
            setTicked(before.at(q), false);
        }
        setTicked(channel, true);
        ++placed;
    }
    m_groupDrop.channels.clear();
    for (kxChannelData *channel : qAsConst(channels))
        m_groupDrop.channels << channel->m_nId;
    m_groupDrop.windowIndex = windowIndex;
    m_groupDrop.active = true;
    const bool awaiting = std::any_of(m_groupDrop.channels.cbegin(), m_groupDrop.channels.cend(),
                                      [this](quint64 id) { return m_marksAwaited.contains(id); });
    if (!awaiting)
        finishGroupDrop();
}

void Widget_LocalPlayback::finishGroupDrop()
{
    m_groupDrop.active = false;
    kxTreeModel *tree = m_treeModel;
    if (!tree)
        return;
    QList<kxChannelData *> channels;
    for (quint64 id : qAsConst(m_groupDrop.channels)) {
        if (kxChannelData *channel = tree->channelById(id))
            channels << channel;
    }
    m_groupDrop.channels.clear();
    if (!m_calendar->selectedDateHasRecords()) {
        for (kxChannelData *channel : qAsConst(channels))
            setTicked(channel, false);
        notice(Text::TheSelectedDayHasNoRecordings);
        return;
    }
    m_withoutRight.clear();
    m_expected = 0;
    m_received = 0;
    // The group's channels go into the panes that are not playing, from the first pane of the grid on.
    // Each channel takes its turn at the next pane that does not play: one a pane already shows, or
    // one the user may not play back, leaves that pane as it is, so that a group dropped again keeps
    // its channels where they were.
    int position = 0;
    for (kxChannelData *channel : qAsConst(channels)) {
        while (position < m_panes.size() && m_panes.at(position)->isPlaying())
            ++position;
        if (position >= m_panes.size())
            break;
        Widget_LocalPlayback_Video *target = m_panes.at(position++);
        bool shown = false;
        for (Widget_LocalPlayback_Video *p : qAsConst(m_panes))
            shown = shown || p->channelId() == channel->m_nId;
        if (shown)
            continue;
        // The same right as the day search: without it the channel is not played.
        if (!mayPlayBack(channel)) {
            m_withoutRight << channel->name();
            continue;
        }
        if (searchChannelIntoPane(channel, target)) {
            ++m_expected;
            m_playAfterDrop.insert(target->windowIndex());
        }
    }
    if (!m_withoutRight.isEmpty())
        notice(Text::YouDoNotHavePermissionFor, m_withoutRight.join(QLatin1Char(' ')));
    // A group opens the smallest layout that holds all of its channels, unless a larger one is shown.
    const int layout = layoutForChannels(channels.size());
    if (layout > 0 && layout >= m_currentLayout)
        applyLayout(layout);
    if (m_expected > 0) {
        m_search->setEnabled(false);
        m_daySearching = true;
        updateWaiting();
    }
}

int Widget_LocalPlayback::layoutForChannels(int channels) const
{
    for (int layout = 1; layout < m_layoutPaneCounts.size(); ++layout) {
        if (m_layoutPaneCounts.at(layout) >= channels)
            return layout;
    }
    return -1;
}

void Widget_LocalPlayback::playAll()
{
    // A synchronous group is started and stopped with Play and Stop only.
    if (m_syncMode)
        return;
    for (Widget_LocalPlayback_Video *pane : qAsConst(m_panes)) {
        if (!pane->isPlaying() && !pane->fileList()->isEmpty())
            pane->open(true);
    }
    if (anyPanePlaying())
        m_playAction = 2;
    if (Widget_LocalPlayback_Video *pane = currentPane())
        restorePaneSound(pane);
    updateControls();
}

void Widget_LocalPlayback::stopAll()
{
    endSyncGroup();
    for (Widget_LocalPlayback_Video *pane : qAsConst(m_panes))
        pane->stop();
    m_playAction = 0;
    updateControls();
}

bool Widget_LocalPlayback::anyPanePlaying() const
{
    for (Widget_LocalPlayback_Video *pane : qAsConst(m_panes)) {
        if (pane->isPlaying())
            return true;
    }
    return false;
}

bool Widget_LocalPlayback::startSyncGroup()
{
    QList<Widget_LocalPlayback_Video *> members;
    QStringList withoutRight;
    QStringList otherMakers;
    for (Widget_LocalPlayback_Video *pane : qAsConst(m_panes)) {
        if (pane->fileList()->isEmpty())
            continue;
        // A channel the user may not play, or whose files only its maker's player reads (which keeps
        // no common clock with ours), stays out of the group; the others play together.
        if (!pane->mayPlay())
            withoutRight << pane->channelName();
        else if (pane->playsByDevice())
            otherMakers << pane->channelName();
        else
            members << pane;
    }
    if (!withoutRight.isEmpty())
        notice(Text::YouDoNotHavePermissionFor, withoutRight.join(QLatin1Char(' ')));
    if (!otherMakers.isEmpty())
        notice(Text::SynchronousPlaybackNeedsChannelsOfThe, otherMakers.join(QLatin1Char(' ')));
    if (members.isEmpty())
        return false;
    m_syncGroup = KXPlayCreatePlayInstance(KXPLAY_KIND_SYNC);
    bool ok = m_syncGroup != nullptr;
    for (Widget_LocalPlayback_Video *pane : qAsConst(members)) {
        if (!ok)
            break;
        ok = pane->open(false) && KXPlayAddSyncPlayInstance(m_syncGroup, pane->player()) == KXPLAY_OK;
        if (ok)
            m_syncMembers << pane->player();
    }
    if (ok)
        KXPlaySetCallbackMessageEx(m_syncGroup, &Widget_LocalPlayback::syncPlaybackCallback, this);
    ok = ok && KXPlayStartPlay(m_syncGroup) == KXPLAY_OK;
    if (!ok) {
        // A group that did not start leaves no pane playing on its own.
        endSyncGroup();
        for (Widget_LocalPlayback_Video *pane : qAsConst(members))
            pane->stop();
        return false;
    }
    m_syncLabel.clear();
    m_fasterCode = 6;
    m_slowerCode = 4;
    m_speedRestart = false;
    m_playAction = 2;
    // One common pointer for the group, moved every second by the group's own clock; until its
    // first reading it stands where the group begins, at the first file of its members.
    QDateTime first;
    for (Widget_LocalPlayback_Video *pane : qAsConst(members)) {
        m_timeLine->setPlayedTime(pane->windowIndex(), QDateTime());
        const QList<Widget_LocalPlayback_TimeCtrl::Span> spans = m_timeLine->spans(pane->windowIndex());
        if (!spans.isEmpty() && (!first.isValid() || spans.first().first < first))
            first = spans.first().first;
    }
    if (first.isValid())
        m_timeLine->setCommonTime(first);
    m_timeLine->setCommonPointerShown(true);
    m_syncTimer.start();
    syncTick();
    return true;
}

void Widget_LocalPlayback::endSyncGroup()
{
    if (!m_syncGroup)
        return;
    m_syncTimer.stop();
    // No callback runs once the player has stopped.
    KXPlayStopPlay(m_syncGroup);
    KXPlaySetCallbackMessageEx(m_syncGroup, nullptr, nullptr);
    for (KXPlayHandle member : qAsConst(m_syncMembers))
        KXPlayDelSyncPlayInstance(m_syncGroup, member);
    m_syncMembers.clear();
    KXPlayDestroyPlayInstance(m_syncGroup);
    m_syncGroup = nullptr;
    m_syncLabel.clear();
    showSpeedIcon(5);
    m_speedBar->setCheckedSpeed(5);
    m_fasterCode = 6;
    m_slowerCode = 4;
    m_speedRestart = false;
    m_playAction = 0;
    m_timeLine->setCommonTime(QDateTime());
}

int Widget_LocalPlayback::sendSyncMode(int level)
{
    if (!m_syncGroup)
        return -1;
    const int result = KXPlaySetPlayMode(m_syncGroup, Widget_LocalPlayback_Video::modeOfLevel(level), 0);
    return result == KXPLAY_OK ? 0 : (result < 0 ? result : -result);
}

int Widget_LocalPlayback::sendSyncSpeed(bool faster)
{
    const int level = faster ? m_fasterCode : m_slowerCode;
    if (faster ? (level < 6 || level > 9) : (level < 1 || level > 4))
        return -1;
    const int result = sendSyncMode(level);
    if (result >= 0) {
        m_playAction = 1;
        m_syncLabel = Widget_LocalPlayback_Video::stepLabel(level);
        for (Widget_LocalPlayback_Video *pane : qAsConst(m_panes))
            pane->setSyncPlaySpeed(m_syncLabel);
    }
    return result;
}

void Widget_LocalPlayback::playVideo()
{
    if (m_syncMode) {
        // A group is started only while nothing plays.
        // The group's panes play sound as a pane on its own does: the current one, at the control's volume.
        if (!anyPanePlaying() && startSyncGroup())
            restorePaneSound(currentPane());
        updateControls();
        return;
    }
    Widget_LocalPlayback_Video *pane = currentPane();
    if (!pane)
        return;
    if (!pane->isPlaying()) {
        if (pane->open(true))
            restorePaneSound(pane);
    } else if (pane->isPaused()) {
        // A paused pane resumes at normal speed.
        pane->playNormal();
    }
    if (pane->playState() == 2)
        m_playAction = 2;
    updateControls();
}

void Widget_LocalPlayback::normalPlayVideo()
{
    if (m_syncMode) {
        m_speedRestart = true;
        if (sendSyncMode(5) == 0) {
            m_syncLabel.clear();
            for (Widget_LocalPlayback_Video *pane : qAsConst(m_panes))
                pane->setSyncPlaySpeed(QString());
            m_playAction = 2;
        }
    } else if (Widget_LocalPlayback_Video *pane = currentPane()) {
        m_speedRestart = true;
        if (pane->playNormal() == 0)
            m_playAction = 2;
    }
    updateControls();
}

void Widget_LocalPlayback::pauseVideo()
{
    if (m_syncMode) {
        if (m_syncGroup && KXPlaySetPlayMode(m_syncGroup, KXPLAY_MODE_PAUSE, 0) >= 0)
            m_playAction = 1;
    } else if (Widget_LocalPlayback_Video *pane = currentPane()) {
        pane->setPaused(true);
        if (pane->isPaused())
            m_playAction = 1;
    }
    updateControls();
}

void Widget_LocalPlayback::onPlayClicked()
{
    // The play button's next action: start, back to normal speed, or pause.
    switch (m_playAction) {
        case 1:
            return normalPlayVideo();
        case 2:
            return pauseVideo();
        default:
            return playVideo();
    }
}

void Widget_LocalPlayback::onStopClicked()
{
    if (m_syncMode) {
        if (m_syncGroup)
            stopAll();
        return;
    }
    if (Widget_LocalPlayback_Video *pane = currentPane())
        pane->stop();
    m_playAction = 0;
    showSpeedIcon(5);
    m_speedBar->setCheckedSpeed(5);
    updateControls();
}

void Widget_LocalPlayback::onFaster()
{
    if (m_syncMode) {
        if (!m_syncGroup)
            return;
        if (m_speedRestart) {
            m_fasterCode = 6;
            sendSyncSpeed(true);
            m_fasterCode = 7;
            m_speedRestart = false;
        } else if (sendSyncSpeed(true) >= 0) {
            m_fasterCode = Widget_LocalPlayback_Video::nextFasterLevel(m_fasterCode, false);
        }
    } else if (Widget_LocalPlayback_Video *pane = currentPane()) {
        pane->setSpeedRestart(m_speedRestart);
        m_speedRestart = false;
        if (pane->stepFaster() == 0)
            m_playAction = 1;
    }
    updateControls();
}

void Widget_LocalPlayback::onSlower()
{
    if (m_syncMode) {
        if (!m_syncGroup)
            return;
        if (m_speedRestart) {
            m_slowerCode = 4;
            sendSyncSpeed(false);
            m_slowerCode = 3;
            m_speedRestart = false;
        } else if (sendSyncSpeed(false) >= 0) {
            m_slowerCode = Widget_LocalPlayback_Video::nextSlowerLevel(m_slowerCode, false);
        }
    } else if (Widget_LocalPlayback_Video *pane = currentPane()) {
        pane->setSpeedRestart(m_speedRestart);
        m_speedRestart = false;
        if (pane->stepSlower() == 0)
            m_playAction = 1;
    }
    updateControls();
}

void Widget_LocalPlayback::onStep()
{
    // Single frames are a pane's own: the button rests in synchronous mode.
    if (m_syncMode)
        return;
    if (Widget_LocalPlayback_Video *pane = currentPane()) {
        pane->stepFrame();
        if (pane->playState() == 1)
            m_playAction = 1;
    }
    updateControls();
}

void Widget_LocalPlayback::onSyncToggled(bool on)
{
    // The mode changes only while nothing plays.
    if (anyPanePlaying() || m_syncGroup) {
        if (QToolButton *mode = button(QStringLiteral("mode"))) {
            const QSignalBlocker block(mode);
            mode->setChecked(m_syncMode);
        }
        return;
    }
    m_syncMode = on;
    m_playAction = 0;
    updateControls();
}

void Widget_LocalPlayback::onSeek(int windowIndex, const QDateTime &time)
{
    if (windowIndex >= 0)
        onPaneSelected(windowIndex);
    if (m_syncGroup) {
        KXPlaySetCurPlayedTimeEX(m_syncGroup, uint64_t(time.toMSecsSinceEpoch()) * 1000);
        return;
    }
    Widget_LocalPlayback_Video *pane = this->pane(windowIndex);
    // Only a pane that plays moves; a click on an idle pane's row selects it and starts nothing.
    if (!pane || !pane->isPlaying())
        return;
    pane->seek(time);
}

void Widget_LocalPlayback::onFileEnded(int windowIndex)
{
    if (m_syncGroup) {
        // A member whose files ended stops on its own (out of the group first, which then no longer
        // steers its player); the group ends when no pane plays any more.
        if (Widget_LocalPlayback_Video *ended = this->pane(windowIndex)) {
            if (KXPlayHandle member = ended->player(); member && m_syncMembers.removeAll(member) > 0)
                KXPlayDelSyncPlayInstance(m_syncGroup, member);
            ended->stop();
        }
        bool anyPlaying = false;
        for (Widget_LocalPlayback_Video *pane : qAsConst(m_panes))
            anyPlaying = anyPlaying || pane->isPlaying();
        if (anyPlaying)
            return;
        stopAll();
        return;
    }
    if (Widget_LocalPlayback_Video *pane = this->pane(windowIndex)) {
        pane->stop();
        // A pane that lost its files (closed, or its device logged out) draws no bars.
        if (pane->fileList()->isEmpty())
            m_timeLine->setRow(windowIndex, pane->spans());
    }
    m_timeLine->setPlayedTime(windowIndex, QDateTime());
    updateControls();
}

void Widget_LocalPlayback::refreshPlayedTimes()
{
    for (Widget_LocalPlayback_Video *pane : qAsConst(m_panes)) {
        if (!pane->isPlaying()) {
            m_timeLine->setPlayedTime(pane->windowIndex(), QDateTime());
            continue;
        }
        // A group's panes share the common pointer, which syncTick moves.
        if (!m_syncGroup)
            m_timeLine->setPlayedTime(pane->windowIndex(), pane->playedTime());
    }
}

void Widget_LocalPlayback::syncTick()
{
    if (!m_syncMode || !m_syncGroup)
        return;
    const uint64_t us = KXPlayGetPlayedTime(m_syncGroup);
    // A group that has shown nothing yet leaves the pointer where it was.
    if (!us)
        return;
    const QDateTime played = QDateTime::fromMSecsSinceEpoch(qint64(us / 1000));
    m_timeLine->setCommonTime(played);
}

void Widget_LocalPlayback::syncPlaybackCallback(int message, void *user)
{
    qDebug() << "param:" << message;
    if (auto *page = static_cast<Widget_LocalPlayback *>(user))
        emit page->mySignal();
}

void Widget_LocalPlayback::mySlot()
{
    qDebug() << "Widget_LocalPlayback::mySlot"
             << "this:" << this;
    // Whatever the group reports (its files ended, a member failed), synchronous play ends.
    if (m_syncGroup)
        stopAll();
}

void Widget_LocalPlayback::showSpeedIcon(int code)
{
    auto *b = qobject_cast<SSToolButton *>(button(QStringLiteral("m_pBtnPlayControl")));
    const QString sprite = pbpage::speedSprite(code);
    if (!b || b->property("sprite").toString() == sprite)
        return;
    b->setProperty("sprite", sprite);
    b->setSpriteStyle(pngResourcePath(sprite), 3, 48, 6, 0);
}

void Widget_LocalPlayback::onBtnPlayControlClicked()
{
    QToolButton *b = button(QStringLiteral("m_pBtnPlayControl"));
    if (!b)
        return;
    if (Widget_LocalPlayback_Video *pane = currentPane(); pane && !m_syncMode && pane->isPlaying())
        m_speedBar->setCheckedSpeed(uchar(pane->speedLevel()));
    m_speedBar->move(b->mapToGlobal(QPoint(0, b->height() + 5)));
    m_speedBar->show();
}

void Widget_LocalPlayback::updatePlaySpeed(uchar code)
{
    m_speedBar->hide();
    if (m_syncMode) {
        if (!m_syncGroup)
            return;
        if (code == 5) {
            normalPlayVideo();
        } else if (code >= 1 && code <= 4) {
            m_slowerCode = code;
            sendSyncSpeed(false);
        } else if (code >= 6 && code <= 9) {
            m_fasterCode = code;
            sendSyncSpeed(true);
        } else {
            // A code without a speed plays the current faster step.
            sendSyncSpeed(true);
        }
        showSpeedIcon(code);
        updateControls();
        return;
    }
    Widget_LocalPlayback_Video *pane = currentPane();
    if (!pane || !pane->isPlaying())
        return;
    if (pane->setSpeedLevel(code) == 0)
        m_playAction = pane->playState() == 2 ? 2 : 1;
    showSpeedIcon(pane->speedLevel());
    updateControls();
}

void Widget_LocalPlayback::showPaneMenu(int windowIndex, const QPoint &globalPos)
{
    onPaneSelected(windowIndex);
    Widget_LocalPlayback_Video *pane = currentPane();
    const bool hasFiles = pane && pane->channelId() && !pane->fileList()->isEmpty();
    bool mayCapture = false;
    bool mayRecord = false;
    if (hasFiles && pane->channel()) {
        mayCapture = pbchannel::may(pane->channel(), pbchannel::Right::Capture);
        mayRecord = pbchannel::may(pane->channel(), pbchannel::Right::Record);
    }
    m_gridHost->prepareMenu(hasFiles, pane && pane->isPlaying(), m_syncMode, mayCapture, mayRecord,
                            pane && pane->isRecording());
    m_gridHost->popupMenu(globalPos);
}

void Widget_LocalPlayback::onMenuEntry(int entry)
{
    Widget_LocalPlayback_Video *pane = currentPane();
    if (!pane)
        return;
    switch (entry) {
        case Widget_LocalPlayback_Videos::Play:
            if (!m_syncMode && !pane->isPlaying() && pane->open(true))
                restorePaneSound(pane);
            break;
        case Widget_LocalPlayback_Videos::Stop:
            if (!m_syncMode)
                pane->stop();
            break;
        case Widget_LocalPlayback_Videos::Snapshot:
            pane->capture();
            break;
        case Widget_LocalPlayback_Videos::Record:
            pane->toggleLocalRecord();
            break;
        case Widget_LocalPlayback_Videos::Fisheye:
            openFisheye();
            break;
        default:
            break;
    }
    updateControls();
}

bool Widget_LocalPlayback::fisheyeShown() const
{
    return m_videoStack->currentWidget() == m_fisheye;
}

void Widget_LocalPlayback::openFisheye()
{
    Widget_LocalPlayback_Video *pane = currentPane();
    if (!pane || !pane->isPlaying() || m_syncGroup || fisheyeShown())
        return;
    // The players of other makers' files show no dewarped picture: the pane plays on in the grid.
    if (!pane->canDewarp())
        return notice(Text::TheDeviceDoesNotSupportThis);
    // The window plays on from where the pane stood; the pane waits stopped until the window is left.
    m_fisheyePane = pane->windowIndex();
    const QDateTime played = pane->playedTime();
    m_handOverTime = played;
    m_fisheye->takeOverPane(pane, played);
    pane->stop();
    m_timeLine->setPlayedTime(m_fisheyePane, QDateTime());
    // The window brings its own bar and time line; the tree and the calendar rest meanwhile.
    m_controlBar->hide();
    m_timeLine->hide();
    if (QWidget *left = findChild<QWidget *>(QStringLiteral("m_pLayoutLeft")))
        left->hide();
    m_videoStack->setCurrentWidget(m_fisheye);
    updateControls();
}

void Widget_LocalPlayback::closeFisheye()
{
    m_videoStack->setCurrentWidget(m_gridHost);
    m_controlBar->show();
    m_timeLine->show();
    if (QWidget *left = findChild<QWidget *>(QStringLiteral("m_pLayoutLeft")))
        left->show();
    // The pane resumes at the moment it was handed over to the window.
    Widget_LocalPlayback_Video *pane = this->pane(m_fisheyePane);
    const QDateTime resume = m_handOverTime;
    if (pane && pane->openAt(resume)) {
        if (pane == currentPane())
            restorePaneSound(pane);
    }
    m_fisheyePane = -1;
    m_handOverTime = QDateTime();
    updateControls();
}

void Widget_LocalPlayback::onBtnSoundClicked()
{
    Widget_LocalPlayback_Video *pane = currentPane();
    if (!pane)
        return;
    if (m_volume->isVisible()) {
        m_volume->hide();
        m_volumeShownByUser = false;
    } else if (pane->isPlaying()) {
        m_volume->show();
        m_volumeShownByUser = true;
    }
}

void Widget_LocalPlayback::setSoundResp(bool on)
{
    Widget_LocalPlayback_Video *pane = currentPane();
    if (!pane)
        return;
    if (on) {
        if (pane->openSound())
            pane->setVolume(m_volume->volume());
    } else {
        pane->closeSound();
    }
    showSoundSprite(pane->isSoundOpen());
}

void Widget_LocalPlayback::setVolumeResp(int volume)
{
    if (Widget_LocalPlayback_Video *pane = currentPane())
        pane->setVolume(volume);
}

void Widget_LocalPlayback::restorePaneSound(Widget_LocalPlayback_Video *pane)
{
    if (!pane || !pane->isPlaying())
        return;
    if (m_volumeShownByUser)
        m_volume->show();
    if (m_volume->isSoundOn() && pane->openSound())
        pane->setVolume(m_volume->volume());
    showSoundSprite(pane->isSoundOpen());
}

void Widget_LocalPlayback::setSoundButtonOff()
{
    if (m_volume->isSoundOn())
        m_volume->setSoundButtonOff();
    m_volume->hide();
    showSoundSprite(false);
}

void Widget_LocalPlayback::showSoundSprite(bool on)
{
    auto *sound = qobject_cast<SSToolButton *>(button(QStringLiteral("m_pBtnSound")));
    const QString sprite = on ? QStringLiteral("playback/Volume") : QStringLiteral("playback/Mute");
    if (!sound || sound->property("sprite").toString() == sprite)
        return;
    sound->setProperty("sprite", sprite);
    sound->setSpriteStyle(pngResourcePath(sprite), 3, 48, 6, 0);
}

void Widget_LocalPlayback::updateControls()
{
    Widget_LocalPlayback_Video *pane = currentPane();
    const bool anyPlaying = anyPanePlaying();
    // A pane that ended or was closed leaves nothing for pause or normal speed.
    if (!anyPlaying)
        m_playAction = 0;
    else if (!m_syncMode && !(pane && pane->isPlaying()))
        m_playAction = 0;
    else if (!m_syncMode && pane)
        m_playAction = pane->playState() == 2 ? 2 : 1;
    bool anyFiles = false;
    for (Widget_LocalPlayback_Video *p : qAsConst(m_panes))
        anyFiles = anyFiles || !p->fileList()->isEmpty();
    const bool hasFiles = pane && !pane->fileList()->isEmpty();
    if (QToolButton *b = button(QStringLiteral("m_pBtnPlay")))
        b->setEnabled(m_syncMode ? (m_syncGroup || (anyFiles && !anyPlaying)) : hasFiles);
    if (QToolButton *b = button(QStringLiteral("m_pBtnPlaySingle")))
        b->setEnabled(!m_syncMode && pane && pane->isPlaying());
    if (QToolButton *fisheye = button(QStringLiteral("m_pBtnFisheye")))
        fisheye->setEnabled(!m_syncMode && pane && pane->isPlaying());
    for (const char *name : {"m_pBtnPlayAll", "m_pBtnStopAll"}) {
        if (QToolButton *b = button(QString::fromLatin1(name)))
            b->setEnabled(!m_syncMode);
    }
    // Stop is offered whenever the current pane holds files (a group: while it plays or could start).
    if (QToolButton *b = button(QStringLiteral("m_pBtnStop")))
        b->setEnabled(m_syncMode ? (m_syncGroup || (anyFiles && !anyPlaying)) : hasFiles);
    // Speed follows the current pane: it changes only while that pane plays (alone or in the group).
    const bool currentPlays = pane && pane->isPlaying();
    for (const char *name : {"m_pBtnSlower", "m_pBtnFaster", "m_pBtnPlayControl"}) {
        if (QToolButton *b = button(QString::fromLatin1(name)))
            b->setEnabled(currentPlays);
    }
    // The mode, the group's own buttons and the day change only while nothing plays.
    if (QToolButton *mode = button(QStringLiteral("mode"))) {
        mode->setEnabled(!anyPlaying && !m_syncGroup);
        if (mode->isChecked() != m_syncMode) {
            const QSignalBlocker block(mode);
            mode->setChecked(m_syncMode);
        }
    }
    m_calendar->setEnabled(!anyPlaying);
    if (auto *play = qobject_cast<SSToolButton *>(button(QStringLiteral("m_pBtnPlay")))) {
        const bool pauses = m_playAction == 2;
        if (play->toolTip() != textById(pauses ? Text::Pause : Text::Play)) {
            play->setToolTip(textById(pauses ? Text::Pause : Text::Play));
            play->setSpriteStyle(
                pngResourcePath(pauses ? QStringLiteral("playback/Pause") : QStringLiteral("playback/Play")),
                3, 48, 6, 0);
        }
    }
    // Sound and volume belong to the current pane while it plays (alone or in the group).
    const bool sound = currentPlays;
    if (QToolButton *b = button(QStringLiteral("m_pBtnSound")))
        b->setEnabled(sound);
    if (!anyPlaying)
        setSoundButtonOff();
    else if (!sound)
        m_volume->hide();
    else if (m_volumeShownByUser)
        m_volume->show();
    m_speedLabel->setText(speedText());
    // On its own the current pane's speed is shown (normal while paused or stopped); a group's speed
    // is shown as it is chosen.
    if (!m_syncMode)
        showSpeedIcon(pane && pane->isPlaying() && !pane->isPaused() ? pane->speedLevel() : 5);
}

namespace {

// The page lays its panes out in the live view's layouts.
QWidget *createLocalPlaybackPage(const AppContext &context, QWidget *parent)
{
    return new Widget_LocalPlayback(context, KXVideoScreenLayoutManager::instance(), parent);
}

}  // namespace

KX_REGISTER_PAGE_FACTORY(2, createLocalPlaybackPage)
