#include "remoteconfig/kx_remote_parameter_setting_maintain.h"

#include "app/language_text_table.h"
#include "device/device_iteminfo.h"
#include "device/device_web_endpoint.h"
#include "remoteconfig/kx_http.h"
#include "users/rights_guard.h"
#include "widgets/dialog_base.h"
#include "widgets/kx_file_dialog.h"

#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkRequest>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Firmware images above this size are not read into memory.
constexpr qint64 kMaxFirmwareBytes = 512LL * 1024 * 1024;

}  // namespace

// ---- password prompt

kxVerifyPassWord::kxVerifyPassWord(QWidget *parent) : Widget_DialogBase(parent)
{
    setObjectName(QStringLiteral("kxVerifyPassWord"));
    resize(402, 94);
    auto *label = new QLabel(textById(Text::PleaseEnterThePassword), this);
    label->setObjectName(QStringLiteral("m_pLabPassword"));
    label->setMinimumSize(176, 24);
    m_pLinePassword = new QLineEdit(this);
    m_pLinePassword->setObjectName(QStringLiteral("m_pLinePassword"));
    m_pLinePassword->setEchoMode(QLineEdit::Password);
    m_pBtnOK = new QPushButton(textById(Text::OK_754), this);
    m_pBtnOK->setMinimumSize(80, 24);
    m_pBtnOK->setObjectName(QStringLiteral("tablebtn"));
    m_pLabNotice = new QLabel(this);
    m_pLabNotice->setObjectName(QStringLiteral("m_pLabNotice"));
    // A light red: on the dialog's dark ground the darker one read at 2.6:1.
    m_pLabNotice->setStyleSheet(QStringLiteral("color: #ff7070;"));
    auto *row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(m_pLinePassword);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_pLabNotice, 1);
    bottom->addWidget(m_pBtnOK);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addLayout(bottom);
    connect(m_pBtnOK, &QPushButton::clicked, this, &kxVerifyPassWord::onOKClicked);
    connect(m_pLinePassword, &QLineEdit::returnPressed, this, &kxVerifyPassWord::onOKClicked);
}

void kxVerifyPassWord::setPassword(const QString &password)
{
    if (!password.isEmpty())
        m_expected = password;
}

void kxVerifyPassWord::onOKClicked()
{
    const QString entered = m_pLinePassword->text();
    if (entered.isEmpty()) {
        m_pLabNotice->setText(textById(Text::PleaseEnterThePassword));
        return;
    }
    // A device stored without a password can never be confirmed.
    if (m_expected.isEmpty() || entered != m_expected) {
        m_pLabNotice->setText(textById(Text::ThePasswordIsIncorrect));
        return;
    }
    m_confirmed = true;
    emit doneRequest(1, nullptr);
}

// ---- maintenance page

kxRemoteParameterSettingMaintain::kxRemoteParameterSettingMaintain(QWidget *parent)
    : QWidget(parent), m_http(new KXHttp(this))
{
    setObjectName(QStringLiteral("kxRemoteParameterSettingMaintain"));
    resize(590, 426);
    auto *group2 = new QGroupBox(textById(Text::DeviceMaintenance), this);
    group2->setObjectName(QStringLiteral("groupBox_2"));
    m_pBtnRestore = new QPushButton(textById(Text::RestoreDefaults), group2);
    m_pBtnReboot = new QPushButton(textById(Text::Reboot), group2);
    auto *g2 = new QVBoxLayout(group2);
    for (QPushButton *b : {m_pBtnRestore, m_pBtnReboot}) {
        b->setMinimumSize(100, 24);
        g2->addWidget(b, 0, Qt::AlignHCenter);
    }

    auto *group = new QGroupBox(textById(Text::Upgrade), this);
    group->setObjectName(QStringLiteral("groupBox"));
    auto *fileLabel = new QLabel(textById(Text::FirmwareFile), group);
    fileLabel->setMinimumSize(120, 24);
    m_pLinePath = new QLineEdit(group);
    m_pLinePath->setObjectName(QStringLiteral("m_pLinePath"));
    m_pLinePath->setMinimumSize(280, 24);
    m_pLinePath->setReadOnly(true);
    m_pBtnOpenFile = new QPushButton(QStringLiteral("..."), group);
    auto *progressLabel = new QLabel(textById(Text::Progress), group);
    progressLabel->setMinimumSize(120, 24);
    m_pPgBar = new QProgressBar(group);
    m_pPgBar->setObjectName(QStringLiteral("m_pPgBar"));
    m_pPgBar->setTextVisible(false);
    m_pPgBar->setStyleSheet(QStringLiteral("border:1px solid #808080;background: #f5f7f8;"));
    m_pPgBar->setRange(1, 100);
    m_pPgBar->setValue(1);
    m_pBtnUpgrade = new QPushButton(textById(Text::StartUpgrade), group);
    m_pBtnUpgrade->setMinimumSize(100, 24);
    auto *g = new QVBoxLayout(group);
    auto *row1 = new QHBoxLayout;
    row1->addWidget(fileLabel);
    row1->addWidget(m_pLinePath, 1);
    row1->addWidget(m_pBtnOpenFile);
    auto *row2 = new QHBoxLayout;
    row2->addWidget(progressLabel);
    row2->addWidget(m_pPgBar, 1);
    row2->addWidget(m_pBtnUpgrade);
    g->addLayout(row1);
    g->addLayout(row2);

    m_pRestartGroup = new QGroupBox(this);
    m_pRestartGroup->setObjectName(QStringLiteral("groupBox_3"));
    m_pLabRestart = new QLabel(textById(Text::TheDeviceRestartsPleaseWait), m_pRestartGroup);
    m_pLabCountdown = new QLabel(m_pRestartGroup);
    m_pLabCountdown->setObjectName(QStringLiteral("m_pLabCountdown"));
    m_pLabCountdown->setMinimumSize(100, 100);
    m_pLabCountdown->setStyleSheet(QStringLiteral("font-size: 50px;"));
    m_pLabCountdown->setAlignment(Qt::AlignCenter);
    auto *g3 = new QVBoxLayout(m_pRestartGroup);
    g3->setContentsMargins(0, 0, 0, 0);
    g3->addWidget(m_pLabRestart, 0, Qt::AlignHCenter);
    g3->addWidget(m_pLabCountdown, 0, Qt::AlignHCenter);
    m_pRestartGroup->hide();
    m_pLabRestart->hide();
    m_pLabCountdown->hide();

    m_pLabInformation = new QLabel(this);
    m_pLabInformation->setObjectName(QStringLiteral("m_pLabInformation"));
    m_pLabInformation->setWordWrap(true);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group2);
    layout->addWidget(group);
    layout->addWidget(m_pRestartGroup);
    layout->addWidget(m_pLabInformation);
    layout->addStretch();
    for (QPushButton *b : {m_pBtnRestore, m_pBtnReboot, m_pBtnOpenFile, m_pBtnUpgrade})
        b->setObjectName(QStringLiteral("tablebtn"));

    m_progressTimer = new QTimer(this);
    m_progressTimer->setInterval(100);
    m_countdownTimer = new QTimer(this);
    m_countdownTimer->setInterval(1000);
    connect(m_progressTimer, &QTimer::timeout, this, &kxRemoteParameterSettingMaintain::progressTick);
    connect(m_countdownTimer, &QTimer::timeout, this, &kxRemoteParameterSettingMaintain::countdownTick);
    connect(m_pBtnRestore, &QPushButton::clicked, this, &kxRemoteParameterSettingMaintain::onRestoreClicked);
    connect(m_pBtnReboot, &QPushButton::clicked, this, &kxRemoteParameterSettingMaintain::onRebootClicked);
    connect(m_pBtnOpenFile, &QPushButton::clicked, this,
            &kxRemoteParameterSettingMaintain::onOpenFileClicked);
    connect(m_pBtnUpgrade, &QPushButton::clicked, this, &kxRemoteParameterSettingMaintain::onUpgradeClicked);
    connect(m_http, &KXHttp::httpRespSig, this, &kxRemoteParameterSettingMaintain::httpRespSlot);
}

void kxRemoteParameterSettingMaintain::setDevice(DeviceIteminfo *item)
{
    if (item)
        m_item = item;
}

QString kxRemoteParameterSettingMaintain::statusText() const
{
    return m_pLabInformation->text();
}

bool kxRemoteParameterSettingMaintain::askPassword()
{
    auto *prompt = new kxVerifyPassWord;
    if (m_item && !m_item->Password.isEmpty())
        prompt->setPassword(m_item->Password);
    Dialog_Base frame(prompt, textById(Text::VerifyPassword), nullptr, true, 0);
    frame.setMaxButtonVisible(true);
    frame.activateWindow();
    frame.raise();
    frame.exec();
    return prompt->confirmed();
}

void kxRemoteParameterSettingMaintain::onRestoreClicked()
{
    if (!userrights::check(userrights::Feature::Devices))
        return;
    if (askPassword())
        emit restoreSig();
}

void kxRemoteParameterSettingMaintain::onRebootClicked()
{
    if (!userrights::check(userrights::Feature::Devices))
        return;
    if (askPassword())
        emit rebootSig();
}

void kxRemoteParameterSettingMaintain::onUpgradeClicked()
{
    if (!userrights::check(userrights::Feature::Devices))
        return;
    if (m_pLinePath->text().isEmpty()) {
        m_pLabInformation->setText(textById(Text::PleaseChooseAFirmwareFile));
        return;
    }
    if (askPassword())
        emit upgradeSig();
}

void kxRemoteParameterSettingMaintain::onOpenFileClicked()
{
    KXFileDialog dialog;
    dialog.fileMode = QFileDialog::ExistingFile;
    dialog.directory = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    dialog.exec();
    const QString path = dialog.selectedFiles.value(0);
    if (path.isEmpty()) {
        m_pLabInformation->setText(textById(Text::PleaseChooseAFirmwareFile));
        return;
    }
    chooseFile(path);
}

void kxRemoteParameterSettingMaintain::chooseFile(const QString &path)
{
    m_pLinePath->setText(path);
    if (path == m_path)
        return;
    m_path = path;
    m_size = 0;
    // What an earlier file left in memory is never sent in place of this one.
    m_contents.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxFirmwareBytes) {
        m_pLinePath->clear();
        m_path.clear();
        m_pLabInformation->setText(textById(Text::PleaseChooseAFirmwareFile));
        return;
    }
    m_size = file.size();
    m_contents = file.readAll();
    if (m_contents.size() != m_size) {
        m_contents.clear();
        m_size = 0;
        m_pLinePath->clear();
        m_path.clear();
        m_pLabInformation->setText(textById(Text::PleaseChooseAFirmwareFile));
    }
}

void kxRemoteParameterSettingMaintain::startUpgrade(const QString &url)
{
    if (!userrights::check(userrights::Feature::Devices))
        return;
    // The firmware and the device account go only to the device itself.
    if (!m_item || !devweb::isOnDevice(*m_item, QUrl(url, QUrl::TolerantMode))) {
        m_pLabInformation->setText(textById(Text::TheUploadAddressIsNotOn));
        return;
    }
    if (m_contents.isEmpty()) {
        m_pLabInformation->setText(textById(Text::PleaseChooseAFirmwareFile));
        return;
    }
    m_progressStep = 1;
    m_progressTimer->start();
    m_http->setCredentials(m_item->User, m_item->Password);
    m_http->post(QNetworkRequest(), url, m_contents);
    m_pLabInformation->setText(textById(Text::UpgradingPleaseWait));
    m_pBtnUpgrade->setEnabled(false);
}

void kxRemoteParameterSettingMaintain::progressTick()
{
    if (m_progressStep < 100) {
        m_pPgBar->setValue(m_progressStep);
        ++m_progressStep;
    } else {
        m_progressStep = 1;
    }
}

void kxRemoteParameterSettingMaintain::httpRespSlot(int ret)
{
    m_progressTimer->stop();
    m_pPgBar->setValue(100);
    m_pBtnUpgrade->setEnabled(true);
    if (ret == 1) {
        m_pLabInformation->setText(textById(Text::TheFirmwareWasUploadedTheDevice));
        startRestartCountdown();
        return;
    }
    m_pPgBar->setValue(1);
    switch (m_http->lastFailure()) {
        case KXHttp::Failure::BasicOverPlainHttp:
            m_pLabInformation->setText(textById(Text::TheFirmwareWasNotSentThe));
            break;
        case KXHttp::Failure::Refused:
            m_pLabInformation->setText(textById(Text::TheFirmwareUploadFailedTheDevice));
            break;
        default:
            m_pLabInformation->setText(textById(Text::TheFirmwareUploadFailed));
            break;
    }
}

void kxRemoteParameterSettingMaintain::showUpgradeUnsupported()
{
    m_pLabInformation->setText(textById(Text::TheDeviceDoesNotSupportThis));
}

void kxRemoteParameterSettingMaintain::setBusy(bool busy)
{
    for (QWidget *w : {static_cast<QWidget *>(m_pBtnRestore), static_cast<QWidget *>(m_pBtnReboot),
                       static_cast<QWidget *>(m_pBtnUpgrade), static_cast<QWidget *>(m_pBtnOpenFile),
                       static_cast<QWidget *>(m_pLinePath)})
        w->setEnabled(!busy);
    emit disablebtn(busy);
}

void kxRemoteParameterSettingMaintain::startRestartCountdown()
{
    m_pRestartGroup->show();
    m_pLabCountdown->show();
    m_pLabRestart->show();
    setBusy(true);
    m_countdownTimer->start();
}

void kxRemoteParameterSettingMaintain::countdownTick()
{
    if (m_countdown > 0) {
        m_pLabCountdown->setText(QString::number(m_countdown));
        --m_countdown;
        return;
    }
    setBusy(false);
    m_countdownTimer->stop();
    m_pPgBar->setValue(1);
    m_pLabInformation->clear();
    m_pRestartGroup->hide();
    m_pLabCountdown->hide();
    m_pLabRestart->hide();
    m_countdown = 30;
}
