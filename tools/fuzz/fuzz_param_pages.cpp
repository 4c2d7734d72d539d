// libFuzzer target: every parameter page of src/params/pages against a device that answers with
// fuzzed records, device facts and query results, driven by a short script of gets and sets with
// fuzzed JSON texts. The SDK calls below stand in for the network library and read or write
// exactly the bytes the real one would, so the sanitizers see every overrun of a page buffer.
//
// Input layout: byte 0 page selector, byte 1 number of list records the device returns, bytes 2..5
// device facts (alarm outputs, analog channels, interface generation, device kind), bytes 6..7
// length L of the record bytes, L record bytes, then up to four steps separated by a zero byte:
// step byte 0 operation, byte 1 channel, byte 2 SDK result, the rest a JSON text.
#include "params/c_param_base.h"
#include "params/param_registry.h"
#include "params/param_session.h"

#include <kxnet.h>
#include <kxplay.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

void kx_fuzz_register_pages(kxparam::PageRegistrar &registrar);

namespace {

struct FakeDevice {
    std::vector<uint8_t> bytes;  // record bytes, repeated as needed
    uint32_t listCount = 0;
    int32_t result = KXNET_PARAM_OK;
    uint8_t info[kxparam::kDeviceInfoSize] = {};
    uint64_t stamp = 1;
};
FakeDevice g_device;

void fill(uint8_t *out, size_t size, size_t seed)
{
    const std::vector<uint8_t> &b = g_device.bytes;
    for (size_t i = 0; i < size; ++i)
        out[i] = b.empty() ? 0 : b[(seed + i) % b.size()];
}

// What the library reads of a record handed to a set: as many bytes as its size field says.
uint32_t touchRecord(const void *record)
{
    uint32_t size = 0;
    std::memcpy(&size, record, 4);
    size = std::min<uint32_t>(std::max<uint32_t>(size, 4), 1u << 20);
    std::vector<uint8_t> copy(static_cast<const uint8_t *>(record),
                              static_cast<const uint8_t *>(record) + size);
    return copy.empty() ? 0 : size;
}

std::map<int32_t, std::unique_ptr<CParamBase>> &pages()
{
    static std::map<int32_t, std::unique_ptr<CParamBase>> all = [] {
        kxparam::PageRegistrar registrar;
        kx_fuzz_register_pages(registrar);
        return std::move(registrar.pages);
    }();
    return all;
}

}  // namespace

// ---- what the pages learn of the session ----------------------------------------------------------

namespace kxparam {

KXNetHandle sessionHandle(const connection *session)
{
    return session ? reinterpret_cast<KXNetHandle>(0x1000) : nullptr;
}

uint64_t sessionStamp(const connection *session)
{
    return session ? g_device.stamp : 0;
}

bool sessionPasswordIs(const connection *session, const std::string &password)
{
    return session && password == "fuzz-password";
}

void sessionDeviceInfo(const connection *, uint8_t (&out)[kDeviceInfoSize])
{
    std::memcpy(out, g_device.info, kDeviceInfoSize);
}

// No file is ever allowed here: the pages must refuse without reading one.
int64_t readPageFile(const std::string &, size_t, std::vector<uint8_t> &)
{
    return kFileRefused;
}

void PageRegistrar::add(int32_t code, std::unique_ptr<CParamBase> page)
{
    if (page && !pages.count(code))
        pages.emplace(code, std::move(page));
}

}  // namespace kxparam

// ---- the network library's parameter calls ------------------------------------------------------

static int32_t fuzzQuery(const KXNetParamRequest *r, bool buffers)
{
    if (!r)
        return KXNET_PARAM_FAIL;
    if (g_device.result == KXNET_PARAM_FAIL)
        return KXNET_PARAM_FAIL;
    if (buffers) {
        // The size field stays as the caller wrote it.
        if (r->at16.pointer && r->at24.words.low > 4)
            fill(static_cast<uint8_t *>(const_cast<void *>(r->at16.pointer)) + 4, r->at24.words.low - 4, 0);
        if (r->at32.pointer && r->at40.words.low > 0) {
            auto *out = static_cast<uint8_t *>(const_cast<void *>(r->at32.pointer));
            for (uint32_t i = 0; i < r->at40.words.high && i < g_device.listCount; ++i)
                fill(out + size_t(i) * r->at40.words.low, r->at40.words.low, i * 7);
        }
        return g_device.result;
    }
    void *context = const_cast<void *>(r->at48.pointer);
    if (r->at24.callback && r->at16.value > 0 && r->at16.value <= (1u << 20)) {
        std::vector<uint8_t> lead(r->at16.value);
        fill(lead.data(), lead.size(), 3);
        r->at24.callback(lead.data(), context);
    }
    if (r->at40.callback && r->at32.value > 0 && r->at32.value <= (1u << 20)) {
        for (uint32_t i = 0; i < g_device.listCount; ++i) {
            std::vector<uint8_t> rec(r->at32.value);
            fill(rec.data(), rec.size(), i * 5);
            r->at40.callback(rec.data(), context);
        }
    }
    return g_device.result;
}

extern "C" {

int32_t KXNetQueryParam(KXNetHandle, const KXNetParamRequest *request)
{
    return fuzzQuery(request, false);
}

int32_t KXNetQueryDefaultParam(KXNetHandle, const KXNetParamRequest *request, int32_t)
{
    return fuzzQuery(request, false);
}

int32_t KXNetQueryParamEx(KXNetHandle, const KXNetParamRequest *request)
{
    return fuzzQuery(request, true);
}

int32_t KXNetQueryDefaultParamEx(KXNetHandle, const KXNetParamRequest *request, int32_t)
{
    return fuzzQuery(request, true);
}

int32_t KXNetSetParam(KXNetHandle, const KXNetParamRequest *request)
{
    if (!request)
        return KXNET_PARAM_FAIL;
    if (request->at8.pointer)
        touchRecord(request->at8.pointer);
    if (request->at16.pointer) {
        const auto *p = static_cast<const uint8_t *>(request->at16.pointer);
        const uint32_t size = touchRecord(p);
        for (uint32_t i = 1; i < request->at24.words.low && i < 4096; ++i)
            touchRecord(p + size_t(i) * size);
    }
    return g_device.result;
}

// The player library's playback volume of this computer, which the colour page reads and sets.
static int g_playVolume = 50;

int KXPlayGetPlayVolume(void)
{
    return g_playVolume;
}

int KXPlaySetPlayVolume(int volume)
{
    if (volume < 0 || volume > 100)
        return KXPLAY_ERR_FAIL;
    g_playVolume = volume;
    return KXPLAY_OK;
}

int32_t KXNetQueryTemporaryParam(KXNetHandle, const KXNetTemporaryParamRequest *request)
{
    if (!request || g_device.result == KXNET_PARAM_FAIL)
        return 0;
    for (uint32_t i = 0; request->callback && i < g_device.listCount; ++i) {
        std::vector<uint8_t> rec(std::max(request->recordSize, 0));
        fill(rec.data(), rec.size(), i * 11);
        request->callback(rec.data(), request->context);
    }
    return g_device.result;
}

int32_t KXNetQueryLog(KXNetHandle, const KXNetLogQuery *query)
{
    if (!query || !query->callback || g_device.result == KXNET_PARAM_FAIL)
        return 0;
    // The answer block: a count and a record size of the device's choosing, then exactly that
    // many records (the library hands over what the device sent, no more).
    const uint32_t count = g_device.bytes.size() > 0 ? g_device.bytes[0] % 50 : 0;
    const uint32_t size = g_device.bytes.size() > 1 ? g_device.bytes[1] % 200 : 0;
    std::vector<uint8_t> answer(8 + size_t(count) * size);
    std::memcpy(answer.data(), &count, 4);
    std::memcpy(answer.data() + 4, &size, 4);
    fill(answer.data() + 8, answer.size() - 8, 2);
    query->callback(answer.data(), 1, query->context);
    return 1;
}

}  // extern "C"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 8 || pages().empty())
        return 0;
    auto it = pages().begin();
    std::advance(it, data[0] % pages().size());
    CParamBase *page = it->second.get();
    g_device.listCount = data[1] % 40;
    std::memset(g_device.info, 0, sizeof g_device.info);
    g_device.info[kxnet_devinfo::kAlarmOutNum] = data[2];
    g_device.info[kxnet_devinfo::kAnalogChNum] = data[3];
    g_device.info[kxnet_devinfo::kUiType] = data[4];
    g_device.info[kxnet_devinfo::kDeviceType + 5] = data[5];
    const size_t length = std::min<size_t>(size_t(data[6] | (data[7] << 8)), size - 8);
    g_device.bytes.assign(data + 8, data + 8 + length);
    ++g_device.stamp;  // every input is a fresh login

    static int session;
    page->owner = reinterpret_cast<connection *>(&session);
    size_t pos = 8 + length;
    for (int step = 0; step < 4 && pos + 3 <= size; ++step) {
        const uint8_t op = data[pos];
        const int channel = data[pos + 1];
        g_device.result = int32_t(data[pos + 2] % 3);
        const uint8_t *text = data + pos + 3;
        const uint8_t *end = static_cast<const uint8_t *>(std::memchr(text, 0, size - pos - 3));
        const std::string json(reinterpret_cast<const char *>(text),
                               end ? size_t(end - text) : size - pos - 3);
        pos = end ? size_t(end - data) + 1 : size;
        switch (op % 10) {
            case 0:
                page->queryAll(false);
                break;
            case 1:
                page->queryAll(true);
                break;
            case 2:
                page->queryWithRequest(json);
                break;
            case 3:
                page->queryChannel(channel);
                break;
            case 4:
                page->queryExtra();
                break;
            case 5:
                page->queryState();
                break;
            case 6:
                page->setAll(json);
                break;
            case 7:
                page->setChannel(channel, json);
                break;
            case 8:
                page->setExtra(json);
                break;
            default:
                page->setExtra2(json);
                break;
        }
    }
    return 0;
}
