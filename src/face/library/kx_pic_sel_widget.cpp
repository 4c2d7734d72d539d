#include "face/library/kx_pic_sel_widget.h"

#include "app/language_text_table.h"
#include "device/device_iteminfo.h"
#include "face/library/face_pictures.h"
#include "face/requests/face_operate_obj.h"
#include "face/widgets/add_option_dialog.h"
#include "face/widgets/face_widget_util.h"
#include "users/rights_guard.h"
#include "widgets/dialog_base.h"
#include "widgets/model_msg_helper.h"
#include "widgets/widget_confirm_box.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

#include <algorithm>

using facelib::notice;

kxPicSelwidget::kxPicSelwidget(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("m_pAddPicEditPage"));
    setMinimumHeight(140);
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto arrow = [this](const char *name, Qt::ArrowType direction) {
        auto *b = new QToolButton(this);
        b->setObjectName(QLatin1String(name));
        b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        b->setMinimumWidth(36);
        b->setArrowType(direction);
        b->setAutoRaise(true);
        return b;
    };
    m_forward = arrow("btn_forward", Qt::LeftArrow);
    m_backward = arrow("btn_backward", Qt::RightArrow);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("picwidget"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *strip = new QWidget(m_scroll);
    m_cards = new QHBoxLayout(strip);
    m_cards->setContentsMargins(4, 4, 4, 4);
    m_addCard = new QToolButton(strip);
    m_addCard->setObjectName(QStringLiteral("m_pAddCard"));
    m_addCard->setText(QStringLiteral("+"));
    m_addCard->setFixedSize(96, 112);
    m_cards->addWidget(m_addCard);
    m_cards->addStretch();
    m_scroll->setWidget(strip);
    outer->addWidget(m_forward);
    outer->addWidget(m_scroll, 1);
    outer->addWidget(m_backward);
    m_replyTimer.setSingleShot(true);
    m_replyTimer.setInterval(kReplyTimeoutMs);
    connect(&m_replyTimer, &QTimer::timeout, this, &kxPicSelwidget::onReplyTimeout);
    // A logout of the device ends the request at once, as its time-out would.
    connect(&m_wait, &FaceWait::endedUnanswered, this, [this] {
        m_replyTimer.stop();
        onReplyTimeout();
    });
    connect(m_addCard, &QToolButton::clicked, this, &kxPicSelwidget::onAddClicked);
    connect(m_forward, &QToolButton::clicked, this, [this] { scrollBy(-1); });
    connect(m_backward, &QToolButton::clicked, this, [this] { scrollBy(1); });
    rebuild();
}

void kxPicSelwidget::scrollBy(int cards)
{
    // One card's width a step; at either end nothing moves.
    QScrollBar *bar = m_scroll->horizontalScrollBar();
    bar->setValue(bar->value() + cards * (m_addCard->width() + m_cards->spacing()));
}

QToolButton *kxPicSelwidget::deleteButton(int card) const
{
    return m_deleteButtons.value(card);
}

bool kxPicSelwidget::confirm(Text::Id text)
{
    Dialog_Base frame(new Widget_ConfirmBox(textById(text)), textById(Text::Prompt));
    return frame.exec() == 0;
}

void kxPicSelwidget::endWait()
{
    m_replyTimer.stop();
    m_wait.stop();
}

void kxPicSelwidget::onReplyTimeout()
{
    // The device never answered: what was asked is given up (its late reply is dropped), the strip
    // is usable again.
    FaceOperateObj::dropPending(this);
    m_wait.stop();
    m_deletingId = -1;
    m_sentPictures.clear();
    rebuild();
}

void kxPicSelwidget::setPersonPics(const QList<QJsonObject> &pictures, int mode, DeviceIteminfo *device,
                                   qint64 faceId)
{
    m_mode = mode == ViewOnly ? ViewOnly : Editable;
    setEditablePersonPics(pictures, device, faceId);
}

void kxPicSelwidget::setEditablePersonPics(const QList<QJsonObject> &pictures, DeviceIteminfo *device,
                                           qint64 faceId)
{
    endWait();
    m_deletingId = -1;
    m_sentPictures.clear();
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
    m_deleteButtons.clear();
    QStringList pictures;
    if (m_faceId >= 0) {
        for (const QJsonObject &p : qAsConst(m_pictures))
            pictures << p.value(QStringLiteral("Image1")).toString();
    } else {
        pictures = m_pending;
    }
    const bool editable = m_mode != ViewOnly;
    for (int i = 0; i < pictures.size(); ++i) {
        auto *card = new QWidget;
        card->setObjectName(QStringLiteral("pictureCard"));
        card->setFixedSize(96, 112);
        auto *picture = new QLabel(card);
        picture->setGeometry(0, 0, 96, 112);
        picture->setScaledContents(true);
        picture->setPixmap(facelib::pixmapOf(pictures.at(i)));
        if (editable) {
            auto *remove = new QToolButton(card);
            remove->setObjectName(QStringLiteral("m_pBtnDel"));
            remove->setText(QStringLiteral("x"));
            remove->setGeometry(74, 2, 20, 20);
            connect(remove, &QToolButton::clicked, this, [this, i] { deletePicture(i); });
            m_deleteButtons << remove;
        }
        m_cards->insertWidget(i, card);
        card->show();
    }
    // A request out: the add card waits for its answer.
    m_addCard->setVisible(editable);
    m_addCard->setEnabled(pictureCount() < kMaxPictures && m_sentPictures.isEmpty());
    m_forward->setEnabled(!pictures.isEmpty());
    m_backward->setEnabled(!pictures.isEmpty());
}

void kxPicSelwidget::onAddClicked()
{
    if (!userrights::check(userrights::Feature::Face))
        return;
    // A local file (checked and re-encoded) or a picture the device captured or stores.
    QList<QJsonObject> picked;
    DeviceIteminfo *device = m_device ? m_device.data() : m_pickDevice.data();
    const bool chosen = m_snapshotPerson.isEmpty()
                            ? facewidgets::choosePictures(this, device, picked)
                            : facewidgets::choosePersonPictures(this, device, m_snapshotPerson, 2, picked);
    if (!chosen)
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
    if (!m_sentPictures.isEmpty() || !confirm(Text::AddTheChosenPicturesToThe))
        return;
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
        m_replyTimer.start();
    } else {
        notice(Text::ThePicturesCouldNotBeAdded);
    }
}

void kxPicSelwidget::onAdded(const QJsonObject &data, QObject *requester)
{
    if (requester != this || m_sentPictures.isEmpty())
        return;
    endWait();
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
    notice(failed ? Text::ThePicturesCouldNotBeAdded : Text::ThePicturesWereAdded);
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
    if (!confirm(Text::DeleteThisPictureOfThePerson))
        return;
    const QJsonValue id =
        FaceOperateObj::idJson(FaceOperateObj::idValue(m_pictures.at(card).value(QStringLiteral("Id"))));
    const QJsonObject request{{"msgType", "AI_deleteExtraFaces"},
                              {"data", QJsonObject{{"MsgId", "On_RepeatDelAddFace_ZIV"},
                                                   {"Count", 1},
                                                   {"ExtFaceInfo", QJsonArray{QJsonObject{{"Id", id}}}}}}};
    FaceOperateObj *faces = FaceOperateObj::forDevice(m_device);
    if (faces && faces->OnOperateRsp(request, m_device, this)) {
        m_deletingId = FaceOperateObj::idValue(id);
        m_replyTimer.start();
        m_wait.start(faces, this);
    } else {
        notice(Text::ThePictureCouldNotBeDeleted);
    }
}

void kxPicSelwidget::onDeleted(const QJsonObject &data, QObject *requester)
{
    if (requester != this || m_deletingId < 0)
        return;
    endWait();
    const qint64 id = m_deletingId;
    m_deletingId = -1;
    // The card goes only when the device deleted the picture.
    const QJsonArray results = data.value(QStringLiteral("Result")).toArray();
    if (results.isEmpty() || results.first().toInt(-1) != 0) {
        notice(Text::ThePictureCouldNotBeDeleted);
        return;
    }
    notice(Text::ThePictureWasDeleted);
    for (int i = 0; i < m_pictures.size(); ++i) {
        if (FaceOperateObj::idValue(m_pictures.at(i).value(QStringLiteral("Id"))) == id) {
            m_pictures.removeAt(i);
            break;
        }
    }
    rebuild();
    emit DelPicFinish();
}
