// The dialog body with which the operator adds one device by hand or changes the connection settings
// of a listed one. It checks the input and refuses duplicates among the listed devices, and changes
// the device item only once every check passed; it stores and logs nothing itself.
#pragma once

#include "app/app_context.h"
#include "app/text_ids.h"
#include "widgets/widget_dialog_base.h"

#include <QPointer>
#include <QTimer>

class DeviceIteminfo;
class KXXPComboBox;
class QAction;
class QLabel;
class QLineEdit;
class QPushButton;

class Widget_Device_Add : public Widget_DialogBase {
    Q_OBJECT
public:
    // A null item opens the dialog in add mode with a new item, which the caller takes over on
    // result 1 (and which is deleted with the dialog otherwise).
    Widget_Device_Add(const AppContext &context, DeviceIteminfo *item, QWidget *parent = nullptr);
    ~Widget_Device_Add() override;

    void focusDeviceName();
    bool nameChanged() const { return m_nameChanged; }
    // The item handed out with result 1 (the caller's from then on in add mode).
    DeviceIteminfo *deviceItem() const { return m_item; }
    // The last refusal shown at a field (text), for whoever asks what the user saw.
    QString lastRefusal() const { return m_lastRefusal; }

    QAction *eyeAction() const { return m_eye; }
    QTimer *lockTimer() { return &m_lockTimer; }

public slots:
    void addDevice();
    void Canceladd();
    void ShowpassWord();
    void ModifyLoginType(int index);
    void ModifyAgreementType(int index);
    void OnDevicePwdEdit(const QString &text);

private:
    QLineEdit *m_pDeviceName;
    KXXPComboBox *m_pLoginType;
    QLineEdit *m_pIpAddress;
    KXXPComboBox *m_pAgreementType;
    QLineEdit *m_pPort;
    QLineEdit *m_pUserName;
    QLineEdit *m_plinepassword;
    QLabel *m_pDevLoginStatus;
    QPushButton *m_pAddDevice;
    QPushButton *m_pCancel;
    QLabel *labIp;
    QLabel *labPort;
    QLabel *labLoginStatus;
    void buildForm();
    void initControls();
    void fillFromDevice();
    void Creatconnect();
    bool checkInput();
    // Focus on the field and the text as its tool tip; always false.
    bool refuse(QWidget *field, Text::Id textId);
    bool eventFilter(QObject *watched, QEvent *event) override;
    void lockTick();
    void showLoginStatus();

    AppContext m_context;
    DeviceIteminfo *m_item = nullptr;
    bool m_modify = false;
    bool m_ownsItem = false;
    bool m_passwordCleared = true;
    bool m_nameChanged = false;
    QTimer m_lockTimer;
    QAction *m_eye = nullptr;
    QString m_lastRefusal;
};

// The status text of a login state code (the added-devices table and the modify dialog).
QString deviceLoginStatusText(int status, const QString &limitCount, const QString &secondsLeft);
