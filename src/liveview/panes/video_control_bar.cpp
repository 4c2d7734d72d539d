/*
 * Floats a row of buttons over the bottom edge of the live pane under the cursor. The manager
 * takes the Enter, Leave, Resize and Hide events of the pane frames it filters, remembers one
 * frame as the current one, and places, shows or hides the bar for it. The bar is a window of its
 * own, so cursor tests use global coordinates. On showing, it splits its buttons between itself
 * and a pop-up row, asking the manager by signal which ones apply. The button handlers act on the
 * current frame; the RGB button opens a panel whose values are exchanged with the camera through
 * PaneImageValues.
 */
#include "liveview/panes/video_control_bar.h"

#include "app/language_text_table.h"
#include "app/model_app_config.h"
#include "app/resource_path.h"
#include "device/device_iteminfo.h"
#include "liveview/image/preview_rgb_panel.h"
#include "liveview/panes/live_channel.h"
#include "liveview/panes/pane_image_values.h"
#include "liveview/panes/video_grid.h"
#include "liveview/panes/video_pane.h"
#include "liveview/panes/video_pane_frame.h"
#include "shell/kx_wind_base.h"
#include "users/kx_cur_user_right.h"
#include "users/rights_guard.h"
#include "widgets/model_msg_helper.h"
#include "widgets/ss_tool_button.h"
#include "device/vendor_switch.h"

#include <QCursor>
#include <QDebug>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr int kBarHeight = 30;
constexpr int kSideMargin = 5;
constexpr int kSpacing = 4;
constexpr int kButtonWidth = 24;

void setSprite(SSToolButton *b, const char *sprite, int stateSet)
{
    b->setSpriteStyle(pngResourcePath(QString::fromLatin1(sprite)), 3, 32, stateSet, 0);
}
}  // namespace

// ---- the pop-up row ------------------------------------------------------------------------------

Widget_Video_Controlbar_Menu::Widget_Video_Controlbar_Menu(QWidget *parent) : QFrame(parent, Qt::Popup)
{
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 2, 0, 2);
    m_layout->setSpacing(0);
    m_row1 = new QHBoxLayout;
    m_row2 = new QHBoxLayout;
    for (QHBoxLayout *row : {m_row1, m_row2}) {
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        m_layout->addLayout(row);
    }
}

void Widget_Video_Controlbar_Menu::setButtons(const QList<QToolButton *> &first,
                                              const QList<QToolButton *> &second)
{
    m_first = first;
    m_second = second;
    relayout();
}

// Moves the buttons into this pop-up and sizes it to them. Each button counts its width plus 4, on
// a base of 10: three buttons of 24 give 10 + 3 * 28 = 94. The wider row decides, and with both
// rows empty the height is 0.
void Widget_Video_Controlbar_Menu::relayout()
{
    auto width = [](const QList<QToolButton *> &row) {
        int w = 10;
        for (QToolButton *b : row)
            w += b->width() + 4;
        return w;
    };
    for (QToolButton *b : m_first) {
        // Read before setParent(), which hides a widget; restoring it afterwards keeps a button
        // that the manager has hidden out of sight in the pop-up as well.
        const bool visible = b->isVisibleTo(b->parentWidget());
        b->setParent(this);
        m_row1->addWidget(b);
        b->setVisible(visible);
    }
    for (QToolButton *b : m_second) {
        b->setParent(this);
        m_row2->addWidget(b);
        b->show();
    }
    setFixedSize(qMax(width(m_first), width(m_second)),
                 m_first.isEmpty() && m_second.isEmpty() ? 0 : kBarHeight);
}

// ---- the bar -------------------------------------------------------------------------------------

Widget_Video_Controlbar::Widget_Video_Controlbar(QWidget *parent, const QList<QToolButton *> &buttons,
                                                 bool mode)
    : QFrame(parent, Qt::Window | Qt::FramelessWindowHint), m_buttons(buttons), m_mode(mode)
{
    m_more = new QToolButton(this);
    m_more->setIcon(QIcon(pngResourcePath(QStringLiteral("common/menubutton"))));
    m_more->setIconSize(QSize(8, 8));
    m_more->setObjectName(QStringLiteral("right"));
    m_more->setVisible(false);
    // A child for ownership only: Qt::Popup makes the menu a window of its own. The filter lets
    // the bar notice when the menu closes.
    m_menu = new Widget_Video_Controlbar_Menu(this);
    m_menu->installEventFilter(this);
    m_menu->setVisible(false);
    connect(m_more, &QToolButton::clicked, this, &Widget_Video_Controlbar::showMenu);
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(kSideMargin, 2, kSideMargin, 2);
    m_layout->setSpacing(kSpacing);
    for (QToolButton *b : m_buttons) {
        // The list may hold null entries, so each loop over it tests the pointer.
        if (!b)
            continue;
        b->setFixedWidth(kButtonWidth);
        b->setObjectName(QStringLiteral("left"));
        b->setParent(this);
    }
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(kBarHeight);
    // Lets the half-transparent fill of paintEvent() show the video beneath.
    setAttribute(Qt::WA_TranslucentBackground);
}

QSize Widget_Video_Controlbar::sizeHint() const
{
    return QSize(100, kBarHeight);
}

bool Widget_Video_Controlbar::isMenuShown() const
{
    return !m_menu->isHidden();
}

// In global coordinates, because the menu is a window; hideCheck() compares it with the cursor
// position.
QRect Widget_Video_Controlbar::menuGeometry() const
{
    return m_menu->geometry();
}

void Widget_Video_Controlbar::showMenu()
{
    const QPoint g = m_more->mapToGlobal(QPoint(0, 0));
    // Right edges line up and the menu hangs just below the button. With the button at x 500 and
    // 24 wide, a menu of 94 starts at 500 + 24 - 94 = 430.
    m_menu->setGeometry(g.x() + m_more->width() - m_menu->width(), g.y() + m_more->height(), m_menu->width(),
                        m_menu->height());
    m_menu->show();
}

bool Widget_Video_Controlbar::eventFilter(QObject *watched, QEvent *event)
{
    // A pop-up closes by itself on a click outside it, and the bar then goes with it. The signal
    // tells the manager, which did not start this hiding and still has the frame's bar state to
    // clear. When the bar is hidden first, hideEvent() closes the menu; isVisible() is already
    // false then, so this branch does not run a second time.
    if (watched == m_menu && event->type() == QEvent::Hide && isVisible()) {
        hide();
        emit controlBarWasHiden();
    }
    return QFrame::eventFilter(watched, event);
}

void Widget_Video_Controlbar::keyPressEvent(QKeyEvent *event)
{
    // Key events do not travel from a window to its parent, so Escape is handed on by hand to a
    // full-screen parent.
    if (event->key() == Qt::Key_Escape && parentWidget() && parentWidget()->isFullScreen())
        QCoreApplication::sendEvent(parentWidget(), event);
    // The parent may have accepted the event it was sent; this resets it.
    event->ignore();
}

void Widget_Video_Controlbar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(43, 44, 46, 150));
}

void Widget_Video_Controlbar::resizeEvent(QResizeEvent *event)
{
    m_inResize = true;
    // A changed staysOnTop takes effect here, at a resize, not when it is set. Changing a window
    // flag makes Qt hide the window until it is shown again; an unchanged flag does nothing.
    setWindowFlag(Qt::WindowStaysOnTopHint, staysOnTop);
    QFrame::resizeEvent(event);
    m_inResize = false;
}

// The buttons that fit go on the bar; the rest go behind the "more" button.
void Widget_Video_Controlbar::showEvent(QShowEvent *event)
{
    QFrame::showEvent(event);
    // Frees only the layout items, the stretches and the wrappers round the buttons; the buttons
    // themselves live on.
    while (m_layout->count() > 0)
        delete m_layout->takeAt(0);
    m_more->hide();
    // Brings back the buttons that an earlier show moved into the pop-up, so that each split
    // starts from the same state.
    for (QToolButton *b : m_buttons) {
        if (b) {
            b->hide();
            b->setParent(this);
        }
    }
    const int w = width();
    m_layout->addStretch();
    // Slots of 28 pixels between the side margins. With seven buttons a width of 206 gives 196 /
    // 28 = 7 and they all fit; 205 gives 6, and one slot is given up for the "more" button,
    // leaving five on the bar and two behind it. Hidden buttons take a slot too. The width must
    // therefore be set before the bar is shown, as locateControlBar() does.
    int n = (w - 2 * kSideMargin) / (kButtonWidth + kSpacing);
    if (n < m_buttons.size())
        --n;
    QList<QToolButton *> overflow;
    for (int i = 0; i < m_buttons.size(); ++i) {
        QToolButton *b = m_buttons.at(i);
        if (i < n) {
            if (b) {
                m_layout->addWidget(b);
                b->show();
            }
        } else if (b) {
            overflow << b;
        } else {
            break;
        }
    }
    // Runs updateButtonStatus() at once, which shows or hides the buttons for the current channel.
    // It must come after the show() calls above, which it corrects, and before the count below,
    // which relies on its result.
    emit updateBtnStatus();
    // The "more" button appears only if something behind it can be used; overflow buttons that do
    // not apply to the channel do not bring it up.
    int visibleOverflow = 0;
    for (QToolButton *b : overflow)
        visibleOverflow += b->isVisibleTo(this) || !b->isHidden() ? 1 : 0;
    if (visibleOverflow > 0 && w - 2 * kSideMargin < (kButtonWidth + kSpacing) * m_buttons.size()) {
        m_layout->addWidget(m_more);
        m_more->show();
    }
    m_layout->addStretch();
    if (!overflow.isEmpty() && visibleOverflow > 0)
        m_menu->setButtons(overflow, {});
}

void Widget_Video_Controlbar::hideEvent(QHideEvent *event)
{
    if (m_menu->isVisible())
        m_menu->hide();
    QFrame::hideEvent(event);
}

// ---- the manager ---------------------------------------------------------------------------------

VideoControlBarManager::VideoControlBarManager(const AppContext &context, QWidget *parent)
    : QWidget(parent), m_context(context)
{
    m_capture = makeButton(textById(Text::Snapshot), "preview/CtrBar_snap", false);
    m_record = makeButton(textById(Text::Record), "preview/CtrBar_record", false);
    m_talk = makeButton(textById(Text::Talk), "preview/CtrBar_talk", true);
    m_zoom = makeButton(textById(Text::DigitalZoom), "preview/CtrBar_zoom", true);
    m_fisheye = makeButton(textById(Text::Fisheye), "preview/CtrBar_fisheye", false);
    m_playback = makeButton(textById(Text::InstantPlayback), "preview/fastplayback", false);
    m_rgb = makeButton(QStringLiteral("RGB"), "preview/CtrBar_color", false);
    m_rgb->setToolTip(textById(Text::ImageSettings));
    m_rgb->setVisible(false);
    // The order matters on a narrow pane: buttons at the end of the list are the first to go
    // behind the "more" button.
    m_bar = new Widget_Video_Controlbar(
        parent, {m_capture, m_record, m_zoom, m_talk, m_fisheye, m_playback, m_rgb}, true);
    m_bar->setObjectName(QStringLiteral("previewControlBar"));
    m_bar->setVisible(false);
    connect(m_bar, &Widget_Video_Controlbar::controlBarWasHiden, this,
            &VideoControlBarManager::doControlBarWasHiden);
    connect(m_bar, &Widget_Video_Controlbar::updateBtnStatus, this,
            &VideoControlBarManager::updateButtonStatus);
    connect(m_capture, &QToolButton::clicked, this, &VideoControlBarManager::OnCaptureBtnClick);
    connect(m_record, &QToolButton::clicked, this, &VideoControlBarManager::OnRecordBtnClick);
    connect(m_talk, &QToolButton::clicked, this, &VideoControlBarManager::OnTalkBtnClick);
    connect(m_zoom, &QToolButton::clicked, this, &VideoControlBarManager::OnZoomBtnClick);
    connect(m_playback, &QToolButton::clicked, this, &VideoControlBarManager::OnPlaybackBtnClick);
    connect(m_fisheye, &QToolButton::clicked, this, &VideoControlBarManager::OnFisheyeBtnClick);
    connect(m_rgb, &QToolButton::clicked, this, &VideoControlBarManager::OnRGBBtnClick);
    // Has no parent, so it is a window of its own and the destructor must delete it.
    m_rgbPanel = new PreviewRgbPanel;
    m_rgbPanel->setAccessibleName(QStringLiteral("rgbPanel"));
    m_rgbPanel->setFixedWidth(230);
    m_rgbPanel->setOffered(0);
    m_rgbPanel->hide();
    connect(m_rgbPanel, &PreviewRgbPanel::refreshRgbRequest, this, &VideoControlBarManager::doRgbRefresh);
    connect(m_rgbPanel, &PreviewRgbPanel::resetRgbRequest, this, &VideoControlBarManager::doRgbResetDefault);
    m_hideDelay.setInterval(300);
    connect(&m_hideDelay, &QTimer::timeout, this, [this] { setBarVisible(false); });
    // Polling covers what the frame's events do not: once the cursor is on the bar or its menu,
    // which are separate windows, leaving them sends the frame no Leave event.
    m_hideCheck.setInterval(400);
    connect(&m_hideCheck, &QTimer::timeout, this, &VideoControlBarManager::hideCheck);
    m_hideCheck.start();
}

VideoControlBarManager::~VideoControlBarManager()
{
    m_hideCheck.stop();
    delete m_rgbPanel;
}

SSToolButton *VideoControlBarManager::makeButton(const QString &tip, const char *sprite, bool checkable)
{
    auto *b = new SSToolButton;
    b->setIconSize(QSize(24, 24));
    b->setObjectName(QStringLiteral("previewCtrBtn"));
    b->setToolTip(tip);
    b->setCheckable(checkable);
    setSprite(b, sprite, checkable ? 7 : 6);
    return b;
}

void VideoControlBarManager::setBarVisible(bool visible)
{
    m_bar->setVisible(visible);
}

QRect VideoControlBarManager::frameRect(const PreviewVideoFrame *frame) const
{
    return QRect(frame->mapToGlobal(QPoint(0, 0)), frame->size());
}

// Clears the bar state of the frame but keeps it as the current one.
void VideoControlBarManager::releaseCurrent()
{
    if (m_current)
        m_current->setBarState(false, kBarHeight);
}

void VideoControlBarManager::hideControlBar()
{
    setBarVisible(false);
    if (m_current && !m_bar->isVisible())
        m_current->setBarState(false, kBarHeight);
}

// Places the bar inside the bottom edge of the frame and returns false if it may not be shown
// there. A frame of 400 by 300 at (100, 200) gets a bar 398 wide at (101, 469), one pixel in from
// the sides and the bottom. The bar has been moved even when the answer is false, so the caller
// has to keep it hidden or hide it.
bool VideoControlBarManager::locateControlBar(PreviewVideoFrame *frame)
{
    if (!frame)
        return false;
    const QPoint g = frame->mapToGlobal(QPoint(0, 0));
    m_bar->setFixedWidth(frame->width() - 2);
    m_bar->move(g.x() + 1, g.y() + frame->height() - kBarHeight - 1);
    qDebug() << "VideoControlBarManager::locateControlBar" << __LINE__ << "w =" << m_bar->width()
             << "h =" << m_bar->height() << "x =" << m_bar->x() << "y =" << m_bar->y();
    // The main window keeps pop-ups off its open alarm panel and its face-alarm strip; a grid in
    // another window (a detached one, the alarm video) has neither.
    KXWindBase *window = KXWindBase::mainWindowBase();
    if (window && frame->window() == window &&
        !window->isPopupPlaceFree(g.y() + frame->height() - kBarHeight, g.x() + frame->width(), kBarHeight))
        return false;
    // Works on m_current, not on the frame passed in, so callers set m_current first.
    updateButtonStatus();
    if (m_bar->isVisible())
        frame->setBarState(true, kBarHeight);
    return true;
}

void VideoControlBarManager::setStaysOnTop(bool on)
{
    // Only noted here; the bar applies it in its resizeEvent(). The timer then hides the bar
    // unless the cursor enters a frame first, which stops it.
    m_bar->staysOnTop = on;
    m_hideDelay.start();
}

void VideoControlBarManager::frameEnter(PreviewVideoFrame *frame)
{
    m_hideDelay.stop();
    // Showing or hiding the bar under the cursor can itself cause Enter and Leave events; the
    // guard keeps them from working on a half-finished change.
    if (m_guard)
        return;
    m_guard = true;
    if (!frame->pane()->isPlaying()) {
        releaseCurrent();
        setBarVisible(false);
    } else if (frameRect(frame).contains(QCursor::pos())) {
        if (m_current && m_current != frame) {
            releaseCurrent();
            setBarVisible(false);
        }
        // Set before locateControlBar(), whose button update reads it.
        m_current = frame;
        if (locateControlBar(frame) && !m_bar->isVisible()) {
            frame->setBarState(true, kBarHeight);
            setBarVisible(true);
        }
    }
    m_guard = false;
}

void VideoControlBarManager::frameLeave(PreviewVideoFrame *frame)
{
    if (m_guard)
        return;
    // Moving onto the bar also sends the frame a Leave, though the cursor is still within its
    // rectangle; the bar stays then. The trimmed edges make a cursor on the outermost pixels count
    // as gone: for x from 100 to 499, only 101 to 497 is inside.
    if (frameRect(frame).adjusted(1, 0, -2, -1).contains(QCursor::pos())) {
        m_current = frame;
        return;
    }
    setBarVisible(false);
    frame->setBarState(false, kBarHeight);
}

// Returns false on each path, so the frames still handle their events themselves. A frame that
// shows instant playback is left alone.
bool VideoControlBarManager::eventFilter(QObject *watched, QEvent *event)
{
    auto *frame = qobject_cast<PreviewVideoFrame *>(watched);
    if (!frame || frame->isInstantPlaybackShown(true))
        return false;
    switch (event->type()) {
        case QEvent::Enter:
            frameEnter(frame);
            break;
        case QEvent::Leave:
            frameLeave(frame);
            break;
        case QEvent::MouseButtonDblClick:
            m_current = frame;
            break;
        case QEvent::Resize:
            // A resize that made room brings the bar back; one that took it away hides it.
            if (m_current && m_current->channel()) {
                // Places the bar for the current frame, whichever frame was resized.
                const bool placed = locateControlBar(m_current);
                if (!placed) {
                    setBarVisible(false);
                } else if (!m_bar->isVisible()) {
                    m_current->setBarState(true, kBarHeight);
                    setBarVisible(true);
                }
            }
            break;
        case QEvent::Hide:
            setBarVisible(false);
            break;
        default:
            break;
    }
    return false;
}

void VideoControlBarManager::hideCheck()
{
    if (m_bar->isHidden() || !m_current)
        return;
    const QPoint cursor = QCursor::pos();
    // The menu hangs below the bar and can reach outside the frame, so it is tested separately.
    if (frameRect(m_current).contains(cursor) ||
        (m_bar->isMenuShown() && m_bar->menuGeometry().contains(cursor)))
        return;
    setBarVisible(false);
    // Must come before the pointer is cleared, or the frame would keep its bar state.
    releaseCurrent();
    m_current = nullptr;
}

// Fits the buttons to the current channel and the user's rights. Capture and record stay visible
// and are greyed without the right, while the others disappear where they do not apply. Without a
// channel nothing changes; without a pane or a device the update stops after the first two
// buttons.
void VideoControlBarManager::updateButtonStatus()
{
    PreviewVideoFrame *f = m_current;
    LiveChannel *ch = f ? f->channel() : nullptr;
    if (!ch)
        return;
    KXCurUserRight *rights = KXCurUserRight::current();
    const RightsChannel rc = ch->rightsChannel();
    m_capture->setVisible(true);
    m_capture->setEnabled(rights && rights->hasCaptureRight(rc));
    m_record->setVisible(true);
    m_record->setEnabled(rights && rights->hasRecordRight(rc));
    PreviewVideo *pane = f->pane();
    DeviceIteminfo *item = ch->device();
    if (!pane || !item)
        return;
    KXDevParamWrap *caps = item->capabilities();
    const bool talk = caps && caps->channelSupportsTalk(ch->channelNo()) &&
                      !m_context.config().editionFlag(EditionFlag::Relay) && !caps->modelFlag3() &&
                      caps->userSetRightBit9();
    m_talk->setVisible(talk);
    // A pane that is talking can always switch talk off; starting needs that no channel talk and
    // no device talk is on.
    m_talk->setEnabled(pane->isTalkOn() || (channelTalkCount() < 1 && !deviceTalkActive()));
    m_talk->setChecked(pane->isTalkOn());
    setSprite(m_record, pane->isRecording() ? "playback/Controlbar_recording" : "playback/Controlbar_record",
              6);
    m_record->setChecked(pane->isRecording());
    m_zoom->setVisible(item->usesOwnPlayer());
    m_zoom->setChecked(pane->isZoomMode());
    const bool fisheye = caps && caps->isFishEyeChannel(ch->channelNo());
    m_fisheye->setVisible(fisheye);
    m_fisheye->setEnabled(fisheye);
    const bool playback = !deviceLoginMode() && !f->isInstantPlaybackShown(false) && rights &&
                          rights->canPlayback(rc) && vendorCapabilities(ch->deviceKind()).remotePlayback;
    m_playback->setVisible(playback);
    m_playback->setEnabled(playback);
    // The picture values of a device whose pane menu offers no picture settings.
    const bool rgb = vendorCapabilities(ch->deviceKind()).paneImagePanel;
    m_rgb->setVisible(rgb);
    m_rgb->setEnabled(rgb);
}

// The panel beside the bar (left of it where the desktop ends), filled with the channel's values
// once the device has told them.
void VideoControlBarManager::OnRGBBtnClick()
{
    PreviewVideoFrame *f = m_current;
    if (!f || !f->channel())
        return;
    const QRect bar = m_bar->geometry();
    int x = bar.x() + bar.width();
    const QRect desktop = m_bar->screen() ? m_bar->screen()->availableGeometry() : QRect();
    // QRect::right() is the last column inside, hence the + 1. On a desktop of 1920, a bar at 1500
    // and 300 wide would put the 230 wide panel at 1800 to 2030, so it goes to 1500 - 230 = 1270.
    // If that falls below 0, the panel starts at the bar's left edge.
    if (desktop.isValid() && desktop.right() + 1 < x + m_rgbPanel->width()) {
        x = bar.x() - m_rgbPanel->width();
        if (x < 0)
            x = bar.x();
    }
    m_rgbPanel->frame = f;
    // Deleting the former object also cuts its connections, so a late answer for another channel
    // cannot fill this panel.
    delete m_imageValues;
    m_imageValues = new PaneImageValues(f->channel(), this);
    connect(m_imageValues, &PaneImageValues::loaded, this, &VideoControlBarManager::showImageValues);
    connect(m_imageValues, &PaneImageValues::saved, this,
            [this] { m_rgbPanel->setInfo(textById(Text::Saved)); });
    connect(m_imageValues, &PaneImageValues::failed, this, [this](bool whileSaving) {
        m_rgbPanel->setInfo(
            textById(whileSaving ? Text::TheChangeCouldNotBeSaved : Text::TheDeviceDidNotAnswerThe));
        // What the camera kept comes back to the panel.
        if (whileSaving && m_imageValues)
            m_imageValues->query();
    });
    m_rgbPanel->setOffered(0);
    // -1 stands for a value not known from the camera. It lies outside 0 to 255, so it never
    // equals a slider's byte.
    for (int &value : m_cameraValues)
        value = -1;
    m_rgbPanel->setRowsEnabled(false);
    m_rgbPanel->setInfo(textById(Text::Ready));
    // The size has to be settled first, because the move lines up the bottom edges by the panel's
    // height.
    m_rgbPanel->adjustSize();
    m_rgbPanel->move(x, bar.y() + bar.height() - m_rgbPanel->height());
    m_rgbPanel->show();
    m_imageValues->query();
    emit setVideoSelRequest(f);
}

// Fills the panel from the camera's answer. A key that is missing leaves its row out: with only
// keys 0 and 2 present, offered is 1 + 4 = 5. The order of kKeys, the panel's Value numbers and
// the arguments of setValues() must agree, since one index serves them all.
void VideoControlBarManager::showImageValues(const QJsonObject &values)
{
    quint8 v[PreviewRgbPanel::ValueCount] = {};
    int offered = 0;
    for (int i = 0; i < PreviewRgbPanel::ValueCount; ++i) {
        const QString key = QLatin1String(PaneImageValues::kKeys[i]);
        if (!values.contains(key))
            continue;
        offered |= 1 << i;
        // Values outside a byte are clamped before the cast, which would otherwise wrap: 300
        // becomes 255, not 44.
        v[i] = quint8(qBound(0, values.value(key).toInt(), 255));
    }
    qDebug() << "vColor" << v[0] << "vBrigthtness" << v[1] << "vContrast" << v[2] << "vSaturation" << v[3]
             << "vSharpness" << v[4];
    // Taken before the rows change, as the move at the end needs the old edge: with bottom 499 and
    // a new height of 200, the top goes to 300.
    const int bottom = m_rgbPanel->geometry().bottom();
    m_rgbPanel->setValues(v[0], v[1], v[2], v[3], v[4]);
    for (int i = 0; i < PreviewRgbPanel::ValueCount; ++i)
        m_cameraValues[i] = (offered & (1 << i)) ? int(v[i]) : -1;
    m_rgbPanel->setOffered(offered);
    m_rgbPanel->setRowsEnabled(offered != 0);
    m_rgbPanel->setInfo(textById(Text::Ready));
    // The panel keeps its bottom beside the bar's.
    m_rgbPanel->move(m_rgbPanel->x(), bottom + 1 - m_rgbPanel->height());
}

// Collects the offered rows, or only those that differ from the camera's last known values. With
// changedOnly it also records them as the camera's: a slider moved from 120 to 130 is returned
// once, and the next call leaves it out. The result must therefore be sent; after a failed save
// the new query sets the record right.
QJsonObject VideoControlBarManager::panelValues(bool changedOnly)
{
    quint8 v[PreviewRgbPanel::ValueCount] = {};
    m_rgbPanel->values(v[0], v[1], v[2], v[3], v[4]);
    QJsonObject values;
    for (int i = 0; i < PreviewRgbPanel::ValueCount; ++i) {
        if (!m_rgbPanel->isOffered(PreviewRgbPanel::Value(i)) ||
            (changedOnly && int(v[i]) == m_cameraValues[i]))
            continue;
        values.insert(QLatin1String(PaneImageValues::kKeys[i]), int(v[i]));
        if (changedOnly)
            m_cameraValues[i] = int(v[i]);
    }
    return values;
}

bool VideoControlBarManager::imageWriteAllowed()
{
    if (!m_imageValues || !m_rgbPanel->frame || !m_rgbPanel->frame->pane())
        return false;
    // Asked before panelValues(), so a refused change is not recorded as the camera's. The query
    // puts the sliders back to what the device has.
    if (!userrights::check(userrights::Feature::Devices)) {
        m_imageValues->query();
        return false;
    }
    m_rgbPanel->setInfo(textById(Text::Saving));
    return true;
}

// A moved slider goes to the device, the value the person changed alone: the others stay as the
// camera has them (a byte sent back for each would move it on a camera of another range); without
// the device right now, the device's values come back.
void VideoControlBarManager::doRgbRefresh()
{
    if (!imageWriteAllowed())
        return;
    const QJsonObject changed = panelValues(true);
    if (!changed.isEmpty())
        m_imageValues->send(changed);
}

void VideoControlBarManager::doRgbResetDefault()
{
    // Hands over each offered value, changed or not, and leaves the record of the camera's values
    // as it is.
    if (imageWriteAllowed())
        m_imageValues->sendDefaults(panelValues(false));
}

void VideoControlBarManager::OnFisheyeBtnClick()
{
    if (m_current && m_current->channel())
        m_current->pane()->openFisheyeDialog();
}

void VideoControlBarManager::OnCaptureBtnClick()
{
    if (!m_current)
        return;
    m_current->capture();
    emit setVideoSelRequest(m_current);
}

void VideoControlBarManager::OnRecordBtnClick()
{
    if (!m_current)
        return;
    m_current->toggleRecord();
    // The record button's picture depends on whether the pane is recording, so it is refreshed
    // right after the switch.
    updateButtonStatus();
    emit setVideoSelRequest(m_current);
}

void VideoControlBarManager::OnZoomBtnClick()
{
    if (m_current && m_current->channel())
        m_current->pane()->switchDigitalZoom();
}

void VideoControlBarManager::OnTalkBtnClick()
{
    if (m_current && m_current->channel())
        m_current->pane()->toggleTalk();
}

void VideoControlBarManager::OnPlaybackBtnClick()
{
    // A running tour refuses instant playback with a notice, before the current frame is looked
    // at.
    if (m_tourRunning) {
        m_context.notices().showNotice(textById(Text::StopTheTourBeforePlayingBack), NoticeKind::Warning);
        return;
    }
    if (!m_current)
        return;
    m_current->startInstantPlayback();
    // The event filter passes over a frame in instant playback, so its Leave would not hide the
    // bar.
    setBarVisible(false);
}

void VideoControlBarManager::OnStopBtnClick()
{
    if (m_current)
        m_current->stopPreview(true);
    setBarVisible(false);
    if (m_current && !m_bar->isVisible())
        m_current->setBarState(false, kBarHeight);
    emit setVideoSelRequest(m_current);
}

// Reached when the bar hid itself after its menu closed; only the frame's bar state is left to
// clear.
void VideoControlBarManager::doControlBarWasHiden()
{
    if (m_current && !m_bar->isVisible())
        m_current->setBarState(false, kBarHeight);
}
