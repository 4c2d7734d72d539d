// What a pane shows besides the decoded picture: the idle surface, and the pictures the player draws
// into the video (zoom selection, status icon, recording icon) through the overlay draw callback.
#include "liveview/panes/video_pane.h"

#include "app/model_app_config.h"
#include "device/device_iteminfo.h"
#include "liveview/panes/live_channel.h"

#include <QImage>
#include <QPainter>
#include <QSet>

namespace {

// The status pictures in their fixed order (index = what the alarm types name).
const char *const kStatusPictures[] = {"covered", "intelligent", "motion", "PIR", "recording", "IO",
                                       "PID",     "LCD",         "SOD",    "PD",  "FD",        "CC"};
constexpr int kRecordingPicture = 4;

// Our own artwork: a rounded badge with the picture's initials.
QImage badge(const QString &label, const QColor &colour)
{
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(colour);
    p.setPen(QPen(Qt::white, 2));
    p.drawRoundedRect(QRectF(1, 1, 30, 30), 6, 6);
    QFont font = p.font();
    font.setPixelSize(label.size() > 2 ? 9 : 12);
    font.setBold(true);
    p.setFont(font);
    p.drawText(image.rect(), Qt::AlignCenter, label);
    return image;
}

QList<QImage> statusImages()
{
    QList<QImage> images;
    for (const char *name : kStatusPictures) {
        const QString label = QString::fromLatin1(name).left(3).toUpper();
        const bool recording = QLatin1String(name) == QLatin1String("recording");
        images << badge(recording ? QStringLiteral("REC") : label,
                        recording ? QColor(200, 30, 30) : QColor(230, 140, 0));
    }
    return images;
}

QList<QImage> alarmImages()
{
    QList<QImage> images;
    const char *const names[] = {"M", "M", "IO", "IO", "PIR", "PIR", "C", "HDD", "P"};
    const bool red[] = {true, false, true, false, true, false, false, true, true};
    for (int i = 0; i < 9; ++i)
        images << badge(QString::fromLatin1(names[i]), red[i] ? QColor(200, 30, 30) : QColor(30, 160, 60));
    return images;
}

// Alarm types a pane shows and their status pictures.
int statusPictureOfAlarm(int type)
{
    switch (type) {
        case 207:
            return 0;
        case 251:
            return 1;
        case 191:
            return 2;
        case 187:
            return 3;
        case 192:
            return 5;
        case 218:
            return 6;
        case 215:
            return 7;
        case 216:
            return 8;
        case 248:
            return 9;
        case 249:
            return 10;
        case 250:
            return 11;
        default:
            return -1;
    }
}

}  // namespace

VideoScreen::VideoScreen(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_NativeWindow);
    setMinimumSize(1, 1);
}

VideoScreen::~VideoScreen()
{
    delete m_logo;
}

// The player's child surface covers the widget while it renders; the toolkit still paints beneath
// it so that a grab of the pane shows what the user sees.
void VideoScreen::startRendering()
{
    m_rendering = true;
    update();
}

void VideoScreen::stopRendering()
{
    m_rendering = false;
    m_logoHidden = false;
    update();
}

void VideoScreen::hideLogo()
{
    if (m_logoLoaded) {
        m_logoHidden = true;
        repaint();
    }
    m_rendering = true;
}

void VideoScreen::setLogo(const QPixmap &logo)
{
    delete m_logo;
    m_logo = new QPixmap(logo);
    m_logoLoaded = !logo.isNull();
}

void VideoScreen::setIdleText(const QString &text)
{
    m_idleText = text;
    update();
}

void VideoScreen::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_rendering ? QColor(Qt::black) : QColor(18, 27, 35));
    if (m_rendering)
        return;
    if (m_logoLoaded && !m_logoHidden && m_logo)
        painter.drawPixmap(rect(), *m_logo);
    if (!m_idleText.isEmpty()) {
        painter.setPen(QColor(175, 188, 195));
        painter.drawText(rect().adjusted(4, 4, -4, -4), Qt::AlignCenter | Qt::TextWordWrap, m_idleText);
    }
}

void PreviewVideo::uploadOverlayPictures()
{
    if (!m_device || !m_stream)
        return;
    QMutexLocker lock(&m_overlayMutex);
    if (m_overlay.statusPictures.isEmpty())
        m_overlay.statusPictures = m_device->uploadPictures(m_stream, statusImages());
    const bool wantAlarms =
        m_context.config().editionFlag(EditionFlag::Relay) || (m_deviceItem && !m_deviceItem->isIPC());
    if (m_overlay.alarmPictures.isEmpty() && wantAlarms)
        m_overlay.alarmPictures = m_device->uploadPictures(m_stream, alarmImages());
}

void PreviewVideo::syncOverlayGeometry()
{
    QMutexLocker lock(&m_overlayMutex);
    m_overlay.paneSize = size();
    m_overlay.surfaceSize = m_surface->size();
    m_overlay.statusCode = m_channel ? m_channel->statusCode() : 0;
}

void PreviewVideo::publishStream(SessionId stream)
{
    QMutexLocker lock(&m_overlayMutex);
    m_overlay.stream = stream;
    m_overlay.device = stream ? m_device.data() : nullptr;
}

bool PreviewVideo::isAlarmIconShown() const
{
    QMutexLocker lock(&m_overlayMutex);
    return m_overlay.alarmIconShown && !m_overlay.alarmIconExpired;
}

// Called by the player on its thread while it renders the stream; the user pointer names the
// stream's session, whose context is the pane. The pane's stream stops (synchronously) before the
// pane or its overlay state goes.
void PreviewVideo::drawOverlays(void *, void *user)
{
    if (auto *pane = static_cast<PreviewVideo *>(devSessionContext(user)))
        pane->drawOverlaysNow();
}

void PreviewVideo::drawOverlaysNow()
{
    OverlayState s;
    {
        QMutexLocker lock(&m_overlayMutex);
        s = m_overlay;
    }
    const SessionId stream = s.stream;
    devBase *device = s.device;
    if (!device || !stream)
        return;
    const int sw = qMax(1, s.surfaceSize.width());
    const int sh = qMax(1, s.surfaceSize.height());
    if (s.zoomMode && !s.zoomSelection.isNull()) {
        const QRect z = s.zoomSelection;
        device->drawRect(stream, DevColor{1.0f, 0.0f, 0.0f},
                         DevShape{float(z.left()) / sw, float(z.top()) / sh, float(z.right()) / sw,
                                  float(z.bottom()) / sh, nullptr},
                         1);
    }
    if (s.hidden || s.statusPictures.isEmpty())
        return;
    const int w = qMax(1, s.paneSize.width());
    const int h = qMax(1, s.paneSize.height());
    const int iw = qMin(32, (w * 32) / 200);
    const int ih = qMin(32, (h * 32) / 146);
    auto drawIcon = [&](qint64 picture, int right) {
        const int x1 = right - iw;
        device->drawPicture(stream, picture,
                            DevShape{float(x1) / w, 5.f / h, float(right) / w, float(5 + ih) / h, nullptr},
                            1.0f);
        return x1;
    };
    int left = 0;
    if (s.alarmIconShown && !s.alarmIconExpired && s.currentStatusPicture != 0)
        left = drawIcon(s.currentStatusPicture, w - 5);
    if (s.recordingIcon && s.statusPictures.size() > kRecordingPicture)
        drawIcon(s.statusPictures.at(kRecordingPicture), left == 0 ? w - 5 : left - 2);
}

void PreviewVideo::setAlarmState(int type, bool on)
{
    static const QSet<int> kHandled = {187, 191, 192, 207, 215, 216, 218, 248, 249, 250, 251};
    if (!kHandled.contains(type) || !m_stream)
        return;
    if (m_deviceItem && m_deviceItem->capabilities() && m_deviceItem->capabilities()->modelFlag())
        return;
    if (on)
        m_activeAlarms.insert(type, type);
    else
        m_activeAlarms.remove(type);
    QMutexLocker lock(&m_overlayMutex);
    if (m_activeAlarms.isEmpty()) {
        m_overlay.alarmIconShown = false;
        return;
    }
    if (!on)
        return;
    m_alarmExpiry->start();
    m_overlay.alarmIconExpired = false;
    m_overlay.alarmIconShown = true;
    const int index = statusPictureOfAlarm(type);
    if (index >= 0 && index < m_overlay.statusPictures.size())
        m_overlay.currentStatusPicture = m_overlay.statusPictures.at(index);
}

void PreviewVideo::setOverlaysHidden(bool hidden)
{
    {
        QMutexLocker lock(&m_overlayMutex);
        m_overlay.hidden = hidden;
    }
    if (m_channel && m_deviceItem && m_deviceItem->capabilities() && m_device)
        uploadOverlayPictures();
}

void PreviewVideo::removeOverlayPictures()
{
    QList<qint64> pictures;
    {
        QMutexLocker lock(&m_overlayMutex);
        m_overlay.hidden = true;
        pictures = m_overlay.statusPictures;
        m_overlay.statusPictures.clear();
        m_overlay.alarmPictures.clear();
        m_overlay.currentStatusPicture = 0;
    }
    if (m_device && m_stream) {
        for (qint64 id : pictures)
            m_device->deletePicture(m_stream, id);
    }
}

void PreviewVideo::resetAlarmTimer()
{
    if (!m_deviceItem || !m_deviceItem->capabilities() || !m_deviceItem->capabilities()->modelFlag())
        return;
    m_alarmExpiry->start();
    QMutexLocker lock(&m_overlayMutex);
    m_overlay.alarmIconExpired = false;
}

void PreviewVideo::drawHddAlarmPic(int value)
{
    if (m_channelNo == 0)
        m_hddAlarm = value;
}
