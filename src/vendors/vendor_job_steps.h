// The steps that the jobs of the Hikvision and Dahua adapters share: live previews, remote
// playbacks and local-file playbacks turn their sound on and off, take snapshots and record their
// stream into a local file the same way, each through its own SDK call.
#pragma once

#include "vendors/vendor_api.h"

#include "sdkwrapper/wrapper_utilities.h"

#include <string>

namespace vendors {

// Turns a job's sound on (`on` true) or off through `apply`, the SDK call that answers true when it
// did so. kVendorFail while the job has no open stream or port (`ready` false) or when the SDK
// refuses; kVendorOk at once when the sound already is as asked. `sound` follows what the SDK did.
template <class Apply>
int switchSound(bool ready, bool &sound, bool on, Apply &&apply)
{
    if (!ready)
        return kVendorFail;
    if (sound == on)
        return kVendorOk;
    if (!apply())
        return kVendorFail;
    sound = on;
    return kVendorOk;
}

// Takes a snapshot into the file the request's "picture name" gives, through `capture(name)`, the
// SDK call that answers kVendorOk or kVendorFail. kVendorFail while the job has nothing to show
// (`ready` false); kVendorBadJson for a request that is no JSON object.
template <class Capture>
int capturePicture(bool ready, const char *json, Capture &&capture)
{
    if (!ready)
        return kVendorFail;
    Json::Value request;
    if (!kxwrap::parse_json(json, request) || !request.isObject())
        return kVendorBadJson;
    return capture(kxwrap::json_text(request, "picture name"));
}

// Starts a local recording of a job's stream into the file the request's "file name" gives, through
// `save(name)`, the SDK call that answers true when it started. kVendorFail while the job has no
// stream (`ready` false) or when the SDK refuses; kVendorBadJson for a request that is no JSON object.
// `recording` follows what the SDK did.
template <class Save>
int startLocalRecord(bool ready, const char *json, bool &recording, Save &&save)
{
    if (!ready)
        return kVendorFail;
    Json::Value request;
    if (!kxwrap::parse_json(json, request) || !request.isObject())
        return kVendorBadJson;
    if (!save(kxwrap::json_text(request, "file name")))
        return kVendorFail;
    recording = true;
    return kVendorOk;
}

// Ends the local recording through `stop()`, the SDK call that answers true when it closed the file.
// kVendorFail when the job has no stream (`ready` false) or records nothing, or when the SDK refuses.
template <class Stop>
int stopLocalRecord(bool ready, bool &recording, Stop &&stop)
{
    if (!ready || !recording)
        return kVendorFail;
    recording = false;
    return stop() ? kVendorOk : kVendorFail;
}

}  // namespace vendors
