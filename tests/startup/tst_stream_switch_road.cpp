// What a person meets on the live page when the stream he switches a pane to brings nothing: the
// Hikvision DVR's "Car park" plays, goes silent (its streams open and bring no picture), and is
// switched to its other stream from the live tree's channel menu; its pane says so where the picture
// would be, tries again on that stream, and plays once the channel speaks again.
#include "no_picture_steps.h"

#include "liveview/panes/preview_tree.h"
#include "window_pixels.h"

#include <QContextMenuEvent>
#include <QMenu>

namespace streamswitchroad {

using namespace nopictureroad;

// A right click on the channel's row of the live tree as the window system gives it, and a click on
// the entry of the stream the channel is not on; false when the menu or the entry is not there.
bool chooseOtherStream(KXPreview *page, int channelNo, int current)
{
    PreviewTree *tree = page->groupTree();
    const QModelIndex row = tree ? channelRow(tree, channelNo) : QModelIndex();
    if (!row.isValid())
        return false;
    tree->scrollTo(row);
    const QPoint at = tree->visualRect(row).center();
    QTest::mousePress(tree->viewport(), Qt::RightButton, {}, at);
    QTest::mouseRelease(tree->viewport(), Qt::RightButton, {}, at);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, tree->viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(tree->viewport(), &event);
    QMenu *menu = tree->channelMenu();
    if (!QTest::qWaitFor([menu] { return menu->isVisible(); }, 5000))
        return false;
    QAction *entry = tree->channelAction(current == 0 ? PreviewTree::SubStream : PreviewTree::MainStream);
    if (!entry->isVisible() || !entry->isEnabled()) {
        menu->close();
        return false;
    }
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entry).center());
    return QTest::qWaitFor([menu] { return !menu->isVisible(); }, 5000);
}

// The pane's surface on the screen says something: mostly the idle ground, with lines of text on it.
QString saidOnTheScreen(PreviewVideo *pane)
{
    const QImage shown = kxtest::windowPixels(pane->surface());
    int ground = 0;
    int text = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            const QColor c = shown.pixelColor(x, y);
            if (c == QColor(18, 27, 35))
                ++ground;
            else if (qGray(c.rgb()) > 110)
                ++text;
        }
    }
    const int all = qMax(1, shown.width() * shown.height());
    if (ground * 2 < all)
        return QStringLiteral("the pane's surface is not its idle ground on the screen (%1 of %2)")
            .arg(ground)
            .arg(all);
    if (text < 40)
        return QStringLiteral("the pane's surface shows no text on the screen (%1 pixels)").arg(text);
    return QString();
}

}  // namespace streamswitchroad

using namespace roadtest;

class TstStreamSwitchRoad : public RoadTest {
    Q_OBJECT

private slots:
    void cleanup()
    {
        kxsim::WorldControl::instance().setChannelSilent(nopictureroad::kWorldDevice, nopictureroad::kCarPark,
                                                         false);
    }

    // A playing channel goes silent and the person switches it to its other stream from the tree's
    // menu: the stream switched to brings nothing, and the pane says so where the picture would be.
    void switchedToStreamThatBringsNothing()
    {
        using namespace nopictureroad;
        using namespace streamswitchroad;
        QVERIFY(prepareProcess(m_paths, true));
        answerWizardAndLogin();
        QString failure = QStringLiteral("not reached");
        QString silentText;
        RunGuard guard(kRunBoundMs);
        guard.step(QStringLiteral("the DVR's channel from the tree"));
        whenReady(mainWindowReady, [&] {
            MainWindow *window = MainWindow::firstMainWindow();
            failure = [&]() -> QString {
                if (!addRecorder(window))
                    return QStringLiteral("no device page");
                if (!QTest::qWaitFor(
                        [] {
                            return channelsOf(nopictureroad::kRecorder).size() == 3 &&
                                   deviceOnline(nopictureroad::kRecorder);
                        },
                        60000))
                    return QStringLiteral("the DVR did not log in with its three channels");
                KXPreview *page = showLivePage(window);
                PreviewVideo *pane = page ? openFromTree(page, 0, nopictureroad::kCarPark) : nullptr;
                if (!pane)
                    return QStringLiteral("\"Car park\" did not open from the tree");
                if (!moving(pane))
                    return QStringLiteral("\"Car park\" opened from the tree shows no moving picture");
                guard.step(QStringLiteral("the silent channel switched to its other stream"));
                kxsim::WorldControl::instance().setChannelSilent(nopictureroad::kWorldDevice,
                                                                 nopictureroad::kCarPark, true);
                const int before = previewsOf(nopictureroad::kCarPark);
                const int from = pane->streamType();
                if (!chooseOtherStream(page, nopictureroad::kCarPark, from))
                    return QStringLiteral("the tree's channel menu offers no other stream");
                if (!QTest::qWaitFor(
                        [&] {
                            return pane->streamType() != from && previewsOf(nopictureroad::kCarPark) > before;
                        },
                        10000))
                    return QStringLiteral("the pane did not switch its stream (still %1)")
                        .arg(pane->streamType());
                const QString told = textById(Text::VideoLoss);
                if (!QTest::qWaitFor([&] { return pane->surface()->idleText().contains(told); },
                                     PreviewVideo::kNoPictureMs + 30000))
                    return QStringLiteral("the switched stream's pane says \"%1\" (playing: %2)")
                        .arg(pane->surface()->idleText())
                        .arg(pane->isPlaying());
                silentText = pane->surface()->idleText();
                QString onScreen;
                if (!QTest::qWaitFor([&] { return (onScreen = saidOnTheScreen(pane)).isEmpty(); }, 10000))
                    return onScreen;
                // The pane tries again on the stream it was switched to.
                guard.step(QStringLiteral("the channel speaks again"));
                kxsim::WorldControl::instance().setChannelSilent(nopictureroad::kWorldDevice,
                                                                 nopictureroad::kCarPark, false);
                if (!QTest::qWaitFor([&] { return pane->isFirstFrameShown(); }, 60000))
                    return QStringLiteral("the channel spoke again and the pane got no picture");
                if (pane->streamType() == from)
                    return QStringLiteral("the pane went back to the stream it was switched from");
                if (!moving(pane))
                    return QStringLiteral("the channel spoke again and the screen shows no moving picture");
                return QString();
            }();
            guard.step(QStringLiteral("quitting"));
            quitThroughTitleBar(window);
        });
        QCOMPARE(runClient(), 0);
        QVERIFY2(!guard.fired(), qPrintable(guard.report()));
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QVERIFY2(silentText.endsWith(QStringLiteral("\n") + textById(Text::VideoLoss)),
                 qPrintable(silentText));
    }
};

KX_TEST(TstStreamSwitchRoad)
#include "tst_stream_switch_road.moc"
