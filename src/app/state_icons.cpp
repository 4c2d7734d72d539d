/*
 * Maps state, colour and layout numbers to picture names and keeps the loaded pictures for the
 * run. An icon request goes from the number to a name, then through icon(), which loads the
 * picture on the first request and answers from the hash afterwards. The build functions make the
 * same requests early and drop the results, so they only warm the store and may run in any order
 * or more than once. The pane and alarm pictures are whole lists, filled in one go.
 */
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

// The key is the name without folder prefix or suffix. The entry is stored even when the picture
// cannot be read, so a bad name is not tried again at each request.
QIcon icon(const QString &name)
{
    QHash<QString, QIcon> &icons = pictures().icons;
    auto it = icons.find(name);
    if (it == icons.end())
        it = icons.insert(name, QIcon(pngResourcePath(name, true)));
    return it.value();
}

// A dome camera has its own folder with the same file names: state 1 gives "model/ch_online", or
// "model/Ball_machine/ch_online" for a dome.
QString channelPath(int state, bool dome)
{
    return (dome ? QStringLiteral("model/Ball_machine/") : QStringLiteral("model/")) +
           channelStateName(state);
}

// A non-empty list counts as complete, which makes repeated calls cheap. One image is appended per
// name, in order, so an image's index is its name's index in the table.
void fill(QList<QImage> &list, const char *const *names, int count)
{
    if (!list.isEmpty())
        return;
    for (int i = 0; i < count; ++i)
        list.append(
            QImage(pngResourcePath(QLatin1String(names[i]), true)).convertToFormat(QImage::Format_ARGB32));
}

// The position in each of these tables is the number callers pass or index with, so entries must
// not be reordered. A new group or colour name also needs the range check in groupStateIcon() or
// emapColorIcon() raised.
const char *const kGroupNames[] = {"model/grp_online", "model/grp_offline", "model/grp_online+alarm"};
const char *const kColourNames[] = {"emap/red-color",   "emap/green-color",  "emap/gray-color",
                                    "emap/black-color", "emap/yellow-color", "emap/blue-color",
                                    "emap/white-color"};
const char *const kPaneStatus[] = {"model/covered",   "model/intelligent", "model/motion", "model/PIR",
                                   "model/recording", "model/IO",          "model/PID",    "model/LCD",
                                   "model/SOD",       "model/PD",          "model/FD",     "model/CC"};
const char *const kAlarmState[] = {"model/Green_Motion", "model/Red_Motion", "model/Green_IO",
                                   "model/Red_IO",       "model/Green_Pir",  "model/Red_Pir",
                                   "model/Continous",    "model/Red_Hdd",    "model/Red_preson"};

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
        // State 5 stands for every number that channelStateName() sends to its default,
        // "ch_alarm+play". States 7 to 10 are left to buildRecordAndMapIcons().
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
    // The count is taken here, where the table is still an array; inside fill() it is only a
    // pointer and its size is lost.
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

// A pane asking before the build step (a pane outside the client's start-up) has them built then.
QList<QImage> paneStatusImages()
{
    buildPictureLists();
    return pictures().paneStatus;
}

QList<QImage> alarmStateImages()
{
    buildPictureLists();
    return pictures().alarmState;
}

}  // namespace stateicons

QString cruiseLayoutIconPath(int layout)
{
    static const char *const kNames[] = {
        "cruise/Cruise_1",    "cruise/Cruise_4",  "cruise/Cruise_6",    "cruise/Cruise_8",
        "cruise/Cruise_9",    "cruise/Cruise_10", "cruise/Cruise_10-1", "cruise/Cruise_13",
        "cruise/Cruise_13-1", "cruise/Cruise_14", "cruise/Cruise_16",   "cruise/Cruise_17",
        "cruise/Cruise_19",   "cruise/Cruise_22", "cruise/Cruise_25",   "cruise/Cruise_32",
        "cruise/Cruise_48",   "cruise/Cruise_64", "cruise/Cruise_128"};
    // The layout is an index into the 19 names, not the number within a name: 4 gives
    // "cruise/Cruise_9" and 6 gives "cruise/Cruise_10-1".
    if (layout < 0 || layout > 18)
        return QString();
    return pngResourcePath(QLatin1String(kNames[layout]), true);
}
