#include "attendance/kx_repeat_visitors_detail.h"

#include "app/language_text_table.h"
#include "app/text_ids.h"
#include "device/device_iteminfo.h"
#include "face/library/face_pictures.h"
#include "face/library/face_wait.h"
#include "face/requests/face_operate_obj.h"
#include "users/rights_guard.h"
#include "widgets/dialog_base.h"
#include "widgets/model_msg_helper.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

const QString kAddTag = QStringLiteral("Repeat_AddFaces_ZIV");

void notice(Text::Id textId)
{
    Model_MsgHelper::instance()->showNoticeOf(textId);
}

QLineEdit *readOnlyLine(QWidget *parent, const char *name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setReadOnly(true);
    e->setMinimumWidth(180);
    return e;
}

QLabel *pictureLabel(QWidget *parent, const char *name, const QSize &size)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setFixedSize(size);
    l->setAlignment(Qt::AlignCenter);
    l->setStyleSheet(QStringLiteral("background-color: #2b2b2b; border: 1px solid #555;"));
    return l;
}

void showPicture(QLabel *label, const QString &base64)
{
    const QPixmap p = facelib::pixmapOf(base64);
    if (p.isNull())
        label->clear();
    else
        label->setPixmap(
            p.scaled(label->size() - QSize(2, 2), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

QString timeText(const QJsonValue &seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds.toVariant().toLongLong(), Qt::UTC)
        .toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

}  // namespace

KXRepeatVisitorsAddGroupDialog::KXRepeatVisitorsAddGroupDialog(DeviceIteminfo *device, QWidget *parent)
    : Widget_DialogBase(parent)
{
    setObjectName(QStringLiteral("KXRepeatVisitorsAddGroupDialog"));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(20, 16, 20, 16);
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(textById(Text::FaceGroup), this));
    m_groups = new QComboBox(this);
    m_groups->setObjectName(QStringLiteral("m_pComboGroup"));
    m_groups->setMinimumWidth(200);
    row->addWidget(m_groups, 1);
    v->addLayout(row);
    if (device) {
        for (auto it = device->faceGroups.cbegin(); it != device->faceGroups.cend(); ++it) {
            const QString name = it.value().value(QStringLiteral("Name")).toString();
            if (name == QLatin1String("Stranger") || it.key() == 4 || it.key() <= 0)
                continue;
            m_groups->addItem(QStringLiteral("[G%1]%2").arg(it.key()).arg(name), it.key());
        }
    }
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    m_ok = new QPushButton(textById(Text::OK), this);
    m_ok->setObjectName(QStringLiteral("m_pBtnOK"));
    auto *cancel = new QPushButton(textById(Text::Cancel), this);
    cancel->setObjectName(QStringLiteral("m_pBtnCancel"));
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);
    v->addLayout(buttons);
    // No group to join: nothing to accept.
    m_ok->setEnabled(m_groups->count() > 0);
    connect(m_ok, &QPushButton::clicked, this, [this] {
        if (groupId() > 0)
            emit doneRequest(1, nullptr);
    });
    connect(cancel, &QPushButton::clicked, this, [this] { emit doneRequest(-1, nullptr); });
    setFixedSize(360, 120);
}

qint64 KXRepeatVisitorsAddGroupDialog::groupId() const
{
    return m_groups->currentIndex() < 0 ? -1 : m_groups->currentData().toLongLong();
}

KXRepeatVisitorsDetailInfomation::KXRepeatVisitorsDetailInfomation(QWidget *parent)
    : Widget_DialogBase(parent)
{
    setObjectName(QStringLiteral("KXRepeatVisitorsDetailInfomation"));
    m_wait = new FaceWait(this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(12, 12, 12, 12);
    m_pages = new QStackedWidget(this);
    outer->addWidget(m_pages);

    // Page 0: the snapshot beside the library person (or the stranger's Add button).
    auto *detail = new QWidget(m_pages);
    auto *dh = new QHBoxLayout(detail);
    auto *snapBox = new QGroupBox(textById(Text::Snapshot), detail);
    auto *sv = new QVBoxLayout(snapBox);
    auto *pics = new QHBoxLayout;
    m_face = pictureLabel(snapBox, "m_PicSnaped", QSize(154, 150));
    m_scene = pictureLabel(snapBox, "m_PicSnapedBody", QSize(266, 150));
    pics->addWidget(m_face);
    pics->addWidget(m_scene);
    pics->addStretch();
    sv->addLayout(pics);
    auto *sf = new QFormLayout;
    m_channel = readOnlyLine(snapBox, "m_pLineChannel");
    m_start = readOnlyLine(snapBox, "m_pLineStartTime");
    m_end = readOnlyLine(snapBox, "m_pLineEndTime");
    m_snapId = readOnlyLine(snapBox, "m_pLineFaceId");
    sf->addRow(textById(Text::ChannelName_808), m_channel);
    sf->addRow(textById(Text::BeginTime), m_start);
    sf->addRow(textById(Text::EndTime_77), m_end);
    sf->addRow(textById(Text::SnapshotId), m_snapId);
    sv->addLayout(sf);
    m_btnAdd = new QPushButton(textById(Text::AddToFaceLibrary), snapBox);
    m_btnAdd->setObjectName(QStringLiteral("m_pBtnModifyStrangerPage"));
    m_btnAdd->setMinimumSize(100, 25);
    sv->addWidget(m_btnAdd, 0, Qt::AlignLeft);
    sv->addStretch();
    dh->addWidget(snapBox);

    auto *personBox = new QGroupBox(textById(Text::LibraryPerson), detail);
    m_personPane = personBox;
    auto *pv = new QVBoxLayout(personBox);
    m_head = pictureLabel(personBox, "m_PicMatched", QSize(154, 150));
    pv->addWidget(m_head);
    auto *pf = new QFormLayout;
    m_group = readOnlyLine(personBox, "m_pLineGroup");
    m_name = readOnlyLine(personBox, "m_pLineName");
    m_age = readOnlyLine(personBox, "m_pLineAge");
    m_sex = readOnlyLine(personBox, "m_pLineSex");
    m_remark = readOnlyLine(personBox, "m_pLineRemark");
    pf->addRow(textById(Text::FaceGroup), m_group);
    pf->addRow(textById(Text::Name), m_name);
    pf->addRow(textById(Text::Age), m_age);
    pf->addRow(textById(Text::Sex), m_sex);
    pf->addRow(textById(Text::Remark), m_remark);
    pv->addLayout(pf);
    pv->addStretch();
    dh->addWidget(personBox);
    m_pages->addWidget(detail);

    // Page 1: the new person's details; the head picture is the snapshot's face.
    auto *edit = new QWidget(m_pages);
    auto *eh = new QHBoxLayout(edit);
    auto *ef = new QFormLayout;
    m_editName = new QLineEdit(edit);
    m_editName->setObjectName(QStringLiteral("m_pLineNameEditPage"));
    m_editAge = new QLineEdit(edit);
    m_editAge->setObjectName(QStringLiteral("m_pLineAgeEditPage"));
    m_editAge->setValidator(new QIntValidator(0, 255, m_editAge));
    m_editSex = new QComboBox(edit);
    m_editSex->setObjectName(QStringLiteral("m_pComboSexEditPage"));
    m_editSex->addItem(textById(Text::Male_1017));
    m_editSex->addItem(textById(Text::Female_1018));
    m_editPhone = new QLineEdit(edit);
    m_editPhone->setObjectName(QStringLiteral("m_pLinePhoneNumEditPage"));
    m_editRemark = new QLineEdit(edit);
    m_editRemark->setObjectName(QStringLiteral("m_pLineRemarkEditPage"));
    ef->addRow(textById(Text::Name), m_editName);
    ef->addRow(textById(Text::Age), m_editAge);
    ef->addRow(textById(Text::Sex), m_editSex);
    ef->addRow(textById(Text::Phone), m_editPhone);
    ef->addRow(textById(Text::Remark), m_editRemark);
    auto *el = new QVBoxLayout;
    el->addLayout(ef);
    el->addStretch();
    m_btnSave = new QPushButton(textById(Text::Save_224), edit);
    m_btnSave->setObjectName(QStringLiteral("m_pBtnSaveEditPage"));
    m_btnSave->setMinimumSize(100, 25);
    el->addWidget(m_btnSave, 0, Qt::AlignLeft);
    eh->addLayout(el, 1);
    m_editHead = pictureLabel(edit, "m_PicWidEditPage", QSize(150, 154));
    eh->addWidget(m_editHead, 0, Qt::AlignTop);
    m_pages->addWidget(edit);

    connect(m_btnAdd, &QPushButton::clicked, this,
            &KXRepeatVisitorsDetailInfomation::OnBtnModifyStrangerClick);
    connect(m_btnSave, &QPushButton::clicked, this, &KXRepeatVisitorsDetailInfomation::OnBtnSaveClick);
}

KXRepeatVisitorsDetailInfomation::~KXRepeatVisitorsDetailInfomation() = default;

void KXRepeatVisitorsDetailInfomation::openInfoPage(RepeatVisitorRecord *visitor, DeviceIteminfo *device)
{
    if (!visitor || !device)
        return;
    if (m_dev != device) {
        if (FaceOperateObj *old = FaceOperateObj::forDevice(m_dev.data()))
            disconnect(old, nullptr, this, nullptr);
        if (FaceOperateObj *face = FaceOperateObj::forDevice(device))
            connect(face, &FaceOperateObj::addFaceResult, this,
                    &KXRepeatVisitorsDetailInfomation::onAddResult);
    }
    m_dev = device;
    m_visitor = visitor;
    m_newGroupId = -1;
    m_pages->setCurrentIndex(0);
    showSnapInfo();
    showPersonInfo();
    const bool stranger = visitor->isStranger();
    m_personPane->setVisible(!stranger);
    m_btnAdd->setVisible(stranger);
    // A stranger's dialog keeps its size when it turns to the new person's page.
    setFixedSize(stranger ? 620 : 900, 460);
}

void KXRepeatVisitorsDetailInfomation::showSnapInfo()
{
    const QJsonObject &snap = m_visitor->snapshot;
    m_channel->setText(QStringLiteral("Ch%1").arg(snap.value(QStringLiteral("Chn")).toInt() + 1));
    m_start->setText(timeText(snap.value(QStringLiteral("StartTime"))));
    m_end->setText(timeText(snap.value(QStringLiteral("EndTime"))));
    m_snapId->setText(QString::number(m_visitor->snapId));
    showPicture(m_face, snap.value(QStringLiteral("FaceImage")).toString());
    showPicture(m_scene, snap.value(QStringLiteral("Background")).toString());
}

void KXRepeatVisitorsDetailInfomation::showPersonInfo()
{
    const QJsonObject &p = m_visitor->person;
    const qint64 group = FaceOperateObj::idValue(p.value(QStringLiteral("GrpId")));
    m_group->setText(m_dev ? m_dev->faceGroups.value(group).value(QStringLiteral("Name")).toString()
                           : QString());
    m_name->setText(p.value(QStringLiteral("Name")).toString());
    m_age->setText(p.contains(QStringLiteral("Age")) ? QString::number(p.value(QStringLiteral("Age")).toInt())
                                                     : QString());
    const int sex = p.value(QStringLiteral("Sex")).toInt(-1);
    m_sex->setText(sex == 0 ? textById(Text::Male_1017) : sex == 1 ? textById(Text::Female_1018) : QString());
    m_remark->setText(p.value(QStringLiteral("Remark")).toString());
    showPicture(m_head, p.value(QStringLiteral("Image1")).toString());
}

void KXRepeatVisitorsDetailInfomation::OnBtnModifyStrangerClick()
{
    auto *chooser = new KXRepeatVisitorsAddGroupDialog(m_dev.data());
    Dialog_Base frame(chooser, textById(Text::AddToFaceLibrary));
    if (frame.exec() != 1)
        return;
    startAdding(chooser->groupId());
}

void KXRepeatVisitorsDetailInfomation::startAdding(qint64 groupId)
{
    // A stranger never joins a group that is not there.
    if (groupId <= 0 || !m_visitor)
        return;
    m_newGroupId = groupId;
    showPicture(m_editHead, m_visitor->snapshot.value(QStringLiteral("FaceImage")).toString());
    m_pages->setCurrentIndex(1);
}

void KXRepeatVisitorsDetailInfomation::OnBtnSaveClick()
{
    if (!userrights::check(userrights::Feature::Face))
        return;
    if (m_newGroupId <= 0 || !m_visitor)
        return;
    FaceOperateObj *face = FaceOperateObj::forDevice(m_dev.data());
    if (!face)
        return;
    const QJsonObject person{{"GrpId", FaceOperateObj::idJson(m_newGroupId)},
                             {"Name", m_editName->text()},
                             {"Age", m_editAge->text().toInt()},
                             {"Sex", m_editSex->currentIndex()},
                             {"Phone", m_editPhone->text()},
                             {"Remark", m_editRemark->text()},
                             {"Image1", m_visitor->snapshot.value(QStringLiteral("FaceImage")).toString()}};
    m_lastRequest = QJsonObject{{"msgType", "AI_addFaces"},
                                {"data", QJsonObject{{"MsgId", kAddTag}, {"FaceInfo", QJsonArray{person}}}}};
    if (!face->OnOperateRsp(m_lastRequest, m_dev.data(), this))
        return;
    m_btnSave->setEnabled(false);
    m_wait->start();
}

void KXRepeatVisitorsDetailInfomation::onAddResult(int result, QObject *requester)
{
    // Only the answer to this dialog's own add.
    if (requester != this || !m_visitor)
        return;
    m_wait->stop();
    m_btnSave->setEnabled(true);
    FaceOperateObj *face = FaceOperateObj::forDevice(m_dev.data());
    const qint64 id = face ? face->lastAddedFaceId() : -1;
    if (result != 0 || id <= 0) {
        notice(Text::ThePersonCouldNotBeAdded);
        return;
    }
    notice(Text::ThePersonWasAddedToThe);
    QJsonObject person = m_lastRequest.value(QStringLiteral("data"))
                             .toObject()
                             .value(QStringLiteral("FaceInfo"))
                             .toArray()
                             .at(0)
                             .toObject();
    person.insert(QStringLiteral("Id"), FaceOperateObj::idJson(id));
    m_visitor->faceId = id;
    m_visitor->person = person;
    m_newGroupId = -1;
    emit SaveFinshed();
}

void KXRepeatVisitorsDetailInfomation::closeDialogSlot()
{
    m_wait->stop();
    emit doneRequest(1, nullptr);
}
