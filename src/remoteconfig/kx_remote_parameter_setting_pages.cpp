#include "remoteconfig/kx_remote_parameter_setting_pages.h"

#include "app/language_text_table.h"
#include "widgets/kx_combo_box.h"
#include "widgets/kx_date_time_edit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QLabel *gridLabel(const QString &name, const QString &text, QWidget *parent, int minWidth = 180)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setMinimumSize(minWidth, 24);
    return label;
}

QLineEdit *gridLine(const QString &name, QWidget *parent, int minWidth)
{
    auto *line = new QLineEdit(parent);
    line->setObjectName(name);
    line->setMinimumSize(minWidth, 24);
    return line;
}

QLabel *informationLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("m_pLabInformation"));
    label->setWordWrap(true);
    return label;
}

}  // namespace

// ---- information

kxRemoteParameterSettingInfo::kxRemoteParameterSettingInfo(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("kxRemoteParameterSettingInfo"));
    resize(706, 516);
    auto *grid = new QGridLayout;
    const struct {
        const char *label;
        Text::Id text;
        const char *field;
        QLineEdit **out;
    } rows[] = {
        {"m_pLabDeviceName", Text::Device, "m_pLineDeviceName", &m_pLineDeviceName},
        {"m_pLabHardware", Text::HardwareVersion, "m_pLineHardware", &m_pLineHardware},
        {"m_pLabSoftware", Text::SoftwareVersion, "m_pLineSoftware", &m_pLineSoftware},
        {"m_pLabSerialNumber", Text::SerialNumber, "m_pLineSerialNumber", &m_pLineSerialNumber},
        {"m_pLabIpAddr", Text::IPv4Address, "m_pLineIpAddr", &m_pLineIpAddr},
        {"m_pLabWebPort", Text::WebPort, "m_pLineWebPort", &m_pLineWebPort},
        {"m_pLabMACAddress", Text::MACAddress, "m_pLineMACAddress", &m_pLineMACAddress},
    };
    int row = 0;
    for (const auto &r : rows) {
        grid->addWidget(gridLabel(QLatin1String(r.label), textById(r.text), this), row, 0);
        *r.out = gridLine(QLatin1String(r.field), this, 200);
        (*r.out)->setReadOnly(true);
        grid->addWidget(*r.out, row, 1);
        ++row;
    }
    m_pLabInformation = informationLabel(QString(), this);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(m_pLabInformation);
    layout->addStretch();
}

kxRemoteParameterSettingInfo::~kxRemoteParameterSettingInfo() = default;

void kxRemoteParameterSettingInfo::setBaseParam(RemoteBaseParam *param)
{
    if (!param)
        return;
    m_param.reset(param);
    m_pLineDeviceName->setText(param->DeviceName);
    m_pLineHardware->setText(param->HardwareVer);
    m_pLineSoftware->setText(param->SoftwareVer);
    m_pLineSerialNumber->setText(param->SerialNumberEX);
    m_pLineIpAddr->setText(param->IpAddr);
    m_pLineWebPort->setText(QString::number(param->WebPort));
    m_pLineMACAddress->setText(param->MacAddr);
}

// ---- general

const QStringList &kxRemoteParameterSettingGeneral::timeZones()
{
    static const QStringList zones{"CST-12:00", "CST-11:00", "CST-10:00", "CST-9:00", "CST-8:00", "CST-7:00",
                                   "CST-6:00",  "CST-5:00",  "CST-4:30",  "CST-4:00", "CST-3:30", "CST-3:00",
                                   "CST-2:00",  "CST-1:00",  "CST+0:00",  "CST+1:00", "CST+2:00", "CST+3:00",
                                   "CST+3:30",  "CST+4:00",  "CST+4:30",  "CST+5:00", "CST+5:30", "CST+5:45",
                                   "CST+6:00",  "CST+6:30",  "CST+7:00",  "CST+8:00", "CST+9:00", "CST+9:30",
                                   "CST+10:00", "CST+11:00", "CST+12:00", "CST+13:00"};
    return zones;
}

kxRemoteParameterSettingGeneral::kxRemoteParameterSettingGeneral(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("kxRemoteParameterSettingGeneral"));
    resize(615, 390);
    auto *grid = new QGridLayout;
    grid->addWidget(gridLabel(QStringLiteral("m_pLabTimeZone"), QStringLiteral("Time Zone"), this), 0, 0);
    m_pComTimeZone = new QComboBox(this);
    m_pComTimeZone->setObjectName(QStringLiteral("m_pComTimeZone"));
    m_pComTimeZone->setMinimumSize(250, 24);
    for (const QString &zone : timeZones())
        m_pComTimeZone->addItem(zone, zone);
    grid->addWidget(m_pComTimeZone, 0, 2, 1, 2);
    m_pChkDayLight = new QCheckBox(QStringLiteral("Daylight Saveing Time"), this);
    m_pChkDayLight->setObjectName(QStringLiteral("m_pChkDayLight"));
    grid->addWidget(m_pChkDayLight, 1, 0);
    m_pRdBtnNTP = new QRadioButton(QStringLiteral("NTP"), this);
    m_pRdBtnNTP->setObjectName(QStringLiteral("m_pRdBtnNTP"));
    grid->addWidget(m_pRdBtnNTP, 2, 0);
    grid->addWidget(
        gridLabel(QStringLiteral("m_pLabServerAddress"), QStringLiteral("Server Address"), this, 0), 3, 0);
    m_pLineServer = gridLine(QStringLiteral("m_pLineServer"), this, 180);
    grid->addWidget(m_pLineServer, 3, 2, 1, 2);
    m_pRdBtnManual = new QRadioButton(QStringLiteral("Manual"), this);
    m_pRdBtnManual->setObjectName(QStringLiteral("m_pRdBtnManual"));
    grid->addWidget(m_pRdBtnManual, 4, 0);
    grid->addWidget(gridLabel(QStringLiteral("m_pLabDeviceDate"), QStringLiteral("Device Date"), this, 0), 5,
                    0);
    m_pDTedDate = new KxDateTimeEdit(this);
    m_pDTedDate->setObjectName(QStringLiteral("m_pDTedDate"));
    m_pDTedDate->setDateOnly(true);
    m_pDTedDate->setDisplayFormat(QStringLiteral("yyyy-M-d"));
    grid->addWidget(m_pDTedDate, 5, 2);
    grid->addWidget(gridLabel(QStringLiteral("m_pLabDeviceTime"), QStringLiteral("Device Time"), this, 0), 6,
                    0);
    m_pTedTime = new QTimeEdit(this);
    m_pTedTime->setObjectName(QStringLiteral("m_pTedTime"));
    grid->addWidget(m_pTedTime, 6, 2);
    m_pChkUsePCTime = new QCheckBox(QStringLiteral("Use PC time"), this);
    m_pChkUsePCTime->setObjectName(QStringLiteral("m_pChkUsePCTime"));
    grid->addWidget(m_pChkUsePCTime, 6, 3);
    m_pLabInformation = informationLabel(
        QStringLiteral("General:Configuring general system settings(e.g.time and date)"), this);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(m_pLabInformation);
    layout->addStretch();

    m_clockTimer = new QTimer(this);
    m_clockTimer->setInterval(1000);
    connect(m_clockTimer, &QTimer::timeout, this, &kxRemoteParameterSettingGeneral::tick);
    // A date or time the person types replaces a clock the camera could not tell.
    connect(m_pDTedDate, &QDateTimeEdit::dateTimeChanged, this, [this] {
        if (!m_filling)
            m_timeEdited = true;
    });
    connect(m_pTedTime, &QTimeEdit::timeChanged, this, [this] {
        if (!m_filling)
            m_timeEdited = true;
    });
    connect(m_pRdBtnNTP, &QRadioButton::clicked, this, [this](bool checked) { setNtpMode(checked); });
    connect(m_pRdBtnManual, &QRadioButton::clicked, this, [this](bool checked) { setNtpMode(!checked); });
}

kxRemoteParameterSettingGeneral::~kxRemoteParameterSettingGeneral() = default;

void kxRemoteParameterSettingGeneral::setNtpMode(bool ntp)
{
    m_pTedTime->setEnabled(!ntp);
    m_pDTedDate->setEnabled(!ntp);
    m_pChkUsePCTime->setEnabled(!ntp);
    m_pLineServer->setEnabled(ntp);
}

void kxRemoteParameterSettingGeneral::setGeneralParam(RemoteGeneralParam *param)
{
    if (!param)
        return;
    m_param.reset(param);
    showTimeZone(param->TimeZone);
    m_pLineServer->setText(param->NTPServer);
    const bool ntp = param->DateTimeType != 0;
    m_pRdBtnNTP->setChecked(ntp);
    m_pRdBtnManual->setChecked(!ntp);
    setNtpMode(ntp);
    m_pChkDayLight->setChecked(param->DaylightSavings != 0);
    m_pChkUsePCTime->setChecked(param->SyncTime != 0);
    buildTime();
}

void kxRemoteParameterSettingGeneral::forgetGeneralParam()
{
    m_param.reset();
    m_clockTimer->stop();
}

// A zone of the list is chosen in it; any other the camera names is shown as it is (an empty one
// as unknown) in an entry of its own, which sends the camera's own text back.
void kxRemoteParameterSettingGeneral::showTimeZone(const QString &zone)
{
    while (m_pComTimeZone->count() > timeZones().size())
        m_pComTimeZone->removeItem(m_pComTimeZone->count() - 1);
    const int listed = timeZones().indexOf(zone);
    if (listed >= 0) {
        m_pComTimeZone->setCurrentIndex(listed);
        return;
    }
    m_pComTimeZone->addItem(zone.trimmed().isEmpty() ? textById(Text::Unknown) : zone, zone);
    m_pComTimeZone->setCurrentIndex(m_pComTimeZone->count() - 1);
}

// A flag the form shows as on or off keeps the camera's own non-zero value while it stays on.
static int keptFlag(bool on, int kept)
{
    return on ? (kept != 0 ? kept : 1) : 0;
}

RemoteGeneralParam kxRemoteParameterSettingGeneral::generalParam() const
{
    RemoteGeneralParam p;
    if (m_param)
        p = *m_param;
    p.TimeZone = m_pComTimeZone->currentData().toString();
    p.DaylightSavings = quint8(keptFlag(m_pChkDayLight->isChecked(), p.DaylightSavings));
    p.DateTimeType = quint8(keptFlag(m_pRdBtnNTP->isChecked(), p.DateTimeType));
    p.NTPServer = m_pLineServer->text().trimmed();
    p.SyncTime = quint16(keptFlag(m_pChkUsePCTime->isChecked(), p.SyncTime));
    const QDateTime shown = m_pChkUsePCTime->isChecked()
                                ? QDateTime::currentDateTime()
                                : QDateTime(m_pDTedDate->dateTime().date(), m_pTedTime->time());
    // A clock the camera gave that the form could not show goes back as it came, unless the person
    // typed another.
    const bool clockShown = m_clock.isValid() || m_timeEdited || m_pChkUsePCTime->isChecked();
    if (shown.isValid() && clockShown) {
        p.Year = shown.date().year();
        p.Month = quint8(shown.date().month());
        p.Day = quint8(shown.date().day());
        p.Hour = quint8(shown.time().hour());
        p.Minute = quint8(shown.time().minute());
        p.Second = quint8(shown.time().second());
    }
    return p;
}

void kxRemoteParameterSettingGeneral::buildTime()
{
    if (!m_param)
        return;
    // Single-digit fields are read as they come; an impossible date leaves the clock unset.
    const QDate date(m_param->Year, m_param->Month, m_param->Day);
    const QTime time(m_param->Hour, m_param->Minute, m_param->Second);
    m_clock = QDateTime(date, time);
    m_timeEdited = false;
    qDebug() << "kxRemoteParameterSettingGeneral::buildTime" << 122 << m_clock;
    if (m_clock.isValid())
        showClock();
    m_clockTimer->start();
}

void kxRemoteParameterSettingGeneral::showClock()
{
    m_filling = true;
    m_pDTedDate->setDate(m_clock.date());
    m_pTedTime->setTime(m_clock.time());
    m_filling = false;
}

void kxRemoteParameterSettingGeneral::tick()
{
    if (!m_clock.isValid() || m_timeEdited)
        return;
    m_clock = m_clock.addSecs(1);
    showClock();
}

// ---- network

kxRemoteParameterSettingNetWork::kxRemoteParameterSettingNetWork(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("kxRemoteParameterSettingNetWork"));
    resize(673, 527);
    auto *grid = new QGridLayout;
    grid->addWidget(gridLabel(QStringLiteral("m_pLabType"), textById(Text::Type), this), 0, 0);
    m_pComType = new KXComboBox(this);
    m_pComType->setObjectName(QStringLiteral("m_pComType"));
    m_pComType->setMinimumSize(180, 24);
    // The camera's own codes of its address types.
    m_pComType->addItem(textById(Text::ObtainAnIPAddressAutomaticallyDHCP), kModeDhcp);
    m_pComType->addItem(textById(Text::Static), kModeStatic);
    grid->addWidget(m_pComType, 0, 1);
    const struct {
        const char *label;
        Text::Id text;
        const char *field;
        QLineEdit **out;
    } rows[] = {
        {"m_pLabRTSPPort", Text::RTSPPort, "m_pLineRTSPPort", &m_pLineRTSPPort},
        {"m_pLabHTTPPort", Text::HTTPPort_775, "m_pLineHTTPPort", &m_pLineHTTPPort},
        {"m_pLabIPAddress", Text::IPv4Address, "m_pLineIPAddress", &m_pLineIPAddress},
        {"m_pLabSubnetMask", Text::SubnetMask, "m_pLineSubnetMask", &m_pLineSubnetMask},
        {"m_pLabGateway", Text::DefaultGateway_1820, "m_pLineGateway", &m_pLineGateway},
        {"m_pLabDNS1", Text::PreferredDNSServer, "m_pLineDNS1", &m_pLineDNS1},
    };
    int row = 1;
    for (const auto &r : rows) {
        QLabel *label = gridLabel(QLatin1String(r.label), textById(r.text), this);
        grid->addWidget(label, row, 0);
        *r.out = gridLine(QLatin1String(r.field), this, 180);
        grid->addWidget(*r.out, row, 1);
        if (row == 2)
            m_pLabHTTPPort = label;
        ++row;
    }
    m_pLabHTTPPort->hide();
    m_pLineHTTPPort->hide();
    m_pLabInformation = informationLabel(QString(), this);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(m_pLabInformation);
    layout->addStretch();
    for (QLineEdit *line : {m_pLineDNS1, m_pLineGateway, m_pLineIPAddress, m_pLineSubnetMask})
        line->setEnabled(false);
    connect(m_pComType, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &kxRemoteParameterSettingNetWork::curTypeChange);
}

kxRemoteParameterSettingNetWork::~kxRemoteParameterSettingNetWork() = default;

void kxRemoteParameterSettingNetWork::curTypeChange(int index)
{
    for (QLineEdit *line : {m_pLineDNS1, m_pLineGateway, m_pLineIPAddress, m_pLineSubnetMask})
        line->setEnabled(index != 0);
}

void kxRemoteParameterSettingNetWork::setNetworkParam(RemoteNetworkParam *param)
{
    if (!param)
        return;
    m_param.reset(param);
    m_pLineDNS1->setText(param->dns1);
    // A type the list does not hold is shown as unknown, never as one it is not.
    while (m_pComType->count() > 2)
        m_pComType->removeItem(m_pComType->count() - 1);
    int index = m_pComType->findData(param->NetworkMode);
    if (index < 0) {
        m_pComType->addItem(textById(Text::Unknown), param->NetworkMode);
        index = m_pComType->count() - 1;
    }
    m_pComType->setCurrentItem(index);
    m_pLineGateway->setText(param->GateWay);
    m_pLineSubnetMask->setText(param->NetMask);
    m_pLineHTTPPort->setText(QString::number(param->WebPort));
    m_pLineRTSPPort->setText(QString::number(param->Port));
    m_pLineIPAddress->setText(param->IPAddr);
}

// ---- motion and users (layouts only)

kxRemoteParameterSettingMotion::kxRemoteParameterSettingMotion(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("kxRemoteParameterSettingMotion"));
    resize(741, 441);
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    top->addWidget(gridLabel(QStringLiteral("m_pLabChannel"), QStringLiteral("Channel"), this));
    auto *channel = new QComboBox(this);
    channel->setObjectName(QStringLiteral("m_pComChannel"));
    channel->setMinimumSize(180, 24);
    top->addWidget(channel);
    top->addStretch();
    layout->addLayout(top);
    auto *group = new QGroupBox(this);
    group->setObjectName(QStringLiteral("groupBox"));
    auto *groupLayout = new QGridLayout(group);
    groupLayout->addWidget(gridLabel(QStringLiteral("m_pLabSensitive"), QStringLiteral("Sensitive"), group),
                           0, 0);
    auto *sensitive = new QComboBox(group);
    sensitive->setObjectName(QStringLiteral("m_pComSensitive"));
    sensitive->setMinimumSize(180, 24);
    groupLayout->addWidget(sensitive, 0, 1);
    auto *email = new QCheckBox(QStringLiteral("Send Email"), group);
    email->setObjectName(QStringLiteral("m_pChkSendEmail"));
    groupLayout->addWidget(email, 1, 0);
    auto *area = new QWidget(group);
    area->setObjectName(QStringLiteral("widget"));
    area->setMinimumSize(350, 260);
    groupLayout->addWidget(area, 0, 2, 3, 2);
    auto *all = new QPushButton(QStringLiteral("Check All"), group);
    all->setMinimumSize(150, 24);
    all->setObjectName(QStringLiteral("tablebtn"));
    auto *clear = new QPushButton(QStringLiteral("Clear"), group);
    clear->setMinimumSize(150, 24);
    clear->setObjectName(QStringLiteral("tablebtn"));
    groupLayout->addWidget(all, 3, 2);
    groupLayout->addWidget(clear, 3, 3);
    layout->addWidget(group);
    layout->addWidget(informationLabel(
        QStringLiteral("Motion:Configure motion detection settings(e.g.motion detect areas)"), this));
}

kxRemoteParameterSettingUsers::kxRemoteParameterSettingUsers(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("kxRemoteParameterSettingUsers"));
    resize(562, 409);
    auto *grid = new QGridLayout;
    grid->addWidget(gridLabel(QStringLiteral("m_pLabUserName"), QStringLiteral("User Name"), this), 0, 0);
    grid->addWidget(gridLine(QStringLiteral("m_pLineUserName"), this, 200), 0, 1);
    grid->addWidget(gridLabel(QStringLiteral("m_pLabPassword"), QStringLiteral("Password"), this), 1, 0);
    m_pLinePassword = gridLine(QStringLiteral("m_pLinePassword"), this, 200);
    grid->addWidget(m_pLinePassword, 1, 1);
    grid->addWidget(
        gridLabel(QStringLiteral("m_pLabConfirmPassword"), QStringLiteral("Confirm Password"), this), 2, 0);
    m_pLineConfirmPassword = gridLine(QStringLiteral("m_pLineConfirmPassword"), this, 200);
    grid->addWidget(m_pLineConfirmPassword, 2, 1);
    // Passwords are never shown as typed.
    m_pLinePassword->setEchoMode(QLineEdit::Password);
    m_pLineConfirmPassword->setEchoMode(QLineEdit::Password);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(
        informationLabel(QStringLiteral("Users:Configure user accounts and passwords for the DVR"), this));
    layout->addStretch();
}
