#include "logs/device_log_names.h"

#include "app/language_text_table.h"

#include <QStringList>

namespace {

QStringList &names()
{
    static QStringList list;
    return list;
}

// Runs of consecutive operation codes and the text id of the first code of each run.
struct NameRun {
    int firstCode;
    int lastCode;
    Text::Id firstTextId;
};

constexpr NameRun kNameRuns[] = {
    {0, 112, Text::PowerOn}, {113, 114, Text::SmartAnalysisStarted}, {115, 127, Text::VehicleDetection}};

}  // namespace

void fillAlarmTypeNames()
{
    QStringList list;
    for (const NameRun &run : kNameRuns) {
        for (int code = run.firstCode; code <= run.lastCode; ++code)
            list << textById(Text::nth(run.firstTextId, code - run.firstCode));
    }
    names() = list;
}

QString alarmTypeNameById(int code)
{
    return code >= 0 && code < names().size() ? names().at(code) : QString();
}
