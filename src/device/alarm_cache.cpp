#include "device/alarm_cache.h"

#include <QHash>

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
    return QDateTime(QDate(t.year, t.month, t.day), QTime(t.hour, t.minute, t.second));
}
