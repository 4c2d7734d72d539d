/*
 * Lays a run of frames, starting at m_pageStart, into the current layout and decides which frame a
 * channel goes to. Code that changes page, enlarges a pane or restores saved state sets
 * m_pageStart, and for enlarging m_currentLayout, before calling showScreenPage, which rebuilds
 * the Qt layout and then calls updatePageInfo. That method can itself turn the page back, so
 * showScreenPage and setSelectedVideo must tolerate being re-entered. A frame keeps its index in
 * m_frames whatever page is shown, until two frames are swapped; saved state relies on that index.
 * Two timers do delayed work: one retries saved channels, the other clears pane overlays one by
 * one.
 */
#include "liveview/panes/video_grid.h"

#include "app/language_text_table.h"
#include "app/model_app_config.h"
#include "face/requests/face_operate_obj.h"
#include "face/strip/kx_face_alarm_report.h"
#include "liveview/panes/grid_layout.h"
#include "liveview/panes/live_channel.h"
#include "liveview/panes/live_pane_registry.h"
#include "liveview/panes/video_control_bar.h"
#include "liveview/panes/video_pane.h"
#include "liveview/panes/video_pane_frame.h"
#include "users/kx_cur_user_right.h"
#include "widgets/model_msg_helper.h"
#include "device/vendor_switch.h"

#include <QApplication>
#include <QDebug>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QStackedWidget>

namespace {

// The leading dot limits the rule to PreviewVideoFrame itself, not its subclasses. This border and
// the plain one are both 1px, so moving the selection does not change the space left inside a
// pane.
const char kSelectedSheet[] = ".PreviewVideoFrame { border:1px solid #ffd237; }";
const char kPlainSheet[] = ".PreviewVideoFrame { border: 1px solid rgb(245, 247, 248); }";
// Used for the pane that loses the selection when no other pane takes it, see
// setSelectedVideo(nullptr).
const char kClearedSheet[] = "PreviewVideoFrame {border: 2px solid rgb(245, 247, 248);}";

}  // namespace

KXVideoScreen::KXVideoScreen(const AppContext &context, KXVideoScreenLayoutManager &layouts, QWidget *parent)
    : QWidget(parent), m_context(context), m_layouts(&layouts)
{
    // Without tracking, move events arrive only while a button is down, and mouseMoveEvent could
    // not notice a pointer resting at the right edge.
    setAttribute(Qt::WA_MouseTracking);
    setAutoFillBackground(true);
    QPalette p = palette();
    // The same colour as the border in kPlainSheet, so the borders of unselected panes blend into
    // the background.
    p.setBrush(QPalette::All, QPalette::Window, QColor(245, 247, 248));
    setPalette(p);
    setAcceptDrops(true);
    // Enlarging is recognised by comparing layout pointers, so this must be the very object a user
    // gets when choosing the one-pane layout from the same table.
    m_singleLayout = m_layouts->layoutAt(KXVideoScreenLayoutManager::kSinglePane);
    // The bar has to exist before the first frame, because createVideoFrame connects each frame to
    // it and installs it as an event filter.
    m_bar = new VideoControlBarManager(m_context, this);
    m_bar->setScreen(this);
    connect(m_bar, &VideoControlBarManager::setVideoSelRequest, this, &KXVideoScreen::setSelectedVideo);
    connect(&m_restoreTimer, &QTimer::timeout, this, &KXVideoScreen::doRestorePreview);
    // The timer is single-shot and re-armed by its own handler, so each tick handles one pane.
    // With 4 frames, panes 0 to 3 are cleared at about 500, 1000, 1500 and 2000 ms, and
    // sendHideFinished follows in the fourth tick. With no frames it is sent at the first tick.
    m_overlayTimer.setSingleShot(true);
    m_overlayTimer.setInterval(500);
    connect(&m_overlayTimer, &QTimer::timeout, this, [this] {
        if (m_overlayCounter < m_frames.size())
            m_frames.at(m_overlayCounter)->pane()->removeOverlayPictures();
        if (++m_overlayCounter < m_frames.size()) {
            m_overlayTimer.start();
            return;
        }
        m_overlayCounter = 0;
        emit sendHideFinished();
    });
    buildMenu();
    // showScreenPage, resizeEvent and the full-screen switch use the strip without asking whether
    // it exists, so it is made here once and only shown or hidden later.
    m_faceStrip = new KXFaceAlarmReport(m_context, this);
    m_faceStrip->hide();
    connect(m_faceStrip, &KXFaceAlarmReport::Adjustlayout, this, &KXVideoScreen::AdjustFaceLayout);
    connect(m_faceStrip, &KXFaceAlarmReport::HideFaceReport, this, [this] {
        if (m_fullScreen)
            m_faceStrip->hide();
    });
}

// Panes stop before their frames go, while the grid still exists.
KXVideoScreen::~KXVideoScreen()
{
    m_restoreTimer.stop();
    for (PreviewVideoFrame *f : m_frames)
        f->pane()->stopPreview();
}

// Appends a new unselected frame to m_frames, so its index is the old list size. With forBuild the
// frame is meant for the page being laid out: it starts hidden until showScreenPage has placed it,
// and its stop and 4K signals are connected to the grid.
PreviewVideoFrame *KXVideoScreen::createVideoFrame(bool forBuild)
{
    auto *frame = new PreviewVideoFrame(m_context, this);
    frame->pane()->setGrid(this);
    connect(frame, &PreviewVideoFrame::videoStatusChanged, m_bar,
            &VideoControlBarManager::updateButtonStatus);
    connect(frame, &PreviewVideoFrame::switchVideoFrame, this, &KXVideoScreen::doSwitchVideoFrame);
    connect(frame, &PreviewVideoFrame::ChNStalkStatusChangedreq, this, &KXVideoScreen::updateDevStalkStatus);
    frame->installEventFilter(m_bar);
    // Qt calls the filter installed last first, so the grid sees a frame's events before the
    // control bar does.
    frame->installEventFilter(this);
    m_frames << frame;
    if (forBuild) {
        frame->hide();
        connect(frame, &PreviewVideoFrame::previewStoped, this, &KXVideoScreen::doPreviewStoped);
        connect(frame, &PreviewVideoFrame::switchCh4kResolutionreq, this, &KXVideoScreen::updata4kStreamType);
    }
    markSelected(frame, false);
    return frame;
}

// Never less than 1, even before a layout is set, because the page arithmetic divides by it. While
// a pane is enlarged this is the count of the one-pane layout, not of the user's.
int KXVideoScreen::paneCount() const
{
    return m_currentLayout ? qMax(1, int(m_currentLayout->paneCount())) : 1;
}

void KXVideoScreen::setScreenLayout(KXVideoScreenLayout *layout)
{
    if (!layout)
        return;
    // Setting both pointers also ends an enlargement, since isEnlarged only compares them.
    m_userLayout = m_currentLayout = layout;
    m_pageStart = 0;
    showScreenPage(0);
    if (!m_frames.isEmpty() && m_selected && !m_selected->isVisible())
        setSelectedVideo(m_frames.first());
}

// Rebuilds the layout with the frames from index begin on and returns the index after the last one
// placed. With 4 panes and begin 8 it grows the list to 12 frames if needed and returns 12. It
// does not store begin, so callers set m_pageStart themselves, and they do so first because
// updatePageInfo reads it.
int KXVideoScreen::showScreenPage(int begin)
{
    if (!m_currentLayout)
        return begin;
    for (PreviewVideoFrame *f : m_frames)
        f->hide();
    // A widget takes a new layout only when it has none, so the old one must go before setLayout.
    // Deleting a layout leaves the widgets it managed alive, and the frames can be placed again.
    delete m_outer;
    m_outer = new QHBoxLayout;
    m_outer->setContentsMargins(1, 1, 1, 1);
    m_outer->setSpacing(0);
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(0);
    int next = begin;
    for (const GridPane &p : m_currentLayout->panes()) {
        while (m_frames.size() <= next)
            createVideoFrame(true);
        grid->addWidget(m_frames.at(next), p.row, p.column, p.rowSpan, p.columnSpan);
        ++next;
    }
    for (int r = 0; r < m_currentLayout->rows(); ++r)
        grid->setRowStretch(r, 1);
    for (int c = 0; c < m_currentLayout->cols(); ++c)
        grid->setColumnStretch(c, 1);
    m_outer->addLayout(grid);
    // isHidden reports the strip's own state even while the whole grid is not on screen; isVisible
    // would be false then and a docked strip would be left out.
    if (!m_faceStrip->isHidden() && m_faceStrip->isFixed())
        m_outer->addWidget(m_faceStrip);
    else
        placeFaceStrip();
    setLayout(m_outer);
    updatePageInfo();
    for (int i = begin; i < next; ++i)
        m_frames.at(i)->show();
    return next;
}

void KXVideoScreen::gotoScreenPage(int page)
{
    m_pageStart = page * paneCount();
    showScreenPage(m_pageStart);
}

// A frame not in the list has index -1, which integer division turns into page 0 for two or more
// panes but into -1 for one. Frame 6 with 4 panes is on page 1.
int KXVideoScreen::pageOfFrame(PreviewVideoFrame *frame) const
{
    return int(m_frames.indexOf(frame)) / paneCount();
}

// The answer is 0 both when only the first pane has a channel and when none has, so there is
// always at least one page to show.
int KXVideoScreen::lastOpenedIndex() const
{
    for (int i = m_frames.size() - 1; i >= 0; --i) {
        if (m_frames.at(i)->channel())
            return i;
    }
    return 0;
}

void KXVideoScreen::updatePageInfo()
{
    const int n = paneCount();
    const int last = lastOpenedIndex();
    // When the panes of this page and later ones have lost their channels, go back to the last
    // page in use: with 4 panes, page start 8 and last channel at 5, the start becomes 4. The new
    // start is never above last, which keeps this from repeating. An enlarged pane stays put even
    // when its channel is gone.
    if (last < m_pageStart && !isEnlarged()) {
        m_pageStart = (last / n) * n;
        showScreenPage(m_pageStart);
        if (last < m_frames.size())
            setSelectedVideo(m_frames.at(last));
        return;
    }
    // The page is counted from 0 but the second value is a number of pages: start 4, 4 panes and
    // last channel at 9 give 1 and 3.
    emit updatePageInfoRequest(m_pageStart / n, last / n + 1);
}

void KXVideoScreen::nextScreenPage()
{
    m_menu->hide();
    m_pageStart += paneCount();
    // Wraps to the first page. With 4 panes and the last channel at 5 the starts go 0, 4, 0.
    if (m_pageStart > lastOpenedIndex())
        m_pageStart = 0;
    showScreenPage(m_pageStart);
    if (!(m_selected && m_selected->isVisible()) && m_pageStart < m_frames.size())
        setSelectedVideo(m_frames.at(m_pageStart));
}

void KXVideoScreen::lastScreenPage()
{
    m_menu->hide();
    const int n = paneCount();
    m_pageStart -= n;
    // Going back from the first page wraps to the last page that holds a channel, for example (5 /
    // 4) * 4 = 4.
    if (m_pageStart < 0)
        m_pageStart = (lastOpenedIndex() / n) * n;
    showScreenPage(m_pageStart);
    if (!(m_selected && m_selected->isVisible()) && m_pageStart < m_frames.size())
        setSelectedVideo(m_frames.at(m_pageStart));
}

// A given sheet wins over the selected flag.
void KXVideoScreen::markSelected(PreviewVideoFrame *frame, bool selected, const char *sheet)
{
    frame->setStyleSheet(QString::fromLatin1(sheet ? sheet : selected ? kSelectedSheet : kPlainSheet));
}

void KXVideoScreen::setSelectedVideo(PreviewVideoFrame *vf)
{
    // Selecting the same pane again still informs the tree and the listeners, since its channel
    // may have changed meanwhile, but leaves border, sound and page alone.
    if (vf && vf == m_selected) {
        syncGroupTree();
        emit curVideoStatusChanged(vf);
        return;
    }
    if (m_selected) {
        markSelected(m_selected, false, vf ? nullptr : kClearedSheet);
        m_selected->setSound(false);
    }
    // Stored before the signals and updatePageInfo, because these can read the selection or come
    // back into this method.
    m_selected = vf;
    syncGroupTree();
    emit curVideoStatusChanged(vf);
    updatePageInfo();
    if (!vf)
        return;
    markSelected(vf, true);
    // A selected pane from another page brings its page up. With 4 panes, frame 6 gives page start
    // 4. This is skipped while a pane is enlarged, where the page start is the enlarged pane's
    // index.
    if (!vf->isVisible() && !isEnlarged() && m_frames.contains(vf)) {
        m_pageStart = pageOfFrame(vf) * paneCount();
        showScreenPage(m_pageStart);
    }
}

void KXVideoScreen::syncGroupTree()
{
    if (!m_selected)
        return;
    LiveChannel *c = m_selected->channel();
    // In device-login mode an empty pane sends nothing; in account mode it sends -1 instead of an
    // id.
    if (deviceLoginMode()) {
        if (c)
            emit syncChannelReq(c->channelNo());
    } else {
        emit syncGroupTreeRequest(c ? c->id() : -1);
    }
}

// Also false for a null channel and when there are no current user rights.
bool KXVideoScreen::canLiveView(const LiveChannel *channel) const
{
    KXCurUserRight *rights = KXCurUserRight::current();
    return channel && rights && rights->canLiveView(channel->rightsChannel());
}

void KXVideoScreen::chooseStreamForAccountMode(LiveChannel *channel) const
{
    // Choice 1 needs both the device kind's default and the user's setting; otherwise the choice
    // is 0.
    const bool sub = vendorCapabilities(channel->deviceKind()).defaultSubStream &&
                     m_context.config().readIntSetting(AppSetting::LiveDefaultStream) == 1;
    channel->setStreamChoice(sub ? 1 : 0);
}

void KXVideoScreen::openChannel(LiveChannel *ch)
{
    if (!ch)
        return;
    if (deviceLoginMode())
        ch->setStreamChoice(deviceLoginStreamType());
    else
        chooseStreamForAccountMode(ch);
    if (!canLiveView(ch)) {
        m_context.notices().showNotice(textById(Text::YouDoNotHavePermissionFor), NoticeKind::Warning);
        return;
    }
    if (PreviewStatus::isOffline(ch->previewStatus())) {
        m_context.notices().showNotice(textById(Text::TheChannelIsOffline), NoticeKind::Warning);
        return;
    }
    if (m_frames.isEmpty())
        return;
    // The selected pane takes the channel even if it already has one. With no selection the first
    // empty pane does, counted from frame 0. If there are just 4 frames and all are taken, i ends
    // at 4 and the last frame, 3, is used.
    if (m_selected) {
        m_selected->setChannel(ch, true);
    } else {
        int i = 0;
        while (i < paneCount() && i < m_frames.size() && m_frames.at(i)->channel())
            ++i;
        const int target = i < m_frames.size() ? i : m_frames.size() - 1;
        m_frames.at(target)->setChannel(ch, true);
        setSelectedVideo(m_frames.at(target));
    }
    syncGroupTree();
    updatePageInfo();
}

// Puts the channels into empty panes from the first frame on and leaves occupied panes alone.
// Channels already playing in this grid are skipped. It does not ask for rights or online state,
// so the caller filters the list first, as openGroupChannels does.
void KXVideoScreen::openChannels(const QList<LiveChannel *> &chs, int widgetNum, bool bSend)
{
    if (m_frames.isEmpty())
        return;
    const bool small = deviceLoginMode() || m_context.config().editionFlag(EditionFlag::Relay);
    const int limit = small ? 64 : 128;
    auto playsHere = [this](LiveChannel *c) {
        for (PreviewVideo *p : previewPanesOfChannel(c)) {
            if (p->grid() == this)
                return true;
        }
        return false;
    };
    int j = 0;
    int k = 0;
    while (j < chs.size() && k < m_frames.size()) {
        while (j < chs.size() && playsHere(chs.at(j)))
            ++j;
        if (j >= chs.size())
            break;
        while (k < m_frames.size() && m_frames.at(k)->channel())
            ++k;
        if (k >= limit)
            break;
        // k is then exactly the size of the list, so the one new frame gets index k and the loop
        // condition still holds for the next channel.
        if (k >= m_frames.size())
            createVideoFrame(false);
        m_frames.at(k)->setChannel(chs.at(j), true);
        ++j;
    }
    updatePageInfo();
    int n = 0;
    for (PreviewVideoFrame *f : m_frames)
        n += f->channel() ? 1 : 0;
    KXVideoScreenLayoutManager *layouts = m_layouts;
    // A valid widgetNum asks for that layout's pane count; otherwise, as with the default -1, the
    // number of occupied panes on all pages is sent.
    if (widgetNum >= 0 && widgetNum < layouts->layoutCount())
        n = int(layouts->layoutAt(widgetNum)->paneCount());
    if (bSend)
        emit ChangeScreenLayoutRequest(n);
}

void KXVideoScreen::openGroupChannels(const QList<LiveChannel *> &channels)
{
    // Otherwise a later tick of the restore timer could put saved channels over the ones opened
    // now.
    stopRestore();
    QList<LiveChannel *> taken;
    int offline = 0;
    int denied = 0;
    QString lastRefused;
    for (LiveChannel *c : channels) {
        if (!c) {
            // An entry without a channel counts as offline and leaves lastRefused untouched.
            ++offline;
            continue;
        }
        if (deviceLoginMode())
            c->setStreamChoice(deviceLoginStreamType());
        else
            chooseStreamForAccountMode(c);
        if (PreviewStatus::isOffline(c->previewStatus())) {
            ++offline;
            lastRefused = c->name();
        } else if (!canLiveView(c)) {
            ++denied;
            lastRefused = c->name();
        } else {
            taken << c;
        }
    }
    if (offline + denied > 0) {
        // One common reason is named when there is one, else the combined text: 2 offline and 1
        // denied give OfflineOrNoPermission. The channel's name appears only when exactly one was
        // refused.
        const Text::Id reason = denied == 0    ? Text::Offline
                                : offline == 0 ? Text::YouDoNotHavePermissionFor
                                               : Text::OfflineOrNoPermission;
        QString text = offline + denied == 1
                           ? textById(Text::ChannelNotOpened) + lastRefused + QStringLiteral(" ")
                           : textById(Text::SomeChannelsWereNotOpened);
        // The reasons in brackets follow the words; the permission text is a sentence of its own.
        if (offline + denied > 1 && reason == Text::YouDoNotHavePermissionFor)
            text += QStringLiteral(". ");
        text += textById(reason);
        m_context.notices().showNotice(text, NoticeKind::Warning);
    }
    openChannels(taken);
}

void KXVideoScreen::maxmizeOrRestoreVideo(bool)
{
    if (!m_selected || m_userLayout == m_singleLayout)
        return;
    if (!isEnlarged()) {
        if (!m_selected->channel())
            return;
        // The layout is switched before the page is shown, so that paneCount is 1 and
        // updatePageInfo already sees an enlarged grid. The page start becomes the pane's own
        // index.
        m_currentLayout = m_singleLayout;
        m_pageStart = m_frames.indexOf(m_selected);
        showScreenPage(m_pageStart);
        m_selected->pane()->switchStream(0);
        emit updateStreamBtnStatusReq(true);
    } else {
        // The user's layout has to be back before the page is worked out, as paneCount depends on
        // it: frame 6 returns to page start 4 in a 4-pane layout.
        m_currentLayout = m_userLayout;
        m_selected->pane()->switchStream(1);
        m_pageStart = pageOfFrame(m_selected) * paneCount();
        showScreenPage(m_pageStart);
        emit updateStreamBtnStatusReq(false);
    }
    emit curVideoStatusChanged(m_selected);
    m_bar->updateButtonStatus();
}

void KXVideoScreen::doSwitchVideoFrame(PreviewVideoFrame *a, PreviewVideoFrame *b)
{
    if (m_fullScreen || !a || !b)
        return;
    // Within one grid the frames trade places in the list and keep their channels, so nothing has
    // to be reopened.
    if (a->grid() == b->grid() && a->grid() == this) {
        const int ia = m_frames.indexOf(a);
        const int ib = m_frames.indexOf(b);
        if (ia < 0 || ib < 0)
            return;
        m_frames.swapItemsAt(ia, ib);
        showScreenPage(m_pageStart);
        return;
    }
    // Between grids the channels move instead. Both are read first, because emptying a loses its
    // channel, and a is emptied before b takes over so that the channel is not held by both panes.
    LiveChannel *ca = a->channel();
    LiveChannel *cb = b->channel();
    a->setChannel(nullptr, false);
    b->setChannel(ca, true);
    a->setChannel(cb, true);
    if (a->grid())
        a->grid()->controlBarManager()->hideControlBar();
}

void KXVideoScreen::dofullOrRestoreScreen()
{
    m_menu->hide();
    // Remembered on the first switch, because in full screen the grid has no parent from which to
    // find its way back.
    if (!m_parentStack)
        m_parentStack = qobject_cast<QStackedWidget *>(parentWidget());
    if (!m_parentStack)
        return;
    QWidget *window = m_parentStack->window();
    if (!m_fullScreen) {
        // removeWidget only takes the grid out of the stack and leaves its parent set, so
        // setParent is needed to make it a window of its own.
        m_parentStack->removeWidget(this);
        setParent(nullptr);
        setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        // The screen of the main window is read before that window is hidden, so the grid fills
        // the monitor the user was looking at.
        QScreen *screen = window ? window->screen() : QApplication::primaryScreen();
        setGeometry(screen ? screen->geometry() : QRect(0, 0, 800, 600));
        if (window)
            window->hide();
        showFullScreen();
        activateWindow();
        raise();
        setFocus(Qt::OtherFocusReason);
        m_fullScreen = true;
        // The application's filters see every move of the pointer, whichever widget lies under it.
        qApp->installEventFilter(this);
    } else {
        qApp->removeEventFilter(this);
        // Drops the frameless top-level flags before the stack takes the grid back as a child.
        setWindowFlags(Qt::SubWindow);
        m_parentStack->addWidget(this);
        m_parentStack->setCurrentWidget(this);
        if (window)
            window->show();
        m_fullScreen = false;
        showNormal();
        emit UpdataStrip(m_faceStrip->isHidden());
    }
    // resizeEvent leaves the strip alone in full screen, so a floating strip is moved to the new
    // right edge here.
    if (!m_faceStrip->isFixed())
        placeFaceStrip();
}

void KXVideoScreen::stopAllPreview()
{
    for (PreviewVideoFrame *f : m_frames) {
        if (!f->channel())
            continue;
        if (deviceLoginMode())
            f->pane()->videoLostForVideoScreen(true);
        else
            f->stopPreview(true);
    }
    m_bar->hideControlBar();
    updatePageInfo();
}

void KXVideoScreen::doPreviewStoped(PreviewVideoFrame *frame)
{
    updatePageInfo();
    syncGroupTree();
    if (frame == m_selected)
        emit curVideoStatusChanged(m_selected);
}

void KXVideoScreen::OnSwitchVideoScale(int index)
{
    for (PreviewVideoFrame *f : m_frames) {
        if (f->channel())
            f->setRenderProportion(index);
    }
}

// Switches only the panes of the shown page that have a channel, but returns the layout's pane
// count, not the number switched.
int KXVideoScreen::setPageStreamType(int streamType)
{
    const int n = paneCount();
    for (int i = 0; i < n && m_pageStart + i < m_frames.size(); ++i) {
        PreviewVideoFrame *f = m_frames.at(m_pageStart + i);
        if (f->channel())
            f->pane()->switchStream(streamType);
    }
    return n;
}

void KXVideoScreen::stopRestore()
{
    m_restoreTimer.stop();
}

void KXVideoScreen::saveScreenStatus(MainviewStatus &status) const
{
    status.isFullScreen = m_fullScreen;
    // While a pane is enlarged this is that pane's index, which doRestorePreview uses to find the
    // pane to enlarge again.
    status.screenBeginIndex = m_pageStart;
    status.isScreenEnlarge = m_userLayout != m_singleLayout && m_currentLayout == m_singleLayout ? 1 : 0;
    status.streams.clear();
    for (int i = 0; i < m_frames.size(); ++i) {
        PreviewVideoFrame *f = m_frames.at(i);
        if (!f->channel())
            continue;
        StreamStatus s;
        s.groupChannelID = f->channel()->id();
        // The index counts over all pages and empty panes are left out, so channels in panes 0 and
        // 5 give two entries with 0 and 5 and the gap survives a restore.
        s.videoIndex = i;
        s.isCurSelected = f == m_selected ? 1 : 0;
        s.isSoundOn = f->pane()->isSoundOn() ? 1 : 0;
        status.streams << s;
    }
}

void KXVideoScreen::restoreScreenStatus(const MainviewStatus &status)
{
    if (!m_context.config().readBoolSetting(AppSetting::LiveViewStatus))
        return;
    m_saved = status;
    m_restoreUser = KXCurUserRight::current();
    // The timer repeats every 600 ms until doRestorePreview or stopRestore ends it.
    m_restoreTimer.start(600);
}

// Returns 1 when the channel was given to its pane, 0 when it should be tried again later and -1
// when it cannot be opened now. doRestorePreview adds these values up.
int KXVideoScreen::openChannelInVideo(const StreamStatus &stream)
{
    const QList<LiveChannel *> found = lookup(kChannelItem, stream.groupChannelID);
    LiveChannel *ch = found.isEmpty() ? nullptr : found.first();
    if (!ch) {
        qDebug() << "KXVideoScreen:openChannelInVideo: ch == NULL";
        return -1;
    }
    // The bound also limits how many frames the loop below can create for a saved index.
    if (!ch->device() || stream.videoIndex < 0 || stream.videoIndex >= 128)
        return -1;
    while (m_frames.size() <= stream.videoIndex)
        createVideoFrame(false);
    if (ch->previewStatus() == 0 || ch->previewStatus() == 6)
        return 0;
    if (!canLiveView(ch))
        return -1;
    PreviewVideoFrame *f = m_frames.at(stream.videoIndex);
    f->setChannel(ch, true);
    if (stream.isSoundOn)
        f->setSound(true);
    if (stream.isCurSelected)
        setSelectedVideo(f);
    return 1;
}

void KXVideoScreen::doRestorePreview()
{
    // A restore still waiting for a saved channel when the user switches would open the outgoing
    // user's panes, those the new user may watch, in the new user's session.
    QObject *rights = KXCurUserRight::current();
    if (!m_restoreUser || m_restoreUser.data() != rights) {
        stopRestore();
        m_saved.streams.clear();
        return;
    }
    // The tests for visible panes below would fail for every pane of a hidden grid, so the tick is
    // passed over and the timer keeps running.
    if (!isVisible())
        return;
    int sum = 0;
    for (const StreamStatus &s : m_saved.streams)
        sum += openChannelInVideo(s);
    // A page start past the largest grid would make panes one by one up to it.
    m_pageStart = m_saved.screenBeginIndex >= 0 && m_saved.screenBeginIndex < kMaxStatusPanes
                      ? m_saved.screenBeginIndex
                      : 0;
    showScreenPage(m_pageStart);
    // maxmizeOrRestoreVideo does nothing while this pane has no channel yet; isEnlarged then stays
    // false and the next tick tries again.
    if (m_saved.isScreenEnlarge && !isEnlarged() && m_pageStart < m_frames.size()) {
        setSelectedVideo(m_frames.at(m_pageStart));
        maxmizeOrRestoreVideo();
    }
    if (!m_frames.isEmpty() && !(m_selected && m_selected->isVisible()))
        setSelectedVideo(m_frames.first());
    const int count = m_saved.streams.size();
    // With 3 saved panes, 3 means all were opened and -3 that none could be. Any pane answering 0
    // keeps the sum strictly between, so the timer goes on. With nothing saved, 0 equals 0 and the
    // restore ends at the first tick.
    if (sum == count || sum == -count) {
        m_restoreTimer.stop();
        m_saved.streams.clear();
        if (m_saved.isFullScreen)
            dofullOrRestoreScreen();
    }
}

QMap<int, QPair<qint64, qint64>> KXVideoScreen::getViewChannels() const
{
    QMap<int, QPair<qint64, qint64>> out;
    for (int i = 0; i < paneCount() && i < m_frames.size(); ++i) {
        if (LiveChannel *c = m_frames.at(i)->channel())
            out.insert(i, qMakePair(c->id(), c->streamChoice()));
    }
    return out;
}

void KXVideoScreen::openViewChannels(const QMap<LiveChannel *, int> &channels)
{
    for (auto it = channels.constBegin(); it != channels.constEnd(); ++it) {
        // No frames are created here, so entries beyond the existing ones are skipped, like those
        // the user may not view.
        if (canLiveView(it.key()) && it.value() >= 0 && it.value() < m_frames.size())
            m_frames.at(it.value())->setChannel(it.key(), true);
    }
}

void KXVideoScreen::setTourRunning(bool running)
{
    m_bar->setTourRunning(running);
}

bool KXVideoScreen::hasInstantPlayback() const
{
    for (PreviewVideoFrame *f : m_frames) {
        if (f->isInstantPlaybackShown(true))
            return true;
    }
    return false;
}

bool KXVideoScreen::isEmptyScreen() const
{
    for (PreviewVideoFrame *f : m_frames) {
        if (f->channel())
            return false;
    }
    return true;
}

void KXVideoScreen::setStatusOverlaysHidden(bool hidden)
{
    if (hidden) {
        m_overlayTimer.start();
        return;
    }
    for (PreviewVideoFrame *f : m_frames)
        f->pane()->setOverlaysHidden(false);
}

void KXVideoScreen::showFaceStrip(bool show)
{
    if (!show) {
        m_faceStrip->hide();
        return;
    }
    // A docked strip is placed by the layout.
    if (!m_faceStrip->isFixed())
        placeFaceStrip();
    m_faceStrip->show();
}

void KXVideoScreen::placeFaceStrip()
{
    m_faceStrip->move(width() - kFaceStripWidth, 1);
    // One pixel stays free above and below, like the layout's margins. A 1920 x 1080 grid puts the
    // strip at x 1664 with height 1078; qMax keeps the height from going negative in a very small
    // grid.
    m_faceStrip->setFixedSize(kFaceStripWidth, qMax(0, height() - 2));
    m_faceStrip->raise();
    if (!m_faceStrip->isHidden())
        m_faceStrip->activateWindow();
}

int KXVideoScreen::faceStripLeft() const
{
    return m_faceStrip->isVisible() ? m_faceStrip->mapToGlobal(QPoint(0, 0)).x() : 0;
}

void KXVideoScreen::AdjustFaceLayout(int Status)
{
    // There is no layout to dock into until the first page has been laid out.
    if (!m_outer)
        return;
    if (Status) {
        // Docked, the strip follows the grid's height.
        m_faceStrip->setMinimumHeight(0);
        // placeFaceStrip fixed both height limits, so both have to be opened again or the docked
        // strip would keep its floating height.
        m_faceStrip->setMaximumHeight(QWIDGETSIZE_MAX);
        m_faceStrip->setFixedWidth(kFaceStripWidth);
        m_outer->addWidget(m_faceStrip);
    } else {
        m_outer->removeWidget(m_faceStrip);
        placeFaceStrip();
    }
    m_outer->activate();
    updatePageInfo();
}

void KXVideoScreen::mouseMoveEvent(QMouseEvent *event)
{
    QWidget::mouseMoveEvent(event);
    slideInFaceStripAt(event->globalPos());
}

void KXVideoScreen::slideInFaceStripAt(const QPoint &globalPos)
{
    if (!m_fullScreen || !faceAlarmDeviceOnline() || !m_context.config().faceEnabled ||
        m_faceStrip->isFixed() || m_faceStrip->isVisible())
        return;
    // The band is compared in global coordinates, so a position taken over any widget can be
    // passed in. For a 1920 pixel wide grid it covers the grid's columns 1910 to 1919.
    const QPoint topLeft = mapToGlobal(QPoint(width() - kFaceStripTrigger, 0));
    if (QRect(topLeft, QSize(kFaceStripTrigger, height())).contains(globalPos)) {
        placeFaceStrip();
        m_faceStrip->show();
    }
}

void KXVideoScreen::resizeEvent(QResizeEvent *event)
{
    if (!m_fullScreen && !m_faceStrip->isFixed())
        placeFaceStrip();
    QWidget::resizeEvent(event);
}
