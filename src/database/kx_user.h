#pragma once

#include <QObject>
#include <QString>
#include <QtGlobal>

// One local account, a row of TUser. Password and LastLoginPwd hold the enciphered stored form
// (encryptPassword), never the plain text.
class KXUser : public QObject {
    Q_OBJECT
public:
    explicit KXUser(QObject *parent = nullptr);
    // Copies every stored field; the copy has no parent and an unchecked check state.
    explicit KXUser(const KXUser *other);

    qint64 ID = 0;
    // 0 the super user, 1 an ordinary user.
    qint8 Type = 1;
    qint64 LoginTimes = 0;
    QString Name;
    QString Password;
    // "yyyy-MM-dd hh:mm:ss"
    QString LastLoginTime;
    bool AutoLogin = false;
    bool RememberPwd = false;
    int PwdLength = 0;
    QString LastLoginPwd;
    bool VehicleOP = true;
    bool FaceOP = true;
    bool GroupOP = true;
    bool LogOP = true;
    bool EmapOP = true;
    bool DeviceOP = true;
    bool LocalRecScheOP = true;
    bool AlarmConfig = true;
    bool GetReportOP = true;

    // Selection in the account list (0 unchecked, 2 checked); never stored.
    int checkState = 0;
};
