#include "database/kx_data_base.h"

#include "device/events/thread_check.h"

#include <QDebug>
#include <QMutex>
#include <QMutexLocker>
#include <QSqlDriver>
#include <QSqlError>
#include <QThread>
#include <QThreadStorage>

#include <sqlite3.h>

#include <utility>
#include <vector>

namespace {

// The thread's slot. It holds the connection through this holder rather than directly, so that a
// connection destroyed by its owner before the thread ends can leave the slot without being deleted
// a second time by the store.
struct kxConnectionHolder {
    kxDataBase *dataBase = nullptr;
    // Runs as the thread ends, after its finished signal; whoever waits for the thread takes this
    // over (DataBaseWrap, see device/events/thread_check.h).
    ~kxConnectionHolder()
    {
        delete std::exchange(dataBase, nullptr);
        kxthreadcheck::handOverRelease(QThread::currentThread());
    }
};

QThreadStorage<kxConnectionHolder *> &kxConnectionStore()
{
    static QThreadStorage<kxConnectionHolder *> store;
    return store;
}

}  // namespace

kxDataBase::kxDataBase() : QSqlDatabase(QStringLiteral("QSQLITE"))
{
    attach(QString(), true);
}

kxDataBase::kxDataBase(const QString &databasePath) : QSqlDatabase(QStringLiteral("QSQLITE"))
{
    attach(databasePath, false);
}

kxDataBase::~kxDataBase()
{
    QThreadStorage<kxConnectionHolder *> &store = kxConnectionStore();
    if (store.hasLocalData() && store.localData()->dataBase == this)
        store.localData()->dataBase = nullptr;
}

void kxDataBase::attach(const QString &databasePath, bool useDefaultPath)
{
    if (kxDataBase *stored = current()) {
        QSqlDatabase::operator=(*stored);
        m_query = stored->m_query;
        m_queue = stored->m_queue;
        return;
    }
    const QString path = useDefaultPath ? defaultDatabasePath() : databasePath;
    if (path.isEmpty())
        return;
    setDatabaseName(path);
    if (!open())
        return;
    qDebug() << "kxDataBase::kxDataBase" << 28 << "open data suc:" << path;
    m_query = QSqlQuery(*this);
    // Rows are read once, front to back: a query that could go back would keep a copy of every row
    // it has read (a start-up load of a large site reads millions).
    m_query.setForwardOnly(true);
    m_query.exec(QStringLiteral("PRAGMA foreign_keys = ON"));
    QThreadStorage<kxConnectionHolder *> &store = kxConnectionStore();
    if (!store.hasLocalData())
        store.setLocalData(new kxConnectionHolder);
    store.localData()->dataBase = this;
}

bool kxDataBase::exec(const SqlStatement &statement)
{
    try {
        bool ok;
        if (statement.values.isEmpty()) {
            ok = m_query.exec(statement.text);
        } else {
            ok = m_query.prepare(statement.text);
            if (ok) {
                for (const QVariant &value : statement.values)
                    m_query.addBindValue(value);
                ok = m_query.exec();
            }
        }
        if (!ok)
            qDebug() << "sql errno:" << m_query.lastError().text() << "sql :" << statement.text;
        return ok;
    } catch (...) {
        // A statement that threw did not do its work: it must not be reported as done.
        qDebug() << "sql crash errno"
                 << "sql :" << statement.text;
        return false;
    }
}

sqlite3 *kxDataBase::sqliteConnection() const
{
    const QVariant handle = isOpen() && driver() ? driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(handle.constData());
}

bool kxDataBase::forEachIntegerRow(const QString &select, int columns,
                                   const std::function<void(const qint64 *)> &row)
{
    sqlite3 *connection = sqliteConnection();
    if (!connection || columns <= 0)
        return false;
    const QByteArray text = select.toUtf8();
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(connection, text.constData(), text.size(), &statement, nullptr) != SQLITE_OK) {
        qDebug() << "sql errno:" << sqlite3_errmsg(connection) << "sql :" << select;
        return false;
    }
    std::vector<qint64> values(size_t(columns), 0);
    const int available = qMin(columns, sqlite3_column_count(statement));
    int result;
    while ((result = sqlite3_step(statement)) == SQLITE_ROW) {
        for (int i = 0; i < available; ++i)
            values[size_t(i)] = sqlite3_column_int64(statement, i);
        row(values.data());
    }
    if (result != SQLITE_DONE)
        qDebug() << "sql errno:" << sqlite3_errmsg(connection) << "sql :" << select;
    sqlite3_finalize(statement);
    return result == SQLITE_DONE;
}

bool kxDataBase::execBatched(const SqlStatement &statement)
{
    if (statement.values.isEmpty() || !isOpen())
        return exec(statement);
    try {
        bool ok = true;
        if (m_batchText.isEmpty() || statement.values.size() != m_batchValues ||
            statement.text != m_batchText) {
            m_batchText.clear();
            if (!m_batchQueryMade) {
                m_batchQueryMade = true;
                m_batchQuery = QSqlQuery(*this);
                m_batchQuery.setForwardOnly(true);
            }
            ok = m_batchQuery.prepare(statement.text);
            if (ok) {
                m_batchText = statement.text;
                m_batchValues = statement.values.size();
            }
        }
        if (ok) {
            for (int i = 0; i < statement.values.size(); ++i)
                m_batchQuery.bindValue(i, statement.values.at(i));
            ok = m_batchQuery.exec();
        }
        if (!ok) {
            qDebug() << "sql errno:" << m_batchQuery.lastError().text() << "sql :" << statement.text;
            // Prepared anew next time: a failure may have left the statement unusable.
            m_batchText.clear();
        }
        return ok;
    } catch (...) {
        m_batchText.clear();
        qDebug() << "sql crash errno"
                 << "sql :" << statement.text;
        return false;
    }
}

void kxDataBase::execQueued()
{
    // Taken out first so that nothing run here can touch the vector being walked.
    const QVector<SqlStatement> statements = std::exchange(m_queue, {});
    for (const SqlStatement &statement : statements)
        execBatched(statement);
}

kxDataBase *kxDataBase::current()
{
    QThreadStorage<kxConnectionHolder *> &store = kxConnectionStore();
    return store.hasLocalData() ? store.localData()->dataBase : nullptr;
}

QString kxDataBase::databasePathFor(const QString &settingsFileName)
{
    QString path = settingsFileName;
    path.replace(QStringLiteral(".ini"), QStringLiteral(".db"), Qt::CaseSensitive);
    return path;
}

namespace {

struct DefaultPath {
    QMutex mutex;
    QString path;
};

DefaultPath &defaultPath()
{
    static DefaultPath stored;
    return stored;
}

}  // namespace

void kxDataBase::setDefaultDatabasePath(const QString &databasePath)
{
    QMutexLocker lock(&defaultPath().mutex);
    defaultPath().path = databasePath;
}

QString kxDataBase::defaultDatabasePath()
{
    QMutexLocker lock(&defaultPath().mutex);
    return defaultPath().path;
}
