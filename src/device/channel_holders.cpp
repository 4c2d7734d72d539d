#include "device/channel_holders.h"

#include <QList>

namespace channelholders {

namespace {

QList<std::function<bool(qint64)>> &holders()
{
    static QList<std::function<bool(qint64)>> list;
    return list;
}

}  // namespace

void add(std::function<bool(qint64 deviceId)> holds)
{
    if (holds)
        holders().append(std::move(holds));
}

bool anyHolds(qint64 deviceId)
{
    for (const std::function<bool(qint64)> &holds : qAsConst(holders())) {
        if (holds(deviceId))
            return true;
    }
    return false;
}

}  // namespace channelholders
