#include "device/alarm_cache.h"

#include <QHash>

#include <cstdlib>
#include <string>

int alarmKindOf(int code)
{
    static const QHash<int, int> kKinds = {{191, 0},  {192, 1},  {189, 2},  {213, 3},  {218, 5},
                                           {215, 6},  {216, 7},  {187, 8},  {207, 9},  {248, 10},
                                           {249, 11}, {250, 12}, {259, 13}, {272, 14}, {861, 14}};
    return kKinds.value(code, -1);
}

DateTime packAlarmTime(const QDateTime &time)
{
    DateTime t;
    t.year = uint16_t(time.date().year());
    t.month = uint8_t(time.date().month());
    t.day = uint8_t(time.date().day());
    t.hour = uint8_t(time.time().hour());
    t.minute = uint8_t(time.time().minute());
    t.second = uint8_t(time.time().second());
    return t;
}

QDateTime unpackAlarmTime(const DateTime &t)
{
    // A storm brings hundreds of alarms stamped with the same second, and each local date-time made
    // from fields asks the C library for the zone's offset, which looks at the time zone file again
    // every time. The last second made on this thread is kept with the TZ setting it was made under,
    // so a changed setting (or a new second) is converted anew.
    struct Last {
        bool set = false;
        DateTime fields;
        std::string zone;
        bool zoneSet = false;
        QDateTime time;
    };
    thread_local Last last;
    const char *zone = std::getenv("TZ");
    const bool same = last.set && last.fields.year == t.year && last.fields.month == t.month &&
                      last.fields.day == t.day && last.fields.hour == t.hour &&
                      last.fields.minute == t.minute && last.fields.second == t.second &&
                      last.zoneSet == (zone != nullptr) && (!zone || last.zone == zone);
    if (same)
        return last.time;
    last.time = QDateTime(QDate(t.year, t.month, t.day), QTime(t.hour, t.minute, t.second));
    last.fields = t;
    last.zoneSet = zone != nullptr;
    last.zone = zone ? zone : "";
    last.set = true;
    return last.time;
}
