#include "widget_device_modify_new.h"

#include "app/language_text_table.h"
#include "devicemgmt/dev_info.h"
#include "widgets/input_checks.h"
#include "widgets/model_msg_helper.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

QLineEdit *networkField(const QString &name, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setMinimumSize(180, 23);
    return edit;
}

}  // namespace

widget_device_modify_new::widget_device_modify_new(QWidget *parent, DEV_INFO_S *record,
                                                   Model_MsgHelper &notices)
    : Widget_DialogBase(parent),
      checkBox(new QCheckBox(textById(Text::ObtainAnIPAddressAutomaticallyDHCP), this)),
      ClientPortEdit(networkField(QStringLiteral("ClientPortEdit"), this)),
      HTTPPortEdit(networkField(QStringLiteral("HTTPPortEdit"), this)),
      IPAddressEdit(networkField(QStringLiteral("IPAddressEdit"), this)),
      SubnetMaskEdit(networkField(QStringLiteral("SubnetMaskEdit"), this)),
      GateWayEdit(networkField(QStringLiteral("GateWayEdit"), this)),
      UserNameEdit(networkField(QStringLiteral("UserNameEdit"), this)),
      PassWordEdit(networkField(QStringLiteral("PassWordEdit"), this)),
      OKButton(new QPushButton(textById(Text::Confirm_768), this)),
      m_record(record),
      m_notices(notices)
{
    Q_ASSERT(record);
    setObjectName(QStringLiteral("Mydialogwidget"));
    resize(330, 280);
    setMinimumSize(330, 280);
    checkBox->setObjectName(QStringLiteral("checkBox"));
    checkBox->setMinimumSize(120, 23);
    PassWordEdit->setEchoMode(QLineEdit::Password);
    auto *ports = new QIntValidator(0, 65535, this);
    ClientPortEdit->setValidator(ports);
    HTTPPortEdit->setValidator(ports);
    OKButton->setObjectName(QStringLiteral("tablebtn"));
    OKButton->setAccessibleName(QStringLiteral("OKButton"));
    OKButton->setMinimumSize(80, 23);
    OKButton->setDefault(true);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(13, 13, 9, 8);
    auto *grid = new QGridLayout;
    grid->setSpacing(6);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(checkBox, 0, 0, 1, 2);
    const struct {
        const char *name;
        Text::Id text;
        QLineEdit *edit;
    } rows[] = {
        {"ClientPort", Text::ClientPort, ClientPortEdit}, {"HTTPPort", Text::HTTPPort_775, HTTPPortEdit},
        {"IPAddress", Text::IPv4Address, IPAddressEdit},  {"SubnetMask", Text::SubnetMask, SubnetMaskEdit},
        {"GateWay", Text::DefaultGateway, GateWayEdit},   {"UserName", Text::AdminUser, UserNameEdit},
        {"PassWord", Text::AdminPassword, PassWordEdit}};
    int at = 1;
    for (const auto &row : rows) {
        auto *label = new QLabel(textById(row.text), this);
        label->setObjectName(QLatin1String(row.name));
        label->setMinimumSize(120, 23);
        grid->addWidget(label, at, 0);
        grid->addWidget(row.edit, at, 1);
        ++at;
    }
    outer->addLayout(grid);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKButton);
    outer->addLayout(buttons);

    const bool dhcp = record->networkMode != QLatin1String("static");
    checkBox->setChecked(dhcp);
    OnChechBoxStateChanged(dhcp ? Qt::Checked : Qt::Unchecked);
    ClientPortEdit->setText(QString::number(record->mediaPort));
    HTTPPortEdit->setText(QString::number(record->webPort));
    GateWayEdit->setText(record->gateway);
    IPAddressEdit->setText(record->ip);
    SubnetMaskEdit->setText(record->netmask);
    UserNameEdit->setText(textById(Text::Administrator_924));
    record->originalIp = record->ip;

    connect(OKButton, &QPushButton::clicked, this, &widget_device_modify_new::ModifyOnlineDevInfo);
    connect(checkBox, &QCheckBox::stateChanged, this, &widget_device_modify_new::OnChechBoxStateChanged);
}

void widget_device_modify_new::OnChechBoxStateChanged(int state)
{
    const bool manual = state == Qt::Unchecked;
    IPAddressEdit->setEnabled(manual);
    SubnetMaskEdit->setEnabled(manual);
    GateWayEdit->setEnabled(manual);
}

void widget_device_modify_new::ModifyOnlineDevInfo()
{
    static const QRegExp address(QStringLiteral(
        "\\b(?:(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\\.){3}(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\\b"));
    m_record->networkMode = checkBox->isChecked() ? QStringLiteral("dhcp") : QStringLiteral("static");
    // A value that is no address is told by its field, and nothing goes to the device. The mask and
    // gateway are the person's own only with fixed settings; the device's DHCP answer fills them
    // otherwise.
    const struct {
        QLineEdit *edit;
        Text::Id label;
        bool checked;
    } addresses[] = {{IPAddressEdit, Text::IPv4Address, true},
                     {SubnetMaskEdit, Text::SubnetMask, !checkBox->isChecked()},
                     {GateWayEdit, Text::DefaultGateway, !checkBox->isChecked()}};
    for (const auto &field : addresses) {
        if (field.checked && !inputcheck::isIpv4(field.edit->text())) {
            m_notices.showNotice(textById(Text::T1MustBeAnAddressSuch).arg(textById(field.label)),
                                 NoticeKind::Warning);
            field.edit->setFocus();
            return;
        }
    }
    m_record->ip = IPAddressEdit->text();
    const uint httpPort = HTTPPortEdit->text().toUInt();
    const uint mediaPort = ClientPortEdit->text().toUInt();
    if (httpPort == mediaPort) {
        m_notices.showNotice(QStringLiteral("The port number cannot conflict"), NoticeKind::Warning);
        return;
    }
    m_record->webPort = quint16(httpPort);
    m_record->mediaPort = quint16(mediaPort);
    m_record->userName = UserNameEdit->text();
    m_record->password = PassWordEdit->text();
    m_record->gateway = GateWayEdit->text();
    m_record->netmask = SubnetMaskEdit->text();
    emit ModifyOnlineDevRequest(m_record);
}
