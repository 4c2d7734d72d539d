#include "playback/fisheye/widget_playback_fisheye.h"

#include "app/language_text_table.h"
#include "app/resource_path.h"
#include "device/device_iteminfo.h"
#include "device/events/kx_result_event.h"
#include "device/events/q_dev_data_event.h"
#include "device/kx_dev.h"
#include "device/kx_dev_param_wrap.h"
#include "playback/fisheye/fisheye_control_bar.h"
#include "playback/playback_channel.h"
#include "playback/playback_support.h"
#include "playback/playback_ui.h"
#include "playback/widget_playback_video.h"
#include "tree/kx_item_data.h"
#include "widgets/kx_fisheye_mode_widget.h"
#include "widgets/kx_volume_widget.h"
#include "widgets/ss_tool_button.h"

#include <QApplication>
#include <QDebug>
#include <QFrame>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

namespace {

const char kFisheyeTimeFormat[] = "yyyy-MM-dd hh:mm:ss";

const std::initializer_list<fisheyebar::ButtonSpec> kButtons = {
    {"downloadBtn", "playback/Download", Text::Download},
    {"clipVideoBtn", "playback/Cut", Text::Clip},
    {"slowBtn", "playback/slower", Text::Slow},
    {"playBtn", "playback/Play", Text::Play},
    {"pauseBtn", "playback/Pause", Text::Pause},
    {"stopBtn", "playback/Stop", Text::Stop},
    {"fastBtn", "playback/Forward", Text::FastForward},
    {"single_stepBtn", "playback/Single", Text::SingleFrame},
    {"m_pBtnPlayControl", "playback/faster_nor", Text::NoText},
    {"fisheyeBtn", "fisheye/Fisheye", Text::Fisheye},
    {"soundBtn", "playback/Mute", Text::Sound},
    {"captureBtn", "playback/Snap", Text::Capture},
    {"recordBtn", "playback/Record", Text::Record},
    {"zoomBtn", "playback/Zoom", Text::DigitalZoom},
};

using fisheyebar::setSprite;

}  // namespace

QColor Widget_Playback_Fisheye::recordTypeColor(qint64 type)
{
    switch (type) {
        case -1:
            return QColor(0xff10aa10);
        case 2:
            return QColor(0xffff0000);
        case 4:
            return QColor(0xffffff00);
        case 8:
            return QColor(0xff0081c7);
        case 16:
        case 32:
        case 64:
        case 291440:
            return QColor(0xff0066b2);
        case 128:
            return QColor(0xff32a0e1);
        case 256:
            return QColor(0xffb10000);
        case 65536:
            return QColor(0xff9e33ff);
        case 524288:
            return QColor(0xff0606fb);
        case 2097152:
            return QColor(0xff4799da);
        case 2147483647:
            return QColor(0xffff7800);
        default:
            return QColor(0xff00ff00);
    }
}

bool Widget_Playback_Fisheye::clipSegmentToSpan(QDateTime &begin, QDateTime &end, const QDateTime &spanBegin,
                                                const QDateTime &spanEnd)
{
    if (!begin.isValid() || !end.isValid() || end.date() != spanBegin.date())
        return false;
    if (begin.date() < spanBegin.date())
        begin = QDateTime(spanBegin.date(), QTime(0, 0));
    if (begin.time() < spanBegin.time())
        begin.setTime(spanBegin.time());
    if (end.time() >= spanEnd.time())
        end.setTime(spanEnd.time());
    return true;
}

Widget_Playback_Fisheye::Widget_Playback_Fisheye(const AppContext &context, QWidget *parent, int mode)
    : Widget_DialogBase(parent), m_mode(mode), m_holder(new KxIndexObject), m_searchTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("Widget_Playback_Fisheye"));
    setWindowTitle(QStringLiteral("Form"));
    resize(861, 606);
    setMinimumWidth(680);
    auto *outer = new QVBoxLayout(this);
    auto *upper = new QHBoxLayout;
    upper->setContentsMargins(0, 0, 0, 0);
    m_side = new QWidget(this);
    m_side->setObjectName(QStringLiteral("widget"));
    auto *sideLayout = new QVBoxLayout(m_side);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    m_modeWidget = new KXFisheyeModeWidget(m_side);
    m_modeWidget->setObjectName(QStringLiteral("fisheyeWidget"));
    auto *ptz = new QWidget(m_side);
    ptz->setObjectName(QStringLiteral("PTZWidget"));
    sideLayout->addWidget(m_modeWidget);
    sideLayout->addWidget(ptz, 1);
    m_pane = new Widget_Playback_Video(context, this, nullptr);
    m_pane->setObjectName(QStringLiteral("videoWidget"));
    m_pane->setFisheyeWindowPane(true);
    m_pane->setFrameShape(QFrame::StyledPanel);
    m_pane->setFrameShadow(QFrame::Raised);
    upper->addWidget(m_side, 1);
    upper->addWidget(m_pane, 4);
    outer->addLayout(upper, 3);

    QHBoxLayout *bar = nullptr;
    m_controlBar = fisheyebar::controlBar(this, kButtons, {"clipVideoBtn", "m_pBtnPlayControl"}, bar);
    m_volume = new KxVolumeWidget(m_controlBar);
    m_volume->setObjectName(QStringLiteral("m_volWid"));
    bar->insertWidget(bar->indexOf(button("fisheyeBtn")) + 1, m_volume);
    auto *speed = new QLabel(m_controlBar);
    speed->setObjectName(QStringLiteral("Speed"));
    bar->addWidget(speed);
    bar->addStretch();
    outer->addWidget(m_controlBar);
    m_timeLine = new Widget_Playback_TimeCtrl(context.config(), this);
    m_timeLine->setObjectName(QStringLiteral("timeCtrl"));
    outer->addWidget(m_timeLine);

    m_volume->hide();
    connect(m_volume, &KxVolumeWidget::setVolumeReq, this, &Widget_Playback_Fisheye::setVolumeResp);
    connect(m_volume, &KxVolumeWidget::SoundControlReq, this, &Widget_Playback_Fisheye::setSoundResp);
    connect(this, &Widget_Playback_Fisheye::openOrCloseSoundSig, m_volume, &KxVolumeWidget::openOrCloseSound);
    connect(button("playBtn"), &QToolButton::clicked, this, &Widget_Playback_Fisheye::playOrPause);
    connect(button("stopBtn"), &QToolButton::clicked, this, &Widget_Playback_Fisheye::stopClicked);
    connect(button("pauseBtn"), &QToolButton::clicked, this,
            [this] { m_pane->pausePlay(QStringLiteral("pause")); });
    connect(button("slowBtn"), &QToolButton::clicked, this, [this] {
        m_pane->playSlower();
        showSpeedIcon(m_pane->speedCode());
        setPlayButtonState(false);
    });
    connect(button("fastBtn"), &QToolButton::clicked, this, [this] {
        m_pane->playFaster();
        showSpeedIcon(m_pane->speedCode());
        setPlayButtonState(false);
    });
    connect(button("single_stepBtn"), &QToolButton::clicked, this, [this] {
        m_pane->playSingleFrame();
        showSpeedIcon(pbpage::kSpeedSingleFrame);
        setPlayButtonState(false);
    });
    connect(button("zoomBtn"), &QToolButton::clicked, m_pane, &Widget_Playback_Video::toggleDigitalZoom);
    connect(button("captureBtn"), &QToolButton::clicked, m_pane, &Widget_Playback_Video::captureSnapshot);
    connect(button("soundBtn"), &QToolButton::clicked, this, &Widget_Playback_Fisheye::soundClicked);
    connect(button("recordBtn"), &QToolButton::clicked, this, &Widget_Playback_Fisheye::toggleRecord);
    connect(button("fisheyeBtn"), &QToolButton::clicked, this, &Widget_Playback_Fisheye::closeFisheye);
    connect(m_pane, &Widget_Playback_Video::updateFisheyeWidgetSpeed, this,
            [this](uchar code) { showSpeedIcon(code); });
    connect(m_timeLine, &Widget_Playback_TimeCtrl::SendChangePos, m_pane,
            [this](QTime time, int) { m_pane->seekTo(time); });
    connect(m_modeWidget, &KXFisheyeModeWidget::setFisheyeModeReq, this, [this](FISHEYE_COMB_TYPE_E mode) {
        m_fisheyeMode = int(mode);
        m_pane->setFishEyeMode(m_fisheyeMode);
    });
    connect(m_pane, &Widget_Playback_Video::otherClientPbNow, this, [this] { setPlayButtonState(false); });
    connect(m_pane, &Widget_Playback_Video::fisheyeModeFrameChanged, this, [this] {
        if (m_fisheyeMode != 0)
            m_pane->setFishEyeMode(m_fisheyeMode);
    });
    connect(m_timeLine, &Widget_Playback_TimeCtrl::RecfileOutOfBounds, this, [this](int row) {
        if (row != m_pane->windowIndex())
            return;
        m_pane->stopPlay();
        setPlayButtonState(false);
    });
    m_searchTimer->setInterval(90000);
    m_searchTimer->setSingleShot(true);
    connect(m_searchTimer, &QTimer::timeout, this, &Widget_Playback_Fisheye::searchTimeOut);

    if (m_mode == Embedded) {
        button("zoomBtn")->hide();
        m_pane->enableFisheyeMouse();
        button("fisheyeBtn")->setToolTip(textById(Text::Back));
        button("m_pBtnPlayControl")->hide();
    } else {
        m_timeLine->setStopAtRecordEnd(true);
        button("fisheyeBtn")->setToolTip(textById(Text::Fisheye));
    }
    m_pane->installEventFilter(this);
    m_pane->setTimeCtrl(m_timeLine);
    m_timeLine->setRowMode(1);
    setPlayButtonState(false);
    for (const char *hidden : {"pauseBtn", "downloadBtn", "clipVideoBtn"})
        button(hidden)->hide();
}

Widget_Playback_Fisheye::~Widget_Playback_Fisheye()
{
    QApplication::restoreOverrideCursor();
    m_pane->stopPlay();
    qDeleteAll(m_pending);
    m_pending.clear();
    delete m_holder;
}

SSToolButton *Widget_Playback_Fisheye::button(const char *name) const
{
    return m_controlBar->findChild<SSToolButton *>(QString::fromLatin1(name));
}

bool Widget_Playback_Fisheye::isSideVisible() const
{
    return m_side->isVisible();
}

void Widget_Playback_Fisheye::hideSidePanel()
{
    m_side->hide();
}

void Widget_Playback_Fisheye::seekTo(int timeOfDay)
{
    const QTime t = QTime::fromMSecsSinceStartOfDay(timeOfDay);
    if (timeOfDay < 0 || !t.isValid())
        return;
    if (m_playPending)
        m_pendingSeek = timeOfDay;
    else
        m_pane->seekTo(t);
}

void Widget_Playback_Fisheye::playFound()
{
    if (!parentWidget() && !isVisible()) {
        m_playPending = true;
        return;
    }
    m_playPending = false;
    m_pane->startPlay();
    setPlayButtonState(true);
    const int seek = std::exchange(m_pendingSeek, -1);
    seekTo(seek);
}

void Widget_Playback_Fisheye::showEvent(QShowEvent *event)
{
    Widget_DialogBase::showEvent(event);
    if (m_playPending)
        playFound();
}

void Widget_Playback_Fisheye::setChannel(kxChannelData *channel, int windowIndex)
{
    m_pane->bindChannel(channel);
    m_pane->enableFisheyeMouse();
    m_pane->setWindowIndex(windowIndex);
    m_pane->setFisheyeWindowPane(true);
}

void Widget_Playback_Fisheye::setRecordSegments(const Widget_Playback_TimeCtrl::Row &row)
{
    m_timeLine->addRowFrom(row, m_pane->windowIndex());
}

void Widget_Playback_Fisheye::startPanePlayback(const QString &begin, const QString &end,
                                                const QString &streamType, quint64 recordType)
{
    m_pane->setSearchParams(begin, end, streamType, recordType);
    m_pane->startPlay();
    setPlayButtonState(true);
}

void Widget_Playback_Fisheye::showSpeedIcon(int code)
{
    const QString sprite = code == pbpage::kSpeedSingleFrame ? QStringLiteral("playback/SingleShow")
                           : code >= 1 && code <= 9          ? pbpage::speedSprite(code)
                                                             : QStringLiteral("playback/faster_nor");
    setSprite(button("m_pBtnPlayControl"), sprite, 0);
}

void Widget_Playback_Fisheye::setPlayButtonState(bool playing)
{
    SSToolButton *play = button("playBtn");
    play->setToolTip(textById(playing ? Text::Pause : Text::Play));
    setSprite(play, playing ? QStringLiteral("playback/Pause") : QStringLiteral("playback/Play"));
}

void Widget_Playback_Fisheye::playOrPause()
{
    switch (m_pane->playState()) {
        case 2:
            m_pane->pausePlay(QStringLiteral("pause"));
            if (m_pane->isPaused())
                setPlayButtonState(false);
            break;
        case 0:
            m_pane->startPlay();
            m_pane->setFishEyeMode(m_fisheyeMode);
            m_pane->enableFisheyeMouse();
            setPlayButtonState(true);
            break;
        default:
            if (m_pane->normalPlay() == 0) {
                showSpeedIcon(pbpage::kSpeedNormal);
                setPlayButtonState(true);
            }
            break;
    }
}

void Widget_Playback_Fisheye::stopClicked()
{
    if (m_volume->isSoundOn())
        emit openOrCloseSoundSig();
    m_volume->hide();
    m_volumeShown = false;
    m_pane->stopPlay();
    setPlayButtonState(false);
}

void Widget_Playback_Fisheye::soundClicked()
{
    if (m_volume->isHidden()) {
        if (m_pane->session()) {
            m_volume->show();
            m_volumeShown = true;
        }
        return;
    }
    m_volume->hide();
    m_volumeShown = false;
}

void Widget_Playback_Fisheye::setVolumeResp(int volume)
{
    m_pane->setVolume(volume);
}

void Widget_Playback_Fisheye::setSoundResp(bool open)
{
    qDebug() << "Widget_Playback::setSoundResp: " << open;
    SSToolButton *sound = button("soundBtn");
    if (open) {
        m_pane->openSound();
        m_pane->setVolume(m_volume->volume());
        sound->setToolTip(textById(Text::Sound));
        setSprite(sound, QStringLiteral("playback/Volume"));
    } else {
        m_pane->closeSound();
        setSprite(sound, QStringLiteral("playback/Mute"));
    }
}

void Widget_Playback_Fisheye::toggleRecord()
{
    m_pane->toggleLocalRecord();
    SSToolButton *record = button("recordBtn");
    record->setToolTip(textById(Text::Record));
    setSprite(record, m_pane->isRecording() ? QStringLiteral("playback/Recording")
                                            : QStringLiteral("playback/Record"));
}

void Widget_Playback_Fisheye::openFisheye()
{
    m_pane->enableFisheyeMouse();
}

void Widget_Playback_Fisheye::closeFisheye()
{
    if (m_mode == FullScreen) {
        m_pane->enableFisheyeMouse();
        return;
    }
    m_fisheyeMode = 0;
    m_resumeTime = m_timeLine->pointerTime(-1);
    m_pane->stopPlay();
    m_modeWidget->resetModeSilently();
    m_timeLine->clearRow(m_pane->windowIndex());
    SSToolButton *sound = button("soundBtn");
    sound->setToolTip(textById(Text::Sound));
    setSprite(sound, QStringLiteral("playback/Mute"));
    SSToolButton *record = button("recordBtn");
    record->setToolTip(textById(Text::Record));
    setSprite(record, QStringLiteral("playback/Record"));
    emit restoreRequest();
}

// ---- full screen: the window's own day search ------------------------------------------------------

void Widget_Playback_Fisheye::playChannelRecord(kxChannelData *channel, int windowIndex,
                                                const QDateTime &begin, const QDateTime &end)
{
    m_finishedSearches = 0;
    button("fisheyeBtn")->hide();
    m_modeWidget->hide();
    m_side->findChild<QWidget *>(QStringLiteral("PTZWidget"))->hide();
    m_pane->setFisheyeWindowPane(true);
    // Contexts of an earlier search are freed here; a late answer naming one is dropped.
    qDeleteAll(m_pending);
    m_pending.clear();
    DeviceIteminfo *item = deviceOfChannel(channel);
    devBase *device = item ? item->device() : nullptr;
    if (!item || !device)
        return;
    m_channel = channel;
    if (m_mode == FullScreen) {
        button("captureBtn")->setEnabled(pbchannel::may(channel, pbchannel::Right::Capture));
        button("recordBtn")->setEnabled(pbchannel::may(channel, pbchannel::Right::Record));
    }
    channel->stopRecordSearch(device, 0);
    auto *context = new SearchContext{windowIndex, item->isIPC() && item->FactoryType == DeviceKind::Own};
    m_pane->setWindowIndex(windowIndex);
    m_pane->bindChannel(channel);
    m_spanBegin = begin;
    m_spanEnd = begin.secsTo(end) >= 10 ? end : begin.addSecs(10);
    QJsonObject request{{"channel", qint64(channel->m_nChNo)},
                        {"record type", -1},
                        {"stream type", QStringLiteral("main stream")},
                        {"begin time", m_spanBegin.toString(QLatin1String(kFisheyeTimeFormat))},
                        {"end time", m_spanEnd.toString(QLatin1String(kFisheyeTimeFormat))}};
    if (item->capabilities() && item->capabilities()->controlBit2Bit7())
        request.insert(QStringLiteral("detail info"), true);
    const QByteArray json = QJsonDocument(request).toJson(QJsonDocument::Compact);
    DeviceRequest call;
    call.receiver = this;
    call.context = context;
    call.json = json.constData();
    const SessionId session = device->searchRecordByDay(call);
    if (!session) {
        delete context;
        return;
    }
    channel->setDaySearchSession(session);
    m_pending.append(context);
    m_searchTimer->start();
}

void Widget_Playback_Fisheye::StopWaitForDialg()
{
    qDeleteAll(m_pending);
    m_pending.clear();
    m_searchTimer->stop();
}

// A search that never ended answers as "nothing found", so the caller does not wait for ever.
void Widget_Playback_Fisheye::searchTimeOut()
{
    const bool waiting = !m_pending.isEmpty();
    StopWaitForDialg();
    if (waiting) {
        if (!m_quietSearch)
            pbui::notice(Text::NoRecordingWasFoundForThis);
        emit getRecSuccess(false);
    }
}

void Widget_Playback_Fisheye::customEvent(QEvent *event)
{
    if (int(event->type()) != KxEventType::RecordSearchByDay)
        return;
    auto *e = static_cast<QDevDataEvent *>(event);
    auto *context = static_cast<SearchContext *>(e->context);
    if (!context || !m_pending.contains(context))
        return;
    const pbpage::DayAnswer answer = pbpage::readDayAnswer(e->data, e->length);
    if (answer.kind == pbpage::DayAnswer::EndMarker) {
        ++m_finishedSearches;
        if (m_finishedSearches >= m_pending.size())
            StopWaitForDialg();
        m_pane->setSearchParams(m_spanBegin.toString(QLatin1String(kFisheyeTimeFormat)),
                                m_spanEnd.toString(QLatin1String(kFisheyeTimeFormat)),
                                QStringLiteral("main stream"), quint64(-1));
        if (m_timeLine->recordCount(m_pane->windowIndex()) > 0) {
            // The caller frames the window now; it plays where it is shown.
            m_playPending = true;
            QPointer<Widget_Playback_Fisheye> self = this;
            emit getRecSuccess(true);
            if (self && m_playPending)
                playFound();
        } else {
            if (!m_quietSearch)
                pbui::notice(Text::NoRecordingWasFoundForThis);
            emit getRecSuccess(false);
        }
        return;
    }
    if (answer.kind != pbpage::DayAnswer::Record)
        return;
    QDateTime begin = answer.begin;
    QDateTime end = answer.end;
    if (!clipSegmentToSpan(begin, end, m_spanBegin, m_spanEnd))
        return;
    PlaybackRecordItem item;
    item.index = answer.index;
    item.colour =
        recordTypeColor(qint64(qint32(pbpage::recorderRecordType(answer.type, context->ownCamera))));
    item.begin = packedFromDateTime(begin);
    item.end = packedFromDateTime(end);
    item.recordType = answer.type;
    item.size = answer.size;
    m_timeLine->addRecord(context->windowIndex, item, answer.type);
}

bool Widget_Playback_Fisheye::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_pane) {
        if (event->type() == QEvent::Enter) {
            QApplication::restoreOverrideCursor();
            QApplication::setOverrideCursor(m_pane->isZoomMode()
                                                ? pbui::centredCursor("preview/zoom_mouse_icon")
                                                : QCursor(Qt::ArrowCursor));
        } else if (event->type() == QEvent::Leave) {
            QApplication::restoreOverrideCursor();
        }
    }
    return Widget_DialogBase::eventFilter(watched, event);
}
