#include "face/strip/preview_face_list.h"

#include "face/requests/face_operate_obj.h"
#include "face/strip/kx_face_playback_widget.h"
#include "face/strip/preview_face_list_item.h"

#include "app/language_text_table.h"
#include "app/model_app_config.h"
#include "app/text_ids.h"
#include "device/device_iteminfo.h"
#include "tree/kx_tree_model.h"
#include "widgets/dialog_base.h"
#include "widgets/model_msg_helper.h"

#include <QContextMenuEvent>
#include <QDateTime>
#include <QFormLayout>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Seconds of recording played before and after an alarm's snapshot.
constexpr int kAlarmLeadSecs = 10;
constexpr int kAlarmTailSecs = 20;

QDateTime alarmTime(const QJsonObject &json)
{
    for (const char *key : {"StartTime", "EndTime"}) {
        const qint64 seconds = json.value(QLatin1String(key)).toVariant().toLongLong();
        if (seconds > 0)
            return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
    }
    return QDateTime();
}

}  // namespace

PreViewFaceList::PreViewFaceList(QWidget *parent) : QListWidget(parent)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setContentsMargins(8, 0, 8, 0);
    setSpacing(8);
    if (kxTreeModel *tree = kxTreeModel::instance())
        connect(tree, &kxTreeModel::removeFaceList, this, &PreViewFaceList::removeFaceListByDev);
    FaceOperateObj *faces = FaceOperateObj::shared();
    connect(faces, &FaceOperateObj::previewFaceAlarm, this, &PreViewFaceList::receiveFaceAlarm);
    connect(this, &PreViewFaceList::mouseMoveinList, faces, &FaceOperateObj::PauseFaceTimer);
    connect(this, &PreViewFaceList::mouseMoveoutList, faces, &FaceOperateObj::RestartFaceTimer);
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("faceCardMenu"));
    m_playbackAction = m_menu->addAction(textById(Text::RemotePlayback));
    m_detailsAction = m_menu->addAction(textById(Text::SnapshotInformation));
}

void PreViewFaceList::contextMenuEvent(QContextMenuEvent *event)
{
    openCardMenu(event->pos(), event->globalPos());
}

void PreViewFaceList::openCardMenu(const QPoint &at, const QPoint &globalAt)
{
    QListWidgetItem *entry = itemAt(at);
    PreViewFaceListItem *card = entry ? qobject_cast<PreViewFaceListItem *>(itemWidget(entry)) : nullptr;
    if (!card)
        return;
    setCurrentItem(entry);
    // A copy: the card may fall off the list while the menu or its dialog is open.
    m_subject = card->alarmJson();
    m_subjectDevice = card->device();
    emit mouseMoveinList();
    QAction *chosen = m_menu->exec(globalAt);
    if (chosen == m_playbackAction)
        playAroundAlarm();
    else if (chosen == m_detailsAction)
        showDetails();
    emit mouseMoveoutList();
}

void PreViewFaceList::playAroundAlarm()
{
    DeviceIteminfo *device = m_subjectDevice;
    const int channel = m_subject.value(QStringLiteral("Chn")).toInt(-1);
    bool known = false;
    if (device)
        for (const DevChannelInfo &c : device->channels)
            known = known || c.number == channel;
    // A device or channel that is gone: said, nothing played.
    if (!known) {
        if (Model_MsgHelper *helper = Model_MsgHelper::instance())
            helper->showMessage(textById(Text::TheDeviceOfThisChannelIs));
        return;
    }
    const QDateTime at = alarmTime(m_subject);
    if (!at.isValid())
        return;
    auto *player = new KXFacePlaybackWidget;
    player->setFixedSize(640, 420);
    player->setPlaybackParam(
        device, channel, at.addSecs(-kAlarmLeadSecs), at.addSecs(kAlarmTailSecs),
        QByteArray::fromBase64(m_subject.value(QStringLiteral("Image2")).toString().toLatin1()));
    Dialog_Base frame(player, textById(Text::RemotePlayback), window());
    m_player = player;
    // It plays at once, as the alarm's recording is what was asked for.
    QTimer::singleShot(0, player, &KXFacePlaybackWidget::OnPlayBtnClick);
    frame.exec();
}

void PreViewFaceList::showDetails()
{
    auto *body = new QWidget;
    body->setObjectName(QStringLiteral("faceCardDetails"));
    auto *form = new QFormLayout(body);
    const QDateTime at = alarmTime(m_subject);
    form->addRow(textById(Text::Device),
                 new QLabel(m_subjectDevice ? m_subjectDevice->Name : QString(), body));
    form->addRow(
        textById(Text::ChannelName_808),
        new QLabel(QStringLiteral("CH%1").arg(m_subject.value(QStringLiteral("Chn")).toInt() + 1), body));
    form->addRow(textById(Text::Time_493),
                 new QLabel(at.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")), body));
    const QString name = m_subject.value(QStringLiteral("Name")).toString();
    form->addRow(textById(Text::Name), new QLabel(name.isEmpty() ? textById(Text::Stranger) : name, body));
    if (m_subject.contains(QStringLiteral("Similarity")))
        form->addRow(
            textById(Text::Similarity_796),
            new QLabel(QString::number(m_subject.value(QStringLiteral("Similarity")).toDouble()) + "%",
                       body));
    body->setFixedSize(360, 200);
    Dialog_Base frame(body, textById(Text::SnapshotInformation), window());
    frame.exec();
}

PreViewFaceListItem *PreViewFaceList::cardAt(int row) const
{
    return qobject_cast<PreViewFaceListItem *>(itemWidget(item(row)));
}

void PreViewFaceList::receiveFaceAlarm(QJsonObject *json)
{
    if (!json || deviceLoginMode())
        return;
    // A face snapshot without recognition data.
    if (!json->contains(QStringLiteral("GrpId")) && !json->contains(QStringLiteral("Id")) &&
        json->value(QStringLiteral("alarmType")).toString() == QLatin1String("FaceInfo"))
        return;
    if (!PreViewFaceListItem::deviceOf(*json))
        return;
    auto *card = new PreViewFaceListItem(json);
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
