/*
 * Opens a preview stream of one channel in a native child window and steers its player through the
 * device object. The stream id ties the parts together: it is 0 until openStream succeeds and
 * again after closeStream, and modes, PTZ commands and mouse messages go out only while it is set.
 * A widget built without a parent puts the opening off until showEvent, which then also sends the
 * mode chosen meanwhile. Sound, relay timer and destructor all meet in closeStream, which can be
 * called more than once.
 */
#include "liveview/panes/fisheye_widget.h"

#include "app/language_text_table.h"
#include "app/resource_path.h"
#include "device/device_iteminfo.h"
#include "device/kx_dev.h"
#include "liveview/panes/live_channel.h"
#include "liveview/panes/video_pane.h"
#include "widgets/model_msg_helper.h"
#include "widgets/ss_tool_button.h"

#include <QAbstractButton>
#include <QFrame>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

// Indexed by the PTZ type, so the order is part of the message format: 1 is "up", 5 "auto scan",
// 10 "zoom in". Entry 0 only fills the place below the first valid type.
const char *const kPtzOperations[] = {
    "",     "up",      "up right", "right",    "down right", "auto scan", "down",      "down left",
    "left", "up left", "zoom in",  "zoom out", "focus near", "focus far", "iris open", "iris close"};

QString streamText(qint64 choice)
{
    switch (choice) {
        case StreamChoice::Main:
            return QStringLiteral("main stream");
        case StreamChoice::Sub:
            return QStringLiteral("sub stream");
        case StreamChoice::Mobile:
            return QStringLiteral("mobile stream");
        default:
            return QString();
    }
}

// The index of the first checked button, or `kept` when none is.
int checkedIndex(const QList<QAbstractButton *> &buttons, int kept)
{
    for (int i = 0; i < buttons.size(); ++i) {
        if (buttons.at(i)->isChecked())
            return i;
    }
    return kept;
}

}  // namespace

FisheyeWidget::FisheyeWidget(Model_MsgHelper &notices, LiveChannel *channel, QWidget *parent)
    : Widget_DialogBase(parent), m_notices(&notices), m_channel(channel)
{
    // Comes first because the steps below use the widgets it makes. The timer and m_device must
    // likewise be set before openStream, which reads both.
    buildForm();
    m_relayTimer = new QTimer(this);
    m_relayTimer->setSingleShot(true);
    connect(m_relayTimer, &QTimer::timeout, this, &FisheyeWidget::relayTimedOut);
    DeviceIteminfo *item = channel ? channel->device() : nullptr;
    m_device = item ? item->device() : nullptr;
    openStream();
    m_info->setText(channel ? channel->name() : QString());
    m_video->installEventFilter(this);
    setSoundSprite(false);
    connect(m_selector, &KXFisheyeModeWidget::setFisheyeModeReq, this, &FisheyeWidget::setFisheyeModeRsp);
    connect(m_sound, &QAbstractButton::clicked, this, &FisheyeWidget::openOrCloseSound);
}

FisheyeWidget::~FisheyeWidget()
{
    // Does nothing more if the stream was closed before, as the id is then 0 and the sound flag
    // false.
    closeStream();
}

void FisheyeWidget::buildForm()
{
    setObjectName(QStringLiteral("FisheyeWidget"));
    resize(1024, 768);
    auto *row = new QHBoxLayout(this);
    row->setObjectName(QStringLiteral("horizontalLayout_3"));
    row->setContentsMargins(4, 4, 4, 0);
    auto *left = new QFrame(this);
    left->setObjectName(QStringLiteral("frame"));
    left->setFrameShape(QFrame::StyledPanel);
    left->setFrameShadow(QFrame::Raised);
    auto *leftColumn = new QVBoxLayout(left);
    leftColumn->setObjectName(QStringLiteral("verticalLayout_6"));
    leftColumn->setSpacing(48);
    leftColumn->setContentsMargins(0, 24, 0, 0);
    m_selector = new KXFisheyeModeWidget(left);
    m_selector->setObjectName(QStringLiteral("m_pFisheyeWidget"));
    leftColumn->addWidget(m_selector);
    leftColumn->addStretch(1);
    // This layout and the one under the video are made without a parent; addLayout hands them to
    // the layout that then owns them.
    auto *right = new QVBoxLayout;
    right->setObjectName(QStringLiteral("verticalLayout"));
    m_video = new QWidget(this);
    m_video->setObjectName(QStringLiteral("m_pVideoWidget"));
    m_video->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_video->setMinimumSize(800, 710);
    // Gives the video area a window handle of its own, which openStream passes to the player to
    // draw into.
    m_video->setAttribute(Qt::WA_NativeWindow);
    right->addWidget(m_video);
    auto *under = new QHBoxLayout;
    under->setObjectName(QStringLiteral("horizontalLayout_2"));
    m_info = new QLabel(this);
    m_info->setObjectName(QStringLiteral("m_pLabInfo"));
    m_info->setMinimumHeight(32);
    m_sound = new SSToolButton(this);
    m_sound->setObjectName(QStringLiteral("m_pBtnSound"));
    m_sound->setFixedSize(40, 40);
    m_sound->setIconSize(QSize(40, 40));
    under->addWidget(m_info, 1);
    under->addWidget(m_sound);
    right->addLayout(under);
    row->addWidget(left, 1);
    row->addLayout(right, 4);
}

void FisheyeWidget::openStream()
{
    if (!m_channel || !m_device)
        return;
    // Not yet in the window it is shown in: the stream opens there.
    if (!parentWidget() && !isVisible()) {
        // Only noted here; showEvent calls openStream again, and by then the widget is visible, so
        // this branch is not taken twice.
        m_streamPending = true;
        return;
    }
    // Cleared before the request, so a later show event does not open a second stream.
    m_streamPending = false;
    const QByteArray json = compactJson(QJsonObject{{"channel", m_channel->channelNo()},
                                                    {"stream type", streamText(m_channel->streamChoice())},
                                                    {"auto connect", true}});
    StreamRequest r;
    r.receiver = this;
    r.context = this;
    // Points into json's own buffer, so json has to stay alive until startPreview has returned.
    r.json = json.constData();
    r.window = uintptr_t(m_video->winId());
    m_stream = m_device->startPreview(r);
    // The timer counts milliseconds: 300000 is five minutes. It starts whatever startPreview
    // answered; relayTimedOut does nothing when the id is 0.
    if (PreviewVideo::relayTimeLimited(m_channel->device()))
        m_relayTimer->start(300000);
}

void FisheyeWidget::showEvent(QShowEvent *event)
{
    Widget_DialogBase::showEvent(event);
    if (m_streamPending) {
        openStream();
        // The combination chosen before the stream opened (the one restored) goes to its player.
        if (m_modeChosen)
            setFisheyeModeRsp(m_mode);
    }
}

void FisheyeWidget::setFisheyeModeRsp(FISHEYE_COMB_TYPE_E mode)
{
    // Kept even without a stream, so that showEvent can send it once the stream is open. Until a
    // mode is really sent, m_modeAnswer stays 1.
    m_mode = mode;
    m_modeChosen = true;
    if (m_stream && m_device)
        m_modeAnswer = m_device->setFishEyeMode(m_stream, int(mode));
}

void FisheyeWidget::setSoundSprite(bool on)
{
    m_sound->setSpriteStyle(
        pngResourcePath(on ? QStringLiteral("preview/sound") : QStringLiteral("preview/sound_off")), 3, 48, 6,
        0);
}

// Sound requests go out even without a stream (with stream id 0).
void FisheyeWidget::openOrCloseSound()
{
    // Asks for the opposite of the present state. The flag and the icon then flip without waiting
    // for an answer, and also when there is no device.
    if (m_device)
        m_device->setSound(m_stream, m_soundOn ? 0 : 1);
    m_soundOn = !m_soundOn;
    setSoundSprite(m_soundOn);
}

void FisheyeWidget::ptzNormalRes(int type, bool flag, int speed)
{
    // The range check also guards the table lookup below, which has entries 0 to 15. Type 10 with
    // flag true sends "zoom in" with "start"; the same type with false sends "stop".
    if (!m_stream || !m_device || type < 1 || type > 15)
        return;
    const QByteArray json = compactJson(QJsonObject{
        {"flag", flag ? "start" : "stop"}, {"speed", speed}, {"operation", kPtzOperations[type]}});
    m_device->fishEyePtzControl(m_stream, json.constData());
}

void FisheyeWidget::sendMouse(const char *flag, int delta, bool withDelta)
{
    // The position is sent as a fraction of the video area, so it does not depend on the window
    // size: x = 400 in an area 800 wide gives 0.5. An area without width or height gives 0. The
    // caller must have checked m_device and m_stream, as eventFilter does.
    QJsonObject message{
        {"mouse x", m_video->width() > 0 ? double(m_lastPoint.x()) / m_video->width() : 0.0},
        {"mouse y", m_video->height() > 0 ? double(m_lastPoint.y()) / m_video->height() : 0.0}};
    if (flag)
        message.insert(QStringLiteral("mouse flag"), QString::fromLatin1(flag));
    // A separate switch, because 0 is a valid delta: a purely sideways wheel turn has y = 0 and is
    // still sent with it.
    if (withDelta)
        message.insert(QStringLiteral("mouse delta"), delta);
    const QByteArray json = compactJson(message);
    m_device->fishEyeMouseControl(m_stream, json.constData());
    emit mouseMessageSent(json);
}

// Mouse actions on the picture go to the player; the events are never consumed.
bool FisheyeWidget::eventFilter(QObject *watched, QEvent *event)
{
    // Before the stream opens and after it closes, events pass through without a message.
    if (watched != m_video || !m_stream || !m_device)
        return Widget_DialogBase::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::MouseButtonPress:
            m_pressPoint = m_lastPoint = static_cast<QMouseEvent *>(event)->pos();
            sendMouse("mouse lbutton down");
            break;
        case QEvent::MouseButtonRelease:
            sendMouse("mouse lbutton up");
            break;
        case QEvent::MouseButtonDblClick: {
            const Qt::MouseButton b = static_cast<QMouseEvent *>(event)->button();
            // Buttons other than left and right give a null flag, and the message then carries the
            // position alone.
            sendMouse(b == Qt::LeftButton    ? "mouse lbutton dbclick"
                      : b == Qt::RightButton ? "mouse rbutton dbclick"
                                             : nullptr);
            break;
        }
        case QEvent::MouseMove:
            m_lastPoint = static_cast<QMouseEvent *>(event)->pos();
            sendMouse("mouse move");
            break;
        case QEvent::Wheel:
            sendMouse("mouse wheel", static_cast<QWheelEvent *>(event)->angleDelta().y(), true);
            break;
        default:
            break;
    }
    return Widget_DialogBase::eventFilter(watched, event);
}

void FisheyeWidget::closeStream()
{
    // The sound goes first because its request needs the stream id, which is set to 0 below.
    if (m_soundOn)
        openOrCloseSound();
    if (m_stream && m_device)
        m_device->stopPreview(m_stream);
    m_stream = 0;
    // With the channel gone openStream returns at once, so showing the widget again does not
    // reopen a closed stream, even one that was still pending.
    m_channel = nullptr;
}

void FisheyeWidget::relayTimedOut()
{
    // The stream may have been closed while the timer was still running; then there is no notice.
    if (!m_stream)
        return;
    m_notices->showNoticeOf(Text::TheRelayTimeLimitHasEnded);
    closeStream();
}

void FisheyeWidget::saveModeState(FisheyeModeState &state) const
{
    state.mounting = checkedIndex(m_selector->mountingButtons(), state.mounting);
    // The order ceil, wall, desktop, tilt fixes what each entry of combination means, so
    // restoreModeState must list the pages in the same order. A page with no checked button keeps
    // its old entry.
    const QList<QAbstractButton *> *pages[] = {&m_selector->ceilButtons(), &m_selector->wallButtons(),
                                               &m_selector->desktopButtons(), &m_selector->tiltButtons()};
    for (int i = 0; i < 4; ++i)
        state.combination[i] = checkedIndex(*pages[i], state.combination[i]);
}

// Checks each page's stored combination, then clicks the stored mounting, which emits the mode once.
void FisheyeWidget::restoreModeState(const FisheyeModeState &state)
{
    const QList<QAbstractButton *> *pages[] = {&m_selector->ceilButtons(), &m_selector->wallButtons(),
                                               &m_selector->desktopButtons(), &m_selector->tiltButtons()};
    for (int i = 0; i < 4; ++i) {
        // A stored index outside the page falls back to 0: 7 on a page of 5 buttons checks the
        // first one. Each page therefore needs at least one button.
        const int index =
            state.combination[i] >= 0 && state.combination[i] < pages[i]->size() ? state.combination[i] : 0;
        pages[i]->at(index)->setChecked(true);
    }
    const QList<QAbstractButton *> &mountings = m_selector->mountingButtons();
    const int mounting = state.mounting >= 0 && state.mounting < mountings.size() ? state.mounting : 0;
    // click() is used because it acts like a press by the user and emits clicked, which setChecked
    // does not. If the stream is not open yet, the resulting mode waits in m_mode.
    mountings.at(mounting)->click();
}
