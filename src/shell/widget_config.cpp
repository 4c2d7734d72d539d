#include "widget_config.h"

#include "app/app_context.h"
#include "app/language_text_table.h"
#include "app/model_app_config.h"
#include "app/model_service_locator.h"
#include "database/kx_user.h"
#include "database/kx_user_table.h"
#include "os/display_adapter.h"
#include "shell/shell_hooks.h"
#include "shell/shell_services.h"
#include "shell/widget_config_file.h"
#include "shell/widget_config_general.h"
#include "shell/widget_config_hotkey.h"
#include "widgets/kxxp_combo_box.h"
#include "widgets/model_msg_helper.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

Widget_Config::Widget_Config(const AppContext &context, QWidget *parent)
    : QFrame(parent), m_config(context.config()), m_notices(context.notices())
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("Widget_Config"));
    resize(835, 560);
    auto *column = new QVBoxLayout(this);
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("tabWidget"));
    m_tabs->tabBar()->setStyleSheet(QStringLiteral("QTabBar::tab{width:200}"));
    column->addWidget(m_tabs);

    auto *info = new QFrame(this);
    info->setObjectName(QStringLiteral("configframe"));
    info->setMinimumHeight(60);
    auto *infoColumn = new QVBoxLayout(info);
    auto *label1 = new QLabel(textById(Text::LocalSettingsApplyToThisComputer), info);
    label1->setObjectName(QStringLiteral("configlabel"));
    // The second information line carries no text in this program.
    auto *label2 = new QLabel(info);
    label2->setObjectName(QStringLiteral("configlabel_2"));
    infoColumn->addWidget(label1);
    infoColumn->addWidget(label2);
    column->addWidget(info);

    auto *buttons = new QFrame(this);
    buttons->setObjectName(QStringLiteral("configframe_2"));
    buttons->setFixedHeight(45);
    auto *row = new QHBoxLayout(buttons);
    row->addStretch();
    m_default = new QPushButton(textById(Text::Default_53), buttons);
    m_default->setFixedSize(180, 25);
    m_save = new QPushButton(textById(Text::Save_224), buttons);
    m_save->setMinimumSize(180, 25);
    m_save->setFixedHeight(25);
    row->setSpacing(12);
    row->addWidget(m_default);
    row->addWidget(m_save);
    column->addWidget(buttons);
    createTabs();
    m_default->setObjectName(QStringLiteral("tablebtn"));
    m_save->setObjectName(QStringLiteral("tablebtn"));
    connect(m_save, &QPushButton::clicked, this, &Widget_Config::SaveSet);
    connect(m_default, &QPushButton::clicked, this, &Widget_Config::DefaultSet);
}

Widget_Config::~Widget_Config()
{
    // Tabs removed in device-login mode have no parent; the page still owns them.
    for (QWidget *tab : {static_cast<QWidget *>(m_general), static_cast<QWidget *>(m_hotkey)}) {
        if (!tab->parent())
            delete tab;
    }
}

void Widget_Config::createTabs()
{
    m_file = new Widget_Config_File(m_config, m_notices);
    m_general = new Widget_Config_General(m_config);
    m_hotkey = new widget_config_hotkey(m_config, m_notices);
    m_tabs->addTab(m_general, textById(Text::General));
    m_tabs->addTab(m_file, textById(Text::File));
    m_tabs->addTab(m_hotkey, textById(Text::Hotkeys));
    if (deviceLoginMode() != 0) {
        m_tabs->removeTab(0);
        m_tabs->removeTab(1);
        m_general->setParent(nullptr);
        m_hotkey->setParent(nullptr);
    }
}

void Widget_Config::saveAccountSettings()
{
    const Model_AppConfig &config = m_config;
    QString code;
    config.writeSetting(AppSetting::LanguageCurrent, m_general->selectedLanguage(&code));
    m_config.languageCode = code;
    config.writeSetting(AppSetting::LogKeepingTime, m_general->logKeepingList()->currentIndex());
    if (KXUser *user = Model_ServiceLocator::currentUser()) {
        user->AutoLogin = m_general->autoLogin()->isChecked();
        KXUserTable table;
        table.updateAutoLogin(user);
    }
    config.writeSetting(AppSetting::AutoOpenSound, m_general->autoOpenSound()->isChecked());
    config.writeSetting(AppSetting::LiveViewStatus, m_general->liveViewStatus()->isChecked());
    config.writeSetting(AppSetting::Synchronize, m_general->synchronize()->isChecked());
    config.writeSetting(AppSetting::AutoLive, m_general->autoLive()->isChecked());
    config.writeSetting(AppSetting::AutoSwitch, m_general->autoSwitch()->isChecked());
    config.writeSetting(AppSetting::SubStream, m_general->subStream()->isChecked());
    config.writeSetting(AppSetting::LiveDefaultStream, m_general->liveDefaultStream());
    config.writeSetting(AppSetting::AutoStart, m_general->autoStart()->isChecked());
    // The relay account as the settings file holds it; the password is written, never logged.
    config.writeSetting(AppSetting::SmtpRelayHost, m_general->relayHost()->text().trimmed());
    config.writeSetting(AppSetting::SmtpRelayUser, m_general->relayUser()->text().trimmed());
    config.writeSetting(AppSetting::SmtpRelayPassword, m_general->relayPassword()->text());
    config.writeSetting(AppSetting::SmtpRelaySender, m_general->relaySender()->text().trimmed());
    config.writeSetting(AppSetting::FileVideo, m_file->videoFolder());
    config.writeSetting(AppSetting::FilePicture, m_file->pictureFolder());
}

// Writes every setting of the page in one pass. A disk threshold below 500 MB (or not a number)
// writes nothing at all; a hotkey conflict leaves the hotkeys and the start at log-in untouched.
void Widget_Config::SaveSet()
{
    if (!kxshell::localSettingsAllowed())
        return;
    const int disk = m_file->diskFree();
    if (disk < Widget_Config_File::kDiskMinimum) {
        m_file->showDiskFreeTip();
        return;
    }
    const Model_AppConfig &config = m_config;
    const bool deviceLogin = deviceLoginMode() != 0;
    if (deviceLogin) {
        QString code;
        config.writeSetting(AppSetting::LanguageCurrent, m_file->selectedLanguage(&code));
        m_config.languageCode = code;
        config.writeSetting(AppSetting::DeviceVideo, m_file->videoFolder());
        config.writeSetting(AppSetting::DevicePicture, m_file->pictureFolder());
    } else {
        saveAccountSettings();
    }
    config.writeSetting(AppSetting::DiskFree, disk);
    config.writeSetting(AppSetting::IsSetDiskFree, m_file->diskAlarm());
    config.writeSetting(AppSetting::RecordType, m_file->recordType());
    config.writeSetting(AppSetting::MaxSize, m_file->maxSize());
    config.writeSetting(AppSetting::CaptureType, m_file->captureType());
    config.writeSetting(AppSetting::SoundAlarmInput, m_file->soundAlarmInput());
    config.writeSetting(AppSetting::SoundMotionDetection, m_file->soundMotion());
    config.writeSetting(AppSetting::SoundPersonDetection, m_file->soundPerson());
    config.writeSetting(AppSetting::SoundVideoException, m_file->soundVideo());
    bool gpuChanged = false;
    if (!deviceLogin && hasLargeVideoMemoryAdapter()) {
        const int n = m_general->gpuNumber()->value();
        if (n != config.readIntSetting(AppSetting::GpuNumber)) {
            config.writeSetting(AppSetting::GpuNumber, n);
            gpuChanged = true;
        }
    }
    emit recordFilePathSwitchReq();
    emit triggerTimer();
    if (!m_hotkey->saveHotkeys())
        return;
    const QString name = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    kxshell::setAutostart(name, QCoreApplication::applicationFilePath(), m_general->autoStart()->isChecked());
    Model_AppConfig::sync();
    QString notice = textById(Text::SavedSuccessfully);
    if (gpuChanged)
        notice += textById(Text::TheChangeTakesEffectAfterA);
    m_notices.showTypedMessage(notice, 0, true, false, 7000, false);
}

void Widget_Config::DefaultSet()
{
    if (deviceLoginMode() != 0) {
        m_file->setDefaults();
    } else if (m_tabs->currentIndex() == 0) {
        m_general->setDefaults();
    } else if (m_tabs->currentIndex() == 1) {
        m_file->setDefaults();
    }
    m_hotkey->setDefaults();
}
