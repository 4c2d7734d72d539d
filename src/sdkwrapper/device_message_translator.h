// Turns a session's device messages (binary records by message type, and the three JSON texts)
// into named JSON messages, and keeps the per-channel tables behind the three summaries
// "KXSDKChannelStatus", "KXSDKChannelStatusEx" and "KXSDKAlarmStatus". Works on bytes only, so it
// runs without a live session (the fuzzer drives it directly); every length, count and offset of
// a payload is checked, and a short payload reads as if padded with zeros.
#pragma once

#include <json/json.h>

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class device_message_translator {
public:
    static constexpr int kTableChannels = 256;
    static constexpr int kAlarmChannels = 255;
    static constexpr size_t kChannelRecordSize = 312;
    static constexpr size_t kStatusRecordSize = 2220;
    static constexpr size_t kCustomReportSize = 768;

    // (name, JSON text) of one report.
    using report_fn = std::function<void(const char *name, const std::string &json)>;
    // Sends a status query {890, sub code} to the device.
    using query_fn = std::function<void(int subCode)>;

    struct alarm_values {
        int hdd = 0, record = 0, io = 0, motion = 0, lensCover = 0, lcd = 0, sod = 0, pid = 0, smart = 0,
            pir = 0, smartLcd = 0, smartSod = 0, smartPid = 0, smartPd = 0, smartFd = 0, smartCc = 0;
    };

    // deviceInfo points at the session's 1232-byte device information record, read at each message.
    explicit device_message_translator(const unsigned char *deviceInfo);

    void setReporter(report_fn reporter) { m_reporter = std::move(reporter); }
    void setStatusQuery(query_fn query) { m_query = std::move(query); }
    // Reports are made only while an alarm-JSON callback is given and the session is logged in.
    void setReporting(bool enabled) { m_reporting.store(enabled); }
    bool reporting() const { return m_reporting.load(); }
    void setLoggedIn(bool loggedIn) { m_loggedIn.store(loggedIn); }

    // Binary messages (every type except 65500..65502).
    void translate_device_message(int type, const unsigned char *data, size_t length);
    // 65500 device description, 65501 channel list, 65502 alarm list.
    void translate_device_json(int type, const char *text, size_t length);

    // Login start: every table and cache.
    void clearAll();
    // Device information refresh: online tables, their state tables and the last status record.
    void clearOnlineTables();
    void clearAlarmTable();
    // After a logout: the channel records and the alarm table's change mark.
    void clearChannelRecords();

    // After a direct login success on a device that is not a recorder: every channel online.
    void markAllChannelsOnline();

    bool capabilityFlag() const { return m_capabilityFlag.load(); }
    bool hasChannelRecords() const { return m_channelRecordCount > 0; }
    bool channelRecord(int channel, unsigned char *out) const;
    alarm_values alarmValues(int channel) const;
    int onlineValue(int channel) const;
    int extendedOnlineValue(int channel) const;
    int directoryState(int channel) const;

private:
    struct alarm_row {
        alarm_values v;
    };

    int deviceType() const;
    int channelCount() const;
    int analogCount() const;
    bool getAlarmChns() const;
    bool pageControlBit18() const;

    void report(const char *name, const Json::Value &json);
    Json::Value buildBinaryJson(int type, const unsigned char *data, size_t length, const char *&name);
    void updateAlarmTable(int type, const Json::Value &json, const unsigned char *data, size_t length);
    void updateOnlineTable(int type, const Json::Value &json);
    void updateExtendedOnlineTable(int type, const Json::Value &json);
    void storeChannelRecords(const unsigned char *data, size_t length, Json::Value *array);
    int extendedValue(int channel, int state) const;
    bool setAlarm(int channel, int alarm_values::*field, int value);
    void applySmartSubKinds(int channel, uint32_t flags);
    void applyStatusRecord(const unsigned char *data, size_t length);
    void applyRecorderSmartAlarm(const Json::Value &json);
    void applyCameraRecordStatus(const Json::Value &json);
    void reportAlarmSummary(bool eachOwnHdd);
    void reportOnlineSummary();
    void reportExtendedSummary(bool fromDirectory);
    int namedChannel(const Json::Value &json) const;
    void readChannelDirectory(const Json::Value &data);
    void readAlarmList(const Json::Value &data);
    void readChannelAlarm(const Json::Value &channelAlarm, bool &connectRead, bool &alarmRead);
    // The channel the directory names so; -1 when none.
    int directoryIndex(const std::string &channelName) const;

    const unsigned char *m_deviceInfo;
    report_fn m_reporter;
    query_fn m_query;
    std::atomic<bool> m_reporting{false};
    std::atomic<bool> m_loggedIn{false};

    bool m_alarmChanged = false;
    // The channel records, room for every channel made when the device first sends them (80 KB that a
    // session whose login never succeeds does not hold); read only below m_channelRecordCount.
    std::vector<std::array<unsigned char, kChannelRecordSize>> m_channelRecords;
    int m_channelRecordCount = 0;
    struct directory_entry {
        std::string name;
        int32_t state = -1;
        std::array<bool, 8> abilities{};
    };
    // The per-channel tables and the last records, made when the first message needs them and let go
    // when a login starts: a site of thousands of devices out of reach keeps a session for each, and
    // those never get a message (40 KB each otherwise).
    struct tables {
        std::array<alarm_row, kAlarmChannels> alarm{};
        std::array<int32_t, kTableChannels> online{};
        std::array<int32_t, kTableChannels> onlineEx{};
        std::array<int32_t, kTableChannels> videoLoss{};
        std::array<directory_entry, kTableChannels> directory{};
        std::array<unsigned char, kStatusRecordSize> lastStatus{};
        std::array<unsigned char, kCustomReportSize> lastCustomReport{};
    };
    tables &writeTables();
    // The tables as read: empty ones (every value as after clearAll) while none were made.
    const tables &readTables() const;
    std::unique_ptr<tables> m_tables;
    std::atomic<bool> m_capabilityFlag{false};
    bool m_motionRecording = false;
    bool m_ioRecording = false;
    bool m_pirRecording = false;
};
