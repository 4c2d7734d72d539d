#include "sdkwrapper/human_face_alarm_report.h"

#include "sdkwrapper/connection.h"
#include "sdkwrapper/job_helpers.h"
#include "sdkwrapper/wrapper_utilities.h"

#include "base/base64.h"
#include "base/date_time.h"

#include <cstring>
#include <mutex>
#include <set>

namespace {

struct FaceSnapItem {
    uint32_t startTime = 0;
    uint32_t endTime = 0;
    uint32_t channel = 0;
    uint32_t snapId = 0;
    uint32_t score = 0;
    int type = 0;
    bool face = false;
    std::string image2, image3, image4;               // face pictures (Base64)
    std::string feature;                              // face feature words (Base64)
    std::string mainPicture, altPicture, background;  // object pictures (Base64)
};

// The alarm report of each session, while one exists (running or stopped, until destroyed).
std::mutex &faceReportLock()
{
    static std::mutex lock;
    return lock;
}

std::set<connection *> &faceReportSessions()
{
    static std::set<connection *> sessions;
    return sessions;
}

// The item's packed times count their year from 2000; seconds since 1970 cut to 32 bits.
uint32_t faceTime(const uint8_t *p)
{
    kxbase::CivilTime t = kxbase::readPackedTime(p);
    t.year += 2000;
    return uint32_t(kxwrap::datetime_to_seconds32(t.year, t.month, t.day, t.hour, t.minute, t.second));
}

// Reads one item at pos: its header (at most 112 bytes are looked at) and then its blobs. False
// when anything does not fit the data.
bool faceReadItem(const uint8_t *data, size_t length, size_t &pos, int version, bool backgroundItem,
                  FaceSnapItem &item)
{
    if (length - pos < 4)
        return false;
    const uint32_t headerLength = kxbase::readLe32(data + pos);
    if (headerLength < 4 || headerLength > length - pos)
        return false;
    uint8_t h[112] = {};
    std::memcpy(h, data + pos, std::min<size_t>(headerLength, sizeof h));
    pos += headerLength;

    item.channel = kxbase::readLe32(h + 4);
    const int32_t picture1 = int32_t(kxbase::readLe32(h + 8));
    const int32_t picture2 = int32_t(kxbase::readLe32(h + 12));
    item.snapId = kxbase::readLe32(h + 16);
    item.startTime = faceTime(h + 36);
    item.endTime = faceTime(h + 44);
    const int kind = h[54];
    item.score = h[56];
    item.type = human_face_alarm_report::itemType(kind, h[57]);
    item.face = kind == 0;
    const int32_t featureLength = version >= 3 ? int32_t(kxbase::readLe32(h + 64)) : 0;
    const int32_t picture4 = version >= 4 ? int32_t(kxbase::readLe32(h + 68)) : 0;

    auto take = [&](int32_t n, std::string *target, bool words) -> bool {
        if (n <= 0)
            return true;
        if (size_t(n) > length - pos)
            return false;
        if (target) {
            // A feature is a run of 32-bit words: a trailing partial word is dropped.
            const size_t usable = words ? (size_t(n) / 4) * 4 : size_t(n);
            *target = kxbase::base64Encode(data + pos, usable);
        }
        pos += size_t(n);
        return true;
    };

    if (backgroundItem)
        return take(picture1, &item.background, false);

    std::string *slot1 = nullptr;
    std::string *slot2 = nullptr;
    std::string *slotFeature = nullptr;
    std::string *slot4 = nullptr;
    if (kind == 0) {
        slot1 = &item.image2;
        slot2 = &item.image3;
        slotFeature = &item.feature;
        slot4 = &item.image4;
    } else if (kind == 1 || kind == 3 || kind == 5) {
        slot1 = &item.mainPicture;
        slot4 = &item.background;
    } else if (kind == 2 || kind == 4 || kind == 6) {
        slot1 = &item.altPicture;
        slot4 = &item.background;
    }
    return take(picture1, slot1, false) && take(picture2, slot2, false) &&
           take(featureLength, slotFeature, true) && take(picture4, slot4, false);
}

}  // namespace

int human_face_alarm_report::itemType(int kind, int subKind)
{
    if (subKind == 0)
        return kind;
    if (subKind == 1)
        return (kind == 3 || kind == 4) ? kind : 7;
    if (subKind == 2)
        return kind == 3 ? 5 : (kind == 4 ? 6 : 7);
    return 7;
}

bool human_face_alarm_report::parseSnapshotReport(const uint8_t *data, size_t length,
                                                  face_snapshot_texts &out)
{
    out = face_snapshot_texts{};
    if (!data || length < 11)
        return false;
    const uint32_t headerLength = kxbase::readLe32(data);
    const uint32_t count = kxbase::readLe32(data + 4);
    const int version = kxbase::readLe16(data + 8);
    const bool hasBackground = data[10] == 1;
    if (headerLength < 11 || headerLength > length || version < 2)
        return false;
    if (hasBackground && count == 0)
        return false;
    const uint32_t ordinary = hasBackground ? count - 1 : count;

    size_t pos = headerLength;
    std::vector<FaceSnapItem> items;
    for (uint32_t i = 0; i < ordinary; ++i) {
        FaceSnapItem item;
        if (!faceReadItem(data, length, pos, version, false, item))
            return false;
        items.push_back(std::move(item));
    }
    if (hasBackground) {
        FaceSnapItem background;
        if (!faceReadItem(data, length, pos, version, true, background))
            return false;
        for (FaceSnapItem &item : items) {
            if (item.face && item.image4.empty())
                item.image4 = background.background;
            else if (!item.face && item.background.empty())
                item.background = background.background;
        }
    }

    Json::Value faces(Json::arrayValue);
    Json::Value objects(Json::arrayValue);
    for (const FaceSnapItem &item : items) {
        Json::Value v(Json::objectValue);
        v["SnapId"] = Json::UInt(item.snapId);
        v["Chn"] = Json::UInt(item.channel);
        v["StartTime"] = Json::UInt(item.startTime);
        v["EndTime"] = Json::UInt(item.endTime);
        if (item.face) {
            v["Score"] = Json::UInt(item.score);
            if (!item.image2.empty())
                v["Image2"] = item.image2;
            if (!item.image3.empty())
                v["Image3"] = item.image3;
            if (!item.image4.empty())
                v["Image4"] = item.image4;
            if (!item.feature.empty())
                v["Feature"] = item.feature;
            faces.append(v);
        } else {
            v["Type"] = Json::Int(item.type);
            const std::string &image = item.mainPicture.empty() ? item.altPicture : item.mainPicture;
            if (!image.empty())
                v["ObjectImage"] = image;
            if (!item.background.empty())
                v["Background"] = item.background;
            objects.append(v);
        }
    }
    if (!faces.empty()) {
        Json::Value root(Json::objectValue);
        root["FaceInfo"] = faces;
        out.faceInfo = kxwrap::write_json(root);
    }
    if (!objects.empty()) {
        Json::Value root(Json::objectValue);
        root["SnapedObjInfo"] = objects;
        out.objectInfo = kxwrap::write_json(root);
    }
    return true;
}

static std::string faceReportInfo(int type, int version)
{
    Json::Value info(Json::objectValue);
    info["report type"] = type;
    info["version"] = version;
    return kxwrap::write_json(info);
}

human_face_alarm_report::human_face_alarm_report(connection *session)
    : base_instance(session, kKindHumanFaceAlarmReport, "human_face_alarm_report")
{
    if (session)
        m_sdkHandle = session->sdkHandle();
}

human_face_alarm_report::~human_face_alarm_report()
{
    stop();
    std::lock_guard<std::mutex> hold(faceReportLock());
    faceReportSessions().erase(m_session);
}

int human_face_alarm_report::start(const wrapper_face_record &record)
{
    stop();
    m_sdkHandle = m_session ? m_session->sdkHandle() : nullptr;
    m_callback = record.report_callback;
    m_statusCallback = record.status_callback;
    m_context = record.context;
    KXNetAlarmInfoParam param{};
    param.dataCallback.report = &human_face_alarm_report::faceAlarmReportHandler;
    param.statusCallback = &human_face_alarm_report::statusHandler;
    param.context = this;
    return openHandle(m_channelHandle, [&] { return KXNetStartAlarmRequestInfo(m_sdkHandle, &param); });
}

int human_face_alarm_report::stop()
{
    closeHandle(m_channelHandle, &KXNetStopAlarmRequestInfo, [this] {
        m_callback = nullptr;
        m_statusCallback = nullptr;
        m_context = nullptr;
    });
    return 0;
}

void human_face_alarm_report::faceJobStatusHandler(int32_t status, void *, wrapper_text_callback callback,
                                                   void *callerContext)
{
    if (!callback || (status != 1 && status != 2))
        return;
    Json::Value report(Json::objectValue);
    report["status"] = status == 1 ? "success" : "fail";
    const std::string text = kxwrap::write_json(report);
    callback(text.c_str(), callerContext);
}

void human_face_alarm_report::statusHandler(int32_t status, void *context)
{
    auto *job = static_cast<human_face_alarm_report *>(context);
    if (job && job->running())
        faceJobStatusHandler(status, context, job->m_statusCallback, job->m_context);
}

void human_face_alarm_report::faceAlarmReportHandler(const void *data, int32_t length, const uint8_t *info,
                                                     void *context)
{
    auto *job = static_cast<human_face_alarm_report *>(context);
    if (!job || !job->running() || !data || length <= 0 || !info)
        return;
    const wrapper_face_report_callback callback = job->m_callback;
    if (!callback)
        return;
    const int type = info[0];
    const int version = info[1];
    const auto *bytes = static_cast<const uint8_t *>(data);
    if (type == 0) {
        face_snapshot_texts texts;
        if (!parseSnapshotReport(bytes, size_t(length), texts))
            return;
        const int headerVersion = kxbase::readLe16(bytes + 8);
        if (!texts.faceInfo.empty()) {
            const std::string infoText = faceReportInfo(1, headerVersion);
            callback(texts.faceInfo.c_str(), int(texts.faceInfo.size()), infoText.c_str(), job->m_context);
        }
        if (!texts.objectInfo.empty() && job->running()) {
            const std::string infoText = faceReportInfo(2, headerVersion);
            callback(texts.objectInfo.c_str(), int(texts.objectInfo.size()), infoText.c_str(),
                     job->m_context);
        }
    } else if (type == 1 || type == 2 || type == 6) {
        const std::string infoText = faceReportInfo(type, version);
        callback(static_cast<const char *>(data), int(length), infoText.c_str(), job->m_context);
    }
}

base_instance *wrapper_start_face_alarm_report(const wrapper_face_record *record)
{
    if (!record || !record->session)
        return nullptr;
    connection *session = record->session;
    {
        // One alarm report per session, running or not, until it is destroyed.
        std::lock_guard<std::mutex> hold(faceReportLock());
        if (!faceReportSessions().insert(session).second)
            return nullptr;
    }
    auto *job = new human_face_alarm_report(session);
    // A job that does not start is deleted, which also frees the session's slot.
    return keep_started(job, job->start(*record), session);
}
