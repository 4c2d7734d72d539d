#include "sdkwrapper/upgrade.h"

#include "sdkwrapper/connection.h"
#include "sdkwrapper/job_helpers.h"
#include "sdkwrapper/wrapper_log.h"
#include "sdkwrapper/wrapper_utilities.h"

#include <cstring>
#include <vector>

upgrade::upgrade(connection *session) : base_instance(session, kKindUpgrade, "upgrade")
{
    if (session)
        m_sdkHandle = session->sdkHandle();
}

upgrade::~upgrade()
{
    stop();
}

int upgrade::fileTypeCode(const std::string &text)
{
    if (text == "normal")
        return 3;
    if (text == "dovik ipc")
        return 4;
    if (text == "quorvane ipc")
        return 5;
    if (text == "98c")
        return 6;
    if (text == "srp6")
        return 7;
    return -1;
}

bool upgrade::channelMasks(const std::string &text, uint32_t &mask, uint32_t maskEx[17])
{
    mask = 0;
    std::memset(maskEx, 0, 17 * sizeof(uint32_t));
    // Every piece must be a channel number: "5x" or "" must not quietly become channel 0.
    std::vector<int> channels;
    if (!kxjobs::parseChannelList(text, 543, channels))
        return false;
    for (int channel : channels) {
        if (channel < 32)
            mask |= 1u << channel;
        else
            maskEx[channel / 32] |= 1u << (channel % 32);
    }
    return true;
}

int upgrade::start(const char *json, wrapper_text_callback callback, void *context)
{
    stop();
    m_sdkHandle = m_session ? m_session->sdkHandle() : nullptr;
    Json::Value request;
    if (!kxwrap::parse_json(json, request)) {
        wrapper_log("[%s] call <upgrade start> error:kx_parse_json_error\n", m_logName.c_str());
        return kWrapperBadJson;
    }
    m_callback = callback;
    m_context = context;
    m_fileName = kxwrap::json_text(request, "file name");
    const int code = fileTypeCode(kxwrap::json_text(request, "file type"));
    if (code < 0)
        return kWrapperFail;

    KXNetUpgradeParam param{};
    if (code == 4 || code == 5) {
        const std::string channels = kxwrap::json_text(request, "channel");
        if (channels == "all" || !channelMasks(channels, param.channelMask, param.channelMaskEx))
            return kNoChannelList;
    }
    param.fileName = m_fileName.c_str();
    param.progress = &upgrade::progress;
    param.context = this;
    param.fileType = code;
    param.sleepTime = kxwrap::json_int(request, "sleep time");

    return openHandle(m_upgradeHandle, [&] { return KXNetStartRemoteUpgradeEx(m_sdkHandle, &param); });
}

int upgrade::stop()
{
    closeHandle(m_upgradeHandle, &KXNetStopRemoteUpgrade, [this] {
        m_callback = nullptr;
        m_context = nullptr;
    });
    return 0;
}

std::string upgrade::progressText(int32_t code, intptr_t value)
{
    Json::Value report(Json::objectValue);
    switch (code) {
        case KXNET_UPGRADE_CLOSE:
            report["status"] = "upgrade close";
            break;
        case KXNET_UPGRADE_OK:
            report["status"] = "upgrade ok";
            break;
        case KXNET_UPGRADE_READ_FILE_ERROR:
            report["status"] = "read file error";
            break;
        case KXNET_UPGRADE_INVALID_FILE:
            report["status"] = "invalid file";
            break;
        case KXNET_UPGRADE_PERCENT:
            report["status"] = "percent";
            report["percent"] = Json::Int(int32_t(value));
            break;
        case KXNET_UPGRADE_VERSION_ERROR:
            report["status"] = "version error";
            break;
        case KXNET_UPGRADE_UPGRADING:
            report["status"] = "upgrading";
            break;
        case KXNET_UPGRADE_VERSION_SAME:
            report["status"] = "version same";
            break;
        case KXNET_UPGRADE_LANGUAGE_ERROR:
            report["status"] = "language error";
            break;
        case KXNET_UPGRADE_USER_INTERFACE:
            report["status"] = "user interface";
            break;
        case KXNET_UPGRADE_IPC_RESULT: {
            const auto *result = reinterpret_cast<const KXNetIpcUpgradeResult *>(value);
            if (!result) {
                report["status"] = "ipc upgrade unknown error";
                break;
            }
            report["channel"] = Json::Int(result->channel);
            switch (result->result) {
                case 254:
                    report["status"] = "ipc upgrade error";
                    break;
                case 255:
                    report["status"] = "ipc upgrade fail";
                    break;
                case 0:
                    report["status"] = "ipc upgrade percent";
                    report["percent"] = Json::Int(result->percent);
                    break;
                case 1:
                    report["status"] = "ipc upgrade success";
                    break;
                default:
                    report["status"] = "ipc upgrade unknown error";
                    break;
            }
            break;
        }
        case KXNET_UPGRADE_WRITE_FLASH:
            report["status"] = "write flash progress";
            break;
        default:
            report["status"] = "unknown error";
            break;
    }
    return kxwrap::write_json(report);
}

void upgrade::progress(int32_t code, intptr_t value, void *context)
{
    auto *job = static_cast<upgrade *>(context);
    if (!job || !job->running())
        return;
    const wrapper_text_callback callback = job->m_callback;
    if (!callback)
        return;
    const std::string text = progressText(code, value);
    callback(text.c_str(), job->m_context);
}

base_instance *wrapper_start_upgrade(connection *session, const char *json, wrapper_text_callback cb,
                                     void *context)
{
    if (!session)
        return nullptr;
    auto *job = new upgrade(session);
    return keep_started(job, job->start(json, cb, context), session);
}
