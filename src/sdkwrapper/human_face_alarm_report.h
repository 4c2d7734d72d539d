// Face jobs of a session: the alarm report subscription, which turns the device's binary snapshot
// reports (faces and other detected objects, with pictures and face features) into JSON with
// Base64 pictures, and (human_face_remote_param.h) the face parameter channel.
#pragma once

#include "sdkwrapper/base_instance.h"
#include "sdkwrapper/sdk_wrapper.h"

#include <kxnet.h>

#include <cstdint>
#include <string>
#include <vector>

// (data, length, report information JSON {"report type", "version"}, context).
typedef void (*wrapper_face_report_callback)(const char *data, int length, const char *info, void *context);
// (data, length, context, the library's request value) of the face parameter channel.
typedef void (*wrapper_face_param_callback)(const char *data, int length, void *context, int extra);

struct wrapper_face_record {
    connection *session = nullptr;
    wrapper_face_report_callback report_callback = nullptr;  // the alarm report's data
    wrapper_face_param_callback param_callback = nullptr;    // the parameter channel's data
    wrapper_text_callback status_callback = nullptr;         // {"status": "success" | "fail"}
    void *context = nullptr;
};

// One running alarm report per session; null when one exists already or the device refuses.
base_instance *wrapper_start_face_alarm_report(const wrapper_face_record *record);

// One snapshot report turned into at most two JSON texts.
struct face_snapshot_texts {
    std::string faceInfo;    // {"FaceInfo": [...]}, empty when the report holds no face
    std::string objectInfo;  // {"SnapedObjInfo": [...]}, empty when it holds no other object
};

class human_face_alarm_report : public base_instance {
public:
    explicit human_face_alarm_report(connection *session);
    ~human_face_alarm_report() override;

    int start(const wrapper_face_record &record);
    int stop() override;

    // Parses a snapshot report (report type 0). False, with no text, for a report that is short,
    // truncated, of a version below 2, or whose items or pictures do not fit the data.
    static bool parseSnapshotReport(const uint8_t *data, size_t length, face_snapshot_texts &out);
    // Type of an item of object kind k and sub-kind s.
    static int itemType(int kind, int subKind);
    static void faceJobStatusHandler(int32_t status, void *context, wrapper_text_callback callback,
                                     void *callerContext);

private:
    static void faceAlarmReportHandler(const void *data, int32_t length, const uint8_t *info, void *context);
    static void statusHandler(int32_t status, void *context);

    KXNetHandle m_sdkHandle = nullptr;
    KXNetHandle m_channelHandle = nullptr;
    wrapper_face_report_callback m_callback = nullptr;
    wrapper_text_callback m_statusCallback = nullptr;
    void *m_context = nullptr;
};
