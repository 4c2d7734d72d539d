// The client's entry: prepares the toolkit, makes sure only one client runs, starts the device
// libraries, installs the user's settings and database and loads the language; the session (services,
// login, main window, event loop) is kxstartup::runSession.

#include "app/app_install.h"
#include "app/app_version.h"
#include "shell/c_single_app.h"
#include "app/language_text_table.h"
#include "app/model_app_config.h"
#include "app/opengl_on_demand.h"
#include "database/password_cipher.h"
#include "app/scale_factor.h"
#include "os/crash_mini_dumper.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLoggingCategory>
#include <QSettings>
#include <QTextCodec>
#include <QTextStream>
#include <QThread>
#include <QTranslator>
#include <QWidget>

#include "database/kx_data_base.h"
#include "logs/device_log_names.h"
#include "sdkwrapper/remote_playback.h"
#include "shell/page_registry.h"
#include "shell/shell_main.h"
#include "shell/shell_services.h"
#include "startup/client_session.h"
#include "widgets/kx_style_sheet.h"
#include "widgets/plain_text.h"
#include "kxnet.h"
#include "kxonvif.h"
#include "kxonvif_net.h"
#include "kxplay.h"

namespace {

void applyScaleFactor(int argc, char **argv)
{
    QByteArray text;
    double x = 0;
    if (!scaleFactorFromArguments(argc, argv, &text, &x))
        return;
    // A start with a scale factor is usually a restart by the program itself: the second gives the
    // ending instance time to go before this one asks whether another runs.
    QThread::msleep(1000);
    qputenv("QT_SCALE_FACTOR", text);
    qInfo() << "set scale factor:" << x << text;
}

// Qt's own translation of its standard dialogs: beside the executable, else where Qt keeps them.
void loadQtTranslation(QTranslator &translator, const LanguageChoice &language)
{
    if (language.qtTranslation.isEmpty())
        return;
    const QString local = QCoreApplication::applicationDirPath() + language.qtTranslation;
    if (translator.load(local))
        return;
    translator.load(QLibraryInfo::location(QLibraryInfo::TranslationsPath) + language.qtTranslation);
}

}  // namespace

int main(int argc, char **argv)
{
    // The program's debug lines are for its developers: a person's log keeps information, warnings and
    // errors. QT_LOGGING_RULES="*.debug=true" brings them back.
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    QApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
    kxgl::deferOpenGL();
    applyScaleFactor(argc, argv);

    MiniDumper dumper(KX_APP_VERSION);
    dumper.install(true);

    CSingleApp app(argc, argv);
    if (app.m_bRunning) {
        MiniDumper::setDumpsEnabled(false);
        qInfo() << "ziv is run";
        return 0;
    }
    QCoreApplication::setApplicationVersion(QStringLiteral(KX_APP_VERSION));

    // The device libraries; their results are not fatal (a failed start shows as failed logins).
    KXNetInit();
    KXPlayInitPlayLib(4, 0, 0);
    KXOnvifInit();
    // LAN searches of the user also send the WS-Discovery probe to the ONVIF multicast group.
    kxonvif::setLanMulticastProbe(true);
    kxshell::deviceLibrariesInitialised();

    const QString pluginFolder = QDir(QCoreApplication::applicationDirPath() + "/plugins").absolutePath();
    QCoreApplication::addLibraryPath(pluginFolder);
    qInfo() << "plugins:" << pluginFolder;
    if (QTextCodec *codec = QTextCodec::codecForName("utf8"))
        QTextCodec::setCodecForLocale(codec);

    KXStyleSheet::applyApplicationStyleSheet();
    plaintext::installGuard();

    const QString base = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    appBaseName() = base;
    settingsAppName() = base + "/" + base.toLower();
    statusConfigName() = base + "/statusConfig";
    maxPlaybackChannels() = 16;

    QSettings installation(QCoreApplication::applicationDirPath() + "/default.ini", QSettings::IniFormat);
    companyName().append(installation.value("function-customize/company_name", "quorvane").toString());
    const bool alarmSound = installation.value("function-customize/AlarmSound", false).toBool();
    const QString installVersion = installation.value("function-customize/version", "1.0.0").toString();
    const bool complete = installation.value("function-customize/complete_version", false).toBool();

    Model_AppConfig &config = Model_AppConfig::instance();
    config.applyBrand(companyName(), installVersion, alarmSound, complete);
    if (config.editionFlag(EditionFlag::FourPlaybackChannels))
        maxPlaybackChannels() = 4;
    remote_playback::setExtendedPlayModeEdition(config.editionFlag(EditionFlag::ExtendedPlayMode));

    const InstallPaths paths = installPaths();
    if (!installSettingsFile(paths, installVersion))
        return -1;
    Model_AppConfig::sync();
    BackupMergeResult backupMerge;
    if (!installDatabase(paths, &backupMerge))
        return -1;
    kxDataBase::setDefaultDatabasePath(paths.userDatabase);

    // Stored passwords of every installation that shares device lists use the same key.
    const QString key = config.readSettingString(AppSetting::ProgramKey);
    if (key != builtInPasswordKeyHex() && !setPasswordKeyHex(key))
        qWarning() << "the program key setting is not 32 hex digits; the built-in key stays";

    QTranslator translator;
    const uint languageBit = config.readUIntSetting(AppSetting::LanguageCurrent);
    const LanguageChoice language = languageChoice(languageBit, config);
    config.languageCode = language.code;
    loadQtTranslation(translator, language);
    QString languagePath = QCoreApplication::applicationDirPath() + language.file;
    if (!QFileInfo::exists(languagePath))
        languagePath = QCoreApplication::applicationDirPath() + languageChoice(languageBit).file;
    loadLanguageTable(languagePath);
    app.installTranslator(&translator);
    // The device log's operation names, in the language just loaded.
    fillAlarmTypeNames();

    kxstartup::SessionSetup session;
    session.registerPages = kxRegisterFeaturePages;
    session.startupNotice = backupMergeNotice(backupMerge);
    session.publishWindow = [&app](QWidget *window) { app.m_pMainWindow = window; };
    const int result = kxstartup::runSession(session);
    // The main window released the device libraries; this only releases what it did not.
    kxshell::releaseDeviceLibraries();
    app.removeTranslator(&translator);
    dumper.uninstall();
    return result;
}
