/*
 * Checks the user page of a simulated device in both directions: kxnetimpl::userPageOf builds the
 * page from the accounts, and kxnetimpl::applyUserPage takes an edited page back into them. The
 * tests start from the two accounts of deviceWith, overwrite record fields by offset with
 * writeText and then compare the account passwords. Record 0 belongs to admin and record 1 to
 * guest.
 */
#include "kx_test.h"

#include "kxsdk/net/net_user_records.h"

namespace kxnetuserpage {

// Offsets of the account record's password and name fields, as the device lays them out.
constexpr int kShortPassword = 8;
constexpr int kShortPassword2 = 16;
constexpr int kLongPassword = 80;
constexpr int kUserName2 = 112;

// The order of the list matters: the tests address admin as index 0 and guest as index 1, in the
// accounts as well as in the page's records.
kxsim::Device deviceWith(const QString &adminPassword)
{
    kxsim::Device d;
    d.id = QStringLiteral("nvr");
    kxsim::Account admin;
    admin.user = QStringLiteral("admin");
    admin.password = adminPassword;
    admin.admin = true;
    kxsim::Account guest;
    guest.user = QStringLiteral("guest");
    guest.password = QStringLiteral("guest123");
    d.accounts = {admin, guest};
    return d;
}

// Fills the whole field, so nothing of a longer old text stays behind a shorter new one. A text as
// long as the field gets no terminator: "a-long-a" takes up all 8 bytes of a short field. The
// field must lie within the record.
void writeText(QByteArray &record, int offset, int width, const QByteArray &text)
{
    for (int i = 0; i < width; ++i)
        record[offset + i] = i < text.size() ? text[i] : '\0';
}

}  // namespace kxnetuserpage

using namespace kxnetuserpage;

class TstKxnetUserPage : public QObject {
    Q_OBJECT
private slots:
    void pageFollowsTheAccounts()
    {
        const kxsim::Device d = deviceWith(QStringLiteral("a-long-admin-password"));
        const kxsim::ParamPage page = kxnetimpl::userPageOf(d);
        QCOMPARE(page.lead.size(), 48);
        QCOMPARE(page.list.size(), 2);
        QCOMPARE(page.list.at(0).size(), 272);
        QCOMPARE(page.list.at(0).mid(kShortPassword, 8), QByteArray("a-long-a"));
        QVERIFY(page.list.at(0).mid(kLongPassword).startsWith("a-long-admin-password\0"));
        QVERIFY(page.list.at(1).mid(kUserName2).startsWith("guest\0"));
    }

    void writtenPasswordsReachTheAccounts_data()
    {
        QTest::addColumn<QByteArray>("shortForm");
        QTest::addColumn<QByteArray>("longForm");
        QTest::addColumn<QString>("adminAfter");
        // The page written back as read changes nothing, though the short fields hold 8 bytes only.
        QTest::newRow("unchanged") << QByteArray("a-long-a") << QByteArray("a-long-admin-password")
                                   << "a-long-admin-password";
        QTest::newRow("long form changed")
            << QByteArray("a-long-a") << QByteArray("New-Long-Pw-2") << "New-Long-Pw-2";
        // The long field still holds the old password here, so the short form has to win as the
        // one that was changed.
        QTest::newRow("short form changed")
            << QByteArray("New-Pw1") << QByteArray("a-long-admin-password") << "New-Pw1";
    }
    void writtenPasswordsReachTheAccounts()
    {
        QFETCH(QByteArray, shortForm);
        QFETCH(QByteArray, longForm);
        QFETCH(QString, adminAfter);
        kxsim::Device d = deviceWith(QStringLiteral("a-long-admin-password"));
        kxsim::ParamPage page = kxnetimpl::userPageOf(d);
        writeText(page.list[0], kShortPassword, 8, shortForm);
        writeText(page.list[0], kShortPassword2, 8, shortForm);
        writeText(page.list[0], kLongPassword, 32, longForm);
        kxnetimpl::applyUserPage(d, page);
        QCOMPARE(d.accounts.at(0).password, adminAfter);
        QCOMPARE(d.accounts.at(1).password, QStringLiteral("guest123"));
    }

    void recordsOfUnknownAccountsChangeNothing()
    {
        kxsim::Device d = deviceWith(QStringLiteral("admin123"));
        kxsim::ParamPage page = kxnetimpl::userPageOf(d);
        // The password is new but the name matches no account, so the record must be dropped, not
        // applied by its position to guest.
        writeText(page.list[1], kUserName2, 32, "nobody");
        writeText(page.list[1], 24, 10, "nobody");
        writeText(page.list[1], kLongPassword, 32, "Other-Pw1");
        kxnetimpl::applyUserPage(d, page);
        QCOMPARE(d.accounts.at(1).password, QStringLiteral("guest123"));
        QCOMPARE(d.accounts.at(0).password, QStringLiteral("admin123"));
    }
};

KX_TEST(TstKxnetUserPage)
#include "tst_kxnet_user_page.moc"
