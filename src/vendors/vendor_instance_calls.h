// The flat instance functions that the Hikvision and Dahua adapters share: each takes an instance
// handle, reaches one operation of the job behind it, and answers `Null` for a null handle
// (kVendorNullInstance, -5, unless the function says otherwise). An adapter's header names them
// (hikSeekToTime, dhSeekToTime, ...) for its own job base.
#pragma once

#include "vendors/vendor_base_instances.h"

namespace vendors {

template <class Base, auto Operation, auto Null = kVendorNullInstance>
struct InstanceCall;

template <class Base, class Result, class Job, class... Args, Result (Job::*Operation)(Args...), auto Null>
struct InstanceCall<Base, Operation, Null> {
    static Result call(void *handle, Args... args)
    {
        Base *instance = static_cast<Base *>(handle);
        return instance ? (instance->*Operation)(args...) : Result(Null);
    }
};

// The flat function of an operation of an adapter's job base.
template <class Base, auto Operation, auto Null = kVendorNullInstance>
inline constexpr auto instanceCall = &InstanceCall<Base, Operation, Null>::call;

}  // namespace vendors
