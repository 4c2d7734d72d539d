#include "attendance/kx_repeat_visitors_detail.h"

#include "app/language_text_table.h"
#include "app/text_ids.h"
#include "device/device_iteminfo.h"
#include "face/library/face_pictures.h"
#include "face/library/face_wait.h"
#include "face/library/kx_face_dev_btn.h"
#include "face/library/kx_pic_sel_widget.h"
#include "face/widgets/add_option_dialog.h"
#include "face/requests/face_operate_obj.h"
#include "users/rights_guard.h"
#include "widgets/dialog_base.h"
#include "widgets/kxxp_combo_box.h"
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
#include <QSpacerItem>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString kAddTag = QStringLiteral("Repeat_AddFaces_ZIV");
const QString kModifyTag = QStringLiteral("Repeat_modifyFaces_ZIV");
const QString kExtraTag = QStringLiteral("On_RepeatSearch_ZIV");

// The person's text fields: record key, label, and the side of the Edit page (0 left, 1 right).
struct PersonField {
    const char *key;
    Text::Id label;
    int column;
};
const PersonField kPersonFields[] = {
    {"Name", Text::Name, 0},
    {"Age", Text::Age, 0},
    {"Country", Text::Country, 1},
    {"Nation", Text::Nationality, 0},
    {"NativePlace", Text::NativePlace, 1},
    {"IdCode", Text::IDCode, 0},
    {"Job", Text::Occupation, 0},
    {"Phone", Text::Phone, 0},
    {"Email", Text::Email, 1},
    {"Domicile", Text::Residence, 0},
    {"Remark", Text::Remark, 0},
};

int firstResult(const QJsonObject &data)
{
    const QJsonValue result = data.value(QStringLiteral("Result"));
    if (result.isArray())
        return result.toArray().isEmpty() ? -1 : result.toArray().first().toInt(-1);
    return result.toInt(-1);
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
    // Two rows kept in the middle: the group label and its combo, OK under the label and Cancel
    // under the combo.
    auto *grid = new QGridLayout(this);
    grid->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Expanding), 0, 1);
    grid->addItem(new QSpacerItem(10, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 0);
    auto *label = new QLabel(textById(Text::Group_1034), this);
    label->setObjectName(QStringLiteral("m_pLabGroup"));
    label->setAlignment(Qt::AlignCenter);
    grid->addWidget(label, 1, 1);
    m_groups = new KXXPComboBox(this);
    m_groups->setObjectName(QStringLiteral("m_pComboGroup"));
    grid->addWidget(m_groups, 1, 2);
    grid->addItem(new QSpacerItem(10, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 3);
    m_ok = new QPushButton(textById(Text::OK_754), this);
    m_ok->setObjectName(QStringLiteral("m_pBtnOk"));
    m_ok->setMinimumSize(75, 25);
    grid->addWidget(m_ok, 2, 1);
    m_cancel = new QPushButton(textById(Text::Cancel_28), this);
    m_cancel->setObjectName(QStringLiteral("m_pBtnCancel"));
    m_cancel->setMinimumSize(75, 25);
    grid->addWidget(m_cancel, 2, 2);
    grid->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Expanding), 3, 1);
    if (device) {
        for (auto it = device->faceGroups.cbegin(); it != device->faceGroups.cend(); ++it) {
            const QString name = it.value().value(QStringLiteral("Name")).toString();
            // Strangers are no group to join: neither their own group nor the catch-all group 4.
            if (name == QLatin1String("Stranger") || it.key() == 4)
                continue;
            m_groups->addItem(QStringLiteral("[G%1]%2").arg(it.key()).arg(name), it.key());
        }
    }
    // No group to join: nothing to accept.
    m_ok->setEnabled(m_groups->count() > 0);
    connect(m_ok, &QPushButton::clicked, this, [this] {
        if (m_groups->currentIndex() < 0)
            return;
        m_nResult = 1;
        emit doneRequest(1, nullptr);
    });
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        m_nResult = -1;
        emit doneRequest(1, nullptr);
    });
    setMinimumWidth(300);
    resize(300, 128);
}

qint64 KXRepeatVisitorsAddGroupDialog::groupId() const
{
    return m_groups->currentIndex() < 0 ? -1 : m_groups->currentData().toLongLong();
}

KXRepeatVisitorsDetailInfomation::KXRepeatVisitorsDetailInfomation(Model_MsgHelper &notices, QWidget *parent)
    : Widget_DialogBase(parent), m_notices(notices)
{
    setObjectName(QStringLiteral("KXRepeatVisitorsDetailInfomation"));
    m_wait = new FaceWait(this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(12, 8, 12, 12);

    // The Details and Edit tabs (a library person only).
    m_tabs = new QWidget(this);
    auto *tabs = new QHBoxLayout(m_tabs);
    tabs->setContentsMargins(0, 0, 0, 0);
    m_detailTab = new KXFaceDevBtn(m_tabs);
    m_detailTab->setText(textById(Text::Details));
    m_detailTab->setObjectName(QStringLiteral("DetailPage"));
    m_detailTab->setMinimumWidth(50);
    m_detailTab->hideCloseButton();
    m_editTab = new KXFaceDevBtn(m_tabs);
    m_editTab->setText(textById(Text::EditFace));
    m_editTab->setObjectName(QStringLiteral("EditPage"));
    m_editTab->setMinimumWidth(50);
    m_editTab->hideCloseButton();
    tabs->addWidget(m_detailTab);
    tabs->addWidget(m_editTab);
    tabs->addStretch();
    outer->addWidget(m_tabs);

    m_pages = new QStackedWidget(this);
    outer->addWidget(m_pages, 1);

    buildDetailPage();
    buildEditPage();

    connect(m_detailTab, &KXFaceDevBtn::btnClicked, this,
            &KXRepeatVisitorsDetailInfomation::OnDetailPageClick);
    connect(m_editTab, &KXFaceDevBtn::btnClicked, this, &KXRepeatVisitorsDetailInfomation::OnEditPageClick);
    connect(m_btnAdd, &QPushButton::clicked, this,
            &KXRepeatVisitorsDetailInfomation::OnBtnModifyStrangerClick);
    connect(m_btnSave, &QPushButton::clicked, this, &KXRepeatVisitorsDetailInfomation::OnBtnSaveClick);
    connect(m_btnChangeHead, &QPushButton::clicked, this,
            &KXRepeatVisitorsDetailInfomation::OnBtnChangeHeadClick);
    // The edit strip adds and deletes on the device itself; the list is then asked for again.
    connect(m_editStrip, &kxPicSelwidget::AddPicFinish, this,
            &KXRepeatVisitorsDetailInfomation::requestExtraFaces);
    connect(m_editStrip, &kxPicSelwidget::DelPicFinish, this,
            &KXRepeatVisitorsDetailInfomation::requestExtraFaces);
}

void KXRepeatVisitorsDetailInfomation::buildDetailPage()
{
    // Page 0: the snapshot beside the library person (or the stranger's Add button), the person's
    // further pictures below.
    auto *detail = new QWidget(m_pages);
    auto *dv = new QVBoxLayout(detail);
    dv->setContentsMargins(0, 0, 0, 0);
    auto *dh = new QHBoxLayout;
    dv->addLayout(dh, 1);
    auto *snapBox = new QGroupBox(textById(Text::Snapshot), detail);
    auto *sv = new QVBoxLayout(snapBox);
    auto *top = new QHBoxLayout;
    m_face = pictureLabel(snapBox, "m_PicSnaped", QSize(154, 150));
    top->addWidget(m_face, 0, Qt::AlignTop);
    auto *sf = new QFormLayout;
    m_channel = readOnlyLine(snapBox, "m_pLineChannel");
    m_start = readOnlyLine(snapBox, "m_pLineStartTime");
    m_end = readOnlyLine(snapBox, "m_pLineEndTime");
    m_snapId = readOnlyLine(snapBox, "m_pLineFaceId");
    m_score = readOnlyLine(snapBox, "m_pLineScore");
    m_alarm = readOnlyLine(snapBox, "m_pLineAlarm");
    for (QLineEdit *e : {m_channel, m_start, m_end, m_snapId, m_score, m_alarm})
        e->setMinimumWidth(140);
    sf->addRow(textById(Text::ChannelName_808), m_channel);
    sf->addRow(textById(Text::BeginTime), m_start);
    sf->addRow(textById(Text::EndTime_77), m_end);
    sf->addRow(textById(Text::SnapshotId), m_snapId);
    sf->addRow(textById(Text::Score), m_score);
    sf->addRow(textById(Text::AlarmPolicy), m_alarm);
    top->addLayout(sf, 1);
    sv->addLayout(top);
    m_scene = pictureLabel(snapBox, "m_PicSnapedBody", QSize(380, 250));
    sv->addWidget(m_scene, 0, Qt::AlignLeft);
    m_btnAdd = new QPushButton(textById(Text::AddToFaceLibrary), snapBox);
    m_btnAdd->setObjectName(QStringLiteral("m_pBtnModifyStrangerPage"));
    m_btnAdd->setMinimumSize(100, 25);
    sv->addWidget(m_btnAdd, 0, Qt::AlignLeft);
    sv->addStretch();
    dh->addWidget(snapBox);

    auto *personBox = new QGroupBox(textById(Text::LibraryPerson), detail);
    m_personPane = personBox;
    auto *ph = new QHBoxLayout(personBox);
    m_head = pictureLabel(personBox, "m_PicMatched", QSize(154, 150));
    ph->addWidget(m_head, 0, Qt::AlignTop);
    auto *pf = new QFormLayout;
    pf->setVerticalSpacing(4);
    m_group = readOnlyLine(personBox, "m_pLineGroup");
    m_group->setMinimumWidth(150);
    pf->addRow(textById(Text::Group_1034), m_group);
    for (const PersonField &f : kPersonFields) {
        QLineEdit *e = readOnlyLine(personBox, "");
        e->setObjectName(QStringLiteral("m_pLine%1").arg(QLatin1String(f.key)));
        e->setMinimumWidth(150);
        m_detailLines.insert(QLatin1String(f.key), e);
        pf->addRow(textById(f.label), e);
        if (qstrcmp(f.key, "Age") == 0) {
            m_sex = readOnlyLine(personBox, "m_pLineSex");
            m_sex->setMinimumWidth(150);
            pf->addRow(textById(Text::Sex), m_sex);
        }
    }
    m_name = m_detailLines.value(QStringLiteral("Name"));
    m_age = m_detailLines.value(QStringLiteral("Age"));
    m_remark = m_detailLines.value(QStringLiteral("Remark"));
    ph->addLayout(pf, 1);
    dh->addWidget(personBox, 1);
    auto *stripTitle = new QLabel(textById(Text::FurtherPictures), detail);
    stripTitle->setObjectName(QStringLiteral("label_22"));
    dv->addWidget(stripTitle);
    m_detailStrip = new kxPicSelwidget(detail);
    m_detailStrip->setObjectName(QStringLiteral("m_AddPic"));
    m_detailStrip->setFixedHeight(160);
    dv->addWidget(m_detailStrip);
    m_detailStrip->setPersonPics({}, kxPicSelwidget::ViewOnly, nullptr, -1);
    m_pages->addWidget(detail);
}

void KXRepeatVisitorsDetailInfomation::buildEditPage()
{
    // Page 1: the person's details to change (or the new person's); the head picture top right.
    auto *edit = new QWidget(m_pages);
    auto *ev = new QVBoxLayout(edit);
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    int rows[2] = {0, 0};
    auto addPair = [&](int column, Text::Id label, QWidget *field) {
        auto *l = new QLabel(textById(label), edit);
        l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        grid->addWidget(l, rows[column], column * 2);
        grid->addWidget(field, rows[column], column * 2 + 1);
        ++rows[column];
    };
    for (const PersonField &f : kPersonFields) {
        auto *e = new QLineEdit(edit);
        e->setObjectName(QStringLiteral("m_pLine%1EditPage").arg(QLatin1String(f.key)));
        e->setMinimumWidth(170);
        m_editLines.insert(QLatin1String(f.key), e);
        if (qstrcmp(f.key, "Country") == 0) {
            m_editSex = new QComboBox(edit);
            m_editSex->setObjectName(QStringLiteral("m_pComboSexEditPage"));
            m_editSex->addItem(textById(Text::Male_1017));
            m_editSex->addItem(textById(Text::Female_1018));
            addPair(1, Text::Sex, m_editSex);
        }
        addPair(f.column, f.label, e);
    }
    m_editName = m_editLines.value(QStringLiteral("Name"));
    m_editAge = m_editLines.value(QStringLiteral("Age"));
    m_editAge->setValidator(new QIntValidator(0, 255, m_editAge));
    m_editPhone = m_editLines.value(QStringLiteral("Phone"));
    m_editRemark = m_editLines.value(QStringLiteral("Remark"));
    auto *headBox = new QVBoxLayout;
    m_editHead = pictureLabel(edit, "m_PicWidEditPage", QSize(150, 154));
    headBox->addWidget(m_editHead);
    m_btnChangeHead = new QPushButton(textById(Text::Modify), edit);
    m_btnChangeHead->setObjectName(QStringLiteral("m_pBtnChangeHead"));
    m_btnChangeHead->setMinimumSize(100, 25);
    headBox->addWidget(m_btnChangeHead, 0, Qt::AlignHCenter);
    headBox->addStretch();
    grid->addLayout(headBox, 0, 4, 8, 1, Qt::AlignTop | Qt::AlignRight);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    ev->addLayout(grid);
    auto *editStripTitle = new QLabel(textById(Text::FurtherPictures), edit);
    editStripTitle->setObjectName(QStringLiteral("m_pLabAdditionalEditPage"));
    ev->addWidget(editStripTitle);
    m_editStrip = new kxPicSelwidget(edit);
    m_editStrip->setObjectName(QStringLiteral("m_pAddPicEditPage"));
    m_editStrip->setFixedHeight(160);
    m_editStrip->setPersonPics({}, kxPicSelwidget::ViewOnly, nullptr, -1);
    ev->addWidget(m_editStrip);
    ev->addStretch();
    m_btnSave = new QPushButton(textById(Text::Save_224), edit);
    m_btnSave->setObjectName(QStringLiteral("m_pBtnSaveEditPage"));
    m_btnSave->setMinimumSize(100, 25);
    ev->addWidget(m_btnSave, 0, Qt::AlignHCenter);
    m_pages->addWidget(edit);
}

KXRepeatVisitorsDetailInfomation::~KXRepeatVisitorsDetailInfomation() = default;

void KXRepeatVisitorsDetailInfomation::openInfoPage(RepeatVisitorRecord *visitor, DeviceIteminfo *device)
{
    if (!visitor || !device)
        return;
    if (m_dev != device) {
        if (FaceOperateObj *old = FaceOperateObj::forDevice(m_dev.data()))
            disconnect(old, nullptr, this, nullptr);
        if (FaceOperateObj *face = FaceOperateObj::forDevice(device)) {
            connect(face, &FaceOperateObj::addFaceResult, this,
                    &KXRepeatVisitorsDetailInfomation::onAddResult);
            connect(face, &FaceOperateObj::faceReply, this, &KXRepeatVisitorsDetailInfomation::onReply);
        }
    }
    m_dev = device;
    m_visitor = visitor;
    m_person = visitor->person;
    m_newGroupId = -1;
    m_adding = false;
    m_pages->setCurrentIndex(0);
    m_detailTab->setSelected(true);
    m_editTab->setSelected(false);
    showSnapInfo();
    const bool stranger = visitor->isStranger();
    m_personPane->setVisible(!stranger);
    m_btnAdd->setVisible(stranger);
    m_tabs->show();
    m_editTab->setVisible(!stranger);
    m_detailStrip->setVisible(!stranger);
    m_detailStrip->parentWidget()->findChild<QLabel *>(QStringLiteral("label_22"))->setVisible(!stranger);
    m_btnChangeHead->setEnabled(!stranger);
    m_detailStrip->setPersonPics({}, kxPicSelwidget::ViewOnly, nullptr, -1);
    m_editStrip->setPersonPics({}, kxPicSelwidget::ViewOnly, nullptr, -1);
    if (stranger) {
        setBodySize(QSize(440, 750));
        return;
    }
    showPersonInfo();
    setBodySize(QSize(900, 750));
    requestExtraFaces();
}

void KXRepeatVisitorsDetailInfomation::setBodySize(const QSize &size)
{
    // The frame around the dialog grows and shrinks with it.
    const QSize change = size - this->size();
    setFixedSize(size);
    QWidget *frame = window();
    if (frame != this && !change.isNull())
        frame->setFixedSize(frame->size() + change);
}

void KXRepeatVisitorsDetailInfomation::OnDetailPageClick()
{
    if (m_visitor && !m_visitor->isStranger())
        setBodySize(QSize(900, 750));
    m_pages->setCurrentIndex(0);
    m_detailTab->setSelected(true);
    m_editTab->setSelected(false);
}

void KXRepeatVisitorsDetailInfomation::OnEditPageClick()
{
    if (m_visitor && !m_visitor->isStranger())
        setBodySize(QSize(800, 600));
    m_pages->setCurrentIndex(1);
    m_editTab->setSelected(true);
    m_detailTab->setSelected(false);
}

void KXRepeatVisitorsDetailInfomation::showSnapInfo()
{
    const QJsonObject &snap = m_visitor->snapshot;
    m_channel->setText(QStringLiteral("Ch%1").arg(snap.value(QStringLiteral("Chn")).toInt() + 1));
    m_start->setText(timeText(snap.value(QStringLiteral("StartTime"))));
    m_end->setText(timeText(snap.value(QStringLiteral("EndTime"))));
    m_snapId->setText(QString::number(m_visitor->snapId));
    m_score->setText(QString::number(snap.value(QStringLiteral("Score")).toInt()));
    m_alarm->setText(textById(Text::Allow));
    showPicture(m_face, snap.value(QStringLiteral("FaceImage")).toString());
    showPicture(m_scene, snap.value(QStringLiteral("Background")).toString());
}

void KXRepeatVisitorsDetailInfomation::showPersonInfo()
{
    const QJsonObject &p = m_person;
    const qint64 group = FaceOperateObj::idValue(p.value(QStringLiteral("GrpId")));
    m_group->setText(m_dev ? m_dev->faceGroups.value(group).value(QStringLiteral("Name")).toString()
                           : QString());
    for (const PersonField &f : kPersonFields) {
        const QString key = QLatin1String(f.key);
        QString text = p.value(key).toString();
        if (key == QLatin1String("Age"))
            text = p.contains(key) ? QString::number(p.value(key).toInt()) : QString();
        m_detailLines.value(key)->setText(text);
        m_editLines.value(key)->setText(text);
    }
    const int sex = p.value(QStringLiteral("Sex")).toInt(-1);
    if (sex == 0 || sex == 1) {
        m_sex->setText(sex == 0 ? textById(Text::Male_1017) : textById(Text::Female_1018));
        m_editSex->setCurrentIndex(sex);
    }
    showPicture(m_head, p.value(QStringLiteral("Image1")).toString());
    showPicture(m_editHead, p.value(QStringLiteral("Image1")).toString());
}

void KXRepeatVisitorsDetailInfomation::requestExtraFaces()
{
    FaceOperateObj *face = FaceOperateObj::forDevice(m_dev.data());
    if (!face || !m_visitor || m_visitor->isStranger())
        return;
    const QJsonObject request{{"msgType", "AI_getExtraFaces"},
                              {"data", QJsonObject{{"MsgId", kExtraTag},
                                                   {"FaceId", FaceOperateObj::idJson(m_visitor->faceId)},
                                                   {"WithImage", 1},
                                                   {"WithFeature", 0}}}};
    face->OnOperateRsp(request, m_dev.data(), this);
}

void KXRepeatVisitorsDetailInfomation::showExtraFaces(const QList<QJsonObject> &faces)
{
    m_detailStrip->setPersonPics(faces, kxPicSelwidget::ViewOnly, m_dev.data(), m_visitor->faceId);
    m_editStrip->setPersonPics(faces, kxPicSelwidget::Editable, m_dev.data(), m_visitor->faceId);
    m_editStrip->setSnapshotPerson(m_person);
}

void KXRepeatVisitorsDetailInfomation::onReply(const QJsonObject &reply, QObject *requester)
{
    if (requester != this || !m_visitor)
        return;
    const QString msgType = reply.value(QStringLiteral("msgType")).toString();
    if (msgType == QLatin1String("AI_getExtraFaces")) {
        if (FaceOperateObj *face = FaceOperateObj::forDevice(m_dev.data()))
            showExtraFaces(face->extraFaces());
        return;
    }
    if (msgType != QLatin1String("AI_modifyFaces") || !m_modifying)
        return;
    m_modifying = false;
    m_wait->stop();
    ++m_requestSeq;
    m_btnSave->setEnabled(true);
    if (firstResult(reply.value(QStringLiteral("data")).toObject()) != 0) {
        // The edited values stay in the fields; a second Save sends them again.
        m_notices.showNoticeOf(Text::TheDeviceRefusedToChangeThe);
        return;
    }
    m_notices.showNoticeOf(Text::Saved_1281);
    m_visitor->person = m_person;
    showSnapInfo();
    showPersonInfo();
}

void KXRepeatVisitorsDetailInfomation::setHeadPicture(const QString &image1)
{
    if (!m_visitor)
        return;
    m_person.insert(QStringLiteral("Image1"), image1);
    m_visitor->person = m_person;
    showPicture(m_editHead, image1);
}

void KXRepeatVisitorsDetailInfomation::OnBtnChangeHeadClick()
{
    QList<QJsonObject> picked;
    if (!facewidgets::choosePersonPictures(this, m_dev.data(), m_person, 1, picked))
        return;
    if (picked.size() != 1) {
        m_notices.showNoticeOf(Text::PleaseChooseOneReadablePictureOf);
        return;
    }
    setHeadPicture(picked.first().value(QStringLiteral("Image1")).toString());
}

void KXRepeatVisitorsDetailInfomation::OnBtnModifyStrangerClick()
{
    auto *chooser = new KXRepeatVisitorsAddGroupDialog(m_dev.data());
    Dialog_Base frame(chooser, textById(Text::AddToFaceLibrary));
    if (frame.exec() != 1 || chooser->result() != 1 || chooser->groupBox()->currentIndex() < 0)
        return;
    startAdding(chooser->groupId());
}

void KXRepeatVisitorsDetailInfomation::startAdding(qint64 groupId)
{
    // -1 is "no group chosen"; group 0 is a group like any other.
    if (groupId == -1 || !m_visitor)
        return;
    m_newGroupId = groupId;
    m_adding = true;
    showPicture(m_editHead, m_visitor->snapshot.value(QStringLiteral("FaceImage")).toString());
    // No further pictures before the person exists; the head picture is the snapshot's face.
    m_btnChangeHead->setEnabled(false);
    m_editStrip->setPersonPics({}, kxPicSelwidget::ViewOnly, nullptr, -1);
    m_tabs->hide();
    m_pages->setCurrentIndex(1);
    setBodySize(QSize(800, 550));
}

void KXRepeatVisitorsDetailInfomation::OnBtnSaveClick()
{
    if (!userrights::check(userrights::Feature::Face))
        return;
    if (!m_visitor)
        return;
    if (!m_adding) {
        if (!m_visitor->isStranger())
            modifyPerson();
        return;
    }
    FaceOperateObj *face = FaceOperateObj::forDevice(m_dev.data());
    if (!face)
        return;
    QJsonObject person{{"GrpId", FaceOperateObj::idJson(m_newGroupId)},
                       {"Sex", m_editSex->currentIndex()},
                       {"Image1", m_visitor->snapshot.value(QStringLiteral("FaceImage")).toString()}};
    for (const PersonField &f : kPersonFields) {
        const QString key = QLatin1String(f.key);
        const QString text = m_editLines.value(key)->text();
        person.insert(key, key == QLatin1String("Age") ? QJsonValue(text.toInt()) : QJsonValue(text));
    }
    m_lastRequest = QJsonObject{{"msgType", "AI_addFaces"},
                                {"data", QJsonObject{{"MsgId", kAddTag}, {"FaceInfo", QJsonArray{person}}}}};
    if (!face->OnOperateRsp(m_lastRequest, m_dev.data(), this))
        return;
    waitForReply();
}

void KXRepeatVisitorsDetailInfomation::modifyPerson()
{
    FaceOperateObj *face = FaceOperateObj::forDevice(m_dev.data());
    if (!face || m_modifying)
        return;
    QJsonObject person{{"Sex", m_editSex->currentIndex()}};
    for (const PersonField &f : kPersonFields) {
        const QString key = QLatin1String(f.key);
        const QString text = m_editLines.value(key)->text();
        person.insert(key, key == QLatin1String("Age") ? QJsonValue(text.toInt()) : QJsonValue(text));
    }
    for (const char *key : {"GrpId", "Chn", "Id", "Image1"}) {
        const QString name = QLatin1String(key);
        // A key the record lacks goes out as null; the identifiers keep every digit (a value copied
        // from one object into another would pass through a double).
        QJsonValue value = m_person.contains(name) ? m_person.value(name) : QJsonValue(QJsonValue::Null);
        if ((name == QLatin1String("GrpId") || name == QLatin1String("Id")) && value.isDouble())
            value = FaceOperateObj::idJson(FaceOperateObj::idValue(value));
        person.insert(name, value);
    }
    if (m_person.contains(QStringLiteral("Feature"))) {
        person.insert(QStringLiteral("Feature"), m_person.value(QStringLiteral("Feature")));
        person.insert(QStringLiteral("FtVersion"), m_person.value(QStringLiteral("FtVersion")));
    }
    m_person = person;
    m_lastRequest =
        QJsonObject{{"msgType", "AI_modifyFaces"},
                    {"data", QJsonObject{{"MsgId", kModifyTag}, {"FaceInfo", QJsonArray{person}}}}};
    if (!face->OnOperateRsp(m_lastRequest, m_dev.data(), this))
        return;
    m_modifying = true;
    waitForReply();
}

void KXRepeatVisitorsDetailInfomation::waitForReply()
{
    // A reply that never comes gives Save back after the wait plate's minute.
    const int seq = ++m_requestSeq;
    m_btnSave->setEnabled(false);
    QTimer::singleShot(FaceWait::kTimeoutMs, this, [this, seq] {
        if (seq != m_requestSeq)
            return;
        m_modifying = false;
        m_btnSave->setEnabled(true);
    });
    m_wait->start();
}
void KXRepeatVisitorsDetailInfomation::onAddResult(int result, QObject *requester)
{
    // Only the answer to this dialog's own add.
    if (requester != this || !m_visitor)
        return;
    m_wait->stop();
    ++m_requestSeq;
    m_btnSave->setEnabled(true);
    FaceOperateObj *face = FaceOperateObj::forDevice(m_dev.data());
    const qint64 id = face ? face->lastAddedFaceId() : -1;
    if (result != 0 || id <= 0) {
        m_notices.showNoticeOf(Text::ThePersonCouldNotBeAdded);
        return;
    }
    m_notices.showNoticeOf(Text::ThePersonWasAddedToThe);
    QJsonObject person = m_lastRequest.value(QStringLiteral("data"))
                             .toObject()
                             .value(QStringLiteral("FaceInfo"))
                             .toArray()
                             .at(0)
                             .toObject();
    person.insert(QStringLiteral("Id"), FaceOperateObj::idJson(id));
    m_visitor->faceId = id;
    m_visitor->person = person;
    m_person = person;
    m_newGroupId = -1;
    m_adding = false;
    emit SaveFinshed();
}

void KXRepeatVisitorsDetailInfomation::closeDialogSlot()
{
    m_wait->stop();
    emit doneRequest(1, nullptr);
}
