#include "face/library/kx_pic_sel_widget.h"

#include "app/language_text_table.h"
#include "device/device_iteminfo.h"
#include "face/library/face_pictures.h"
#include "face/requests/face_operate_obj.h"
#include "face/widgets/add_option_dialog.h"
#include "face/widgets/face_widget_util.h"
#include "users/rights_guard.h"
#include "widgets/model_msg_helper.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>

#include <algorithm>

using facelib::notice;

kxPicSelwidget::kxPicSelwidget(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("m_pAddPicEditPage"));
    setMinimumHeight(140);
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *strip = new QWidget(scroll);
    m_cards = new QHBoxLayout(strip);
    m_cards->setContentsMargins(4, 4, 4, 4);
    m_addCard = new QToolButton(strip);
    m_addCard->setObjectName(QStringLiteral("m_pAddCard"));
    m_addCard->setText(QStringLiteral("+"));
    m_addCard->setFixedSize(96, 112);
    m_cards->addWidget(m_addCard);
    m_cards->addStretch();
    scroll->setWidget(strip);
    outer->addWidget(scroll);
    connect(m_addCard, &QToolButton::clicked, this, &kxPicSelwidget::onAddClicked);
}

void kxPicSelwidget::setEditablePersonPics(const QList<QJsonObject> &pictures, DeviceIteminfo *device,
                                           qint64 faceId)
{
    m_pictures = pictures;
    m_device = device;
    m_faceId = faceId;
    if (FaceOperateObj *faces = FaceOperateObj::forDevice(device)) {
        connect(faces, &FaceOperateObj::OnRepeatAddExtraFaceFinish, this, &kxPicSelwidget::onAdded,
                Qt::UniqueConnection);
        connect(faces, &FaceOperateObj::DelFaceFinish, this, &kxPicSelwidget::onDeleted,
                Qt::UniqueConnection);
    }
    rebuild();
}

void kxPicSelwidget::setPickDevice(DeviceIteminfo *device)
{
    m_pickDevice = device;
}

void kxPicSelwidget::clearPending()
{
    m_pending.clear();
    rebuild();
}

int kxPicSelwidget::pictureCount() const
{
    return m_faceId >= 0 ? m_pictures.size() : m_pending.size();
}

void kxPicSelwidget::rebuild()
{
    while (m_cards->count() > 2) {
        QLayoutItem *item = m_cards->takeAt(0);
        delete item->widget();
        delete item;
    }
    QStringList pictures;
    if (m_faceId >= 0) {
        for (const QJsonObject &p : qAsConst(m_pictures))
            pictures << p.value(QStringLiteral("Image1")).toString();
    } else {
        pictures = m_pending;
    }
    for (int i = 0; i < pictures.size(); ++i) {
        auto *card = new QWidget;
        card->setObjectName(QStringLiteral("pictureCard"));
        card->setFixedSize(96, 112);
        auto *picture = new QLabel(card);
        picture->setGeometry(0, 0, 96, 112);
        picture->setScaledContents(true);
        picture->setPixmap(facelib::pixmapOf(pictures.at(i)));
        auto *remove = new QToolButton(card);
        remove->setObjectName(QStringLiteral("m_pBtnDel"));
        remove->setText(QStringLiteral("x"));
        remove->setGeometry(74, 2, 20, 20);
        connect(remove, &QToolButton::clicked, this, [this, i] { deletePicture(i); });
        m_cards->insertWidget(i, card);
        card->show();
    }
    m_addCard->setEnabled(pictureCount() < kMaxPictures);
}

void kxPicSelwidget::onAddClicked()
{
    if (!userrights::check(userrights::Feature::Face))
        return;
    // A local file (checked and re-encoded) or a picture the device captured or stores.
    QList<QJsonObject> picked;
    if (!facewidgets::choosePictures(this, m_device ? m_device.data() : m_pickDevice.data(), picked))
        return;
    QStringList pictures;
    for (const QJsonObject &record : qAsConst(picked))
        pictures << facewidgets::pictureOf(record);
    addPictures(pictures);
}

void kxPicSelwidget::addPictureFiles(const QStringList &files)
{
    if (files.isEmpty() || pictureCount() + files.size() > kMaxPictures) {
        notice(Text::PleaseChooseOneReadablePictureOf);
        return;
    }
    QStringList pictures;
    for (const QString &file : files) {
        const QByteArray jpeg = facelib::readPicture(file);
        if (jpeg.isEmpty()) {
            notice(Text::PleaseChooseOneReadablePictureOf);
            return;
        }
        pictures << QString::fromLatin1(jpeg.toBase64());
    }
    addPictures(pictures);
}

void kxPicSelwidget::addPictures(const QStringList &pictures)
{
    if (!userrights::check(userrights::Feature::Face))
        return;
    if (pictures.isEmpty() || pictureCount() + pictures.size() > kMaxPictures ||
        std::any_of(pictures.begin(), pictures.end(), [](const QString &p) { return p.isEmpty(); })) {
        notice(Text::PleaseChooseOneReadablePictureOf);
        return;
    }
    if (m_faceId < 0) {
        m_pending += pictures;
        rebuild();
        emit AddPicFinish();
        return;
    }
    QJsonArray list;
    for (const QString &picture : qAsConst(pictures))
        list.append(
            QJsonObject{{"Id", -1}, {"FaceId", FaceOperateObj::idJson(m_faceId)}, {"Image", picture}});
    const QJsonObject request{
        {"msgType", "AI_addExtraFaces"},
        {"data",
         QJsonObject{{"MsgId", "On_RepeatAddExtr_ZIV"}, {"Count", list.size()}, {"ExtFaceInfo", list}}}};
    FaceOperateObj *faces = FaceOperateObj::forDevice(m_device);
    if (faces && faces->OnOperateRsp(request, m_device, this)) {
        m_sentPictures = pictures;
        m_addCard->setEnabled(false);
    } else {
        notice(Text::TheDeviceRefusedTheFaceRequest);
    }
}

void kxPicSelwidget::onAdded(const QJsonObject &data, QObject *requester)
{
    if (requester != this)
        return;
    const QJsonArray results = data.value(QStringLiteral("Result")).toArray();
    const QJsonArray ids = data.value(QStringLiteral("Id")).toArray();
    bool failed = false;
    // Only the pictures the device accepted get a card.
    for (int i = 0; i < m_sentPictures.size(); ++i) {
        if (results.at(i).toInt(-1) != 0) {
            failed = true;
            continue;
        }
        m_pictures << QJsonObject{{"Id", FaceOperateObj::idJson(FaceOperateObj::idValue(ids.at(i)))},
                                  {"FaceId", FaceOperateObj::idJson(m_faceId)},
                                  {"Image1", m_sentPictures.at(i)}};
    }
    m_sentPictures.clear();
    if (failed)
        notice(Text::TheDeviceRefusedTheFaceRequest);
    rebuild();
    emit AddPicFinish();
}

void kxPicSelwidget::deletePicture(int card)
{
    if (!userrights::check(userrights::Feature::Face))
        return;
    if (m_faceId < 0) {
        if (card >= 0 && card < m_pending.size())
            m_pending.removeAt(card);
        rebuild();
        emit DelPicFinish();
        return;
    }
    if (card < 0 || card >= m_pictures.size() || m_deletingId >= 0)
        return;
    const QJsonValue id =
        FaceOperateObj::idJson(FaceOperateObj::idValue(m_pictures.at(card).value(QStringLiteral("Id"))));
    const QJsonObject request{{"msgType", "AI_deleteExtraFaces"},
                              {"data", QJsonObject{{"MsgId", "On_RepeatDelAddFace_ZIV"},
                                                   {"Count", 1},
                                                   {"ExtFaceInfo", QJsonArray{QJsonObject{{"Id", id}}}}}}};
    FaceOperateObj *faces = FaceOperateObj::forDevice(m_device);
    if (faces && faces->OnOperateRsp(request, m_device, this))
        m_deletingId = FaceOperateObj::idValue(id);
    else
        notice(Text::TheDeviceRefusedTheFaceRequest);
}

void kxPicSelwidget::onDeleted(const QJsonObject &data, QObject *requester)
{
    if (requester != this)
        return;
    const qint64 id = m_deletingId;
    m_deletingId = -1;
    // The card goes only when the device deleted the picture.
    if (data.value(QStringLiteral("Result")).toArray().first().toInt(-1) != 0) {
        notice(Text::TheDeviceRefusedTheFaceRequest);
        return;
    }
    for (int i = 0; i < m_pictures.size(); ++i) {
        if (FaceOperateObj::idValue(m_pictures.at(i).value(QStringLiteral("Id"))) == id) {
            m_pictures.removeAt(i);
            break;
        }
    }
    rebuild();
    emit DelPicFinish();
}
