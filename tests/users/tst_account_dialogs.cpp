// The account dialogs as the administrator uses them on the Account Management page: what a user
// is given there is what is stored, what the rights checks answer for him (after a switch to him
// and after a restart), and what Modify User shows of him again.
#include "account_dialog_steps.h"
#include "app_context_fixture.h"
#include "users_fixture.h"

#include "app/language_text_table.h"
#include "database/kx_data_base.h"
#include "users/kx_channel_right.h"
#include "users/rights_guard.h"
#include "users/widget_account_add.h"
#include "users/widget_account_table.h"

#include <QCheckBox>
#include <QListWidget>
#include <QSet>
#include <QTreeWidget>

namespace accountrightsroad {

using namespace accountdialog;

constexpr qint64 kLobby = 11;
constexpr qint64 kDoor = 12;
const QString kBob = QStringLiteral("bob");
const QString kBobPassword = QStringLiteral("Bob-Pw123");

// One device's channels; the door channel can come later, as a channel added to a device does.
class Channels : public RightsChannelSource {
public:
    QList<RightsChannel> channels() const override
    {
        QList<RightsChannel> out{{kLobby, 1, 0, QStringLiteral("Lobby"), QStringLiteral("NVR")}};
        if (withDoor)
            out.append({kDoor, 1, 1, QStringLiteral("Door"), QStringLiteral("NVR")});
        return out;
    }
    // A device whose own account allows everything: only the client's rights decide.
    bool deviceOf(const RightsChannel &, RightsDevice *device) const override
    {
        device->kind = DeviceKind::Hikvision;
        return true;
    }
    bool withDoor = true;
};

// What the checks the pages call answer for the logged-in user.
Held checked(const RightsChannelSource &source)
{
    Held held;
    const KXCurUserRight *rights = KXCurUserRight::current();
    if (!rights)
        return held;
    using Check = bool (KXCurUserRight::*)(const RightsChannel &) const;
    const Check checks[KXChannelRight::Count] = {
        &KXCurUserRight::canLiveView,          &KXCurUserRight::canControlPtz,
        &KXCurUserRight::hasCaptureRight,      &KXCurUserRight::hasRecordRight,
        &KXCurUserRight::canPlayback,          &KXCurUserRight::canDownloadRecord,
        &KXCurUserRight::hasRemoteRecordRight, &KXCurUserRight::hasLocalPlaybackRight};
    for (const RightsChannel &c : source.channels()) {
        for (int i = 0; i < KXChannelRight::Count; ++i) {
            if ((rights->*checks[i])(c))
                held.channels.insert({c.id, i});
        }
    }
    using F = userrights::Feature;
    const QList<QPair<QString, F>> features{
        {"log", F::Log},        {"face", F::Face},       {"alarm", F::AlarmConfig}, {"emap", F::Emap},
        {"device", F::Devices}, {"vehicle", F::Vehicle}, {"plans", F::RecordPlans}};
    userrights::setSessionActive(true);
    for (const auto &f : features) {
        if (userrights::holds(f.second))
            held.features << f.first;
    }
    userrights::setSessionActive(false);
    return held;
}

struct Page {
    Page() : page(kxtest::appContext(), *kxAccountTableModel::instance())
    {
        page.resize(697, 444);
        page.show();
        exposed = QTest::qWaitForWindowExposed(&page);
    }
    Widget_Account_Table page;
    bool exposed = false;
};

}  // namespace accountrightsroad

class TstAccountDialogs : public QObject {
    Q_OBJECT
    std::unique_ptr<userstest::Database> m_db;
    accountrightsroad::Channels m_channels;

    bool loginAs(const QString &name, const QString &password, bool switchUser)
    {
        return kxAccountTableModel::instance()->login(name, password, false, false, switchUser) ==
               kxAccountTableModel::LoginResult::Ok;
    }

    // As a new start finds it: nobody logged in, a new connection to the same file, the accounts
    // read again.
    void restart()
    {
        KXCurUserRight::setCurrentUser(nullptr);
        m_db->wrap->quitThread();
        m_db->wrap.reset(new DataBaseWrap(m_db->path, 3600 * 1000));
        DataBaseWrap::setInstance(m_db->wrap.get());
        kxAccountTableModel::instance()->loadUsers();
    }

    // Bob was made with Add User and its defaults while the device had the lobby channel only; the
    // door channel came later and, as every new channel, gave its rights to the administrators.
    void makeBobBeforeTheDoor()
    {
        m_channels.withDoor = false;
        {
            accountrightsroad::Page p;
            QVERIFY(p.exposed);
            QVERIFY(accountrightsroad::addUser(p.page, accountrightsroad::kBob,
                                               accountrightsroad::kBobPassword, [](Widget_Account_Add *) {}));
        }
        m_channels.withDoor = true;
        QList<qint64> admins;
        KXUserTable users;
        std::unique_ptr<KXUser> admin(users.adminUser());
        QVERIFY(admin);
        admins << admin->ID;
        m_db->wrap->sendCallback([admins](QSqlQuery *, bool) {
            kxDataBase db;
            KXChannelRightTable::addFullRightsForChannels(admins, {accountrightsroad::kDoor}, &db);
        });
        const accountrightsroad::Held bob = accountrightsroad::stored(accountrightsroad::kBob);
        QCOMPARE(bob.channels.size(), int(KXChannelRight::Count));
        for (const auto &p : bob.channels)
            QCOMPARE(p.first, accountrightsroad::kLobby);
    }

private slots:
    void init()
    {
        m_db.reset(new userstest::Database);
        m_channels.withDoor = true;
        RightsChannelSource::install(&m_channels);
        m_db->addUser(QStringLiteral("admin"), QStringLiteral("Admin-Pw1"), 0);
        QVERIFY(loginAs(QStringLiteral("admin"), QStringLiteral("Admin-Pw1"), false));
    }
    void cleanup()
    {
        userrights::setSessionActive(false);
        RightsChannelSource::install(nullptr);
        m_db.reset();
    }

    // Each channel right alone and each feature right alone, given by Add User (on the lobby) and
    // by Modify User (on the door, which bob had no row for): stored, checked as the user after a
    // switch and after a restart, and shown again by Modify User, whose OK then changes nothing.
    void eachRightAloneByBothDialogs_data()
    {
        QTest::addColumn<bool>("add");
        QTest::addColumn<int>("channelRight");
        QTest::addColumn<QString>("feature");
        for (bool add : {true, false}) {
            const char *road = add ? "Add User" : "Modify User";
            for (int r = 0; r < KXChannelRight::Count; ++r)
                QTest::addRow("%s: %s alone", road, accountrightsroad::kRightNames[r])
                    << add << r << QString();
            for (const auto &box : accountrightsroad::kFeatureBoxes)
                QTest::addRow("%s: %s alone", road, qPrintable(box.first)) << add << -1 << box.first;
        }
    }
    void eachRightAloneByBothDialogs()
    {
        using namespace accountrightsroad;
        QFETCH(bool, add);
        QFETCH(int, channelRight);
        QFETCH(QString, feature);
        const QString name = add ? QStringLiteral("carol") : kBob;
        const QString password = add ? QStringLiteral("Carol-Pw1") : kBobPassword;
        Held want;
        if (channelRight >= 0)
            want.channels.insert({add ? kLobby : kDoor, channelRight});
        if (!feature.isEmpty())
            want.features << feature;
        // Record plans have no box: they go with device management.
        if (feature == QLatin1String("device"))
            want.features << QStringLiteral("plans");
        Held visible = want;
        visible.features.removeAll(QStringLiteral("plans"));
        const auto give = [&want](Widget_Account_Add *w) {
            tickChannelRights(w, want.channels);
            tickFeatures(w, want.features);
        };

        if (!add)
            makeBobBeforeTheDoor();
        {
            Page p;
            QVERIFY(p.exposed);
            if (add) {
                QVERIFY(addUser(p.page, name, password, give));
            } else {
                bool saved = false;
                QVERIFY(modifyUser(p.page, name, [&](Widget_Account_Add *w) {
                    give(w);
                    saved = pressOk(w);
                }));
                QVERIFY(saved);
            }
        }
        QCOMPARE(describe(stored(name)), describe(want));

        QVERIFY(loginAs(name, password, true));
        QCOMPARE(describe(checked(m_channels)), describe(want));

        restart();
        QVERIFY(loginAs(name, password, false));
        QCOMPARE(describe(checked(m_channels)), describe(want));

        QVERIFY(loginAs(QStringLiteral("admin"), QStringLiteral("Admin-Pw1"), true));
        Page p;
        QVERIFY(p.exposed);
        Held seen;
        bool saved = false;
        QVERIFY(modifyUser(p.page, name, [&](Widget_Account_Add *w) {
            seen = shown(w);
            saved = pressOk(w);
        }));
        QVERIFY(saved);
        QCOMPARE(describe(seen), describe(visible));
        QCOMPARE(describe(stored(name)), describe(want));
    }

    // A channel added after the user was made is unticked under every right in Modify User, and an
    // OK that only changes his password gives him nothing on it.
    void passwordChangeGivesNoRightOnANewChannel()
    {
        using namespace accountrightsroad;
        makeBobBeforeTheDoor();
        const Held before = stored(kBob);
        Page p;
        QVERIFY(p.exposed);
        Held seen;
        bool saved = false;
        QVERIFY(modifyUser(p.page, kBob, [&](Widget_Account_Add *w) {
            seen = shown(w);
            userstest::typeInto(userstest::formChild<QLineEdit>(w, QStringLiteral("m_pEdtNewPwd")),
                                QStringLiteral("Bob-New-Pw9"));
            userstest::typeInto(userstest::formChild<QLineEdit>(w, QStringLiteral("m_pEdtConfirm")),
                                QStringLiteral("Bob-New-Pw9"));
            saved = pressOk(w);
        }));
        QVERIFY(saved);
        for (const auto &pair : seen.channels)
            QCOMPARE(pair.first, kLobby);
        QCOMPARE(seen.channels.size(), int(KXChannelRight::Count));
        QCOMPARE(describe(stored(kBob)), describe(before));
        QVERIFY(loginAs(kBob, QStringLiteral("Bob-New-Pw9"), true));
        const Held bob = checked(m_channels);
        for (const auto &pair : bob.channels)
            QCOMPARE(pair.first, kLobby);
    }

    // Select All and the six boxes: what they show is what the user holds, the record-plan right
    // (no box) with device management.
    void selectAllShowsWhatIsStored_data()
    {
        QTest::addColumn<QStringList>("byHand");
        QTest::addColumn<int>("selectAll");
        QTest::addColumn<QStringList>("held");
        const QStringList six{"log", "face", "alarm", "emap", "device", "vehicle"};
        QTest::newRow("all six by hand") << six << int(Qt::Checked) << (QStringList(six) << "plans");
        QTest::newRow("device by hand")
            << QStringList{"device"} << int(Qt::PartiallyChecked) << QStringList{"device", "plans"};
        QTest::newRow("five without device")
            << QStringList{"log", "face", "alarm", "emap", "vehicle"} << int(Qt::PartiallyChecked)
            << QStringList{"log", "face", "alarm", "emap", "vehicle"};
        QTest::newRow("none") << QStringList() << int(Qt::Unchecked) << QStringList();
    }
    void selectAllShowsWhatIsStored()
    {
        using namespace accountrightsroad;
        QFETCH(QStringList, byHand);
        QFETCH(int, selectAll);
        QFETCH(QStringList, held);
        int shownState = -1;
        {
            Page p;
            QVERIFY(p.exposed);
            QVERIFY(addUser(p.page, QStringLiteral("dave"), QStringLiteral("Dave-Pw12"),
                            [&](Widget_Account_Add *w) {
                                auto *all = userstest::formChild<QCheckBox>(w, QStringLiteral("m_pChkAll"));
                                QCOMPARE(all->checkState(), Qt::Checked);
                                // Select All clears every box; then the person ticks his choice one by one.
                                userstest::click(all);
                                for (const auto &box : kFeatureBoxes)
                                    QVERIFY(!userstest::formChild<QCheckBox>(w, box.second)->isChecked());
                                QCOMPARE(all->checkState(), Qt::Unchecked);
                                tickFeatures(w, byHand);
                                shownState = all->checkState();
                            }));
        }
        QCOMPARE(shownState, selectAll);
        Held want;
        want.features = held;
        QCOMPARE(describe(stored(QStringLiteral("dave"))).section(QLatin1Char('|'), 1),
                 describe(want).section(QLatin1Char('|'), 1));
        QVERIFY(loginAs(QStringLiteral("dave"), QStringLiteral("Dave-Pw12"), true));
        QCOMPARE(describe(checked(m_channels)).section(QLatin1Char('|'), 1),
                 describe(want).section(QLatin1Char('|'), 1));
    }

    // A partly ticked Select All ticks every box when pressed; a fully ticked one clears them.
    void selectAllTicksAllFromPartial()
    {
        using namespace accountrightsroad;
        Page p;
        QVERIFY(p.exposed);
        QStringList afterPress;
        QVERIFY(
            addUser(p.page, QStringLiteral("erin"), QStringLiteral("Erin-Pw12"), [&](Widget_Account_Add *w) {
                auto *all = userstest::formChild<QCheckBox>(w, QStringLiteral("m_pChkAll"));
                userstest::click(userstest::formChild<QCheckBox>(w, QStringLiteral("m_pChkLogOP")));
                QCOMPARE(all->checkState(), Qt::PartiallyChecked);
                userstest::click(all);
                QCOMPARE(all->checkState(), Qt::Checked);
                afterPress = shown(w).features;
            }));
        QCOMPARE(afterPress.size(), kFeatureBoxes.size());
        QVERIFY(stored(QStringLiteral("erin")).features.contains(QStringLiteral("plans")));
    }
};

KX_TEST(TstAccountDialogs)
#include "tst_account_dialogs.moc"
