/*
 * Builds account records, either with the default field values or as a duplicate of another
 * record.
 */
#include "database/kx_user.h"

KXUser::KXUser(QObject *parent) : QObject(parent) {}

KXUser::KXUser(const KXUser *other) : QObject(nullptr)
{
    // A null source leaves the defaults in place. QObject cannot be copied, so the fields are
    // assigned one by one, and a new stored field needs its line here.
    if (!other)
        return;
    ID = other->ID;
    Type = other->Type;
    LoginTimes = other->LoginTimes;
    Name = other->Name;
    Password = other->Password;
    LastLoginTime = other->LastLoginTime;
    AutoLogin = other->AutoLogin;
    RememberPwd = other->RememberPwd;
    PwdLength = other->PwdLength;
    LastLoginPwd = other->LastLoginPwd;
    VehicleOP = other->VehicleOP;
    FaceOP = other->FaceOP;
    GroupOP = other->GroupOP;
    LogOP = other->LogOP;
    EmapOP = other->EmapOP;
    DeviceOP = other->DeviceOP;
    LocalRecScheOP = other->LocalRecScheOP;
    AlarmConfig = other->AlarmConfig;
    GetReportOP = other->GetReportOP;
}
