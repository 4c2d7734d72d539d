/*
 * Plays one channel's recordings in one window and keeps the title bar, the time line and the
 * control bar in step with it. bindChannel(), setSearchParams() and setTimeCtrl() prepare a pane;
 * startPlay() then opens a device session, and m_session, which is 0 without one, gates most later
 * commands. A timer polls the played time, while device events arrive through customEvent() and
 * may end the playback. stopPlay() undoes everything in a fixed order but keeps the channel until
 * forgetChannel(). In synchronous mode the pane leaves the group's timing and the stopping of the
 * stream to its owner.
 */
#include "playback/widget_playback_video.h"
#include "playback/playback_ui.h"

#include "app/language_text_table.h"
#include "app/model_app_config.h"
#include "app/model_service_locator.h"
#include "device/device_iteminfo.h"
#include "device/events/q_dev_data_event.h"
#include "device/kx_dev.h"
#include "files/media_file_names.h"
#include "logs/kx_log.h"
#include "logs/log_query.h"
#include "playback/playback_channel.h"
#include "playback/playback_support.h"
#include "playback/timeline/widget_playback_time_ctrl.h"
#include "tree/kx_item_data.h"
#include "tree/kx_tree_model.h"
#include "users/kx_cur_user_right.h"
#include "widgets/model_msg_helper.h"
#include "widgets/widget_video.h"

#include <QDebug>
#include <QFile>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

// Maps serials to living panes, so code that holds only a number can ask whether its pane still
// exists. A serial that was removed yields null.
QHash<quint64, QPointer<Widget_Playback_Video>> &paneRegistry()
{
    static QHash<quint64, QPointer<Widget_Playback_Video>> panes;
    return panes;
}

quint64 nextSerial()
{
    // Counts from 1, so 0 is never a pane's serial.
    static quint64 serial = 0;
    return ++serial;
}

// A pane that plays nothing shows no time: a row of zeros would read as a recording at year 0.
const QString kNoTime;
// The selector names the object, so the border stays off child frames. It works only while
// buildForm() sets the same object name.
const QString kSelectedStyle =
    QStringLiteral("QFrame#Widget_Playback_Video{border:1px solid rgb(255,153,0);}");
const QString kPlainStyle = QStringLiteral("QFrame#Widget_Playback_Video{border:1px solid rgb(0,0,0);}");

}  // namespace

Widget_Playback_Video::Widget_Playback_Video(const AppContext &context, QWidget *parent,
                                             KxIndexObject *holder)
    : QFrame(parent),
      m_context(context),
      m_serial(nextSerial()),
      m_holder(holder),
      m_mouseModes(context.notices(), this, m_video, m_device, m_session, m_channel, m_pressed,
                   [this](bool start) { emit pauseOrStartPreview(start); })
{
    paneRegistry().insert(m_serial, this);
    buildForm();
    m_playedTimer.setInterval(1000);
    connect(&m_playedTimer, &QTimer::timeout, this, &Widget_Playback_Video::updateSyncTime);
    m_relayTimer.setSingleShot(true);
    // The limit may run out when no session is open; then neither a notice nor a stop is due.
    connect(&m_relayTimer, &QTimer::timeout, this, [this] {
        if (!m_session)
            return;
        m_context.notices().showNoticeOf(Text::TheRelayTimeLimitHasEnded);
        stopPlay();
    });
}

// The stream renders into this pane's window: it is stopped (synchronously) before the window goes.
Widget_Playback_Video::~Widget_Playback_Video()
{
    paneRegistry().remove(m_serial);
    // The overlay goes first, while the session and the surface it refers to still exist. A
    // synchronous stream is not stopped here, as the group's owner does that.
    m_mouseModes.clearOverlay();
    if (m_session && m_device && !m_synchronous)
        m_device->stopPlayback(m_session);
    m_session = 0;
    // The overlay window was created without a parent, so Qt does not delete it with the pane.
    delete m_smartRect;
}

Widget_Playback_Video *Widget_Playback_Video::bySerial(quint64 serial)
{
    return paneRegistry().value(serial);
}

// Builds the title bar above the video surface. The labels and the surface made here are used
// without null checks by the rest of the class, so this must run in the constructor.
void Widget_Playback_Video::buildForm()
{
    setObjectName(QStringLiteral("Widget_Playback_Video"));
    resize(400, 269);
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Raised);
    setWindowTitle(tr("Frame"));
    setAcceptDrops(true);
    setMouseTracking(true);
    auto *outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout"));
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    m_titleBar = new QWidget(this);
    m_titleBar->setObjectName(QStringLiteral("titlebar"));
    m_titleBar->setFixedHeight(20);
    auto *title = new QHBoxLayout(m_titleBar);
    title->setObjectName(QStringLiteral("horizontalLayout_2"));
    title->setContentsMargins(0, 0, 0, 0);
    m_windowLabel = new QLabel(QStringLiteral("Window01"), m_titleBar);
    m_windowLabel->setObjectName(QStringLiteral("window"));
    title->addWidget(m_windowLabel);
    title->addItem(new QSpacerItem(233, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    auto *right = new QHBoxLayout;
    right->setObjectName(QStringLiteral("horizontalLayout"));
    right->setContentsMargins(0, 0, 3, 0);
    m_timeLabel = new QLabel(kNoTime, m_titleBar);
    m_timeLabel->setObjectName(QStringLiteral("datetime"));
    right->addWidget(m_timeLabel);
    right->addItem(new QSpacerItem(13, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_speedLabel = new QLabel(m_titleBar);
    m_speedLabel->setObjectName(QStringLiteral("speed"));
    right->addWidget(m_speedLabel);
    title->addLayout(right);
    outer->addWidget(m_titleBar);
    // Style-sheet rules for "datetime" apply to both labels.
    m_speedLabel->setObjectName(QStringLiteral("datetime"));
    m_video = new Widget_Video(this);
    m_video->setObjectName(QStringLiteral("video"));
    // The device draws into a window handle, so the surface needs a native window of its own.
    m_video->setAttribute(Qt::WA_NativeWindow);
    m_video->setMouseTracking(true);
    m_video->installEventFilter(this);
    outer->addWidget(m_video, 1);
    // A top-level overlay window of its own, laid over the surface while smart playback runs.
    m_smartRect = new widget_playback_SmartRect(nullptr);
    m_smartRect->move(0, 0);
    m_smartRect->hide();
    // The cast picks the overload of setSelected() without a parameter. A click on the overlay,
    // which covers the pane, thus selects the pane as a click on the pane would.
    connect(m_smartRect, &widget_playback_SmartRect::systree, this,
            static_cast<void (Widget_Playback_Video::*)()>(&Widget_Playback_Video::setSelected));
    setStyleSheet(kPlainStyle);
}

devBase *Widget_Playback_Video::deviceObject() const
{
    return m_device;
}

DeviceIteminfo *Widget_Playback_Video::deviceItem() const
{
    return m_deviceItem;
}

// The fisheye player's pane never counts as current, so it reports its speed through a signal of
// its own.
bool Widget_Playback_Video::isCurrent() const
{
    return !m_fisheyePane && m_holder && m_holder->currentPane == this;
}

bool Widget_Playback_Video::isSelected() const
{
    return isCurrent();
}

QString Widget_Playback_Video::timeText() const
{
    return m_timeLabel->text();
}

QString Widget_Playback_Video::speedText() const
{
    return m_speedLabel->text();
}

void Widget_Playback_Video::setTimeText(const QString &text)
{
    m_timeLabel->setText(text);
}

// ---- set-up ----------------------------------------------------------------------------------

void Widget_Playback_Video::bindChannel(kxChannelData *channel)
{
    // The former device is disconnected before the pointers change; otherwise its logout would
    // still reach this pane. A null channel or a channel without a device leaves the pane without
    // a device, and startPlay() then does nothing.
    if (m_deviceItem)
        disconnect(m_deviceItem, &DeviceIteminfo::DevLogout, this,
                   &Widget_Playback_Video::stopPlayBackStream);
    m_channel = channel;
    m_deviceItem = deviceOfChannel(channel);
    m_device = m_deviceItem ? m_deviceItem->device() : nullptr;
    if (m_deviceItem)
        connect(m_deviceItem, &DeviceIteminfo::DevLogout, this, &Widget_Playback_Video::stopPlayBackStream,
                Qt::UniqueConnection);
}

// Drops the pointers without stopping anything. A playing pane must go through stopPlay() first,
// which needs m_device to end the stream.
void Widget_Playback_Video::forgetChannel()
{
    if (m_deviceItem)
        disconnect(m_deviceItem, &DeviceIteminfo::DevLogout, this,
                   &Widget_Playback_Video::stopPlayBackStream);
    m_channel = nullptr;
    m_deviceItem = nullptr;
    m_device = nullptr;
}

// Kept as text and sent as it stands by the next startPlay(); a running playback is not affected.
// seekTo() also takes its day from the begin time.
void Widget_Playback_Video::setSearchParams(const QString &begin, const QString &end, const QString &stream,
                                            quint64 recordType)
{
    m_beginTime = begin;
    m_endTime = end;
    m_streamType = stream;
    m_recordType = recordType;
}

// The index counts from 0 and the label from 1, so index 0 is shown as window 1.
void Widget_Playback_Video::setWindowIndex(int index)
{
    m_windowIndex = index;
    m_windowLabel->setText(QStringLiteral("%1 %2").arg(textById(Text::Window)).arg(index + 1));
}

void Widget_Playback_Video::setTimeCtrl(Widget_Playback_TimeCtrl *timeLine)
{
    // The old time line is disconnected first, so a smart jump moves the pointer of one time line
    // only.
    if (m_timeLine)
        disconnect(this, &Widget_Playback_Video::SendChangeSmartRecordPos, m_timeLine,
                   &Widget_Playback_TimeCtrl::SendChangePos);
    m_timeLine = timeLine;
    if (m_timeLine)
        connect(this, &Widget_Playback_Video::SendChangeSmartRecordPos, m_timeLine,
                &Widget_Playback_TimeCtrl::SendChangePos);
}

void Widget_Playback_Video::dropChannelIfEmpty()
{
    if (!m_hasRecords)
        forgetChannel();
}

QString Widget_Playback_Video::streamIndexText() const
{
    // Any other stream text, an empty one included, gives an empty index and not a default stream.
    if (m_streamType == QLatin1String("main stream"))
        return QStringLiteral("0");
    if (m_streamType == QLatin1String("sub stream"))
        return QStringLiteral("1");
    return QString();
}

void Widget_Playback_Video::stopChannelSearches()
{
    if (m_channel)
        m_channel->stopRecordSearch(m_device, 2);
}

// ---- play control ----------------------------------------------------------------------------

void Widget_Playback_Video::startPlay()
{
    // A pane without channel, time line or records is passed over in silence, while a missing
    // right is told to the operator. A pane that already has a session keeps it, so a second call
    // is harmless.
    if (!m_channel || !m_timeLine || m_timeLine->recordCount(m_windowIndex) == 0)
        return;
    if (!pbchannel::may(m_channel, pbchannel::Right::Playback)) {
        pbui::notice(Text::YouDoNotHaveThePlayback);
        return;
    }
    if (m_session)
        return;
    devBase *dev = deviceObject();
    if (!dev)
        return;
    // A negative channel number is sent as 0. The sync flag tells the device whether this stream
    // belongs to a group.
    const QJsonObject request{{"channel", qint64(qMax<qint64>(0, m_channel->m_nChNo))},
                              {"record type", qint64(m_recordType)},
                              {"stream type", m_streamType},
                              {"begin time", m_beginTime},
                              {"end time", m_endTime},
                              {"sync play", m_synchronous}};
    // The request holds only a pointer into this array, so the array must live until
    // startPlayback() has returned.
    const QByteArray json = QJsonDocument(request).toJson(QJsonDocument::Compact);
    StreamRequest r;
    r.receiver = this;
    r.context = this;
    r.json = json.constData();
    r.window = uintptr_t(m_video->winId());
    r.drawCallback = &Widget_Playback_Video::drawOverlay;
    const SessionId session = dev->startPlayback(r);
    // Session 0 means the device refused. All play state is set below this point, so a failed
    // start leaves the pane as it was.
    if (!session) {
        qDebug() << "Widget_Playback_Video::play" << 675 << "play fish Fail";
        return;
    }
    m_session = session;
    {
        const LogChannel l = logChannelOf(m_channel);
        m_context.log().logPlaybackStart(&l);
    }
    m_playing = true;
    m_paused = false;
    // In synchronous playback the page's one tick shows every pane's time at the same moment.
    if (!m_synchronous)
        m_playedTimer.start();
    m_video->setRendering(true);
    qDebug() << "set render:" << true;
    m_timeLine->setPlaying(m_windowIndex, true, m_synchronous);
    m_playState = 2;
    m_mouseModes.syncOverlay();
    // The overlay is a top-level window and does not follow the pane by itself, so it is placed
    // over the surface before it is shown.
    if (m_smartMode) {
        placeSmartRect();
        m_smartRect->show();
        emit SmartPlaySig(true);
    }
    if (isCurrent())
        emit updateVideoSpeed(uint(m_speedCode));
    // Over a relay the playback is limited to 300000 ms, that is five minutes; stopPlay() cancels
    // the timer.
    if (pbchannel::relayLimited(m_deviceItem))
        m_relayTimer.start(300000);
}

void Widget_Playback_Video::stopRendering()
{
    m_video->setRendering(false);
    m_video->update();
    qDebug() << "set render:" << false;
}

// Ends the playback and returns the pane to its idle look, keeping channel and search parameters.
// A call on an idle pane only clears the pending resume, which is how resumeAfterFisheye() knows
// the panes that really played.
void Widget_Playback_Video::stopPlay()
{
    if (!m_playing) {
        m_resumePending = false;
        return;
    }
    m_resumePending = true;
    // Sound, recording and the mouse modes are ended while m_playing and m_session are still set,
    // because closeSound() needs the session and toggleLocalRecord() returns early for a pane that
    // does not play.
    if (m_soundOn)
        closeSound();
    if (m_recording)
        toggleLocalRecord();
    if (m_mouseModes.isZoomMode()) {
        m_mouseModes.toggleDigitalZoom();
    }
    if (m_mouseModes.isAreaCaptureMode())
        m_mouseModes.toggleAreaCapture();
    m_playing = false;
    m_paused = false;
    m_mouseModes.setFisheyeMouse(false);
    m_speedCode = m_slowerStep = m_fasterStep = pbpage::kSpeedNormal;
    m_playState = 0;
    m_relayTimer.stop();
    // The draw callback must not name the session once it is stopped.
    m_mouseModes.forgetOverlaySession();
    stopRendering();
    // In synchronous mode the owner of the group stops the streams, so the pane only clears its
    // own state.
    if (m_device && !m_synchronous)
        m_device->stopPlayback(m_session);
    if (m_device && m_channel) {
        const LogChannel l = logChannelOf(m_channel);
        m_context.log().logPlaybackStop(&l);
    }
    m_playedTimer.stop();
    m_session = 0;
    m_speedLabel->clear();
    setTimeText(kNoTime);
    if (m_timeLine) {
        m_timeLine->setPlaying(m_windowIndex, false, m_synchronous);
        // The pointer is read before the next line sets it to 0:00:00; the stored time is where
        // resumeAfterFisheye() continues.
        m_resumeTime = m_timeLine->pointerTime(m_windowIndex);
        m_timeLine->setPointerTime(m_windowIndex, 0, 0, 0, m_synchronous);
    }
    m_smartRect->hide();
    emit SmartPlaySig(false);
    if (m_fisheyePane)
        emit updateFisheyeWidgetSpeed(pbpage::kSpeedNormal);
    else if (isCurrent())
        emit updateVideoSpeed(pbpage::kSpeedNormal);
}

// Stops a pane whose synchronous group did not start. stopPlay() leaves a synchronous stream
// running at the device and zeroes m_session, so the session and device are remembered first and
// the stream is stopped here.
void Widget_Playback_Video::stopAfterGroupRefused()
{
    const SessionId own = m_session;
    devBase *device = m_device;
    stopPlay();
    if (own && device && m_synchronous)
        device->stopPlayback(own);
}

// The single way for play mode words to reach the device. It gives -1 without a device or session,
// otherwise the device's own result, and callers change their state only after looking at it.
int Widget_Playback_Video::sendWord(const char *word)
{
    devBase *dev = deviceObject();
    if (!dev || !m_session)
        return -1;
    return dev->playControl(m_session, pbpage::playModeJson(word).constData());
}

void Widget_Playback_Video::pausePlay(const QString &word)
{
    if (!m_playing || !m_channel || !m_device)
        return;
    const QByteArray w = word.toLatin1();
    if (sendWord(w.constData()) < 0)
        return;
    // The word "normal" ends a pause; any other word counts as one. A refused word returned above
    // and leaves the state untouched.
    if (word == QLatin1String("normal")) {
        m_paused = false;
    } else {
        m_paused = true;
        m_playState = 1;
    }
}

int Widget_Playback_Video::normalPlay()
{
    if (!m_playing || !m_device)
        return -1;
    // Makes the next playFaster() or playSlower() begin at its first step and not continue from
    // the step reached earlier.
    m_fromNormal = true;
    const int result = sendWord("normal");
    if (result == 0) {
        m_playState = 2;
        m_paused = false;
        m_speedLabel->clear();
    }
    return result;
}

int Widget_Playback_Video::sendStep(int code)
{
    // Slow codes run from 1 to kFastestSlowCode and fast ones from kFirstFastCode to 9. A code in
    // neither range gives -1 and nothing is sent.
    const bool fast = code >= pbpage::kFirstFastCode && code <= 9;
    const bool slow = code >= 1 && code <= pbpage::kFastestSlowCode;
    if (!fast && !slow)
        return -1;
    const int result = sendWord(pbpage::speedWord(code));
    if (result == 0) {
        m_speedLabel->setText(pbpage::speedLabel(code));
        m_playState = 1;
        m_paused = false;
    }
    return result;
}

// Moves one step up the fast speeds. After normalPlay() the first call picks kFirstFastCode, each
// further call adds one up to 9, and the call after 9 starts again at kFirstFastCode.
int Widget_Playback_Video::playFaster()
{
    if (!m_playing || !m_channel)
        return -1;
    if (m_singleFrame) {
        m_singleFrame = false;
        m_fasterStep = pbpage::kSpeedNormal;
    }
    // Taken after the single-frame reset, so a refused step falls back to normal speed and not to
    // the step used before single frames.
    const int previous = m_fasterStep;
    if (m_fromNormal) {
        m_fromNormal = false;
        m_fasterStep = pbpage::kFirstFastCode;
    } else {
        m_fasterStep = m_fasterStep < 9 && m_fasterStep >= pbpage::kSpeedNormal ? m_fasterStep + 1
                                                                                : pbpage::kFirstFastCode;
    }
    // The two directions exclude each other: a later playSlower() counts from normal speed again.
    m_slowerStep = pbpage::kSpeedNormal;
    const int result = sendStep(m_fasterStep);
    if (result < 0)
        m_fasterStep = previous;
    return result;
}

// The mirror of playFaster(): codes fall by one down to 1, the slowest, and the next call wraps to
// kFastestSlowCode. A refused step restores the previous one.
int Widget_Playback_Video::playSlower()
{
    if (!m_playing || !m_channel)
        return -1;
    if (m_singleFrame) {
        m_singleFrame = false;
        m_slowerStep = pbpage::kSpeedNormal;
    }
    const int previous = m_slowerStep;
    if (m_fromNormal) {
        m_fromNormal = false;
        m_slowerStep = pbpage::kFastestSlowCode;
    } else {
        m_slowerStep = m_slowerStep > 1 && m_slowerStep <= pbpage::kSpeedNormal ? m_slowerStep - 1
                                                                                : pbpage::kFastestSlowCode;
    }
    m_fasterStep = pbpage::kSpeedNormal;
    const int result = sendStep(m_slowerStep);
    if (result < 0)
        m_slowerStep = previous;
    return result;
}

// A pane that is neither the fisheye player's nor the current one stays silent, so the control bar
// keeps showing the current pane's speed.
void Widget_Playback_Video::reportSpeed(int code)
{
    if (m_fisheyePane)
        emit updateFisheyeWidgetSpeed(uchar(code));
    else if (isCurrent())
        emit updateVideoSpeed(uint(code));
}

// Sets a speed by its code instead of stepping. Codes outside 1 to kSpeedSingleFrame are ignored,
// and the label, the stored code and the signal change only once the device has accepted the word.
void Widget_Playback_Video::setPlaySpeed(int code)
{
    if (!m_playing || !m_channel || code < 1 || code > pbpage::kSpeedSingleFrame)
        return;
    const int result = sendWord(pbpage::speedWord(code));
    if (result < 0)
        return;
    m_speedCode = code;
    m_speedLabel->setText(pbpage::speedLabel(code));
    m_playState = 1;
    m_paused = false;
    m_singleFrame = false;
    reportSpeed(code);
}

int Widget_Playback_Video::playSingleFrame()
{
    if (!m_channel || !m_device || !m_session)
        return -1;
    // Normal play is requested before the frame step. Its result is not looked at; the second word
    // alone decides whether the call succeeded.
    sendWord("normal");
    const int result = sendWord("single frame");
    if (result != 0)
        return result;
    m_speedLabel->setText(QStringLiteral(">>>"));
    m_playState = 1;
    if (m_fisheyePane) {
        emit updateFisheyeWidgetSpeed(pbpage::kSpeedSingleFrame);
    } else if (isCurrent() && !m_singleFrame) {
        m_singleFrame = true;
        emit updateVideoSpeed(pbpage::kSpeedSingleFrame);
    }
    return result;
}

// Each successful call moves on to the next reverse speed and wraps to step 0 after the last of
// kReverseSteps. The label shows the step just sent, and a refused one is tried again by the next
// call.
int Widget_Playback_Video::playReverse()
{
    if (!m_session || !m_channel || !m_deviceItem)
        return -1;
    KXDevParamWrap *caps = m_deviceItem->capabilities();
    if (!caps || !caps->controlBit2Bit1()) {
        pbui::notice(Text::ThisFunctionIsNotOfferedFor);
        return -1;
    }
    if (!m_device)
        return -1;
    const int step = m_reverseStep;
    const int result = sendWord(pbpage::reverseWord(step));
    if (result == 0) {
        m_reverseStep = (step + 1) % pbpage::kReverseSteps;
        m_speedLabel->setText(pbpage::reverseLabel(step));
        m_playState = 1;
    }
    return result;
}

void Widget_Playback_Video::seekTo(const QTime &time)
{
    // A time without a recording is ignored, so the pointer and the picture stay where they are.
    if (!m_timeLine || !m_timeLine->hasRecordAt(m_windowIndex, time))
        return;
    if (!m_playing)
        startPlay();
    devBase *dev = deviceObject();
    // startPlay() above can fail or be refused, so the session is tested only after it.
    if (!dev || !m_session)
        return;
    // The time line gives only a time of day; the device wants date and time, and the date is that
    // of the search's begin time.
    const QDate day = pbpage::dateTimeFromText(m_beginTime).date();
    const QByteArray text = pbpage::dateTimeText(QDateTime(day, time)).toLatin1();
    dev->seekByTime(m_session, text.constData());
    if (m_timeLine)
        m_timeLine->setPointerTime(m_windowIndex, time.hour(), time.minute(), time.second(), false);
}

// Restarts a pane that stopPlay() interrupted while it played, then seeks to the stored position.
// Without a valid position it plays from the beginning of its search range.
void Widget_Playback_Video::resumeAfterFisheye()
{
    if (!m_device || !m_resumePending)
        return;
    startPlay();
    if (m_resumeTime.isValid())
        seekTo(m_resumeTime);
}

void Widget_Playback_Video::openSound()
{
    if (!m_channel || !m_session || !m_device)
        return;
    // The flag and the signal follow the device: if it does not answer 0, the sound keeps its
    // former state here too.
    if (m_device->setSound(m_session, 1) == 0) {
        m_soundOn = true;
        emit updateVideoSound(true);
    }
}

void Widget_Playback_Video::closeSound()
{
    if (!m_channel || !m_session || !m_device)
        return;
    if (m_device->setSound(m_session, 0) == 0) {
        m_soundOn = false;
        emit updateVideoSound(false);
    }
}

void Widget_Playback_Video::setVolume(int volume)
{
    if (m_channel && m_session && m_device)
        m_device->setVolume(m_session, volume);
}

void Widget_Playback_Video::setFishEyeMode(int mode)
{
    if (m_playing && m_device)
        m_device->setFishEyeMode(m_session, mode);
}

// The right is checked here, whoever asks (menu, control bar or key), not only by the buttons that
// offer the action. A failed stop keeps what was written: it is still the operator's recording.
void Widget_Playback_Video::toggleLocalRecord()
{
    if (!m_channel || !m_playing || !m_device || !m_session)
        return;
    if (m_recording) {
        const int result = m_device->stopLocalRecord(m_session);
        // The recording counts as ended even when the stop failed, so the next call starts a new
        // one and does not try to stop again.
        m_recording = false;
        if (result == -1) {
            qWarning() << "stop local record failed, file kept:" << m_recordFile;
            pbui::notice(Text::TheRecordingCouldNotBeStopped);
        } else {
            m_context.notices().showTypedMessage(m_recordFile, 2, true, false, 3000, true);
        }
        emit updateVideoRecord(false);
        return;
    }
    if (!pbchannel::may(m_channel, pbchannel::Right::Record)) {
        pbui::notice(Text::YouDoNotHavePermissionFor);
        emit updateVideoRecord(false);
        return;
    }
    // The file is named after the recording's time as shown in the title bar, with the current
    // time as a stand-by when none is shown yet.
    QDateTime shown = pbpage::dateTimeFromText(timeText());
    if (!shown.isValid())
        shown = QDateTime::currentDateTime();
    m_recordFile =
        recordFileName(shown, pbchannel::mediaChannel(m_channel), MediaKind::PlaybackRecord, false);
    // The cover picture shares the file's name: clip.avi gives clip.png, and a name without a dot
    // just gets the ending added.
    const int dot = m_recordFile.lastIndexOf(QLatin1Char('.'));
    m_coverPicture = (dot < 0 ? m_recordFile : m_recordFile.left(dot)) + QStringLiteral(".png");
    const QJsonObject request{{"file name", m_recordFile},
                              {"picture name", m_coverPicture},
                              {"max single file size", maxRecordFileSizeMB()}};
    const QByteArray json = QJsonDocument(request).toJson(QJsonDocument::Indented);
    // An empty name counts as a failed start, and the device is not asked at all.
    if (m_recordFile.isEmpty() || m_device->startLocalRecord(m_session, json.constData()) == -1) {
        m_recording = false;
        pbui::notice(Text::RecordingCouldNotBeStarted);
    } else {
        m_recording = true;
        pbui::notice(Text::RecordingStarted);
    }
    // Sent after success and failure alike, so listeners end up with the true recording state.
    emit updateVideoRecord(m_recording);
}

void Widget_Playback_Video::captureSnapshot()
{
    if (!m_channel || !m_playing || !m_device)
        return;
    if (!pbchannel::may(m_channel, pbchannel::Right::Capture)) {
        pbui::notice(Text::YouDoNotHavePermissionFor);
        return;
    }
    // As with a recording, the picture carries the time of the scene shown and falls back to the
    // current time.
    QDateTime shown = pbpage::dateTimeFromText(timeText());
    if (!shown.isValid())
        shown = QDateTime::currentDateTime();
    const QString path =
        captureFileName(shown, pbchannel::mediaChannel(m_channel), MediaKind::PlaybackCapture, false);
    const QByteArray json =
        QJsonDocument(QJsonObject{{"picture name", path}}).toJson(QJsonDocument::Indented);
    if (path.isEmpty() || m_device->capturePicture(m_session, json.constData()) == -1) {
        // A failed capture may have left a partial file, which must not pass for a snapshot.
        if (!path.isEmpty())
            QFile::remove(path);
        pbui::notice(Text::TheSnapshotCouldNotBeSaved_851);
        return;
    }
    m_context.notices().showTypedMessage(path, 1, true, false, 3000, true);
}

// A smart search needs found recordings and an open session. The records are checked first, so the
// operator is told the earlier missing step: search, then play.
bool Widget_Playback_Video::checkSmartSearch()
{
    if (m_timeLine && m_timeLine->recordCount(m_windowIndex) > 0) {
        if (m_session)
            return true;
        pbui::notice(Text::PlayTheRecordingFirst);
        return false;
    }
    pbui::notice(Text::SearchForRecordingsFirst);
    return false;
}

// ---- slots -----------------------------------------------------------------------------------

void Widget_Playback_Video::setSelected(bool bSelect)
{
    if (isCurrent())
        emit updateVideoSpeed(uint(m_singleFrame ? pbpage::kSpeedSingleFrame : m_speedCode));
    // The fisheye player's pane and a pane without a holder take no part in the selection.
    if (m_fisheyePane || !m_holder)
        return;
    // Only the current pane may be heard or carry the coloured border, so the pane that held the
    // selection loses both before the holder's pointer changes.
    if (Widget_Playback_Video *current = m_holder->currentPane) {
        current->setStyleSheet(kPlainStyle);
        if (current->m_soundOn)
            current->closeSound();
    }
    if (bSelect) {
        setStyleSheet(kSelectedStyle);
        m_holder->currentPane = this;
        emit curIndexChanged(m_windowIndex);
        emit updateVideoSpeed(uint(m_speedCode));
    } else {
        m_holder->currentPane = nullptr;
    }
}

// Shows the group's speed on this pane. It touches the label only; the pane's own speed codes stay
// as they are.
void Widget_Playback_Video::setSyncPlaySpeed(const QString &label)
{
    if (m_playing)
        m_speedLabel->setText(label);
}

void Widget_Playback_Video::stopPlayBackStream(qulonglong devID, int chNo)
{
    // A logout arrives with a device and a channel number, where -1 stands for all channels of the
    // device. Anything that does not concern this pane's channel is ignored.
    if (!m_channel || !m_deviceItem || quint64(m_deviceItem->ID) != devID)
        return;
    if (chNo != -1 && chNo != m_channel->m_nChNo)
        return;
    m_playedTimer.stop();
    // The stream is stopped and the search ended while channel and device are still known;
    // forgetChannel() clears both.
    stopPlay();
    kxChannelData *channel = m_channel;
    channel->stopRecordSearch(m_device, 2);
    forgetChannel();
    // Only the page with the device tree has a selection to correct; device login works without
    // it.
    if (deviceLoginMode() == 0) {
        if (kxTreeModel *model = m_context.tree())
            model->removeFromPlaybackSelection(devID, chNo);
    }
    if (m_timeLine) {
        m_hasRecords = false;
        m_timeLine->clearRow(m_windowIndex);
    }
    emit updatePbPlayState();
}

void Widget_Playback_Video::customEvent(QEvent *event)
{
    // Device messages reach the pane as custom events. Other event types, events without data and
    // text that is not a JSON object with content are dropped.
    if (int(event->type()) != DevRequestType::Playback)
        return;
    auto *e = static_cast<QDevDataEvent *>(event);
    if (!e->data)
        return;
    // The length is passed on, so the text need not end with a zero byte.
    const QJsonObject o = QJsonDocument::fromJson(QByteArray(e->data, e->length)).object();
    if (o.isEmpty())
        return;
    handleStatus(o.value("status").toString());
}

void Widget_Playback_Video::handleStatus(const QString &status)
{
    // Compared in lower case, so the device's spelling of capitals does not matter. A status not
    // listed here has no effect.
    const QString s = status.toLower();
    if (s == QLatin1String("not enough bandwidth")) {
        stopPlay();
        pbui::notice(Text::NotEnoughBandwidthPlaybackStopped);
    } else if (s == QLatin1String("file play end")) {
        // In synchronous mode one pane's end must not tear it out of the group, so nothing is
        // stopped here.
        if (!m_synchronous) {
            stopPlay();
            emit otherClientPbNow();
        }
    } else if (s == QLatin1String("device playback") || s == QLatin1String("create decoder failed")) {
        pbui::notice(s == QLatin1String("device playback") ? Text::TheDeviceIsPlayingBackThis
                                                           : Text::TheVideoCouldNotBeDecoded);
        if (!m_synchronous) {
            stopPlay();
            emit otherClientPbNow();
        }
    } else if (s == QLatin1String("normal frame") || s == QLatin1String("fisheye frame")) {
        // Only the fisheye player's pane follows the kind of frame, and only its changes. The
        // signal is sent when fisheye frames follow normal ones; the opposite change is just
        // remembered.
        if (!m_fisheyePane || s == m_lastFrameKind)
            return;
        if (s == QLatin1String("fisheye frame") && m_lastFrameKind == QLatin1String("normal frame"))
            emit fisheyeModeFrameChanged();
        m_lastFrameKind = s;
    }
}

// Asks the device for the played time and passes it to the title bar and the time line. If the
// device gives no time, the last one stays visible.
void Widget_Playback_Video::updateSyncTime()
{
    if (!m_playing)
        return;
    devBase *dev = deviceObject();
    char buffer[64] = {};
    if (!dev || dev->getPlayedTimeText(m_session, buffer, int(sizeof buffer)) < 0)
        return;
    // Guarantees an end for the text even if the device filled all 64 bytes.
    buffer[sizeof buffer - 1] = 0;
    const QString text = QString::fromUtf8(buffer);
    setTimeText(text);
    QDateTime shown = pbpage::dateTimeFromText(text);
    if (!shown.isValid())
        return;
    QTime target;
    bool jump = false;
    // For rows of this record type the played time may be replaced by a target taken from the
    // row's records. The label and the pointer then show the target at once, without waiting for
    // the next tick.
    if (m_timeLine && m_timeLine->rowRecordType(m_windowIndex) == 0x80000) {
        if (const PlaybackRecordList *records = m_timeLine->rowRecords(m_windowIndex))
            jump = pbpage::smartJumpTarget(*records, shown.time(), &target);
    }
    if (jump)
        shown.setTime(target);
    // Writes the time in a fixed width, so 7:04:09 reads 07:04:09 and the label does not change
    // its length.
    setTimeText(QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", shown.date().year(), shown.date().month(),
                                  shown.date().day(), shown.time().hour(), shown.time().minute(),
                                  shown.time().second()));
    // In synchronous mode the page's own tick moves the pointers, so a single pane leaves them
    // alone and sends no jump.
    if (m_timeLine && !m_synchronous) {
        m_timeLine->setPointerTime(m_windowIndex, shown.time().hour(), shown.time().minute(),
                                   shown.time().second(), false);
        if (jump)
            emit SendChangeSmartRecordPos(target, m_windowIndex);
    }
}
