/*
 * Writes, searches and words the rows of the operation log. Inserts become statements with bound
 * values that go to the database wrapper. A search builds its conditions on the calling thread and
 * passes along a reader, which later turns every result row into a record and posts the whole list
 * to the receiver's id. User, group, channel and device names come from the row itself, while the
 * type name and sentence are composed from the stored codes at read time.
 */
#include "logs/kx_operation_log_table.h"

#include "app/language_text_table.h"
#include "database/data_base_wrap.h"
#include "database/sql_values.h"
#include "logs/kx_log_base_class.h"
#include "logs/kx_log_type_info.h"

#include <QPointer>
#include <QSqlQuery>

namespace {

// Indexed directly by type code, so the order is fixed and entry 0 only fills the unused code.
// Codes 10 to 12 have names here although the type selector lists stop at 9.
constexpr Text::Id kTypeNames[] = {Text::NoText,
                                   Text::DeviceManagement_919,
                                   Text::DeviceGroup,
                                   Text::Channel_739,
                                   Text::RemoteConfiguration,
                                   Text::LiveView_741,
                                   Text::PTZControl_689,
                                   Text::ImageSettings_742,
                                   Text::RemotePlayback_216,
                                   Text::LocalPlayback_743,
                                   Text::Log_744,
                                   Text::LogBackup,
                                   Text::AccountManagement};

// Text ids of the sentence per object and operation 0..5 (Text::NoText: none), and whether the
// device's name follows the text.
struct SentenceRow {
    bool namesDevice;
    Text::Id texts[6];
};

// The row index is the object code and the column the operation code, so a new object needs its
// row at exactly that position. Example: row 5, column 3 is LiveViewOpened.
constexpr SentenceRow kSentences[] = {
    // unused
    {false, {Text::NoText, Text::NoText, Text::NoText, Text::NoText, Text::NoText, Text::NoText}},
    // device
    {true,
     {Text::DeviceAdded, Text::DeviceDeleted, Text::DeviceModified, Text::NoText, Text::NoText,
      Text::NoText}},
    // group: fixed English texts below
    {false, {Text::NoText, Text::NoText, Text::NoText, Text::NoText, Text::NoText, Text::NoText}},
    // channel
    {false,
     {Text::ChannelAdded_699, Text::ChannelDeleted_700, Text::ChannelModified_701, Text::NoText, Text::NoText,
      Text::NoText}},
    // remote configuration
    {true,
     {Text::RemoteConfigurationOf, Text::RemoteConfigurationOf, Text::RemoteConfigurationOf,
      Text::RemoteConfigurationOf, Text::RemoteConfigurationOf, Text::RemoteConfigurationOf}},
    // live view
    {false,
     {Text::NoText, Text::NoText, Text::NoText, Text::LiveViewOpened, Text::LiveViewClosed, Text::NoText}},
    // PTZ
    {false, {Text::NoText, Text::NoText, Text::NoText, Text::NoText, Text::NoText, Text::PTZControlled}},
    // image settings
    {false,
     {Text::ImageSettingsChanged, Text::ImageSettingsChanged, Text::ImageSettingsChanged,
      Text::ImageSettingsChanged, Text::ImageSettingsChanged, Text::ImageSettingsChanged}},
    // remote playback
    {false,
     {Text::NoText, Text::NoText, Text::NoText, Text::RemotePlaybackStarted, Text::RemotePlaybackStopped,
      Text::NoText}},
    // local playback
    {false,
     {Text::NoText, Text::NoText, Text::NoText, Text::LocalPlaybackStarted, Text::LocalPlaybackStopped,
      Text::NoText}},
    // log search
    {false,
     {Text::SearchedTheLogs, Text::SearchedTheLogs, Text::SearchedTheLogs, Text::SearchedTheLogs,
      Text::SearchedTheLogs, Text::SearchedTheLogs}},
    // log backup
    {false,
     {Text::BackedUpTheLogs, Text::BackedUpTheLogs, Text::BackedUpTheLogs, Text::BackedUpTheLogs,
      Text::BackedUpTheLogs, Text::BackedUpTheLogs}},
    // account
    {false,
     {Text::AddUser_710, Text::DeleteUser_711, Text::ModifyUser_712, Text::NoText, Text::NoText,
      Text::NoText}},
};

// Objects whose sentence does not depend on the operation at all.
bool operationIndependent(int logType)
{
    // The rows of these codes repeat one text in all six columns, so the caller can read column 0
    // whatever the operation is.
    return logType == 4 || logType == 7 || logType == 10 || logType == 11;
}

}  // namespace

KXOperationLogTable::KXOperationLogTable(QObject *parent) : QObject(parent) {}

SqlStatement KXOperationLogTable::insertSql(const KXOperationLog &log)
{
    // Values bind by position and must keep the order of the column list. The operation code is
    // stored in Content as text, 2 as "2", and the reader converts it back with toUInt. The
    // record's deviceId has no column and is not written.
    return SqlStatement(
        QStringLiteral(
            "INSERT INTO TOperationLog(UserID, GroupID, GroupChannelID, HappenTime, LogType, Content, "
            "Comment, UserName, GroupName, ChannelName, DeviceName)VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {log.userId, log.groupId, log.groupChannelId, sqlText(log.happenTime), int(log.logType),
         QString::number(log.contentCode), sqlText(log.comment), sqlText(log.userName),
         sqlText(log.groupName), sqlText(log.channelName), sqlText(log.deviceName)});
}

void KXOperationLogTable::insertLog(const KXOperationLog &log)
{
    insertLogs({insertSql(log)});
}

void KXOperationLogTable::insertLogs(const QVector<SqlStatement> &inserts)
{
    DataBaseWrap *wrap = DataBaseWrap::instance();
    // An empty batch is not posted, and without a wrapper the rows are dropped.
    if (wrap && !inserts.isEmpty())
        wrap->postStatements(inserts);
}

void KXOperationLogTable::queryLogs(const KXUser *user, const QList<LogChannel> &channels, int type,
                                    const QDateTime &begin, const QDateTime &end, QObject *receiver,
                                    const KXUser *currentUser)
{
    LogConditions conditions;
    conditions.addUserScope(user, currentUser);
    // Device and group rows have no channel, so a channel choice does not narrow them.
    if (!channels.isEmpty() && type != 1 && type != 2) {
        // The filter offers two conditions, one on channels and one on groups, each with its own
        // values; the type decides which apply.
        const ChannelFilter filter(channels);
        // Remote configuration rows are written per device without a channel, so only the group
        // part can select them. A search over all types accepts either part; the parentheses keep
        // that OR a single condition beside the user, type and time conditions, and the values
        // follow in the same order as the parts, channels before groups.
        if (type == 4)
            conditions.add(filter.groupPart, filter.groupValues);
        else if (type == KXLogTypeInfo::kAllOperationTypes)
            conditions.add("(" + filter.channelPart + " OR " + filter.groupPart + ")",
                           filter.channelValues + filter.groupValues);
        else
            conditions.add(filter.channelPart, filter.channelValues);
    }
    // Code 13 stands for all types and is never a row's own type, so it must not reach the LogType
    // comparison.
    if (type != KXLogTypeInfo::kAllOperationTypes)
        conditions.add(QStringLiteral("LogType = ?"), {type});
    conditions.addTimeRange(begin, end);
    const SqlStatement select = conditions.statement(
        QStringLiteral("SELECT ID, UserID, GroupID, GroupChannelID, HappenTime, LogType, Content, Comment, "
                       "UserName, GroupName, ChannelName, DeviceName FROM TOperationLog"));

    // Named by its id, taken here on the receiver's thread: the SQL thread posts through the registry.
    const ReceiverId target = KxReceivers::idOf(receiver);
    // Runs later on the SQL thread, when this table object may already be gone. It therefore
    // captures the receiver's id by value and calls only static members of the class.
    auto reader = [target](QSqlQuery *query, bool ok) {
        QList<KXLogBaseClass *> records;
        // A failed statement skips the loop, and the empty list is still posted below, so the
        // receiver gets an answer. Column 0, the row ID, is selected but not read; the indexes
        // below follow the SELECT list.
        while (ok && query && query->next()) {
            auto *log = new KXOperationLog;
            log->userId = query->value(1).toLongLong();
            log->groupId = query->value(2).toLongLong();
            log->groupChannelId = query->value(3).toLongLong();
            log->happenTime = query->value(4).toString();
            log->logType = quint8(query->value(5).toUInt());
            log->contentCode = query->value(6).toUInt();
            log->comment = query->value(7).toString();
            log->userName = query->value(8).toString();
            log->groupName = query->value(9).toString();
            log->channelName = query->value(10).toString();
            log->deviceName = query->value(11).toString();
            log->typeName = typeName(log->logType);
            // Reads for example "anna: " followed by the sentence; for a code pair without a
            // sentence only the name and colon remain.
            log->content = log->userName + QStringLiteral(": ") +
                           sentence(log->logType, log->contentCode, log->deviceName);
            records << log;
        }
        postLogRecords(target, records);
    };
    if (DataBaseWrap *wrap = DataBaseWrap::instance())
        wrap->postSql(select, reader);
}

void KXOperationLogTable::deleteBefore(const QDateTime &cutOff)
{
    deleteLogsBefore(QStringLiteral("TOperationLog"), cutOff);
}

QString KXOperationLogTable::typeName(int logType)
{
    // The bounds match the filled entries of kTypeNames; a stored code outside 1 to 12 gives an
    // empty name instead of an index past the table.
    if (logType < 1 || logType > 12)
        return QString();
    return textById(kTypeNames[logType]);
}

QString KXOperationLogTable::sentence(int logType, quint32 operation, const QString &deviceName)
{
    if (logType < 1 || logType > 12)
        return QString();
    // Groups are answered here, before the table lookup, because their row in kSentences holds no
    // texts. Operation 1 gives "Delete group", and 3 or above gives an empty string.
    if (logType == 2) {
        static const char *const kGroup[] = {"Add group", "Delete group", "Modify group"};
        return operation < 3 ? QString::fromLatin1(kGroup[operation]) : QString();
    }
    // The operation comes from the database and becomes a column index, so values above 5 must
    // stop here. Objects that ignore the operation may pass, since they use column 0.
    if (!operationIndependent(logType) && operation > 5)
        return QString();
    const SentenceRow &row = kSentences[logType];
    // Type 4 with operation 5 reads column 0 and yields RemoteConfigurationOf; type 1 with
    // operation 1 yields DeviceDeleted. Both rows have namesDevice set, so the device name is
    // appended without a separator, and any space has to be part of the text.
    const Text::Id id = row.texts[operationIndependent(logType) ? 0 : operation];
    if (id == Text::NoText)
        return QString();
    return row.namesDevice ? textById(id) + deviceName : textById(id);
}
