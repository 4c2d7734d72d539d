/*
 * Exercises the log tables end to end: rows are written through the KXLog facade or by plain SQL
 * into a fresh temporary store, then read back through searches or a direct SELECT and compared
 * with expected values. A search answers by event, so a LogSink collects the records and the test
 * waits on it. Writes through the facade are followed by a flush before anything is read. Each
 * data row runs between init() and cleanup(), which share the store, the login mode and the
 * current user. A few tests call pure functions, such as the retention cut-off, and need no rows.
 */
#include "kx_test.h"
#include "store_test_fixture.h"

#include "app/model_app_config.h"
#include "app/model_service_locator.h"
#include "database/kx_user.h"
#include "logs/q_log_event.h"
#include "logs/device_log_names.h"
#include "logs/kx_alarm_log_table.h"
#include "logs/kx_log.h"
#include "logs/kx_log_base_class.h"
#include "logs/kx_log_timer.h"
#include "logs/kx_log_type_info.h"
#include "logs/kx_operation_log_table.h"
#include "logs/kx_system_log_table.h"
#include "logs/log_query.h"

#include <QPointer>
#include <QSettings>
#include <QThread>
#include <QTemporaryDir>

#include <memory>

using storetest::t;

namespace {

// Window for tests that insert rows with fixed dates in March 2024. Rows that the facade stamps
// itself fall outside it, so those tests search from a day before now to a day after.
const QDateTime kBegin(QDate(2024, 3, 1), QTime(0, 0));
const QDateTime kEnd(QDate(2024, 3, 31), QTime(23, 59, 59));

// Users: 1 admin (super user), 2 alice, 3 bob (created by alice), 4 carol (nobody's).
QStringList userRows()
{
    return {"INSERT INTO TUser(ID, Name, Type, ParentUserID) VALUES(1, 'admin', 0, 0)",
            "INSERT INTO TUser(ID, Name, Type, ParentUserID) VALUES(2, 'alice', 1, 0)",
            "INSERT INTO TUser(ID, Name, Type, ParentUserID) VALUES(3, 'bob', 1, 2)",
            "INSERT INTO TUser(ID, Name, Type, ParentUserID) VALUES(4, 'carol', 1, 0)"};
}

// The caller owns the returned user. Only ID, Type and Name are set; the parent link that lets
// alice see bob stands in the rows of userRows(), not here. An id other than 1, 2 or 3 is named
// carol.
KXUser *user(qint64 id, int type)
{
    auto *u = new KXUser;
    u->ID = id;
    u->Type = qint8(type);
    u->Name = id == 1 ? "admin" : id == 2 ? "alice" : id == 3 ? "bob" : "carol";
    return u;
}

// Takes over the records of the log searches posted to it.
class LogSink : public QObject {
public:
    ~LogSink() override { qDeleteAll(logs); }
    // A new batch frees the one before it, so pointers taken from logs are dead once a second
    // search answers on the same sink. The cast is sound only because the event type has been
    // checked first; other events go on to QObject.
    bool event(QEvent *event) override
    {
        if (event->type() != QEvent::Type(KxEventType::LogQuery))
            return QObject::event(event);
        qDeleteAll(logs);
        logs = static_cast<QlogEvent *>(event)->takeLogs();
        ++logEvents;
        return true;
    }
    // Counts answers, not rows, so a search that finds nothing still ends the wait. The count runs
    // from the sink's creation: a second search on the same sink has to wait for 2. Waiting also
    // runs the event loop, without which the posted answer would not be delivered.
    bool waitLogs(int count = 1)
    {
        return QTest::qWaitFor([&] { return logEvents >= count; }, 10000);
    }

    QList<KXLogBaseClass *> logs;
    int logEvents = 0;
};

// Keeps the order of the records, so comparing the result with a list checks the sorting as well
// as the selection.
QStringList userNames(const QList<KXLogBaseClass *> &logs)
{
    QStringList names;
    for (KXLogBaseClass *log : logs)
        names << log->userName;
    return names;
}

}  // namespace

// Qt Test calls init() and cleanup() around every data row, not just around each test function. A
// test may therefore count on exactly four users and empty log tables when it starts.
class TstLogTables : public QObject {
    Q_OBJECT

    QTemporaryDir m_texts;
    std::unique_ptr<storetest::TempStore> m_store;
    // Lives as long as the test object, because init() hands out the bare pointer as the current
    // user for each test.
    std::unique_ptr<KXUser> m_admin{user(1, 0)};

private slots:
    // Runs before the first _data function, so t(n) in the data tables below already finds the
    // loaded texts.
    void initTestCase() { storetest::loadNumberedTexts(m_texts.path()); }

    // The SQL thread's rows reach a page that still lives; a page that went before they were posted,
    // or after they were posted but before they came, leaves nothing behind.
    void rowsOfAGonePageAreFreed_data()
    {
        QTest::addColumn<QString>("when");
        QTest::newRow("page lives") << "never";
        QTest::newRow("page gone before the post") << "before";
        QTest::newRow("page gone while the rows wait") << "waiting";
    }
    void rowsOfAGonePageAreFreed()
    {
        QFETCH(QString, when);
        auto *page = new LogSink;
        // Taken while the page is alive, since in one case the page is deleted before the id is
        // used.
        const ReceiverId id = KxReceivers::idOf(page);
        // A QPointer turns null when its object is destroyed, which lets the test see that a row
        // was freed without owning it.
        QList<QPointer<KXLogBaseClass>> made;
        QList<KXLogBaseClass *> rows;
        for (int i = 0; i < 3; ++i) {
            rows << new KXSystemLog;
            made << rows.last();
        }
        if (when == QLatin1String("before"))
            delete page;
        // Posted from a thread of its own, as the SQL worker does.
        std::unique_ptr<QThread> worker(QThread::create([id, rows] { postLogRecords(id, rows); }));
        worker->start();
        // The thread must have ended before the next step; otherwise the "waiting" case could
        // delete the page before the rows were posted and would merely repeat the "before" case.
        QVERIFY(worker->wait(10000));
        if (when == QLatin1String("waiting"))
            delete page;
        // Delivers what the worker queued for this thread. In the "waiting" case the page is
        // already gone, and Qt drops the events still queued for a destroyed object, so the rows
        // have to be freed without any page handling them.
        QCoreApplication::sendPostedEvents();
        if (when == QLatin1String("never")) {
            QCOMPARE(page->logEvents, 1);
            QCOMPARE(page->logs.size(), 3);
            // The live page took the rows over, so they are freed by its destructor; the null
            // check below therefore holds for all three cases.
            delete page;
        }
        for (const QPointer<KXLogBaseClass> &row : made)
            QVERIFY(row.isNull());
    }
    void init()
    {
        // The new store comes first because the user rows go into it. The login mode is set back
        // to 0 here as well, so that a test which left it at 1 cannot silence the logging of the
        // next one.
        m_store.reset(new storetest::TempStore);
        QVERIFY(m_store->ok);
        QVERIFY(m_store->exec(userRows()));
        deviceLoginMode() = 0;
        Model_ServiceLocator::setCurrentUser(m_admin.get());
    }
    void cleanup()
    {
        // The current user is withdrawn before the store goes, so neither outlives the test that
        // needed it.
        Model_ServiceLocator::setCurrentUser(nullptr);
        m_store.reset();
    }

    void systemRowsReadBackWithTexts_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("comment");
        QTest::addColumn<QString>("typeName");
        QTest::addColumn<QString>("content");
        // A login has different texts for its type (713) and its content (973), while lock and
        // unlock use one text for both. The content starts with the user's name from the row's
        // UserID.
        QTest::newRow("login") << 1 << "" << t(713) << "admin: " + t(973);
        QTest::newRow("lock") << 3 << "" << t(715) << "admin: " + t(715);
        QTest::newRow("unlock") << 4 << "" << t(935) << "admin: " + t(935);
        // For type 7 the content is the comment itself, without the "admin: " in front. The quote
        // and the SQL behind it must come back as plain text; the count of four users at the end
        // of the test shows that TUser is still whole.
        QTest::newRow("account change keeps its comment")
            << 7 << "x'); DROP TABLE TUser; --" << t(654) << "x'); DROP TABLE TUser; --";
        // A type without texts is still stored and listed; it just has an empty type name and
        // nothing after the user's name.
        QTest::newRow("unknown type") << 9 << ""
                                      << ""
                                      << "admin: ";
    }
    void systemRowsReadBackWithTexts()
    {
        QFETCH(int, type);
        QFETCH(QString, comment);
        QFETCH(QString, typeName);
        QFETCH(QString, content);
        KXLog::instance()->insertSystemLog(type, comment);
        m_store->flush();
        LogSink sink;
        // insertSystemLog() takes no time, so the row carries the time of the call and the window
        // is laid around now. A null first argument means that no user was chosen.
        KXSystemLogTable().queryLogs(nullptr, KXLogTypeInfo::kAllSystemTypes,
                                     QDateTime::currentDateTime().addDays(-1),
                                     QDateTime::currentDateTime().addDays(1), &sink, m_admin.get());
        QVERIFY(sink.waitLogs());
        QCOMPARE(sink.logs.size(), 1);
        auto *log = qobject_cast<KXSystemLog *>(sink.logs.first());
        QVERIFY(log);
        QCOMPARE(int(log->logType), type);
        QCOMPARE(int(log->contentCode), type);
        QCOMPARE(log->typeName, typeName);
        QCOMPARE(log->content, content);
        QCOMPARE(log->comment, comment);
        QCOMPARE(m_store->value("SELECT COUNT(*) FROM TUser").toInt(), 4);
    }

    void accountBuildersWriteTheirSentence_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<int>("textId");
        QTest::newRow("add") << 0 << 710;
        QTest::newRow("modify") << 1 << 712;
        QTest::newRow("delete") << 2 << 711;
    }
    void accountBuildersWriteTheirSentence()
    {
        QFETCH(int, which);
        QFETCH(int, textId);
        const QString name = "o'neil";
        KXLog *log = KXLog::instance();
        // All three builders write log type 7 and differ only in the text before the name. The
        // apostrophe in the name must arrive in the Comment column once, neither doubled nor cut.
        which == 0 ? log->logUserAdd(name) : which == 1 ? log->logUserModify(name) : log->logUserDelete(name);
        m_store->flush();
        QCOMPARE(m_store->value("SELECT Comment FROM TSystemLog").toString(), t(textId) + ": o'neil");
        QCOMPARE(m_store->value("SELECT LogType FROM TSystemLog").toInt(), 7);
    }

    void deviceLoginModeWritesNothing()
    {
        deviceLoginMode() = 1;
        KXLog::instance()->logLogin();
        KXLog::instance()->logDeviceModify(LogDevice{5, 2, "cam"});
        LogChannel channel{7, 2, 5, "ch"};
        KXLog::instance()->logPreviewOpen(&channel);
        // Without the flush a count of 0 would prove little, as a write could still be under way.
        // The mode is set back before the comparisons because a failing QCOMPARE leaves the
        // function at once.
        m_store->flush();
        deviceLoginMode() = 0;
        QCOMPARE(m_store->value("SELECT COUNT(*) FROM TSystemLog").toInt(), 0);
        QCOMPARE(m_store->value("SELECT COUNT(*) FROM TOperationLog").toInt(), 0);
    }

    // Rows of every user; who may see which depends on the current user and the chosen one.
    void searchStaysInScope_data()
    {
        QTest::addColumn<int>("currentId");
        QTest::addColumn<int>("currentType");
        QTest::addColumn<int>("chosenId");
        QTest::addColumn<QStringList>("seen");
        // Names are listed newest first: user n has its row on March n, so carol (4) leads and
        // admin (1) ends. A chosenId of 0 stands for no chosen user.
        QTest::newRow("admin sees all") << 1 << 0 << 0 << QStringList{"carol", "bob", "alice", "admin"};
        QTest::newRow("alice sees herself and bob") << 2 << 1 << 0 << QStringList{"bob", "alice"};
        QTest::newRow("bob sees himself") << 3 << 1 << 0 << QStringList{"bob"};
        QTest::newRow("admin chooses carol") << 1 << 0 << 4 << QStringList{"carol"};
        QTest::newRow("alice chooses bob") << 2 << 1 << 3 << QStringList{"bob"};
        // Choosing a user outside one's scope gives an empty answer, neither an error nor a
        // fallback to one's own rows.
        QTest::newRow("alice may not choose carol") << 2 << 1 << 4 << QStringList{};
        QTest::newRow("bob may not choose admin") << 3 << 1 << 1 << QStringList{};
    }
    void searchStaysInScope()
    {
        QFETCH(int, currentId);
        QFETCH(int, currentType);
        QFETCH(int, chosenId);
        QFETCH(QStringList, seen);
        QStringList rows;
        // One row per user in each of the three logs. Only the operation row carries a UserName;
        // for the system and alarm rows the name has to be found through the UserID.
        for (int id = 1; id <= 4; ++id) {
            const QString time = QStringLiteral("2024-03-0%1 10:00:00").arg(id);
            rows << QStringLiteral(
                        "INSERT INTO TSystemLog(UserID, HappenTime, LogType, Content) VALUES(%1, '%2', 1, 1)")
                        .arg(id)
                        .arg(time)
                 << QStringLiteral(
                        "INSERT INTO TOperationLog(UserID, HappenTime, LogType, Content, UserName) "
                        "VALUES(%1, '%2', 1, 0, '%3')")
                        .arg(id)
                        .arg(time)
                        .arg(std::unique_ptr<KXUser>(user(id, 1))->Name)
                 << QStringLiteral(
                        "INSERT INTO TAlarmLog(UserID, HappenTime, LogType, Content) VALUES(%1, '%2', 3, 3)")
                        .arg(id)
                        .arg(time);
        }
        QVERIFY(m_store->exec(rows));
        std::unique_ptr<KXUser> current(user(currentId, currentType));
        std::unique_ptr<KXUser> chosen(chosenId ? user(chosenId, 1) : nullptr);
        LogSink system, operation, alarm;
        // The user passed last decides the scope, not the admin that init() made current. 8, 13
        // and 20 are the codes for all types in the system, operation and alarm log.
        KXSystemLogTable().queryLogs(chosen.get(), 8, kBegin, kEnd, &system, current.get());
        KXOperationLogTable().queryLogs(chosen.get(), {}, 13, kBegin, kEnd, &operation, current.get());
        KXAlarmLogTable().queryLogs(chosen.get(), {}, 20, kBegin, kEnd, &alarm, current.get());
        QVERIFY(system.waitLogs() && operation.waitLogs() && alarm.waitLogs());
        QCOMPARE(userNames(system.logs), seen);
        QCOMPARE(userNames(operation.logs), seen);
        QCOMPARE(userNames(alarm.logs), seen);
    }

    void timeBoundsAreInclusiveAndTypeFilters_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("begin");
        QTest::addColumn<QString>("end");
        QTest::addColumn<int>("rows");
        QTest::newRow("all types") << 8 << "2024-03-01 00:00:00"
                                   << "2024-03-31 00:00:00" << 3;
        QTest::newRow("screen lock only") << 3 << "2024-03-01 00:00:00"
                                          << "2024-03-31 00:00:00" << 1;
        // Both bounds fall exactly on rows, March 5 and March 6 at 10:00:00, and both rows count.
        // The next case moves each bound one second inwards and finds none.
        QTest::newRow("bounds equal to row times") << 8 << "2024-03-05 10:00:00"
                                                   << "2024-03-06 10:00:00" << 2;
        QTest::newRow("one second after") << 8 << "2024-03-05 10:00:01"
                                          << "2024-03-06 09:59:59" << 0;
    }
    void timeBoundsAreInclusiveAndTypeFilters()
    {
        QFETCH(int, type);
        QFETCH(QString, begin);
        QFETCH(QString, end);
        QFETCH(int, rows);
        // Inserted in the order March 5, 6, 4, so that neither the insertion order nor its reverse
        // happens to be newest first.
        QVERIFY(
            m_store->exec({"INSERT INTO TSystemLog(UserID, HappenTime, LogType, Content) VALUES(1, "
                           "'2024-03-05 10:00:00', 1, 1)",
                           "INSERT INTO TSystemLog(UserID, HappenTime, LogType, Content) VALUES(1, "
                           "'2024-03-06 10:00:00', 3, 3)",
                           "INSERT INTO TSystemLog(UserID, HappenTime, LogType, Content) VALUES(1, "
                           "'2024-03-04 10:00:00', 2, 2)"}));
        LogSink sink;
        const QString format = "yyyy-MM-dd hh:mm:ss";
        KXSystemLogTable().queryLogs(nullptr, type, QDateTime::fromString(begin, format),
                                     QDateTime::fromString(end, format), &sink, m_admin.get());
        QVERIFY(sink.waitLogs());
        QCOMPARE(sink.logs.size(), rows);
        // The times are texts of the form yyyy-MM-dd hh:mm:ss, so comparing them as strings gives
        // their order in time. The strict comparison works because no two rows share a second.
        for (int i = 1; i < sink.logs.size(); ++i)
            QVERIFY(sink.logs.at(i - 1)->happenTime > sink.logs.at(i)->happenTime);
    }

    void operationRowsOfTheFacade()
    {
        // Knows only group 2. The device below belongs to it and gets the name; the channel
        // belongs to group 9, so its row ends up with an empty group name.
        KXLog::setGroupNameLookup(
            [](qint64 id) { return id == 2 ? QStringLiteral("Lobby 'A'") : QString(); });
        KXLog *log = KXLog::instance();
        log->logDeviceAdd(LogDevice{5, 2, "Gate'); --"});
        log->logGroupModify(LogGroup{2, "Lobby 'A'"});
        LogChannel channel{7, 9, 5, "Door \"1\""};
        log->logPreviewClose(&channel);
        // A null channel must write nothing: the four calls leave three rows.
        log->logChannelDelete(nullptr);
        m_store->flush();
        // The lookup is set on the class, not on an object, so it is removed before any comparison
        // can leave the function early and pass it on to later tests.
        KXLog::setGroupNameLookup({});
        LogSink sink;
        KXOperationLogTable().queryLogs(nullptr, {}, 13, QDateTime::currentDateTime().addDays(-1),
                                        QDateTime::currentDateTime().addDays(1), &sink, m_admin.get());
        QVERIFY(sink.waitLogs());
        QCOMPARE(sink.logs.size(), 3);
        // The three rows are written moments apart and may share one second, so their order is not
        // certain. They are looked up by log type instead.
        QMap<int, KXOperationLog *> byType;
        for (KXLogBaseClass *row : sink.logs)
            byType.insert(qobject_cast<KXOperationLog *>(row)->logType, qobject_cast<KXOperationLog *>(row));
        KXOperationLog *device = byType.value(1);
        QCOMPARE(device->groupId, 2);
        QCOMPARE(device->groupName, QString("Lobby 'A'"));
        QCOMPARE(device->groupChannelId, -1);
        // The device's own id, 5, is not kept: a device row holds -1 for both device and channel
        // and is tied only to its group. A channel row keeps the channel id, here 7.
        QCOMPARE(device->deviceId, -1);
        QCOMPARE(device->content, "admin: " + t(690) + "Gate'); --");
        QCOMPARE(byType.value(2)->content, QString("admin: Modify group"));
        KXOperationLog *preview = byType.value(5);
        QCOMPARE(preview->groupChannelId, 7);
        QCOMPARE(preview->groupName, QString());
        QCOMPARE(preview->channelName, QString("Door \"1\""));
        QCOMPARE(int(preview->contentCode), 4);
        QCOMPARE(preview->typeName, t(741));
        QCOMPARE(preview->content, "admin: " + t(697));
    }

    void operationSentences_data()
    {
        QTest::addColumn<int>("logType");
        QTest::addColumn<int>("operation");
        QTest::addColumn<QString>("sentence");
        // The object's name is appended only for an added device and for a remote setting; the
        // other sentences stand alone. Types 4 and 7 give their sentence whatever the operation,
        // while an unknown type, or an operation that the type does not have, gives an empty text.
        QTest::newRow("device added") << 1 << 0 << t(690) + "cam";
        QTest::newRow("group deleted") << 2 << 1 << "Delete group";
        QTest::newRow("channel modified") << 3 << 2 << t(701);
        QTest::newRow("remote setting any op") << 4 << 9 << t(707) + "cam";
        QTest::newRow("live view control") << 5 << 5 << "";
        QTest::newRow("ptz") << 6 << 5 << t(698);
        QTest::newRow("image any op") << 7 << 77 << t(702);
        QTest::newRow("local playback stop") << 9 << 4 << t(706);
        QTest::newRow("log search") << 10 << 0 << t(708);
        QTest::newRow("account delete") << 12 << 1 << t(711);
        QTest::newRow("unknown object") << 13 << 0 << "";
        QTest::newRow("device op out of range") << 1 << 6 << "";
    }
    void operationSentences()
    {
        QFETCH(int, logType);
        QFETCH(int, operation);
        QFETCH(QString, sentence);
        QCOMPARE(KXOperationLogTable::sentence(logType, quint32(operation), "cam"), sentence);
    }

    // Ticked channels 5 (group 7), 9 (group 3) and 11 (group 7). Rows, newest first: channel 5 and 9
    // rows, a device (or device alarm) row of group 7, a group row of group 3, a remote-setting row of
    // group 7, and rows of group 8 that no filter lets through.
    void channelFilters_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("type");
        QTest::addColumn<QStringList>("comments");
        // Further chosen channels (each of a group of its own) that no row names: a site's search
        // binds more values than SQLite takes in one statement (999 in older releases, 32766 now).
        QTest::addColumn<int>("padding");
        QTest::newRow("operation: all types, channels or groups")
            << 1 << 13 << QStringList{"ch9", "ch5", "group7", "group3", "group7r"} << 0;
        QTest::newRow("operation: channels only") << 1 << 3 << QStringList{"ch9", "ch5"} << 0;
        QTest::newRow("operation: remote setting by group") << 1 << 4 << QStringList{"group7r"} << 0;
        // The device type of the operation log is not narrowed by the ticked channels, so the row
        // of group 8 comes along with that of group 7.
        QTest::newRow("operation: device rows ignore channels")
            << 1 << 1 << QStringList{"group7", "other"} << 0;
        QTest::newRow("alarm: all types")
            << 0 << 20 << QStringList{"ch9", "ch5", "group7", "group3", "group7r"} << 0;
        QTest::newRow("alarm: device alarm by group") << 0 << 16 << QStringList{"group3"} << 0;
        QTest::newRow("alarm: channel type") << 0 << 3 << QStringList{"ch9", "ch5"} << 0;
        QTest::newRow("operation: all types of a site's channels")
            << 1 << 13 << QStringList{"ch9", "ch5", "group7", "group3", "group7r"} << 33000;
        QTest::newRow("alarm: all types of a site's channels")
            << 0 << 20 << QStringList{"ch9", "ch5", "group7", "group3", "group7r"} << 33000;
    }
    void channelFilters()
    {
        QFETCH(int, kind);
        QFETCH(int, type);
        QFETCH(QStringList, comments);
        QFETCH(int, padding);
        const QString table = kind == 1 ? "TOperationLog" : "TAlarmLog";
        // The day is padded to two digits, 5 becoming "05". The times are stored as text, and
        // "2024-03-5" would sort after "2024-03-11". A channel of -1 marks a row that belongs to
        // no channel.
        auto row = [&](int group, int channel, int logType, const QString &comment, int day) {
            return QStringLiteral(
                       "INSERT INTO %1(UserID, GroupID, GroupChannelID, HappenTime, LogType, Content, "
                       "Comment) VALUES(1, %2, %3, '2024-03-%4 08:00:00', %5, 0, '%6')")
                .arg(table)
                .arg(group)
                .arg(channel)
                .arg(day, 2, 10, QChar('0'))
                .arg(logType)
                .arg(comment);
        };
        const int channelType = 3;
        // The days run from 11 down to 5 in the order ch9, ch5, group7, group3, group7r, otherch,
        // other, which is the order the expected lists follow. Types 1 and 2 of the operation log
        // correspond to 15 and 16 of the alarm log here.
        QVERIFY(m_store->exec({row(7, 5, channelType, "ch5", 10), row(3, 9, channelType, "ch9", 11),
                               row(7, -1, kind == 1 ? 1 : 15, "group7", 9),
                               row(3, -1, kind == 1 ? 2 : 16, "group3", 8), row(7, -1, 4, "group7r", 7),
                               row(8, 12, channelType, "otherch", 6),
                               row(8, -1, kind == 1 ? 1 : 17, "other", 5)}));
        // The fields are channel id, group id, device id and name. Group 7 comes twice, through
        // channels 5 and 11, yet its rows must be listed once; channel 11 has no row of its own.
        QList<LogChannel> channels{{5, 7, 1, ""}, {9, 3, 2, ""}, {11, 7, 1, ""}};
        // Channel ids start at 1000 and group ids at 100000, so the padding never meets the 12 and
        // 8 of the rows that must stay out. With 33000 of them the search exceeds either SQLite
        // limit.
        for (int i = 0; i < padding; ++i)
            channels << LogChannel{1000 + i, 100000 + i, 3, ""};
        LogSink sink;
        if (kind == 1)
            KXOperationLogTable().queryLogs(nullptr, channels, type, kBegin, kEnd, &sink, m_admin.get());
        else
            KXAlarmLogTable().queryLogs(nullptr, channels, type, kBegin, kEnd, &sink, m_admin.get());
        QVERIFY(sink.waitLogs());
        QStringList seen;
        for (KXLogBaseClass *log : sink.logs)
            seen << log->comment;
        QCOMPARE(seen, comments);
    }

    void alarmSearchKeepsTheNewest4000()
    {
        // One transaction around the 4500 inserts; without it SQLite would commit each insert on
        // its own, which is far slower.
        QStringList rows{"BEGIN"};
        const QDateTime start(QDate(2024, 3, 1), QTime(0, 0));
        for (int i = 0; i < 4500; ++i) {
            rows << QStringLiteral(
                        "INSERT INTO TAlarmLog(UserID, HappenTime, LogType, Content) VALUES(1, '%1', 3, 3)")
                        .arg(logTimeText(start.addSecs(i * 60)));
        }
        rows << "COMMIT";
        QVERIFY(m_store->exec(rows));
        LogSink sink;
        KXAlarmLogTable().queryLogs(nullptr, {}, 20, kBegin, kEnd, &sink, m_admin.get());
        QVERIFY(sink.waitLogs());
        QCOMPARE(sink.logs.size(), 4000);
        // The rows are a minute apart, numbered 0 to 4499. Keeping the newest 4000 drops 0 to 499,
        // so the list starts with row 4499 (March 4, 02:59) and ends with row 500 (March 1,
        // 08:20).
        QCOMPARE(sink.logs.first()->happenTime, logTimeText(start.addSecs(4499 * 60)));
        QCOMPARE(sink.logs.last()->happenTime, logTimeText(start.addSecs(500 * 60)));
        QCOMPARE(sink.logs.first()->typeName, t(731));
        QCOMPARE(sink.logs.first()->content, t(685));
        QCOMPARE(sink.logs.first()->userName, QString("admin"));
    }

    void alarmTexts_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("typeName");
        QTest::addColumn<QString>("content");
        // Type name and content text are looked up separately, so a type may have the one without
        // the other. Codes without texts give empty strings.
        QTest::newRow("disk alarm has no content text") << 15 << t(1243) << "";
        QTest::newRow("type 7 has no texts") << 7 << ""
                                             << "";
        QTest::newRow("extended 18") << 18 << t(1254) << t(1254);
        QTest::newRow("unknown") << 21 << ""
                                 << "";
    }
    void alarmTexts()
    {
        QFETCH(int, type);
        QFETCH(QString, typeName);
        QFETCH(QString, content);
        QCOMPARE(KXAlarmLogTable::typeName(type), typeName);
        QCOMPARE(KXAlarmLogTable::contentText(type), content);
    }

    void alarmInsertsByIdKind_data()
    {
        QTest::addColumn<int>("idKind");
        QTest::addColumn<QString>("stored");
        // The kind decides which ids are written: 1 the user, 2 also the group, 4 also the device,
        // 5 also the channel. Ids left out read as 0 even though the log object has them set. Kind
        // 3 is no valid kind and leaves no row.
        QTest::newRow("user only") << 1 << "1|0|0|0";
        QTest::newRow("user and group") << 2 << "1|2|0|0";
        QTest::newRow("user group device") << 4 << "1|2|3|0";
        QTest::newRow("all ids") << 5 << "1|2|3|4";
        QTest::newRow("unknown kind stores nothing") << 3 << "";
    }
    void alarmInsertsByIdKind()
    {
        QFETCH(int, idKind);
        QFETCH(QString, stored);
        KXAlarmLog log;
        log.userId = 1;
        log.groupId = 2;
        log.deviceId = 3;
        log.channelId = 4;
        log.idKind = idKind;
        log.happenTime = "2024-03-02 01:02:03";
        log.logType = 9;
        log.contentCode = 9;
        log.comment = "it's here";
        KXAlarmLogTable().addLogStatements({KXAlarmLogTable::insertSql(log)});
        m_store->flush();
        // In SQLite, joining with NULL gives NULL, so "1|0|0|0" also shows that the unwritten id
        // columns hold 0 and not NULL. For kind 3 there is no row and the value turns into an
        // empty string.
        QCOMPARE(
            m_store
                ->value("SELECT UserID || '|' || GroupID || '|' || GroupDeviceID || '|' || GroupChannelID "
                        "FROM TAlarmLog WHERE Comment = 'it''s here'")
                .toString(),
            stored);
    }

    void channelAlarmStatements_data()
    {
        QTest::addColumn<int>("alarmType");
        QTest::addColumn<int>("logType");
        // The alarm type is mapped to a log type of its own numbering: 0 becomes 3, 9 becomes 4,
        // 13 becomes 7 and 14 becomes 6. A logType of -1 marks alarm types that must not be
        // logged.
        QTest::newRow("0 motion") << 0 << 3;
        QTest::newRow("9 maps to 4") << 9 << 4;
        QTest::newRow("13") << 13 << 7;
        QTest::newRow("14") << 14 << 6;
        QTest::newRow("3 not logged") << 3 << -1;
        QTest::newRow("4 not logged") << 4 << -1;
        QTest::newRow("15 not logged") << 15 << -1;
        QTest::newRow("negative") << -1 << -1;
    }
    void channelAlarmStatements()
    {
        QFETCH(int, alarmType);
        QFETCH(int, logType);
        LogChannel channel{40, 41, 42, "c"};
        // This call only builds the statement; the row exists after addLogStatements() and a
        // flush. An alarm that is not logged comes back as a statement with empty text, which is
        // checked before the early return.
        const SqlStatement insert = KXLog::instance()->channelAlarmLogSql(
            alarmType, &channel, QDateTime(QDate(2024, 3, 3), QTime(3, 3)));
        QCOMPARE(insert.text.isEmpty(), logType < 0);
        if (logType < 0)
            return;
        KXAlarmLogTable().addLogStatements({insert});
        m_store->flush();
        // Content repeats the log type, hence %1 twice. Alarm type 9 gives
        // "4|4|40|42|41|2024-03-03 03:03:00", with the ids in the order channel, device, group.
        QCOMPARE(
            m_store
                ->value("SELECT LogType || '|' || Content || '|' || GroupChannelID || '|' || GroupDeviceID "
                        "|| '|' || GroupID || '|' || HappenTime FROM TAlarmLog")
                .toString(),
            QStringLiteral("%1|%1|40|42|41|2024-03-03 03:03:00").arg(logType));
    }

    void deviceAlarmRow()
    {
        KXLog::instance()->logDeviceAlarm(LogDevice{5, 6, "nvr"}, 15,
                                          QDateTime(QDate(2024, 3, 9), QTime(9, 9)), "disk 'full'");
        m_store->flush();
        // The second field of LogDevice, 6, is the group id. The device id 5 is not among the
        // columns compared.
        QCOMPARE(
            m_store
                ->value("SELECT UserID || '|' || GroupID || '|' || LogType || '|' || Comment FROM TAlarmLog")
                .toString(),
            QString("1|6|15|disk 'full'"));
    }

    void retentionCutOff_data()
    {
        QTest::addColumn<int>("setting");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QDate>("cutOff");
        // Today counts as one of the days kept, so 7 days on March 20 go back six days to March 14
        // at midnight. Likewise 30 days go back 29, across the leap day, to February 20. A setting
        // outside 0 to 2 falls back to 7 days.
        QTest::newRow("7 days") << 0 << QDate(2024, 3, 20) << QDate(2024, 3, 14);
        QTest::newRow("15 days") << 1 << QDate(2024, 3, 20) << QDate(2024, 3, 6);
        QTest::newRow("30 days across February") << 2 << QDate(2024, 3, 20) << QDate(2024, 2, 20);
        QTest::newRow("unknown value keeps 7") << 7 << QDate(2024, 3, 20) << QDate(2024, 3, 14);
        QTest::newRow("negative keeps 7") << -1 << QDate(2024, 1, 3) << QDate(2023, 12, 28);
    }
    void retentionCutOff()
    {
        QFETCH(int, setting);
        QFETCH(QDate, today);
        QFETCH(QDate, cutOff);
        QCOMPARE(KXLog::retentionCutOff(setting, today), QDateTime(cutOff, QTime(0, 0)));
    }

    void nextMidnight_data()
    {
        QTest::addColumn<QTime>("now");
        QTest::addColumn<qint64>("msecs");
        QTest::newRow("half a minute before") << QTime(23, 59, 30) << qint64(30000);
        // One second past midnight the wait is the rest of the day, 86399000 ms, not the second
        // that has just gone by.
        QTest::newRow("just after midnight") << QTime(0, 0, 1) << qint64((24 * 3600 - 1) * 1000);
        QTest::newRow("noon") << QTime(12, 0, 0) << qint64(12 * 3600 * 1000);
    }
    void nextMidnight()
    {
        QFETCH(QTime, now);
        QFETCH(qint64, msecs);
        QCOMPARE(KXLog::msecsToNextMidnight(QDateTime(QDate(2024, 3, 20), now)), msecs);
    }

    void purgeDeletesUpToTheCutOffInEveryLog()
    {
        const QDate today = QDate::currentDate();
        // Setting 0 keeps 7 days, so the cut-off is midnight six days ago. A row at exactly that
        // moment is deleted with the older ones; the one a second later must stay.
        const QString cut = logTimeText(QDateTime(today.addDays(-6), QTime(0, 0)));
        const QString after = logTimeText(QDateTime(today.addDays(-6), QTime(0, 0, 1)));
        const QString before = logTimeText(QDateTime(today.addDays(-30), QTime(12, 0)));
        QStringList rows;
        for (const QString table : {"TAlarmLog", "TOperationLog", "TSystemLog"}) {
            for (const QString &time : QStringList{cut, after, before})
                rows << QStringLiteral(
                            "INSERT INTO %1(UserID, HappenTime, LogType, Content) VALUES(1, '%2', 1, 1)")
                            .arg(table, time);
        }
        QVERIFY(m_store->exec(rows));
        Model_AppConfig::settings().setValue("gen/logkeepingtime", 0);
        KXLogTimer timer;
        KXLog::instance()->purgeOldLogs();
        m_store->flush();
        for (const QString table : {"TAlarmLog", "TOperationLog", "TSystemLog"}) {
            // group_concat() joins all the times left in the table, so a single extra row would
            // show up as a second time after a comma.
            QCOMPARE(m_store->value("SELECT group_concat(HappenTime) FROM " + table).toString(), after);
        }
        QVERIFY(timer.timer().isActive());
        QVERIFY(timer.timer().interval() > 0);
        // The next purge is due at midnight, so the wait can never be longer than one day.
        QVERIFY(timer.timer().interval() <= 24 * 3600 * 1000);
    }

    void typeTables_data()
    {
        QTest::addColumn<bool>("extended");
        QTest::addColumn<int>("alarmCount");
        QTest::newRow("plain edition") << false << 13;
        QTest::newRow("extended alarm types") << true << 17;
    }
    void typeTables()
    {
        QFETCH(bool, extended);
        QFETCH(int, alarmCount);
        KXLogTypeInfo info(extended);
        QCOMPARE(info.alarmTypes.size(), alarmCount);
        // The first entry of each list is its code for all types. Order matters in these lists,
        // because searchLogs() is given a position in the list and not a code.
        QCOMPARE(info.alarmTypes.first().code, 20);
        QCOMPARE(info.operationTypes.first().code, 13);
        QCOMPARE(info.systemTypes.first().code, 8);
        QCOMPARE(info.systemTypes.first().name, t(729));
        QCOMPARE(info.operationTypes.size(), 10);
        QCOMPARE(info.systemTypes.size(), 8);
        if (extended) {
            // Position and code differ here: code 18 stands at index 15.
            QCOMPARE(info.alarmTypes.at(15).code, 18);
            QCOMPARE(info.alarmTypes.at(15).name, t(1254));
            QCOMPARE(info.alarmTypes.at(16).name, t(1253));
        }
        QVERIFY(info.types(3).isEmpty());
        QVERIFY(KXLog::instance()->logTypeNames(3).isEmpty());
    }

    void searchByPosition()
    {
        QVERIFY(
            m_store->exec({"INSERT INTO TSystemLog(UserID, HappenTime, LogType, Content) VALUES(1, "
                           "'2024-03-05 10:00:00', 3, 3)",
                           "INSERT INTO TSystemLog(UserID, HappenTime, LogType, Content) VALUES(1, "
                           "'2024-03-05 11:00:00', 4, 4)"}));
        LogSink sink;
        // Position 3 of the system types is the screen lock.
        KXLog::instance()->searchLogs(nullptr, {}, 3, kBegin, kEnd, LogKind::System, &sink);
        QVERIFY(sink.waitLogs());
        QCOMPARE(sink.logs.size(), 1);
        QCOMPARE(qobject_cast<KXSystemLog *>(sink.logs.first())->logType, quint8(3));
    }

    void deviceLogNames_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("name");
        // The text ids run in blocks: 357 to 469 for codes 0 to 112, then 1255 and 1256, then 1442
        // to 1454 for 115 to 127. The cases sit at the ends of these blocks and just outside the
        // range, where the name is empty.
        QTest::newRow("0") << 0 << t(357);
        QTest::newRow("112") << 112 << t(469);
        QTest::newRow("113") << 113 << t(1255);
        QTest::newRow("114") << 114 << t(1256);
        QTest::newRow("115") << 115 << t(1442);
        QTest::newRow("127") << 127 << t(1454);
        QTest::newRow("128") << 128 << "";
        QTest::newRow("-1") << -1 << "";
    }
    void deviceLogNames()
    {
        QFETCH(int, code);
        QFETCH(QString, name);
        // Called again for each data row, so filling the names repeatedly must not shift or double
        // them.
        fillAlarmTypeNames();
        QCOMPARE(alarmTypeNameById(code), name);
    }
};

// The .moc file is included after the class because a Q_OBJECT class defined in a .cpp file needs
// its generated code in the same translation unit.
KX_TEST(TstLogTables)
#include "tst_log_tables.moc"
