// The frame's flat entry points: handle checks, then the session's or job's operation.
#include "sdk_wrapper.h"

#include "sdkwrapper/base_instance.h"
#include "sdkwrapper/connection.h"
#include "sdkwrapper/wrapper_log.h"
#include "sdkwrapper/wrapper_utilities.h"

#include <kxnet.h>
#include <kxplay.h>

#include <cstring>
#include <string>

int wrapper_init(const char *json)
{
    Json::Value request;
    if (!kxwrap::parse_json(json, request) || !request.isObject())
        return -3;

    const std::string directory = kxwrap::json_text(request, "taspo p2p directory");
    if (!directory.empty())
        KXNetInitWJ2PPath(directory.c_str());
    if (kxwrap::json_has(request, "max hardware decode num"))
        KXPlaySetMaxHardwareDecodeNumber(kxwrap::json_int(request, "max hardware decode num"));

    KXNetP2PServerInfo servers;
    std::memset(&servers, 0, sizeof servers);
    bool use = false;
    const std::string mainServer = kxwrap::json_text(request, "vv main server addr");
    const int mainPort = kxwrap::json_int(request, "vv main server port");
    // Addresses longer than the record's 127 characters are refused rather than cut, so the
    // library never gets a truncated host name.
    if (!mainServer.empty() && mainPort != 0 && mainServer.size() < sizeof servers.mainServer) {
        std::memcpy(servers.mainServer, mainServer.data(), mainServer.size());
        servers.mainPort = mainPort;
        use = true;
        const std::string subServer = kxwrap::json_text(request, "vv sub server addr");
        const int subPort = kxwrap::json_int(request, "vv sub server port");
        if (!subServer.empty() && subPort != 0 && subServer.size() < sizeof servers.subServer) {
            std::memcpy(servers.subServer, subServer.data(), subServer.size());
            servers.subPort = subPort;
        }
    }
    if (kxwrap::json_text(request, "oem type") == "taspo") {
        servers.edition = 9;
        use = true;
    }
    if (kxwrap::json_text(request, "region") == "region_us") {
        servers.region = 1;
        use = true;
    }
    if (use)
        KXNetInitP2PServerInfo(&servers);
    return 0;
}

connection *wrapper_create_connection()
{
    return new connection();
}

int wrapper_destroy_connection(connection *session)
{
    delete session;
    return 0;
}

int wrapper_login(const wrapper_login_record *record)
{
    if (!record || !record->session)
        return -4;
    return record->session->login(*record);
}

int wrapper_logout(connection *session)
{
    if (!session)
        return -4;
    return session->logout_clear_instance();
}

int wrapper_reset_connection(connection *session, int value1, int value2, int value3)
{
    if (!session)
        return -4;
    return session->reset(value1, value2, value3);
}

int wrapper_get_device_info(connection *session, char *buffer, int bufferSize)
{
    if (!session)
        return -4;
    const std::string text = kxwrap::write_json(session->deviceInfoJson());
    if (text.empty() || !buffer || bufferSize <= 0 || text.size() >= size_t(bufferSize))
        return -6;
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return 0;
}

int wrapper_get_device_info_flag1(connection *session)
{
    return session ? session->channelCount() : -1;
}

int wrapper_get_device_info_flag2(connection *session)
{
    return session ? session->analogChannelCount() : -1;
}

int wrapper_get_device_type(connection *session)
{
    return session ? session->deviceTypeCode() : -1;
}

int wrapper_simple_command(connection *session, const wrapper_simple_command_record *record)
{
    if (!session)
        return -4;
    if (record)
        session->simpleCommand(*record);
    return 0;
}

int wrapper_ptz_control(connection *session, const char *json)
{
    if (!session)
        return -4;
    return session->ptzControl(json);
}

int wrapper_capture_from_device(connection *session, const char *json)
{
    if (!session)
        return -4;
    return session->captureFromDevice(json);
}

// Stops and deletes a job. The job also leaves its session's set, so the session's logout does
// not stop and delete it a second time.
static int wrapperStopAndDelete(base_instance *instance)
{
    if (connection *session = instance->session())
        session->removeInstance(instance);
    const int answer = instance->stop();
    delete instance;
    return answer;
}

int wrapper_destroy_instance(base_instance *instance)
{
    if (!base_instance::isLive(instance))
        return -5;
    return wrapperStopAndDelete(instance);
}

uint64_t wrapper_instance_serial(base_instance *instance)
{
    return base_instance::liveSerial(instance);
}

int wrapper_destroy_instance_serial(base_instance *instance, uint64_t serial)
{
    if (!base_instance::isLive(instance, serial))
        return kWrapperNullInstance;
    return wrapperStopAndDelete(instance);
}

int destroy_instance_checked(base_instance *instance)
{
    if (!base_instance::isLive(instance) || instance->is_sync_play())
        return -5;
    return wrapperStopAndDelete(instance);
}
