#include "sdkwrapper/c_param_remote_test.h"

#include "base/record_fields.h"
#include "sdkwrapper/connection.h"
#include "sdkwrapper/job_helpers.h"
#include "sdkwrapper/wrapper_utilities.h"

#include <kxnet.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>

namespace {

using namespace kxparam;
using Call = CParamRemoteTest::Call;

// Request fields are written only when the values carry their key; the rest of a block stays zero.
constexpr FieldRule kOpt = FieldRule::IfPresent;

struct RtFields {
    const FieldDesc *table = nullptr;
    size_t count = 0;
};

template <size_t N>
constexpr RtFields rtFields(const FieldDesc (&table)[N])
{
    return {table, N};
}

// ---- requests -----------------------------------------------------------------------------------

// The e-mail block: four texts of width t from 4, two bytes after them, and the receivers and
// user name again as texts of width t from receivers (308 bytes with t 36, 1044 with t 128).
struct RtEmailTable {
    FieldDesc fields[12];
};
constexpr RtEmailTable rtEmailFields(uint32_t t, uint32_t receivers)
{
    return {{fU16("SSLSwitch", 0, kOpt), fU16("Port", 2, kOpt), fText("SMTP", 4, t, kOpt),
             fText("SendEmail", 4 + t, t, kOpt), fText("RecvEmail", 4 + 2 * t, t, kOpt),
             fText("SendEmailPW", 4 + 3 * t, t, kOpt), fU8("TestType", 4 + 4 * t, kOpt),
             fU8("StopTest", 5 + 4 * t, kOpt), fText("RecvEmail", receivers, t, kOpt),
             fText("RecvEmail_1", receivers + t, t, kOpt), fText("RecvEmail_2", receivers + 2 * t, t, kOpt),
             fText("username", receivers + 3 * t, t, kOpt)}};
}
const RtEmailTable kEmailFields = rtEmailFields(36, 164);
const RtEmailTable kLongEmailFields = rtEmailFields(128, 532);

const FieldDesc kDdnsFields[] = {
    fU8("ServerAddr", 0, kOpt),    fText("HostName", 1, 36, kOpt),       fText("UserName", 37, 36, kOpt),
    fText("UserPW", 73, 36, kOpt), fU8("s8C112UseLoginFlag", 110, kOpt), fU8("s8UseDDNS", 111, kOpt),
    fU8("s8IpType", 112, kOpt),    fText("s8UserUrl", 124, 128, kOpt),
};

const FieldDesc kDiskFields[] = {
    fU32("HddBitmap", 0, FieldConv::UInt, kOpt),
    fU32("ChBitmap", 4, FieldConv::UInt, kOpt),
};

const FieldDesc kMessageFields[] = {fText("RetMsgInfo", 4, 500, kOpt)};

const FieldDesc kFtpFields[] = {
    fText("FtpIpAddr", 0, 36, kOpt),
    fU32("FtpPort", 36, FieldConv::UInt, kOpt),
    fText("FtpLoginName", 40, 36, kOpt),
    fText("FtpLoginPwd", 76, 36, kOpt),
};

const FieldDesc kChannelMaskFields[] = {
    fU32("ChannelMask", 4, FieldConv::UInt, kOpt),
    // Each element is read as a floating-point number and cut to an integer.
    {"ChannelMask_EX", 8, 4, 8, FieldKind::U32Array, kOpt, FieldConv::Double},
};

const FieldDesc kMaintenanceModeFields[] = {fU8("mode", 4, kOpt)};
const FieldDesc kRepairFields[] = {fText("caption", 8, 128, kOpt), fU8("RepaireType", 136, kOpt),
                                   fU8("ErrorType", 137, kOpt)};
const FieldDesc kServiceFields[] = {fText("caption", 8, 128, kOpt), fU8("EquipMaintain", 136, kOpt),
                                    fU8("MaintainRes", 137, kOpt)};
const FieldDesc kChannelServiceFields[] = {fU32("ChannelMask", 8, FieldConv::UInt, kOpt),
                                           fU8("type", 12, kOpt)};

const FieldDesc kQueryFields[] = {fU8("ReqType", 0, kOpt), fU8("ReqSubType", 1, kOpt)};
const FieldDesc kAddressFields[] = {fText("IP", 8, 32, kOpt)};
const FieldDesc kWifiJoinFields[] = {fText("ssid", 0, 36, kOpt), fText("pskValue", 200, 36, kOpt)};
const FieldDesc kChannelFields[] = {fU32("channel", 4, FieldConv::UInt, kOpt)};
const FieldDesc kCensusFields[] = {
    fU8("alarmType", 16, kOpt),
    fU8("reportType", 17, kOpt),
    fU8("censusType", 18, kOpt),
    fU32("channel", 20, FieldConv::UInt, kOpt),
};

const FieldDesc kAlgControlFields[] = {fText("CtrlAlgName", 16, 8, kOpt), fU8("CtrlAlgEnable", 24, kOpt)};
// One of the four mode entries, offsets from 520 * entry.
const FieldDesc kAlgModeFields[] = {fU32("type", 20, FieldConv::UInt, kOpt), fText("param", 24, 512, kOpt)};
const FieldDesc kAlgParamNameFields[] = {fText("paramAlgName", 24, 8, kOpt)};

constexpr size_t kAlgBlockSize = 261152;
constexpr size_t kAlgEntrySize = 520;

void rtWrite(RtFields fields, const Json::Value &values, std::vector<uint8_t> &block, size_t base = 0)
{
    if (base < block.size())
        jsonToRecord(fields.table, fields.count, values, block.data() + base, block.size() - base);
}

// The message block goes only when the values carry the message.
bool rtMessageBlock(const Json::Value &values, std::vector<uint8_t> &block)
{
    if (kxwrap::json_has(values, "RetMsgInfo")) {
        block.assign(504, 0);
        rtWrite(rtFields(kMessageFields), values, block);
    }
    return true;
}

// The fields after the mode depend on the mode; other modes carry nothing more.
bool rtMaintenance(const Json::Value &values, std::vector<uint8_t> &block)
{
    switch (kxwrap::json_int(values, "mode")) {
        case 0:
            rtWrite(rtFields(kRepairFields), values, block);
            break;
        case 1:
            rtWrite(rtFields(kServiceFields), values, block);
            break;
        case 2:
            rtWrite(rtFields(kChannelServiceFields), values, block);
            break;
        default:
            break;
    }
    return true;
}

// Sub-type 0 asks for a state (16 bytes); sub-type 1 sets one (the whole block). Other sub-types
// are not sent.
bool rtAnalytics(const Json::Value &values, std::vector<uint8_t> &block)
{
    const int subType = kxwrap::json_int(values, "subType");
    const int type = kxwrap::json_int(values, "type");
    if (subType != 0 && subType != 1)
        return false;
    block.assign(subType == 0 ? 16 : kAlgBlockSize, 0);
    kxbase::writeLe32(block.data() + 8, uint32_t(type));
    if (subType == 0)
        return true;
    block[12] = 1;
    if (type == 0) {
        rtWrite(rtFields(kAlgControlFields), values, block);
    } else if (type == 1) {
        const Json::Value &modes = values.isObject() ? values["modeParam"] : Json::Value::nullSingleton();
        for (Json::ArrayIndex k = 0; modes.isArray() && k < modes.size() && k < 4; ++k)
            rtWrite(rtFields(kAlgModeFields), modes[k], block, kAlgEntrySize * k);
    } else if (type == 3) {
        rtWrite(rtFields(kAlgParamNameFields), values, block);
        const std::string param = kxwrap::json_text(values, "algParam");
        const size_t n = std::min<size_t>(param.size(), kAlgBlockSize - 32);
        std::memcpy(block.data() + 32, param.data(), n);
        kxbase::writeLe32(block.data() + 16, uint32_t(n));
    }
    return true;
}

// "year-month-day", each piece read like atoi, into 16-bit year, month and day at 0.
bool rtCensusDate(const Json::Value &values, std::vector<uint8_t> &block)
{
    const std::string text = kxwrap::json_text(values, "startTime");
    const int year = std::atoi(text.c_str());
    const size_t first = text.find('-');
    const int month = first == std::string::npos ? 0 : std::atoi(text.c_str() + first + 1);
    const size_t second = first == std::string::npos ? std::string::npos : text.find('-', first + 1);
    const int day = second == std::string::npos ? 0 : std::atoi(text.c_str() + second + 1);
    kxbase::writeLe16(block.data(), uint16_t(year));
    block[2] = uint8_t(month);
    block[3] = uint8_t(day);
    return true;
}

// Every bit after the size word set: the device answers for every channel.
bool rtAllChannels(const Json::Value &, std::vector<uint8_t> &block)
{
    std::fill(block.begin() + 4, block.end(), uint8_t(0xFF));
    return true;
}

// One test code's request: time-out, how it is sent, its block (zero-filled, optionally starting
// with its own size) and the fields written from the values; extra does what a table cannot say
// and may refuse the request.
struct RtRequestForm {
    int code;
    int timeoutMs;
    Call call;
    uint32_t blockSize;  // 0: no block
    bool sizeWord;
    RtFields fields;
    bool (*extra)(const Json::Value &values, std::vector<uint8_t> &block);
};

const RtRequestForm kRequestForms[] = {
    {KXNET_TEST_EMAIL, 60000, Call::Background, 308, false, rtFields(kEmailFields.fields), nullptr},
    {KXNET_TEST_DDNS, 12000, Call::Plain, 252, false, rtFields(kDdnsFields), nullptr},
    {KXNET_TEST_CODE_303, 0, Call::Plain, 0, false, {}, nullptr},
    {KXNET_TEST_DISK_FORMAT, 10000, Call::Plain, 20, false, rtFields(kDiskFields), nullptr},
    {KXNET_TEST_CODE_312, 10000, Call::Plain, 0, false, {}, nullptr},
    {KXNET_TEST_MESSAGE, 30000, Call::Plain, 0, false, {}, rtMessageBlock},
    {KXNET_TEST_FTP, 60000, Call::Plain, 128, false, rtFields(kFtpFields), nullptr},
    {KXNET_TEST_CODE_327, 6000, Call::Plain, 0, false, {}, nullptr},
    {KXNET_TEST_CHANNELS_329, 10000, Call::Plain, 48, true, rtFields(kChannelMaskFields), nullptr},
    {KXNET_TEST_CHANNELS_330, 10000, Call::Plain, 48, true, rtFields(kChannelMaskFields), nullptr},
    {KXNET_TEST_CODE_333, 10000, Call::Plain, 0, false, {}, nullptr},
    {KXNET_TEST_MAINTENANCE, 6000, Call::Plain, 144, true, rtFields(kMaintenanceModeFields), rtMaintenance},
    {KXNET_TEST_SPLIT_SCREEN, 10000, Call::Plain, 32, false, {}, nullptr},
    {KXNET_TEST_QUERY, 10000, Call::Plain, 32, false, rtFields(kQueryFields), nullptr},
    {KXNET_TEST_ADDRESS_CHECK, 10000, Call::Plain, 72, false, rtFields(kAddressFields), nullptr},
    {KXNET_TEST_CODE_366, 30000, Call::Plain, 0, false, {}, nullptr},
    {KXNET_TEST_CODE_367, 10000, Call::Plain, 0, false, {}, nullptr},
    {KXNET_TEST_CODE_403, 60000, Call::Plain, 0, false, {}, nullptr},
    {KXNET_TEST_EMAIL_STOP, 60000, Call::StopBackground, 308, false, rtFields(kEmailFields.fields), nullptr},
    {KXNET_TEST_EMAIL_2, 60000, Call::Background, 308, false, rtFields(kEmailFields.fields), nullptr},
    {KXNET_TEST_WIFI_SCAN, 60000, Call::Plain, 0, false, {}, nullptr},
    {KXNET_TEST_WIFI_JOIN, 60000, Call::Plain, 236, false, rtFields(kWifiJoinFields), nullptr},
    {KXNET_TEST_CHANNEL, 60000, Call::Plain, 24, true, rtFields(kChannelFields), nullptr},
    {KXNET_TEST_BANDWIDTH, 60000, Call::Plain, 0, false, {}, nullptr},
    {KXNET_TEST_EMAIL_LONG, 60000, Call::Background, 1044, false, rtFields(kLongEmailFields.fields), nullptr},
    {KXNET_TEST_ANALYTICS, 12000, Call::Plain, 0, false, {}, rtAnalytics},
    {KXNET_TEST_CODE_438, 10000, Call::Plain, 0, false, {}, nullptr},
    {KXNET_TEST_FTP_UPGRADE_INFO, 12000, Call::Plain, 0, false, {}, nullptr},
    {KXNET_TEST_CENSUS_REPORT, 10000, Call::Plain, 24, false, rtFields(kCensusFields), rtCensusDate},
    {KXNET_TEST_PIR_FLAGS, 10000, Call::Plain, 36, true, {}, rtAllChannels},
};

// ---- answers ------------------------------------------------------------------------------------

const FieldDesc kDiskAnswer[] = {fU8("HddNO", 0), fU8("Process", 1), fU8("State", 2)};
const FieldDesc kMessageAnswer[] = {fS8("InfoFlag", 0), fS8("ErrCode", 1), fText("RetMsg", 4, 500)};
const FieldDesc kSplitScreenAnswer[] = {fU8("SplitMode", 4), fU8("PreviewMode", 5), fArrU8("ChnList", 8, 32)};
const FieldDesc kQueryAnswer[] = {fU8("MainType", 0), fU8("SubType", 1), fS32("RetValue", 4)};
const FieldDesc kAddressAnswer[] = {fU32("ipValid", 4)};
const FieldDesc kSignedRetValAnswer[] = {fS32("RetVal", 4)};
const FieldDesc kUnsignedRetValAnswer[] = {fU32("RetVal", 4)};
const FieldDesc kCode403Answer[] = {fText("RetMsg", 0, 36), fS32("ErrCode", 36)};
const FieldDesc kChannelAnswer[] = {fS32("ErrorCode", 4)};
const FieldDesc kAnalyticsAnswer[] = {fS32("type", 8), fU8("subType", 12)};
const FieldDesc kFtpUpgradeAnswer[] = {fS32("status", 4)};
const FieldDesc kCensusAnswer[] = {fU8("alarmType", 0), fU8("version", 1), fU32("channel", 4)};
const FieldDesc kDefaultAnswer[] = {fS32("RetVal", 0), fText("RetMsg", 4, 500)};

// One network of a Wi-Fi scan (236 bytes). The network's key that follows stays on the device
// side: it is never handed on.
constexpr size_t kWifiRecordSize = 236;
const FieldDesc kWifiNetworkFields[] = {fText("ssid", 0, 36), fText("mac", 36, 32),
                                        fText("security", 68, 128), fS32("rssi", 196)};

const FieldDesc kAlgControlAnswer[] = {fText("CtrlAlgName", 16, 8), fU8("CtrlAlgEnable", 24)};
const FieldDesc kAlgModeAnswer[] = {fU32("isSet", 16), fU32("type", 20), fText("param", 24, 512)};
const FieldDesc kAlgNumAnswer[] = {fS32("alg_num", 16)};
const FieldDesc kAlgListAnswer[] = {fText("alg_list", 24, 8)};  // entry k at 8k
const FieldDesc kAlgStatusAnswer[] = {fS32("alg_status", 88)};  // entry k at 4k
const FieldDesc kAlgParamAnswer[] = {fText("paramAlgName", 24, 8), fText("algParam", 32, kAlgBlockSize - 32)};
const FieldDesc kReportItem[] = {fS32("item", 8)};       // item i at 4i
const FieldDesc kReportExtItem[] = {fS32("item", 136)};  // item i at 4i

using RtBuffer = std::vector<uint8_t>;

void rtRead(RtFields fields, const RtBuffer &buf, size_t base, Json::Value &out)
{
    if (base < buf.size())
        recordToJson(fields.table, fields.count, buf.data() + base, buf.size() - base, out);
}

// count objects, object k read at k * stride.
Json::Value rtList(RtFields fields, const RtBuffer &buf, size_t count, size_t stride)
{
    Json::Value list(Json::arrayValue);
    for (size_t k = 0; k < count; ++k) {
        Json::Value item(Json::objectValue);
        rtRead(fields, buf, k * stride, item);
        list.append(item);
    }
    return list;
}

void rtWifiNetworks(const RtBuffer &buf, size_t length, Json::Value &out)
{
    const size_t count = length / kWifiRecordSize;
    out["COUNT"] = Json::UInt(count);
    if (count)
        out["DATA"] = rtList(rtFields(kWifiNetworkFields), buf, count, kWifiRecordSize);
}

void rtBandwidth(const RtBuffer &buf, size_t, Json::Value &out)
{
    auto u64 = [&](size_t off) {
        return uint64_t(kxbase::readLe32(buf.data() + off)) |
               (uint64_t(kxbase::readLe32(buf.data() + off + 4)) << 32);
    };
    out["TotalBandWidth"] = double(u64(8));
    out["UsedBandWidth"] = double(u64(16));
}

// Only a state answer (sub-type 0) carries more, by type.
void rtAnalyticsState(const RtBuffer &buf, size_t, Json::Value &out)
{
    if (buf[12] != 0)
        return;
    switch (kxbase::readLeS32(buf.data() + 8)) {
        case 0:
            rtRead(rtFields(kAlgControlAnswer), buf, 0, out);
            break;
        case 1:
            out["modeParam"] = rtList(rtFields(kAlgModeAnswer), buf, 4, kAlgEntrySize);
            break;
        case 2: {
            rtRead(rtFields(kAlgNumAnswer), buf, 0, out);
            Json::Value status(Json::arrayValue);
            for (size_t k = 0; k < 8; ++k) {
                Json::Value s(Json::objectValue);
                rtRead(rtFields(kAlgListAnswer), buf, 8 * k, s);
                rtRead(rtFields(kAlgStatusAnswer), buf, 4 * k, s);
                status.append(s);
            }
            out["statusParam"] = status;
            break;
        }
        case 3:
            rtRead(rtFields(kAlgParamAnswer), buf, 0, out);
            break;
        default:
            break;
    }
}

void rtCensusReport(const RtBuffer &buf, size_t, Json::Value &out)
{
    out["report"] = rtList(rtFields(kReportItem), buf, 32, 4);
    out["reportExt"] = rtList(rtFields(kReportExtItem), buf, 32, 4);
    out["filename"] = true;
}

// Each record starts with its own size; a size that cannot hold the flag ends the walk.
void rtPirFlags(const RtBuffer &buf, size_t length, Json::Value &out)
{
    Json::Value flags(Json::arrayValue);
    size_t pos = 0;
    while (pos + 4 <= length) {
        const int32_t size = kxbase::readLeS32(buf.data() + pos);
        if (size < 281 || size_t(size) > length - pos)
            break;
        flags.append(buf[pos + 280]);
        pos += size_t(size);
    }
    out["PirFlag"] = flags;
}

constexpr size_t kWholeAnswer = std::numeric_limits<size_t>::max();

// One test code's answer: how much of it is read (into a zeroed buffer, so short answers read
// zeros), its fields, and what a table cannot say.
struct RtAnswerForm {
    int code;
    size_t limit;
    RtFields fields;
    void (*extra)(const RtBuffer &buf, size_t length, Json::Value &out);
};

const RtAnswerForm kAnswerForms[] = {
    {KXNET_TEST_DISK_FORMAT, 16, rtFields(kDiskAnswer), nullptr},
    {KXNET_TEST_MESSAGE, 504, rtFields(kMessageAnswer), nullptr},
    {KXNET_TEST_SPLIT_SCREEN, 40, rtFields(kSplitScreenAnswer), nullptr},
    {KXNET_TEST_QUERY, 512, rtFields(kQueryAnswer), nullptr},
    {KXNET_TEST_ADDRESS_CHECK, 72, rtFields(kAddressAnswer), nullptr},
    {KXNET_TEST_CODE_366, 0, {}, nullptr},
    {KXNET_TEST_CODE_367, 72, rtFields(kSignedRetValAnswer), nullptr},
    {KXNET_TEST_CODE_403, 40, rtFields(kCode403Answer), nullptr},
    {KXNET_TEST_WIFI_SCAN, kWholeAnswer, {}, rtWifiNetworks},
    {KXNET_TEST_CHANNEL, 24, rtFields(kChannelAnswer), nullptr},
    {KXNET_TEST_BANDWIDTH, 24, {}, rtBandwidth},
    {KXNET_TEST_ANALYTICS, kAlgBlockSize, rtFields(kAnalyticsAnswer), rtAnalyticsState},
    {KXNET_TEST_CODE_438, 72, rtFields(kUnsignedRetValAnswer), nullptr},
    {KXNET_TEST_FTP_UPGRADE_INFO, 264, rtFields(kFtpUpgradeAnswer), nullptr},
    {KXNET_TEST_CENSUS_REPORT, 296, rtFields(kCensusAnswer), rtCensusReport},
    {KXNET_TEST_PIR_FLAGS, kWholeAnswer, {}, rtPirFlags},
};

const RtAnswerForm kDefaultAnswerForm = {0, 504, rtFields(kDefaultAnswer), nullptr};

// Codes whose empty answer is still reported (with zeros).
bool rtEmptyAnswerReported(int code)
{
    return code == KXNET_TEST_CODE_333 || code == KXNET_TEST_WIFI_SCAN || code == KXNET_TEST_BANDWIDTH;
}

template <class Form, size_t N>
const Form *rtFind(const Form (&forms)[N], int code)
{
    for (const Form &f : forms) {
        if (f.code == code)
            return &f;
    }
    return nullptr;
}

}  // namespace

CParamRemoteTest::CParamRemoteTest(connection *session) : m_session(session) {}

CParamRemoteTest::~CParamRemoteTest() = default;

bool CParamRemoteTest::buildRequest(int code, const Json::Value &values, Request &out)
{
    out = Request{};
    out.code = code;
    const RtRequestForm *form = rtFind(kRequestForms, code);
    if (!form)
        return false;
    out.timeoutMs = form->timeoutMs;
    out.call = form->call;
    out.block.assign(form->blockSize, 0);
    if (form->sizeWord)
        kxbase::writeLe32(out.block.data(), form->blockSize);
    rtWrite(form->fields, values, out.block);
    return form->extra ? form->extra(values, out.block) : true;
}

int CParamRemoteTest::run(int code, const Json::Value &values)
{
    Request request;
    if (!buildRequest(code, values, request))
        return 0;
    if (!m_session)
        return -1;
    KXNetRemoteTestParam param{};
    param.code = uint16_t(request.code);
    param.block = request.block.empty() ? nullptr : request.block.data();
    param.blockSize = int32_t(request.block.size());
    param.context = this;
    param.callback = &CParamRemoteTest::resultCallback;
    param.timeoutMs = request.timeoutMs;
    const KXNetHandle handle = m_session->sdkHandle();

    switch (request.call) {
        case Call::Background: {
            const int32_t id = KXNetRemoteTestEx(handle, &param);
            std::lock_guard<std::mutex> hold(m_lock);
            // A refused start keeps the identifier of the test that still runs.
            if (id > 0)
                m_backgroundTestId = id;
            return id > 0 ? 1 : 0;
        }
        case Call::StopBackground: {
            int32_t id = 0;
            {
                std::lock_guard<std::mutex> hold(m_lock);
                id = m_backgroundTestId;
            }
            if (id <= 0)
                return 0;  // no background test to stop
            KXNetRemoteTestStopEx(handle, &param, id);
            std::lock_guard<std::mutex> hold(m_lock);
            if (m_backgroundTestId == id)
                m_backgroundTestId = 0;
            return 1;
        }
        case Call::Plain:
            break;
    }
    return KXNetRemoteTest(handle, &param);
}

bool CParamRemoteTest::answerToJson(int code, const uint8_t *data, int length, Json::Value &out)
{
    out = Json::Value(Json::objectValue);
    if (!data || length < 0)
        return false;
    if (length == 0 && !rtEmptyAnswerReported(code))
        return false;
    const RtAnswerForm *found = rtFind(kAnswerForms, code);
    const RtAnswerForm &form = found ? *found : kDefaultAnswerForm;
    const size_t limit = form.limit == kWholeAnswer ? size_t(length) : form.limit;
    RtBuffer buf(std::max<size_t>(limit, 1), 0);
    std::memcpy(buf.data(), data, std::min(limit, size_t(length)));
    rtRead(form.fields, buf, 0, out);
    if (form.extra)
        form.extra(buf, size_t(length), out);
    return true;
}

void CParamRemoteTest::resultCallback(int32_t code, const void *data, int32_t length, void *context)
{
    auto *self = static_cast<CParamRemoteTest *>(context);
    if (!self)
        return;
    Json::Value answer;
    if (!answerToJson(code, static_cast<const uint8_t *>(data), length, answer))
        return;
    if (!self->m_session)
        return;
    const connection::report_hook hook = self->m_session->remoteTestHook();
    if (hook.callback) {
        const std::string text = kxwrap::write_json(answer);
        hook.callback(code, text.c_str(), hook.context);
    }
}

int wrapper_remote_test(connection *session, int testCode, const char *json, wrapper_code_text_callback cb,
                        void *context)
{
    if (!session)
        return kWrapperNullSession;
    Json::Value values;
    if (!kxwrap::parse_json(json, values))
        return kWrapperBadJson;
    CParamRemoteTest::Request probe;
    if (!CParamRemoteTest::buildRequest(testCode, values, probe))
        return kWrapperFail;  // a code this program does not know is not sent
    session->setRemoteTestHook(cb, context);
    std::shared_ptr<CParamRemoteTest> &test = session->remoteTestObject();
    if (!test)
        test = std::make_shared<CParamRemoteTest>(session);
    return test->run(testCode, values) > 0 ? kWrapperOk : kWrapperFail;
}
