#include "face/library/kx_face_config_device_dialog.h"

#include "app/language_text_table.h"
#include "app/text_ids.h"
#include "device/device_iteminfo.h"
#include "face/library/face_device_models.h"
#include "face/library/face_wait.h"
#include "face/requests/face_operate_obj.h"
#include "users/rights_guard.h"
#include "widgets/model_msg_helper.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonArray>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

KXFaceConfigDeviceDialog::KXFaceConfigDeviceDialog(QWidget *parent, DeviceIteminfo *pageDevice,
                                                   KXApplyToDeviceModel &devices, Model_MsgHelper *notices)
    : Widget_DialogBase(parent),
      m_pageDevice(pageDevice),
      m_wait(new FaceWait(this)),
      m_model(&devices),
      m_notices(notices)
{
    setObjectName(QStringLiteral("KXFaceConfigDeviceDialog"));
    resize(600, 254);
    setMinimumWidth(600);
    auto *root = new QVBoxLayout(this);
    m_table = new QTableView(this);
    m_table->setObjectName(QStringLiteral("m_pViewDev"));
    m_table->setModel(m_model);
    m_table->setItemDelegate(new KXApplyToDeviceDelegate(m_table));
    m_table->setFocusPolicy(Qt::NoFocus);
    m_table->horizontalHeader()->setFixedHeight(30);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);
    for (int c = 0; c < 3; ++c)
        m_table->setColumnWidth(c, c == 1 ? 200 : 80);
    root->addWidget(m_table);
    auto *row = new QHBoxLayout;
    row->addStretch();
    m_okBtn = new QPushButton(textById(Text::OK), this);
    m_okBtn->setObjectName(QStringLiteral("m_pBtnOk"));
    row->addWidget(m_okBtn);
    root->addLayout(row);
    m_headerBox = new QCheckBox(m_table->horizontalHeader()->viewport());
    m_headerBox->setTristate(true);
    m_headerBox->setMinimumSize(20, 20);
    m_headerBox->move(6, 6);

    connect(m_okBtn, &QPushButton::clicked, this, &KXFaceConfigDeviceDialog::OnBtnOkClick);
    connect(this, &KXFaceConfigDeviceDialog::headerViewStateChange, m_model,
            &KXApplyToDeviceModel::headerViewStateToTable);
    connect(m_headerBox, &QCheckBox::clicked, this, &KXFaceConfigDeviceDialog::headerCheckBoxRsp);
    connect(m_model, &KXApplyToDeviceModel::checkStateToHeaderView, this,
            &KXFaceConfigDeviceDialog::tableItemChangedRsp);
    m_model->reloadDevices(pageDevice ? pageDevice->ID : 0);
}

KXFaceConfigDeviceDialog::~KXFaceConfigDeviceDialog()
{
    m_model->clearCheckedRows();
}

bool KXFaceConfigDeviceDialog::isWaiting() const
{
    return m_wait->isShown();
}

void KXFaceConfigDeviceDialog::OnBtnOkClick()
{
    if (!userrights::check(userrights::Feature::Face))
        return;
    QJsonArray digests;
    for (const QJsonObject &face : qAsConst(m_faces))
        digests.append(QJsonObject{{"MD5", face.value(QStringLiteral("MD5")).toString()}});
    const QJsonObject request{
        {"msgType", "AI_deleteFaces"},
        {"data",
         QJsonObject{{"MsgId", "Face_Config_ZIV"}, {"Count", digests.size()}, {"FaceInfo", digests}}}};
    bool sent = false;
    // The ticked rows' devices, by identifier: a device of the same name is never touched.
    for (int r : m_model->checkedRows()) {
        const ApplyToDeviceRow row = m_model->row(r);
        DeviceIteminfo *device = facelib::deviceById(row.deviceId);
        FaceOperateObj *faces = FaceOperateObj::forDevice(device);
        if (row.online == 0 || !faces || !facelib::faceReady(device)) {
            m_model->setStatus(r, QStringLiteral("Device not supported"));
            continue;
        }
        connect(faces, &FaceOperateObj::FaceConfigFaceReq, this,
                &KXFaceConfigDeviceDialog::OnFaceConfigFaceReq, Qt::UniqueConnection);
        if (!faces->OnOperateRsp(request, device, this)) {
            m_model->setStatus(r, QStringLiteral("Device not supported"));
            continue;
        }
        m_deleting.insert(device->ID);
        m_wait->follow(faces, this);
        m_model->setStatus(r, QStringLiteral("Deleting face"));
        sent = true;
    }
    // The plate waits only for requests that went out.
    if (sent)
        m_wait->start();
}

void KXFaceConfigDeviceDialog::OnFaceConfigFaceReq(const QJsonObject &reply, QObject *requester)
{
    auto *faces = qobject_cast<FaceOperateObj *>(sender());
    DeviceIteminfo *device = faces ? faces->device() : nullptr;
    if (requester != this || !device ||
        reply.value(QStringLiteral("msgType")).toString() != "AI_deleteFaces" ||
        !m_deleting.remove(device->ID))
        return;
    const QJsonArray results =
        reply.value(QStringLiteral("data")).toObject().value(QStringLiteral("Result")).toArray();
    bool ok = !results.isEmpty();
    for (const QJsonValue &v : results)
        ok = ok && v.toInt(-1) == 0;
    m_model->setStatus(m_model->rowOfDevice(device->ID),
                       ok ? QStringLiteral("Delete complete") : QStringLiteral("Delete failed"));
    if (!ok && m_notices)
        m_notices->showNoticeOf(Text::TheDeviceRefusedTheFaceRequest);
    m_wait->stop();
}

void KXFaceConfigDeviceDialog::headerCheckBoxRsp()
{
    Qt::CheckState state = m_headerBox->checkState();
    if (state == Qt::PartiallyChecked) {
        state = Qt::Checked;
        m_headerBox->setCheckState(state);
    }
    emit headerViewStateChange(int(state));
}

void KXFaceConfigDeviceDialog::tableItemChangedRsp(int state)
{
    const QSignalBlocker blocker(m_headerBox);
    m_headerBox->setCheckState(state == 0 ? Qt::Unchecked : state == 2 ? Qt::Checked : Qt::PartiallyChecked);
}
