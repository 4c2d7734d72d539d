#include "logs/device_log_names.h"

#include "app/language_text_table.h"

#include <QStringList>

namespace {

QStringList &names()
{
    static QStringList list;
    return list;
}

}  // namespace

void fillAlarmTypeNames()
{
    QStringList list;
    for (int code = 0; code <= 112; ++code)
        list << textById(357 + code);
    list << textById(1255) << textById(1256);
    for (int code = 115; code <= 127; ++code)
        list << textById(1327 + code);
    names() = list;
}

QString alarmTypeNameById(int code)
{
    return code >= 0 && code < names().size() ? names().at(code) : QString();
}
