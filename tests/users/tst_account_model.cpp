#include "users_fixture.h"

#include "database/password_cipher.h"
#include "users/kx_channel_right.h"

#include <QSignalSpy>

using Result = kxAccountTableModel::LoginResult;
Q_DECLARE_METATYPE(kxAccountTableModel::LoginResult)

class TstAccountModel : public QObject {
    Q_OBJECT
    std::unique_ptr<userstest::Database> m_db;

private slots:
    void initTestCase() { qRegisterMetaType<Qt::CheckState>(); }
    void init()
    {
        m_db.reset(new userstest::Database);
        m_db->addUser(QStringLiteral("admin"), QStringLiteral("Admin-Pw1"), 0);
        m_db->addUser(QStringLiteral("bob"), QStringLiteral("Bob-Pw123"));
    }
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
        if (result == Result::Ok) {
            QCOMPARE(Model_ServiceLocator::currentUser()->Name, name);
            QVERIFY(KXCurUserRight::current());
        }
    }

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
        QVERIFY(!m_db->fileBytes().contains(encryptPassword(QStringLiteral("Carol-Pw1")).toLatin1()));
        QCOMPARE(model->login(QStringLiteral("carol"), QStringLiteral("Carol-Pw1"), false, false, false),
                 Result::Ok);
    }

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
        bob->Password = usersecret::hashSecret(QStringLiteral("Other-Pw9"));
        QVERIFY(table.updateUser(bob.get()));
        QVERIFY(!kxAccountTableModel::isAutoLoginValid(bob.get()));
        QCOMPARE(model->loginRemembered(QStringLiteral("bob"), false, true, false), Result::Failed);
    }

    void failedLoginsLockTheNameForAWhile()
    {
        LoginThrottle::setBaseLockMs(300);
        kxAccountTableModel *model = kxAccountTableModel::instance();
        for (int i = 0; i < LoginThrottle::kFreeAttempts; ++i)
            QCOMPARE(
                model->login(QStringLiteral("bob"), QStringLiteral("guess%1").arg(i), false, false, false),
                Result::Failed);
        // Locked: even the right password waits.
        QCOMPARE(model->login(QStringLiteral("bob"), QStringLiteral("Bob-Pw123"), false, false, false),
                 Result::Locked);
        // Another name is not locked.
        QCOMPARE(model->login(QStringLiteral("admin"), QStringLiteral("Admin-Pw1"), false, false, false),
                 Result::Ok);
        QVERIFY(QTest::qWaitFor([&] { return model->lockRemainingMs(QStringLiteral("bob")) == 0; }, 10000));
        QCOMPARE(model->login(QStringLiteral("bob"), QStringLiteral("Bob-Pw123"), false, false, false),
                 Result::Ok);
        LoginThrottle::setBaseLockMs(LoginThrottle::kDefaultBaseLockMs);
    }

    void switchingUserTellsThePages()
    {
        kxAccountTableModel *model = kxAccountTableModel::instance();
        QCOMPARE(model->login(QStringLiteral("admin"), QStringLiteral("Admin-Pw1"), false, false, false),
                 Result::Ok);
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
        kxAccountTableModel *model = kxAccountTableModel::instance();
        KXUserTable table;
        std::unique_ptr<KXUser> bob(table.userByName(QStringLiteral("bob")));
        bob->Name = QStringLiteral("admin");
        QVERIFY(!model->modifyUser(1, bob.get()));
        std::unique_ptr<KXUser> stillBob(table.userByName(QStringLiteral("bob")));
        QVERIFY(stillBob);
        bob->Name = QStringLiteral("robert");
        QVERIFY(model->modifyUser(1, bob.get()));
        std::unique_ptr<KXUser> robert(table.userByName(QStringLiteral("robert")));
        QVERIFY(robert);
    }

    void deletionGoesByIdAndTakesTheRights()
    {
        // An older database may hold two rows of one name; deleting one must keep the other.
        KXUserTable table;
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
        int row = -1;
        for (int i = 0; i < model->rowCount(); ++i)
            row = model->userAt(i)->ID == twin.ID ? i : row;
        QVERIFY(row > 0);
        QVERIFY(model->deleteUserAt(row));
        // The records read back belong to the test.
        const QList<KXUser *> left = table.ordinaryUsers();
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
        QSignalSpy header(model, &kxAccountTableModel::dataChangeToheader);
        model->setAllCheckState(2);
        QCOMPARE(header.last().at(0).value<Qt::CheckState>(), Qt::PartiallyChecked);
        QVERIFY(model->deleteCheckedUsers());
        QCOMPARE(model->rowCount(), 1);
        model->userAt(0)->checkState = 2;
        QVERIFY(!model->deleteCheckedUsers());
    }
};

KX_TEST(TstAccountModel)
#include "tst_account_model.moc"
