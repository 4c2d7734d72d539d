#include "params/param_session.h"

#include "sdkwrapper/connection.h"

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

}  // namespace kxparam
