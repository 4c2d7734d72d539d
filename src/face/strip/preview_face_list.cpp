#include "face/strip/preview_face_list.h"

#include "face/requests/face_operate_obj.h"
#include "face/strip/preview_face_list_item.h"

#include "app/model_app_config.h"
#include "tree/kx_tree_model.h"

#include <QJsonObject>
#include <QScrollBar>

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
