// What the Hikvision, Dahua and ONVIF adapters have in common: their answer codes, the process-wide
// index of found records, and the copy of an answer text into a caller's buffer. The device layer
// reaches each adapter through its flat functions (hikLogin, dhLogin, ...) and opaque handles: a
// connection handle is the address of the vendor's connection object, an instance handle the address
// of a job derived from that vendor's job base (vendor_base_instances.h).
#pragma once

#include "vendors/vendor_records.h"

#include <cstdint>
#include <string>

namespace Json {
class Value;
}

// Answers of the adapters' flat functions.
enum : int {
    kVendorOk = 0,
    kVendorFail = -1,
    kVendorBadJson = -3,
    kVendorNullConnection = -4,
    kVendorNullInstance = -5,
    kVendorBufferTooSmall = -6,
    kVendorPtzRefused = -12,
    kVendorNoOnvifConnection = -13,
};

// The login status an adapter reports when the device asks for the password in clear (Basic
// without encryption): nothing was sent, and the login ends there.
constexpr char kClearPasswordRefusedStatus[] = "clear password refused";

namespace vendors {

// The index of the next found record of a record search, shared by the Hikvision and Dahua
// searches: the first answer of the process is 11, and every call answers a new value.
int32_t nextFoundRecordIndex();

// Copies text and its terminating zero into buffer when the text is not empty and shorter than
// size; otherwise leaves the buffer untouched and answers tooLong.
int copyAnswerText(const std::string &text, char *buffer, int size, int tooLong);

// A 64-bit number of a request object; anything else reads as 0.
int64_t jsonInt64(const Json::Value &object, const char *key);

// The status answer {"status": status}.
std::string statusJson(const char *status);
// Sends a status answer through a caller's callback.
void sendStatus(DevTextCallback callback, void *user, const char *status);

// Copies text into a fixed text field of a zeroed record: at most width - 1 bytes, so that the field
// always ends with a zero byte. Device and caller texts never run past their field.
void copyTextField(char *field, size_t width, const std::string &text);

}  // namespace vendors
