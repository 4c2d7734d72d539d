#include "params/param_session.h"

#include "params/c_get_set_param.h"
#include "sdkwrapper/connection.h"

#include <QFile>

#include <cstring>

namespace kxparam {

KXNetHandle sessionHandle(const connection *session)
{
    return session ? session->sdkHandle() : nullptr;
}

uint64_t sessionStamp(const connection *session)
{
    return session ? session->loginStamp() : 0;
}

bool sessionPasswordIs(const connection *session, const std::string &password)
{
    return session && session->loginPasswordIs(password);
}

void sessionDeviceInfo(const connection *session, uint8_t (&out)[kDeviceInfoSize])
{
    static_assert(kDeviceInfoSize == size_t(connection::kDeviceInfoSize), "device information size");
    if (session)
        std::memcpy(out, session->deviceInfo(), kDeviceInfoSize);
    else
        std::memset(out, 0, kDeviceInfoSize);
}

int64_t readPageFile(const std::string &utf8Path, size_t maxBytes, std::vector<uint8_t> &out)
{
    const QString path = QString::fromUtf8(utf8Path.data(), int(utf8Path.size()));
    if (!CGetSetParam::pathAllowed(path))
        return kFileRefused;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return kFileRefused;
    if (file.size() < 0 || uint64_t(file.size()) > maxBytes)
        return kFileTooLong;
    const QByteArray bytes = file.read(qint64(maxBytes) + 1);
    if (size_t(bytes.size()) > maxBytes)
        return kFileTooLong;
    out.assign(bytes.begin(), bytes.end());
    return int64_t(out.size());
}

}  // namespace kxparam
