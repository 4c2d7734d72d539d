#include "client_run.h"

#include "face/search/face_snapshot_search.h"
#include "face/search/kx_face_id.h"
#include "face/search/kx_search_pic_widget.h"
#include "face/strip/kx_face_playback_widget.h"
#include "widgets/kx_date_time_edit.h"

#include <QTreeWidget>

void kx_shell_page_register_5();
void kx_shell_page_register_14();

namespace restartroad {

const QString kRecorder = QStringLiteral("Reception AI");

// The face search page and the human and vehicle page beside the live page and device management.
void facePages()
{
    kx_shell_page_register_13();
    kx_shell_page_register_5();
    kx_shell_page_register_14();
}

bool recorderReady()
{
    DeviceIteminfo *d = roadtest::deviceNamed(kRecorder);
    return d && d->loggedIn && d->SupportFaceOP && d->faceParamSession != 0;
}

// The visible search page of the window in face mode or in human and vehicle mode, once its tree
// lists a device.
KXFaceID *searchPage(MainWindow *window, bool faceMode)
{
    KXFaceID *found = nullptr;
    (void)QTest::qWaitFor(
        [&] {
            for (KXFaceID *page : window->findChildren<KXFaceID *>())
                if (page->isFaceMode() == faceMode && page->isVisible())
                    found = page;
            return found && found->channelTree()->topLevelItemCount() > 0;
        },
        10000);
    return found;
}

// Ticks the first channel of the first device with a click into its check box.
void tickFirstChannel(QTreeWidget *tree)
{
    QTreeWidgetItem *first = tree->topLevelItem(0)->child(0);
    const QRect box = tree->visualItemRect(first);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, QPoint(box.left() + 10, box.center().y()));
}

}  // namespace restartroad

using namespace restartroad;
using namespace roadtest;

// What a person meets after a restart of the client: the AI recorder added in the first run comes
// back with its channels, in the device item the pages read from the first paint on and after its
// login; the face search lists them, finds the day's snapshots on a ticked channel and plays a hit,
// and the human and vehicle search finds the day's objects.
class TstRestartChannelsRoad : public RoadTest {
    Q_OBJECT

private slots:
    void faceSearchAfterRestart()
    {
        QVERIFY(prepareProcess(m_paths, true));
        answerWizardAndLogin();
        bool added = false;
        RunGuard firstGuard(kRunBoundMs);
        firstGuard.step(QStringLiteral("first start: adding the AI recorder"));
        whenReady(mainWindowReady, [&] {
            MainWindow *window = MainWindow::firstMainWindow();
            QVERIFY(addDeviceFromHome(window, kRecorder, QStringLiteral("192.168.1.80")));
            // Logged in, and its four channels stored in the tree.
            added = QTest::qWaitFor(
                [] {
                    DeviceIteminfo *d = deviceNamed(kRecorder);
                    return recorderReady() && d->channels.size() == 4 &&
                           kxTreeModel::instance()->channelsOfDevice(quint64(d->ID)).size() == 4;
                },
                60000);
            firstGuard.step(QStringLiteral("first start: quitting"));
            quitThroughTitleBar(window);
        });
        QCOMPARE(runSessionWith(facePages), 0);
        QVERIFY2(!firstGuard.fired(), qPrintable(firstGuard.report()));
        QVERIFY2(added, "the recorder did not log in with its channels stored");

        // The second start over the same home and database.
        QVERIFY(startAgainAsAdmin(m_paths));
        QStringList namesAtFirstPaint;
        QStringList storedNames;
        bool online = false;
        int listedChannels = -1;
        int hits = -1;
        bool played = false;
        int objectChannels = -1;
        int objectHits = -1;
        RunGuard guard(kRunBoundMs * 2);
        guard.step(QStringLiteral("second start: login and main window"));
        whenReady(mainWindowReady, [&] {
            MainWindow *window = MainWindow::firstMainWindow();
            // Before its login the item already holds the stored channels under the stored names.
            if (DeviceIteminfo *d = deviceNamed(kRecorder)) {
                for (const DevChannelInfo &c : d->channels)
                    namesAtFirstPaint << c.name;
                for (kxChannelData *c : kxTreeModel::instance()->channelsOfDevice(quint64(d->ID)))
                    storedNames << c->name();
                std::sort(storedNames.begin(), storedNames.end());
                std::sort(namesAtFirstPaint.begin(), namesAtFirstPaint.end());
            }
            online = QTest::qWaitFor(recorderReady, 60000);

            guard.step(QStringLiteral("second start: the face search"));
            clickHomeTile(window, 5);
            KXFaceID *page = searchPage(window, true);
            if (!page) {
                quitThroughTitleBar(window);
                return;
            }
            listedChannels = page->channelTree()->topLevelItem(0)->childCount();
            if (listedChannels > 0) {
                tickFirstChannel(page->channelTree());
                page->startEdit()->setDateTime(QDateTime(QDate::currentDate().addDays(-1), QTime(0, 0)));
                userstest::click(page->findChild<QPushButton *>(QStringLiteral("m_pBtnSearch")));
                (void)QTest::qWaitFor(
                    [&] {
                        FaceSnapshotSearch *s = page->currentSearch();
                        return s && !s->isBusy() && !page->resultGrid()->cards().isEmpty();
                    },
                    30000);
                hits = page->resultGrid()->cards().size();
            }
            guard.step(QStringLiteral("second start: a hit played"));
            if (hits > 0) {
                QTest::mouseClick(page->resultGrid()->cards().first(), Qt::LeftButton, {}, QPoint(10, 10));
                KXFacePlaybackWidget *player = page->hitPlayer();
                userstest::click(player->playButton());
                played = QTest::qWaitFor([&] { return player->isPlaying(); }, 30000);
                if (player->isPlaying())
                    userstest::click(player->stopButton());
            }

            guard.step(QStringLiteral("second start: humans and vehicles"));
            clickHomeTile(window, 14);
            if (KXFaceID *objects = searchPage(window, false)) {
                objectChannels = objects->channelTree()->topLevelItem(0)->childCount();
                if (objectChannels > 0) {
                    tickFirstChannel(objects->channelTree());
                    objects->startEdit()->setDateTime(
                        QDateTime(QDate::currentDate().addDays(-1), QTime(0, 0)));
                    userstest::click(objects->findChild<QPushButton *>(QStringLiteral("m_pBtnSearchHV")));
                    (void)QTest::qWaitFor(
                        [&] {
                            FaceSnapshotSearch *s = objects->currentSearch();
                            return s && !s->isBusy() && !objects->resultGrid()->cards().isEmpty();
                        },
                        30000);
                    objectHits = objects->resultGrid()->cards().size();
                }
            }
            guard.step(QStringLiteral("second start: quitting"));
            quitThroughTitleBar(window);
        });
        QCOMPARE(runSessionWith(facePages), 0);
        QVERIFY2(!guard.fired(), qPrintable(guard.report()));
        QCOMPARE(storedNames.size(), 4);
        QCOMPARE(namesAtFirstPaint, storedNames);
        QVERIFY(online);
        QCOMPARE(listedChannels, 4);
        QVERIFY2(hits > 0, "the face search found nothing on the ticked channel");
        QVERIFY2(played, "the hit did not play");
        QCOMPARE(objectChannels, 4);
        QVERIFY2(objectHits > 0, "the human and vehicle search found nothing on the ticked channel");
    }
};

KX_TEST(TstRestartChannelsRoad)
#include "tst_restart_channels_road.moc"
