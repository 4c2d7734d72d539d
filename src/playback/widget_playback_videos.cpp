/*
 * Keeps one context menu in step with the current pane, and moves the whole grid between its
 * page's stack and a full-screen window of its own. The pane entries act on m_current, which the
 * owner sets and which turns null when that pane is deleted, so their handlers test it first. A
 * right click recomputes the entries just before the menu appears, while the play, stop and record
 * handlers also refresh them after acting. The full-screen flag decides both what the menu offers
 * and which way the next toggle goes.
 */
#include "playback/widget_playback_videos.h"

#include "app/language_text_table.h"
#include "app/model_service_locator.h"
#include "app/resource_path.h"
#include "playback/playback_channel.h"
#include "playback/widget_playback_video.h"
#include "widgets/kx_widget_action.h"

#include <QApplication>
#include <QDesktopWidget>
#include <QGridLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QStackedWidget>

namespace {

struct EntryRow {
    Text::Id text;
    const char *icon;
};

// Rows are read by Entry value, so they must stay in the order of that enum: row 2 is Snapshot,
// row 3 is Record.
constexpr EntryRow kEntries[] = {
    {Text::Play_827, "preview/action_play"},   {Text::Stop_828, "preview/action_stop"},
    {Text::Capture, "preview/action_snap"},    {Text::Record, "preview/action_record"},
    {Text::Fisheye, "preview/action_fisheye"}, {Text::FullScreen, "preview/action_fullscreen"}};

QIcon skinIcon(const char *name)
{
    return QIcon(pngResourcePath(QString::fromLatin1(name)));
}

}  // namespace

Widget_Playback_Videos::Widget_Playback_Videos(bool fisheyeEnabled, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Widget_Playback_Videos"));
    setAcceptDrops(true);
    auto *grid = new QGridLayout(this);
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    buildMenu(fisheyeEnabled);
}

void Widget_Playback_Videos::buildMenu(bool fisheyeEnabled)
{
    m_menu = new QMenu(this);
    for (int i = 0; i < EntryCount; ++i) {
        auto *a = new KXWidgetAction(m_menu);
        a->setItemSize(QSize(240, 40));
        a->setIcon(skinIcon(kEntries[i].icon));
        a->setText(textById(kEntries[i].text));
        // Appended in Entry order, which lets the rest of the class index m_actions by Entry.
        m_actions << a;
        if (i == FullScreen)
            m_menu->addSeparator();
        m_menu->addAction(a);
    }
    // Set once, here. Later updates touch only the enabled state, so a hidden fisheye entry stays
    // hidden.
    m_actions[Fisheye]->setVisible(fisheyeEnabled);
    connect(m_actions[Play], &QAction::triggered, this, [this] {
        if (!m_current)
            return;
        m_current->startPlay();
        m_menu->hide();
        // The entries follow what the pane reports after the call, while the signal carries the
        // state that was asked for.
        updateMenuActions(m_current->isPlaying());
        emit onVideoPlayStateChange(true);
    });
    connect(m_actions[Stop], &QAction::triggered, this, [this] {
        if (!m_current)
            return;
        m_current->stopPlay();
        m_menu->hide();
        updateMenuActions(m_current->isPlaying());
        emit onVideoPlayStateChange(false);
    });
    connect(m_actions[Snapshot], &QAction::triggered, this, [this] {
        if (!m_current)
            return;
        m_menu->hide();
        m_current->captureSnapshot();
    });
    connect(m_actions[Record], &QAction::triggered, this, [this] {
        if (!m_current)
            return;
        m_current->toggleLocalRecord();
        m_menu->hide();
        setRecordEntry(m_current->isRecording());
    });
    connect(m_actions[Fisheye], &QAction::triggered, this, [this] {
        if (!m_current)
            return;
        m_menu->hide();
        emit openFisheyeRequest();
    });
    connect(m_actions[FullScreen], &QAction::triggered, this, [this] {
        // Toggled first, so that the signal carries the new state.
        toggleFullScreen();
        m_menu->hide();
        emit openFullscreenRequest(m_fullScreen);
    });
}

void Widget_Playback_Videos::setRecordEntry(bool recording)
{
    m_actions[Record]->setText(textById(recording ? Text::StopRecording : Text::StartRecording));
    m_actions[Record]->setIcon(skinIcon(recording ? "preview/action_record_rec" : "preview/action_record"));
}

void Widget_Playback_Videos::updateMenuActions(bool playing)
{
    m_actions[Play]->setEnabled(!playing);
    m_actions[Stop]->setEnabled(playing);
    m_actions[Record]->setEnabled(playing);
    m_actions[Snapshot]->setEnabled(playing);
    m_actions[Fisheye]->setEnabled(playing && !m_fullScreen);
}

void Widget_Playback_Videos::prepareMenu()
{
    Widget_Playback_Video *pane = m_current;
    if (pane && pane->channel() && pane->hasRecords()) {
        const bool playing = pane->isPlaying();
        updateMenuActions(playing);
        setRecordEntry(pane->isRecording());
        // From here on each step can only take entries away: rights narrow what playing allowed,
        // then sync and smart mode switch off more. Recording and snapshots stay possible during
        // sync.
        m_actions[Snapshot]->setEnabled(playing &&
                                        pbchannel::may(pane->channel(), pbchannel::Right::Capture));
        m_actions[Record]->setEnabled(playing && pbchannel::may(pane->channel(), pbchannel::Right::Record));
        if (m_sync) {
            for (Entry e : {Play, Stop, Fisheye})
                m_actions[e]->setEnabled(false);
        }
        if (m_smart) {
            m_actions[Fisheye]->setEnabled(false);
            m_actions[FullScreen]->setEnabled(false);
        }
    } else {
        // Full screen is left out of this list because it concerns the grid and needs no pane or
        // recording.
        for (Entry e : {Play, Stop, Record, Snapshot, Fisheye})
            m_actions[e]->setEnabled(false);
    }
    m_actions[FullScreen]->setText(textById(m_fullScreen ? Text::ExitFullScreen : Text::FullScreen));
}

void Widget_Playback_Videos::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton) {
        prepareMenu();
        m_menu->popup(event->globalPos() + QPoint(2, 2));
    }
    QWidget::mouseReleaseEvent(event);
}

void Widget_Playback_Videos::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        toggleFullScreen();
        event->accept();
        return;
    }
    event->ignore();
}

void Widget_Playback_Videos::toggleFullScreen()
{
    // Looked up while the grid is still a page of the stack. Once detached it has no parent, and
    // this remembered pointer is the only way back.
    if (!m_stack)
        m_stack = qobject_cast<QStackedWidget *>(parentWidget());
    if (!m_stack)
        return;
    QWidget *top = m_stack->window();
    if (m_fullScreen) {
        setWindowFlags(Qt::SubWindow);
        m_stack->addWidget(this);
        m_stack->setCurrentWidget(this);
        if (top)
            top->show();
        showNormal();
        m_fullScreen = false;
        // Done after the grid is back in its page, because the overlay needs the pane's new screen
        // position and its new top-level window.
        if (m_current)
            m_current->placeSmartRect();
        emit exitFullscreen();
        return;
    }
    QRect area = QApplication::desktop()->availableGeometry(m_stack);
    // With several screens the whole screen is covered, with one only the area free of panels. A
    // 1920x1080 screen starting at x 1920 gives a window of that size moved to (1920, 0).
    if (QScreen *screen = m_stack->screen())
        area = QGuiApplication::screens().size() > 1 ? screen->geometry() : screen->availableGeometry();
    m_stack->removeWidget(this);
    setParent(nullptr);
    // Changing the window flags hides a widget, so the grid must be shown again afterwards.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setGeometry(QRect(0, 0, area.width(), area.height()).translated(area.topLeft()));
    if (top)
        top->hide();
    showFullScreen();
    activateWindow();
    raise();
    // Without the keyboard focus, Escape would not reach keyPressEvent.
    setFocus();
    m_fullScreen = true;
}
