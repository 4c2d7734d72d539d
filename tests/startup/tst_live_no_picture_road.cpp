// What a person meets on the live page when a stream brings nothing. The Hikvision DVR's "Loading
// bay" serves only its main stream: opened from the tree it plays (a pane of this kind opens the main
// stream from the tree). Its channel is stored on the sub stream, the default for live view, so the
// pane restored after a restart asks for the sub stream: the device refuses it, the pane shows the
// main stream's picture, and the channel keeps the sub stream as its choice. "Car park" is made
// silent (its stream opens and brings no picture): opened from the tree, its pane says so where the
// picture would be, opens the stream again after a wait, and plays once the channel speaks again.
#include "device_dialog_widgets.h"
#include "client_run.h"

#include "devicemgmt/widget_device_add.h"
#include "pane_fixture.h"
#include "widgets/kxxp_combo_box.h"

#include <QAbstractProxyModel>

namespace nopictureroad {

const QString kRecorder = QStringLiteral("Yard DVR");
const QString kWorldDevice = QStringLiteral("hik-dvr");
constexpr int kCarPark = 1;
constexpr int kLoadingBay = 2;

// Adds the Hikvision DVR on the device page as a person does, its protocol chosen in the list.
bool addRecorder(MainWindow *window)
{
    userstest::click(window->homePage()->tile(6));
    auto *page = roadtest::findIn<widget_device_table>(window);
    if (!page)
        return false;
    userstest::whenModal<Widget_Device_Add>([&](Widget_Device_Add *dialog) {
        userstest::typeInto(devicedialog::find<QLineEdit>(dialog, "m_pDeviceName"), kRecorder);
        userstest::typeInto(devicedialog::find<QLineEdit>(dialog, "m_pIpAddress"),
                            QStringLiteral("192.168.1.64"));
        QComboBox *protocol = devicedialog::find<KXXPComboBox>(dialog, "m_pAgreementType");
        protocol->setFocus();
        for (int i = 0;
             i < protocol->count() && protocol->currentData().toInt() != int(DeviceKind::Hikvision); ++i)
            QTest::keyClick(protocol, Qt::Key_Down);
        userstest::typeInto(devicedialog::find<QLineEdit>(dialog, "m_pPort"), QStringLiteral("8000"));
        userstest::typeInto(devicedialog::find<QLineEdit>(dialog, "m_pUserName"), QStringLiteral("admin"));
        userstest::typeInto(devicedialog::find<QLineEdit>(dialog, "m_plinepassword"),
                            QStringLiteral("admin12345"));
        userstest::click(devicedialog::find<QPushButton>(dialog, "m_pAddDevice"));
    });
    userstest::click(devicetable::addButton(page));
    return true;
}

// The row of the device's channel in the live page's tree, the rows above it opened.
QModelIndex channelRow(QTreeView *view, int channelNo)
{
    if (!roadtest::firstChannelRow(view, kRecorder).isValid())
        return {};
    auto *proxy = qobject_cast<QAbstractProxyModel *>(view->model());
    for (kxChannelData *c : roadtest::channelsOf(kRecorder))
        if (int(c->m_nChNo) == channelNo)
            return proxy->mapFromSource(kxTreeModel::instance()->indexOf(c));
    return {};
}

// Selects the grid's frame with a click and double-clicks the channel's row until the pane holds it.
PreviewVideo *openFromTree(KXPreview *page, int frame, int channelNo)
{
    auto *view = page->findChild<QTreeView *>(QStringLiteral("m_pGroupTree"));
    QModelIndex row;
    if (!view || !QTest::qWaitFor([&] { return (row = channelRow(view, channelNo)).isValid(); }, 30000))
        return nullptr;
    PreviewVideoFrame *target = page->grid()->frames().at(frame);
    QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center());
    PreviewVideo *pane = roadtest::paneAt(page, frame);
    const auto bound = [&] {
        return pane && pane->channel() && pane->channel()->channelNo() == channelNo &&
               pane->channel()->device() == roadtest::deviceNamed(kRecorder);
    };
    const bool opened = QTest::qWaitFor(
        [&] {
            if (!bound() && view->visualRect(row).isValid())
                roadtest::doubleClick(view->viewport(), view->visualRect(row).center());
            return bound();
        },
        10000);
    return opened ? pane : nullptr;
}

bool moving(PreviewVideo *pane)
{
    QImage seen;
    return panetest::waitForMovingVideo(pane, &seen, QImage(), 30000, &panetest::screenShot);
}

// The streams of the channel the device served, oldest first (0 main, 1 sub).
QList<int> streamsAsked(int channel)
{
    QList<int> streams;
    for (const kxsim::JournalEntry &e : kxsim::WorldControl::instance().journal(QStringLiteral("preview")))
        if (e.device == kWorldDevice && e.detail.value("channel").toInt() == channel)
            streams << e.detail.value("stream").toInt();
    return streams;
}

int previewsOf(int channel)
{
    return streamsAsked(channel).size();
}

// The pane of the main-only channel, restored on its sub stream, plays its main stream on the screen
// and leaves the channel's choice on the sub stream; what is wrong, or empty.
QString playsMainStreamForTheSubStream(PreviewVideo *pane, const QList<int> &askedBefore)
{
    if (pane->channel()->streamChoice() != 1)
        return QStringLiteral("the channel's stream choice is %1, not the sub stream it was stored on")
            .arg(pane->channel()->streamChoice());
    if (pane->streamType() != 0)
        return QStringLiteral("the pane plays stream %1, not the main stream").arg(pane->streamType());
    // The device refuses the sub stream before it serves anything; the stream it serves is the main.
    const QList<int> served = streamsAsked(kLoadingBay).mid(askedBefore.size());
    if (served != QList<int>({0}))
        return QStringLiteral(
                   "the device served %1 streams of the channel, the last %2, not the main stream once")
            .arg(served.size())
            .arg(served.isEmpty() ? -1 : served.last());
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
                const QList<int> asked = streamsAsked(kLoadingBay);
                if (!QTest::qWaitFor(
                        [&] {
                            return restored->channel() && restored->channel()->channelNo() == kLoadingBay &&
                                   restored->isPlaying();
                        },
                        60000))
                    return QStringLiteral("the pane of \"Loading bay\" was not restored");
                const QString wrong = playsMainStreamForTheSubStream(restored, asked);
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
