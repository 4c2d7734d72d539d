// One wrapper session per device: logs in through the network library, reports connection and
// login states as JSON, keeps the device information, and logs out. Its two other jobs have
// classes of their own: the translation of device messages (session_messages) and the set of
// jobs started on the session (session_job_set).
#pragma once

#include <QByteArray>

#include "sdkwrapper/base_instance.h"
#include "sdkwrapper/device_message_translator.h"
#include "sdkwrapper/sdk_wrapper.h"
#include "sdkwrapper/session_job_set.h"
#include "sdkwrapper/session_messages.h"
#include "sdkwrapper/wrapper_utilities.h"

#include <json/json.h>
#include <kxnet.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

class CParamRemoteTest;

// The network library's connection handle; opaque.
using kx_net_handle = KXNetHandle;

// One channel's cache of found recordings, owned by the session and filled by the record search.
// The session clears every cache at logout and re-keys it at login; the cache takes its own lock.
class session_record_cache {
public:
    virtual ~session_record_cache() = default;
    // Frees the found recordings and marks the cache empty (under the cache's own lock).
    virtual void clear_results() = 0;
    // The session's address or identifier and media port, given again at every login.
    virtual void set_keys(const std::string &addressOrId, int mediaPort) = 0;
};

// First 16 characters of the upper-case hexadecimal MD5 digest of a text.
std::string connection_log_name(const std::string &addressOrId);

class connection {
public:
    static constexpr int kDeviceInfoSize = 1232;
    static constexpr int kRemoteDeviceInfoSize = 1512;
    static constexpr int kRecordCacheSlots = 256;

    connection();
    ~connection();
    connection(const connection &) = delete;
    connection &operator=(const connection &) = delete;

    // wrapper_login: 0 accepted by the SDK, -1 refused, -3 unreadable JSON.
    int login(const wrapper_login_record &record);
    // wrapper_logout: stops and deletes every job, clears the record caches, ends the SDK
    // connection. 0.
    int logout_clear_instance();
    int reset(int value1, int value2, int value3);

    // The device information record as JSON (keys of the device itself).
    Json::Value deviceInfoJson() const;
    // 0 sent, -1 without SDK connection handle.
    int simpleCommand(const wrapper_simple_command_record &record);
    int ptzControl(const char *json);
    int captureFromDevice(const char *json);

    // ---- for the jobs ---------------------------------------------------------------------------
    kx_net_handle sdkHandle() const { return m_handle.load(); }
    bool loggedIn() const { return m_loggedIn.load(); }
    const std::string &logName() const { return m_logName; }
    const std::string &addressOrId() const { return m_addressOrId; }
    int mediaPort() const { return m_mediaPort; }
    // 0 before login, 3 direct login, 2 or 1 after the two remote login successes.
    int connectionMode() const { return m_connectionMode.load(); }
    // Counts the login calls: what was started on an earlier login (whose answers the library
    // dropped at logout) is told apart from the current one by it.
    uint64_t loginCount() const { return m_loginCount.load(); }
    // Unique in the process for every login of every session (never 0 after a login): what a
    // parameter page kept for one login is never taken for another session's or login's.
    uint64_t loginStamp() const { return m_loginStamp.load(); }
    // True when the text is the password of the last login. Only a digest of it is kept.
    bool loginPasswordIs(const std::string &password) const;
    // 1232 bytes; read without lock (a request during a login may see a partly cleared record).
    const unsigned char *deviceInfo() const { return m_deviceInfo; }
    // 1512 bytes, filled after a remote login.
    const unsigned char *remoteDeviceInfo() const { return m_remoteDeviceInfo; }
    // Bits 40 to 43 of the device type: 3 recorder, 4 camera, 6 hybrid recorder.
    int deviceTypeCode() const;
    int channelCount() const;
    int analogChannelCount() const;
    // The device description's "support_playback_new_rec_detail".
    bool supportsNewRecDetail() const { return m_messages.translator().capabilityFlag(); }
    // The stored channel status record of a channel (312 bytes); false when none is kept.
    bool channelRecord(int channel, unsigned char out[device_message_translator::kChannelRecordSize]) const;
    bool hasChannelRecords() const;
    device_message_translator &translator() { return m_messages.translator(); }

    // The job set (session_job_set).
    void addInstance(base_instance *instance) { m_jobs.add(instance); }
    // Erases the job from the set; false when it was not there.
    bool removeInstance(base_instance *instance) { return m_jobs.remove(instance); }
    bool hasInstance(base_instance *instance) { return m_jobs.contains(instance); }
    size_t instanceCount() { return m_jobs.size(); }
    // The removal path of the device layer: 0; a job not in the set is left alone.
    int destroy_instance(base_instance *instance) { return m_jobs.destroy(instance); }

    // Record caches of channels 0..255, created on first use by the record search.
    std::shared_ptr<session_record_cache> recordCache(int channel);
    void setRecordCache(int channel, std::shared_ptr<session_record_cache> cache);

    // The remote-test object bound to the session (created by the remote test on first use and
    // destroyed with the session).
    std::shared_ptr<CParamRemoteTest> &remoteTestObject() { return m_remoteTest; }

    struct report_hook {
        wrapper_code_text_callback callback = nullptr;
        void *context = nullptr;
    };
    void setRemoteTestHook(wrapper_code_text_callback callback, void *context);
    report_hook remoteTestHook() const;

    // Per-session state of the layers above the wrapper (the parameter pages keep their report
    // hook here): one object of each type T, made on first use and destroyed with the session.
    template <class T>
    std::shared_ptr<T> attached()
    {
        static const char key = 0;  // one address per type
        return std::static_pointer_cast<T>(attachment(&key, [] { return std::make_shared<T>(); }));
    }

    // Defined with their jobs.
    base_instance *searchRecordByDay(const char *json, wrapper_text_callback cb, void *context);
    base_instance *searchRecordByMonth(const char *json, wrapper_text_callback cb, void *context);
    base_instance *downloadByFile(const char *json, wrapper_text_callback cb, void *context);
    base_instance *downloadByTime(const char *json, wrapper_text_callback cb, void *context);

    // ---- SDK callbacks (the session is their context) --------------------------------------------
    static void sdkMessageCallback(int32_t type, const void *data, int32_t length, void *context);
    static void sdkStatusCallback(int32_t status, void *context);
    static void sdkStatusCallbackEx(int32_t status, const char *deviceJson, const char *channelJson,
                                    void *context);

    // Status code -> "status" text; null for codes that report nothing.
    static const char *statusText(int code);
    // "p2p type" and "oem type" codes of the login record.
    static int p2pTypeCode(const std::string &text);
    static int oemTypeCode(const std::string &text);

private:
    void handleStatus(int status, const char *deviceJson, const char *channelJson);
    void refreshDeviceInfo(bool withStatusQueries);
    void stopConnection();
    void sendStatusQuery(int subCode);
    // The status text for the caller ("" for a status that reports nothing), after the login
    // steps it triggers; under the translation lock (session_messages::withTranslator).
    std::string translateStatus(int status, const char *deviceJson, const char *channelJson);
    Json::Value remoteLoginInfo(const char *deviceJson, const char *channelJson) const;
    std::shared_ptr<void> attachment(const void *key, const std::function<std::shared_ptr<void>()> &make);

    std::atomic<kx_net_handle> m_handle{nullptr};
    std::atomic<bool> m_loggedIn{false};
    std::string m_logName;
    std::string m_addressOrId;
    int m_mediaPort = 0;
    bool m_disableAutoSendMsg = false;
    std::atomic<wrapper_text_callback> m_statusCallback{nullptr};
    std::atomic<void *> m_context{nullptr};
    std::atomic<int> m_connectionMode{0};
    std::atomic<uint64_t> m_loginCount{0};
    std::atomic<uint64_t> m_loginStamp{0};
    QByteArray m_passwordDigest;
    mutable std::mutex m_passwordLock;
    unsigned char m_deviceInfo[kDeviceInfoSize]{};
    unsigned char m_remoteDeviceInfo[kRemoteDeviceInfoSize]{};
    session_messages m_messages{m_deviceInfo};
    // Held while the connection starts, so a status that arrives before the handle is stored
    // waits for it.
    std::recursive_mutex m_startLock;

    session_job_set m_jobs;

    std::mutex m_cacheLock;
    std::array<std::shared_ptr<session_record_cache>, kRecordCacheSlots> m_recordCaches;
    std::string m_cacheKeyAddress;
    int m_cacheKeyPort = 0;

    std::shared_ptr<CParamRemoteTest> m_remoteTest;
    mutable std::mutex m_hookLock;
    report_hook m_remoteTestHook;
    std::map<const void *, std::shared_ptr<void>> m_attachments;
};
