#pragma once

#include "emap/kx_emap_table.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

#include <functional>

class KXEmap;

// The e-maps of the run: the map list of the e-map page, and which maps show each channel. Loaded at
// start-up in two steps (events 1048 and 1049, the lists handed over by the events); used on the GUI
// thread only.
class KXEMapsModel : public QObject {
    Q_OBJECT
public:
    // Sets or clears the e-map mark of channels in the device tree; installed by the tree.
    using ChannelMarker = std::function<void(const QList<qint64> &channels, bool marked)>;

    explicit KXEMapsModel(QObject *parent = nullptr);
    ~KXEMapsModel() override;

    static void setChannelMarker(const ChannelMarker &marker);

    void loadFromDatabase(QObject *receiver);
    // On event 1048: takes over the maps read.
    void takeFirstLoad();
    // On event 1049: takes over the hot spots read, builds the channel index and marks the channels.
    void takeSecondLoad();

    QList<KXEmap *> maps() const { return m_maps; }
    KXEmap *mapById(qint64 id) const;
    bool hasMapNamed(const QString &name) const;
    // Stores the map and keeps it; on failure the caller keeps it.
    bool addMap(KXEmap *map);
    bool modifyMap(const KXEmap *map);
    // Forgets and deletes the map, unmarks channels left on no map, and deletes it with its objects
    // and the links to it from the database.
    bool deleteMap(KXEmap *map);

    void addChannelToMap(int channelId, int mapId);
    // True when the channel is then on no map.
    bool removeChannelFromMap(int channelId, int mapId);
    bool isChannelOnCurrentMap(int channelId) const;
    QList<int> mapsOfChannel(int channelId) const { return m_channelIndex.value(channelId); }

    qint64 currentMapId = 0;

private:
    QList<KXEmap *> m_maps;
    EmapList m_loadingMaps;
    EmapObjectList m_loadingObjects;
    QMap<int, QList<int>> m_channelIndex;
};
