#include "model_app_config.h"

#include "base/session_end.h"
#include "database/password_cipher.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QSize>

#include <initializer_list>
#include <memory>
#include <mutex>

QString &companyName()
{
    static QString name;
    return name;
}

QString &appBaseName()
{
    static QString name;
    return name;
}

QString &settingsAppName()
{
    static QString name;
    return name;
}

QString &statusConfigName()
{
    static QString name;
    return name;
}

int &maxPlaybackChannels()
{
    static int channels = 16;
    return channels;
}

int &deviceLoginMode()
{
    static int mode = 0;
    return mode;
}

namespace {
// A session's end leaves the device-login mode and lets go of the settings object: the next session
// opens the settings file where the user's settings root is then.
[[maybe_unused]] const bool kAppConfigEndRegistered = kxsession::addEndStep(
    "app.config",
    [] {
        deviceLoginMode() = 0;
        Model_AppConfig::reopenSettings();
    },
    kxsession::EndOrder::Registries);
}  // namespace

namespace {

struct SettingSpec {
    AppSetting setting;
    const char *key;
};

const SettingSpec kSettingKeys[] = {
    {AppSetting::Version, "function-customize/version"},
    {AppSetting::AlarmSound, "function-customize/AlarmSound"},
    {AppSetting::LanguageMask, "function-customize/LanguageMask"},
    {AppSetting::LanguageCurrent, "function-customize/LanguageCurrent"},
    {AppSetting::LanguageDefault, "function-customize/LanguageDefault"},
    {AppSetting::TwoLevelPermission, "function-customize/two_level_permission"},
    {AppSetting::AutoCreateSuper, "function-customize/auto_create_super"},
    {AppSetting::Privacy, "function-customize/Privacy"},
    {AppSetting::AlarmPopup, "function-customize/AlarmPopup"},
    {AppSetting::LogKeepingTime, "gen/logkeepingtime"},
    {AppSetting::LiveDefaultStream, "gen/liveDefaultStream"},
    {AppSetting::GpuNumber, "gen/gpunumber"},
    {AppSetting::GpuLargeMemoryFallback, "gen/gpuLargeMemoryFallback"},
    {AppSetting::EnableMultiSound, "gen/enablemultisound"},
    {AppSetting::AutoOpenSound, "gen/autoopensound"},
    {AppSetting::AutoLogin, "gen/autologin"},
    {AppSetting::LiveViewStatus, "gen/liveviewstatus"},
    {AppSetting::AutoLive, "gen/autolive"},
    {AppSetting::AutoSwitch, "gen/autoswitch"},
    {AppSetting::SubStream, "gen/substream"},
    {AppSetting::AutoStart, "gen/autostart"},
    {AppSetting::Synchronize, "gen/synchronize"},
    {AppSetting::FilePicture, "file/picture"},
    {AppSetting::FileVideo, "file/video"},
    {AppSetting::FileReport, "file/report"},
    {AppSetting::FileLog, "file/log"},
    {AppSetting::DevicePicture, "file-device/picture"},
    {AppSetting::DeviceVideo, "file-device/video"},
    {AppSetting::RecordType, "file/RecordType"},
    {AppSetting::CaptureType, "file/CaptureType"},
    {AppSetting::MaxSize, "file/MaxSize"},
    {AppSetting::DiskFree, "file/DiskFree"},
    {AppSetting::IsSetDiskFree, "file/IsSetDiskFree"},
    {AppSetting::MainWindowFullScreen, "mainwindow/fullscreen"},
    {AppSetting::MainWindowSize, "mainwindow/size"},
    {AppSetting::HotkeyRecordType, "hotkey/RecordType"},
    {AppSetting::HotkeyOpenPreview, "hotkey/OpenPreview"},
    {AppSetting::HotkeyOpenPlayBack, "hotkey/OpenPlayBack"},
    {AppSetting::HotkeyOpenSystem, "hotkey/OpenSystem"},
    {AppSetting::HotkeyOpenEvent, "hotkey/OpenEvent"},
    {AppSetting::HotkeyOpenMoniton, "hotkey/OpenMoniton"},
    {AppSetting::HotkeyOpenEquipment, "hotkey/OpenEquipment"},
    {AppSetting::HotkeyLockScreen, "hotkey/LockScreen"},
    {AppSetting::HotkeySwitchUser, "hotkey/SwitchUser"},
    {AppSetting::HotkeyAlarmSound, "hotkey/AlarmSound"},
    {AppSetting::HotkeyLocalRecord, "hotkey/LocalRecord"},
    {AppSetting::AutoLoginUserName, "autoLogin/username"},
    {AppSetting::LastLoginType, "Login/LastLoginType"},
    {AppSetting::SoundMotionDetection, "sound/motiondetection"},
    {AppSetting::SoundPersonDetection, "sound/persondetection"},
    {AppSetting::SoundVideoException, "sound/videoexception"},
    {AppSetting::SoundAlarmInput, "sound/alarminput"},
    {AppSetting::SoundDeviceException, "sound/deviceexception"},
    {AppSetting::ScreenAutoSwitchInterval, "screenAutoSwitch/interval"},
    {AppSetting::ScreenAutoSwitchForceSync, "screenAutoSwitch/forceSync"},
    {AppSetting::ScreenAutoSwitchIsOn, "screenAutoSwitch/isOn"},
    {AppSetting::AlarmSubscribedDevices, "alarmSubscribedDevice/values"},
    {AppSetting::LocalRecordSaveIsCover, "localRecord/saveIsCover"},
    {AppSetting::LocalRecordAutoCover, "localRecord/autoCover"},
    {AppSetting::LocalRecordDurationDays, "localRecord/durationDays"},
    {AppSetting::LocalRecordOverwriteIndex, "localRecord/overwriteIndex"},
    {AppSetting::ProgramKey, "security/ProgramKey"},
    {AppSetting::SmtpRelayHost, "WebConfig/SmtpRelayHost"},
    {AppSetting::SmtpRelayUser, "WebConfig/SmtpRelayUser"},
    {AppSetting::SmtpRelayPassword, "WebConfig/SmtpRelayPassword"},
    {AppSetting::SmtpRelaySender, "WebConfig/SmtpRelaySender"},
};
static_assert(sizeof(kSettingKeys) / sizeof(kSettingKeys[0]) == static_cast<size_t>(AppSetting::Count),
              "every setting needs its key");

constexpr quint64 bit(EditionFlag f)
{
    return quint64(1) << static_cast<int>(f);
}

static_assert(static_cast<int>(EditionFlag::Count) <= 64, "edition flags are kept in one 64-bit mask");

// One customer edition. The first entry whose name equals the company name wins.
struct EditionEntry {
    const char *name;
    quint64 flags;
    int fisheye = 0;       // 1 set, -1 clear, 0 leave
    int recordType = -1;   // new default of "file/RecordType", -1 leave
    int captureType = -1;  // new default of "file/CaptureType", -1 leave
    bool turkishDefault = false;
    bool multiSound = false;
    bool liveViewOff = false;
    bool fourPlaybackChannels = false;
    bool stop = false;  // the maker's own edition: ends the search, changes nothing
};

const EditionEntry kEditions[] = {
    {"quorvane", 0, 0, -1, -1, false, false, false, false, true},
    {"Velmora", bit(EditionFlag::Relay), 1},
    {"Ostrell", bit(EditionFlag::PirBit) | bit(EditionFlag::PortugalCode), 1, 2},
    {"Brannoc", bit(EditionFlag::OemPreset6), 1, 2},
    {"Caldris", bit(EditionFlag::OemPreset7), 1, 1},
    {"Fennick", bit(EditionFlag::CaptionHidingA) | bit(EditionFlag::WhiteText), 1},
    {"Fennick Pro", bit(EditionFlag::CaptionHidingA) | bit(EditionFlag::WhiteText), 1},
    {"Garrow", bit(EditionFlag::FreeFormAnswers) | bit(EditionFlag::CaptionHidingB), 1, -1, 0, true},
    {"Halvery",
     bit(EditionFlag::OrangeFrame) | bit(EditionFlag::LongAlarmPopup) | bit(EditionFlag::AutoStartOption), 1},
    {"Isenwald", bit(EditionFlag::ChannelNameFromDevice) | bit(EditionFlag::HideLiveViewResume), -1, -1, -1,
     false, false, true},
    {"Kestrow", bit(EditionFlag::FourPlaybackChannels) | bit(EditionFlag::DefaultStreamChoice), 1, -1, -1,
     false, false, false, true},
    {"Nerith", bit(EditionFlag::ExtendedAlarmTypes) | bit(EditionFlag::PreferDeviceAlarmRecording), 1, -1, -1,
     false, true},
    {"Pellam", bit(EditionFlag::GreenSchemeA) | bit(EditionFlag::RightsCopy), 1},
    {"Quintar", bit(EditionFlag::GreenSchemeB) | bit(EditionFlag::FaceSnapshotCache), 1},
    {"Rosk", bit(EditionFlag::DarkRed) | bit(EditionFlag::ExtendedPlayMode), 0, -1, -1, false, false, false,
     true},
    {"Solvane", bit(EditionFlag::AlternativeCaption) | bit(EditionFlag::LfRecordFiles)},
    {"Tarrow", bit(EditionFlag::LightTheme), 1},
    {"Ulvenor", bit(EditionFlag::NoVendorProtocolsA)},
    {"Varnholt", bit(EditionFlag::NoVendorProtocolsB) | bit(EditionFlag::NoDeviceModify)},
    {"Wexmoor", bit(EditionFlag::P2pFallback8)},
    {"Yarden", bit(EditionFlag::P2pFallback4)},
};

bool readBoolValue(const QVariant &value)
{
    if (value.type() == QVariant::Bool)
        return value.toBool();
    const QString text = value.toString().trimmed().toLower();
    if (text == QLatin1String("true"))
        return true;
    bool ok = false;
    const qlonglong number = text.toLongLong(&ok);
    return ok && number != 0;
}

void makeFolderWith(const QString &folder, std::initializer_list<const char *> children)
{
    // Subfolders only come with a newly created parent: a user who removed one keeps it removed.
    QDir dir;
    if (dir.exists(folder))
        return;
    if (!dir.mkpath(folder))
        return;
    for (const char *child : children)
        dir.mkpath(folder + QLatin1Char('/') + QLatin1String(child));
}

}  // namespace

bool prepareFaceCacheFolder(const QString &folder)
{
    if (folder.isEmpty())
        return false;
    const QFileInfo info(folder);
    // A link in its place is removed as a link; what it points to is not touched.
    if (info.isSymLink() || (info.exists() && !info.isDir()))
        QFile::remove(folder);
    else if (info.isDir())
        QDir(folder).removeRecursively();
    if (!QDir().mkpath(folder))
        return false;
    return QFile::setPermissions(folder,
                                 QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

Model_AppConfig &Model_AppConfig::instance()
{
    static Model_AppConfig store;
    return store;
}

namespace {
std::unique_ptr<QSettings> &sharedSettings()
{
    static std::unique_ptr<QSettings> shared;
    return shared;
}

std::mutex &sharedSettingsMutex()
{
    static std::mutex mutex;
    return mutex;
}
}  // namespace

QSettings &Model_AppConfig::settings()
{
    std::lock_guard<std::mutex> lock(sharedSettingsMutex());
    std::unique_ptr<QSettings> &shared = sharedSettings();
    if (!shared)
        shared = std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, companyName(),
                                             settingsAppName());
    return *shared;
}

void Model_AppConfig::reopenSettings()
{
    std::lock_guard<std::mutex> lock(sharedSettingsMutex());
    std::unique_ptr<QSettings> &shared = sharedSettings();
    if (shared)
        shared->sync();
    shared.reset();
}

void Model_AppConfig::sync()
{
    settings().sync();
}

QString Model_AppConfig::settingsFileName()
{
    return settings().fileName();
}

QString Model_AppConfig::dataFolder()
{
    return QDir::homePath() + QLatin1Char('/') + appBaseName();
}

QString Model_AppConfig::executableFolder()
{
    return QCoreApplication::applicationDirPath() + QLatin1Char('/');
}

void Model_AppConfig::prepareDataFolders()
{
    const QString data = dataFolder();
    QDir().mkpath(data);
    makeFolderWith(data + "/picture", {"Manual Capture", "Alarm Capture", "Download Capture"});
    makeFolderWith(data + "/video", {"Manual Record", "Alarm Record", "Download Record"});
    for (const char *name : {"config", "log", "alarmConfig"})
        QDir().mkpath(data + QLatin1Char('/') + QLatin1String(name));
    QDir().mkpath(data + "/device");
    makeFolderWith(data + "/device/picture", {"Manual Capture", "Alarm Capture", "Download Capture"});
    makeFolderWith(data + "/device/video", {"Manual Record", "Alarm Record", "Download Record"});
    m_facePicCacheFolder = data + "/facePicChche";
    prepareFaceCacheFolder(m_facePicCacheFolder);
    setDefault(AppSetting::FilePicture, data + "/picture");
    setDefault(AppSetting::FileVideo, data + "/video");
    setDefault(AppSetting::FileReport, data + "/report");
    setDefault(AppSetting::FileLog, data + "/log");
    setDefault(AppSetting::DevicePicture, data + "/device/picture");
    setDefault(AppSetting::DeviceVideo, data + "/device/video");
}

Model_AppConfig::Model_AppConfig()
{
    prepareDataFolders();

    const QString alarmWave = executableFolder() + "Alarm.WAV";
    setDefault(AppSetting::Version, QStringLiteral("v1.0.0"));
    setDefault(AppSetting::AlarmSound, false);
    setDefault(AppSetting::LanguageMask, 1u);
    setDefault(AppSetting::LanguageCurrent, 1u);
    setDefault(AppSetting::LanguageDefault, 1u);
    setDefault(AppSetting::TwoLevelPermission, false);
    setDefault(AppSetting::AutoCreateSuper, false);
    setDefault(AppSetting::Privacy, false);
    setDefault(AppSetting::AlarmPopup, false);
    setDefault(AppSetting::LogKeepingTime, 0);
    setDefault(AppSetting::LiveDefaultStream, 1);
    setDefault(AppSetting::GpuNumber, 0);
    setDefault(AppSetting::GpuLargeMemoryFallback, true);
    setDefault(AppSetting::EnableMultiSound, false);
    setDefault(AppSetting::AutoOpenSound, false);
    setDefault(AppSetting::AutoLogin, false);
    setDefault(AppSetting::LiveViewStatus, true);
    setDefault(AppSetting::AutoLive, false);
    setDefault(AppSetting::AutoSwitch, true);
    setDefault(AppSetting::SubStream, false);
    setDefault(AppSetting::AutoStart, false);
    setDefault(AppSetting::Synchronize, false);
    setDefault(AppSetting::RecordType, 0);
    setDefault(AppSetting::CaptureType, 2);
    setDefault(AppSetting::MaxSize, 0);
    setDefault(AppSetting::DiskFree, 600);
    setDefault(AppSetting::IsSetDiskFree, true);
    setDefault(AppSetting::MainWindowFullScreen, false);
    setDefault(AppSetting::MainWindowSize, QSize(1024, 768));
    setDefault(AppSetting::HotkeyRecordType, 1);
    setDefault(AppSetting::HotkeyOpenPreview, 2);
    setDefault(AppSetting::HotkeyOpenPlayBack, 3);
    setDefault(AppSetting::HotkeyOpenSystem, 4);
    setDefault(AppSetting::HotkeyOpenEvent, 5);
    setDefault(AppSetting::HotkeyOpenMoniton, 6);
    setDefault(AppSetting::HotkeyOpenEquipment, 7);
    setDefault(AppSetting::HotkeyLockScreen, 8);
    setDefault(AppSetting::HotkeySwitchUser, 9);
    setDefault(AppSetting::HotkeyAlarmSound, 10);
    setDefault(AppSetting::HotkeyLocalRecord, 29);
    setDefault(AppSetting::AutoLoginUserName, QString());
    setDefault(AppSetting::LastLoginType, false);
    setDefault(AppSetting::SoundMotionDetection, alarmWave);
    setDefault(AppSetting::SoundPersonDetection, alarmWave);
    setDefault(AppSetting::SoundVideoException, alarmWave);
    setDefault(AppSetting::SoundAlarmInput, alarmWave);
    setDefault(AppSetting::SoundDeviceException, alarmWave);
    setDefault(AppSetting::ScreenAutoSwitchInterval, 1);
    setDefault(AppSetting::ScreenAutoSwitchForceSync, false);
    setDefault(AppSetting::ScreenAutoSwitchIsOn, false);
    setDefault(AppSetting::AlarmSubscribedDevices, QVariantList());
    setDefault(AppSetting::LocalRecordSaveIsCover, true);
    setDefault(AppSetting::LocalRecordAutoCover, true);
    setDefault(AppSetting::LocalRecordDurationDays, 30);
    setDefault(AppSetting::LocalRecordOverwriteIndex, 0);
    setDefault(AppSetting::ProgramKey, builtInPasswordKeyHex());
}

void Model_AppConfig::setDefault(AppSetting s, const QVariant &value)
{
    m_defaults[static_cast<int>(s)] = value;
}

QString Model_AppConfig::keyText(AppSetting s) const
{
    return QLatin1String(kSettingKeys[static_cast<int>(s)].key);
}

QVariant Model_AppConfig::defaultValue(AppSetting s) const
{
    return m_defaults[static_cast<int>(s)];
}

int Model_AppConfig::readIntSetting(const QString &key, const QVariant &def)
{
    return settings().value(key, def).toInt();
}

uint Model_AppConfig::readUIntSetting(const QString &key, const QVariant &def)
{
    return settings().value(key, def).toUInt();
}

bool Model_AppConfig::readBoolSetting(const QString &key, const QVariant &def)
{
    return readBoolValue(settings().value(key, def));
}

QString Model_AppConfig::readSettingString(const QString &key, const QVariant &def)
{
    return settings().value(key, def).toString();
}

void Model_AppConfig::writeSetting(AppSetting s, const QVariant &value) const
{
    settings().setValue(keyText(s), value);
}

QString Model_AppConfig::pictureDirectory() const
{
    return readSettingString(deviceLoginMode() == 1 ? AppSetting::DevicePicture : AppSetting::FilePicture);
}

QString Model_AppConfig::videoDirectory() const
{
    return readSettingString(deviceLoginMode() == 1 ? AppSetting::DeviceVideo : AppSetting::FileVideo);
}

void Model_AppConfig::applyBrand(const QString &companyText, const QString &version, bool alarmSound,
                                 bool complete)
{
    for (const EditionEntry &entry : kEditions) {
        if (companyText != QLatin1String(entry.name))
            continue;
        if (entry.stop)
            break;
        for (size_t f = 0; f < m_editions.size(); ++f) {
            if (entry.flags & (quint64(1) << f))
                m_editions.set(f);
        }
        if (entry.fisheye != 0)
            fisheyeEnabled = entry.fisheye > 0;
        if (entry.recordType >= 0)
            setDefault(AppSetting::RecordType, entry.recordType);
        if (entry.captureType >= 0)
            setDefault(AppSetting::CaptureType, entry.captureType);
        if (entry.turkishDefault) {
            setDefault(AppSetting::LanguageDefault, 4096u);
            writeSetting(AppSetting::LanguageDefault, 4096u);
        }
        if (entry.multiSound)
            writeSetting(AppSetting::EnableMultiSound, true);
        if (entry.liveViewOff)
            writeSetting(AppSetting::LiveViewStatus, false);
        if (entry.fourPlaybackChannels)
            maxPlaybackChannels() = 4;
        break;
    }
    company = companyText;
    installVersion = version;
    writeSetting(AppSetting::AlarmSound, alarmSound);
    completeVersion = complete;
}

int maxRecordFileSizeMB()
{
    switch (Model_AppConfig::instance().readIntSetting(AppSetting::MaxSize)) {
        case 0:
            return 1024;
        case 1:
            return 2048;
        case 2:
            return 3072;
        case 3:
            return 4096;
        default:
            return 512;
    }
}
