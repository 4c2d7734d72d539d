// The remote playback page reached through the client's own start-up, as an operator of a fisheye
// edition uses it against the simulated world: the devices added on the device page, the home page's
// remote playback tile, a day with recordings picked on the calendar, four channels of the recorder
// played in synchronism (pause, single steps, 4x, 1/4x, a seek dragged on the time line), a picture
// captured, the smart-search area drawn over the picture, the time line's sixteen rows with the
// wheel, a clip marked and downloaded by time, three files downloaded by file, the recorder going
// offline mid-download, Hikvision and Dahua recorders, a guest without the playback right, the
// fisheye player and picture playback.
#include "playback/playback_support.h"
#include "device_dialog_widgets.h"
#include "client_run.h"
#include "log_page_widgets.h"
#include "operation_log_steps.h"
#include "device_table_widgets.h"
#include "download_steps.h"
#include "edition_guard.h"
#include "playback_fixture.h"
#include "readability_check.h"
#include "window_pixels.h"

#include "face/library/kx_export_face_pic_dlg.h"
#include "logs/kx_log_base_class.h"
#include "logs/kx_log_type_info.h"
#include "logs/page/kx_local_logs_model.h"
#include "logs/page/kx_log_page.h"
#include "playback/download/kxpb_download_file_model.h"
#include "playback/download/widget_playback_download_cut.h"
#include "playback/download/widget_playback_download_file.h"
#include "playback/fisheye/widget_playback_fisheye.h"
#include "playback/timeline/widget_playback_time_ctrl_popup_menu.h"
#include "playback/pictures/kx_pic_playback_widget.h"
#include "playback/pictures/widget_playback_pictures.h"
#include "playback/widget_playback_controlbar.h"
#include "playback/widget_playback_smart_rect.h"
#include "playback/widget_playback_videos.h"
#include "liveview/panes/video_control_bar.h"
#include "widgets/dialog_base.h"
#include "widgets/kx_style_sheet.h"
#include "widgets/kx_fisheye_mode_widget.h"

#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProgressBar>
#include <QPainter>
#include <QProcess>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QWheelEvent>

// Declared at global scope, ahead of the namespace, so that the calls in everyPartOfThePage() bind
// to the global registration functions. Inside pbroad the same lines would declare other
// functions.
void kx_shell_page_register_1();
void kx_shell_page_register_3();

namespace pbroad {

// 540000 ms is nine minutes for the whole run: wizard, login, adding the devices, every step and
// quitting. The waits inside the steps have shorter limits of their own, so a stuck step normally
// reports its own text first.
constexpr int kRoadBoundMs = 540000;
// These names are typed into the add dialog and later serve as keys for roadtest::deviceOnline()
// and roadtest::channelsOf(). They must stay different from each other, and each must be spelled
// the same wherever a step looks its device up.
const QString kRecorder = QStringLiteral("Lobby NVR");
const QString kBackOffice = QStringLiteral("Back office NVR");
const QString kHik = QStringLiteral("Hikvision DVR");
const QString kDahua = QStringLiteral("Dahua NVR");
const QString kFisheye = QStringLiteral("Hall fisheye");
const QString kPictures = QStringLiteral("Reception AI NVR");
// An edition whose client has the fisheye player.
const QString kFisheyeEdition = QStringLiteral("Halvery");

// A device to add on the device page: name, address, protocol (0 own, 1 Hikvision, 2 Dahua), port,
// account.
struct NewDevice {
    QString name;
    QString address;
    // Compared with the item data of the dialog's protocol box, not with a row number, so the
    // order of the entries in that box does not matter.
    int protocol;
    int port;
    QString user;
    QString password;
};

// Besides feeding the add dialog, this list is what untickAll() walks. A device whose channels a
// step ticks must be listed here, or its ticks would survive into the next step. The first and
// third entries name the same address and differ in protocol, port and account.
QList<NewDevice> devicesToAdd()
{
    const QString pw = QStringLiteral("admin123");
    return {{kRecorder, QStringLiteral("192.168.1.64"), 0, 9000, QStringLiteral("admin"), pw},
            {kBackOffice, QStringLiteral("192.168.1.99"), 0, 9000, QStringLiteral("guest"),
             QStringLiteral("guest123")},
            {kHik, QStringLiteral("192.168.1.64"), 1, 8000, QStringLiteral("admin"),
             QStringLiteral("admin12345")},
            {kDahua, QStringLiteral("192.168.1.108"), 2, 37777, QStringLiteral("admin"),
             QStringLiteral("admin12345")},
            {kFisheye, QStringLiteral("192.168.1.66"), 0, 9000, QStringLiteral("admin"), pw},
            {kPictures, QStringLiteral("192.168.1.80"), 0, 9000, QStringLiteral("admin"), pw}};
}

// The day of every recorder channel of the road: motion in the top-left corner of the picture at
// 08:00, in the bottom-right corner at 14:00 and anywhere at 20:00, an alarm at 18:00.
QJsonArray roadSpans()
{
    // An area is written only when one is given, so a motion span without the key stands for
    // motion anywhere in the picture. smartSearch() depends on that difference: the 20:00 span has
    // no area and must still be found.
    const auto span = [](const char *b, const char *e, const char *type, QJsonArray area = {}) {
        QJsonObject o{{"begin", b}, {"end", e}, {"type", type}};
        if (!area.isEmpty())
            o.insert("area", area);
        return o;
    };
    // The nine spans join without a gap from midnight to midnight. Several steps count on the
    // exact numbers: nine records in a row, three of them motion, three types in all, and lengths
    // of 120 s at 20:00 and 600 s at 14:00 and 18:00. A change here has to be carried into
    // smartSearch(), sixteenRows() and threeFilesByFile().
    return {span("00:00:00", "08:00:00", "normal"), span("08:00:00", "08:30:00", "motion", {0, 0, 5, 5}),
            span("08:30:00", "14:00:00", "normal"), span("14:00:00", "14:10:00", "motion", {15, 10, 5, 5}),
            span("14:10:00", "18:00:00", "normal"), span("18:00:00", "18:10:00", "alarm"),
            span("18:10:00", "20:00:00", "normal"), span("20:00:00", "20:02:00", "motion"),
            span("20:02:00", "24:00:00", "normal")};
}

// The default world with the road's recorder: sixteen channels of small pictures at 10 a second
// with the road's day, smart search, and a second recorder that the guest logs in to; the fisheye
// camera's main stream small as well.
QByteArray roadWorld(QString *error)
{
    // The world is derived from the default one at run time, so what is not overwritten below
    // keeps its default. A file that cannot be opened gives an empty array and a text in *error,
    // which initTestCase() turns into the failure message.
    QFile file(kxtest::sourceDir() + QStringLiteral("/resources/world/default_world.json"));
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("no default world");
        return {};
    }
    QJsonObject world = QJsonDocument::fromJson(file.readAll()).object();
    world.insert("downloadSpeed", 300);
    QJsonArray devices = world.value("devices").toArray();
    QJsonObject backOffice;
    for (int i = 0; i < devices.size(); ++i) {
        // QJsonArray::at() gives a copy. Each changed object therefore has to be put back with
        // replace(), the channel into its array and the device into the list, or the change is
        // lost.
        QJsonObject d = devices.at(i).toObject();
        if (d.value("id").toString() == QLatin1String("ipc-fisheye")) {
            QJsonArray channels = d.value("channels").toArray();
            QJsonObject c = channels.at(0).toObject();
            c.insert("main", QJsonObject{{"width", 320}, {"height", 240}, {"fps", 10}});
            channels.replace(0, c);
            d.insert("channels", channels);
            devices.replace(i, d);
            continue;
        }
        if (d.value("id").toString() != QLatin1String("nvr-lobby"))
            continue;
        // The recorder's first channel is the pattern for all sixteen. Only its name, both streams
        // and the recordings are replaced, and every other key is carried over unchanged.
        const QJsonObject channel0 = d.value("channels").toArray().at(0).toObject();
        QJsonArray channels;
        for (int ch = 0; ch < 16; ++ch) {
            QJsonObject c = channel0;
            c.insert("name", QStringLiteral("Lobby %1").arg(ch + 1));
            c.insert("main", QJsonObject{{"width", 320}, {"height", 240}, {"fps", 10}});
            c.insert("sub", QJsonObject{{"width", 160}, {"height", 120}, {"fps", 10}});
            // Every channel gets the same day, repeated daily and reaching ten days back.
            // synchronised() checks the edge of that range by expecting no mark on the day eleven
            // days ago.
            c.insert("recordings",
                     QJsonArray{QJsonObject{{"daily", true}, {"daysBack", 10}, {"spans", roadSpans()}}});
            channels.append(c);
        }
        d.insert("channels", channels);
        d.insert("smartSearch", true);
        devices.replace(i, d);
        // The back office recorder: four of those channels, the guest may play back the first two.
        QJsonObject back = d;
        // The copy is taken after the channels and smart search were set, so it inherits both. Its
        // id, name, address, hardware address and serial are replaced so that the two recorders do
        // not share an identity, and the two keys removed below are not carried over either.
        back.insert("id", "nvr-back");
        back.insert("name", kBackOffice);
        back.insert("address", "192.168.1.99");
        back.insert("mac", "00:4B:58:10:00:99");
        back.insert("serial", "KXN820800099");
        back.remove("p2pId");
        back.remove("log");
        back.insert("channels", QJsonArray{channels.at(0), channels.at(1), channels.at(2), channels.at(3)});
        backOffice = back;
    }
    // Appended only after the loop, because the loop reads devices.size() on each pass and would
    // otherwise go on to visit the new recorder as well.
    devices.append(backOffice);
    world.insert("devices", devices);
    return QJsonDocument(world).toJson();
}

// Adds a device on the device management page as a person does: the add dialog's fields, then Add.
void addDevice(widget_device_table *page, const NewDevice &d)
{
    // The handler is set up before the click on the page's add button, because that click brings
    // up the dialog the handler fills. It takes the device by value, so it does not depend on the
    // caller's reference when it runs.
    userstest::whenModal<Widget_Device_Add>([d](Widget_Device_Add *dialog) {
        userstest::typeInto(devicedialog::find<QLineEdit>(dialog, "m_pDeviceName"), d.name);
        userstest::typeInto(devicedialog::find<QLineEdit>(dialog, "m_pIpAddress"), d.address);
        // The protocol chosen with the keyboard in its combo box.
        KXXPComboBox *protocol = devicedialog::find<KXXPComboBox>(dialog, "m_pAgreementType");
        // Home goes to the first entry and Down walks on until the item data equals the wanted
        // protocol. The count bounds the walk, so a protocol the box does not offer ends the loop
        // on some other entry instead of hanging.
        protocol->setFocus();
        QTest::keyClick(protocol, Qt::Key_Home);
        for (int i = 0; i < protocol->count() && protocol->currentData().toInt() != d.protocol; ++i)
            QTest::keyClick(protocol, Qt::Key_Down);
        userstest::typeInto(devicedialog::find<QLineEdit>(dialog, "m_pPort"), QString::number(d.port));
        userstest::typeInto(devicedialog::find<QLineEdit>(dialog, "m_pUserName"), d.user);
        userstest::typeInto(devicedialog::find<QLineEdit>(dialog, "m_plinepassword"), d.password);
        userstest::click(devicedialog::find<QPushButton>(dialog, "m_pAddDevice"));
    });
    userstest::click(devicetable::addButton(page));
}

// Where the road's pictures go: the docs folder when KX_SHOTS_OUT names it.
QString shotPath(const QString &name)
{
    // KX_SHOTS_OUT wins when it is set and not empty. Otherwise the build folder named by
    // KX_BUILD_DIR is used, and the system's temporary folder when that variable is unset. The
    // folder is created on demand, so callers can save to the returned path at once.
    QString dir = qEnvironmentVariable("KX_SHOTS_OUT");
    if (dir.isEmpty())
        dir = qEnvironmentVariable("KX_BUILD_DIR", QDir::tempPath());
    QDir().mkpath(dir);
    return dir + QLatin1Char('/') + name;
}

// The window as the X server holds it (the panes' video is drawn straight into it).
bool saveWindowShot(QWidget *w, const QString &name)
{
    // The pause gives the window time to paint its latest state before it is read. Any widget of
    // the page may be passed, since w->window() widens the picture to the whole top-level window.
    QTest::qWait(300);
    return kxtest::windowPixels(w->window()).save(shotPath(name), "PNG");
}

void wheel(QWidget *w, const QPoint &at, int delta)
{
    // The delta goes in as the angle delta, where 120 is one notch of an ordinary wheel, and a
    // positive value zooms the time line in. sendEvent() delivers it before returning, so the zoom
    // level can be read on the next line.
    QWheelEvent e(at, w->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(w, &e);
}

// A left-button drag whose moves the widget sees one by one.
void drag(QWidget *w, const QPoint &from, const QPoint &to)
{
    QTest::mousePress(w, Qt::LeftButton, {}, from);
    // One move for about every 4 pixels of the longer axis, and at least one. A drag of 100 by 0
    // pixels gives 25 moves. The offset is multiplied by i before the division, so the last move,
    // with i equal to steps, lands exactly on the end point.
    const int steps = qMax(1, qMax(qAbs(to.x() - from.x()), qAbs(to.y() - from.y())) / 4);
    for (int i = 1; i <= steps; ++i) {
        // A move event carries no button of its own but lists the left button as held, which is
        // how Qt reports a drag. Without the held button a widget would take the moves for plain
        // hovering.
        QMouseEvent move(QEvent::MouseMove, from + (to - from) * i / steps, Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(w, &move);
    }
    QTest::mouseRelease(w, Qt::LeftButton, {}, to);
}

// The steps on the page. Each returns what went wrong, or an empty text.
class Road {
public:
    // Both pointers are borrowed: the window and the guard have to outlive run().
    Road(MainWindow *window, roadtest::RunGuard *guard) : m_window(window), m_guard(guard) {}

    QString run()
    {
        // The order matters. openPage() sets m_page for all the others. operationLog() reads what
        // synchronised() left in the log. stepAndCapture() plays the channel that synchronised()
        // ticked and searched. recordTypeMenu(), threeFilesByFile() and offlineMidDownload() tick
        // nothing themselves and work on the row that clipByTime() filled.
        const std::function<QString()> steps[] = {
            [this] { return openPage(); },         [this] { return synchronised(); },
            [this] { return operationLog(); },     [this] { return stepAndCapture(); },
            [this] { return smartSearch(); },      [this] { return sixteenRows(); },
            [this] { return clipByTime(); },       [this] { return recordTypeMenu(); },
            [this] { return threeFilesByFile(); }, [this] { return offlineMidDownload(); },
            [this] { return vendors(); },          [this] { return guest(); },
            [this] { return fisheye(); },          [this] { return pictures(); },
        };
        // The first failure ends the run, because the later steps build on the page state left by
        // the earlier ones and would only report consequences.
        for (const auto &step : steps) {
            const QString failure = step();
            if (!failure.isEmpty())
                return failure;
        }
        return QString();
    }

private:
    MainWindow *m_window;
    roadtest::RunGuard *m_guard;
    // Null until openPage() has found the page. The other steps use it without a check, which
    // holds only because run() stops when openPage() fails.
    Widget_Playback *m_page = nullptr;

    // Looks a button of the page up by its object name, so the steps depend on those names and not
    // on the place of a button in the bar.
    SSToolButton *button(const char *name) const { return m_page->button(name); }

    QString openPage()
    {
        m_guard->step(QStringLiteral("the remote playback page"));
        userstest::click(m_window->titleBar()->tabAt(0));
        HomeToolButton *tile = m_window->homePage()->tile(1);
        if (!tile)
            return QStringLiteral("the home page has no remote playback tile");
        userstest::click(tile);
        // The page is fetched by its key and then waited for, since finding the object does not
        // yet mean that it is shown. The cast gives null for a missing page or one of another
        // type, and both end in the same message.
        m_page = qobject_cast<Widget_Playback *>(m_window->findPage(QStringLiteral("Remote_PlayBack")));
        if (!m_page || !QTest::qWaitFor([this] { return m_page->isVisible(); }, 10000))
            return QStringLiteral("the remote playback page did not open");
        m_page->channelTree()->expandAll();
        // The page stands on the ground of the edition's scheme, as the other pages do.
        const QColor ground = KXStyleSheet::schemeBackground(Model_AppConfig::instance());
        if (!m_page->autoFillBackground() || m_page->palette().color(QPalette::Window) != ground)
            return QStringLiteral("the page's ground is %1 where the scheme gives %2")
                .arg(m_page->palette().color(QPalette::Window).name(), ground.name());
        // A pane that plays nothing shows its window and no time (no row of zeros).
        for (Widget_Playback_Video *p : m_page->panes()) {
            if (!p->timeText().isEmpty())
                return QStringLiteral("idle window %1 shows the time %2")
                    .arg(p->windowIndex() + 1)
                    .arg(p->timeText());
        }
        return QString();
    }

    // The panes that played and stopped are in today's operation log, read on the log page as a
    // person reads it; then back to the playback page.
    QString operationLog()
    {
        // This step has to follow synchronised(), whose playing and stopping are the events it
        // looks for. It leaves the playback page and returns to the same page object, so m_page
        // stays valid for the steps after it.
        m_guard->step(QStringLiteral("the operation log of the playback"));
        userstest::click(m_window->titleBar()->tabAt(0));
        HomeToolButton *tile = m_window->homePage()->tile(3);
        if (!tile)
            return QStringLiteral("the home page has no log tile");
        userstest::click(tile);
        auto *logs = roadtest::findIn<KXLogPage>(m_window);
        if (!logs || !QTest::qWaitFor([logs] { return logs->isVisible(); }, 10000))
            return QStringLiteral("the log page did not open");
        const QString chosen = logpage::chooseOperationLog(logs);
        if (!chosen.isEmpty())
            return chosen;
        // The rows of the last moments reach the log with the database's next batch: the search is
        // repeated until they are there.
        bool started = false;
        bool stopped = false;
        QStringList seen;
        // Every call clicks search again and waits for that search to end with at least one row.
        // started and stopped keep what earlier rounds found, so the two entries may turn up in
        // different rounds. seen is cleared each time, so a failure message lists only the last
        // result.
        const auto search = [&] {
            userstest::click(logpage::searchButton(logs));
            if (!QTest::qWaitFor([logs] { return logs->model()->rowTotal() > 0 && !logs->waitDialog(); },
                                 30000))
                return false;
            seen.clear();
            for (int i = 0; i < logs->model()->rowTotal(); ++i) {
                const KXLogBaseClass *row = logs->model()->rowAt(i);
                seen << row->typeName + QLatin1Char('|') + row->content;
                // A row counts only when it is of the remote playback type and names a channel.
                // The text is then compared by its ending, which leaves whatever stands before the
                // phrase free to vary.
                if (row->typeName != textById(Text::RemotePlayback_216) || row->channelName.isEmpty())
                    continue;
                started |= row->content.endsWith(textById(Text::RemotePlaybackStarted));
                stopped |= row->content.endsWith(textById(Text::RemotePlaybackStopped));
            }
            return started && stopped;
        };
        // The waits are nested: the outer one repeats whole searches for up to 30 s, and each
        // search has its own 30 s inside. A single slow search can therefore use up the outer
        // limit.
        if (!QTest::qWaitFor(search, 30000))
            return QStringLiteral("the operation log lacks the playback's start (%1) or stop (%2): %3")
                .arg(started)
                .arg(stopped)
                .arg(seen.join(QLatin1String("; ")));
        // Back by the way a person takes, through the home tab and the playback tile. The wait is
        // on m_page itself, so a second page opened in its place would not satisfy it.
        userstest::click(m_window->titleBar()->tabAt(0));
        userstest::click(m_window->homePage()->tile(1));
        if (!QTest::qWaitFor([this] { return m_page->isVisible(); }, 10000))
            return QStringLiteral("the playback page did not come back");
        return QString();
    }

    // Clicks the ticked channels of the tree again, so that the next search finds only new ones.
    QString untickAll()
    {
        for (const NewDevice &d : devicesToAdd()) {
            for (kxChannelData *channel : roadtest::channelsOf(d.name)) {
                // tickChannel() clicks, and a click toggles. The test of m_nPlaybackCheck comes
                // first so that only ticked channels are clicked, since a click on an unticked one
                // would tick it.
                if (channel->m_nPlaybackCheck != 0 && !pbtest::tickChannel(m_page->channelTree(), channel))
                    return QStringLiteral("a ticked channel of %1 could not be unticked").arg(d.name);
            }
        }
        return QString();
    }

    QString tick(const QString &device, const QList<int> &numbers)
    {
        // The numbers count from zero, while the message counts from one as a person would. As
        // each click toggles, the named channels must be unticked on entry. That is why steps call
        // untickAll() first, except synchronised(), which meets a fresh tree. The tree is expanded
        // so that the channels can be reached by a click.
        const QList<kxChannelData *> channels = roadtest::channelsOf(device);
        m_page->channelTree()->expandAll();
        for (int n : numbers) {
            if (n >= channels.size() || !pbtest::tickChannel(m_page->channelTree(), channels.at(n)))
                return QStringLiteral("channel %1 of %2 could not be ticked").arg(n + 1).arg(device);
        }
        return QString();
    }

    // A click on today's cell of the calendar: the day's search fills the rows.
    QString searchToday()
    {
        // The channels have to be ticked before this is called, as the search covers what is
        // ticked at that moment. It tells only that the search ended: a day without records is no
        // failure here, so callers check the record counts themselves.
        KxCalendarButton *today = pbtest::dayCell(m_page->calendar(), QDate::currentDate());
        if (!today)
            return QStringLiteral("today is not on the calendar");
        QTest::mouseClick(today, Qt::LeftButton, {}, today->rect().center());
        if (!QTest::qWaitFor([this] { return !m_page->waitingDialog(); }, 30000))
            return QStringLiteral("the day's search did not end");
        return QString();
    }

    bool waitPlaying(const QList<Widget_Playback_Video *> &panes, int timeoutMs = 20000)
    {
        // All panes have to satisfy both conditions in the same poll: playing, and showing a valid
        // time. The time is included because later checks compare shown times, and a pane may
        // count as playing before its first time appears. An empty list succeeds at once.
        return QTest::qWaitFor(
            [&] {
                for (Widget_Playback_Video *p : panes) {
                    if (!p->isPlaying() || !pbtest::shownTime(p).isValid())
                        return false;
                }
                return true;
            },
            timeoutMs);
    }

    QString setSync(bool on)
    {
        // The switch sits in the search option panel, so the panel is opened first and hidden
        // again afterwards.
        pbtest::click(m_page->searchConfigButton());
        auto *panel = qobject_cast<Widget_Playback_Option *>(m_page->optionPanel());
        if (!panel || !panel->isVisible())
            return QStringLiteral("the search option panel did not open");
        // A click flips the switch, so it is made only when the state differs from the wanted one.
        // That makes the call repeatable. The final check asks the page and not the switch, to
        // prove that the setting took effect.
        if (panel->syncSwitch()->isChecked() != on)
            QTest::mouseClick(panel->syncSwitch(), Qt::LeftButton, {}, panel->syncSwitch()->rect().center());
        panel->hide();
        return m_page->isSyncMode() == on ? QString() : QStringLiteral("the synchronous switch did not act");
    }

    QString spreadFailure(const QList<Widget_Playback_Video *> &panes, const char *when)
    {
        // The spread is the distance in seconds between the earliest and the latest time shown. A
        // negative value means that it could not be determined, for instance because a pane shows
        // no time, and counts as a failure. One second is allowed, since panes in step may turn to
        // the next second a moment apart.
        const qint64 spread = pbtest::shownSpread(panes);
        if (spread < 0 || spread > 1)
            return QStringLiteral("the panes' shown times are %1 s apart %2")
                .arg(spread)
                .arg(QLatin1String(when));
        return QString();
    }

    // Days with recordings marked; four channels in synchronism through pause, 4x, 1/4x and a
    // seek dragged on the time line.
    QString synchronised()
    {
        m_guard->step(QStringLiteral("four channels in synchronism"));
        // No untickAll() is needed here, because this is the first step that ticks anything. The
        // variable is reused all through the step: each condition assigns the next result and
        // tests it at once.
        QString failure = tick(kRecorder, {0, 1, 2, 3});
        if (!failure.isEmpty())
            return failure;
        KxCalendar *calendar = m_page->calendar();
        // The marks arrive some time after the channels are ticked, so they are waited for before
        // any single day is judged. Without the wait an unmarked day could just mean that the
        // answer is still on its way.
        if (!QTest::qWaitFor([calendar] { return calendar->hasRecordMarks(); }, 20000))
            return QStringLiteral("the calendar marks no day");
        const QDate today = QDate::currentDate();
        if (!pbtest::dayCell(calendar, today)->recordMark)
            return QStringLiteral("today is not marked");
        // The recordings reach ten days back, so the eleventh day must be bare. The guard keeps
        // that day inside the current month: on the 12th it is the 1st, while on the 11th it would
        // fall into the month before, and the check is left out.
        if (today.day() > 11 && pbtest::dayCell(calendar, today.addDays(-11))->recordMark)
            return QStringLiteral("a day without recordings is marked");
        if (!calendar->grab().save(shotPath(QStringLiteral("playback-calendar.png")), "PNG"))
            return QStringLiteral("the calendar's picture was not saved");
        if (!(failure = searchToday()).isEmpty())
            return failure;
        // The four ticked channels take the first four rows, and each must hold all nine spans of
        // the day. Checking this before playing separates a failed search from failed playback.
        for (int row = 0; row < 4; ++row) {
            if (m_page->timeLine()->recordCount(row) != roadSpans().size())
                return QStringLiteral("row %1 has %2 records")
                    .arg(row)
                    .arg(m_page->timeLine()->recordCount(row));
        }
        if (!(failure = setSync(true)).isEmpty())
            return failure;
        // This button has several roles in the step: it starts the session, pauses it, resumes it,
        // and brings a changed speed back to normal. What a click does depends on the state the
        // lines before it left, so clicks must not be moved or added carelessly.
        pbtest::click(button("m_pBtnPlay"));
        const QList<Widget_Playback_Video *> panes = m_page->panes().mid(0, 4);
        if (m_page->syncMembers().size() != 4 || !waitPlaying(panes))
            return QStringLiteral("the four panes do not play in one session");
        for (Widget_Playback_Video *p : panes) {
            if (!pbtest::waitForMovingPane(p))
                return QStringLiteral("the picture of window %1 does not move").arg(p->windowIndex() + 1);
        }
        // The first valid spread is waited for before it is judged, because spreadFailure() makes
        // one measurement and takes a missing time for a failure.
        if (!QTest::qWaitFor([&] { return pbtest::shownSpread(panes) >= 0; }, 5000))
            return QStringLiteral("a pane shows no time");
        if (!(failure = spreadFailure(panes, "playing")).isEmpty())
            return failure;
        // The click is on window 2, while the pause and speed checks below measure window 1. That
        // shows that the buttons act on the whole session and not just on the window clicked last.
        QTest::mouseClick(panes.at(1), Qt::LeftButton, {}, QPoint(10, 5));
        if (!saveWindowShot(m_page, QStringLiteral("playback-road-sync.png")))
            return QStringLiteral("the page's picture was not saved");

        pbtest::click(button("m_pBtnPlay"));  // pause
        // The wait lets pictures already on their way be shown before the measurement starts.
        // After it, the shown time must not advance by a single second within 2000 ms.
        QTest::qWait(1200);
        if (pbtest::playedDuring(panes.first(), 2000) != 0)
            return QStringLiteral("the pause did not hold the pictures");
        pbtest::click(button("m_pBtnPlay"));
        // The time is shown in whole seconds, so the measuring span is a little longer than one
        // second. At normal speed a span of 1200 ms contains at least one change.
        if (!QTest::qWaitFor([&] { return pbtest::playedDuring(panes.first(), 1200) > 0; }, 10000))
            return QStringLiteral("playback did not go on after the pause");

        // Two clicks take the speed from normal through 2x to 4x, and every pane has to show it.
        // In 4000 ms, 4x covers about 16 recorded seconds and normal speed about 4. The limit of 6
        // separates the two and still leaves room for a slow machine.
        pbtest::click(button("m_pBtnFaster"));
        pbtest::click(button("m_pBtnFaster"));
        for (Widget_Playback_Video *p : panes) {
            if (p->speedText() != QLatin1String(">>4x"))
                return QStringLiteral("window %1 shows %2, not 4x")
                    .arg(p->windowIndex() + 1)
                    .arg(p->speedText());
        }
        if (!QTest::qWaitFor([&] { return pbtest::playedDuring(panes.first(), 4000) >= 6; }, 20000))
            return QStringLiteral("4x does not play faster");
        if (!(failure = spreadFailure(panes, "at 4x")).isEmpty())
            return failure;

        pbtest::click(button("m_pBtnPlay"));  // back to normal, then two steps slower
        // Two clicks slow playback to one half and then to one quarter. In 8000 ms, a quarter
        // covers about 2 recorded seconds where normal speed covers about 8, so at most 4 is
        // accepted. The long span is needed because the shown time changes only about every four
        // seconds.
        pbtest::click(button("m_pBtnSlower"));
        pbtest::click(button("m_pBtnSlower"));
        for (Widget_Playback_Video *p : panes) {
            if (p->speedText() != QLatin1String(">>1/4"))
                return QStringLiteral("window %1 shows %2, not 1/4")
                    .arg(p->windowIndex() + 1)
                    .arg(p->speedText());
        }
        if (!QTest::qWaitFor([&] { return qAbs(pbtest::playedDuring(panes.first(), 8000)) <= 4; }, 30000))
            return QStringLiteral("1/4 does not play slower");
        if (!(failure = spreadFailure(panes, "at 1/4")).isEmpty())
            return failure;
        pbtest::click(button("m_pBtnPlay"));

        // The time line's pointer dragged from the morning to 15:00: every pane follows.
        Widget_Playback_TimeCtrl *line = m_page->timeLine();
        // Ten pixels below the scale lies inside the first row, where the drag takes hold of the
        // pointer. The positions come from xOfTime(), so the drag is right for any width of the
        // window.
        const int y = Widget_Playback_TimeCtrl::kScaleHeight + 10;
        drag(line, QPoint(line->xOfTime(QTime(9, 0)), y), QPoint(line->xOfTime(QTime(15, 0)), y));
        // Ten minutes of tolerance cover the coarse scale and the playback that goes on during the
        // wait. On a line showing 24 hours in 1200 pixels, for example, one pixel stands for 72
        // seconds.
        if (!QTest::qWaitFor(
                [&] {
                    const QDateTime t = pbtest::shownTime(panes.first());
                    return t.isValid() && qAbs(t.time().secsTo(QTime(15, 0))) < 600;
                },
                20000))
            return QStringLiteral("the panes did not follow the drag on the time line");
        // Each pane may arrive at the new time a little earlier or later, so the session gets up
        // to 10 s to close up again. Only when that time is over is the spread measured once more
        // for the message.
        if (!QTest::qWaitFor(
                [&] {
                    const qint64 s = pbtest::shownSpread(panes);
                    return s >= 0 && s <= 1;
                },
                10000))
            return spreadFailure(panes, "after the seek");
        pbtest::click(button("m_pBtnStop"));
        // The session number has to be gone as soon as the click returns, while the panes get 5 s
        // to finish. The first pane is checked for its playing state and the last one for its
        // cleared time, so both ends of the group are covered.
        if (m_page->syncSession() != 0 || !QTest::qWaitFor([&] { return !panes.first()->isPlaying(); }, 5000))
            return QStringLiteral("stop left the session running");
        if (!QTest::qWaitFor([&] { return panes.last()->timeText().isEmpty(); }, 5000))
            return QStringLiteral("stopped window 4 still shows %1").arg(panes.last()->timeText());
        // Synchronous mode is switched off again because the following steps play single panes
        // with the same buttons.
        return setSync(false);
    }

    // One pane on its own: single steps move the picture a step at a time; a picture captured from
    // the pane's bar lands in the picture folder.
    QString stepAndCapture()
    {
        m_guard->step(QStringLiteral("single steps and a capture"));
        Widget_Playback_Video *pane = m_page->panes().first();
        // The click makes the first pane the current one, which the play and step buttons then act
        // on. Its records still stem from the search in synchronised(), as nothing was unticked in
        // between.
        QTest::mouseClick(pane, Qt::LeftButton, {}, QPoint(10, 5));
        pbtest::click(button("m_pBtnPlay"));
        if (!waitPlaying({pane}) || !pbtest::waitForMovingPane(pane))
            return QStringLiteral("the first pane does not play alone");
        // The first click only enters single-step mode and holds the picture. The second one,
        // further down, moves it by one step.
        pbtest::click(button("m_pBtnPlaySingle"));
        QImage still;
        // The picture counts as held when two shots taken a second apart are equal. still keeps
        // the later shot, so the comparison after the step starts from exactly the picture that
        // was standing.
        if (!QTest::qWaitFor(
                [&] {
                    const QImage before = panetest::screenShot(pane->videoSurface());
                    QTest::qWait(1000);
                    still = panetest::screenShot(pane->videoSurface());
                    return before == still;
                },
                20000))
            return QStringLiteral("single-step mode does not hold the picture");
        pbtest::click(button("m_pBtnPlaySingle"));
        if (!QTest::qWaitFor([&] { return panetest::screenShot(pane->videoSurface()) != still; }, 10000))
            return QStringLiteral("a single step does not move the picture");
        pbtest::click(button("m_pBtnPlay"));
        if (!QTest::qWaitFor([&] { return pbtest::playedDuring(pane, 1200) > 0; }, 10000))
            return QStringLiteral("the pane does not play on after the steps");

        const QString folder = Model_AppConfig::instance().pictureDirectory();
        // Counts files with content, subfolders included. An empty file does not count, so a
        // capture that has been created but not yet written is not taken for a finished picture.
        // Comparing with the count from before makes pictures already in the folder harmless.
        const auto pictureCount = [folder] {
            int n = 0;
            QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext())
                n += QFileInfo(it.next()).size() > 0 ? 1 : 0;
            return n;
        };
        const int before = pictureCount();
        // The pointer is placed over the pane and an enter event is also sent directly, so that
        // showing the bar does not depend on the window system reporting the pointer's move in
        // time.
        QCursor::setPos(pane->mapToGlobal(pane->rect().center()));
        QEvent enter(QEvent::Enter);
        QCoreApplication::sendEvent(pane, &enter);
        Widget_Playback_Controlbar *bar = m_page->paneControlBar();
        if (!QTest::qWaitFor([bar] { return bar->hoverBar()->isVisible(); }, 5000))
            return QStringLiteral("the pane's bar did not show under the mouse");
        pbtest::click(bar->snapshotButton());
        if (!QTest::qWaitFor([&] { return pictureCount() > before; }, 10000))
            return QStringLiteral("the capture wrote no picture");
        pbtest::click(button("m_pBtnStop"));
        return QString();
    }

    // Smart search over the top-left of the picture finds the motion there and the motion that
    // names no area.
    QString smartSearch()
    {
        m_guard->step(QStringLiteral("smart search"));
        QString failure = untickAll();
        if (!failure.isEmpty())
            return failure;
        pbtest::click(button("m_pBtnSmartSearch"));
        if (!m_page->isSmartMode())
            return QStringLiteral("smart search mode did not start");
        if (button("m_pBtnFisheye")->isVisible())
            return QStringLiteral("the fisheye button stays in the bar in smart search mode");
        // This is the second channel of the recorder. The search is made in smart mode, so its
        // result differs from an ordinary one: of the nine spans only the three motion spans at
        // 08:00, 14:00 and 20:00 may be listed.
        if (!(failure = tick(kRecorder, {1})).isEmpty() || !(failure = searchToday()).isEmpty())
            return failure;
        Widget_Playback_Video *pane = m_page->currentPaneWidget();
        if (!pane || m_page->timeLine()->recordCount(pane->windowIndex()) != 3)
            return QStringLiteral("smart search mode does not list the three motion spans");
        pbtest::click(button("m_pBtnPlay"));
        if (!waitPlaying({pane}))
            return QStringLiteral("the smart search pane does not play");
        widget_playback_SmartRect *area = pane->smartRect();
        if (!QTest::qWaitFor([area] { return area->isVisible(); }, 5000) ||
            !QTest::qWaitForWindowExposed(area))
            return QStringLiteral("no smart-search area over the picture");
        // The drag runs from inside cell 0 to two pixels into cell 4 on both axes, so it covers
        // five cells each way. region() holds a bit mask per row of cells: five columns give 0x1F
        // in rows 0 to 4, and row 5 must be empty.
        drag(area, QPoint(2, 2), QPoint(area->cellWidth() * 4 + 2, area->cellHeight() * 4 + 2));
        if (area->region()[0] != 0x1FU || area->region()[4] != 0x1FU || area->region()[5] != 0U)
            return QStringLiteral("the drawn area is not the top-left corner");
        pbtest::click(m_page->findChild<QToolButton *>(QStringLiteral("smarttoolbtn")));
        if (!QTest::qWaitFor([this] { return !m_page->waitingDialog(); }, 30000))
            return QStringLiteral("the smart search did not end");
        const PlaybackRecordList *found = m_page->timeLine()->rowRecords(pane->windowIndex());
        // Two of the three motion spans remain. The one at 08:00 has its area in the drawn corner,
        // and the one at 20:00 names no area. The area of the 14:00 span starts at 15 and 10, well
        // beyond the five cells drawn, so that span has to drop out.
        if (!found || found->size() != 2 || packedTimeOfDay(found->at(0).begin) != QTime(8, 0) ||
            packedTimeOfDay(found->at(0).end) != QTime(8, 30) ||
            packedTimeOfDay(found->at(1).begin) != QTime(20, 0))
            return QStringLiteral("the smart search found other spans than the world's motion in the area");
        pbtest::click(button("m_pBtnStop"));
        // The same button leaves the mode. The fisheye button, hidden while the mode was on, must
        // return, since fisheye() clicks it later.
        pbtest::click(button("m_pBtnSmartSearch"));
        if (m_page->isSmartMode())
            return QStringLiteral("smart search mode did not end");
        return button("m_pBtnFisheye")->isVisible() ? QString()
                                                    : QStringLiteral("the fisheye button did not come back");
    }

    // Sixteen channels fill the time line's sixteen rows; the drawn rows show each record in its
    // type's colour; the wheel zooms in and out.
    QString sixteenRows()
    {
        m_guard->step(QStringLiteral("sixteen rows of the time line"));
        QString failure = untickAll();
        if (!failure.isEmpty())
            return failure;
        QList<int> all;
        for (int i = 0; i < 16; ++i)
            all << i;
        if (!(failure = tick(kRecorder, all)).isEmpty() || !(failure = searchToday()).isEmpty())
            return failure;
        Widget_Playback_TimeCtrl *line = m_page->timeLine();
        // More rows than sixteen are accepted, but not fewer: each ticked channel needs a row of
        // its own, and the loop below reads rows 0 to 15.
        if (line->rowCount() < 16)
            return QStringLiteral("the time line has %1 rows").arg(line->rowCount());
        for (int row = 0; row < 16; ++row) {
            if (line->recordCount(row) != roadSpans().size())
                return QStringLiteral("row %1 has %2 records").arg(row + 1).arg(line->recordCount(row));
            const PlaybackRecordList &records = *line->rowRecords(row);
            // Normal green, motion yellow, alarm red: never one colour for every type.
            QSet<QRgb> colours;
            // Collected from the records themselves, without painting, for all sixteen rows. Nine
            // records of three types must give exactly three colours. The second loop then
            // compares the painted pixels with these same colours.
            for (const PlaybackRecordItem &r : records)
                colours.insert(r.colour.rgb());
            if (colours.size() != 3)
                return QStringLiteral("row %1 has %2 colours for three types")
                    .arg(row + 1)
                    .arg(colours.size());
        }
        QTest::mouseClick(m_page->panes().first(), Qt::LeftButton, {}, QPoint(10, 5));
        line->window()->raise();
        QTest::qWait(300);
        const QImage drawn = line->grab().toImage();
        for (int row = 0; row < 4; ++row) {
            for (const PlaybackRecordItem &r : *line->rowRecords(row)) {
                const int x0 = line->xOfTime(packedTimeOfDay(r.begin));
                const QTime end = packedTimeOfDay(r.end);
                // The last span ends at 24:00, which has no time of day of its own. Such an end
                // sets x1 to x0, so the width test below leaves the record out instead of reading
                // a pixel at a wrong place.
                const int x1 = end.isValid() && end > QTime(0, 0) ? line->xOfTime(end) : x0;
                // In a very narrow record the middle pixel may belong to an edge or to the
                // neighbour. With 24 hours on 1200 pixels, the two minutes at 20:00 are under 2
                // pixels and are skipped, while ten minutes are about 8 and are compared.
                if (x1 - x0 < 5)
                    continue;
                // The pixel is taken in the middle of the record and ten pixels down its row, rows
                // being kRowPitch apart below the scale. The match has to be exact, so nothing
                // else may be painted at that spot.
                const QColor seen =
                    drawn.pixelColor((x0 + x1) / 2, Widget_Playback_TimeCtrl::kScaleHeight +
                                                        Widget_Playback_TimeCtrl::kRowPitch * row + 10);
                if (seen.rgb() != r.colour.rgb())
                    return QStringLiteral("row %1 paints %2 where a record of colour %3 is")
                        .arg(row + 1)
                        .arg(seen.name(), r.colour.name());
            }
        }
        const QPoint at(line->xOfTime(QTime(12, 0)), Widget_Playback_TimeCtrl::kScaleHeight + 10);
        // 240 is two notches in, which gives level 2. The three notches out are one more than
        // needed, so this also proves that the level stops at 0 and the view returns to midnight.
        wheel(line, at, 240);
        if (line->zoomLevel() != 2)
            return QStringLiteral("two notches of the wheel give zoom level %1").arg(line->zoomLevel());
        wheel(line, at, -120 * 3);
        if (line->zoomLevel() != 0 || line->viewStart() != QTime(0, 0))
            return QStringLiteral("the wheel did not zoom back out to the whole day");
        return QString();
    }

    // A clip marked with the mouse on the zoomed time line, downloaded by time as .mp4.
    QString clipByTime()
    {
        m_guard->step(QStringLiteral("a clip downloaded by time"));
        QString failure = untickAll();
        if (!failure.isEmpty())
            return failure;
        if (!(failure = tick(kRecorder, {0})).isEmpty() || !(failure = searchToday()).isEmpty())
            return failure;
        // The type set here makes the download an .mp4 file, which is checked by its ending below.
        // The last lines of the step set the value 0 for the downloads that follow.
        Model_AppConfig::settings().setValue("file/RecordType", 2);
        QDir().mkpath(Model_AppConfig::instance().videoDirectory());
        Widget_Playback_Video *pane = m_page->panes().first();
        QTest::mouseClick(pane, Qt::LeftButton, {}, QPoint(10, 5));
        // The recording plays; the clip is cut from where it is played.
        pbtest::click(button("m_pBtnPlay"));
        // Three things are waited for in turn: the pane plays, its picture moves, and it shows a
        // time. The clip marks are placed from the playing position, so marking any earlier would
        // give a beginning that cannot be compared with the pane.
        if (!QTest::qWaitFor([pane] { return pane->isPlaying(); }, 20000) ||
            !pbtest::waitForMovingPane(pane) ||
            !QTest::qWaitFor([pane] { return pbtest::shownTime(pane).isValid(); }, 20000))
            return QStringLiteral("the recording to cut does not play, or its pane shows no time");
        Widget_Playback_TimeCtrl *line = m_page->timeLine();
        auto *zoomIn = line->findChild<SSToolButton *>(QStringLiteral("m_pBtnZoomPlus"));
        // Two zoom levels make a minute wider on the line, so the end mark can be dragged close
        // enough to the wanted 20 minutes.
        pbtest::click(zoomIn);
        pbtest::click(zoomIn);
        SSToolButton *clip = button("m_pBtnClipVideo");
        if (!clip->isVisible())
            return QStringLiteral("no clip button");
        const QTime played = line->pointerTime(0);
        // The pane and the pointer of the first row are read one after the other while the
        // recording plays on, so up to two seconds between them are accepted.
        if (qAbs(played.secsTo(pbtest::shownTime(pane).time())) > 2)
            return QStringLiteral("the pane shows %1 where the time line points at %2")
                .arg(pbtest::shownTime(pane).toString(), played.toString());
        // The first click on this button shows the marks. The second one, after the drag, opens
        // the download dialog for the marked span.
        pbtest::click(clip);
        if (!line->isClipMode())
            return QStringLiteral("the clip button did not show the clip marks");
        // The marks stand at the pointer and 30 minutes later; the end mark is dragged back to about
        // 20 minutes after the beginning.
        const QTime begin = line->clipBeginTime();
        if (qAbs(begin.secsTo(played)) > 2)
            return QStringLiteral("the clip begins at %1 where the recording plays at %2")
                .arg(begin.toString(), played.toString());
        const int y = Widget_Playback_TimeCtrl::kScaleHeight + 8;
        // The drag starts at the place the end mark reports for itself and goes to the pixel for
        // 20 minutes after the beginning. The end is read back afterwards, and 15 to 25 minutes
        // are accepted, because a pixel on the line covers more than a second.
        drag(line, QPoint(line->clipEndPoint().x(), y), QPoint(line->xOfTime(begin.addSecs(20 * 60)), y));
        const QTime end = line->clipEndTime();
        if (!begin.isValid() || !end.isValid() || begin.secsTo(end) < 15 * 60 || begin.secsTo(end) > 25 * 60)
            return QStringLiteral("the clip is %1 to %2").arg(begin.toString(), end.toString());
        if (!saveWindowShot(m_page, QStringLiteral("playback-timeline.png")))
            return QStringLiteral("the time line's picture was not saved");
        QString file;
        failure = QStringLiteral("no download dialog");
        // The click that opens the dialog does not return until the dialog is closed. The work on
        // it is therefore queued first and runs in the dialog's own event loop. The references it
        // captures stay valid, because this function is still waiting in that click. failure
        // starts with the text for a dialog that never appears.
        QTimer::singleShot(0, m_page, [&] {
            Dialog_Base *frame = nullptr;
            auto *dialog = pbtest::waitForDialog<Widget_Playback_DownloadRecord_Cut>(&frame);
            if (!dialog)
                return;
            QTest::mouseClick(dialog->downloadButton(), Qt::LeftButton);
            const bool done = QTest::qWaitFor(
                [&] { return !dialog->isRunning() && dialog->progressBar(0)->value() == 100; }, 120000);
            // The path is read before the dialog is closed, while its rows are certain to exist.
            // reject() comes last in every outcome, because it is what lets the click below
            // return.
            file = dialog->filePath(0);
            failure = done ? QString() : QStringLiteral("the clip did not come down");
            frame->reject();
        });
        pbtest::click(clip);
        if (!failure.isEmpty())
            return failure;
        if (!file.endsWith(QLatin1String(".mp4")) || !QFileInfo(file).isFile())
            return QStringLiteral("no .mp4 file: %1").arg(file);
        const QJsonObject probe = kxtest::ffprobe(file);
        // ffprobe writes the duration as a JSON string, so it is turned into text first and then
        // into a number. It is compared with the marks as they were read back, not with the 20
        // minutes aimed at.
        const double duration = probe["format"].toObject()["duration"].toString().toDouble();
        if (qAbs(duration - begin.secsTo(end)) > 1.0)
            return QStringLiteral("the clip file lasts %1 s for %2 s asked")
                .arg(duration)
                .arg(begin.secsTo(end));
        // The clip plays: every frame decodes without a complaint.
        QProcess ffmpeg;
        // ffmpeg reports on its error channel, so both channels are merged and read together. At
        // this log level it prints only errors, and the decoded frames go to the null output. Any
        // text left is therefore a complaint about the clip, even when the exit code is 0.
        ffmpeg.setProcessChannelMode(QProcess::MergedChannels);
        ffmpeg.start(
            QStringLiteral("ffmpeg"),
            {QStringLiteral("-nostdin"), QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"),
             file, QStringLiteral("-f"), QStringLiteral("null"), QStringLiteral("-")});
        if (!ffmpeg.waitForFinished(120000) || ffmpeg.exitCode() != 0)
            return QStringLiteral("ffmpeg could not decode the clip");
        const QString errors = QString::fromUtf8(ffmpeg.readAll()).trimmed();
        if (!errors.isEmpty())
            return QStringLiteral("the clip decodes with errors: ") + errors.left(300);
        pbtest::click(button("m_pBtnStop"));
        Model_AppConfig::settings().setValue("file/RecordType", 0);
        return QString();
    }

    // The record-type menu of the first row, opened with its button: with continuous recordings
    // unticked the row shows only the motion and alarm recordings; ticked again, all of them.
    QString recordTypeMenu()
    {
        m_guard->step(QStringLiteral("the record-type menu"));
        Widget_Playback_TimeCtrl *line = m_page->timeLine();
        // The whole day in view.
        auto *zoomOut = line->findChild<SSToolButton *>(QStringLiteral("m_pBtnZoomMinus"));
        // Both conditions are needed: the level tells when the whole day is in view, and the
        // button's state ends the loop if it can no longer be clicked.
        while (line->zoomLevel() > 0 && zoomOut->isEnabled())
            pbtest::click(zoomOut);
        KxToolButton *open = line->rowMenuButton(0);
        if (!open || !open->isVisible())
            return QStringLiteral("the first row has no menu button");
        // Taken as a copy, so the positions and colours used by shownAt() stay the same while the
        // menu changes what the row shows.
        const PlaybackRecordList records = *line->rowRecords(0);
        const int normal = pbtest::rowBeginningAt(records, QTime(0, 0));
        const int alarm = pbtest::rowBeginningAt(records, QTime(18, 0));
        if (normal < 0 || alarm < 0)
            return QStringLiteral("the day lacks its continuous or alarm recording");
        // Tells whether a record is painted by looking at the pixel in the middle of its time:
        // 04:00 for the span from midnight to 08:00, and 18:05 for the alarm. Each call grabs the
        // line anew, so it judges the state after the latest click.
        const auto shownAt = [&](int record) {
            const PlaybackRecordItem &r = records.at(record);
            const QTime middle =
                packedTimeOfDay(r.begin).addSecs(packedTimeOfDay(r.begin).secsTo(packedTimeOfDay(r.end)) / 2);
            return line->grab()
                       .toImage()
                       .pixelColor(line->xOfTime(middle), Widget_Playback_TimeCtrl::kScaleHeight + 10)
                       .rgb() == r.colour.rgb();
        };
        // Both records must be visible beforehand, or their absence later would prove nothing
        // about the menu.
        if (!shownAt(normal) || !shownAt(alarm))
            return QStringLiteral("the row does not show its recordings before the menu");
        QTest::mouseClick(open, Qt::LeftButton, {}, open->rect().center());
        Widget_Playback_TimeCtrl_Popup_Menu *menu = line->popupMenu();
        if (!QTest::qWaitFor([menu] { return menu->isVisible(); }, 5000))
            return QStringLiteral("the row's menu did not open");
        // Every text of the menu reads on its ground.
        for (const readability::Fault &fault : readability::check(menu, QStringLiteral("record-type menu")))
            return QStringLiteral("the menu is hard to read: ") + fault.line();
        QCheckBox *continuous = menu->continuousBox();
        // The click lands eight pixels from the left edge, on the box itself and not somewhere in
        // the empty width of the widget. The click on the all box further down does the same.
        QTest::mouseClick(continuous, Qt::LeftButton, {}, QPoint(8, continuous->height() / 2));
        if (menu->allBox()->checkState() != Qt::PartiallyChecked)
            return QStringLiteral("the all box does not show that one kind is left out");
        QTest::mouseClick(menu->confirmButton(), Qt::LeftButton);
        // Both halves count: the continuous record must be gone and the alarm must have stayed. A
        // row that went blank altogether would pass the first half alone.
        if (shownAt(normal) || !shownAt(alarm))
            return QStringLiteral("with continuous recordings left out the row shows the wrong ones");
        // The picture of docs/: the time line with the menu opened from the row's button above it.
        const QImage drawnLine = line->grab().toImage();
        const QImage drawnMenu = menu->grab().toImage();
        // The picture is as high as the line and the menu together, with the line moved down by
        // the menu's height. The menu is placed so that its lower edge meets the lower edge of the
        // row's button. The painter lives in a block of its own so that it has finished before the
        // image is saved.
        QImage shot(drawnLine.width(), drawnLine.height() + drawnMenu.height(), QImage::Format_RGB32);
        shot.fill(line->palette().color(QPalette::Window));
        {
            QPainter p(&shot);
            p.drawImage(0, drawnMenu.height(), drawnLine);
            const QRect button = open->geometry();
            p.drawImage(button.left(), drawnMenu.height() + button.bottom() - drawnMenu.height(), drawnMenu);
        }
        if (!shot.save(shotPath(QStringLiteral("playback-record-type-menu.png")), "PNG"))
            return QStringLiteral("the menu's picture was not saved");
        QTest::mouseClick(menu->allBox(), Qt::LeftButton, {}, QPoint(8, menu->allBox()->height() / 2));
        // Confirm applies the choice while the menu stays open, and cancel then closes it. The
        // check after it also shows that cancelling does not undo what was already confirmed.
        QTest::mouseClick(menu->confirmButton(), Qt::LeftButton);
        QTest::mouseClick(menu->cancelButton(), Qt::LeftButton);
        if (menu->isVisible() || !shownAt(normal) || !shownAt(alarm))
            return QStringLiteral("the row did not show all its recordings again");
        return QString();
    }

    // Three files of the day checked in the file dialog come down one after another, their rows
    // reaching 100 %; ffprobe reads each.
    QString threeFilesByFile()
    {
        m_guard->step(QStringLiteral("three files by file"));
        const PlaybackRecordList records = *m_page->timeLine()->rowRecords(0);
        // The order is deliberate: it is the order in which the rows are ticked, and the expected
        // lengths at the end of the step follow it. rowBeginningAt() gives -1 for a time at which
        // no record begins, so one test covers all three.
        const QList<int> rows{pbtest::rowBeginningAt(records, QTime(20, 0)),
                              pbtest::rowBeginningAt(records, QTime(14, 0)),
                              pbtest::rowBeginningAt(records, QTime(18, 0))};
        if (rows.contains(-1))
            return QStringLiteral("the day lacks a record to download");
        QString failure = QStringLiteral("no download dialog");
        QStringList files;
        int highest = 0;
        QTimer::singleShot(0, m_page, [&] {
            Dialog_Base *frame = nullptr;
            auto *dialog = pbtest::waitForDialog<Widget_Playback_DownloadRecord_File>(&frame);
            if (!dialog)
                return;
            dialog->raise();
            for (int row : rows)
                downloadsteps::tickRow(dialog, row);
            // Lists are compared element by element, so the model has to report the three rows in
            // the order they were ticked, with no further row checked.
            if (dialog->model()->checkedRows() != rows) {
                failure = QStringLiteral("the rows were not checked");
                frame->reject();
                return;
            }
            QTest::mouseClick(dialog->downloadButton(), Qt::LeftButton);
            bool shot = false;
            const bool done = QTest::qWaitFor(
                [&] {
                    const PlaybackRecordList &list = *dialog->model()->recordList();
                    int downloading = 0;
                    for (int row : rows) {
                        // highest is the furthest any row has come. A row that finishes between
                        // two polls never shows its last percentage, so the state Downloaded
                        // counts as 100.
                        highest = qMax(highest, int(list.at(row).progress));
                        if (list.at(row).downloadState == KXPBDownloadFileModel::Downloaded)
                            highest = qMax(highest, 100);
                        downloading +=
                            list.at(row).downloadState == KXPBDownloadFileModel::Downloading ? 1 : 0;
                    }
                    // The dialog is pictured once, while a row is coming down and at least 20 %
                    // has been reached, so that the bars show something. shot takes the result of
                    // the save, so a save that failed is tried again at the next poll.
                    if (!shot && downloading > 0 && highest >= 20)
                        shot = frame->grab().save(shotPath(QStringLiteral("playback-download.png")), "PNG");
                    for (int row : rows) {
                        if (list.at(row).downloadState != KXPBDownloadFileModel::Downloaded)
                            return false;
                    }
                    // All rows being down is not enough: the dialog must also have stopped running
                    // before it is closed.
                    return !dialog->isRunning();
                },
                120000);
            for (int row : rows)
                files << dialog->model()->rowFileName(row);
            failure = done ? QString() : QStringLiteral("the downloads did not end");
            frame->reject();
        });
        pbtest::click(button("m_pBtnDownload"));
        if (!failure.isEmpty())
            return failure;
        if (highest < 100)
            return QStringLiteral("the progress rows did not reach 100 %");
        // These are the spans of the three rows in ticked order: 20:00 to 20:02 is 120 s, and
        // 14:00 to 14:10 and 18:00 to 18:10 are 600 s each. A second of difference is accepted for
        // each file.
        const QList<int> seconds{120, 600, 600};
        for (int i = 0; i < 3; ++i) {
            const double probed = pbtest::probedSeconds(files.at(i));
            if (qAbs(probed - seconds.at(i)) > 1.0)
                return QStringLiteral("%1 lasts %2 s, not %3 s")
                    .arg(files.at(i))
                    .arg(probed)
                    .arg(seconds.at(i));
        }
        return QString();
    }

    // The recorder goes offline while the long morning file comes down: that row fails, the queue
    // goes on with the next row, which fails or waits for a session until the operator stops.
    QString offlineMidDownload()
    {
        m_guard->step(QStringLiteral("offline mid-download"));
        const PlaybackRecordList records = *m_page->timeLine()->rowRecords(0);
        const int morning = pbtest::rowBeginningAt(records, QTime(0, 0));
        const int evening = pbtest::rowBeginningAt(records, QTime(20, 0));
        // The function returns a reference, so this assignment changes the limit for every file
        // dialog. Ten seconds shorten the wait for the stalled row, and 30 s are set again after
        // the dialog is closed, whatever the outcome.
        Widget_Playback_DownloadRecord_File::stallTimeoutMs() = 10000;
        QString failure = QStringLiteral("no download dialog");
        QList<quint32> states;
        QTimer::singleShot(0, m_page, [&] {
            Dialog_Base *frame = nullptr;
            auto *dialog = pbtest::waitForDialog<Widget_Playback_DownloadRecord_File>(&frame);
            if (!dialog)
                return;
            failure = downloadsteps::offlineMidDownload(dialog, frame, morning, evening,
                                                        QStringLiteral("nvr-lobby"), &states);
        });
        pbtest::click(button("m_pBtnDownload"));
        // Done before the result is looked at, so the recorder comes back online whether the step
        // passed or failed.
        kxsim::WorldControl::instance().setDeviceOnline(QStringLiteral("nvr-lobby"), true);
        Widget_Playback_DownloadRecord_File::stallTimeoutMs() = 30000;
        if (!failure.isEmpty())
            return failure;
        // The states follow the order of the rows handed over, the morning file first. value()
        // gives 0 for an entry that is not there, so a short list leads to a comparison and not to
        // an access out of range.
        if (states.value(0) != KXPBDownloadFileModel::Failed)
            return QStringLiteral("the interrupted row does not say failed");
        // The second row has no single right answer, since it depends on when the operator stops.
        // Failed, downloaded and still pending are all accepted, but a row left as downloading is
        // not.
        if (states.value(1) != KXPBDownloadFileModel::Failed &&
            states.value(1) != KXPBDownloadFileModel::Downloaded &&
            states.value(1) != KXPBDownloadFileModel::Pending)
            return QStringLiteral("the next row is in no state the queue leaves");
        return QString();
    }

    // A pane of a recorder plays and shows its time moving on.
    QString playsFirstChannel(const QString &device)
    {
        // The conditions are chained with ||, so each action runs only when the one before it gave
        // no failure text, and failure then holds the text of the first that went wrong.
        QString failure = untickAll();
        if (!failure.isEmpty() || !(failure = tick(device, {0})).isEmpty() ||
            !(failure = searchToday()).isEmpty())
            return failure;
        if (m_page->timeLine()->recordCount(0) < 1)
            return QStringLiteral("%1 has no recordings today").arg(device);
        Widget_Playback_Video *pane = m_page->panes().first();
        QTest::mouseClick(pane, Qt::LeftButton, {}, QPoint(10, 5));
        pbtest::click(button("m_pBtnPlay"));
        if (!waitPlaying({pane}) || !pbtest::waitForMovingPane(pane))
            return QStringLiteral("%1 does not play back").arg(device);
        // The moving picture was checked just before. This checks the shown time separately, since
        // a pane could play pictures while its clock stands still.
        if (!QTest::qWaitFor([&] { return pbtest::playedDuring(pane, 1500) > 0; }, 15000))
            return QStringLiteral("the time of %1 does not move on").arg(device);
        pbtest::click(button("m_pBtnStop"));
        return QString();
    }

    QString vendors()
    {
        m_guard->step(QStringLiteral("Hikvision and Dahua recorders"));
        // The second recorder is tried only when the first one passed, so its failure text is
        // never hidden by the other's.
        QString failure = playsFirstChannel(kHik);
        return failure.isEmpty() ? playsFirstChannel(kDahua) : failure;
    }

    // The guest's account may play back channels 1 and 2 of the back office recorder only.
    QString guest()
    {
        m_guard->step(QStringLiteral("a guest without the playback right"));
        QString failure = untickAll();
        if (!failure.isEmpty() || !(failure = tick(kBackOffice, {0, 1, 2, 3})).isEmpty() ||
            !(failure = searchToday()).isEmpty())
            return failure;
        Widget_Playback_TimeCtrl *line = m_page->timeLine();
        // Rows follow the ticked channels, so rows 0 and 1 are the permitted ones. They are
        // checked first: if nothing at all were found, the empty rows 2 and 3 would say nothing
        // about the guest's rights.
        if (line->recordCount(0) == 0 || line->recordCount(1) == 0)
            return QStringLiteral("the guest's own channels found nothing");
        if (line->recordCount(2) != 0 || line->recordCount(3) != 0)
            return QStringLiteral("the guest found recordings of channels he may not play back");
        // The third pane belongs to the first of the refused channels. An absence cannot be polled
        // for, so the step waits a fixed second in which a wrongly opened session would show. The
        // session number is checked besides the playing state, to catch one that opened without
        // delivering pictures.
        Widget_Playback_Video *refused = m_page->panes().at(2);
        QTest::mouseClick(refused, Qt::LeftButton, {}, QPoint(10, 5));
        pbtest::click(button("m_pBtnPlay"));
        QTest::qWait(1000);
        if (refused->isPlaying() || refused->session() != SessionId(0))
            return QStringLiteral("the guest opened a channel without the playback right");
        return QString();
    }

    // The fisheye camera's recording in the one-channel player, dewarped in two modes.
    QString fisheye()
    {
        m_guard->step(QStringLiteral("the fisheye player"));
        QString failure = untickAll();
        if (!failure.isEmpty() || !(failure = tick(kFisheye, {0})).isEmpty() ||
            !(failure = searchToday()).isEmpty())
            return failure;
        Widget_Playback_Video *pane = m_page->panes().first();
        QTest::mouseClick(pane, Qt::LeftButton, {}, QPoint(10, 5));
        pbtest::click(button("m_pBtnPlay"));
        if (!waitPlaying({pane}))
            return QStringLiteral("the fisheye channel does not play");
        SSToolButton *open = button("m_pBtnFisheye");
        if (!open->isVisible())
            return QStringLiteral("no fisheye button for the playing fisheye channel");
        pbtest::click(open);
        Widget_Playback_Fisheye *player = m_page->fisheyeWindow();
        // The player has a pane of its own, different from the grid's, so the playing state is
        // waited for again on that one.
        if (!m_page->isFisheyeShown() || !player || !waitPlaying({player->pane()}))
            return QStringLiteral("the fisheye player does not play");
        // The player plays on before the modes are picked.
        if (!QTest::qWaitFor([&] { return pbtest::playedDuring(player->pane(), 1000) > 0; }, 20000))
            return QStringLiteral("the fisheye player's time does not move");
        KXFisheyeModeWidget *modes = player->modeWidget();
        // Each round picks the mounting first and then a mode from that mounting's buttons. The
        // modes are read right after the clicks. They must both be non-zero and must differ, which
        // shows that each click reached the player.
        pbtest::click(modes->mountingButtons().at(1));
        pbtest::click(modes->wallButtons().at(2));
        const int wallMode = player->fisheyeMode();
        pbtest::click(modes->mountingButtons().at(0));
        pbtest::click(modes->ceilButtons().at(3));
        const int ceilMode = player->fisheyeMode();
        if (wallMode == 0 || ceilMode == 0 || wallMode == ceilMode)
            return QStringLiteral("the dewarp modes did not change (%1, %2)").arg(wallMode).arg(ceilMode);
        if (!QTest::qWaitFor([&] { return pbtest::playedDuring(player->pane(), 1500) > 0; }, 20000))
            return QStringLiteral("the dewarped recording does not play on");
        QTest::qWait(1000);
        if (!saveWindowShot(m_page, QStringLiteral("playback-fisheye.png")))
            return QStringLiteral("the fisheye player's picture was not saved");
        // Every text of the player and its mode buttons must stand out from what is behind it and fit.
        QStringList unreadable;
        // All unreadable texts are collected and reported together, one to a line, so that a
        // single run names every place to be mended.
        for (const readability::Fault &fault : readability::check(player, QStringLiteral("Playback_Fisheye")))
            unreadable << fault.line();
        if (!unreadable.isEmpty())
            return unreadable.join(QLatin1Char('\n'));
        pbtest::click(player->button("fisheyeBtn"));
        if (m_page->isFisheyeShown())
            return QStringLiteral("the grid did not come back");
        // Stops the grid's pane, which is a different one from the player's, so that picture
        // playback starts from an idle page.
        pbtest::click(button("m_pBtnStop"));
        return QString();
    }

    // The AI recorder's pictures of today, paged.
    // Two ticked pictures saved through the page bar's backup button: the export dialog writes one
    // file per picture, named after the chosen file.
    QString backupTwoPictures(Widget_Playback_Pictures *page)
    {
        SSToolButton *backup = page->backupButton();
        if (!backup->isVisible())
            return QStringLiteral("no backup button on the picture page");
        // The first and the third picture are ticked with one left out between them, so the
        // selection is not simply the beginning of the page.
        page->grid()->imageWidgets().at(0)->checkBox()->click();
        page->grid()->imageWidgets().at(2)->checkBox()->click();
        // The folder and the files in it are removed when this function returns, so the pictures
        // have to be checked before that.
        QTemporaryDir dir;
        if (!dir.isValid())
            return QStringLiteral("no folder for the backup");
        const QString target = dir.filePath(QStringLiteral("shots.png"));
        QString failure = QStringLiteral("the export dialog did not open");
        QTimer::singleShot(0, page, [&] {
            (void)QTest::qWaitFor(
                [&] {
                    // The export widget is the content of a general dialog frame, so each visible
                    // frame is opened up and its content tested by type. The lambda returns true
                    // once the dialog was handled, even if the export failed: the result travels
                    // in failure, and the wait ends in either case.
                    for (QWidget *w : QApplication::topLevelWidgets()) {
                        auto *d = qobject_cast<Dialog_Base *>(w);
                        auto *body = d ? qobject_cast<KXExportFacePicDlg *>(d->contentWidget()) : nullptr;
                        if (!body || !d->isVisible())
                            continue;
                        body->setExportPath(target);
                        pbtest::click(body->startButton());
                        failure = QTest::qWaitFor([body] { return body->savedCount() == 2; }, 30000)
                                      ? QString()
                                      : QStringLiteral("the export did not save both pictures");
                        // The dialog may have closed itself after saving. If it is still open it
                        // has to be rejected, or the click on the backup button would not return.
                        if (d->isVisible())
                            d->reject();
                        return true;
                    }
                    return false;
                },
                10000);
        });
        pbtest::click(backup);
        if (!failure.isEmpty())
            return failure;
        // The second file takes the chosen name with _1 added before the ending. Loading each file
        // through QImage proves more than its existence, as a missing, empty or damaged file gives
        // a null image.
        for (const QString &name : {QStringLiteral("shots.png"), QStringLiteral("shots_1.png")}) {
            if (QImage(dir.filePath(name)).isNull())
                return QStringLiteral("%1 is not a picture").arg(name);
        }
        page->grid()->setAllChecked(false);
        return QString();
    }

    QString pictures()
    {
        m_guard->step(QStringLiteral("picture playback"));
        QString failure = untickAll();
        if (!failure.isEmpty() || !(failure = tick(kPictures, {0, 1})).isEmpty())
            return failure;
        QRadioButton *mode = m_page->pictureModeButton();
        if (!mode->isVisible())
            return QStringLiteral("no picture mode");
        // The click is near the left edge, on the round mark of the radio button, and not in the
        // middle of a widget that may be wider than its text.
        QTest::mouseClick(mode, Qt::LeftButton, {}, QPoint(5, mode->height() / 2));
        Widget_Playback_Pictures *page = m_page->picturesPage();
        if (!page->isVisible())
            return QStringLiteral("the picture page did not show");
        pbtest::click(m_page->searchButton());
        if (!QTest::qWaitFor(
                [page] { return !page->isSearching() && !page->grid()->imageWidgets().isEmpty(); }, 30000))
            return QStringLiteral("no pictures found");
        // The label shows the number of pages after a slash, so "/1" would mean a single page and
        // the test of the next page could not be made. With more than one page the first must be
        // full, which is 30 pictures.
        if (page->pageLabel()->text() == QLatin1String("/1") || page->grid()->imageWidgets().size() != 30)
            return QStringLiteral("the day's pictures do not fill pages of 30");
        // Remembered before paging, because the page number alone could change while the old
        // pictures stay. The first picture of page 2 must show a different time.
        const QString firstTime = page->grid()->imageWidgets().first()->timeLabel()->text();
        pbtest::click(page->pageButton("m_pBtnNext"));
        if (!QTest::qWaitFor([page] { return !page->isSearching(); }, 30000) ||
            page->pageEdit()->text() != QLatin1String("2"))
            return QStringLiteral("the next page did not come");
        if (page->grid()->imageWidgets().first()->timeLabel()->text() == firstTime)
            return QStringLiteral("the second page shows the first page's pictures");
        // Every picture of the page is laid out on the screen at once.
        KXPlayBackImageWidget *first = page->grid()->imageWidgets().first();
        if (!first->isVisible() || first->width() < 20)
            return QStringLiteral("the page's pictures are not laid out");
        // Runs on the second page, which is the one showing at this point. It clears its ticks
        // before returning, so the picture saved below shows the page without a selection.
        if (QString backup = backupTwoPictures(page); !backup.isEmpty())
            return backup;
        if (!saveWindowShot(m_page, QStringLiteral("playback-pictures.png")))
            return QStringLiteral("the picture page's picture was not saved");
        QTest::mouseClick(m_page->videoModeButton(), Qt::LeftButton, {}, QPoint(5, 5));
        return QString();
    }
};

}  // namespace pbroad

// Starts the client once and walks the whole road in a single test function, since the steps share
// one running window. The class is declared in a .cpp file, so the moc output is included at the
// end of the file; without that include the Q_OBJECT class would not link.
class TstPlaybackRoad : public QObject {
    Q_OBJECT
    InstallPaths m_paths;

private slots:
    void initTestCase()
    {
        QString error;
        // The world is loaded before the client is started, so the devices already stand as the
        // road needs them when the first one is added. Both calls report through the same error
        // text.
        const QByteArray world = pbroad::roadWorld(&error);
        QVERIFY2(!world.isEmpty(), qPrintable(error));
        QVERIFY2(kxsim::WorldControl::instance().loadJson(world, &error), qPrintable(error));
        // Today's recordings are drawn whole, whatever the hour the test runs (the simulated devices'
        // clock stands at the day's end in the tests).
        pbpage::stopRecordingClockAt(QDateTime(QDate::currentDate(), QTime(23, 59, 59)));
    }

    void cleanupTestCase()
    {
        // Only direct children of the application object are taken, so that nothing owned by
        // another object is deleted behind its owner's back.
        const auto helpers = qApp->findChildren<Model_MsgHelper *>(QString(), Qt::FindDirectChildrenOnly);
        qDeleteAll(helpers);
    }

    void everyPartOfThePage()
    {
        // The next class of this program meets the edition it had.
        kxtest::EditionGuard edition;
        // companyName() returns a reference, and the edition has to be chosen before
        // prepareProcess() sets the process up. The check two lines below confirms that the
        // fisheye player is enabled, without which fisheye() could not run.
        companyName() = pbroad::kFisheyeEdition;
        QVERIFY(roadtest::prepareProcess(m_paths, true));
        QVERIFY(Model_AppConfig::instance().fisheyeEnabled);
        // Set up ahead of runSession(), because wizard and login appear inside that call, which
        // does not return until the client quits.
        roadtest::answerWizardAndLogin();

        QString failure;
        roadtest::RunGuard guard(pbroad::kRoadBoundMs);
        guard.step(QStringLiteral("start: wizard, login and main window"));
        // The lambda runs inside the client's event loop once the main window is ready. A QVERIFY
        // in it would leave only the lambda, with the client still running, so failures are kept
        // as text and judged after runSession() has returned.
        roadtest::whenReady(roadtest::mainWindowReady, [&] {
            MainWindow *window = MainWindow::firstMainWindow();
            window->resize(1500, 960);
            guard.step(QStringLiteral("adding the devices"));
            userstest::click(window->homePage()->tile(6));
            auto *devices = roadtest::findIn<widget_device_table>(window);
            if (!devices) {
                failure = QStringLiteral("no device page");
            } else {
                for (const pbroad::NewDevice &d : pbroad::devicesToAdd()) {
                    // The devices are added one at a time, each waited for until it is online, so
                    // a failed login is reported under its own name. The loop stops at the first
                    // one, as run() is skipped then anyway.
                    pbroad::addDevice(devices, d);
                    if (!QTest::qWaitFor([&] { return roadtest::deviceOnline(d.name); }, 30000)) {
                        failure = QStringLiteral("%1 did not log in").arg(d.name);
                        break;
                    }
                }
            }
            // The channels reach the tree a moment after the logins.
            if (failure.isEmpty() &&
                !QTest::qWaitFor([] { return roadtest::channelsOf(pbroad::kPictures).size() == 4; }, 30000))
                failure = QStringLiteral("the devices' channels are not in the tree");
            if (failure.isEmpty())
                failure = pbroad::Road(window, &guard).run();
            guard.step(QStringLiteral("quitting"));
            // Reached after a failure as well. Quitting is what ends runSession(), so without it a
            // failed step would leave the test waiting until the guard's limit.
            roadtest::quitThroughTitleBar(window);
        });
        kxstartup::SessionSetup session;
        session.registerPages = [] {
            // Only the pages the road visits need registering. The device management page gets
            // number 6, the same number as the home page tile clicked above to add the devices.
            kx_shell_page_register_0();
            kx_shell_page_register_1();
            kx_shell_page_register_3();
            kxshell::registerPageFactory(6, createDeviceManagementPage);
        };
        const int result = kxstartup::runSession(session);
        // The guard is asked first, because when the time has run out its report names the step
        // that was under way. The exit code comes next, and the text collected on the road last.
        QVERIFY2(!guard.fired(), qPrintable(guard.report()));
        QCOMPARE(result, 0);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }
};

KX_TEST(TstPlaybackRoad)
#include "tst_playback_road.moc"
