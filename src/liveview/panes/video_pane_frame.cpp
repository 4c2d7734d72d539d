/*
 * Holds one live pane inside a grid cell, lets it give way to an instant playback of the same
 * channel, and turns mouse drags between cells into a request to switch them. The frame keeps its
 * own channel beside the pane's, so the channel survives while the pane is stopped for playback;
 * the stop paths log the closing while that channel is still set. Starting depends on the
 * channel's preview status, and recorded or restored video, snapshots and clips on the rights of
 * the user logged in at that moment. One playback object is shared by the frames of the process,
 * so its parent tells which frame owns it.
 */
#include "liveview/panes/video_pane_frame.h"

#include "app/language_text_table.h"
#include "app/resource_path.h"
#include "app/user_watching.h"
#include "liveview/panes/instant_playback.h"
#include "liveview/panes/live_channel.h"
#include "liveview/panes/live_pane_registry.h"
#include "liveview/panes/video_grid.h"
#include "liveview/panes/video_pane.h"
#include "logs/kx_log.h"
#include "logs/log_query.h"
#include "users/kx_cur_user_right.h"
#include "liveview/panes/pane_drag.h"
#include "widgets/model_msg_helper.h"

#include <QApplication>
#include <QDebug>
#include <QDrag>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>

namespace {

// The QPointer turns null by itself when the playback is deleted, whether by a frame's destructor,
// a new start or Qt's deferred deletion, so callers test it instead of tracking its lifetime.
QPointer<simpPlayback> &theInstantPlayback()
{
    static QPointer<simpPlayback> playback;
    return playback;
}

LogChannel logChannel(const LiveChannel *c)
{
    LogChannel l;
    l.id = c->id();
    l.deviceId = c->deviceId();
    l.name = c->name();
    return l;
}

void logOpen(KXLog &log, const LiveChannel *c)
{
    if (c) {
        const LogChannel l = logChannel(c);
        log.logPreviewOpen(&l);
    }
}

void logClose(KXLog &log, const LiveChannel *c)
{
    if (c) {
        const LogChannel l = logChannel(c);
        log.logPreviewClose(&l);
    }
}

// Preview statuses from which a stream may be started. With another value, such as 3 or 5, the
// pane keeps its channel but neither starts nor logs an opening.
bool restartable(const LiveChannel *c)
{
    const int s = c->previewStatus();
    return s == 1 || s == 2 || s == 4 || s == 6;
}

}  // namespace

// The grid is recognised by the type of the parent; under another parent m_grid is null, and the
// uses of it here test for that first.
PreviewVideoFrame::PreviewVideoFrame(const AppContext &context, QWidget *parent)
    : QFrame(parent), m_context(context), m_grid(qobject_cast<KXVideoScreen *>(parent))
{
    setAcceptDrops(true);
    m_pane = new PreviewVideo(m_context, this, this);
    qDebug() << "start prev:" << static_cast<void *>(m_pane);
    connect(m_pane, &PreviewVideo::videoStatusChanged, this, &PreviewVideoFrame::videoStatusChanged);
    connect(m_pane, &PreviewVideo::ChNStalkStatusChanged, this, &PreviewVideoFrame::ChNStalkStatusChangedreq);
    if (m_grid)
        connect(m_pane, &PreviewVideo::stopAllPreview, m_grid, &KXVideoScreen::stopAllPreviewClicked);
}

PreviewVideoFrame::~PreviewVideoFrame()
{
    // Deleted while the frame is still whole; left to Qt's child cleanup, the playback would go
    // after the frame's own members. The parent test spares a playback that runs in another frame.
    if (theInstantPlayback() && theInstantPlayback()->parent() == this)
        delete theInstantPlayback().data();
}

simpPlayback *PreviewVideoFrame::instantPlayback()
{
    return theInstantPlayback();
}

void PreviewVideoFrame::stopRestoreTimer()
{
    if (m_grid)
        m_grid->stopRestore();
}

void PreviewVideoFrame::placeInside(QWidget *w)
{
    // Leaves one pixel of the frame free on each side: a frame of 400 by 300 gives a child of 398
    // by 298 at (1, 1).
    w->setGeometry(1, 1, width() - 2, height() - 2);
}

void PreviewVideoFrame::setChannel(LiveChannel *channel, bool start)
{
    if (!channel) {
        stopPreview(true);
        return;
    }
    // Choosing the channel that already plays here only sets its status to 2 again, so the picture
    // is not interrupted by a needless reopening.
    if (channel == m_pane->channel() && m_pane->isPlaying()) {
        channel->setPreviewStatus(2, true);
        qDebug() << "opend vido ch:" << channel->name();
        return;
    }
    stopPreview(true);
    // A channel plays in at most one pane of a grid.
    for (PreviewVideo *other : previewPanesOfChannel(channel)) {
        // Pop-up panes have no frame and panes of another grid differ in m_grid, so both go on
        // playing the channel.
        if (other != m_pane && other->frame() && other->frame()->grid() == m_grid)
            other->frame()->stopPreview(true);
    }
    m_pane->setChannel(channel);
    placeInside(m_pane);
    // Must come before resumePreview, which checks the pane's channel but logs the opening with
    // m_channel.
    m_channel = channel;
    if (start)
        resumePreview();
    m_pane->show();
}

void PreviewVideoFrame::stopPreview(bool forget)
{
    stopRestoreTimer();
    if (m_pane->channel() && m_channel) {
        m_pane->stopPreview();
        // Logged before the channel is forgotten, since logClose skips null; the signal follows
        // last, so with forget set its receivers already find the frame without a channel.
        logClose(m_context.log(), m_channel);
        if (forget)
            m_channel = nullptr;
        emit previewStoped(this);
    } else if (forget) {
        m_channel = nullptr;
    }
}

void PreviewVideoFrame::resumePreview()
{
    LiveChannel *c = m_pane->channel();
    if (c && restartable(c)) {
        m_pane->startPreview();
        logOpen(m_context.log(), m_channel);
    }
}

// True asks for the playback right, false for the live view right. Without a logged-in user or a
// channel the answer is no.
bool PreviewVideoFrame::holdsChannelRight(bool playback) const
{
    KXCurUserRight *rights = KXCurUserRight::current();
    if (!rights || !m_channel)
        return false;
    const RightsChannel c = m_channel->rightsChannel();
    return playback ? rights->canPlayback(c) : rights->canLiveView(c);
}

void PreviewVideoFrame::startInstantPlayback()
{
    stopRestoreTimer();
    if (!m_channel)
        return;
    // The bar offers the button by the rights it saw when it showed; the user may have changed since.
    if (!holdsChannelRight(true)) {
        m_context.notices().showNotice(textById(Text::YouDoNotHaveThePlayback), NoticeKind::Warning);
        return;
    }
    // Only the stream ends here; m_channel stays set, because the record search below and the
    // later return to live video both need it.
    if (m_pane->channel()) {
        // Closing reads the last picture's time, where the playback ends.
        m_pane->stopPreview();
        logClose(m_context.log(), m_channel);
        emit previewStoped(this);
    }
    // The current time stands in when the pane has no readable picture time. With a last picture
    // at 10:30:00 the search runs from 10:20:00 to 10:30:00, 600000 ms being ten minutes.
    QDateTime base = QDateTime::currentDateTime();
    const QDateTime osdTime =
        QDateTime::fromString(m_pane->lastOsdTime(), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    if (osdTime.isValid())
        base = osdTime;
    m_pane->hide();
    // Also removes a playback that an earlier return to live video merely hid, or one that belongs
    // to another frame.
    delete theInstantPlayback().data();
    auto *playback = new simpPlayback(m_context.notices(), this);
    theInstantPlayback() = playback;
    connect(playback, &simpPlayback::restorePreviewSig, this, &PreviewVideoFrame::restorePreviewSlot);
    // The playback is the outgoing user's: a switch of the user asks about it and ends it.
    const QPointer<simpPlayback> watched(playback);
    userwatching::add(
        playback, [watched] { return watched && !watched->isHidden() && watched->isActiveFor(nullptr); },
        [this, watched] {
            if (watched && watched->parent() == this)
                endInstantPlayback();
        });
    placeInside(playback);
    playback->show();
    playback->searchAndPlay(this, m_channel, base.addMSecs(-600000), base);
}

// Ends the playback without going back to live video: the pane is shown again but not started,
// unlike in restorePreviewSlot. Does nothing if the playback belongs to another frame.
void PreviewVideoFrame::endInstantPlayback()
{
    simpPlayback *playback = theInstantPlayback();
    if (!playback || playback->parent() != this)
        return;
    playback->stopSearch();
    playback->stopPlayback();
    playback->hide();
    playback->deleteLater();
    // The pane forgets the channel, as the live panes of the outgoing user do.
    m_channel = nullptr;
    placeInside(m_pane);
    m_pane->show();
    emit videoStatusChanged();
}

void PreviewVideoFrame::restorePreviewSlot()
{
    // The playback itself sends the signal that leads here, so it is hidden and not deleted, which
    // would destroy the sender during its own signal. The next start or the owning frame's
    // destructor deletes it.
    if (simpPlayback *playback = theInstantPlayback()) {
        // Return ends the record search too: its last result must not start the hidden pane.
        playback->stopSearch();
        playback->stopPlayback();
        playback->hide();
    }
    if (m_channel && !holdsChannelRight(false)) {
        // Live video again is the live view right's, checked for the user logged in now.
        m_channel = nullptr;
        placeInside(m_pane);
        m_pane->show();
        m_context.notices().showNotice(textById(Text::YouDoNotHavePermissionFor), NoticeKind::Warning);
    } else if (m_channel) {
        m_pane->setChannel(m_channel);
        placeInside(m_pane);
        m_pane->show();
        if (restartable(m_channel)) {
            m_pane->startPreview();
            logOpen(m_context.log(), m_channel);
        }
    }
    if (m_grid)
        m_grid->setSelectedVideo(this);
}

bool PreviewVideoFrame::hasChannelRight(int right) const
{
    KXCurUserRight *rights = KXCurUserRight::current();
    if (!rights || !m_channel)
        return false;
    const RightsChannel c = m_channel->rightsChannel();
    // A value other than Capture is answered with the record right.
    return right == KXChannelRight::Capture ? rights->hasCaptureRight(c) : rights->hasRecordRight(c);
}

void PreviewVideoFrame::capture()
{
    // A pane that is not playing ignores the request silently; the notice is kept for a missing
    // right.
    if (!m_pane->isPlaying())
        return;
    if (hasChannelRight(KXChannelRight::Capture))
        m_pane->capturePicture();
    else
        m_context.notices().showNotice(textById(Text::YouDoNotHavePermissionFor), NoticeKind::Warning);
}

void PreviewVideoFrame::toggleRecord()
{
    if (!m_pane->isPlaying())
        return;
    if (hasChannelRight(KXChannelRight::Record))
        m_pane->toggleLocalRecord();
    else
        m_context.notices().showNotice(textById(Text::YouDoNotHavePermissionFor), NoticeKind::Warning);
}

void PreviewVideoFrame::setSound(bool on)
{
    m_pane->setSound(on);
}

void PreviewVideoFrame::setVolume(int value)
{
    if (m_pane->isPlaying())
        m_pane->setVolume(value);
}

void PreviewVideoFrame::setRenderProportion(int proportion)
{
    if (m_pane->isPlaying())
        m_pane->setRenderProportion(proportion);
}

void PreviewVideoFrame::setBarState(bool covered, int height)
{
    m_barCovers = covered;
    m_barHeight = height;
}

bool PreviewVideoFrame::isInstantPlaybackShown(bool thisFrameOnly) const
{
    simpPlayback *p = theInstantPlayback();
    return p && p->isActiveFor(thisFrameOnly ? this : nullptr);
}

void PreviewVideoFrame::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // Start point from which mouseMoveEvent measures whether the pointer has moved far enough for
    // a drag.
    m_pressPos = event->pos();
    event->accept();
}

void PreviewVideoFrame::mouseReleaseEvent(QMouseEvent *event)
{
    event->setAccepted(event->button() == Qt::LeftButton);
}

void PreviewVideoFrame::mouseMoveEvent(QMouseEvent *event)
{
    // In zoom mode no pane drag begins, so dragging out a zoom area cannot move the pane.
    if (!m_channel || m_pane->isZoomMode())
        return;
    if (!(event->buttons() & Qt::LeftButton) || !leftPressed) {
        event->ignore();
        return;
    }
    // Horizontal and vertical travel are added: with a start distance of 10, a move by (6, 5)
    // counts 11 and starts the drag, while (4, 3) counts 7 and does not.
    if ((event->pos() - m_pressPos).manhattanLength() >= QApplication::startDragDistance()) {
        auto *data = new QMimeData;
        // The drag carries the serial, not a pointer: serials are never reused, so a pane
        // destroyed during the drag cannot be mistaken for another.
        data->setData(QString::fromLatin1(PaneDrag::kMimeType), PaneDrag::encode(m_pane->serial()));
        auto *drag = new QDrag(this);
        drag->setMimeData(data);
        const QPixmap icon(pngResourcePath(QStringLiteral("model/ch_online"), true, QStringLiteral(".svg")));
        if (!icon.isNull()) {
            drag->setPixmap(icon.scaledToHeight(20));
            drag->setHotSpot(QPoint(20, 13));
        }
        // Cleared before exec, which runs its own event loop until the drop, so that further moves
        // of the same press do not start a second drag.
        leftPressed = false;
        drag->exec(Qt::MoveAction);
    }
    event->accept();
}

void PreviewVideoFrame::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    // Asks for this frame's playback only; otherwise resizing one frame would move the playback of
    // another.
    if (isInstantPlaybackShown(true))
        placeInside(theInstantPlayback());
    placeInside(m_pane);
}

// The dragged pane's frame, when the drop comes from a frame of this process and names a live pane.
PreviewVideoFrame *PreviewVideoFrame::draggedFrame(const QDropEvent *event) const
{
    if (!PaneDrag::isPaneSource(event->source()) || !event->mimeData())
        return nullptr;
    quint64 serial = 0;
    if (!PaneDrag::decode(event->mimeData()->data(QString::fromLatin1(PaneDrag::kMimeType)), &serial))
        return nullptr;
    PreviewVideo *pane = PreviewVideo::bySerial(serial);
    // A pop-up pane has no frame, so it yields null and is refused like a foreign drag.
    return pane ? pane->frame() : nullptr;
}

void PreviewVideoFrame::dragEnterEvent(QDragEnterEvent *event)
{
    if (draggedFrame(event)) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void PreviewVideoFrame::dropEvent(QDropEvent *event)
{
    // Looked up again at the drop, because the pane accepted on entering may be gone by now.
    PreviewVideoFrame *source = draggedFrame(event);
    if (!source) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
    // A drop on its own frame is accepted but changes nothing. For two different frames the
    // exchange is left to the receiver of the signal.
    if (source != this)
        emit switchVideoFrame(source, this);
}
