/*
 * Carries parameter requests between JSON text and the fixed-size records of the ONVIF library. A
 * page query clears the session's stored answer, has one of two library calls fill it again and
 * copies the text to the caller. The request's flag picks the call: one fills a record directly,
 * the other delivers it through a callback that looks up its query in a locked map of waiters.
 * Picture requests bypass the stored answer: a query builds its text from a freshly read record,
 * and a set changes such a record and sends it back.
 */
#include "vendors/onvif/onvif_params.h"
#include "vendors/onvif/onvif_records.h"

#include "sdkwrapper/wrapper_utilities.h"
#include "vendors/onvif/onvif_device.h"
#include "vendors/vendor_api.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

namespace onvifparam {

namespace {

// What a callback query waits for: the session and the page. The map (one waiter per session)
// tells the result callback whether the answer is still wanted; the waiter lives on the query's
// stack for the length of the call.
struct OnvifWaiter {
    onvif_device *session;
    int32_t code;
};

std::mutex &onvifWaiterLock()
{
    static std::mutex lock;
    return lock;
}

// Read and changed only under onvifWaiterLock. A second query on the same session replaces the
// first one's entry.
std::map<onvif_device *, OnvifWaiter *> &onvifWaiters()
{
    static std::map<onvif_device *, OnvifWaiter *> map;
    return map;
}

void onOnvifParamResult(const void *record, void *user)
{
    auto *waiter = static_cast<OnvifWaiter *>(user);
    if (!waiter || !waiter->session)
        return;
    {
        std::lock_guard<std::mutex> lock(onvifWaiterLock());
        // Finding the session is not enough: the entry may belong to another query of that
        // session, so the waiter's address must match too. The map's lock is released before
        // setParamAnswer takes the session's own lock.
        auto it = onvifWaiters().find(waiter->session);
        if (it == onvifWaiters().end() || it->second != waiter)
            return;
    }
    // The library hands the page's record; its length field says how much of it counts.
    waiter->session->setParamAnswer(
        answerJson(waiter->code, static_cast<const uint8_t *>(record), record ? pageSize(waiter->code) : 0));
}

// The record comes back within the call, so no waiter is needed. Just the network and general
// pages go this way; any other code is sent as page 0 with a null buffer of size 0.
int onvifQueryExtended(onvif_device &device, KXOnvifHandle handle, int32_t code)
{
    const bool known = code == KXONVIF_PAGE_NETWORK || code == KXONVIF_PAGE_GENERAL;
    std::vector<uint8_t> record(known ? pageSize(code) : 0, 0);
    KXOnvifQueryExRequest request;
    std::memset(&request, 0, sizeof request);
    request.pageCode = known ? code : 0;
    request.answer = known ? record.data() : nullptr;
    // Our own record's size: the library never writes past it, whatever buffer the caller has.
    request.answerSize = int32_t(record.size());
    if (KXOnvifQueryParamEx(handle, &request) != 1)
        return kVendorFail;
    device.setParamAnswer(answerJson(request.pageCode, record.data(), record.size()));
    return kVendorOk;
}

int onvifQueryByCallback(onvif_device &device, KXOnvifHandle handle, const std::string &name)
{
    const int32_t code = pageCode(name);
    const bool known = code == KXONVIF_PAGE_BASE || code == KXONVIF_PAGE_LIVE || code == KXONVIF_PAGE_UPGRADE;
    OnvifWaiter waiter{&device, known ? code : 0};
    KXOnvifQueryRequest request;
    std::memset(&request, 0, sizeof request);
    request.pageCode = waiter.code;
    // The base page reports through a callback field of its own. An unknown page gets neither
    // callback, so the answer stays the empty text that query left.
    if (waiter.code == KXONVIF_PAGE_BASE)
        request.deviceInfoCallback = &onOnvifParamResult;
    else if (known)
        request.paramCallback = &onOnvifParamResult;
    request.userPointer = &waiter;
    {
        std::lock_guard<std::mutex> lock(onvifWaiterLock());
        // Registered before the library call, so that a result delivered during the call finds its
        // waiter.
        onvifWaiters()[&device] = &waiter;
    }
    const int32_t answer = KXOnvifQueryParam(handle, &request);
    {
        std::lock_guard<std::mutex> lock(onvifWaiterLock());
        // Removed before this function returns, because the waiter lives on its stack.
        onvifWaiters().erase(&device);
    }
    return answer == 1 ? kVendorOk : kVendorFail;
}

}  // namespace

int copyAnswer(const std::string &text, char *buffer, int size)
{
    // The sign is tested before the cast, which would turn -1 into a huge size. An empty text
    // succeeds even with a null buffer.
    if (size < 0 || size_t(size) < text.size() || (!buffer && !text.empty()))
        return kVendorBufferTooSmall;
    if (!text.empty())
        std::memcpy(buffer, text.data(), text.size());
    // A five-byte text fits a buffer of 5 without a terminator; with 6 the terminator follows.
    if (buffer && size_t(size) > text.size())
        buffer[text.size()] = '\0';
    return kVendorOk;
}

int query(onvif_device &device, const char *json, char *buffer, int size)
{
    Json::Value request;
    if (!kxwrap::parse_json(json, request) || !request.isObject())
        return kVendorBadJson;
    // Without this, a query whose callback brings nothing would hand out the previous page's
    // answer.
    device.setParamAnswer(std::string());
    const KXOnvifHandle handle = device.handle();
    if (!handle)
        return kVendorFail;
    const std::string name = kxwrap::json_text(request, "type");
    const int answer = kxwrap::json_int(request, "flag") != 0
                           ? onvifQueryExtended(device, handle, pageCode(name))
                           : onvifQueryByCallback(device, handle, name);
    if (answer != kVendorOk)
        return answer;
    return copyAnswer(device.paramAnswer(), buffer, size);
}

int set(onvif_device &device, const char *json)
{
    Json::Value request;
    if (!kxwrap::parse_json(json, request) || !request.isObject())
        return kVendorBadJson;
    const std::string name = kxwrap::json_text(request, "type");
    // These buffers stand outside the branches because the request holds bare pointers into them
    // until KXOnvifSetParam returns.
    std::vector<uint8_t> osd(kKXOnvifOsdSize, 0);
    std::vector<uint8_t> network(kKXOnvifNetworkSize, 0);
    std::vector<uint8_t> general(kKXOnvifGeneralSize, 0);
    KXOnvifSetRequest set;
    std::memset(&set, 0, sizeof set);
    set.pageCode = pageCode(name);
    if (set.pageCode == KXONVIF_PAGE_LIVE) {
        liveRecord(request, osd.data());
        set.osdRecord = osd.data();
    } else if (set.pageCode == KXONVIF_PAGE_NETWORK) {
        if (!networkRecord(request, network.data()))
            return kVendorFail;
        set.networkRecord = network.data();
    } else if (set.pageCode == KXONVIF_PAGE_GENERAL) {
        generalRecord(request, general.data());
        // The general page travels in the same field as the network page; the page code tells them
        // apart. Pages without a branch here send their code alone.
        set.networkRecord = general.data();
    }
    const KXOnvifHandle handle = device.handle();
    if (!handle)
        return kVendorFail;
    return KXOnvifSetParam(handle, &set) == 1 ? kVendorOk : kVendorFail;
}

namespace {

constexpr int kImageMessage = KXONVIF_PAGE_IMAGE;

// The keys of the picture record's values (offsets 8..11) and their bits.
struct ImageKey {
    const char *key;
    uint8_t bit;
    int offset;
    int setKey;  // the live view's key that changes this value alone
};
const ImageKey kImageKeys[] = {{"Brightness", KXONVIF_IMAGE_BRIGHTNESS, 8, 1},
                               {"contrast", KXONVIF_IMAGE_CONTRAST, 9, 2},
                               {"saturation", KXONVIF_IMAGE_SATURATION, 10, 3},
                               {"Sharpness", KXONVIF_IMAGE_SHARPNESS, 11, 7}};

// The message and channel of a request; false when it is not readable.
bool messageOf(const char *json, int *message, int *channel)
{
    Json::Value request;
    if (!kxwrap::parse_json(json, request) || !request.isObject())
        return false;
    *message = kxwrap::json_int(request, "message");
    *channel = kxwrap::json_int(request, "type");
    return true;
}

// The channel's picture record from the camera; false when it has none.
bool readImage(onvif_device &device, int channel, std::vector<uint8_t> *record)
{
    const KXOnvifHandle handle = device.handle();
    // A negative channel is refused before the cast below could make it a large unsigned number.
    if (!handle || channel < 0)
        return false;
    record->assign(kKXOnvifImageSize, 0);
    const uint32_t ch = uint32_t(channel);
    // Bytes 0 to 3 carry the channel in; byte 4 comes back with a bit for each value the camera
    // offers, and 0 there counts as failure.
    std::memcpy(record->data(), &ch, sizeof ch);
    KXOnvifQueryExRequest request;
    std::memset(&request, 0, sizeof request);
    request.pageCode = KXONVIF_PAGE_IMAGE;
    request.answer = record->data();
    request.answerSize = int32_t(record->size());
    return KXOnvifQueryParamEx(handle, &request) == 1 && (*record)[4] != 0;
}

}  // namespace

int queryMessage(onvif_device &device, const char *json, char *buffer, int size)
{
    int message = 0, channel = 0;
    if (!messageOf(json, &message, &channel))
        return kVendorBadJson;
    std::vector<uint8_t> record;
    if (message != kImageMessage || !readImage(device, channel, &record))
        return kVendorFail;
    Json::Value answer(Json::objectValue);
    for (const ImageKey &k : kImageKeys)
        if (record[4] & k.bit)
            answer[k.key] = int(record[size_t(k.offset)]);
    return copyAnswer(kxwrap::write_json(answer), buffer, size);
}

// Works on a local copy of the record, so a refusal midway leaves the camera untouched.
int setMessage(onvif_device &device, const char *json, const char *data)
{
    int message = 0, channel = 0;
    Json::Value values;
    if (!messageOf(json, &message, &channel) || !data || !kxwrap::parse_json(data, values) ||
        !values.isObject())
        return kVendorBadJson;
    std::vector<uint8_t> record;
    if (message != kImageMessage || !readImage(device, channel, &record))
        return kVendorFail;
    const uint8_t offered = record[4];
    const int key = values.isMember("key") ? kxwrap::json_int(values, "key") : 0;
    uint8_t wanted = 0;
    for (const ImageKey &k : kImageKeys) {
        // Key 6 selects all four rows and therefore needs a camera offering all four. Key 0 or no
        // key selects the rows whose names are present; key 2 selects contrast alone.
        const bool named = key == 6 || (key == 0 ? values.isMember(k.key) : key == k.setKey);
        if (!named)
            continue;
        if (!(offered & k.bit))
            return kVendorFail;  // the camera has no such setting: refused, not pretended
        wanted |= k.bit;
        // Clamped before narrowing to a byte: 300 becomes 255, where the bare cast would give 44.
        record[size_t(k.offset)] =
            uint8_t(key == 6 ? 128 : std::max(0, std::min(255, kxwrap::json_int(values, k.key))));
    }
    // Reached with nothing selected when, for example, the key is 5 or no known name was given.
    if (!wanted)
        return kVendorFail;
    // Byte 4 changes meaning here, from the values offered to those being set. With brightness
    // alone selected, only its bit remains, though the other bytes still hold what was read.
    record[4] = wanted;
    KXOnvifSetRequest set;
    std::memset(&set, 0, sizeof set);
    set.pageCode = KXONVIF_PAGE_IMAGE;
    set.networkRecord = record.data();
    // Fetched again, since a logout after readImage leaves it null.
    const KXOnvifHandle handle = device.handle();
    return handle && KXOnvifSetParam(handle, &set) == 1 ? kVendorOk : kVendorFail;
}

}  // namespace onvifparam
