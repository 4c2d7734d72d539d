// Each channel right of the account dialog alone, as the user who holds it meets the roads that use
// a channel right: the administrator records a clip and saves pictures of a recorder's first channel,
// then users are made who hold one channel right alone on it, and each, after a switch through the
// title bar and at the next start, takes every road. A road of his right works; every other road
// refuses with a warning that says why.
#include "channel_rights_roads.h"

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

                // Every second user is given his right by Modify User.
                guard.step(QStringLiteral("the users made on the account page"));
                for (int i = 0; i < allRights().size(); ++i) {
                    const QList<int> rights = allRights().at(i);
                    const QString made = switchuser::addUserWithChannelRights(
                        window, userOf(rights), kPassword, {qint64(first->m_nId)}, rights, false, false,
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
                }
            });
        QVERIFY2(!run.stuck, qPrintable(run.stuckAt));
        QCOMPARE(run.result, 0);
        QVERIFY2(run.failure.isEmpty(), qPrintable(run.failure));
        for (const QString &line : qAsConst(met))
            qInfo("met: %s", qPrintable(line));
        QCOMPARE(met, expectedFor(pageRoads(), allRights(), channelName));
    }

    // The users of the test before whose right a road uses, and one whose right none uses, each
    // logging in at a start of his own.
    void eachRightAloneAfterARestart()
    {
        QStringList met;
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
    }
};

KX_TEST(TstChannelRightsRoad)
#include "tst_channel_rights_road.moc"
