// One-shot commands a session sends to its device: pan-tilt-zoom control and a snapshot taken by
// the device itself.
#include "sdkwrapper/connection.h"
#include "sdkwrapper/device_info.h"
#include "sdkwrapper/wrapper_log.h"
#include "sdkwrapper/wrapper_utilities.h"

#include <QDebug>

#include <cstring>
#include <string>

namespace {

struct PtzOperation {
    const char *name;
    int codeOld;  // protocol flag V == 0
    int codeNew;  // V != 0
};

const PtzOperation kPtzOperations[] = {
    {"up", 1, 1},
    {"down", 2, 2},
    {"left", 3, 3},
    {"right", 4, 4},
    {"up left", 5, 5},
    {"up right", 6, 6},
    {"down left", 7, 7},
    {"down right", 8, 8},
    {"zoom in", 11, 103},
    {"zoom out", 12, 103},
    {"focus near", 13, 104},
    {"focus far", 14, 104},
    {"iris open", 15, 15},
    {"iris close", 16, 16},
    {"auto scan", 21, 105},
    {"scan line", 51, 51},
    {"restore", 100, 100},
    {"zoom position", 101, 101},
    {"focus position", 102, 102},
    {"auto focus", 105, 105},
    {"refresh", 107, 107},
};

const PtzOperation *ptzFindOperation(const std::string &name)
{
    for (const PtzOperation &op : kPtzOperations) {
        if (name == op.name)
            return &op;
    }
    return nullptr;
}

int ptzAnswer(int sdkAnswer)
{
    if (sdkAnswer == KXNET_PARAM_OK)
        return 0;
    if (sdkAnswer == KXNET_PARAM_NO_RIGHT)
        return -18;
    return -1;
}

}  // namespace

namespace {

// Sends one command and logs it under the request's kind; the wrapper's answer.
int ptzSend(const connection &session, int code, const KXNetPtzParam &param, const char *kind)
{
    const int answer = KXNetPTZControl(session.sdkHandle(), code, &param);
    wrapper_log("[%s] call <ptz_control start %s> result:%s\n", session.logName().c_str(), kind,
                answer ? "success" : "fail");
    return ptzAnswer(answer);
}

// The protocol flag of the channel: recorders keep it per channel (a channel without a record is
// refused instead of being read: false), other devices in their device information (deviceFlag).
bool ptzChannelFlag(const connection &session, int channel, int &flag)
{
    if (session.deviceTypeCode() == KXNET_DEVTYPE_IPC || !session.hasChannelRecords())
        return true;
    unsigned char record[device_message_translator::kChannelRecordSize];
    if (!session.channelRecord(channel, record))
        return false;
    flag = (kxwrap::byte_view(record, sizeof record).u32(8 + 184) >> 4) & 1u;
    qDebug() << "nvr/dvr dev afordf:" << flag;
    return true;
}

// "normal": a movement, zoom, focus or iris step that starts or stops; false when not sent.
bool ptzNormal(const connection &session, const Json::Value &request, int v, int &answer)
{
    const int channel = kxwrap::json_int(request, "channel");
    const std::string operation = kxwrap::json_text(request, "operation");
    const PtzOperation *op = ptzFindOperation(operation);
    if (channel < 0 || !ptzChannelFlag(session, channel, v) || !op || !session.sdkHandle())
        return false;
    const bool start = kxwrap::json_text(request, "flag") == "start";
    KXNetPtzParam param{};
    param.channel = channel;
    if (v == 0)
        param.value1 = start ? 0 : 1;
    else if (operation == "zoom in" || operation == "focus far")
        param.value1 = start ? 1 : 2;
    else
        param.value1 = start ? 0 : 2;
    param.value2 = kxwrap::json_int(request, "speed");
    answer = ptzSend(session, v == 0 ? op->codeOld : op->codeNew, param, "normal");
    return true;
}

// "preset": call, set or clear a preset position (index from 0); false when not sent.
bool ptzPreset(const connection &session, const Json::Value &request, int &answer)
{
    const int channel = kxwrap::json_int(request, "channel");
    const int index = kxwrap::json_int(request, "index");
    const std::string operation = kxwrap::json_text(request, "operation");
    const unsigned time = kxwrap::json_uint(request, "time");
    qDebug() << "ptz_control::operator ()" << time << index + 1;
    int code = 0;
    if (operation == "call")
        code = 93;
    else if (operation == "set")
        code = 91;
    else if (operation == "clear")
        code = 92;
    if (channel < 0 || !code || !session.sdkHandle())
        return false;
    KXNetPtzParam param{};
    param.channel = channel;
    param.value1 = index + 1;
    param.value2 = static_cast<int32_t>(time);
    answer = ptzSend(session, code, param, "preset");
    return true;
}

// "cruise": start or stop the cruise line; false when not sent.
bool ptzCruise(const connection &session, const Json::Value &request, int &answer)
{
    const int channel = kxwrap::json_int(request, "channel");
    if (channel < 0 || !session.sdkHandle())
        return false;
    KXNetPtzParam param{};
    param.channel = channel;
    param.value1 = kxwrap::json_text(request, "flag") == "stop" ? 1 : 0;
    param.value2 = 1;
    param.value3 = static_cast<int32_t>(kxwrap::json_uint(request, "time"));
    param.value4 = static_cast<int32_t>(kxwrap::json_uint(request, "speed"));
    answer = ptzSend(session, 51, param, "cruise");
    return true;
}

}  // namespace

int connection::ptzControl(const char *json)
{
    Json::Value request;
    if (!kxwrap::parse_json(json, request) || !request.isObject()) {
        wrapper_log("[%s] call <ptz_control start> error:kx_parse_json_error\n", m_logName.c_str());
        return -3;
    }
    const int v = kxwrap::deviceInfoPtzVersion(m_deviceInfo);
    const std::string type = kxwrap::json_text(request, "ptz type");
    qDebug() << "afordf:" << v << "ptz:" << (json ? json : "");
    int answer = 0;
    if ((type == "normal" && ptzNormal(*this, request, v, answer)) ||
        (type == "preset" && v == 0 && ptzPreset(*this, request, answer)) ||
        (type == "cruise" && v == 0 && ptzCruise(*this, request, answer)))
        return answer;
    wrapper_log("[%s] call <ptz_control start> error:kx_parse_ptz_param_error\n", m_logName.c_str());
    return -12;
}

int connection::captureFromDevice(const char *json)
{
    Json::Value request;
    if (!kxwrap::parse_json(json, request) || !request.isObject()) {
        wrapper_log("[%s] call <capture_from_device> error:kx_parse_json_error\n", m_logName.c_str());
        return -3;
    }
    const int channel = kxwrap::json_int(request, "channel");
    const std::string path = kxwrap::json_text(request, "picture name");
    KXNetHandle handle = m_handle.load();
    if (!handle) {
        wrapper_log("[%s ch:%d] call <capture_from_device> error:kx_need_login_first\n", m_logName.c_str(),
                    channel);
        return -13;
    }
    KXNetCaptureParam param;
    std::memset(&param, 0, sizeof param);
    param.channel = channel;
    // At most 259 characters, always terminated.
    std::memcpy(param.path, path.data(),
                path.size() < sizeof param.path - 1 ? path.size() : sizeof param.path - 1);
    param.value8 = 8;
    return KXNetCapture(handle, &param) ? 0 : -1;
}
