// What the Hikvision and Dahua stand-ins share in vendorsim: the PTZ check against the world, the
// record kinds a library lists, and the tables of logins and record searches.
#include "kx_test.h"

#include "hik_test_support.h"

#include "vendor_sim_entries.h"
#include "vendor_sim_logins.h"
#include "world_control.h"

#include <QJsonObject>

using kxsim::WorldControl;
using vendorsim::PtzCheck;

// The helpers are called directly, without going through either library. Only the PTZ test relies
// on the loaded world; the others work on values and tables they build themselves.
class TstVendorSimShared : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this before each test row, so a row doesn't depend on what an earlier one did
    // to the world.
    void init() { hiktest::loadWorld(); }

    // hik-dvr: channel 0 has PTZ, channel 1 has none.
    void ptzCheckAnswersAndRecords_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("withRight");
        QTest::addColumn<bool>("forcedFailure");
        QTest::addColumn<int>("expected");
        QTest::newRow("allowed") << 0 << true << false << int(PtzCheck::Allowed);
        QTest::newRow("channel without PTZ") << 1 << true << false << int(PtzCheck::NotSupported);
        QTest::newRow("account without the right") << 0 << false << false << int(PtzCheck::NoRight);
        QTest::newRow("forced failure") << 0 << true << true << int(PtzCheck::NoRight);
        // Two reasons to refuse meet here and the missing PTZ decides the answer. The failure must
        // be used up all the same, as the test's last line checks for this row too; otherwise it
        // would hit a later call.
        QTest::newRow("no PTZ wins over a forced failure")
            << 1 << true << true << int(PtzCheck::NotSupported);
    }
    void ptzCheckAnswersAndRecords()
    {
        QFETCH(int, index);
        QFETCH(bool, withRight);
        QFETCH(bool, forcedFailure);
        QFETCH(int, expected);
        WorldControl &wc = WorldControl::instance();
        wc.clearJournal();
        kxsim::Account account;
        // Default rights replace the account's own, and the check must read them as no permission
        // for channel 0.
        if (!withRight)
            account.ptz = kxsim::ChannelRights{};
        // Arms exactly one failure, so a single check is enough to use it up.
        if (forcedFailure)
            wc.failNext(kxsim::Call::Ptz, 1);
        const PtzCheck check =
            vendorsim::checkPtz(QStringLiteral("hik-dvr"), account, index, QJsonObject{{"command", 21}});
        QCOMPARE(int(check), expected);
        // Only an allowed move reaches the device, with the channel it moved.
        const QVector<kxsim::JournalEntry> moves = wc.journal("ptz");
        // A refused move must leave no entry, so the count is 1 for Allowed and 0 for both kinds
        // of refusal.
        QCOMPARE(moves.size(), check == PtzCheck::Allowed ? 1 : 0);
        if (!moves.isEmpty()) {
            QCOMPARE(moves[0].device, QStringLiteral("hik-dvr"));
            QCOMPARE(moves[0].detail.value("channel").toInt(), index);
            QCOMPARE(moves[0].detail.value("command").toInt(), 21);
        }
        // A forced failure is used up by the check that met it.
        QCOMPARE(wc.takeFailure(kxsim::Call::Ptz), WorldControl::kNoFailure);
    }

    void recordKindsFollowTheLibrarysCodes_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("withSmart");
        QTest::addColumn<int>("withoutSmart");
        QTest::newRow("normal") << "normal" << 0 << 0;
        // A type the mapping doesn't know must fall back to the code for normal records.
        QTest::newRow("unknown type") << "tampering" << 0 << 0;
        QTest::newRow("motion") << "motion" << 1 << 1;
        QTest::newRow("pir") << "pir" << 1 << 1;
        QTest::newRow("alarm") << "alarm" << 2 << 2;
        QTest::newRow("io") << "io" << 2 << 2;
        QTest::newRow("sound") << "sound" << 2 << 2;
        // With a smart code of its own the library lists these as 3; without one they appear as
        // normal records, 0.
        QTest::newRow("smart") << "smart" << 3 << 0;
        QTest::newRow("person") << "person" << 3 << 0;
    }
    void recordKindsFollowTheLibrarysCodes()
    {
        QFETCH(QString, type);
        QFETCH(int, withSmart);
        QFETCH(int, withoutSmart);
        // The braces hold one library's codes in the order normal, motion, alarm, smart. The next
        // line passes 0 as the last one, for a library that has no smart kind.
        QCOMPARE(int(vendorsim::recordKindCode(type, {0, 1, 2, 3})), withSmart);
        QCOMPARE(int(vendorsim::recordKindCode(type, {0, 1, 2, 0})), withoutSmart);
    }

    void findTableHandsOutFilesOnePerCall()
    {
        // The argument is the first handle given out; later ones count up from it.
        vendorsim::FindTable<int64_t, vendorsim::FileSearch<int>> finds(0x20001);
        const int64_t first = finds.add({{7, 8}, 0});
        const int64_t empty = finds.add({});
        QCOMPARE(first, int64_t(0x20001));
        QCOMPARE(empty, int64_t(0x20002));
        QVector<int> got;
        int file = 0;
        // Three calls for two files: the third still finds the open search and returns true, but
        // takeNext has nothing left, so got stays at 7 and 8.
        for (int i = 0; i < 3; ++i) {
            QVERIFY(finds.withFind(first, [&](vendorsim::FileSearch<int> &f) {
                if (f.takeNext(&file))
                    got << file;
            }));
        }
        QCOMPARE(got, QVector<int>({7, 8}));
        // Starts true so that only a callback that really ran, and found no file, can make it
        // false.
        bool any = true;
        QVERIFY(finds.withFind(empty, [&](vendorsim::FileSearch<int> &f) { any = f.takeNext(&file); }));
        QVERIFY(!any);
        QVERIFY(finds.remove(first));
        QVERIFY(!finds.remove(first));
        // withFind must return false without running the callback once the search is closed; QFAIL
        // marks the test as failed if it does run.
        QVERIFY(!finds.withFind(first, [](vendorsim::FileSearch<int> &) { QFAIL("closed search used"); }));
        // Handles are not reused after a close.
        QCOMPARE(finds.add({}), int64_t(0x20003));
    }

    void loginTableFindsTakesAndEnds()
    {
        vendorsim::LoginTable<int32_t, int> logins;
        logins.initialised = true;
        logins.logins[1] = std::make_shared<int>(10);
        logins.logins[2] = std::make_shared<int>(20);
        QCOMPARE(*logins.find(1), 10);
        QVERIFY(!logins.find(3));
        // take both returns the login and removes it, which is why a second take and a find come
        // back empty.
        QCOMPARE(*logins.take(1), 10);
        QVERIFY(!logins.take(1));
        QVERIFY(!logins.find(1));
        // Login 1 is already gone, so only login 2 is left to hand over. The call also empties the
        // table and clears initialised, putting it back to its state before start-up.
        const auto all = logins.takeAll();
        QCOMPARE(int(all.size()), 1);
        QCOMPARE(*all.at(2), 20);
        QVERIFY(logins.logins.empty());
        QVERIFY(!logins.initialised);
    }
};

// Registers the class with the test program.
KX_TEST(TstVendorSimShared)
#include "tst_vendor_sim_shared.moc"
