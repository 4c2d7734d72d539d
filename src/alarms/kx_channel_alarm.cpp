#include "alarms/kx_channel_alarm.h"

#include "app/language_text_table.h"
#include "widgets/model_msg_helper.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QVector>

#include <algorithm>
#include <deque>

namespace {

// Rows are kept packed, eight bytes each, grouped by channel: a sorted array of the channels, each
// with the place and count of its rows and the high half of their row IDs. A row handed out by
// pointer (a lookup, or a row whose values do not fit the packed form) is made a full record once,
// in storage that never moves, and the packed row refers to it from then on: every caller sees the
// same record and its edits. A site of 1.6 million rows thus takes about 20 MiB instead of 60.
struct ConfigCache {
    static constexpr quint32 kBlockRows = 4096;
    static constexpr quint8 kCapture = 1, kRecord = 2, kPopup = 4, kSound = 8, kFull = 0x80;

    struct Packed {
        quint8 type;
        quint8 intelligentBits;
        quint8 flags;
        quint8 unused;
        // The low half of the row ID, or for a full row its place among the full records.
        quint32 idOrFull;
    };
    struct Channel {
        quint64 id;
        quint32 first;
        quint16 count;
        quint16 idHigh;
    };

    ConfigCache() = default;
    ConfigCache(const ConfigCache &) = delete;
    ConfigCache &operator=(const ConfigCache &) = delete;
    ~ConfigCache()
    {
        for (Packed *block : qAsConst(blocks))
            delete[] block;
    }

    Packed &row(quint32 at) const { return blocks[int(at / kBlockRows)][at % kBlockRows]; }
    void append(const Packed &packed)
    {
        if (count % kBlockRows == 0)
            blocks << new Packed[kBlockRows];
        row(count++) = packed;
    }

    static bool fits(const KXChannelAlarmConfig &values, quint16 idHigh)
    {
        return values.AlarmType >= 0 && values.AlarmType <= 0xFF && values.IntelligentBit >= 0 &&
               values.IntelligentBit <= 0xFF && values.modified == 0 && (values.ID >> 32) == idHigh;
    }
    Packed pack(const KXChannelAlarmConfig &values, quint16 idHigh)
    {
        Packed packed{};
        if (!fits(values, idHigh)) {
            // The type byte of a full row is not read (its record holds the type).
            packed.flags = kFull;
            packed.idOrFull = quint32(full.size());
            full.push_back(values);
            return packed;
        }
        packed.type = quint8(values.AlarmType);
        packed.intelligentBits = quint8(values.IntelligentBit);
        packed.flags = quint8((values.TriggerCapture ? kCapture : 0) | (values.TriggerRecord ? kRecord : 0) |
                              (values.TriggerPopup ? kPopup : 0) | (values.TriggerSound ? kSound : 0));
        packed.idOrFull = quint32(values.ID);
        return packed;
    }
    bool isType(const Packed &packed, int type) const
    {
        // A type that does not fit a byte is only in its full record.
        if (packed.flags & kFull)
            return full[packed.idOrFull].AlarmType == type;
        return packed.type == type;
    }
    KXChannelAlarmConfig valuesOf(const Channel &channel, const Packed &packed) const
    {
        if (packed.flags & kFull)
            return full[packed.idOrFull];
        KXChannelAlarmConfig values;
        values.ID = (quint64(channel.idHigh) << 32) | packed.idOrFull;
        values.ChannelID = channel.id;
        values.AlarmType = packed.type;
        values.IntelligentBit = packed.intelligentBits;
        values.TriggerCapture = packed.flags & kCapture;
        values.TriggerRecord = packed.flags & kRecord;
        values.TriggerPopup = packed.flags & kPopup;
        values.TriggerSound = packed.flags & kSound;
        return values;
    }
    // The row's full record, made on first use.
    KXChannelAlarmConfig *fullOf(const Channel &channel, Packed &packed)
    {
        if (!(packed.flags & kFull)) {
            full.push_back(valuesOf(channel, packed));
            packed.flags = kFull;
            packed.idOrFull = quint32(full.size() - 1);
        }
        return &full[packed.idOrFull];
    }

    Channel *sortedEntryOf(quint64 channelId)
    {
        const auto sortedEnd = channels.begin() + qint64(sorted);
        const auto it = std::lower_bound(channels.begin(), sortedEnd, channelId,
                                         [](const Channel &c, quint64 id) { return c.id < id; });
        return it != sortedEnd && it->id == channelId ? &*it : nullptr;
    }
    // The channel's entry in the sorted part, the ones added in this batch, or null.
    Channel *entryOf(quint64 channelId)
    {
        if (Channel *channel = sortedEntryOf(channelId))
            return channel;
        const auto added = addedInBatch.constFind(channelId);
        return added == addedInBatch.cend() ? nullptr : &channels[size_t(*added)];
    }
    Packed *find(Channel &channel, int type)
    {
        for (quint32 at = channel.first; at < channel.first + channel.count; ++at) {
            if (isType(row(at), type))
                return &row(at);
        }
        return nullptr;
    }
    KXChannelAlarmConfig *config(quint64 channelId, int type)
    {
        Channel *channel = sortedEntryOf(channelId);
        Packed *packed = channel ? find(*channel, type) : nullptr;
        return packed ? fullOf(*channel, *packed) : nullptr;
    }

    // A row of the batch: replaces the channel's row of that type, or is added to the channel's rows.
    void put(const KXChannelAlarmConfig &values)
    {
        Channel *channel = entryOf(values.ChannelID);
        if (channel) {
            if (Packed *packed = find(*channel, values.AlarmType)) {
                if (packed->flags & kFull)
                    full[packed->idOrFull] = values;
                else
                    *packed = pack(values, channel->idHigh);
                return;
            }
            if (channel->count == 0xFFFF) {
                qWarning("More than 65535 alarm-linkage rows of channel %llu: the rest are left out",
                         values.ChannelID);
                return;
            }
            // The channel's rows stay together: unless they are the last ones, they move to the end and
            // leave a gap that the next compaction closes.
            if (channel->first + channel->count != count) {
                const quint32 moved = count;
                for (quint32 at = channel->first; at < channel->first + channel->count; ++at)
                    append(row(at));
                gaps += channel->count;
                channel->first = moved;
            }
            append(pack(values, channel->idHigh));
            ++channel->count;
            return;
        }
        Channel added{values.ChannelID, count, 1, quint16(values.ID >> 32)};
        append(pack(values, added.idHigh));
        // Usually past the last channel (rows come in channel order): the array stays sorted.
        if (channels.size() == sorted && (channels.empty() || channels.back().id < values.ChannelID))
            ++sorted;
        else
            addedInBatch.insert(values.ChannelID, int(channels.size()));
        channels.push_back(added);
    }
    // After a batch: the channels it added out of order take their places, and the gaps left by
    // moved rows are closed once they are a quarter of the rows.
    void endBatch()
    {
        if (channels.size() != sorted) {
            const auto middle = channels.begin() + qint64(sorted);
            const auto byId = [](const Channel &a, const Channel &b) { return a.id < b.id; };
            std::sort(middle, channels.end(), byId);
            std::inplace_merge(channels.begin(), middle, channels.end(), byId);
            sorted = channels.size();
            addedInBatch.clear();
        }
        if (gaps > 0 && gaps >= count / 4)
            compact();
    }
    void compact()
    {
        QVector<Packed *> old;
        old.swap(blocks);
        const auto oldRow = [&old](quint32 at) -> Packed & {
            return old[int(at / kBlockRows)][at % kBlockRows];
        };
        count = 0;
        for (Channel &channel : channels) {
            const quint32 first = count;
            for (quint32 at = channel.first; at < channel.first + channel.count; ++at)
                append(oldRow(at));
            channel.first = first;
        }
        for (Packed *block : qAsConst(old))
            delete[] block;
        gaps = 0;
    }

    QMutex mutex;
    QVector<Packed *> blocks;
    quint32 count = 0;
    // Rows in the blocks that no channel refers to any more.
    quint32 gaps = 0;
    std::vector<Channel> channels;
    // The channels before this are in order of ID.
    size_t sorted = 0;
    // Channels added out of order in the running batch, by their place in the array.
    QHash<quint64, int> addedInBatch;
    // Rows handed out by pointer or too large to pack; never moved.
    std::deque<KXChannelAlarmConfig> full;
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
    return cache().config(channelId, alarmType);
}

bool kxChannelAlarm::copyOf(quint64 channelId, int alarmType, KXChannelAlarmConfig &values)
{
    QMutexLocker lock(&cache().mutex);
    ConfigCache &rowCache = cache();
    ConfigCache::Channel *channel = rowCache.sortedEntryOf(channelId);
    ConfigCache::Packed *packed = channel ? rowCache.find(*channel, alarmType) : nullptr;
    if (!packed)
        return false;
    values = rowCache.valuesOf(*channel, *packed);
    return true;
}

namespace {

void sortByChannelAndType(QList<KXChannelAlarmConfig *> &rows)
{
    std::sort(rows.begin(), rows.end(), [](const KXChannelAlarmConfig *a, const KXChannelAlarmConfig *b) {
        return a->ChannelID != b->ChannelID ? a->ChannelID < b->ChannelID : a->AlarmType < b->AlarmType;
    });
}

}  // namespace

QList<KXChannelAlarmConfig *> kxChannelAlarm::configs()
{
    QList<KXChannelAlarmConfig *> rows;
    {
        QMutexLocker lock(&cache().mutex);
        ConfigCache &rowCache = cache();
        // Every row of a channel is a row of its own type (a later one replaces it).
        rows.reserve(int(rowCache.count - rowCache.gaps));
        for (const ConfigCache::Channel &channel : rowCache.channels) {
            for (quint32 at = channel.first; at < channel.first + channel.count; ++at)
                rows << rowCache.fullOf(channel, rowCache.row(at));
        }
    }
    sortByChannelAndType(rows);
    return rows;
}

QList<KXChannelAlarmConfig *> kxChannelAlarm::modifiedConfigs()
{
    QList<KXChannelAlarmConfig *> rows;
    {
        QMutexLocker lock(&cache().mutex);
        // Only a row handed out by pointer can have been changed, and each such row is a full record.
        for (KXChannelAlarmConfig &row : cache().full) {
            if (row.modified)
                rows << &row;
        }
    }
    sortByChannelAndType(rows);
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
        for (KXChannelAlarmConfig *row : modifiedConfigs())
            row->modified = 0;
    }
    emit configsSaved(b);
}

void kxChannelAlarm::getSubDBnotify(bool) {}
