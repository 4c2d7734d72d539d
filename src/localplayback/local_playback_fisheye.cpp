/*
 * Runs a single large pane with its own buttons, speed display and time line, apart from the
 * page's grid. The page hands a pane over with takeOverPane(), the buttons then steer the window's
 * own pane, and a half-second timer moves the pointer. The chosen display combination is kept
 * here, outside the pane, and sent again whenever playback starts or fisheye frames appear.
 * Leaving stops the pane, clears the row and only then signals the page.
 */
#include "localplayback/local_playback_fisheye.h"

#include "app/language_text_table.h"
#include "app/resource_path.h"
#include "localplayback/local_playback_timeline.h"
#include "localplayback/local_playback_video.h"
#include "playback/fisheye/fisheye_control_bar.h"
#include "users/kx_cur_user_right.h"
#include "widgets/kx_fisheye_mode_widget.h"
#include "widgets/ss_tool_button.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// The first entry of each row is the object name that button() looks up, so a name changed here
// must change in the calls below too.
const std::initializer_list<fisheyebar::ButtonSpec> kButtons = {
    {"slowBtn", "playback/Backward", Text::Slow},
    {"playBtn", "playback/Play", Text::Play},
    {"pauseBtn", "playback/Pause", Text::Pause},
    {"stopBtn", "playback/Stop", Text::Stop_269},
    {"fastBtn", "playback/Forward", Text::FastForward},
    {"single_stepBtn", "playback/Single", Text::SingleFrame},
    {"m_pBtnPlayControl", "playback/faster_nor", Text::NoText},
    {"fisheyeBtn", "fisheye/Fisheye", Text::Back},
    {"soundBtn", "playback/Mute", Text::Sound_256},
    {"captureBtn", "playback/Snap", Text::Capture},
    {"recordBtn", "playback/Record", Text::Record},
    {"zoomBtn", "playback/Zoom", Text::DigitalZoom},
};

using fisheyebar::setSprite;

// The speed sprite of a player speed.
QString speedSpriteOf(int mode)
{
    switch (mode) {
        case KXPLAY_MODE_SLOW16:
            return QStringLiteral("playback/slower_16");
        case KXPLAY_MODE_SLOW8:
            return QStringLiteral("playback/slower_8");
        case KXPLAY_MODE_SLOW4:
            return QStringLiteral("playback/slower_4");
        case KXPLAY_MODE_SLOW2:
            return QStringLiteral("playback/slower_2");
        case KXPLAY_MODE_FAST2:
            return QStringLiteral("playback/faster_2");
        case KXPLAY_MODE_FAST4:
            return QStringLiteral("playback/faster_4");
        case KXPLAY_MODE_FAST8:
            return QStringLiteral("playback/faster_8");
        case KXPLAY_MODE_FAST16:
            return QStringLiteral("playback/faster_16");
        // Normal speed and modes without a picture of their own share this sprite.
        default:
            return QStringLiteral("playback/faster_nor");
    }
}

// The speed sprite of a step level of the pane (1 = 1/16 .. 5 normal .. 9 = 16x).
QString levelSpriteOf(int level)
{
    // Goes through the pane's own table from level to mode, so the sprite matches the mode the
    // player gets: level 9 is 16x and shows "playback/faster_16".
    return speedSpriteOf(Widget_LocalPlayback_Video::modeOfLevel(level));
}

}  // namespace

// Builds the pane, bar and time line first and connects them afterwards, since the connections
// look the buttons up by name. Nothing plays until takeOverPane() is called.
Widget_LocalPlayback_Fisheye::Widget_LocalPlayback_Fisheye(const Model_AppConfig &edition, KXLog *log,
                                                           QWidget *parent)
    : Widget_DialogBase(parent)
{
    setObjectName(QStringLiteral("Widget_LocalPlayback_Fisheye"));
    resize(920, 680);
    auto *outer = new QVBoxLayout(this);
    outer->setSpacing(2);
    outer->setContentsMargins(3, 3, 3, 3);
    auto *upper = new QHBoxLayout;
    auto *side = new QVBoxLayout;
    auto *ptz = new QWidget(this);
    ptz->setObjectName(QStringLiteral("PTZWidget"));
    m_modeWidget = new KXFisheyeModeWidget(this);
    m_modeWidget->setObjectName(QStringLiteral("fisheyeWidget"));
    side->addWidget(ptz, 1);
    side->addWidget(m_modeWidget);
    m_pane = new Widget_LocalPlayback_Video(0, log, this);
    m_pane->setObjectName(QStringLiteral("videoWidget"));
    m_pane->setFrameShape(QFrame::StyledPanel);
    m_pane->setFrameShadow(QFrame::Raised);
    // Also set again after a handover and after a reopening in playOrPause(); keep the three in
    // step.
    m_pane->setFisheyeMouse(true);
    m_pane->setOwnBar(false);
    upper->addLayout(side, 1);
    upper->addWidget(m_pane, 4);
    outer->addLayout(upper, 3);

    QHBoxLayout *bar = nullptr;
    m_controlBar = fisheyebar::controlBar(this, kButtons, {"m_pBtnPlayControl"}, bar);
    // The download and clip places of the bar stay empty here (local files are on the computer
    // already), before a spacer of their own; pause and zoom are not offered either.
    for (const char *name : {"clipVideoBtn", "downloadBtn"}) {
        auto *unused = new SSToolButton(m_controlBar);
        unused->setObjectName(QString::fromLatin1(name));
        unused->hide();
        // Both go in at place 1, so the second pushes the first along: downloadBtn ends at 1 and
        // clipVideoBtn at 2, which puts the stretch below, at 3, right behind them.
        bar->insertWidget(1, unused);
    }
    bar->insertStretch(3);
    // The play button pauses as well, through playOrPause().
    button("pauseBtn")->hide();
    button("zoomBtn")->hide();
    auto *speed = new QLabel(m_controlBar);
    speed->setObjectName(QStringLiteral("Speed"));
    bar->addWidget(speed);
    bar->addStretch();
    outer->addWidget(m_controlBar);
    m_timeLine = new Widget_LocalPlayback_TimeCtrl(edition, this);
    m_timeLine->setObjectName(QStringLiteral("timeCtrl"));
    m_timeLine->setPaneLayout(1);
    outer->addWidget(m_timeLine);
    // Only noted, not drawn: the button table already gives the speed button this picture.
    m_speedSprite = QStringLiteral("playback/faster_nor");

    connect(button("playBtn"), &QToolButton::clicked, this, &Widget_LocalPlayback_Fisheye::playOrPause);
    connect(button("stopBtn"), &QToolButton::clicked, this, &Widget_LocalPlayback_Fisheye::stopPlayback);
    connect(button("pauseBtn"), &QToolButton::clicked, this, [this] { m_pane->setPaused(true); });
    for (bool faster : {false, true}) {
        connect(button(faster ? "fastBtn" : "slowBtn"), &QToolButton::clicked, this, [this, faster] {
            if (!m_pane->isPlaying())
                return;
            // Each press goes one step further in its direction and starts again after the last one.
            if ((faster ? m_pane->stepFaster() : m_pane->stepSlower()) != 0)
                return;
            // Reached only when the pane accepted the step; a refused one leaves the shown speed
            // as it was.
            showSpeed(levelSpriteOf(faster ? m_pane->fastLevel() : m_pane->slowLevel()));
            // The button offers Play although the video runs on, because at another speed its next
            // press returns to normal play.
            setPlayLook(false);
        });
    }
    connect(button("single_stepBtn"), &QToolButton::clicked, this, [this] {
        if (!m_pane->isPlaying())
            return;
        m_pane->stepFrame();
        showSpeed(QStringLiteral("playback/Single"));
        setPlayLook(false);
    });
    connect(button("captureBtn"), &QToolButton::clicked, this, [this] { m_pane->capture(); });
    // Only asks the pane; the button's picture changes through soundChanged, so it shows what the
    // pane really did.
    connect(button("soundBtn"), &QToolButton::clicked, this, [this] {
        if (m_pane->isSoundOpen())
            m_pane->closeSound();
        else
            m_pane->openSound();
    });
    connect(m_pane, &Widget_LocalPlayback_Video::soundChanged, this,
            &Widget_LocalPlayback_Fisheye::showSound);
    connect(button("recordBtn"), &QToolButton::clicked, this, [this] { m_pane->toggleLocalRecord(); });
    connect(m_pane, &Widget_LocalPlayback_Video::recordingChanged, this,
            &Widget_LocalPlayback_Fisheye::showRecording);
    connect(button("fisheyeBtn"), &QToolButton::clicked, this, &Widget_LocalPlayback_Fisheye::leave);
    connect(m_timeLine, &Widget_LocalPlayback_TimeCtrl::seekRequest, this,
            // A click on the time line moves a playing pane only; after a stop, play starts again.
            [this](int, const QDateTime &time) { m_pane->seek(time); });
    // Remembered as well as sent, so the choice outlasts a stop and can be given to the pane
    // again.
    connect(m_modeWidget, &KXFisheyeModeWidget::setFisheyeModeReq, this, [this](FISHEYE_COMB_TYPE_E mode) {
        m_fisheyeMode = int(mode);
        m_pane->setFisheyeMode(m_fisheyeMode);
    });
    // The player turned to fisheye frames: the chosen combination is sent again so that it applies.
    connect(m_pane, &Widget_LocalPlayback_Video::fisheyeFrameShown, this, [this] {
        if (m_fisheyeMode != 0)
            m_pane->setFisheyeMode(m_fisheyeMode);
    });
    connect(m_pane, &Widget_LocalPlayback_Video::fileEnded, this, [this] {
        stopPlayback();
        // A pane that lost its files (its device logged out) has nothing left to draw.
        if (m_pane->fileList()->isEmpty())
            m_timeLine->setRow(m_windowIndex, {});
    });
    // The timer also runs while nothing plays; refreshPointer() then does nothing.
    m_clock.setInterval(500);
    connect(&m_clock, &QTimer::timeout, this, &Widget_LocalPlayback_Fisheye::refreshPointer);
    m_clock.start();
}

Widget_LocalPlayback_Fisheye::~Widget_LocalPlayback_Fisheye()
{
    // Stopped while this object's members still exist; Qt deletes the child pane only in the base
    // destructor, after they are gone.
    m_pane->stop();
}

SSToolButton *Widget_LocalPlayback_Fisheye::button(const char *name) const
{
    // Gives null when no such button exists. The callers here use the result unchecked, so they
    // may ask only for names the bar holds.
    return findChild<SSToolButton *>(QString::fromLatin1(name));
}

// Prepares the time line before the pane starts, then sets the buttons from what the pane reports.
// The page's pane is only read here and must still hold its channel, files and day, so the page
// stops it after this call.
void Widget_LocalPlayback_Fisheye::takeOverPane(const Widget_LocalPlayback_Video *pagePane,
                                                const QDateTime &time)
{
    m_windowIndex = pagePane->windowIndex();
    // The day the pane's files were searched for, also before it showed a first picture.
    const QDateTime dayBegin = pagePane->dayBegin();
    // Three choices in order: the day searched, the day of the handed-over time, today.
    m_timeLine->setDay(dayBegin.isValid() ? dayBegin.date()
                                          : (time.isValid() ? time.date() : QDate::currentDate()));
    m_timeLine->setRow(m_windowIndex, pagePane->spans());
    m_timeLine->setCurrentPane(m_windowIndex);
    m_pane->setWindowIndex(m_windowIndex);
    m_pane->setFisheyeMode(m_fisheyeMode);
    m_pane->takeOver(pagePane, time);
    m_pane->setFisheyeMouse(true);
    showSpeed(QStringLiteral("playback/faster_nor"));
    // Read back from the pane, as the handover may not have led to playback.
    setPlayLook(m_pane->isPlaying());
    RightsChannel channel;
    // Without channel data the rights are asked for an empty channel.
    if (kxChannelData *data = pagePane->channel()) {
        channel.id = qint64(data->m_nId);
        channel.deviceId = qint64(data->m_nDevId);
        channel.channelNo = int(data->m_nChNo);
        channel.name = data->name();
    }
    KXCurUserRight *rights = KXCurUserRight::current();
    // With no current user both buttons stay disabled.
    button("captureBtn")->setEnabled(rights && rights->hasCaptureRight(channel));
    button("recordBtn")->setEnabled(rights && rights->hasRecordRight(channel));
    // The two looks are drawn from the pane's present state, without waiting for a change signal.
    showSound(m_pane->isSoundOpen());
    showRecording(m_pane->isRecording());
}

void Widget_LocalPlayback_Fisheye::showSound(bool on)
{
    SSToolButton *sound = button("soundBtn");
    sound->setToolTip(textById(Text::Sound_256));
    setSprite(sound, on ? QStringLiteral("playback/Volume") : QStringLiteral("playback/Mute"));
}

void Widget_LocalPlayback_Fisheye::showRecording(bool on)
{
    SSToolButton *record = button("recordBtn");
    record->setToolTip(textById(Text::Record));
    setSprite(record, on ? QStringLiteral("playback/Recording") : QStringLiteral("playback/Record"));
}

// Chooses by the pane's state: stopped opens the files again, normal play pauses, and anything
// else returns to normal speed. From 4x it therefore takes two presses to pause, the first to
// reach normal speed and the second to stop the picture.
void Widget_LocalPlayback_Fisheye::playOrPause()
{
    if (!m_pane->isPlaying()) {
        // Plays the files again, in the display combination chosen before the stop.
        m_pane->setFisheyeMode(m_fisheyeMode);
        // When the files cannot be opened, the button keeps offering Play.
        if (m_pane->open(true)) {
            m_pane->setFisheyeMouse(true);
            setPlayLook(true);
        }
        return;
    }
    if (!m_pane->isPaused() && m_pane->speedMode() == KXPLAY_MODE_NORMAL) {
        // A pause the player refuses leaves the button as it was.
        m_pane->setPaused(true);
        if (m_pane->isPaused())
            setPlayLook(false);
        return;
    }
    // Paused, stepped or at another speed: back to normal play.
    if (m_pane->playNormal() != 0)
        return;
    showSpeed(QStringLiteral("playback/faster_nor"));
    setPlayLook(true);
}

// Also runs when the files end. The row and the chosen combination are kept, so that the play
// button can start again; the invalid time takes the pointer away.
void Widget_LocalPlayback_Fisheye::stopPlayback()
{
    m_pane->stop();
    m_timeLine->setPlayedTime(m_windowIndex, QDateTime());
    showSpeed(QStringLiteral("playback/faster_nor"));
    setPlayLook(false);
}

void Widget_LocalPlayback_Fisheye::leave()
{
    m_fisheyeMode = 0;
    // Must be read before the stop below, after which the pane no longer counts as playing.
    m_resumeTime = m_pane->isPlaying() ? m_pane->playedTime() : QDateTime();
    m_pane->stop();
    m_pane->setFisheyeMode(0);
    m_modeWidget->resetMode();
    m_timeLine->setRow(m_windowIndex, {});
    m_timeLine->setPlayedTime(m_windowIndex, QDateTime());
    // Comes last, so the page finds the window already stopped and reset. Its handler reopens the
    // grid's pane at the handover time the page stored, not at m_resumeTime.
    emit restoreRequest();
}

void Widget_LocalPlayback_Fisheye::showSpeed(const QString &sprite)
{
    m_speedSprite = sprite;
    setSprite(button("m_pBtnPlayControl"), sprite, 0);
}

// Shows what the next press does, not the present state: Pause during normal play, Play when
// stopped, paused, stepped or at another speed.
void Widget_LocalPlayback_Fisheye::setPlayLook(bool playing)
{
    SSToolButton *play = button("playBtn");
    setSprite(play, playing ? QStringLiteral("playback/Pause") : QStringLiteral("playback/Play"));
    play->setToolTip(textById(playing ? Text::Pause : Text::Play));
}

void Widget_LocalPlayback_Fisheye::refreshPointer()
{
    // Without this test a tick after a stop would set the pointer that stopPlayback() has just
    // cleared.
    if (m_pane->isPlaying())
        m_timeLine->setPlayedTime(m_windowIndex, m_pane->playedTime());
}
