// The grid's input: the context menu over a pane, the frame events (click selects, double click
// enlarges), the Escape key and dropped tree items.
#include "liveview/panes/video_grid.h"

#include "app/language_text_table.h"
#include "app/model_app_config.h"
#include "app/resource_path.h"
#include "device/device_iteminfo.h"
#include "liveview/panes/live_channel.h"
#include "liveview/panes/live_pane_registry.h"
#include "liveview/panes/video_control_bar.h"
#include "liveview/panes/video_pane.h"
#include "liveview/panes/video_pane_frame.h"
#include "tree/kx_item_data.h"
#include "tree/kx_tree_model.h"
#include "tree/tree_drag.h"
#include "users/kx_cur_user_right.h"
#include "widgets/kx_widget_action.h"
#include "device/vendor_switch.h"

#include <QDebug>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>

namespace {

// Turns mouse, key and drag input on the pane grid into calls on the selected frame. A press
// caught by the event filter sets m_selected, the later right-button release builds the menu state
// for that frame's channel, and the menu slots then act on m_selected. The menu must therefore be
// built before the first right click, and the selection must precede the release. Drops take
// another path: the payload's ids are looked up as channels, which are then opened in the pane
// under the pointer or handed over as a group.
enum MenuEntry {
    Stop,
    Snapshot,
    Record,
    Talk,
    Fisheye,
    Colour,
    PreviousPage,
    NextPage,
    FullScreen,
    EntryCount
};

struct EntrySpec {
    const char *icon;
    Text::Id text;
};

// Rows are read by MenuEntry value, so their order must follow the enum. Colour is 5 and takes the
// sixth row, the image settings text. A new entry needs its row at the same position, or it shows
// the icon and text of a neighbour.
const EntrySpec kEntries[EntryCount] = {
    {"preview/action_stop", Text::Stop},
    {"preview/action_snap", Text::Snapshot},
    {"preview/action_record", Text::Record},
    {"preview/action_talk", Text::Talk},
    {"preview/action_fisheye", Text::Fisheye},
    {"preview/action_color", Text::ImageSettings},
    {"preview/action_previouspage", Text::PreviousPage},
    {"preview/action_nextpage", Text::NextPage},
    {"preview/action_fullscreen", Text::FullScreen},
};

QIcon skinIcon(const char *name)
{
    return QIcon(pngResourcePath(QString::fromLatin1(name)));
}

}  // namespace

// Must run once. The actions are appended, so each one's index in m_actions equals its MenuEntry
// value, and both the connections below and prepareMenu rely on that.
void KXVideoScreen::buildMenu()
{
    m_menu = new QMenu(this);
    for (int i = 0; i < EntryCount; ++i) {
        auto *a = new KXWidgetAction(m_menu);
        a->setItemSize(QSize(240, 40));
        a->setIcon(skinIcon(kEntries[i].icon));
        a->setText(textById(kEntries[i].text));
        m_actions << a;
        // The separator goes in before the action, so it sits above the entry. With PreviousPage
        // at 6 and FullScreen at 8 the menu falls into groups of six, two and one.
        if (i == PreviousPage || i == FullScreen)
            m_menu->addSeparator();
        m_menu->addAction(a);
    }
    connect(m_actions[Stop], &QAction::triggered, this, &KXVideoScreen::stopCurPreview);
    connect(m_actions[Snapshot], &QAction::triggered, this, &KXVideoScreen::startCapture);
    connect(m_actions[Record], &QAction::triggered, this, &KXVideoScreen::startOrStopRecord);
    connect(m_actions[Talk], &QAction::triggered, this, &KXVideoScreen::OpenOrCloseTalk);
    connect(m_actions[PreviousPage], &QAction::triggered, this, &KXVideoScreen::lastScreenPage);
    connect(m_actions[NextPage], &QAction::triggered, this, &KXVideoScreen::nextScreenPage);
    connect(m_actions[FullScreen], &QAction::triggered, this, &KXVideoScreen::dofullOrRestoreScreen);
    connect(m_actions[Fisheye], &QAction::triggered, this, &KXVideoScreen::OpenFisheyeMode);
    connect(m_actions[Colour], &QAction::triggered, this, &KXVideoScreen::lightAndRGBSetting);
}

// Enabling, texts and icons are worked out anew for every right click.
void KXVideoScreen::prepareMenu(const QPoint &pos)
{
    PreviewVideoFrame *sel = m_selected;
    LiveChannel *ch = sel ? sel->channel() : nullptr;
    PreviewVideo *clicked = nullptr;
    if (ch) {
        m_actions[Stop]->setEnabled(true);
        m_actions[Colour]->setEnabled(ch->device() != nullptr);
        // One channel can be shown in several panes, so the pane is found by position. Recording
        // and talk state belong to the pane and not to the channel, and the texts below must
        // describe the pane that was clicked.
        const QList<PreviewVideo *> panes = previewPanesOfChannel(ch);
        for (int i = 0; i < panes.size(); ++i) {
            QWidget *frame = panes.at(i)->parentWidget();
            // The click position is in the grid's coordinates, so the frame's corner is mapped to
            // the grid before the two are compared.
            const QRect frameRect = frame ? QRect(frame->mapTo(this, QPoint(0, 0)), frame->size()) : QRect();
            qDebug() << "i:" << i << "pos:" << pos << "r:" << panes.at(i)->geometry() << "s:" << frameRect;
            if (panes.at(i)->grid() == this && frameRect.contains(pos)) {
                clicked = panes.at(i);
                break;
            }
        }
        // A click outside the selected channel's panes in this grid opens no menu at all.
        if (!clicked)
            return;
        KXCurUserRight *rights = KXCurUserRight::current();
        // Status 2 is what PreviewVideo::startPreview sets on the channel. Closing the stream
        // replaces it, which disables snapshot and record here. Without a current user's rights
        // both stay disabled too.
        const bool playing = ch->previewStatus() == 2;
        const RightsChannel rc = ch->rightsChannel();
        m_actions[Record]->setText(
            textById(clicked->isRecording() ? Text::StopRecording : Text::StartRecording));
        m_actions[Record]->setIcon(
            skinIcon(clicked->isRecording() ? "preview/action_record_rec" : "preview/action_record"));
        m_actions[Snapshot]->setEnabled(playing && rights && rights->hasCaptureRight(rc));
        m_actions[Record]->setEnabled(playing && rights && rights->hasRecordRight(rc));
        KXDevParamWrap *caps = ch->device() ? ch->device()->capabilities() : nullptr;
        const bool talk = caps && caps->channelSupportsTalk(ch->channelNo()) &&
                          !m_context.config().editionFlag(EditionFlag::Relay) && !caps->modelFlag3() &&
                          caps->userSetRightBit9();
        m_actions[Talk]->setVisible(talk);
        m_actions[Talk]->setEnabled(true);
        m_actions[Talk]->setText(textById(clicked->isTalkOn() ? Text::StopTalk : Text::StartTalk));
        m_actions[Talk]->setIcon(
            skinIcon(clicked->isTalkOn() ? "preview/action_talk_on" : "preview/action_talk"));
        // The two talk states are shared by the whole process. If another pane is talking and the
        // count is 1, this pane's entry is disabled, while the talking pane passes this check and
        // can still be used to end its own talk.
        if (!clicked->isTalkOn() && (channelTalkCount() > 0 || deviceTalkActive()))
            m_actions[Talk]->setEnabled(false);
        const bool fisheye = caps && caps->isFishEyeChannel(ch->channelNo());
        m_actions[Fisheye]->setVisible(fisheye);
        m_actions[Fisheye]->setEnabled(fisheye);
        // The vendor's limits come last because they only disable. Placed earlier, they would be
        // undone by the setEnabled calls above.
        const VendorCapabilities offers = vendorCapabilities(ch->deviceKind());
        if (!offers.talk)
            m_actions[Talk]->setEnabled(false);
        if (!offers.fisheye)
            m_actions[Fisheye]->setEnabled(false);
        if (!offers.paneColour)
            m_actions[Colour]->setEnabled(false);
    } else {
        // Without a channel only the paging and full screen entries are left usable, since they
        // act on the grid and not on a pane.
        for (int e : {Stop, Record, Snapshot, Talk, Fisheye, Colour})
            m_actions[e]->setEnabled(false);
    }
    m_actions[FullScreen]->setText(textById(m_fullScreen ? Text::ExitFullScreen : Text::FullScreen));
    // popup returns at once and the choice arrives later through the triggered signals, so the
    // slots check m_selected again.
    m_menu->popup(mapToGlobal(pos) + QPoint(2, 2));
}

void KXVideoScreen::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton)
        prepareMenu(event->pos());
    event->ignore();
}

// Frame events are only observed: returning false lets them go on to the frame itself. Objects
// that are not frames are left to the base class.
bool KXVideoScreen::eventFilter(QObject *watched, QEvent *event)
{
    // Full screen, the pointer moved over any part of the grid's window, panes and players included:
    // a pane takes no plain moves of the pointer, so they never reach the grid as its own.
    if (event->type() == QEvent::MouseMove && m_fullScreen && watched->isWidgetType() &&
        static_cast<QWidget *>(watched)->window() == this)
        slideInFaceStripAt(static_cast<QMouseEvent *>(event)->globalPos());
    auto *frame = qobject_cast<PreviewVideoFrame *>(watched);
    if (!frame)
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::MouseButtonPress) {
        auto *e = static_cast<QMouseEvent *>(event);
        // buttons() holds every button that is down, so the flag is set only when the left one is
        // pressed alone. The selection below happens for any button, which is how a right click
        // picks its frame before the menu is prepared.
        if (e->buttons() == Qt::LeftButton)
            frame->leftPressed = true;
        setSelectedVideo(frame);
    } else if (event->type() == QEvent::MouseButtonDblClick) {
        auto *e = static_cast<QMouseEvent *>(event);
        // Qt delivers the second press of a double click as this event and not as another press.
        // The first press has already selected the frame and set its flag, which is cleared here.
        if (m_selected && e->buttons() == Qt::LeftButton)
            m_selected->leftPressed = false;
        maxmizeOrRestoreVideo();
    }
    return false;
}

void KXVideoScreen::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape)
        dofullOrRestoreScreen();
    event->ignore();
}

void KXVideoScreen::stopCurPreview()
{
    if (!m_selected)
        return;
    m_selected->pane()->forgetSound();
    m_menu->hide();
    m_selected->stopPreview(true);
    m_bar->hideControlBar();
    // Sent last, so that listeners find the frame already stopped and the control bar hidden.
    emit curVideoStatusChanged(m_selected);
}

void KXVideoScreen::startCapture()
{
    if (m_selected)
        m_selected->capture();
    m_menu->hide();
}

void KXVideoScreen::startOrStopRecord()
{
    if (!m_selected)
        return;
    m_menu->hide();
    m_selected->toggleRecord();
    // The bar is refreshed after the toggle, so that it is updated from the new recording state.
    m_bar->updateButtonStatus();
    emit curVideoStatusChanged(m_selected);
}

void KXVideoScreen::OpenFisheyeMode()
{
    m_menu->hide();
    if (m_selected && m_selected->pane())
        m_selected->pane()->openFisheyeDialog();
}

void KXVideoScreen::lightAndRGBSetting()
{
    m_menu->hide();
    if (m_selected && m_selected->pane())
        m_selected->pane()->openChannelSettings();
}

void KXVideoScreen::OpenOrCloseTalk()
{
    if (m_selected)
        m_selected->pane()->toggleTalk();
    m_menu->hide();
}

// Only drags of this process's own tree views, carrying tree item ids, are taken.
bool KXVideoScreen::acceptsDrop(const QDropEvent *event) const
{
    return treedrag::isOwnSource(event->source()) && event->mimeData() &&
           event->mimeData()->hasFormat(QString::fromLatin1(treedrag::kMimeType));
}

void KXVideoScreen::dragEnterEvent(QDragEnterEvent *event)
{
    if (acceptsDrop(event)) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void KXVideoScreen::dragMoveEvent(QDragMoveEvent *event)
{
    // Each move is judged like an entry, so the drop action and the accepted state are set again
    // at every position.
    dragEnterEvent(static_cast<QDragEnterEvent *>(static_cast<QDropEvent *>(event)));
}

// Hidden frames are skipped because they keep their geometry and could cover the same point. The
// result is null when no visible frame contains the position.
PreviewVideoFrame *KXVideoScreen::visibleFrameAt(const QPoint &pos) const
{
    for (PreviewVideoFrame *f : m_frames) {
        if (f->isVisible() && f->geometry().contains(pos))
            return f;
    }
    return nullptr;
}

void KXVideoScreen::dropEvent(QDropEvent *event)
{
    treedrag::Payload payload;
    if (!treedrag::readDrop(event, &payload)) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
    openDroppedPayload(payload, event->pos());
}

// Entry for a drop handed over without a QDropEvent; it joins dropEvent's path once the payload is
// read. On false nothing has been changed. The position must be in the same coordinates as
// dropEvent's.
bool KXVideoScreen::takeTreeDrop(const QObject *source, const QMimeData *mime, const QPoint &pos)
{
    treedrag::Payload payload;
    if (!treedrag::isOwnSource(source) || !treedrag::readMimeData(mime, &payload))
        return false;
    openDroppedPayload(payload, pos);
    return true;
}

// A channel goes into the pane under the drop; a group or device node names its channels, which go
// into the free panes; the top group stops every pane first.
void KXVideoScreen::openDroppedPayload(const treedrag::Payload &payload, const QPoint &pos)
{
    QList<qint64> ids;
    for (quint64 id : payload.channelIds)
        ids << qint64(id);
    if (payload.itemType == kxItemData::Channel) {
        // Only the first channel is opened: ids 7 and 9 become just 7, and an empty list opens
        // nothing.
        openDroppedItems(kChannelItem, ids.mid(0, 1), pos);
        return;
    }
    // Other item types leave here, before the restore is stopped or a pane is touched.
    if (payload.itemType != kxItemData::Group && payload.itemType != kxItemData::TopGroup)
        return;
    stopRestore();
    if (payload.itemType == kxItemData::TopGroup)
        stopAllPreview();
    QList<LiveChannel *> channels;
    // The payload already lists the channels under the node, so these are channel ids even for a
    // group. In openDroppedItems a group drop carries group ids and is looked up as such.
    for (qint64 id : qAsConst(ids))
        channels << lookup(kChannelItem, id);
    openGroupChannels(channels);
    setSelectedVideo(nullptr);
}

QList<LiveChannel *> KXVideoScreen::lookup(int kind, qint64 id) const
{
    // A lookup function set on the grid replaces the shared tree completely.
    if (m_lookup)
        return m_lookup(kind, id);
    return sharedTreeLookup(kind, id);
}

// An absent tree or an unknown id gives an empty list, not an error. For the root kind the id is
// ignored.
QList<LiveChannel *> KXVideoScreen::sharedTreeLookup(int kind, qint64 id) const
{
    kxTreeModel *model = m_context.tree();
    if (!model)
        return {};
    QList<kxChannelData *> records;
    if (kind == kChannelItem) {
        if (kxChannelData *c = model->channelById(quint64(id)))
            records << c;
    } else {
        // Both branches are cast to the common base because the conditional operator needs a
        // single type.
        kxItemData *node = kind == kRootItem ? static_cast<kxItemData *>(model->topGroup())
                                             : static_cast<kxItemData *>(model->groupById(quint64(id)));
        if (node)
            records = model->channelsUnder(node);
    }
    QList<LiveChannel *> out;
    for (kxChannelData *c : qAsConst(records))
        out << LiveChannel::of(c);
    return out;
}

void KXVideoScreen::openDroppedItems(int kind, const QList<qint64> &ids, const QPoint &pos)
{
    stopRestore();
    if (kind == kChannelItem) {
        for (qint64 id : ids) {
            const QList<LiveChannel *> found = lookup(kChannelItem, id);
            // A channel that is not found or has no device is passed over before the selection
            // changes.
            if (found.isEmpty() || !found.first()->device())
                continue;
            // The pane under the drop is selected before the channel is opened. A drop outside
            // every visible frame keeps the current selection.
            if (PreviewVideoFrame *f = visibleFrameAt(pos))
                setSelectedVideo(f);
            openChannel(found.first());
            emit curVideoStatusChanged(m_selected);
        }
        return;
    }
    if (kind == kRootItem) {
        // Everything is stopped first, so that the whole tree's channels find the panes free.
        stopAllPreview();
        openGroupChannels(lookup(kRootItem, 0));
    } else if (kind == kGroupItem) {
        // The channels of all dropped groups are gathered for one call. Nothing removes duplicates
        // here, so an id given twice adds its channels twice.
        QList<LiveChannel *> channels;
        for (qint64 id : ids)
            channels << lookup(kGroupItem, id);
        openGroupChannels(channels);
    }
    setSelectedVideo(nullptr);
}
