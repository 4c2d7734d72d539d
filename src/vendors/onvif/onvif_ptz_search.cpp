// PTZ commands and LAN search of the ONVIF adapter.

#include "vendors/onvif/onvif_api.h"
#include "vendors/onvif/onvif_connection.h"
#include "vendors/vendor_connection_calls.h"

#include "sdkwrapper/lan_search.h"
#include "sdkwrapper/wrapper_utilities.h"

#include <QThreadPool>

#include <cstring>
#include <mutex>
#include <set>

namespace {

struct OnvifPtzMove {
    const char *operation;
    int32_t command;
};
const OnvifPtzMove kOnvifPtzMoves[] = {
    {"up", KXONVIF_PTZ_UP},
    {"down", KXONVIF_PTZ_DOWN},
    {"left", KXONVIF_PTZ_LEFT},
    {"right", KXONVIF_PTZ_RIGHT},
    {"up left", 5},
    {"up right", 6},
    {"down left", 7},
    {"down right", 8},
    {"zoom in", KXONVIF_PTZ_ZOOM_IN},
    {"zoom out", KXONVIF_PTZ_ZOOM_OUT},
    {"focus near", 13},
    {"focus far", 14},
    {"iris open", 15},
    {"iris close", 16},
    {"auto scan", 21},
    {"scan line", KXONVIF_PTZ_CRUISE},
};

const OnvifPtzMove kOnvifPresetMoves[] = {
    {"call", KXONVIF_PTZ_PRESET_CALL},
    {"set", KXONVIF_PTZ_PRESET_SET},
    {"clear", KXONVIF_PTZ_PRESET_CLEAR},
};

template <size_t N>
const OnvifPtzMove *findOnvifMove(const OnvifPtzMove (&moves)[N], const std::string &operation)
{
    for (const OnvifPtzMove &m : moves) {
        if (operation == m.operation)
            return &m;
    }
    return nullptr;
}

// "stop" ends the movement that "start" began.
int32_t onvifStopFlag(const Json::Value &request)
{
    return kxwrap::json_text(request, "flag") == "stop" ? 1 : 0;
}

int onvifPtzAnswer(KXOnvifHandle handle, int32_t command, const KXOnvifPtzParam &param)
{
    return KXOnvifPTZControl(handle, command, &param) != 0 ? kVendorOk : kVendorFail;
}

// One LAN search: where its results go. A context lives from its start until the search's end
// call, or until the library's stop of that search has returned.
struct OnvifSearchContext {
    DevSearchCallback callback;
    void *receiver;
};

struct OnvifSearchState {
    std::mutex lock;
    std::set<OnvifSearchContext *> contexts;
    KXOnvifHandle handle = nullptr;
    OnvifSearchContext *current = nullptr;
    bool started = false;  // set by the first start, never cleared
};

OnvifSearchState &onvifSearchState()
{
    static OnvifSearchState state;
    return state;
}

int32_t onOnvifSearchResult(const KXNetFoundDevice *device, void *context)
{
    auto *search = static_cast<OnvifSearchContext *>(context);
    OnvifSearchState &s = onvifSearchState();
    DevSearchCallback callback = nullptr;
    void *receiver = nullptr;
    {
        std::lock_guard<std::mutex> lock(s.lock);
        if (!s.started || !s.contexts.count(search))
            return 1;
        callback = search->callback;
        receiver = search->receiver;
        if (!device) {
            s.contexts.erase(search);
            // The handle stays for the stop that releases it; the context is no longer its own.
            if (s.current == search)
                s.current = nullptr;
        }
    }
    // The device layer is called without our lock: its own search lock may be held by a stop.
    if (device) {
        Json::Value found = lanFoundDeviceJson(*device);
        found.removeMember("analogy channel number");
        // The library's record goes on with the device service's whole address and the endpoint
        // reference, which tell devices behind one address and port apart.
        const auto *onvif = reinterpret_cast<const KXOnvifFoundDevice *>(device);
        const std::string service(onvif->serviceAddress,
                                  strnlen(onvif->serviceAddress, sizeof onvif->serviceAddress));
        const std::string endpoint(onvif->endpointReference,
                                   strnlen(onvif->endpointReference, sizeof onvif->endpointReference));
        if (!service.empty())
            found["service address"] = service;
        if (!endpoint.empty())
            found["endpoint reference"] = endpoint;
        callback(kxwrap::write_json(found).c_str(), receiver, 0, 0);
        return 1;
    }
    callback(nullptr, receiver, 0, 0);
    delete search;
    return 1;
}

}  // namespace

namespace {

// A PTZ request of the device's pane: a move, a preset or a cruise of a channel.
int onvifPtzRequest(onvif_connection &c, const Json::Value &request)
{
    const KXOnvifHandle handle = c.device().handle();
    const std::string type = kxwrap::json_text(request, "ptz type");
    const std::string operation = kxwrap::json_text(request, "operation");
    const int32_t channel = kxwrap::json_int(request, "channel");
    KXOnvifPtzParam param{channel, 0, 0, 0, 0};
    if (type == "normal") {
        const OnvifPtzMove *move = findOnvifMove(kOnvifPtzMoves, operation);
        if (channel < 0 || !move || !handle)
            return kVendorFail;
        // The speed is the step the user chose, passed as it is.
        param.value1 = onvifStopFlag(request);
        param.value2 = kxwrap::json_int(request, "speed");
        return onvifPtzAnswer(handle, move->command, param);
    }
    if (type == "preset") {
        const OnvifPtzMove *move = findOnvifMove(kOnvifPresetMoves, operation);
        if (channel < 0 || !move || !handle)
            return kVendorPtzRefused;
        param.value1 = kxwrap::json_int(request, "index") + 1;
        return onvifPtzAnswer(handle, move->command, param);
    }
    if (type == "cruise") {
        if (channel < 0 || !handle)
            return kVendorPtzRefused;
        param.value1 = onvifStopFlag(request);
        param.value2 = 1;
        param.value3 = kxwrap::json_int(request, "time");
        param.value4 = kxwrap::json_int(request, "speed");
        return onvifPtzAnswer(handle, KXONVIF_PTZ_CRUISE, param);
    }
    return kVendorPtzRefused;
}

}  // namespace

int onvifPtzControl(OnvifHandle connection, const char *json)
{
    return vendors::withRequest<onvif_connection>(connection, json, &onvifPtzRequest);
}

int onvifSearchDevStart(const char *, DevSearchCallback callback, void *receiver)
{
    if (!callback || !receiver)
        return kVendorFail;
    // A search still running ends first: its handle would otherwise be lost and never stopped.
    onvifSearchDevStop();
    OnvifSearchState &s = onvifSearchState();
    auto *search = new OnvifSearchContext{callback, receiver};
    {
        std::lock_guard<std::mutex> lock(s.lock);
        s.contexts.insert(search);
        s.started = true;
    }
    const KXOnvifSearchParam param{&onOnvifSearchResult, search, 0};
    KXOnvifHandle handle = KXOnvifSearchDevStart(&param);
    std::lock_guard<std::mutex> lock(s.lock);
    if (!handle) {
        s.contexts.erase(search);
        delete search;
        return kVendorOk;
    }
    s.handle = handle;
    s.current = search;
    return kVendorOk;
}

int onvifSearchDevStop()
{
    OnvifSearchState &s = onvifSearchState();
    KXOnvifHandle handle = nullptr;
    OnvifSearchContext *search = nullptr;
    {
        std::lock_guard<std::mutex> lock(s.lock);
        if (!s.started || !s.handle)
            return kVendorOk;
        std::swap(handle, s.handle);
        std::swap(search, s.current);
    }
    // The library's stop waits for a result in progress, and that result may wait for the device
    // layer's search lock, which the caller of this stop can hold: the stop runs on a pool thread.
    QThreadPool::globalInstance()->start([handle, search]() mutable {
        KXOnvifSearchDevStop(&handle);
        OnvifSearchState &state = onvifSearchState();
        std::lock_guard<std::mutex> lock(state.lock);
        if (search && state.contexts.erase(search))
            delete search;
    });
    return kVendorOk;
}
