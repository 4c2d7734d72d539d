#include "sdkwrapper/human_face_remote_param.h"

#include "sdkwrapper/connection.h"
#include "sdkwrapper/wrapper_utilities.h"

human_face_remote_param::human_face_remote_param(connection *session)
    : base_instance(session, kKindHumanFaceRemoteParam, "human_face_remote_param")
{
    if (session)
        m_sdkHandle = session->sdkHandle();
}

human_face_remote_param::~human_face_remote_param()
{
    stop();
}

int human_face_remote_param::start(const wrapper_face_record &record)
{
    stop();
    m_sdkHandle = m_session ? m_session->sdkHandle() : nullptr;
    m_callback = record.param_callback;
    m_statusCallback = record.status_callback;
    m_context = record.context;
    KXNetAlarmInfoParam param{};
    param.dataCallback.param = &human_face_remote_param::faceRemoteParamHandler;
    param.statusCallback = &human_face_remote_param::statusHandler;
    param.context = this;
    return openHandle(m_channelHandle, [&] { return KXNetStartAlarmParamInfo(m_sdkHandle, &param); });
}

int human_face_remote_param::stop()
{
    closeHandle(m_channelHandle, &KXNetStopAlarmParamInfo, [this] {
        m_callback = nullptr;
        m_statusCallback = nullptr;
        m_context = nullptr;
    });
    return 0;
}

int human_face_remote_param::send_json(const char *text, int length)
{
    if (!running() || !m_channelHandle || !text || length <= 0)
        return 0;
    KXNetAlarmParamSend record{};
    record.text = text;
    record.length = length;
    KXNetSendAlarmParamJson(m_channelHandle, &record);
    return 0;
}

void human_face_remote_param::faceRemoteParamHandler(const void *data, int32_t length, void *context,
                                                     int32_t extra)
{
    auto *job = static_cast<human_face_remote_param *>(context);
    if (!job || !job->running())
        return;
    const wrapper_face_param_callback callback = job->m_callback;
    if (callback)
        callback(static_cast<const char *>(data), length, job->m_context, extra);
}

void human_face_remote_param::statusHandler(int32_t status, void *context)
{
    auto *job = static_cast<human_face_remote_param *>(context);
    if (job && job->running())
        human_face_alarm_report::faceJobStatusHandler(status, context, job->m_statusCallback, job->m_context);
}

base_instance *wrapper_start_face_remote_param(const wrapper_face_record *record)
{
    if (!record || !record->session)
        return nullptr;
    auto *job = new human_face_remote_param(record->session);
    return keep_started(job, job->start(*record), record->session);
}
