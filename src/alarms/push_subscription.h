// A device's push subscription: for each alarm kind, a bit map of its channels ("ChnFlags": channel
// n is bit n mod 8 of element n div 8). The alarm configuration widens it after a save or a copy:
// every changed channel gets the bit of each kind its linkage switches on. Bits are only ever set.
#pragma once

#include <QJsonObject>
#include <QList>

class KXChannelAlarmConfig;

namespace pushsubscription {

// The kinds the linkage rows govern, with the row type of each.
struct LinkedKind {
    const char *key;
    int rowType;
};
extern const LinkedKind kLinkedKinds[5];
// The kinds kept unchanged.
extern const char *const kKeptKinds[4];

// The source rows, by row type (null when the channel has none).
struct SourceRows {
    const KXChannelAlarmConfig *motion = nullptr;
    const KXChannelAlarmConfig *io = nullptr;
    const KXChannelAlarmConfig *videoLoss = nullptr;
    const KXChannelAlarmConfig *pir = nullptr;
    const KXChannelAlarmConfig *intelligent = nullptr;
    const KXChannelAlarmConfig *ofType(int rowType) const;
};

// The subscription to send: exactly the nine known kinds, the four kept ones as stored, the five
// linked ones with the bits of the channel numbers set where the rows switch them on. A kind whose
// array is empty, or too short for a channel, is left as it is.
QJsonObject merged(const QJsonObject &stored, const QList<int> &channelNumbers, const SourceRows &rows);

}  // namespace pushsubscription
