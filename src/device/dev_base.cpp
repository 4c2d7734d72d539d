#include "device/dev_base.h"

devBase::devBase(int kind, QObject *parent) : QObject(parent), m_kind(kind) {}

devBase::~devBase() = default;

int devBase::resetConnection()
{
    return kDevOk;
}

int devBase::stopLocalRecordWithInfo(SessionId, std::pair<quint64, quint64> &)
{
    return kDevFail;
}

bool devBase::getDeviceInfoText(char *, int)
{
    return false;
}

SessionId devBase::startRemoteTest(const RemoteTestRequest &)
{
    return 0;
}

void devBase::releaseRemoteTest(SessionId) {}

SessionId devBase::startUpgrade(const UpgradeRequest &)
{
    return 0;
}

void devBase::stopUpgrade(SessionId) {}

quint64 devBase::setParamAsync(const QString &, const QString &, int, QObject *)
{
    return 0;
}

quint64 devBase::queryParamAsync(const QString &, int, QObject *)
{
    return 0;
}
