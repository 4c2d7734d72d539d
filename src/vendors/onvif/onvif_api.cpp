#include "vendors/onvif/onvif_api.h"

#include "sdkwrapper/wrapper_utilities.h"
#include "vendors/onvif/onvif_params.h"
#include "vendors/onvif/onvif_preview.h"
#include "vendors/vendor_connection_calls.h"

#include <cstring>
#include <memory>

namespace {

onvif_connection *onvifConnectionOf(OnvifHandle handle)
{
    return static_cast<onvif_connection *>(handle);
}

// A slot of an instance through its flat function: -5 for a null instance.
template <class Slot>
int onOnvifInstance(OnvifInstance handle, Slot slot)
{
    auto *instance = static_cast<onvif_base_instance *>(handle);
    return instance ? slot(*instance) : kVendorNullInstance;
}

// Starts the library once, before the first connection uses it.
void onvifLibraryStart()
{
    static const bool started = KXOnvifInit() != 0;
    (void)started;
}

}  // namespace

OnvifHandle onvifCreateConnection()
{
    onvifLibraryStart();
    return new onvif_connection;
}

int onvifDestroyConnection(OnvifHandle connection)
{
    onvif_connection *c = onvifConnectionOf(connection);
    if (c) {
        onvifLogout(c);
        delete c;
    }
    return kVendorOk;
}

// The instances go first (connection lock), then the session (ONVIF lock): never both at once.
int onvifLogin(const VendorLoginParams *params)
{
    return vendors::loginConnection<onvif_connection>(
        params, [](onvif_connection &c, const VendorLoginParams &p) { return c.device().login(p); });
}

int onvifLogout(OnvifHandle connection)
{
    return vendors::logoutConnection<onvif_connection>(connection, [](onvif_connection &c) {
        c.device().logout();
        return kVendorOk;
    });
}

int onvifGetDeviceInfoFlag1(OnvifHandle connection)
{
    return onvifConnectionOf(connection) ? 1 : kVendorFail;
}

int onvifGetDeviceType(OnvifHandle connection)
{
    onvif_connection *c = onvifConnectionOf(connection);
    return c ? c->device().deviceType() : kVendorFail;
}

int onvifGetDeviceInfo(OnvifHandle connection, char *buffer, int size)
{
    onvif_connection *c = onvifConnectionOf(connection);
    if (!c)
        return kVendorNullConnection;
    return vendors::copyAnswerText(c->device().deviceInfoJson(), buffer, size, kVendorBufferTooSmall);
}

int onvifGetServices(OnvifHandle connection, char *buffer, int size)
{
    onvif_connection *c = onvifConnectionOf(connection);
    if (!c)
        return kVendorNullConnection;
    uint8_t caps[2] = {};
    const KXOnvifHandle handle = c->device().handle();
    if (!handle || !KXOnvifGetServices(handle, caps))
        return kVendorFail;
    Json::Value services;
    services["FirmwareUpgrade"] = caps[0] != 0;
    services["SupportOSD"] = caps[1] != 0;
    return onvifparam::copyAnswer(kxwrap::write_json(services), buffer, size);
}

int onvifCaptureFromDevice(OnvifHandle connection, const char *json)
{
    return vendors::withRequest<onvif_connection>(
        connection, json, [](onvif_connection &c, const Json::Value &request) {
            const KXOnvifHandle handle = c.device().handle();
            if (!handle)
                return int(kVendorNoOnvifConnection);
            KXOnvifCaptureParam capture;
            std::memset(&capture, 0, sizeof capture);
            capture.channel = kxwrap::json_int(request, "channel");
            vendors::copyTextField(capture.fileName, sizeof capture.fileName,
                                   kxwrap::json_text(request, "picture name"));
            capture.value8 = 8;
            const uint32_t id = KXOnvifAsyncCapture(handle, &capture);
            c.captureId() = id;
            return id != 0 ? int(kVendorOk) : int(kVendorFail);
        });
}

int onvifQueryParam(OnvifHandle connection, const char *json, char *buffer, int size)
{
    onvif_connection *c = onvifConnectionOf(connection);
    return c ? onvifparam::query(c->device(), json, buffer, size) : kVendorNullConnection;
}

int onvifSetParam(OnvifHandle connection, const char *json)
{
    onvif_connection *c = onvifConnectionOf(connection);
    return c ? onvifparam::set(c->device(), json) : kVendorNullConnection;
}

int onvifParamRequest(OnvifHandle connection, const char *json, char *buffer, int size)
{
    onvif_connection *c = onvifConnectionOf(connection);
    return c ? onvifparam::queryMessage(c->device(), json, buffer, size) : kVendorNullConnection;
}

int onvifParamSet(OnvifHandle connection, const char *json, const char *data)
{
    onvif_connection *c = onvifConnectionOf(connection);
    return c ? onvifparam::setMessage(c->device(), json, data) : kVendorNullConnection;
}

OnvifInstance onvifStartPreview(const VendorStreamParams *params)
{
    return vendors::startStream<onvif_connection>(
        params, [](onvif_connection *c) { return std::make_unique<onvif_preview>(c, c->device().handle()); });
}

int onvifDestroyInstance(OnvifInstance instance)
{
    return vendors::destroyInstance(static_cast<onvif_base_instance *>(instance));
}

int onvifOpenSound(OnvifInstance i)
{
    return onOnvifInstance(i, [](onvif_base_instance &x) { return x.openSound(); });
}

int onvifCloseSound(OnvifInstance i)
{
    return onOnvifInstance(i, [](onvif_base_instance &x) { return x.closeSound(); });
}

int onvifSwitchStream(OnvifInstance i, const char *json)
{
    return onOnvifInstance(i, [&](onvif_base_instance &x) { return x.switchStream(json); });
}

int onvifStartLocalRecord(OnvifInstance i, const char *json)
{
    return onOnvifInstance(i, [&](onvif_base_instance &x) { return x.startLocalRecord(json); });
}

int onvifStopLocalRecord(OnvifInstance i, VendorRecordInfo *info)
{
    return onOnvifInstance(i, [&](onvif_base_instance &x) { return x.stopLocalRecord(info); });
}

int onvifCapturePicture(OnvifInstance i, const char *json)
{
    return onOnvifInstance(i, [&](onvif_base_instance &x) { return x.capturePicture(json); });
}

int onvifDigitalZoom(OnvifInstance i, const DevShape &rect)
{
    return onOnvifInstance(i, [&](onvif_base_instance &x) { return x.digitalZoom(rect); });
}

int onvifSetColor(OnvifInstance i, const DevColor &color)
{
    return onOnvifInstance(i, [&](onvif_base_instance &x) { return x.setColor(color); });
}

int onvifDrawRect(OnvifInstance i, const DevShape &rect, int lineWidth)
{
    return onOnvifInstance(i, [&](onvif_base_instance &x) { return x.drawRect(rect, lineWidth); });
}
