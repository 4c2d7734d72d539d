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

QString placeholders(int count)
{
    QStringList marks;
    for (int i = 0; i < count; ++i)
        marks << QStringLiteral("?");
    return marks.join(',');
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
    for (const LogChannel &channel : channels) {
        channelValues << channel.id;
        groups.insert(channel.groupId);
    }
    for (qint64 group : groups)
        groupValues << group;
    channelPart = QStringLiteral("GroupChannelID IN(%1)").arg(placeholders(channelValues.size()));
    groupPart = QStringLiteral("GroupID IN(%1)").arg(placeholders(groupValues.size()));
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
