#include "liveview/tools/view_screen.h"

#include "app/language_text_table.h"
#include "liveview/panes/live_channel.h"
#include "liveview/panes/pane_drag.h"
#include "tree/kx_item_data.h"
#include "tree/kx_tree_model.h"
#include "tree/tree_drag.h"
#include "users/kx_cur_user_right.h"
#include "widgets/model_msg_helper.h"

#include <QDropEvent>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>

namespace {

const QString kPlainBorder = QStringLiteral(".KXViewFrame { border: 1px solid rgb(0, 0, 0); }");
const QString kCurrentBorder = QStringLiteral(".KXViewFrame { border:1px solid rgb(255,210,55); }");

QString streamName(qint64 stream)
{
    switch (stream) {
        case StreamChoice::Main:
            return textById(Text::MainStream_564);
        case StreamChoice::Sub:
            return textById(Text::SubStream_565);
        case StreamChoice::Mobile:
            return textById(Text::MobileStream_566);
        default:
            return QString();
    }
}

bool mayWatch(kxChannelData *channel)
{
    KXCurUserRight *rights = KXCurUserRight::current();
    return channel && rights && rights->canLiveView(LiveChannel::of(channel)->rightsChannel());
}

void notice(Model_MsgHelper &notices, const QString &text)
{
    notices.showNotice(text, NoticeKind::Warning);
}

quint64 nextFrameSerial()
{
    static quint64 serial = 0;
    return ++serial;
}

}  // namespace

// ---- frame -------------------------------------------------------------------------------------------

const char KXViewFrame::kMimeType[] = "application/x-kx-view-frame";

KXViewFrame::KXViewFrame(QWidget *parent) : QFrame(parent), m_serial(nextFrameSerial())
{
    setAcceptDrops(true);
    setStyleSheet(kPlainBorder);
    m_caption = new QLabel(textById(Text::DragAGroupOrChannelHere), this);
    m_caption->setAlignment(Qt::AlignCenter);
    m_caption->setWordWrap(true);
    // Light text on the screen's dark background.
    QPalette p = m_caption->palette();
    p.setColor(QPalette::WindowText, QColor(200, 200, 200));
    m_caption->setPalette(p);
}

void KXViewFrame::setChannel(kxChannelData *channel)
{
    m_channel = channel;
    if (!channel) {
        m_caption->setText(textById(Text::DragAGroupOrChannelHere));
        return;
    }
    // The name goes in last, so that a "%2" in it stays as it is.
    m_caption->setText(textById(Text::T12)
                           .replace(QLatin1String("%2"), streamName(channel->m_nStreamType))
                           .replace(QLatin1String("%1"), channel->name()));
}

void KXViewFrame::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    m_caption->setGeometry(1, 1, width() - 3, height() - 3);
}

void KXViewFrame::mousePressEvent(QMouseEvent *event)
{
    // Other buttons go on to the screen, whose menu opens on the right button.
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_pressPos = event->pos();
    event->accept();
}

void KXViewFrame::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_channel || !(event->buttons() & Qt::LeftButton)) {
        event->ignore();
        return;
    }
    event->accept();
    if (!treedrag::dragStarted(event, m_pressPos))
        return;
    auto *mime = new QMimeData;
    mime->setData(QString::fromLatin1(kMimeType), PaneDrag::encode(m_serial));
    treedrag::execDrag(this, mime, QPixmap());
}

void KXViewFrame::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData()->hasFormat(QString::fromLatin1(kMimeType))) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void KXViewFrame::dropEvent(QDropEvent *event)
{
    if (!event->mimeData()->hasFormat(QString::fromLatin1(kMimeType))) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
    takeFrameDrop(event->source(), event->mimeData());
}

bool KXViewFrame::takeFrameDrop(const QObject *source, const QMimeData *mime)
{
    // The data names a frame by serial; only a frame of this screen that has that serial counts.
    const auto *from = qobject_cast<const KXViewFrame *>(source);
    quint64 serial = 0;
    if (!from || !mime || from->parentWidget() != parentWidget() ||
        !PaneDrag::decode(mime->data(QString::fromLatin1(kMimeType)), &serial) || serial != from->serial())
        return false;
    if (from != this)
        emit switchViewFrame(const_cast<KXViewFrame *>(from), this);
    return true;
}

// ---- screen ------------------------------------------------------------------------------------------

KXViewScreen::KXViewScreen(const AppContext &context, QWidget *parent) : QFrame(parent), m_context(context)
{
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::All, QPalette::Window, QColor(18, 27, 35));
    setPalette(p);
    setAcceptDrops(true);
    m_menu = new QMenu(this);
    unbindAction = m_menu->addAction(textById(Text::Unbind), this, &KXViewScreen::OnUnbindClick);
    unbindAllAction = m_menu->addAction(textById(Text::UnbindAll), this, &KXViewScreen::OnUnbindAllClick);
    m_menu->addSeparator();
    mainStreamAction =
        m_menu->addAction(textById(Text::MainStream_560), this, &KXViewScreen::OnMainStreamClick);
    subStreamAction = m_menu->addAction(textById(Text::SubStream_561), this, &KXViewScreen::OnSubStreamClick);
    mobileStreamAction =
        m_menu->addAction(textById(Text::MobileStream_562), this, &KXViewScreen::OnMobileStreamClick);
}

KXViewFrame *KXViewScreen::makeFrame()
{
    auto *frame = new KXViewFrame(this);
    frame->hide();
    connect(frame, &KXViewFrame::switchViewFrame, this, &KXViewScreen::doSwitchViewFrame);
    frame->installEventFilter(this);
    m_frames.append(frame);
    return frame;
}

void KXViewScreen::setScreenLayout(KXVideoScreenLayout *layout)
{
    m_layout = layout;
    for (KXViewFrame *f : qAsConst(m_frames))
        f->hide();
    delete this->layout();
    auto *grid = new QGridLayout;
    grid->setContentsMargins(1, 1, 1, 1);
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(0);
    int shown = 0;
    if (layout) {
        for (const GridPane &pane : layout->panes()) {
            while (m_frames.size() <= shown)
                makeFrame();
            grid->addWidget(m_frames.at(shown), pane.row, pane.column, pane.rowSpan, pane.columnSpan);
            ++shown;
        }
        for (int r = 0; r < layout->rows(); ++r)
            grid->setRowStretch(r, 1);
        for (int c = 0; c < layout->cols(); ++c)
            grid->setColumnStretch(c, 1);
    }
    setLayout(grid);
    for (int i = 0; i < shown; ++i)
        m_frames.at(i)->show();
}

void KXViewScreen::setChannelMap(const QMap<kxChannelData *, qint64> &map)
{
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        if (it.value() >= 0 && it.value() < m_frames.size())
            m_frames.at(int(it.value()))->setChannel(it.key());
    }
}

QMap<qint64, ViewChannelInfo> KXViewScreen::channelMap() const
{
    QMap<qint64, ViewChannelInfo> map;
    const int panes = m_layout ? qMin(int(m_layout->paneCount()), m_frames.size()) : 0;
    for (int i = 0; i < panes; ++i) {
        if (kxChannelData *channel = m_frames.at(i)->channel())
            map.insert(i, ViewChannelInfo{channel->m_nId, channel->m_nStreamType});
    }
    return map;
}

KXViewFrame *KXViewScreen::frameHolding(const kxChannelData *channel) const
{
    for (KXViewFrame *f : m_frames) {
        if (f->channel() == channel)
            return f;
    }
    return nullptr;
}

void KXViewScreen::addChannels(const QList<kxChannelData *> &channels)
{
    if (m_frames.isEmpty())
        return;
    int j = 0;
    for (kxChannelData *channel : channels) {
        if (frameHolding(channel))
            continue;
        while (j < m_frames.size() && m_frames.at(j)->channel())
            ++j;
        if (j >= kMaxFrames)
            break;
        if (j >= m_frames.size())
            makeFrame();
        m_frames.at(j)->setChannel(channel);
    }
    int bound = 0;
    for (KXViewFrame *f : qAsConst(m_frames))
        bound += f->channel() ? 1 : 0;
    emit ChangeScreenLayoutRequest(bound);
}

void KXViewScreen::dropGroup(kxItemData *group)
{
    kxTreeModel *model = group ? group->treeModel() : nullptr;
    if (!model)
        return;
    QList<kxChannelData *> allowed;
    QList<kxChannelData *> refused;
    for (kxChannelData *channel : model->channelsUnder(group))
        (mayWatch(channel) ? allowed : refused) << channel;
    if (refused.size() == 1)
        notice(m_context.notices(), textById(Text::ChannelNotOpened) + refused.first()->name() +
                                        QLatin1Char(' ') + textById(Text::YouDoNotHavePermissionFor));
    else if (refused.size() > 1)
        notice(m_context.notices(), textById(Text::SomeChannelsWereNotOpened) + QStringLiteral(". ") +
                                        textById(Text::YouDoNotHavePermissionFor));
    addChannels(allowed);
}

void KXViewScreen::dropChannel(kxChannelData *channel)
{
    if (m_frames.isEmpty() || !channel)
        return;
    if (!mayWatch(channel)) {
        notice(m_context.notices(), textById(Text::YouDoNotHavePermissionFor));
        return;
    }
    if (m_current) {
        if (KXViewFrame *holder = frameHolding(channel))
            holder->setChannel(nullptr);
        m_current->setChannel(channel);
        return;
    }
    // Only the panes of the layout: a hidden frame would keep the channel out of sight.
    const int panes = m_layout ? qMin(int(m_layout->paneCount()), m_frames.size()) : m_frames.size();
    int target = 0;
    while (target < panes - 1 && m_frames.at(target)->channel())
        ++target;
    if (KXViewFrame *holder = frameHolding(channel))
        holder->setChannel(nullptr);
    m_frames.at(target)->setChannel(channel);
    setCurrentFrame(m_frames.at(target));
}

void KXViewScreen::setCurrentFrame(KXViewFrame *frame)
{
    if (frame == m_current)
        return;
    if (m_current)
        m_current->setStyleSheet(kPlainBorder);
    if (frame)
        frame->setStyleSheet(kCurrentBorder);
    m_current = frame;
}

bool KXViewScreen::takeTreeDrop(const QObject *source, const QMimeData *mime, const QPoint &pos)
{
    treedrag::Payload payload;
    kxTreeModel *model = m_context.tree();
    if (!treedrag::isOwnSource(source) || !treedrag::readMimeData(mime, &payload) || !model)
        return false;
    if (payload.itemType == kxItemData::Group) {
        dropGroup(model->groupById(payload.itemId));
        setCurrentFrame(nullptr);
        return true;
    }
    kxChannelData *channel =
        payload.itemType == kxItemData::Channel ? model->channelById(payload.itemId) : nullptr;
    if (!channel || !deviceOfChannel(channel))
        return true;
    for (KXViewFrame *f : qAsConst(m_frames)) {
        if (f->isVisible() && f->geometry().contains(pos)) {
            setCurrentFrame(f);
            break;
        }
    }
    dropChannel(channel);
    return true;
}

bool KXViewScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        if (auto *frame = qobject_cast<KXViewFrame *>(watched))
            setCurrentFrame(frame);
    }
    return QFrame::eventFilter(watched, event);
}

void KXViewScreen::prepareMenu()
{
    kxChannelData *channel = m_current ? m_current->channel() : nullptr;
    for (QAction *a : {mainStreamAction, subStreamAction, mobileStreamAction})
        a->setEnabled(channel != nullptr);
    if (channel) {
        const qint64 stream = channel->m_nStreamType;
        (stream == StreamChoice::Main  ? mainStreamAction
         : stream == StreamChoice::Sub ? subStreamAction
                                       : mobileStreamAction)
            ->setEnabled(false);
    }
    unbindAction->setEnabled(true);
    unbindAllAction->setEnabled(true);
}

void KXViewScreen::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton) {
        prepareMenu();
        m_menu->popup(event->globalPos());
    }
    event->ignore();
}

void KXViewScreen::dragEnterEvent(QDragEnterEvent *event)
{
    if (treedrag::isOwnSource(event->source()) &&
        event->mimeData()->hasFormat(QString::fromLatin1(treedrag::kMimeType))) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void KXViewScreen::dragMoveEvent(QDragMoveEvent *event)
{
    dragEnterEvent(static_cast<QDragEnterEvent *>(static_cast<QDropEvent *>(event)));
}

void KXViewScreen::dropEvent(QDropEvent *event)
{
    if (!treedrag::isOwnSource(event->source()) ||
        !event->mimeData()->hasFormat(QString::fromLatin1(treedrag::kMimeType))) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
    takeTreeDrop(event->source(), event->mimeData(), event->pos());
}

void KXViewScreen::OnUnbindClick()
{
    if (m_current && m_current->channel())
        m_current->setChannel(nullptr);
}

void KXViewScreen::OnUnbindAllClick()
{
    for (KXViewFrame *f : qAsConst(m_frames))
        f->setChannel(nullptr);
}

void KXViewScreen::setCurrentStream(int stream)
{
    kxChannelData *channel = m_current ? m_current->channel() : nullptr;
    if (!channel)
        return;
    channel->m_nStreamType = stream;
    m_current->setChannel(channel);
}

void KXViewScreen::OnMainStreamClick()
{
    setCurrentStream(StreamChoice::Main);
}

void KXViewScreen::OnSubStreamClick()
{
    setCurrentStream(StreamChoice::Sub);
}

void KXViewScreen::OnMobileStreamClick()
{
    setCurrentStream(StreamChoice::Mobile);
}

void KXViewScreen::doSwitchViewFrame(KXViewFrame *from, KXViewFrame *to)
{
    if (!from || !to || from->channel() == to->channel())
        return;
    kxChannelData *moving = from->channel();
    from->setChannel(to->channel());
    to->setChannel(moving);
}
