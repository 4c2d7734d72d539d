#include "vendors/hikvision/hik_jobs.h"

#include "base/date_time.h"
#include "base/device_kind.h"

#include <chrono>
#include <cstdlib>
#include <system_error>
#include <cstdio>
#include <cstring>

namespace {

// "%d-%d-%d %d:%d:%d" into a record time; false when fewer fields were read.
bool scanTime(const std::string &text, HikTime *out)
{
    int v[6] = {};
    if (std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%d", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]) != 6)
        return false;
    *out = HikTime{uint32_t(v[0]), uint32_t(v[1]), uint32_t(v[2]),
                   uint32_t(v[3]), uint32_t(v[4]), uint32_t(v[5])};
    return true;
}

bool scanMonth(const std::string &text, int *year, int *month)
{
    return std::sscanf(text.c_str(), "%d-%d", year, month) == 2 && *month >= 1 && *month <= 12;
}

}  // namespace

hik_search_record::hik_search_record(hik_connection *connection, int32_t loginId)
    : hik_base_instance(connection), m_loginId(loginId)
{
}

hik_search_record::~hik_search_record()
{
    hik_search_record::stop();
}

int hik_search_record::start(const char *json, DevTextCallback monthCallback, DevTextCallback dayCallback,
                             void *user)
{
    Json::Value request;
    if (!kxwrap::parse_json(json, request) || !request.isObject())
        return kVendorBadJson;
    m_streamType = hikStreamType(kxwrap::json_text(request, "stream type"));
    const Json::Value &channel = request["channel"];
    m_channel = channel.isString() ? std::atoi(channel.asCString()) : kxwrap::json_int(request, "channel");
    m_reports = vendors::SearchReports{monthCallback, dayCallback, user};
    if (!m_reports.month)
        return searchDay(request);
    if (DeviceType(connection()->device().deviceTypeCode()) == DeviceType::Ipc)
        return searchMonthByFiles(request);
    return searchMonthByConfig(request);
}

int hik_search_record::searchDay(const Json::Value &request)
{
    HikFindCondition condition{};
    condition.channel = connection()->device().sdkChannel(uint32_t(m_channel));
    condition.fileType = hikrec::searchFileType(kxwrap::json_int(request, "record type"));
    condition.streamType = uint8_t(m_streamType);
    scanTime(kxwrap::json_text(request, "begin time"), &condition.start);
    scanTime(kxwrap::json_text(request, "end time"), &condition.stop);
    m_findHandle = NET_DVR_FindFile_V40(m_loginId, &condition);
    if (m_findHandle == -1) {
        m_findHandle = 0;
        return kVendorFail;
    }
    m_running = true;
    HikFoundFile file{};
    // The device may answer "busy" many times; the search gives up after a minute of it.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (m_running) {
        const int32_t answer = NET_DVR_FindNextFile_V40(m_findHandle, &file);
        if (answer == HIK_FIND_FILE_SUCCESS) {
            addFoundRecord(Found::File, &file);
        } else if (answer == HIK_FIND_BUSY && std::chrono::steady_clock::now() < giveUp) {
            continue;
        } else {
            addFoundRecord(
                answer == HIK_FIND_NO_FILE || answer == HIK_FIND_NO_MORE ? Found::End : Found::Failure,
                nullptr);
            break;
        }
    }
    return kVendorOk;
}

int hik_search_record::searchMonthByFiles(const Json::Value &request)
{
    int year = 0, month = 0;
    if (!scanMonth(kxwrap::json_text(request, "time"), &year, &month)) {
        m_reports.end(m_reports.month);
        return kVendorFail;
    }
    HikFindCondition condition{};
    condition.channel = connection()->device().sdkChannel(uint32_t(m_channel));
    condition.fileType = hikrec::searchFileType(kxwrap::json_int(request, "record type"));
    condition.streamType = uint8_t(m_streamType);
    condition.start = HikTime{uint32_t(year), uint32_t(month), 1, 0, 0, 0};
    condition.stop =
        HikTime{uint32_t(year), uint32_t(month), uint32_t(kxbase::daysInMonth(year, month)), 23, 59, 59};
    m_findHandle = NET_DVR_FindFile_V40(m_loginId, &condition);
    if (m_findHandle == -1) {
        m_findHandle = 0;
        return kVendorFail;
    }
    m_running = true;
    uint8_t days[32] = {};
    HikFoundFile file{};
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (m_running && m_reports.month) {
        const int32_t answer = NET_DVR_FindNextFile_V40(m_findHandle, &file);
        if (answer == HIK_FIND_FILE_SUCCESS) {
            const int day = int(file.start.day);
            if (day >= 1 && day <= kxbase::daysInMonth(int(file.start.year), int(file.start.month)))
                days[day - 1] = 1;
        } else if (answer != HIK_FIND_BUSY || std::chrono::steady_clock::now() >= giveUp) {
            break;
        }
    }
    reportMonth(days);
    return kVendorOk;
}

int hik_search_record::searchMonthByConfig(const Json::Value &request)
{
    int year = 0, month = 0;
    if (!scanMonth(kxwrap::json_text(request, "time"), &year, &month)) {
        m_reports.end(m_reports.month);
        return kVendorFail;
    }
    HikMonthQuery query{};
    query.size = sizeof query;
    query.stream.size = sizeof query.stream;
    query.stream.channel = connection()->device().sdkChannel(uint32_t(m_channel));
    query.year = uint16_t(year);
    query.month = uint8_t(month);
    query.streamType = uint8_t(m_streamType);
    HikMonthAnswer answer{};
    answer.size = sizeof answer;
    uint32_t status = 0;
    if (!NET_DVR_GetDeviceConfig(m_loginId, HIK_GET_MONTH_RECORDS, 1, &query, sizeof query, &status, &answer,
                                 sizeof answer)) {
        NET_DVR_GetLastError();
        return kVendorFail;
    }
    m_running = true;
    reportMonth(answer.days);
    return kVendorOk;
}

void hik_search_record::addFoundRecord(Found status, const HikFoundFile *file)
{
    if (status == Found::File && file) {
        const int32_t index = m_found.add(*file, m_channel);
        const std::string item = hikrec::foundFileItem(m_found.find(index)->file, index);
        m_reports.found(item);
        return;
    }
    m_reports.end(m_reports.day);
}

void hik_search_record::reportMonth(const uint8_t *days)
{
    if (!m_running || !m_reports.month)
        return;
    for (int day = 1; day <= 31 && m_running; ++day) {
        if (days[day - 1] == 1)
            m_reports.monthDay(day);
    }
    m_reports.end(m_reports.month);
}

bool hik_search_record::copyFoundRecord(int32_t index, HikFoundRecord *out)
{
    return m_found.copy(index, out);
}

int hik_search_record::stop()
{
    m_running = false;
    if (m_loginId != 0 && m_findHandle != 0)
        NET_DVR_FindClose_V30(m_findHandle);
    m_loginId = 0;
    m_findHandle = 0;
    m_reports = vendors::SearchReports();
    m_channel = 0;
    m_streamType = 0;
    return kVendorOk;
}

hik_download_record::hik_download_record(hik_connection *connection, int32_t loginId)
    : hik_base_instance(connection), m_loginId(loginId)
{
}

hik_download_record::~hik_download_record()
{
    hik_download_record::stop();
}

int hik_download_record::open(const HikFoundRecord &record, const char *json, DevTextCallback callback,
                              void *user, bool byFile)
{
    stop();
    Json::Value request;
    if (!kxwrap::parse_json(json, request) || !request.isObject())
        return kVendorBadJson;
    const std::string localFile = kxwrap::json_text(request, "file name");
    m_callback = callback;
    m_user = user;
    if (byFile) {
        m_handle = NET_DVR_GetFileByName(m_loginId, record.file.fileName, localFile.c_str());
    } else {
        HikDownloadCondition condition{};
        condition.channel = connection()->device().sdkChannel(uint32_t(record.channel));
        kxbase::CivilTime begin, end;
        if (!kxbase::parseDateTimeText(kxwrap::json_text(request, "begin time"), begin) ||
            !kxbase::parseDateTimeText(kxwrap::json_text(request, "end time"), end))
            return kVendorFail;
        condition.start = HikTime{uint32_t(begin.year), uint32_t(begin.month),  uint32_t(begin.day),
                                  uint32_t(begin.hour), uint32_t(begin.minute), uint32_t(begin.second)};
        condition.stop = HikTime{uint32_t(end.year), uint32_t(end.month),  uint32_t(end.day),
                                 uint32_t(end.hour), uint32_t(end.minute), uint32_t(end.second)};
        m_handle = NET_DVR_GetFileByTime_V40(m_loginId, localFile.c_str(), &condition);
    }
    if (m_handle == -1 ||
        !NET_DVR_PlayBackControl_V40(m_handle, HIK_PLAY_START, nullptr, 0, nullptr, nullptr))
        return kVendorFail;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_running = true;
    try {
        m_thread = std::thread([this] { progress(); });
    } catch (const std::system_error &) {
        // Without its thread the download still runs, unreported.
    }
    return kVendorOk;
}

void hik_download_record::report(const char *status, int percent)
{
    if (!m_callback)
        return;
    Json::Value v;
    v["status"] = status;
    v["percent"] = percent;
    m_callback(kxwrap::write_json(v).c_str(), m_user);
}

// Polls the transfer ten times a second and reports each new percentage once; ends at 100
// ("download ok", "download close") or at a network error ("net error"), or when stopped.
void hik_download_record::progress()
{
    int last = -1;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            if (!m_running)
                return;
        }
        const int position = NET_DVR_GetDownloadPos(m_handle);
        if (position > 100) {
            report("net error", position);
            break;
        }
        if (position == 100) {
            report("download ok", 100);
            report("download close", 100);
            break;
        }
        if (position != last) {
            last = position;
            report("download percent", position);
        }
        std::unique_lock<std::mutex> lock(m_mutex);
        m_wake.wait_for(lock, std::chrono::milliseconds(100), [this] { return !m_running; });
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_running = false;
}

int hik_download_record::stop()
{
    std::thread thread;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_running = false;
        std::swap(thread, m_thread);
    }
    m_wake.notify_all();
    if (thread.joinable() && thread.get_id() != std::this_thread::get_id())
        thread.join();
    else if (thread.joinable())
        thread.detach();
    int answer = kVendorFail;
    if (m_handle != -1) {
        answer = NET_DVR_StopGetFile(m_handle) ? kVendorOk : kVendorFail;
        m_handle = -1;
    }
    m_callback = nullptr;
    m_user = nullptr;
    return answer;
}
