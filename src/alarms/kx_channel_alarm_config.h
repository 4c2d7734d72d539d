#pragma once

#include "database/kx_data_base.h"

#include <QList>
#include <QMetaType>
#include <QObject>

// The linkage of one alarm type on one channel: snapshot, recording, pop-up and sound, and for the
// intelligent types (AlarmType 4) the mask of the switched-on types. A row of TChannelAlarmConfig; a
// plain record (a site holds five per channel, over a million of them).
class KXChannelAlarmConfig {
public:
    // Linkage types.
    enum Type { Motion = 0, AlarmInput = 1, VideoLoss = 2, Intelligent = 4, Pir = 8 };
    // Bits of IntelligentBit.
    enum IntelligentBits { Pid = 1, Lcd = 2, Sod = 4, Pd = 8, Fd = 16, Cc = 32 };

    quint64 ID = 0;
    quint64 ChannelID = 0;
    int AlarmType = 0;
    // Set by the configuration window on a change; cleared by a save in which every update succeeded.
    int modified = 0;
    int IntelligentBit = 0;
    bool TriggerCapture = false;
    bool TriggerRecord = false;
    bool TriggerPopup = false;
    bool TriggerSound = false;

    // The mask bit of an intelligent alarm type (4 and 5 share bit 0), or 0 for other types.
    static int intelligentBitOf(int alarmType);
};
Q_DECLARE_METATYPE(KXChannelAlarmConfig *)

// The values of a row that a save writes, taken on the GUI thread where the rows are edited.
struct ChannelAlarmValues {
    quint64 channelId = 0;
    int alarmType = 0;
    bool capture = false;
    bool record = false;
    bool popup = false;
    bool sound = false;
    int intelligentBit = 0;
};

// Statements on TChannelAlarmConfig. Loads and saves run on the SQL worker; their outcome comes back
// through the two signals, emitted on the SQL thread.
class KXChannelAlarmConfigTable : public QObject {
    Q_OBJECT
public:
    explicit KXChannelAlarmConfigTable(QObject *parent = nullptr);

    // Reads every row into the cache; dbNotifySub tells the outcome.
    void loadAll();
    // Writes every modified cached row in one transaction; dbNotifyMain tells whether all succeeded.
    void saveModified();
    // Five default rows (types 0, 1, 2, 8, 4, nothing linked) per new channel, on the connection and
    // inside the caller's transaction; the stored ones enter the cache. False when any failed.
    static bool insertDefaultConfigs(kxDataBase &connection, const QList<qint64> &channelIds);

    static SqlStatement insertSql(const KXChannelAlarmConfig &row);
    static SqlStatement updateSql(const ChannelAlarmValues &row);

signals:
    void dbNotifyMain(bool ok);
    void dbNotifySub(bool ok);
};
