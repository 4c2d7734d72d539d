#include "alarms/kx_channel_alarm.h"

#include "app/language_text_table.h"
#include "widgets/model_msg_helper.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QVector>

#include <algorithm>

namespace {

// Rows are kept in blocks that never move, and found through their channel: a sorted array of the
// channels, each with the first of its rows, and beside each row the next row of the same channel.
// Blocks of plain records and 16 bytes per channel keep a site of a million rows in a few tens of MiB
// (a hash of small arrays per channel took more than the rows themselves).
struct ConfigCache {
    static constexpr quint32 kBlockRows = 4096;
    static constexpr quint32 kNone = 0xFFFFFFFFu;

    struct Channel {
        quint64 id;
        quint32 first;
    };

    ConfigCache() = default;
    ConfigCache(const ConfigCache &) = delete;
    ConfigCache &operator=(const ConfigCache &) = delete;
    ~ConfigCache()
    {
        for (KXChannelAlarmConfig *block : qAsConst(blocks))
            delete[] block;
        for (quint32 *block : qAsConst(nextBlocks))
            delete[] block;
    }

    KXChannelAlarmConfig &row(quint32 at) const { return blocks[int(at / kBlockRows)][at % kBlockRows]; }
    quint32 &next(quint32 at) const { return nextBlocks[int(at / kBlockRows)][at % kBlockRows]; }

    // The channel's entry in the sorted part, the ones added in this batch, or null.
    Channel *entryOf(quint64 channelId)
    {
        const auto sortedEnd = channels.begin() + sorted;
        const auto it = std::lower_bound(channels.begin(), sortedEnd, channelId,
                                         [](const Channel &c, quint64 id) { return c.id < id; });
        if (it != sortedEnd && it->id == channelId)
            return &*it;
        const auto added = addedInBatch.constFind(channelId);
        return added == addedInBatch.cend() ? nullptr : &channels[size_t(*added)];
    }
    KXChannelAlarmConfig *find(quint64 channelId, int type) const
    {
        const auto sortedEnd = channels.cbegin() + sorted;
        const auto it = std::lower_bound(channels.cbegin(), sortedEnd, channelId,
                                         [](const Channel &c, quint64 id) { return c.id < id; });
        if (it == sortedEnd || it->id != channelId)
            return nullptr;
        for (quint32 at = it->first; at != kNone; at = next(at)) {
            if (row(at).AlarmType == type)
                return &row(at);
        }
        return nullptr;
    }
    // A row of the batch: replaces the channel's row of that type, or is added.
    void put(const KXChannelAlarmConfig &values)
    {
        Channel *channel = entryOf(values.ChannelID);
        if (channel) {
            for (quint32 at = channel->first; at != kNone; at = next(at)) {
                if (row(at).AlarmType == values.AlarmType) {
                    row(at) = values;
                    return;
                }
            }
        }
        if (count % kBlockRows == 0) {
            blocks << new KXChannelAlarmConfig[kBlockRows];
            nextBlocks << new quint32[kBlockRows];
        }
        const quint32 at = count++;
        row(at) = values;
        if (!channel) {
            // Usually past the last channel (rows come in channel order): the array stays sorted.
            if (channels.size() == sorted && (channels.empty() || channels.back().id < values.ChannelID))
                ++sorted;
            else
                addedInBatch.insert(values.ChannelID, int(channels.size()));
            channels.push_back({values.ChannelID, kNone});
            channel = &channels.back();
        }
        next(at) = channel->first;
        channel->first = at;
    }
    // After a batch: the channels it added out of order take their places.
    void endBatch()
    {
        if (channels.size() == sorted)
            return;
        const auto middle = channels.begin() + sorted;
        const auto byId = [](const Channel &a, const Channel &b) { return a.id < b.id; };
        std::sort(middle, channels.end(), byId);
        std::inplace_merge(channels.begin(), middle, channels.end(), byId);
        sorted = channels.size();
        addedInBatch.clear();
    }

    QMutex mutex;
    QVector<KXChannelAlarmConfig *> blocks;
    QVector<quint32 *> nextBlocks;
    quint32 count = 0;
    std::vector<Channel> channels;
    // The channels before this are in order of ID.
    size_t sorted = 0;
    // Channels added out of order in the running batch, by their place in the array.
    QHash<quint64, int> addedInBatch;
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
        // Every row of the cache is a row of its own channel and type (a later one replaces it).
        rows.reserve(int(cache().count));
        for (quint32 at = 0; at < cache().count; ++at)
            rows << &cache().row(at);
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
        cache().endBatch();
    }
    qDeleteAll(rows);
}

void kxChannelAlarm::addConfigs(const std::vector<KXChannelAlarmConfig> &rows)
{
    QMutexLocker lock(&cache().mutex);
    for (const KXChannelAlarmConfig &row : rows)
        cache().put(row);
    cache().endBatch();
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
