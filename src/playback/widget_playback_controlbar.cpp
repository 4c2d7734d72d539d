/*
 * Shows one floating button bar over whichever playback pane the mouse is on and sends its clicks
 * to that pane. Enter, leave, resize and hide events of the panes arrive in the event filter,
 * which picks the hovered pane, places the bar on its lower edge and fills the buttons from the
 * pane's state. A timer checks the cursor as well and takes the bar down when it has left. The
 * hovered pane is the shared state: placing, clicks and hiding all depend on it. The zoom and
 * capture modes also change the application's cursor.
 */
#include "playback/widget_playback_controlbar.h"
#include "playback/playback_ui.h"

#include "app/language_text_table.h"
#include "app/model_service_locator.h"
#include "app/resource_path.h"
#include "liveview/panes/live_channel.h"
#include "liveview/panes/video_control_bar.h"
#include "liveview/panes/video_pane_frame.h"
#include "playback/playback_channel.h"
#include "playback/widget_playback_video.h"
#include "playback/widget_playback_videos.h"
#include "shell/kx_wind_base.h"
#include "widgets/ss_tool_button.h"

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QPixmap>

#include <functional>

namespace {

// The bar sets the application's override cursor: one of its own at most, replaced on each change.
// The arrow is the cursor without override: a kept arrow would stand over every other widget of the
// program too (the I-beam of a text field, a splitter's arrows).
bool &barOverride()
{
    // Static because the override cursor belongs to the whole application, so all bars must share
    // one record of whether it is set.
    static bool set = false;
    return set;
}

void setOverrideCursor(const QCursor &cursor)
{
    if (cursor.shape() == Qt::ArrowCursor) {
        if (barOverride())
            QGuiApplication::restoreOverrideCursor();
        barOverride() = false;
        return;
    }
    if (barOverride()) {
        // Qt keeps override cursors on a stack. Zoom, then capture, then arrow makes one push, one
        // replacement and one pop; pushing twice would leave a cursor behind after the single
        // restore.
        QGuiApplication::changeOverrideCursor(cursor);
    } else {
        QGuiApplication::setOverrideCursor(cursor);
        barOverride() = true;
    }
}

}  // namespace

Widget_Playback_Controlbar::Widget_Playback_Controlbar(QWidget *parent) : QObject(parent), m_parent(parent)
{
    createButtons();
    connectButtons();
    // The half-second check runs for the bar's whole life; checkHover returns at once while the
    // bar is hidden.
    m_check.setInterval(500);
    m_check.start();
}

Widget_Playback_Controlbar::~Widget_Playback_Controlbar()
{
    // Stopped before the bar is deleted, because checkHover uses m_bar without a null check.
    m_check.stop();
    delete m_bar;
    // The hidden buttons never joined the bar; they are ours.
    for (SSToolButton *b : {m_sound, m_play, m_stop, m_single, m_faster, m_slower})
        delete b;
}

void Widget_Playback_Controlbar::setSprite(SSToolButton *b, const char *sprite, int stateSet)
{
    b->setSpriteStyle(pngResourcePath(QString::fromLatin1(sprite)), 3, 32, stateSet, 0);
}

// The button is made without a parent. Those passed to the bar belong to it; the rest must be
// deleted by the destructor, so a new button needs one or the other.
SSToolButton *Widget_Playback_Controlbar::makeButton(Text::Id tip, const char *sprite, bool checkable,
                                                     int stateSet)
{
    auto *b = new SSToolButton;
    b->setIconSize(QSize(24, 24));
    b->setObjectName(QStringLiteral("previewCtrBtn"));
    b->setToolTip(textById(tip));
    b->setCheckable(checkable);
    setSprite(b, sprite, stateSet);
    return b;
}

void Widget_Playback_Controlbar::createButtons()
{
    m_snapshot = makeButton(Text::Capture, "preview/CtrBar_snap", false, 6);
    m_capture = makeButton(Text::Snapshot, "playback/ShotScreen", true, 7);
    m_sound = makeButton(Text::Sound_256, "playback/Controlbar_mute", true, 6);
    m_record = makeButton(Text::Record, "playback/Controlbar_record", false, 6);
    m_zoom = makeButton(Text::DigitalZoom, "preview/CtrBar_zoom", true, 7);
    m_play = makeButton(Text::Play, "playback/Controlbar_play", true, 6);
    m_stop = makeButton(Text::Stop_269, "playback/Controlbar_stop", true, 6);
    m_single = makeButton(Text::SingleFrame, "playback/Controlbar_single", true, 6);
    m_faster = makeButton(Text::Faster, "playback/Controlbar_forward", true, 6);
    m_slower = makeButton(Text::Slower, "playback/Controlbar_Backward", true, 6);
    // These six are kept out of the bar but must exist: updateForPane and the click handlers still
    // set their state.
    for (SSToolButton *b : {m_sound, m_play, m_stop, m_single, m_faster, m_slower})
        b->hide();
    m_bar = new Widget_Video_Controlbar(m_parent, {m_snapshot, m_record, m_zoom, m_capture}, true);
    m_bar->setObjectName(QStringLiteral("previewControlBar"));
    // Zoom appears only when updateZoomButton finds a channel that uses the own player.
    m_zoom->hide();
    m_bar->hide();
}

void Widget_Playback_Controlbar::connectButtons()
{
    connect(&m_check, &QTimer::timeout, this, &Widget_Playback_Controlbar::checkHover);
    // Each click goes to the hovered pane, which is selected first.
    auto onPane = [this](SSToolButton *b, std::function<void(Widget_Playback_Video *)> action) {
        // The pane is read at the moment of the click, not when connecting, so one connection
        // serves all panes. The action is captured by value because the local one is gone once
        // this method returns.
        connect(b, &QAbstractButton::clicked, this, [this, action] {
            Widget_Playback_Video *pane = m_hovered;
            if (!pane)
                return;
            pane->setSelected(true);
            action(pane);
        });
    };
    onPane(m_snapshot, [](Widget_Playback_Video *p) { p->captureSnapshot(); });
    onPane(m_record, [this](Widget_Playback_Video *p) {
        p->toggleLocalRecord();
        setRecordState(p->isRecording());
    });
    onPane(m_zoom, [this](Widget_Playback_Video *p) {
        p->toggleDigitalZoom();
        // The click has already flipped the checkable button, so its mark is set again from the
        // mode the pane really has.
        m_zoom->setChecked(p->isZoomMode());
    });
    onPane(m_capture, [this](Widget_Playback_Video *p) {
        p->toggleAreaCapture();
        m_capture->setChecked(p->isAreaCaptureMode());
    });
    onPane(m_sound, [this](Widget_Playback_Video *p) {
        if (p->isSoundOn())
            p->closeSound();
        else
            p->openSound();
        setSprite(m_sound, p->isSoundOn() ? "playback/Controlbar_volume" : "playback/Controlbar_mute");
    });
    onPane(m_play, [this](Widget_Playback_Video *p) {
        // m_playState was filled by updateForPane for the hovered pane: true means playing and not
        // paused, so the click pauses; otherwise it starts.
        if (m_playState)
            p->pausePlay(QStringLiteral("pause"));
        else
            p->startPlay();
        m_playState = !p->isPaused();
        m_play->setToolTip(textById(m_playState ? Text::Pause : Text::Play));
        setSprite(m_play, m_playState ? "playback/Controlbar_pause" : "playback/Controlbar_play");
    });
    onPane(m_stop, [this](Widget_Playback_Video *p) {
        p->stopPlay();
        // The sound and record icons are reset only if the pane did stop.
        if (!p->isPlaying()) {
            setSprite(m_sound, "playback/Controlbar_mute");
            setRecordState(false);
        }
    });
    onPane(m_single, [](Widget_Playback_Video *p) { p->playSingleFrame(); });
    onPane(m_faster, [](Widget_Playback_Video *p) { p->playFaster(); });
    onPane(m_slower, [](Widget_Playback_Video *p) { p->playSlower(); });
}

void Widget_Playback_Controlbar::hideHoverBar()
{
    m_bar->hide();
}

void Widget_Playback_Controlbar::hideHoverBarIfShown()
{
    if (m_bar->isVisible())
        m_bar->hide();
}

void Widget_Playback_Controlbar::setRecordState(bool recording)
{
    setSprite(m_record, recording ? "playback/Controlbar_recording" : "playback/Controlbar_record");
}

// Tells whether the mouse is inside the pane after taking the margins off the left, right and
// bottom edges. With 1, 2 and 1 a pane of 320 by 240 accepts x from 1 to 317 and y from 0 to 238.
// Without a grid, or with a hidden pane, the answer is no.
bool Widget_Playback_Controlbar::cursorInPane(const Widget_Playback_Video *pane, int left, int right,
                                              int bottom) const
{
    // Measured on the pane itself: a pane moved out of the grid (the one pane of smart search, the
    // fisheye player) has no way up to the grid to map through.
    if (!pane || !m_grid || !pane->isVisible())
        return false;
    const QRect r = pane->rect().adjusted(left, 0, -right, -bottom);
    return r.contains(pane->mapFromGlobal(QCursor::pos()));
}

// Moves the bar to the pane's lower edge and refreshes its buttons; false means it must not be
// shown there. The caller does the showing.
bool Widget_Playback_Controlbar::placeHoverBar(Widget_Playback_Video *pane)
{
    if (!pane || !pane->parentWidget())
        return false;
    // The position is relative to the parent, so it is mapped through the parent; a pane without
    // one is refused above. A pane of 320 by 240 at screen point (100, 50) with a bar 32 high
    // gives a width of 318 at (101, 256).
    const QPoint g = pane->parentWidget()->mapToGlobal(pane->pos());
    m_bar->setFixedWidth(qMax(40, pane->width() - 2));
    m_bar->move(g.x() + 1, g.y() + pane->height() - m_bar->height() - 2);
    // If the main window is of another type the cast gives null and the place is taken as free.
    auto *window = qobject_cast<KXWindBase *>(Model_ServiceLocator::mainWindow());
    if (window && !window->isPopupPlaceFree(g.y() + pane->height() - m_bar->height(), g.x() + pane->width(),
                                            m_bar->height()))
        return false;
    updateForPane(pane);
    return true;
}

// Only watches: each event goes on to the base class, so the pane still handles it. Panes without
// recordings or without a session get no bar.
bool Widget_Playback_Controlbar::eventFilter(QObject *watched, QEvent *event)
{
    auto *pane = qobject_cast<Widget_Playback_Video *>(watched);
    if (!pane || !pane->hasRecords() || !pane->session())
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::Enter: {
            // Showing, hiding or raising the bar under the cursor can bring further enter and
            // leave events. The flag drops those, so every way out of the block has to clear it.
            if (m_busy)
                break;
            m_busy = true;
            if (!cursorInPane(pane, 0, 0, 0)) {
                m_busy = false;
                break;
            }
            // Hidden first when coming from another pane, as the bar is shown below only if it is
            // not visible.
            if (m_hovered && m_hovered != pane && m_bar->isVisible())
                m_bar->hide();
            m_hovered = pane;
            m_bar->raise();
            m_snapshot->setEnabled(pbchannel::may(pane->channel(), pbchannel::Right::Capture));
            m_record->setEnabled(pbchannel::may(pane->channel(), pbchannel::Right::Record));
            if (placeHoverBar(pane) && !m_bar->isVisible() && !pane->isSmartMode()) {
                m_bar->show();
                // Comes after placeHoverBar, whose refresh may set the zoom cursor; a channel that
                // does not use the own player gets the arrow back.
                updateZoomButton();
            }
            m_busy = false;
            break;
        }
        case QEvent::Leave:
            if (m_busy)
                break;
            m_busy = true;
            // The bar lies over the pane, so moving onto it also makes the mouse leave the pane.
            // While the cursor is still within the pane's area the bar stays. The margins let a
            // cursor on the outermost pixels count as gone.
            if (cursorInPane(pane, 1, 2, 1)) {
                m_hovered = pane;
            } else if (m_bar->isVisible() && m_hovered) {
                m_bar->hide();
                setOverrideCursor(Qt::ArrowCursor);
            }
            m_busy = false;
            break;
        case QEvent::Resize:
            m_bar->raise();
            // The hovered pane is used, not the one resized; with none hovered the placing fails
            // and the bar is hidden.
            if (!placeHoverBar(m_hovered))
                m_bar->hide();
            else if (!m_bar->isVisible())
                m_bar->show();
            break;
        case QEvent::Hide:
            m_bar->hide();
            break;
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}

// Catches the cases where no leave event takes the bar down, for example when the mouse leaves
// from the bar itself instead of the pane.
void Widget_Playback_Controlbar::checkHover()
{
    if (!m_bar->isVisible() || !m_hovered)
        return;
    if (cursorInPane(m_hovered, 0, 0, 0))
        return;
    // An open menu may reach beyond the pane; the bar stays as long as the cursor is over it.
    if (m_bar->isMenuShown() && m_bar->menuGeometry().contains(QCursor::pos()))
        return;
    m_bar->hide();
    setOverrideCursor(Qt::ArrowCursor);
    // Cleared so that a later click or resize cannot act on a pane the mouse has left.
    m_hovered = nullptr;
}

void Widget_Playback_Controlbar::updateZoomButton()
{
    if (!m_hovered)
        return;
    const bool own = pbchannel::usesOwnPlayer(m_hovered->channel());
    m_zoom->setVisible(own);
    if (!own)
        setOverrideCursor(Qt::ArrowCursor);
}

// Copies the pane's modes, sound, recording and play state to the buttons. The pane must not be
// null; placeHoverBar checks that before calling.
void Widget_Playback_Controlbar::updateForPane(Widget_Playback_Video *pane)
{
    if (pane->isZoomMode()) {
        setOverrideCursor(pbui::centredCursor("preview/zoom_mouse_icon"));
        m_zoom->setChecked(true);
    } else {
        m_zoom->setChecked(false);
    }
    // Tested after zoom, so the capture cursor wins if both modes are on. The arrow returns only
    // when neither is.
    if (pane->isAreaCaptureMode()) {
        setOverrideCursor(pbui::centredCursor("preview/Cut_mouse_icon"));
        m_capture->setChecked(true);
    } else {
        m_capture->setChecked(false);
    }
    if (!pane->isZoomMode() && !pane->isAreaCaptureMode())
        setOverrideCursor(Qt::ArrowCursor);
    setRecordState(pane->isRecording());
    setSprite(m_sound, pane->isSoundOn() ? "playback/Controlbar_volume" : "playback/Controlbar_mute");
    const bool playing = pane->isPlaying();
    // In synchronous mode a single pane may not be steered alone, so the play buttons go off; zoom
    // changes only the picture and stays available while playing.
    if (m_synchronous) {
        for (SSToolButton *b : {m_slower, m_play, m_stop, m_single, m_faster})
            b->setEnabled(false);
        m_zoom->setEnabled(playing);
    } else {
        m_play->setEnabled(true);
        for (SSToolButton *b : {m_zoom, m_sound, m_single, m_faster, m_slower, m_stop})
            b->setEnabled(playing);
        m_playState = playing && !pane->isPaused();
        m_play->setToolTip(textById(m_playState ? Text::Pause : Text::Play));
        setSprite(m_play, m_playState ? "playback/Controlbar_pause" : "playback/Controlbar_play");
    }
    // Narrows the rights set on entering: a capture right alone is not enough, the pane must also
    // be playing.
    m_snapshot->setEnabled(playing && pbchannel::may(pane->channel(), pbchannel::Right::Capture));
    m_record->setEnabled(playing && pbchannel::may(pane->channel(), pbchannel::Right::Record));
}
