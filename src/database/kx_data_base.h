#pragma once

#include <QMetaType>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>
#include <QVector>

#include <functional>

// One statement for the SQL worker: its text with "?" placeholders and the values bound to them in
// order. Values never go into the text, so a value can not change what the statement does, and the
// text (all that is ever logged) holds no password or other secret.
struct SqlStatement {
    SqlStatement() = default;
    SqlStatement(const QString &text) : text(text) {}
    SqlStatement(const char *text) : text(QString::fromUtf8(text)) {}
    SqlStatement(const QString &text, const QVariantList &values) : text(text), values(values) {}

    QString text;
    QVariantList values;
};

// Run on the SQL thread after a posted or sent statement with the query it ran on and whether it
// succeeded; a callback posted without a statement gets (null, true).
using sqlCallback = std::function<void(QSqlQuery *, bool)>;

Q_DECLARE_METATYPE(SqlStatement)
Q_DECLARE_METATYPE(sqlCallback)

struct sqlite3;

// The SQLite connection of one thread. The first object that opens on a thread is kept in that
// thread's store (which deletes it when the thread ends); every later object built on the thread is
// a handle to that same connection and opens nothing.
class kxDataBase : public QSqlDatabase {
public:
    // Handle of the thread's connection, or else opens the default database (see below).
    kxDataBase();
    // Handle of the thread's connection, or else opens this file; an empty path opens nothing.
    explicit kxDataBase(const QString &databasePath);
    kxDataBase(const kxDataBase &) = delete;
    kxDataBase &operator=(const kxDataBase &) = delete;
    ~kxDataBase();

    // Runs one statement on this connection's query. A failure (or an exception while it runs) is
    // logged with the driver's error text and the statement text, never with the bound values, and
    // answers false.
    bool exec(const SqlStatement &statement);
    // Runs a statement of a batch (no one reads its result): a statement with values whose text is
    // that of the last one run here is not prepared again, only its values are bound anew (a storm
    // writes thousands of alarm-log rows of one text). Fails and logs as exec does.
    bool execBatched(const SqlStatement &statement);
    // Runs every statement waiting for the batch, in order, and empties the queue.
    void execQueued();
    // Reads a select of integer columns straight from SQLite, one call of row per row with its
    // values (NULL and text that is no number read 0), without a QVariant per value: the start-up
    // reads tables of millions of rows. A statement that fails is logged like exec (text only) and
    // answers false. Statement text only: nothing is bound.
    bool forEachIntegerRow(const QString &select, int columns,
                           const std::function<void(const qint64 *)> &row);

    // The SQLite connection under this one while it is open, else null.
    sqlite3 *sqliteConnection() const;

    QSqlQuery &query() { return m_query; }
    // Statements waiting for the next batch; only touched on the SQL thread.
    QVector<SqlStatement> &statementQueue() { return m_queue; }

    // The calling thread's stored connection, or null.
    static kxDataBase *current();
    // The database file of a settings file: every ".ini" becomes ".db" (case-sensitive).
    static QString databasePathFor(const QString &settingsFileName);
    // The database a connection built without a path opens: the user database, set by the start-up
    // (the database layer knows no settings); empty until then, and then nothing is opened.
    static void setDefaultDatabasePath(const QString &databasePath);
    static QString defaultDatabasePath();

private:
    void attach(const QString &databasePath, bool useDefaultPath);

    QSqlQuery m_query;
    QVector<SqlStatement> m_queue;
    // The batch's prepared statement, its text and how many values it takes (empty: none prepared).
    QSqlQuery m_batchQuery;
    bool m_batchQueryMade = false;
    QString m_batchText;
    int m_batchValues = 0;
};
