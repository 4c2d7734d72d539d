/*
 * Builds the General tab of the settings and fills its controls once from the configuration.
 * Widgets come first, then the stored values, then the signal connections and the decision on the
 * decoder row, since each later step works on widgets made earlier. A control that the edition or
 * the login mode does not offer is still created and only hidden, so the accessors in the header
 * have a widget to return. Nothing here writes a setting: the state stays in the controls until a
 * caller reads it back.
 */
#include "widget_config_general.h"

#include "app/language_text_table.h"
#include "app/model_app_config.h"
#include "app/model_service_locator.h"
#include "database/kx_user.h"
#include "os/display_adapter.h"
#include "shell/language_rows.h"
#include "widgets/kxxp_combo_box.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

// The outer column must be installed on the widget before the first addSwitch, because addSwitch
// and buildRelayGroup add to it through layout(). The order of these calls is therefore the order
// on screen.
Widget_Config_General::Widget_Config_General(const Model_AppConfig &config, QWidget *parent)
    : QWidget(parent), m_config(config)
{
    setObjectName(QStringLiteral("Widget_Config_General"));
    const bool deviceLogin = deviceLoginMode() != 0;
    auto *column = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    column->addLayout(form);
    QLabel *logLabel = buildForm(form);
    m_autoOpenSound = addSwitch(QStringLiteral("mAutoOpensound"), Text::EnableAutoOpensound);
    m_autoLogin = addSwitch(QStringLiteral("logincheckBox"), Text::EnableAutoLogin);
    m_liveViewStatus = addSwitch(QStringLiteral("statuecheckBox"), Text::ResumeLiveViewStatus);
    m_autoLive = addSwitch(QStringLiteral("autoLivecheckBox"), Text::AutomaticConnectionToDevices);
    m_autoSwitch = addSwitch(QStringLiteral("streamcheckBox"), Text::AutomaticSwitchingOfStreamType);
    m_subStream = addSwitch(QStringLiteral("substreamCheckBox"), Text::EnableSubstream);
    m_synchronize = addSwitch(QStringLiteral("SynccheckBox"), Text::EnableSyncToDeviceChannelName);
    m_autoStart = addSwitch(QStringLiteral("AutostartcheckBox"), Text::SetAutoStart);
    buildRelayGroup();
    column->addStretch();

    // These rows are hidden before loadSettings runs. That works because loadSettings still fills
    // them but never shows them again; a setVisible(true) added there would bring them back in
    // device-login mode.
    if (deviceLogin) {
        logLabel->hide();
        m_logKeeping->hide();
        m_autoLogin->hide();
        m_liveViewStatus->hide();
    }
    loadSettings(config);
    // Connected after the load, so filling the lists does not run the tooltip slots. They run from
    // the first later change of the shown text.
    connect(m_language, &QComboBox::currentTextChanged, this, &Widget_Config_General::Languageboxtip);
    connect(m_logKeeping, &QComboBox::currentTextChanged, this, &Widget_Config_General::LogKTimeboxtip);

    setUpGpu(config, deviceLogin);
}

// The rows of the form; answers the label of the log keeping row.
QLabel *Widget_Config_General::buildForm(QFormLayout *form)
{
    auto *languageLabel = new QLabel(textById(Text::Language), this);
    languageLabel->setMinimumWidth(245);
    m_language = new KXXPComboBox(this);
    m_language->setObjectName(QStringLiteral("languagecomboBox"));
    m_language->setFixedSize(165, 25);
    form->addRow(languageLabel, m_language);

    auto *logLabel = new QLabel(textById(Text::KeepSystemLogsFor), this);
    logLabel->setMinimumWidth(245);
    m_logKeeping = new KXXPComboBox(this);
    m_logKeeping->setObjectName(QStringLiteral("logKTimecomboBox"));
    m_logKeeping->setFixedSize(165, 25);
    form->addRow(logLabel, m_logKeeping);

    // Both radio buttons have the page as their parent, which is what makes Qt treat them as
    // exclusive: checking one clears the other without a QButtonGroup.
    m_streamLabel = new QLabel(textById(Text::LiveDefaultStream), this);
    m_main = new QRadioButton(textById(Text::MainStream), this);
    m_main->setObjectName(QStringLiteral("m_pRadioBtnMain"));
    m_sub = new QRadioButton(textById(Text::SubStream), this);
    m_sub->setObjectName(QStringLiteral("m_pRadioBtnSub"));
    auto *streams = new QHBoxLayout;
    streams->addWidget(m_main);
    streams->addWidget(m_sub);
    form->addRow(m_streamLabel, streams);

    // The decoder labels stay empty here; setUpGpu gives them their text only when the row is
    // offered.
    m_gpuLabel = new QLabel(this);
    m_gpuLabel->setMinimumWidth(245);
    m_gpu = new QSpinBox(this);
    m_gpu->setObjectName(QStringLiteral("spinBox_GPUNumber"));
    m_gpuRange = new QLabel(this);
    auto *gpuRow = new QHBoxLayout;
    gpuRow->addWidget(m_gpu);
    gpuRow->addWidget(m_gpuRange);
    form->addRow(m_gpuLabel, gpuRow);
    return logLabel;
}

void Widget_Config_General::loadSettings(const Model_AppConfig &config)
{
    kxshell::fillLanguageList(m_config, m_language);
    // The setting holds the row number and not the days, so the order of these three texts is part
    // of the stored format. A stored 1 selects the 15-day row; a stored 5 is outside 0 to 2 and
    // becomes -1, which leaves nothing selected.
    m_logKeeping->addItems({textById(Text::T7Days), textById(Text::T15Days), textById(Text::T30Days)});
    const int keep = config.readIntSetting(AppSetting::LogKeepingTime);
    m_logKeeping->setCurrentIndex(keep >= 0 && keep <= 2 ? keep : -1);
    m_autoOpenSound->setChecked(config.readBoolSetting(AppSetting::AutoOpenSound));
    // A hidden box still carries the stored value, so code that reads it through its accessor gets
    // back what was loaded. The same holds for the other boxes hidden below, except the channel
    // name switch.
    m_autoOpenSound->hide();
    // Automatic login belongs to the user and not to the configuration. With no current user the
    // box stays unchecked.
    if (KXUser *user = Model_ServiceLocator::currentUser())
        m_autoLogin->setChecked(user->AutoLogin);
    m_liveViewStatus->setChecked(config.readBoolSetting(AppSetting::LiveViewStatus));
    // The edition that reads the channel names from the device at every login has nothing to switch.
    if (config.editionFlag(EditionFlag::ChannelNameFromDevice)) {
        // The stored value is not looked at in this edition: the hidden box reads as unchecked
        // even if the setting is on.
        m_synchronize->setChecked(false);
        m_synchronize->hide();
    } else {
        m_synchronize->setChecked(config.readBoolSetting(AppSetting::Synchronize));
    }
    // Hiding leaves the loaded check mark alone, while setDefaults clears it in this same edition.
    if (config.editionFlag(EditionFlag::HideLiveViewResume))
        m_liveViewStatus->hide();
    // No edition offers these three: nothing in the client reads what they store (README, "Editions").
    m_autoLive->setChecked(config.readBoolSetting(AppSetting::AutoLive));
    m_autoLive->hide();
    m_autoSwitch->setChecked(config.readBoolSetting(AppSetting::AutoSwitch));
    m_autoSwitch->hide();
    m_subStream->setChecked(config.readBoolSetting(AppSetting::SubStream));
    m_subStream->hide();
    // The start with the desktop session (an XDG autostart entry) in the edition that offers it.
    m_autoStart->setVisible(config.editionFlag(EditionFlag::AutoStartOption));
    m_autoStart->setChecked(config.readBoolSetting(AppSetting::AutoStart));
    // The stream live view opens, in the edition that offers the choice; without it neither is
    // checked and a Save stores the sub stream.
    const bool streamChoice = config.editionFlag(EditionFlag::DefaultStreamChoice);
    m_streamLabel->setVisible(streamChoice);
    m_main->setVisible(streamChoice);
    m_sub->setVisible(streamChoice);
    if (streamChoice) {
        // Only a stored 1 means the sub stream. Any other number, such as 0 or 2, selects the main
        // stream, so one button is always checked when the choice is offered.
        if (config.readIntSetting(AppSetting::LiveDefaultStream) == 1)
            m_sub->setChecked(true);
        else
            m_main->setChecked(true);
    }
    m_relayHost->setText(config.readSettingString(AppSetting::SmtpRelayHost));
    m_relayUser->setText(config.readSettingString(AppSetting::SmtpRelayUser));
    m_relayPassword->setText(config.readSettingString(AppSetting::SmtpRelayPassword));
    m_relaySender->setText(config.readSettingString(AppSetting::SmtpRelaySender));
}

// The relay account as the settings file holds it: server, user, password and sender address. The
// password is shown as dots only.
void Widget_Config_General::buildRelayGroup()
{
    // The group has to exist before the first addRelayField call, which uses it as the parent of
    // the label and the field.
    m_relayGroup = new QGroupBox(textById(Text::EMailRelayAccount), this);
    m_relayGroup->setObjectName(QStringLiteral("relayGroup"));
    auto *column = new QVBoxLayout(m_relayGroup);
    auto *note = new QLabel(textById(Text::TheEMailTestOfA), m_relayGroup);
    note->setObjectName(QStringLiteral("relayNote"));
    // A QLabel guesses the format by default; plain text makes it show characters such as < as
    // they are.
    note->setTextFormat(Qt::PlainText);
    note->setWordWrap(true);
    column->addWidget(note);
    auto *form = new QFormLayout;
    column->addLayout(form);
    m_relayHost = addRelayField(form, QStringLiteral("relayHost"), Text::MailServer);
    m_relayUser = addRelayField(form, QStringLiteral("relayUser"), Text::UserName_10257);
    m_relayPassword = addRelayField(form, QStringLiteral("relayPassword"), Text::Password_786);
    // The echo mode affects the display only: text() still returns the real password to whoever
    // reads the field.
    m_relayPassword->setEchoMode(QLineEdit::Password);
    m_relaySender = addRelayField(form, QStringLiteral("relaySender"), Text::SenderAddress);
    m_relayGroup->setMaximumWidth(600);
    layout()->addWidget(m_relayGroup);
}

QLineEdit *Widget_Config_General::addRelayField(QFormLayout *form, const QString &name, Text::Id label)
{
    auto *text = new QLabel(textById(label), m_relayGroup);
    text->setMinimumWidth(229);
    auto *field = new QLineEdit(m_relayGroup);
    field->setObjectName(name);
    // The e-mail record of a device keeps at most 127 bytes of each text.
    field->setMaxLength(127);
    field->setMinimumWidth(300);
    form->addRow(text, field);
    return field;
}

// The decoder count is offered only with a display adapter of much video memory.
void Widget_Config_General::setUpGpu(const Model_AppConfig &config, bool deviceLogin)
{
    // The range must be set before the value, because setValue clamps to it: a stored 40 shows as
    // 32 and a stored -3 as 0. All three widgets start hidden and appear only if both conditions
    // below hold; otherwise the stored number is not loaded and the box stays at 0.
    m_gpu->setRange(0, 32);
    m_gpuLabel->hide();
    m_gpu->hide();
    m_gpuRange->hide();
    if (!deviceLogin && hasLargeVideoMemoryAdapter()) {
        // Kept as a flag of its own because isVisible() would also answer false while the page
        // itself is not on screen.
        m_gpuShown = true;
        m_gpuLabel->setText(textById(Text::GPUNumber));
        m_gpuRange->setText(QStringLiteral("0~32"));
        m_gpuLabel->show();
        m_gpu->show();
        m_gpuRange->show();
        m_gpu->setValue(qMin(32, config.readIntSetting(AppSetting::GpuNumber)));
    }
}

QCheckBox *Widget_Config_General::addSwitch(const QString &name, Text::Id text)
{
    auto *box = new QCheckBox(textById(text), this);
    box->setObjectName(name);
    layout()->addWidget(box);
    return box;
}

int Widget_Config_General::liveDefaultStream() const
{
    // Gives 0 for main and 1 for everything else. With neither button checked, as when the edition
    // hides the choice, the answer is 1.
    return m_main->isChecked() ? 0 : 1;
}

uint Widget_Config_General::selectedLanguage(QString *code) const
{
    return kxshell::selectedLanguage(m_language, code);
}

void Widget_Config_General::setDefaults()
{
    // Changes controls only, so nothing is stored yet. The substream and autostart boxes, the
    // decoder count and the relay fields are left as they are. Row 0 of the log list is the 7-day
    // entry.
    m_language->setCurrentIndex(kxshell::defaultLanguageRow(m_config));
    m_logKeeping->setCurrentIndex(0);
    m_autoOpenSound->setChecked(false);
    m_autoLogin->setChecked(false);
    m_autoLive->setChecked(false);
    m_synchronize->setChecked(false);
    m_liveViewStatus->setChecked(!m_config.editionFlag(EditionFlag::HideLiveViewResume));
    m_autoSwitch->setChecked(true);
    // This also checks the hidden button where no choice is offered, which does not alter the
    // result of liveDefaultStream: it is 1 either way.
    m_sub->setChecked(true);
}

void Widget_Config_General::Languageboxtip(const QString &text)
{
    // The list has a fixed width of 165, so the tooltip gives the whole text when a long entry is
    // cut off.
    m_language->setToolTip(text);
}

void Widget_Config_General::LogKTimeboxtip(const QString &text)
{
    m_logKeeping->setToolTip(text);
}
