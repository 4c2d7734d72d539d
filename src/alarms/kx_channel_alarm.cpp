#include "alarms/kx_channel_alarm.h"

#include "app/language_text_table.h"
#include "widgets/model_msg_helper.h"

#include <QMap>
#include <QMutex>
#include <QMutexLocker>
#include <QPair>

namespace {

using ConfigKey = QPair<quint64, int>;

// Owns its rows. A replaced row is kept aside rather than deleted: a pointer looked up before the
// replacement stays valid until the process ends.
struct ConfigCache {
    ~ConfigCache()
    {
        qDeleteAll(rows);
        qDeleteAll(replaced);
    }
    QMutex mutex;
    QMap<ConfigKey, KXChannelAlarmConfig *> rows;
    QList<KXChannelAlarmConfig *> replaced;
};

ConfigCache &cache()
{
    static ConfigCache instance;
    return instance;
}

}  // namespace

kxChannelAlarm::kxChannelAlarm(QObject *parent) : QObject(parent)
{
    qRegisterMetaType<KXChannelAlarmConfig *>();
    qRegisterMetaType<KXChannelAlarmConfig *>("KXChannelAlarmConfigObject");
    connect(&m_table, &KXChannelAlarmConfigTable::dbNotifyMain, this, &kxChannelAlarm::getDBnotify);
    connect(&m_table, &KXChannelAlarmConfigTable::dbNotifySub, this, &kxChannelAlarm::getSubDBnotify);
    connect(this, &kxChannelAlarm::addChnConfig, this, &kxChannelAlarm::addChnConfigRes);
}

void kxChannelAlarm::loadConfigs()
{
    m_table.loadAll();
}

void kxChannelAlarm::saveConfigs()
{
    m_table.saveModified();
}

KXChannelAlarmConfig *kxChannelAlarm::config(quint64 channelId, int alarmType)
{
    QMutexLocker lock(&cache().mutex);
    return cache().rows.value(ConfigKey(channelId, alarmType), nullptr);
}

QList<KXChannelAlarmConfig *> kxChannelAlarm::configs()
{
    QMutexLocker lock(&cache().mutex);
    return cache().rows.values();
}

void kxChannelAlarm::addChnConfigRes(KXChannelAlarmConfig *ch)
{
    addConfigs({ch});
}

void kxChannelAlarm::addConfigs(const QList<KXChannelAlarmConfig *> &rows)
{
    QMutexLocker lock(&cache().mutex);
    for (KXChannelAlarmConfig *row : rows) {
        if (!row)
            continue;
        KXChannelAlarmConfig *&slot = cache().rows[ConfigKey(row->ChannelID, row->AlarmType)];
        if (slot && slot != row)
            cache().replaced << slot;
        slot = row;
    }
}

void kxChannelAlarm::getDBnotify(bool b)
{
    emit StopWaitreq();
    if (b) {
        for (KXChannelAlarmConfig *row : configs())
            row->modified = 0;
    }
    if (Model_MsgHelper *helper = Model_MsgHelper::instance())
        helper->showMessage(textById(b ? 720 : 721));
}

void kxChannelAlarm::getSubDBnotify(bool) {}
