#include "alarms/kx_channel_alarm.h"

#include "app/language_text_table.h"
#include "widgets/model_msg_helper.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QVarLengthArray>
#include <QVector>

#include <algorithm>

namespace {

// Rows are kept in blocks that never move, and found through the channel: the few rows of one channel
// are looked at in turn. Blocks of plain records keep a site of a million rows in a few tens of MiB.
struct ConfigCache {
    static constexpr int kBlockRows = 4096;

    ~ConfigCache() { qDeleteAll(blocks); }

    // A new row of the cache (its block is filled in order).
    KXChannelAlarmConfig *allocate()
    {
        if (blocks.isEmpty() || used == kBlockRows) {
            blocks << new KXChannelAlarmConfig[kBlockRows];
            used = 0;
        }
        return &blocks.last()[used++];
    }
    KXChannelAlarmConfig *find(quint64 channelId, int type) const
    {
        const auto it = byChannel.constFind(channelId);
        if (it == byChannel.cend())
            return nullptr;
        for (KXChannelAlarmConfig *row : *it) {
            if (row->AlarmType == type)
                return row;
        }
        return nullptr;
    }
    void put(const KXChannelAlarmConfig &values)
    {
        QVarLengthArray<KXChannelAlarmConfig *, 5> &rows = byChannel[values.ChannelID];
        for (KXChannelAlarmConfig *row : rows) {
            if (row->AlarmType == values.AlarmType) {
                *row = values;
                return;
            }
        }
        KXChannelAlarmConfig *row = allocate();
        *row = values;
        rows.append(row);
        ++count;
    }

    QMutex mutex;
    QVector<KXChannelAlarmConfig *> blocks;
    int used = 0;
    int count = 0;
    QHash<quint64, QVarLengthArray<KXChannelAlarmConfig *, 5>> byChannel;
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
    return cache().find(channelId, alarmType);
}

QList<KXChannelAlarmConfig *> kxChannelAlarm::configs()
{
    QList<KXChannelAlarmConfig *> rows;
    {
        QMutexLocker lock(&cache().mutex);
        rows.reserve(cache().count);
        for (const auto &channel : qAsConst(cache().byChannel)) {
            for (KXChannelAlarmConfig *row : channel)
                rows << row;
        }
    }
    std::sort(rows.begin(), rows.end(), [](const KXChannelAlarmConfig *a, const KXChannelAlarmConfig *b) {
        return a->ChannelID != b->ChannelID ? a->ChannelID < b->ChannelID : a->AlarmType < b->AlarmType;
    });
    return rows;
}

void kxChannelAlarm::addChnConfigRes(KXChannelAlarmConfig *ch)
{
    addConfigs({ch});
}

void kxChannelAlarm::addConfigs(const QList<KXChannelAlarmConfig *> &rows)
{
    {
        QMutexLocker lock(&cache().mutex);
        for (const KXChannelAlarmConfig *row : rows) {
            if (row)
                cache().put(*row);
        }
    }
    qDeleteAll(rows);
}

void kxChannelAlarm::addConfigs(const std::vector<KXChannelAlarmConfig> &rows)
{
    QMutexLocker lock(&cache().mutex);
    cache().byChannel.reserve(cache().byChannel.size() + int(rows.size() / 5));
    for (const KXChannelAlarmConfig &row : rows)
        cache().put(row);
}

void kxChannelAlarm::getDBnotify(bool b)
{
    emit StopWaitreq();
    if (b) {
        for (KXChannelAlarmConfig *row : configs())
            row->modified = 0;
    }
    if (Model_MsgHelper *helper = Model_MsgHelper::instance())
        helper->showNotice(textById(b ? Text::TheAlarmSettingsWereSaved : Text::TheSettingsCouldNotBeSaved),
                           b ? NoticeKind::Success : NoticeKind::Error);
}

void kxChannelAlarm::getSubDBnotify(bool) {}
