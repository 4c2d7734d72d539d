#include "logs/kx_log_type_info.h"

#include "app/language_text_table.h"
#include "app/model_app_config.h"
#include "app/model_service_locator.h"

namespace {

struct TypeText {
    int code;
    int textId;
};

constexpr int kAllTypesText = 729;

constexpr TypeText kAlarmTypes[] = {{3, 731},  {4, 732},  {5, 733},  {6, 257}, {8, 186},  {9, 120},
                                    {10, 250}, {11, 734}, {12, 179}, {13, 83}, {14, 688}, {15, 1243}};
// Only editions with the extended alarm types list these; 18 comes before 19 on purpose.
constexpr TypeText kExtendedAlarmTypes[] = {{16, 1251}, {17, 1252}, {18, 1254}, {19, 1253}};
constexpr TypeText kOperationTypes[] = {{1, 919}, {2, 738}, {3, 739}, {4, 740}, {5, 741},
                                        {6, 689}, {7, 742}, {8, 216}, {9, 743}};
constexpr TypeText kSystemTypes[] = {{1, 713}, {2, 714}, {3, 715}, {4, 935}, {5, 744}, {6, 745}, {7, 654}};

template <size_t N>
void append(QList<LogTypeEntry> &list, const TypeText (&table)[N])
{
    for (const TypeText &entry : table)
        list.append({entry.code, textById(entry.textId)});
}

}  // namespace

KXLogTypeInfo::KXLogTypeInfo(bool extendedAlarmTypes, QObject *parent) : QObject(parent)
{
    alarmTypes.append({kAllAlarmTypes, textById(kAllTypesText)});
    append(alarmTypes, kAlarmTypes);
    if (extendedAlarmTypes)
        append(alarmTypes, kExtendedAlarmTypes);
    operationTypes.append({kAllOperationTypes, textById(kAllTypesText)});
    append(operationTypes, kOperationTypes);
    systemTypes.append({kAllSystemTypes, textById(kAllTypesText)});
    append(systemTypes, kSystemTypes);
}

KXLogTypeInfo *KXLogTypeInfo::instance()
{
    static KXLogTypeInfo table(Model_ServiceLocator::appConfig() &&
                               Model_ServiceLocator::appConfig()->hasExtendedAlarmTypes());
    return &table;
}

const QList<LogTypeEntry> &KXLogTypeInfo::types(int kind) const
{
    static const QList<LogTypeEntry> none;
    switch (kind) {
        case LogKind::Alarm:
            return alarmTypes;
        case LogKind::Operation:
            return operationTypes;
        case LogKind::System:
            return systemTypes;
        default:
            return none;
    }
}
