#pragma once

#include "app/text_ids.h"
#include "database/kx_data_base.h"
#include "device/events/kx_receivers.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>

class KXLogBaseClass;
class KXUser;
class QObject;

// A channel as the log writers and the log searches need it: its own ID, its group, its device and
// its name. Built by the callers from the tree's channel items.
struct LogChannel {
    qint64 id = -1;
    qint64 groupId = -1;
    qint64 deviceId = -1;
    QString name;
};

// Builds the WHERE part of a log search: conditions joined with " AND ", their values bound in order.
class LogConditions {
public:
    void add(const QString &condition, const QVariantList &values = {});
    // Who may be seen: a chosen user restricts to that user; the current user, unless the super user,
    // further restricts to himself and the users he created. Without a current user nothing is seen.
    void addUserScope(const KXUser *chosen, const KXUser *current);
    // "HappenTime" from begin to end, both included.
    void addTimeRange(const QDateTime &begin, const QDateTime &end);
    // "<select> WHERE <conditions> ORDER BY HappenTime DESC"
    SqlStatement statement(const QString &select) const;

private:
    QStringList m_conditions;
    QVariantList m_values;
};

// The channel filter of the alarm and operation searches: the rows of the chosen channels, and the
// rows of their groups (distinct, ascending). Each list is one bound value, a JSON array that the
// statement reads with json_each, however many channels a site's search names.
struct ChannelFilter {
    QString channelPart;
    QVariantList channelValues;
    QString groupPart;
    QVariantList groupValues;

    explicit ChannelFilter(const QList<LogChannel> &channels);
};

// Names of users, groups and channels by ID, looked up once per reader on the SQL thread's connection.
class LogNameCache {
public:
    explicit LogNameCache(kxDataBase *connection) : m_connection(connection) {}
    QString name(const QString &table, qint64 id);

private:
    kxDataBase *m_connection;
    QHash<QString, QString> m_names;
};

// The display texts of one log type: its name and its sentence, as text ids (Text::NoText: none).
struct LogTypeTexts {
    int type;
    Text::Id nameId;
    Text::Id sentenceId;
};

template <size_t N>
const LogTypeTexts *findLogTypeTexts(const LogTypeTexts (&table)[N], int type)
{
    for (const LogTypeTexts &texts : table) {
        if (texts.type == type)
            return &texts;
    }
    return nullptr;
}

// The text of an id, or an empty text for Text::NoText.
QString logText(Text::Id textId);

// "yyyy-MM-dd hh:mm:ss", the form every log time is stored and compared in.
QString logTimeText(const QDateTime &time);

// Posts one QlogEvent (type 1040) with the records to the receiver named by its id (KxReceivers,
// taken on the receiver's thread when the query was made); when the receiver is gone the records are
// deleted. Any thread.
void postLogRecords(ReceiverId receiver, const QList<KXLogBaseClass *> &records);

// Runs "DELETE FROM <table> WHERE HappenTime <= cut-off" on the SQL worker, without waiting.
void deleteLogsBefore(const QString &table, const QDateTime &cutOff);
