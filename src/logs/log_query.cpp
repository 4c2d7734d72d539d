#include "logs/log_query.h"

#include "app/language_text_table.h"
#include "database/data_base_wrap.h"
#include "database/kx_user.h"
#include "logs/q_log_event.h"
#include "device/events/kx_result_event.h"
#include "logs/kx_alarm_log_table.h"
#include "logs/kx_log_base_class.h"

#include <QSqlQuery>

#include <set>

namespace {

// The IDs as one JSON array, bound as one value and read back by json_each: a search over a site's
// channels names more IDs than SQLite binds values to one statement (999 before 3.32, 32766 since).
QString jsonIdArray(const QList<qint64> &ids)
{
    QStringList numbers;
    numbers.reserve(ids.size());
    for (qint64 id : ids)
        numbers << QString::number(id);
    return QLatin1Char('[') + numbers.join(QLatin1Char(',')) + QLatin1Char(']');
}

}  // namespace

void LogConditions::add(const QString &condition, const QVariantList &values)
{
    m_conditions << condition;
    m_values << values;
}

void LogConditions::addUserScope(const KXUser *chosen, const KXUser *current)
{
    if (chosen)
        add(QStringLiteral("UserID = ?"), {chosen->ID});
    if (!current) {
        add(QStringLiteral("0"));
        return;
    }
    if (current->Type != 0) {
        add(QStringLiteral("UserID IN (SELECT ID FROM TUser WHERE ID = ? OR ParentUserID = ?)"),
            {current->ID, current->ID});
    }
}

void LogConditions::addTimeRange(const QDateTime &begin, const QDateTime &end)
{
    add(QStringLiteral("HappenTime >= ? AND HappenTime <= ?"), {logTimeText(begin), logTimeText(end)});
}

SqlStatement LogConditions::statement(const QString &select) const
{
    QString text = select + QStringLiteral(" WHERE ") + m_conditions.join(QStringLiteral(" AND ")) +
                   QStringLiteral(" ORDER BY HappenTime DESC");
    return SqlStatement(text, m_values);
}

ChannelFilter::ChannelFilter(const QList<LogChannel> &channels)
{
    std::set<qint64> groups;
    QList<qint64> channelIds;
    for (const LogChannel &channel : channels) {
        channelIds << channel.id;
        groups.insert(channel.groupId);
    }
    channelValues << jsonIdArray(channelIds);
    groupValues << jsonIdArray(QList<qint64>(groups.cbegin(), groups.cend()));
    channelPart = QStringLiteral("GroupChannelID IN (SELECT value FROM json_each(?))");
    groupPart = QStringLiteral("GroupID IN (SELECT value FROM json_each(?))");
}

QString LogNameCache::name(const QString &table, qint64 id)
{
    const QString key = table + QLatin1Char(':') + QString::number(id);
    auto found = m_names.constFind(key);
    if (found != m_names.constEnd())
        return *found;
    const QString name = KXAlarmLogTable::nameById(m_connection, table, id);
    m_names.insert(key, name);
    return name;
}

QString logText(Text::Id textId)
{
    return textById(textId);
}

QString logTimeText(const QDateTime &time)
{
    // The text depends only on the date and the second shown; the alarms of a storm come many to the
    // second, so the last second's text is kept (per thread) and shared.
    struct Last {
        QDate date;
        int second = -1;
        QString text;
    };
    thread_local Last last;
    if (!time.isValid())
        return time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    const QDate date = time.date();
    const int second = time.time().msecsSinceStartOfDay() / 1000;
    if (second != last.second || date != last.date) {
        last.text = time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        last.date = date;
        last.second = second;
    }
    return last.text;
}

void postLogRecords(ReceiverId receiver, const QList<KXLogBaseClass *> &records)
{
    // The registry decides under its lock whether the receiver still lives; an event it does not
    // post is deleted, and the records with it.
    KxReceivers::post(receiver, new QlogEvent(KxEventType::LogQuery, records, nullptr));
}

void deleteLogsBefore(const QString &table, const QDateTime &cutOff)
{
    if (DataBaseWrap *wrap = DataBaseWrap::instance()) {
        wrap->postSql(SqlStatement(QStringLiteral("DELETE FROM %1 WHERE HappenTime <= ?").arg(table),
                                   {logTimeText(cutOff)}));
    }
}
