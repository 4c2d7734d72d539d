// What a parameter page may learn of the session it serves. The pages reach the session only
// through these calls, so the page code stays apart from the wrapper's session object.
#pragma once

#include <kxnet.h>

#include <cstdint>
#include <string>
#include <vector>

class connection;

namespace kxparam {

// Login device information record of a session (bytes the device reported at login).
constexpr size_t kDeviceInfoSize = 1232;

// The session's SDK connection handle; null without session.
KXNetHandle sessionHandle(const connection *session);
// Unique in the process for each login of each session; 0 without session or login.
uint64_t sessionStamp(const connection *session);
// True when the text is the password the session last logged in with.
bool sessionPasswordIs(const connection *session, const std::string &password);
// A copy of the session's device information (zeros without session or before the login filled it).
void sessionDeviceInfo(const connection *session, uint8_t (&out)[kDeviceInfoSize]);

// Fields of the device information that pages use.
struct DeviceFacts {
    uint8_t alarmOutNum = 0;
    uint8_t analogChNum = 0;
    uint8_t videoFormat = 0;
    uint8_t uiType = 0;
    uint32_t highType = 0;
    uint32_t pageControl = 0;
    uint32_t userKey = 0;
};
DeviceFacts sessionFacts(const connection *session);

// Reads a file a page sends to the device (a certificate, a key). Only files inside the program's
// own folders, or ones its own file dialogs chose, are read. kFileRefused, kFileTooLong or the
// length read into out (at most maxBytes).
constexpr int64_t kFileRefused = -1;
constexpr int64_t kFileTooLong = -2;
int64_t readPageFile(const std::string &utf8Path, size_t maxBytes, std::vector<uint8_t> &out);

}  // namespace kxparam
