/*
 * Checks how kxDataBase and DataBaseTransaction treat threads, statements and commits, using real
 * SQLite files in temporary folders. Connections are opened inside runOnFreshThread(), because
 * current() answers per thread and the test thread itself has to stay without one. The work leaves
 * its findings in locals captured by reference, and these are judged on the test thread after the
 * other thread has ended. What was stored is then read back from the file through the sqltest
 * helpers, apart from the connection under test.
 */
#include "kx_test.h"
#include "sql_test_fixture.h"

#include "database/data_base_transaction.h"
#include "database/kx_data_base.h"

#include <QTemporaryDir>
#include <QThread>

#include <functional>

namespace {

// Runs the work on a thread of its own, which starts without a connection and ends before this returns.
void runOnFreshThread(const std::function<void()> &work)
{
    // The order matters: wait() keeps the caller's locals, captured by reference in the work,
    // alive and finished before they are read, and a QThread must not be deleted while it still
    // runs.
    QThread *thread = QThread::create(work);
    thread->start();
    thread->wait();
    delete thread;
}

}  // namespace

// QVERIFY and QCOMPARE stay outside the lambdas given to runOnFreshThread(): on failure they
// return from the enclosing function, which would leave just the lambda and let the test go on.
class TstKxDataBase : public QObject {
    Q_OBJECT

private slots:
    void databaseBesideSettings_data()
    {
        QTest::addColumn<QString>("settings");
        QTest::addColumn<QString>("database");
        QTest::newRow("settings file") << "/home/u/.config/quorvane/ziv/ziv.ini"
                                       << "/home/u/.config/quorvane/ziv/ziv.db";
        // The replacement is not limited to the file's suffix: the folder a.ini changes too, so
        // the result is /a.db/b.db.
        QTest::newRow("every occurrence") << "/a.ini/b.ini"
                                          << "/a.db/b.db";
        // A path without a lower-case .ini comes back as it went in, and so do the two below.
        QTest::newRow("case-sensitive") << "/home/u/ziv.INI"
                                        << "/home/u/ziv.INI";
        QTest::newRow("no .ini") << "/home/u/ziv.conf"
                                 << "/home/u/ziv.conf";
        QTest::newRow("empty") << ""
                               << "";
    }
    void databaseBesideSettings()
    {
        QFETCH(QString, settings);
        QFETCH(QString, database);
        QCOMPARE(kxDataBase::databasePathFor(settings), database);
    }

    void firstOpenedObjectIsTheThreadsConnection()
    {
        QTemporaryDir dir;
        const QString first = dir.filePath("first.db");
        const QString second = dir.filePath("second.db");
        // The table exists in the first file alone, so the insert through the handle can succeed
        // only if it reaches that file and not the one the handle was given.
        QVERIFY(sqltest::execOnOwnConnection(first, {"CREATE TABLE T (N INTEGER)"}));
        bool storedFirst = false;
        QString handleName;
        bool handleWrote = false;
        bool clearedOnDelete = false;
        // Read on the test thread before any work, and checked again at the end: a connection
        // opened on another thread must not show up here.
        bool storedOnThisThread = kxDataBase::current() != nullptr;
        runOnFreshThread([&] {
            // Made with new so that the delete below happens inside the work, while current() can
            // still be asked on the same thread.
            auto *connection = new kxDataBase(first);
            storedFirst = kxDataBase::current() == connection && connection->isOpen();
            {
                // Built while the thread has a connection: a handle of it, whatever path it names.
                kxDataBase handle(second);
                handleName = handle.databaseName();
                handleWrote = handle.exec(QStringLiteral("INSERT INTO T VALUES(1)"));
            }
            delete connection;
            clearedOnDelete = kxDataBase::current() == nullptr;
        });
        QVERIFY(!storedOnThisThread);
        QVERIFY(storedFirst);
        QCOMPARE(handleName, first);
        QVERIFY(handleWrote);
        QVERIFY(clearedOnDelete);
        // SQLite creates a missing file for a connection that writes to it, so its absence shows
        // that the handle never opened a database of its own.
        QVERIFY(!QFile::exists(second));
        QCOMPARE(sqltest::committedValue(first, "SELECT COUNT(*) FROM T").toInt(), 1);
        QVERIFY(!kxDataBase::current());
    }

    void connectionIsClosedWhenItsThreadEnds()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("closed.db");
        runOnFreshThread([&] {
            // Deliberately not deleted: the end of the thread has to close the connection, and a
            // delete here would hide whether it does.
            auto *connection = new kxDataBase(path);
            // An exclusive lock held by an open connection would keep the file from being written
            // by anybody else.
            connection->exec(QStringLiteral("PRAGMA locking_mode = EXCLUSIVE"));
            connection->exec(QStringLiteral("CREATE TABLE T (N INTEGER)"));
        });
        // Succeeds only when the lock is gone, which proves the close without asking the
        // connection, whose pointer is out of reach by now.
        QVERIFY(sqltest::execOnOwnConnection(path, {"INSERT INTO T VALUES(1)"}));
    }

    void unopenedObjectIsNotStored()
    {
        QTemporaryDir dir;
        // Both start as the opposite of what is expected, so the test fails if the work does not
        // run.
        bool opened = true;
        bool stored = true;
        runOnFreshThread([&] {
            // SQLite creates a missing file but not a missing folder, so this open fails.
            kxDataBase connection(dir.filePath("no-such-folder/x.db"));
            opened = connection.isOpen();
            stored = kxDataBase::current() != nullptr;
        });
        QVERIFY(!opened);
        QVERIFY(!stored);
    }

    // The direct read gives what the rows hold as integers, in order; what is no number reads 0.
    void integerRowsAreReadStraightFromTheFile_data()
    {
        QTest::addColumn<QString>("select");
        QTest::addColumn<int>("columns");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("rows");
        // The second row holds NULL and a text, the third 'x1', and these read 0. The value
        // 9007199254740993 is 2^53 + 1, which a double cannot hold: a read that went through one
        // would give ...992.
        QTest::newRow("every column")
            << "SELECT A, B, C FROM T ORDER BY A" << 3 << true << "1,-5,7;2,0,0;3,0,9007199254740993";
        QTest::newRow("fewer asked than selected") << "SELECT A, B FROM T ORDER BY A" << 1 << true << "1;2;3";
        // The callback gets as many values as were asked for, whatever the SELECT has: the missing
        // second column is filled with 0.
        QTest::newRow("more asked than selected")
            << "SELECT A FROM T ORDER BY A" << 2 << true << "1,0;2,0;3,0";
        // An empty result is a success without a callback. The two failing statements below also
        // read nothing, so the return value is what tells them apart.
        QTest::newRow("no rows") << "SELECT A FROM T WHERE A > 10" << 1 << true << "";
        QTest::newRow("missing table") << "SELECT A FROM Missing" << 1 << false << "";
        QTest::newRow("syntax error") << "SELEC A FROM T" << 1 << false << "";
    }
    void integerRowsAreReadStraightFromTheFile()
    {
        QFETCH(QString, select);
        QFETCH(int, columns);
        QFETCH(bool, ok);
        QFETCH(QString, rows);
        QTemporaryDir dir;
        const QString path = dir.filePath("rows.db");
        // B and C have no declared type, so SQLite keeps NULL, text and integers as given and the
        // read itself has to turn them into numbers.
        QVERIFY(sqltest::execOnOwnConnection(
            path,
            {"CREATE TABLE T (A INTEGER, B, C)", "INSERT INTO T VALUES(1, -5, 7)",
             "INSERT INTO T VALUES(2, NULL, 'text')", "INSERT INTO T VALUES(3, 'x1', 9007199254740993)"}));
        sqltest::MessageCapture capture;
        bool result = !ok;
        QStringList read;
        runOnFreshThread([&] {
            auto *connection = new kxDataBase(path);
            // The values are turned into text inside the callback, so the pointer is not used
            // after it returns. Indexes run from 0 to columns - 1.
            result = connection->forEachIntegerRow(select, columns, [&](const qint64 *values) {
                QStringList row;
                for (int i = 0; i < columns; ++i)
                    row << QString::number(values[i]);
                read << row.join(',');
            });
            delete connection;
        });
        QCOMPARE(result, ok);
        QCOMPARE(read.join(';'), rows);
        // A failure is logged with the statement, like any other.
        QCOMPARE(capture.all().contains(select), !ok);
    }

    // Statements run through the transaction stand or fall together; statements run on the
    // connection directly (the worker's batches) stand alone and are committed at the end.
    void transactionCommitsOrRollsBack_data()
    {
        QTest::addColumn<bool>("throughTransaction");
        QTest::addColumn<bool>("missingTable");
        QTest::addColumn<bool>("failedByWork");
        QTest::addColumn<int>("committedRows");
        QTest::newRow("all succeed") << true << false << false << 2;
        QTest::newRow("one fails: none stay") << true << true << false << 0;
        QTest::newRow("work says it failed") << true << false << true << 0;
        // The failing statement bypasses the transaction object, which therefore does not learn of
        // it: finish() still commits, and both good rows stay.
        QTest::newRow("direct statements, one fails: the others stay") << false << true << false << 2;
    }
    void transactionCommitsOrRollsBack()
    {
        QFETCH(bool, throughTransaction);
        QFETCH(bool, missingTable);
        QFETCH(bool, failedByWork);
        QFETCH(int, committedRows);
        QTemporaryDir dir;
        const QString path = dir.filePath("tx.db");
        QVERIFY(sqltest::execOnOwnConnection(path, {"CREATE TABLE T (N INTEGER)"}));
        int seenInside = -1;
        bool begun = false;
        bool committed = false;
        bool endedTwice = true;
        runOnFreshThread([&] {
            auto *connection = new kxDataBase(path);
            {
                // The inner block ends the transaction object before the connection it works on is
                // deleted.
                DataBaseTransaction transaction;
                begun = transaction.isBegun();
                // Both ways run inside the begun transaction. They differ in whether a failure is
                // noted by the transaction object.
                const auto run = [&](const QString &text) {
                    if (throughTransaction)
                        transaction.exec(SqlStatement(text));
                    else
                        connection->exec(SqlStatement(text));
                };
                run(QStringLiteral("INSERT INTO T VALUES(1)"));
                if (missingTable)
                    run(QStringLiteral("INSERT INTO Missing VALUES(1)"));
                run(QStringLiteral("INSERT INTO T VALUES(2)"));
                if (failedByWork)
                    transaction.fail();
                // Read before finish(), with two rows already inserted. The expected 0 shows that
                // nothing can be seen from outside until the commit, for direct statements as
                // well.
                seenInside = sqltest::committedValue(path, "SELECT COUNT(*) FROM T").toInt();
                committed = transaction.finish();
                // A second finish() has nothing left to end and must return false. The row count
                // checked afterwards shows that it does not disturb the first outcome either.
                endedTwice = transaction.finish();
            }
            delete connection;
        });
        QVERIFY(begun);
        QCOMPARE(seenInside, 0);
        QCOMPARE(committed, committedRows > 0);
        QVERIFY(!endedTwice);
        QCOMPARE(sqltest::committedValue(path, "SELECT COUNT(*) FROM T").toInt(), committedRows);
    }

    // A batch of statements: the ones of one text are prepared once and bound anew each time, and
    // every row holds its own values, whatever ran between them (another text, a statement without
    // values, a failure, the same text with a different count of values).
    void batchedStatementsKeepTheirOwnValues_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("rows");
        QTest::addColumn<int>("failures");
        // "a:1,x": the insert of two values (1, 'x'); "b:5": the other insert; "plain:9" a statement
        // without values; "missing:1" an insert into no table; "short:4" the first insert with one
        // value too few.
        QTest::newRow("one text") << QStringList{"a:1,x", "a:2,y", "a:3,z"} << "1x;2y;3z" << 0;
        // The result is sorted by N, not by insertion, so the rows 5 and 6 of the other text come
        // last. Their S is NULL and shows as a dash.
        QTest::newRow("texts alternate")
            << QStringList{"a:1,x", "b:5", "a:2,y", "b:6", "a:3,z"} << "1x;2y;3z;5-;6-" << 0;
        QTest::newRow("a statement without values between")
            << QStringList{"a:1,x", "plain:9", "a:2,y"} << "1x;2y;9p" << 0;
        QTest::newRow("a failure between") << QStringList{"a:1,x", "missing:1", "a:2,y"} << "1x;2y" << 1;
        // A prepared statement keeps its bound values between runs, so without a check of the
        // count this step could store 4 with the x of the first row.
        QTest::newRow("too few values is refused, not filled from the last row")
            << QStringList{"a:1,x", "short:4", "a:2,y"} << "1x;2y" << 1;
        QTest::newRow("a NULL value") << QStringList{"a:1,", "a:2,y"} << "1-;2y" << 0;
    }
    void batchedStatementsKeepTheirOwnValues()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, rows);
        QFETCH(int, failures);
        QTemporaryDir dir;
        const QString path = dir.filePath("batch.db");
        QVERIFY(sqltest::execOnOwnConnection(path, {"CREATE TABLE T (N INTEGER, S TEXT)"}));
        const QString insertA = QStringLiteral("INSERT INTO T(N, S) VALUES(?, ?)");
        sqltest::MessageCapture capture;
        int failed = 0;
        runOnFreshThread([&] {
            auto *connection = new kxDataBase(path);
            for (const QString &step : steps) {
                // "a:1,x" splits into the kind a and the values 1 and x. "a:1," gives 1 and an
                // empty string, which is bound as NULL below.
                const QString kind = step.section(':', 0, 0);
                const QStringList values = step.section(':', 1).split(',');
                SqlStatement statement;
                if (kind == "a" || kind == "short") {
                    // A text of its own each time, as the statements handed over from another thread are.
                    statement.text = QString(insertA.constData(), insertA.size());
                    statement.values << values.at(0).toInt();
                    if (kind == "a")
                        statement.values << (values.at(1).isEmpty() ? QVariant() : QVariant(values.at(1)));
                } else if (kind == "b") {
                    statement.text = QStringLiteral("INSERT INTO T(N) VALUES(?)");
                    statement.values << values.at(0).toInt();
                } else if (kind == "plain") {
                    statement.text = QStringLiteral("INSERT INTO T VALUES(%1, 'p')").arg(values.at(0));
                } else {
                    statement.text = QStringLiteral("INSERT INTO Missing VALUES(?)");
                    statement.values << values.at(0).toInt();
                }
                if (!connection->execBatched(statement))
                    ++failed;
            }
            delete connection;
        });
        QCOMPARE(failed, failures);
        // Without COALESCE, N || NULL would be NULL and GROUP_CONCAT would skip the row, so a lost
        // value would look like a lost row.
        const QString read = sqltest::committedValue(path,
                                                     "SELECT GROUP_CONCAT(R, ';') FROM (SELECT N || "
                                                     "COALESCE(S, '-') AS R FROM T ORDER BY N)")
                                 .toString();
        QCOMPARE(read, rows);
        // A failure is logged with its statement, never with its values.
        QCOMPARE(capture.all().contains("sql errno"), failures > 0);
        QVERIFY(!capture.all().contains("'x'") && !capture.all().contains("\"x\""));
    }

    void transactionWithoutConnectionDoesNothing()
    {
        sqltest::MessageCapture capture;
        bool begun = true;
        runOnFreshThread([&] {
            // No kxDataBase is opened on this thread, so the transaction finds no connection. It
            // must report that through isBegun() and log nothing, neither now nor when it is
            // destroyed.
            DataBaseTransaction transaction;
            begun = transaction.isBegun();
        });
        QVERIFY(!begun);
        QVERIFY2(capture.lines().isEmpty(), qPrintable(capture.all()));
    }
};

KX_TEST(TstKxDataBase)
#include "tst_kx_data_base.moc"
