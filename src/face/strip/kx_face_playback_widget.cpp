#include "face/strip/kx_face_playback_widget.h"

#include "app/language_text_table.h"
#include "app/text_ids.h"
#include "device/dev_base.h"
#include "device/device_iteminfo.h"
#include "device/events/q_dev_data_event.h"
#include "device/kx_dev.h"
#include "widgets/model_msg_helper.h"
#include "widgets/widget_video.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPixmap>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const char *const kPlayerTimeFormat = "yyyy-MM-dd hh:mm:ss";

void playerNotice(int text)
{
    if (Model_MsgHelper *helper = Model_MsgHelper::instance())
        helper->showMessage(textById(text));
}

}  // namespace

KXFacePlaybackWidget::KXFacePlaybackWidget(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("KXFacePlaybackWidget"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_picture = new QLabel(this);
    m_picture->setObjectName(QStringLiteral("m_pWidgetPic"));
    m_picture->setAlignment(Qt::AlignCenter);
    m_picture->setMinimumSize(240, 180);
    m_picture->setStyleSheet(QStringLiteral("background: #202020;"));
    layout->addWidget(m_picture, 1);
    m_video = new Widget_Video(this);
    m_video->setObjectName(QStringLiteral("m_pWidgetVideo"));
    m_video->setMinimumSize(240, 180);
    m_video->hide();
    layout->addWidget(m_video, 1);
    auto *bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("m_pFrameCtrFacePB"));
    auto *buttons = new QHBoxLayout(bar);
    buttons->setContentsMargins(4, 2, 4, 2);
    auto make = [this, bar, buttons](const char *name, QStyle::StandardPixmap icon) {
        auto *b = new QToolButton(bar);
        b->setObjectName(QLatin1String(name));
        b->setIcon(style()->standardIcon(icon));
        b->setEnabled(false);
        buttons->addWidget(b);
        return b;
    };
    m_play = make("m_pBtnPlay", QStyle::SP_MediaPlay);
    m_pause = make("m_pBtnPause", QStyle::SP_MediaPause);
    m_stop = make("m_pBtnStop", QStyle::SP_MediaStop);
    buttons->addStretch(1);
    layout->addWidget(bar);
    connect(m_play, &QToolButton::clicked, this, &KXFacePlaybackWidget::OnPlayBtnClick);
    connect(m_pause, &QToolButton::clicked, this, &KXFacePlaybackWidget::OnPauseBtnClick);
    connect(m_stop, &QToolButton::clicked, this, &KXFacePlaybackWidget::OnStopBtnClick);
}

KXFacePlaybackWidget::~KXFacePlaybackWidget()
{
    OnStopBtnClick();
}

void KXFacePlaybackWidget::setPlaybackParam(DeviceIteminfo *device, int channel, const QDateTime &begin,
                                            const QDateTime &end, const QByteArray &picture)
{
    if (m_playing || m_searching)
        OnStopBtnClick();
    if (m_device)
        disconnect(m_device, &DeviceIteminfo::DevLogout, this, &KXFacePlaybackWidget::stopPlayBackStream);
    m_device = device;
    m_channel = device ? channel : -1;
    m_begin = begin;
    // A hit of a moment still plays a few seconds.
    m_end = (end.isValid() && begin.secsTo(end) >= kMinSpanSecs) ? end : begin.addSecs(kMinSpanSecs);
    m_pictureBytes = picture;
    QPixmap pixmap;
    if (!picture.isEmpty() && pixmap.loadFromData(picture))
        m_picture->setPixmap(pixmap.scaled(m_picture->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    else
        m_picture->clear();
    if (m_device)
        connect(m_device, &DeviceIteminfo::DevLogout, this, &KXFacePlaybackWidget::stopPlayBackStream,
                Qt::UniqueConnection);
    updateButtons();
}

void KXFacePlaybackWidget::updateButtons()
{
    m_play->setEnabled(m_device && (!m_playing || m_paused) && !m_searching);
    m_pause->setEnabled(m_playing && !m_paused);
    m_stop->setEnabled(m_playing || m_searching);
}

void KXFacePlaybackWidget::OnPlayBtnClick()
{
    if (m_playing && m_paused) {
        kxDev *dev = m_device ? m_device->device() : nullptr;
        if (dev && dev->playControl(m_session, R"({"operation type":"normal"})") >= 0) {
            m_paused = false;
            updateButtons();
        }
        return;
    }
    kxDev *dev = m_device ? m_device->device() : nullptr;
    if (!dev || m_playing || m_searching)
        return;
    // A channel the device no longer has plays nothing.
    bool known = false;
    for (const DevChannelInfo &c : m_device->channels)
        known = known || c.number == m_channel;
    if (!known) {
        playerNotice(Text::NoRecordingWasFoundForThis);
        return;
    }
    const QJsonObject search{{"channel", m_channel},
                             {"record type", -1},
                             {"stream type", QStringLiteral("main stream")},
                             {"begin time", m_begin.toString(QLatin1String(kPlayerTimeFormat))},
                             {"end time", m_end.toString(QLatin1String(kPlayerTimeFormat))}};
    const QByteArray text = QJsonDocument(search).toJson(QJsonDocument::Compact);
    DeviceRequest call;
    call.receiver = this;
    call.context = this;
    call.json = text.constData();
    m_recordsFound = false;
    if (!dev->searchRecordByDay(call)) {
        playerNotice(Text::NoRecordingWasFoundForThis);
        return;
    }
    m_searching = true;
    updateButtons();
}

void KXFacePlaybackWidget::customEvent(QEvent *event)
{
    const int type = int(event->type());
    if (type != DevRequestType::SearchByDay && type != DevRequestType::Playback)
        return;
    auto *e = static_cast<QDevDataEvent *>(event);
    const QByteArray text = e->data ? QByteArray(e->data, e->length) : QByteArray();
    QJsonParseError error;
    const QJsonObject o = QJsonDocument::fromJson(text, &error).object();
    if (type == DevRequestType::SearchByDay) {
        if (!m_searching || e->context != this || text.trimmed() == "null")
            return;
        // Each record is one object; what is not one ends the answers.
        if (error.error == QJsonParseError::NoError && !o.isEmpty()) {
            m_recordsFound = true;
            return;
        }
        m_searching = false;
        if (m_recordsFound)
            startPlayback();
        else
            playerNotice(Text::NoRecordingWasFoundForThis);
        updateButtons();
        return;
    }
    if (o.value(QStringLiteral("status")).toString() == QLatin1String("file play end"))
        OnStopBtnClick();
}

void KXFacePlaybackWidget::startPlayback()
{
    kxDev *dev = m_device ? m_device->device() : nullptr;
    if (!dev)
        return;
    const QJsonObject request{{"channel", m_channel},
                              {"record type", -1},
                              {"stream type", QStringLiteral("main stream")},
                              {"begin time", m_begin.toString(QLatin1String(kPlayerTimeFormat))},
                              {"end time", m_end.toString(QLatin1String(kPlayerTimeFormat))},
                              {"sync play", 0}};
    const QByteArray json = QJsonDocument(request).toJson(QJsonDocument::Compact);
    m_picture->hide();
    m_video->show();
    StreamRequest r;
    r.receiver = this;
    r.context = this;
    r.json = json.constData();
    r.window = uintptr_t(m_video->winId());
    m_session = dev->startPlayback(r);
    if (!m_session) {
        // A refused start is said, and the player is back where it was.
        m_video->hide();
        m_picture->show();
        playerNotice(Text::NoRecordingWasFoundForThis);
        updateButtons();
        return;
    }
    m_video->setRendering(true);
    m_playing = true;
    m_paused = false;
    updateButtons();
}

void KXFacePlaybackWidget::OnPauseBtnClick()
{
    kxDev *dev = m_device ? m_device->device() : nullptr;
    if (!m_playing || m_paused || !dev)
        return;
    if (dev->playControl(m_session, R"({"operation type":"pause"})") >= 0)
        m_paused = true;
    updateButtons();
}

void KXFacePlaybackWidget::OnStopBtnClick()
{
    kxDev *dev = m_device ? m_device->device() : nullptr;
    if (m_session && dev)
        dev->stopPlayback(m_session);
    m_session = 0;
    m_playing = false;
    m_paused = false;
    m_searching = false;
    m_video->setRendering(false);
    m_video->hide();
    m_picture->show();
    updateButtons();
}

void KXFacePlaybackWidget::stopPlayBackStream(qulonglong deviceId, int channel)
{
    if (m_device && qulonglong(m_device->ID) == deviceId && (channel == -1 || channel == m_channel))
        OnStopBtnClick();
}
