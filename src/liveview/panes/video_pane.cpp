#include "liveview/panes/video_pane.h"

#include "app/language_text_table.h"
#include "app/model_app_config.h"
#include "device/device_iteminfo.h"
#include "device/kx_dev.h"
#include "device/events/q_dev_data_event.h"
#include "liveview/panes/live_channel.h"
#include "liveview/panes/live_pane_registry.h"
#include "liveview/panes/video_pane_frame.h"
#include "shell/kx_splash_screen.h"
#include "shell/main_window.h"
#include "tree/dev_msg_distributor.h"
#include "widgets/model_msg_helper.h"
#include "device/vendor_switch.h"

#include <QDebug>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QVBoxLayout>

#include <iterator>

int &channelTalkCount()
{
    static int n = 0;
    return n;
}

bool &deviceTalkActive()
{
    static bool on = false;
    return on;
}

int &mainStreamNum()
{
    static int n = 0;
    return n;
}

int &deviceLoginStreamType()
{
    static int type = 1;
    return type;
}

QByteArray compactJson(const QJsonObject &o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

bool PreviewVideo::relayTimeLimited(const DeviceIteminfo *device)
{
    if (!device)
        return false;
    const QString uid = device->loginInfo.value("P2pUID").toString();
    return uid.startsWith(QLatin1String("KXV"), Qt::CaseInsensitive) && uid.size() < 20 &&
           device->relayMode == 1;
}

namespace {

QHash<quint64, PreviewVideo *> &paneSerials()
{
    static QHash<quint64, PreviewVideo *> panes;
    return panes;
}

bool relayEdition(const Model_AppConfig &config)
{
    return config.editionFlag(EditionFlag::Relay);
}

}  // namespace

PreviewVideo::PreviewVideo(const AppContext &context, PreviewVideoFrame *frame, QWidget *parent)
    : QWidget(parent), m_context(context), m_frame(frame)
{
    static quint64 nextSerial = 0;
    m_serial = ++nextSerial;
    paneSerials().insert(m_serial, this);

    m_relayTimer = new QTimer(this);
    m_relayTimer->setSingleShot(true);
    connect(m_relayTimer, &QTimer::timeout, this, [this] {
        if (!m_stream)
            return;
        m_context.notices().showNoticeOf(Text::TheRelayTimeLimitHasEnded);
        frameStopAndForget();
    });
    m_noPictureTimer = new QTimer(this);
    m_noPictureTimer->setSingleShot(true);
    m_noPictureTimer->setInterval(kNoPictureMs);
    connect(m_noPictureTimer, &QTimer::timeout, this, [this] {
        if (!m_stream || m_firstFrame)
            return;
        qWarning() << "live stream brought no picture, ch:" << m_channelNo;
        closeStream(true);
        streamBroughtNothing(Text::VideoLoss);
    });
    m_retryTimer = new QTimer(this);
    m_retryTimer->setSingleShot(true);
    connect(m_retryTimer, &QTimer::timeout, this, &PreviewVideo::retryStart);
    m_personSoundDelay = new QTimer(this);
    m_personSoundDelay->setSingleShot(true);
    m_alarmExpiry = new QTimer(this);
    m_alarmExpiry->setInterval(60000);
    connect(m_alarmExpiry, &QTimer::timeout, this, [this] {
        QMutexLocker lock(&m_overlayMutex);
        m_overlay.alarmIconExpired = true;
        m_activeAlarms.clear();
        m_alarmExpiry->stop();
    });
    m_alarmExpiry->start();

    m_surface = new VideoScreen(this);
    m_surface->installEventFilter(this);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(m_surface);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addLayout(row);
}

// The stream stops before the overlay state goes: once stopPreview returns, the draw callback no
// longer runs.
PreviewVideo::~PreviewVideo()
{
    paneSerials().remove(m_serial);
    if (m_stream)
        closeStream(false);
    else if (m_channel)
        unregisterPreviewPane(m_channel, this);
}

PreviewVideo *PreviewVideo::bySerial(quint64 serial)
{
    return paneSerials().value(serial, nullptr);
}

void PreviewVideo::disconnectChannel()
{
    for (const QMetaObject::Connection &c : m_channelConnections)
        disconnect(c);
    m_channelConnections.clear();
}

// Only the bound channel is listened to: rebinding drops every connection to the old channel and
// its device before making the new ones.
void PreviewVideo::connectChannel(LiveChannel *channel)
{
    disconnectChannel();
    m_channelConnections
        << connect(channel, &LiveChannel::videoState, this, &PreviewVideo::videoLostForVideoScreen)
        << connect(channel, &LiveChannel::switchAlarmStatus, this, &PreviewVideo::resetAlarmTimer)
        << connect(channel, &LiveChannel::startWirelessPreview, this, &PreviewVideo::startPreviewWithWireless)
        << connect(channel, &LiveChannel::previewStatusChanged, this, &PreviewVideo::updateIdleText);
    if (DeviceIteminfo *item = channel->device()) {
        m_channelConnections << connect(item, &DeviceIteminfo::DevLogout, this, &PreviewVideo::stopStream);
        if (item->capabilities())
            m_channelConnections << connect(item->capabilities(), &KXDevParamWrap::hddAlaramSig, this,
                                            &PreviewVideo::drawHddAlarmPic);
    }
}

void PreviewVideo::setChannel(LiveChannel *channel)
{
    if (!channel)
        return;
    if (m_channel && m_channel != channel)
        unregisterPreviewPane(m_channel, this);
    connectChannel(channel);
    bindChannel(channel);
    // A channel the device keeps on its main stream is stored so.
    if (mainStreamOnly()) {
        channel->setStreamChoice(0);
        m_streamType = 0;
    }
    registerPreviewPane(channel, this);
    updateIdleText();
}

// Pop-up panes bind without connections and without the registry; grid panes add both.
void PreviewVideo::bindChannel(LiveChannel *channel)
{
    if (!channel)
        return;
    m_channel = channel;
    m_channelNo = channel->channelNo();
    m_deviceItem = channel->device();
    m_deviceKind = channel->deviceKind();
    m_device = m_deviceItem ? m_deviceItem->device() : nullptr;
    m_streamType = int(channel->streamChoice());
}

// The stream text for the pane's stream type after the edition, relay and capability rules; in
// device-login mode a main stream counts against the device's limit.
QString PreviewVideo::resolveStreamText(bool switching)
{
    KXDevParamWrap *caps = m_deviceItem ? m_deviceItem->capabilities() : nullptr;
    // The edition's rule (A) and the main-stream-only channel (B): a start applies A then B, a switch
    // B then A, so on a switch the edition wins.
    const auto editionRule = [&] {
        if (relayEdition(m_context.config()) && caps && caps->productName() == QLatin1String("T607K3"))
            m_streamType = 0;
        else if (m_deviceItem && m_deviceItem->relayMode == 1)
            m_streamType = 1;
    };
    const auto mainOnlyRule = [&] {
        if (!mainStreamOnly())
            return;
        m_streamType = 0;
        if (switching && m_channel)
            m_channel->setStreamChoice(0);
    };
    if (switching) {
        mainOnlyRule();
        editionRule();
    } else {
        editionRule();
        mainOnlyRule();
    }
    m_countsMainStream = false;
    if (m_streamType == 0) {
        const int limit = m_deviceItem ? m_deviceItem->previewLimit : 0;
        if (deviceLoginMode() && limit > 0 && mainStreamNum() >= limit) {
            m_context.notices().showNoticeOf(Text::TheDevicesMainStreamLimitIs);
            m_streamType = 1;
            return QStringLiteral("sub stream");
        }
        if (deviceLoginMode()) {
            ++mainStreamNum();
            m_countsMainStream = true;
            if (switching)
                qDebug() << "mainStreamNum++ cur val: " << mainStreamNum();
        }
        return QStringLiteral("main stream");
    }
    if (m_streamType == 2 && caps && caps->channelPtzAllowed(m_channelNo))
        return QStringLiteral("mobile stream");
    m_streamType = 1;
    return QStringLiteral("sub stream");
}

// The device uses the channel on its main stream only (a wireless camera of a recorder).
bool PreviewVideo::mainStreamOnly() const
{
    KXDevParamWrap *caps = m_deviceItem ? m_deviceItem->capabilities() : nullptr;
    return caps && caps->isWirelessChannel(m_channelNo);
}

// Out of line: the frame's type is complete here, so callers need only this header.
PreviewVideoFrame *PreviewVideo::frame() const
{
    return m_frame;
}

void PreviewVideo::startPreview()
{
    if (!m_channel || !m_deviceItem || !m_deviceItem->capabilities() || m_stream)
        return;
    m_device = m_deviceItem->device();
    if (!m_device)
        return;
    m_retryTimer->stop();
    m_channel->setPreviewStatus(2, true);
    // A pane trying again keeps saying why until a picture comes.
    if (!m_retrying)
        m_whyNoPicture = Text::NoText;
    {
        QMutexLocker lock(&m_overlayMutex);
        m_overlay.alarmIconShown = false;
    }
    m_activeAlarms.clear();
    m_firstFrame = false;
    m_surface->hideLogo();
    // A fallback to the main stream is for this opening only: the channel keeps the person's choice.
    m_streamType = m_mainFallback ? 0 : int(m_channel->streamChoice());
    const QString streamText = resolveStreamText(false);
    const QJsonObject request{
        {"channel", m_channelNo},
        {"stream type", streamText},
        {"auto connect", m_deviceItem->capabilities()->channelAutoConnect(m_channelNo)}};
    if (!m_mainFallback)
        m_channel->setStreamChoice(m_streamType);
    const QByteArray json = compactJson(request);
    StreamRequest r;
    r.receiver = this;
    r.context = this;
    r.json = json.constData();
    r.window = uintptr_t(m_surface->winId());
    r.drawCallback = &PreviewVideo::drawOverlays;
    // The picture shown until the first frame: the main window's plain one, or its loading one for a
    // device reached through P2P or of the fourth model class.
    QByteArray loading;
    if (MainWindow *main = MainWindow::firstMainWindow()) {
        const bool plain = !m_deviceItem->capabilities()->modelFlag4() && !m_deviceItem->isP2PConnection();
        loading = main->paneImageBuffer(plain)->data();
        r.pictureData = loading.constData();
        r.pictureLength = int32_t(loading.size());
    }
    syncOverlayGeometry();
    m_surface->startRendering();
    m_stream = m_device->startPreview(r);
    if (!m_stream) {
        const int refusedType = m_streamType;
        const bool fallBack = refusedType != 0 && !m_mainFallback;
        rollBackFailedStart(m_countsMainStream, !fallBack);
        // A channel that serves only its main stream refuses the others: this opening takes its main
        // stream. The channel's stream choice stays the person's, so a refusal that passes (a device
        // busy for a moment) does not change it; the next opening asks for the chosen stream again.
        if (fallBack) {
            qWarning() << "stream" << refusedType << "refused, main stream tried, ch:" << m_channelNo;
            m_mainFallback = true;
            startPreview();
            m_mainFallback = false;
            if (m_stream)
                return;
        }
        if (!m_mainFallback)
            streamBroughtNothing(Text::TheLiveVideoCouldNotBe);
        return;
    }
    if (relayTimeLimited(m_deviceItem))
        m_relayTimer->start(300000);
    // Every kind of device reports its stream's first picture; a stream that brings none is told.
    m_noPictureTimer->start();
    publishStream(m_stream);
    afterStreamOpened();
}

int PreviewVideo::retriesLeft() const
{
    return int(std::size(kRetryDelaysMs)) - m_retriesDone;
}

void PreviewVideo::streamBroughtNothing(Text::Id why)
{
    m_whyNoPicture = why;
    updateIdleText();
    if (!m_channel || retriesLeft() <= 0) {
        qWarning() << "live stream given up, ch:" << m_channelNo;
        return;
    }
    m_retryTimer->start(kRetryDelaysMs[m_retriesDone++]);
}

// A pane whose page is hidden waits for it: the page opens its suspended panes when shown again.
void PreviewVideo::retryStart()
{
    if (!m_channel || m_stream)
        return;
    if (!isVisible()) {
        m_suspended = true;
        return;
    }
    qDebug() << "live stream tried again, ch:" << m_channelNo << "tries left:" << retriesLeft();
    m_retrying = true;
    startPreview();
    m_retrying = false;
}

// A start that gave no stream leaves the pane as it was before and says so.
void PreviewVideo::rollBackFailedStart(bool countedMain, bool tell)
{
    qWarning() << "open stream failed ch:" << m_channelNo;
    if (countedMain && mainStreamNum() > 0)
        --mainStreamNum();
    m_countsMainStream = false;
    m_surface->stopRendering();
    m_playing = false;
    m_channel->setPreviewStatus(m_channel->isOnline() ? 1 : 3, true);
    if (tell)
        m_context.notices().showNoticeOf(Text::TheLiveVideoCouldNotBe);
    updateIdleText();
}

void PreviewVideo::afterStreamOpened()
{
    uploadOverlayPictures();
    if (!m_channel->activeAlarmTypes().isEmpty())
        setAlarmState(m_channel->activeAlarmTypes().last(), true);
    m_playing = true;
    m_suspended = false;
    updateIdleText();
    m_surface->update();
}

void PreviewVideo::startSubStreamPreview()
{
    if (!m_channel || m_stream || !m_deviceItem || !m_deviceItem->device())
        return;
    m_device = m_deviceItem->device();
    m_surface->hideLogo();
    const bool autoConnect =
        m_deviceItem->capabilities() && m_deviceItem->capabilities()->channelAutoConnect(m_channelNo);
    const QByteArray json = compactJson(
        QJsonObject{{"channel", m_channelNo}, {"stream type", "sub stream"}, {"auto connect", autoConnect}});
    m_streamType = 1;
    m_channel->setStreamChoice(1);
    StreamRequest r;
    r.receiver = this;
    r.context = this;
    r.json = json.constData();
    r.window = uintptr_t(m_surface->winId());
    r.drawCallback = &PreviewVideo::drawOverlays;
    m_surface->startRendering();
    m_stream = m_device->startPreview(r);
    if (!m_stream) {
        m_surface->stopRendering();
        m_context.notices().showNoticeOf(Text::TheLiveVideoCouldNotBe);
        return;
    }
    publishStream(m_stream);
    m_playing = true;
    m_suspended = false;
}

void PreviewVideo::stopSubStreamPreview()
{
    m_surface->stopRendering();
    if (m_stream) {
        m_playing = false;
        publishStream(0);
        if (m_device)
            m_device->stopPreview(m_stream);
        m_stream = 0;
    }
    m_channel = nullptr;
    update();
}

void PreviewVideo::switchStream(int streamType)
{
    if (streamType == m_streamType || !m_playing || !m_stream || !m_device)
        return;
    const int old = m_streamType;
    const bool oldCounted = m_countsMainStream;
    // The pane's own main stream is given back before the new type is resolved: a channel that stays
    // on its main stream is counted once, and never refused its own place by the device's limit.
    if (oldCounted && mainStreamNum() > 0)
        --mainStreamNum();
    m_countsMainStream = false;
    m_streamType = streamType;
    const QString text = resolveStreamText(true);
    if (m_streamType == old)
        return;
    if (oldCounted)
        qDebug() << "mainStreamNum-- cur val: " << mainStreamNum();
    m_channel->setStreamChoice(m_streamType);
    // The stream switched to is a stream of its own: what the old one reported and has not reached
    // the pane yet is dropped, and the new one must bring its first picture in time or is told.
    QCoreApplication::removePostedEvents(this, DevRequestType::Preview);
    m_firstFrame = false;
    m_retriesDone = 0;
    m_noPictureTimer->start();
    m_device->switchStream(m_stream, compactJson(QJsonObject{{"stream type", text}}).constData());
}

void PreviewVideo::closeStream(bool keepChannel)
{
    m_surface->stopRendering();
    if (m_recording)
        toggleLocalRecord();
    if (m_talkOn)
        toggleTalk();
    if (m_zoomMode)
        switchDigitalZoom();
    m_soundOn = false;
    listenForSoundOff(false);
    m_relayTimer->stop();
    m_noPictureTimer->stop();
    // Stopped by the person (or the channel forgotten): no try is left pending.
    if (!keepChannel) {
        m_retryTimer->stop();
        m_retriesDone = 0;
    }
    if (m_stream) {
        m_playing = false;
        // The draw callback lets go of the stream first; once stopPreview returns it no longer
        // runs, and the pictures can go.
        publishStream(0);
        if (m_device) {
            if (vendorCapabilities(m_deviceKind).playedTimeText && m_channel &&
                m_channel->statusCode() != 0) {
                char buffer[64] = {};
                if (m_device->getPlayedTimeText(m_stream, buffer, sizeof buffer) >= 0)
                    m_lastOsdTime = QString::fromLatin1(buffer);
            }
            m_device->stopPreview(m_stream);
        }
        {
            QMutexLocker lock(&m_overlayMutex);
            m_overlay.statusPictures.clear();
            m_overlay.alarmPictures.clear();
            m_overlay.currentStatusPicture = 0;
        }
        m_stream = 0;
        if (m_countsMainStream && mainStreamNum() > 0)
            --mainStreamNum();
        m_countsMainStream = false;
        if (m_channel) {
            int status = keepChannel ? 3 : 0;
            if (m_deviceItem && m_deviceItem->loggedIn) {
                const int connect = m_deviceItem->channelConnectState(m_channelNo);
                status = connect == 2 ? 1 : connect == 6 ? 6 : status;
            }
            m_channel->setPreviewStatus(status, true);
        }
        qDebug() << "close video ch:" << m_channelNo << "pause:" << keepChannel;
    }
    if (!keepChannel && m_channel) {
        unregisterPreviewPane(m_channel, this);
        disconnectChannel();
        m_activeAlarms.clear();
        {
            QMutexLocker lock(&m_overlayMutex);
            m_overlay.alarmIconShown = false;
        }
        m_channel = nullptr;
        m_deviceKind = DeviceKind::None;
    }
    updateIdleText();
    update();
}

void PreviewVideo::suspendStream()
{
    m_suspended = true;
    closeStream(true);
}

void PreviewVideo::stopPreview()
{
    closeStream(false);
}

void PreviewVideo::frameStopAndForget()
{
    if (m_frame)
        m_frame->stopPreview(true);
    else
        closeStream(false);
}

void PreviewVideo::stopStream(qulonglong devID, int chNo)
{
    if (!m_channel || !m_deviceItem || qulonglong(m_deviceItem->ID) != devID)
        return;
    if (chNo == -1 || chNo == m_channelNo)
        frameStopAndForget();
}

void PreviewVideo::videoLostForVideoScreen(bool bVlost)
{
    const QString deviceName = m_deviceItem ? m_deviceItem->Name : QString();
    if (bVlost) {
        if (!m_playing) {
            updateIdleText();
            return;
        }
        qDebug() << (deviceLoginMode() ? "simple offline stop dev:" : "offline stop dev:") << deviceName
                 << "ch:" << m_channelNo;
        m_suspended = true;
        closeStream(true);
        return;
    }
    if (!m_deviceItem || !m_surface)
        return;
    qDebug() << (deviceLoginMode() ? "simple online start dev:" : "online start dev:") << deviceName
             << "ch:" << m_channelNo;
    startPreview();
}

void PreviewVideo::setSound(bool on)
{
    if (on)
        openSound();
    else
        closeSound();
}

void PreviewVideo::openSound()
{
    if (m_soundOn || !m_playing || !m_stream || !m_device)
        return;
    m_device->setSound(m_stream, 1);
    m_soundOn = true;
    m_audioOn = true;
    qDebug() << "ch:" << (m_channel ? m_channel->name() : QString()) << "opensound";
    listenForSoundOff(true);
}

// While its sound is open the pane follows the alarm distributor's shared request to fall silent.
void PreviewVideo::listenForSoundOff(bool on)
{
    disconnect(m_soundConnection);
    if (!on)
        return;
    if (DevMsgDistributor *distributor = DevMsgDistributor::shared())
        m_soundConnection = connect(distributor, &DevMsgDistributor::closeSoundRequest, this,
                                    &PreviewVideo::closeSoundSwitchVideo);
}

void PreviewVideo::closeSound()
{
    if (!m_soundOn || !m_playing || !m_stream || !m_device)
        return;
    m_device->setSound(m_stream, 0);
    m_audioOn = false;
    m_soundOn = false;
    listenForSoundOff(false);
    qDebug() << "ch:" << (m_channel ? m_channel->name() : QString()) << "closeSound";
    emit videoStatusChanged();
}

void PreviewVideo::toggleSound()
{
    if (m_soundOn)
        closeSound();
    else
        openSound();
}

void PreviewVideo::closeSoundSwitchVideo()
{
    if (!m_soundOn || !m_playing || !m_audioOn || !m_device)
        return;
    m_device->setSound(m_stream, 0);
    m_audioOn = false;
    emit videoStatusChanged();
}

void PreviewVideo::openSoundSwitchVideo()
{
    if (!m_soundOn || !m_playing || m_audioOn || !m_device)
        return;
    m_device->setSound(m_stream, 1);
    m_audioOn = true;
    listenForSoundOff(true);
}

void PreviewVideo::setVolume(int value)
{
    if (!m_playing || !m_stream || !m_device)
        return;
    m_device->setVolume(m_stream, value);
}

void PreviewVideo::updateIdleText()
{
    QString text;
    if (m_channel && !m_playing) {
        const bool offline = PreviewStatus::isOffline(m_channel->previewStatus()) || !m_channel->isOnline();
        text = m_channel->name() + QStringLiteral("\n") +
               textById(m_whyNoPicture != Text::NoText ? m_whyNoPicture
                                                       : (offline ? Text::Offline_5201 : Text::Online));
    }
    if (text != m_surface->idleText()) {
        m_surface->setIdleText(text);
        emit idleTextChanged(text);
    }
}

void PreviewVideo::customEvent(QEvent *event)
{
    const int type = int(event->type());
    if (type != DevRequestType::Preview && type != DevRequestType::Talk &&
        type != DevRequestType::ChannelTalk)
        return;
    auto *e = static_cast<QDevDataEvent *>(event);
    const QJsonObject o = QJsonDocument::fromJson(QByteArray(e->data, e->length)).object();
    const QString status = o.value("status").toString();
    if (type == DevRequestType::Preview)
        handleStreamStatus(status);
    else
        handleTalkStatus(status);
}

void PreviewVideo::handleStreamStatus(const QString &status)
{
    qDebug() << "preview:" << status << "ch:" << m_channelNo;
    if (status == QLatin1String("max preivew number")) {
        m_context.notices().showNoticeOf(Text::TheDeviceServesNoMoreLive);
        frameStopAndForget();
    } else if (status == QLatin1String("clear password refused")) {
        // Nothing was sent and the stream is not opened again: the pane and the device say why.
        qWarning() << "live video refused: the device asks for the password in clear, ch:" << m_channelNo;
        m_context.notices().showNoticeOf(Text::TheDeviceAsksForThePassword);
        if (m_deviceItem)
            m_deviceItem->setStreamPasswordRefused(true);
        // The pane keeps its channel, so that it says which one was refused and why (its closing
        // says it).
        m_whyNoPicture = Text::TheDeviceAsksForThePassword;
        closeStream(true);
    } else if (status == QLatin1String("network frame arrieved")) {
        if (m_deviceItem)
            m_deviceItem->setStreamPasswordRefused(false);
        if (m_stream) {
            m_surface->startRendering();
            m_firstFrame = true;
            m_noPictureTimer->stop();
            m_retriesDone = 0;
            m_whyNoPicture = Text::NoText;
            syncOverlayGeometry();
        }
    } else if (status == QLatin1String("not enough bandwidth")) {
        m_context.notices().showNoticeOf(Text::NotEnoughBandwidthForThisStream);
        frameStopAndForget();
    } else if (status == QLatin1String("no authority")) {
        m_context.notices().showNoticeOf(Text::TheDeviceAccountHasNoPermission);
        frameStopAndForget();
    } else if (status == QLatin1String("open stream failed") && m_channel) {
        KXDevParamWrap *caps = m_deviceItem ? m_deviceItem->capabilities() : nullptr;
        if (caps && !caps->channelAutoConnect(m_channelNo))
            videoLostForVideoScreen(true);
        // With auto connect the library opens it again itself; a stream that still brings no
        // picture is ended and tried again by the pane (the no-picture timer).
    } else if (status == QLatin1String("create decoder failed")) {
        emit stopAllPreview();
    } else if (status == QLatin1String("4k frame")) {
        if (m_frame)
            emit m_frame->switchCh4kResolutionreq();
    }
}
