#include "vendors/dahua/dh_jobs.h"

#include "base/date_time.h"

#include <QDebug>

#include <cstdio>
#include <cstdlib>

namespace {

bool readDhTime(const std::string &text, kxbase::CivilTime *out)
{
    return !text.empty() && kxbase::parseDateTimeText(text, *out);
}

DhTime dhTimeOf(const kxbase::CivilTime &t)
{
    return DhTime{t.year, t.month, t.day, t.hour, t.minute, t.second};
}

int64_t dhSecondsOf(const DhTime &t)
{
    kxbase::CivilTime c;
    c.year = t.year;
    c.month = t.month;
    c.day = t.day;
    c.hour = t.hour;
    c.minute = t.minute;
    c.second = t.second;
    return kxbase::civilTimeValid(c) ? kxbase::secondsSinceEpoch(c) : 0;
}

}  // namespace

int dhSpeedSteps(const std::string &word)
{
    // Each step of the SDK doubles or halves the speed, so "16 times" is four steps from normal.
    static const struct {
        const char *word;
        int steps;
    } kWords[] = {
        {"2 times slower", -1}, {"4 times slower", -2}, {"8 times slower", -3}, {"16 times slower", -4},
        {"2 times faster", 1},  {"4 times faster", 2},  {"8 times faster", 3},  {"16 times faster", 4},
    };
    for (const auto &w : kWords) {
        if (word == w.word)
            return w.steps;
    }
    return 0;
}

dh_remote_playback::dh_remote_playback(dh_connection *connection)
    : dh_stream_job(connection), m_login(connection->loginHandle())
{
}

dh_remote_playback::~dh_remote_playback()
{
    m_open = false;
    if (m_handle != 0)
        dh_remote_playback::stop();
}

int dh_remote_playback::open(const VendorStreamParams &params)
{
    stop();
    Json::Value request;
    if (!kxwrap::parse_json(params.json, request) || !request.isObject())
        return kVendorBadJson;
    m_channel = kxwrap::json_int(request, "channel");
    m_window = params.window;
    kxbase::CivilTime begin, end;
    if (!readDhTime(kxwrap::json_text(request, "begin time"), &begin) ||
        !readDhTime(kxwrap::json_text(request, "end time"), &end))
        return kVendorFail;
    m_beginMs = kxbase::secondsSinceEpoch(begin) * 1000;
    {
        // In place before the SDK's first position report.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_callback = params.statusCallback;
        m_session = params.user;
    }
    const DhTime from = dhTimeOf(begin);
    const DhTime to = dhTimeOf(end);
    m_handle = DhNetPlayBackByTime(m_login, m_channel, &from, &to, m_window, &dh_remote_playback::onPosition,
                                   this, nullptr, nullptr);
    if (m_handle == 0)
        return kVendorFail;
    m_open = true;
    return kVendorOk;
}

void dh_remote_playback::onPosition(int64_t, uint32_t total, uint32_t played, void *user)
{
    auto *self = static_cast<dh_remote_playback *>(user);
    std::lock_guard<std::mutex> lock(self->m_mutex);
    if (total == self->m_lastTotal && played == self->m_lastPlayed)
        return;
    self->m_lastTotal = total;
    self->m_lastPlayed = played;
    // The end of the span is reported once, however often the SDK repeats it.
    if (played != DH_PLAY_END || self->m_endSent || !self->m_callback)
        return;
    self->m_endSent = true;
    self->m_callback(vendors::statusJson("file play end").c_str(), self->m_session);
}

int dh_remote_playback::stop()
{
    m_open = false;
    if (m_handle == 0)
        return kVendorFail;
    // Synchronous: once it returns no position report of the playback runs.
    if (!DhNetStopPlayBack(m_handle))
        return kVendorFail;
    m_handle = 0;
    return kVendorOk;
}

// The time is a full date and time within the played span; the span may cross midnight.
int dh_remote_playback::seekToTime(const char *time)
{
    if (!m_open || m_login == 0 || m_handle == 0 || !time)
        return kVendorFail;
    kxbase::CivilTime t;
    if (!readDhTime(time, &t))
        return kVendorFail;
    const int64_t offset = kxbase::secondsSinceEpoch(t) - m_beginMs / 1000;
    if (offset < 0 || offset > 0xFFFFFFFFLL)
        return kVendorFail;
    return DhNetSeekPlayBack(m_handle, uint32_t(offset), 0) ? kVendorOk : kVendorFail;
}

// Speed words are absolute: normal speed first, then the word's steps, so a word means the same
// after any other. A word is remembered once it applied, so the same word after a refusal, "normal"
// or "pause" applies again.
int dh_remote_playback::playControl(const char *json)
{
    if (m_handle == 0)
        return kVendorFail;
    Json::Value request;
    if (!kxwrap::parse_json(json, request) || !request.isObject())
        return kVendorBadJson;
    const std::string word = kxwrap::json_text(request, "operation type");
    if (word == m_playWord)
        return kVendorOk;
    int answer = kVendorOk;
    if (word == "normal") {
        answer = DhNetNormalPlayBack(m_handle) ? kVendorOk : kVendorFail;
    } else if (word == "pause") {
        answer = DhNetPausePlayBack(m_handle, 1) ? kVendorOk : kVendorFail;
    } else if (word == "single frame") {
        answer = kVendorFail;
    } else if (const int steps = dhSpeedSteps(word)) {
        if (!DhNetNormalPlayBack(m_handle))
            return kVendorFail;
        for (int i = 0; i < std::abs(steps); ++i) {
            if (!(steps > 0 ? DhNetFastPlayBack(m_handle) : DhNetSlowPlayBack(m_handle)))
                return kVendorFail;
        }
    } else {
        return -19;
    }
    if (answer == kVendorOk)
        m_playWord = word;
    return answer;
}

int dh_remote_playback::setVolume(int volume)
{
    if (!m_open || !m_sound || m_handle == 0)
        return kVendorFail;
    return DhNetSetVolume(m_handle, volume) ? kVendorOk : kVendorFail;
}

bool dh_remote_playback::shownTime(DhTime *shown) const
{
    DhTime begin{}, end{};
    return m_handle != 0 && DhNetGetPlayBackOsdTime(m_handle, shown, &begin, &end);
}

int dh_remote_playback::currentPlayTimeText(char *buffer, int size)
{
    DhTime t{};
    // The text is 19 characters and its terminator.
    if (!buffer || size < 20 || !shownTime(&t))
        return kVendorFail;
    std::snprintf(buffer, size_t(size), "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour,
                  t.minute, t.second);
    return kVendorOk;
}

int dh_remote_playback::currentPlayTimeSeconds()
{
    DhTime t{};
    if (!m_recording || !shownTime(&t))
        return 0;
    return int(dhSecondsOf(t));
}
