// The canvas in preview mode: live video of a camera in a small window, the page of a linked map,
// alarms on the objects, and objects whose channels leave the device tree.
#include "app/app_context.h"
#include "alarms/alarm_tablemodel.h"
#include "alarms/video/kx_preview_video_for_emap.h"
#include "app/language_text_table.h"
#include "app/model_service_locator.h"
#include "emap/kx_emap.h"
#include "emap/kx_emaps_model.h"
#include "emap/page/kx_edit_emap_widget.h"
#include "emap/page/widget_emap_object.h"
#include "emap/page/widget_emap_thumbnails_preview.h"
#include "liveview/panes/live_channel.h"
#include "tree/kx_item_data.h"
#include "tree/kx_tree_model.h"
#include "users/kx_cur_user_right.h"
#include "widgets/dialog_base.h"
#include "widgets/dialog_title_bar.h"
#include "widgets/model_msg_helper.h"

#include <QTimer>

// Works only as a slot of an object widget, since the object comes from sender(). It becomes the
// selection first because modifyEmapObject() takes no argument and edits whatever the overview
// holds as selected. In preview the record's Type decides between a camera window and the linked
// map.
void KXEditEmapWidget::ProcessEmapObjectDBPress()
{
    Widget_emap_Object *object = objectFromSender();
    if (!object)
        return;
    select(object, false);
    if (m_edit) {
        modifyEmapObject();
        return;
    }
    const KXEmapObject *record = object->record();
    if (!record)
        return;
    if (record->Type == KXEmapObject::ChannelSpot) {
        openLiveDialog(object);
    } else if (record->Type == KXEmapObject::MapLink) {
        // Without a maps model the signal still goes out, with a null map, so a receiver has to
        // cope with null.
        KXEMapsModel *maps = Model_ServiceLocator::service<KXEMapsModel>();
        emit onDbClickRegion(maps ? maps->mapById(record->LinkMapID) : nullptr);
    }
}

// Entries turn null by themselves when a dialog is destroyed, so they are filtered here. The
// result is a separate list, which lets a caller close dialogs while looping although delDialog()
// changes m_liveDialogs meanwhile.
QList<Dialog_Base *> KXEditEmapWidget::liveDialogs() const
{
    QList<Dialog_Base *> dialogs;
    for (const QPointer<Dialog_Base> &dialog : m_liveDialogs) {
        if (dialog)
            dialogs << dialog;
    }
    return dialogs;
}

// The object must have a record; it is read here without a test. The checks run from the channel
// to the right, then to an open window of the same camera, and to the limit last.
void KXEditEmapWidget::openLiveDialog(Widget_emap_Object *object)
{
    kxTreeModel *tree = m_treeModel;
    kxChannelData *channel = tree ? tree->channelById(quint64(object->record()->ChannelID)) : nullptr;
    if (!channel)
        return;
    KXCurUserRight *rights = KXCurUserRight::current();
    if (!rights || !rights->canLiveView(LiveChannel::of(channel)->rightsChannel())) {
        m_notices.showNoticeOf(Text::YouDoNotHavePermissionFor);
        return;
    }
    // A camera gets one window per canvas, matched by channel id. This stands before the limit, so
    // a camera already open can still be brought to the front when no further window is allowed.
    for (Dialog_Base *dialog : liveDialogs()) {
        auto *pane = qobject_cast<KXPreviewVideoForEmap *>(dialog->contentWidget());
        if (pane && pane->channel() && pane->channel()->m_nId == channel->m_nId) {
            dialog->raise();
            dialog->activateWindow();
            return;
        }
    }
    // The count is static, so the limit holds for the windows of all canvases together.
    if (emapLiveDialogCount >= kMaxLiveDialogs)
        return;
    auto *pane = new KXPreviewVideoForEmap(channel, nullptr, true, false);
    auto *dialog = new Dialog_Base(pane, channel->name(), parentWidget(), false, 0);
    // Closing must destroy the dialog: that is what empties its QPointer in m_liveDialogs and
    // lowers the count.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->titleBar()->setCifMenuVisible(true);
    connect(dialog, &Dialog_Base::sendCloseReq, this, &KXEditEmapWidget::delDialog);
    // The count follows the dialogs themselves, however they end (close button, Escape, or their
    // page going away).
    connect(dialog, &QObject::destroyed, [] { --emapLiveDialogCount; });
    m_liveDialogs << QPointer<Dialog_Base>(dialog);
    // The count is read before it is raised, so the windows cascade: with none open the new one
    // sits at the canvas corner, with two open it is shifted by 100 pixels both ways.
    const int n = emapLiveDialogCount;
    dialog->move(mapToGlobal(QPoint(0, 0)) + QPoint(50 * n, 50 * n));
    ++emapLiveDialogCount;
    dialog->activateWindow();
    dialog->show();
}

// The second removeAll() sweeps out entries whose dialogs are already destroyed. The entry goes
// before close(), and a dialog that is no longer visible is not closed again.
void KXEditEmapWidget::delDialog()
{
    auto *dialog = qobject_cast<Dialog_Base *>(sender());
    m_liveDialogs.removeAll(QPointer<Dialog_Base>(dialog));
    m_liveDialogs.removeAll(QPointer<Dialog_Base>());
    if (dialog && dialog->isVisible())
        dialog->close();
}

void KXEditEmapWidget::processArrivedAlarm(alarm_modelitem *alarm, qulonglong channelId)
{
    if (!m_map || !alarm)
        return;
    // The loop does not stop at the first hit, because the same camera may stand on the map more
    // than once.
    for (Widget_emap_Object *object : m_overview->objects()) {
        const KXEmapObject *record = object->record();
        if (record && record->Type == KXEmapObject::ChannelSpot && qulonglong(record->ChannelID) == channelId)
            object->showAlarm(alarm);
    }
}

// Only hides the labels, whereas clearAllAlarm() calls clearAlarms() on the objects.
void KXEditEmapWidget::processClearAllAlarmReq()
{
    if (!m_map)
        return;
    for (Widget_emap_Object *object : m_overview->objects())
        object->hideAlarmLabels();
}

void KXEditEmapWidget::clearAllAlarm()
{
    for (Widget_emap_Object *object : m_overview->objects())
        object->clearAlarms();
}

// Channels leaving the device tree leave the canvas (their rows stay: the channel may come back
// with its device). A single channel is named; for a device or a set of channels the tree says
// only that channels go, so the canvas looks, once the tree has removed them, for objects whose
// channel the tree no longer holds.
void KXEditEmapWidget::deleteEmapObject(int type, int channelId)
{
    if (m_overview->objects().isEmpty())
        return;
    // With an id above 0 the objects of that channel go, whether or not the tree still holds it;
    // with 0 every camera object goes whose channel the tree cannot find. The tree is looked up
    // inside, so a delayed run sees its state at that moment.
    auto removeMissing = [this](qint64 onlyId) {
        kxTreeModel *tree = m_treeModel;
        KXEMapsModel *maps = Model_ServiceLocator::service<KXEMapsModel>();
        // A copy of the list, because the body removes entries from the overview's own list while
        // looping.
        const QList<Widget_emap_Object *> objects = m_overview->objects();
        for (int i = objects.size() - 1; i >= 0; --i) {
            Widget_emap_Object *object = objects.at(i);
            const KXEmapObject *record = object->record();
            if (!record || record->Type != KXEmapObject::ChannelSpot)
                continue;
            const bool gone = onlyId > 0 ? record->ChannelID == onlyId
                                         : !(tree && tree->channelById(quint64(record->ChannelID)));
            if (!gone)
                continue;
            if (maps)
                maps->removeChannelFromMap(int(record->ChannelID), -1);
            // A channel named singly may still be in the tree at this point, so its mark is
            // cleared and its item redrawn.
            if (kxChannelData *channel = tree ? tree->channelById(quint64(record->ChannelID)) : nullptr) {
                channel->m_bOnEmap = false;
                tree->refreshItem(channel);
            }
            // The record must leave m_records before it is deleted, or the destructor would delete
            // it a second time.
            m_records.removeOne(object->record());
            KXEmapObject *owned = object->record();
            m_overview->objects().removeOne(object);
            if (m_overview->selected() == object)
                m_overview->setSelected(nullptr);
            // The widget goes before the record it points to.
            delete object;
            delete owned;
        }
    };
    // The zero timer runs after the tree's signal has returned to the event loop. Having the
    // canvas as its context drops the call if the canvas is destroyed first.
    if (type == 0)
        removeMissing(channelId);
    else
        QTimer::singleShot(0, this, [removeMissing] { removeMissing(0); });
}
