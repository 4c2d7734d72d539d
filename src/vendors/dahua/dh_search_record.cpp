/*
 * Searches a device's recordings by month or by day and downloads one of them to a local file. A
 * search runs to its end inside start: it sets the stream type on the device, asks for the records
 * and passes each result to the caller's callback as it comes. Found records stay in m_found under
 * the index written into their text, and copyFoundRecord gives one back by that index, in the type
 * a download's open takes. A download instead returns at once from open and reports later through
 * SDK callbacks, so its callback, session and progress state are guarded by m_mutex.
 */
#include "vendors/dahua/dh_jobs.h"

#include "base/date_time.h"

#include <QDebug>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Upper limit of one day search; records after this many are not fetched, and the search still
// ends as a success.
constexpr int kDhMaxFoundRecords = 2048;

// "%d-%d-%d %d:%d:%d" into a record time; fields not given stay 0.
DhTime scanDhTime(const std::string &text)
{
    // Scanning stops at the first field that does not match: "2024-5-1 8:30" gives hour 8, minute
    // 30 and second 0. %d reads decimal, so a padded "08" is 8.
    DhTime t{};
    std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%d", &t.year, &t.month, &t.day, &t.hour, &t.minute, &t.second);
    return t;
}

}  // namespace

dh_search_record::dh_search_record(dh_connection *connection)
    : dh_base_instance(connection), m_login(connection->loginHandle())
{
}

dh_search_record::~dh_search_record()
{
    dh_search_record::stop();
}

// Every search that was asked for ends with its end marker (a call without text), also one that
// the request or the device broke off, so that the caller never waits for it.
int dh_search_record::start(const char *json, DevTextCallback monthCallback, DevTextCallback dayCallback,
                            void *session)
{
    // Set before the request is read, so that even unreadable JSON can be answered with the end
    // marker.
    m_reports = vendors::SearchReports{monthCallback, dayCallback, session};
    Json::Value request;
    int answer = kVendorFail;
    if (kxwrap::parse_json(json, request) && request.isObject()) {
        const std::string stream = kxwrap::json_text(request, "stream type");
        if (stream != "mobile stream") {
            // Any other stream word keeps the type set before, which is 0 after stop.
            m_streamType = stream == "main stream" ? 1 : stream == "sub stream" ? 2 : m_streamType;
            const Json::Value &channel = request["channel"];
            // The channel may come as text or as a number: "3" and 3 both give 3. Text that is no
            // number, or a missing channel, gives 0.
            m_channel = channel.isString()     ? std::atoi(channel.asCString())
                        : channel.isIntegral() ? kxwrap::json_int(request, "channel")
                                               : 0;
            // The presence of a month callback alone decides the kind of search.
            answer = m_reports.month ? searchMonth(request) : searchDay(request);
        }
    }
    // A search that succeeded has already sent its marker, so only the other answers send it here;
    // otherwise the caller would get two.
    if (answer != kVendorOk)
        m_reports.end(m_reports.month ? m_reports.month : m_reports.day);
    return answer;
}

int dh_search_record::searchMonth(const Json::Value &request)
{
    DhTime month{};
    // Only year and month are read: "2024-05-17" gives 2024 and 5, and the day stays 0.
    std::sscanf(kxwrap::json_text(request, "time").c_str(), "%d-%d", &month.year, &month.month);
    // The query below is not told the stream type; it is a setting of the login and must be made
    // first.
    if (!DhNetSetDeviceMode(m_login, DH_MODE_RECORD_STREAM, m_streamType))
        return kVendorFail;
    char status[kDhMonthStatusSize] = {};
    if (!DhNetQueryRecordStatus(m_login, m_channel, 0, &month, nullptr, status, sizeof status, 3000))
        return kVendorFail;
    for (int day = 1; day <= 31; ++day) {
        // The status array counts from 0: day 1 is status[0], day 31 is status[30].
        if (status[day - 1] != 0)
            m_reports.monthDay(day);
    }
    m_reports.end(m_reports.month);
    m_open = true;
    return kVendorOk;
}

int dh_search_record::searchDay(const Json::Value &request)
{
    const DhTime begin = scanDhTime(kxwrap::json_text(request, "begin time"));
    const DhTime end = scanDhTime(kxwrap::json_text(request, "end time"));
    if (!DhNetSetDeviceMode(m_login, DH_MODE_RECORD_STREAM, m_streamType))
        return kVendorFail;
    const int64_t find = DhNetFindFile(m_login, m_channel, 0, nullptr, &begin, &end, 0, 3000);
    if (find == 0)
        return kVendorFail;
    DhRecordFile file{};
    // The limit is tested first, so no record is fetched only to be dropped. A result of 0 or less
    // ends the loop, and the records found until then still count as a success.
    for (int n = 0; n < kDhMaxFoundRecords && DhNetFindNextFile(find, &file) > 0; ++n)
        addFoundRecord(file);
    DhNetFindClose(find);
    m_reports.end(m_reports.day);
    m_open = true;
    return kVendorOk;
}

void dh_search_record::addFoundRecord(const DhRecordFile &file)
{
    // Stored first, because the index that add returns goes into the text the caller receives.
    const int32_t index = m_found.add(file, m_channel);
    const std::string item = dhrec::foundRecordItem(m_found.find(index)->file, index);
    m_reports.found(item);
}

bool dh_search_record::copyFoundRecord(int32_t index, DhFoundRecord *out)
{
    return m_found.copy(index, out);
}

// Forgets the callbacks and the login but leaves m_found alone, so this call does not remove found
// records.
int dh_search_record::stop()
{
    m_open = false;
    m_login = 0;
    m_reports = vendors::SearchReports();
    m_channel = 0;
    m_streamType = 0;
    return kVendorOk;
}

dh_download_record::dh_download_record(dh_connection *connection)
    : dh_base_instance(connection), m_login(connection->loginHandle())
{
}

dh_download_record::~dh_download_record()
{
    dh_download_record::stop();
}

int dh_download_record::open(const DhFoundRecord &record, const char *json, DevTextCallback callback,
                             void *session, bool byFile)
{
    // Ends a download still running and resets the percentage and the end mark, which would
    // otherwise silence the new one.
    stop();
    {
        // In place before the SDK's first progress report.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_callback = callback;
        m_session = session;
    }
    Json::Value request;
    if (!kxwrap::parse_json(json, request) || !request.isObject())
        return kVendorBadJson;
    const std::string localFile = kxwrap::json_text(request, "file name");
    if (localFile.empty())
        return kVendorFail;
    if (byFile) {
        // By file, the found record itself names what to fetch. By time, only its channel is used
        // and the span comes from the request, where both times must parse.
        m_handle = DhNetDownloadByRecordFile(m_login, &record.file, localFile.c_str(),
                                             &dh_download_record::onFileProgress, this);
    } else {
        kxbase::CivilTime begin, end;
        if (!kxbase::parseDateTimeText(kxwrap::json_text(request, "begin time"), begin) ||
            !kxbase::parseDateTimeText(kxwrap::json_text(request, "end time"), end))
            return kVendorFail;
        const DhTime from{begin.year, begin.month, begin.day, begin.hour, begin.minute, begin.second};
        const DhTime to{end.year, end.month, end.day, end.hour, end.minute, end.second};
        m_handle = DhNetDownloadByTime(m_login, record.channel, 0, &from, &to, localFile.c_str(),
                                       &dh_download_record::onTimeProgress, this, nullptr, nullptr);
    }
    m_active = m_handle != 0;
    return m_active ? kVendorOk : kVendorFail;
}

// The SDK calls a plain function; user is the object that open passed as this.
void dh_download_record::onFileProgress(int64_t, uint32_t total, uint32_t downloaded, void *user)
{
    static_cast<dh_download_record *>(user)->progress(total, downloaded);
}

void dh_download_record::onTimeProgress(int64_t, uint32_t total, uint32_t downloaded, int32_t,
                                        const DhRecordFile *, void *user)
{
    static_cast<dh_download_record *>(user)->progress(total, downloaded);
}

// Called with m_mutex held, so the caller's callback runs under the lock and must not call open or
// stop of this download, which take the same mutex.
void dh_download_record::report(const char *status, int percent)
{
    Json::Value v;
    v["status"] = status;
    v["percent"] = percent;
    m_callback(kxwrap::write_json(v).c_str(), m_session);
}

// Percentages in 64 bits, so that large downloads never wrap; each new one is sent once, and the
// end ("download ok", "download close") once.
void dh_download_record::progress(uint32_t total, uint32_t downloaded)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_callback || m_finished)
        return;
    // Tested before total, so that an end report with a total of 0 still counts and the division
    // below never sees 0.
    const bool end = downloaded == DH_PLAY_END;
    if (!end && total == 0)
        return;
    // 1000 of 3000 gives 33, and 1010 of 3000 gives 33 again and is not sent. In 32 bits, 50000000
    // * 100 would already wrap.
    const int64_t percent = end ? 100 : int64_t(uint64_t(downloaded) * 100 / total);
    // Reaching the total ends the download just as DH_PLAY_END does; whichever comes first sets
    // m_finished and the other is ignored.
    if (percent < 100) {
        if (percent == m_lastPercent)
            return;
        m_lastPercent = percent;
        report("download percent", int(percent));
        return;
    }
    m_finished = true;
    report("download ok", 100);
    report("download close", 100);
}

int dh_download_record::stop()
{
    {
        // The lock is released before the SDK call below: that call waits for a running progress
        // report, which itself needs the mutex, so holding it would block both.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_active = false;
        m_callback = nullptr;
        m_session = nullptr;
    }
    if (m_handle != 0) {
        // Synchronous: once it returns no progress report of the download runs.
        if (!DhNetStopDownload(m_handle))
            return kVendorFail;
        m_handle = 0;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    // Reset only now, when no late report can change them. -1 differs from every percentage, so
    // that 0 percent is also sent.
    m_lastPercent = -1;
    m_finished = false;
    return kVendorOk;
}
