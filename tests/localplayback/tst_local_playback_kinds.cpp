// Panes of Hikvision and Dahua channels: their files play through the device layer's local playback
// of the channel's kind, file after file, are placed at once by the times the index holds, and stay
// out of a synchronous group with a notice that names them.
#include "edition_guard.h"
#include "local_playback_fixture.h"

#include "app/model_app_config.h"
#include "device/dev_local_playback.h"
#include "device/dev_registry.h"
#include "device/events/kx_result_event.h"
#include "device/events/q_dev_data_event.h"
#include "localplayback/local_playback_fisheye.h"

#include <QLabel>
#include <QToolButton>

using namespace lpbtest;

namespace {

const QString kPassword = QStringLiteral("s3cret-Pw!");

// The first channel of the world's device with this login kind (1 Hikvision, 2 Dahua).
qint64 channelOfKind(panetest::World &world, int kind)
{
    for (const auto &device : world.devices) {
        if (int(device->FactoryType) == kind && !device->channels.isEmpty())
            return qint64(device->ID) * 1000 + device->channels.first().number;
    }
    return 0;
}

QDateTime shown(Widget_LocalPlayback_Video *pane)
{
    return QDateTime::fromString(pane->timeLabel()->text(), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

// Waits until the pane's picture changes three times.
bool pictureMoves(Widget_LocalPlayback_Video *pane)
{
    QWidget *surface = pane->findChild<QWidget *>(QStringLiteral("video"));
    QImage seen;
    return surface && panetest::waitForMovingVideo(surface, &seen, QImage(), 20000, &panetest::screenShot);
}

}  // namespace

class tst_local_playback_kinds : public QObject, private PageFixture {
    Q_OBJECT

    bool startVendorWorld()
    {
        m_notices.clear();
        Widget_LocalPlayback::noticeHook() = [this](const QString &text) { m_notices << text; };
        m_store.reset(new storetest::TempStore);
        if (!m_store->ok)
            return false;
        widgettest::loadEnglishTexts();
        panetest::useAdministrator();
        m_world.reset(new panetest::World);
        return pbtest::startWorld(
            *m_world,
            {pbtest::recorder(),
             pbtest::Login{QStringLiteral("10.9.5.30"), 8000, 1, QStringLiteral("admin"), kPassword},
             pbtest::Login{QStringLiteral("10.9.5.40"), 37777, 2, QStringLiteral("admin"), kPassword}});
    }

    static void kinds()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("Hikvision") << 1;
        QTest::newRow("Dahua") << 2;
    }

    // A pane of the kind's channel holding a minute of its recording, playing through the device layer.
    Widget_LocalPlayback_Video *playingPane(int kind)
    {
        const qint64 channel = channelOfKind(*m_world, kind);
        if (channel <= 0 ||
            !recordFile(m_store->dir.path(), channel, QDateTime(QDate::currentDate(), QTime(3, 0)), 60) ||
            !showPage(m_page) || !dropChannel(m_page.get(), 0, channel, true))
            return nullptr;
        Widget_LocalPlayback_Video *pane = m_page->pane(0);
        return QTest::qWaitFor([pane] { return pane->session() != 0; }, 10000) ? pane : nullptr;
    }

    static QByteArray status(const char *text) { return QByteArray("{\"status\":\"") + text + "\"}"; }

private slots:
    void init() { QVERIFY(startVendorWorld()); }
    void cleanup() { endPageWorld(); }

    // A status still queued when its playback stopped names that playback: it does not act on the one
    // the pane plays by then.
    void lateStatusOfAStoppedPlaybackIsDropped()
    {
        Widget_LocalPlayback_Video *pane = playingPane(1);
        QVERIFY(pane);
        const SessionId stopped = pane->session();
        pane->stop();
        QVERIFY(pane->open(true));
        QVERIFY(pane->session() != 0 && pane->session() != stopped);
        const QByteArray end = status("file play end");
        auto *late = new QDevDataEvent(KxEventType::LocalFilePlayback, end.constData(), pane);
        late->session = stopped;
        QCoreApplication::postEvent(pane, late);
        QCoreApplication::processEvents();
        QVERIFY(pane->isPlaying());
        // The same status of the playback it has ends it.
        postLocalPlayStatus(end.constData(), devreg::idToUser(pane->session()));
        QVERIFY(QTest::qWaitFor([pane] { return !pane->isPlaying(); }, 5000));
    }

    // The kind of the first frame reaches the pane as a status too: the fisheye window's pane tells
    // once when its picture turns into fisheye frames.
    void frameStatusesOfTheDeviceLayer()
    {
        const qint64 channel = channelOfKind(*m_world, 2);
        QVERIFY(recordFile(m_store->dir.path(), channel, QDateTime(QDate::currentDate(), QTime(3, 0)), 60));
        QVERIFY(showPage(m_page));
        QVERIFY(dropChannel(m_page.get(), 0, channel));
        Widget_LocalPlayback_Fisheye window(Model_AppConfig::instance(), nullptr);
        Widget_LocalPlayback_Video *big = window.pane();
        window.takeOverPane(m_page->pane(0), QDateTime(QDate::currentDate(), QTime(3, 0, 10)));
        QVERIFY(big->session() != 0);
        QSignalSpy turned(big, &Widget_LocalPlayback_Video::fisheyeFrameShown);
        for (const char *kind : {"normal frame", "fisheye frame", "fisheye frame"})
            postLocalPlayStatus(status(kind).constData(), devreg::idToUser(big->session()));
        QVERIFY(turned.wait(5000));
        QCoreApplication::processEvents();
        QCOMPARE(turned.size(), 1);
    }

    // Their players show no dewarped picture: the fisheye window is refused with a notice and the pane
    // plays on in the grid.
    void fisheyeWindowIsRefused_data() { kinds(); }
    void fisheyeWindowIsRefused()
    {
        QFETCH(int, kind);
        // An edition that offers the fisheye window; the page is made for the test in it.
        kxtest::EditionGuard edition;
        edition.applyBrand(QStringLiteral("Halvery"));
        QVERIFY(Model_AppConfig::instance().fisheyeEnabled);
        Widget_LocalPlayback_Video *pane = playingPane(kind);
        QVERIFY(pane);
        QTest::mouseClick(pane, Qt::LeftButton, {}, QPoint(20, 20));
        QToolButton *open = m_page->button(QStringLiteral("m_pBtnFisheye"));
        QVERIFY(open->isVisible() && open->isEnabled());
        m_notices.clear();
        QTest::mouseClick(open, Qt::LeftButton);
        QVERIFY(!m_page->fisheyeShown());
        QVERIFY(pane->isPlaying());
        QCOMPARE(m_notices, QStringList{textById(Text::TheDeviceDoesNotSupportThis)});
    }

    // Two short files of the channel play through the device layer one after the other (the player's
    // "file play next" opens the second), then the pane stops at their end.
    void playsFilesThroughTheDeviceLayer_data() { kinds(); }
    void playsFilesThroughTheDeviceLayer()
    {
        QFETCH(int, kind);
        const qint64 channel = channelOfKind(*m_world, kind);
        QVERIFY(channel > 0);
        const QDateTime first(QDate::currentDate(), QTime(0, 5));
        const QDateTime second = first.addSecs(60);
        QVERIFY(recordFile(m_store->dir.path(), channel, first, 3));
        QVERIFY(recordFile(m_store->dir.path(), channel, second, 3));
        QVERIFY(showPage(m_page));
        QVERIFY(dropChannel(m_page.get(), 0, channel, true));
        Widget_LocalPlayback_Video *pane = m_page->pane(0);
        QCOMPARE(int(pane->deviceKind()), kind);
        QVERIFY(pane->playsByDevice());
        QCOMPARE(pane->fileList()->size(), 2);
        QVERIFY(QTest::qWaitFor([pane] { return pane->isPlaying(); }, 10000));
        // Not our own file player: the device layer's playback of the channel's kind, whose pane bar
        // has no zoom.
        QVERIFY(pane->player() == nullptr);
        QVERIFY(pane->zoomButton()->isHidden());
        QVERIFY(!pane->captureButton()->isHidden());
        QVERIFY(pictureMoves(pane));
        QVERIFY(QTest::qWaitFor([pane, &second] { return shown(pane) >= second; }, 30000));
        QVERIFY(QTest::qWaitFor([pane] { return !pane->isPlaying(); }, 30000));
        QCOMPARE(pane->timeLabel()->text(), QString());
    }

    // Speeds, a single frame and a seek reach the device layer's player as its operation texts; a
    // seek waits for a shown moment and stays inside the recorded spans.
    void controlsReachTheDeviceLayer_data() { kinds(); }
    void controlsReachTheDeviceLayer()
    {
        QFETCH(int, kind);
        const qint64 channel = channelOfKind(*m_world, kind);
        // At 1 o'clock, or later on a day this zone's clock skips or repeats an hour near it: the
        // record index keeps clock times, and the seeks below reach from 10 minutes before the file
        // to an hour after it.
        const QDate today = QDate::currentDate();
        QDateTime begin;
        for (int h = 1; !begin.isValid() && h < 12; ++h) {
            const QDateTime before(today, QTime(h - 1, 0)), after(today, QTime(h + 2, 0));
            if (before.isValid() && after.isValid() && before.secsTo(after) == 3 * 3600)
                begin = QDateTime(today, QTime(h, 0));
        }
        QVERIFY(recordFile(m_store->dir.path(), channel, begin, 60));
        QVERIFY(showPage(m_page));
        QVERIFY(dropChannel(m_page.get(), 0, channel, true));
        Widget_LocalPlayback_Video *pane = m_page->pane(0);
        QVERIFY(QTest::qWaitFor([pane] { return pane->isPlaying() && shown(pane).isValid(); }, 15000));
        QCOMPARE(pane->stepFaster(), 0);
        QCOMPARE(pane->speedTitle()->text(), QStringLiteral(">>2x"));
        QCOMPARE(pane->setSpeedLevel(7), 0);
        QCOMPARE(pane->speedTitle()->text(), QStringLiteral("4x"));
        QCOMPARE(pane->playNormal(), 0);
        QCOMPARE(pane->playState(), 2);
        // A moment before the first file goes to its start; one after the last moves nothing.
        QVERIFY(pane->seek(begin.addSecs(-600)));
        QVERIFY(QTest::qWaitFor(
            [pane, &begin] { return shown(pane).isValid() && shown(pane) < begin.addSecs(30); }, 10000));
        QVERIFY(!pane->seek(begin.addSecs(3600)));
        // Right after a seek the device layer's player may have no shown moment yet, and a seek
        // waits for one: the next one is taken once it has.
        QVERIFY(QTest::qWaitFor([pane, &begin] { return pane->seek(begin.addSecs(40)); }, 10000));
        QVERIFY(QTest::qWaitFor([pane, &begin] { return shown(pane) >= begin.addSecs(40); }, 10000));
        pane->stop();
        QVERIFY(!pane->isPlaying());
    }

    // The rows of these channels are not sent to the time reader: a row without times is dropped and
    // the others are on the time line at once.
    void rowsArePlacedWithoutTheRepairJob()
    {
        const qint64 channel = channelOfKind(*m_world, 1);
        // At 2 o'clock, or later on a day this zone's clock skips that hour.
        QDateTime begin(QDate::currentDate(), QTime(2, 0));
        for (int h = 3; !begin.isValid() && h < 12; ++h)
            begin = QDateTime(QDate::currentDate(), QTime(h, 0));
        QVERIFY(recordFile(m_store->dir.path(), channel, begin, 3));
        KXLocalRecordFileInfo cut;
        cut.ChannelId = channel;
        // Cut off: in the day's folder, with no end in the index.
        cut.filePath = m_store->dir.path() + QStringLiteral("/rec/") +
                       begin.date().toString(QStringLiteral("yyyyMMdd")) +
                       QStringLiteral("/%1_cut_%2.rf")
                           .arg(channel)
                           .arg(begin.addSecs(600).toString(QStringLiteral("hhmmss")));
        QVERIFY(filestest::writeRecordFile(cut.filePath, begin.addSecs(600), 3, QStringLiteral("cut")));
        cut.StartTime = begin.addSecs(600);
        cut.SaveStartTime = cut.StartTime;
        cut.complete = false;
        QVERIFY(KXLocalRecordFileInfoTable().insertFileInfo(&cut));
        QVERIFY(showPage(m_page));
        QVERIFY(dropChannel(m_page.get(), 0, channel));
        const Widget_LocalPlayback_Video *pane = m_page->pane(0);
        QCOMPARE(pane->spans().size(), 1);
        QCOMPARE(pane->spans().first().first, begin);
    }

    // In synchronous play the channels whose files only their maker's player reads stay out of the
    // group, named in a notice; the recorder's channel plays in the group.
    void synchronousGroupLeavesThemOut()
    {
        const qint64 hik = channelOfKind(*m_world, 1);
        const QDateTime begin(QDate::currentDate(), QTime(0, 5));
        QVERIFY(recordFile(m_store->dir.path(), 1000, begin, 60));
        QVERIFY(recordFile(m_store->dir.path(), hik, begin, 60));
        QVERIFY(showPage(m_page));
        QVERIFY(dropChannel(m_page.get(), 0, 1000));
        QVERIFY(dropChannel(m_page.get(), 1, hik));
        QTest::mouseClick(m_page->button(QStringLiteral("mode")), Qt::LeftButton);
        m_notices.clear();
        QTest::mouseClick(m_page->button(QStringLiteral("m_pBtnPlay")), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([this] { return m_page->pane(0)->isPlaying(); }, 10000));
        QVERIFY(!m_page->pane(1)->isPlaying());
        const QString name = m_page->pane(1)->channelName();
        QVERIFY(!name.isEmpty());
        QVERIFY2(std::any_of(m_notices.cbegin(), m_notices.cend(),
                             [&name](const QString &n) {
                                 return n.startsWith(name) && n.contains(QStringLiteral("own devices"));
                             }),
                 qPrintable(m_notices.join(QLatin1Char('|'))));
    }
};

KX_TEST(tst_local_playback_kinds)

#include "tst_local_playback_kinds.moc"
