// The compare list pane of the face search page: its widgets, the pictures' sources and their
// registration with the devices.
#include "face/search/compare_list_pane.h"

#include "app/language_text_table.h"
#include "device/device_iteminfo.h"
#include "face/library/face_device_models.h"
#include "face/library/face_pictures.h"
#include "face/library/face_wait.h"
#include "face/requests/face_operate_obj.h"
#include "face/search/kx_compare_pic_widget.h"
#include "face/search/search_notice.h"
#include "face/widgets/add_option_dialog.h"
#include "face/widgets/face_widget_util.h"
#include "widgets/dialog_base.h"
#include "widgets/model_msg_helper.h"

#include <QCheckBox>
#include <QDebug>
#include <QFrame>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Replies of the compare list's requests.
const QString kGroupIdsMsgId = QStringLiteral("Add_FaceIdaddFace_ZIV");
const QString kComparePicsMsgId = QStringLiteral("Add_CompareIdPic_ZIV");
const QString kAddCompareMsgId = QStringLiteral("Add_ComparePic_ZIV");
const QString kManualCompareMsgId = QStringLiteral("Manual_Compare_ZIV");

// The selectable face groups of a device: every group but "Stranger" and group 4.
QMap<qint64, bool> selectableGroups(const DeviceIteminfo *device)
{
    QMap<qint64, bool> out;
    for (auto it = device->faceGroups.constBegin(); it != device->faceGroups.constEnd(); ++it)
        if (it.key() != 4 && it.value().value(QStringLiteral("Name")).toString() != QLatin1String("Stranger"))
            out.insert(it.key(), false);
    return out;
}

}  // namespace

CompareListPane::CompareListPane(QWidget *page, QWidget *parent, FaceWait *wait, Model_MsgHelper &notices,
                                 std::function<TickedChannels()> tickedChannels,
                                 std::function<DeviceIteminfo *()> shownDevice)
    : m_page(page),
      m_wait(wait),
      m_notices(notices),
      m_tickedChannels(std::move(tickedChannels)),
      m_shownDevice(std::move(shownDevice))
{
    m_groupBtn = new QPushButton(textById(Text::FromFaceGroups), parent);
    m_groupBtn->setObjectName(QStringLiteral("m_pBtnAlarmGrp"));
    connect(m_groupBtn, &QPushButton::clicked, this, &CompareListPane::addFacesByGroups);

    auto *frame = new QFrame(parent);
    m_frame = frame;
    frame->setObjectName(QStringLiteral("m_pFrameComparePic"));
    frame->setFrameShape(QFrame::StyledPanel);
    auto *compare = new QVBoxLayout(frame);
    compare->setContentsMargins(4, 4, 4, 4);
    auto *head = new QHBoxLayout;
    m_chkAll = new QCheckBox(textById(Text::SelectAll), frame);
    m_chkAll->setObjectName(QStringLiteral("m_pChkAll"));
    head->addWidget(m_chkAll);
    head->addStretch(1);
    m_addBtn = new QToolButton(frame);
    m_addBtn->setObjectName(QStringLiteral("m_pBtnAdd"));
    m_addBtn->setIcon(page->style()->standardIcon(QStyle::SP_FileDialogNewFolder));
    m_addBtn->setToolTip(textById(Text::AddPicture));
    connect(m_addBtn, &QToolButton::clicked, this, &CompareListPane::addPictures);
    head->addWidget(m_addBtn);
    m_delBtn = new QToolButton(frame);
    m_delBtn->setObjectName(QStringLiteral("m_pBtnDel"));
    m_delBtn->setIcon(page->style()->standardIcon(QStyle::SP_TrashIcon));
    m_delBtn->setEnabled(false);
    connect(m_delBtn, &QToolButton::clicked, this, &CompareListPane::removeChecked);
    head->addWidget(m_delBtn);
    compare->addLayout(head);
    m_comparePic = new KXComparePicWidget(notices, frame);
    m_comparePic->setObjectName(QStringLiteral("m_pComparePic"));
    compare->addWidget(m_comparePic);
    connect(m_chkAll, &QCheckBox::clicked, this, [this](bool checked) {
        m_chkAll->setTristate(false);
        m_chkAll->setChecked(checked);
        m_comparePic->setAllChecked(checked);
    });
    connect(m_comparePic, &KXComparePicWidget::picSelReq, this, [this](int checked) {
        const int cards = m_comparePic->cardCount();
        m_delBtn->setEnabled(checked > 0);
        const QSignalBlocker block(m_chkAll);
        m_chkAll->setTristate(checked > 0 && checked < cards);
        m_chkAll->setCheckState(checked == 0       ? Qt::Unchecked
                                : checked == cards ? Qt::Checked
                                                   : Qt::PartiallyChecked);
    });
    // A picture the devices did not take goes to the device of the tab shown (else of the first
    // ticked channel) again.
    connect(m_comparePic, &KXComparePicWidget::uploadPicReq, this, [this](const QJsonObject &record) {
        const qint64 key = FaceOperateObj::idValue(record.value(QStringLiteral("UIid")));
        QList<DeviceIteminfo *> devices = tickedDevices();
        if (DeviceIteminfo *shown = m_shownDevice())
            devices = {shown};
        if (key != 0 && !devices.isEmpty())
            registerCompareFaces({key}, devices.mid(0, 1), kAddCompareMsgId);
    });
    // A box's state is kept with the picture, so that it survives paging.
    connect(m_comparePic, &KXComparePicWidget::updataCurPicStatus, this,
            [this](const QJsonObject &record) { m_compare.setChecked(record); });
    auto *paging = new QHBoxLayout;
    paging->addStretch(1);
    auto makePageButton = [this, page, frame, paging](const char *name, QStyle::StandardPixmap icon) {
        auto *b = new QToolButton(frame);
        b->setObjectName(QLatin1String(name));
        b->setIcon(page->style()->standardIcon(icon));
        b->setMaximumSize(20, 20);
        connect(b, &QToolButton::clicked, this, [this, b] { pageButtonClicked(b); });
        paging->addWidget(b);
        return b;
    };
    m_first2 = makePageButton("m_pBtnFirst_2", QStyle::SP_MediaSkipBackward);
    m_prev2 = makePageButton("m_pBtnPrev_2", QStyle::SP_MediaSeekBackward);
    m_linePage = new QLineEdit(QStringLiteral("1"), frame);
    m_linePage->setObjectName(QStringLiteral("m_pLinePage"));
    m_linePage->setMaximumWidth(40);
    m_linePage->setAlignment(Qt::AlignCenter);
    m_linePage->setValidator(new QIntValidator(1, 99999999, m_linePage));
    connect(m_linePage, &QLineEdit::returnPressed, this, &CompareListPane::showTypedPage);
    paging->addWidget(m_linePage);
    m_labPage2 = new QLabel(QStringLiteral("/1"), frame);
    m_labPage2->setObjectName(QStringLiteral("m_pLabPage_2"));
    paging->addWidget(m_labPage2);
    m_next2 = makePageButton("m_pBtnNext_2", QStyle::SP_MediaSeekForward);
    m_last2 = makePageButton("m_pBtnLast_2", QStyle::SP_MediaSkipForward);
    paging->addStretch(1);
    compare->addLayout(paging);
}

QList<DeviceIteminfo *> CompareListPane::tickedDevices() const
{
    QList<DeviceIteminfo *> devices;
    for (const auto &entry : m_tickedChannels())
        devices << entry.first;
    return devices;
}

bool CompareListPane::addLocalFacePics(const QStringList &files, int maxPictures)
{
    if (files.isEmpty() || files.size() > maxPictures) {
        searchNotice(m_notices, Text::PleaseChooseOneReadablePictureOf);
        return false;
    }
    QList<QByteArray> pictures;
    for (const QString &file : files) {
        QString why;
        const QByteArray jpeg = facelib::readPicture(file, &why);
        // One unreadable file refuses the choice: nothing half-read is ever sent.
        if (jpeg.isEmpty()) {
            qDebug() << "compare picture refused:" << why;
            searchNotice(m_notices, Text::PleaseChooseOneReadablePictureOf);
            return false;
        }
        pictures << jpeg;
    }
    QList<qint64> added;
    for (const QByteArray &jpeg : qAsConst(pictures))
        added << m_compare.addPicture(
            QJsonObject{{"Id", -1}, {"GrpId", 1}, {"Image1", QString::fromLatin1(jpeg.toBase64())}});
    showComparePage(m_compare.pageCount());
    if (registerCompareFaces(added, tickedDevices(), kAddCompareMsgId))
        m_wait->start();
    return true;
}

void CompareListPane::addPictures()
{
    const TickedChannels wanted = m_tickedChannels();
    if (wanted.isEmpty()) {
        searchNotice(m_notices, Text::ChooseAtLeastOneChannel);
        return;
    }
    // Pictures of files, or pictures the device of the tab shown (else of the first ticked channel)
    // snapped or keeps.
    DeviceIteminfo *shown = m_shownDevice();
    DeviceIteminfo *device = shown ? shown : wanted.first().first;
    QList<QJsonObject> picked;
    if (!facewidgets::choosePictures(m_page, device, picked))
        return;
    QList<qint64> added;
    for (const QJsonObject &pick : qAsConst(picked))
        added << m_compare.addPicture(comparePicture(pick));
    showComparePage(m_compare.pageCount());
    if (registerCompareFaces(added, tickedDevices(), kAddCompareMsgId))
        m_wait->start();
}

QJsonObject CompareListPane::comparePicture(const QJsonObject &picked)
{
    // A snapped face carries its picture as "FaceImage"; a library face (or a file) as "Image1".
    const bool face = picked.contains(QStringLiteral("FaceImage")) &&
                      picked.value(QStringLiteral("bFaceImage")).toBool(true);
    QJsonObject record{
        {"Id", -1},
        {"GrpId", 1},
        {"Image1", picked.value(face ? QStringLiteral("FaceImage") : QStringLiteral("Image1"))}};
    for (const char *key : {"Feature", "FtVersion", "MD5"})
        if (picked.contains(QLatin1String(key)))
            record.insert(QLatin1String(key), picked.value(QLatin1String(key)));
    return record;
}

void CompareListPane::removeChecked()
{
    const QList<QJsonObject> removed = m_comparePic->removeCheckedPics();
    m_comparePic->renumberCards();
    m_compare.remove(removed);
    {
        const QSignalBlocker block(m_chkAll);
        m_chkAll->setTristate(false);
        m_chkAll->setChecked(false);
    }
    m_delBtn->setEnabled(false);
    showTypedPage();
}

bool CompareListPane::registerCompareFaces(const QList<qint64> &keys, const QList<DeviceIteminfo *> &devices,
                                           const QString &msgId)
{
    QJsonArray faces;
    for (qint64 key : keys)
        faces.append(FaceCompareList::searchRecord(m_compare.entry(key)));
    if (faces.isEmpty())
        return false;
    const QJsonObject request{{"msgType", "AI_addCompareFaces"},
                              {"data", QJsonObject{{"MsgId", msgId},
                                                   {"Count", faces.size()},
                                                   {"WithImage", 1},
                                                   {"WithFeature", 1},
                                                   {"FaceInfo", faces}}}};
    // The compare list takes the answer of the device of the tab shown (else of the first device that
    // takes the request); the others only hold the faces too.
    DeviceIteminfo *shown = m_shownDevice();
    DeviceIteminfo *listDevice = shown && devices.contains(shown) ? shown : nullptr;
    QList<QPair<DeviceIteminfo *, quint64>> sent;
    for (DeviceIteminfo *device : devices) {
        FaceOperateObj *objects = FaceOperateObj::forDevice(device);
        if (!objects)
            continue;
        follow(objects);
        if (!objects->OnOperateRsp(request, device, this))
            continue;
        sent.append({device, FaceOperateObj::lastSerial()});
    }
    bool listed = false;
    for (const auto &s : qAsConst(sent))
        listed = listed || s.first == listDevice;
    if (!listed)
        listDevice = sent.isEmpty() ? nullptr : sent.first().first;
    // Each answer is paired with the request it answers: one lost answer shifts nothing.
    for (const auto &s : qAsConst(sent))
        m_pendingCompare.insert(s.second, PendingCompare{s.first->ID, keys, s.first == listDevice, msgId});
    qDebug() << "compare list:" << keys.size() << "pictures sent to" << sent.size() << "devices";
    return !sent.isEmpty();
}

void CompareListPane::pageButtonClicked(QObject *button)
{
    const int page = m_linePage->text().toInt();
    const int pages = m_compare.pageCount();
    if (button == m_first2)
        showComparePage(1);
    else if (button == m_last2)
        showComparePage(pages);
    else if (button == m_prev2 && page > 1)
        showComparePage(page - 1);
    else if (button == m_next2 && page < pages)
        showComparePage(page + 1);
}

void CompareListPane::showTypedPage()
{
    bool ok = false;
    const int page = m_linePage->text().toInt(&ok);
    showComparePage(ok ? page : 1);
}

void CompareListPane::showComparePage(int page)
{
    page = m_compare.clampPage(page);
    m_linePage->setText(QString::number(page));
    m_labPage2->setText(QStringLiteral("/%1").arg(m_compare.pageCount()));
    m_comparePic->addPics(m_compare.pageRecords(page), true);
    const QList<qint64> missing = m_compare.missingIds(page);
    if (!missing.isEmpty())
        requestComparePicsById(missing);
}

void CompareListPane::requestComparePicsById(const QList<qint64> &ids)
{
    DeviceIteminfo *device = facelib::deviceById(m_grpDev);
    FaceOperateObj *faces = FaceOperateObj::forDevice(device);
    if (!faces)
        return;
    follow(faces);
    QJsonArray list;
    for (qint64 id : ids)
        list.append(FaceOperateObj::idJson(id));
    const QJsonObject data{{"MsgId", kComparePicsMsgId},
                           {"FacesId", list},
                           {"SimpleInfo", 0},
                           {"WithImage", 1},
                           {"WithFeature", 1}};
    if (faces->OnOperateRsp(QJsonObject{{"msgType", "AI_getAddedFacesById"}, {"data", data}}, device, this))
        m_wait->start();
}

void CompareListPane::settleWait()
{
    for (auto it = m_pendingCompare.begin(); it != m_pendingCompare.end();) {
        if (!facelib::deviceById(it->deviceId))
            it = m_pendingCompare.erase(it);
        else
            ++it;
    }
    // Every device has answered: the pictures are registered (a compare search may wait next).
    if (m_pendingCompare.isEmpty())
        m_wait->stop();
}

void CompareListPane::follow(FaceOperateObj *faces)
{
    connect(faces, &FaceOperateObj::faceReply, this, &CompareListPane::onCompareReply, Qt::UniqueConnection);
    connect(faces, &FaceOperateObj::requestEnded, this, &CompareListPane::onFaceRequestEnded,
            Qt::UniqueConnection);
}

void CompareListPane::onFaceRequestEnded(quint64 serial, const QString &msgType, const QString &,
                                         QObject *requester)
{
    auto *faces = qobject_cast<FaceOperateObj *>(sender());
    if (requester != this || !faces)
        return;
    if (m_pendingCompare.contains(serial)) {
        onRequestEnded(serial);
        return;
    }
    if (msgType == QLatin1String("AI_getGroupConfig")) {
        // The chooser opens with the groups of the devices that answered.
        if (faces->device() && m_groupAnswers.remove(faces->device()->ID) && m_groupAnswers.isEmpty() &&
            m_groupsAsked)
            QTimer::singleShot(0, this, &CompareListPane::addFacesByGroups);
        return;
    }
    // The faces of the groups chosen, or the pictures of a page, never came: the list keeps what it
    // has (faces without a picture are asked for again when their page is shown).
    qDebug() << "compare list:" << msgType << "not answered";
    if (m_pendingCompare.isEmpty())
        m_wait->stop();
}

void CompareListPane::onRequestEnded(quint64 serial)
{
    const auto it = m_pendingCompare.find(serial);
    if (it == m_pendingCompare.end())
        return;
    const PendingCompare sent = it.value();
    m_pendingCompare.erase(it);
    settleWait();
    if (!sent.updatesList)
        return;
    // The device never took them: numbered in red, to be sent again.
    for (qint64 key : sent.keys) {
        QJsonObject record = m_compare.entry(key);
        if (record.isEmpty() || record.value(QStringLiteral("bUpload")).toBool())
            continue;
        record.insert(QStringLiteral("bUpload"), false);
        m_compare.replace(key, record);
    }
    qDebug() << "compare list: device" << sent.deviceId << "did not answer for" << sent.keys.size()
             << "pictures";
    showTypedPage();
}

void CompareListPane::onCompareFacesAdded(quint64 serial, const QJsonObject &data)
{
    const auto it = m_pendingCompare.find(serial);
    if (it == m_pendingCompare.end())
        return;
    const PendingCompare sent = it.value();
    const qint64 deviceId = sent.deviceId;
    m_pendingCompare.erase(it);
    // A device answers in the order it was asked: the registrations it was asked for before this
    // one and never answered are lost (their pictures count as not sent).
    QList<quint64> lost;
    for (auto p = m_pendingCompare.cbegin(); p != m_pendingCompare.cend(); ++p)
        if (p->deviceId == deviceId && p.key() < serial)
            lost << p.key();
    std::sort(lost.begin(), lost.end());
    for (quint64 earlier : qAsConst(lost))
        onRequestEnded(earlier);
    settleWait();
    if (!sent.updatesList)
        return;
    // The device's answer pairs its faces with the pictures sent, by position.
    const QJsonArray faces = data.value(QStringLiteral("FaceInfo")).toArray();
    const QJsonArray results = data.value(QStringLiteral("Result")).toArray();
    QList<qint64> taken;
    int refused = 0;
    for (int i = 0; i < sent.keys.size(); ++i) {
        QJsonObject record = m_compare.entry(sent.keys.at(i));
        if (record.isEmpty())
            continue;  // removed meanwhile
        const QJsonObject face = faces.at(i).toObject();
        const bool ok = i < faces.size() && results.at(i).toInt(-1) == 0;
        record.insert(QStringLiteral("bUpload"), ok);
        if (ok) {
            record.insert(QStringLiteral("Id"), face.value(QStringLiteral("Id")));
            if (face.contains(QStringLiteral("Feature")))
                record.insert(QStringLiteral("Feature"), face.value(QStringLiteral("Feature")));
            taken << sent.keys.at(i);
        } else {
            ++refused;
        }
        m_compare.replace(sent.keys.at(i), record);
    }
    qDebug() << "compare list: device" << deviceId << "took" << taken.size() << "pictures, refused"
             << refused;
    showTypedPage();
    if (sent.msgId == kManualCompareMsgId)
        emit compareRequested(taken);
}

void CompareListPane::addFacesByGroups()
{
    const TickedChannels wanted = m_tickedChannels();
    if (wanted.isEmpty()) {
        searchNotice(m_notices, Text::ChooseAtLeastOneChannel);
        return;
    }
    // Devices whose face groups are not known yet are asked first; the chooser opens with the answers.
    if (!m_groupsAsked) {
        for (const auto &entry : wanted) {
            FaceOperateObj *faces = FaceOperateObj::forDevice(entry.first);
            if (entry.first->faceGroupsLoaded || !faces)
                continue;
            follow(faces);
            if (faces->requestGroupConfig(entry.first, this))
                m_groupAnswers.insert(entry.first->ID);
        }
        if (!m_groupAnswers.isEmpty()) {
            m_groupsAsked = true;
            return;
        }
    }
    m_groupsAsked = false;
    m_groupAnswers.clear();
    // The selectable groups of each device of the ticked channels; a choice made before is kept.
    GroupWidget::Selection selection;
    for (const auto &entry : wanted) {
        const qint64 id = entry.first->ID;
        const QMap<qint64, bool> groups = selectableGroups(entry.first);
        if (groups.isEmpty())
            continue;
        QMap<qint64, bool> kept = groups;
        const QMap<qint64, bool> before = m_devGroups.value(id);
        for (auto it = before.constBegin(); it != before.constEnd(); ++it)
            if (kept.contains(it.key()))
                kept.insert(it.key(), it.value());
        selection.insert(id, kept);
    }
    m_devGroups = selection;
    if (m_devGroups.isEmpty()) {
        searchNotice(m_notices, Text::TheDeviceHasNoFaceService);
        return;
    }
    if (!m_devGroups.contains(m_grpDev))
        m_grpDev = m_devGroups.firstKey();
    auto *body = new GroupWidget;
    body->initGroupList(m_devGroups, m_grpDev);
    Dialog_Base frame(body, textById(Text::FaceGroups), nullptr, true, 0);
    const int result = frame.exec();
    if (result != 1)
        return;
    QList<qint64> groups;
    qint64 device = 0;
    body->getCheckedGroups(m_devGroups, groups, device);
    // The compare list becomes the faces of the groups chosen: the answer of an earlier choice that
    // is still on its way is dropped when it comes.
    FaceOperateObj::dropPending(this, QStringLiteral("AI_getAddedFacesId"), kGroupIdsMsgId);
    m_compare.clear();
    showComparePage(1);
    if (device == 0)
        return;
    m_grpDev = device;
    if (groups.isEmpty())
        return;
    DeviceIteminfo *item = facelib::deviceById(device);
    FaceOperateObj *faces = FaceOperateObj::forDevice(item);
    if (!faces)
        return;
    follow(faces);
    QJsonArray ids;
    for (qint64 g : groups)
        ids.append(FaceOperateObj::idJson(g));
    qDebug() << "compare list from" << groups.size() << "face groups of device" << device;
    if (faces->OnOperateRsp(QJsonObject{{"msgType", "AI_getAddedFacesId"},
                                        {"data", QJsonObject{{"MsgId", kGroupIdsMsgId}, {"GrpId", ids}}}},
                            item, this))
        m_wait->start();
}

void CompareListPane::onCompareReply(const QJsonObject &reply, QObject *requester)
{
    auto *faces = qobject_cast<FaceOperateObj *>(sender());
    if (requester != this || !faces || !faces->device())
        return;
    const QString msgType = reply.value(QStringLiteral("msgType")).toString();
    if (msgType == QLatin1String("AI_getGroupConfig")) {
        // The last answer of the groups asked for opens the chooser (outside this reply's handling).
        if (m_groupAnswers.remove(faces->device()->ID) && m_groupAnswers.isEmpty() && m_groupsAsked)
            QTimer::singleShot(0, this, &CompareListPane::addFacesByGroups);
        return;
    }
    if (msgType == QLatin1String("AI_addCompareFaces")) {
        onCompareFacesAdded(FaceOperateObj::replySerial(), reply.value(QStringLiteral("data")).toObject());
        return;
    }
    // Only the answers to this page's own requests of the group device.
    if (faces->device()->ID != m_grpDev)
        return;
    const QJsonObject data = reply.value(QStringLiteral("data")).toObject();
    const QString msgId = data.value(QStringLiteral("MsgId")).toString();
    if (msgType == QLatin1String("AI_getAddedFacesId") && msgId == kGroupIdsMsgId) {
        QList<qint64> ids;
        for (const QJsonValue &v : data.value(QStringLiteral("FaceIds")).toArray())
            ids << FaceOperateObj::idValue(v);
        qDebug() << "compare list: device" << m_grpDev << "has" << ids.size() << "faces in the groups";
        m_compare.addPending(ids);
        m_wait->stop();
        showComparePage(1);
    } else if (msgType == QLatin1String("AI_getAddedFacesById") && msgId == kComparePicsMsgId) {
        int filled = 0;
        for (const QJsonValue &v : data.value(QStringLiteral("FaceInfo")).toArray()) {
            QJsonObject record = v.toObject();
            record.insert(QStringLiteral("bUpload"), true);
            filled += m_compare.fill(record) ? 1 : 0;
        }
        qDebug() << "compare list: pictures of" << filled << "faces arrived";
        // The page shown again with what came; faces that did not come are not asked for again now.
        const int page = m_compare.clampPage(m_linePage->text().toInt());
        m_comparePic->addPics(m_compare.pageRecords(page), true);
        m_wait->stop();
    }
}

void CompareListPane::addPickedHits(const QList<QJsonObject> &hits, DeviceIteminfo *device)
{
    QList<qint64> added;
    for (const QJsonObject &hit : hits) {
        QJsonObject record = comparePicture(hit);
        record.remove(QStringLiteral("MD5"));
        record.insert(QStringLiteral("bSelOnUi"), true);
        const qint64 key = m_compare.addPicture(record);
        if (key != 0)
            added << key;
    }
    showComparePage(m_compare.pageCount());
    if (added.isEmpty() || !device)
        return;
    if (registerCompareFaces(added, {device}, kManualCompareMsgId))
        m_wait->start();
    else
        emit compareRequested(added);
}
