/*
 * Checks the user page (code 505) and the administrator password request (code 800) against a
 * simulated device. The page is 48 leading bytes and three 272-byte account records, so byte n of
 * record i is sent at 48 + 272 * i + n. The page tests get it as JSON, set it back with or without
 * changes, and compare lastSet() with records that account() builds again from the same seed. A
 * refused set must leave setCount() at 0.
 */
#include "kx_test.h"

#include "param_fixture.h"
#include "world_control.h"

using namespace paramtest;

namespace usertest {

// The password goes into two 8-byte fields at 8 and 16 and a 32-byte field at 80. Padding with
// zeros, or cutting, to the exact length keeps pattern bytes from following a short password.
QByteArray account(int seed, const char *password)
{
    QByteArray r = patterned(272, seed);
    putBytes(r, 8, QByteArray(password).leftJustified(8, '\0', true));
    putBytes(r, 16, QByteArray(password).leftJustified(8, '\0', true));
    putBytes(r, 80, QByteArray(password).leftJustified(32, '\0', true));
    return r;
}

void putAccounts()
{
    setPage("dev1", 505, patterned(48, 0),
            {account(0, "adminpw"), account(5, "userpw1"), account(9, "userpw2")});
}

}  // namespace usertest

using namespace usertest;

class TstUserPage : public ParamTestCase {
    Q_OBJECT
private slots:
    // Qt Test runs this before each test function and data row, so accounts changed by one set do
    // not reach the next test.
    void init()
    {
        putAccounts();
        ParamTestCase::init();
    }

    void roundTripKeepsEveryByteAndPassword()
    {
        const Answer a = get(dev1(), 505, 1000);
        QCOMPARE(a.json.size(), 3u);
        for (const Json::Value &entry : a.json) {
            QCOMPARE(entry["Password"].asString(), std::string("********"));
            QCOMPARE(entry["c32Password"].asString(), std::string("********"));
            QCOMPARE(entry["IsHavePsw"].asInt(), 1);
        }
        // The search is case sensitive: all three passwords contain "pw", while field names such
        // as "IsHavePsw" do not.
        QVERIFY(a.text.find("pw") == std::string::npos);
        QCOMPARE(set(dev1(), 505, 2000, a.text), 0);
        QByteArray want =
            patterned(48, 0) + account(0, "adminpw") + account(5, "userpw1") + account(9, "userpw2");
        QCOMPARE(lastSet().data.toHex(), want.toHex());
    }

    void passwordChangeNeedsTheCurrentPassword_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<int>("result");
        QTest::newRow("none") << QString() << -1;
        QTest::newRow("wrong") << QStringLiteral("guess") << -1;
        QTest::newRow("right") << QString(kPassword) << 0;
    }
    void passwordChangeNeedsTheCurrentPassword()
    {
        QFETCH(QString, current);
        QFETCH(int, result);
        Answer a = get(dev1(), 505, 1000);
        a.json[1]["c32Password"] = "fresh-pw";
        a.json[1]["bChangedPsw"] = 1;
        // The current password travels in entry 0, although the changed account is entry 1.
        if (!current.isEmpty())
            a.json[0]["CheckCurPsw"] = current.toStdString();
        QCOMPARE(set(dev1(), 505, 2000, a.json), result);
        QCOMPARE(setCount(), result == 0 ? 1 : 0);
        if (result == 0)
            QCOMPARE(lastSet().data.mid(48 + 272 + 80, 32), QByteArray("fresh-pw").leftJustified(32, '\0'));
    }

    void samePasswordsAreRefused()
    {
        Answer a = get(dev1(), 505, 1000);
        a.json[0]["needCheckPswSame"] = 1;
        a.json[0]["CheckCurPsw"] = kPassword;
        // Account 1 already has "userpw1". The current password is right, so the refusal must come
        // from the comparison that entry 0 asks for.
        a.json[2]["c32Password"] = "userpw1";
        a.json[2]["bChangedPsw"] = 1;
        QCOMPARE(set(dev1(), 505, 2000, a.json), -1);
        QCOMPARE(setCount(), 0);
    }

    void administratorRightsAndRtspBit()
    {
        Answer a = get(dev1(), 505, 1000);
        a.json[0]["UserSetRight"] = 0;
        a.json[1]["UserRtsp"] = 1;
        a.json[1]["UserName"] = "abcdefghijkl";
        QCOMPARE(set(dev1(), 505, 2000, a.json), 0);
        const QByteArray sent = lastSet().data;
        const QByteArray admin = account(0, "adminpw");
        const QByteArray user = account(5, "userpw1");
        QCOMPARE(sent.mid(48 + 40, 4), admin.mid(40, 4));
        // Byte 64 of record 1 is sent at 48 + 272 + 64 = 384; only bit 0x10 may be added to it.
        QCOMPARE(uint8_t(sent[48 + 272 + 64]), uint8_t(user[64] | 0x10));
        QCOMPARE(sent.mid(48 + 272 + 24, 10), QByteArray("abcdefghij"));
    }

    void administratorPassword()
    {
        // At 41 characters this overfills every password field, so the 8-byte fields get
        // "new-admi" and the 32-byte field the first 32 characters, with no closing zero.
        const std::string plain = "new-admin-password-that-is-long-enough-40";
        QCOMPARE(set(dev1(), 505, 800, plain), -1);
        Json::Value req(Json::objectValue);
        req["Password"] = plain;
        req["CheckCurPsw"] = "wrong";
        QCOMPARE(set(dev1(), 505, 800, req), -1);
        QCOMPARE(setCount(), 0);
        req["CheckCurPsw"] = kPassword;
        QCOMPARE(set(dev1(), 505, 800, req), 0);
        const QByteArray sent = lastSet().data;
        QCOMPARE(sent.mid(48 + 8, 8), QByteArray::fromStdString(plain.substr(0, 8)));
        QCOMPARE(sent.mid(48 + 16, 8), QByteArray::fromStdString(plain.substr(0, 8)));
        QCOMPARE(sent.mid(48 + 80, 32), QByteArray::fromStdString(plain.substr(0, 32)));
    }
};

KX_TEST(TstUserPage)
#include "tst_user_page.moc"
