/*
 * Builds accounts and security answers from known secrets, runs each account through a login and
 * then searches the raw database file for every secret, both as typed and in the cipher form. The
 * logins come first because they rewrite the old record and create the remembered tokens, and the
 * pending writes are flushed before the file is read. Two queries then confirm the form of what is
 * stored.
 */
#include "users_fixture.h"

#include "database/password_cipher.h"
#include "users/kx_user_pwd_table.h"
#include "users/remembered_login.h"

// After a full round of account use, the database file holds no client secret in a readable or
// reversible form.
class TstDbSecrets : public QObject {
    Q_OBJECT

private slots:
    void databaseHoldsNoClientSecret()
    {
        userstest::Database db;
        const QStringList secrets{QStringLiteral("Admin-Pw1"), QStringLiteral("Bob-Pw123"),
                                  QStringLiteral("Carol-Pw1"), QStringLiteral("Rexanswer"),
                                  QStringLiteral("Parisanswer")};
        db.addUser(QStringLiteral("admin"), secrets.at(0), 0);
        db.addUser(QStringLiteral("bob"), secrets.at(1));
        // An account from an older database, still in the cipher form until it logs in.
        KXUser carol;
        carol.Name = QStringLiteral("carol");
        carol.Password = encryptPassword(secrets.at(2));
        KXUserTable table;
        QVERIFY(table.insertUser(&carol));
        KXUserPwdTable questions;
        QVERIFY(questions.replaceQuestions(
            {{1, usersecret::hashSecret(secrets.at(3))}, {6, usersecret::hashSecret(secrets.at(4))}}));
        kxAccountTableModel *model = kxAccountTableModel::instance();
        QCOMPARE(model->login(QStringLiteral("bob"), secrets.at(1), true, true, false),
                 kxAccountTableModel::LoginResult::Ok);
        QCOMPARE(model->login(QStringLiteral("carol"), secrets.at(2), false, true, false),
                 kxAccountTableModel::LoginResult::Ok);
        QCOMPARE(model->login(QStringLiteral("admin"), secrets.at(0), false, false, false),
                 kxAccountTableModel::LoginResult::Ok);
        // Writes still queued would be absent from the file, and the searches below would pass
        // without having seen them.
        db.wrap->runBatchNow();

        const QByteArray bytes = db.fileBytes();
        // An unreadable or empty file would satisfy each of the negative searches, so it has to be
        // ruled out first.
        QVERIFY(!bytes.isEmpty());
        for (const QString &secret : secrets) {
            QVERIFY2(!bytes.contains(secret.toUtf8()), qPrintable(secret));
            QVERIFY2(!bytes.contains(encryptPassword(secret).toLatin1()), qPrintable(secret));
        }
        // The remembered tokens live in the settings file only.
        for (const QString &name : {QStringLiteral("bob"), QStringLiteral("carol")}) {
            std::unique_ptr<KXUser> user(table.userByName(name));
            const QString token = Model_AppConfig::settings()
                                      .value(QStringLiteral("Login/RememberToken_%1").arg(user->ID))
                                      .toString();
            QVERIFY(!token.isEmpty());
            QVERIFY(!bytes.contains(token.toLatin1()));
            QVERIFY(usersecret::isHashForm(user->Password));
        }
        // Every stored password and answer is a hash.
        QVariant clearForms;
        // Counts the rows that break the rule, so 0 is the good answer. An empty LastLoginPwd is
        // allowed, since admin logged in without being remembered. The separate connection reads
        // the tables past the client's own classes, which might convert a value on the way.
        QVERIFY(sqltest::execOnOwnConnection(
            db.path,
            {QStringLiteral("select count(*) from TUser where Password not like 'pbkdf2-sha256$%' or "
                            "(LastLoginPwd <> '' and LastLoginPwd not like 'rt1$%')")},
            &clearForms));
        QCOMPARE(clearForms.toInt(), 0);
        QVERIFY(sqltest::execOnOwnConnection(
            db.path,
            {QStringLiteral("select count(*) from TUserPwdSecurity where Answer not like 'pbkdf2-sha256$%'")},
            &clearForms));
        QCOMPARE(clearForms.toInt(), 0);
    }
};

KX_TEST(TstDbSecrets)
#include "tst_db_secrets.moc"
