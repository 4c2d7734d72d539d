// The Hikvision DVR and the Dahua NVR of the simulated world used through the client's own start-up,
// as a new user uses them: each added on the device page with its protocol chosen in the add dialog,
// logged in with its type in the list and its channels online in the tree, its channels live in the
// panes (moving video, the sound button, PTZ, a snapshot and a manual recording), an alarm of the
// device in the alarm panel, the Dahua NVR's channels grey while it is off the network and online
// again when it is back, and on the remote playback page a recording found, played and downloaded
// by file (as large as the dialog lists it, and converted to .mp4) and played in the record-file
// player, and reverse play and a clip of the time line refused as the maker's own devices' only.
#include "playback/playback_support.h"
#include "device_dialog_widgets.h"
#include "client_run.h"
#include "device_table_widgets.h"
#include "devicemgmt/kx_equipment_model.h"
#include "download_steps.h"
#include "playback_fixture.h"
#include "shown_picture.h"
#include "window_pixels.h"
#include "app/state_icons.h"

#include "alarms/alarm_panel_table.h"
#include "files/page/widget_menu_open_video.h"
#include "liveview/page/live_channel_cache.h"
#include "liveview/panes/video_control_bar.h"
#include "playback/download/kxpb_download_file_model.h"
#include "playback/download/widget_playback_download_cut.h"
#include "playback/download/widget_playback_download_file.h"
#include "playback/widget_playback_videos.h"
#include "ptz/ptz_control_widget.h"
#include "ptz/ptz_push_button.h"
#include "widgets/dialog_base.h"
#include "widgets/kx_volume_widget.h"

#include <QAction>
#include <QDirIterator>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QMimeData>
#include <QSet>

void kx_shell_page_register_1();
void kx_shell_page_register_4();

namespace vendorroad {

constexpr int kRoadBoundMs = 400000;
constexpr char kClock[] = "hh:mm:ss";

// A device of another maker as the user adds it: name, address, protocol (1 Hikvision, 2 Dahua),
// port and account, the world's id, its type as the list shows it and its channel count.
struct VendorDevice {
    QString name;
    QString address;
    int protocol;
    int port;
    QString password;
    QString worldId;
    QString type;
    int channels;
    QString shot;
};

QList<VendorDevice> vendorDevices()
{
    return {
        {QStringLiteral("Hikvision DVR"), QStringLiteral("192.168.1.64"), 1, 8000,
         QStringLiteral("admin12345"), QStringLiteral("hik-dvr"), QStringLiteral("HYDVR"), 3,
         QStringLiteral("vendor-hikvision-live.png")},
        {QStringLiteral("Dahua NVR"), QStringLiteral("192.168.1.108"), 2, 37777, QStringLiteral("admin12345"),
         QStringLiteral("dh-nvr"), QStringLiteral("NVR"), 2, QStringLiteral("vendor-dahua-live.png")}};
}

// The default world, with a short recording just after midnight on the first channel of both
// devices (downloaded whole on the road) and downloads at 300 times real time.
QByteArray roadWorld(QString *error)
{
    QFile file(kxtest::sourceDir() + QStringLiteral("/resources/world/default_world.json"));
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("no default world");
        return {};
    }
    QJsonObject world = QJsonDocument::fromJson(file.readAll()).object();
    world.insert("downloadSpeed", 300);
    QJsonArray devices = world.value("devices").toArray();
    for (int i = 0; i < devices.size(); ++i) {
        QJsonObject d = devices.at(i).toObject();
        const QString id = d.value("id").toString();
        if (id != QLatin1String("hik-dvr") && id != QLatin1String("dh-nvr"))
            continue;
        QJsonArray channels = d.value("channels").toArray();
        QJsonObject first = channels.at(0).toObject();
        QJsonArray recordings = first.value("recordings").toArray();
        QJsonObject day = recordings.at(0).toObject();
        QJsonArray spans = day.value("spans").toArray();
        spans.prepend(QJsonObject{{"begin", "00:01:00"}, {"end", "00:02:00"}, {"type", "alarm"}});
        day.insert("spans", spans);
        recordings.replace(0, day);
        first.insert("recordings", recordings);
        channels.replace(0, first);
        d.insert("channels", channels);
        devices.replace(i, d);
    }
    world.insert("devices", devices);
    return QJsonDocument(world).toJson();
}

// Adds the device on the device page as a person does, choosing its protocol with the keyboard.
void addDevice(widget_device_table *page, const VendorDevice &d, QString *portLabel)
{
    userstest::whenModal<Widget_Device_Add>([d, portLabel](Widget_Device_Add *dialog) {
        userstest::typeInto(devicedialog::find<QLineEdit>(dialog, "m_pDeviceName"), d.name);
        userstest::typeInto(devicedialog::find<QLineEdit>(dialog, "m_pIpAddress"), d.address);
        KXXPComboBox *protocol = devicedialog::find<KXXPComboBox>(dialog, "m_pAgreementType");
        protocol->setFocus();
        QTest::keyClick(protocol, Qt::Key_Home);
        for (int i = 0; i < protocol->count() && protocol->currentData().toInt() != d.protocol; ++i)
            QTest::keyClick(protocol, Qt::Key_Down);
        *portLabel = dialog->findChild<QLabel *>(QStringLiteral("labPort"))->text();
        userstest::typeInto(devicedialog::find<QLineEdit>(dialog, "m_pPort"), QString::number(d.port));
        userstest::typeInto(devicedialog::find<QLineEdit>(dialog, "m_pUserName"), QStringLiteral("admin"));
        userstest::typeInto(devicedialog::find<QLineEdit>(dialog, "m_plinepassword"), d.password);
        userstest::click(devicedialog::find<QPushButton>(dialog, "m_pAddDevice"));
    });
    userstest::click(devicetable::addButton(page));
}

QString typeCell(widget_device_table *page, const QString &name)
{
    QAbstractItemModel *model = devicetable::tableView(page)->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->index(row, KXEquipmentModel::NameColumn).data().toString() == name)
            return model->index(row, KXEquipmentModel::TypeColumn).data().toString();
    }
    return QString();
}

int filesUnder(const QString &folder)
{
    int n = 0;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        n += it.fileInfo().size() > 0 ? 1 : 0;
    }
    return n;
}

QString shotPath(const QString &name)
{
    QString dir = qEnvironmentVariable("KX_SHOTS_OUT");
    if (dir.isEmpty())
        dir = qEnvironmentVariable("KX_BUILD_DIR", QDir::tempPath());
    QDir().mkpath(dir);
    return dir + QLatin1Char('/') + name;
}

QString noticeText()
{
    Model_MsgHelper *m = Model_MsgHelper::instance();
    return m->popup() && m->popup()->isVisible() ? m->popup()->textLabel()->text() : QString();
}

// The PTZ commands the world's device received.
int ptzCommands(const QString &worldId)
{
    int n = 0;
    for (const kxsim::JournalEntry &e : kxsim::WorldControl::instance().journal(QStringLiteral("ptz")))
        n += e.device == worldId ? 1 : 0;
    return n;
}

// The steps of the road for one device; each returns what went wrong, or an empty text.
class Road {
public:
    Road(MainWindow *window, roadtest::RunGuard *guard, const VendorDevice &device)
        : m_window(window), m_guard(guard), m_device(device)
    {
    }

    QString added(widget_device_table *page)
    {
        m_guard->step(m_device.name + QStringLiteral(": added"));
        QString portLabel;
        addDevice(page, m_device, &portLabel);
        if (portLabel != textById(Text::MediaPort))
            return QStringLiteral("the port of %1 is named \"%2\"").arg(m_device.name, portLabel);
        if (!QTest::qWaitFor([&] { return roadtest::deviceOnline(m_device.name); }, 30000))
            return QStringLiteral("%1 did not log in").arg(m_device.name);
        if (!QTest::qWaitFor([&] { return typeCell(page, m_device.name) == m_device.type; }, 15000))
            return QStringLiteral("the type cell of %1 shows \"%2\"")
                .arg(m_device.name, typeCell(page, m_device.name));
        // Every channel joins the tree online (not grey).
        const bool online = QTest::qWaitFor(
            [&] {
                const QList<kxChannelData *> channels = roadtest::channelsOf(m_device.name);
                if (channels.size() != m_device.channels)
                    return false;
                for (kxChannelData *c : channels) {
                    if (!LiveChannel::of(c)->isOnline())
                        return false;
                }
                return true;
            },
            30000);
        if (!online)
            return QStringLiteral("the channels of %1 are not all online in the tree").arg(m_device.name);
        return QString();
    }

    QString live()
    {
        m_guard->step(m_device.name + QStringLiteral(": live view"));
        m_live = roadtest::showLivePage(m_window);
        if (!m_live)
            return QStringLiteral("no live page");
        userstest::click(m_live->findChild<QToolButton *>(QStringLiteral("m_pBtnStopAll")));
        KXVideoScreen *grid = m_live->grid();
        QTest::mouseClick(grid->frames().at(0), Qt::LeftButton, {}, QPoint(20, 20));
        if (!roadtest::openFirstChannel(m_live, m_device.name))
            return QStringLiteral("a double click on the first channel of %1 opened nothing")
                .arg(m_device.name);
        // The device's other channels go into the free panes with a drop of the device's row.
        grid->openGroupChannels(
            m_live->channels()->channelsUnder(roadtest::channelsOf(m_device.name).first()->parentItem()));
        QImage seen;
        for (int i = 0; i < m_device.channels; ++i) {
            PreviewVideo *pane = roadtest::paneAt(m_live, i);
            if (!pane || !QTest::qWaitFor([pane] { return pane->isPlaying(); }, 30000) ||
                !panetest::waitForMovingVideo(pane, &seen, QImage(), 30000)) {
                // What the pane showed last is kept beside the build (not among the pictures of docs/).
                const QString shot = qEnvironmentVariable("KX_BUILD_DIR", QDir::tempPath()) +
                                     QStringLiteral("/vendor-road-still-pane.png");
                seen.save(shot, "PNG");
                return QStringLiteral(
                           "pane %1 of %2 shows no moving video (playing %3, first picture shown %4, "
                           "%5 colours in its last picture, %6)")
                    .arg(i + 1)
                    .arg(m_device.name)
                    .arg(pane && pane->isPlaying())
                    .arg(pane && pane->isFirstFrameShown())
                    .arg(kxtest::distinctColours(seen, 3))
                    .arg(shot);
            }
        }
        // The device tree beside the panes.
        if (auto *devices = m_live->findChild<QPushButton *>(QStringLiteral("m_pBtnGroup")))
            QTest::mouseClick(devices, Qt::LeftButton);
        QTest::qWait(500);
        if (!kxtest::windowPixels(m_window).save(shotPath(m_device.shot), "PNG"))
            return QStringLiteral("the live picture was not saved");
        return QString();
    }

    // The sound button opens the volume panel over the selected pane; no refusal.
    QString sound()
    {
        m_guard->step(m_device.name + QStringLiteral(": sound"));
        KXVideoScreen *grid = m_live->grid();
        QTest::mouseClick(grid->frames().at(0), Qt::LeftButton, {}, QPoint(20, 20));
        auto *button = m_live->findChild<QToolButton *>(QStringLiteral("m_pBtnVolume"));
        auto *panel = m_live->findChild<KxVolumeWidget *>(QStringLiteral("m_volWid"));
        if (!button || !panel)
            return QStringLiteral("no sound button");
        (void)QTest::qWaitFor([button] { return button->isEnabled(); }, 5000);
        userstest::click(button);
        if (!panel->isVisible())
            return QStringLiteral("the sound button of %1 opened no volume panel (notice: %2)")
                .arg(m_device.name, noticeText());
        userstest::click(button);
        return QString();
    }

    // The disc of the PTZ panel moves the camera of the selected pane.
    QString ptz()
    {
        m_guard->step(m_device.name + QStringLiteral(": PTZ"));
        m_live->grid()->setSelectedVideo(m_live->grid()->frames().at(0));
        auto *open = m_live->findChild<QPushButton *>(QStringLiteral("m_pBtnPTZ"));
        if (!open)
            return QStringLiteral("no PTZ button");
        QTest::mouseClick(open, Qt::LeftButton);
        PTZControlWidget *panel = m_live->ptzControl();
        if (!panel || !panel->isVisible())
            return QStringLiteral("the PTZ panel did not open");
        const int before = ptzCommands(m_device.worldId);
        QTest::mousePress(panel->disc(), Qt::LeftButton, {}, QPoint(72, 22));
        QTest::mouseRelease(panel->disc(), Qt::LeftButton, {}, QPoint(72, 22));
        if (!QTest::qWaitFor([&] { return ptzCommands(m_device.worldId) >= before + 2; }, 10000))
            return QStringLiteral("the disc did not move the camera of %1").arg(m_device.name);
        QTest::mouseClick(open, Qt::LeftButton);
        return QString();
    }

    // The pane's bar takes a snapshot and records a clip into the user's folders.
    QString snapshotAndRecording()
    {
        m_guard->step(m_device.name + QStringLiteral(": snapshot and recording"));
        PreviewVideoFrame *frame = m_live->grid()->frames().at(0);
        VideoControlBarManager *bar = m_live->grid()->controlBarManager();
        const QString pictures = Model_AppConfig::instance().pictureDirectory();
        const QString videos = Model_AppConfig::instance().videoDirectory();
        const int picturesBefore = filesUnder(pictures);
        const int videosBefore = filesUnder(videos);
        // The bar shows over the pane the mouse enters.
        const auto overPane = [&] {
            QTest::mouseMove(frame, frame->rect().center());
            QEvent enter(QEvent::Enter);
            QApplication::sendEvent(frame, &enter);
            return QTest::qWaitFor([&] { return bar->currentFrame() == frame && bar->bar()->isVisible(); },
                                   5000);
        };
        if (!overPane())
            return QStringLiteral("no control bar over the pane");
        userstest::click(bar->captureButton());
        if (!QTest::qWaitFor([&] { return filesUnder(pictures) > picturesBefore; }, 10000))
            return QStringLiteral("the snapshot of %1 left no picture in %2 (notice: %3)")
                .arg(m_device.name, pictures, noticeText());
        overPane();
        userstest::click(bar->recordButton());
        if (!QTest::qWaitFor([frame] { return frame->pane()->isRecording(); }, 5000))
            return QStringLiteral("the recording of %1 did not start").arg(m_device.name);
        // While it records, the pane shows the program's recording picture at its top right, as
        // the panes of our own devices do.
        PreviewVideo *pane = frame->pane();
        const QImage recording = stateicons::paneStatusImages().value(4);
        double difference = 255;
        const bool badgeShown = QTest::qWaitFor(
            [&] {
                QLabel *badge = pane->recordBadge();
                if (!badge || !badge->isVisible())
                    return false;
                const QRect at = badge->geometry();
                difference = kxtest::pictureDifference(kxtest::windowPixels(pane), at, recording);
                return at.right() >= pane->width() - 6 && at.top() <= 5 && difference < 24;
            },
            5000);
        if (!badgeShown)
            return QStringLiteral(
                       "the recording pane of %1 shows no recording picture at its top right "
                       "(differs by %2)")
                .arg(m_device.name)
                .arg(difference);
        const QString recordingShot =
            QString(m_device.shot).replace(QStringLiteral("-live"), QStringLiteral("-recording"));
        if (!kxtest::windowPixels(m_window).save(shotPath(recordingShot), "PNG"))
            return QStringLiteral("the picture of the recording pane was not saved");
        QTest::qWait(2500);
        overPane();
        userstest::click(bar->recordButton());
        if (!QTest::qWaitFor(
                [&] { return !frame->pane()->isRecording() && filesUnder(videos) > videosBefore; }, 10000))
            return QStringLiteral("the recording of %1 left no file").arg(m_device.name);
        if (pane->recordBadge() && pane->recordBadge()->isVisible())
            return QStringLiteral("the recording picture of %1 stayed after the stop").arg(m_device.name);
        return QString();
    }

    // A motion alarm on the device's first channel reaches the alarm panel under the device's name.
    QString alarm()
    {
        m_guard->step(m_device.name + QStringLiteral(": alarm"));
        auto *table = roadtest::findIn<alarm_tableview>(m_window, QStringLiteral("alarmTable"));
        if (!table)
            return QStringLiteral("no alarm panel");
        const auto rowOfDevice = [&] {
            for (int row = 0; row < table->model()->rowCount(); ++row) {
                if (table->rowTexts(row).value(1).startsWith(m_device.name))
                    return row;
            }
            return -1;
        };
        kxsim::WorldControl::instance().raiseAlarm(m_device.worldId, 0, kxsim::AlarmKind::Motion, true);
        const bool shown = QTest::qWaitFor([&] { return rowOfDevice() >= 0; }, 20000);
        kxsim::WorldControl::instance().raiseAlarm(m_device.worldId, 0, kxsim::AlarmKind::Motion, false);
        if (!shown)
            return QStringLiteral("no alarm of %1 in the alarm panel").arg(m_device.name);
        if (table->rowTexts(rowOfDevice()).value(2) != textById(Text::MotionDetection_148))
            return QStringLiteral("the alarm of %1 is no motion alarm: %2")
                .arg(m_device.name, table->rowTexts(rowOfDevice()).join(QLatin1Char('|')));
        userstest::click(m_live->findChild<QToolButton *>(QStringLiteral("m_pBtnStopAll")));
        return QString();
    }

    // The device drops off the network: its channels go grey in the tree; when it is back, the
    // device's session comes back by itself and the channels are online again. Only the Dahua
    // session reports a lost and a restored connection; the Hikvision one reports neither.
    QString lostAndBack()
    {
        if (m_device.protocol != 2)
            return QString();
        m_guard->step(m_device.name + QStringLiteral(": connection lost and back"));
        const auto allChannels = [&](bool online) {
            const QList<kxChannelData *> channels = roadtest::channelsOf(m_device.name);
            if (channels.size() != m_device.channels)
                return false;
            for (kxChannelData *c : channels) {
                if (LiveChannel::of(c)->isOnline() != online)
                    return false;
            }
            return true;
        };
        kxsim::WorldControl::instance().setDeviceOnline(m_device.worldId, false);
        const bool grey = QTest::qWaitFor([&] { return allChannels(false); }, 30000);
        kxsim::WorldControl::instance().setDeviceOnline(m_device.worldId, true);
        if (!grey)
            return QStringLiteral("the channels of %1 stay online after it dropped off").arg(m_device.name);
        if (!QTest::qWaitFor([&] { return roadtest::deviceOnline(m_device.name) && allChannels(true); },
                             60000))
            return QStringLiteral("%1 did not come back online").arg(m_device.name);
        return QString();
    }

    QString playback()
    {
        m_guard->step(m_device.name + QStringLiteral(": remote playback"));
        userstest::click(m_window->titleBar()->tabAt(0));
        userstest::click(m_window->homePage()->tile(1));
        m_page = qobject_cast<Widget_Playback *>(m_window->findPage(QStringLiteral("Remote_PlayBack")));
        if (!m_page || !QTest::qWaitFor([this] { return m_page->isVisible(); }, 10000))
            return QStringLiteral("the remote playback page did not open");
        m_page->channelTree()->expandAll();
        for (const VendorDevice &d : vendorDevices()) {
            for (kxChannelData *c : roadtest::channelsOf(d.name)) {
                if (c->m_nPlaybackCheck != 0 && !pbtest::tickChannel(m_page->channelTree(), c))
                    return QStringLiteral("a ticked channel could not be unticked");
            }
        }
        if (!pbtest::tickChannel(m_page->channelTree(), roadtest::channelsOf(m_device.name).first()))
            return QStringLiteral("the first channel of %1 could not be ticked").arg(m_device.name);
        KxCalendarButton *today = pbtest::dayCell(m_page->calendar(), QDate::currentDate());
        if (!today)
            return QStringLiteral("today is not on the calendar");
        QTest::mouseClick(today, Qt::LeftButton, {}, today->rect().center());
        if (!QTest::qWaitFor([this] { return !m_page->waitingDialog(); }, 30000))
            return QStringLiteral("the day's search of %1 did not end").arg(m_device.name);
        if (m_page->timeLine()->recordCount(0) < 1)
            return QStringLiteral("%1 has no recordings today").arg(m_device.name);
        Widget_Playback_Video *pane = m_page->panes().first();
        QTest::mouseClick(pane, Qt::LeftButton, {}, QPoint(10, 5));
        pbtest::click(m_page->button("m_pBtnPlay"));
        if (!QTest::qWaitFor([pane] { return pane->isPlaying(); }, 20000) || !pbtest::waitForMovingPane(pane))
            return QStringLiteral("%1 does not play back").arg(m_device.name);
        // Reverse play is the maker's own devices' only: the notice says so and the pane plays on.
        SSToolButton *reverse = m_page->button("m_pBtnReverse");
        if (!reverse->isEnabled())
            return QStringLiteral("the reverse button of a playing pane is off");
        pbtest::click(reverse);
        if (noticeText() != textById(Text::ThisFunctionIsNotOfferedFor))
            return QStringLiteral("reverse play of %1 gave the notice \"%2\"")
                .arg(m_device.name, noticeText());
        if (!pane->isPlaying())
            return QStringLiteral("reverse play of %1 stopped the pane").arg(m_device.name);
        pbtest::click(m_page->button("m_pBtnStop"));
        return QString();
    }

    // The recording after midnight downloaded by file: as .mp4 that a player reads, then in the
    // device's own form as large as the dialog lists it (last, since the conversion to .mp4 goes
    // through a file of that name and removes it).
    QString downloadByFile()
    {
        m_guard->step(m_device.name + QStringLiteral(": download by file"));
        const PlaybackRecordList records = *m_page->timeLine()->rowRecords(0);
        const int row = pbtest::rowBeginningAt(records, QTime(0, 1));
        if (row < 0)
            return QStringLiteral("%1 lists no recording at 00:01").arg(m_device.name);
        QDir().mkpath(Model_AppConfig::instance().videoDirectory());
        for (int recordType : {2, 0}) {
            Model_AppConfig::settings().setValue("file/RecordType", recordType);
            QString failure = QStringLiteral("no download dialog");
            QString file;
            quint32 listed = 0;
            QTimer::singleShot(0, m_page, [&] {
                Dialog_Base *frame = nullptr;
                auto *dialog = pbtest::waitForDialog<Widget_Playback_DownloadRecord_File>(&frame);
                if (!dialog)
                    return;
                downloadsteps::tickRow(dialog, row);
                listed = dialog->model()->recordList()->at(row).size;
                QTest::mouseClick(dialog->downloadButton(), Qt::LeftButton);
                const bool done = QTest::qWaitFor(
                    [&] {
                        return dialog->model()->recordList()->at(row).downloadState ==
                                   KXPBDownloadFileModel::Downloaded &&
                               !dialog->isRunning();
                    },
                    120000);
                file = dialog->model()->rowFileName(row);
                failure = done ? QString() : QStringLiteral("the download did not end");
                frame->reject();
            });
            pbtest::click(m_page->button("m_pBtnDownload"));
            if (!failure.isEmpty())
                return QStringLiteral("%1: %2").arg(m_device.name, failure);
            if (recordType == 0)
                m_deviceFile = file;
            const qint64 written = QFileInfo(file).size();
            if (recordType == 0 && qAbs(written - qint64(listed)) > 60 * 1024 + qint64(listed) / 10)
                return QStringLiteral("the file of %1 has %2 bytes, the dialog listed %3")
                    .arg(m_device.name)
                    .arg(written)
                    .arg(listed);
            if (recordType == 2) {
                if (!file.endsWith(QLatin1String(".mp4")))
                    return QStringLiteral("no .mp4 file: %1").arg(file);
                const double duration =
                    kxtest::ffprobe(file)["format"].toObject()["duration"].toString().toDouble();
                if (qAbs(duration - 60.0) > 1.5)
                    return QStringLiteral("the .mp4 of %1 lasts %2 s, not 60 s")
                        .arg(m_device.name)
                        .arg(duration);
            }
        }
        Model_AppConfig::settings().setValue("file/RecordType", 0);
        return QString();
    }

    // A clip of the time line is downloaded by time from the maker's own devices only: for these
    // devices the clip button's second press says so and opens no dialog (their recordings come
    // down by file, above, and by time through the adapters).
    QString clipRefused()
    {
        m_guard->step(m_device.name + QStringLiteral(": clip"));
        QTest::mouseClick(m_page->panes().first(), Qt::LeftButton, {}, QPoint(10, 5));
        Widget_Playback_TimeCtrl *line = m_page->timeLine();
        SSToolButton *clip = m_page->button("m_pBtnClipVideo");
        if (!clip->isVisible())
            return QStringLiteral("no clip button");
        pbtest::click(clip);
        if (!line->isClipMode())
            return QStringLiteral("the clip button did not show the clip marks");
        bool dialogShown = false;
        QTimer::singleShot(0, m_page, [&] {
            Dialog_Base *frame = nullptr;
            if (pbtest::waitForDialog<Widget_Playback_DownloadRecord_Cut>(&frame)) {
                dialogShown = true;
                frame->reject();
            }
        });
        pbtest::click(clip);
        if (noticeText() != textById(Text::ClipsAreAvailableForTheMakers))
            return QStringLiteral("the clip of %1 gave the notice \"%2\"").arg(m_device.name, noticeText());
        QTest::qWait(300);
        if (dialogShown)
            return QStringLiteral("a clip of %1 opened the download dialog").arg(m_device.name);
        if (line->isClipMode())
            pbtest::click(clip);
        return QString();
    }

    // The file downloaded in the device's own form, dropped on the record-file player opened from
    // the title bar's menu: it plays with moving pictures and the time display counts up towards its
    // length of one minute. (The simulated devices write their downloads in our record form, so the
    // player takes them as ours.)
    QString recordFilePlayer()
    {
        m_guard->step(m_device.name + QStringLiteral(": its file in the record-file player"));
        if (m_deviceFile.isEmpty() || !QFileInfo(m_deviceFile).isFile())
            return QStringLiteral("no file of %1 was downloaded").arg(m_device.name);
        m_window->titleBar()->playerAction()->trigger();
        Dialog_Base *frame = m_window->localPlayerWindow();
        auto *player = frame ? qobject_cast<Widget_Menu_OpenVideo *>(frame->contentWidget()) : nullptr;
        if (!player || !QTest::qWaitFor([frame] { return frame->isVisible(); }, 10000))
            return QStringLiteral("the record-file player did not open");
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(m_deviceFile)});
        QDragEnterEvent enter(QPoint(1, 1), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(player, &enter);
        QDropEvent drop(player->videoArea()->geometry().center(), Qt::CopyAction, &data, Qt::LeftButton,
                        Qt::NoModifier);
        QApplication::sendEvent(player, &drop);
        QString failure;
        const QImage first = kxtest::windowPixels(player->videoArea());
        if (player->playId() == 0)
            failure = QStringLiteral("the player did not play the file of %1 (notice: %2)")
                          .arg(m_device.name, noticeText());
        else if (!QTest::qWaitFor(
                     [&] {
                         const QStringList shown = player->timeLabel()->text().split(QLatin1Char('/'));
                         const int played =
                             QTime(0, 0).secsTo(QTime::fromString(shown.value(0), QLatin1String(kClock)));
                         const int length =
                             QTime(0, 0).secsTo(QTime::fromString(shown.value(1), QLatin1String(kClock)));
                         return played >= 2 && qAbs(length - 60) <= 2;
                     },
                     30000))
            failure = QStringLiteral("the player's time of %1 shows \"%2\"")
                          .arg(m_device.name, player->timeLabel()->text());
        else if (!QTest::qWaitFor(
                     [&] {
                         const QImage now = kxtest::windowPixels(player->videoArea());
                         return !now.isNull() && now != first && kxtest::distinctColours(now) > 20;
                     },
                     20000))
            failure = QStringLiteral("the player shows no moving picture of %1").arg(m_device.name);
        frame->closeDialog();
        return failure;
    }

private:
    MainWindow *m_window;
    roadtest::RunGuard *m_guard;
    VendorDevice m_device;
    KXPreview *m_live = nullptr;
    Widget_Playback *m_page = nullptr;
    QString m_deviceFile;
};

}  // namespace vendorroad

class TstVendorRoad : public QObject {
    Q_OBJECT
    InstallPaths m_paths;

private slots:
    void initTestCase()
    {
        QString error;
        const QByteArray world = vendorroad::roadWorld(&error);
        QVERIFY2(!world.isEmpty(), qPrintable(error));
        QVERIFY2(kxsim::WorldControl::instance().loadJson(world, &error), qPrintable(error));
        // Today's recordings are drawn whole, whatever the hour the test runs (the simulated devices'
        // clock stands at the day's end in the tests).
        pbpage::stopRecordingClockAt(QDateTime(QDate::currentDate(), QTime(23, 59, 59)));
    }

    void cleanupTestCase() { roadtest::deleteMessageHelpers(); }

    void hikvisionAndDahuaThroughTheClient()
    {
        QVERIFY(roadtest::prepareProcess(m_paths, true));
        roadtest::answerWizardAndLogin();
        QString failure;
        roadtest::RunGuard guard(vendorroad::kRoadBoundMs);
        guard.step(QStringLiteral("start: wizard, login and main window"));
        roadtest::whenReady(roadtest::mainWindowReady, [&] {
            MainWindow *window = MainWindow::firstMainWindow();
            window->resize(1500, 960);
            userstest::click(window->homePage()->tile(6));
            auto *devices = roadtest::findIn<widget_device_table>(window);
            if (!devices)
                failure = QStringLiteral("no device page");
            for (const vendorroad::VendorDevice &d : vendorroad::vendorDevices()) {
                if (!failure.isEmpty())
                    break;
                userstest::click(window->titleBar()->tabAt(0));
                userstest::click(window->homePage()->tile(6));
                vendorroad::Road road(window, &guard, d);
                const std::function<QString()> steps[] = {
                    [&] { return road.added(devices); },
                    [&] { return road.live(); },
                    [&] { return road.sound(); },
                    [&] { return road.ptz(); },
                    [&] { return road.snapshotAndRecording(); },
                    [&] { return road.alarm(); },
                    [&] { return road.lostAndBack(); },
                    [&] { return road.playback(); },
                    [&] { return road.downloadByFile(); },
                    [&] { return road.recordFilePlayer(); },
                    [&] { return road.clipRefused(); },
                };
                for (const auto &step : steps) {
                    if (failure.isEmpty())
                        failure = step();
                }
            }
            guard.step(QStringLiteral("quitting"));
            roadtest::quitThroughTitleBar(window);
        });
        kxstartup::SessionSetup session;
        session.registerPages = [] {
            kx_shell_page_register_0();
            kx_shell_page_register_1();
            kx_shell_page_register_4();
            kxshell::registerPageFactory(6, createDeviceManagementPage);
        };
        const int result = kxstartup::runSession(session);
        QVERIFY2(!guard.fired(), qPrintable(guard.report()));
        QCOMPARE(result, 0);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }
};

KX_TEST(TstVendorRoad)
#include "tst_vendor_road.moc"
