/*
 * Searches a channel's recordings for a time range and plays them in a small widget with its own
 * controls. searchAndPlay starts a day search, whose answers arrive as events and collect in
 * m_segments; playback starts when the search ends or on a timer tick. One timer serves both
 * phases, and m_playSession decides which: without a session a tick waits for segments, with one
 * it polls the played time for the slider. The slider works in percent of recorded seconds, so
 * gaps between segments take no room on it. restorePreviewSig tells the owner to return to live
 * video.
 */
#include "liveview/panes/instant_playback.h"

#include "app/language_text_table.h"
#include "app/resource_path.h"
#include "device/device_iteminfo.h"
#include "device/kx_dev.h"
#include "device/events/q_dev_data_event.h"
#include "liveview/panes/live_channel.h"
#include "liveview/panes/video_pane_frame.h"
#include "widgets/model_msg_helper.h"
#include "widgets/ss_tool_button.h"
#include "widgets/widget_video.h"

#include <QDebug>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMouseEvent>
#include <QMovie>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>

namespace {

// One format serves the requests, the parsing of answers and played times, and the seek command,
// so a change affects all of them.
const QString kTimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");

void sprite(SSToolButton *b, const char *name, int slice = 32)
{
    b->setSpriteStyle(pngResourcePath(QString::fromLatin1(name)), 3, slice, 6, 0);
}

void sprite(SSPushButton *b, const char *name)
{
    b->setSpriteStyle(pngResourcePath(QString::fromLatin1(name)), 3, 32, 6, 0);
}

}  // namespace

kxSlider::kxSlider(QWidget *parent) : QSlider(Qt::Horizontal, parent) {}

// The base release handling is not run: a drag also ends in a click at the release point.
void kxSlider::mouseReleaseEvent(QMouseEvent *event)
{
    // The minimum of 1 prevents a division by zero for a slider without width. A release at x = 50
    // on a width of 200 reports 25.
    const int w = qMax(1, rect().width());
    emit sliderClickSig(int(float(event->pos().x() * 100.0 / w) + 0.5f));
}

simpPlayback::simpPlayback(Model_MsgHelper &notices, PreviewVideoFrame *frame)
    : QWidget(frame), m_notices(&notices), m_frame(frame)
{
    // The form must exist first, because the connections below use its buttons and slider.
    buildForm();
    m_timer = new QTimer(this);
    connect(m_timer, &QTimer::timeout, this, &simpPlayback::OnTimer);
    connect(m_btnPlay, &QToolButton::clicked, this, &simpPlayback::playback);
    connect(m_btnSound, &QPushButton::clicked, this, &simpPlayback::OpenSoundOn);
    connect(m_btnReturn, &QToolButton::clicked, this, &simpPlayback::restorePreviewSig);
    connect(m_slider, &kxSlider::sliderClickSig, this, &simpPlayback::Onclicked);
    connect(m_slider, &QSlider::sliderReleased, this, &simpPlayback::videoSliderReleased);
    connect(m_slider, &QSlider::sliderMoved, this, [this](int pos) {
        m_sliderPos = pos;
        qDebug() << "slider pos:" << pos;
        // Ticks stop during a drag, otherwise the next one would pull the handle back to the
        // played time. seekTo starts the timer again.
        if (m_timer->isActive()) {
            m_timer->stop();
            qDebug() << "*** stop timer";
        }
    });
    qDebug() << "000playback addr:" << static_cast<void *>(this);
}

// The device stops playing into this widget's window before the window goes.
simpPlayback::~simpPlayback()
{
    qDebug() << "111playback addr:" << static_cast<void *>(this);
    // The child widgets and the timer still exist here, since QObject deletes children only after
    // this body, so both stop methods may use them.
    stopSearch();
    stopPlayback();
}

void simpPlayback::buildForm()
{
    setObjectName(QStringLiteral("simpPlayback"));
    resize(416, 277);
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    // Page 0 holds the loading animation and page 1 the video surface; the rest of the class
    // switches between them by these indexes.
    m_stack = new QStackedWidget(this);
    m_stack->setObjectName(QStringLiteral("stackedWidget"));
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("page"));
    auto *pageGrid = new QGridLayout(page);
    m_loadingLabel = new QLabel(page);
    m_loadingLabel->setObjectName(QStringLiteral("lab_loading"));
    m_loadingLabel->setAlignment(Qt::AlignCenter);
    pageGrid->addWidget(m_loadingLabel);
    m_video = new Widget_Video;
    m_video->setObjectName(QStringLiteral("widget"));
    // The surface needs a native window of its own, because startPlaying hands its window id to
    // the device.
    m_video->setAttribute(Qt::WA_NativeWindow);
    m_stack->addWidget(page);
    m_stack->addWidget(m_video);
    m_stack->setCurrentIndex(1);
    grid->addWidget(m_stack, 0, 0);

    auto *row = new QHBoxLayout;
    row->setObjectName(QStringLiteral("horizontalLayout"));
    row->setSpacing(2);
    m_btnPlay = new SSToolButton(this);
    m_btnPlay->setObjectName(QStringLiteral("btn_play"));
    m_btnSound = new SSPushButton(this);
    m_btnSound->setObjectName(QStringLiteral("btn_play_voice"));
    m_btnSound->setMaximumSize(25, 23);
    auto *slow = new QPushButton(QStringLiteral("slow"), this);
    slow->setObjectName(QStringLiteral("btn_play_slow"));
    slow->hide();
    auto *fast = new QPushButton(QStringLiteral("fast"), this);
    fast->setObjectName(QStringLiteral("btn_play_fast"));
    fast->hide();
    m_slider = new kxSlider(this);
    m_slider->setObjectName(QStringLiteral("videoSlider"));
    m_slider->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // The range matches the percentages that kxSlider reports and that progressOf and seekTarget
    // work with.
    m_slider->setRange(0, 100);
    m_btnReturn = new SSToolButton(this);
    m_btnReturn->setObjectName(QStringLiteral("btn_play_return"));
    row->addWidget(m_btnPlay, 1);
    row->addWidget(m_btnSound);
    row->addSpacing(10);
    row->addWidget(slow, 1);
    row->addWidget(fast, 1);
    row->addWidget(m_slider, 10);
    row->addWidget(m_btnReturn, 1);
    grid->addLayout(row, 1, 0);

    for (QAbstractButton *b :
         {static_cast<QAbstractButton *>(m_btnPlay), static_cast<QAbstractButton *>(m_btnSound),
          static_cast<QAbstractButton *>(m_btnReturn)}) {
        b->setMinimumSize(16, 16);
        b->setIconSize(QSize(24, 24));
        b->setCheckable(true);
    }
    m_btnPlay->setFixedSize(24, 24);
    m_btnReturn->setFixedSize(24, 24);
    m_btnPlay->setToolTip(textById(Text::Pause));
    m_btnSound->setToolTip(textById(Text::Sound));
    m_btnReturn->setToolTip(textById(Text::Back));
    sprite(m_btnPlay, "playback/Controlbar_pause");
    sprite(m_btnSound, "playback/Controlbar_mute");
    sprite(m_btnReturn, "emap/back", 48);
    // The movie is only loaded here; searchAndPlay starts it and the end of the search phase stops
    // it.
    m_loading =
        new QMovie(gifResourcePath(QStringLiteral("common/CustomDialog/loading")), QByteArray(), this);
    m_loadingLabel->setMovie(m_loading);
}

// The channel is held through a QPointer and may vanish at any time, so callers fetch the device
// anew for each operation and check for null.
devBase *simpPlayback::device() const
{
    if (!m_channel || !m_channel->device())
        return nullptr;
    return m_channel->device()->device();
}

bool simpPlayback::isActiveFor(const PreviewVideoFrame *frame) const
{
    // A null frame asks whether playback is active for any pane. m_active is set by searchAndPlay,
    // so the search phase counts as active too.
    return (frame == nullptr || frame == m_frame) && m_active;
}

void simpPlayback::searchAndPlay(PreviewVideoFrame *frame, LiveChannel *channel, const QDateTime &begin,
                                 const QDateTime &end)
{
    m_frame = frame;
    m_channel = channel;
    m_begin = begin;
    m_end = end;
    // The progress state of an earlier run is reset before the device is asked for anything.
    m_totalSeconds = 0;
    m_sliderPos = 0;
    m_active = true;
    devBase *dev = device();
    if (!dev)
        return;
    QJsonObject request{{"channel", channel->channelNo()},
                        {"record type", -1},
                        {"stream type", "main stream"},
                        {"begin time", begin.toString(kTimeFormat)},
                        {"end time", end.toString(kTimeFormat)}};
    // The extra field is sent only to devices whose capabilities report the matching bit.
    KXDevParamWrap *caps = channel->device()->capabilities();
    if (caps && caps->controlBit2Bit7())
        request.insert("detail info", true);
    // The request carries a bare pointer into this array, so it has to be a named variable that
    // outlives the call below.
    const QByteArray json = QJsonDocument(request).toJson(QJsonDocument::Compact);
    DeviceRequest r;
    r.receiver = this;
    r.context = this;
    r.json = json.constData();
    m_searchSession = dev->searchRecordByDay(r);
    qDebug() << "playback search:" << json;
    if (!m_searchSession)
        return;
    // The controls stay hidden while searching, as there is no session for them to act on;
    // startPlaying shows them again.
    m_btnPlay->hide();
    m_slider->hide();
    m_btnSound->hide();
    m_video->setRendering(false);
    qDebug() << "set render:" << false;
    // Both the 3 second minimum and the 30 second limit of the search are measured from here.
    m_searchStart.start();
    m_slider->setValue(0);
    m_stack->setCurrentIndex(0);
    m_loading->start();
    // Search ticks come every 3 seconds; once playback runs, the interval is 1 second.
    m_timer->setInterval(3000);
    m_timer->start();
}

void simpPlayback::customEvent(QEvent *event)
{
    auto *e = static_cast<QDevDataEvent *>(event);
    // The payload is copied by its stated length, so it need not end in a zero byte. Missing data
    // becomes an empty array, which addSearchAnswer reads as the end of the search.
    const QByteArray text = e->data ? QByteArray(e->data, e->length) : QByteArray();
    if (int(event->type()) == DevRequestType::SearchByDay) {
        qDebug() << "PlaybackSearch_day_Event";
        // Answers still queued when the search was stopped belong to no search.
        if (m_searchSession)
            addSearchAnswer(text);
    } else if (int(event->type()) == DevRequestType::Playback) {
        // A status still queued after stopPlayback finds session 0 and is dropped, so it can't
        // trigger a second return to live video.
        if (!m_playSession)
            return;
        qDebug() << "PlaybackInfoEvent";
        const QString status = QJsonDocument::fromJson(text).object().value("status").toString();
        if (status == QLatin1String("record no data") || status == QLatin1String("file play end")) {
            // The session is closed and the state reset before the signal goes out, so a handler
            // finds the playback already inactive.
            stopPlayback();
            emit restorePreviewSig();
        }
    }
}

// Each answer describes one recording; an empty object, which is also what unreadable text parses
// to, marks the end of the list. Answers without a usable time pair are ignored.
void simpPlayback::addSearchAnswer(const QByteArray &text)
{
    const QJsonObject o = QJsonDocument::fromJson(text).object();
    if (o.isEmpty()) {
        // Ending the search leaves the timer running, because its next tick may still have to
        // start playback or report that nothing was found.
        stopSearch();
        const int seconds = m_searchStart.isValid() ? int(m_searchStart.elapsed() / 1000) : 0;
        qDebug() << "000search end:" << seconds;
        // A search that ends after 1 second waits for the tick at 3 seconds. One that ends at 4
        // seconds, with segments that came after that tick, starts at once instead of waiting for
        // 6.
        if (seconds >= 3 && !m_segments.isEmpty() && !m_playSession) {
            m_timer->stop();
            m_timer->setInterval(1000);
            m_loading->stop();
            m_stack->setCurrentIndex(1);
            startPlaying();
        }
        return;
    }
    if (o.value("status").toString() == QLatin1String("no authority")) {
        m_notices->showNotice(textById(Text::YouDoNotHavePermissionFor), NoticeKind::Warning);
        return;
    }
    // The spaces in the separator matter: the dates contain bare hyphens and would be split as
    // well.
    const QStringList parts = o.value("time").toString().split(QStringLiteral(" - "));
    if (parts.size() != 2)
        return;
    Segment s;
    s.begin = QDateTime::fromString(parts.at(0), kTimeFormat);
    s.end = QDateTime::fromString(parts.at(1), kTimeFormat);
    s.type = o.value("type").toInt();
    s.size = o.value("size").toInt();
    // Segments keep their arrival order, which progressOf and seekTarget take as the playing
    // order.
    if (s.begin.isValid() && s.end.isValid())
        m_segments << s;
}

// Without a play session a tick belongs to the search phase; with one it moves the slider to the
// played time.
void simpPlayback::OnTimer()
{
    if (!m_playSession) {
        const int seconds = m_searchStart.isValid() ? int(m_searchStart.elapsed() / 1000) : 0;
        qDebug() << "111search end:" << seconds;
        // Playback does not wait for the search to finish. The first tick that finds a segment
        // starts it.
        if (!m_segments.isEmpty()) {
            m_timer->stop();
            m_timer->setInterval(1000);
            m_loading->stop();
            m_stack->setCurrentIndex(1);
            // The tick gives up only when 30 seconds have passed without a single segment; the
            // pane then goes back to live video and the user gets a notice.
            startPlaying();
        } else if (seconds >= 30) {
            m_timer->stop();
            m_loading->stop();
            m_stack->setCurrentIndex(1);
            stopSearch();
            emit restorePreviewSig();
            m_notices->showNotice(textById(Text::NoRecordingWasFoundInThe), NoticeKind::Warning);
        }
        return;
    }
    devBase *dev = device();
    char buffer[64] = {};
    // A negative result means no time could be read, and the slider keeps its place until the next
    // tick.
    if (!dev || dev->getPlayedTimeText(m_playSession, buffer, sizeof buffer) < 0)
        return;
    qDebug() << "cur_time:" << buffer;
    m_slider->setValue(progressOf(m_segments, m_totalSeconds,
                                  QDateTime::fromString(QString::fromLatin1(buffer), kTimeFormat)));
}

// Trims the segments in place and marks those that count. With a range of 10:00 to 10:05, a
// segment from 09:58 to 10:02 becomes 10:00 to 10:02 with 120 seconds. A second run with the same
// range changes nothing, so playback can be started again on the same list.
qint64 simpPlayback::clipSegments(QList<Segment> &segments, const QDateTime &begin, const QDateTime &end)
{
    qint64 total = 0;
    for (Segment &s : segments) {
        // A segment that merely touches the range at one end is left out and keeps inRange false.
        if (!(s.begin < end && begin < s.end))
            continue;
        if (s.begin <= begin)
            s.begin = begin;
        if (s.end >= end)
            s.end = end;
        s.inRange = true;
        s.seconds = s.begin.secsTo(s.end);
        total += s.seconds;
    }
    return total;
}

// A total of 0 (every segment outside the range or empty) can not divide: the slider shows 1.
int simpPlayback::progressOf(const QList<Segment> &segments, qint64 totalSeconds, const QDateTime &played)
{
    if (totalSeconds <= 0 || !played.isValid())
        return 1;
    qint64 sum = 0;
    for (const Segment &s : segments) {
        // Segments that arrive after the clipping are also unmarked and are passed over, which
        // keeps the sum in line with the total.
        if (!s.inRange)
            continue;
        if (s.begin <= played && played <= s.end) {
            // Full segments before this one are already in the sum. With two segments of 60
            // seconds, 30 seconds into the second gives 90 of 120, so 75.
            sum += s.begin.secsTo(played);
            break;
        }
        sum += s.seconds;
    }
    const int value = int(double(sum) / double(totalSeconds) * 100);
    // Rounding down would show 0 at the very start; the slider shows 1 instead.
    return value <= 0 ? 1 : value;
}

// Walks the segments in the opposite direction to progressOf. With two segments of 60 seconds,
// position 75 gives offset 90; the first takes 60, so the result lies 30 seconds into the second.
QDateTime simpPlayback::seekTarget(const QList<Segment> &segments, qint64 totalSeconds, int position)
{
    qint64 offset = qint64(position / 100.0 * double(totalSeconds));
    for (const Segment &s : segments) {
        if (!s.inRange)
            continue;
        // The strict comparison sends an offset on a boundary to the start of the next segment.
        // Position 100 lies past the last one and yields an invalid time.
        if (offset < s.seconds)
            return s.begin.addSecs(offset);
        offset -= s.seconds;
    }
    return QDateTime();
}

void simpPlayback::startPlaying()
{
    if (!m_channel || m_segments.isEmpty())
        return;
    // The total has to be known before the first tick or seek, as both scale by it.
    m_totalSeconds = clipSegments(m_segments, m_begin, m_end);
    devBase *dev = device();
    if (dev) {
        // The device is asked for the whole range, not for single segments, so one session covers
        // all of them.
        const QJsonObject request{{"channel", m_channel->channelNo()},
                                  {"record type", -1},
                                  {"stream type", "main stream"},
                                  {"begin time", m_begin.toString(kTimeFormat)},
                                  {"end time", m_end.toString(kTimeFormat)},
                                  {"sync play", false}};
        const QByteArray json = QJsonDocument(request).toJson(QJsonDocument::Compact);
        StreamRequest r;
        r.receiver = this;
        r.context = this;
        r.json = json.constData();
        r.window = uintptr_t(m_video->winId());
        m_playSession = dev->startPlayback(r);
    }
    // The controls appear and polling begins only with a live session.
    if (!m_playSession)
        return;
    m_btnPlay->show();
    m_slider->show();
    m_btnSound->show();
    m_playState = Playing;
    showPlaying(true);
    m_timer->start(1000);
    m_video->setRendering(true);
    qDebug() << "set render:" << true;
    qDebug() << "start playback m_playID:" << m_playSession << "m_timer:" << m_timer;
}

void simpPlayback::showPlaying(bool playing)
{
    m_btnPlay->setToolTip(textById(playing ? Text::Pause : Text::Play));
    sprite(m_btnPlay, playing ? "playback/Controlbar_pause" : "playback/Controlbar_play");
}

void simpPlayback::seekTo(int position)
{
    if (m_segments.isEmpty())
        return;
    const QDateTime target = seekTarget(m_segments, m_totalSeconds, position);
    devBase *dev = device();
    // The temporary text lives until the call returns, so the pointer stays valid for its
    // duration. An invalid target sends no seek.
    if (target.isValid() && dev && m_playSession)
        dev->seekByTime(m_playSession, target.toString(kTimeFormat).toLatin1().constData());
    // A drag or click has stopped the timer, and start reuses the 1 second interval. The session
    // check matters: without one, a tick would count as a search tick and start playback.
    if (!m_timer->isActive() && m_playSession) {
        m_timer->start();
        qDebug() << "*** start timer";
    }
}

void simpPlayback::Onclicked(int pos)
{
    qDebug() << "clicked pos:" << pos << "m_sliderRange:" << m_sliderPos;
    // Stopping the timer first means seekTo restarts it with a full second before the next poll
    // moves the handle.
    m_timer->stop();
    m_sliderPos = pos;
    seekTo(pos);
}

void simpPlayback::videoSliderReleased()
{
    // Uses the last position stored by a move or click.
    seekTo(m_sliderPos);
}

void simpPlayback::playControl(const char *operation)
{
    devBase *dev = device();
    if (!dev || !m_playSession)
        return;
    const QByteArray json =
        QJsonDocument(QJsonObject{{"operation type", operation}}).toJson(QJsonDocument::Compact);
    qDebug() << "play oprt:" << json;
    dev->playControl(m_playSession, json.constData());
}

void simpPlayback::playback()
{
    // The button cycles between pause and resume within one session. After a stop there is no
    // session left, so startPlaying opens a new one from the segments already found.
    if (m_playState == Playing) {
        playControl("pause");
        m_playState = Paused;
        showPlaying(false);
    } else if (m_playState == Stopped) {
        startPlaying();
        showPlaying(true);
    } else {
        playControl("normal");
        m_playState = Playing;
        showPlaying(true);
    }
}

void simpPlayback::OpenSoundOn()
{
    devBase *dev = device();
    // The new state is derived from the old flag, so the device call has to come before the flag
    // is flipped.
    if (dev && m_playSession)
        dev->setSound(m_playSession, m_soundOn ? 0 : 1);
    m_soundOn = !m_soundOn;
    sprite(m_btnSound, m_soundOn ? "playback/Controlbar_volume" : "playback/Controlbar_mute");
}

void simpPlayback::stopPlayback()
{
    // The timer goes first, so that no tick polls a closing session; this also ends the search
    // ticks.
    m_timer->stop();
    devBase *dev = device();
    if (m_playSession && dev) {
        dev->stopPlayback(m_playSession);
        qDebug() << "palay back handle:" << m_playSession;
    }
    // Clearing the id makes repeated calls harmless and causes late status events to be ignored.
    // If the channel or device is gone, the id is dropped without a device call.
    m_playSession = 0;
    m_active = false;
    m_playState = Stopped;
    showPlaying(false);
    m_slider->setValue(0);
    m_video->setRendering(false);
    qDebug() << "set render:" << false;
}

void simpPlayback::stopSearch()
{
    devBase *dev = device();
    if (m_searchSession && dev) {
        dev->stopRecordSearch(m_searchSession);
        qDebug() << "palay back search handle:" << m_searchSession;
    }
    // With the id at 0, customEvent discards answers that are still queued.
    m_searchSession = 0;
}
