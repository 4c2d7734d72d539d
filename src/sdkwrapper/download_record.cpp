#include "sdkwrapper/download_record.h"

#include "sdkwrapper/connection.h"
#include "sdkwrapper/job_helpers.h"
#include "sdkwrapper/wrapper_log.h"
#include "sdkwrapper/wrapper_utilities.h"

#include <kxnet.h>

#include <cstdio>
#include <cstring>

uint32_t download_source::recordType() const
{
    return kxbase::readLe32(record + 20);
}

void download_source::setRecordType(uint32_t type)
{
    kxbase::writeLe32(record + 20, type);
}

download_record *download_record::create(connection *session, const download_source &source, const char *json,
                                         wrapper_text_callback callback, void *context, bool byFile,
                                         int recordForm, uint64_t expectedSize)
{
    if (!session)
        return nullptr;
    auto *job = new download_record(session);
    const int answer = job->start(source, json, callback, context, byFile, recordForm, expectedSize);
    return keep_started(job, answer, session);
}

download_record::download_record(connection *session)
    : base_instance(session, kKindDownloadRecord, "download_record"),
      m_sdkHandle(session ? session->sdkHandle() : nullptr)
{
}

download_record::~download_record()
{
    stop();
}

const char *download_record::statusText(int code)
{
    switch (code) {
        case KXNET_DOWNLOAD_CLOSE:
            return "download close";
        case KXNET_DOWNLOAD_OK:
            return "download ok";
        case KXNET_DOWNLOAD_NO_FILE:
            return "no file";
        case KXNET_DOWNLOAD_FILE_ERROR:
            return "storage record file err";
        case KXNET_DOWNLOAD_PERCENT:
            return "download percent";
        case 306:
            return "device playback";
        case 307:
            return "hdd format";
        case 308:
            return "not enough bandwidth";
        case KXNET_DOWNLOAD_NO_AUTHORITY:
            return "no authority";
        case 311:
            return "modify hdd";
        default:
            return "unknown error";
    }
}

int download_record::start(const download_source &source, const char *json, wrapper_text_callback callback,
                           void *context, bool byFile, int recordForm, uint64_t expectedSize)
{
    stop();
    Json::Value request;
    if (!kxwrap::parse_json(json, request)) {
        wrapper_log("[%s] call <download_record start> error:kx_parse_json_error\n", m_logName.c_str());
        return kWrapperBadJson;
    }
    const std::string fileName = kxwrap::json_text(request, "file name");
    const int maxFileSize = kxwrap::json_int(request, "max single file size");
    m_callback = callback;
    m_context = context;
    m_channel = static_cast<int>(source.channel);

    // The library keeps reading the name while the transfer runs; at most 255 bytes are used.
    std::memset(m_fileName, 0, sizeof m_fileName);
    std::memcpy(m_fileName, fileName.data(), fileName.size() < 255 ? fileName.size() : 255);
    std::memcpy(m_record, source.record, sizeof m_record);

    KXNetHandle handle = nullptr;
    if (byFile) {
        KXNetDownloadByFileParam param;
        std::memset(&param, 0, sizeof param);
        param.channel = static_cast<int32_t>(source.channel);
        param.streamKind = static_cast<uint8_t>(source.streamKind);
        param.recordForm = recordForm;
        param.record = m_record;
        param.fileName = m_fileName;
        param.one = 1;
        param.statusCallback = &download_record::sdkStatusCallback;
        param.context = this;
        param.maxFileSize = maxFileSize;
        param.passThrough = &download_record::sdkPassThrough;
        setRunning(true);
        handle = KXNetStartDownloadByFile(m_sdkHandle, &param);
    } else {
        KXNetDownloadByTimeParam param;
        std::memset(&param, 0, sizeof param);
        // A span whose six numbers cannot all be read, or that names month 13 or hour 24, is refused
        // rather than sent half-filled.
        if (!kxjobs::parseRecordTime(kxwrap::json_text(request, "begin time"), param.begin) ||
            !kxjobs::parseRecordTime(kxwrap::json_text(request, "end time"), param.end)) {
            wrapper_log("[%s ch:%d] call <download_record start> result:fail\n", m_logName.c_str(),
                        m_channel);
            m_callback = nullptr;
            m_context = nullptr;
            return kWrapperFail;
        }
        param.channel = static_cast<int32_t>(source.channel);
        param.recordType = source.recordType();
        param.streamKind = static_cast<uint8_t>(source.streamKind);
        std::memcpy(param.fileName, m_fileName, 255);
        param.one = 1;
        param.expectedSize = expectedSize;
        param.statusCallback = &download_record::sdkStatusCallback;
        param.context = this;
        param.maxFileSize = maxFileSize;
        param.passThrough = &download_record::sdkPassThrough;
        setRunning(true);
        handle = KXNetStartDownloadByTime(m_sdkHandle, &param);
    }
    // Running from just before the device was asked: its first report (a refusal such as "no file"
    // too) may come before the start returns. Not running again when no transfer came.
    m_downloadHandle = handle;
    setRunning(handle != nullptr);
    wrapper_log("[%s ch:%d] call <download_record start> result:%s\n", m_logName.c_str(), m_channel,
                handle ? "success" : "fail");
    if (!handle) {
        m_callback = nullptr;
        m_context = nullptr;
        return kWrapperFail;
    }
    return kWrapperOk;
}

int download_record::stop()
{
    if (!running() && !m_downloadHandle)
        return kWrapperOk;
    setRunning(false);
    if (m_downloadHandle)
        KXNetStopDownloadFile(&m_downloadHandle);
    m_downloadHandle = nullptr;
    m_callback = nullptr;
    m_context = nullptr;
    wrapper_log("[%s ch:%d] call <download_record stop> result:success\n", m_logName.c_str(), m_channel);
    return kWrapperOk;
}

void download_record::sdkStatusCallback(int32_t status, int32_t percent, int32_t, void *context)
{
    auto *job = static_cast<download_record *>(context);
    if (!job || !job->running() || !job->m_callback)
        return;
    Json::Value report;
    report["status"] = statusText(status);
    report["percent"] = static_cast<Json::UInt>(static_cast<uint32_t>(percent));
    const std::string text = kxwrap::write_json(report);
    job->m_callback(text.c_str(), job->m_context);
}

void download_record::sdkPassThrough(void *pointer, void *context)
{
    auto *job = static_cast<download_record *>(context);
    if (!job || !pointer || !job->running() || !job->m_callback)
        return;
    job->m_callback(static_cast<const char *>(pointer), job->m_context);
}
