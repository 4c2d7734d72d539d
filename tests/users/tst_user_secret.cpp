/*
 * Checks the stored password forms and the login lock-out. QtTest calls verify() once for each row
 * that verify_data() adds, while the other slots run once on values they make themselves. The
 * lock-out test moves a ThrottleClock by hand instead of waiting, so its limits are checked to the
 * millisecond.
 */
#include "kx_test.h"
#include "throttle_clock.h"

#include "database/password_cipher.h"
#include "users/login_throttle.h"
#include "users/user_secret.h"

#include <QElapsedTimer>

class TstUserSecret : public QObject {
    Q_OBJECT

private slots:
    void verify_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("match");
        const QString hash = usersecret::hashSecret(QStringLiteral("Secret-Pw1"), 1000);
        const QString legacy = encryptPassword(QStringLiteral("Secret-Pw1"));
        QTest::newRow("hash, same") << hash << "Secret-Pw1" << true;
        QTest::newRow("hash, other case") << hash << "secret-pw1" << false;
        QTest::newRow("hash, prefix") << hash << "Secret-Pw" << false;
        QTest::newRow("hash, empty typed") << hash << "" << false;
        QTest::newRow("hash, over-long typed") << hash << QString(33, QLatin1Char('a')) << false;
        QTest::newRow("legacy, same") << legacy << "Secret-Pw1" << true;
        QTest::newRow("legacy, other") << legacy << "Secret-Pw2" << false;
        // An over-long password never matches a stored form made from a different one.
        QTest::newRow("legacy empty stored, empty typed") << ""
                                                          << "" << false;
        // The typed text starts with the whole stored password: 40 letters against 32. A check
        // that cut the input to 32 letters would take them for equal.
        QTest::newRow("legacy, over-long typed")
            << encryptPassword(QString(32, QLatin1Char('a'))) << QString(40, QLatin1Char('a')) << false;
        QTest::newRow("damaged hash") << "pbkdf2-sha256$1000$AAAA$BBBB"
                                      << "Secret-Pw1" << false;
        QTest::newRow("absurd iterations") << "pbkdf2-sha256$99999999999$AAAA$BBBB"
                                           << "x" << false;
        QTest::newRow("plain text stored") << "Secret-Pw1"
                                           << "Secret-Pw1" << false;
    }
    void verify()
    {
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        QFETCH(bool, match);
        QCOMPARE(usersecret::verifySecret(typed, stored), match);
    }

    void hashesAreSaltedAndCarryNoSecret()
    {
        const QString a = usersecret::hashSecret(QStringLiteral("Secret-Pw1"));
        const QString b = usersecret::hashSecret(QStringLiteral("Secret-Pw1"));
        QVERIFY(usersecret::isHashForm(a));
        QVERIFY(a != b);
        QVERIFY(!a.contains(QStringLiteral("Secret")));
        // An empty result means that no hash was made. In the second case below, U+00E9 takes two
        // bytes in UTF-8, so 17 characters make 34 bytes.
        QVERIFY(usersecret::hashSecret(QString()).isEmpty());
        // Too long for the stored form: refused, never an empty stored password.
        QVERIFY(usersecret::hashSecret(QString(17, QChar(0x00e9))).isEmpty());
    }

    void lockOutGrowsAndEnds()
    {
        userstest::ThrottleClock clock;
        LoginThrottle throttle;
        // The base time is static and outlives this throttle, hence the return to the default at
        // the end.
        LoginThrottle::setBaseLockMs(150);
        const QString key = QStringLiteral("bob");
        for (int i = 0; i < LoginThrottle::kFreeAttempts - 1; ++i) {
            throttle.recordFailure(key);
            QVERIFY(!throttle.isLocked(key));
        }
        throttle.recordFailure(key);
        QCOMPARE(throttle.remainingLockMs(key), 150);
        // 149 of 150 ms leave the key locked; one more ends the lock exactly at its limit.
        clock.advance(149);
        QVERIFY(throttle.isLocked(key));
        clock.advance(1);
        QVERIFY(!throttle.isLocked(key));
        // The count survives the end of a lock, so a single further failure locks again, without
        // new free attempts.
        throttle.recordFailure(key);
        // The next lock-out is twice as long.
        QCOMPARE(throttle.remainingLockMs(key), 300);
        // Success is recorded while the 300 ms are still running, to show that it lifts the lock
        // as well as clearing the count.
        throttle.recordSuccess(key);
        QVERIFY(!throttle.isLocked(key));
        QCOMPARE(throttle.failures(key), 0);
        LoginThrottle::setBaseLockMs(LoginThrottle::kDefaultBaseLockMs);
    }
};

KX_TEST(TstUserSecret)
#include "tst_user_secret.moc"
