// One cached device alarm as the alarm distributor hands it to the alarm list, the alarm type of a
// device alarm code, and the packed alarm time. The one definition the tree and the alarm list share.
#pragma once

#include "device/dev_push_decoder.h"

#include <QByteArray>
#include <QDateTime>

struct AlarmCache {
    qint32 type = 0;
    quint64 chNo = 0;
    qint32 state = 0;  // 1 start, 0 end
    DateTime AlarmTime;
    // Type 15 only: the copied JSON text of the device (a QByteArray is always zero-terminated).
    QByteArray data;
};

// The alarm type of a device alarm code (191 motion, 192 alarm input, ...), or -1 for a code that is
// not cached.
int alarmKindOf(int code);

// The packed alarm time of a date-time, and back (an invalid date-time for impossible fields).
DateTime packAlarmTime(const QDateTime &time);
QDateTime unpackAlarmTime(const DateTime &time);
