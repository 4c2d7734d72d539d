/*
 * Plays the recording of one channel over a span of time and shows a still picture while nothing
 * plays. setParams stores the device, channel and span; the play button then sends a search, whose
 * answers arrive as events in customEvent. When the records end and at least one was found,
 * searchRecFile opens the stream; the same method also brings a running playback back to normal
 * speed. OnStopBtnClick is the way back to idle, used by the stop button, a logout, the relay
 * limit, the end of the file and the destructor. m_searching, m_playing and m_session tell which
 * stage is reached.
 */
#include "face/strip/kx_face_playback_widget.h"

#include "app/language_text_table.h"
#include "app/text_ids.h"
#include "app/user_watching.h"
#include "device/dev_base.h"
#include "device/device_iteminfo.h"
#include "device/events/q_dev_data_event.h"
#include "device/kx_dev.h"
#include "device/kx_dev_param_wrap.h"
#include "app/resource_path.h"
#include "logs/kx_log.h"
#include "logs/log_query.h"
#include "tree/kx_item_data.h"
#include "tree/kx_tree_model.h"
#include "users/kx_channel_right.h"
#include "users/rights_guard.h"
#include "widgets/kx_volume_widget.h"
#include "widgets/model_msg_helper.h"
#include "widgets/ss_tool_button.h"
#include "widgets/widget_video.h"
#include "bounded_picture.h"

#include <QDebug>
#include <QFrame>
#include <QMouseEvent>
#include <QSpacerItem>
#include <QTimer>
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

SSToolButton *spriteButton(QWidget *parent, const char *name, const char *sprite, int frameSize = 32)
{
    auto *b = new SSToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setIconSize(QSize(24, 24));
    b->setFixedSize(24, 24);
    b->setSpriteStyle(pngResourcePath(QLatin1String(sprite)), 3, frameSize, 6, 0);
    return b;
}

void setSprite(SSToolButton *b, const char *sprite)
{
    b->setSpriteStyle(pngResourcePath(QLatin1String(sprite)), 3, 32, 6, 0);
}

}  // namespace

KXFacePlaybackWidget::KXFacePlaybackWidget(const AppContext &context, QWidget *parent)
    : QWidget(parent), m_context(context)
{
    setObjectName(QStringLiteral("KXFacePlaybackWidget"));
    resize(400, 232);
    // A recording played for one user stops when another takes over; a search still out ends too.
    userwatching::add(
        this, [this] { return m_playing || m_searching; },
        [this] {
            // OnStopBtnClick clears m_searching, so the flag is read first. Only an owner that
            // still waits for a search is told that it ended.
            const bool searching = m_searching;
            if (m_playing || m_searching)
                OnStopBtnClick();
            if (searching)
                emit searchFinished(false);
        });
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout_2"));
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *screen = new QWidget(this);
    screen->setObjectName(QStringLiteral("widget"));
    auto *screenLayout = new QVBoxLayout(screen);
    screenLayout->setObjectName(QStringLiteral("verticalLayout"));
    screenLayout->setContentsMargins(0, 0, 0, 0);
    screenLayout->setSpacing(0);
    m_picture = new QLabel(screen);
    m_picture->setObjectName(QStringLiteral("m_pWidgetPic"));
    m_picture->setAlignment(Qt::AlignCenter);
    m_picture->setMinimumSize(240, 180);
    m_picture->setStyleSheet(QStringLiteral("background: #202020;"));
    m_picture->installEventFilter(this);
    screenLayout->addWidget(m_picture, 1);
    m_video = new Widget_Video(screen);
    m_video->setObjectName(QStringLiteral("m_pWidgetVideo"));
    m_video->setMinimumSize(240, 180);
    // The still and the video share one place in the layout. setPictureVisible shows one and hides
    // the other, so the bar below does not move.
    m_video->hide();
    screenLayout->addWidget(m_video, 1);
    layout->addWidget(screen, 1);

    m_bar = new QFrame(this);
    m_bar->setObjectName(QStringLiteral("m_pFrameCtrFacePB"));
    m_bar->setFrameShape(QFrame::StyledPanel);
    m_bar->setFrameShadow(QFrame::Raised);
    auto *outer = new QHBoxLayout(m_bar);
    outer->setObjectName(QStringLiteral("horizontalLayout_2"));
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("horizontalLayout"));
    buttons->setSpacing(4);
    outer->addLayout(buttons);
    m_slow = spriteButton(m_bar, "m_pBtnSlow", "playback/Controlbar_Backward");
    m_play = spriteButton(m_bar, "m_pBtnPlay", "playback/Controlbar_play");
    m_pause = spriteButton(m_bar, "m_pBtnPause", "playback/Controlbar_pause");
    m_stop = spriteButton(m_bar, "m_pBtnStop", "playback/Controlbar_stop");
    m_fast = spriteButton(m_bar, "m_pBtnFast", "playback/Controlbar_forward");
    m_singleBtn = spriteButton(m_bar, "m_pBtnSingle", "playback/Controlbar_single");
    for (QWidget *w : {static_cast<QWidget *>(m_slow), static_cast<QWidget *>(m_play),
                       static_cast<QWidget *>(m_pause), static_cast<QWidget *>(m_stop),
                       static_cast<QWidget *>(m_fast), static_cast<QWidget *>(m_singleBtn)})
        buttons->addWidget(w);
    // These two are hidden but stay wired, and are switched on and off with the others.
    m_slow->hide();
    m_fast->hide();
    auto *gap = new QLabel(m_bar);
    gap->setObjectName(QStringLiteral("label"));
    gap->setMinimumSize(10, 0);
    buttons->addWidget(gap);
    m_speedLabel = new QLabel(m_bar);
    m_speedLabel->setObjectName(QStringLiteral("faceCtrSpeed"));
    m_speedLabel->setMinimumSize(0, 30);
    buttons->addWidget(m_speedLabel);
    buttons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_volume = new KxVolumeWidget(m_bar);
    m_volume->setObjectName(QStringLiteral("m_volWid"));
    m_volume->setPlaybackStyle(true);
    m_volume->hide();
    buttons->addWidget(m_volume);
    m_sound = spriteButton(m_bar, "m_pBtnSound", "playback/Controlbar_mute");
    buttons->addWidget(m_sound);
    m_fullScreen = spriteButton(m_bar, "m_pBtnFullScreen", "playback/Full", 48);
    buttons->addWidget(m_fullScreen);
    layout->addWidget(m_bar);
    // Nothing can be pressed until setParams has a device and a channel. Play and full screen come
    // on there, the others when a playback starts.
    for (QToolButton *b : {static_cast<QToolButton *>(m_slow), static_cast<QToolButton *>(m_play),
                           static_cast<QToolButton *>(m_pause), static_cast<QToolButton *>(m_stop),
                           static_cast<QToolButton *>(m_fast), static_cast<QToolButton *>(m_singleBtn),
                           static_cast<QToolButton *>(m_sound), static_cast<QToolButton *>(m_fullScreen)})
        b->setEnabled(false);

    m_limitTimer = new QTimer(this);
    m_limitTimer->setSingleShot(true);
    connect(m_limitTimer, &QTimer::timeout, this, &KXFacePlaybackWidget::limitReached);
    connect(m_slow, &QToolButton::clicked, this, &KXFacePlaybackWidget::OnSlowBtnClick);
    connect(m_play, &QToolButton::clicked, this, &KXFacePlaybackWidget::OnPlayBtnClick);
    connect(m_pause, &QToolButton::clicked, this, &KXFacePlaybackWidget::OnPauseBtnClick);
    connect(m_stop, &QToolButton::clicked, this, &KXFacePlaybackWidget::OnStopBtnClick);
    connect(m_fast, &QToolButton::clicked, this, &KXFacePlaybackWidget::OnFastBtnClick);
    connect(m_singleBtn, &QToolButton::clicked, this, &KXFacePlaybackWidget::OnSingleBtnClick);
    connect(m_sound, &QToolButton::clicked, this, &KXFacePlaybackWidget::OnSoundBtnClick);
    connect(m_fullScreen, &QToolButton::clicked, this, &KXFacePlaybackWidget::OnFullScreenReq);
    connect(this, &KXFacePlaybackWidget::openOrCloseSoundSig, m_volume, &KxVolumeWidget::openOrCloseSound);
    connect(m_volume, &KxVolumeWidget::setVolumeReq, this, &KXFacePlaybackWidget::setVolumeResp);
    connect(m_volume, &KxVolumeWidget::SoundControlReq, this, &KXFacePlaybackWidget::setSoundResp);
}

KXFacePlaybackWidget::~KXFacePlaybackWidget()
{
    // Closes a stream that is still open, since it was given this object as receiver and the video
    // widget's window. The child widgets that the stop touches still exist here, because Qt
    // deletes children after this body has run.
    OnStopBtnClick();
}

QToolButton *KXFacePlaybackWidget::playButton() const
{
    return m_play;
}
QToolButton *KXFacePlaybackWidget::pauseButton() const
{
    return m_pause;
}
QToolButton *KXFacePlaybackWidget::stopButton() const
{
    return m_stop;
}
QToolButton *KXFacePlaybackWidget::slowButton() const
{
    return m_slow;
}
QToolButton *KXFacePlaybackWidget::fastButton() const
{
    return m_fast;
}
QToolButton *KXFacePlaybackWidget::singleButton() const
{
    return m_singleBtn;
}
QToolButton *KXFacePlaybackWidget::soundButton() const
{
    return m_sound;
}
QToolButton *KXFacePlaybackWidget::fullScreenButton() const
{
    return m_fullScreen;
}

bool KXFacePlaybackWidget::isLimitTimerActive() const
{
    return m_limitTimer->isActive();
}

// Each entry holds two parts around a colon: the operation sent to the device and the text for the
// speed label. Index 6 gives the operation "2 times faster" and the label "2". Index 5, and any
// index outside 1 to 9, falls to the normal entry.
QString KXFacePlaybackWidget::speedEntry(int index)
{
    switch (index) {
        case 1:
            return QStringLiteral("16 times slower:1/16");
        case 2:
            return QStringLiteral("8 times slower:1/8");
        case 3:
            return QStringLiteral("4 times slower:1/4");
        case 4:
            return QStringLiteral("2 times slower:1/2");
        case 6:
            return QStringLiteral("2 times faster:2");
        case 7:
            return QStringLiteral("4 times faster:4");
        case 8:
            return QStringLiteral("8 times faster:8");
        case 9:
            return QStringLiteral("16 times faster:16");
        default:
            return QStringLiteral("normal:normal");
    }
}

void KXFacePlaybackWidget::setParams(DeviceIteminfo *device, int channel, const QDateTime &begin,
                                     const QDateTime &end)
{
    // This has to come before the new values are stored: the stop goes to m_device and the log
    // entry names m_channel, and both must still be those of the old playback.
    if (m_playing || m_searching || m_session)
        OnStopBtnClick();
    // The old device's logout must no longer stop a player that has moved on to another device.
    if (m_device)
        disconnect(m_device, &DeviceIteminfo::DevLogout, this, &KXFacePlaybackWidget::stopPlayBackStream);
    m_device = device;
    // Without a device the channel is -1, the value that the later checks for a negative channel
    // turn away.
    m_channel = device ? channel : -1;
    m_begin = begin;
    // A hit of a moment still plays a few seconds.
    m_end = (end.isValid() && begin.secsTo(end) >= kMinSpanSecs) ? end : begin.addSecs(kMinSpanSecs);
    const bool withChannel = m_device && m_channel >= 0;
    m_play->setEnabled(withChannel);
    m_fullScreen->setEnabled(withChannel);
    if (m_device)
        connect(m_device, &DeviceIteminfo::DevLogout, this, &KXFacePlaybackWidget::stopPlayBackStream,
                Qt::UniqueConnection);
    refreshBar();
}

void KXFacePlaybackWidget::setPlaybackParam(DeviceIteminfo *device, int channel, const QDateTime &begin,
                                            const QDateTime &end, const QByteArray &picture)
{
    // The undecoded bytes are kept because eventFilter uses them to tell whether there is a
    // picture to enlarge.
    m_pictureBytes = picture;
    const QImage image = kxmedia::decodePicture(picture, kxmedia::PictureLimits::fitting(m_picture->size()));
    if (!image.isNull())
        m_picture->setPixmap(QPixmap::fromImage(image).scaled(m_picture->size(), Qt::KeepAspectRatio,
                                                              Qt::SmoothTransformation));
    else
        m_picture->clear();
    setParams(device, channel, begin, end);
}

void KXFacePlaybackWidget::setAttendancePlaybackParam(DeviceIteminfo *device, int channel,
                                                      const QDateTime &begin, const QDateTime &end,
                                                      bool attendance)
{
    // The flag only switches the attendance mode on. Passing false leaves the mode as it was.
    if (attendance)
        m_attendance = true;
    setParams(device, channel, begin, end);
}

void KXFacePlaybackWidget::refreshBar()
{
    m_bar->update();
}

void KXFacePlaybackWidget::setPictureVisible(bool still)
{
    m_picture->setVisible(still);
    m_video->setVisible(!still);
}

void KXFacePlaybackWidget::OnPlayBtnClick()
{
    kxDev *dev = m_device ? m_device->device() : nullptr;
    // While a stream is open the button means resume, so neither the rights nor the records are
    // checked again.
    if (m_playing) {
        // Paused, single-stepped or at another speed: back to normal play.
        searchRecFile();
        return;
    }
    // A second search is not sent while one is out; its answers could not be told from those of
    // the first, as both carry this object as context.
    if (!dev || m_searching || m_channel < 0)
        return;
    // A refused play ends the search it would have made: the owner waiting for it goes on.
    if (!mayPlayChannel(m_context, m_device, m_channel) || (m_playGuard && !m_playGuard())) {
        emit searchFinished(false);
        return;
    }
    // A channel the device no longer has plays nothing.
    bool known = false;
    for (const DevChannelInfo &c : m_device->channels)
        known = known || c.number == m_channel;
    if (!known) {
        nothingFound();
        return;
    }
    // In attendance mode the attendance span is used once its start is valid; otherwise the span
    // from setParams counts.
    const QDateTime begin = m_attendance && m_attendStartTime.isValid() ? m_attendStartTime : m_begin;
    QDateTime end = m_attendance && m_attendStartTime.isValid() ? m_attendEndTime : m_end;
    // An end before the start gives a negative distance, so it is replaced here as well as a
    // missing or too near one.
    if (!end.isValid() || begin.secsTo(end) < kMinSpanSecs)
        end = begin.addSecs(kMinSpanSecs);
    const QJsonObject search{
        {"channel", m_channel},
        {"record type", -1},
        {"stream type", QStringLiteral("main stream")},
        {"begin time", begin.toString(QLatin1String(kPlayerTimeFormat))},
        {"end time", end.toString(QLatin1String(kPlayerTimeFormat))},
        {"detail info", m_device->capabilities() && m_device->capabilities()->controlBit2Bit7()}};
    // call.json points into this buffer, so it is a named variable that lives until the request
    // has been handed over.
    const QByteArray text = QJsonDocument(search).toJson(QJsonDocument::Compact);
    DeviceRequest call;
    call.receiver = this;
    call.context = this;
    call.json = text.constData();
    // A record found by an earlier search must not count for this one.
    m_recordsFound = false;
    // A request that was not taken brings no answers, so it ends here like a search without
    // records.
    if (!dev->searchRecordByDay(call)) {
        nothingFound();
        return;
    }
    // Set only once the request was taken. customEvent drops search answers while this is false,
    // and OnStopBtnClick clears it to give up a search.
    m_searching = true;
    m_play->setEnabled(false);
    refreshBar();
}

bool KXFacePlaybackWidget::mayPlayChannel(const AppContext &context, DeviceIteminfo *device, int channel)
{
    if (!device || channel < 0)
        return false;
    // The device and channel number are enough to ask with. If the tree knows the channel, its
    // entry replaces them and the right is checked on that.
    RightsChannel known;
    known.deviceId = qint64(device->ID);
    known.channelNo = channel;
    if (kxTreeModel *tree = context.tree()) {
        QList<kxChannelData *> channels;
        tree->findDeviceChannels(quint64(device->ID), channels, channel);
        if (!channels.isEmpty())
            known = rightsChannelOf(channels.first());
    }
    // A missing right is reported to the user here, so callers need no notice of their own. A
    // missing device or a negative channel is refused above without one.
    if (userrights::holdsOn(userrights::ChannelRight::Playback, known))
        return true;
    context.notices().showNoticeOf(Text::YouDoNotHaveThePlayback);
    return false;
}

void KXFacePlaybackWidget::customEvent(QEvent *event)
{
    const int type = int(event->type());
    if (type != DevRequestType::SearchByDay && type != DevRequestType::Playback)
        return;
    auto *e = static_cast<QDevDataEvent *>(event);
    // The text is taken by its length, and a null pointer becomes an empty text, which the checks
    // below treat as no object.
    const QByteArray text = e->data ? QByteArray(e->data, e->length) : QByteArray();
    QJsonParseError error;
    const QJsonObject o = QJsonDocument::fromJson(text, &error).object();
    if (type == DevRequestType::SearchByDay) {
        // Answers that come after a stop, or that belong to another context, are dropped. The word
        // "null" is passed over too; it is no object and would otherwise be taken for the end of
        // the records.
        if (!m_searching || e->context != this || text.trimmed() == "null")
            return;
        // Each record is one object; what is not one ends the answers.
        if (error.error == QJsonParseError::NoError && !o.isEmpty()) {
            // It is enough to know that one record exists; the stream is asked for by time and not
            // by record. Two objects followed by an empty answer set this twice, and the empty
            // answer then starts the playback.
            m_recordsFound = true;
            return;
        }
        // Both flags are cleared before any signal goes out, so an owner that reacts by setting
        // new parameters finds the search already over.
        m_searching = false;
        const bool found = m_recordsFound;
        m_recordsFound = false;
        if (!found) {
            // The button was switched off for the search and comes back for another try. When
            // records were found it stays off, as normal play begins.
            m_play->setEnabled(m_device && m_channel >= 0);
            refreshBar();
            nothingFound();
            return;
        }
        // True means that records exist, not that the stream has opened: it is sent before the
        // start, which can still be refused.
        emit searchFinished(true);
        searchRecFile();
        return;
    }
    // Playback messages without a context are accepted; those that name another context are not
    // for this player.
    if (e->context != this && e->context)
        return;
    if (error.error != QJsonParseError::NoError || o.isEmpty()) {
        notice(Text::NoRecordingWasFoundForThis);
        return;
    }
    // The end of the file takes the same way as the stop button, so the session is closed, the log
    // entry written and the still shown again.
    const QString status = o.value(QStringLiteral("status")).toString();
    if (status == QLatin1String("file play end"))
        OnStopBtnClick();
    else if (status == QLatin1String("device playback"))
        notice(Text::TheDeviceIsPlayingBackThis);
}

void KXFacePlaybackWidget::nothingFound()
{
    // A quiet search leaves out only the notice. The owner still gets the signal.
    if (!m_quietSearch)
        notice(Text::NoRecordingWasFoundForThis);
    emit searchFinished(false);
}

void KXFacePlaybackWidget::searchRecFile()
{
    // The video and the buttons are switched on before the stream is asked for. If the start is
    // refused, startPlayback calls OnStopBtnClick, which brings the still back and turns the
    // playback buttons off again.
    setPictureVisible(false);
    m_play->setEnabled(false);
    for (QToolButton *b : {static_cast<QToolButton *>(m_slow), static_cast<QToolButton *>(m_pause),
                           static_cast<QToolButton *>(m_stop), static_cast<QToolButton *>(m_fast),
                           static_cast<QToolButton *>(m_singleBtn), static_cast<QToolButton *>(m_sound),
                           static_cast<QToolButton *>(m_fullScreen)})
        b->setEnabled(true);
    m_speedLabel->clear();
    refreshBar();
    if (!m_device || m_channel < 0)
        return;
    // The same method serves play after a pause, a single frame or another speed. The speed is
    // taken as normal only if the device accepted the change.
    if (m_playing) {
        // Resume: back to normal speed.
        if (playControl(QStringLiteral("normal")) >= 0) {
            m_speed = kNormalSpeed;
            m_single = false;
        }
        return;
    }
    if (m_attendance && m_attendStartTime.isValid()) {
        if (!m_attendEndTime.isValid() || m_attendStartTime.secsTo(m_attendEndTime) < kMinSpanSecs)
            m_attendEndTime = m_attendStartTime.addSecs(kMinSpanSecs);
        if (startPlayback(m_attendStartTime, m_attendEndTime)) {
            m_playing = true;
            m_speed = kNormalSpeed;
        }
        return;
    }
    // OnStopBtnClick hides the volume panel but leaves m_volumeShown alone, so a panel that was
    // open in the last playback opens again with this one.
    if (m_volumeShown)
        m_volume->show();
    if (m_volume->isSoundOn())
        setSprite(m_sound, "playback/Controlbar_volume");
    else
        setSprite(m_sound, "playback/Controlbar_mute");
    if (!startPlayback(m_begin, m_end))
        return;
    // This must follow a successful start, because the sound calls need the session.
    // switchStreamSound flips m_soundOn and relies on it being false here, as OnStopBtnClick
    // leaves it.
    if (m_volume->isSoundOn()) {
        switchStreamSound();
        setVolumeResp(m_volume->volume());
    }
    writePlaybackLog(true);
    m_playing = true;
    m_speed = kNormalSpeed;
    m_video->setRendering(true);
    // The timer starts only after the stream has opened, so the time spent searching is not
    // counted.
    if (relayLimited())
        m_limitTimer->start(kRelayLimitMs);
}

bool KXFacePlaybackWidget::startPlayback(const QDateTime &begin, const QDateTime &end)
{
    kxDev *dev = m_device ? m_device->device() : nullptr;
    if (!dev)
        return false;
    const QJsonObject request{{"channel", m_channel},
                              {"record type", -1},
                              {"stream type", QStringLiteral("main stream")},
                              {"begin time", begin.toString(QLatin1String(kPlayerTimeFormat))},
                              {"end time", end.toString(QLatin1String(kPlayerTimeFormat))},
                              {"sync play", 0}};
    // Kept in a variable because r.json points into it during the call.
    const QByteArray json = QJsonDocument(request).toJson(QJsonDocument::Compact);
    StreamRequest r;
    r.receiver = this;
    r.context = this;
    r.json = json.constData();
    // winId makes a native window for the video widget if it has none yet.
    r.window = uintptr_t(m_video->winId());
    m_session = dev->startPlayback(r);
    if (!m_session) {
        // A refused start is said, and the player is back where it was.
        notice(Text::TheOperationFailed);
        // The session is 0 here, so this stop sends nothing to the device and writes no log entry.
        // It only resets the state and the buttons.
        OnStopBtnClick();
        return false;
    }
    return true;
}

bool KXFacePlaybackWidget::relayLimited() const
{
    if (!m_device || m_device->relayMode != 1)
        return false;
    // The limit holds for a device in relay mode 1 whose id starts with KXV in any case and is
    // shorter than 20 characters. "kxv12345" is limited; an id of 20 characters with the same
    // start is not.
    const QString id = m_device->P2PID;
    return id.size() < 20 && id.startsWith(QLatin1String("KXV"), Qt::CaseInsensitive);
}

void KXFacePlaybackWidget::notice(Text::Id text) const
{
    m_context.notices().showNoticeOf(text);
}

void KXFacePlaybackWidget::limitReached()
{
    // Without an open session there is nothing to end, and the notice would make no sense.
    if (!m_session)
        return;
    notice(Text::TheRelayTimeLimitHasEnded);
    OnStopBtnClick();
}

void KXFacePlaybackWidget::writePlaybackLog(bool started)
{
    KXLog &log = m_context.log();
    kxTreeModel *tree = m_context.tree();
    if (!tree || !m_device)
        return;
    // The log entry is made from the channel's entry in the tree. If the tree does not hold the
    // channel, nothing is logged.
    QList<kxChannelData *> channels;
    tree->findDeviceChannels(quint64(m_device->ID), channels, m_channel);
    if (channels.isEmpty())
        return;
    LogChannel l;
    l.id = qint64(channels.first()->m_nId);
    l.groupId = qint64(channels.first()->m_nGroupId);
    l.deviceId = qint64(channels.first()->m_nDevId);
    l.name = channels.first()->name();
    if (started)
        log.logPlaybackStart(&l);
    else
        log.logPlaybackStop(&l);
}

int KXFacePlaybackWidget::playControl(const QString &operation)
{
    // The answer is -1 without a device or a session and the device's own result otherwise.
    // Callers take a negative value as a refusal.
    kxDev *dev = m_device ? m_device->device() : nullptr;
    if (!dev || !m_session)
        return -1;
    const QByteArray json =
        QJsonDocument(QJsonObject{{"operation type", operation}}).toJson(QJsonDocument::Compact);
    const int result = dev->playControl(m_session, json.constData());
    // Only pause and resume change the paused state; a speed of "normal" leaves it alone.
    if (result >= 0 && operation == QLatin1String("pause"))
        m_paused = true;
    else if (result >= 0 && operation == QLatin1String("normal") && m_paused)
        m_paused = false;
    return result;
}

void KXFacePlaybackWidget::OnPauseBtnClick()
{
    if (!m_playing || m_paused || m_channel < 0)
        return;
    playControl(QStringLiteral("pause"));
    // playControl sets m_paused only if the device accepted the pause, so a refused one leaves the
    // buttons as they were. Play is switched on because it is the way to resume.
    if (m_paused) {
        m_play->setEnabled(true);
        m_pause->setEnabled(false);
        m_speedLabel->clear();
    }
    refreshBar();
}

void KXFacePlaybackWidget::OnSingleBtnClick()
{
    m_play->setEnabled(true);
    refreshBar();
    if (m_channel < 0 || !m_session)
        return;
    // The mark is remembered because changeSpeed picks another starting point after a single
    // frame.
    if (playControl(QStringLiteral("single frame")) == 0) {
        m_single = true;
        m_speedLabel->setText(textById(Text::SingleFrame));
    }
}

void KXFacePlaybackWidget::OnFastBtnClick()
{
    changeSpeed(true);
}

void KXFacePlaybackWidget::OnSlowBtnClick()
{
    changeSpeed(false);
}

void KXFacePlaybackWidget::changeSpeed(bool faster)
{
    m_play->setEnabled(true);
    refreshBar();
    if (!m_playing || m_channel < 0)
        return;
    int base = m_speed;
    if (m_single) {
        // After a single frame the step does not start from the last speed. Faster goes from 6 to
        // 7, which is "4 times faster", and slower goes from 4 to 3, which is "4 times slower".
        base = faster ? 6 : 4;
        m_single = false;
    }
    const int next = faster ? base + 1 : base - 1;
    // The scale ends at 1 and 9. A press of faster at 9 would give 10, so the speed stays and the
    // device is not asked.
    if (next < 1 || next > 9) {
        m_speed = base;
        return;
    }
    const QString entry = speedEntry(next);
    // Only the part before the colon goes to the device; the part after it is the label set below.
    const int result = playControl(entry.section(QLatin1Char(':'), 0, 0));
    if (result < 0) {
        m_speed = base;
        return;
    }
    m_speed = next;
    if (next == kNormalSpeed) {
        // At normal speed there is nothing for play to bring back, so it goes off again after
        // being switched on at the top.
        m_play->setEnabled(false);
        m_speedLabel->clear();
    } else {
        m_speedLabel->setText(entry.section(QLatin1Char(':'), 1));
    }
}

void KXFacePlaybackWidget::OnSoundBtnClick()
{
    // The button only shows or hides the volume panel and does not switch the sound. The panel can
    // be opened only during a playback, and the choice is kept for the next one.
    if (m_volume->isVisible()) {
        m_volume->hide();
        m_volumeShown = false;
    } else if (m_playing) {
        m_volume->show();
        m_volumeShown = true;
    }
}

void KXFacePlaybackWidget::switchStreamSound()
{
    kxDev *dev = m_device ? m_device->device() : nullptr;
    if (!dev || !m_session || m_channel < 0)
        return;
    // The flag is flipped first and flipped back if the device answers -1, so it keeps telling
    // what the stream really does.
    m_soundOn = !m_soundOn;
    if (dev->setSound(m_session, m_soundOn ? 1 : 0) == -1)
        m_soundOn = !m_soundOn;
}

void KXFacePlaybackWidget::setSoundResp(bool bOpen)
{
    qDebug() << "Widget_Playback::setSoundResp: " << bOpen;
    // This toggles the stream whatever bOpen says; bOpen picks only the picture and whether the
    // volume is sent. It counts on one request for each change of the volume widget.
    switchStreamSound();
    if (bOpen) {
        setVolumeResp(m_volume->volume());
        setSprite(m_sound, "playback/Controlbar_volume");
    } else {
        setSprite(m_sound, "playback/Controlbar_mute");
    }
}

void KXFacePlaybackWidget::setVolumeResp(int value)
{
    kxDev *dev = m_device ? m_device->device() : nullptr;
    // Without an open session the value is not sent. The start of a playback with sound on sends
    // the widget's current volume itself.
    if (dev && m_session && m_channel >= 0)
        dev->setVolume(m_session, value);
}

void KXFacePlaybackWidget::OnStopBtnClick()
{
    // The relay limit belongs to this playback only: a later one gets its own five minutes.
    m_limitTimer->stop();
    // Sent while m_session is still set, so a sound request that comes back from the volume widget
    // can still reach the stream.
    if (m_volume->isSoundOn())
        emit openOrCloseSoundSig();
    m_volume->hide();
    m_playing = false;
    m_paused = false;
    m_single = false;
    // From here on, late answers to a search that was still out are ignored. No searchFinished is
    // sent, so a caller with a waiting owner has to send it.
    m_searching = false;
    m_speed = kNormalSpeed;
    m_video->setRendering(false);
    kxDev *dev = m_device ? m_device->device() : nullptr;
    // The device is told and the log written only for a session that was open, so a stop in the
    // idle state does no harm and can be called at any time.
    if (m_session && dev) {
        dev->stopPlayback(m_session);
        m_speedLabel->clear();
        writePlaybackLog(false);
    }
    // Cleared even if the device is gone, so no later call uses the old number.
    m_session = 0;
    m_soundOn = false;
    setPictureVisible(true);
    const bool withChannel = m_device && m_channel >= 0;
    // In attendance mode play and full screen stay off after a stop. Otherwise play comes back if
    // there is a channel to play.
    if (m_attendance) {
        m_play->setEnabled(false);
        m_fullScreen->setEnabled(false);
    } else {
        m_play->setEnabled(withChannel);
    }
    // Full screen is not in this list: outside attendance mode it keeps its state.
    for (QToolButton *b : {static_cast<QToolButton *>(m_slow), static_cast<QToolButton *>(m_pause),
                           static_cast<QToolButton *>(m_stop), static_cast<QToolButton *>(m_fast),
                           static_cast<QToolButton *>(m_singleBtn), static_cast<QToolButton *>(m_sound)})
        b->setEnabled(false);
    refreshBar();
}

void KXFacePlaybackWidget::stopPlayBackStream(qulonglong deviceId, int channel)
{
    // Channel -1 stands for the whole device. With channel 3 playing, a call with -1 or 3 stops it
    // and a call with 2 does not.
    if (m_device && qulonglong(m_device->ID) == deviceId && (channel == -1 || channel == m_channel))
        OnStopBtnClick();
}

bool KXFacePlaybackWidget::eventFilter(QObject *watched, QEvent *event)
{
    // A press on the still asks for full screen only if picture bytes were given. The press is not
    // swallowed and goes on to the label.
    if (watched == m_picture && event->type() == QEvent::MouseButtonPress && !m_pictureBytes.isEmpty())
        emit OnFullScreenReq();
    return QWidget::eventFilter(watched, event);
}
