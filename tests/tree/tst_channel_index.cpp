#include "kx_test.h"

#include "tree/channel_index.h"
#include "tree/kx_item_data.h"

#include <QMap>
#include <QRandomGenerator>

#include <memory>
#include <vector>

namespace {

// What the index holds, walked in its order, against what a map by ID holds.
void compareWithMap(const ChannelIndex &index, const QMap<quint64, kxChannelData *> &map)
{
    QCOMPARE(index.size(), map.size());
    QCOMPARE(index.isEmpty(), map.isEmpty());
    QCOMPARE(index.keys(), map.keys());
    QCOMPARE(index.values(), map.values());
    QList<kxChannelData *> walked;
    QList<quint64> walkedKeys;
    for (auto it = index.cbegin(); it != index.cend(); ++it) {
        walked << *it;
        walkedKeys << it.key();
        QCOMPARE(it.value(), *it);
    }
    QCOMPARE(walked, map.values());
    QCOMPARE(walkedKeys, map.keys());
}

}  // namespace

class TstChannelIndex : public QObject {
    Q_OBJECT

private slots:
    // Loads in ID order, reloads (each channel taken out and its new item put in), removals, channels
    // added below the highest ID and in holes, and lookups of IDs never stored: after every step the
    // index holds, finds and walks what a map by ID would.
    void holdsWhatAMapByIdHolds_data()
    {
        QTest::addColumn<quint32>("seed");
        QTest::addColumn<int>("highestId");
        QTest::newRow("sparse ids") << 1u << 4000;
        QTest::newRow("dense ids") << 7u << 300;
        QTest::newRow("few ids") << 42u << 12;
    }
    void holdsWhatAMapByIdHolds()
    {
        QFETCH(quint32, seed);
        QFETCH(int, highestId);
        std::vector<std::unique_ptr<kxChannelData>> items;
        const auto newItem = [&items]() {
            items.push_back(std::make_unique<kxChannelData>());
            return items.back().get();
        };
        ChannelIndex index;
        QMap<quint64, kxChannelData *> map;
        QRandomGenerator random(seed);

        // The load: every other ID, in ID order.
        index.reserve(highestId / 2);
        for (quint64 id = 1; id <= quint64(highestId); id += 2) {
            kxChannelData *item = newItem();
            index.insert(id, item);
            map.insert(id, item);
        }
        compareWithMap(index, map);

        for (int step = 0; step < 3000; ++step) {
            const quint64 id = 1 + random.bounded(highestId + 2);
            switch (random.bounded(6)) {
                case 0:
                case 1: {  // an item put under an ID, in place of one there or new
                    kxChannelData *item = newItem();
                    index.insert(id, item);
                    map.insert(id, item);
                    break;
                }
                case 2:
                case 3:  // taken out
                    QCOMPARE(index.take(id), map.take(id));
                    break;
                case 4: {  // a reload of the channel: out, then its new item in
                    kxChannelData *item = newItem();
                    QCOMPARE(index.take(id), map.take(id));
                    index.insert(id, item);
                    map.insert(id, item);
                    break;
                }
                default:  // the holes closed
                    if (random.bounded(20) == 0)
                        index.squeeze();
                    break;
            }
            QCOMPARE(index.value(id), map.value(id));
            QCOMPARE(index.contains(id), map.contains(id));
            if (step % 100 == 0)
                compareWithMap(index, map);
        }
        compareWithMap(index, map);
        QCOMPARE(index.value(quint64(highestId) + 100), nullptr);
        index.clear();
        map.clear();
        compareWithMap(index, map);
    }

    // Taking channels out while walking the index neither moves nor skips the others: a walk that
    // removes the channel it stands on still meets every channel once.
    void aWalkMayTakeOutTheChannelItStandsOn()
    {
        std::vector<std::unique_ptr<kxChannelData>> items;
        ChannelIndex index;
        for (quint64 id = 10; id < 30; ++id) {
            items.push_back(std::make_unique<kxChannelData>());
            index.insert(id, items.back().get());
        }
        QList<quint64> met;
        for (auto it = index.cbegin(); it != index.cend(); ++it) {
            met << it.key();
            if (it.key() % 3 == 0)
                QCOMPARE(index.take(it.key()), items[std::size_t(it.key() - 10)].get());
        }
        QCOMPARE(met.size(), 20);
        QCOMPARE(met.first(), quint64(10));
        QCOMPARE(met.last(), quint64(29));
        QCOMPARE(index.size(), 20 - 6);
        QCOMPARE(index.value(12), nullptr);
        QCOMPARE(index.value(13), items[3].get());
    }
};

KX_TEST(TstChannelIndex)
#include "tst_channel_index.moc"
