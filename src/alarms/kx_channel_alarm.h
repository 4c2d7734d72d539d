#pragma once

#include "alarms/kx_channel_alarm_config.h"

#include <QList>
#include <QObject>

#include <vector>

// The linkage rows of every channel, cached for the run: filled by the start-up load and by the
// inserts of new channels on the SQL thread, read by the alarm engine and edited in place by the
// configuration window on the GUI thread. The cache is guarded by its own mutex and indexed by
// channel; rows are kept packed, and a row looked up by pointer becomes a record that lives until the
// process ends, so the pointer stays valid (a later row of the same channel and type is copied into it).
class kxChannelAlarm : public QObject {
    Q_OBJECT
public:
    explicit kxChannelAlarm(QObject *parent = nullptr);

    void loadConfigs();
    void saveConfigs();

    // The cached row of a channel and linkage type, or null when it has none.
    static KXChannelAlarmConfig *config(quint64 channelId, int alarmType);
    // The values of that row, without handing the row out; false when it has none.
    static bool copyOf(quint64 channelId, int alarmType, KXChannelAlarmConfig &values);
    // Puts rows into the cache in their order under one lock; a later row of the same channel and
    // type replaces the values of an earlier one. The cache owns the rows from then on (a row whose
    // values went into an earlier one is deleted).
    static void addConfigs(const QList<KXChannelAlarmConfig *> &rows);
    // The same for rows read in bulk: their values are copied in.
    static void addConfigs(const std::vector<KXChannelAlarmConfig> &rows);
    // Every cached row, ordered by channel and type. Each becomes a record of its own: for tests and
    // tools, not for a site's every row.
    static QList<KXChannelAlarmConfig *> configs();
    // The rows marked modified, ordered by channel and type.
    static QList<KXChannelAlarmConfig *> modifiedConfigs();

signals:
    void StopWaitreq();
    // A save of the modified rows ended (ok: every row was written); the page that saved tells the
    // person.
    void configsSaved(bool ok);
    void addChnConfig(KXChannelAlarmConfig *ch);

public slots:
    // Puts the row into the cache, replacing an earlier one of the same channel and type.
    void addChnConfigRes(KXChannelAlarmConfig *ch);
    void getDBnotify(bool b);
    void getSubDBnotify(bool b);

private:
    KXChannelAlarmConfigTable m_table;
};
