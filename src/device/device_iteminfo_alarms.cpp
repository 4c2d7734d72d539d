// The device item's urgent conditions: a disk fault of a recorder and a P2P identifier that another
// configured device already has. In account mode they go to the urgent alarm dialog (when the main
// window has one) and disk faults to the alarm log.
#include "app/language_text_table.h"
#include "app/model_app_config.h"
#include "device/device_iteminfo.h"
#include "device/device_prompts.h"
#include "logs/kx_log.h"

#include <QDateTime>
#include <QDebug>

namespace {

constexpr Text::Id kDiskKindText = Text::DeviceException;
constexpr Text::Id kP2pClashKindText = Text::P2PIDConflict;
constexpr Text::Id kP2pClashDetailText = Text::TheP2PIDIsAlreadyUsed;
constexpr int kDeviceAlarmLogType = 15;
const char kEntryTimeFormat[] = "yyyy-MM-dd hh:mm:ss";

QString currentTimeText()
{
    return QDateTime::currentDateTime().toString(kEntryTimeFormat);
}

// The time of a disk report for the alarm log. Devices write "AlarmTime" as "MM-dd-yyyy HH:mm:ss" or
// with dashes only ("2024-02-20-08-00-00"); a text that is neither is logged at the time it arrived.
QDateTime diskAlarmTime(const QString &text)
{
    for (const char *format : {"MM-dd-yyyy HH:mm:ss", "yyyy-MM-dd-HH-mm-ss"}) {
        const QDateTime time = QDateTime::fromString(text, format);
        if (time.isValid())
            return time;
    }
    qWarning() << "disk alarm with an unreadable time" << text << "logged at the time it arrived";
    return QDateTime::currentDateTime();
}

void logDiskAlarm(const DeviceIteminfo &item, const QDateTime &time, const QString &text)
{
    if (KXLog *log = KXLog::instance())
        log->logDeviceAlarm({item.ID, item.GroupID, item.Name}, kDeviceAlarmLogType, time, text);
}

// The text of a disk state.
QString hddStateText(int state)
{
    switch (state) {
        case 0:
        case 1:  // a recorder's healthy disk in its own reports (only states above 1 are faults)
        case 3:
            return textById(Text::Normal);
        case 2:
            return textById(Text::NoDisk);
        case 4:
            return textById(Text::DiskFull);
        case 5:
            return textById(Text::DiskNotFormatted);
        default:
            return textById(Text::DiskError);
    }
}

// Puts the condition into the urgent alarm dialog; false when there is none.
bool showUrgentAlarm(const QString &time, const QString &source, const QString &kind, const QString &detail)
{
    DevicePrompts *prompts = devicePrompts();
    return prompts && prompts->showUrgentAlarm(time, source, kind, detail);
}

}  // namespace

std::function<void(const QString &file)> &DeviceIteminfo::deviceExceptionSound()
{
    static std::function<void(const QString &)> play = [](const QString &file) {
        if (DevicePrompts *prompts = devicePrompts())
            prompts->playAlarmSound(file);
    };
    return play;
}

void DeviceIteminfo::addHddAlarm(QJsonObject Data)
{
    const QString time = Data.value("AlarmTime").toString();
    const QString text =
        "HddSN: " + Data.value("HddSN").toString() + " " + hddStateText(Data.value("HddStatus").toInt());
    if (deviceLoginMode())
        return;
    emit hddAlarmText(this, time, text);
    if (!showUrgentAlarm(time, Name, textById(kDiskKindText), text))
        return;
    logDiskAlarm(*this, diskAlarmTime(time), text);
    const Model_AppConfig &config = Model_AppConfig::instance();
    if (!config.editionFlag(EditionFlag::FreeFormAnswers) || !deviceExceptionSound())
        return;
    QString file = config.readSettingString(AppSetting::SoundDeviceException);
    if (file.isEmpty())
        file = config.defaultValue(AppSetting::SoundDeviceException).toString();
    if (!file.isEmpty())
        deviceExceptionSound()(file);
}

void DeviceIteminfo::showHddNotice(int type)
{
    if (type <= 1 || deviceLoginMode())
        return;
    const QString text = "HddSN: " + Name + " " + hddStateText(type);
    const QString time = currentTimeText();
    if (showUrgentAlarm(time, Name, textById(kDiskKindText), text))
        logDiskAlarm(*this, QDateTime::fromString(time, kEntryTimeFormat), text);
}

void DeviceIteminfo::reportP2pClash(const QString &holderName)
{
    showUrgentAlarm(currentTimeText(), Name, textById(kP2pClashKindText),
                    textById(kP2pClashDetailText).arg(holderName));
}
