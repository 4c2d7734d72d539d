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
#include "users/kx_cur_user_right.h"
#include "widgets/channel_drag_mime.h"
#include "widgets/kx_widget_action.h"

#include <QDebug>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>

namespace {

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
    int text;
};

const EntrySpec kEntries[EntryCount] = {
    {"preview/action_stop", 271},         {"preview/action_snap", 1455},    {"preview/action_record", 207},
    {"preview/action_talk", 280},         {"preview/action_fisheye", 88},   {"preview/action_color", 311},
    {"preview/action_previouspage", 118}, {"preview/action_nextpage", 150}, {"preview/action_fullscreen", 99},
};

QIcon skinIcon(const char *name)
{
    return QIcon(pngResourcePath(QString::fromLatin1(name)));
}

}  // namespace

void KXVideoScreen::buildMenu()
{
    m_menu = new QMenu(this);
    for (int i = 0; i < EntryCount; ++i) {
        auto *a = new KXWidgetAction(m_menu);
        a->setItemSize(QSize(240, 40));
        a->setIcon(skinIcon(kEntries[i].icon));
        a->setText(textById(kEntries[i].text));
        m_actions << a;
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
    // The fisheye window and the channel settings dialog are not part of this client yet.
    m_actions[Fisheye]->setVisible(false);
    m_actions[Colour]->setVisible(false);
}

// Enabling, texts and icons are worked out anew for every right click.
void KXVideoScreen::prepareMenu(const QPoint &pos)
{
    PreviewVideoFrame *sel = m_selected;
    LiveChannel *ch = sel ? sel->channel() : nullptr;
    PreviewVideo *clicked = nullptr;
    if (ch) {
        m_actions[Stop]->setEnabled(true);
        const QList<PreviewVideo *> panes = previewPanesOfChannel(ch);
        for (int i = 0; i < panes.size(); ++i) {
            QWidget *frame = panes.at(i)->parentWidget();
            const QRect frameRect = frame ? QRect(frame->mapTo(this, QPoint(0, 0)), frame->size()) : QRect();
            qDebug() << "i:" << i << "pos:" << pos << "r:" << panes.at(i)->geometry() << "s:" << frameRect;
            if (panes.at(i)->grid() == this && frameRect.contains(pos)) {
                clicked = panes.at(i);
                break;
            }
        }
        if (!clicked)
            return;
        KXCurUserRight *rights = KXCurUserRight::current();
        const bool playing = ch->previewStatus() == 2;
        const RightsChannel rc = ch->rightsChannel();
        m_actions[Record]->setText(textById(clicked->isRecording() ? 272 : 263));
        m_actions[Record]->setIcon(
            skinIcon(clicked->isRecording() ? "preview/action_record_rec" : "preview/action_record"));
        m_actions[Snapshot]->setEnabled(playing && rights && rights->hasCaptureRight(rc));
        m_actions[Record]->setEnabled(playing && rights && rights->hasRecordRight(rc));
        KXDevParamWrap *caps = ch->device() ? ch->device()->capabilities() : nullptr;
        const bool talk = caps && caps->channelSupportsTalk(ch->channelNo()) &&
                          !Model_AppConfig::instance().editionFlag(EditionFlag::Relay) &&
                          !caps->modelFlag3() && caps->userSetRightBit9();
        m_actions[Talk]->setVisible(talk);
        m_actions[Talk]->setEnabled(true);
        m_actions[Talk]->setText(textById(clicked->isTalkOn() ? 273 : 266));
        m_actions[Talk]->setIcon(
            skinIcon(clicked->isTalkOn() ? "preview/action_talk_on" : "preview/action_talk"));
        if (!clicked->isTalkOn() && (channelTalkCount() > 0 || deviceTalkActive()))
            m_actions[Talk]->setEnabled(false);
        if (ch->deviceKind() != 0)
            m_actions[Talk]->setEnabled(false);
    } else {
        for (int e : {Stop, Record, Snapshot, Talk})
            m_actions[e]->setEnabled(false);
    }
    m_actions[FullScreen]->setText(textById(m_fullScreen ? 205 : 99));
    m_menu->popup(mapToGlobal(pos) + QPoint(2, 2));
}

void KXVideoScreen::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton)
        prepareMenu(event->pos());
    event->ignore();
}

bool KXVideoScreen::eventFilter(QObject *watched, QEvent *event)
{
    auto *frame = qobject_cast<PreviewVideoFrame *>(watched);
    if (!frame)
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::MouseButtonPress) {
        auto *e = static_cast<QMouseEvent *>(event);
        if (e->buttons() == Qt::LeftButton)
            frame->leftPressed = true;
        setSelectedVideo(frame);
    } else if (event->type() == QEvent::MouseButtonDblClick) {
        auto *e = static_cast<QMouseEvent *>(event);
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
    m_bar->updateButtonStatus();
    emit curVideoStatusChanged(m_selected);
}

void KXVideoScreen::OpenOrCloseTalk()
{
    if (m_selected)
        m_selected->pane()->toggleTalk();
    m_menu->hide();
}

// Only drags of this process's own views, carrying tree item ids, are taken.
bool KXVideoScreen::acceptsDrop(const QDropEvent *event) const
{
    return ChannelDrag::fromOwnWidget(event->source()) && event->mimeData() &&
           event->mimeData()->hasFormat(QString::fromLatin1(ChannelDrag::kTreeFormat));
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
    dragEnterEvent(static_cast<QDragEnterEvent *>(static_cast<QDropEvent *>(event)));
}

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
    ChannelDrag::TreeItems items;
    if (!acceptsDrop(event) ||
        !ChannelDrag::decodeTreeItems(event->mimeData()->data(QString::fromLatin1(ChannelDrag::kTreeFormat)),
                                      &items)) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
    openDroppedItems(items.kind, items.ids, event->pos());
}

void KXVideoScreen::openDroppedItems(int kind, const QList<qint64> &ids, const QPoint &pos)
{
    stopRestore();
    if (!m_lookup)
        return;
    if (kind == ChannelDrag::Channel) {
        for (qint64 id : ids) {
            const QList<LiveChannel *> found = m_lookup(ChannelDrag::Channel, id);
            if (found.isEmpty() || !found.first()->device())
                continue;
            if (PreviewVideoFrame *f = visibleFrameAt(pos))
                setSelectedVideo(f);
            openChannel(found.first());
            emit curVideoStatusChanged(m_selected);
        }
        return;
    }
    if (kind == ChannelDrag::Root) {
        stopAllPreview();
        openGroupChannels(m_lookup(ChannelDrag::Root, 0));
    } else if (kind == ChannelDrag::Group) {
        QList<LiveChannel *> channels;
        for (qint64 id : ids)
            channels << m_lookup(ChannelDrag::Group, id);
        openGroupChannels(channels);
    }
    setSelectedVideo(nullptr);
}
