#include "lan_search.h"

#include "sdkwrapper/device_info.h"
#include "sdkwrapper/sdk_wrapper.h"
#include "sdkwrapper/wrapper_log.h"
#include "sdkwrapper/wrapper_utilities.h"

#include <cstring>
#include <string>

namespace {

// Lives from the start of one search to the library's end call.
struct LanSearchContext {
    wrapper_search_callback callback;
    void *context;
};

int32_t lanSearchResult(const KXNetFoundDevice *device, void *context, int32_t extra1, int32_t extra2)
{
    auto *search = static_cast<LanSearchContext *>(context);
    if (!search || !search->callback)
        return 1;
    if (device) {
        const std::string text = kxwrap::write_json(lanFoundDeviceJson(*device));
        search->callback(text.c_str(), search->context, 0, 0);
        return 1;
    }
    search->callback(nullptr, search->context, extra1, extra2);
    delete search;
    return 1;
}

bool lanIsAlnum(unsigned char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

uint64_t lanJsonUInt64(const Json::Value &obj, const char *key)
{
    if (!obj.isObject() || !obj.isMember(key))
        return 0;
    const Json::Value &v = obj[key];
    if (v.isUInt64())
        return v.asUInt64();
    if (v.isInt64())
        return static_cast<uint64_t>(v.asInt64());
    return 0;
}

}  // namespace

int lanSearchOemCode(const std::string &text)
{
    static const struct {
        const char *text;
        int code;
    } kCodes[] = {{"default", 0}, {"qxw", 1},     {"jyq", 2},   {"plomvarn", 3},
                  {"nuvesk", 4},  {"galvoru", 6}, {"vusko", 7}, {"jzv", 8}};
    for (const auto &c : kCodes) {
        if (text == c.text)
            return c.code;
    }
    return 0;
}

Json::Value lanFoundDeviceJson(const KXNetFoundDevice &device)
{
    const kxwrap::byte_view v(reinterpret_cast<const unsigned char *>(&device), sizeof device);
    Json::Value j(Json::objectValue);
    j["ip"] = v.text(0, 52);
    j["netmask"] = v.text(52, 16);
    j["gateway"] = v.text(68, 16);
    j["dns1"] = v.text(84, 16);
    j["dns2"] = v.text(100, 16);
    j["media port"] = Json::UInt(v.u32(116));
    j["web port"] = Json::UInt(v.u32(120));
    switch (v.i32(124)) {
        case 0:
            j["network mode"] = "dhcp";
            break;
        case 1:
            j["network mode"] = "pppoe";
            break;
        case 2:
            j["network mode"] = "static";
            break;
        default:
            j["network mode"] = "unknown";
            break;
    }
    j["device type"] = v.text(128, 28);
    j["device type ull"] = Json::UInt64(v.u64(156));
    j["device version"] = v.text(164, 40);
    j["device name"] = v.text(204, 36);
    j["mac addr"] = v.text(240, 36);
    j["channel number"] = Json::UInt(v.u32(276));
    j["p2p id"] = lanIsAlnum(v.u8(282)) ? v.text(282, 72) : std::string();
    j["analogy channel number"] = Json::Int(v.i8(354));
    return j;
}

int searh_device(const char *json, wrapper_search_callback callback, void *context)
{
    Json::Value request;
    if (!kxwrap::parse_json(json, request) || !request.isObject()) {
        wrapper_log("[:] call <searh_device> error:kx_parse_json_error\n");
        return -3;
    }
    const int oem = lanSearchOemCode(kxwrap::json_text(request, "oem type"));
    const std::string startIp = kxwrap::json_text(request, "start ip");
    const std::string stopIp = kxwrap::json_text(request, "stop ip");
    auto *search = new LanSearchContext{callback, context};

    if (!startIp.empty() && !stopIp.empty()) {
        KXNetSearchRangeParam param;
        std::memset(&param, 0, sizeof param);
        param.callback = &lanSearchResult;
        param.context = search;
        param.oemType = static_cast<uint8_t>(oem);
        kxwrap::copy_text_field(param.startIp, sizeof param.startIp, startIp);
        kxwrap::copy_text_field(param.stopIp, sizeof param.stopIp, stopIp);
        KXNetSearchDevPoint2Point(&param);
        wrapper_log("[:] call <searh_device udp_point_to_point> result:success\n");
    } else {
        KXNetSearchParam param;
        std::memset(&param, 0, sizeof param);
        param.callback = &lanSearchResult;
        param.context = search;
        param.oemType = static_cast<uint8_t>(oem);
        KXNetSearchDev(&param);
        wrapper_log("[:] call <searh_device normal> result:success\n");
    }
    return 0;
}

int modify_device(const char *json)
{
    Json::Value request;
    if (!kxwrap::parse_json(json, request) || !request.isObject()) {
        wrapper_log("[:] call <modify_device> error:kx_parse_json_error\n");
        return -3;
    }
    KXNetNewDevInfo info;
    std::memset(&info, 0, sizeof info);
    kxwrap::copy_text_field(info.user, sizeof info.user, kxwrap::json_text(request, "user"));
    kxwrap::copy_text_field(info.password, sizeof info.password, kxwrap::json_text(request, "password"));

    // An address that is given but malformed is refused: sending 0.0.0.0 in its place could
    // leave the device unreachable. An absent or empty address stays 0 (not set).
    const struct {
        const char *key;
        uint8_t *field;
    } addresses[] = {
        {"original ip", info.originalIp}, {"change ip", info.changeIp}, {"netmask", info.netmask},
        {"gateway", info.gateway},        {"dns1", info.dns1},          {"dns2", info.dns2}};
    for (const auto &a : addresses) {
        const std::string text = kxwrap::json_text(request, a.key);
        if (text.empty())
            continue;
        if (!kxwrap::parse_ipv4(text, a.field)) {
            wrapper_log("[:] call <modify_device> result:fail\n");
            return -1;
        }
    }
    kxwrap::copy_text_field(info.macAddr, sizeof info.macAddr, kxwrap::json_text(request, "mac addr"));
    info.deviceTypeUll = lanJsonUInt64(request, "device type ull");
    info.mediaPort = kxwrap::json_uint(request, "media port");
    info.webPort = kxwrap::json_uint(request, "web port");
    const std::string mode = kxwrap::json_text(request, "network mode");
    info.networkMode = mode == "pppoe" ? 1 : (mode == "static" ? 2 : 0);
    info.one = 1;
    info.zero = 0;
    info.pointToPoint = kxwrap::json_bool(request, "point to point") ? 1 : 0;

    const int answer = KXNetSetNewDevInfoEx(&info);
    std::memset(info.password, 0, sizeof info.password);
    wrapper_log("[:] call <modify_device> result:%s\n", answer ? "success" : "fail");
    return answer ? 0 : -1;
}
