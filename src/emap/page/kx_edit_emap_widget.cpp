/*
 * Opens a map on the canvas, turns its object rows into child widgets, and lets the user drop,
 * move, edit, link and delete them. An object is a pair: a widget in the overview's list and a
 * record in m_records that the canvas owns, and code that adds or removes one must handle both.
 * The overview also holds the selection and the view rectangle, whose units the stored coordinates
 * use. User changes are checked against the e-map right before they are written to the database.
 * Opening depends on its order: picture, fit scale, controls, then objects.
 */
#include "emap/page/kx_edit_emap_widget.h"

#include "alarms/alarm_tablemodel.h"
#include "app/app_context.h"
#include "app/language_text_table.h"
#include "app/model_service_locator.h"
#include "app/user_watching.h"
#include "database/owned_list.h"
#include "device/events/kx_result_event.h"
#include "device/events/q_data_base_event.h"
#include "emap/kx_emap.h"
#include "emap/kx_emap_table.h"
#include "emap/kx_emaps_model.h"
#include "emap/page/emap_colours.h"
#include "emap/page/emap_page_support.h"
#include "emap/page/emap_picture.h"
#include "emap/page/emap_tree_view.h"
#include "emap/page/widget_emap_add_hot_region.h"
#include "emap/page/widget_emap_modify_object.h"
#include "emap/page/widget_emap_move_panel.h"
#include "emap/page/widget_emap_object.h"
#include "emap/page/widget_emap_thumbnails_preview.h"
#include "tree/kx_item_data.h"
#include "tree/kx_tree_model.h"
#include "users/rights_guard.h"
#include "widgets/dialog_base.h"
#include "widgets/model_msg_helper.h"
#include "widgets/widget_confirm_box.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPalette>
#include <QTableWidget>
#include <QTimer>

using emappage::mapsModel;

// Shared by all canvases; openLiveDialog() raises it and the destruction of each dialog lowers it.
int KXEditEmapWidget::emapLiveDialogCount = 0;

KXEditEmapWidget::KXEditEmapWidget(const AppContext &context, QWidget *parent)
    : QWidget(parent), m_notices(context.notices()), m_treeModel(context.tree())
{
    // Qt can pass this list type through a queued connection only once it is registered.
    qRegisterMetaType<QList<quint64>>("QList<quint64>");
    // The camera windows play the outgoing user's video: a switch of the user closes them.
    userwatching::add(
        this, [this] { return !liveDialogs().isEmpty(); },
        [this] {
            // Loops over the copy that liveDialogs() returns, so the member list may change while
            // the dialogs close.
            for (Dialog_Base *dialog : liveDialogs())
                dialog->close();
            m_liveDialogs.clear();
        });
    m_movePanel = new Widget_emap_movePanel(this);
    // Both controls stay hidden until layoutControls() places and shows them for a map.
    m_movePanel->hide();
    m_overview = new widget_emap_thumbnails_preview(this);
    m_overview->hide();
    connect(m_movePanel, &Widget_emap_movePanel::forwordToDown, this, &KXEditEmapWidget::forwordToDown);
    connect(m_movePanel, &Widget_emap_movePanel::fullScreen, this, &KXEditEmapWidget::fullScreen);
    connect(m_movePanel, &Widget_emap_movePanel::forwordToRight, this, &KXEditEmapWidget::forwordToRight);
    connect(m_movePanel, &Widget_emap_movePanel::forwordToUp, this, &KXEditEmapWidget::forwordToUp);
    connect(m_movePanel, &Widget_emap_movePanel::forwordToLeft, this, &KXEditEmapWidget::forwordToLeft);
    connect(m_movePanel, &Widget_emap_movePanel::larger, this, &KXEditEmapWidget::largerres);
    connect(m_movePanel, &Widget_emap_movePanel::smaller, this, &KXEditEmapWidget::smaller);
    connect(m_movePanel, &Widget_emap_movePanel::valueChangedReq, this, &KXEditEmapWidget::valueChangedRes);
    // The way back from the overview: whenever it reports a changed view, the source rectangle is
    // worked out anew and the objects are moved.
    connect(m_overview, &widget_emap_thumbnails_preview::updateEditEmapRequest, this,
            &KXEditEmapWidget::updateEditEmapRes);
    // Asked for once, at construction; if there is no alarm model then, this canvas receives no
    // alarms.
    if (alarm_tablemodel *alarms = alarm_tablemodel::instance()) {
        connect(alarms, &alarm_tablemodel::sendAlarmInfoForEmap, this,
                &KXEditEmapWidget::processArrivedAlarm);
        connect(alarms, &alarm_tablemodel::clearAllAlarmForEmap, this,
                &KXEditEmapWidget::processClearAllAlarmReq);
    }
    if (kxTreeModel *tree = m_treeModel) {
        // The cast picks the overload with two integers; the one without arguments deletes the
        // selected object after a question.
        connect(tree, &kxTreeModel::deleteItemForhotSpotDeleted, this,
                qOverload<int, int>(&KXEditEmapWidget::deleteEmapObject));
    }
    setAcceptDrops(true);
    // The ground around a picture smaller than the canvas is the dark of the skin.
    QPalette ground = palette();
    ground.setColor(QPalette::Window, QColor(0x1f, 0x21, 0x24));
    setPalette(ground);
    setAutoFillBackground(true);
}

KXEditEmapWidget::~KXEditEmapWidget()
{
    // The widgets go with the canvas (they are its children); the records are the canvas's own.
    const QList<Widget_emap_Object *> widgets = m_overview->objects();
    // The overview is still alive here, as child widgets are deleted only in the base destructor.
    // Its list is emptied first so that it holds no pointers to dead widgets, and the widgets go
    // before the records they point to.
    m_overview->objects().clear();
    qDeleteAll(widgets);
    qDeleteAll(m_records);
}

QList<Widget_emap_Object *> KXEditEmapWidget::objectWidgets() const
{
    return m_overview->objects();
}

Widget_emap_Object *KXEditEmapWidget::selectedObject() const
{
    return m_overview->selected();
}

// A null map is allowed and gives an empty canvas: no picture, no objects and a fit scale of 1.
void KXEditEmapWidget::openMap(KXEmap *map, int width, int height)
{
    m_map = map;
    const double stored = map ? map->ZoomRate : 0;
    // A zoom of zero marks a map whose view was never saved. A stored 1.5 opens at 150 %, and a
    // negative value falls back to the fit scale.
    const bool viewSaved = !(stored > -1e-9 && stored < 1e-9);
    if (viewSaved)
        m_zoom = stored > 1e-9 ? stored : m_fitScale;
    // A map opens in edit mode whatever the mode was before.
    m_edit = true;
    m_overview->setMap(map);
    loadPicture();
    // Needs the picture just loaded, and must precede layoutControls(), which may take the fit
    // scale as the zoom.
    computeFitScale(width, height);
    layoutControls(width);
    if (viewSaved) {
        // Sets the zoom a second time, now that the fit scale belongs to this map's picture, and
        // restores the saved view.
        loadObjects(width, height);
    } else {
        // A map whose view was never saved opens at the canvas's zoom; its objects are read all the
        // same (a map saved without its view, after a crash say, keeps its cameras).
        applyZoom(width, height);
        // Zero sizes tell loadObjects() to keep the present zoom and view and only place the
        // objects.
        loadObjects(0, 0);
    }
    // Widgets created later lie above earlier ones, so the overview has to be raised over the new
    // objects.
    m_overview->raise();
    update();
}

void KXEditEmapWidget::loadPicture()
{
    m_picture = m_map ? QPixmap::fromImage(emappicture::load(m_map->Path)) : QPixmap();
}

// The widget comes back hidden and unlisted. The caller puts the record into m_records and the
// widget into the overview's list, and shows it; until it is listed, objectFromSender() ignores
// its signals.
Widget_emap_Object *KXEditEmapWidget::makeObjectWidget(KXEmapObject *record)
{
    auto *object = new Widget_emap_Object(record, this);
    connect(object, &Widget_emap_Object::eMapObjectPress, this, &KXEditEmapWidget::ProcessEmapObjectPress);
    connect(object, &Widget_emap_Object::eMapObjectDBPress, this,
            &KXEditEmapWidget::ProcessEmapObjectDBPress);
    return object;
}

bool KXEditEmapWidget::loadObjects(int width, int height)
{
    if (!m_map)
        return false;
    // Any positive size asks for the saved view as well as the objects.
    const bool storedView = width > 0 || height > 0;
    if (storedView)
        m_zoom = m_map->ZoomRate > 0 ? m_map->ZoomRate : m_fitScale;
    m_overview->objects().clear();
    QList<KXEmapObject *> records;
    KXEmapObjectTable().selectObjectsOfMap(m_map->ID, records);
    for (KXEmapObject *record : records) {
        // From here the canvas owns the record and frees it with the object or in the destructor.
        m_records << record;
        Widget_emap_Object *object = makeObjectWidget(record);
        // Shown before the placing, because placeObjectWidgets() skips hidden widgets.
        object->show();
        m_overview->objects() << object;
    }
    if (storedView) {
        // The saved rectangle is set directly. Going through applyZoom() would work out the view's
        // size again from the zoom.
        m_overview->setViewRect(QRectF(m_map->CoordinateX, m_map->CoordinateY, m_map->Width, m_map->Height));
        applyStoredView(width, height);
    } else {
        placeObjectWidgets();
    }
    return true;
}

Widget_emap_Object *KXEditEmapWidget::objectFromSender() const
{
    auto *object = qobject_cast<Widget_emap_Object *>(sender());
    // The list decides whether the sender still counts as an object of this canvas, so an object
    // already taken off the map gives null.
    return object && m_overview->objects().contains(object) ? object : nullptr;
}

// Makes the object the selection (none for null), drawn selected or not.
void KXEditEmapWidget::select(Widget_emap_Object *object, bool drawn)
{
    // There are two states: the overview's selected object, which deleting and editing act on, and
    // the widget's own selected flag, which dragging needs as well. Only the previous object's
    // flag has to be cleared, as no more than one object is selected at a time.
    if (Widget_emap_Object *previous = m_overview->selected())
        previous->setSelected(false);
    m_overview->setSelected(object);
    if (object && drawn)
        object->setSelected(true);
}

void KXEditEmapWidget::ProcessEmapObjectPress()
{
    Widget_emap_Object *object = objectFromSender();
    if (!object)
        return;
    select(object, false);
    object->hideAlarmLabels();
    object->raise();
    // Raised after the object, which would otherwise cover the overview where the two overlap.
    m_overview->raise();
    object->setSelected(true);
    emit showEditEmapObjectButton(m_edit, object->record() ? object->record()->Type : -1);
    // The channel is 0 when there is no record and also for a hot region, whose record is created
    // with channel 0.
    emit pressEmaoObjectReq(object->record() ? qulonglong(object->record()->ChannelID) : 0);
}

void KXEditEmapWidget::onTreeChannelResp(qulonglong channelId)
{
    Widget_emap_Object *found = nullptr;
    for (Widget_emap_Object *object : m_overview->objects()) {
        const KXEmapObject *record = object->record();
        if (record && m_map && qulonglong(record->ChannelID) == channelId && record->EmapID == m_map->ID) {
            found = object;
            break;
        }
    }
    // The first object of the channel on this map becomes the selection; if there is none, the
    // previous selection is cleared.
    select(found, true);
}

// ---- drag and drop ----------------------------------------------------------------------------------

// The running drag's source in this process; a drag from another program has none.
static bool fromEmapTree(const QDropEvent *event)
{
    return qobject_cast<const KXEmapTreeView *>(event->source()) != nullptr;
}

void KXEditEmapWidget::dragEnterEvent(QDragEnterEvent *event)
{
    // Only the source and the mode are tested on entry. Whether the pointer is over the drawn map
    // is tested with every move, as it changes during the drag.
    if (fromEmapTree(event) && m_edit) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
        return;
    }
    notice(Text::SwitchToEditModeAndDrag);
    event->ignore();
}

void KXEditEmapWidget::dragMoveEvent(QDragMoveEvent *event)
{
    if (fromEmapTree(event) && m_edit && m_mapRect.contains(event->pos())) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void KXEditEmapWidget::dropEvent(QDropEvent *event)
{
    if (!fromEmapTree(event) || !m_edit || !m_map || !m_mapRect.contains(event->pos())) {
        event->ignore();
        return;
    }
    // The right is asked for at the moment of the drop, before anything is created or stored.
    if (!userrights::check(userrights::Feature::Emap)) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
    const qint64 channelId = emapdrag::readMimeData(event->mimeData());
    kxTreeModel *tree = m_treeModel;
    // An id of 0 or less, or one the tree does not hold, ends the drop without an object.
    kxChannelData *channel = channelId > 0 && tree ? tree->channelById(quint64(channelId)) : nullptr;
    if (!channel)
        return;
    const QPoint point = event->pos();
    // The position is kept in overview units so that it survives zooming: with a view at (50, 25)
    // of 100 by 50, a drop on the middle of the map is stored as (100, 50).
    const QPointF offset = toViewOffset(point);
    auto *record = new KXEmapObject;
    record->Type = KXEmapObject::ChannelSpot;
    record->ChannelID = qint64(channel->m_nId);
    record->EmapID = m_map->ID;
    record->CoordinateX = m_overview->viewRect().x() + offset.x();
    record->CoordinateY = m_overview->viewRect().y() + offset.y();
    record->Name = channel->name();
    record->LinkMapID = 0;
    // Until the row is stored nothing else knows the record, so a failure only has to delete it.
    // It passes to m_records further down.
    if (!KXEmapObjectTable().insertObject(record)) {
        delete record;
        notice(Text::TheCameraCouldNotBePlaced);
        emit showEditEmapObjectButton(true, 0);
        return;
    }
    // Marked and indexed only once stored, so a failed drop leaves the channel free to drop again.
    markChannel(record->ChannelID, true);
    if (KXEMapsModel *maps = mapsModel())
        maps->addChannelToMap(int(record->ChannelID), int(record->EmapID));
    m_records << record;
    Widget_emap_Object *object = makeObjectWidget(record);
    m_overview->objects() << object;
    select(object, true);
    // The drop point lies 20 pixels inside the widget, the offset placeObjectWidgets() uses, so
    // the object does not jump at the next placing.
    object->move(point - QPoint(20, 20));
    object->show();
    object->raise();
    m_overview->raise();
    emit showEditEmapObjectButton(true, 0);
}

// ---- moving, deleting, editing ----------------------------------------------------------------------

void KXEditEmapWidget::mouseReleaseEvent(QMouseEvent *event)
{
    Widget_emap_Object *object = m_overview->selected();
    // The kxMoved flag is set only by a drag, so a plain click writes nothing to the database.
    if (object && object->isSelected() && m_edit && object->property("kxMoved").toBool()) {
        object->setProperty("kxMoved", false);
        // Moving an object changes the map: the e-map right of the user now. Refused, the object
        // goes back to where it is stored.
        if (!userrights::check(userrights::Feature::Emap)) {
            object->record()->CoordinateX = object->property("kxStoredX").toDouble();
            object->record()->CoordinateY = object->property("kxStoredY").toDouble();
            // The coordinates have to be back in the record first, since the placing reads them
            // from there.
            placeObjectWidgets();
        } else if (!KXEmapObjectTable().updateObject(object->record())) {
            // The object stays where it was dropped, and saveStateToDB() writes its record again
            // later.
            notice(Text::TheObjectCouldNotBeSaved);
        }
        event->accept();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void KXEditEmapWidget::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The base class would treat the double click as another press, and mousePressEvent() would
    // then clear the selection.
    event->ignore();
}

// Frees the widget and its record, so neither pointer may be used afterwards. The database row and
// the channel's mark are the caller's business.
void KXEditEmapWidget::removeObjectWidget(Widget_emap_Object *object)
{
    m_overview->objects().removeOne(object);
    if (m_overview->selected() == object)
        m_overview->setSelected(nullptr);
    m_records.removeOne(object->record());
    KXEmapObject *record = object->record();
    object->setParent(nullptr);
    delete object;
    delete record;
}

void KXEditEmapWidget::deleteEmapObject()
{
    if (!userrights::check(userrights::Feature::Emap))
        return;
    Widget_emap_Object *object = m_overview->selected();
    if (!object || !object->record()) {
        notice(Text::SelectAnObjectOnTheMap);
        return;
    }
    const bool camera = object->record()->Type == KXEmapObject::ChannelSpot;
    Dialog_Base confirm(new Widget_ConfirmBox(textById(camera ? Text::RemoveThisCameraFromTheMap
                                                              : Text::RemoveThisHotRegionFromThe)),
                        textById(Text::Delete_45), nullptr, true, 0);
    // Here 0 means confirmed, unlike the other dialogs of the canvas, where -1 cancels the
    // properties and 1 confirms the hot regions.
    if (confirm.exec() != 0)
        return;
    // The dialog runs its own event loop, in which the channel may leave the tree and
    // deleteEmapObject(int, int) may free this object. The pointer is therefore only compared with
    // the list before it is used again.
    if (!m_overview->objects().contains(object))
        return;
    const KXEmapObject *record = object->record();
    KXEmapObjectTable().deleteObject(record);
    if (record->Type == KXEmapObject::ChannelSpot) {
        // The channel loses its mark in the tree only if the model returns true for the removal.
        KXEMapsModel *maps = mapsModel();
        if (maps && maps->removeChannelFromMap(int(record->ChannelID), int(record->EmapID)))
            markChannel(record->ChannelID, false);
    }
    // Comes last, because it deletes the record that the lines above still read.
    removeObjectWidget(object);
    emit showEditEmapObjectButton(true, -1);
}

void KXEditEmapWidget::modifyEmapObject()
{
    if (!userrights::check(userrights::Feature::Emap))
        return;
    Widget_emap_Object *object = m_overview->selected();
    if (!object) {
        notice(Text::SelectAnObjectOnTheMap);
        return;
    }
    KXEmapObject *record = object->record();
    if (!record) {
        notice(Text::TheSelectedObjectCannotBeChanged);
        return;
    }
    // Cancelling restores the name and colours from the record, but the icon kind from this copy.
    const int pictureBefore = record->picType;
    auto *body = new Widget_emap_modify_object(record, this);
    // These signals drive the preview: each change in the dialog shows at once on the overview's
    // selected object, which is the one being edited.
    connect(body, &Widget_emap_modify_object::textColorChange, this,
            &KXEditEmapWidget::updateEmapObjectColor);
    connect(body, &Widget_emap_modify_object::backGroundColorChange, this,
            &KXEditEmapWidget::updateEmapObjectBackGroundColor);
    connect(body, &Widget_emap_modify_object::objectNameChange, this,
            &KXEditEmapWidget::updateEmapObjectName);
    connect(body, &Widget_emap_modify_object::picTypeChange, this, &KXEditEmapWidget::updateEmapObjectPic);
    Dialog_Base dialog(body,
                       textById(record->Type == KXEmapObject::ChannelSpot ? Text::CameraProperties
                                                                          : Text::HotRegionProperties),
                       nullptr, true, 0);
    const int result = dialog.exec();
    // The object may have been removed while the dialog was open, and its record freed with it, so
    // this test must precede any use of either.
    if (!m_overview->objects().contains(object))
        return;
    // Only -1 counts as cancel; any other result goes on to save.
    if (result == -1) {
        // Cancel puts back everything the preview showed, the icon kind included.
        object->setTextColor(QColor(record->ColorName));
        object->setBackgroundColor(QColor(record->Reserve4));
        object->setName(record->Name);
        object->setPicType(pictureBefore);
        return;
    }
    // The edits go into a copy, so the record still holds the stored values if the update fails
    // and the object's look can be put back from it.
    KXEmapObject changed(*record);
    changed.Name = body->editedName();
    changed.ColorName = body->textColorName();
    changed.Reserve4 = body->backgroundColorName();
    if (!KXEmapObjectTable().updateObject(&changed)) {
        notice(Text::TheObjectCouldNotBeSaved);
        object->setTextColor(QColor(record->ColorName));
        object->setBackgroundColor(QColor(record->Reserve4));
        object->setName(record->Name);
        object->setPicType(pictureBefore);
        return;
    }
    // The values are copied into the existing record rather than replacing it, because the widget
    // and m_records both point to it.
    record->Name = changed.Name;
    record->ColorName = changed.ColorName;
    record->Reserve4 = changed.Reserve4;
    object->setTextColor(QColor(record->ColorName));
    object->setBackgroundColor(QColor(record->Reserve4));
    object->setName(record->Name);
    object->refreshToolTip();
}

// The preview turns a colour row's shown text into its colour by the row's plain name, so that it
// does not depend on the language of the texts.
void KXEditEmapWidget::updateEmapObjectColor(const QString &colour)
{
    if (Widget_emap_Object *object = m_overview->selected())
        object->setTextColor(QColor(emapcolours::nameOfText(colour)));
}

void KXEditEmapWidget::updateEmapObjectBackGroundColor(const QString &colour)
{
    if (Widget_emap_Object *object = m_overview->selected())
        object->setBackgroundColor(QColor(emapcolours::nameOfText(colour)));
}

void KXEditEmapWidget::updateEmapObjectName(const QString &name)
{
    if (Widget_emap_Object *object = m_overview->selected())
        object->setName(name);
}

void KXEditEmapWidget::updateEmapObjectPic(int type)
{
    if (Widget_emap_Object *object = m_overview->selected())
        object->setPicType(type);
}

// ---- hot regions ------------------------------------------------------------------------------------

void KXEditEmapWidget::addHotRegion()
{
    if (!userrights::check(userrights::Feature::Emap))
        return;
    if (!m_map || m_linkCandidates)
        return;  // one question at a time: the answer fills the list of the request that asked
    // The list doubles as the sign that a request is running: while it is set, a further call
    // returns at once, and customEvent() resets it.
    m_linkCandidates = makeOwnedList<KXEmap>();
    // Returns without the result. The list is filled elsewhere and the answer reaches this canvas
    // as an event.
    KXEmapTable().loadLinkCandidates(m_map->ID, m_linkCandidates, this);
}

// The SQL worker thread posts the result of the link candidates query.
void KXEditEmapWidget::customEvent(QEvent *event)
{
    if (int(event->type()) != KxEventType::EmapTable)
        return;
    const auto *result = static_cast<QDataBaseEvent *>(event);
    // Other operations on the map table may report with the same event type; only an awaited
    // select is taken.
    if (result->op != QDataBaseEvent::Select || !m_linkCandidates)
        return;
    // This copy keeps the candidates alive while the dialog is open. The member is reset first, so
    // that a new request is possible whatever happens below.
    const std::shared_ptr<QList<KXEmap *>> candidates = m_linkCandidates;
    m_linkCandidates.reset();
    if (candidates->isEmpty()) {
        notice(Text::ThereIsNoOtherMapTo);
        return;
    }
    addHotRegions(*candidates);
}

void KXEditEmapWidget::addHotRegions(const QList<KXEmap *> &candidates)
{
    // Asked again, because the user may have changed between the request and its answer.
    if (!userrights::check(userrights::Feature::Emap))
        return;
    auto *body = new Widget_emap_addHotRegion(m_map, candidates, this);
    Dialog_Base dialog(body, textById(Text::AddHotRegion), nullptr, true, 0);
    dialog.activateWindow();
    // The map is tested once more, as it may have gone while the dialog was open.
    if (dialog.exec() != 1 || !m_map)
        return;
    // New regions start in the middle of the drawn map. Several chosen at once lie on top of each
    // other, the last one uppermost, until the user drags them apart.
    const QPoint centre(int(m_mapRect.x() + m_mapRect.width() * 0.5),
                        int(m_mapRect.y() + m_mapRect.height() * 0.5));
    const QPointF offset = toViewOffset(centre);
    QTableWidget *table = body->mapTable();
    // Row numbers of the table serve as indexes into the candidates, so the table must keep the
    // order of that list.
    for (int row = 0; row < candidates.size(); ++row) {
        QTableWidgetItem *check = table->item(row, 0);
        if (!check || check->checkState() != Qt::Checked || !candidates.at(row))
            continue;
        auto *record = new KXEmapObject;
        record->EmapID = m_map->ID;
        record->LinkMapID = candidates.at(row)->ID;
        record->Type = KXEmapObject::MapLink;
        record->Name = table->item(row, 1) ? table->item(row, 1)->text() : QString();
        record->ColorName = body->colourNameOfRow(row);
        record->CoordinateX = m_overview->viewRect().x() + offset.x();
        record->CoordinateY = m_overview->viewRect().y() + offset.y();
        record->ChannelID = 0;
        // A region that cannot be stored is dropped with a notice, and the remaining rows are
        // still handled.
        if (!KXEmapObjectTable().insertObject(record)) {
            delete record;
            notice(Text::TheHotRegionCouldNotBe);
            continue;
        }
        m_records << record;
        Widget_emap_Object *object = makeObjectWidget(record);
        m_overview->objects() << object;
        object->move(centre - QPoint(20, 20));
        object->show();
        object->raise();
        m_overview->raise();
        emit showEditEmapObjectButton(true, 1);
    }
}

// ---- saving -----------------------------------------------------------------------------------------

void KXEditEmapWidget::saveStateToDB()
{
    // Also run when the page closes after a user switch: the rights of the user logged in now
    // decide, and a refusal is told like any other.
    if (!m_map || !userrights::check(userrights::Feature::Emap))
        return;
    const QRectF view = m_overview->viewRect();
    // Any zoom other than zero also marks the view as saved, so openMap() will restore this
    // rectangle next time.
    m_map->ZoomRate = m_zoom;
    m_map->CoordinateX = view.x();
    m_map->CoordinateY = view.y();
    m_map->Width = view.width();
    m_map->Height = view.height();
    bool saved = KXEmapTable().updateMap(m_map);
    // The update stands to the left of the &&, so each object is still written after an earlier
    // one has failed. One notice then covers all failures.
    for (const Widget_emap_Object *object : m_overview->objects())
        saved = KXEmapObjectTable().updateObject(object->record()) && saved;
    if (!saved)
        notice(Text::TheMapCouldNotBeSaved);
}

void KXEditEmapWidget::notice(Text::Id textId)
{
    m_notices.showNoticeOf(textId);
}

// Sets the flag on the channel's tree item and has the item redrawn. A channel that is not in the
// tree is passed over silently.
void KXEditEmapWidget::markChannel(qint64 channelId, bool marked)
{
    kxTreeModel *tree = m_treeModel;
    kxChannelData *channel = tree ? tree->channelById(quint64(channelId)) : nullptr;
    if (!channel)
        return;
    channel->m_bOnEmap = marked;
    tree->refreshItem(channel);
}
