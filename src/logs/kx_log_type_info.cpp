/*
 * Builds the three type selector lists, one per log kind, from constant tables of codes and text
 * ids. The constructor puts a kind's all-types code first and then appends its table in written
 * order, so a selector position is an index into the list. Texts are resolved during construction,
 * so a built list keeps the names it got then.
 */
#include "logs/kx_log_type_info.h"

#include "app/language_text_table.h"
#include "app/model_app_config.h"
#include "app/model_service_locator.h"

namespace {

struct TypeText {
    int code;
    Text::Id textId;
};

constexpr Text::Id kAllTypesText = Text::AllTypes;

// The codes skip 7, so position and code differ here: the list runs 20, 3, 4, 5, 6, 8 and so on,
// and position 5 means code 8. A position has to be translated through the list, not used as a
// code.
constexpr TypeText kAlarmTypes[] = {{3, Text::MotionDetection_731},
                                    {4, Text::VideoLoss_732},
                                    {5, Text::AlarmInput_733},
                                    {6, Text::SoundAlarm},
                                    {8, Text::AreaIntrusionDetected},
                                    {9, Text::LineCrossingDetected},
                                    {10, Text::StationaryObjectDetected},
                                    {11, Text::VideoTampering},
                                    {12, Text::PedestrianDetected},
                                    {13, Text::FaceDetected},
                                    {14, Text::CrossCounting_688},
                                    {15, Text::DiskAlarm}};
// Only editions with the extended alarm types list these; 18 comes before 19 on purpose.
constexpr TypeText kExtendedAlarmTypes[] = {{16, Text::FireDetected},
                                            {17, Text::SmokeDetected},
                                            {18, Text::LowTemperature},
                                            {19, Text::HighTemperature}};
constexpr TypeText kOperationTypes[] = {
    {1, Text::DeviceManagement_919}, {2, Text::DeviceGroup},        {3, Text::Channel_739},
    {4, Text::RemoteConfiguration},  {5, Text::LiveView_741},       {6, Text::PTZControl_689},
    {7, Text::ImageSettings_742},    {8, Text::RemotePlayback_216}, {9, Text::LocalPlayback_743}};
constexpr TypeText kSystemTypes[] = {
    {1, Text::LogIn},     {2, Text::LogOut_714},       {3, Text::Lock}, {4, Text::Unlock}, {5, Text::Log_744},
    {6, Text::LogBackup}, {7, Text::AccountManagement}};

// N is deduced from the array, so a table can grow without a count to update.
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
    // Appended last, so positions 0 to 12 mean the same with or without the extended types, which
    // take 13 to 16.
    if (extendedAlarmTypes)
        append(alarmTypes, kExtendedAlarmTypes);
    operationTypes.append({kAllOperationTypes, textById(kAllTypesText)});
    append(operationTypes, kOperationTypes);
    systemTypes.append({kAllSystemTypes, textById(kAllTypesText)});
    append(systemTypes, kSystemTypes);
}

KXLogTypeInfo *KXLogTypeInfo::instance()
{
    // Evaluated on the first call only; a later configuration change does not alter the table.
    // Without a configuration the && yields false and the extended types stay out.
    static KXLogTypeInfo table(Model_ServiceLocator::appConfig() &&
                               Model_ServiceLocator::appConfig()->hasExtendedAlarmTypes());
    return &table;
}

const QList<LogTypeEntry> &KXLogTypeInfo::types(int kind) const
{
    // Static because a reference to it is returned and must outlive the call.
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
