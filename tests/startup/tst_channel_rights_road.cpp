// Each channel right of the account dialog alone, as the user who holds it meets the roads that use
// a channel right: the administrator records a clip and saves pictures of a recorder's first channel,
// then users are made who hold one channel right alone on it, and each, after a switch through the
// title bar and at the next start, takes every road. A road of his right works; every other road
// refuses with a warning that says why. The live view user also talks: to the recorder, whose
// device account holds the audio right, and not to a camera added with an account without it.
#include "channel_rights_roads.h"
#include "talk_rights_steps.h"

void kx_shell_page_register_1();
void kx_shell_page_register_2();
void kx_shell_page_register_4();
void kx_shell_page_register_9();

namespace channelrightsroad {

using namespace channelrightsroads;
using linkageroad::channelOf;

// Each channel right alone.
QList<QList<int>> allRights()
{
    QList<QList<int>> users;
    for (int right = 0; right < KXChannelRight::Count; ++right)
        users << QList<int>{right};
    return users;
}

const QList<QList<int>> kRestartRights{{KXChannelRight::LiveView},
                                       {KXChannelRight::Capture},
                                       {KXChannelRight::Playback},
                                       {KXChannelRight::LocalPlayBack},
                                       {KXChannelRight::PTZControl}};

void registerPages()
{
    kx_shell_page_register_9();
    kx_shell_page_register_4();
    kx_shell_page_register_1();
    kx_shell_page_register_2();
}

}  // namespace channelrightsroad

using namespace channelrightsroad;
using namespace roadtest;

class TstChannelRightsRoad : public roadtest::RoadTest {
    Q_OBJECT

private slots:
    void eachRightAloneAfterASwitch()
    {
        QVERIFY(prepareProcess(m_paths, true));
        QStringList met;
        QStringList talked;
        QString channelName;
        const roadtest::RoadRun run = switchuser::runWithLobby(
            kRunBoundMs * 4, &registerPages, [&](MainWindow *window, roadtest::RunGuard &guard) {
                kxChannelData *first = channelOf(switchuser::kLobby, 0);
                QVERIFY(first);
                channelName = first->name();

                guard.step(QStringLiteral("pictures and a clip of the first channel"));
                KXPreview *live = showLivePage(window);
                QVERIFY(live && openFirstChannel(live, switchuser::kLobby));
                PreviewVideo *pane = paneAt(live, 0);
                QVERIFY(QTest::qWaitFor([&] { return pane && pane->isFirstFrameShown(); }, 30000));
                pane->capturePicture();
                QVERIFY(!recordFromPane(pane, 3000).isEmpty());

                // The camera the live view user watches but may not talk to.
                guard.step(QStringLiteral("the gate camera added with its viewer account"));
                const QString gateAdded = talkrights::addGateWithoutTalk(window);
                QVERIFY2(gateAdded.isEmpty(), qPrintable(gateAdded));
                const qint64 gate = qint64(channelOf(talkrights::kGate, 0)->m_nId);
                kxChannelData *withSound = channelOf(switchuser::kLobby, talkrights::kParking);
                QVERIFY(withSound);
                const qint64 parking = qint64(withSound->m_nId);

                // Every second user is given his right by Modify User.
                guard.step(QStringLiteral("the users made on the account page"));
                for (int i = 0; i < allRights().size(); ++i) {
                    const QList<int> rights = allRights().at(i);
                    QList<qint64> channels{qint64(first->m_nId)};
                    if (rights == QList<int>{KXChannelRight::LiveView})
                        channels << parking << gate;
                    const QString made = switchuser::addUserWithChannelRights(
                        window, userOf(rights), kPassword, channels, rights, false, false,
                        i % 2 ? switchuser::GivenBy::ModifyUser : switchuser::GivenBy::AddUser);
                    QVERIFY2(made.isEmpty(), qPrintable(made));
                }
                // The administrator takes every road.
                for (const QString &line : takeRoads(pageRoads(), window, {}, first, guard))
                    if (!line.endsWith(QLatin1String(": works")))
                        met << line;

                for (const QList<int> &rights : allRights()) {
                    guard.step(QStringLiteral("switching to ") + userOf(rights));
                    (void)switchuser::switchThroughTitleBar(window, userOf(rights), kPassword);
                    QCOMPARE(Model_ServiceLocator::currentUser()->Name, userOf(rights));
                    met << takeRoads(pageRoads(), window, rights, first, guard);
                    if (rights == QList<int>{KXChannelRight::LiveView}) {
                        guard.step(userOf(rights) + QStringLiteral(": talk"));
                        talked << talkrights::talkRoads(window, userOf(rights));
                    }
                }
            });
        QVERIFY2(!run.stuck, qPrintable(run.stuckAt));
        QCOMPARE(run.result, 0);
        QVERIFY2(run.failure.isEmpty(), qPrintable(run.failure));
        for (const QString &line : qAsConst(met))
            qInfo("met: %s", qPrintable(line));
        QCOMPARE(met, expectedFor(pageRoads(), allRights(), channelName));
        QVERIFY2(talked.isEmpty(), qPrintable(talked.join(QLatin1Char('\n'))));
    }

    // The users of the test before whose right a road uses, and one whose right none uses, each
    // logging in at a start of his own.
    void eachRightAloneAfterARestart()
    {
        QStringList met;
        QStringList talked;
        QString channelName;
        for (const QList<int> &rights : kRestartRights) {
            QVERIFY(prepareProcess(m_paths, true));
            const QString user = userOf(rights);
            userstest::whenModal<Widget_UserLogin>(
                [user](Widget_UserLogin *login) { loginWith(login, user, kPassword); });
            RunGuard guard(kRunBoundMs);
            whenReady(mainWindowReady, [&] {
                MainWindow *window = MainWindow::firstMainWindow();
                guard.step(user + QStringLiteral(": the recorder online"));
                kxChannelData *first = nullptr;
                if (QTest::qWaitFor(
                        [&] {
                            return deviceOnline(switchuser::kLobby) &&
                                   (first = channelOf(switchuser::kLobby, 0)) != nullptr;
                        },
                        30000) &&
                    Model_ServiceLocator::currentUser()->Name == user) {
                    channelName = first->name();
                    met << takeRoads(pageRoads(), window, rights, first, guard);
                    if (rights == QList<int>{KXChannelRight::LiveView}) {
                        guard.step(user + QStringLiteral(": talk"));
                        talked << (QTest::qWaitFor([] { return deviceOnline(talkrights::kGate); }, 30000)
                                       ? talkrights::talkRoads(window, user)
                                       : QStringList{user + QStringLiteral(": the gate camera not on line")});
                    }
                } else {
                    met << user + QStringLiteral(": not logged in with the recorder online");
                }
                guard.step(QStringLiteral("quitting"));
                quitThroughTitleBar(window);
            });
            const int result = runSessionWith(&registerPages);
            QVERIFY2(!guard.fired(), qPrintable(guard.report()));
            QCOMPARE(result, 0);
        }
        for (const QString &line : qAsConst(met))
            qInfo("met: %s", qPrintable(line));
        QCOMPARE(met, expectedFor(pageRoads(), kRestartRights, channelName));
        QVERIFY2(talked.isEmpty(), qPrintable(talked.join(QLatin1Char('\n'))));
    }
};

KX_TEST(TstChannelRightsRoad)
#include "tst_channel_rights_road.moc"
