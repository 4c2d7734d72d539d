/*
 * Stores the weekly record plans and the channels' schedule flags in the database and keeps the
 * loaded copies for the user interface. The table classes turn objects into statements for the SQL
 * worker: sendSql and sendCallback are waited for, so their callbacks may write to the caller's
 * data, while postSql and postCallback are not, so their callbacks carry copies, shared pointers
 * or guarded pointers. A load queues the strategies first and the schedules second, and the event
 * sent after the second marks both lists as filled. From then on the manager answers from its
 * lists and changes list and table together.
 */
#include "localrecord/kx_local_record_strategy.h"

#include "app/language_text_table.h"
#include "database/data_base_transaction.h"
#include "database/data_base_wrap.h"
#include "database/owned_list.h"
#include "database/post_database_event.h"
#include "database/sql_values.h"
#include "widgets/model_msg_helper.h"

#include <QListWidget>
#include <QPointer>
#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace {

const char *const kDayColumns[] = {"SundayPlan",   "MondayPlan", "TuesdayPlan", "WednesdayPlan",
                                   "ThursdayPlan", "FridayPlan", "SaturdayPlan"};

void showNotice(Text::Id textId)
{
    if (Model_MsgHelper *helper = Model_MsgHelper::instance())
        helper->showNoticeOf(textId);
}

// Names follow the loaded language: text 274, "-" and the stored number.
QString localisedName(const QString &stored)
{
    if (stored.isEmpty())
        return stored;
    const QStringList parts = stored.split('-');
    // Of a stored name such as "Plan-3" the part after the "-" is kept and the word before it
    // replaced; a name without "-" stays as it is.
    return parts.size() > 1 ? textById(Text::Plan) + '-' + parts.at(1) : stored;
}

}  // namespace

KXLocalRecordStrategy::KXLocalRecordStrategy(QObject *parent) : QObject(parent) {}

// Wednesday 14:45 gives 3 * 48 + 28 + 1 = 173, and Saturday 23:30 gives 335, the last byte of the
// plan. The time must be valid: an invalid one has hour -1 and would give index -2.
int KXLocalRecordStrategy::planIndex(const QDateTime &time)
{
    const int day = time.date().dayOfWeek() % 7;  // Qt counts Monday 1 .. Sunday 7
    return day * 48 + time.time().hour() * 2 + (time.time().minute() >= 30 ? 1 : 0);
}

QString KXLocalRecordStrategy::dayPlanText(int day) const
{
    QString text;
    // The cast to quint8 matters where char is signed: byte 255 would otherwise be written as
    // "-1", which setDayPlanText reads back as 0. The day must be 0 to 6, as at() does not accept
    // a position outside the plan.
    for (int half = 0; half < 48; ++half)
        text += QString::number(quint8(plan.at(day * 48 + half))) + ',';
    return text;
}

void KXLocalRecordStrategy::setDayPlanText(int day, const QString &text)
{
    // The comma after the last value makes split return a 49th, empty part, which the loop never
    // reaches. An empty text gives one empty part and so clears the day.
    const QStringList parts = text.split(',');
    for (int half = 0; half < 48; ++half) {
        const quint16 value = half < parts.size() ? parts.at(half).toUShort() : 0;
        // Values above 255 keep their low byte, so 257 is stored as 1.
        plan[day * 48 + half] = char(value & 0xff);
    }
}

KXLocalRecordStrategyTable::KXLocalRecordStrategyTable(QObject *parent) : QObject(parent) {}

// The new row's ID is the sign of success, so the strategy must come in with ID 0; one that
// already had an ID would be reported as stored even if the insert failed.
bool KXLocalRecordStrategyTable::insertStrategy(KXLocalRecordStrategy *strategy)
{
    QVariantList values{sqlText(strategy->Name), QString::number(strategy->LocalRecordStreamType),
                        QString::number(strategy->RecordType), QString::number(strategy->TemplateType)};
    // Values are bound by position: four fields, seven days from Sunday on and the file time make
    // the twelve placeholders, in the order of the column list.
    for (int day = 0; day < 7; ++day)
        values << strategy->dayPlanText(day);
    values << strategy->switchFileTime;
    DataBaseWrap *wrap = DataBaseWrap::instance();
    if (!wrap)
        return false;
    wrap->sendSql(
        SqlStatement(QStringLiteral("INSERT INTO TLocalRecordStrategy(Name, LocalRecordStreamType, "
                                    "RecordType, TemplateType, SundayPlan, MondayPlan, TuesdayPlan, "
                                    "WednesdayPlan, ThursdayPlan, FridayPlan, SaturdayPlan, "
                                    "switchFileTime) VALUES(?,?,?,?,?,?,?,?,?,?,?,?)"),
                     values),
        [strategy](QSqlQuery *query, bool ok) {
            // Runs before sendSql returns, which is why the bare strategy pointer can be captured
            // and its ID tested right after the call.
            if (ok)
                strategy->ID = query->lastInsertId().toULongLong();
        });
    return strategy->ID != 0;
}

bool KXLocalRecordStrategyTable::updateStrategy(const KXLocalRecordStrategy *strategy)
{
    QVariantList values{sqlText(strategy->Name), QString::number(strategy->LocalRecordStreamType),
                        QString::number(strategy->RecordType), QString::number(strategy->TemplateType)};
    for (int day = 0; day < 7; ++day)
        values << strategy->dayPlanText(day);
    // The ID comes thirteenth and last because its placeholder stands in the where clause, after
    // the twelve columns.
    values << strategy->switchFileTime << QString::number(strategy->ID);
    // Stays false when there is no database, so the caller sees that nothing was written.
    bool result = false;
    if (DataBaseWrap *wrap = DataBaseWrap::instance()) {
        wrap->sendSql(
            SqlStatement(
                QStringLiteral("UPDATE  TLocalRecordStrategy SET Name = ?, LocalRecordStreamType = ?, "
                               "RecordType = ?,TemplateType = ?,SundayPlan = ?,MondayPlan = ?, "
                               "TuesdayPlan = ?,WednesdayPlan = ?,ThursdayPlan = ?,FridayPlan = ?,"
                               "SaturdayPlan = ?,switchFileTime = ? where ID = ?"),
                values),
            [&result](QSqlQuery *, bool ok) { result = ok; });
    }
    return result;
}

// Deletes the strategy's row alone. Schedule rows that name this ID are left as they are, and
// findStrategy gives null for them once the strategy has left the list.
void KXLocalRecordStrategyTable::deleteStrategy(quint64 id)
{
    if (DataBaseWrap *wrap = DataBaseWrap::instance())
        wrap->postSql(SqlStatement(QStringLiteral("DELETE FROM TLocalRecordStrategy where ID = ?"),
                                   {QString::number(id)}));
}

void KXLocalRecordStrategyTable::selectStrategies(const StrategyList &strategies)
{
    // The reader holds the shared list itself, so the list outlives a manager that has meanwhile
    // moved on to a fresh one. It uses nothing of the table object, which may be gone by the time
    // it runs.
    auto reader = [strategies](QSqlQuery *query, bool ok) {
        while (ok && query->next()) {
            auto *strategy = new KXLocalRecordStrategy;
            strategy->ID = query->value(0).toULongLong();
            // The translated name replaces the stored one in memory, so a later updateStrategy
            // writes it back in the loaded language; the "-" and number survive, and the next load
            // can translate it again.
            strategy->Name = localisedName(query->value(1).toString());
            strategy->LocalRecordStreamType = query->value(2).toInt();
            strategy->RecordType = query->value(3).toInt();
            strategy->TemplateType = query->value(4).toInt();
            // Columns are read by position: the days are 5 to 11 and the file time is 12, so a
            // change to the SELECT list must be followed here.
            for (int day = 0; day < 7; ++day)
                strategy->setDayPlanText(day, query->value(5 + day).toString());
            strategy->switchFileTime = query->value(12).toInt();
            strategies->append(strategy);
        }
    };
    if (DataBaseWrap *wrap = DataBaseWrap::instance()) {
        wrap->postSql(
            QStringLiteral("SELECT ID, Name ,LocalRecordStreamType,RecordType,TemplateType,SundayPlan,"
                           "MondayPlan,TuesdayPlan,WednesdayPlan,ThursdayPlan,FridayPlan,SaturdayPlan,"
                           "switchFileTime FROM TLocalRecordStrategy "),
            reader);
    }
}

KXLocalRecordScheduleTable::KXLocalRecordScheduleTable(QObject *parent) : QObject(parent) {}

void KXLocalRecordScheduleTable::selectSchedules(const PlanList &plans, QObject *receiver)
{
    // The receiver can be destroyed while the statement is waiting; the guarded pointer then turns
    // null instead of dangling.
    QPointer<QObject> target(receiver);
    auto reader = [plans, target](QSqlQuery *query, bool ok) {
        while (ok && query->next()) {
            KXLocalRecordPlan plan;
            plan.ChannelID = query->value(0).toULongLong();
            plan.StrategyID = query->value(1).toLongLong();
            plan.IsChecked = query->value(2).toInt() != 0;
            plan.IsStart = query->value(3).toInt() != 0;
            plans->append(plan);
        }
        // Appending leaves spare capacity, which adds up with a row per channel, so it is given
        // back once the size is final.
        plans->squeeze();
        // Sent after a failed query too, with 0 for success, so the receiver is not left waiting.
        // Without a database nothing is queued and no event comes.
        postDatabaseEvent(kScheduleEvent, 3, ok ? 1 : 0, target.data());
    };
    if (DataBaseWrap *wrap = DataBaseWrap::instance())
        wrap->postSql(
            QStringLiteral("SELECT ChannelID, StrategyID, IsChecked, IsStart FROM TLocalRecordSchedule;"),
            reader);
}

void KXLocalRecordScheduleTable::updateSchedules(const QMap<qint64, ScheduleChannel> &channels)
{
    DataBaseWrap *wrap = DataBaseWrap::instance();
    if (!wrap || channels.isEmpty())
        return;
    // Capturing the map by reference relies on sendCallback returning after the callback has run;
    // a posted job needs a copy, as in insertSchedules.
    wrap->sendCallback([&channels](QSqlQuery *, bool) {
        // The flags go into a temporary table keyed by channel through one prepared statement, and
        // one statement takes them over: a statement per channel searched the whole schedule table
        // for its row (the shut-down of a site of 320,000 channels took minutes).
        DataBaseTransaction transaction;
        if (!transaction.isBegun())
            return;
        // A temporary table lives as long as its connection, so it may already exist from an
        // earlier call and is emptied before it is filled.
        if (!transaction.exec(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS KXScheduleFlags(ChannelID "
                                             "INTEGER PRIMARY KEY, IsChecked INTEGER, IsStart INTEGER)")) ||
            !transaction.exec(QStringLiteral("DELETE FROM temp.KXScheduleFlags")))
            return;
        QSqlQuery insert(transaction.dataBase());
        if (!insert.prepare(QStringLiteral("INSERT OR REPLACE INTO temp.KXScheduleFlags(ChannelID, "
                                           "IsChecked, IsStart) VALUES (?,?,?)"))) {
            // This query runs beside the transaction's own exec, so its failures have to be
            // reported with fail().
            transaction.fail();
            return;
        }
        for (auto it = channels.cbegin(); it != channels.cend(); ++it) {
            insert.bindValue(0, it.key());
            // Only state 2 counts as checked; a partly checked channel, state 1, is stored as 0.
            insert.bindValue(1, it->checkState == 2 ? 1 : 0);
            insert.bindValue(2, it->started ? 1 : 0);
            if (!insert.exec()) {
                qDebug() << "sql errno:" << insert.lastError().text() << "sql :" << insert.lastQuery();
                transaction.fail();
                return;
            }
        }
        // Resets the prepared insert so that it is no longer active when the next statements run
        // and the transaction ends.
        insert.finish();
        // The WHERE clause protects the channels that are not in the map: for them the inner
        // SELECT finds no row, and without the clause both flags would become NULL. Channels
        // without a schedule row get none here.
        transaction.exec(
            QStringLiteral("UPDATE TLocalRecordSchedule SET "
                           "IsChecked = (SELECT f.IsChecked FROM temp.KXScheduleFlags f WHERE f.ChannelID = "
                           "TLocalRecordSchedule.ChannelID), "
                           "IsStart = (SELECT f.IsStart FROM temp.KXScheduleFlags f WHERE f.ChannelID = "
                           "TLocalRecordSchedule.ChannelID) "
                           "WHERE ChannelID IN (SELECT ChannelID FROM temp.KXScheduleFlags)"));
        transaction.exec(QStringLiteral("DELETE FROM temp.KXScheduleFlags"));
    });
}

void KXLocalRecordScheduleTable::insertSchedules(const QMap<qint64, ScheduleChannel> &channels)
{
    QPointer<KXLocalRecordScheduleTable> self(this);
    // The job runs after this call has returned, so it owns a copy of the map. The guarded pointer
    // serves the notification alone: the inserts are made even if the table object has gone.
    auto job = [self, channels](QSqlQuery *, bool) {
        kxDataBase *connection = kxDataBase::current();
        bool ok = connection != nullptr;
        for (auto it = channels.cbegin(); connection && it != channels.cend(); ++it) {
            // The exec stands left of && so that it runs even after an earlier insert has failed;
            // the other way round the first failure would skip the remaining channels. One failure
            // is enough to report false, and an empty map reports true if there is a connection.
            ok = connection->exec(SqlStatement(
                     QStringLiteral("INSERT INTO TLocalRecordSchedule( ChannelID, StrategyID, "
                                    "IsChecked, IsStart) VALUES (?,?,?,?)"),
                     {QString::number(it.key()), QString::number(it->strategyId),
                      QString::number(it->checkState == 2 ? 1 : 0), QString::number(it->started ? 1 : 0)})) &&
                 ok;
        }
        if (self)
            emit self->dbSaveNotify(0, ok);
    };
    if (DataBaseWrap *wrap = DataBaseWrap::instance())
        wrap->postCallback(job);
}

void KXLocalRecordScheduleTable::deleteSchedules(const QList<qint64> &channelIds)
{
    auto job = [channelIds](QSqlQuery *, bool) {
        // Lives until the end of the job and so spans all the deletions. Their results are not
        // looked at, so a failed one does not keep the others from being tried.
        DataBaseTransaction transaction;
        for (qint64 id : channelIds) {
            transaction.dataBase().exec(
                SqlStatement(QStringLiteral("DELETE FROM TLocalRecordSchedule where ChannelID = ?;"), {id}));
        }
    };
    if (DataBaseWrap *wrap = DataBaseWrap::instance())
        wrap->postCallback(job);
}

localrecordscheduleModelMng::localrecordscheduleModelMng(QObject *parent)
    : QObject(parent),
      m_strategies(makeOwnedList<KXLocalRecordStrategy>()),
      m_schedules(std::make_shared<QVector<KXLocalRecordPlan>>())
{
}

localrecordscheduleModelMng::~localrecordscheduleModelMng() = default;

void localrecordscheduleModelMng::loadSchedules(QObject *receiver)
{
    // Fresh lists: a load still running on the SQL thread fills, and then frees, the old ones.
    m_strategies = makeOwnedList<KXLocalRecordStrategy>();
    m_schedules = std::make_shared<QVector<KXLocalRecordPlan>>();
    // Strategies are queued before the schedules because the event comes from the schedule reader;
    // in the other order it could arrive while the strategies are still being read.
    KXLocalRecordStrategyTable().selectStrategies(m_strategies);
    KXLocalRecordScheduleTable().selectSchedules(m_schedules, receiver);
}

void localrecordscheduleModelMng::releaseSchedules()
{
    // A new vector gives the memory back, which clear() need not do. References obtained from
    // schedules() must not be used after this.
    m_schedules = std::make_shared<QVector<KXLocalRecordPlan>>();
}

// The pointer belongs to the list: it is valid until that strategy is deleted or a new load
// replaces the list, so callers should keep the ID rather than the pointer.
KXLocalRecordStrategy *localrecordscheduleModelMng::findStrategy(quint64 id) const
{
    for (KXLocalRecordStrategy *strategy : *m_strategies) {
        if (strategy->ID == id)
            return strategy;
    }
    return nullptr;
}

KXLocalRecordStrategy *localrecordscheduleModelMng::strategyAt(int index) const
{
    return index >= 0 && index < m_strategies->size() ? m_strategies->at(index) : nullptr;
}

KXLocalRecordStrategy *localrecordscheduleModelMng::addStrategy(const QString &name)
{
    auto *strategy = new KXLocalRecordStrategy;
    strategy->Name = name;
    // The strategy joins the list after it has been stored, so on failure nothing else holds it
    // and it is freed here.
    if (!KXLocalRecordStrategyTable().insertStrategy(strategy)) {
        showNotice(Text::TheStrategyCannotBeCreated);
        delete strategy;
        return nullptr;
    }
    m_strategies->append(strategy);
    return strategy;
}

void localrecordscheduleModelMng::fillStrategyList(QListWidget *list)
{
    // The "-1" gives the default name the form that localisedName splits on the next load. If
    // storing it fails, the list stays empty and no items are made.
    if (m_strategies->isEmpty())
        addStrategy(textById(Text::Plan1).arg(QStringLiteral("-1")));
    for (KXLocalRecordStrategy *strategy : *m_strategies) {
        // Items are added after whatever the widget already holds. Starting from an empty widget,
        // an item's row equals the index that strategyAt and deleteStrategy take.
        auto *item = new QListWidgetItem(strategy->Name, list);
        item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        item->setSizeHint(QSize(0, 25));
    }
}

bool localrecordscheduleModelMng::saveStrategy(KXLocalRecordStrategy *strategy)
{
    return KXLocalRecordStrategyTable().updateStrategy(strategy);
}

bool localrecordscheduleModelMng::deleteStrategy(int index)
{
    if (index < 0 || index >= m_strategies->size()) {
        showNotice(Text::PleaseSelectAnItemFirst);
        return false;
    }
    KXLocalRecordStrategy *strategy = m_strategies->at(index);
    if (!strategy) {
        showNotice(Text::TheStrategyCannotBeDeleted);
        return false;
    }
    KXLocalRecordStrategyTable().deleteStrategy(strategy->ID);
    // The pointer leaves the list before the object is freed, as the list would otherwise keep a
    // dangling entry. The statement above has already taken its copy of the ID.
    m_strategies->removeAt(index);
    delete strategy;
    return true;
}
