// The account dialogs as the administrator uses them on the Account Management page of the running
// client: each channel right alone on a recorder's channel and each function right alone, given by
// Add User and by Modify User (after an Add User that gave nothing), is what the database holds,
// what the rights checks answer for the user after a switch to him through the title bar and at a
// start of his own, and what Modify User shows of him again, whose OK then changes nothing. A user
// given a function right alone also takes the roads of his right at both: his home tiles, the page
// of his right opened from its tile with a change on it stored, and a change of another function
// right refused.
#include "function_rights_roads.h"
#include "switch_user_steps.h"

#include "users/kx_cur_user_right.h"
#include "users/rights_guard.h"

void kx_shell_page_register_9();

namespace accountrightsroad {

using namespace accountdialog;

const QString kPassword = QStringLiteral("Right-Pw1");

// One user of the road: the right he is given alone, and by which dialog.
struct Given {
    QString user;
    bool add;
    int channelRight;  // -1: none
    QString feature;   // empty: none
};

// Each channel right alone and each function right alone, by Add User and by Modify User; the names
// in letters and digits, as the dialogs take them.
QList<Given> everyGiven()
{
    QList<Given> all;
    for (bool add : {true, false}) {
        const QString by = add ? QStringLiteral("add") : QStringLiteral("mod");
        for (int r = 0; r < KXChannelRight::Count; ++r)
            all << Given{by + QStringLiteral("right%1").arg(r), add, r, QString()};
        for (const auto &box : kFeatureBoxes)
            all << Given{by + box.first, add, -1, box.first};
    }
    return all;
}

// The recorder's first two channels: Add User gives its right on the first, Modify User on the
// second.
QList<kxChannelData *> lobbyChannels()
{
    const QList<kxChannelData *> channels = roadtest::channelsOf(switchuser::kLobby);
    return channels.mid(0, 2);
}

// What the user must hold, as the database keeps it (record plans go with device management).
Held wanted(const Given &given, bool stored)
{
    Held want;
    const QList<kxChannelData *> channels = lobbyChannels();
    if (given.channelRight >= 0 && channels.size() == 2)
        want.channels.insert({qint64(channels.at(given.add ? 0 : 1)->m_nId), given.channelRight});
    if (!given.feature.isEmpty())
        want.features << given.feature;
    if (stored && given.feature == QLatin1String("device"))
        want.features << QStringLiteral("plans");
    return want;
}

// What the checks the pages call answer for the logged-in user on the two channels.
Held checked()
{
    QList<RightsChannel> channels;
    for (kxChannelData *channel : lobbyChannels())
        channels << rightsChannelOf(channel);
    return heldOn(channels);
}

bool lobbyReady()
{
    return roadtest::deviceOnline(switchuser::kLobby) && lobbyChannels().size() == 2;
}

void registerPages()
{
    kx_shell_page_register_9();
    functionroads::registerPages();
}

// The roads of a function right's user, and for the live right's the image settings he may not
// change; `run` names what he makes in this run.
QStringList functionRoads(MainWindow *window, const Given &given, const QString &database, const QString &run)
{
    // The live right alone reaches the image settings of the pane's menu: refused there.
    if (given.channelRight == KXChannelRight::LiveView)
        if (const QString refused = functionroads::imageChangeRefused(
                window, database, lobbyChannels().value(given.add ? 0 : 1), QStringLiteral("nvr-lobby"));
            !refused.isEmpty())
            return {given.user + QStringLiteral(": image settings: ") + refused};
    if (given.feature.isEmpty())
        return {};
    // Both recorders logged in first: what their logins store is not taken for a refused change's.
    if (!functionroads::faceRecorderReady())
        return {given.user + QStringLiteral(": the AI recorder did not come on line")};
    return functionroads::functionRightRoads(window, given.user, given.feature, database,
                                             lobbyChannels().value(0), given.user + run);
}

}  // namespace accountrightsroad

using namespace accountrightsroad;
using namespace roadtest;

class TstAccountRightsRoad : public RoadTest {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        RoadTest::initTestCase();
        // The device user changes the AI recorder's settings on its web page.
        kxtest::useSoftwareWebEngine();
    }

    // An administrator's start for the channel rights' users and one for the function rights' users
    // (each well inside the time a test function may take): the users made with the dialogs and read
    // back; then a switch through the title bar to each, whose checks answer what he was given; then,
    // back as the administrator, Modify User of each shows what he was given and its OK changes
    // nothing. A function right's user takes the roads of his right after his switch (the AI
    // recorder, whose face library the face right changes, added after the users were made).
    void channelRightsGivenAndSwitchedTo() { givenAndSwitchedTo(true); }
    void functionRightsGivenAndSwitchedTo() { givenAndSwitchedTo(false); }

    // Each user logging in at a start of his own: the checks answer what he was given, and a function
    // right's user takes the roads of his right. A quarter of
    // the users to a test function, so that each stays well inside the time a test function may take.
    void firstQuarterAtAStart_data() { userRows(0); }
    void firstQuarterAtAStart() { checkedAtAStart(); }
    void secondQuarterAtAStart_data() { userRows(1); }
    void secondQuarterAtAStart() { checkedAtAStart(); }
    void thirdQuarterAtAStart_data() { userRows(2); }
    void thirdQuarterAtAStart() { checkedAtAStart(); }
    void lastQuarterAtAStart_data() { userRows(3); }
    void lastQuarterAtAStart() { checkedAtAStart(); }

private:
    // The users of the channel rights, or of the function rights.
    static QList<Given> givenOf(bool channelRights)
    {
        QList<Given> some;
        for (const Given &given : everyGiven())
            if ((given.channelRight >= 0) == channelRights)
                some << given;
        return some;
    }

    void givenAndSwitchedTo(bool channelRights)
    {
        const QList<Given> users = givenOf(channelRights);
        QVERIFY(prepareProcess(m_paths, true));
        QStringList failures;
        // The first start answers the first-run wizard and adds the recorder; the next logs in as the
        // administrator and finds it stored.
        if (channelRights)
            answerWizardAndLogin();
        else
            userstest::whenModal<Widget_UserLogin>(
                [](Widget_UserLogin *login) { loginWith(login, QStringLiteral("admin"), kAdminPassword); });
        RunGuard guard(kRunBoundMs * 3);
        guard.step(QStringLiteral("start: login and main window"));
        const auto road = [&](MainWindow *window) -> QString {
            // The first start adds the recorder; the next finds it stored.
            if (!deviceNamed(switchuser::kLobby)) {
                guard.step(QStringLiteral("adding the recorder"));
                const QString added = switchuser::addLobbyOnline(window);
                if (!added.isEmpty())
                    return added;
            }
            guard.step(QStringLiteral("the users made on the account page"));
            if (!QTest::qWaitFor(&lobbyReady, 30000))
                return QStringLiteral("the recorder did not come on line");
            auto *page = openFromHome<Widget_Account_Table>(window, 9);
            if (!page)
                return QStringLiteral("the account page did not open");
            for (const Given &given : users) {
                Held want = wanted(given, false);
                const QString made = makeUser(*page, given.user, kPassword, want, !given.add);
                if (!made.isEmpty())
                    failures << made;
            }

            if (!channelRights && !deviceNamed(functionroads::kFaceRecorder)) {
                guard.step(QStringLiteral("adding the AI recorder"));
                if (!addDeviceFromHome(window, functionroads::kFaceRecorder, QStringLiteral("192.168.1.80")))
                    return QStringLiteral("the device management page did not open for the AI recorder");
                if (!functionroads::faceRecorderReady())
                    return QStringLiteral("the AI recorder did not come on line");
            }

            for (const Given &given : users) {
                guard.step(QStringLiteral("switching to ") + given.user);
                (void)switchuser::switchThroughTitleBar(window, given.user, kPassword);
                const KXUser *user = Model_ServiceLocator::currentUser();
                if (!user || user->Name != given.user) {
                    failures << given.user + QStringLiteral(": not switched to");
                    continue;
                }
                const QString held = describe(checked());
                if (held != describe(wanted(given, true)))
                    failures << given.user + QStringLiteral(" after a switch holds ") + held;
                guard.step(given.user + QStringLiteral(": the roads of his right after the switch"));
                failures << functionRoads(window, given, m_paths.userDatabase, QStringLiteral("switch"));
            }

            guard.step(QStringLiteral("Modify User of each, as the administrator"));
            (void)switchuser::switchThroughTitleBar(window, QStringLiteral("admin"), kAdminPassword);
            page = openFromHome<Widget_Account_Table>(window, 9);
            if (!page)
                return QStringLiteral("the account page did not open again");
            for (const Given &given : users) {
                Held seen;
                bool saved = false;
                if (!modifyUser(*page, given.user,
                                [&](Widget_Account_Add *w) {
                                    seen = shown(w);
                                    saved = pressOk(w);
                                }) ||
                    !saved) {
                    failures << given.user + QStringLiteral(": Modify User did not save");
                    continue;
                }
                if (describe(seen) != describe(wanted(given, false)))
                    failures << given.user + QStringLiteral(" is shown as ") + describe(seen);
                const QString held = describe(stored(given.user));
                if (held != describe(wanted(given, true)))
                    failures << given.user + QStringLiteral(" after an OK is stored as ") + held;
            }
            return QString();
        };
        QString failure;
        whenReady(mainWindowReady, [&] {
            MainWindow *window = MainWindow::firstMainWindow();
            failure = road(window);
            guard.step(QStringLiteral("quitting"));
            quitThroughTitleBar(window);
        });
        const int result = runSessionWith(&registerPages);
        QVERIFY2(!guard.fired(), qPrintable(guard.report()));
        QCOMPARE(result, 0);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
    }

    static void userRows(int quarter)
    {
        QTest::addColumn<int>("index");
        const QList<Given> all = everyGiven();
        const int size = (all.size() + 3) / 4;
        for (int i = quarter * size; i < (quarter + 1) * size && i < all.size(); ++i)
            QTest::newRow(qPrintable(all.at(i).user)) << i;
    }

    void checkedAtAStart()
    {
        QFETCH(int, index);
        const Given given = everyGiven().at(index);
        QVERIFY(prepareProcess(m_paths, true));
        userstest::whenModal<Widget_UserLogin>(
            [given](Widget_UserLogin *login) { loginWith(login, given.user, kPassword); });
        QString held = QStringLiteral("the main window did not come");
        QString want;
        QStringList failures;
        RunGuard guard(given.feature.isEmpty() ? kRunBoundMs : kRunBoundMs * 2);
        whenReady(mainWindowReady, [&] {
            MainWindow *window = MainWindow::firstMainWindow();
            guard.step(given.user + QStringLiteral(": the recorder online"));
            const KXUser *user = Model_ServiceLocator::currentUser();
            if (!user || user->Name != given.user) {
                held = QStringLiteral("logged in as ") + (user ? user->Name : QStringLiteral("nobody"));
            } else if (!QTest::qWaitFor(&lobbyReady, 30000)) {
                held = QStringLiteral("the recorder did not come on line");
            } else {
                held = describe(checked());
                want = describe(wanted(given, true));
                guard.step(given.user + QStringLiteral(": the roads of his right"));
                failures = functionRoads(window, given, m_paths.userDatabase, QStringLiteral("start"));
            }
            guard.step(QStringLiteral("quitting"));
            quitThroughTitleBar(window);
        });
        const int result = runSessionWith(&registerPages);
        QVERIFY2(!guard.fired(), qPrintable(guard.report()));
        QCOMPARE(result, 0);
        QCOMPARE(held, want);
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
    }
};

KX_TEST(TstAccountRightsRoad)
#include "tst_account_rights_road.moc"
