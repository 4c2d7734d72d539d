#include "localplayback/local_playback_video.h"

#include "app/language_text_table.h"
#include "app/model_app_config.h"
#include "app/resource_path.h"
#include "device/dev_local_playback.h"
#include "device/device_iteminfo.h"
#include "device/events/kx_result_event.h"
#include "device/events/q_dev_data_event.h"
#include "device/sound_off_notice.h"
#include "device/vendor_switch.h"
#include "files/media_file_names.h"
#include "logs/kx_log.h"
#include "playback/playback_channel.h"
#include "tree/kx_item_data.h"
#include "tree/tree_drag.h"
#include "widgets/ss_tool_button.h"

#include <QApplication>
#include <QCursor>
#include <QDebug>
#include <QDrag>
#include <QFile>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

const char Widget_LocalPlayback_Video::kDragMime[] = "plaback-video-drag";

namespace {

constexpr int kBarHeight = 26;
// A zoom rectangle narrower or lower than this is a click, not an area.
constexpr int kZoomFloor = 10;
// How often a shown bar checks that the cursor is still over its pane.
constexpr int kHoverCheckMs = 500;
constexpr int kTitleHeight = 20;
// A pane that plays nothing shows no time.
const char kNoTime[] = "";
const char kTimeFormat[] = "yyyy-MM-dd hh:mm:ss";

// The operation text the device layer's players take for a play mode.
const char *operationOfMode(int mode)
{
    switch (mode) {
        case KXPLAY_MODE_PAUSE:
            return "pause";
        case KXPLAY_MODE_SINGLE_FRAME:
            return "single frame";
        case KXPLAY_MODE_SLOW16:
            return "16 times slower";
        case KXPLAY_MODE_SLOW8:
            return "8 times slower";
        case KXPLAY_MODE_SLOW4:
            return "4 times slower";
        case KXPLAY_MODE_SLOW2:
            return "2 times slower";
        case KXPLAY_MODE_FAST2:
            return "2 times faster";
        case KXPLAY_MODE_FAST4:
            return "4 times faster";
        case KXPLAY_MODE_FAST8:
            return "8 times faster";
        case KXPLAY_MODE_FAST16:
            return "16 times faster";
        default:
            return "normal";
    }
}

qint64 toUs(const QDateTime &time)
{
    return time.isValid() ? time.toMSecsSinceEpoch() * 1000 : 0;
}

}  // namespace

Widget_LocalPlayback_Video::Widget_LocalPlayback_Video(int windowIndex, KXLog *log, QWidget *parent)
    : QFrame(parent), m_windowIndex(windowIndex), m_log(log), m_files(makeRecordFileList())
{
    setObjectName(QStringLiteral("Widget_LocalPlayback_Video"));
    setAcceptDrops(true);
    setMinimumSize(80, 60);
    setAutoFillBackground(false);
    m_bar = new QWidget(this);
    m_bar->setObjectName(QStringLiteral("Widget_LocalPlayback_Controlbar"));
    m_bar->setAutoFillBackground(true);
    QPalette palette = m_bar->palette();
    palette.setColor(QPalette::Window, QColor(30, 33, 38, 220));
    palette.setColor(QPalette::ButtonText, Qt::white);
    m_bar->setPalette(palette);
    auto *layout = new QHBoxLayout(m_bar);
    layout->setContentsMargins(4, 1, 4, 1);
    layout->setSpacing(4);
    layout->addStretch(1);
    const auto button = [this, layout](const QString &text, const QString &name, const char *sprite,
                                       int states) {
        auto *b = new SSToolButton(m_bar);
        b->setObjectName(name);
        b->setToolTip(text);
        b->setIconSize(QSize(24, 24));
        b->setFixedSize(26, 24);
        b->setSpriteStyle(pngResourcePath(QString::fromLatin1(sprite)), 3, 32, states, 0);
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(b);
        return b;
    };
    m_captureButton =
        button(textById(Text::Capture), QStringLiteral("m_pBtnCapture"), "preview/CtrBar_snap", 6);
    m_recordButton =
        button(textById(Text::Record), QStringLiteral("m_pBtnRecord"), "playback/Controlbar_record", 6);
    m_zoomButton =
        button(textById(Text::DigitalZoom), QStringLiteral("m_pBtnZoom"), "preview/CtrBar_zoom", 7);
    m_zoomButton->setCheckable(true);
    m_closeButton =
        button(textById(Text::Close), QStringLiteral("m_pBtnClose"), "playback/Controlbar_stop", 6);
    m_bar->hide();
    // The title bar: the pane's number, the time it plays and its speed.
    m_titleBar = new QWidget(this);
    m_titleBar->setObjectName(QStringLiteral("titlebar"));
    m_titleBar->setAutoFillBackground(true);
    QPalette titlePalette = m_titleBar->palette();
    titlePalette.setColor(QPalette::Window, QColor(30, 33, 38));
    titlePalette.setColor(QPalette::WindowText, QColor(225, 228, 232));
    m_titleBar->setPalette(titlePalette);
    // Light text on the dark bar whatever the skin's label colours are.
    m_titleBar->setStyleSheet(QStringLiteral("QLabel{color:rgb(225,228,232);background:transparent;}"));
    auto *titleLayout = new QHBoxLayout(m_titleBar);
    titleLayout->setObjectName(QStringLiteral("horizontalLayout"));
    titleLayout->setSpacing(2);
    titleLayout->setContentsMargins(1, 1, 1, 1);
    m_windowLabel = new QLabel(m_titleBar);
    m_windowLabel->setObjectName(QStringLiteral("window"));
    m_windowLabel->setMinimumSize(0, 0);
    setWindowIndex(windowIndex);
    m_timeLabel = new QLabel(QString::fromLatin1(kNoTime), m_titleBar);
    m_timeLabel->setObjectName(QStringLiteral("datetime"));
    // An idle pane shows no time but keeps the room of one: a time shown later is never cut.
    m_timeLabel->ensurePolished();
    m_timeLabel->setMinimumWidth(
        m_timeLabel->fontMetrics().horizontalAdvance(QStringLiteral("0000-00-00 00:00:00")) + 4);
    m_speedTitle = new QLabel(m_titleBar);
    m_speedTitle->setObjectName(QStringLiteral("speed"));
    m_speedTitle->hide();
    // The speed takes the look of the time beside it.
    m_speedTitle->setObjectName(QStringLiteral("datetime"));
    titleLayout->addWidget(m_windowLabel);
    titleLayout->addStretch(1);
    titleLayout->addWidget(m_timeLabel);
    titleLayout->addStretch(1);
    titleLayout->addWidget(m_speedTitle);
    // The picture's own window below the title bar, inside the border; the mouse goes to the pane.
    m_video = new QWidget(this);
    m_video->setObjectName(QStringLiteral("video"));
    m_video->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_video->installEventFilter(this);
    m_video->lower();
    m_tickTimer = new QTimer(this);
    m_tickTimer->setInterval(1000);
    connect(m_tickTimer, &QTimer::timeout, this, &Widget_LocalPlayback_Video::showPlayedTime);
    m_hoverTimer = new QTimer(this);
    m_hoverTimer->setInterval(kHoverCheckMs);
    connect(m_hoverTimer, &QTimer::timeout, this, &Widget_LocalPlayback_Video::updateHover);
    updateBarButtons();
    placeBar();
    connect(m_captureButton, &QToolButton::clicked, this, [this] {
        emit selectedRequest(m_windowIndex);
        capture();
    });
    connect(m_recordButton, &QToolButton::clicked, this, [this] {
        emit selectedRequest(m_windowIndex);
        toggleLocalRecord();
    });
    connect(m_zoomButton, &QToolButton::toggled, this, &Widget_LocalPlayback_Video::setZoomMode);
    connect(m_closeButton, &QToolButton::clicked, this, [this] {
        clear();
        emit fileEnded(m_windowIndex);
    });
}

void Widget_LocalPlayback_Video::setWindowIndex(int windowIndex)
{
    m_windowIndex = windowIndex;
    m_windowLabel->setText(QStringLiteral("%1 %2").arg(textById(Text::Window)).arg(windowIndex + 1));
}

QString Widget_LocalPlayback_Video::title() const
{
    return m_windowLabel->text();
}

Widget_LocalPlayback_Video::~Widget_LocalPlayback_Video()
{
    stop();
}

void Widget_LocalPlayback_Video::setChannel(kxChannelData *channel, const QDateTime &begin,
                                            const QDateTime &end)
{
    stop();
    if (m_deviceItem)
        disconnect(m_deviceItem, &DeviceIteminfo::DevLogout, this,
                   &Widget_LocalPlayback_Video::onDeviceLogout);
    m_channel = channel;
    m_channelId = channel ? channel->m_nId : 0;
    m_channelName = channel ? channel->name() : QString();
    watchDevice(channel);
    m_begin = begin;
    m_end = end;
    m_files = makeRecordFileList();
    update();
}

int Widget_LocalPlayback_Video::prepareFiles()
{
    RecordFileList &rows = *m_files;
    // Files without a span (written when the client stopped unexpectedly and not yet repaired) cannot
    // be placed on the time line.
    for (int i = rows.size() - 1; i >= 0; --i) {
        const KXLocalRecordFileInfo *row = rows.at(i);
        if (!row->complete || row->EndTime < m_begin || row->StartTime > m_end)
            delete rows.takeAt(i);
    }
    std::sort(rows.begin(), rows.end(), [](const KXLocalRecordFileInfo *a, const KXLocalRecordFileInfo *b) {
        return a->StartTime < b->StartTime;
    });
    update();
    return rows.size();
}

QList<QPair<QDateTime, QDateTime>> Widget_LocalPlayback_Video::spans() const
{
    QList<QPair<QDateTime, QDateTime>> out;
    for (const KXLocalRecordFileInfo *row : qAsConst(*m_files))
        out << qMakePair(row->StartTime, row->EndTime);
    return out;
}

void Widget_LocalPlayback_Video::watchDevice(kxChannelData *channel)
{
    if (m_deviceItem)
        disconnect(m_deviceItem, &DeviceIteminfo::DevLogout, this,
                   &Widget_LocalPlayback_Video::onDeviceLogout);
    m_deviceItem = channel ? deviceOfChannel(channel) : nullptr;
    m_deviceKind = m_deviceItem ? m_deviceItem->FactoryType : DeviceKind::Own;
    if (m_deviceItem)
        connect(m_deviceItem, &DeviceIteminfo::DevLogout, this, &Widget_LocalPlayback_Video::onDeviceLogout,
                Qt::UniqueConnection);
}

void Widget_LocalPlayback_Video::clear()
{
    setChannel(nullptr, QDateTime(), QDateTime());
}

bool Widget_LocalPlayback_Video::open(bool startNow)
{
    stop();
    if (m_files->isEmpty())
        return false;
    // The right is checked where playing starts, whoever asks (files found under an earlier user
    // stay in the pane but do not play for a user without the right).
    if (!mayPlay()) {
        emit notice(Text::YouDoNotHavePermissionFor);
        return false;
    }
    if (playsByDevice())
        return openByDevice();
    std::vector<KXPlayFileEntry> entries(size_t(m_files->size()));
    for (int i = 0; i < m_files->size(); ++i) {
        KXPlayFileEntry &entry = entries[size_t(i)];
        std::memset(&entry, 0, sizeof entry);
        const QByteArray path = m_files->at(i)->filePath.toUtf8();
        std::strncpy(entry.path, path.constData(), sizeof entry.path - 1);
    }
    KXPlayFileList list;
    std::memset(&list, 0, sizeof list);
    list.entries = entries.data();
    list.count = int(entries.size());
    KXPlayHandle player = KXPlayCreatePlayInstance(KXPLAY_KIND_FILE);
    if (!player)
        return false;
    if (KXPlayNewOpenPlayFileListExV1(player, &list) != KXPLAY_OK) {
        KXPlayDestroyPlayInstance(player);
        return false;
    }
    ++m_playback;
    KXPlaySetCallbackMessageEx(player, &Widget_LocalPlayback_Video::playerMessage, this);
    KXPlaySetPlayWnd(player, KXPlayWindowId(m_video->winId()));
    KXPlayRegisterSdkwrapperDrawCallback(player, &Widget_LocalPlayback_Video::drawOverPicture, this);
    // The combination is set before the first picture, which then comes dewarped.
    if (m_fisheyeMode != 0)
        KXPlaySetFisheyeMode(player, m_fisheyeMode, 0);
    m_player = player;
    if (startNow && KXPlayStartPlay(player) != KXPLAY_OK) {
        resetPlayState();
        stop();
        return false;
    }
    startedPlaying();
    return true;
}

bool Widget_LocalPlayback_Video::openAt(const QDateTime &time)
{
    if (!open(true))
        return false;
    seekPlayer(time);
    return true;
}

bool Widget_LocalPlayback_Video::playsByDevice() const
{
    return m_deviceKind == DeviceKind::Hikvision || m_deviceKind == DeviceKind::Dahua;
}

bool Widget_LocalPlayback_Video::canDewarp() const
{
    return !playsByDevice() || vendorCapabilities(m_deviceKind).fisheye;
}

bool Widget_LocalPlayback_Video::openByDevice()
{
    // The files of these channels were written by their maker's library; its player plays them, file
    // after file, and reports their end as a status.
    QJsonArray list;
    for (const KXLocalRecordFileInfo *row : qAsConst(*m_files)) {
        QJsonObject entry;
        entry.insert(QStringLiteral("path"), row->filePath);
        entry.insert(QStringLiteral("begin time"), double(dateTimeToMicroseconds(row->StartTime)));
        entry.insert(QStringLiteral("end time"), double(dateTimeToMicroseconds(row->EndTime)));
        list.append(entry);
    }
    QJsonObject request;
    request.insert(QStringLiteral("file list"), list);
    request.insert(QStringLiteral("sync play"), false);
    const QByteArray json = QJsonDocument(request).toJson(QJsonDocument::Compact);
    LocalPlaybackRequest r;
    r.receiver = this;
    r.context = this;
    r.json = json.constData();
    r.window = uintptr_t(m_video->winId());
    m_session = createLocalPlayback(m_deviceKind, KxEventType::LocalFilePlayback, r);
    if (!m_session)
        return false;
    if (m_fisheyeMode != 0)
        localPlaySetFishEyeMode(m_deviceKind, m_session, m_fisheyeMode);
    startedPlaying();
    return true;
}

void Widget_LocalPlayback_Video::resetPlayState()
{
    m_paused = false;
    m_speedMode = KXPLAY_MODE_NORMAL;
    m_playState = 2;
    m_fastLevel = 5;
    m_slowLevel = 5;
    m_frameStepped = false;
    m_speedLabel.clear();
}

void Widget_LocalPlayback_Video::startedPlaying()
{
    resetPlayState();
    updateBarButtons();
    if (m_channel) {
        const LogChannel logged = logChannelOf(m_channel);
        if (m_log)
            m_log->logLocalPlaybackStart(&logged);
    }
    m_loggedStart = m_channel != nullptr;
    m_lastSeek = QDateTime();
    m_tickTimer->start();
    showPlayedTime();
    updateHover();
    update();
}

void Widget_LocalPlayback_Video::takeOver(const Widget_LocalPlayback_Video *from, const QDateTime &time)
{
    stop();
    m_channel = from->m_channel;
    m_channelId = from->m_channelId;
    m_channelName = from->m_channelName;
    m_begin = from->m_begin;
    m_end = from->m_end;
    // The list is shared: neither pane changes it while it plays.
    m_files = from->m_files;
    // The window's pane stops too when the channel's device logs out.
    watchDevice(m_channel);
    openAt(time);
    update();
}

void Widget_LocalPlayback_Video::setOwnBar(bool on)
{
    m_ownBar = on;
    placeBar();
}

void Widget_LocalPlayback_Video::setFisheyeMode(int mode)
{
    m_fisheyeMode = mode;
    if (m_player)
        KXPlaySetFisheyeMode(m_player, mode, 0);
    else if (m_session)
        localPlaySetFishEyeMode(m_deviceKind, m_session, mode);
}

bool Widget_LocalPlayback_Video::fisheyeControl(int code, const QPoint &pos, float delta)
{
    if (!m_fisheyeMouse)
        return false;
    if (m_session) {
        sessionFisheyeMouse(code, pos, delta);
        return true;
    }
    if (!m_player)
        return true;
    KXPlayFisheyeControl control;
    std::memset(&control, 0, sizeof control);
    control.isMouseEvent = 1;
    control.code = code;
    const QPoint at = pos - m_video->pos();
    control.value1 = float(at.x()) / float(qMax(1, m_video->width()));
    control.value2 = float(at.y()) / float(qMax(1, m_video->height()));
    control.value3 = delta;
    KXPlayFishControl(m_player, &control);
    return true;
}

void Widget_LocalPlayback_Video::sessionFisheyeMouse(int code, const QPoint &pos, float delta)
{
    // The device layer's players take the mouse as a message with the point as fractions of the
    // picture.
    static const char *const kFlags[] = {
        "mouse move",       "mouse wheel",           "mouse lbutton down",
        "mouse lbutton up", "mouse lbutton dbclick", "mouse rbutton dbclick"};
    if (code < 0 || code > 5)
        return;
    const QPoint at = pos - m_video->pos();
    QJsonObject message;
    message.insert(QStringLiteral("mouse flag"), QLatin1String(kFlags[code]));
    message.insert(QStringLiteral("mouse x"), double(float(at.x()) / float(qMax(1, m_video->width()))));
    message.insert(QStringLiteral("mouse y"), double(float(at.y()) / float(qMax(1, m_video->height()))));
    if (code == 1)
        message.insert(QStringLiteral("mouse delta"), double(delta));
    const QByteArray json = QJsonDocument(message).toJson(QJsonDocument::Indented);
    localPlayFishEyeMouse(m_deviceKind, m_session, json.constData());
}

void Widget_LocalPlayback_Video::wheelEvent(QWheelEvent *event)
{
    if (!fisheyeControl(1, event->position().toPoint(), float(event->angleDelta().y())))
        QFrame::wheelEvent(event);
}

void Widget_LocalPlayback_Video::stop()
{
    if (!isPlaying())
        return;
    // Sound, then the recording (with its notice), then the zoom, before the player goes.
    if (m_soundOpen)
        closeSound();
    if (m_output.isRecording())
        toggleLocalRecord();
    // The full picture comes back before the player goes.
    if (m_zoomMode)
        setZoomMode(false);
    m_tickTimer->stop();
    if (m_session) {
        // Once it is out of the registry, no late status of it reaches the pane.
        const SessionId session = m_session;
        m_session = 0;
        destroyLocalPlayback(m_deviceKind, session);
    } else {
        KXPlayHandle player = m_player;
        m_player = nullptr;
        ++m_playback;
        KXPlaySetCallbackMessageEx(player, nullptr, nullptr);
        KXPlayRegisterSdkwrapperDrawCallback(player, nullptr, nullptr);
        KXPlayStopPlay(player);
        KXPlayClosePlayFile(player);
        KXPlayDestroyPlayInstance(player);
    }
    if (m_loggedStart && m_channel) {
        const LogChannel logged = logChannelOf(m_channel);
        if (m_log)
            m_log->logLocalPlaybackStop(&logged);
    }
    m_loggedStart = false;
    m_paused = false;
    m_playState = 0;
    m_speedMode = KXPLAY_MODE_NORMAL;
    m_fastLevel = 5;
    m_slowLevel = 5;
    m_frameStepped = false;
    m_speedRestart = false;
    m_speedLabel.clear();
    m_lastSeek = QDateTime();
    m_fisheyeMouse = false;
    m_zoomArea = QRect();
    if (m_zoomButton->isChecked())
        m_zoomButton->setChecked(false);
    showPlayedTime();
    updateBarButtons();
    updateHover();
    update();
}

bool Widget_LocalPlayback_Video::mayOnChannel(bool record) const
{
    return pbchannel::may(m_channel, record ? pbchannel::Right::Record : pbchannel::Right::Capture);
}

bool Widget_LocalPlayback_Video::mayPlay() const
{
    return pbchannel::may(m_channel, pbchannel::Right::LocalPlayback);
}

void Widget_LocalPlayback_Video::updateBarButtons()
{
    // A pane that does not play has no picture to take, record or zoom; the snapshot and the
    // recording also need the user's right on the channel (a running recording can always end).
    const bool playing = isPlaying();
    m_captureButton->setEnabled(playing && mayOnChannel(false));
    m_recordButton->setEnabled(playing && (m_output.isRecording() || mayOnChannel(true)));
    // The device layer's players of other makers' files offer no zoom: their panes' bar has no zoom
    // button at all.
    m_zoomButton->setVisible(!playsByDevice());
    m_zoomButton->setEnabled(m_player != nullptr);
    auto *record = static_cast<SSToolButton *>(m_recordButton);
    const QString sprite = m_output.isRecording() ? QStringLiteral("playback/Controlbar_recording")
                                                  : QStringLiteral("playback/Controlbar_record");
    if (record->property("sprite").toString() != sprite) {
        record->setProperty("sprite", sprite);
        record->setSpriteStyle(pngResourcePath(sprite), 3, 32, 6, 0);
    }
}

void Widget_LocalPlayback_Video::toggleLocalRecord()
{
    if (m_output.isRecording()) {
        if (!m_output.stopRecording(outputSource())) {
            // What was written stays: it is still the person's recording.
            qWarning() << "stop local record failed, file kept:" << m_output.file();
            emit notice(Text::TheRecordingCouldNotBeStopped);
        } else {
            emit recorded(m_output.file());
        }
        updateBarButtons();
        emit recordingChanged(false);
        return;
    }
    if (!isPlaying())
        return;
    if (!mayOnChannel(true)) {
        emit notice(Text::YouDoNotHavePermissionFor);
        return;
    }
    const bool recording = m_output.startRecording(outputSource(), playedTime());
    emit notice(recording ? Text::RecordingStarted : Text::RecordingCouldNotBeStarted);
    updateBarButtons();
    emit recordingChanged(recording);
}

LocalPaneOutput::Source Widget_LocalPlayback_Video::outputSource() const
{
    LocalPaneOutput::Source source;
    source.player = m_player;
    source.session = m_session;
    source.kind = m_deviceKind;
    source.channelId = m_channelId;
    source.channelName = m_channelName;
    return source;
}

bool Widget_LocalPlayback_Video::openSound()
{
    if (!isPlaying() || !m_channel)
        return false;
    if (!m_soundOpen) {
        soundoff::noteSoundWanted();
        const bool opened = m_session ? localPlaySetSound(m_deviceKind, m_session, true) == 0
                                      : KXPlayOpenSound(m_player) == KXPLAY_OK;
        if (!opened)
            return false;
        m_soundOpen = true;
        emit soundChanged(true);
    }
    return true;
}

bool Widget_LocalPlayback_Video::closeSound()
{
    if (!m_soundOpen)
        return true;
    if (m_player && KXPlayCloseSound(m_player) != KXPLAY_OK)
        return false;
    if (m_session && localPlaySetSound(m_deviceKind, m_session, false) != 0)
        return false;
    m_soundOpen = false;
    emit soundChanged(false);
    return true;
}

void Widget_LocalPlayback_Video::setVolume(int volume)
{
    if (m_player && m_channel)
        KXPlaySetVolume(m_player, qBound(0, volume, 100));
    else if (m_session && m_channel)
        localPlaySetVolume(m_deviceKind, m_session, qBound(0, volume, 100));
}

void Widget_LocalPlayback_Video::setPaused(bool paused)
{
    if (!isPlaying())
        return;
    if (sendMode(paused ? KXPLAY_MODE_PAUSE : m_speedMode) != KXPLAY_OK)
        return;
    m_paused = paused;
    m_playState = !paused && m_speedMode == KXPLAY_MODE_NORMAL ? 2 : 1;
}

void Widget_LocalPlayback_Video::setSpeedMode(int mode)
{
    m_speedMode = mode;
    if (isPlaying() && !m_paused)
        sendMode(mode);
    if (isPlaying())
        m_playState = !m_paused && mode == KXPLAY_MODE_NORMAL ? 2 : 1;
}

int Widget_LocalPlayback_Video::playNormal()
{
    if (!isPlaying())
        return -1;
    const int result = sendMode(KXPLAY_MODE_NORMAL);
    if (result != KXPLAY_OK)
        return result;
    m_speedMode = KXPLAY_MODE_NORMAL;
    m_paused = false;
    m_playState = 2;
    m_speedLabel.clear();
    showPlayedTime();
    return 0;
}

int Widget_LocalPlayback_Video::stepFaster()
{
    if (!isPlaying() || !m_channelId)
        return -1;
    if (m_frameStepped) {
        m_frameStepped = false;
        m_fastLevel = 5;
    }
    const int previous = m_fastLevel;
    const int level = nextFasterLevel(previous, m_speedRestart);
    m_speedRestart = false;
    const int result = sendMode(modeOfLevel(level));
    if (result != KXPLAY_OK)
        return result < 0 ? result : -result;
    m_fastLevel = level;
    m_speedMode = modeOfLevel(level);
    m_paused = false;
    m_playState = 1;
    m_speedLabel = stepLabel(level);
    showPlayedTime();
    return 0;
}

int Widget_LocalPlayback_Video::setSpeedLevel(int level)
{
    if (!isPlaying() || level < 1 || level > 9)
        return -1;
    const int result = sendMode(modeOfLevel(level));
    if (result != KXPLAY_OK) {
        m_speedLabel.clear();
        showPlayedTime();
        return result < 0 ? result : -result;
    }
    m_speedMode = modeOfLevel(level);
    m_paused = false;
    m_frameStepped = false;
    m_playState = level == 5 ? 2 : 1;
    m_speedLabel = levelLabel(level);
    showPlayedTime();
    return 0;
}

int Widget_LocalPlayback_Video::stepSlower()
{
    if (!isPlaying() || !m_channelId)
        return -1;
    if (m_frameStepped) {
        m_frameStepped = false;
        m_slowLevel = 5;
    }
    const int previous = m_slowLevel;
    const int level = nextSlowerLevel(previous, m_speedRestart);
    m_speedRestart = false;
    const int result = sendMode(modeOfLevel(level));
    if (result != KXPLAY_OK)
        return result < 0 ? result : -result;
    m_slowLevel = level;
    m_speedMode = modeOfLevel(level);
    m_paused = false;
    m_playState = 1;
    m_speedLabel = stepLabel(level);
    showPlayedTime();
    return 0;
}

void Widget_LocalPlayback_Video::onDeviceLogout(qulonglong deviceId, int channelNo)
{
    if (!m_channel || !m_deviceItem || quint64(m_deviceItem->ID) != deviceId)
        return;
    if (channelNo != -1 && channelNo != m_channel->m_nChNo)
        return;
    // The channel's files stay on disk, but the pane plays them no more and draws no bars for them.
    if (isPlaying())
        emit playFailed(m_windowIndex);
    stop();
    m_files = makeRecordFileList();
    update();
    emit fileEnded(m_windowIndex);
}

void Widget_LocalPlayback_Video::setSyncPlaySpeed(const QString &text)
{
    if (isPlaying()) {
        m_speedLabel = text;
        showPlayedTime();
    }
}

void Widget_LocalPlayback_Video::stepFrame()
{
    if (!isPlaying())
        return;
    if (sendMode(KXPLAY_MODE_SINGLE_FRAME) != KXPLAY_OK)
        return;
    m_paused = true;
    m_playState = 1;
    // Only the pane the person steers (the current one, or the fisheye window's) restarts its next
    // faster or slower step from normal.
    if (m_selected || !m_ownBar)
        m_frameStepped = true;
    m_speedLabel = QStringLiteral(">>>");
    showPlayedTime();
}

bool Widget_LocalPlayback_Video::seek(const QDateTime &wanted)
{
    if (!isPlaying() || !wanted.isValid())
        return false;
    // A click before the day's first recording goes to its start.
    QDateTime time = wanted;
    QDateTime earliest;
    for (const KXLocalRecordFileInfo *row : qAsConst(*m_files)) {
        if (row->StartTime.isValid() && (!earliest.isValid() || row->StartTime < earliest))
            earliest = row->StartTime;
    }
    if (earliest.isValid() && time < earliest)
        time = earliest;
    // A click in a gap between recordings moves nothing.
    bool recorded = false;
    for (const KXLocalRecordFileInfo *row : qAsConst(*m_files))
        recorded = recorded || (row->StartTime <= time && time <= row->EndTime);
    if (!recorded)
        return false;
    // Until the player has shown a moment there is no played day to move in.
    const QDateTime played = playedTime();
    if (!played.isValid())
        return false;
    // The same second asked again while the pane still stands in it (a repeated click) is dropped; once
    // playing moved on, the person may go back to that second.
    if (m_lastSeek.isValid() && qAbs(m_lastSeek.msecsTo(time)) < 1000 && qAbs(m_lastSeek.secsTo(played)) < 1)
        return false;
    if (!movePlayer(time))
        return false;
    m_lastSeek = time;
    return true;
}

int Widget_LocalPlayback_Video::sendMode(int mode)
{
    if (m_player)
        return KXPlaySetPlayMode(m_player, mode, 0);
    if (!m_session)
        return KXPLAY_ERR_FAIL;
    QJsonObject request;
    request.insert(QStringLiteral("operation type"), QLatin1String(operationOfMode(mode)));
    const QByteArray json = QJsonDocument(request).toJson(QJsonDocument::Compact);
    return localPlayControl(m_deviceKind, m_session, json.constData()) == 0 ? KXPLAY_OK : KXPLAY_ERR_FAIL;
}

bool Widget_LocalPlayback_Video::movePlayer(const QDateTime &time)
{
    if (m_player)
        return KXPlaySetCurPlayedTimeEX(m_player, uint64_t(toUs(time))) == KXPLAY_OK;
    if (!m_session)
        return false;
    // The device layer's players take the moment as text, never leaving the played day.
    const QByteArray text = time.toString(QString::fromLatin1(kTimeFormat)).toUtf8();
    return localPlaySeek(m_deviceKind, m_session, text.constData()) == 0;
}

void Widget_LocalPlayback_Video::customEvent(QEvent *event)
{
    if (int(event->type()) != KxEventType::LocalFilePlayback)
        return QFrame::customEvent(event);
    auto *data = static_cast<QDevDataEvent *>(event);
    // Statuses of a playback stopped meanwhile are of no interest, also when the pane plays again
    // by now: each names the playback that sent it.
    if (!m_session || data->context != this || data->session != m_session)
        return;
    const QJsonObject object = QJsonDocument::fromJson(QByteArray(data->data ? data->data : "")).object();
    const QString status = object.value(QStringLiteral("status")).toString();
    if (status == QLatin1String("file play end")) {
        stop();
        emit fileEnded(m_windowIndex);
    } else if (status == QLatin1String("file play next")) {
        localPlayReopenFile(m_deviceKind, m_session);
    } else if (status == QLatin1String("normal frame") || status == QLatin1String("fisheye frame")) {
        frameKindShown(status == QLatin1String("fisheye frame") ? 2 : 1);
    } else if (status == QLatin1String("create decoder failed")) {
        emit notice(Text::TheVideoCouldNotBeDecoded);
        emit playFailed(m_windowIndex);
        stop();
        emit fileEnded(m_windowIndex);
    }
}

void Widget_LocalPlayback_Video::seekPlayer(const QDateTime &time)
{
    if (time.isValid())
        movePlayer(time);
}

void Widget_LocalPlayback_Video::showPlayedTime()
{
    const QDateTime played = isPlaying() ? playedTime() : QDateTime();
    if (!isPlaying())
        m_timeLabel->setText(QString::fromLatin1(kNoTime));
    else if (played.isValid())
        m_timeLabel->setText(played.toString(QString::fromLatin1(kTimeFormat)));
    m_speedTitle->setText(m_speedLabel);
    m_speedTitle->setVisible(isPlaying());
}

QDateTime Widget_LocalPlayback_Video::playedTime() const
{
    if (m_session) {
        // The device layer's players answer the shown moment as text.
        char buffer[64] = {};
        if (localPlayGetPlayedTimeText(m_deviceKind, m_session, buffer, sizeof buffer - 1) != 0)
            return QDateTime();
        return QDateTime::fromString(QString::fromLatin1(buffer), QString::fromLatin1(kTimeFormat));
    }
    const uint64_t us = m_player ? KXPlayGetPlayedTime(m_player) : 0;
    return us ? QDateTime::fromMSecsSinceEpoch(qint64(us / 1000)) : QDateTime();
}

QString Widget_LocalPlayback_Video::capture()
{
    if (!isPlaying())
        return QString();
    // The right is checked here, whichever way the picture was asked for (bar, menu, fisheye window).
    if (!mayOnChannel(false)) {
        emit notice(Text::YouDoNotHavePermissionFor);
        return QString();
    }
    // The picture is named by the time it shows, not by the time it was taken.
    const QString path = LocalPaneOutput::capture(outputSource(), playedTime());
    if (path.isEmpty()) {
        emit notice(Text::TheSnapshotCouldNotBeSaved_682);
        return QString();
    }
    emit captured(path);
    return path;
}

void Widget_LocalPlayback_Video::setZoomMode(bool on)
{
    m_zoomMode = on && m_player;
    // Zoom takes the mouse: the dewarped view no longer follows it.
    if (m_zoomMode)
        m_fisheyeMouse = false;
    if (m_zoomButton->isChecked() != m_zoomMode)
        m_zoomButton->setChecked(m_zoomMode);
    if (!m_zoomMode) {
        m_rubber = QRect();
        setDrawnSelection(QRect());
        m_zoomArea = QRect();
        if (m_player)
            KXPlayAdjustViewArea(m_player, 0, 0, 0, 0);
    }
    if (m_zoomMode) {
        const QPixmap icon(pngResourcePath(QStringLiteral("preview/zoom_mouse_icon")));
        setCursor(icon.isNull() ? QCursor(Qt::CrossCursor)
                                : QCursor(icon, icon.width() / 2, icon.height() / 2));
    } else {
        setCursor(Qt::ArrowCursor);
    }
}

void Widget_LocalPlayback_Video::applyZoom(const QRect &paneRect)
{
    int width = 0, height = 0;
    if (!m_player || KXPlayGetPlayPicSize(m_player, &width, &height) != KXPLAY_OK || width <= 0 ||
        height <= 0)
        return;
    // The pane's rectangle in the picture's pixels: the pane shows the zoomed part when there is one,
    // so a second box picks a part of that part.
    const QRect shown = m_zoomArea.isValid() ? m_zoomArea : QRect(0, 0, width, height);
    const QRect r = paneRect.normalized().intersected(m_video->geometry()).translated(-m_video->pos());
    const int w = qMax(1, m_video->width());
    const int h = qMax(1, m_video->height());
    const int left = shown.left() + r.left() * shown.width() / w;
    const int right = shown.left() + (r.right() + 1) * shown.width() / w;
    const int top = shown.top() + r.top() * shown.height() / h;
    const int bottom = shown.top() + (r.bottom() + 1) * shown.height() / h;
    // Too small a part of the picture to show: the zoom stays as it is.
    if (right - left < kZoomFloor || bottom - top < kZoomFloor)
        return;
    m_zoomArea = QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
    KXPlayAdjustViewArea(m_player, left, right, top, bottom);
}

void Widget_LocalPlayback_Video::setSelected(bool selected)
{
    if (m_selected != selected) {
        m_selected = selected;
        update();
    }
}

void Widget_LocalPlayback_Video::playerMessage(int message, void *context)
{
    // The player's thread: the pane learns of it on the GUI thread (nothing arrives for a pane gone),
    // with the playback that was current when the player sent it.
    auto *pane = static_cast<Widget_LocalPlayback_Video *>(context);
    if (message != KXPLAY_MSG_FILE_END && message != KXPLAY_MSG_DECODER_FAILED &&
        message != KXPLAY_MSG_FISHEYE_FRAME && message != KXPLAY_MSG_NORMAL_FRAME)
        return;
    const quint64 playback = pane->m_playback.load();
    QMetaObject::invokeMethod(
        pane, [pane, message, playback] { pane->onPlayerMessage(message, playback); }, Qt::QueuedConnection);
}

void Widget_LocalPlayback_Video::onPlayerMessage(int message, quint64 playback)
{
    // A message queued before a stop belongs to that playback, even when the pane plays again by now.
    if (!m_player || playback != m_playback.load())
        return;
    if (message == KXPLAY_MSG_FILE_END) {
        emit fileEnded(m_windowIndex);
    } else if (message == KXPLAY_MSG_DECODER_FAILED) {
        // The pane cannot show these files: it says so and stops as at their end.
        emit notice(Text::TheVideoCouldNotBeDecoded);
        emit playFailed(m_windowIndex);
        stop();
        emit fileEnded(m_windowIndex);
    } else {
        frameKindShown(message == KXPLAY_MSG_FISHEYE_FRAME ? 2 : 1);
    }
}

void Widget_LocalPlayback_Video::frameKindShown(int kind)
{
    // Only the fisheye window's pane tells of it, once when the picture turns from normal to dewarped.
    if (!isFisheyeWindowPane() || kind == m_frameKind)
        return;
    const bool turned = kind == 2 && m_frameKind == 1;
    m_frameKind = kind;
    if (turned)
        emit fisheyeFrameShown();
}

void Widget_LocalPlayback_Video::mousePressEvent(QMouseEvent *event)
{
    emit selectedRequest(m_windowIndex);
    if (event->button() == Qt::LeftButton && fisheyeControl(2, event->pos()))
        return;
    if (event->button() == Qt::RightButton && m_zoomMode) {
        m_zoomArea = QRect();
        if (m_player)
            KXPlayAdjustViewArea(m_player, 0, 0, 0, 0);
        return;
    }
    if (event->button() == Qt::LeftButton) {
        m_pressPos = event->pos();
        m_pressed = true;
        m_rubber = QRect();
    }
}

void Widget_LocalPlayback_Video::mouseMoveEvent(QMouseEvent *event)
{
    if (fisheyeControl(0, event->pos()))
        return;
    if (!m_pressed || !(event->buttons() & Qt::LeftButton))
        return;
    if (m_zoomMode) {
        m_rubber = QRect(m_pressPos, event->pos()).normalized();
        setDrawnSelection(m_rubber);
        update();
        return;
    }
    if (!m_channel || (event->pos() - m_pressPos).manhattanLength() < QApplication::startDragDistance())
        return;
    m_pressed = false;
    auto *mime = new QMimeData;
    mime->setData(QString::fromLatin1(kDragMime), QByteArray::number(m_windowIndex));
    auto *drag = new QDrag(this);
    drag->setMimeData(mime);
    drag->exec(Qt::MoveAction);
}

void Widget_LocalPlayback_Video::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && fisheyeControl(3, event->pos()))
        return;
    if (event->button() == Qt::RightButton && !m_zoomMode && !m_fisheyeMouse) {
        emit menuRequest(m_windowIndex, event->globalPos());
        return;
    }
    if (m_pressed && m_zoomMode && event->button() == Qt::LeftButton) {
        const QRect area = QRect(m_pressPos, event->pos()).normalized();
        if ((event->pos() - m_pressPos).manhattanLength() < QApplication::startDragDistance()) {
            // A click without a box: the whole picture again.
            m_zoomArea = QRect();
            if (m_player)
                KXPlayAdjustViewArea(m_player, 0, 0, 0, 0);
        } else if (area.width() >= kZoomFloor && area.height() >= kZoomFloor) {
            applyZoom(area);
        }
        m_rubber = QRect();
        setDrawnSelection(m_rubber);
        update();
    }
    m_pressed = false;
}

void Widget_LocalPlayback_Video::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton) {
        if (fisheyeControl(event->button() == Qt::LeftButton ? 4 : 5, event->pos()))
            return;
    }
    if (event->button() == Qt::LeftButton && !m_zoomMode)
        emit doubleClicked(m_windowIndex);
}

bool Widget_LocalPlayback_Video::acceptsDrop(const QDropEvent *event) const
{
    const QMimeData *mime = event->mimeData();
    if (mime->hasFormat(QString::fromLatin1(kDragMime))) {
        // Only another pane of the same grid: the data is a window index, never an address.
        auto *source = qobject_cast<Widget_LocalPlayback_Video *>(event->source());
        return source && source != this && source->parentWidget() == parentWidget();
    }
    // A channel or group from this page's own tree, and only on a pane that is not playing.
    treedrag::Payload payload;
    return !isPlaying() && m_treeView && event->source() == m_treeView.data() &&
           treedrag::readDrop(event, &payload);
}

void Widget_LocalPlayback_Video::dragEnterEvent(QDragEnterEvent *event)
{
    if (acceptsDrop(event))
        event->acceptProposedAction();
    else
        event->ignore();
}

void Widget_LocalPlayback_Video::dragMoveEvent(QDragMoveEvent *event)
{
    if (acceptsDrop(event))
        event->acceptProposedAction();
    else
        event->ignore();
}

void Widget_LocalPlayback_Video::dropEvent(QDropEvent *event)
{
    if (!acceptsDrop(event)) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    const QMimeData *mime = event->mimeData();
    if (mime->hasFormat(QString::fromLatin1(kDragMime))) {
        bool ok = false;
        const int from = mime->data(QString::fromLatin1(kDragMime)).toInt(&ok);
        if (ok && from != m_windowIndex)
            emit swapRequest(from, m_windowIndex);
        return;
    }
    treedrag::Payload payload;
    if (treedrag::readDrop(event, &payload))
        emit treeDrop(payload.channelIds, payload.itemType == kxItemData::Channel ? 0 : payload.itemId,
                      m_windowIndex);
}

bool Widget_LocalPlayback_Video::event(QEvent *event)
{
    // The grid moved to or from a full-screen window of its own: the player draws into the new window.
    if (event->type() == QEvent::WinIdChange && m_player)
        KXPlaySetPlayWnd(m_player, KXPlayWindowId(m_video->winId()));
    return QFrame::event(event);
}

bool Widget_LocalPlayback_Video::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_video && event->type() == QEvent::WinIdChange && m_player)
        KXPlaySetPlayWnd(m_player, KXPlayWindowId(m_video->winId()));
    return QFrame::eventFilter(watched, event);
}

void Widget_LocalPlayback_Video::setDrawnSelection(const QRect &paneRect)
{
    // Kept as fractions of the picture's window for the player's thread.
    const QRect r = paneRect.intersected(m_video->geometry()).translated(-m_video->pos());
    const float w = float(qMax(1, m_video->width()));
    const float h = float(qMax(1, m_video->height()));
    std::lock_guard<std::mutex> lock(m_drawMutex);
    m_drawSelection = !r.isEmpty() && m_zoomMode;
    m_drawRect = {float(r.left()) / w, float(r.top()) / h, float(r.right() + 1) / w,
                  float(r.bottom() + 1) / h};
}

void Widget_LocalPlayback_Video::drawOverPicture(KXPlayHandle player, void *context)
{
    // The player's thread, for every picture shown: the zoom selection in red.
    auto *pane = static_cast<Widget_LocalPlayback_Video *>(context);
    KXPlayRectF rect;
    {
        std::lock_guard<std::mutex> lock(pane->m_drawMutex);
        if (!pane->m_drawSelection)
            return;
        rect = pane->m_drawRect;
    }
    const KXPlayColor red = {1.0f, 0.0f, 0.0f};
    KXPlaySetColor(player, &red);
    KXPlayDrawRect(player, &rect, 1);
}

void Widget_LocalPlayback_Video::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    placeBar();
}

void Widget_LocalPlayback_Video::enterEvent(QEvent *event)
{
    QFrame::enterEvent(event);
    m_hovered = true;
    placeBar();
}

void Widget_LocalPlayback_Video::leaveEvent(QEvent *event)
{
    QFrame::leaveEvent(event);
    updateHover();
}

void Widget_LocalPlayback_Video::updateHover()
{
    m_hovered = isVisible() && rect().contains(mapFromGlobal(QCursor::pos()));
    placeBar();
}

void Widget_LocalPlayback_Video::placeBar()
{
    // Along the pane's bottom, one pixel in from each side, while the mouse is over a pane that
    // plays its files.
    m_titleBar->setGeometry(1, 1, width() - 2, kTitleHeight);
    m_video->setGeometry(1, 1 + kTitleHeight, width() - 2, height() - 2 - kTitleHeight);
    m_titleBar->raise();
    m_bar->setGeometry(1, height() - kBarHeight - 2, width() - 2, kBarHeight);
    const bool shown = m_ownBar && m_hovered && isPlaying() && !m_files->isEmpty() && width() > 160 &&
                       height() > 3 * kBarHeight;
    if (shown)
        updateBarButtons();
    m_bar->setVisible(shown);
    m_bar->raise();
    // The cursor may leave without a leave event (a window moved over the pane): a shown bar checks.
    if (shown && !m_hoverTimer->isActive())
        m_hoverTimer->start();
    else if (!shown && m_hoverTimer->isActive())
        m_hoverTimer->stop();
}

void Widget_LocalPlayback_Video::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (!isPlaying()) {
        p.fillRect(rect(), QColor(24, 26, 30));
        p.setPen(QColor(150, 150, 150));
        if (!m_channelName.isEmpty())
            p.drawText(rect(), Qt::AlignCenter, m_channelName);
    }
    if (!m_rubber.isNull()) {
        // The zoom selection is drawn in red over the picture.
        p.setPen(QPen(QColor(255, 0, 0), 1));
        p.drawRect(m_rubber.adjusted(0, 0, -1, -1));
    }
    // The current pane has an orange border, the others a black one.
    p.setPen(QPen(m_selected ? QColor(255, 153, 0) : QColor(0, 0, 0), 1));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}
