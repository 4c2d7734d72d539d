/*
 * Exercises the SQL worker against a fresh SQLite file for each test. Work goes in through posting
 * calls, which return before it is done, and sending calls, which block until it is; results come
 * back through callbacks or are read from the file. These reads use a connection of their own, so
 * they count only committed rows. The tests mostly start the worker with a timer that does not
 * fire, then run batches by hand, so that what is still queued and what is written can be told
 * apart.
 */
#include "kx_test.h"
#include "sql_test_fixture.h"

#include "database/data_base_transaction.h"
#include "database/data_base_wrap.h"
#include "database/kx_data_base.h"

#include <QAtomicInt>
#include <QEvent>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <memory>

namespace {

// Long enough that the timer never fires during a test: batches run only when the test asks.
constexpr int kNoTimerMs = 3600 * 1000;

QString insertN(int n)
{
    return QStringLiteral("INSERT INTO T(N) VALUES(%1)").arg(n);
}

// Records the event types it receives and whether the SQL thread still ran at that moment.
class StopReceiver : public QObject {
public:
    // The wrap is held as a plain pointer and must outlive the receiver. In the stop test it does:
    // the receiver is a local, and the wrap goes only in cleanup().
    explicit StopReceiver(DataBaseWrap *wrap) : m_wrap(wrap) {}
    QList<int> types;
    // Starts as true, the failing answer, so an event that never arrives cannot pass for one
    // delivered after the thread ended.
    bool threadRanAtDelivery = true;

protected:
    // Qt hands events with types from QEvent::User (1000) up to customEvent(), which is how the
    // 1026 the stop test expects gets here.
    void customEvent(QEvent *event) override
    {
        types << int(event->type());
        threadRanAtDelivery = m_wrap->isRunning();
    }

private:
    DataBaseWrap *m_wrap;
};

}  // namespace

class TstDataBaseWrap : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
    std::unique_ptr<DataBaseWrap> m_wrap;

    // Tests that need an open connection start here. The default interval leaves the batches to
    // the test; a short one is passed where the tick itself is under test.
    void startWrap(int intervalMs = kNoTimerMs)
    {
        m_wrap.reset(new DataBaseWrap(m_path, intervalMs));
        // The first send waits for the thread to have opened its connection.
        bool opened = false;
        // Capturing a local by reference is sound because the send returns only after the callback
        // has run. kxDataBase::current() is asked inside it, on the SQL thread, where the
        // connection belongs.
        m_wrap->sendCallback([&](QSqlQuery *, bool) { opened = kxDataBase::current() != nullptr; });
        QVERIFY(opened);
    }
    // A read that fails gives an empty QVariant and so counts as 0.
    int committedCount() { return sqltest::committedValue(m_path, "SELECT COUNT(*) FROM T").toInt(); }
    QString committedNumbers()
    {
        // The inner SELECT sorts by ID, so the list shows the order in which rows were inserted,
        // not the order of N. An empty table gives NULL, which becomes an empty string.
        return sqltest::committedValue(m_path,
                                       "SELECT group_concat(N, ',') FROM (SELECT N FROM T ORDER BY ID)")
            .toString();
    }

private slots:
    void init()
    {
        m_dir.reset(new QTemporaryDir);
        m_path = m_dir->filePath("worker.db");
        // The tests lean on this schema: ID records the order of insertion, and NOT NULL on N
        // gives them a statement that parses but fails.
        QVERIFY(sqltest::execOnOwnConnection(
            m_path, {"CREATE TABLE T (ID INTEGER PRIMARY KEY AUTOINCREMENT, N INTEGER NOT NULL, S TEXT)"}));
    }
    void cleanup()
    {
        // The order matters: the thread ends first, then the wrap goes, and only then the folder
        // with the database file. The pointer is null after a test that made no wrap here, such as
        // processWideInstance.
        if (m_wrap)
            m_wrap->quitThread();
        m_wrap.reset();
        m_dir.reset();
    }

    // A queue of at most one batch waits for the tick; a longer one is drained batch after batch
    // without waiting until at most one batch is left, which the next tick writes.
    void shortQueueWaitsForTheTickLongerOneDrains_data()
    {
        // The expected numbers follow from a batch of 64. With 150 queued, 64 are taken and 86
        // remain, 64 more and 22 remain, which is no more than a batch, so 128 are written. With
        // 128 queued, one batch leaves exactly 64, and the drain stops there.
        QTest::addColumn<int>("queued");
        QTest::addColumn<int>("withoutTick");
        QTest::newRow("empty queue") << 0 << 0;
        QTest::newRow("exactly one batch") << 64 << 0;
        QTest::newRow("one more than a batch") << 65 << 64;
        QTest::newRow("150: two batches drained, 22 wait") << 150 << 128;
        QTest::newRow("two batches exactly") << 128 << 64;
    }
    void shortQueueWaitsForTheTickLongerOneDrains()
    {
        QFETCH(int, queued);
        QFETCH(int, withoutTick);
        startWrap();
        QVector<QString> statements;
        QStringList expected;
        for (int i = 0; i < queued; ++i) {
            statements << insertN(i);
            expected << QString::number(i);
        }
        m_wrap->postStatements(statements);
        // For the rows that expect 0 this passes at the first look, so the wait after it is what
        // gives an unwanted drain time to show itself.
        QTRY_COMPARE_WITH_TIMEOUT(committedCount(), withoutTick, 20000);
        // What is left waits for the tick: the drain has stopped.
        QTest::qWait(200);
        // A round trip through the SQL thread: work it was still busy with is finished before the
        // count is read again.
        m_wrap->sendCallback([](QSqlQuery *, bool) {});
        QCOMPARE(committedCount(), withoutTick);
        // Always a prefix of the queue: batches take statements from its head.
        QCOMPARE(committedNumbers(), QStringList(expected.mid(0, withoutTick)).join(','));
        // At most one batch is left by now, so a single run has to empty the queue: 22 statements
        // in the case of 150.
        m_wrap->runBatchNow();
        QCOMPARE(committedCount(), queued);
        QCOMPARE(committedNumbers(), expected.join(','));
    }

    // A storm of log rows is written within seconds (at one batch a tick it would take over a
    // minute), several batches to a transaction; a process that
    // dies then loses what is still queued, at most one batch.
    void backlogIsOnDiskWithinSecondsAndAKillLosesAtMostOneBatch()
    {
        // Uses the worker's own interval instead of the idle timer, since the time the backlog
        // takes is what is tested.
        startWrap(DataBaseWrap::kBatchIntervalMs);
        constexpr int kStorm = 5000;
        for (int chunk = 0; chunk < kStorm / 100; ++chunk) {
            // Each chunk continues the count of the last, so N runs from 0 to 4999 without a gap;
            // the check at the end relies on that.
            QVector<SqlStatement> statements;
            for (int i = 0; i < 100; ++i)
                statements << SqlStatement("INSERT INTO T(N) VALUES(?)", {chunk * 100 + i});
            m_wrap->postStatements(statements);
        }
        // Up to one batch may still wait for its tick, so the test asks for a lower bound, not for
        // all rows. With a batch of 64 that is 4936 of 5000.
        QTRY_VERIFY_WITH_TIMEOUT(committedCount() >= kStorm - DataBaseWrap::kBatchLimit, 30000);
        // The kill: the thread ends without a last batch.
        m_wrap->quitThread();
        const int kept = committedCount();
        QVERIFY2(kept >= kStorm - DataBaseWrap::kBatchLimit, qPrintable(QString::number(kept)));
        // N starts at 0, so the largest N plus one equals the number of rows only if none is
        // missing in between: rows 0 to 4935 give 4936 on both sides. What was lost is therefore
        // the tail of the queue.
        QCOMPARE(sqltest::committedValue(m_path, "SELECT MAX(N) + 1 = COUNT(*) FROM T").toInt(), 1);
    }

    // Of 200 queued statements the drain takes 64 three times, leaving 136, 72 and then 8. The
    // BEGIN at index 100 falls in the second batch, fails there and is dropped, which makes 191
    // rows out of 192 statements.
    void drainedBatchIsOneTransaction()
    {
        startWrap();
        // Made after startWrap(), so it holds what is printed while the posted statements run. The
        // message handler is process-wide, so lines from the SQL thread are caught too.
        sqltest::MessageCapture capture;
        QVector<QString> statements;
        for (int i = 0; i < 200; ++i)
            statements << (i == 100 ? QStringLiteral("BEGIN") : insertN(i));
        m_wrap->postStatements(statements);
        // Three whole batches, 0-191 (without the BEGIN), drained in one transaction; 192-199 wait for
        // the tick.
        QTRY_COMPARE_WITH_TIMEOUT(committedCount(), 191, 20000);
        // A nested BEGIN fails only inside an open transaction: the drained batch had one.
        QVERIFY2(capture.all().contains("within a transaction"), qPrintable(capture.all()));
    }

    // The bad statement stands between two good ones, to show that a failure neither ends the
    // batch nor undoes what was inserted before it.
    void failingStatementIsDroppedAndTheRestCommitted()
    {
        startWrap();
        sqltest::MessageCapture capture;
        m_wrap->postStatements(QVector<QString>{insertN(1), "INSERT INTO Missing VALUES(1)", insertN(2)});
        m_wrap->runBatchNow();
        QCOMPARE(committedNumbers(), QString("1,2"));
        QCOMPARE(capture.lines().filter("sql errno:").size(), 1);
        QVERIFY(capture.all().contains("INSERT INTO Missing VALUES(1)"));
        // Dropped, not retried by the next batch.
        m_wrap->runBatchNow();
        // Still the one report from the first batch; a statement put back in the queue would have
        // added a second.
        QCOMPARE(capture.lines().filter("sql errno:").size(), 1);
        QCOMPARE(committedCount(), 2);
    }

    void batchIsOneTransaction()
    {
        startWrap();
        sqltest::MessageCapture capture;
        // A nested BEGIN fails only when the batch has a transaction open.
        m_wrap->postStatements(QVector<QString>{insertN(1), "BEGIN", insertN(2)});
        m_wrap->runBatchNow();
        QVERIFY2(capture.all().contains("within a transaction"), qPrintable(capture.all()));
        // The failed BEGIN leaves the surrounding transaction intact, so both inserts are
        // committed.
        QCOMPARE(committedNumbers(), QString("1,2"));
        // An empty batch leaves no transaction open behind it either.
        m_wrap->runBatchNow();
        bool began = false;
        // This BEGIN is the probe: SQLite accepts it only if the connection has no transaction
        // open.
        m_wrap->sendSql(QStringLiteral("BEGIN"), [&](QSqlQuery *, bool ok) { began = ok; });
        QVERIFY(began);
        // Closes the transaction that the probe opened.
        m_wrap->sendSql(QStringLiteral("END"), sqlCallback());
    }

    // Three statements are less than a batch and nothing here runs one by hand, so only the tick
    // can write them.
    void timerRunsTheBatches()
    {
        startWrap(20);
        m_wrap->postStatements(QVector<QString>{insertN(1), insertN(2), insertN(3)});
        QTRY_COMPARE_WITH_TIMEOUT(committedCount(), 3, 5000);
    }

    void sentStatementReportsItsResult_data()
    {
        QTest::addColumn<SqlStatement>("statement");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("rows");
        QTest::newRow("insert") << SqlStatement(insertN(7)) << true << 1;
        QTest::newRow("bound insert")
            << SqlStatement("INSERT INTO T(N, S) VALUES(?, ?)", {7, "x"}) << true << 1;
        QTest::newRow("syntax error") << SqlStatement("INSERT INTO T(N VALUES(7)") << false << 0;
        QTest::newRow("constraint") << SqlStatement("INSERT INTO T(N) VALUES(NULL)") << false << 0;
        // Two placeholders but one value: the statement must be reported as failed, not stored
        // with S left NULL.
        QTest::newRow("too few values bound")
            << SqlStatement("INSERT INTO T(N, S) VALUES(?, ?)", {7}) << false << 0;
        // Nothing to execute counts as success, and the callback still gets a query object.
        QTest::newRow("empty statement") << SqlStatement() << true << 0;
    }
    void sentStatementReportsItsResult()
    {
        QFETCH(SqlStatement, statement);
        QFETCH(bool, ok);
        QFETCH(int, rows);
        startWrap();
        int calls = 0;
        // Starts as the opposite of what is expected, so the comparison holds only if the callback
        // has set it.
        bool reported = !ok;
        QThread *ranOn = nullptr;
        bool hadQuery = false;
        m_wrap->sendSql(statement, [&](QSqlQuery *query, bool result) {
            ++calls;
            reported = result;
            ranOn = QThread::currentThread();
            hadQuery = query != nullptr;
        });
        // Sent: done by the time the call returns.
        QCOMPARE(calls, 1);
        QCOMPARE(reported, ok);
        QVERIFY(hadQuery);
        QVERIFY(ranOn && ranOn != QThread::currentThread());
        // No batch has run and the timer is idle, so the row is visible here only because a sent
        // statement is committed by itself.
        QCOMPARE(committedCount(), rows);
    }

    void postedStatementAnswersThroughItsCallback()
    {
        startWrap();
        std::atomic<int> done{0};
        qint64 insertedId = -1;
        bool insertOk = false;
        m_wrap->postSql(SqlStatement("INSERT INTO T(N, S) VALUES(?, ?)", {5, "five"}),
                        [&](QSqlQuery *query, bool ok) {
                            insertOk = ok;
                            insertedId = query->lastInsertId().toLongLong();
                            // Raised last in the callback: the SQL thread writes the plain
                            // variables before the atomic counter, and the test reads them only
                            // once the counter has reached 3.
                            ++done;
                        });
        QStringList rows;
        bool failedOk = true;
        // Expects to find the row of the insert posted just before, so it also checks that posted
        // statements run in the order of posting.
        m_wrap->postSql(QStringLiteral("SELECT N, S FROM T ORDER BY ID"), [&](QSqlQuery *query, bool) {
            while (query->next())
                rows << query->value(0).toString() + ":" + query->value(1).toString();
            ++done;
        });
        m_wrap->postSql(QStringLiteral("SELECT nothing FROM Missing"), [&](QSqlQuery *, bool ok) {
            failedOk = ok;
            ++done;
        });
        QTRY_COMPARE(done.load(), 3);
        QVERIFY(insertOk);
        // The table is new for each test, so the first automatic ID is 1.
        QCOMPARE(insertedId, qint64(1));
        QCOMPARE(rows, QStringList{"5:five"});
        QVERIFY(!failedOk);
    }

    // The two calls differ in what they hand over: a sent callback gets a query object, a posted
    // one gets null. Both report success and run where the connection is current.
    void callbacksWithoutStatement()
    {
        startWrap();
        QSqlQuery *sentQuery = nullptr;
        bool sentOk = false;
        m_wrap->sendCallback([&](QSqlQuery *query, bool ok) {
            sentQuery = query;
            sentOk = ok;
        });
        QVERIFY(sentQuery);
        QVERIFY(sentOk);

        std::atomic<bool> posted{false};
        // Starts as non-null, so finding null later proves that the posted callback assigned it.
        // The old pointer is only compared, never followed.
        QSqlQuery *postedQuery = sentQuery;
        bool postedOk = false;
        bool hadConnection = false;
        m_wrap->postCallback([&](QSqlQuery *query, bool ok) {
            postedQuery = query;
            postedOk = ok;
            hadConnection = kxDataBase::current() != nullptr;
            posted = true;
        });
        QTRY_VERIFY(posted.load());
        QVERIFY(!postedQuery);
        QVERIFY(postedOk);
        QVERIFY(hadConnection);
    }

    void boundValuesAreStoredVerbatimAndNeverLogged()
    {
        startWrap();
        // Pasted into the statement, the quote in this text would end the literal and the rest
        // would run as SQL. As a bound value it has to come back character for character.
        const QString hostile = QStringLiteral("x'); DROP TABLE T; --");
        bool ok = false;
        m_wrap->sendSql(SqlStatement("INSERT INTO T(N, S) VALUES(?, ?)", {1, hostile}),
                        [&](QSqlQuery *, bool result) { ok = result; });
        QVERIFY(ok);
        QCOMPARE(sqltest::committedValue(m_path, "SELECT S FROM T").toString(), hostile);

        sqltest::MessageCapture capture;
        const QString secret = QStringLiteral("pw-Hunter2-secret");
        // The empty QVariant binds NULL to N, which makes the insert fail and so be reported. The
        // report must show the statement with its placeholders but not the bound text.
        m_wrap->sendSql(SqlStatement("INSERT INTO T(N, S) VALUES(?, ?)", {QVariant(), secret}),
                        [&](QSqlQuery *, bool result) { ok = result; });
        QVERIFY(!ok);
        QVERIFY(capture.all().contains("sql errno:"));
        QVERIFY(capture.all().contains("INSERT INTO T(N, S) VALUES(?, ?)"));
        QVERIFY(!capture.all().contains(secret));
    }

    // Without a tick the drain writes 192 of the 200 and leaves 8, so a full count shows that the
    // stop wrote the rest itself.
    void stopRunsTheWholeQueueThenNotifies()
    {
        startWrap();
        StopReceiver receiver(m_wrap.get());
        QVector<QString> statements;
        for (int i = 0; i < 200; ++i)
            statements << insertN(i);
        m_wrap->postStatements(statements);
        m_wrap->stopSqlWork(&receiver);
        // Compares the whole list, so a second notification that came before the check would fail
        // as well.
        QTRY_COMPARE(receiver.types, QList<int>{1026});
        QVERIFY(!receiver.threadRanAtDelivery);
        QVERIFY(!m_wrap->isRunning());
        QCOMPARE(committedCount(), 200);
    }

    void stopWithoutReceiverEndsTheThread()
    {
        startWrap();
        m_wrap->postStatements(QVector<QString>{insertN(1), insertN(2)});
        m_wrap->stopSqlWork(nullptr);
        // Polled, because with no receiver there is no event to tell when the thread has ended.
        QTRY_VERIFY(!m_wrap->isRunning());
        QCOMPARE(committedCount(), 2);
    }

    // The counterpart of the stop tests: ten statements are too few to start a drain, and
    // quitThread() ends the thread without writing them.
    void quitThreadLosesTheQueue()
    {
        startWrap();
        QVector<QString> statements;
        for (int i = 0; i < 10; ++i)
            statements << insertN(i);
        m_wrap->postStatements(statements);
        // Makes sure the statements reached the queue before the thread is told to quit.
        m_wrap->sendCallback(sqlCallback([](QSqlQuery *, bool) {}));
        m_wrap->quitThread();
        QVERIFY(!m_wrap->isRunning());
        QCOMPARE(committedCount(), 0);
    }

    // Once the thread is gone nobody could answer a blocking call, so each must return without
    // running its callback. The quitThread() here, and the one in cleanup(), must likewise cope
    // with a thread that has already ended.
    void blockingCallsAfterTheStopReturnAtOnce()
    {
        startWrap();
        m_wrap->stopSqlWork(nullptr);
        QTRY_VERIFY(!m_wrap->isRunning());
        bool called = false;
        m_wrap->sendSql(insertN(1), [&](QSqlQuery *, bool) { called = true; });
        m_wrap->sendCallback([&](QSqlQuery *, bool) { called = true; });
        m_wrap->runBatchNow();
        QVERIFY(!called);
        m_wrap->quitThread();
        QCOMPARE(committedCount(), 0);
    }

    void databaseThatDoesNotOpen()
    {
        sqltest::MessageCapture capture;
        // SQLite creates a missing file but not a missing folder, so the open fails. startWrap()
        // is not used because it insists on an open connection.
        m_wrap.reset(new DataBaseWrap(m_dir->filePath("missing-folder/worker.db"), kNoTimerMs));
        bool called = false;
        m_wrap->sendSql(insertN(1), [&](QSqlQuery *, bool) { called = true; });
        m_wrap->sendCallback([&](QSqlQuery *, bool) { called = true; });
        QVERIFY(!called);
        std::atomic<bool> posted{false};
        bool hadConnection = true;
        m_wrap->postStatements(QVector<QString>{insertN(2)});
        m_wrap->runBatchNow();
        // Posted callbacks still run without a database, unlike the sent ones above, so whoever
        // waits for one gets an answer and has to check for a connection.
        m_wrap->postCallback([&](QSqlQuery *, bool) {
            hadConnection = kxDataBase::current() != nullptr;
            posted = true;
        });
        QTRY_VERIFY(posted.load());
        QVERIFY(!hadConnection);
        QVERIFY2(capture.lines().filter("sql").isEmpty(), qPrintable(capture.all()));
    }

    // Work that needs its own transaction can first flush what was posted earlier, so that its own
    // rows come after. Three statements are below a batch, so they are still queued when the
    // callback starts.
    void transactionWorkRunsQueuedStatementsFirst()
    {
        startWrap();
        m_wrap->postStatements(QVector<QString>{insertN(1), insertN(2), insertN(3)});
        int leftInQueue = -1;
        bool begun = false;
        m_wrap->sendCallback([&](QSqlQuery *, bool) {
            DataBaseTransaction transaction;
            begun = transaction.isBegun();
            kxDataBase *connection = kxDataBase::current();
            connection->execQueued();
            connection->exec(insertN(100));
            leftInQueue = connection->statementQueue().size();
        });
        QVERIFY(begun);
        QCOMPARE(leftInQueue, 0);
        // Nothing commits by hand: the rows are visible here because the transaction object went
        // out of scope at the end of the callback.
        QCOMPARE(committedNumbers(), QString("1,2,3,100"));
        // The queue was emptied inside the callback, so this batch must add nothing; rows run
        // twice would give 7.
        m_wrap->runBatchNow();
        QCOMPARE(committedCount(), 4);
    }

    void blockingCallFromTheSqlThreadRunsInPlace()
    {
        startWrap();
        // The misuse is reported on the debug stream; kept out of the test log.
        sqltest::MessageCapture capture;
        std::atomic<bool> done{false};
        bool innerOk = false;
        DataBaseWrap *wrap = m_wrap.get();
        // Posted, so that the inner call is made on the SQL thread. Waiting there for that same
        // thread would never end, and the flag after the call would stay false until the check
        // times out.
        wrap->postCallback([&, wrap](QSqlQuery *, bool) {
            wrap->sendSql(insertN(1), [&](QSqlQuery *, bool ok) { innerOk = ok; });
            done = true;
        });
        QTRY_VERIFY(done.load());
        QVERIFY(innerOk);
        QCOMPARE(committedCount(), 1);
    }

    void processWideInstance()
    {
        // Kept out of m_wrap because the test deletes it itself, and cleanup() must not touch it
        // again.
        auto *wrap = new DataBaseWrap(m_path, kNoTimerMs);
        DataBaseWrap::setInstance(wrap);
        QCOMPARE(DataBaseWrap::instance(), wrap);
        // From here on the process has no shared instance, so tests that run later in it cannot
        // count on DataBaseWrap::instance().
        delete wrap;
        // Once destroyed it is not made again.
        QCOMPARE(DataBaseWrap::instance(), static_cast<DataBaseWrap *>(nullptr));
    }
};

// The .moc include that follows is needed because a class with Q_OBJECT is defined in a .cpp file.
KX_TEST(TstDataBaseWrap)
#include "tst_data_base_wrap.moc"
