#include "base/date_time.h"

#include "base/byte_order.h"

#include <cstdio>

namespace kxbase {

bool isLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(int year, int month)
{
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

bool civilTimeValid(const CivilTime &t)
{
    return t.year >= 0 && t.year <= 65535 && t.month >= 1 && t.month <= 12 && t.day >= 1 && t.day <= 31 &&
           t.hour >= 0 && t.hour <= 23 && t.minute >= 0 && t.minute <= 59 && t.second >= 0 && t.second <= 59;
}

bool parseDateTimeText(const char *text, CivilTime &out)
{
    if (!text)
        return false;
    CivilTime t;
    if (std::sscanf(text, "%d-%d-%d %d:%d:%d", &t.year, &t.month, &t.day, &t.hour, &t.minute, &t.second) !=
            6 ||
        !civilTimeValid(t))
        return false;
    out = t;
    return true;
}

std::string formatDateTime(const CivilTime &t, char dateTimeSeparator, char timeSeparator)
{
    char text[80];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d%c%02d%c%02d%c%02d", t.year, t.month, t.day,
                  dateTimeSeparator, t.hour, timeSeparator, t.minute, timeSeparator, t.second);
    return text;
}

int64_t secondsSinceEpoch(int year, int month, int day, int hour, int minute, int second)
{
    // January and February count as months 11 and 12 of the year before, so the leap day falls
    // at the end of the counted year.
    int64_t y = year;
    int64_t m = month;
    if (m <= 2) {
        m += 10;
        y -= 1;
    } else {
        m -= 2;
    }
    const int64_t days = y * 365 + y / 4 - y / 100 + y / 400 + 367 * m / 12 + day;
    return days * 86400 + int64_t(hour) * 3600 + int64_t(minute) * 60 + second - 62164713600LL;
}

CivilTime civilFromSeconds(int64_t seconds)
{
    // Days and seconds of the day, rounding toward minus infinity.
    int64_t days = seconds / 86400;
    int64_t rest = seconds % 86400;
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    // Civil date of a day count (eras of 400 years starting on March 1st).
    days += 719468;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t dayOfEra = days - era * 146097;
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t mp = (5 * dayOfYear + 2) / 153;
    CivilTime t;
    t.day = int(dayOfYear - (153 * mp + 2) / 5 + 1);
    t.month = int(mp < 10 ? mp + 3 : mp - 9);
    t.year = int(yearOfEra + era * 400 + (t.month <= 2 ? 1 : 0));
    t.hour = int(rest / 3600);
    t.minute = int(rest / 60 % 60);
    t.second = int(rest % 60);
    return t;
}

CivilTime readPackedTime(const uint8_t *p)
{
    CivilTime t;
    t.year = readLe16(p);
    t.month = p[2];
    t.day = p[3];
    t.hour = p[4];
    t.minute = p[5];
    t.second = p[6];
    return t;
}

void writePackedTime(uint8_t *p, const CivilTime &t)
{
    writeLe16(p, uint16_t(t.year));
    p[2] = uint8_t(t.month);
    p[3] = uint8_t(t.day);
    p[4] = uint8_t(t.hour);
    p[5] = uint8_t(t.minute);
    p[6] = uint8_t(t.second);
    p[7] = 0;
}

}  // namespace kxbase
