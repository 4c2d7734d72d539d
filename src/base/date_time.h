// Calendar date-times as the devices and the wrapper's JSON exchange them: the text
// "Y-M-D h:m:s", the packed 8-byte form of the device records (year as 16 bits little-endian,
// month, day, hour, minute, second, one zero byte) and seconds since 1970-01-01 00:00:00. Times
// carry no zone: they are converted as UTC. Every reader checks ranges, so a month 13 or an hour
// 24 is refused the same way wherever a time is read.
#pragma once

#include <cstdint>
#include <string>

namespace kxbase {

struct CivilTime {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

bool isLeapYear(int year);
// Days of a month (February 29 in leap years); 0 for a month outside 1..12.
int daysInMonth(int year, int month);

// Year 0..65535, month 1..12, day 1..31, hour 0..23, minute and second 0..59. The day is not held
// against its month: devices and pages use day 31 as "to the end of the month".
bool civilTimeValid(const CivilTime &t);

// "%d-%d-%d %d:%d:%d" (what follows the six numbers is ignored); false when a number is missing
// or out of range, and out is left as it was.
bool parseDateTimeText(const char *text, CivilTime &out);
inline bool parseDateTimeText(const std::string &text, CivilTime &out)
{
    return parseDateTimeText(text.c_str(), out);
}

// "YYYY-MM-DD hh:mm:ss"; separator between date and time, and between the time's fields.
std::string formatDateTime(const CivilTime &t, char dateTimeSeparator = ' ', char timeSeparator = ':');

// Seconds since 1970-01-01 00:00:00 of a date-time read as UTC, by the proleptic Gregorian
// calendar, for any field values (no range check; out-of-range fields count on).
int64_t secondsSinceEpoch(int year, int month, int day, int hour, int minute, int second);
inline int64_t secondsSinceEpoch(const CivilTime &t)
{
    return secondsSinceEpoch(t.year, t.month, t.day, t.hour, t.minute, t.second);
}
// The date-time of a second count (the inverse of secondsSinceEpoch).
CivilTime civilFromSeconds(int64_t seconds);

// The packed 8-byte form inside device records.
constexpr int kPackedTimeSize = 8;
CivilTime readPackedTime(const uint8_t *p);
void writePackedTime(uint8_t *p, const CivilTime &t);

}  // namespace kxbase
