/*
 * Builds the subscription to send from the stored one and the linkage rows of a source channel.
 * merged copies the kept kinds, then walks the linked kinds: ofType picks the row for each,
 * switchesOn decides whether it counts, and the channel bits are added to ChnFlags.
 */
#include "alarms/push_subscription.h"

#include "alarms/kx_channel_alarm_config.h"

#include <QJsonArray>

namespace pushsubscription {

const LinkedKind kLinkedKinds[5] = {
    {"MotionAlarm", KXChannelAlarmConfig::Motion},     {"IOAlarm", KXChannelAlarmConfig::AlarmInput},
    {"VideoLoss", KXChannelAlarmConfig::VideoLoss},    {"PIRAlarm", KXChannelAlarmConfig::Pir},
    {"SmartAlarm", KXChannelAlarmConfig::Intelligent},
};
const char *const kKeptKinds[4] = {"HddAlarm", "HumanVehicle", "LowPower", "FaceAlarm"};

const KXChannelAlarmConfig *SourceRows::ofType(int rowType) const
{
    switch (rowType) {
        case KXChannelAlarmConfig::Motion:
            return motion;
        case KXChannelAlarmConfig::AlarmInput:
            return io;
        case KXChannelAlarmConfig::VideoLoss:
            return videoLoss;
        case KXChannelAlarmConfig::Pir:
            return pir;
        case KXChannelAlarmConfig::Intelligent:
            return intelligent;
        default:
            return nullptr;
    }
}

namespace {

// The intelligent row is judged by its mask alone; its four triggers are not looked at. For the
// other types one trigger is enough.
bool switchesOn(const KXChannelAlarmConfig &row, int rowType)
{
    if (rowType == KXChannelAlarmConfig::Intelligent)
        return row.IntelligentBit != 0;
    return row.TriggerCapture || row.TriggerRecord || row.TriggerPopup || row.TriggerSound;
}

}  // namespace

QJsonObject merged(const QJsonObject &stored, const QList<int> &channelNumbers, const SourceRows &rows)
{
    QJsonObject result;
    for (const char *key : kKeptKinds)
        result.insert(QLatin1String(key), stored.value(QLatin1String(key)).toObject());
    for (const LinkedKind &kind : kLinkedKinds) {
        QJsonObject object = stored.value(QLatin1String(kind.key)).toObject();
        QJsonArray flags = object.value(QLatin1String("ChnFlags")).toArray();
        const KXChannelAlarmConfig *row = rows.ofType(kind.rowType);
        if (row && !flags.isEmpty() && switchesOn(*row, kind.rowType)) {
            for (int number : channelNumbers) {
                // Needed before the division: -1 / 8 is 0, so a negative number would pass the
                // size check below and reach a negative shift.
                if (number < 0)
                    continue;
                const int element = number / 8;
                if (element >= flags.size())
                    continue;
                // An element that is not a number counts as 0, with no channel set.
                const int old = flags.at(element).isDouble() ? flags.at(element).toInt() : 0;
                // Channel 10 is bit 2 of element 1: an old value of 1 becomes 1 | 4 = 5.
                flags.replace(element, old | (1 << (number % 8)));
            }
        }
        object.insert(QLatin1String("ChnFlags"), flags);
        result.insert(QLatin1String(kind.key), object);
    }
    return result;
}

}  // namespace pushsubscription
