#include "widget_device_add.h"

#include "app/language_text_table.h"
#include "app/model_app_config.h"
#include "app/model_service_locator.h"
#include "app/resource_path.h"
#include "device/device_iteminfo.h"
#include "database/kx_equipment_table.h"
#include "devicemgmt/device_editions.h"
#include "devicemgmt/device_roster.h"
#include "devicemgmt/p2p_id_classifier.h"
#include "users/rights_guard.h"
#include "widgets/input_checks.h"
#include "widgets/kxxp_combo_box.h"
#include "widgets/model_msg_helper.h"
#include "device/vendor_switch.h"
#include "widgets/plain_text.h"

#include <QAction>
#include <QDebug>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolTip>

namespace {

QLabel *formLabel(const QString &name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    return label;
}

template <class T>
T *formField(const QString &name, QWidget *parent)
{
    auto *field = new T(parent);
    field->setObjectName(name);
    field->setMinimumHeight(35);
    return field;
}

}  // namespace

QString deviceLoginStatusText(int status, const QString &limitCount, const QString &secondsLeft)
{
    static const QHash<int, Text::Id> kTexts = {{1, Text::Online},
                                                {2, Text::Disconnected},
                                                {3, Text::UnknownError_63},
                                                {4, Text::ThisUserIsAlreadyLoggedIn_301},
                                                {5, Text::WrongUserNameOrPassword},
                                                {6, Text::ThisUserMayNotLogIn},
                                                {7, Text::AddressFilteredByTheDevice},
                                                {8, Text::TheDeviceHasTheMostUsers},
                                                {9, Text::ThisUserIsDisabled_304},
                                                {10, Text::TheDeviceAsksForANew_95},
                                                {11, Text::CloseTheDevicesWebPageAnd},
                                                {13, Text::ConnectedThroughP2P},
                                                {14, Text::RelayConnection},
                                                {15, Text::TheDeviceAsksForThePassword}};
    if (status == 12)
        return textById(Text::TooManyFailedLogins1Try).arg(limitCount, secondsLeft);
    return textById(kTexts.value(status, Text::Connecting));
}

Widget_Device_Add::Widget_Device_Add(const AppContext &context, DeviceIteminfo *item, QWidget *parent)
    : Widget_DialogBase(item, parent), m_context(context), m_item(item), m_modify(item != nullptr)
{
    if (!m_item) {
        m_item = new DeviceIteminfo(true, nullptr);
        m_ownsItem = true;
    }
    buildForm();
    initControls();
    fillFromDevice();
    Creatconnect();
}

Widget_Device_Add::~Widget_Device_Add()
{
    if (m_lockTimer.isActive()) {
        m_lockTimer.stop();
        qDebug() << "Widget_Device_Add::~Widget_Device_Add" << 46 << "----:"
                 << "stop";
    }
    if (m_ownsItem)
        delete m_item;
}

void Widget_Device_Add::buildForm()
{
    resize(400, 440);
    setMinimumSize(400, 440);
    auto *form = new QWidget(this);
    form->setGeometry(30, 20, 299, 415);
    auto *grid = new QGridLayout(form);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(12);
    grid->setContentsMargins(0, 0, 0, 6);
    m_pDeviceName = formField<QLineEdit>(QStringLiteral("m_pDeviceName"), form);
    m_pLoginType = formField<KXXPComboBox>(QStringLiteral("m_pLoginType"), form);
    m_pIpAddress = formField<QLineEdit>(QStringLiteral("m_pIpAddress"), form);
    m_pAgreementType = formField<KXXPComboBox>(QStringLiteral("m_pAgreementType"), form);
    m_pPort = formField<QLineEdit>(QStringLiteral("m_pPort"), form);
    m_pUserName = formField<QLineEdit>(QStringLiteral("m_pUserName"), form);
    m_plinepassword = formField<QLineEdit>(QStringLiteral("m_plinepassword"), form);
    m_pDevLoginStatus = formField<QLabel>(QStringLiteral("m_pDevLoginStatus"), form);
    m_pDevLoginStatus->setWordWrap(true);
    m_pDevLoginStatus->setMinimumHeight(40);
    labIp = formLabel(QStringLiteral("labIp"), form);
    labPort = formLabel(QStringLiteral("labPort"), form);
    labLoginStatus = formLabel(QStringLiteral("labLoginStatus"), form);
    const QList<QPair<QLabel *, QWidget *>> rows = {
        {formLabel(QStringLiteral("labDevice"), form), m_pDeviceName},
        {formLabel(QStringLiteral("labLogin"), form), m_pLoginType},
        {labIp, m_pIpAddress},
        {formLabel(QStringLiteral("labAgreenment"), form), m_pAgreementType},
        {labPort, m_pPort},
        {formLabel(QStringLiteral("labUser"), form), m_pUserName},
        {formLabel(QStringLiteral("labPwd"), form), m_plinepassword},
        {labLoginStatus, m_pDevLoginStatus}};
    for (int row = 0; row < rows.size(); ++row) {
        grid->addWidget(rows.at(row).first, row, 0);
        grid->addWidget(rows.at(row).second, row, 1);
    }
    m_pAddDevice = new QPushButton(form);
    m_pCancel = new QPushButton(form);
    auto *buttons = new QHBoxLayout;
    m_pAddDevice->setAccessibleName(QStringLiteral("m_pAddDevice"));
    m_pCancel->setAccessibleName(QStringLiteral("m_pCancel"));
    for (QPushButton *button : {m_pAddDevice, m_pCancel}) {
        button->setObjectName(QStringLiteral("tablebtn"));
        button->setMinimumSize(75, 25);
    }
    buttons->addWidget(m_pAddDevice);
    buttons->addStretch();
    buttons->addWidget(m_pCancel);
    grid->addLayout(buttons, rows.size(), 0, 1, 2);
    m_eye = new QAction(QIcon(pngResourcePath(QStringLiteral("login/Invisible"))), QString(), this);
    m_plinepassword->addAction(m_eye, QLineEdit::TrailingPosition);
    m_plinepassword->setEchoMode(QLineEdit::Password);
    m_lockTimer.setInterval(1000);
    setTabOrder(m_pDeviceName, m_pLoginType);
    setTabOrder(m_pLoginType, m_pIpAddress);
    setTabOrder(m_pIpAddress, m_pAgreementType);
    setTabOrder(m_pAgreementType, m_pPort);
    setTabOrder(m_pPort, m_pUserName);
    setTabOrder(m_pUserName, m_plinepassword);
    setTabOrder(m_plinepassword, m_pAddDevice);
    setTabOrder(m_pAddDevice, m_pCancel);
}

void Widget_Device_Add::initControls()
{
    setObjectName(QStringLiteral("Mydialogwidget"));
    m_pLoginType->addItem(textById(Text::IPAddressDomain));
    m_pLoginType->addItem(textById(Text::P2PID));
    const bool vendors = editionOffersVendorProtocols(m_context.config());
    for (int stored = 0; stored < kDeviceKindCount; ++stored) {
        const DeviceKind kind = DeviceKind(stored);
        if (vendors || vendorCapabilities(kind).inEveryEdition)
            m_pAgreementType->addItem(KXEquipmentTable::protocolName(kind), stored);
    }
    m_pLoginType->setCurrentIndex(0);
    m_pAgreementType->setCurrentIndex(0);
    const QList<QPair<const char *, Text::Id>> labels = {
        {"labDevice", Text::DeviceName}, {"labLogin", Text::LoginType},
        {"labIp", Text::IPAddress_769},  {"labAgreenment", Text::Protocol},
        {"labPort", Text::MediaPort},    {"labUser", Text::UserName_809},
        {"labPwd", Text::Password_589},  {"labLoginStatus", Text::LoginStatus}};
    for (const auto &label : labels) {
        if (auto *widget = findChild<QLabel *>(QLatin1String(label.first)))
            widget->setText(textById(label.second));
    }
    m_pAddDevice->setText(textById(m_modify ? Text::Modify : Text::Add));
    m_passwordCleared = !m_modify;
    m_eye->setVisible(!m_modify);
    m_pCancel->setText(textById(Text::Cancel_28));
    inputcheck::limitToAddress(m_pIpAddress);
    inputcheck::limitToPort(m_pPort);
    inputcheck::limitName(m_pDeviceName, 64);
    inputcheck::limitName(m_pUserName, 64);
    m_plinepassword->installEventFilter(this);
}

void Widget_Device_Add::fillFromDevice()
{
    if (!m_modify) {
        labLoginStatus->hide();
        m_pDevLoginStatus->hide();
        return;
    }
    m_pDeviceName->setText(m_item->Name);
    const bool byId = m_item->LoginType != 0;
    m_pLoginType->setCurrentIndex(byId ? 1 : 0);
    m_pIpAddress->setText(byId ? m_item->P2PID : m_item->Address);
    m_pPort->setText(QString::number(m_item->Port));
    const int protocol = m_pAgreementType->findData(int(m_item->FactoryType));
    if (protocol >= 0)
        m_pAgreementType->setCurrentIndex(protocol);
    m_pUserName->setText(m_item->User);
    m_plinepassword->setText(m_item->Password);
    labIp->setText(textById(byId ? Text::P2PID_597 : Text::IPAddress));
    labPort->setText(
        textById(vendorCapabilities(m_item->FactoryType).httpPort ? Text::HTTPPort : Text::MediaPort));
    if (m_item->loginState == DeviceIteminfo::ForbiddenIp) {
        m_item->stopDevLockTimedown();
        m_lockTimer.start();
        lockTick();
    } else if (!m_lockTimer.isActive()) {
        showLoginStatus();
    }
}

void Widget_Device_Add::showLoginStatus()
{
    m_pDevLoginStatus->setText(
        deviceLoginStatusText(m_item->loginState, m_item->loginLimitCount, m_item->lockSecondsLeft));
}

void Widget_Device_Add::Creatconnect()
{
    connect(m_pAddDevice, &QPushButton::clicked, this, &Widget_Device_Add::addDevice);
    connect(m_pCancel, &QPushButton::clicked, this, &Widget_Device_Add::Canceladd);
    connect(m_eye, &QAction::triggered, this, &Widget_Device_Add::ShowpassWord);
    connect(m_pLoginType, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &Widget_Device_Add::ModifyLoginType);
    connect(m_pAgreementType, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &Widget_Device_Add::ModifyAgreementType);
    connect(m_plinepassword, &QLineEdit::textEdited, this, &Widget_Device_Add::OnDevicePwdEdit);
    connect(&m_lockTimer, &QTimer::timeout, this, &Widget_Device_Add::lockTick);
}

void Widget_Device_Add::lockTick()
{
    m_pDevLoginStatus->setText(
        textById(Text::TooManyFailedLogins1Try).arg(m_item->loginLimitCount, m_item->lockSecondsLeft));
    const int left = m_item->lockSecondsLeft.toInt();
    qDebug() << "Widget_Device_Add::lockTick" << 128 << "----:" << left;
    if (left == 0)
        m_lockTimer.stop();
    else
        m_item->lockSecondsLeft = QString::number(left - 1);
}

void Widget_Device_Add::focusDeviceName()
{
    m_pDeviceName->setFocus();
}

void Widget_Device_Add::ModifyLoginType(int index)
{
    if (index != 0) {
        if (m_modify)
            m_pIpAddress->setText(m_item->P2PID);
        labIp->setText(textById(Text::P2PID_597));
        m_pAgreementType->setCurrentIndex(0);
        m_pAgreementType->setEnabled(false);
        return;
    }
    if (m_modify) {
        m_pIpAddress->setText(m_item->Address);
        const int protocol = m_pAgreementType->findData(int(m_item->FactoryType));
        if (protocol >= 0)
            m_pAgreementType->setCurrentIndex(protocol);
    }
    labIp->setText(textById(Text::IPAddress));
    m_pAgreementType->setEnabled(true);
}

void Widget_Device_Add::ModifyAgreementType(int index)
{
    labPort->setText(textById(DeviceKind(m_pAgreementType->itemData(index).toInt()) == DeviceKind::Onvif
                                  ? Text::HTTPPort
                                  : Text::MediaPort));
}

// The stored password is shown hidden and is replaced as a whole: the first key that edits the field
// empties it before it is applied, so what the person types is the whole new password, first
// character included.
bool Widget_Device_Add::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_plinepassword && !m_passwordCleared && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool typed = !key->text().isEmpty() && key->text().at(0).category() != QChar::Other_Control;
        const bool edits = typed || key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete ||
                           key->matches(QKeySequence::Paste);
        if (edits) {
            m_passwordCleared = true;
            m_plinepassword->clear();
            m_eye->setVisible(true);
        }
    }
    return Widget_DialogBase::eventFilter(watched, event);
}

void Widget_Device_Add::OnDevicePwdEdit(const QString &)
{
    // Edits that come without a key (an input method) still replace the stored password whole.
    if (!m_passwordCleared) {
        m_passwordCleared = true;
        m_plinepassword->clear();
    }
    m_eye->setVisible(true);
}

void Widget_Device_Add::ShowpassWord()
{
    if (m_plinepassword->echoMode() == QLineEdit::Password) {
        m_plinepassword->setEchoMode(QLineEdit::Normal);
        m_eye->setIcon(QIcon(pngResourcePath(QStringLiteral("login/Visible"))));
    } else if (m_plinepassword->echoMode() == QLineEdit::Normal) {
        m_plinepassword->setEchoMode(QLineEdit::Password);
        m_eye->setIcon(QIcon(pngResourcePath(QStringLiteral("login/Invisible"))));
    }
}

bool Widget_Device_Add::refuse(QWidget *field, Text::Id textId)
{
    field->setFocus();
    m_lastRefusal = textById(textId);
    QToolTip::showText(field->mapToGlobal(QPoint(0, 0)), plaintext::toolTip(m_lastRefusal), field);
    m_context.notices().showNotice(m_lastRefusal, NoticeKind::Warning);
    return false;
}

// Every check runs before the item is touched, so a refused or cancelled dialog changes nothing.
bool Widget_Device_Add::checkInput()
{
    if (!inputcheck::isUsableName(m_pDeviceName->text()))
        return refuse(m_pDeviceName, Text::PleaseEnterTheDeviceName);
    if (m_pIpAddress->text().isEmpty())
        return refuse(m_pIpAddress, Text::PleaseEnterTheIPAddressOr);
    if (m_pPort->text().isEmpty())
        return refuse(m_pPort, Text::PleaseEnterThePort);
    if (m_pUserName->text().trimmed().isEmpty())
        return refuse(m_pUserName, Text::PleaseEnterTheUserName);
    bool portOk = false;
    int port = inputcheck::portValue(m_pPort->text(), &portOk);
    if (!portOk)
        return refuse(m_pPort, Text::ThePortMustBeANumber);
    const QString name = m_pDeviceName->text().trimmed();
    if (name.contains(QLatin1Char('\''))) {
        m_lastRefusal = textById(Text::TheDeviceNameMustNotContain);
        m_context.notices().showNotice(m_lastRefusal, NoticeKind::Warning);
        return false;
    }
    QString address = m_pIpAddress->text();
    address.remove(QLatin1Char(' '));
    const bool byId = m_pLoginType->currentIndex() == 1;
    if (!byId && !inputcheck::isHostAddress(address))
        return refuse(m_pIpAddress, Text::EnterAValidIPAddressFour);
    int p2pType = 0;
    if (byId) {
        bool isAddress = true;
        classifyP2pId(isAddress, p2pType, port, m_item->ddnsServerAddress, address);
    }
    const DeviceKind factory = DeviceKind(m_pAgreementType->currentData().toInt());
    const QString protocolText = m_pAgreementType->currentText();

    const qint64 ownId = m_modify ? m_item->ID : -1;
    if (const DeviceRoster *devices = Model_ServiceLocator::service<DeviceRoster>()) {
        if (devices->isNameTaken(ownId, name))
            return refuse(m_pDeviceName, Text::ADeviceWithThisNameAlready);
        const QString storedAddress = byId ? m_item->Address : address;
        if (!storedAddress.isEmpty() && devices->isAddressTaken(ownId, storedAddress, port))
            return refuse(m_pIpAddress, Text::ThisDeviceHasAlreadyBeenAdded);
        if (byId && devices->isP2pIdTaken(ownId, address))
            return refuse(m_pIpAddress, Text::ThisDeviceHasAlreadyBeenAdded);
    }

    m_nameChanged = name != m_item->Name;
    m_item->Name = name;
    m_item->LoginType = p2pType;
    m_item->FactoryType = factory;
    m_item->AgreementType = protocolText;
    m_item->EquipmentType.clear();
    m_item->Port = quint16(port);
    m_item->User = m_pUserName->text();
    m_item->Password = m_plinepassword->text();
    m_item->loggedIn = false;
    m_item->ddnsServerAddress = DeviceIteminfo(false).ddnsServerAddress;
    if (byId) {
        m_item->P2PID = address;
        m_item->p2pIdKnown = true;
    } else {
        m_item->Address = address;
        m_item->p2pIdKnown = false;
    }
    return true;
}

void Widget_Device_Add::addDevice()
{
    if (!userrights::check(userrights::Feature::Devices))
        return;
    if (!checkInput())
        return;
    m_ownsItem = false;
    emit doneRequest(1, m_item);
}

void Widget_Device_Add::Canceladd()
{
    emit doneRequest(-1, nullptr);
}
