// Record search job: asks the device which days of a month hold recordings (month search) or which
// recordings a channel holds in a span of a day (day search), and hands every result to the
// caller's callback as JSON, one text per result and a null text after every batch. A day search
// stores what it found in the session's record index, so a download can quote a result's "index".
#pragma once

#include "sdkwrapper/base_instance.h"
#include "sdkwrapper/sdk_wrapper.h"

#include <json/json.h>
#include <kxnet.h>

#include <cstdint>
#include <string>

class search_record : public base_instance {
public:
    explicit search_record(connection *session);
    ~search_record() override;

    // Exactly one of the callbacks is given. 0 started, -1 refused (also a request whose channel,
    // month or times do not fit the search records), -3 unreadable JSON.
    int start(const char *json, wrapper_text_callback monthCallback, wrapper_text_callback dayCallback,
              void *context, bool newerSearch);
    int stop() override;

    // Parses a month search "channel" text ("all", empty, or channel numbers separated by blanks)
    // into the 256-bit mask. False for anything else (stray text, channels above 255).
    static bool channelMask(const std::string &text, uint32_t mask[8]);
    // Last day of a month (leap years by the Gregorian rule); 0 for a month outside 1..12.
    static int lastDayOfMonth(int year, int month);

private:
    // The request of a month or day search from the caller's JSON; false when it is not usable.
    bool monthRequest(const Json::Value &request, int recordType, KXNetRecordMonthSearch &month);
    bool dayRequest(const Json::Value &request, int recordType, int count, bool newer,
                    KXNetRecordDaySearch &day);
    static void searchDayResults(const void *records, int32_t count, void *context);
    static void searchDayNewResults(const void *records, int32_t count, void *context);
    static void searchMonthResults(const void *records, int32_t count, void *context);
    static void searchStatus(const char *text, void *context);
    void dayResults(const void *records, int32_t count, bool newer);
    void send(wrapper_text_callback callback, const char *text);

    KXNetHandle m_sdkHandle = nullptr;
    KXNetHandle m_searchHandle = nullptr;
    wrapper_text_callback m_monthCallback = nullptr;
    wrapper_text_callback m_dayCallback = nullptr;
    void *m_context = nullptr;
    int m_channel = 0;
    int m_streamKind = 0;
    bool m_month = false;
};
