// Fixture of the playback page tests: a simulated world with a four-channel recorder of our own
// (recordings every day of the last ten, motion spans in known parts of the picture, smart search),
// a Hikvision recorder and a Dahua recorder, the devices logged in (the recorder as the administrator
// or as a guest whose account may play back channels 1 and 2 only), the shared tree of their
// channels, and the page, driven with the mouse as a person uses it.
#pragma once

#include "playback/playback_support.h"
#include "app_context_fixture.h"
#include "pane_fixture.h"
#include "widget_test_support.h"

#include "app/model_app_config.h"
#include "playback/playback_record_item.h"
#include "widgets/dialog_base.h"
#include "playback/timeline/widget_playback_time_ctrl.h"
#include "playback/widget_playback.h"
#include "playback/widget_playback_search_config.h"
#include "playback/widget_playback_video.h"
#include "tree/kx_tree_view.h"
#include "widgets/kx_calendar.h"
#include "widgets/kx_switch_control.h"
#include "widgets/ss_tool_button.h"
#include "widgets/widget_video.h"

#include <QAbstractProxyModel>
#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QDir>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace pbtest {

// Motion spans of every recorder channel: one in the top-left corner of the picture, one in the
// bottom-right corner and one with no area (anywhere).
inline QByteArray recorderSpans()
{
    return R"([{"begin": "00:00:00", "end": "10:00:00"},
              {"begin": "10:00:00", "end": "10:05:00", "type": "motion", "area": [0, 0, 5, 5]},
              {"begin": "10:05:00", "end": "14:00:00"},
              {"begin": "14:00:00", "end": "14:10:00", "type": "motion", "area": [15, 10, 5, 5]},
              {"begin": "14:10:00", "end": "20:00:00"},
              {"begin": "20:00:00", "end": "20:02:00", "type": "motion"},
              {"begin": "20:02:00", "end": "24:00:00"}])";
}

inline QByteArray worldJson()
{
    const QByteArray channel =
        R"({"main": {"width": 320, "height": 240, "fps": 10}, "sub": {"width": 160, "height": 120, "fps": 10},
        "recordings": [{"daily": true, "daysBack": 10, "spans": )" +
        recorderSpans() + "}]}";
    const QByteArray vendorChannel =
        R"({"main": {"width": 320, "height": 240, "fps": 10}, "sub": {"width": 160, "height": 120, "fps": 10},
        "recordings": [{"daily": true, "daysBack": 10, "spans": [{"begin": "00:00:00", "end": "24:00:00"}]}]})";
    // A channel of an AI device: its face functions open the channel that pictures are asked on.
    const QByteArray aiChannel = R"({"face": true, )" + vendorChannel.mid(1);
    return R"({"connectTimeoutMs": 200, "downloadSpeed": 300, "devices": [
    {"id": "nvr1", "type": "nvr", "address": "10.9.5.20", "port": 9000, "name": "Recorder", "smartSearch": true,
     "accounts": [{"user": "admin", "password": "s3cret-Pw!", "admin": true},
                  {"user": "guest", "password": "guest-Pw1", "playback": [0, 1]}],
     "channels": [)" +
           channel + "," + channel + "," + channel + "," + channel + R"(]},
    {"id": "hik1", "protocol": "hik", "type": "nvr", "address": "10.9.5.30", "port": 8000, "name": "Hik recorder",
     "accounts": [{"user": "admin", "password": "s3cret-Pw!", "admin": true}], "channels": [)" +
           vendorChannel + R"(]},
    {"id": "dh1", "protocol": "dahua", "type": "nvr", "address": "10.9.5.40", "port": 37777, "name": "Dahua recorder",
     "accounts": [{"user": "admin", "password": "s3cret-Pw!", "admin": true}], "channels": [)" +
           vendorChannel + R"(]},
    {"id": "ai1", "type": "nvr", "address": "10.9.5.50", "port": 9000, "name": "AI recorder", "intelligent": true,
     "pictures": {"everyMinutes": 20, "daysBack": 2},
     "accounts": [{"user": "admin", "password": "s3cret-Pw!", "admin": true}], "channels": [)" +
           aiChannel + "," + aiChannel + R"(]}
  ]})";
}

struct Login {
    QString address;
    int port;
    int kind;
    QString user;
    QString password;
};

// Logs the devices in (ids 1, 2, ...) and builds the tree of their channels.
inline bool startWorld(panetest::World &world, const QList<Login> &logins,
                       const QByteArray &json = worldJson())
{
    QString error;
    if (!kxsim::WorldControl::instance().loadJson(json, &error)) {
        qWarning() << error;
        return false;
    }
    kxsim::WorldControl::instance().clearFailures();
    qint64 id = 1;
    for (const Login &l : logins) {
        auto item = std::make_unique<DeviceIteminfo>(true);
        item->ID = id++;
        item->Name = l.address;
        item->Address = l.address;
        item->Port = quint16(l.port);
        item->FactoryType = DeviceKind(l.kind);
        item->User = l.user;
        item->Password = l.password;
        item->login(true);
        world.devices.push_back(std::move(item));
    }
    for (const auto &item : world.devices) {
        DeviceIteminfo *d = item.get();
        if (!QTest::qWaitFor(
                [d] { return d->loginState == DeviceIteminfo::Success && !d->channels.isEmpty(); }, 15000))
            return false;
    }
    panetest::buildTree(world);
    return true;
}

// The AI recorder that keeps a picture of each of its two channels every 20 minutes.
inline Login aiRecorder()
{
    return Login{QStringLiteral("10.9.5.50"), 9000, 0, QStringLiteral("admin"), QStringLiteral("s3cret-Pw!")};
}

inline Login recorder(const QString &user = QStringLiteral("admin"),
                      const QString &password = QStringLiteral("s3cret-Pw!"))
{
    return Login{QStringLiteral("10.9.5.20"), 9000, 0, user, password};
}

// The row of a tree record in the page's channel tree.
inline QModelIndex treeRow(KxTreeView *view, kxChannelData *record)
{
    auto *proxy = qobject_cast<QAbstractProxyModel *>(view->model());
    kxTreeModel *tree = kxTreeModel::instance();
    return proxy && tree ? proxy->mapFromSource(tree->indexOf(record)) : QModelIndex();
}

// Ticks a channel's box in the tree with the mouse: the box sits at the row's left end.
inline bool tickChannel(KxTreeView *view, kxChannelData *record)
{
    const QModelIndex row = treeRow(view, record);
    if (!row.isValid())
        return false;
    view->scrollTo(row);
    const QRect r = view->visualRect(row);
    const quint16 before = record->m_nPlaybackCheck;
    for (int x = r.left() + 2; x < r.left() + 48 && record->m_nPlaybackCheck == before; x += 3)
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(x, r.center().y()));
    return record->m_nPlaybackCheck != before;
}

// The calendar cell of a date of the shown month.
inline KxCalendarButton *dayCell(KxCalendar *calendar, const QDate &date)
{
    for (int i = 0; i < 42; ++i) {
        KxCalendarButton *cell = calendar->cell(i);
        if (cell && cell->date == date)
            return cell;
    }
    return nullptr;
}

inline QDateTime shownTime(Widget_Playback_Video *pane)
{
    return QDateTime::fromString(pane->timeText(), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

// The largest distance between the shown times of the panes, in seconds; -1 when one shows none.
inline qint64 shownSpread(const QList<Widget_Playback_Video *> &panes)
{
    QDateTime first, last;
    for (Widget_Playback_Video *p : panes) {
        const QDateTime t = shownTime(p);
        if (!t.isValid())
            return -1;
        if (!first.isValid() || t < first)
            first = t;
        if (!last.isValid() || t > last)
            last = t;
    }
    return first.secsTo(last);
}

// How far the first pane's shown time moves while the test waits the given wall time.
inline qint64 playedDuring(Widget_Playback_Video *pane, int wallMs)
{
    const QDateTime before = shownTime(pane);
    QTest::qWait(wallMs);
    const QDateTime after = shownTime(pane);
    return before.isValid() && after.isValid() ? before.secsTo(after) : -1000;
}

// Waits until the pane's picture in its window changes three times.
inline bool waitForMovingPane(Widget_Playback_Video *pane, int timeoutMs = 20000)
{
    QImage seen;
    return panetest::waitForMovingVideo(pane->videoSurface(), &seen, QImage(), timeoutMs,
                                        &panetest::screenShot);
}

inline void click(QWidget *w)
{
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

// The account-mode page tests derive from this (beside QObject).
class PageFixture {
protected:
    Model_MsgHelper m_notices;
    QTemporaryDir m_files;
    std::unique_ptr<panetest::World> m_world;
    std::unique_ptr<Widget_Playback> m_page;

    bool start(const QList<Login> &logins, const QByteArray &json = worldJson())
    {
        QSettings &s = Model_AppConfig::settings();
        s.setValue("file/picture", m_files.filePath("pictures"));
        s.setValue("file/video", m_files.filePath("videos"));
        deviceLoginMode() = 0;
        if (qEnvironmentVariableIsEmpty("KX_SHOTS_OUT"))
            storetest::loadNumberedTexts(m_files.path());
        else
            widgettest::loadEnglishTexts();
        panetest::useAdministrator();
        // Today's recordings are drawn whole, whatever the hour the test runs (the simulated devices'
        // clock stands at the day's end in the tests).
        pbpage::stopRecordingClockAt(QDateTime(QDate::currentDate(), QTime(23, 59, 59)));
        m_world.reset(new panetest::World);
        return startWorld(*m_world, logins, json);
    }

    void openPage()
    {
        m_page.reset(new Widget_Playback(kxtest::appContext(nullptr, m_world->tree.get())));
        m_page->resize(1280, 860);
        m_page->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
        m_page->channelTree()->expandAll();
    }

    void stop()
    {
        m_page.reset();
        m_world.reset();
    }

    kxChannelData *record(qint64 device, int channel) const
    {
        return m_world->tree->channelById(quint64(device * 1000 + channel));
    }

    SSToolButton *button(const char *name) const { return m_page->button(name); }

    // Clicks today's cell: the month search marks the days, then the day search fills the rows.
    void searchToday()
    {
        KxCalendarButton *today = dayCell(m_page->calendar(), QDate::currentDate());
        QVERIFY(today);
        QTest::mouseClick(today, Qt::LeftButton, {}, today->rect().center());
        QVERIFY(QTest::qWaitFor([this] { return !m_page->waitingDialog(); }, 30000));
    }

    void setSync(bool on)
    {
        click(m_page->searchConfigButton());
        auto *panel = qobject_cast<Widget_Playback_Option *>(m_page->optionPanel());
        QVERIFY(panel && panel->isVisible());
        if (panel->syncSwitch()->isChecked() != on)
            QTest::mouseClick(panel->syncSwitch(), Qt::LeftButton, {}, panel->syncSwitch()->rect().center());
        QCOMPARE(m_page->isSyncMode(), on);
        panel->hide();
    }

    bool waitPlaying(const QList<Widget_Playback_Video *> &panes, int timeoutMs = 20000)
    {
        return QTest::qWaitFor(
            [&] {
                for (Widget_Playback_Video *p : panes) {
                    if (!p->isPlaying() || !shownTime(p).isValid())
                        return false;
                }
                return true;
            },
            timeoutMs);
    }
};

// The shown dialog frame whose body is of that kind, or null after the wait.
template <typename Body>
Body *waitForDialog(Dialog_Base **frame)
{
    Body *body = nullptr;
    (void)QTest::qWaitFor(
        [&] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                auto *d = qobject_cast<Dialog_Base *>(w);
                if (d && d->isVisible() && (body = qobject_cast<Body *>(d->contentWidget()))) {
                    *frame = d;
                    return true;
                }
            }
            return false;
        },
        10000);
    return body;
}

// Seconds of video in a file as ffprobe counts its frames (the recorder sends 10 a second).
double probedSeconds(const QString &path)
{
    const QJsonObject probe = kxtest::ffprobe(path);
    const QJsonObject stream = probe["streams"].toArray().at(0).toObject();
    if (stream["codec_name"].toString() != QLatin1String("h264"))
        return -1;
    return stream["nb_read_frames"].toString().toDouble() / 10.0;
}

int rowBeginningAt(const PlaybackRecordList &records, const QTime &begin)
{
    for (int i = 0; i < records.size(); ++i) {
        if (records.at(i).beginTime().time() == begin)
            return i;
    }
    return -1;
}

}  // namespace pbtest
