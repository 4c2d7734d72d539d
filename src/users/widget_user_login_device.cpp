// The device page of the login dialog: device login by address or peer-to-peer identifier, the
// identifier exchange, progress, time-out and cancel, login statuses, the device's lock-out
// countdown, the forced password change and the remembered device logins.
#include "users/widget_user_login.h"

#include "app/language_text_table.h"
#include "app/model_app_config.h"
#include "app/model_service_locator.h"
#include "device/device_iteminfo.h"
#include "device/events/kx_result_event.h"
#include "device/kx_dev.h"
#include "device/events/q_dev_data_event.h"
#include "users/device_login_items.h"
#include "users/device_login_state.h"
#include "users/kx_cms_login_tables.h"
#include "users/kx_cur_user_right.h"
#include "users/p2p_id_exchange.h"
#include "users/widget_change_pwd.h"
#include "widgets/input_checks.h"
#include "widgets/widget_cpu.h"
#include "widgets/kx_combo_box.h"

#include <QCheckBox>
#include <QDebug>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>

namespace {

// The text id of each login status the dialog shows (Text::NoText: none), and whether it logs out.
struct StatusText {
    Text::Id textId;
    bool logsOut;
};

StatusText statusText(int status)
{
    static const StatusText kTable[] = {{Text::NoText, false},
                                        {Text::LoginSucceeded, false},
                                        {Text::TheConnectionWasClosed, false},
                                        {Text::UnknownError, true},
                                        {Text::ThisUserIsAlreadyLoggedIn, true},
                                        {Text::WrongUserNameOrPassword, true},
                                        {Text::ThisUserHasNoRightTo, true},
                                        {Text::YourAddressIsNotAllowedBy, true},
                                        {Text::TheDeviceHasReachedItsMaximum, true},
                                        {Text::ThisUserIsDisabled, true},
                                        {Text::TheDeviceAsksForANew, true},
                                        {Text::CloseTheDevicesWebPageAnd, true},
                                        {Text::NoText, true},
                                        {Text::ConnectedThroughP2P, false},
                                        {Text::ConnectedThroughARelayServer, false}};
    if (status < 0 || status >= int(sizeof kTable / sizeof *kTable))
        return {Text::NoText, true};
    return kTable[status];
}

// The peer-to-peer type of what was typed: 0 for an address with a dot.
int classifyAddress(const QString &address, bool relayEdition)
{
    if (address.contains(QLatin1Char('.')))
        return 0;
    if (relayEdition)
        return address.size() == 12 || address.size() == 20 ? 2 : 5;
    const auto &classify = Widget_UserLogin::p2pClassifier();
    return classify ? classify(address) : 1;
}

// The device's user accounts (parameter page 505): read (1000) and write (2000) envelopes.
constexpr int kUserPage = 505;
// The password fields of a device without long passwords hold 8 bytes.
constexpr int kShortPasswordBytes = 8;

QString userPageEnvelope(int type)
{
    return QString::fromUtf8(
        QJsonDocument(QJsonObject{{"data", QString()}, {"type", type}, {"message", kUserPage}}).toJson());
}

}  // namespace

std::function<int(const QString &)> &Widget_UserLogin::p2pClassifier()
{
    static std::function<int(const QString &)> classify;
    return classify;
}

void Widget_UserLogin::setDeviceFieldsEnabled(bool on)
{
    m_EdtDeviceIP->setEnabled(on);
    m_EdtDevicePort->setEnabled(on);
    m_EdtDeviceName->setEnabled(on);
    m_EdtDevicePwd->setEnabled(on);
}

void Widget_UserLogin::startDeviceLogin(int p2pType, const QString &id)
{
    DeviceIteminfo *item = devicelogin::loginDeviceItem();
    if (!item)
        return;
    // What an earlier attempt left behind (a connection still retrying, or a device of an earlier
    // session) would stop this login.
    if (item->device())
        item->logout();
    item->loggedIn = false;
    item->LoginType = p2pType;
    item->CreateConnection();
    connect(item, &DeviceIteminfo::sendConnectStatus, this, &Widget_UserLogin::recvDevConnectStatus,
            Qt::UniqueConnection);
    connect(item, &DeviceIteminfo::devLoginCancel, this, &Widget_UserLogin::OnDevLoginCancel,
            Qt::UniqueConnection);
    item->login(true, id);
}

void Widget_UserLogin::logoutLoginItem()
{
    DeviceIteminfo *item = devicelogin::loginDeviceItem();
    if (item && item->device())
        item->logout();
}

bool Widget_UserLogin::checkDeviceFields()
{
    const auto refuse = [this](QWidget *field, const QString &text) {
        m_pLabDevTips->setText(text);
        field->setFocus();
        return false;
    };
    const QString address = m_EdtDeviceIP->currentText().remove(QLatin1Char(' '));
    if (address.isEmpty())
        return refuse(m_EdtDeviceIP, textById(Text::PleaseEnterTheIPAddressOr));
    // An address has a dot; a P2P ID has none and needs no port.
    const bool byAddress = address.contains(QLatin1Char('.')) || address.contains(QLatin1Char(':'));
    if (byAddress && !inputcheck::isHostAddress(address))
        return refuse(m_EdtDeviceIP, textById(Text::EnterAValidIPAddressFour));
    if (byAddress && m_EdtDevicePort->text().isEmpty())
        return refuse(m_EdtDevicePort, textById(Text::PleaseEnterThePort));
    bool portOk = false;
    inputcheck::portValue(m_EdtDevicePort->text(), &portOk);
    if (byAddress && !portOk)
        return refuse(m_EdtDevicePort, textById(Text::ThePortMustBeANumber));
    if (m_EdtDeviceName->text().trimmed().isEmpty())
        return refuse(m_EdtDeviceName, textById(Text::PleaseEnterTheUserName));
    return true;
}

void Widget_UserLogin::DeviceloginResponse()
{
    if (!checkDeviceFields())
        return;
    m_lockTimer->stop();
    m_dotCount = 0;
    const QString address = m_EdtDeviceIP->currentText();
    const int port = m_EdtDevicePort->text().toInt();
    m_devEntryState = m_devLogins->findByAddress(address, port) ? 1 : 0;
    setDeviceFieldsEnabled(false);
    Model_ServiceLocator::appConfig()->writeSetting(AppSetting::LastLoginType, 1);
    deviceLoginMode() = 1;

    devicelogin::setLoginDeviceParams(address, port, m_EdtDeviceName->text(), m_EdtDevicePwd->text());

    const bool relay = Model_ServiceLocator::appConfig()->editionFlag(EditionFlag::Relay);
    const QString cleaned = QString(address).remove(QLatin1Char(' '));
    const int type = classifyAddress(cleaned, relay);
    bool started = false;
    if (relay && type != 0) {
        if (m_devEntryState == 1 && m_devLogins->current() && !m_devLogins->current()->newP2PID.isEmpty()) {
            m_newP2PID = m_devLogins->current()->newP2PID;
            startDeviceLogin(2, m_newP2PID);
            started = true;
        } else if (cleaned.size() == 12 && type != 5) {
            // The login starts when the exchange answers; an identifier the service can not take
            // starts nothing and the time-out reports it.
            m_exchange->start(cleaned);
            started = true;
        }
    }
    if (!started)
        startDeviceLogin(type, QString());
    m_dotTimer->start();
    m_loginTimer->start(loginTimeoutMs());
    m_pBtnDeviceLogin->setText(textById(Text::Cancel_28));
}

void Widget_UserLogin::onExchanged(const QString &askedId, const QString &newId)
{
    qDebug() << "Widget_UserLogin::NewP2PGetCallBack" << askedId;
    m_newP2PID = newId;
    // Only while the attempt that asked is still running.
    if (m_loginTimer->isActive() && m_pBtnDeviceLogin->text() != textById(Text::Login))
        startDeviceLogin(2, m_newP2PID);
    emit sendStopGetP2PID();
}

void Widget_UserLogin::stopGetP2P()
{
    m_exchange->cancel();
}

void Widget_UserLogin::OnTimeOut()
{
    ++m_dotCount;
    m_pLabDevTips->setText(textById(Text::LoggingIn) +
                           QString(QStringLiteral("..")).repeated(m_dotCount % 5));
}

void Widget_UserLogin::OnLoginTimeOut(bool bCancel)
{
    m_pBtnDeviceLogin->setText(textById(Text::Login));
    m_loginTimer->stop();
    m_dotTimer->stop();
    logoutLoginItem();
    setDeviceFieldsEnabled(true);
    m_pLabDevTips->setText(textById(bCancel ? Text::LoginCancelled : Text::LoginTimedOut));
}

void Widget_UserLogin::recvDevConnectStatus(int status, bool secondLogin, int Logintype)
{
    if (deviceLoginMode() == 0 || secondLogin || status == 0)
        return;
    setDeviceFieldsEnabled(true);
    if (status == 1) {
        // A second success report of the same attempt finds the timers stopped.
        if (!m_loginTimer->isActive())
            return;
        m_dotTimer->stop();
        m_loginTimer->stop();
        m_lockTimer->stop();
        m_pLabDevTips->setText(textById(Text::LoginSucceeded));
        devicelogin::setSessionPassword(m_EdtDevicePwd->text());
        // The rights of this session follow the device account, which the device just vouched for.
        const DeviceIteminfo *item = devicelogin::loginDeviceItem();
        KXCurUserRight::ensureCurrent();
        KXCurUserRight::setDeviceAccountAdmin(item &&
                                              item->loginInfo.value(QStringLiteral("ISAdmin")).toInt() != 0);
        // The main window's clock names this device and its login time when hovered.
        if (item)
            Widget_Cpu::setLoginDevice(item->LoginType != 0 ? item->P2PID : item->Address,
                                       int(item->deviceType), item->lastLoginTime);
        rememberDeviceLogin(Logintype);
        emit doneRequest(1, nullptr);
        return;
    }
    qDebug() << "login s:" << status << "logout";
    if (status != 2 && status != 13 && status != 14) {
        m_dotTimer->stop();
        m_loginTimer->stop();
        logoutLoginItem();
        m_pBtnDeviceLogin->setText(textById(Text::Login));
    }
    const StatusText text = statusText(status);
    if (status == 12) {
        if (DeviceIteminfo *item = devicelogin::loginDeviceItem())
            item->stopDevLockTimedown();
        m_lockTimer->start();
    }
    if (!m_lockTimer->isActive())
        m_pLabDevTips->setText(textById(text.textId));
}

void Widget_UserLogin::rememberDeviceLogin(int loginType)
{
    if (m_devEntryState == 0) {
        const QString ip = m_EdtDeviceIP->currentText();
        const int port = m_EdtDevicePort->text().toInt();
        for (const KXDevForCMSLogin *e : m_devLogins->entries()) {
            if (e->IP == ip && e->Port == port)
                return;
        }
        auto *record = new KXDevForCMSLogin;
        record->IP = ip;
        record->Port = port;
        record->User = m_EdtDeviceName->text();
        record->Password = m_EdtDevicePwd->text();
        record->RemeberPwd = m_pChkRemeber->isChecked();
        record->newP2PID = loginType == 2 ? m_newP2PID : QString();
        if (!m_devLogins->add(record)) {
            delete record;
            return;
        }
        m_devLogins->clearLastLogin();
        record->LastLogin = true;
        m_devLogins->update(record);
        return;
    }
    KXDevForCMSLogin *entry = m_devLogins->current();
    if (!entry)
        return;
    entry->User = m_EdtDeviceName->text();
    entry->Password = m_EdtDevicePwd->text();
    entry->RemeberPwd = m_pChkRemeber->isChecked();
    if (m_devLogins->clearLastLogin()) {
        entry->LastLogin = true;
        m_devLogins->update(entry);
    }
}

void Widget_UserLogin::lockTick()
{
    DeviceIteminfo *item = devicelogin::loginDeviceItem();
    if (!item)
        return;
    m_pLabDevTips->setText(
        textById(Text::TooManyFailedLogins1Try).arg(item->loginLimitCount, item->lockSecondsLeft));
    const int left = item->lockSecondsLeft.toInt();
    if (left != 0)
        item->lockSecondsLeft = QString::number(left - 1);
    else
        m_lockTimer->stop();
}

void Widget_UserLogin::OnDevLoginCancel(void *device)
{
    DeviceIteminfo *item = devicelogin::loginDeviceItem();
    if (!device || !item || !item->device())
        return;
    m_pBtnDeviceLogin->setText(textById(Text::Login));
    m_loginTimer->stop();
    m_lockTimer->stop();
    m_dotTimer->stop();
    setDeviceFieldsEnabled(true);
    m_changePwdDevice = item->device();
    m_usersRead = m_changePwdDevice->queryParamAsync(userPageEnvelope(1000), kUserPage, this);
}

void Widget_UserLogin::customEvent(QEvent *event)
{
    const int type = int(event->type());
    if (type != KxEventType::ParameterGet && type != KxEventType::ParameterSet)
        return;
    const auto *e = static_cast<QDevDataEvent *>(event);
    if (e->value != kUserPage || !devicelogin::loginDeviceItem())
        return;
    if (type == KxEventType::ParameterGet && e->request == m_usersRead)
        onUsersRead(e->data ? QByteArray(e->data, e->length) : QByteArray());
    else if (type == KxEventType::ParameterSet && e->request == m_usersWrite)
        onUsersWritten(e->result);
}

void Widget_UserLogin::onUsersRead(const QByteArray &text)
{
    m_userArray = QJsonDocument::fromJson(text).array();
    if (m_userArray.isEmpty()) {
        // Without the device's accounts no new password can be written: the attempt ends here.
        logoutLoginItem();
        m_pLabDevTips->setText(textById(Text::UnknownError));
        return;
    }
    m_stack->setCurrentIndex(2);
    m_LBtnAcountLogin->setEnabled(false);
    m_LBtnDeviceLogin->setEnabled(false);
}

void Widget_UserLogin::recieveChangepwd(QString pwd)
{
    DeviceIteminfo *item = devicelogin::loginDeviceItem();
    if (pwd.isEmpty()) {
        m_stack->setCurrentIndex(1);
        m_LBtnAcountLogin->setEnabled(true);
        m_LBtnDeviceLogin->setEnabled(true);
        logoutLoginItem();
        return;
    }
    if (!item || m_userArray.isEmpty() || !m_changePwdDevice)
        return;
    // A device without long passwords keeps only their first 8 bytes: a longer one would be cut
    // there, and the next login with the whole password would fail.
    const bool longPasswords = item->loginInfo.value(QStringLiteral("c32PasswordFlag")).toInt() == 1;
    if (!longPasswords && pwd.toUtf8().size() > kShortPasswordBytes) {
        m_changePage->showTip(textById(Text::ThisDeviceKeepsPasswordsOfAt));
        return;
    }
    // The device takes a new password only with the one this session logged in with, which stays
    // the session's until the device confirms the change.
    const QString current = item->Password;
    m_newDevicePassword = pwd;
    QJsonObject first = m_userArray.at(0).toObject();
    if (longPasswords) {
        // The device writes the long password only when the record says it changed (the record as
        // read says it did not).
        first.insert(QStringLiteral("c32Password"), pwd);
        first.insert(QStringLiteral("bChangedPsw"), 1);
    } else {
        first.insert(QStringLiteral("Password"), pwd);
        first.insert(QStringLiteral("Password2"), pwd);
    }
    first.insert(QStringLiteral("CheckCurPsw"), current);
    m_userArray.replace(0, first);
    m_usersWrite = m_changePwdDevice->setParamAsync(
        userPageEnvelope(2000), QString::fromUtf8(QJsonDocument(m_userArray).toJson()), kUserPage, this);
}

void Widget_UserLogin::onUsersWritten(int result)
{
    if (result != 0) {
        // The device kept its password: the page stays, says so, and may be tried again.
        qWarning() << "device login: the device refused the new password, result" << result;
        m_changePage->showTip(textById(Text::TheChangeCouldNotBeSaved));
        return;
    }
    if (DeviceIteminfo *item = devicelogin::loginDeviceItem(); item && !m_newDevicePassword.isEmpty())
        item->Password = m_newDevicePassword;
    m_newDevicePassword.clear();
    m_stack->setCurrentIndex(1);
    m_LBtnAcountLogin->setEnabled(true);
    m_LBtnDeviceLogin->setEnabled(true);
    logoutLoginItem();
}

void Widget_UserLogin::OnDevComboxIndexChange(int index)
{
    const qint64 id = m_EdtDeviceIP->itemData(index, Qt::UserRole).toLongLong();
    const KXDevForCMSLogin *entry = m_devLogins->findById(id);
    if (!entry)
        return;
    m_EdtDeviceIP->setEditText(entry->IP);
    m_EdtDevicePort->setText(QString::number(entry->Port));
    m_EdtDeviceName->setText(entry->User);
    m_pChkRemeber->setChecked(entry->RemeberPwd);
    m_EdtDevicePwd->setText(entry->RemeberPwd ? entry->Password : QString());
}

void Widget_UserLogin::removeItemRspForDev(qlonglong id)
{
    m_EdtDevicePort->clear();
    m_EdtDeviceName->clear();
    m_EdtDevicePwd->clear();
    m_devLogins->removeById(qint64(id));
}
