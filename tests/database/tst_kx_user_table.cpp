/*
 * Checks the user table against a private copy of the shipped database, made anew for each test.
 * Users are written through the table or with plain SQL, read back and compared field by field.
 * The table objects take no database of their own and work through the DataBaseWrap instance that
 * init sets. Users handed out by the table belong to the caller, which is why the tests wrap them
 * in unique_ptr or delete the lists themselves.
 */
#include "kx_test.h"
#include "sql_test_fixture.h"

#include "database/password_cipher.h"
#include "database/data_base_wrap.h"
#include "database/kx_user.h"
#include "database/kx_user_table.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

// Needed so that a user can be a column of the data table of insertedUserReadsBack.
Q_DECLARE_METATYPE(std::shared_ptr<KXUser>)

namespace {

// PwdLength is the length of the plain password, not of the enciphered text kept in Password. Type
// 0 is the super user that adminUser looks for, and 1 is an ordinary user.
std::shared_ptr<KXUser> makeUser(const QString &name, const QString &plainPassword, int type = 1)
{
    auto user = std::make_shared<KXUser>();
    user->Name = name;
    user->Password = encryptPassword(plainPassword);
    user->PwdLength = plainPassword.size();
    user->Type = qint8(type);
    return user;
}

// Compares the fields that both an insert and an update store. RememberPwd is left out because an
// insert does not write it, so the tests check it on their own. A failed QCOMPARE leaves only this
// helper: the calling test is marked as failed but goes on.
void compareStoredFields(const KXUser *actual, const KXUser *expected)
{
    QCOMPARE(actual->ID, expected->ID);
    QCOMPARE(actual->Name, expected->Name);
    QCOMPARE(actual->Password, expected->Password);
    QCOMPARE(int(actual->Type), int(expected->Type));
    QCOMPARE(actual->LoginTimes, expected->LoginTimes);
    QCOMPARE(actual->LastLoginTime, expected->LastLoginTime);
    QCOMPARE(actual->AutoLogin, expected->AutoLogin);
    QCOMPARE(actual->PwdLength, expected->PwdLength);
    QCOMPARE(actual->LastLoginPwd, expected->LastLoginPwd);
    QCOMPARE(actual->DeviceOP, expected->DeviceOP);
    QCOMPARE(actual->GroupOP, expected->GroupOP);
    QCOMPARE(actual->LogOP, expected->LogOP);
    QCOMPARE(actual->EmapOP, expected->EmapOP);
    QCOMPARE(actual->LocalRecScheOP, expected->LocalRecScheOP);
    QCOMPARE(actual->AlarmConfig, expected->AlarmConfig);
    QCOMPARE(actual->GetReportOP, expected->GetReportOP);
    QCOMPARE(actual->VehicleOP, expected->VehicleOP);
    QCOMPARE(actual->FaceOP, expected->FaceOP);
}

}  // namespace

class TstKxUserTable : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Kept so that a test can also open the file directly, past the wrap.
    QString m_path;
    std::unique_ptr<DataBaseWrap> m_wrap;

    // insertUser writes the new ID into the user itself, so the same object can later serve as the
    // expected value, ID included. A failed insert gives -1.
    qint64 insert(const std::shared_ptr<KXUser> &user)
    {
        KXUserTable table;
        return table.insertUser(user.get()) ? user->ID : -1;
    }

private slots:
    void init()
    {
        m_dir.reset(new QTemporaryDir);
        m_path = m_dir->filePath("users.db");
        QVERIFY2(QFile::copy(sqltest::shippedDatabase(), m_path), qPrintable(sqltest::shippedDatabase()));
        // QFile::copy takes over the permissions of the source, which may be read-only, while the
        // tests have to write to the copy.
        QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner);
        m_wrap.reset(new DataBaseWrap(m_path, 3600 * 1000));
        DataBaseWrap::setInstance(m_wrap.get());
    }
    void cleanup()
    {
        // The order matters: the worker ends first, then the wrap goes, and the directory with the
        // database file goes last, when nothing uses it. After withoutWorkerNothingIsReported this
        // is the second quitThread, so it has to bear being called twice.
        m_wrap->quitThread();
        m_wrap.reset();
        m_dir.reset();
    }

    // Qt Test calls a data function before init, so these users are built while no database is
    // open.
    void insertedUserReadsBack_data()
    {
        QTest::addColumn<std::shared_ptr<KXUser>>("user");
        auto admin = makeUser("admin", "Adm1n!pass", 0);
        admin->LastLoginTime = "2024-05-06 07:08:09";
        admin->LoginTimes = 12;
        admin->AutoLogin = true;
        admin->LastLoginPwd = admin->Password;
        QTest::newRow("super user") << admin;
        auto quoted = makeUser(QString::fromUtf8("O'Brien \xe7\x8e\x8b"), "x'; --");
        QTest::newRow("quote and non-ASCII in name and password") << quoted;
        auto restricted = makeUser("guard", "guard-pass");
        // A right that the insert forgot would fall back to its default and could pass unnoticed
        // in the other rows; with all nine switched off, it shows.
        restricted->DeviceOP = restricted->GroupOP = restricted->LogOP = restricted->EmapOP = false;
        restricted->LocalRecScheOP = restricted->AlarmConfig = restricted->GetReportOP = false;
        restricted->VehicleOP = restricted->FaceOP = false;
        QTest::newRow("no rights") << restricted;
        // Everything but the name keeps its initial value, so an empty password and an empty login
        // time must come back as they are.
        auto fresh = std::make_shared<KXUser>();
        fresh->Name = "empty-fields";
        QTest::newRow("defaults") << fresh;
    }
    void insertedUserReadsBack()
    {
        QFETCH(std::shared_ptr<KXUser>, user);
        // Not stored by an insert: the column keeps its default.
        user->RememberPwd = true;
        const qint64 id = insert(user);
        QVERIFY(id > 0);
        KXUserTable table;
        std::unique_ptr<KXUser> read(table.userByName(user->Name));
        QVERIFY(read);
        compareStoredFields(read.get(), user.get());
        QVERIFY(!read->RememberPwd);
        // The user has no QObject parent that would delete it, so the caller has to.
        QVERIFY(!read->parent());
    }

    void passwordsAreKeptEnciphered()
    {
        auto user = makeUser("keeper", "S3cret-pass");
        QVERIFY(insert(user) > 0);
        const QString stored =
            sqltest::committedValue(m_path, "SELECT Password FROM TUser WHERE Name = 'keeper'").toString();
        // The stored text has 44 characters for a plain password of 11, which is why the plain
        // length is kept in a column of its own.
        QCOMPARE(stored.size(), 44);
        QVERIFY(!stored.contains("S3cret"));
        QCOMPARE(decryptPassword(stored), QString("S3cret-pass"));
    }

    void lookupByNameAndById_data()
    {
        QTest::addColumn<QString>("name");
        // This flag is about the lookup by name; the lookup by ID finds alice in every row.
        QTest::addColumn<bool>("found");
        QTest::newRow("match") << "alice" << true;
        // Names are matched exactly, including case.
        QTest::newRow("name differs in case") << "Alice" << false;
        QTest::newRow("quote trick in name") << "alice' --" << false;
        QTest::newRow("or trick in name") << "x' OR '1'='1" << false;
        QTest::newRow("empty") << "" << false;
    }
    void lookupByNameAndById()
    {
        QFETCH(QString, name);
        QFETCH(bool, found);
        const qint64 id = insert(makeUser("alice", "right-pass"));
        QVERIFY(id > 0);
        KXUserTable table;
        std::unique_ptr<KXUser> user(table.userByName(name));
        QCOMPARE(bool(user), found);
        std::unique_ptr<KXUser> byId(table.userById(id));
        QVERIFY(byId);
        QCOMPARE(byId->Name, QString("alice"));
        // Only one user was inserted, so an ID 1000 higher belongs to nobody.
        QVERIFY(!std::unique_ptr<KXUser>(table.userById(id + 1000)));
    }

    void missingUserAfterAFoundOneIsNull()
    {
        QVERIFY(insert(makeUser("alice", "right-pass")) > 0);
        // One table object serves both lookups: the second must not hand out what the first one
        // found.
        KXUserTable table;
        std::unique_ptr<KXUser> alice(table.userByName("alice"));
        QVERIFY(alice);
        QVERIFY(!table.userByName("nobody"));
    }

    void namesNewestLoginFirst()
    {
        // The users are inserted neither in the expected order nor in its reverse, so the result
        // can come only from sorting. Dates in this year-first form sort correctly even as text.
        const QList<QPair<QString, QString>> users = {{"old", "2023-01-01 00:00:00"},
                                                      {"newest", "2024-12-31 23:59:59"},
                                                      {"middle", "2024-02-01 10:00:00"}};
        for (const auto &entry : users) {
            auto user = makeUser(entry.first, "pass-1234");
            user->LastLoginTime = entry.second;
            QVERIFY(insert(user) > 0);
        }
        KXUserTable table;
        const QStringList expected{"newest", "middle", "old"};
        QCOMPARE(table.userNamesByLastLogin(), expected);
        // The repeated call shows that the names are not added to those of the call before, which
        // would give six.
        QCOMPARE(table.userNamesByLastLogin(), expected);
        QCOMPARE(table.userNameCount(), 3);
    }

    void superUserAndOrdinaryUsers()
    {
        KXUserTable table;
        // The shipped database has no users yet: no super user is reported as null, and no
        // ordinary users as an empty list.
        QVERIFY(!table.adminUser());
        QVERIFY(table.ordinaryUsers().isEmpty());
        QVERIFY(insert(makeUser("admin", "admin-pass", 0)) > 0);
        QVERIFY(insert(makeUser("ann", "ann-pass")) > 0);
        QVERIFY(insert(makeUser("bob", "bob-pass")) > 0);
        std::unique_ptr<KXUser> admin(table.adminUser());
        QVERIFY(admin);
        QCOMPARE(admin->Name, QString("admin"));
        QCOMPARE(int(admin->Type), 0);
        QList<KXUser *> ordinary = table.ordinaryUsers();
        QStringList names;
        for (KXUser *user : ordinary) {
            names << user->Name;
            QCOMPARE(int(user->Type), 1);
        }
        qDeleteAll(ordinary);
        // The order of ordinaryUsers is not promised, so the names are sorted before they are
        // compared.
        names.sort();
        QCOMPARE(names, (QStringList{"ann", "bob"}));
    }

    // The types are written as text, '1' and '0', instead of numbers, and both lookups must still
    // sort the rows into ordinary and super users.
    void typeWrittenAsQuotedDigitsStillCompares()
    {
        QVERIFY(sqltest::execOnOwnConnection(m_path, {"INSERT INTO TUser(Name, Type) VALUES('quoted', '1')",
                                                      "INSERT INTO TUser(Name, Type) VALUES('root', '0')"}));
        KXUserTable table;
        QList<KXUser *> ordinary = table.ordinaryUsers();
        QCOMPARE(ordinary.size(), 1);
        QCOMPARE(ordinary.first()->Name, QString("quoted"));
        qDeleteAll(ordinary);
        std::unique_ptr<KXUser> admin(table.adminUser());
        QVERIFY(admin && admin->Name == "root");
    }

    void updateUserRewritesTheRow()
    {
        auto user = makeUser("dave", "dave-pass");
        QVERIFY(insert(user) > 0);
        insert(makeUser("erin", "erin-pass"));
        // The name changes while the ID stays as the insert set it, so the row has to be found by
        // ID.
        user->Name = "david";
        user->Password = encryptPassword("new-pass-1");
        // The new password "new-pass-1" has 10 characters.
        user->PwdLength = 10;
        user->LoginTimes = 9;
        user->LastLoginTime = "2025-03-04 05:06:07";
        // Unlike an insert, an update does store this field, as the check on the row read back
        // shows.
        user->RememberPwd = true;
        user->LogOP = false;
        user->FaceOP = false;
        KXUserTable table;
        QVERIFY(table.updateUser(user.get()));
        std::unique_ptr<KXUser> stored(table.userByName("david"));
        QVERIFY(stored);
        compareStoredFields(stored.get(), user.get());
        QVERIFY(stored->RememberPwd);
        // Only the row with that ID changed.
        std::unique_ptr<KXUser> other(table.userByName("erin"));
        QVERIFY(other && other->LogOP && other->Name == "erin");
    }

    void updateAutoLoginChangesOnlyAutoLogin()
    {
        auto user = makeUser("frank", "frank-pass");
        QVERIFY(insert(user) > 0);
        // The changed user keeps the ID of the stored one but differs in name, password and a
        // right as well. Only AutoLogin may reach the row, which therefore is still found as
        // "frank".
        auto changed = std::make_shared<KXUser>(user.get());
        changed->AutoLogin = true;
        changed->Name = "renamed";
        changed->Password = encryptPassword("other-pass");
        changed->DeviceOP = false;
        KXUserTable table;
        QVERIFY(table.updateAutoLogin(changed.get()));
        std::unique_ptr<KXUser> stored(table.userByName("frank"));
        QVERIFY(stored);
        QVERIFY(stored->AutoLogin);
        // The original with this one field changed is now exactly what the row must hold.
        user->AutoLogin = true;
        compareStoredFields(stored.get(), user.get());
    }

    void deleteUserRemovesOnlyThatName()
    {
        QVERIFY(insert(makeUser("gina", "gina-pass")) > 0);
        QVERIFY(insert(makeUser("hank", "hank-pass")) > 0);
        KXUserTable table;
        // No user has this name, yet the call returns true: it does not tell whether a row was
        // removed. Were the text spliced into the statement, the condition would match every row
        // and hank would be gone too.
        QVERIFY(table.deleteUser("gina' OR '1'='1"));
        QVERIFY(table.deleteUser("gina"));
        // Later blocking reads run after the posted delete.
        QVERIFY(!table.userByName("gina"));
        QCOMPARE(table.userNamesByLastLogin(), QStringList{"hank"});
    }

    void withoutWorkerNothingIsReported()
    {
        // Each kind of lookup first succeeds once, so that there is an earlier result which could
        // wrongly come back after the worker has ended.
        QVERIFY(insert(makeUser("ivan", "ivan-pass")) > 0);
        KXUserTable table;
        std::unique_ptr<KXUser> found(table.userByName("ivan"));
        QVERIFY(found);
        QList<KXUser *> before = table.ordinaryUsers();
        QCOMPARE(before.size(), 1);
        qDeleteAll(before);
        QCOMPARE(table.userNameCount(), 1);

        // From here on the calls have no thread to run on. They must come back with null, an empty
        // list or false instead of waiting for an answer.
        m_wrap->quitThread();
        // Nothing ran: no earlier result may come back as if it were this one's.
        QVERIFY(!table.userByName("ivan"));
        QVERIFY(table.ordinaryUsers().isEmpty());
        QVERIFY(table.userNamesByLastLogin().isEmpty());
        QVERIFY(!table.adminUser());
        auto user = makeUser("judy", "judy-pass");
        QVERIFY(!table.insertUser(user.get()));
        // A failed insert leaves the ID at its initial 0.
        QCOMPARE(user->ID, qint64(0));
        // The user read earlier has a valid ID, so only the missing worker can make this update
        // fail.
        QVERIFY(!table.updateUser(found.get()));
        QVERIFY(!table.userById(found->ID));
    }
};

KX_TEST(TstKxUserTable)
#include "tst_kx_user_table.moc"
