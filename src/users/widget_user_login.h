#pragma once

#include <functional>

#include "device/dev_base.h"
#include "widgets/widget_dialog_base.h"

#include <QJsonArray>
#include <QPoint>
#include <QPointer>
#include <QStringList>

#include <memory>

class DeviceIteminfo;
class KXComboBox;
class KXDevForCMSLogins;
class KXUser;
class P2PIdExchange;
class QAction;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTimer;
class SSToolButton;
class kxLineEdit;
class widget_ChangePwd;

// The login window's body: an account login against the client's own users (account mode) or a
// login to one device by address or peer-to-peer identifier (device-login mode). It ends with
// doneRequest(1) after a successful login and -1 when closed.
class Widget_UserLogin : public Widget_DialogBase {
    Q_OBJECT
public:
    // The device login runs on the device-login item of the service locator, which outlives the
    // dialog: closing the dialog after a successful device login leaves the device logged in.
    Widget_UserLogin(QWidget *parent, bool switchUser);
    ~Widget_UserLogin() override;

    void showDeviceLoginPage(bool yes);
    void focusAccountName();

    // The login timer's length and the remembered-password stand-in; tests read them.
    static int &loginTimeoutMs();
    // The P2P type of a typed identifier outside the relay edition (the device area's classifier,
    // installed at start-up); unset, every identifier is type 1. An address with a dot is 0.
    static std::function<int(const QString &identifier)> &p2pClassifier();
    P2PIdExchange *exchange() const { return m_exchange; }
    QString newP2PID() const { return m_newP2PID; }
    QStackedWidget *stack() const { return m_stack; }

signals:
    void sendStopGetP2PID();

public slots:
    void loginResponse();
    void AccountloginResponse();
    void DeviceloginResponse();
    void cancelResponse();
    void openUrl(QString url);
    void OnLoginTypeChange();
    void ShowpassWord();
    void OnAccountNameChange(QString name);
    void OnAccountPwdEdit(QString str);
    void OnPwdReset(ResultType t, QObject *);
    void recvDevConnectStatus(int status, bool secondLogin, int Logintype);
    void OnDevComboxIndexChange(int index);
    void removeItemRspForDev(qlonglong id);
    void OnTimeOut();
    void OnLoginTimeOut(bool bCancel = false);
    void OnUserComboxIndexChange(int index);
    void removeItemRspForUser(qlonglong id);
    void OnDevLoginCancel(void *device);
    void recieveChangepwd(QString pwd);
    void stopGetP2P();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    // The answers of the device's user parameters (read and write) for a forced password change,
    // posted by the SDK's callback thread.
    void customEvent(QEvent *event) override;

private:
    void buildForm();
    QWidget *buildAccountPage();
    QWidget *buildDevicePage();
    void applyTextsAndEdition();
    void connectAll();
    void fillRememberedLists();
    void fillFromUser();
    void setDeviceFieldsEnabled(bool on);
    // The device page's fields checked before a login starts: the first problem is named in the
    // tip line and its field gets the focus; false when there is one.
    bool checkDeviceFields();
    void startDeviceLogin(int p2pType, const QString &id);
    void onExchanged(const QString &askedId, const QString &newId);
    void onUsersRead(const QByteArray &text);
    void onUsersWritten(int result);
    void logoutLoginItem();
    void rememberDeviceLogin(int loginType);
    void lockTick();

    std::unique_ptr<KXUser> m_user;
    bool m_pwdEdited = false;
    bool m_pwdReset = false;
    bool m_switchUser;
    QStringList m_userNames;
    KXDevForCMSLogins *m_devLogins;
    P2PIdExchange *m_exchange;
    QAction *m_accountEye = nullptr;
    QAction *m_deviceEye = nullptr;
    QPoint m_dragPos;
    bool m_dragging = false;

    int m_devEntryState = 0;
    int m_dotCount = 0;
    QTimer *m_dotTimer;
    QTimer *m_loginTimer;
    QTimer *m_lockTimer;
    QString m_newP2PID;
    QJsonArray m_userArray;
    QPointer<devBase> m_changePwdDevice;
    // The user page read and write whose answers count (the relay's numbers); an earlier attempt's
    // late answer is dropped.
    quint64 m_usersRead = 0;
    quint64 m_usersWrite = 0;
    // The new password sent to the device; the session's password until the device confirms it.
    QString m_newDevicePassword;

    QFrame *m_loginFrame = nullptr;
    QPushButton *m_LBtnAcountLogin = nullptr;
    QPushButton *m_LBtnDeviceLogin = nullptr;
    QLabel *m_caption = nullptr;
    SSToolButton *m_pBtnClose = nullptr;
    QStackedWidget *m_stack = nullptr;
    KXComboBox *m_EdtAccountName = nullptr;
    kxLineEdit *m_EdtAccountPwd = nullptr;
    QLabel *m_pLabTips = nullptr;
    QCheckBox *m_pChkRememberPwd = nullptr;
    QCheckBox *m_pChkAutoLogin = nullptr;
    QPushButton *m_pBtnAccountLogin = nullptr;
    QLabel *m_LabForgotPwd = nullptr;
    KXComboBox *m_EdtDeviceIP = nullptr;
    QLineEdit *m_EdtDevicePort = nullptr;
    QLineEdit *m_EdtDeviceName = nullptr;
    QLineEdit *m_EdtDevicePwd = nullptr;
    QCheckBox *m_pChkRemeber = nullptr;
    QLabel *m_pLabDevTips = nullptr;
    QPushButton *m_pBtnDeviceLogin = nullptr;
    widget_ChangePwd *m_changePage = nullptr;
};
