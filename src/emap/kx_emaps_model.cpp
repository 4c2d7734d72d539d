/*
 * Keeps the maps in memory, together with an index from each channel to the maps it is on, and
 * passes changes on to the database tables. Loading has two halves: loadFromDatabase queues both
 * queries, and takeFirstLoad and takeSecondLoad fetch the results once their events have arrived.
 * A marker function shared by all models is told when channels gain a place on a map or lose their
 * last one.
 */
#include "emap/kx_emaps_model.h"

#include "database/owned_list.h"
#include "emap/kx_emap.h"

namespace {

KXEMapsModel::ChannelMarker &channelMarker()
{
    // A local static is created on first use, so the marker can be set before any model exists.
    static KXEMapsModel::ChannelMarker marker;
    return marker;
}

void markChannels(const QList<qint64> &channels, bool marked)
{
    if (channelMarker() && !channels.isEmpty())
        channelMarker()(channels, marked);
}

}  // namespace

KXEMapsModel::KXEMapsModel(QObject *parent) : QObject(parent) {}

KXEMapsModel::~KXEMapsModel()
{
    qDeleteAll(m_maps);
}

void KXEMapsModel::setChannelMarker(const ChannelMarker &marker)
{
    channelMarker() = marker;
}

void KXEMapsModel::loadFromDatabase(QObject *receiver)
{
    // The lists are members because the queries fill them after this method has returned.
    m_loadingMaps = makeOwnedList<KXEmap>();
    m_loadingObjects = makeOwnedList<KXEmapObject>();
    KXEmapTable().loadMaps(m_loadingMaps, receiver);
    KXEmapObjectTable().loadChannelObjects(m_loadingObjects, receiver);
}

void KXEMapsModel::takeFirstLoad()
{
    if (!m_loadingMaps)
        return;
    // m_maps gets copies that the model deletes itself, so they do not depend on the loading list
    // released below. The reset also makes a second call do nothing.
    for (const KXEmap *map : *m_loadingMaps)
        m_maps << new KXEmap(*map);
    m_loadingMaps.reset();
}

void KXEMapsModel::takeSecondLoad()
{
    if (!m_loadingObjects)
        return;
    QList<qint64> channels;
    for (const KXEmapObject *object : *m_loadingObjects) {
        if (object->Type == KXEmapObject::ChannelSpot) {
            addChannelToMap(int(object->ChannelID), int(object->EmapID));
            channels << object->ChannelID;
        }
    }
    m_loadingObjects.reset();
    // The marker runs after the index is complete, so a callback that asks the model gets the new
    // state.
    markChannels(channels, true);
}

KXEmap *KXEMapsModel::mapById(qint64 id) const
{
    for (KXEmap *map : m_maps) {
        if (map->ID == id)
            return map;
    }
    return nullptr;
}

bool KXEMapsModel::hasMapNamed(const QString &name) const
{
    for (const KXEmap *map : m_maps) {
        if (map->Name == name)
            return true;
    }
    return false;
}

bool KXEMapsModel::addMap(KXEmap *map)
{
    // The model owns the map only after a successful insert; on false it still belongs to the
    // caller.
    if (!KXEmapTable().insertMap(map))
        return false;
    m_maps << map;
    return true;
}

bool KXEMapsModel::modifyMap(const KXEmap *map)
{
    KXEmap *stored = map ? mapById(map->ID) : nullptr;
    if (!stored || !KXEmapTable().updateMap(map))
        return false;
    // The caller may pass the model's own record, which needs no copy. A separate record is copied
    // only after the database accepted it.
    if (stored != map)
        *stored = *map;
    return true;
}

bool KXEMapsModel::deleteMap(KXEmap *map)
{
    if (!m_maps.contains(map))
        return false;
    QList<KXEmapObject *> objects;
    // The objects must be read before the deletion is queued, since they tell which channels were
    // on this map.
    KXEmapObjectTable().selectObjectsOfMap(map->ID, objects);
    QList<qint64> unmarked;
    for (const KXEmapObject *object : objects) {
        if (object->Type == KXEmapObject::ChannelSpot &&
            removeChannelFromMap(int(object->ChannelID), int(map->ID)))
            unmarked << object->ChannelID;
    }
    qDeleteAll(objects);
    markChannels(unmarked, false);
    m_maps.removeOne(map);
    KXEmapTable().deleteMap(map);
    delete map;
    return true;
}

void KXEMapsModel::addChannelToMap(int channelId, int mapId)
{
    // Each hot spot adds its own entry, so a channel placed twice on a map is listed twice and
    // needs two removals.
    m_channelIndex[channelId].append(mapId);
}

bool KXEMapsModel::removeChannelFromMap(int channelId, int mapId)
{
    // The value -1 drops the channel from all maps at once, yet returns false, unlike the removal
    // of a last entry.
    if (mapId == -1) {
        m_channelIndex.remove(channelId);
        return false;
    }
    // Only the map named leaves the channel's list; the channel is on no map once the list is empty.
    QList<int> maps = m_channelIndex.take(channelId);
    // Example: a channel on maps 3 and 5 keeps 5 when 3 is removed, giving false; removing 5 then
    // empties the list and gives true.
    maps.removeOne(mapId);
    if (maps.isEmpty())
        return true;
    m_channelIndex.insert(channelId, maps);
    return false;
}

bool KXEMapsModel::isChannelOnCurrentMap(int channelId) const
{
    // A channel without an entry yields an empty list, and value() does not add one to the index.
    for (int mapId : m_channelIndex.value(channelId)) {
        if (qint64(mapId) == currentMapId)
            return true;
    }
    return false;
}
