/*
 * Moves linkage rows between TChannelAlarmConfig and the static cache of kxChannelAlarm. Loading
 * and saving post a lambda to DataBaseWrap; it runs on the SQL thread and ends by emitting a
 * signal with the outcome. Default rows are inserted directly on the connection the caller passes.
 * Rows enter the cache through kxChannelAlarm::addConfigs, and a save starts from the rows the
 * cache reports as modified.
 */
#include "alarms/kx_channel_alarm_config.h"

#include "alarms/kx_channel_alarm.h"
#include "database/data_base_transaction.h"
#include "database/data_base_wrap.h"

#include <QPointer>
#include <QSqlQuery>

#include <vector>

// Against an IntelligentBit mask of 5 (Pid and Sod), type 7 gives 4, which is set, and type 6
// gives 2, which is not. The 0 for other types matches no mask.
int KXChannelAlarmConfig::intelligentBitOf(int alarmType)
{
    switch (alarmType) {
        case 4:
        case 5:
            return Pid;
        case 6:
            return Lcd;
        case 7:
            return Sod;
        case 10:
            return Pd;
        case 11:
            return Fd;
        case 12:
            return Cc;
        default:
            return 0;
    }
}

KXChannelAlarmConfigTable::KXChannelAlarmConfigTable(QObject *parent) : QObject(parent) {}

void KXChannelAlarmConfigTable::loadAll()
{
    QPointer<KXChannelAlarmConfigTable> self(this);
    // Five rows per channel: a site's millions are read straight from SQLite, in one statement, and
    // handed to the cache a block at a time (a copy of them all would double the load's memory).
    auto reader = [self](QSqlQuery *, bool) {
        constexpr size_t kBlockRows = 4096;
        std::vector<KXChannelAlarmConfig> rows;
        rows.reserve(kBlockRows);
        kxDataBase *connection = kxDataBase::current();
        // A missing connection counts as a failed read. Blocks handed over before a failure stay
        // in the cache, so false does not mean that nothing was loaded.
        const bool ok =
            connection &&
            connection->forEachIntegerRow(
                QStringLiteral(
                    "SELECT ID,ChannelID,TriggerCapture ,TriggerRecord , TriggerPopup ,TriggerSound,"
                    "AlarmType, IntelligentBit  FROM TChannelAlarmConfig"),
                8, [&rows](const qint64 *value) {
                    // The indexes follow the SELECT list, so a column added or moved there must
                    // change here too. modified keeps its default 0: a loaded row does not count
                    // as edited.
                    KXChannelAlarmConfig row;
                    row.ID = quint64(value[0]);
                    row.ChannelID = quint64(value[1]);
                    row.TriggerCapture = value[2] != 0;
                    row.TriggerRecord = value[3] != 0;
                    row.TriggerPopup = value[4] != 0;
                    row.TriggerSound = value[5] != 0;
                    row.AlarmType = int(value[6]);
                    row.IntelligentBit = int(value[7]);
                    rows.push_back(row);
                    // One buffer serves the whole load. With 10000 rows, two blocks of 4096 go out
                    // here and the remaining 1808 after the read.
                    if (rows.size() == kBlockRows) {
                        kxChannelAlarm::addConfigs(rows);
                        rows.clear();
                    }
                });
        // The rows enter the cache in the order read.
        kxChannelAlarm::addConfigs(rows);
        if (self)
            emit self->dbNotifySub(ok);
    };
    if (DataBaseWrap *wrap = DataBaseWrap::instance())
        wrap->postCallback(reader);
}

void KXChannelAlarmConfigTable::saveModified()
{
    // The rows are edited on this (GUI) thread: their values are copied here and handed over.
    QList<ChannelAlarmValues> changed;
    for (const KXChannelAlarmConfig *row : kxChannelAlarm::modifiedConfigs()) {
        changed << ChannelAlarmValues{row->ChannelID,     row->AlarmType,    row->TriggerCapture,
                                      row->TriggerRecord, row->TriggerPopup, row->TriggerSound,
                                      row->IntelligentBit};
    }
    QPointer<KXChannelAlarmConfigTable> self(this);
    auto save = [self, changed](QSqlQuery *, bool) {
        bool ok = true;
        {
            // The inner braces destroy the transaction object before dbNotifyMain goes out, so its
            // receivers are not called while it still exists.
            DataBaseTransaction transaction;
            // exec stands before && ok, so a failed update does not keep the later ones from
            // running, and ok stays false once one has failed.
            for (const ChannelAlarmValues &values : changed)
                ok = transaction.dataBase().exec(updateSql(values)) && ok;
        }
        if (self)
            emit self->dbNotifyMain(ok);
    };
    if (DataBaseWrap *wrap = DataBaseWrap::instance())
        wrap->postCallback(save);
}

bool KXChannelAlarmConfigTable::insertDefaultConfigs(kxDataBase &connection, const QList<qint64> &channelIds)
{
    static constexpr int kTypes[] = {KXChannelAlarmConfig::Motion, KXChannelAlarmConfig::AlarmInput,
                                     KXChannelAlarmConfig::VideoLoss, KXChannelAlarmConfig::Pir,
                                     KXChannelAlarmConfig::Intelligent};
    bool ok = true;
    std::vector<KXChannelAlarmConfig> stored;
    for (qint64 channelId : channelIds) {
        for (int type : kTypes) {
            KXChannelAlarmConfig row;
            row.ChannelID = quint64(channelId);
            row.AlarmType = type;
            // A row that fails is left out of the cache, and the remaining types and channels are
            // still tried.
            if (!connection.exec(insertSql(row))) {
                ok = false;
                continue;
            }
            // Must be read before the next exec, which makes the connection's last insert another
            // row.
            row.ID = connection.query().lastInsertId().toULongLong();
            stored.push_back(row);
        }
    }
    kxChannelAlarm::addConfigs(stored);
    return ok;
}

SqlStatement KXChannelAlarmConfigTable::insertSql(const KXChannelAlarmConfig &row)
{
    return SqlStatement(
        QStringLiteral("INSERT INTO TChannelAlarmConfig(ChannelID,TriggerCapture ,TriggerRecord , "
                       "TriggerPopup ,TriggerSound ,AlarmType, IntelligentBit)VALUES(?,?,?,?,?,?,?)"),
        {row.ChannelID, int(row.TriggerCapture), int(row.TriggerRecord), int(row.TriggerPopup),
         int(row.TriggerSound), row.AlarmType, row.IntelligentBit});
}

// The row is found by channel and type, not by ID, so ChannelAlarmValues carries none. The values
// are bound by position: five for SET, then two for WHERE.
SqlStatement KXChannelAlarmConfigTable::updateSql(const ChannelAlarmValues &row)
{
    return SqlStatement(
        QStringLiteral("UPDATE TChannelAlarmConfig SET TriggerCapture = ?,TriggerRecord = ?,"
                       "TriggerPopup = ?,TriggerSound = ? ,IntelligentBit = ? where ChannelID = ? and "
                       "AlarmType = ?;"),
        {int(row.capture), int(row.record), int(row.popup), int(row.sound), row.intelligentBit, row.channelId,
         row.alarmType});
}
