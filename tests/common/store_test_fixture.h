// Fixture of the store tests: a fresh database file built from the shipped schema with its own SQL
// worker, a language table whose text with id n reads "t<n>", and a receiver of table events.
#pragma once

#include "../database/sql_test_fixture.h"

#include "app/language_text_table.h"
#include "database/data_base_wrap.h"
#include "database/kx_data_base.h"
#include "device/events/kx_result_event.h"
#include "device/events/q_data_base_event.h"

#include <QEvent>
#include <QCoreApplication>
#include <QFile>
#include <QList>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <memory>

namespace storetest {

// Every text id (below 6000, above the highest the product uses) reads "t<id>", so a test can tell
// which text a reader chose.
inline void loadNumberedTexts(const QString &folder)
{
    QByteArray xml("<root>");
    for (int id = 0; id < 10000; ++id)
        xml += "<string>t" + QByteArray::number(id) + "</string>";
    xml += "</root>";
    // One file per process: test processes running side by side share the temporary folder, and a
    // table read while another process rewrites it comes out cut short.
    const QString path = folder + QStringLiteral("/numbered-%1.xml").arg(QCoreApplication::applicationPid());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(xml);
    file.close();
    loadLanguageTable(path);
    QFile::remove(path);
}

inline QString t(int id)
{
    return QStringLiteral("t%1").arg(id);
}

// A database copied from the shipped one, served by its own worker that batches only on request.
class TempStore {
public:
    TempStore()
    {
        path = dir.filePath("store.db");
        ok = QFile::copy(sqltest::shippedDatabase(), path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        wrap.reset(new DataBaseWrap(path, 3600 * 1000));
        DataBaseWrap::setInstance(wrap.get());
    }
    ~TempStore()
    {
        wrap->quitThread();
        wrap.reset();
    }
    // Runs queued statements and waits until everything posted before has run.
    void flush()
    {
        wrap->runBatchNow();
        wrap->sendCallback([](QSqlQuery *, bool) {});
    }
    bool exec(const QStringList &statements) { return sqltest::execOnOwnConnection(path, statements); }
    QVariant value(const QString &select) { return sqltest::committedValue(path, select); }
    // Sets how many values the worker's connection binds to one statement (as older SQLite releases
    // allow 999); returns the limit it had, 0 when there was no connection. Negative: only reads it.
    int setBoundValueLimit(int values)
    {
        int before = 0;
        wrap->sendCallback([values, &before](QSqlQuery *, bool) {
            kxDataBase *db = kxDataBase::current();
            if (sqlite3 *connection = db ? db->sqliteConnection() : nullptr)
                before = sqlite3_limit(connection, SQLITE_LIMIT_VARIABLE_NUMBER, values);
        });
        return before;
    }

    QTemporaryDir dir;
    QString path;
    bool ok = false;
    std::unique_ptr<DataBaseWrap> wrap;
};

// Collects the table events posted to it.
class EventSink : public QObject {
public:
    bool event(QEvent *event) override
    {
        if (auto *db = dynamic_cast<QDataBaseEvent *>(event)) {
            results << Result{int(db->type()), db->op, db->success};
            return true;
        }
        return QObject::event(event);
    }
    bool waitResults(int count = 1)
    {
        return QTest::qWaitFor([&] { return results.size() >= count; }, 10000);
    }

    struct Result {
        int type;
        int op;
        bool success;
    };
    QList<Result> results;
};

}  // namespace storetest
