// What a person meets on the live page when a stream brings nothing. The Hikvision DVR's "Loading
// bay" serves only its main stream: opened from the tree it plays (a pane of this kind opens the main
// stream from the tree). Its channel is stored on the sub stream, the default for live view, so the
// pane restored after a restart asks for the sub stream: the device refuses it, the pane shows the
// main stream's picture, and the channel keeps the sub stream as its choice. "Car park" is made
// silent (its stream opens and brings no picture): opened from the tree, its pane says so where the
// picture would be, opens the stream again after a wait, and plays once the channel speaks again.
#include "no_picture_steps.h"

namespace nopictureroad {

// The pane of the main-only channel, restored on its sub stream, plays its main stream on the screen
// and leaves the channel's choice on the sub stream; what is wrong, or empty.
QString playsMainStreamForTheSubStream(PreviewVideo *pane, const QList<int> &askedBefore)
{
    if (pane->channel()->streamChoice() != 1)
        return QStringLiteral("the channel's stream choice is %1, not the sub stream it was stored on")
            .arg(pane->channel()->streamChoice());
    if (pane->streamType() != 0)
        return QStringLiteral("the pane plays stream %1, not the main stream").arg(pane->streamType());
    // The device refuses the sub stream before it serves anything: what it serves is the main stream
    // (more than once where a slow start made the pane try again).
    const QList<int> served = streamsAsked(kLoadingBay).mid(askedBefore.size());
    if (served.isEmpty() || served.contains(1))
        return QStringLiteral("the device served %1 streams of the channel, %2 of them sub streams")
            .arg(served.size())
            .arg(served.count(1));
    if (!moving(pane))
        return QStringLiteral("the pane shows no moving picture; it says \"%1\"")
            .arg(pane->surface()->idleText());
    return QString();
}

}  // namespace nopictureroad

using namespace roadtest;

class TstLiveNoPictureRoad : public RoadTest {
    Q_OBJECT

private slots:
    void cleanup()
    {
        kxsim::WorldControl::instance().setChannelSilent(nopictureroad::kWorldDevice, nopictureroad::kCarPark,
                                                         false);
    }

    void mainOnlyAndSilentChannels()
    {
        // Within the function only: the test files are built together.
        using namespace nopictureroad;
        QVERIFY(prepareProcess(m_paths, true));
        answerWizardAndLogin();
        QString firstFailure = QStringLiteral("not reached");
        RunGuard first(kRunBoundMs);
        first.step(QStringLiteral("first start: the DVR's main-only channel from the tree"));
        whenReady(mainWindowReady, [&] {
            MainWindow *window = MainWindow::firstMainWindow();
            firstFailure = [&]() -> QString {
                if (!addRecorder(window))
                    return QStringLiteral("no device page");
                if (!QTest::qWaitFor(
                        [] { return channelsOf(kRecorder).size() == 3 && deviceOnline(kRecorder); }, 60000))
                    return QStringLiteral("the DVR did not log in with its three channels");
                KXPreview *page = showLivePage(window);
                PreviewVideo *pane = page ? openFromTree(page, 0, kLoadingBay) : nullptr;
                if (!pane)
                    return QStringLiteral("\"Loading bay\" did not open from the tree");
                if (!moving(pane))
                    return QStringLiteral(
                               "\"Loading bay\" opened from the tree shows no moving picture; "
                               "the pane says \"%1\"")
                        .arg(pane->surface()->idleText());
                return QString();
            }();
            first.step(QStringLiteral("first start: quitting"));
            quitThroughTitleBar(window);
        });
        QCOMPARE(runClient(), 0);
        QVERIFY2(!first.fired(), qPrintable(first.report()));
        QVERIFY2(firstFailure.isEmpty(), qPrintable(firstFailure));

        // What the device served before this start: the restore may open the pane as soon as the page
        // shows.
        const QList<int> askedBeforeRestart = streamsAsked(kLoadingBay);
        QVERIFY(startAgainAsAdmin(m_paths));
        QString failure = QStringLiteral("not reached");
        QString silentText;
        RunGuard second(kRunBoundMs * 2);
        second.step(QStringLiteral("second start: the restored pane"));
        whenReady(mainWindowReady, [&] {
            MainWindow *window = MainWindow::firstMainWindow();
            failure = [&]() -> QString {
                KXPreview *page = showLivePage(window);
                if (!page)
                    return QStringLiteral("no live page");
                PreviewVideo *restored = paneAt(page, 0);
                if (!QTest::qWaitFor(
                        [&] {
                            return restored->channel() && restored->channel()->channelNo() == kLoadingBay &&
                                   restored->isPlaying();
                        },
                        60000))
                    return QStringLiteral("the pane of \"Loading bay\" was not restored");
                const QString wrong = playsMainStreamForTheSubStream(restored, askedBeforeRestart);
                if (!wrong.isEmpty())
                    return QStringLiteral("restored after the restart: ") + wrong;

                second.step(QStringLiteral("second start: the silent channel"));
                kxsim::WorldControl::instance().setChannelSilent(kWorldDevice, kCarPark, true);
                const int before = previewsOf(kCarPark);
                PreviewVideo *pane = openFromTree(page, 1, kCarPark);
                if (!pane)
                    return QStringLiteral("\"Car park\" did not open from the tree");
                const QString told = textById(Text::VideoLoss);
                if (!QTest::qWaitFor([&] { return pane->surface()->idleText().contains(told); },
                                     PreviewVideo::kNoPictureMs + 30000))
                    return QStringLiteral("the silent stream's pane says \"%1\" (playing: %2)")
                        .arg(pane->surface()->idleText())
                        .arg(pane->isPlaying());
                silentText = pane->surface()->idleText();
                userstest::saveShot(page->grid(), QStringLiteral("live-pane-no-picture.png"));
                if (!QTest::qWaitFor([&] { return previewsOf(kCarPark) >= before + 2; }, 30000))
                    return QStringLiteral("the silent stream was not opened again");
                second.step(QStringLiteral("second start: the channel speaks again"));
                kxsim::WorldControl::instance().setChannelSilent(kWorldDevice, kCarPark, false);
                if (!QTest::qWaitFor([&] { return pane->isFirstFrameShown(); }, 60000))
                    return QStringLiteral("the channel spoke again and the pane got no picture");
                if (!moving(pane))
                    return QStringLiteral("the channel spoke again and the screen shows no moving picture");
                return QString();
            }();
            second.step(QStringLiteral("second start: quitting"));
            quitThroughTitleBar(window);
        });
        QCOMPARE(runClient(), 0);
        QVERIFY2(!second.fired(), qPrintable(second.report()));
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        // The channel's name, and under it what the pane got.
        QVERIFY2(silentText.endsWith(QStringLiteral("\n") + textById(Text::VideoLoss)),
                 qPrintable(silentText));
    }
};

KX_TEST(TstLiveNoPictureRoad)
#include "tst_live_no_picture_road.moc"
