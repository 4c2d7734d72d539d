// The face parameter channel of a session: sends the face-library JSON messages to the device and
// passes the device's replies through unchanged.
#pragma once

#include "sdkwrapper/human_face_alarm_report.h"

base_instance *wrapper_start_face_remote_param(const wrapper_face_record *record);

class human_face_remote_param : public base_instance {
public:
    explicit human_face_remote_param(connection *session);
    ~human_face_remote_param() override;

    int start(const wrapper_face_record &record);
    int stop() override;
    // Sends a text on the open channel; 0 in every case (a closed channel ignores it).
    int send_json(const char *text, int length) override;

private:
    static void faceRemoteParamHandler(const void *data, int32_t length, void *context, int32_t extra);
    static void statusHandler(int32_t status, void *context);

    KXNetHandle m_sdkHandle = nullptr;
    KXNetHandle m_channelHandle = nullptr;
    wrapper_face_param_callback m_callback = nullptr;
    wrapper_text_callback m_statusCallback = nullptr;
    void *m_context = nullptr;
};
