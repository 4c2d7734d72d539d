#pragma once

#include <QHash>
#include <QString>
#include <QVariant>

#include <bitset>

class QSettings;

// Process-wide names filled by main() at start-up; the settings file's location derives from them.
QString &companyName();
QString &appBaseName();
QString &settingsAppName();
QString &statusConfigName();
int &maxPlaybackChannels();
// 0 account mode, 1 device-login mode; fixed by the login for the whole run.
int &deviceLoginMode();

// Every setting of the user settings file; keyText()/defaultValue() give its key and default.
enum class AppSetting {
    Version,
    AlarmSound,
    LanguageMask,
    LanguageCurrent,
    LanguageDefault,
    TwoLevelPermission,
    AutoCreateSuper,
    Privacy,
    AlarmPopup,
    LogKeepingTime,
    LiveDefaultStream,
    GpuNumber,
    // What the display-adapter probe answers where the machine offers no adapter query.
    GpuLargeMemoryFallback,
    EnableMultiSound,
    AutoOpenSound,
    AutoLogin,
    LiveViewStatus,
    AutoLive,
    AutoSwitch,
    SubStream,
    AutoStart,
    Synchronize,
    FilePicture,
    FileVideo,
    FileReport,
    FileLog,
    DevicePicture,
    DeviceVideo,
    RecordType,
    CaptureType,
    MaxSize,
    DiskFree,
    IsSetDiskFree,
    MainWindowFullScreen,
    MainWindowSize,
    HotkeyRecordType,
    HotkeyOpenPreview,
    HotkeyOpenPlayBack,
    HotkeyOpenSystem,
    HotkeyOpenEvent,
    HotkeyOpenMoniton,
    HotkeyOpenEquipment,
    HotkeyLockScreen,
    HotkeySwitchUser,
    HotkeyAlarmSound,
    HotkeyLocalRecord,
    AutoLoginUserName,
    LastLoginType,
    SoundMotionDetection,
    SoundPersonDetection,
    SoundVideoException,
    SoundAlarmInput,
    SoundDeviceException,
    ScreenAutoSwitchInterval,
    ScreenAutoSwitchForceSync,
    ScreenAutoSwitchIsOn,
    AlarmSubscribedDevices,
    LocalRecordSaveIsCover,
    LocalRecordAutoCover,
    LocalRecordDurationDays,
    LocalRecordOverwriteIndex,
    ProgramKey,
    // The e-mail relay account of this computer, which a device web page's e-mail test may send with.
    SmtpRelayHost,
    SmtpRelayUser,
    SmtpRelayPassword,
    SmtpRelaySender,
    Count
};

// Customer editions switch behaviour by these flags; at most one edition's flags are set, by
// applyBrand() from the company name of the installation.
enum class EditionFlag {
    Relay,   // relay stream switch, default-password check, second login item cleanup
    PirBit,  // PIR alarm read from another PageControl bit
    OemPreset6,
    OemPreset7,
    CaptionHidingA,
    CaptionHidingB,
    ChannelNameFromDevice,
    FaceSnapshotCache,
    FreeFormAnswers,
    WhiteText,
    RightsCopy,
    GreenSchemeA,
    GreenSchemeB,
    DarkRed,
    AlternativeCaption,
    LightTheme,
    OrangeFrame,
    LongAlarmPopup,
    PreferDeviceAlarmRecording,
    ExtendedAlarmTypes,
    ExtendedPlayMode,
    FourPlaybackChannels,
    PortugalCode,         // reports the language code PTG for the Brazilian file
    NoVendorProtocolsA,   // the add-device dialog offers only the own and ONVIF protocols
    NoVendorProtocolsB,   // the same for a second edition
    NoDeviceModify,       // the added-device rows have no modify button
    P2pFallback8,         // an unknown P2P identifier prefix logs in with P2P type 8
    P2pFallback4,         // ... with P2P type 4
    LensModes,            // the lens panel shows its mode rows; the live page asks for lens modes
    EasyModeButton,       // the live page offers its alarm easy-mode button
    HideLiveViewResume,   // the General tab hides the live view's resume switch (its Default unchecks it)
    AutoStartOption,      // the General tab offers the start with the desktop session
    DefaultStreamChoice,  // the General tab offers the choice of the stream live view opens
    LfRecordFiles,        // local record files of the own format are named ".lf" instead of ".rf"
    Count
};

// The configuration store: every settings key with its default, the edition, the data folders.
class Model_AppConfig {
public:
    // The process-wide store; the first call must come after main() filled appBaseName().
    static Model_AppConfig &instance();
    // The shared settings object of the user settings file (INI, user scope,
    // companyName()/settingsAppName()).
    static QSettings &settings();
    static void sync();
    // Writes the settings out and opens them again where the user's settings root is now: a second
    // session in one process under another home (the test roads) reads and writes its own file.
    static void reopenSettings();
    static QString settingsFileName();

    // Creates the data folders and sets every default; never reads the settings file.
    Model_AppConfig();
    // Creates the data folders under the user's home of now and points the folder defaults at them
    // (each session's start: a second session of the process may have another home).
    void prepareDataFolders();

    static QString dataFolder();
    // The executable's folder, ending with "/".
    static QString executableFolder();

    QString keyText(AppSetting s) const;
    QVariant defaultValue(AppSetting s) const;

    // Typed reads: an unconvertible stored value gives 0, false or "" (not the default).
    static int readIntSetting(const QString &key, const QVariant &def);
    static uint readUIntSetting(const QString &key, const QVariant &def);
    static bool readBoolSetting(const QString &key, const QVariant &def);
    static QString readSettingString(const QString &key, const QVariant &def);
    int readIntSetting(AppSetting s) const { return readIntSetting(keyText(s), defaultValue(s)); }
    uint readUIntSetting(AppSetting s) const { return readUIntSetting(keyText(s), defaultValue(s)); }
    bool readBoolSetting(AppSetting s) const { return readBoolSetting(keyText(s), defaultValue(s)); }
    QString readSettingString(AppSetting s) const { return readSettingString(keyText(s), defaultValue(s)); }
    void writeSetting(AppSetting s, const QVariant &value) const;

    QString pictureDirectory() const;
    QString videoDirectory() const;
    QString facePictureCacheFolder() const { return m_facePicCacheFolder; }

    // Chooses the edition by the exact (case-sensitive) company name, then records the installation's
    // company, version, alarm-sound flag and complete-version flag.
    void applyBrand(const QString &company, const QString &version, bool alarmSound, bool completeVersion);

    bool editionFlag(EditionFlag f) const { return m_editions.test(static_cast<size_t>(f)); }
    // One flag of the edition choice (applyBrand sets them by brand; tests set single ones).
    void setEditionFlag(EditionFlag f, bool on) { m_editions.set(static_cast<size_t>(f), on); }
    bool orangeFrameEdition() const { return editionFlag(EditionFlag::OrangeFrame); }
    bool longAlarmPopup() const { return editionFlag(EditionFlag::LongAlarmPopup); }
    bool preferDeviceAlarmRecording() const { return editionFlag(EditionFlag::PreferDeviceAlarmRecording); }
    bool hasExtendedAlarmTypes() const { return editionFlag(EditionFlag::ExtendedAlarmTypes); }

    bool fisheyeEnabled = false;
    bool faceEnabled = true;
    bool completeVersion = false;
    // Set at device login when a device grants the sub-stream search mode; read by playback options.
    bool searchModeFlag = false;
    QString company;
    QString installVersion;
    QString languageCode;

private:
    void setDefault(AppSetting s, const QVariant &value);

    QVariant m_defaults[static_cast<int>(AppSetting::Count)];
    std::bitset<static_cast<size_t>(EditionFlag::Count)> m_editions;
    QString m_facePicCacheFolder;
};

// The size limit of one local record file, in MiB, by the "file/MaxSize" choice.
int maxRecordFileSizeMB();

// Empties the face-picture cache folder (snapshots of an earlier run that ended without its clean-up)
// and makes it again, readable by the user only. False when it could not be made so.
bool prepareFaceCacheFolder(const QString &folder);
