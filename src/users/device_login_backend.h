#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QString>

class connection;

// The one device of a device-login session as the login dialog drives it: log in and out, the
// login answer, and the device's user accounts (read and written for a forced password change).
// The device layer's device item can stand behind it; WrapperDeviceLogin drives the SDK wrapper.
class DeviceLoginBackend : public QObject {
    Q_OBJECT
public:
    struct Params {
        QString address;
        int port = 0;
        QString user;
        QString password;
        // 0 an address; otherwise the kind of peer-to-peer identifier.
        int p2pType = 0;
        // Logs in with this identifier instead of the address when not empty.
        QString p2pId;
    };

    using QObject::QObject;

    virtual void login(const Params &params) = 0;
    virtual void logout() = 0;
    // From the start of a login until its logout.
    virtual bool hasDevice() const = 0;
    virtual QJsonObject loginInfo() const = 0;
    virtual Params params() const = 0;
    virtual void setPassword(const QString &password) = 0;
    // The device's user accounts; the answer comes as usersRead or usersFailed.
    virtual void readUsers() = 0;
    virtual void writeUsers(const QJsonArray &users) = 0;
    // Lock-out figures of a device that refuses logins: failed attempts and seconds left.
    virtual QString loginLimitCount() const { return QString(); }
    virtual QString lockSecondsLeft() const { return QString(); }
    virtual void setLockSecondsLeft(const QString &) {}
    virtual void stopDevLockTimedown() {}

    // The login states of a device: 0 connecting, 1 success, 2 close, 3 unknown error, 4 user
    // logged in, 5 wrong user or password, 6 no right, 7 ip filter, 8 max user, 9 disabled,
    // 10 must change password, 11 close browser, 12 forbidden ip, 13 p2p mode, 14 relay mode.
    static int statusCode(const QString &statusText);

signals:
    void sendConnectStatus(int status, bool secondLogin, int loginType);
    // An administrator logged in with a password that must be replaced first.
    void devLoginCancel();
    void usersRead(const QJsonArray &users);
    void usersWritten(int result);

protected:
    // Whether a device administrator's password is one that must be replaced (edition rules).
    static bool isDefaultPassword(const QString &password);
};

// The device-login session over the SDK wrapper; statuses arrive on the library's threads and are
// handed to the GUI thread by the backend's id, so no callback reaches a destroyed backend.
class WrapperDeviceLogin : public DeviceLoginBackend {
    Q_OBJECT
public:
    explicit WrapperDeviceLogin(QObject *parent = nullptr);
    ~WrapperDeviceLogin() override;

    void login(const Params &params) override;
    void logout() override;
    bool hasDevice() const override { return m_session != nullptr; }
    QJsonObject loginInfo() const override { return m_loginInfo; }
    Params params() const override { return m_params; }
    void setPassword(const QString &password) override { m_params.password = password; }
    void readUsers() override;
    void writeUsers(const QJsonArray &users) override;

    // The wrapper's "p2p type" text of a type index.
    static QString p2pTypeText(int index);

private:
    static void statusCallback(const char *text, void *context);
    void onStatus(const QString &status);

    quintptr m_id;
    connection *m_session = nullptr;
    Params m_params;
    QJsonObject m_loginInfo;
    bool m_wasOnline = false;
};
