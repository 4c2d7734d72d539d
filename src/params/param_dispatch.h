// Flat entry points of the parameter requests: the request envelope {"message": page code,
// "type": operation[, "data": text]} dispatched to the registered page, the asynchronous
// JSON-channel requests, and the session's parameter-report hook, through which a started
// asynchronous JSON set delivers its answer. Codes as for the wrapper's entry points
// (sdkwrapper/sdk_wrapper.h), plus -11 no page under the code and -18 no right.
#pragma once

#include "sdkwrapper/sdk_wrapper.h"

#include <json/json.h>

#include <cstdint>

// A get (types 1000, 900, 1200, 1100, 1300, 300..554, 0..254): the page's answer with its NUL
// into buffer; 0, -1, -3, -4, -6, -11, -18.
int wrapper_param_request(connection *session, const char *json, char *buffer, int bufferSize);
// A set (types 2000, 800, 801, 0..254) of the text data: 0, -1, -3, -4, -11, -18.
int wrapper_param_set(connection *session, const char *json, const char *data);

// (reply text, reply length, context) of an asynchronous JSON query.
typedef void (*wrapper_param_query_hook)(const char *reply, int32_t length, void *context);
// (request handle, reply text, reply length, context) of an asynchronous JSON set.
typedef void (*wrapper_param_set_hook)(uint32_t request, const char *reply, int32_t length, void *context);

// The caller's record of an asynchronous JSON request; code is 429, text lives until the start
// call returns, the reply reaches hook on a library thread.
struct wrapper_param_query_record {
    int32_t code = 429;
    const char *text = nullptr;
    int32_t length = 0;
    wrapper_param_query_hook hook = nullptr;
    void *context = nullptr;
};

struct wrapper_param_set_record {
    int32_t code = 429;
    const char *text = nullptr;
    int32_t length = 0;
    wrapper_param_set_hook hook = nullptr;
    void *context = nullptr;
    uint8_t async = 1;
};

// The request handle; 0 for a null session or record, a session without SDK connection, or a
// refusal.
uint32_t wrapper_async_query_param(connection *session, const wrapper_param_query_record *record);
uint32_t wrapper_async_set_param(connection *session, const wrapper_param_set_record *record);
// 0 stopped; -5 null session or request handle 0; -1 session without SDK connection.
int wrapper_async_stop_param(connection *session, uint32_t request);

// Installs the hook that receives (35, {"ParamData": ..., "Page": 429}, context) when an
// asynchronous set of the JSON page completes. Null removes it. 0, -4.
int wrapper_set_param_report_hook(connection *session, wrapper_code_text_callback hook, void *context);
// Hands a parameter report to the session's hook (outside every lock); false when none is set.
bool reportParamJson(connection *session, int code, const Json::Value &value);
