// The account dialogs as the administrator uses them on the Account Management page, on a channel
// list of their own: a channel added after a user was made, and Select All with the function boxes.
// (The road of every right alone, in the running client, is the startup account rights road.)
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

namespace accountdialogs {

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
    // Outside a session the feature checks answer for nobody.
    userrights::setSessionActive(true);
    const Held held = heldOn(source.channels());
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

}  // namespace accountdialogs

class TstAccountDialogs : public QObject {
    Q_OBJECT
    std::unique_ptr<userstest::Database> m_db;
    accountdialogs::Channels m_channels;

    bool loginAs(const QString &name, const QString &password, bool switchUser)
    {
        return kxAccountTableModel::instance()->login(name, password, false, false, switchUser) ==
               kxAccountTableModel::LoginResult::Ok;
    }

    // Bob was made with Add User and its defaults while the device had the lobby channel only; the
    // door channel came later and, as every new channel, gave its rights to the administrators.
    void makeBobBeforeTheDoor()
    {
        m_channels.withDoor = false;
        {
            accountdialogs::Page p;
            QVERIFY(p.exposed);
            QVERIFY(accountdialogs::addUser(p.page, accountdialogs::kBob, accountdialogs::kBobPassword,
                                            [](Widget_Account_Add *) {}));
        }
        m_channels.withDoor = true;
        QList<qint64> admins;
        KXUserTable users;
        std::unique_ptr<KXUser> admin(users.adminUser());
        QVERIFY(admin);
        admins << admin->ID;
        m_db->wrap->sendCallback([admins](QSqlQuery *, bool) {
            kxDataBase db;
            KXChannelRightTable::addFullRightsForChannels(admins, {accountdialogs::kDoor}, &db);
        });
        const accountdialogs::Held bob = accountdialogs::stored(accountdialogs::kBob);
        QCOMPARE(bob.channels.size(), int(KXChannelRight::Count));
        for (const auto &p : bob.channels)
            QCOMPARE(p.first, accountdialogs::kLobby);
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

    // A channel added after the user was made is unticked under every right in Modify User, and an
    // OK that only changes his password gives him nothing on it.
    void passwordChangeGivesNoRightOnANewChannel()
    {
        using namespace accountdialogs;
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
        using namespace accountdialogs;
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
        using namespace accountdialogs;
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
