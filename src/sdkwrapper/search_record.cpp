#include "sdkwrapper/search_record.h"

#include "sdkwrapper/connection.h"
#include "sdkwrapper/job_helpers.h"
#include "sdkwrapper/record_index.h"
#include "sdkwrapper/wrapper_log.h"
#include "sdkwrapper/wrapper_utilities.h"

#include "base/date_time.h"
#include "base/record_fields.h"

#include <cstdio>
#include <cstring>
#include <vector>

static int searchStreamKind(const std::string &text)
{
    if (text == "sub stream")
        return 1;
    if (text == "mobile stream")
        return 2;
    return 0;
}

search_record::search_record(connection *session) : base_instance(session, kKindSearchRecord, "search_record")
{
    if (session)
        m_sdkHandle = session->sdkHandle();
}

search_record::~search_record()
{
    stop();
}

int search_record::lastDayOfMonth(int year, int month)
{
    return kxbase::daysInMonth(year, month);
}

bool search_record::channelMask(const std::string &text, uint32_t mask[8])
{
    std::memset(mask, 0, 8 * sizeof(uint32_t));
    if (text.empty() || text == "all") {
        std::memset(mask, 0xFF, 8 * sizeof(uint32_t));
        return true;
    }
    std::vector<int> channels;
    if (!kxjobs::parseChannelList(text, 255, channels))
        return false;
    for (int channel : channels)
        mask[channel / 32] |= 1u << (channel % 32);
    return true;
}

int search_record::start(const char *json, wrapper_text_callback monthCallback,
                         wrapper_text_callback dayCallback, void *context, bool newerSearch)
{
    stop();
    m_sdkHandle = m_session ? m_session->sdkHandle() : nullptr;
    Json::Value request;
    if (!kxwrap::parse_json(json, request)) {
        wrapper_log("[%s] call <search_record start> error:kx_parse_json_error\n", m_logName.c_str());
        return kWrapperBadJson;
    }
    m_month = monthCallback != nullptr;
    m_streamKind = searchStreamKind(kxwrap::json_text(request, "stream type"));
    const int recordType = kxwrap::json_int(request, "record type");
    const int count = kxwrap::json_int(request, "count");
    const bool newer = count != 0 || newerSearch;
    const char *operation = m_month ? "search_record_month" : "search_record_day";

    KXNetRecordMonthSearch month{};
    KXNetRecordDaySearch day{};
    const bool usable = m_month ? monthRequest(request, recordType, month)
                                : dayRequest(request, recordType, count, newer, day);
    if (!usable) {
        wrapper_log("[%s ch:%d] call <%s start> result:fail\n", m_logName.c_str(), m_channel, operation);
        return kWrapperFail;
    }

    m_monthCallback = monthCallback;
    m_dayCallback = m_month ? nullptr : dayCallback;
    m_context = context;
    if (!m_month) {
        // A new day search starts from an empty index of its channel.
        if (auto entry = RecordIndex(m_session).entry(m_channel, true))
            entry->clear_results();
    }
    // Running before the start: the first batch may arrive before the start call returns.
    setRunning(true);
    m_searchHandle = m_month ? KXNetAsyncQueryRecordFileByMonthV1(m_sdkHandle, &month)
                             : KXNetAsyncQueryRecordFileByDayV1(m_sdkHandle, &day);
    if (!m_searchHandle)
        setRunning(false);
    wrapper_log("[%s ch:%d] call <%s start> result:%s\n", m_logName.c_str(), m_channel, operation,
                m_searchHandle ? "success" : "fail");
    return m_searchHandle ? kWrapperOk : kWrapperFail;
}

bool search_record::monthRequest(const Json::Value &request, int recordType, KXNetRecordMonthSearch &month)
{
    m_channel = 0;
    bool usable = true;
    int year = 0, mon = 0;
    char tail = 0;
    const std::string timeText = kxwrap::json_text(request, "time");
    const int fields = std::sscanf(timeText.c_str(), "%d-%d%c", &year, &mon, &tail);
    const int last = lastDayOfMonth(year, mon);
    const Json::Value &channelValue = request["channel"];
    std::string channels;
    if (channelValue.isString())
        channels = channelValue.asString();
    else if (channelValue.isIntegral())
        channels = std::to_string(channelValue.asInt64());
    else if (!channelValue.isNull())
        usable = false;
    if (fields != 2 || year < 0 || year > 65535 || last == 0 || !channelMask(channels, month.channelMask))
        usable = false;
    month.recordType = recordType;
    month.streamKind = uint8_t(m_streamKind);
    month.begin = KXNetDateTime{uint16_t(year), uint8_t(mon), 1, 0, 0, 0, 0};
    month.end = KXNetDateTime{uint16_t(year), uint8_t(mon), uint8_t(last), 23, 59, 59, 0};
    month.context = this;
    month.resultCallback = &search_record::searchMonthResults;
    month.statusCallback = &search_record::searchStatus;
    return usable;
}

bool search_record::dayRequest(const Json::Value &request, int recordType, int count, bool newer,
                               KXNetRecordDaySearch &day)
{
    bool usable = true;
    m_channel = kxwrap::json_int(request, "channel");
    if (m_channel < 0 || m_channel > 255)
        usable = false;
    if (!kxjobs::parseRecordTime(kxwrap::json_text(request, "begin time"), day.begin) ||
        !kxjobs::parseRecordTime(kxwrap::json_text(request, "end time"), day.end))
        usable = false;
    day.channel = m_channel;
    day.recordType = recordType;
    day.streamKind = uint8_t(m_streamKind);
    const Json::Value &region = request["smart_region"];
    if (kxwrap::json_bool(request, "enable_smart_search") && region.isArray()) {
        day.smartSearch = 1;
        for (Json::ArrayIndex i = 0; i < region.size() && i < 18; ++i)
            day.smartRegion[i] = kxparam::jsonToU32(region[i], kxparam::FieldConv::Int);
    }
    day.searchKind = newer ? KXNET_SEARCH_DETAILED : KXNET_SEARCH_CLASSIC;
    day.resultCallback = newer ? &search_record::searchDayNewResults : &search_record::searchDayResults;
    day.context = this;
    day.statusCallback = &search_record::searchStatus;
    day.count = count;
    return usable;
}

int search_record::stop()
{
    if (!running() && !m_searchHandle)
        return 0;
    setRunning(false);
    if (m_sdkHandle && m_searchHandle)
        KXNetAsyncQueryRecordFileStopV1(m_sdkHandle, m_searchHandle);
    m_searchHandle = nullptr;
    m_sdkHandle = nullptr;
    m_monthCallback = nullptr;
    m_dayCallback = nullptr;
    m_context = nullptr;
    m_streamKind = 0;
    wrapper_log("[%s ch:%d] call <%s stop> result:success\n", m_logName.c_str(), m_channel,
                m_month ? "search_record_month" : "search_record_day");
    return 0;
}

void search_record::send(wrapper_text_callback callback, const char *text)
{
    if (callback)
        deliver([&] { callback(text, m_context); });
}

static std::string searchRecordTime(const unsigned char *begin, const unsigned char *end)
{
    return kxbase::formatDateTime(kxbase::readPackedTime(begin)) + " - " +
           kxbase::formatDateTime(kxbase::readPackedTime(end));
}

void search_record::dayResults(const void *records, int32_t count, bool newer)
{
    const wrapper_text_callback callback = m_dayCallback;
    if (!running() || !callback)
        return;
    std::vector<uint32_t> indices;
    RecordIndex index(m_session);
    const bool stored = records && count > 0 &&
                        (newer ? index.storeNewRecords(m_channel, m_streamKind, records, count, indices)
                               : index.storeRecords(m_channel, m_streamKind, records, count, indices));
    if (stored) {
        auto entry = index.entry(m_channel, false);
        const auto *bytes = static_cast<const unsigned char *>(records);
        const uint32_t stride = kxbase::readLe32(bytes);
        for (size_t i = 0; i < indices.size() && running(); ++i) {
            // The stored copy is what the index was computed over (padded to the form's size).
            unsigned char rec[RecordIndexEntry::kNewerSize] = {};
            const size_t formSize = newer ? RecordIndexEntry::kNewerSize : RecordIndexEntry::kClassicSize;
            std::memcpy(rec, bytes + i * stride, std::min<size_t>(stride, formSize));
            Json::Value result(Json::objectValue);
            result["index"] = Json::UInt(indices[i]);
            result["time"] = searchRecordTime(rec + 4, rec + 12);
            result["size"] = Json::UInt(kxbase::readLe32(rec + 24));
            result["type"] = Json::UInt(kxbase::readLe32(rec + 20));
            if (newer) {
                result["record id"] = Json::Int(int32_t(kxbase::readLe32(rec + 28)));
                result["disk event id"] = Json::Int(int32_t(kxbase::readLe32(rec + 32)));
            }
            const std::string text = kxwrap::write_json(result);
            send(callback, text.c_str());
        }
    }
    send(callback, nullptr);
}

void search_record::searchDayResults(const void *records, int32_t count, void *context)
{
    if (auto *job = static_cast<search_record *>(context))
        job->dayResults(records, count, false);
}

void search_record::searchDayNewResults(const void *records, int32_t count, void *context)
{
    if (auto *job = static_cast<search_record *>(context))
        job->dayResults(records, count, true);
}

void search_record::searchMonthResults(const void *records, int32_t count, void *context)
{
    auto *job = static_cast<search_record *>(context);
    if (!job)
        return;
    const wrapper_text_callback callback = job->m_monthCallback;
    if (!job->running() || !callback)
        return;
    if (records && count > 0) {
        const auto *bytes = static_cast<const unsigned char *>(records);
        const uint32_t stride = kxbase::readLe32(bytes);
        if (stride >= 4 && stride <= 4096) {
            for (int32_t i = 0; i < count && job->running(); ++i) {
                // A record shorter than 12 bytes reads as padded with zeros.
                unsigned char rec[12] = {};
                std::memcpy(rec, bytes + size_t(i) * stride, std::min<size_t>(stride, sizeof rec));
                Json::Value result(Json::objectValue);
                result["day"] = Json::UInt(rec[7]);
                const std::string text = kxwrap::write_json(result);
                job->send(callback, text.c_str());
            }
        }
    }
    job->send(callback, nullptr);
}

// Every status the library reports during a search means the device refused it; the caller gets
// one text for all of them, whatever the library said.
void search_record::searchStatus(const char *text, void *context)
{
    auto *job = static_cast<search_record *>(context);
    if (!job || !job->running() || !text || !*text)
        return;
    Json::Value status(Json::objectValue);
    status["status"] = "no authority";
    const std::string out = kxwrap::write_json(status);
    job->send(job->m_dayCallback, out.c_str());
    job->send(job->m_monthCallback, out.c_str());
}

// ---- factories ----------------------------------------------------------------------------------

static base_instance *searchCreate(connection *session, const char *json, wrapper_text_callback monthCb,
                                   wrapper_text_callback dayCb, void *context, bool newer)
{
    auto *job = new search_record(session);
    return keep_started(job, job->start(json, monthCb, dayCb, context, newer), session);
}

base_instance *connection::searchRecordByDay(const char *json, wrapper_text_callback cb, void *context)
{
    bool newer = false;
    const int mode = connectionMode();
    if (mode == 1 || mode == 2) {
        newer = supportsNewRecDetail();
    } else {
        const unsigned char *info = deviceInfo();
        newer = (info[kxnet_devinfo::kControlBit2] & 0x80) != 0;
    }
    return searchCreate(this, json, nullptr, cb, context, newer);
}

base_instance *connection::searchRecordByMonth(const char *json, wrapper_text_callback cb, void *context)
{
    return searchCreate(this, json, cb, nullptr, context, false);
}

base_instance *wrapper_search_record_by_day(connection *session, const char *json, wrapper_text_callback cb,
                                            void *context)
{
    return session ? session->searchRecordByDay(json, cb, context) : nullptr;
}

base_instance *wrapper_search_record_by_month(connection *session, const char *json, wrapper_text_callback cb,
                                              void *context)
{
    return session ? session->searchRecordByMonth(json, cb, context) : nullptr;
}
