/*
 * Plays one record file at a time out of a list, through the device layer's local playback calls.
 * A file gets into the list by dialog or drop, startPlayback opens the current row, and from then
 * on m_playID and m_deviceKind address the running playback in each control call. A one-second
 * timer moves the slider and the clock, and an event from the device layer reports the end of the
 * file. The mouse over the video serves either digital zoom or fisheye control, with zoom taking
 * precedence. stop() undoes all of this and has to run before the playing row is deleted or the
 * widget goes away.
 */
#include "files/page/widget_menu_open_video.h"

#include "app/language_text_table.h"
#include "app/model_app_config.h"
#include "app/resource_path.h"
#include "app/user_watching.h"
#include "device/dev_local_playback.h"
#include "device/dev_registry.h"
#include "device/events/kx_result_event.h"
#include "device/events/q_dev_data_event.h"
#include "files/media_file_names.h"
#include "widgets/dialog_base.h"
#include "widgets/kx_file_dialog.h"
#include "widgets/kx_volume_widget.h"
#include "widgets/model_msg_helper.h"
#include "widgets/ss_tool_button.h"
#include "widgets/widget_video.h"

#include <QApplication>
#include <QDebug>
#include <QDragEnterEvent>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QMouseEvent>
#include <QSlider>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cmath>

namespace {

// The operation is the text sent to the device layer; the label is what the person sees.
struct Speed {
    const char *operation;
    const char *label;
};
// The order matters: stepSpeed moves to the neighbouring entry, so the table has to run from
// slowest to fastest with normal in fifth place.
constexpr Speed kSpeeds[] = {{"16 times slower", "1/16"},
                             {"8 times slower", "1/8"},
                             {"4 times slower", "1/4"},
                             {"2 times slower", "1/2"},
                             {"normal", ""},
                             {"2 times faster", "x2"},
                             {"4 times faster", "x4"},
                             {"8 times faster", "x8"},
                             {"16 times faster", "x16"}};

// The index is one-based. Index 3 gives "4 times slower"; anything outside 1 to 9, such as 0 or
// 12, gives "normal".
const Speed &speedOf(int index)
{
    return kSpeeds[(index >= 1 && index <= 9 ? index : 5) - 1];
}

// Used both to read the times of a file and to write the seek target, so the two directions have
// to agree.
const char *const kTimeFormat = "yyyy-MM-dd hh:mm:ss";

// Marking the time as UTC keeps the digits as they are and leaves clock changes out of the
// differences. Text that does not parse gives an invalid time, for which secsTo returns 0.
QDateTime timeOf(const QString &text)
{
    QDateTime t = QDateTime::fromString(text, QLatin1String(kTimeFormat));
    t.setTimeSpec(Qt::UTC);
    return t;
}

// The folder the add button's dialog starts in, kept for the run.
QString &lastFolder()
{
    static QString folder;
    return folder;
}

// Does nothing when no message helper exists.
void notice(Text::Id textId)
{
    if (Model_MsgHelper *helper = Model_MsgHelper::instance())
        helper->showNotice(textById(textId), NoticeKind::Error);
}

QByteArray indented(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

// The fractions the device layer takes: left/W, top/H, inclusive right/W, inclusive bottom/H.
DevShape fractions(const QRect &r, const QSize &area, bool emptyIsWhole)
{
    // An area without width or height counts as 1, so the divisions below stay defined.
    const float w = float(qMax(1, area.width()));
    const float h = float(qMax(1, area.height()));
    if (r.isEmpty() && emptyIsWhole)
        return DevShape{float(r.left()) / w, float(r.top()) / h, 1.0f, 1.0f, nullptr};
    // In an 800 x 600 area, a 400 x 300 rectangle at (80, 60) gives left 0.1 and top 0.1, right
    // 479/800 and bottom 359/600.
    return DevShape{float(r.left()) / w, float(r.top()) / h, float(r.left() + r.width() - 1) / w,
                    float(r.top() + r.height() - 1) / h, nullptr};
}

}  // namespace

QString Widget_Menu_OpenVideo::speedOperation(int index)
{
    return QLatin1String(speedOf(index).operation);
}

QString Widget_Menu_OpenVideo::speedLabel(int index)
{
    return QLatin1String(speedOf(index).label);
}

QString Widget_Menu_OpenVideo::clockText(qint64 seconds)
{
    // The hours wrap after one day: 3661 shows 01:01:01 and 90000 shows 01:00:00.
    return QTime(0, 0).addSecs(int(seconds % 86400)).toString(QStringLiteral("hh:mm:ss"));
}

// Judges by the first eight bytes, not by the suffix. None means that the file could not be
// opened. A file shorter than eight bytes or with an unknown signature counts as Own, so the own
// player gets to try it.
DeviceKind Widget_Menu_OpenVideo::fileFamily(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return DeviceKind::None;
    const QByteArray head = file.read(8);
    if (head.size() < 8 || head == "VOVIRevu")
        return DeviceKind::Own;
    if (head.startsWith("IMKH"))
        return DeviceKind::Hikvision;
    if (head.startsWith("DHAV"))
        return DeviceKind::Dahua;
    return DeviceKind::Own;
}

Widget_Menu_OpenVideo::Widget_Menu_OpenVideo(QWidget *parent)
    : Widget_DialogBase(parent), m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("Widget_Menu_OpenVideo"));
    resize(1058, 580);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    auto *top = new QHBoxLayout;
    auto *fishColumn = new QVBoxLayout;
    m_fisheyePanel = new KXFisheyeModeWidget(this);
    m_fisheyePanel->setObjectName(QStringLiteral("fisheyeCtrlPanel"));
    m_fisheyePanel->setMinimumSize(160, 200);
    m_fisheyePanel->setMaximumWidth(200);
    m_fisheyePanel->hide();
    fishColumn->addWidget(m_fisheyePanel);
    fishColumn->addStretch(1);
    top->addLayout(fishColumn);
    m_video = new Widget_Video(this);
    m_video->setObjectName(QStringLiteral("widget"));
    m_video->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_video->setMinimumSize(704, 470);
    // Without tracking, moves would arrive only while a button is held, and fisheye control
    // forwards plain moves too.
    m_video->setMouseTracking(true);
    // Zoom and fisheye get their mouse events from eventFilter, and the same filter notices a
    // change of the video's size.
    m_video->installEventFilter(this);
    top->addWidget(m_video, 1);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("listWidget"));
    m_list->setMinimumWidth(160);
    m_list->setMaximumWidth(200);
    m_list->setAlternatingRowColors(true);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_list->hide();
    top->addWidget(m_list);
    layout->addLayout(top, 1);

    auto *panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("buttonPanel"));
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setFrameShadow(QFrame::Raised);
    auto *rows = new QVBoxLayout(panel);
    rows->setContentsMargins(6, 4, 6, 4);
    auto *sliderRow = new QHBoxLayout;
    m_slider = new QSlider(Qt::Horizontal, panel);
    m_slider->setObjectName(QStringLiteral("videoSlider"));
    m_slider->setRange(0, 100);
    m_slider->setPageStep(1);
    // While the handle is dragged the slider's value stays as it was; the position comes from
    // sliderMoved instead.
    m_slider->setTracking(false);
    m_slider->setMinimumWidth(330);
    sliderRow->addWidget(m_slider, 1);
    auto *transport = new QHBoxLayout;
    rows->addLayout(sliderRow);
    rows->addLayout(transport);

    // The name is the key that button() searches for, so renaming a button means changing each
    // lookup too. The icon number is the side of a square; slice and stateSet are handed on to
    // setSpriteStyle.
    struct ButtonSpec {
        const char *name;
        const char *formText;
        Text::Id tip;
        const char *sprite;
        int icon;
        int slice;
        int stateSet;
    };
    // These buttons stand beside the slider and deal with the file list. Those in the next table
    // stand in the row below and control the playback.
    const ButtonSpec list[] = {
        {"addRecFile", "Open record file", Text::OpenRecordFile, "playback/Zoom+Timeline", 20, 20, 6},
        {"deleteRecFile", "Delete", Text::DeleteTheSelectedFiles, "playback/Zoom-Timeline", 20, 20, 6},
        {"ClearRecFiles", "Clear all", Text::Clear, "Equipmentmanagement/delete", 20, 20, 6},
        {"showOrHideBtn", "Show or hide video list", Text::ShowTheFileList, "playback/RightTimeline", 20, 20,
         6},
    };
    const ButtonSpec controls[] = {
        {"playBtn", "Play", Text::Play, "playback/Controlbar_play", 24, 32, 6},
        {"pauseBtn", "Pause", Text::Pause, "playback/Controlbar_pause", 24, 32, 6},
        {"stopBtn", "Stop", Text::Stop_269, "playback/Controlbar_stop", 24, 32, 6},
        {"slowBtn", "Slow", Text::Slow, "playback/Controlbar_Backward", 24, 32, 6},
        {"fastBtn", "Fast forward", Text::FastForward, "playback/Controlbar_forward", 24, 32, 6},
        {"single_stepBtn", "Forward one frame", Text::SingleFrame, "playback/Controlbar_single", 24, 32, 6},
        {"fishBtn", "", Text::Fisheye, "preview/CtrBar_fisheye", 24, 32, 6},
        {"soundBtn", "Sound", Text::Sound, "playback/Controlbar_mute", 24, 32, 6},
        {"zoomBtn", "Zoom", Text::DigitalZoom, "preview/CtrBar_zoom", 24, 32, 7},
        {"captureBtn", "Capture", Text::Capture, "preview/CtrBar_snap", 24, 32, 6},
    };
    const auto makeButton = [this, panel](const ButtonSpec &spec, int minimum) {
        auto *b = new SSToolButton(panel);
        b->setObjectName(QLatin1String(spec.name));
        // The form's texts name the buttons for assistive tools; the sprite is what shows.
        b->setAccessibleName(QLatin1String(spec.formText));
        b->setToolTip(textById(spec.tip));
        b->setIconSize(QSize(spec.icon, spec.icon));
        b->setMinimumSize(minimum, minimum);
        b->setSpriteStyle(pngResourcePath(QLatin1String(spec.sprite)), 3, spec.slice, spec.stateSet, 0);
        // Registers the button for button(). One left out here would be looked up as null.
        m_buttons << b;
        return b;
    };
    for (const ButtonSpec &spec : list)
        sliderRow->addWidget(makeButton(spec, 20));
    m_speedLabel = new QLabel(panel);
    m_speedLabel->setObjectName(QStringLiteral("Speed"));
    m_speedLabel->setFixedWidth(40);
    m_volume = new KxVolumeWidget(panel);
    m_volume->setObjectName(QStringLiteral("m_volWid"));
    m_volume->hide();
    for (const ButtonSpec &spec : controls) {
        SSToolButton *b = makeButton(spec, 32);
        // The speed label, the stretch and the volume control go in just before the sound button,
        // which pushes sound, zoom and capture to the right end of the row.
        if (QLatin1String(spec.name) == QLatin1String("soundBtn")) {
            transport->addWidget(m_speedLabel);
            transport->addStretch(1);
            transport->addWidget(m_volume);
        }
        transport->addWidget(b);
    }
    m_timeLabel = new QLabel(textById(Text::T000000000000), panel);
    m_timeLabel->setObjectName(QStringLiteral("label"));
    rows->addWidget(m_timeLabel);
    layout->addWidget(panel);

    // The list starts hidden, and the two buttons that edit it are hidden with it until
    // hideListWidget shows all three.
    button(QStringLiteral("deleteRecFile"))->hide();
    button(QStringLiteral("ClearRecFiles"))->hide();
    // Only the editions with the fisheye player offer dewarping.
    button(QStringLiteral("fishBtn"))->setVisible(Model_AppConfig::instance().fisheyeEnabled);

    connect(button(QStringLiteral("playBtn")), &QToolButton::clicked, this, &Widget_Menu_OpenVideo::play);
    connect(button(QStringLiteral("pauseBtn")), &QToolButton::clicked, this, &Widget_Menu_OpenVideo::pause);
    connect(button(QStringLiteral("stopBtn")), &QToolButton::clicked, this, &Widget_Menu_OpenVideo::stop);
    connect(button(QStringLiteral("slowBtn")), &QToolButton::clicked, this, &Widget_Menu_OpenVideo::slow);
    connect(button(QStringLiteral("fastBtn")), &QToolButton::clicked, this, &Widget_Menu_OpenVideo::fast);
    connect(button(QStringLiteral("single_stepBtn")), &QToolButton::clicked, this,
            &Widget_Menu_OpenVideo::single_step);
    connect(button(QStringLiteral("fishBtn")), &QToolButton::clicked, this,
            &Widget_Menu_OpenVideo::hideOrShowFishDlg);
    connect(button(QStringLiteral("soundBtn")), &QToolButton::clicked, this, &Widget_Menu_OpenVideo::sound);
    connect(button(QStringLiteral("zoomBtn")), &QToolButton::clicked, this, &Widget_Menu_OpenVideo::zoom);
    connect(button(QStringLiteral("captureBtn")), &QToolButton::clicked, this,
            &Widget_Menu_OpenVideo::capture);
    connect(button(QStringLiteral("addRecFile")), &QToolButton::clicked, this,
            &Widget_Menu_OpenVideo::addNewFile);
    connect(button(QStringLiteral("deleteRecFile")), &QToolButton::clicked, this,
            &Widget_Menu_OpenVideo::deleteOneItem);
    connect(button(QStringLiteral("ClearRecFiles")), &QToolButton::clicked, this,
            &Widget_Menu_OpenVideo::clearAllItems);
    connect(button(QStringLiteral("showOrHideBtn")), &QToolButton::clicked, this,
            &Widget_Menu_OpenVideo::hideListWidget);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &Widget_Menu_OpenVideo::itemDoubleClicked);
    connect(m_slider, &QSlider::sliderPressed, this, &Widget_Menu_OpenVideo::videoSliderPressed);
    connect(m_slider, &QSlider::sliderReleased, this, &Widget_Menu_OpenVideo::videoSliderReleased);
    // Remembers the dragged position for videoSliderReleased, which turns it into a seek.
    connect(m_slider, &QSlider::sliderMoved, this, [this](int position) { m_sliderPosition = position; });
    connect(m_timer, &QTimer::timeout, this, &Widget_Menu_OpenVideo::OnTimer);
    connect(m_volume, &KxVolumeWidget::setVolumeReq, this, &Widget_Menu_OpenVideo::setVolumeResp);
    connect(m_volume, &KxVolumeWidget::SoundControlReq, this, &Widget_Menu_OpenVideo::setSoundResp);
    connect(m_fisheyePanel, &KXFisheyeModeWidget::setFisheyeModeReq, this,
            &Widget_Menu_OpenVideo::setFisheyeModeRsp);
    m_timer->setInterval(1000);
    // Has to come after all buttons exist, because setControlState uses the looked-up pointers
    // without a null test.
    setControlState(Stopped);
    setAcceptDrops(true);
    // The files listed and playing are the outgoing user's: a switch of the user asks about the
    // playing one and closes the player with its list.
    userwatching::add(
        this, [this] { return m_playID != 0; },
        [this] {
            // The frame is closed only when it is visible and this player is its content. In any
            // other window just the list is emptied and playback stopped.
            auto *frame = qobject_cast<Dialog_Base *>(window());
            if (frame && frame->contentWidget() == this && frame->isVisible())
                frame->closeDialog();
            else
                clearAllItems();
        });
}

// The running playback holds this widget as receiver and context, so it has to be destroyed first.
Widget_Menu_OpenVideo::~Widget_Menu_OpenVideo()
{
    stop();
}

// Returns null for an unknown name. The callers here rely on the names from the two button tables.
SSToolButton *Widget_Menu_OpenVideo::button(const QString &objectName) const
{
    for (SSToolButton *b : m_buttons) {
        if (b->objectName() == objectName)
            return b;
    }
    return nullptr;
}

// Switches the buttons by state. Stopped allows play alone; Paused allows play and stop; Playing
// allows everything except play; ChangedSpeed allows everything. The slider follows the group of
// other buttons. Paused and ChangedSpeed leave the speed label alone, so the chosen speed stays
// readable.
void Widget_Menu_OpenVideo::setControlState(int state)
{
    m_controlState = state;
    const QStringList others = {QStringLiteral("pauseBtn"), QStringLiteral("fastBtn"),
                                QStringLiteral("slowBtn"),  QStringLiteral("single_stepBtn"),
                                QStringLiteral("zoomBtn"),  QStringLiteral("captureBtn"),
                                QStringLiteral("soundBtn"), QStringLiteral("fishBtn")};
    bool play = false;
    bool stopOn = false;
    bool rest = false;
    switch (state) {
        case Playing:
            stopOn = rest = true;
            m_speedLabel->clear();
            break;
        case Stopped:
            play = true;
            m_speedLabel->clear();
            break;
        case Paused:
            play = stopOn = true;
            break;
        case ChangedSpeed:
            play = stopOn = rest = true;
            break;
        default:
            m_speedLabel->clear();
            break;
    }
    button(QStringLiteral("playBtn"))->setEnabled(play);
    button(QStringLiteral("stopBtn"))->setEnabled(stopOn);
    for (const QString &name : others)
        button(name)->setEnabled(rest);
    m_slider->setEnabled(rest);
}

// ---- adding files ------------------------------------------------------------------------------------

QString Widget_Menu_OpenVideo::acceptedDropFile(const QDropEvent *event) const
{
    // The video is a direct child of this widget, so its geometry and the event's position share
    // one coordinate system.
    if (!m_video->geometry().contains(event->pos()) || !event->mimeData()->hasUrls())
        return QString();
    for (const QUrl &url : event->mimeData()->urls()) {
        const QString path = url.toLocalFile();
        // A URL that is not a local file gives an empty path and is skipped.
        if (path.isEmpty())
            continue;
        // The first file with a playable suffix is taken and the rest of the drop is ignored.
        const QString suffix = path.mid(path.lastIndexOf('.') + 1);
        if (suffix == QLatin1String("rf") || suffix == QLatin1String("mp4") ||
            suffix == QLatin1String("avi") || suffix == QLatin1String("lf"))
            return QFileInfo(path).absoluteFilePath();
    }
    return QString();
}

void Widget_Menu_OpenVideo::dragEnterEvent(QDragEnterEvent *event)
{
    // Accepts any URLs at first, since the mouse may enter away from the video. dragMoveEvent then
    // decides by position and suffix.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
    else
        event->ignore();
}

void Widget_Menu_OpenVideo::dragMoveEvent(QDragMoveEvent *event)
{
    if (acceptedDropFile(event).isEmpty())
        event->ignore();
    else
        event->acceptProposedAction();
}

void Widget_Menu_OpenVideo::dropEvent(QDropEvent *event)
{
    const QString path = acceptedDropFile(event);
    if (path.isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    addFiles(path);
}

void Widget_Menu_OpenVideo::addNewFile()
{
    // The first use takes the configured video folder, or the system's movies folder if none is
    // set. Later uses start where the last file was picked.
    if (lastFolder().isEmpty()) {
        lastFolder() = Model_AppConfig::instance().readSettingString(AppSetting::FileVideo);
        if (lastFolder().isEmpty())
            lastFolder() = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
    }
    KXFileDialog dialog;
    dialog.fileMode = QFileDialog::ExistingFile;
    dialog.nameFilter = videoFilterText();
    dialog.directory = lastFolder();
    dialog.exec();
    if (dialog.selectedFiles.isEmpty())
        return;
    const QString file = dialog.selectedFiles.first();
    addFiles(file);
    lastFolder() = QFileInfo(file).absolutePath();
}

// A file already listed is selected again instead of being added twice. In both cases it starts
// playing from its beginning.
void Widget_Menu_OpenVideo::addFiles(const QString &path)
{
    const QFileInfo info(path);
    QListWidgetItem *match = nullptr;
    for (QListWidgetItem *row : m_list->findItems(info.fileName(), Qt::MatchExactly)) {
        // Equal names may come from different folders, so the full path in the tooltip decides. It
        // is also compared with backslashes, for a path written that way.
        const QString tip = row->toolTip();
        if (tip == path || QString(tip).replace('/', '\\') == path)
            match = row;
    }
    if (match) {
        m_list->setCurrentItem(match);
    } else {
        // Creating the row with the list as parent appends it, and the path is appended to m_paths
        // below. Row n and m_paths[n] have to stay a pair, so the list must not be sorted or
        // reordered by itself.
        auto *row = new QListWidgetItem(info.fileName(), m_list);
        row->setToolTip(info.absoluteFilePath());
        m_list->setCurrentItem(row);
        m_paths << path;
    }
    // With a playback still running, play() would only send "normal" to the old file. Stopping
    // first clears m_playID, and play() then opens the current row.
    if (m_playID)
        stop();
    play();
}

void Widget_Menu_OpenVideo::itemDoubleClicked()
{
    // The double-clicked row is the current one, so stopping and playing opens it, even if it was
    // the one already running.
    stop();
    play();
}

void Widget_Menu_OpenVideo::deleteOneItem()
{
    const int row = m_list->currentRow();
    if (row < 0)
        return;
    // Has to happen before the row is deleted, or m_playingRow would point to a destroyed item.
    // Deleting another row leaves the playback running.
    if (m_list->currentItem() == m_playingRow)
        stop();
    // takeItem hands the row over to the caller, so it is deleted here.
    delete m_list->takeItem(row);
    // Takes out the path at the same index to keep m_paths in step with the rows.
    if (row < m_paths.size())
        m_paths.removeAt(row);
}

void Widget_Menu_OpenVideo::clearAllItems()
{
    // Stopping comes first because m_playingRow points into the list that is cleared next.
    stop();
    m_list->clear();
    m_paths.clear();
}

void Widget_Menu_OpenVideo::closeRsp()
{
    clearAllItems();
}

void Widget_Menu_OpenVideo::hideListWidget()
{
    // The list and its two editing buttons share one visibility, and the toggle's picture and tip
    // name the opposite action.
    m_listHidden = !m_listHidden;
    m_list->setVisible(!m_listHidden);
    button(QStringLiteral("deleteRecFile"))->setVisible(!m_listHidden);
    button(QStringLiteral("ClearRecFiles"))->setVisible(!m_listHidden);
    SSToolButton *toggle = button(QStringLiteral("showOrHideBtn"));
    toggle->setSpriteStyle(pngResourcePath(m_listHidden ? QStringLiteral("playback/RightTimeline")
                                                        : QStringLiteral("playback/LeftTimeline")),
                           3, 20, 6, 0);
    toggle->setToolTip(textById(m_listHidden ? Text::ShowTheFileList : Text::HideTheFileList));
    toggle->setIconSize(QSize(20, 20));
}

// ---- playing -----------------------------------------------------------------------------------------

bool Widget_Menu_OpenVideo::startPlayback()
{
    // Opens the current row and returns true once playback runs. Each failure after the row is
    // found shows a notice, and m_playID stays 0, so the next play() tries again from the start.
    QListWidgetItem *row = m_list->currentItem();
    if (!row)
        return false;
    const QString path = m_paths.value(m_list->row(row));
    // Set before any playback call, since each of them is directed by this kind.
    m_deviceKind = fileFamily(path);
    if (m_deviceKind == DeviceKind::None) {
        notice(Text::TheFileCannotBeOpened);
        return false;
    }
    SSToolButton *zoomButton = button(QStringLiteral("zoomBtn"));
    // Digital zoom is offered for the own format alone.
    zoomButton->setVisible(m_deviceKind == DeviceKind::Own);

    QJsonObject request;
    request.insert(QStringLiteral("file name"), path);
    // Has to be a named variable that outlives the create call, because the request holds a bare
    // pointer into it.
    const QByteArray json = indented(request);
    LocalPlaybackRequest r;
    // Events of this playback arrive in customEvent through the receiver. The context is what
    // onLocalPlayDraw gets back to find this widget.
    r.receiver = this;
    r.context = this;
    r.json = json.constData();
    // Asking for the id makes Qt give the video widget a native window, into which the device
    // layer plays.
    r.window = uintptr_t(m_video->winId());
    r.drawCallback = &Widget_Menu_OpenVideo::onLocalPlayDraw;
    m_playID = createLocalPlayback(m_deviceKind, KxEventType::LocalFilePlayback, r);
    qDebug() << "localplay:" << json << "m_playID:" << m_playID;
    m_playingRow = row;
    bool ok = false;
    if (m_playID) {
        char buffer[512] = {};
        // A playback without a readable time range is treated as a failure, since the slider and
        // the seek depend on it.
        if (getLocalFileTimeRange(m_deviceKind, path.toUtf8().constData(), buffer, sizeof buffer) == 0) {
            const QJsonObject range = QJsonDocument::fromJson(QByteArray(buffer)).object();
            if (!range.isEmpty()) {
                // The range comes in two shapes. With an "end time", both ends are date-time
                // texts: from 10:00:00 to 10:05:00 gives a total of 300. Without it, one number in
                // m_fileLength stands for the length and the start is 0.
                const QJsonValue end = range.value(QStringLiteral("end time"));
                if (!end.isUndefined() && !end.isNull()) {
                    m_endTime = end.toString();
                    m_beginTime = range.value(QStringLiteral("begin time")).toString();
                    m_fileLength = 0;
                    showTimes(0, timeOf(m_beginTime).secsTo(timeOf(m_endTime)));
                } else {
                    m_fileLength = quint64(range.value(QStringLiteral("end time millisecond")).toDouble());
                    qDebug() << "end:" << m_fileLength;
                    showTimes(0, qint64(m_fileLength));
                }
                ok = true;
            }
        }
    }
    // A playback may have been created although its range could not be read. It is destroyed here,
    // before its id is lost.
    if (!ok) {
        if (m_playID)
            destroyLocalPlayback(m_deviceKind, m_playID);
        m_playID = 0;
        m_playingRow = nullptr;
        notice(path.right(3).toLower() == QLatin1String("avi") ? Text::TheAVIFileCannotBePlayed
                                                               : Text::TheRecordFileCannotBePlayed);
        m_video->setRendering(false);
        return false;
    }
    m_timer->start();
    m_video->setRendering(true);
    setControlState(Playing);
    // Gives the draw callback the new play id and kind; until then drawSelection sees the earlier
    // copy.
    syncDrawState();
    return true;
}

// Wraps the operation in a JSON object and returns the device layer's result, which callers test
// for success themselves.
int Widget_Menu_OpenVideo::sendPlayControl(const QString &operation)
{
    QJsonObject object;
    object.insert(QStringLiteral("operation type"), operation);
    const QByteArray json = QJsonDocument(object).toJson(QJsonDocument::Compact);
    return localPlayControl(m_deviceKind, m_playID, json.constData());
}

int Widget_Menu_OpenVideo::applySpeed(int index)
{
    m_speedLabel->setText(speedLabel(index));
    return sendPlayControl(speedOperation(index));
}

// Does one of three things: opens the current row when nothing plays, resumes a paused file at its
// changed speed, or returns to normal speed. A file paused at x4 goes on at x4; pressing play
// while it runs at x4 brings it back to normal.
void Widget_Menu_OpenVideo::play()
{
    if (!m_playID) {
        startPlayback();
        return;
    }
    if (m_controlState == ChangedSpeed && m_paused) {
        if (applySpeed(m_speedIndex) != 0)
            return;
        setControlState(ChangedSpeed);
    } else {
        // On a refused command the state, the speed and the buttons stay as they were.
        if (sendPlayControl(QStringLiteral("normal")) != 0)
            return;
        m_speedIndex = kNormalSpeed;
        setControlState(Playing);
    }
    m_paused = false;
}

void Widget_Menu_OpenVideo::pause()
{
    if (!m_playID || sendPlayControl(QStringLiteral("pause")) != 0)
        return;
    // setFisheyeModeRsp also looks at this flag and sends no mode while the file is paused.
    m_paused = true;
    // ChangedSpeed is kept during a pause, because play() recognises by it that the old speed has
    // to be restored.
    if (m_controlState != ChangedSpeed)
        setControlState(Paused);
}

void Widget_Menu_OpenVideo::fast()
{
    stepSpeed(+1);
}

void Widget_Menu_OpenVideo::slow()
{
    stepSpeed(-1);
}

// One speed up (+1) or down (-1); after a single step the count starts again from normal speed.
void Widget_Menu_OpenVideo::stepSpeed(int step)
{
    if (!m_playID)
        return;
    int index = m_speedIndex + step;
    // After a single step at x4, fast gives x2 and not x8, since the step is counted from normal
    // speed.
    if (m_singleStepped) {
        m_singleStepped = false;
        index = kNormalSpeed + step;
    }
    // At either end of the table a further step is ignored and nothing is sent.
    if (index < 1 || index > 9)
        return;
    const int previous = m_speedIndex;
    m_speedIndex = index;
    // The old index comes back when the device layer answers -1, so the next step starts from the
    // speed really in use.
    if (applySpeed(index) == -1) {
        m_speedIndex = previous;
        return;
    }
    setControlState(ChangedSpeed);
    button(QStringLiteral("playBtn"))->setEnabled(true);
}

void Widget_Menu_OpenVideo::single_step()
{
    if (!m_playID)
        return;
    // Cleared before the command, so a refused step does not make the next speed change count from
    // normal.
    m_singleStepped = false;
    if (sendPlayControl(QStringLiteral("single frame")) != 0)
        return;
    m_singleStepped = true;
    m_speedLabel->setText(textById(Text::SingleFrame));
    // After a single frame, play is the way back to running. Its setControlState call also enables
    // pause and fisheye again.
    button(QStringLiteral("pauseBtn"))->setEnabled(false);
    button(QStringLiteral("fishBtn"))->setEnabled(false);
    button(QStringLiteral("playBtn"))->setEnabled(true);
}

void Widget_Menu_OpenVideo::showTimes(qint64 played, qint64 total)
{
    // A file without length (one frame, or a broken range) shows its start; never a division by 0.
    int position = total > 0 ? int(double(played) / double(total) * 100) : 0;
    // The slider stands between 1 and 100 while a file plays; 0 is left to the stopped state. 90
    // of 300 seconds gives 30, and the very start gives 1.
    if (position <= 0)
        position = 1;
    m_slider->setValue(qMin(position, 100));
    m_timeLabel->setText(
        QStringLiteral("%1/%2").arg(clockText(qMax<qint64>(0, played)), clockText(qMax<qint64>(0, total))));
}

void Widget_Menu_OpenVideo::OnTimer()
{
    char buffer[64] = {};
    // Without a playback, or when the query fails, the slider and the clock keep their last values
    // until the next tick.
    if (!m_playID || localPlayGetPlayedTimeText(m_deviceKind, m_playID, buffer, sizeof buffer) < 0)
        return;
    const QString text = QString::fromUtf8(buffer);
    // The own format reports a date and time, which is also kept for naming a snapshot. The others
    // report a plain number on the same scale as m_fileLength.
    if (m_deviceKind == DeviceKind::Own) {
        m_playedTime = text;
        const QDateTime begin = timeOf(m_beginTime);
        showTimes(begin.secsTo(timeOf(text)), begin.secsTo(timeOf(m_endTime)));
    } else {
        showTimes(text.toLongLong(), qint64(m_fileLength));
    }
}

void Widget_Menu_OpenVideo::videoSliderReleased()
{
    if (!m_playID)
        return;
    // The handle position is a percentage. At 25, a 400-second own file that begins at 10:00:00
    // seeks to 10:01:40, and a vendor file of length 8000 seeks to "2000".
    const double share = m_sliderPosition / 100.0;
    QByteArray text;
    if (m_deviceKind == DeviceKind::Own) {
        const QDateTime begin = timeOf(m_beginTime);
        const qint64 length = begin.secsTo(timeOf(m_endTime));
        text = begin.addSecs(qint64(std::trunc(share * double(length))))
                   .toString(QLatin1String(kTimeFormat))
                   .toUtf8();
    } else {
        text = QByteArray::number(qint64(std::trunc(share * double(m_fileLength))));
    }
    // The target is passed as text, in the form that the format uses for its played time.
    localPlaySeek(m_deviceKind, m_playID, text.constData());
}

void Widget_Menu_OpenVideo::capture()
{
    QListWidgetItem *row = m_list->currentItem();
    const QString path = row ? m_paths.value(m_list->row(row)) : QString();
    // Vendor files keep no date-time played time: their snapshots are named for the wall clock.
    const QString played = m_deviceKind == DeviceKind::Own
                               ? m_playedTime
                               : QDateTime::currentDateTime().toString(QLatin1String(kTimeFormat));
    const QString name = playerSnapshotFileName(path, played);
    // An empty name means that there is no place to save to, so no capture is requested.
    if (name.isEmpty()) {
        notice(Text::TheSnapshotCouldNotBeSaved);
        return;
    }
    QJsonObject object;
    object.insert(QStringLiteral("picture name"), name);
    if (localPlayCapturePicture(m_deviceKind, m_playID, indented(object).constData()) != 0) {
        // Removes whatever a failed capture may have left under that name.
        QFile::remove(name);
        notice(Text::TheSnapshotCouldNotBeSaved);
        return;
    }
    if (Model_MsgHelper *helper = Model_MsgHelper::instance())
        helper->showTypedMessage(name, 1, true, false, 3000, true);
}

void Widget_Menu_OpenVideo::sound()
{
    if (!m_playID)
        return;
    // The button only shows or hides the volume control. Sound itself is switched by that
    // control's signals, in setSoundResp and setVolumeResp.
    m_volume->setVisible(m_volume->isHidden());
}

void Widget_Menu_OpenVideo::setSoundResp(bool bOpen)
{
    SSToolButton *b = button(QStringLiteral("soundBtn"));
    if (bOpen) {
        localPlaySetSound(m_deviceKind, m_playID, true);
        // Sends the control's present volume right after switching on, so the sound starts at the
        // level shown.
        localPlaySetVolume(m_deviceKind, m_playID, m_volume->volume());
        m_soundOn = true;
        b->setToolTip(textById(Text::Sound));
        b->setSpriteStyle(pngResourcePath(QStringLiteral("playback/Controlbar_volume")), 3, 32, 6, 0);
    } else {
        localPlaySetSound(m_deviceKind, m_playID, false);
        // stop() reads this flag to decide whether sound has to be switched off.
        m_soundOn = false;
        b->setSpriteStyle(pngResourcePath(QStringLiteral("playback/Controlbar_mute")), 3, 32, 6, 0);
    }
}

void Widget_Menu_OpenVideo::setVolumeResp(int value)
{
    localPlaySetVolume(m_deviceKind, m_playID, value);
}

void Widget_Menu_OpenVideo::customEvent(QEvent *event)
{
    // The type is tested before the cast, because the cast itself checks nothing.
    if (int(event->type()) != KxEventType::LocalFilePlayback)
        return;
    auto *data = static_cast<QDevDataEvent *>(event);
    // Missing or unreadable data gives an empty object, which is ignored. Of the statuses, only
    // the end of the file is acted on.
    const QJsonObject object = QJsonDocument::fromJson(QByteArray(data->data ? data->data : "")).object();
    if (!object.isEmpty() &&
        object.value(QStringLiteral("status")).toString() == QLatin1String("file play end"))
        stop();
}

// Returns at once when nothing plays, so it can be called repeatedly. Sound, zoom and fisheye are
// reset first, because their calls need the playback id. Then the draw state is cleared, the
// playback destroyed and the id set to 0.
void Widget_Menu_OpenVideo::stop()
{
    if (!m_playID)
        return;
    m_volume->hide();
    if (m_soundOn)
        setSoundResp(false);
    if (m_zoomMode)
        resetZoom();
    if (m_fisheyeOn) {
        // Resetting the panel could signal a mode change and send one through setFisheyeModeRsp.
        // Blocked, it leaves the single "off" call below.
        m_fisheyePanel->blockSignals(true);
        m_fisheyePanel->resetMode();
        m_fisheyePanel->blockSignals(false);
        m_fisheyePanel->hide();
        m_lastFisheyeMode = kFisheyeOff;
        localPlaySetFishEyeMode(m_deviceKind, m_playID, kFisheyeOff);
    }
    m_timer->stop();
    m_video->setRendering(false);
    qDebug() << "set render:" << false;
    {
        // The lock covers just the reset and is released before the playback is destroyed, so a
        // draw callback waiting for it can finish.
        std::lock_guard<std::mutex> lock(m_drawMutex);
        m_draw = DrawState();
    }
    destroyLocalPlayback(m_deviceKind, m_playID);
    // From here on the guards on m_playID in the other methods turn calls away.
    m_playID = 0;
    m_playingRow = nullptr;
    m_paused = m_singleStepped = m_zoomMode = m_fisheyeOn = false;
    m_speedIndex = kNormalSpeed;
    m_slider->setValue(0);
    m_timeLabel->setText(textById(Text::T000000000000));
    setControlState(Stopped);
}

// ---- zoom and fisheye ----------------------------------------------------------------------------------

void Widget_Menu_OpenVideo::syncDrawState()
{
    // The draw callback reads this locked copy and not the widget's own members. A change of the
    // zoom mode, selection, video size or playback therefore has no effect on drawing until this
    // is called.
    std::lock_guard<std::mutex> lock(m_drawMutex);
    m_draw.zoomMode = m_zoomMode;
    m_draw.selection = m_selection;
    m_draw.area = m_video->size();
    m_draw.playId = m_playID;
    m_draw.kind = m_deviceKind;
}

void Widget_Menu_OpenVideo::onLocalPlayDraw(void *, void *user)
{
    devreg::DevSession s;
    // The user pointer stands for a playback id, not for the widget. The widget is taken from the
    // registry's entry, and when that entry is gone nothing is drawn.
    if (!devreg::findLocalPlayback(devreg::userToId(user), s) || !s.context)
        return;
    static_cast<Widget_Menu_OpenVideo *>(s.context)->drawSelection();
}

void Widget_Menu_OpenVideo::drawSelection()
{
    DrawState state;
    {
        std::lock_guard<std::mutex> lock(m_drawMutex);
        // Copies the state and lets go of the lock before drawing, so the widget's thread is not
        // held up by the drawing call.
        state = m_draw;
    }
    if (!state.zoomMode || !state.playId)
        return;
    // Outlines the selection in red. An empty selection is not widened to the whole area here,
    // unlike in applyZoom.
    localPlayDrawRect(state.kind, state.playId, DevColor{1.0f, 0.0f, 0.0f},
                      fractions(state.selection, state.area, false), 1);
}

void Widget_Menu_OpenVideo::applyZoom(const QRect &rect)
{
    // An empty rectangle stands for the whole picture, so passing QRect() takes the zoom back.
    localPlayDigitalZoom(m_deviceKind, m_playID, fractions(rect, m_video->size(), true));
}

// Sends the whole picture to the playback, so stop() has to call it while the id is still valid.
void Widget_Menu_OpenVideo::resetZoom()
{
    m_zoomMode = false;
    m_dragging = false;
    m_pressPoint = m_currentPoint = QPoint();
    m_selection = m_zoomRect = QRect();
    applyZoom(QRect());
    m_video->unsetCursor();
    syncDrawState();
}

void Widget_Menu_OpenVideo::setZoomCursor()
{
    // The zoom picture over the video area only; the arrow elsewhere.
    const QPixmap cursor(pngResourcePath(QStringLiteral("preview/zoom_mouse_icon")));
    m_video->setCursor(cursor.isNull() ? QCursor(Qt::CrossCursor) : QCursor(cursor));
}

void Widget_Menu_OpenVideo::zoom()
{
    if (m_zoomMode) {
        resetZoom();
    } else {
        m_zoomMode = true;
        setZoomCursor();
        syncDrawState();
    }
    // Zoom and fisheye both need the mouse over the video, so fisheye is locked while zoom is on.
    button(QStringLiteral("fishBtn"))->setEnabled(!m_zoomMode);
}

// Turns a drag into a zoom rectangle. A press starts it, moves grow m_selection and redraw the
// outline, and the release applies it, relative to the part already shown.
void Widget_Menu_OpenVideo::trackZoomMouse(QEvent *event)
{
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            const QPoint p = static_cast<QMouseEvent *>(event)->pos();
            m_pressPoint = m_currentPoint = p;
            m_dragging = true;
            break;
        }
        case QEvent::MouseMove: {
            if (!m_dragging)
                break;
            const QPoint p = static_cast<QMouseEvent *>(event)->pos();
            const QPoint fromPress = p - m_pressPoint;
            const QPoint fromCurrent = p - m_currentPoint;
            // A selection needs at least 4 pixels in both directions from the press, which keeps a
            // shaky click from counting as a drag.
            if (qAbs(fromPress.x()) < 4 || qAbs(fromPress.y()) < 4)
                break;
            // Moves of 2 pixels or less since the last accepted point are skipped to spare
            // redraws.
            if (qAbs(fromCurrent.x()) <= 2 && qAbs(fromCurrent.y()) <= 2)
                break;
            m_currentPoint = p;
            // Works for any drag direction: a press at (200, 150) dragged to (120, 90) gives an 80
            // x 60 rectangle at (120, 90).
            m_selection = QRect(QPoint(qMin(m_pressPoint.x(), p.x()), qMin(m_pressPoint.y(), p.y())),
                                QSize(qAbs(fromPress.x()), qAbs(fromPress.y())));
            syncDrawState();
            break;
        }
        case QEvent::MouseButtonRelease: {
            const QPoint p = static_cast<QMouseEvent *>(event)->pos();
            // A plain click without a selection shows the whole picture again.
            if (p == m_pressPoint && m_selection.isEmpty()) {
                m_dragging = false;
                m_selection = m_zoomRect = QRect();
                applyZoom(QRect());
                syncDrawState();
                break;
            }
            m_dragging = false;
            // A movement too small to make a selection has the same effect as a click.
            if (m_selection.isEmpty()) {
                m_zoomRect = QRect();
            } else if (m_zoomRect.isEmpty()) {
                m_zoomRect = m_selection;
            } else {
                // The selection is made on an already enlarged picture, so it is scaled into the
                // present zoom rectangle. In an 800 x 600 video zoomed to 400 x 300 at (200, 150),
                // selecting 200 x 150 at (80, 60) gives 100 x 75 at (240, 180).
                const double kx = double(m_zoomRect.width()) / qMax(1, m_video->width());
                const double ky = double(m_zoomRect.height()) / qMax(1, m_video->height());
                const QRect nested(m_zoomRect.left() + int(m_selection.left() * kx),
                                   m_zoomRect.top() + int(m_selection.top() * ky),
                                   int(m_selection.width() * kx), int(m_selection.height() * ky));
                // A result narrower or lower than 10 pixels is dropped and the present zoom stays,
                // which limits how deep the zoom can go.
                if (nested.width() >= 10 && nested.height() >= 10)
                    m_zoomRect = nested;
            }
            applyZoom(m_zoomRect);
            // The outline disappears once the zoom has been applied.
            m_selection = QRect();
            syncDrawState();
            break;
        }
        case QEvent::Enter:
            // Sets the cursor again after eventFilter removed it when the mouse left.
            setZoomCursor();
            break;
        default:
            break;
    }
}

void Widget_Menu_OpenVideo::forwardFisheyeMouse(QEvent *event)
{
    QString flag;
    QJsonObject object;
    // Release, double click and wheel are reported at the last point known from a press or move.
    QPoint at = m_currentPoint;
    switch (event->type()) {
        case QEvent::MouseButtonPress:
            m_pressPoint = m_currentPoint = at = static_cast<QMouseEvent *>(event)->pos();
            flag = QStringLiteral("mouse lbutton down");
            break;
        case QEvent::MouseButtonRelease:
            flag = QStringLiteral("mouse lbutton up");
            break;
        case QEvent::MouseButtonDblClick:
            flag = static_cast<QMouseEvent *>(event)->button() == Qt::RightButton
                       ? QStringLiteral("mouse rbutton dbclick")
                       : QStringLiteral("mouse lbutton dbclick");
            break;
        case QEvent::MouseMove:
            m_currentPoint = at = static_cast<QMouseEvent *>(event)->pos();
            flag = QStringLiteral("mouse move");
            break;
        case QEvent::Wheel:
            flag = QStringLiteral("mouse wheel");
            object.insert(QStringLiteral("mouse delta"), static_cast<QWheelEvent *>(event)->angleDelta().y());
            break;
        default:
            // Other events, such as paint or resize, send nothing.
            return;
    }
    object.insert(QStringLiteral("mouse flag"), flag);
    // Positions go out as shares of the video's size: (200, 150) in 800 x 600 is 0.25 and 0.25.
    object.insert(QStringLiteral("mouse x"), double(float(at.x()) / float(qMax(1, m_video->width()))));
    object.insert(QStringLiteral("mouse y"), double(float(at.y()) / float(qMax(1, m_video->height()))));
    m_lastFisheyeMouse = indented(object);
    localPlayFishEyeMouse(m_deviceKind, m_playID, m_lastFisheyeMouse.constData());
}

bool Widget_Menu_OpenVideo::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_video) {
        // The outline is sent as fractions of the video's size, so the copy for the draw callback
        // needs the new size.
        if (event->type() == QEvent::Resize)
            syncDrawState();
        if (m_zoomMode) {
            if (event->type() == QEvent::Leave)
                m_video->unsetCursor();
            else
                trackZoomMouse(event);
        } else if (m_fisheyeOn) {
            forwardFisheyeMouse(event);
        }
    }
    // The events are only observed here; the base class decides whether they go on to the video
    // widget.
    return Widget_DialogBase::eventFilter(watched, event);
}

void Widget_Menu_OpenVideo::hideOrShowFishDlg()
{
    if (m_fisheyePanel->isHidden()) {
        m_fisheyeOn = true;
        // Leaves zoom before the panel opens, because eventFilter would otherwise keep giving the
        // mouse to zoom.
        if (m_zoomMode)
            resetZoom();
        button(QStringLiteral("zoomBtn"))->setEnabled(false);
        button(QStringLiteral("single_stepBtn"))->setEnabled(false);
        m_fisheyePanel->show();
    } else {
        m_fisheyeOn = false;
        m_fisheyePanel->resetMode();
        m_lastFisheyeMode = kFisheyeOff;
        // Closing the panel also switches dewarping off in the playback, so the picture does not
        // stay in the last mode.
        localPlaySetFishEyeMode(m_deviceKind, m_playID, kFisheyeOff);
        button(QStringLiteral("zoomBtn"))->setEnabled(true);
        button(QStringLiteral("single_stepBtn"))->setEnabled(true);
        m_fisheyePanel->hide();
    }
}

void Widget_Menu_OpenVideo::setFisheyeModeRsp(FISHEYE_COMB_TYPE_E mode)
{
    // A mode chosen while paused or without a playback is neither stored nor sent.
    if (m_paused || !m_playID)
        return;
    m_lastFisheyeMode = int(mode);
    localPlaySetFishEyeMode(m_deviceKind, m_playID, int(mode));
}
