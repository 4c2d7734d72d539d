#pragma once

#include <QString>

// The display names of the operation codes of a device's own log, in the loaded language. Filled
// once at start-up on the GUI thread, after the language file and before any other thread reads it.
void fillAlarmTypeNames();
// The name of an operation code; empty outside 0..127 or before filling.
QString alarmTypeNameById(int code);
