// What a pane shows besides the decoded picture: the idle surface, and the pictures the player draws
// into the video (zoom selection, status icon, recording icon, or the relay edition's row of
// recording and alarm icons) through the overlay draw callback.
#include "liveview/panes/video_pane.h"

#include "app/model_app_config.h"
#include "app/state_icons.h"
#include "device/dev_push_decoder.h"
#include "device/device_iteminfo.h"
#include "device/kx_dev_param_wrap.h"
#include "liveview/panes/live_channel.h"

#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QSet>

namespace {

// The recording picture's place in the shared pane status pictures (index = the player's picture).
constexpr int kRecordingPicture = 4;
// The intelligent-alarm state of a channel's status record.
constexpr int kIntelligentState = 194;
// Places in the shared alarm state pictures (stateicons::alarmStateImages).
constexpr int kGreenMotion = 0;
constexpr int kGreenInput = 2;
constexpr int kRedInput = 3;
constexpr int kGreenPir = 4;
constexpr int kRedPir = 5;
constexpr int kContinuous = 6;
constexpr int kRedHdd = 7;
constexpr int kRedPerson = 8;

// The side of a status icon over a pane w x h: 32 pixels at most, smaller in small panes.
QSize statusIconSize(const QSize &pane)
{
    return QSize(qMin(32, (qMax(1, pane.width()) * 32) / 200), qMin(32, (qMax(1, pane.height()) * 32) / 146));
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

// Status codes of a channel (what the device records it for) and the alarms each names.
bool codeNamesMotion(int c)
{
    return c == 3 || c == 5 || c == 8 || c == 10 || c == 12 || c == 13 || c == 15 || c == 17;
}

bool codeNamesInput(int c)
{
    return c == 4 || c == 5 || c == 9 || c == 10 || c == 11 || c == 13 || c == 16 || c == 17;
}

bool codeNamesPir(int c)
{
    return (c >= 7 && c <= 10) || (c >= 14 && c <= 17);
}

bool codeNamesPerson(int c)
{
    return c == 6 || c == 14 || c == 18;
}

// The status picture (index) of a channel of a device that reports its states per channel: from its
// status code while its disks are in order and it records the channel, else from its alarm states;
// -1 while nothing is reported (the pane then keeps the last picture until its expiry).
int statusPictureOfChannelStates(const KXDevParamWrap &states, int channel, int c)
{
    int index = -1;
    if (states.channelHasState(channel, DevAlarmCode::HddState) && c != 0) {
        if (codeNamesMotion(c))
            index = 2;
        if (codeNamesInput(c))
            index = 5;
        if (codeNamesPir(c))
            index = 3;
        if (codeNamesPerson(c))
            index = 1;
        return index;
    }
    if (states.channelHasState(channel, DevAlarmCode::Motion))
        index = 2;
    if (states.channelHasState(channel, DevAlarmCode::AlarmInput))
        index = 5;
    if (states.channelHasState(channel, DevAlarmCode::Pir))
        index = 3;
    if (states.channelHasState(channel, kIntelligentState))
        index = 1;
    return index;
}

// The alarm pictures of the icon row, slot 0 at the bottom right: motion (or a person), alarm input,
// PIR, continuous recording, disk fault.
QVector<int> iconRowOf(const KXDevParamWrap &states, int channel, int c, int hddAlarm)
{
    QVector<int> row(5, -1);
    if (c != 1) {
        if (codeNamesMotion(c))
            row[0] = kGreenMotion;
        else if (codeNamesPerson(c))
            row[0] = kRedPerson;
    }
    if (codeNamesInput(c))
        row[1] = kGreenInput;
    else if (states.channelHasState(channel, DevAlarmCode::AlarmInput))
        row[1] = kRedInput;
    if (codeNamesPir(c))
        row[2] = kGreenPir;
    else if (states.channelHasState(channel, DevAlarmCode::Pir))
        row[2] = kRedPir;
    if (c == 1)
        row[3] = kContinuous;
    if (hddAlarm > 1)
        row[4] = kRedHdd;
    return row;
}

// Where the icon of slot s (from the right) of the row stands in a pane w x h.
QRect rowIconRect(int s, int w, int h)
{
    if (w > 200 && h > 146)
        return QRect(QPoint(w - 5 - 32 * (s + 1), h - 37), QPoint(w - 5 - 32 * s, h - 5));
    const int a = (32 * s * w) / 200;
    const int b = (32 * (s + 1) * w) / 200;
    const int top = h - 5 - (32 * h) / 146;
    if (b <= 32 * (s + 1))
        return QRect(QPoint(w - 5 - b, top), QPoint(w - 5 - a, h - 5));
    return QRect(QPoint(w - 5 - 32 * (s + 1), top), QPoint(w - 5 - 32 * s, h - 5));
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
        m_overlay.statusPictures = m_device->uploadPictures(m_stream, stateicons::paneStatusImages());
    const bool wantAlarms =
        m_context.config().editionFlag(EditionFlag::Relay) || (m_deviceItem && !m_deviceItem->isIPC());
    if (m_overlay.alarmPictures.isEmpty() && wantAlarms)
        m_overlay.alarmPictures = m_device->uploadPictures(m_stream, stateicons::alarmStateImages());
    lock.unlock();
    // The channel's state picture is named by its place among the pictures just taken.
    syncOverlayGeometry();
}

void PreviewVideo::showRecordBadge(bool on)
{
    bool playerDraws = false;
    {
        QMutexLocker lock(&m_overlayMutex);
        m_overlay.recordingIcon = on;
        // The player took the pictures (our own devices): it draws the badge into the video (the
        // draw callback below). The other makers' players take none.
        playerDraws = m_overlay.statusPictures.size() > kRecordingPicture &&
                      m_overlay.statusPictures.at(kRecordingPicture) != 0;
    }
    if (playerDraws) {
        if (m_recordBadge)
            m_recordBadge->hide();
        return;
    }
    if (!m_recordBadge) {
        if (!on)
            return;
        m_recordBadge = new QLabel(this);
        m_recordBadge->setObjectName(QStringLiteral("recordBadge"));
        // Native, so that it stands above the player's native surface.
        m_recordBadge->setAttribute(Qt::WA_NativeWindow);
        m_recordBadge->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_recordBadge->setScaledContents(true);
        const QList<QImage> pictures = stateicons::paneStatusImages();
        if (pictures.size() > kRecordingPicture)
            m_recordBadge->setPixmap(QPixmap::fromImage(pictures.at(kRecordingPicture)));
    }
    placeRecordBadge();
    m_recordBadge->setVisible(on);
    if (on)
        m_recordBadge->raise();
}

// Where the player puts the recording icon when no alarm icon stands beside it: the top right.
void PreviewVideo::placeRecordBadge()
{
    if (!m_recordBadge)
        return;
    const QSize icon = statusIconSize(m_surface->size());
    const QRect surface = m_surface->geometry();
    m_recordBadge->setGeometry(surface.right() + 1 - 5 - icon.width(), surface.top() + 5, icon.width(),
                               icon.height());
}

// What the draw callback reads, taken on this thread: sizes, and what the channel's states show.
void PreviewVideo::syncOverlayGeometry()
{
    const int statusCode = m_channel ? m_channel->statusCode() : 0;
    const KXDevParamWrap *states = m_deviceItem ? m_deviceItem->capabilities() : nullptr;
    const bool iconRow = m_context.config().editionFlag(EditionFlag::Relay);
    const bool perChannel = states && states->modelFlag();
    QVector<int> rowSlots;
    int statusIndex = -1;
    if (m_channel && states) {
        if (iconRow)
            rowSlots = iconRowOf(*states, m_channelNo, statusCode, m_hddAlarm);
        else if (perChannel)
            statusIndex = statusPictureOfChannelStates(*states, m_channelNo, statusCode);
    }
    QMutexLocker lock(&m_overlayMutex);
    m_overlay.paneSize = size();
    m_overlay.surfaceSize = m_surface->size();
    m_overlay.statusCode = statusCode;
    m_overlay.firstFrame = m_firstFrame;
    m_overlay.iconRow = iconRow;
    m_overlay.rowSlots = rowSlots;
    m_overlay.perChannelStates = perChannel;
    // A report that names no state keeps the picture of the last one; the expiry (a minute without a
    // status report) takes it off.
    if (perChannel && statusIndex >= 0 && statusIndex < m_overlay.statusPictures.size())
        m_overlay.currentStatusPicture = m_overlay.statusPictures.at(statusIndex);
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
    const int w = qMax(1, s.paneSize.width());
    const int h = qMax(1, s.paneSize.height());
    if (s.iconRow) {
        if (!s.firstFrame || s.hidden || s.alarmPictures.isEmpty())
            return;
        for (int slot = 0; slot < s.rowSlots.size(); ++slot) {
            const int picture = s.rowSlots.at(slot);
            if (picture < 0 || picture >= s.alarmPictures.size())
                continue;
            const QRect r = rowIconRect(slot, w, h);
            device->drawPicture(stream, s.alarmPictures.at(picture),
                                DevShape{float(r.left()) / w, float(r.top()) / h, float(r.right()) / w,
                                         float(r.bottom()) / h, nullptr},
                                1.0f);
        }
        return;
    }
    if (s.hidden || s.statusPictures.isEmpty())
        return;
    const QSize icon = statusIconSize(s.paneSize);
    const int iw = icon.width();
    const int ih = icon.height();
    auto drawIcon = [&](qint64 picture, int right) {
        const int x1 = right - iw;
        device->drawPicture(stream, picture,
                            DevShape{float(x1) / w, 5.f / h, float(right) / w, float(5 + ih) / h, nullptr},
                            1.0f);
        return x1;
    };
    int left = 0;
    // A device that reports its states per channel shows the picture of the last state it reported
    // until a minute passes without a status report; the others while an alarm message holds.
    if ((s.perChannelStates || s.alarmIconShown) && !s.alarmIconExpired && s.currentStatusPicture != 0)
        left = drawIcon(s.currentStatusPicture, w - 5);
    // The recording picture: while the device records the channel (its status code), or while the
    // pane records it locally.
    if ((s.recordingIcon || s.statusCode != 0) && s.statusPictures.size() > kRecordingPicture)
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
    // The channel's status came anew: the recording picture follows its status code.
    syncOverlayGeometry();
    if (!m_deviceItem || !m_deviceItem->capabilities() || !m_deviceItem->capabilities()->modelFlag())
        return;
    m_alarmExpiry->start();
    QMutexLocker lock(&m_overlayMutex);
    m_overlay.alarmIconExpired = false;
}

void PreviewVideo::drawHddAlarmPic(int value)
{
    if (m_channelNo != 0)
        return;
    m_hddAlarm = value;
    syncOverlayGeometry();
}
