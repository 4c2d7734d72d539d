#include "face/widgets/face_item_info.h"

#include "app/language_text_table.h"
#include "app/text_ids.h"
#include "device/device_iteminfo.h"
#include "face/requests/face_operate_obj.h"
#include "face/widgets/add_face_to_grp_widget.h"
#include "face/widgets/add_option_dialog.h"
#include "face/widgets/face_pic_cards.h"
#include "face/widgets/face_widget_util.h"
#include "widgets/dialog_base.h"
#include "widgets/kxxp_combo_box.h"
#include "widgets/model_msg_helper.h"

#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QSpacerItem>
#include <QVBoxLayout>

using facewidgets::notice;

namespace {

const QString kUnknown = QStringLiteral("Unkown");

int firstResult(const QJsonObject &data)
{
    const QJsonValue result = data.value(QStringLiteral("Result"));
    if (result.isArray())
        return result.toArray().isEmpty() ? -1 : result.toArray().first().toInt(-1);
    return result.toInt(-1);
}

QLabel *label(QWidget *parent, const char *name, const QString &text = QString())
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

QLineEdit *edit(QWidget *parent, const char *name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    return e;
}

QPushButton *button(QWidget *parent, const char *name, const QString &text)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setAccessibleName(QLatin1String(name));
    b->setMinimumSize(90, 28);
    return b;
}

QString utcText(const QJsonValue &seconds)
{
    const qint64 s = qint64(seconds.toVariant().toULongLong());
    return QDateTime::fromSecsSinceEpoch(s, Qt::UTC).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

}  // namespace

FaceItemInfo::FaceItemInfo(Model_MsgHelper &notices, int mode, DeviceIteminfo *device,
                           const QJsonObject &record, QWidget *parent)
    : Widget_DialogBase(parent), m_notices(notices), m_FaceRecord(record), m_pDevice(device), m_Mode(mode)
{
    buildForm();
    initForm();
    createConnections();
}

void FaceItemInfo::buildForm()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("FaceItemInfo"));
    resize(1047, 599);
    auto *top = new QHBoxLayout(this);
    top->setObjectName(QStringLiteral("horizontalLayout_7"));

    top->addWidget(buildSnapshotPanel());
    top->addWidget(buildFacePanel(), 1);
}

QWidget *FaceItemInfo::buildSnapshotPanel()
{
    // The snapshot panel.
    m_LeftWidget = new QWidget(this);
    m_LeftWidget->setObjectName(QStringLiteral("m_LeftWidget"));
    auto *leftOuter = new QHBoxLayout(m_LeftWidget);
    leftOuter->setObjectName(QStringLiteral("horizontalLayout"));
    auto *left = new QVBoxLayout;
    left->setObjectName(QStringLiteral("verticalLayout"));
    leftOuter->addLayout(left);
    auto *titleRow = new QHBoxLayout;
    m_pSnapInfoLab = label(m_LeftWidget, "m_pSnapInfoLab");
    titleRow->addWidget(m_pSnapInfoLab);
    titleRow->addStretch();
    left->addLayout(titleRow);
    auto *grid = new QGridLayout;
    grid->setObjectName(QStringLiteral("gridLayout"));
    m_LabSnapPic = new FacePicView(m_LeftWidget);
    m_LabSnapPic->setObjectName(QStringLiteral("m_LabSnapPic"));
    m_LabSnapPic->setFixedSize(150, 130);
    grid->addWidget(m_LabSnapPic, 0, 0, 6, 2);
    auto pair = [&](QLabel *&caption, const char *cName, QLabel *&value, const char *vName, int row,
                    int col) {
        caption = label(m_LeftWidget, cName);
        value = label(m_LeftWidget, vName);
        grid->addWidget(caption, row, col);
        grid->addWidget(value, row, col + 1);
    };
    pair(m_pSnapDevLab, "m_pSnapDevLab", m_LabSnapDev, "m_LabSnapDev", 0, 2);
    pair(m_pSnapChLab, "m_pSnapChLab", m_LabSnapCh, "m_LabSnapCh", 1, 2);
    pair(m_pStartTimeLab, "m_pStartTimeLab", m_LabSnapStartTime, "m_LabSnapStartTime", 2, 2);
    pair(m_pEndTimeLab, "m_pEndTimeLab", m_LabSnapEndTime, "m_LabSnapEndTime", 3, 2);
    pair(m_pFaceId, "m_pFaceId", m_LabFaceId, "m_LabFaceId", 4, 2);
    pair(m_pCapType, "m_pCapType", m_LabCapType, "m_LabCapType", 5, 2);
    pair(m_LabGender, "m_LabGender", m_LabSnapGender, "m_LabSnapGender", 6, 0);
    pair(m_AlarmPolicyLab, "m_AlarmPolicyLab", m_LabAlarmPolicy, "m_LabAlarmPolicy", 6, 2);
    pair(m_LabAge, "m_LabAge", m_LabSnapAge, "m_LabSnapAge", 7, 0);
    pair(m_SimilarityLab, "m_SimilarityLab", m_LabSimilarity, "m_LabSimilarity", 7, 2);
    pair(m_LabGlasses, "m_LabGlasses", m_LabSnapGlasses, "m_LabSnapGlasses", 8, 0);
    pair(m_LabMask, "m_LabMask", m_LabSnapMask, "m_LabSnapMask", 9, 0);
    pair(m_LabExpression, "m_LabExpression", m_LabSnapExpression, "m_LabSnapExpression", 10, 0);
    m_pFaceId->setText(QStringLiteral("Face ID"));
    left->addLayout(grid);
    left->addItem(new QSpacerItem(20, 18, QSizePolicy::Minimum, QSizePolicy::Fixed));
    m_LabBackPic = new FacePicView(m_LeftWidget);
    m_LabBackPic->setObjectName(QStringLiteral("m_LabBackPic"));
    m_LabBackPic->setFixedSize(450, 230);
    left->addWidget(m_LabBackPic);
    auto *addRow = new QHBoxLayout;
    addRow->setObjectName(QStringLiteral("horizontalLayout_6"));
    addRow->addStretch();
    m_BtnAddTo = button(m_LeftWidget, "m_BtnAddTo", QString());
    m_BtnExitAdd = button(m_LeftWidget, "m_BtnExitAdd", QString());
    addRow->addWidget(m_BtnAddTo);
    addRow->addWidget(m_BtnExitAdd);
    left->addLayout(addRow);
    return m_LeftWidget;
}

QWidget *FaceItemInfo::buildFacePanel()
{
    // The face panel.
    m_RightWidget = new QWidget(this);
    m_RightWidget->setObjectName(QStringLiteral("m_RightWidget"));
    m_RightWidget->setMinimumWidth(520);
    auto *right = new QVBoxLayout(m_RightWidget);
    right->setObjectName(QStringLiteral("verticalLayout_3"));
    auto *tipRow = new QHBoxLayout;
    tipRow->setObjectName(QStringLiteral("horizontalLayout_5"));
    m_LabTitleTip = label(m_RightWidget, "m_LabTitleTip");
    tipRow->addWidget(m_LabTitleTip);
    tipRow->addStretch();
    right->addLayout(tipRow);
    auto *person = new QGridLayout;
    person->setObjectName(QStringLiteral("gridLayout_2"));
    m_Labgrp = label(m_RightWidget, "m_Labgrp");
    m_LabGroup = label(m_RightWidget, "m_LabGroup");
    person->addWidget(m_Labgrp, 0, 0);
    person->addWidget(m_LabGroup, 0, 1);
    struct Row {
        QLineEdit **edit;
        const char *name;
        Text::Id captionId;
        int row, col, span;
    };
    m_ComSex = new KXXPComboBox(m_RightWidget);
    m_ComSex->setObjectName(QStringLiteral("m_ComSex"));
    const Row rows[] = {{&m_EdtName, "m_EdtName", Text::Name, 1, 0, 1},
                        {&m_EdtAge, "m_EdtAge", Text::Age, 2, 0, 1},
                        {&m_EdtCountry, "m_EdtCountry", Text::Country, 2, 2, 1},
                        {&m_EdtNation, "m_EdtNation", Text::Nationality, 3, 0, 1},
                        {&m_EdtNativePlace, "m_EdtNativePlace", Text::NativePlace, 3, 2, 1},
                        {&m_EdtPhoneNum, "m_EdtPhoneNum", Text::Phone, 4, 0, 1},
                        {&m_EdtEmail, "m_EdtEmail", Text::Email, 4, 2, 1},
                        {&m_EdtIdCode, "m_EdtIdCode", Text::IDCode, 5, 0, 1},
                        {&m_EdtOccupation, "m_EdtOccupation", Text::Occupation, 6, 0, 1},
                        {&m_EdtDomicile, "m_EdtDomicile", Text::Domicile, 7, 0, 3},
                        {&m_EdtRemark, "m_EdtRemark", Text::Remark, 8, 0, 3}};
    for (const Row &r : rows) {
        *r.edit = edit(m_RightWidget, r.name);
        person->addWidget(new QLabel(textById(r.captionId), m_RightWidget), r.row, r.col);
        person->addWidget(*r.edit, r.row, r.col + 1, 1, r.span);
    }
    person->addWidget(new QLabel(textById(Text::Sex), m_RightWidget), 1, 2);
    person->addWidget(m_ComSex, 1, 3);
    auto *picColumn = new QVBoxLayout;
    picColumn->setObjectName(QStringLiteral("verticalLayout_2"));
    m_LabMatchedPic = new FacePicView(m_RightWidget);
    m_LabMatchedPic->setObjectName(QStringLiteral("m_LabMatchedPic"));
    m_LabMatchedPic->setFixedSize(110, 120);
    m_BtnBroswer = button(m_RightWidget, "m_BtnBroswer", QString());
    picColumn->addWidget(m_LabMatchedPic);
    picColumn->addWidget(m_BtnBroswer);
    picColumn->addStretch();
    person->addLayout(picColumn, 1, 4, 6, 1);
    right->addLayout(person);
    auto *extraRow = new QHBoxLayout;
    extraRow->setObjectName(QStringLiteral("horizontalLayout_4"));
    m_AddImgLab = label(m_RightWidget, "m_AddImgLab");
    extraRow->addWidget(m_AddImgLab);
    extraRow->addStretch();
    right->addLayout(extraRow);
    auto *picsRow = new QHBoxLayout;
    picsRow->setObjectName(QStringLiteral("horizontalLayout_8"));
    m_BtnAddImg = button(m_RightWidget, "m_BtnAddImg", QString());
    m_BtnAddImg->setMinimumSize(120, 150);
    m_BtnAddImg->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_ImageScroll = new QScrollArea(m_RightWidget);
    m_ImageScroll->setObjectName(QStringLiteral("scrollArea"));
    m_ImageScroll->setMinimumHeight(184);
    m_ImageScroll->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_ImageScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_ImageScroll->setWidgetResizable(true);
    m_WidgetImage = new FacePickGrid(1000, m_ImageScroll);
    m_WidgetImage->setObjectName(QStringLiteral("m_WidgetImage"));
    m_WidgetImage->setMinimumHeight(150);
    m_ImageScroll->setWidget(m_WidgetImage);
    picsRow->addWidget(m_BtnAddImg);
    picsRow->addWidget(m_ImageScroll);
    right->addLayout(picsRow);
    auto *buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("horizontalLayout_3"));
    buttons->addStretch();
    m_BtnRemove = button(m_RightWidget, "m_BtnRemove", QString());
    m_BtnOK = button(m_RightWidget, "m_BtnOK", QString());
    m_BtnModify = button(m_RightWidget, "m_BtnModify", QString());
    m_BtnExitModify = button(m_RightWidget, "m_BtnExitModify", QString());
    for (QPushButton *b : {m_BtnRemove, m_BtnOK, m_BtnModify, m_BtnExitModify})
        buttons->addWidget(b);
    right->addLayout(buttons);
    return m_RightWidget;
}

void FaceItemInfo::initForm()
{
    m_BrowsePics.clear();
    m_AddPics.clear();
    m_DelPics.clear();
    m_BtnRemove->hide();
    // 0 to 255: a plain integer validator would let 256 to 999 be typed.
    m_EdtAge->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("^(25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[0-9]?[0-9])$")), m_EdtAge));
    m_pSnapInfoLab->setText(textById(Text::SnapshotInformation));
    m_pSnapDevLab->setText(textById(Text::SnapedDevice));
    m_pSnapChLab->setText(textById(Text::SnappedChannel));
    m_pStartTimeLab->setText(textById(Text::StartTime_1029));
    m_pEndTimeLab->setText(textById(Text::EndTime_1417));
    m_pCapType->setText(textById(Text::Type_1418));
    m_LabGender->setText(textById(Text::Gender));
    m_AlarmPolicyLab->setText(textById(Text::AlarmPolicy));
    m_LabAge->setText(textById(Text::Age_1464));
    m_SimilarityLab->setText(textById(Text::Similarity_796));
    m_LabGlasses->setText(textById(Text::Glasses));
    m_LabMask->setText(textById(Text::Mask));
    m_LabExpression->setText(textById(Text::Expression));
    m_Labgrp->setText(textById(Text::Group_1034));
    m_LabTitleTip->setText(textById(Text::MatchedInfomation));
    m_AddImgLab->setText(textById(Text::AdditionalPictures));
    m_BtnAddTo->setText(textById(Text::Add));
    m_BtnExitAdd->setText(textById(Text::Exit));
    m_BtnBroswer->setText(textById(Text::Broswer));
    m_BtnAddImg->setText(textById(Text::Add));
    m_BtnRemove->setText(textById(Text::Remove));
    m_BtnOK->setText(textById(Text::OK_754));
    m_BtnModify->setText(textById(Text::Modify));
    m_BtnExitModify->setText(textById(Text::Exit));
    m_pFaceId->hide();
    m_ComSex->addItem(textById(Text::Male_1017));
    m_ComSex->addItem(textById(Text::Female_1018));
    m_ComSex->setCurrentIndex(0);
    // The style sheet styles the editor's buttons by this name; the editor keeps its own pointers.
    for (QPushButton *b : {m_BtnAddTo, m_BtnExitAdd, m_BtnBroswer, m_BtnAddImg, m_BtnRemove, m_BtnOK,
                           m_BtnModify, m_BtnExitModify})
        b->setObjectName(QStringLiteral("tablebtn"));
}

void FaceItemInfo::createConnections()
{
    if (FaceOperateObj *faces = FaceOperateObj::forDevice(m_pDevice)) {
        connect(faces, &FaceOperateObj::faceReply, this, &FaceItemInfo::onReply);
        connect(this, &FaceItemInfo::OperateReq, faces,
                [faces, this](const QJsonObject &request, DeviceIteminfo *device) {
                    faces->OnOperateRsp(request, device, this);
                });
    }
    connect(m_BtnOK, &QPushButton::clicked, this, &FaceItemInfo::OnBtnOKClicked);
    connect(m_BtnModify, &QPushButton::clicked, this, &FaceItemInfo::OnBtnModifyClicked);
    connect(m_BtnAddTo, &QPushButton::clicked, this, &FaceItemInfo::OnBtnAddToClicked);
    connect(m_BtnRemove, &QPushButton::clicked, this, &FaceItemInfo::OnBtnRemoveClicked);
    connect(m_BtnAddImg, &QPushButton::clicked, this, &FaceItemInfo::OnBtnAddImgClicked);
    connect(m_BtnBroswer, &QPushButton::clicked, this, &FaceItemInfo::OnBtnBrowserClicked);
    connect(m_BtnExitModify, &QPushButton::clicked, this, &FaceItemInfo::OnBtnExitClicked);
    connect(m_BtnExitAdd, &QPushButton::clicked, this, &FaceItemInfo::OnBtnExitClicked);
}

QList<QLineEdit *> FaceItemInfo::personEdits() const
{
    return {m_EdtName,  m_EdtAge,    m_EdtCountry,    m_EdtNation,   m_EdtNativePlace, m_EdtPhoneNum,
            m_EdtEmail, m_EdtIdCode, m_EdtOccupation, m_EdtDomicile, m_EdtRemark};
}

bool FaceItemInfo::send(const QString &msgType, QJsonObject data)
{
    if (!m_pDevice)
        return false;
    data.insert(QStringLiteral("MsgId"), QStringLiteral("ZIV"));
    emit OperateReq(QJsonObject{{"msgType", msgType}, {"data", data}}, m_pDevice);
    return true;
}

void FaceItemInfo::requestExtraFaces()
{
    send(QStringLiteral("AI_getExtraFaces"),
         QJsonObject{{"FaceId", FaceOperateObj::idJson(FaceOperateObj::idValue(m_FaceRecord.value("Id")))},
                     {"WithImage", 1},
                     {"WithFeature", 0}});
}

void FaceItemInfo::requestFaceById(qint64 id)
{
    if (!m_pDevice)
        return;
    const QJsonObject data{{"MsgId", "getOneFace_ZIV"},
                           {"FacesId", QJsonArray{FaceOperateObj::idJson(id)}},
                           {"SimpleInfo", 0},
                           {"WithImage", 1},
                           {"WithFeature", 1}};
    emit OperateReq(QJsonObject{{"msgType", "AI_getAddedFacesById"}, {"data", data}}, m_pDevice);
}

void FaceItemInfo::showCaptureType(int type)
{
    m_LabCapType->show();
    m_pCapType->show();
    m_LabCapType->setText(facewidgets::objectKindText(type));
}

void FaceItemInfo::showSnapshotInfo(bool matched)
{
    // Shown, not edited: read-only fields keep the skin's text colour (a disabled field greys its
    // text out, pale on the light ground).
    for (QLineEdit *e : personEdits())
        e->setReadOnly(true);
    m_ComSex->setEnabled(false);
    QPalette sexColours = m_ComSex->palette();
    for (QPalette::ColorRole role : {QPalette::ButtonText, QPalette::Text, QPalette::WindowText})
        sexColours.setColor(QPalette::Disabled, role, sexColours.color(QPalette::Active, role));
    m_ComSex->setPalette(sexColours);
    m_LabSnapDev->setText(m_FaceRecord.value(QStringLiteral("DeviceName")).toString());
    m_LabSnapCh->setText(QStringLiteral("CH%1").arg(m_FaceRecord.value(QStringLiteral("Chn")).toInt() + 1));
    m_LabSnapStartTime->setText(utcText(m_FaceRecord.value(QStringLiteral("StartTime"))));
    m_LabSnapEndTime->setText(utcText(m_FaceRecord.value(QStringLiteral("EndTime"))));
    const int type = m_FaceRecord.value(QStringLiteral("Type")).toInt();
    showCaptureType(type);
    if (type != 0) {
        for (QLabel *l : {m_LabGender, m_LabAge, m_LabGlasses, m_LabMask, m_LabExpression, m_LabSnapGender,
                          m_LabSnapAge, m_LabSnapGlasses, m_LabSnapMask, m_LabSnapExpression})
            l->hide();
    }
    if (m_Mode == ShowObjectMode) {
        m_LabSnapPic->setPicture(m_FaceRecord.value(QStringLiteral("ObjectImage")).toString());
        m_LabBackPic->setPicture(m_FaceRecord.value(QStringLiteral("Background")).toString());
    } else {
        m_LabSnapPic->setPicture(m_FaceRecord.value(QStringLiteral("Image2")).toString());
        m_LabBackPic->setPicture(m_FaceRecord.value(QStringLiteral("Image4")).toString());
    }
    // Attributes: absent ones hide their row; -1 is unknown.
    auto attribute = [this](const char *key, QLabel *caption, QLabel *value, auto &&textOf) {
        const QJsonValue v = m_FaceRecord.value(QLatin1String(key));
        if (v.isUndefined() || v.isNull()) {
            caption->hide();
            value->hide();
            return;
        }
        const int n = v.toInt();
        value->setText(n == -1 ? kUnknown : textOf(n));
    };
    attribute("Gender", m_LabGender, m_LabSnapGender,
              [](int n) { return textById(n == 0 ? Text::Male : Text::Female); });
    attribute("fAttrAge", m_LabAge, m_LabSnapAge, [](int n) { return QString::number(n); });
    auto yesNo = [](int n) { return textById(n == 0 ? Text::None : Text::Yes_1478); };
    attribute("MouthMask", m_LabMask, m_LabSnapMask, yesNo);
    attribute("GlassesType", m_LabGlasses, m_LabSnapGlasses, yesNo);
    attribute("Expression", m_LabExpression, m_LabSnapExpression, [](int n) {
        return textById(n == 0 ? Text::Calm : n == 1 ? Text::Smile : Text::Laugh);
    });
    m_LabFaceId->hide();
    if (matched || type != 0) {
        m_BtnAddTo->hide();
        m_BtnExitAdd->hide();
    }
    if (matched) {
        m_BtnOK->hide();
        m_BtnAddImg->hide();
        m_BtnBroswer->hide();
        m_LabSimilarity->setText(QStringLiteral("%1%").arg(
            m_FaceRecord.value(QStringLiteral("Similarity")).toDouble(), 0, 'f', 2));
        QJsonObject group;
        if (m_pDevice)
            group = m_pDevice->faceGroups.value(
                FaceOperateObj::idValue(m_FaceRecord.value(QStringLiteral("GrpId"))));
        m_LabGroup->setText(group.value(QStringLiteral("Name")).toString());
        const int policy = group.value(QStringLiteral("Policy")).toInt();
        m_LabAlarmPolicy->setText(policy == 0   ? textById(Text::Alarm_1021)
                                  : policy == 1 ? textById(Text::NoAlarm)
                                  : policy == 2 ? textById(Text::AlarmOnStranger)
                                                : QString());
        requestExtraFaces();
        requestFaceById(FaceOperateObj::idValue(m_FaceRecord.value(QStringLiteral("Id"))));
    } else {
        m_RightWidget->hide();
        m_AlarmPolicyLab->hide();
        m_LabAlarmPolicy->hide();
        m_SimilarityLab->hide();
        m_LabSimilarity->hide();
    }
}

void FaceItemInfo::buildAddFaceRequest(qint64 groupId)
{
    for (QWidget *w :
         std::initializer_list<QWidget *>{m_LeftWidget, m_LabGroup, m_Labgrp, m_BtnAddImg, m_AddImgLab,
                                          m_LabTitleTip, m_ImageScroll, m_BtnModify})
        w->hide();
    m_FaceRecord.insert(QStringLiteral("GrpId"), FaceOperateObj::idJson(groupId));
    m_LabMatchedPic->setPicture(m_FaceRecord.value(QStringLiteral("Image2")).toString());
}

void FaceItemInfo::prepareModify()
{
    m_LeftWidget->hide();
    m_BtnModify->hide();
    m_BtnExitModify->setText(textById(Text::Cancel_755));
    m_LabGroup->hide();
    m_LabTitleTip->hide();
    m_Labgrp->hide();
    requestFaceById(FaceOperateObj::idValue(m_FaceRecord.value(QStringLiteral("Id"))));
    requestExtraFaces();
}

void FaceItemInfo::onReply(const QJsonObject &reply, QObject *requester)
{
    auto *faces = qobject_cast<FaceOperateObj *>(sender());
    if (requester != this || !faces || !m_pDevice || faces->device() != m_pDevice)
        return;
    const QString msgType = reply.value(QStringLiteral("msgType")).toString();
    const QJsonObject data = reply.value(QStringLiteral("data")).toObject();
    if (msgType == QLatin1String("AI_getAddedFacesById")) {
        const QJsonArray list = data.value(QStringLiteral("FaceInfo")).toArray();
        if (!list.isEmpty())
            InitdetailsInfo(list.first().toObject());
    } else if (msgType == QLatin1String("AI_getExtraFaces")) {
        FillExtraFaceResp(faces->extraFaces());
    } else if (msgType == QLatin1String("AI_addExtraFaces")) {
        AddExtraResp(data);
    } else if (msgType == QLatin1String("AI_deleteExtraFaces")) {
        DelExtraResp(data);
    } else if (msgType == QLatin1String("AI_addFaces") || msgType == QLatin1String("AI_modifyFaces")) {
        if (firstResult(data) == 0)
            emit doneRequest(1, nullptr);
        else
            notice(msgType == QLatin1String("AI_addFaces") ? Text::TheDeviceRefusedToAddThe
                                                           : Text::TheDeviceRefusedToChangeThe);
    }
}

void FaceItemInfo::InitdetailsInfo(const QJsonObject &face)
{
    m_FetchedFace = face;
    const struct {
        const char *key;
        QLineEdit *edit;
    } texts[] = {{"Name", m_EdtName},     {"Nation", m_EdtNation},   {"Phone", m_EdtPhoneNum},
                 {"IdCode", m_EdtIdCode}, {"Job", m_EdtOccupation},  {"Domicile", m_EdtDomicile},
                 {"Remark", m_EdtRemark}, {"Country", m_EdtCountry}, {"NativePlace", m_EdtNativePlace},
                 {"Email", m_EdtEmail}};
    for (const auto &t : texts)
        t.edit->setText(face.value(QLatin1String(t.key)).toString());
    m_EdtAge->setText(QString::number(face.value(QStringLiteral("Age")).toInt()));
    m_ComSex->setCurrentIndex(qBound(0, face.value(QStringLiteral("Sex")).toInt(), 1));
    m_LabMatchedPic->setPicture(face.value(QStringLiteral("Image1")).toString());
}

void FaceItemInfo::FillExtraFaceResp(const QList<QJsonObject> &extras)
{
    m_ExtraFaces = extras;
    m_WidgetImage->setRecords(m_ExtraFaces);
    if (m_Mode == ModifyMode)
        m_BtnRemove->setVisible(m_WidgetImage->cardCount() > 0);
}

bool FaceItemInfo::choosePictures(QList<QJsonObject> &pictures)
{
    return facewidgets::choosePictures(this, m_pDevice, pictures);
}

void FaceItemInfo::OnBtnAddImgClicked()
{
    m_AddPics.clear();
    // Nothing is sent when nothing was picked (or a picked file was refused).
    if (!choosePictures(m_AddPics) || m_AddPics.isEmpty())
        return;
    const QJsonValue faceId = FaceOperateObj::idJson(FaceOperateObj::idValue(m_FaceRecord.value("Id")));
    QJsonArray list;
    for (const QJsonObject &picture : qAsConst(m_AddPics))
        list.append(QJsonObject{{"Id", -1}, {"FaceId", faceId}, {"Image", facewidgets::pictureOf(picture)}});
    send(QStringLiteral("AI_addExtraFaces"), QJsonObject{{"Count", list.size()}, {"ExtFaceInfo", list}});
}

void FaceItemInfo::AddExtraResp(const QJsonObject &data)
{
    const QJsonArray results = data.value(QStringLiteral("Result")).toArray();
    if (data.value(QStringLiteral("Count")).toInt() == m_AddPics.size() && !m_AddPics.isEmpty()) {
        int failed = 0;
        for (int i = 0; i < m_AddPics.size(); ++i) {
            // A picture without a result code did not make it either.
            if (i >= results.size() || results.at(i).toInt(-1) != 0)
                ++failed;
            else
                m_ExtraFaces << m_AddPics.at(i);
        }
        if (failed > 0) {
            m_notices.showNotice(textById(Text::T1PictureSWereRefusedBy).arg(failed), NoticeKind::Error);
            // What the device did keep is shown as the device reports it.
            if (failed < m_AddPics.size())
                requestExtraFaces();
            m_AddPics.clear();
            return;
        }
    }
    m_AddPics.clear();
    requestExtraFaces();
}

void FaceItemInfo::OnBtnRemoveClicked()
{
    m_DelPics = m_WidgetImage->records(true);
    if (m_DelPics.isEmpty())
        return;
    QJsonArray list;
    for (const QJsonObject &picture : qAsConst(m_DelPics))
        list.append(
            QJsonObject{{"Id", FaceOperateObj::idJson(FaceOperateObj::idValue(picture.value("Id")))}});
    send(QStringLiteral("AI_deleteExtraFaces"), QJsonObject{{"Count", list.size()}, {"ExtFaceInfo", list}});
}

void FaceItemInfo::DelExtraResp(const QJsonObject &data)
{
    // Only the pictures the device deleted leave the grid; a refused one stays checked.
    const QJsonArray results = data.value(QStringLiteral("Result")).toArray();
    for (int i = 0; i < m_DelPics.size(); ++i) {
        if (i < results.size() && results.at(i).toInt(-1) == 0) {
            m_WidgetImage->removeRecord(m_DelPics.at(i));
            const QString key = FacePickGrid::recordKey(m_DelPics.at(i));
            for (int e = m_ExtraFaces.size() - 1; e >= 0; --e)
                if (FacePickGrid::recordKey(m_ExtraFaces.at(e)) == key)
                    m_ExtraFaces.removeAt(e);
        }
    }
    m_DelPics.clear();
    if (m_Mode == ModifyMode)
        m_BtnRemove->setVisible(m_WidgetImage->cardCount() > 0);
}

void FaceItemInfo::OnBtnBrowserClicked()
{
    QList<QJsonObject> chosen;
    // A cancelled choice keeps the picture shown so far.
    if (!choosePictures(chosen) || chosen.isEmpty())
        return;
    m_BrowsePics = chosen;
    showBrowsedPicture();
}

void FaceItemInfo::showBrowsedPicture()
{
    for (const QJsonObject &picture : qAsConst(m_BrowsePics))
        m_LabMatchedPic->setPicture(facewidgets::pictureOf(picture));
}

QJsonObject FaceItemInfo::personFields() const
{
    return QJsonObject{{"Name", m_EdtName->text()},
                       {"Age", m_EdtAge->text().toInt()},
                       {"Nation", m_EdtNation->text()},
                       {"Phone", m_EdtPhoneNum->text()},
                       {"Sex", m_ComSex->currentIndex()},
                       {"Country", m_EdtCountry->text()},
                       {"NativePlace", m_EdtNativePlace->text()},
                       {"IdCode", m_EdtIdCode->text()},
                       {"Job", m_EdtOccupation->text()},
                       {"Domicile", m_EdtDomicile->text()},
                       {"Remark", m_EdtRemark->text()},
                       {"Email", m_EdtEmail->text()}};
}

void FaceItemInfo::OnBtnOKClicked()
{
    if (m_Mode != AddMode && m_Mode != ModifyMode)
        return;
    if (m_EdtName->text().isEmpty()) {
        notice(Text::TheNameCannotBeEmpty);
        return;
    }
    const QJsonObject base = m_Mode == AddMode ? m_FaceRecord : m_FetchedFace;
    // Modify waits for the stored face: without it there is nothing to change.
    if (m_Mode == ModifyMode && base.isEmpty())
        return;
    QJsonObject face = personFields();
    for (const char *key : {"GrpId", "Chn", "Id"}) {
        const QJsonValue v = base.value(QLatin1String(key));
        if (v.isUndefined())
            continue;
        face.insert(QLatin1String(key), QLatin1String(key) == QLatin1String("Chn")
                                            ? v
                                            : FaceOperateObj::idJson(FaceOperateObj::idValue(v)));
    }
    const QJsonObject source = m_BrowsePics.isEmpty() ? base : m_BrowsePics.first();
    QString picture;
    if (!m_BrowsePics.isEmpty())
        picture = facewidgets::pictureOf(source);
    else if (m_Mode == AddMode)
        picture = m_FaceRecord.value(QStringLiteral("Image2")).toString();
    else
        picture = base.value(QStringLiteral("Image1")).toString();
    // A face without a picture is never sent.
    if (picture.isEmpty()) {
        notice(Text::PleaseChooseOneReadablePictureOf);
        return;
    }
    face.insert(QStringLiteral("Image1"), picture);
    face.insert(QStringLiteral("Feature"), source.value(QStringLiteral("Feature")).isUndefined()
                                               ? QJsonValue()
                                               : source.value(QStringLiteral("Feature")));
    face.insert(QStringLiteral("FtVersion"), source.value(QStringLiteral("FtVersion")).isUndefined()
                                                 ? QJsonValue()
                                                 : source.value(QStringLiteral("FtVersion")));
    QJsonObject data{{"FaceInfo", QJsonArray{face}}};
    if (m_Mode == ModifyMode)
        data.insert(QStringLiteral("count"), 1);
    send(m_Mode == AddMode ? QStringLiteral("AI_addFaces") : QStringLiteral("AI_modifyFaces"), data);
}

void FaceItemInfo::OnBtnExitClicked()
{
    emit doneRequest(-1, nullptr);
}

void FaceItemInfo::OnBtnAddToClicked()
{
    const qint64 group = AddFaceToGrpWidget::pickGroup(m_pDevice);
    if (group < 0 || !m_pDevice)
        return;
    runEditor(m_notices, AddMode, m_pDevice, m_FaceRecord, group);
}

void FaceItemInfo::OnBtnModifyClicked()
{
    if (!m_pDevice)
        return;
    runEditor(m_notices, ModifyMode, m_pDevice, m_FaceRecord);
    // The shown face may have changed: ask for it again.
    requestExtraFaces();
    requestFaceById(FaceOperateObj::idValue(m_FaceRecord.value(QStringLiteral("Id"))));
}

int FaceItemInfo::runEditor(Model_MsgHelper &notices, int mode, DeviceIteminfo *device,
                            const QJsonObject &record, qint64 groupId, bool matched)
{
    if (!device)
        return -1;
    auto *editor = new FaceItemInfo(notices, mode, device, record);
    QString title;
    switch (mode) {
        case ModifyMode:
            title = textById(Text::Confirm_768);
            editor->prepareModify();
            break;
        case AddMode:
            editor->buildAddFaceRequest(groupId);
            break;
        default:
            title = textById(Text::Details);
            editor->showSnapshotInfo(matched);
            break;
    }
    Dialog_Base frame(editor, title);
    const int result = frame.exec();
    if (result == 1 && mode == AddMode)
        notice(Text::TheFaceWasAddedToThe);
    else if (result == 1 && mode == ModifyMode)
        notice(Text::TheFaceWasModified);
    return result;
}
