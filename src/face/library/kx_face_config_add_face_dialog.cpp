#include "face/library/kx_face_config_add_face_dialog.h"

#include "app/language_text_table.h"
#include "app/text_ids.h"
#include "device/device_iteminfo.h"
#include "face/library/face_device_models.h"
#include "face/library/face_pictures.h"
#include "face/library/face_wait.h"
#include "face/library/kx_pic_sel_widget.h"
#include "face/requests/face_operate_obj.h"
#include "face/widgets/add_option_dialog.h"
#include "face/widgets/face_widget_util.h"
#include "users/rights_guard.h"
#include "widgets/model_msg_helper.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableView>
#include <QVBoxLayout>

using facelib::notice;

namespace {

struct FieldSpec {
    const char *key;
    Text::Id label;
    const char *objectName;
};
// The text fields of a person, as the device names them.
const FieldSpec kFields[] = {
    {"Name", Text::Name, "m_pLineNameEditPage"},
    {"Age", Text::Age, "m_pLineAgeEditPage"},
    {"Country", Text::Country, "m_pLineCountryEditPage"},
    {"Nation", Text::Nationality, "m_pLineNationalityEditPage"},
    {"NativePlace", Text::NativePlace, "m_pLineNativePlaceEditPage"},
    {"IdCode", Text::IDCode, "m_pLineIdCodeEditPage"},
    {"Job", Text::Occupation, "m_pLineOccupationEditPage"},
    {"Phone", Text::Phone, "m_pLinePhoneNumEditPage"},
    {"Email", Text::Email, "m_pLineEmailEditPage"},
    {"Domicile", Text::Residence, "m_pLineResidenceEditPage"},
    {"Remark", Text::Remark, "m_pLineRemarkEditPage"},
};

}  // namespace

KXFaceConfigAddFaceDialog::KXFaceConfigAddFaceDialog(QWidget *parent, DeviceIteminfo *device,
                                                     KXApplyToDeviceModel &devices)
    : Widget_DialogBase(parent), m_pageDevice(device), m_wait(new FaceWait(this)), m_devModel(&devices)
{
    setObjectName(QStringLiteral("KXFaceConfigAddFaceDialog"));
    resize(762, 755);
    auto *root = new QVBoxLayout(this);
    auto *groupRow = new QHBoxLayout;
    auto *groupLabel =
        new QLabel(textById(Text::Face_1031) + QLatin1Char(' ') + textById(Text::Group_1034), this);
    groupLabel->setObjectName(QStringLiteral("m_pLabAddGroup"));
    m_groupBox = new QComboBox(this);
    m_groupBox->setObjectName(QStringLiteral("m_pComboxGroup"));
    m_groupBox->setEditable(true);
    m_groupBox->setMinimumWidth(200);
    groupRow->addWidget(groupLabel);
    groupRow->addWidget(m_groupBox);
    groupRow->addStretch();
    root->addLayout(groupRow);

    auto *grid = new QGridLayout;
    int row = 0, column = 0;
    for (const FieldSpec &spec : kFields) {
        auto *label = new QLabel(textById(spec.label), this);
        // The fields a face cannot be saved without carry the usual red mark.
        const QLatin1String key(spec.key);
        if (key == QLatin1String("Name") || key == QLatin1String("Age")) {
            label->setTextFormat(Qt::RichText);
            label->setText(textById(spec.label).toHtmlEscaped() +
                           QStringLiteral(" <span style=\"color:#D32F2F\">*</span>"));
            label->setObjectName(QStringLiteral("requiredFieldLabel"));
        }
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QLatin1String(spec.objectName));
        m_fields.insert(QLatin1String(spec.key), edit);
        grid->addWidget(label, row, column * 2);
        grid->addWidget(edit, row, column * 2 + 1);
        if (++column == 2) {
            column = 0;
            ++row;
        }
    }
    auto *sexLabel = new QLabel(textById(Text::Sex), this);
    m_sexBox = new QComboBox(this);
    m_sexBox->setObjectName(QStringLiteral("m_pComboSexEditPage"));
    m_sexBox->addItems({textById(Text::Male_1017), textById(Text::Female_1018)});
    grid->addWidget(sexLabel, row, column * 2);
    grid->addWidget(m_sexBox, row, column * 2 + 1);
    // 0 to 255; an integer validator would let 256 to 999 be typed.
    m_fields.value("Age")->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("^(25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[0-9]?[0-9])$")), this));
    const QRegularExpression digits(QStringLiteral("[0-9]+$"));
    m_fields.value("Phone")->setValidator(new QRegularExpressionValidator(digits, this));
    m_fields.value("IdCode")->setValidator(new QRegularExpressionValidator(digits, this));

    auto *head = new QVBoxLayout;
    m_headPic = new QLabel(this);
    m_headPic->setObjectName(QStringLiteral("m_PicWidEditPage"));
    m_headPic->setFixedSize(150, 154);
    m_headPic->setAlignment(Qt::AlignCenter);
    m_headPic->setStyleSheet(QStringLiteral("border: 1px solid #9fc3d6;"));
    m_changeHeadBtn = new QPushButton(textById(Text::Add), this);
    m_changeHeadBtn->setObjectName(QStringLiteral("m_pBtnChangeHead"));
    m_changeHeadBtn->setMinimumSize(100, 25);
    head->addWidget(m_headPic);
    head->addWidget(m_changeHeadBtn);
    head->addStretch();
    auto *top = new QHBoxLayout;
    top->addLayout(grid, 1);
    top->addLayout(head);
    root->addLayout(top);

    auto *extraLabel = new QLabel(textById(Text::AdditionalPictures), this);
    extraLabel->setObjectName(QStringLiteral("m_pLabAdditionalEditPage"));
    root->addWidget(extraLabel);
    m_strip = new kxPicSelwidget(this);
    m_strip->setPickDevice(device);
    root->addWidget(m_strip);

    auto *applyLabel = new QLabel(QStringLiteral("Sync to Device"), this);
    applyLabel->setObjectName(QStringLiteral("m_pLabApply"));
    root->addWidget(applyLabel);
    m_devTable = new QTableView(this);
    m_devTable->setObjectName(QStringLiteral("m_pTableDev"));
    m_devTable->setModel(m_devModel);
    m_devTable->setItemDelegate(new KXApplyToDeviceDelegate(m_devTable));
    m_devTable->setFocusPolicy(Qt::NoFocus);
    m_devTable->horizontalHeader()->setFixedHeight(30);
    m_devTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_devTable->setSelectionMode(QAbstractItemView::SingleSelection);
    m_devTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_devTable->verticalHeader()->hide();
    m_devTable->horizontalHeader()->setStretchLastSection(true);
    // No., name and online icon narrow, the status takes the rest.
    for (int c = 0; c < 3; ++c)
        m_devTable->setColumnWidth(c, c == 1 ? 200 : 80);
    root->addWidget(m_devTable);
    m_headerBox = new QCheckBox(m_devTable->horizontalHeader()->viewport());
    m_headerBox->setTristate(true);
    m_headerBox->setMinimumSize(20, 20);
    m_headerBox->move(6, 6);

    auto *saveRow = new QHBoxLayout;
    saveRow->addStretch();
    m_saveBtn = new QPushButton(textById(Text::Save_224), this);
    m_saveBtn->setObjectName(QStringLiteral("m_pBtnSaveEditPage"));
    m_saveBtn->setMinimumSize(100, 25);
    saveRow->addWidget(m_saveBtn);
    root->addLayout(saveRow);

    if (device) {
        for (auto it = device->faceGroups.cbegin(); it != device->faceGroups.cend(); ++it) {
            const QString name = it.value().value(QStringLiteral("Name")).toString();
            if (name == QLatin1String("Stranger") || it.key() == 4)
                continue;
            m_groupBox->addItem(name, it.key());
        }
    }
    if (m_groupBox->count() == 0)
        notice(Text::TheDeviceHasNoFaceGroups);

    connect(m_changeHeadBtn, &QPushButton::clicked, this, &KXFaceConfigAddFaceDialog::OnBtnChangeHeadClick);
    connect(m_saveBtn, &QPushButton::clicked, this, &KXFaceConfigAddFaceDialog::OnBtnSaveClick);
    connect(this, &KXFaceConfigAddFaceDialog::headerViewStateChange, m_devModel,
            &KXApplyToDeviceModel::headerViewStateToTable);
    connect(m_headerBox, &QCheckBox::clicked, this, &KXFaceConfigAddFaceDialog::headerCheckBoxRsp);
    connect(m_devModel, &KXApplyToDeviceModel::checkStateToHeaderView, this,
            &KXFaceConfigAddFaceDialog::tableItemChangedRsp);
    if (FaceOperateObj *faces = FaceOperateObj::forDevice(device))
        connect(faces, &FaceOperateObj::getExtraFinish, this, &KXFaceConfigAddFaceDialog::OngetExtraFinish);
    m_devModel->reloadDevices(device ? device->ID : 0);
}

KXFaceConfigAddFaceDialog::~KXFaceConfigAddFaceDialog()
{
    m_devModel->clearCheckedRows();
}

bool KXFaceConfigAddFaceDialog::isWaiting() const
{
    return m_wait->isShown();
}

void KXFaceConfigAddFaceDialog::loadFace(const QJsonObject &record)
{
    m_editFace = record;
    const qint64 groupId = FaceOperateObj::idValue(record.value(QStringLiteral("GrpId")));
    const int at = m_groupBox->findData(groupId);
    if (at >= 0)
        m_groupBox->setCurrentIndex(at);
    for (auto it = m_fields.cbegin(); it != m_fields.cend(); ++it) {
        const QJsonValue v = record.value(it.key());
        it.value()->setText(v.isDouble() ? QString::number(v.toInt()) : v.toString());
    }
    m_sexBox->setCurrentIndex(qBound(0, record.value(QStringLiteral("Sex")).toInt(), 1));
    m_headPicture = record.value(QStringLiteral("Image1")).toString();
    m_headPic->setPixmap(facelib::pixmapOf(m_headPicture)
                             .scaled(m_headPic->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    const QJsonValue faceId = record.value(QStringLiteral("Id"));
    m_strip->setEditablePersonPics({}, m_pageDevice, FaceOperateObj::idValue(faceId));
    FaceOperateObj *faces = FaceOperateObj::forDevice(m_pageDevice);
    const QJsonObject request{
        {"msgType", "AI_getExtraFaces"},
        {"data", QJsonObject{{"MsgId", "Face_Config_ZIV"},
                             {"FaceId", FaceOperateObj::idJson(FaceOperateObj::idValue(faceId))},
                             {"WithImage", 1},
                             {"WithFeature", 0}}}};
    if (faces)
        faces->OnOperateRsp(request, m_pageDevice, this);
}

void KXFaceConfigAddFaceDialog::OngetExtraFinish(QObject *requester)
{
    auto *faces = qobject_cast<FaceOperateObj *>(sender());
    if (requester != this || !faces)
        return;
    // Only the further pictures are refreshed: the fields keep what the user typed.
    m_strip->setEditablePersonPics(faces->extraFaces(), m_pageDevice,
                                   FaceOperateObj::idValue(m_editFace.value(QStringLiteral("Id"))));
}

bool KXFaceConfigAddFaceDialog::setHeadPictureFile(const QString &path)
{
    const QByteArray jpeg = facelib::readPicture(path);
    if (jpeg.isEmpty()) {
        notice(Text::PleaseChooseOneReadablePictureOf);
        return false;
    }
    m_headPicture = QString::fromLatin1(jpeg.toBase64());
    m_headPic->setPixmap(facelib::pixmapOf(m_headPicture)
                             .scaled(m_headPic->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    return true;
}

void KXFaceConfigAddFaceDialog::OnBtnChangeHeadClick()
{
    // A local file (checked and re-encoded) or a picture the page's device captured or stores.
    QList<QJsonObject> picked;
    if (!facewidgets::choosePictures(this, m_pageDevice, picked))
        return;
    const QString picture = picked.size() == 1 ? facewidgets::pictureOf(picked.first()) : QString();
    const QPixmap pixmap = facelib::pixmapOf(picture);
    if (pixmap.isNull()) {
        notice(Text::PleaseChooseOneReadablePictureOf);
        return;
    }
    m_headPicture = picture;
    m_headPic->setPixmap(pixmap.scaled(m_headPic->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

qint64 KXFaceConfigAddFaceDialog::groupIdByName(const DeviceIteminfo *device) const
{
    const QString name = m_groupBox->currentText().trimmed();
    for (auto it = device->faceGroups.cbegin(); it != device->faceGroups.cend(); ++it)
        if (it.value().value(QStringLiteral("Name")).toString() == name)
            return it.key();
    return -1;
}

void KXFaceConfigAddFaceDialog::setRowStatus(qint64 deviceId, const QString &status)
{
    m_devModel->setStatus(m_devModel->rowOfDevice(deviceId), status);
}

void KXFaceConfigAddFaceDialog::OnBtnSaveClick()
{
    if (!userrights::check(userrights::Feature::Face))
        return;
    if (m_headPicture.isEmpty()) {
        notice(Text::PleaseChooseAFacePicture);
        return;
    }
    if (m_fields.value("Name")->text().trimmed().isEmpty() || m_fields.value("Age")->text().isEmpty()) {
        notice(Text::TheNameAndTheAgeMust);
        return;
    }
    if (m_groupBox->currentText().trimmed().isEmpty()) {
        notice(Text::TheDeviceHasNoFaceGroups);
        return;
    }
    // The ticked rows' devices, by their identifiers.
    QList<DeviceIteminfo *> devices;
    for (int r : m_devModel->checkedRows()) {
        const ApplyToDeviceRow row = m_devModel->row(r);
        DeviceIteminfo *device = facelib::deviceById(row.deviceId);
        if (row.online == 0 || !facelib::faceReady(device)) {
            setRowStatus(row.deviceId, QStringLiteral("Device unsupport"));
            continue;
        }
        devices << device;
    }
    if (devices.isEmpty()) {
        notice(Text::PleaseChooseADevice);
        return;
    }
    bool sent = false;
    for (DeviceIteminfo *device : qAsConst(devices)) {
        FaceOperateObj *faces = FaceOperateObj::forDevice(device);
        connect(faces, &FaceOperateObj::AddGroupFinish, this, &KXFaceConfigAddFaceDialog::OnAddGroupFinish,
                Qt::UniqueConnection);
        connect(faces, &FaceOperateObj::FaceConfigFaceReq, this,
                &KXFaceConfigAddFaceDialog::OnFaceConfigFaceReq, Qt::UniqueConnection);
        const qint64 group = groupIdByName(device);
        if (group >= 0) {
            sendFace(device, group);
            sent = sent || m_requests.contains(device->ID);
            continue;
        }
        const QJsonObject request{
            {"msgType", "AI_addGroup"},
            {"data",
             QJsonObject{{"MsgId", "Face_Config_ZIV"},
                         {"Group", QJsonArray{QJsonObject{{"Name", m_groupBox->currentText().trimmed()},
                                                          {"DetectType", 0},
                                                          {"Id", -1}}}}}}};
        if (faces->OnOperateRsp(request, device, this)) {
            m_groupDevices << device->ID;
            m_wait->follow(faces, this);
            sent = true;
        }
    }
    if (sent)
        m_wait->start();
}

void KXFaceConfigAddFaceDialog::OnAddGroupFinish(int result, QObject *requester)
{
    auto *faces = qobject_cast<FaceOperateObj *>(sender());
    DeviceIteminfo *device = faces ? faces->device() : nullptr;
    if (requester != this || !device || !m_groupDevices.removeOne(device->ID))
        return;
    const qint64 group = result == 0 ? groupIdByName(device) : -1;
    if (group < 0) {
        notice(Text::TheFaceGroupCouldNotBe);
        setRowStatus(device->ID, QStringLiteral("Failed to add"));
        if (m_groupDevices.isEmpty() && m_requests.isEmpty())
            m_wait->stop();
        return;
    }
    sendFace(device, group);
}

void KXFaceConfigAddFaceDialog::sendFace(DeviceIteminfo *device, qint64 groupId)
{
    const bool modify = m_mode == EditMode && device == m_pageDevice;
    QJsonObject face;
    if (modify)
        face.insert(QStringLiteral("Id"),
                    FaceOperateObj::idJson(FaceOperateObj::idValue(m_editFace.value(QStringLiteral("Id")))));
    for (auto it = m_fields.cbegin(); it != m_fields.cend(); ++it) {
        if (it.key() == QLatin1String("Age"))
            face.insert(it.key(), it.value()->text().toInt());
        else
            face.insert(it.key(), it.value()->text());
    }
    face.insert(QStringLiteral("Sex"), m_sexBox->currentIndex());
    face.insert(QStringLiteral("GrpId"), FaceOperateObj::idJson(groupId));
    face.insert(QStringLiteral("Image1"), m_headPicture);
    const QString type = modify ? QStringLiteral("AI_modifyFaces") : QStringLiteral("AI_addFaces");
    const QJsonObject request{
        {"msgType", type},
        {"data", QJsonObject{{"MsgId", "Face_Config_ZIV"}, {"FaceInfo", QJsonArray{face}}}}};
    FaceOperateObj *faces = FaceOperateObj::forDevice(device);
    if (!faces || !faces->OnOperateRsp(request, device, this)) {
        setRowStatus(device->ID, QStringLiteral("Device unsupport"));
        return;
    }
    m_requests.insert(device->ID, type);
    setRowStatus(device->ID, modify ? QStringLiteral("Editing face") : QStringLiteral("Adding face"));
}

void KXFaceConfigAddFaceDialog::OnFaceConfigFaceReq(const QJsonObject &reply, QObject *requester)
{
    auto *faces = qobject_cast<FaceOperateObj *>(sender());
    DeviceIteminfo *device = faces ? faces->device() : nullptr;
    const QString type = reply.value(QStringLiteral("msgType")).toString();
    if (requester != this || !device || m_requests.value(device->ID) != type)
        return;
    m_requests.remove(device->ID);
    const QJsonObject data = reply.value(QStringLiteral("data")).toObject();
    const QJsonValue result = data.value(QStringLiteral("Result"));
    const int code = result.isArray() ? result.toArray().first().toInt(-1) : result.toInt();
    const bool added = type == QLatin1String("AI_addFaces");
    if (added)
        setRowStatus(device->ID,
                     code == 0 ? QStringLiteral("Adding complete") : QStringLiteral("Failed to add"));
    else
        setRowStatus(device->ID,
                     code == 0 ? QStringLiteral("Editing complete") : QStringLiteral("Failed to Edit"));
    // A new face takes the further pictures chosen for it.
    const QStringList pending = m_strip->pendingPictures();
    if (added && code == 0 && !pending.isEmpty()) {
        QJsonArray list;
        const QJsonValue faceId = FaceOperateObj::idJson(
            FaceOperateObj::idValue(data.value(QStringLiteral("Id")).toArray().first()));
        for (const QString &picture : pending)
            list.append(QJsonObject{{"Id", -1}, {"FaceId", faceId}, {"Image", picture}});
        faces->OnOperateRsp(QJsonObject{{"msgType", "AI_addExtraFaces"},
                                        {"data", QJsonObject{{"MsgId", "Face_Config_ZIV"},
                                                             {"Count", list.size()},
                                                             {"ExtFaceInfo", list}}}},
                            device, nullptr);
    }
    m_wait->stop();
}

void KXFaceConfigAddFaceDialog::headerCheckBoxRsp()
{
    Qt::CheckState state = m_headerBox->checkState();
    if (state == Qt::PartiallyChecked) {
        state = Qt::Checked;
        m_headerBox->setCheckState(state);
    }
    emit headerViewStateChange(int(state));
}

void KXFaceConfigAddFaceDialog::tableItemChangedRsp(int state)
{
    const QSignalBlocker blocker(m_headerBox);
    m_headerBox->setCheckState(state == 0 ? Qt::Unchecked : state == 2 ? Qt::Checked : Qt::PartiallyChecked);
}
