#include "connection.h"

#include "sdkwrapper/device_info.h"
#include "sdkwrapper/wrapper_log.h"

#include <QCryptographicHash>
#include <QByteArray>

#include <cstring>
#include <vector>

std::string connection_log_name(const std::string &addressOrId)
{
    const QByteArray digest =
        QCryptographicHash::hash(QByteArray::fromStdString(addressOrId), QCryptographicHash::Md5);
    return digest.toHex().toUpper().left(16).toStdString();
}

connection::connection()
{
    m_messages.translator().setStatusQuery([this](int subCode) { sendStatusQuery(subCode); });
}

connection::~connection()
{
    logout_clear_instance();
    m_remoteTest.reset();
    std::lock_guard<std::mutex> lock(m_cacheLock);
    for (auto &cache : m_recordCaches)
        cache.reset();
}

// ---- codes --------------------------------------------------------------------------------------

const char *connection::statusText(int code)
{
    switch (code) {
        case KXNET_STATUS_CONNECTING:
            return "connecting";
        case KXNET_STATUS_CLOSE:
        case KXNET_STATUS_CLOSE_BY_DEVICE:
        case KXNET_STATUS_CLOSE_TIMEOUT:
            return "close";
        case KXNET_STATUS_LOGIN_SUCCESS:
        case KXNET_STATUS_REMOTE_LOGIN_SUCCESS:
        case KXNET_STATUS_REMOTE_LOGIN_SUCCESS_RELAY:
            return "success";
        case KXNET_STATUS_USER_LOGINED:
            return "user logined";
        case KXNET_STATUS_USER_ERROR:
        case KXNET_STATUS_PASSWORD_ERROR:
            return "user or password error";
        case KXNET_STATUS_NO_RIGHT:
            return "user no right";
        case KXNET_STATUS_IP_FILTER:
            return "ip filter";
        case KXNET_STATUS_MAX_USER:
            return "max user";
        case KXNET_STATUS_USER_DISABLED:
            return "user disabled";
        case KXNET_STATUS_FORCE_CHANGE_PASSWORD:
            return "force change password";
        case KXNET_STATUS_FORCE_CLOSE_BROWSER:
            return "force close brower";
        case KXNET_STATUS_FORBIDDEN_IP:
            return "forbidden ip";
        case KXNET_STATUS_P2P_MODE:
            return "p2p mode";
        case KXNET_STATUS_RELAY_MODE:
            return "relay mode";
        case KXNET_STATUS_LAN_MODE:
            return "lan mode";
        case KXNET_STATUS_LOGIN_FAILED_OR_BLOCK:
            return "login_failed_or_block";
        default:
            return nullptr;
    }
}

int connection::p2pTypeCode(const std::string &text)
{
    static const struct {
        const char *text;
        int code;
    } kCodes[] = {{"ip", 0},   {"id", 1},          {"tutk", 2},     {"taspo", 4},     {"vv", 5},
                  {"kxvv", 7}, {"shangyun v2", 9}, {"golvind", 10}, {"dovik jz", 11}, {"besnoga", 12},
                  {"VZJ", 14}, {"wofa", 21},       {"ddns", 23}};
    for (const auto &c : kCodes) {
        if (text == c.text)
            return c.code;
    }
    return 0;
}

int connection::oemTypeCode(const std::string &text)
{
    static const char *const kNames[] = {"default",    "qxw",     "jyq",   "plomvarn", "nuvesk",
                                         "zirpa cctv", "galvoru", "vusko", "jzv"};
    for (int i = 0; i < 9; ++i) {
        if (text == kNames[i])
            return i;
    }
    return 0;
}

// ---- login and logout ---------------------------------------------------------------------------

static QByteArray passwordDigest(const std::string &password)
{
    return QCryptographicHash::hash(QByteArray::fromStdString(password), QCryptographicHash::Sha256);
}

bool connection::loginPasswordIs(const std::string &password) const
{
    std::lock_guard<std::mutex> lock(m_passwordLock);
    return !m_passwordDigest.isEmpty() && m_passwordDigest == passwordDigest(password);
}

int connection::login(const wrapper_login_record &record)
{
    logout_clear_instance();
    ++m_loginCount;
    static std::atomic<uint64_t> s_lastStamp{0};
    m_loginStamp.store(++s_lastStamp);

    Json::Value request;
    if (!kxwrap::parse_json(record.json, request) || !request.isObject()) {
        wrapper_log("[%s] call <connection login> error:kx_parse_json_error\n", m_logName.c_str());
        return -3;
    }

    m_disableAutoSendMsg = kxwrap::json_bool(request, "disable auto send msg");
    m_statusCallback.store(record.status_callback);
    m_context.store(record.context);
    m_addressOrId = kxwrap::json_text(request, "ip or id");
    m_mediaPort = kxwrap::json_int(request, "media port");
    m_logName = connection_log_name(m_addressOrId);

    m_messages.withTranslator([this](device_message_translator &translator) {
        translator.clearAll();
        std::memset(m_deviceInfo, 0, sizeof m_deviceInfo);
        std::memset(m_remoteDeviceInfo, 0, sizeof m_remoteDeviceInfo);
    });
    m_connectionMode.store(0);
    m_messages.setCallbacks(record.alarm_json_callback, record.raw_message_callback, record.context);

    // The texts the login record points at live until the start call returns.
    const std::string user = kxwrap::json_text(request, "user");
    const std::string password = kxwrap::json_text(request, "password");
    const std::string ddns = kxwrap::json_text(request, "ddns id server addr");
    {
        std::lock_guard<std::mutex> lock(m_passwordLock);
        m_passwordDigest = passwordDigest(password);
    }

    KXNetLoginInfo info;
    std::memset(&info, 0, sizeof info);
    info.address = m_addressOrId.c_str();
    info.mediaPort = m_mediaPort;
    info.user = user.c_str();
    info.password = password.c_str();
    info.context = this;
    info.messageEnabled = 1;
    info.messageCallback = &connection::sdkMessageCallback;
    info.statusEnabled = 1;
    info.statusCallback = &connection::sdkStatusCallback;
    info.p2pType = p2pTypeCode(kxwrap::json_text(request, "p2p type"));
    info.ddnsServer = ddns.empty() ? nullptr : ddns.c_str();
    info.oemType = static_cast<uint8_t>(oemTypeCode(kxwrap::json_text(request, "oem type")));
    info.statusExCallback = &connection::sdkStatusCallbackEx;

    bool started = false;
    {
        std::lock_guard<std::recursive_mutex> lock(m_startLock);
        // Marked before the call so a status delivered at once is not taken for a late one.
        m_loggedIn.store(true);
        m_messages.translator().setLoggedIn(true);
        KXNetHandle handle = KXNetConnectionStartV1(&info);
        m_handle.store(handle);
        started = handle != nullptr;
        if (!started) {
            m_loggedIn.store(false);
            m_messages.translator().setLoggedIn(false);
        }
    }
    wrapper_log("[%s] call <connection login> result:%s\n", m_logName.c_str(), started ? "success" : "fail");

    {
        std::lock_guard<std::mutex> lock(m_cacheLock);
        m_cacheKeyAddress = m_addressOrId;
        m_cacheKeyPort = m_mediaPort;
        for (auto &cache : m_recordCaches) {
            if (cache)
                cache->set_keys(m_cacheKeyAddress, m_cacheKeyPort);
        }
    }
    return started ? 0 : -1;
}

int connection::logout_clear_instance()
{
    m_jobs.stopAll(m_logName);
    {
        std::lock_guard<std::mutex> lock(m_cacheLock);
        for (auto &cache : m_recordCaches) {
            if (cache)
                cache->clear_results();
        }
        m_cacheKeyAddress.clear();
        m_cacheKeyPort = 0;
    }
    stopConnection();
    return 0;
}

void connection::stopConnection()
{
    if (!m_loggedIn.load() && !m_handle.load())
        return;
    m_loggedIn.store(false);
    m_messages.translator().setLoggedIn(false);
    KXNetHandle handle = m_handle.load();
    // Synchronous: once it returns no callback of this connection runs.
    KXNetConnectionStop(&handle);
    m_handle.store(nullptr);
    m_messages.withTranslator(
        [](device_message_translator &translator) { translator.clearChannelRecords(); });
    m_statusCallback.store(nullptr);
    m_context.store(nullptr);
    m_messages.clearCallbacks();
    wrapper_log("[%s] call <connection logout> result:success\n", m_logName.c_str());
}

int connection::reset(int value1, int value2, int value3)
{
    if (KXNetHandle handle = m_handle.load()) {
        KXNetResetConnection(handle, value1, value2, value3);
        wrapper_log("[%s] call <connection reset_connection> result:success\n", m_logName.c_str());
    }
    return 0;
}

// ---- device information -------------------------------------------------------------------------

int connection::deviceTypeCode() const
{
    return kxwrap::deviceInfoDeviceType(m_deviceInfo);
}

int connection::channelCount() const
{
    return kxwrap::deviceInfoChannelCount(m_deviceInfo);
}

int connection::analogChannelCount() const
{
    return kxwrap::deviceInfoAnalogChannelCount(m_deviceInfo);
}

Json::Value connection::deviceInfoJson() const
{
    return kxwrap::deviceInfoJson(m_deviceInfo, kDeviceInfoSize);
}

bool connection::channelRecord(int channel, unsigned char *out) const
{
    return m_messages.withTranslator(
        [&](const device_message_translator &translator) { return translator.channelRecord(channel, out); });
}

bool connection::hasChannelRecords() const
{
    return m_messages.withTranslator(
        [](const device_message_translator &translator) { return translator.hasChannelRecords(); });
}

int connection::simpleCommand(const wrapper_simple_command_record &record)
{
    KXNetHandle handle = m_handle.load();
    if (!handle)
        return -1;
    KXNetSimpleCmdParam command;
    std::memset(&command, 0, sizeof command);
    command.mainCode = record.main_code;
    command.subCode = record.sub_code;
    command.data = record.data;
    command.length = record.data_length;
    KXNetSimpleCmd(handle, &command);
    return 0;
}

void connection::sendStatusQuery(int subCode)
{
    wrapper_simple_command_record record;
    record.main_code = KXNET_CMD_STATUS;
    record.sub_code = subCode;
    simpleCommand(record);
}

// Under the translation lock (from translateStatus).
void connection::refreshDeviceInfo(bool withStatusQueries)
{
    device_message_translator &translator = m_messages.translator();
    translator.clearOnlineTables();
    std::memset(m_remoteDeviceInfo, 0, sizeof m_remoteDeviceInfo);
    std::memset(m_deviceInfo, 0, sizeof m_deviceInfo);
    KXNetHandle handle = m_handle.load();
    if (!handle)
        return;
    KXNetDeviceInfo info;
    std::memset(&info, 0, sizeof info);
    if (!KXNetGetDevInfo(handle, &info))
        return;
    std::memcpy(m_deviceInfo, info.data, sizeof m_deviceInfo);
    translator.clearAlarmTable();
    if (!withStatusQueries) {
        KXNetHttpDevInfo remote;
        std::memset(&remote, 0, sizeof remote);
        if (KXNetGetHttpDevInfo(handle, &remote))
            std::memcpy(m_remoteDeviceInfo, &remote, sizeof m_remoteDeviceInfo);
        return;
    }
    if (m_disableAutoSendMsg)
        return;
    const int type = deviceTypeCode();
    if (type == KXNET_DEVTYPE_NVR || type == KXNET_DEVTYPE_HYBRID) {
        sendStatusQuery(KXNET_CMD_CH_STATUS);
        sendStatusQuery(KXNET_CMD_DEV_ALL_STATUS);
    } else if (type == KXNET_DEVTYPE_IPC) {
        sendStatusQuery(KXNET_CMD_DEV_ALL_STATUS);
    }
    if (kxwrap::deviceInfoIntelligentAnalysis(m_deviceInfo)) {
        sendStatusQuery(KXNET_MSG_INTELLIGENT_STATUS);  // answered by the message of that type
        sendStatusQuery(KXNET_MSG_INTELLIGENT_STATUS2);
    }
}

// ---- SDK callbacks ------------------------------------------------------------------------------

void connection::sdkMessageCallback(int32_t type, const void *data, int32_t length, void *context)
{
    if (auto *self = static_cast<connection *>(context))
        self->m_messages.handleMessage(type, data, length, self->m_loggedIn);
}

void connection::sdkStatusCallback(int32_t status, void *context)
{
    if (auto *self = static_cast<connection *>(context))
        self->handleStatus(status, nullptr, nullptr);
}

void connection::sdkStatusCallbackEx(int32_t status, const char *deviceJson, const char *channelJson,
                                     void *context)
{
    if (auto *self = static_cast<connection *>(context))
        self->handleStatus(status, deviceJson, channelJson);
}

void connection::handleStatus(int status, const char *deviceJson, const char *channelJson)
{
    {
        // A status can arrive before the start call has stored the handle.
        std::lock_guard<std::recursive_mutex> wait(m_startLock);
    }
    wrapper_text_callback callback = m_statusCallback.load();
    if (!m_loggedIn.load() || !callback)
        return;
    const std::string out = m_messages.withTranslator(
        [&](device_message_translator &) { return translateStatus(status, deviceJson, channelJson); });
    m_messages.deliverReports(m_loggedIn);  // what the device's own texts said comes first
    if (!out.empty()) {
        callback(out.c_str(), m_context.load());
        const int type = deviceTypeCode();
        if (status == KXNET_STATUS_LOGIN_SUCCESS && m_messages.reportsAlarms() && type != KXNET_DEVTYPE_NVR &&
            type != KXNET_DEVTYPE_HYBRID)
            m_messages.withTranslator(
                [](device_message_translator &translator) { translator.markAllChannelsOnline(); });
    }
    m_messages.deliverReports(m_loggedIn);
}

std::string connection::translateStatus(int status, const char *deviceJson, const char *channelJson)
{
    if (status == KXNET_STATUS_LOGIN_SUCCESS) {
        m_connectionMode.store(3);
        refreshDeviceInfo(true);
    } else if (status == KXNET_STATUS_REMOTE_LOGIN_SUCCESS ||
               status == KXNET_STATUS_REMOTE_LOGIN_SUCCESS_RELAY) {
        m_connectionMode.store(status == KXNET_STATUS_REMOTE_LOGIN_SUCCESS ? 2 : 1);
        refreshDeviceInfo(false);
    }
    const char *text = statusText(status);
    if (!text)
        return std::string();

    Json::Value json(Json::objectValue);
    json["status"] = text;
    if (status == KXNET_STATUS_REMOTE_LOGIN_SUCCESS || status == KXNET_STATUS_REMOTE_LOGIN_SUCCESS_RELAY)
        json["info"] = remoteLoginInfo(deviceJson, channelJson);
    device_message_translator &translator = m_messages.translator();
    if (deviceJson)
        translator.translate_device_json(KXNET_MSG_JSON_DEVICE, deviceJson, std::strlen(deviceJson));
    if (channelJson)
        translator.translate_device_json(KXNET_MSG_JSON_CHANNELS, channelJson, std::strlen(channelJson));
    return kxwrap::write_json(json);
}

Json::Value connection::remoteLoginInfo(const char *deviceJson, const char *channelJson) const
{
    const kxwrap::byte_view remote(m_remoteDeviceInfo, kRemoteDeviceInfoSize);
    Json::Value info(Json::objectValue);
    info["real_ip_or_id"] = remote.text(0, 64);
    info["ip"] = remote.text(64, 32);
    info["port"] = remote.i32(96);
    info["token"] = remote.text(104, 128);
    info["cookie"] = remote.text(232, 256);
    info["is_https"] = Json::Int(remote.i8(100));
    if (deviceJson)
        info["device_info"] = deviceJson;
    if (channelJson)
        info["channel_info"] = channelJson;
    return info;
}

// ---- caches and hooks ---------------------------------------------------------------------------

std::shared_ptr<session_record_cache> connection::recordCache(int channel)
{
    if (channel < 0 || channel >= kRecordCacheSlots)
        return nullptr;
    std::lock_guard<std::mutex> lock(m_cacheLock);
    return m_recordCaches[size_t(channel)];
}

void connection::setRecordCache(int channel, std::shared_ptr<session_record_cache> cache)
{
    if (channel < 0 || channel >= kRecordCacheSlots)
        return;
    std::lock_guard<std::mutex> lock(m_cacheLock);
    if (cache && !m_cacheKeyAddress.empty())
        cache->set_keys(m_cacheKeyAddress, m_cacheKeyPort);
    m_recordCaches[size_t(channel)] = std::move(cache);
}

void connection::setRemoteTestHook(wrapper_code_text_callback callback, void *context)
{
    std::lock_guard<std::mutex> lock(m_hookLock);
    m_remoteTestHook = report_hook{callback, context};
}

connection::report_hook connection::remoteTestHook() const
{
    std::lock_guard<std::mutex> lock(m_hookLock);
    return m_remoteTestHook;
}

std::shared_ptr<void> connection::attachment(const void *key,
                                             const std::function<std::shared_ptr<void>()> &make)
{
    std::lock_guard<std::mutex> lock(m_hookLock);
    std::shared_ptr<void> &slot = m_attachments[key];
    if (!slot)
        slot = make();
    return slot;
}
