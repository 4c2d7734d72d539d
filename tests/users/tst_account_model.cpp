/*
 * Drives the account model through logins, lock-outs, renames, deletions and rights checks, with a
 * new database of one administrator and one ordinary user for each test. A test acts through the
 * shared model instance and mostly reads the records back through a table object of its own, so
 * that a wrong return value and a wrong write both show. The current user, the settings and the
 * base lock time are process-wide: a test sets the actor it needs and puts the base lock time
 * back. Records added past the model need loadUsers() before their rows can be found.
 */
#include "users_fixture.h"
#include "throttle_clock.h"

#include "database/password_cipher.h"
#include "users/kx_channel_right.h"

#include <QFile>
#include <QSignalSpy>

using Result = kxAccountTableModel::LoginResult;
// QtTest data columns need a type known to Qt's meta-type system. The macro specialises a
// template, so it stands at global scope, ahead of the first addColumn or QFETCH.
Q_DECLARE_METATYPE(kxAccountTableModel::LoginResult)

class TstAccountModel : public QObject {
    Q_OBJECT
    std::unique_ptr<userstest::Database> m_db;

    // Makes the stored user of that name the logged-in one, as a login does.
    static void actAs(const QString &name)
    {
        KXUserTable table;
        KXCurUserRight::setCurrentUser(table.userByName(name));
        QCOMPARE(Model_ServiceLocator::currentUser()->Name, name);
    }
    // Walks the rows the model has now and returns the first of that name, or -1 if there is none.
    // A reload or deletion can shift rows, so callers ask right before use.
    static int rowOf(const QString &name)
    {
        kxAccountTableModel *model = kxAccountTableModel::instance();
        for (int i = 0; i < model->rowCount(); ++i) {
            if (model->userAt(i)->Name == name)
                return i;
        }
        return -1;
    }

private slots:
    // QSignalSpy keeps signal arguments as QVariants, so the check state that dataChangeToheader
    // carries has to be registered before a test spies on it.
    void initTestCase() { qRegisterMetaType<Qt::CheckState>(); }
    void init()
    {
        m_db.reset(new userstest::Database);
        // Kind 0 is the super user; bob gets the default kind and is an ordinary one. Later tests
        // take row 0 for admin and row 1 for bob.
        m_db->addUser(QStringLiteral("admin"), QStringLiteral("Admin-Pw1"), 0);
        m_db->addUser(QStringLiteral("bob"), QStringLiteral("Bob-Pw123"));
    }
    // Destroys the old database before init() builds the next. With reset(new ...) alone the new
    // one would be constructed while the old one still existed.
    void cleanup() { m_db.reset(); }

    void login_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<Result>("result");
        QTest::newRow("right") << "admin"
                               << "Admin-Pw1" << Result::Ok;
        QTest::newRow("wrong case") << "admin"
                                    << "admin-pw1" << Result::Failed;
        QTest::newRow("empty password") << "admin"
                                        << "" << Result::Failed;
        // Pasted into an SQL text, this name would close the string and turn the password
        // condition into a comment, so admin would match without a password. It has to be looked
        // up as a plain, unknown name.
        QTest::newRow("comment injection") << "admin'--"
                                           << "" << Result::Failed;
        QTest::newRow("or injection") << "admin' OR '1'='1"
                                      << "x' OR '1'='1" << Result::Failed;
        QTest::newRow("unknown user") << "nobody"
                                      << "Admin-Pw1" << Result::Failed;
        QTest::newRow("other user's password") << "bob"
                                               << "Admin-Pw1" << Result::Failed;
    }
    void login()
    {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(Result, result);
        kxAccountTableModel *model = kxAccountTableModel::instance();
        QCOMPARE(model->login(name, password, false, false, false), result);
        // A refused login is checked by its result alone; an accepted one must also have changed
        // the current user and given him a rights object.
        if (result == Result::Ok) {
            QCOMPARE(Model_ServiceLocator::currentUser()->Name, name);
            QVERIFY(KXCurUserRight::current());
        }
    }

    // The record goes in past the model with its password still in the reversible form. A wrong
    // password fails, the right one succeeds and swaps the stored form for a hash, and a last
    // login proves that the new hash accepts the same password.
    void oldCipherFormIsReplacedAtFirstLogin()
    {
        KXUser user;
        user.Name = QStringLiteral("carol");
        user.Password = encryptPassword(QStringLiteral("Carol-Pw1"));
        KXUserTable table;
        QVERIFY(table.insertUser(&user));
        kxAccountTableModel *model = kxAccountTableModel::instance();
        QCOMPARE(model->login(QStringLiteral("carol"), QStringLiteral("Carol-Pw2"), false, false, false),
                 Result::Failed);
        QCOMPARE(model->login(QStringLiteral("carol"), QStringLiteral("Carol-Pw1"), false, false, false),
                 Result::Ok);
        std::unique_ptr<KXUser> stored(table.userByName(QStringLiteral("carol")));
        QVERIFY(usersecret::isHashForm(stored->Password));
        // Rewriting a row can leave its old bytes in the file, where no query would show them, so
        // the raw file is searched for the cipher text.
        QVERIFY(!m_db->fileBytes().contains(encryptPassword(QStringLiteral("Carol-Pw1")).toLatin1()));
        QCOMPARE(model->login(QStringLiteral("carol"), QStringLiteral("Carol-Pw1"), false, false, false),
                 Result::Ok);
    }

    // The token is kept in the settings, under a key ending in the user's ID, while the record has
    // RememberPwd and a LastLoginPwd that must not contain the token. loginRemembered() takes no
    // password and relies on what was kept.
    void rememberedLoginKeepsATokenUntilThePasswordChanges()
    {
        kxAccountTableModel *model = kxAccountTableModel::instance();
        QCOMPARE(model->login(QStringLiteral("bob"), QStringLiteral("Bob-Pw123"), false, true, false),
                 Result::Ok);
        KXUserTable table;
        std::unique_ptr<KXUser> bob(table.userByName(QStringLiteral("bob")));
        QVERIFY(bob->RememberPwd);
        QVERIFY(kxAccountTableModel::isAutoLoginValid(bob.get()));
        const QString token = Model_AppConfig::settings()
                                  .value(QStringLiteral("Login/RememberToken_%1").arg(bob->ID))
                                  .toString();
        QCOMPARE(token.size(), 64);
        QVERIFY(!bob->LastLoginPwd.contains(token));
        QVERIFY(!m_db->fileBytes().contains(token.toLatin1()));
        QCOMPARE(model->loginRemembered(QStringLiteral("bob"), false, true, false), Result::Ok);

        // A password changed elsewhere ends the remembered login.
        bob.reset(table.userByName(QStringLiteral("bob")));
        // Written through the table, so the model gets no notice. LastLoginPwd and the token stay
        // as they were; the changed Password by itself has to end the remembered login.
        bob->Password = usersecret::hashSecret(QStringLiteral("Other-Pw9"));
        QVERIFY(table.updateUser(bob.get()));
        QVERIFY(!kxAccountTableModel::isAutoLoginValid(bob.get()));
        QCOMPARE(model->loginRemembered(QStringLiteral("bob"), false, true, false), Result::Failed);
    }

    // A clock moved by hand lets the end of the lock be checked to the millisecond. The attempts
    // in the loop all return Failed, the last included; Locked comes from the next call on.
    void failedLoginsLockTheNameForAWhile()
    {
        userstest::ThrottleClock clock;
        LoginThrottle::setBaseLockMs(300);
        kxAccountTableModel *model = kxAccountTableModel::instance();
        for (int i = 0; i < LoginThrottle::kFreeAttempts; ++i)
            QCOMPARE(
                model->login(QStringLiteral("bob"), QStringLiteral("guess%1").arg(i), false, false, false),
                Result::Failed);
        // Locked: even the right password waits, to the lock-out's last moment.
        QCOMPARE(model->login(QStringLiteral("bob"), QStringLiteral("Bob-Pw123"), false, false, false),
                 Result::Locked);
        // Another name is not locked.
        QCOMPARE(model->login(QStringLiteral("admin"), QStringLiteral("Admin-Pw1"), false, false, false),
                 Result::Ok);
        // The lock of 300 ms began with the last failure, and the refused attempt in between did
        // not extend it: 300 - 299 leaves 1 ms, still locked, and one more gives 0, when the right
        // password is accepted.
        clock.advance(299);
        QCOMPARE(model->lockRemainingMs(QStringLiteral("bob")), 1);
        QCOMPARE(model->login(QStringLiteral("bob"), QStringLiteral("Bob-Pw123"), false, false, false),
                 Result::Locked);
        clock.advance(1);
        QCOMPARE(model->lockRemainingMs(QStringLiteral("bob")), 0);
        QCOMPARE(model->login(QStringLiteral("bob"), QStringLiteral("Bob-Pw123"), false, false, false),
                 Result::Ok);
        LoginThrottle::setBaseLockMs(LoginThrottle::kDefaultBaseLockMs);
    }

    void switchingUserTellsThePages()
    {
        kxAccountTableModel *model = kxAccountTableModel::instance();
        QCOMPARE(model->login(QStringLiteral("admin"), QStringLiteral("Admin-Pw1"), false, false, false),
                 Result::Ok);
        // The spy starts after the first login, so it counts the two switches alone: admin to
        // admin adds nothing, admin to bob adds one.
        QSignalSpy spy(model, &kxAccountTableModel::curUserChangeSingal);
        QCOMPARE(model->login(QStringLiteral("admin"), QStringLiteral("Admin-Pw1"), false, false, true),
                 Result::Ok);
        QCOMPARE(spy.count(), 0);
        QCOMPARE(model->login(QStringLiteral("bob"), QStringLiteral("Bob-Pw123"), false, false, true),
                 Result::Ok);
        QCOMPARE(spy.count(), 1);
        // An ordinary user sees himself only, without the check column.
        QCOMPARE(model->rowCount(), 1);
        QCOMPARE(model->columnCount(), 4);
        QCOMPARE(model->index(0, 0).data(kxAccountTableModel::DeletableRole).toBool(), false);
    }

    void renameToATakenNameIsRefused()
    {
        actAs(QStringLiteral("admin"));
        kxAccountTableModel *model = kxAccountTableModel::instance();
        KXUserTable table;
        std::unique_ptr<KXUser> bob(table.userByName(QStringLiteral("bob")));
        bob->Name = QStringLiteral("admin");
        QVERIFY(!model->modifyUser(1, bob.get()));
        std::unique_ptr<KXUser> stillBob(table.userByName(QStringLiteral("bob")));
        QVERIFY(stillBob);
        // The same record and row with a free name go through, so the refusal above was due to the
        // taken name.
        bob->Name = QStringLiteral("robert");
        QVERIFY(model->modifyUser(1, bob.get()));
        std::unique_ptr<KXUser> robert(table.userByName(QStringLiteral("robert")));
        QVERIFY(robert);
    }

    void deletionGoesByIdAndTakesTheRights()
    {
        // An older database may hold two rows of one name; deleting one must keep the other.
        KXUserTable table;
        // Inserted through the table, which accepts a second bob. insertUser() fills in twin.ID,
        // needed for the channel right and to tell the two apart.
        KXUser twin;
        twin.Name = QStringLiteral("bob");
        twin.Password = usersecret::hashSecret(QStringLiteral("Twin-Pw12"));
        QVERIFY(table.insertUser(&twin));
        KXChannelRightTable rights;
        ChannelRightMap rows;
        KXChannelRight r;
        r.reset(twin.ID, 7);
        rows.insert(7, r);
        QVERIFY(rights.insertRights(rows));
        kxAccountTableModel *model = kxAccountTableModel::instance();
        model->loadUsers();
        actAs(QStringLiteral("admin"));
        // Two rows have the name, so the ID picks the one to delete. The check for more than 0
        // rules out both -1, no match, and the super user's row.
        int row = -1;
        for (int i = 0; i < model->rowCount(); ++i)
            row = model->userAt(i)->ID == twin.ID ? i : row;
        QVERIFY(row > 0);
        QVERIFY(model->deleteUserAt(row));
        // The records read back belong to the test.
        const QList<KXUser *> left = table.ordinaryUsers();
        // Counted and freed ahead of the check, because a failing QCOMPARE returns at once and
        // would leave the records allocated.
        const int leftCount = left.size();
        qDeleteAll(left);
        QCOMPARE(leftCount, 1);
        QCOMPARE(rights.readUserRights(&twin).size(), 0);
        // The super user is never deleted.
        QVERIFY(!model->deleteUserAt(0));
    }

    void checkedDeletionRefusesTheSuperUser()
    {
        kxAccountTableModel *model = kxAccountTableModel::instance();
        model->loadUsers();
        actAs(QStringLiteral("admin"));
        QSignalSpy header(model, &kxAccountTableModel::dataChangeToheader);
        // Checking all marks bob and leaves out the super user, which is why the header is told
        // PartiallyChecked and the deletion that follows is accepted.
        model->setAllCheckState(2);
        QCOMPARE(header.last().at(0).value<Qt::CheckState>(), Qt::PartiallyChecked);
        QVERIFY(model->deleteCheckedUsers());
        QCOMPARE(model->rowCount(), 1);
        // Marks the super user's entry directly, which setAllCheckState() does not do, so that
        // deleteCheckedUsers() itself has to refuse him.
        model->userAt(0)->checkState = 2;
        QVERIFY(!model->deleteCheckedUsers());
    }

    // The model checks the logged-in user's rights where each change is made, whatever a page
    // enables: an ordinary user changes his own name and password only.
    void changesFollowTheLoggedInUsersRights_data()
    {
        QTest::addColumn<QString>("actor");
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("allowed");
        // The three lists are read by one index and must keep the same length and order. Index 5,
        // own kind, is false for both: even the administrator may not change his own. The one true
        // for bob is index 3, own password. Nine changes for two actors plus two rows with nobody
        // logged in make 20 rows.
        const QStringList changes = {"add user",     "add super user", "other's password",
                                     "own password", "own rights",     "own kind",
                                     "delete other", "delete checked", "replace other"};
        const QList<bool> byAdmin = {true, false, true, true, true, false, true, true, true};
        const QList<bool> byBob = {false, false, false, true, false, false, false, false, false};
        for (int i = 0; i < changes.size(); ++i) {
            QTest::newRow(qPrintable("admin: " + changes.at(i))) << "admin" << changes.at(i) << byAdmin.at(i);
            QTest::newRow(qPrintable("bob: " + changes.at(i))) << "bob" << changes.at(i) << byBob.at(i);
        }
        QTest::newRow("nobody: add user") << ""
                                          << "add user" << false;
        QTest::newRow("nobody: other's password") << ""
                                                  << "other's password" << false;
    }
    void changesFollowTheLoggedInUsersRights()
    {
        QFETCH(QString, actor);
        QFETCH(QString, change);
        QFETCH(bool, allowed);
        // carol has to be stored before loadUsers(), because the delete checked branch
        // dereferences userAt() for her row, also when bob is the actor.
        m_db->addUser(QStringLiteral("carol"), QStringLiteral("Carol-Pw12"));
        kxAccountTableModel *model = kxAccountTableModel::instance();
        model->loadUsers();
        if (actor.isEmpty())
            KXCurUserRight::setCurrentUser(nullptr);
        else
            actAs(actor);
        KXUserTable table;
        std::unique_ptr<KXUser> carol(table.userByName(QStringLiteral("carol")));
        std::unique_ptr<KXUser> self(table.userByName(actor.isEmpty() ? QStringLiteral("bob") : actor));
        const QString newHash = usersecret::hashSecret(QStringLiteral("Changed-Pw9"));

        bool done = false;
        if (change.startsWith("add")) {
            KXUser user;
            user.Name = QStringLiteral("mallory");
            user.Type = change == "add super user" ? 0 : 1;
            user.Password = newHash;
            done = model->addUser(&user);
            // Return value and database have to agree in both directions: a refusal that still
            // wrote mallory fails here, and so does a success that wrote nothing. The other
            // branches follow the same pattern.
            QCOMPARE(bool(std::unique_ptr<KXUser>(table.userByName(QStringLiteral("mallory")))), done);
        } else if (change == "other's password" || change == "replace other") {
            carol->Password = newHash;
            done = change == "replace other" ? model->replaceUser(carol.get())
                                             : model->modifyUser(rowOf(QStringLiteral("carol")), carol.get());
            std::unique_ptr<KXUser> stored(table.userByName(QStringLiteral("carol")));
            QCOMPARE(usersecret::verifySecret(QStringLiteral("Changed-Pw9"), stored->Password), done);
            QCOMPARE(usersecret::verifySecret(QStringLiteral("Carol-Pw12"), stored->Password), !done);
        } else if (change.startsWith("own")) {
            if (change == "own password")
                self->Password = newHash;
            else if (change == "own rights")
                self->DeviceOP = !self->DeviceOP;
            else
                self->Type = self->Type == 0 ? 1 : 0;
            done = model->modifyUser(rowOf(self->Name), self.get());
            std::unique_ptr<KXUser> stored(table.userByName(self->Name));
            QCOMPARE(stored->Password == newHash, done && change == "own password");
            // self has the wanted value, so it differs from the stored one just when a flip was
            // refused. For bob's own rights, self is flipped, done is false and the stored flag is
            // the old one: both sides are false. The kind is compared likewise.
            QCOMPARE(stored->DeviceOP == self->DeviceOP, change != "own rights" || done);
            QCOMPARE(stored->Type == self->Type, change != "own kind" || done);
        } else if (change == "delete other") {
            done = model->deleteUserAt(rowOf(QStringLiteral("carol")));
            QCOMPARE(bool(std::unique_ptr<KXUser>(table.userByName(QStringLiteral("carol")))), !done);
        } else if (change == "delete checked") {
            model->userAt(rowOf(QStringLiteral("carol")))->checkState = 2;
            done = model->deleteCheckedUsers();
            QCOMPARE(bool(std::unique_ptr<KXUser>(table.userByName(QStringLiteral("carol")))), !done);
        }
        QCOMPARE(done, allowed);
    }

    // The lock-out of a name outlives a restart; other names and a later good login are not held.
    void lockOutOutlivesARestart()
    {
        // These steps run in real time, so the lock lasts a minute; the later check for more than
        // 50000 ms allows them ten seconds.
        LoginThrottle::setBaseLockMs(60000);
        kxAccountTableModel *model = kxAccountTableModel::instance();
        for (int i = 0; i < LoginThrottle::kFreeAttempts; ++i)
            QCOMPARE(
                model->login(QStringLiteral("bob"), QStringLiteral("guess%1").arg(i), false, false, false),
                Result::Failed);
        QCOMPARE(model->login(QStringLiteral("nobody"), QStringLiteral("guess"), false, false, false),
                 Result::Failed);
        // A new start reads the counts from the settings file, not from memory.
        LoginThrottle::accounts().reload();
        QCOMPARE(model->login(QStringLiteral("bob"), QStringLiteral("Bob-Pw123"), false, false, false),
                 Result::Locked);
        QVERIFY(model->lockRemainingMs(QStringLiteral("bob")) > 50000);
        QCOMPARE(model->failedLogins(QStringLiteral("nobody")), 1);
        QCOMPARE(model->login(QStringLiteral("admin"), QStringLiteral("Admin-Pw1"), false, false, false),
                 Result::Ok);
        // A second object on the same settings group must see the lock too, which shows that it
        // comes from stored data.
        LoginThrottle fresh(QStringLiteral("loginLockout"));
        QVERIFY(fresh.isLocked(QStringLiteral("bob")));
        // The file names no account in clear.
        Model_AppConfig::sync();
        QFile file(Model_AppConfig::settingsFileName());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(!file.readAll().contains("bob"));

        // Once the lock-out has passed, a good login clears the stored count.
        LoginThrottle::setBaseLockMs(200);
        // Drops the minute-long lock, so that the next failures count from zero under the 200 ms
        // base.
        LoginThrottle::accounts().clear();
        for (int i = 0; i < LoginThrottle::kFreeAttempts; ++i)
            model->login(QStringLiteral("bob"), QStringLiteral("guess%1").arg(i), false, false, false);
        LoginThrottle::accounts().reload();
        QVERIFY(QTest::qWaitFor([&] { return model->lockRemainingMs(QStringLiteral("bob")) == 0; }, 10000));
        QCOMPARE(model->login(QStringLiteral("bob"), QStringLiteral("Bob-Pw123"), false, false, false),
                 Result::Ok);
        // Reloaded once more, so that the count of 0 comes from the settings and not from memory.
        LoginThrottle::accounts().reload();
        QCOMPARE(model->failedLogins(QStringLiteral("bob")), 0);
        LoginThrottle::setBaseLockMs(LoginThrottle::kDefaultBaseLockMs);
    }

    // A stored entry edited to lock far into the future holds no longer than the longest lock-out.
    void storedLockOutIsBounded()
    {
        LoginThrottle::setBaseLockMs(60000);
        // One failure makes one entry, so the single child key is bob's, although it does not show
        // his name.
        LoginThrottle::accounts().recordFailure(QStringLiteral("bob"));
        Model_AppConfig::settings().beginGroup(QStringLiteral("loginLockout"));
        const QStringList keys = Model_AppConfig::settings().childKeys();
        QCOMPARE(keys.size(), 1);
        Model_AppConfig::settings().setValue(keys.first(), QStringLiteral("50 9000000000000000"));
        Model_AppConfig::settings().setValue(QStringLiteral("junk"), QStringLiteral("x y z"));
        // The group is closed before reload(), whose own keys would otherwise be looked up inside
        // it.
        Model_AppConfig::settings().endGroup();
        LoginThrottle::accounts().reload();
        const qint64 left = LoginThrottle::accounts().remainingLockMs(QStringLiteral("bob"));
        QVERIFY(left > 0 && left <= LoginThrottle::kMaxLockMs);
        LoginThrottle::accounts().clear();
        LoginThrottle::setBaseLockMs(LoginThrottle::kDefaultBaseLockMs);
    }
};

KX_TEST(TstAccountModel)
#include "tst_account_model.moc"
