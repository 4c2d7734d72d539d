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

int connection::ptzControl(const char *json)
{
    Json::Value request;
    if (!kxwrap::parse_json(json, request) || !request.isObject()) {
        wrapper_log("[%s] call <ptz_control start> error:kx_parse_json_error\n", m_logName.c_str());
        return -3;
    }
    int v = kxwrap::deviceInfoPtzVersion(m_deviceInfo);
    const std::string type = kxwrap::json_text(request, "ptz type");
    qDebug() << "afordf:" << v << "ptz:" << (json ? json : "");
    KXNetHandle handle = m_handle.load();

    KXNetPtzParam param;
    std::memset(&param, 0, sizeof param);

    if (type == "normal") {
        const int channel = kxwrap::json_int(request, "channel");
        const int speed = kxwrap::json_int(request, "speed");
        const std::string operation = kxwrap::json_text(request, "operation");
        const std::string flag = kxwrap::json_text(request, "flag");
        bool usable = channel >= 0;
        if (usable && deviceTypeCode() != KXNET_DEVTYPE_IPC && hasChannelRecords()) {
            // Recorders keep the protocol flag per channel; a channel without a record is refused
            // instead of being read.
            unsigned char record[device_message_translator::kChannelRecordSize];
            if (channelRecord(channel, record)) {
                v = (kxwrap::byte_view(record, sizeof record).u32(8 + 184) >> 4) & 1u;
                qDebug() << "nvr/dvr dev afordf:" << v;
            } else {
                usable = false;
            }
        }
        const PtzOperation *op = ptzFindOperation(operation);
        if (usable && op && handle) {
            const bool start = flag == "start";
            int flagValue;
            if (v == 0)
                flagValue = start ? 0 : 1;
            else if (operation == "zoom in" || operation == "focus far")
                flagValue = start ? 1 : 2;
            else
                flagValue = start ? 0 : 2;
            param.channel = channel;
            param.value1 = flagValue;
            param.value2 = speed;
            const int answer = KXNetPTZControl(handle, v == 0 ? op->codeOld : op->codeNew, &param);
            wrapper_log("[%s] call <ptz_control start normal> result:%s\n", m_logName.c_str(),
                        answer ? "success" : "fail");
            return ptzAnswer(answer);
        }
    } else if (type == "preset" && v == 0) {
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
        if (channel >= 0 && code && handle) {
            param.channel = channel;
            param.value1 = index + 1;
            param.value2 = static_cast<int32_t>(time);
            const int answer = KXNetPTZControl(handle, code, &param);
            wrapper_log("[%s] call <ptz_control start preset> result:%s\n", m_logName.c_str(),
                        answer ? "success" : "fail");
            return ptzAnswer(answer);
        }
    } else if (type == "cruise" && v == 0) {
        const int flag = kxwrap::json_text(request, "flag") == "stop" ? 1 : 0;
        const int channel = kxwrap::json_int(request, "channel");
        const unsigned speed = kxwrap::json_uint(request, "speed");
        const unsigned time = kxwrap::json_uint(request, "time");
        if (channel >= 0 && handle) {
            param.channel = channel;
            param.value1 = flag;
            param.value2 = 1;
            param.value3 = static_cast<int32_t>(time);
            param.value4 = static_cast<int32_t>(speed);
            const int answer = KXNetPTZControl(handle, 51, &param);
            wrapper_log("[%s] call <ptz_control start cruise> result:%s\n", m_logName.c_str(),
                        answer ? "success" : "fail");
            return ptzAnswer(answer);
        }
    }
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
