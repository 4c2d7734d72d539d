// The live page's face-alarm strip shows the cards of the channels the logged-in user may watch: the
// administrator adds the AI recorder, sets its face alarms on two channels and sees a card of its
// first channel in the strip; he switches through the title bar to a viewer who may watch only the
// second channel, and the strip drops the administrator's card; of the faces the recorder then
// reports on both channels, the viewer gets the second channel's card alone.
#include "face_strip_steps.h"
#include "switch_user_steps.h"

#include "face/strip/preview_face_list_item.h"

void kx_shell_page_register_5();
void kx_shell_page_register_7();

namespace faceswitchroad {

using namespace facestrip;

const QString kSwitchFaceRecorder = QStringLiteral("Reception AI");
const QString kSwitchFaceRecorderId = QStringLiteral("nvr-ai");

// The strip opened beside the live grid; its list, or null.
PreViewFaceList *openStrip(MainWindow *window)
{
    KXPreview *page = roadtest::showLivePage(window);
    QToolButton *button = page ? faceButton(page) : nullptr;
    if (!button || !QTest::qWaitFor([button] { return button->isVisible(); }, 10000))
        return nullptr;
    KXFaceAlarmReport *strip = page->grid()->faceStrip();
    if (!strip->isVisible())
        userstest::click(button);
    return QTest::qWaitFor([strip] { return strip->isVisible(); }, 5000) ? strip->faceList() : nullptr;
}

// The channel numbers of the strip's cards, top first.
QList<int> cardChannels(PreViewFaceList *list)
{
    QList<int> channels;
    for (int row = 0; row < list->count(); ++row) {
        auto *card = qobject_cast<PreViewFaceListItem *>(list->itemWidget(list->item(row)));
        channels << (card ? card->alarmJson().value(QStringLiteral("Chn")).toInt(-1) : -1);
    }
    return channels;
}

QString channelsText(const QList<int> &channels)
{
    QStringList parts;
    for (int c : channels)
        parts << QString::number(c);
    return parts.isEmpty() ? QStringLiteral("none") : parts.join(QLatin1Char(' '));
}

}  // namespace faceswitchroad

using namespace faceswitchroad;
using namespace roadtest;

class TstFaceStripSwitchRoad : public RoadTest {
    Q_OBJECT

private slots:
    void theStripShowsTheCardsOfWatchableChannels()
    {
        QVERIFY(prepareProcess(m_paths, true));
        QStringList met;
        const RoadRun run = runRoad(
            kRunBoundMs * 2,
            [&](MainWindow *window, RunGuard &guard) {
                guard.step(QStringLiteral("adding the AI recorder"));
                QString failure =
                    addFaceRecorder(window, kSwitchFaceRecorder, QStringLiteral("192.168.1.80"));
                if (!failure.isEmpty())
                    return failure;
                guard.step(QStringLiteral("face alarms for two channels"));
                if (!saveFaceAlarmsOfTwoChannels(window, kSwitchFaceRecorder, kSwitchFaceRecorderId))
                    return QStringLiteral("the face alarms could not be saved");
                const QList<kxChannelData *> channels = channelsOf(kSwitchFaceRecorder);
                if (channels.size() < 2 ||
                    !switchuser::addLiveOnlyViewer({qint64(channels.at(1)->m_nId)}, false, true))
                    return QStringLiteral("the viewer could not be made");

                guard.step(QStringLiteral("the administrator's card"));
                PreViewFaceList *list = openStrip(window);
                if (!list)
                    return QStringLiteral("no face-alarm strip");
                kxsim::WorldControl &world = kxsim::WorldControl::instance();
                world.raiseFaceMatch(kSwitchFaceRecorderId, 0, -1);
                (void)QTest::qWaitFor([list] { return list->count() > 0; }, 30000);
                met << QStringLiteral("administrator: cards of the channels: %1")
                           .arg(channelsText(cardChannels(list)));

                guard.step(QStringLiteral("switching to the viewer"));
                (void)switchuser::switchThroughTitleBar(window, switchuser::kViewer,
                                                        switchuser::kViewerPassword);
                if (Model_ServiceLocator::currentUser()->Name != switchuser::kViewer)
                    return QStringLiteral("the viewer did not log in");
                list = openStrip(window);
                if (!list)
                    return QStringLiteral("no face-alarm strip for the viewer");
                met << QStringLiteral("switch: cards of the channels: %1")
                           .arg(channelsText(cardChannels(list)));

                guard.step(QStringLiteral("faces on both channels for the viewer"));
                world.raiseFaceMatch(kSwitchFaceRecorderId, 0, -1);
                world.raiseFaceMatch(kSwitchFaceRecorderId, 1, -1);
                (void)QTest::qWaitFor([list] { return cardChannels(list).contains(1); }, 30000);
                // The first channel's face came before the second's: had it been shown, it would be here.
                met << QStringLiteral("viewer: cards of the channels: %1")
                           .arg(channelsText(cardChannels(list)));
                return QString();
            },
            [] {
                kx_shell_page_register_5();
                kx_shell_page_register_7();
            });
        QVERIFY2(!run.stuck, qPrintable(run.stuckAt));
        QCOMPARE(run.result, 0);
        QVERIFY2(run.failure.isEmpty(), qPrintable(run.failure));
        for (const QString &line : qAsConst(met))
            qInfo("met: %s", qPrintable(line));
        const QStringList expected{
            QStringLiteral("administrator: cards of the channels: 0"),
            QStringLiteral("switch: cards of the channels: none"),
            QStringLiteral("viewer: cards of the channels: 1"),
        };
        QCOMPARE(met, expected);
    }
};

KX_TEST(TstFaceStripSwitchRoad)
#include "tst_face_strip_switch_road.moc"
