#include "state_icons.h"

#include "app/resource_path.h"

#include <QHash>

namespace stateicons {

namespace {

// Built once, kept for the run. A name looked up before the build step is built then.
struct Pictures {
    QHash<QString, QIcon> icons;
    QList<QImage> paneStatus;
    QList<QImage> alarmState;
};

Pictures &pictures()
{
    static Pictures p;
    return p;
}

QIcon icon(const QString &name)
{
    QHash<QString, QIcon> &icons = pictures().icons;
    auto it = icons.find(name);
    if (it == icons.end())
        it = icons.insert(name, QIcon(pngResourcePath(name, true)));
    return it.value();
}

QString channelPath(int state, bool dome)
{
    return (dome ? QStringLiteral("model/Ball_machine/") : QStringLiteral("model/")) +
           channelStateName(state);
}

void fill(QList<QImage> &list, const char *const *names, int count)
{
    if (!list.isEmpty())
        return;
    for (int i = 0; i < count; ++i)
        list.append(QImage(pngResourcePath(QStringLiteral("model/") + QLatin1String(names[i]), true))
                        .convertToFormat(QImage::Format_ARGB32));
}

const char *const kGroupNames[] = {"model/grp_online", "model/grp_offline", "model/grp_online+alarm"};
const char *const kColourNames[] = {"emap/red-color",   "emap/green-color",  "emap/gray-color",
                                    "emap/black-color", "emap/yellow-color", "emap/blue-color",
                                    "emap/white-color"};
const char *const kPaneStatus[] = {"covered", "intelligent", "motion", "PIR", "recording", "IO",
                                   "PID",     "LCD",         "SOD",    "PD",  "FD",        "CC"};
const char *const kAlarmState[] = {"Green_Motion", "Red_Motion", "Green_IO", "Red_IO",    "Green_Pir",
                                   "Red_Pir",      "Continous",  "Red_Hdd",  "Red_preson"};

}  // namespace

QString channelStateName(int state)
{
    switch (state) {
        case 0:
            return QStringLiteral("ch_offline");
        case 1:
            return QStringLiteral("ch_online");
        case 2:
            return QStringLiteral("ch_online+play");
        case 3:
            return QStringLiteral("ch_offline+play");
        case 4:
            return QStringLiteral("ch_alarm");
        case 6:
            return QStringLiteral("ch_sleep");
        case 7:
            return QStringLiteral("localRec_ch_online");
        case 8:
            return QStringLiteral("localRec_ch_offline");
        case 9:
            return QStringLiteral("ch_online+map");
        case 10:
            return QStringLiteral("ch_offline+map");
        default:
            return QStringLiteral("ch_alarm+play");
    }
}

void buildChannelAndGroupIcons()
{
    for (bool dome : {false, true}) {
        for (int state : {1, 0, 4, 6, 2, 3, 5})
            icon(channelPath(state, dome));
    }
    for (const char *name : kGroupNames)
        icon(QLatin1String(name));
}

void buildRecordAndMapIcons()
{
    for (int state : {7, 8, 9, 10}) {
        icon(channelPath(state, false));
        icon(channelPath(state, true));
    }
    for (const char *name : kColourNames)
        icon(QLatin1String(name));
}

void buildPictureLists()
{
    fill(pictures().paneStatus, kPaneStatus, int(sizeof kPaneStatus / sizeof *kPaneStatus));
    fill(pictures().alarmState, kAlarmState, int(sizeof kAlarmState / sizeof *kAlarmState));
}

QIcon channelOnlineIcon(bool online, bool dome)
{
    return channelStateIcon(online ? 1 : 0, dome);
}

QIcon channelStateIcon(int state, bool dome)
{
    return icon(channelPath(state, dome));
}

QIcon groupStateIcon(int state)
{
    if (state < 0 || state > 2)
        return QIcon();
    return icon(QLatin1String(kGroupNames[state]));
}

QIcon emapColorIcon(int colour)
{
    if (colour < 0 || colour > 6)
        return QIcon();
    return icon(QLatin1String(kColourNames[colour]));
}

QList<QImage> paneStatusImages()
{
    return pictures().paneStatus;
}

QList<QImage> alarmStateImages()
{
    return pictures().alarmState;
}

}  // namespace stateicons

QString cruiseLayoutIconPath(int layout)
{
    static const char *const kNames[] = {"1",  "4",  "6",  "8",  "9",  "10", "10-1", "13", "13-1", "14",
                                         "16", "17", "19", "22", "25", "32", "48",   "64", "128"};
    if (layout < 0 || layout > 18)
        return QString();
    return pngResourcePath(QStringLiteral("cruise/Cruise_") + QLatin1String(kNames[layout]), true);
}
