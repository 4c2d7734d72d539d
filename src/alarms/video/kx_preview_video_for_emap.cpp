#include "alarms/video/kx_preview_video_for_emap.h"

#include "alarms/alarm_tablemodel.h"
#include "app/language_text_table.h"
#include "app/model_app_config.h"
#include "app/resource_path.h"
#include "liveview/panes/live_channel.h"
#include "logs/kx_log.h"
#include "liveview/panes/video_pane.h"
#include "tree/kx_item_data.h"
#include "users/kx_cur_user_right.h"
#include "widgets/model_msg_helper.h"
#include "widgets/ss_tool_button.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

constexpr int kBarHeight = 30;

bool allowed(const PreviewVideo *pane, bool (KXCurUserRight::*right)(const RightsChannel &) const)
{
    LiveChannel *channel = pane ? pane->channel() : nullptr;
    KXCurUserRight *rights = KXCurUserRight::current();
    return channel && rights && (rights->*right)(channel->rightsChannel());
}

}  // namespace

KXVideoControlBar::KXVideoControlBar(PreviewVideo *livePane, QWidget *parent)
    : QFrame(parent), m_livePane(livePane)
{
    setObjectName(QStringLiteral("EMappreviewBar"));
    auto *layout = new QHBoxLayout(this);
    layout->addStretch();
    layout->setContentsMargins(0, 0, 40, 0);
    layout->setSpacing(6);
    auto makeButton = [this, layout](Text::Id tip, const char *sprite, int stateSet) {
        auto *button = new SSToolButton(this);
        button->setObjectName(QStringLiteral("previewCtrBtn"));
        button->setIconSize(QSize(20, 20));
        button->setToolTip(textById(tip));
        button->setSpriteStyle(pngResourcePath(QString::fromLatin1(sprite)), 3, 32, stateSet, 0);
        layout->addWidget(button);
        return button;
    };
    m_snapshot = makeButton(Text::Capture, "preview/CtrBar_snap", 6);
    m_record = makeButton(Text::Record, "preview/CtrBar_record", 6);
    m_zoom = makeButton(Text::DigitalZoom, "preview/CtrBar_zoom", 7);
    connect(m_snapshot, &SSToolButton::clicked, this, &KXVideoControlBar::doStartCapture);
    connect(m_record, &SSToolButton::clicked, this, &KXVideoControlBar::doStartOrStopRecord);
    connect(m_zoom, &SSToolButton::clicked, this, &KXVideoControlBar::doSwitchMagnifierMode);
    refreshButtons();
}

KXVideoControlBar::~KXVideoControlBar() = default;

void KXVideoControlBar::refreshButtons()
{
    m_snapshot->setEnabled(allowed(m_livePane, &KXCurUserRight::hasCaptureRight));
    m_record->setEnabled(allowed(m_livePane, &KXCurUserRight::hasRecordRight));
    refreshRecordSprite();
}

void KXVideoControlBar::refreshRecordSprite()
{
    const bool recording = m_livePane && m_livePane->isRecording();
    m_record->setSpriteStyle(pngResourcePath(recording ? QStringLiteral("playback/Controlbar_recording")
                                                       : QStringLiteral("playback/Controlbar_record")),
                             3, 32, 6, 0);
}

void KXVideoControlBar::doStartCapture()
{
    if (!m_livePane || !m_livePane->channel())
        return;
    if (!allowed(m_livePane, &KXCurUserRight::hasCaptureRight)) {
        Model_MsgHelper::instance()->showNoticeOf(Text::YouDoNotHavePermissionFor);
        return;
    }
    m_livePane->capturePicture();
}

void KXVideoControlBar::doStartOrStopRecord()
{
    if (m_livePane && m_livePane->channel()) {
        if (!allowed(m_livePane, &KXCurUserRight::hasRecordRight)) {
            Model_MsgHelper::instance()->showNoticeOf(Text::YouDoNotHavePermissionFor);
            return;
        }
        m_livePane->toggleLocalRecord();
    }
    refreshRecordSprite();
}

void KXVideoControlBar::doSwitchMagnifierMode()
{
    if (m_livePane && m_livePane->channel())
        m_livePane->switchDigitalZoom();
}

void KXVideoControlBar::doOpenOrCloseSound()
{
    if (m_livePane && m_livePane->channel())
        m_livePane->toggleSound();
}

KXPreviewVideoForEmap::KXPreviewVideoForEmap(kxChannelData *channel, QWidget *parent, bool smallFixed,
                                             bool alarmMode)
    : QFrame(parent),
      m_channel(channel),
      m_channelId(channel ? channel->m_nId : 0),
      m_alarmMode(alarmMode),
      m_smallFixed(smallFixed)
{
    if (smallFixed)
        setFixedSize(352, 288);
    else if (!alarmMode)
        setFixedSize(400, 300);
    // The pane reads the edition and reports through the process's notices.
    m_livePane = new PreviewVideo(
        AppContext(Model_AppConfig::instance(), *Model_MsgHelper::instance(), *KXLog::instance()), nullptr,
        this);
    if (channel) {
        m_livePane->bindChannel(LiveChannel::of(channel));
        watchChannel(channel);
        startStream();
    }
    m_livePane->show();
    m_livePane->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    m_titleLabel = new QLabel(this);
    m_titleLabel->setObjectName(QStringLiteral("alarmVideoLab"));
    m_titleLabel->setVisible(alarmMode);
    m_titleLabel->setAlignment(Qt::AlignCenter);
    m_titleLabel->setFixedHeight(25);
    m_titleLabel->setStyleSheet(QStringLiteral(
        "QLabel#alarmVideoLab{background-color: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1,stop:0 "
        "rgb(60,60,60),stop:1.0 rgb(30,30,30));color:rgb(255,255,255);}"));
    if (channel)
        m_titleLabel->setText(channel->name());

    m_controlBar = new KXVideoControlBar(m_livePane, this);
    if (!alarmMode) {
        m_controlBar->setFixedHeight(kBarHeight);
        if (!smallFixed)
            m_controlBar->setFixedWidth(400);
    }
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_titleLabel);
    layout->addWidget(m_livePane);
    const int margin = alarmMode ? 0 : 3;
    layout->setContentsMargins(margin, margin, margin, margin);
    m_controlBar->raise();
    m_controlBar->move(1, height() - kBarHeight);
    m_controlBar->hide();
}

// A pane that goes while it still plays a channel ends that live view: the operation log says so.
KXPreviewVideoForEmap::~KXPreviewVideoForEmap()
{
    if (m_destroyed)
        return;
    m_destroyed = true;
    if (!m_livePane)
        return;
    LiveChannel *playing = m_livePane->channel();
    LogChannel closed;
    if (playing) {
        closed.id = playing->id();
        closed.deviceId = playing->deviceId();
        closed.name = playing->name();
    }
    m_livePane->stopSubStreamPreview();
    if (playing && KXLog::instance())
        KXLog::instance()->logPreviewClose(&closed);
}

void KXPreviewVideoForEmap::setChannel(kxChannelData *channel)
{
    if (!m_livePane)
        return;
    if (!channel) {
        m_livePane->stopSubStreamPreview();
        return;
    }
    if (m_channel == channel)
        return;
    m_livePane->stopSubStreamPreview();
    m_livePane->bindChannel(LiveChannel::of(channel));
    m_channel = channel;
    m_channelId = channel->m_nId;
    watchChannel(channel);
    m_titleLabel->setText(channel->name());
    m_titleLabel->setVisible(m_alarmMode);
    startStream();
    m_controlBar->refreshButtons();
}

void KXPreviewVideoForEmap::startStream()
{
    // A pane without parent is about to be placed in its window (the e-map's camera window): the
    // window it has now goes away with the move, so the stream starts once it is shown there.
    if (!parentWidget() && !isVisible()) {
        m_streamPending = true;
        return;
    }
    m_streamPending = false;
    m_livePane->startSubStreamPreview();
}

void KXPreviewVideoForEmap::watchChannel(kxChannelData *channel)
{
    // A channel that leaves the tree takes its stream with it, whoever removed it.
    const quint64 id = channel->m_nId;
    connect(channel, &QObject::destroyed, this, [this, id] { closeChannelId(id); });
}

void KXPreviewVideoForEmap::showEvent(QShowEvent *event)
{
    QFrame::showEvent(event);
    if (m_streamPending && m_livePane && m_channelId) {
        m_streamPending = false;
        m_livePane->startSubStreamPreview();
    }
}

void KXPreviewVideoForEmap::clearChannel()
{
    if (!m_livePane || !m_channelId)
        return;
    m_streamPending = false;
    m_livePane->stopSubStreamPreview();
    m_titleLabel->clear();
    setToolTip(QString());
    m_channel = nullptr;
    m_channelId = 0;
    // Leaving the pane no longer hides the bar of a free pane: it goes now.
    m_controlBar->hide();
}

// The channel or its device is gone: the pane stops, and shows no title until it gets a channel
// again (its live pane stays, so the screen can hand the pane the next channel).
void KXPreviewVideoForEmap::closeChannelId(quint64 channelId)
{
    if (channelId == 0 || channelId != m_channelId)
        return;
    clearChannel();
    m_titleLabel->hide();
}

void KXPreviewVideoForEmap::closeChannel(kxChannelData *channel)
{
    if (channel && channel == m_channel)
        closeChannelId(m_channelId);
}

// The kind a pop-up pane names: the alarm kinds a channel's linkage can pop up; video loss and the
// kinds that never pop up name none.
Text::Id KXPreviewVideoForEmap::alarmKindText(int alarmType)
{
    switch (alarmType) {
        case 0:
            return Text::MotionDetection_148;
        case 1:
            return Text::AlarmInput_733;
        case 4:
        case 5:
        case 6:
        case 7:
        case 10:
        case 11:
        case 12:
            return Text::IntelligentAlarm;
        case 8:
            return Text::PIRAlarm;
        case 9:
            return Text::VideoHiding;
        default:
            return Text::NoText;
    }
}

void KXPreviewVideoForEmap::setAlarmToolTip(const alarm_modelitem *alarm)
{
    if (!alarm)
        return;
    const Text::Id kindText = alarmKindText(alarm->alarmType);
    const QString kind = kindText == Text::NoText ? QString() : textById(kindText);
    setToolTip(QStringLiteral("%1:\n%2:%3\n%4:%5")
                   .arg(textById(Text::Description), textById(Text::AlarmType), kind, textById(Text::Time_11),
                        alarm->alarmTime.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))));
}

// The hover bar lies over the foot of the video, the title spans the pane less its frame.
void KXPreviewVideoForEmap::placeBar()
{
    if (m_controlBar)
        m_controlBar->setGeometry(1, height() - 32, width() - 3, kBarHeight);
    // At most that wide rather than fixed at it, so that the pane can still shrink when its grid
    // gets more cells.
    if (m_titleLabel)
        m_titleLabel->setMaximumWidth(qMax(0, width() - 3));
}

void KXPreviewVideoForEmap::enterEvent(QEvent *event)
{
    if (m_controlBar && m_channel) {
        m_controlBar->show();
        m_controlBar->raise();
    }
    event->ignore();
}

void KXPreviewVideoForEmap::leaveEvent(QEvent *event)
{
    if (m_controlBar && m_channel)
        m_controlBar->hide();
    event->ignore();
}

void KXPreviewVideoForEmap::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    placeBar();
}
