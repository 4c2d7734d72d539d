#include "face/strip/preview_face_list.h"

#include "face/requests/face_operate_obj.h"
#include "face/strip/kx_face_playback_widget.h"
#include "face/strip/preview_face_list_item.h"
#include "face/widgets/add_face_to_grp_widget.h"
#include "face/widgets/face_item_info.h"

#include "app/language_text_table.h"
#include "app/model_app_config.h"
#include "app/text_ids.h"
#include "app/user_watching.h"
#include "device/device_iteminfo.h"
#include "tree/kx_item_data.h"
#include "users/kx_channel_right.h"
#include "users/rights_guard.h"
#include "tree/kx_tree_model.h"
#include "widgets/dialog_base.h"
#include "widgets/model_msg_helper.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QDateTime>
#include <QJsonObject>
#include <QMenu>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The device's own calendar digits of an alarm time, without a shift by this computer's time zone.
QDateTime alarmSeconds(const QJsonObject &json, const char *key)
{
    const qint64 seconds = json.value(QLatin1String(key)).toVariant().toLongLong();
    return seconds > 0 ? QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC) : QDateTime();
}

}  // namespace

PreViewFaceList::PreViewFaceList(const AppContext &context, QWidget *parent)
    : QListWidget(parent), m_context(context)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setContentsMargins(8, 0, 8, 0);
    setSpacing(8);
    m_menu.reset(new QMenu);
    m_menu->setObjectName(QStringLiteral("faceCardMenu"));
    m_playbackAction = new QAction(textById(Text::RemotePlayback), this);
    m_modifyAction = new QAction(textById(Text::EditFace), this);
    m_addAction = new QAction(textById(Text::Add), this);
    m_showInfoAction = new QAction(textById(Text::AttendanceDetails), this);
    m_menu->addActions({m_playbackAction, m_modifyAction, m_addAction, m_showInfoAction});
    if (kxTreeModel *tree = m_context.tree())
        connect(tree, &kxTreeModel::removeFaceList, this, &PreViewFaceList::removeFaceListByDev);
    FaceOperateObj *faces = FaceOperateObj::shared();
    connect(faces, &FaceOperateObj::previewFaceAlarm, this, &PreViewFaceList::receiveFaceAlarm);
    connect(this, &PreViewFaceList::mouseMoveinList, faces, &FaceOperateObj::PauseFaceTimer);
    connect(this, &PreViewFaceList::mouseMoveoutList, faces, &FaceOperateObj::RestartFaceTimer);
    // The card's player window and the cards are the outgoing user's: a switch of the user closes the
    // player (its player tells whether it plays) and empties the strip.
    userwatching::add(
        this, [] { return false; },
        [this] {
            if (m_playerFrame)
                m_playerFrame->close();
            else if (m_player)
                m_player->deleteLater();
            while (count() > 0)
                removeRow(0);
        });
}

PreViewFaceList::~PreViewFaceList() = default;

void PreViewFaceList::notice(Text::Id text) const
{
    m_context.notices().showNoticeOf(text);
}

void PreViewFaceList::mousePressEvent(QMouseEvent *event)
{
    QListWidget::mousePressEvent(event);
    QListWidgetItem *entry = itemAt(event->pos());
    auto *card = entry ? qobject_cast<PreViewFaceListItem *>(itemWidget(entry)) : nullptr;
    if (!card)
        return;
    m_current = card;
    // The menu works on a copy: the card may fall off the list while the menu or its dialog is open.
    if (card->device() && event->button() != Qt::LeftButton) {
        m_subject = card->alarmJson();
        m_subjectDevice = card->device();
        m_subjectKind = card->kind();
    }
}

void PreViewFaceList::contextMenuEvent(QContextMenuEvent *event)
{
    QListWidget::contextMenuEvent(event);
    if (!m_current || m_subject.isEmpty())
        return;
    const int kind = m_current->kind();
    m_modifyAction->setVisible(kind == PreViewFaceListItem::MatchedFace);
    m_addAction->setVisible(kind == PreViewFaceListItem::UnmatchedFace);
    m_playbackAction->setVisible(true);
    m_showInfoAction->setVisible(true);
    // New cards wait in the cache while the menu is open, so that the cards stay where they are.
    emit mouseMoveinList();
    QAction *chosen = m_menu->exec(event->globalPos());
    // Without a chosen action delivery resumes now; an action resumes it when it ends.
    if (chosen == m_playbackAction)
        playAroundAlarm();
    else if (chosen == m_modifyAction)
        slotModifyInfo();
    else if (chosen == m_addAction)
        slotAdd();
    else if (chosen == m_showInfoAction)
        slotShowInfo();
    else
        emit mouseMoveoutList();
}

void PreViewFaceList::openCardMenu(const QPoint &at, const QPoint &globalAt)
{
    QMouseEvent press(QEvent::MouseButtonPress, at, globalAt, Qt::RightButton, Qt::RightButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, globalAt, Qt::RightButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(viewport(), &release);
    QContextMenuEvent menu(QContextMenuEvent::Mouse, at, globalAt);
    QCoreApplication::sendEvent(viewport(), &menu);
}

void PreViewFaceList::playAroundAlarm()
{
    DeviceIteminfo *device = m_subjectDevice;
    const int channel = m_subject.value(QStringLiteral("Chn")).toInt(-1);
    bool known = false;
    if (device && channel >= 0) {
        if (kxTreeModel *tree = m_context.tree()) {
            QList<kxChannelData *> channels;
            tree->findDeviceChannels(quint64(device->ID), channels, channel);
            known = !channels.isEmpty();
        } else {
            for (const DevChannelInfo &c : device->channels)
                known = known || c.number == channel;
        }
    }
    const QDateTime begin = alarmSeconds(m_subject, "StartTime");
    QDateTime end = alarmSeconds(m_subject, "EndTime");
    if (!end.isValid() || end < begin)
        end = begin;
    // A device or channel that is gone, or an alarm without a time: said, nothing played.
    if (!known || !begin.isValid()) {
        notice(!device ? Text::TheDeviceOfThisChannelIs : Text::NoRecordingWasFoundForThis);
        emit mouseMoveoutList();
        return;
    }
    // The recording is the playback right's, as on every other road that plays one.
    if (!KXFacePlaybackWidget::mayPlayChannel(m_context, device, channel)) {
        emit mouseMoveoutList();
        return;
    }
    if (m_playerFrame)
        m_playerFrame->close();
    else if (m_player)
        m_player->deleteLater();
    auto *player = new KXFacePlaybackWidget(m_context);
    player->setFixedSize(1027, 768);
    // The frame is the player's own large window: there is no further full screen to ask for.
    player->fullScreenButton()->hide();
    player->setPlaybackParam(
        device, channel, begin, end,
        QByteArray::fromBase64(m_subject.value(QStringLiteral("Image2")).toString().toLatin1()));
    m_player = player;
    // The frame shows once the recording is found; without one the player goes (it says so).
    connect(player, &KXFacePlaybackWidget::searchFinished, this, [this, player](bool found) {
        if (!found) {
            player->deleteLater();
            return;
        }
        auto *frame = new Dialog_Base(player, textById(Text::Playback), window());
        frame->setAttribute(Qt::WA_DeleteOnClose);
        frame->setWindowModality(Qt::ApplicationModal);
        m_playerFrame = frame;
        frame->show();
        frame->raise();
        frame->activateWindow();
    });
    player->OnPlayBtnClick();
    emit mouseMoveoutList();
}

void PreViewFaceList::slotAdd()
{
    // A stranger's face joins the group the person picks, with the details typed in the editor.
    if (DeviceIteminfo *device = m_subjectDevice) {
        const qint64 group = AddFaceToGrpWidget::pickGroup(device);
        if (group != -1 && m_subjectDevice)
            FaceItemInfo::runEditor(m_context.notices(), FaceItemInfo::AddMode, device, m_subject, group);
    }
    emit mouseMoveoutList();
}

void PreViewFaceList::slotModifyInfo()
{
    if (DeviceIteminfo *device = m_subjectDevice)
        FaceItemInfo::runEditor(m_context.notices(), FaceItemInfo::ModifyMode, device, m_subject);
    emit mouseMoveoutList();
}

void PreViewFaceList::slotShowInfo()
{
    if (DeviceIteminfo *device = m_subjectDevice) {
        const bool object = m_subjectKind == PreViewFaceListItem::SnappedObject;
        FaceItemInfo::runEditor(m_context.notices(),
                                object ? FaceItemInfo::ShowObjectMode : FaceItemInfo::ShowFaceMode, device,
                                m_subject, -1, m_subjectKind == PreViewFaceListItem::MatchedFace);
    } else {
        notice(Text::TheDeviceOfThisChannelIs);
    }
    emit mouseMoveoutList();
}

PreViewFaceListItem *PreViewFaceList::cardAt(int row) const
{
    return qobject_cast<PreViewFaceListItem *>(itemWidget(item(row)));
}

bool PreViewFaceList::mayWatchChannel(DeviceIteminfo *device, int channel) const
{
    if (!device || channel < 0)
        return false;
    RightsChannel known;
    known.deviceId = qint64(device->ID);
    known.channelNo = channel;
    if (kxTreeModel *tree = m_context.tree()) {
        QList<kxChannelData *> channels;
        tree->findDeviceChannels(quint64(device->ID), channels, channel);
        if (!channels.isEmpty())
            known = rightsChannelOf(channels.first());
    }
    return userrights::holdsOn(userrights::ChannelRight::LiveView, known);
}

void PreViewFaceList::receiveFaceAlarm(QJsonObject *json)
{
    if (!json || deviceLoginMode())
        return;
    // A face snapshot without recognition data.
    if (!json->contains(QStringLiteral("GrpId")) && !json->contains(QStringLiteral("Id")) &&
        json->value(QStringLiteral("alarmType")).toString() == QLatin1String("FaceInfo"))
        return;
    DeviceIteminfo *device = PreViewFaceListItem::deviceOf(*json);
    if (!device)
        return;
    // A face seen on a channel is shown only to a user who may watch that channel.
    if (!mayWatchChannel(device, json->value(QStringLiteral("Chn")).toInt(-1)))
        return;
    auto *card = new PreViewFaceListItem(json);
    askForGroups(card->device());
    connect(card->device(), &QObject::destroyed, this, &PreViewFaceList::dropCardsOfGoneDevices,
            Qt::UniqueConnection);
    QScrollBar *bar = verticalScrollBar();
    const int position = bar->value();
    if (count() >= kMaxCards)
        removeRow(count() - 1);
    auto *entry = new QListWidgetItem;
    entry->setSizeHint(card->size());
    insertItem(0, entry);
    setItemWidget(entry, card);
    // At the top the new card shows; further down the cards in view stay in view.
    if (position == 0)
        scrollToTop();
    else if (position != bar->maximum())
        bar->setValue(position + 1);
}

void PreViewFaceList::askForGroups(DeviceIteminfo *device)
{
    // A device whose face session came up before anything asked for its groups: the matched cards
    // show their group names once the groups arrive.
    if (!device || device->faceGroupsLoaded || m_groupsAsked.contains(device->ID))
        return;
    FaceOperateObj *faces = FaceOperateObj::forDevice(device);
    if (!faces)
        return;
    m_groupsAsked.insert(device->ID);
    connect(faces, &FaceOperateObj::updateAlarmGrpReq, this, [this](qulonglong deviceId) {
        for (int row = 0; row < count(); ++row) {
            PreViewFaceListItem *card = cardAt(row);
            if (card && card->device() && qulonglong(card->device()->ID) == deviceId)
                card->refreshGroupName();
        }
    });
    faces->requestGroupConfig(device, this);
}

void PreViewFaceList::removeRow(int row)
{
    QListWidgetItem *entry = item(row);
    if (!entry)
        return;
    QWidget *card = itemWidget(entry);
    removeItemWidget(entry);
    delete takeItem(row);
    delete card;
}

void PreViewFaceList::removeFaceListByDev(DeviceIteminfo *dev)
{
    // A device added again later asks for its groups again.
    if (dev)
        m_groupsAsked.remove(dev->ID);
    emit mouseMoveinList();
    int row = 0;
    while (row < count()) {
        PreViewFaceListItem *card = cardAt(row);
        if (card && card->device() == dev)
            removeRow(row);
        else
            ++row;
    }
    emit mouseMoveoutList();
}

void PreViewFaceList::dropCardsOfGoneDevices()
{
    // The cards' device pointers are already cleared when the device announces its end.
    removeFaceListByDev(nullptr);
}

void PreViewFaceList::mouseMoveEvent(QMouseEvent *) {}
