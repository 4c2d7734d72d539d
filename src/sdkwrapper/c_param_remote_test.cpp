#include "sdkwrapper/c_param_remote_test.h"

#include "sdkwrapper/connection.h"
#include "sdkwrapper/job_helpers.h"
#include "sdkwrapper/wrapper_utilities.h"

#include <kxnet.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// Writers over a zero-filled block; a key that is absent leaves its field as it is.
struct RtBlock {
    std::vector<uint8_t> &b;
    const Json::Value &v;

    bool has(const char *key) const { return kxwrap::json_has(v, key); }
    void u8(size_t off, const char *key) const
    {
        if (has(key) && off < b.size())
            b[off] = uint8_t(kxwrap::json_int(v, key));
    }
    void u16(size_t off, const char *key) const
    {
        if (has(key) && off + 2 <= b.size()) {
            const uint16_t x = uint16_t(kxwrap::json_int(v, key));
            b[off] = uint8_t(x);
            b[off + 1] = uint8_t(x >> 8);
        }
    }
    void put32(size_t off, uint32_t x) const
    {
        if (off + 4 <= b.size()) {
            b[off] = uint8_t(x);
            b[off + 1] = uint8_t(x >> 8);
            b[off + 2] = uint8_t(x >> 16);
            b[off + 3] = uint8_t(x >> 24);
        }
    }
    void u32(size_t off, const char *key) const
    {
        if (has(key))
            put32(off, kxwrap::json_uint(v, key));
    }
    void text(size_t off, size_t width, const char *key) const
    {
        if (has(key) && off + width <= b.size())
            kxwrap::copy_text_field(reinterpret_cast<char *>(b.data() + off), width,
                                    kxwrap::json_text(v, key));
    }
};

void rtEmailBlock(std::vector<uint8_t> &block, const Json::Value &values, bool longForm)
{
    block.assign(longForm ? 1044 : 308, 0);
    RtBlock w{block, values};
    const size_t t = longForm ? 128 : 36;
    w.u16(0, "SSLSwitch");
    w.u16(2, "Port");
    w.text(4, t, "SMTP");
    w.text(4 + t, t, "SendEmail");
    w.text(4 + 2 * t, t, "RecvEmail");
    w.text(4 + 3 * t, t, "SendEmailPW");
    w.u8(4 + 4 * t, "TestType");
    w.u8(5 + 4 * t, "StopTest");
    const size_t receivers = longForm ? 532 : 164;
    w.text(receivers, t, "RecvEmail");
    w.text(receivers + t, t, "RecvEmail_1");
    w.text(receivers + 2 * t, t, "RecvEmail_2");
    w.text(receivers + 3 * t, t, "username");
}

// "year-month-day", each piece read like atoi.
void rtDate(const std::string &text, int &year, int &month, int &day)
{
    year = std::atoi(text.c_str());
    const size_t first = text.find('-');
    month = first == std::string::npos ? 0 : std::atoi(text.c_str() + first + 1);
    const size_t second = first == std::string::npos ? std::string::npos : text.find('-', first + 1);
    day = second == std::string::npos ? 0 : std::atoi(text.c_str() + second + 1);
}

uint64_t rtU64(const uint8_t *p)
{
    return uint64_t(kxbase::readLe32(p)) | (uint64_t(kxbase::readLe32(p + 4)) << 32);
}

std::string rtText(const std::vector<uint8_t> &buf, size_t off, size_t width)
{
    if (off >= buf.size())
        return std::string();
    return kxwrap::read_text_field(buf.data() + off, std::min(width, buf.size() - off));
}

}  // namespace

CParamRemoteTest::CParamRemoteTest(connection *session) : m_session(session) {}

CParamRemoteTest::~CParamRemoteTest() = default;

bool CParamRemoteTest::buildRequest(int code, const Json::Value &values, Request &out)
{
    out = Request{};
    out.code = code;
    std::vector<uint8_t> &block = out.block;
    RtBlock w{block, values};
    switch (code) {
        case 301:
        case 412:
        case 413:
        case 427:
            rtEmailBlock(block, values, code == 427);
            out.call = code == 412 ? Call::StopBackground : Call::Background;
            out.timeoutMs = 60000;
            return true;
        case 302:
            block.assign(252, 0);
            w.u8(0, "ServerAddr");
            w.text(1, 36, "HostName");
            w.text(37, 36, "UserName");
            w.text(73, 36, "UserPW");
            w.u8(110, "s8C112UseLoginFlag");
            w.u8(111, "s8UseDDNS");
            w.u8(112, "s8IpType");
            w.text(124, 128, "s8UserUrl");
            out.timeoutMs = 12000;
            return true;
        case 303:
            out.timeoutMs = 0;
            return true;
        case 309:
            block.assign(20, 0);
            w.u32(0, "HddBitmap");
            w.u32(4, "ChBitmap");
            out.timeoutMs = 10000;
            return true;
        case 312:
        case 333:
        case 367:
        case 438:
            out.timeoutMs = 10000;
            return true;
        case 321:
            if (w.has("RetMsgInfo")) {
                block.assign(504, 0);
                w.text(4, 500, "RetMsgInfo");
            }
            out.timeoutMs = 30000;
            return true;
        case 323:
            block.assign(128, 0);
            w.text(0, 36, "FtpIpAddr");
            w.u32(36, "FtpPort");
            w.text(40, 36, "FtpLoginName");
            w.text(76, 36, "FtpLoginPwd");
            out.timeoutMs = 60000;
            return true;
        case 327:
            out.timeoutMs = 6000;
            return true;
        case 329:
        case 330: {
            block.assign(48, 0);
            w.put32(0, 48);
            w.u32(4, "ChannelMask");
            const Json::Value &ex =
                values.isObject() ? values["ChannelMask_EX"] : Json::Value::nullSingleton();
            if (ex.isArray()) {
                for (Json::ArrayIndex i = 0; i < ex.size() && i < 8; ++i)
                    w.put32(8 + 4 * i, ex[i].isNumeric() ? uint32_t(int64_t(ex[i].asDouble())) : 0);
            }
            out.timeoutMs = 10000;
            return true;
        }
        case 334: {
            block.assign(144, 0);
            w.put32(0, 144);
            w.u8(4, "mode");
            const int mode = kxwrap::json_int(values, "mode");
            if (mode == 0) {
                w.text(8, 128, "caption");
                w.u8(136, "RepaireType");
                w.u8(137, "ErrorType");
            } else if (mode == 1) {
                w.text(8, 128, "caption");
                w.u8(136, "EquipMaintain");
                w.u8(137, "MaintainRes");
            } else if (mode == 2) {
                w.u32(8, "ChannelMask");
                w.u8(12, "type");
            }
            out.timeoutMs = 6000;
            return true;
        }
        case 336:
            block.assign(32, 0);
            out.timeoutMs = 10000;
            return true;
        case 337:
            block.assign(32, 0);
            w.u8(0, "ReqType");
            w.u8(1, "ReqSubType");
            out.timeoutMs = 10000;
            return true;
        case 365:
            block.assign(72, 0);
            w.text(8, 32, "IP");
            out.timeoutMs = 10000;
            return true;
        case 366:
            out.timeoutMs = 30000;
            return true;
        case 403:
        case 420:
        case 425:
            out.timeoutMs = 60000;
            return true;
        case 421:
            block.assign(236, 0);
            w.text(0, 36, "ssid");
            w.text(200, 36, "pskValue");
            out.timeoutMs = 60000;
            return true;
        case 422:
            block.assign(24, 0);
            w.put32(0, 24);
            w.u32(4, "channel");
            out.timeoutMs = 60000;
            return true;
        case 436: {
            out.timeoutMs = 12000;
            const int subType = kxwrap::json_int(values, "subType");
            const int type = kxwrap::json_int(values, "type");
            if (subType == 0) {
                block.assign(16, 0);
                w.put32(8, uint32_t(type));
                return true;
            }
            if (subType != 1)
                return false;
            block.assign(261152, 0);
            w.put32(8, uint32_t(type));
            block[12] = 1;
            if (type == 0) {
                w.text(16, 8, "CtrlAlgName");
                w.u8(24, "CtrlAlgEnable");
            } else if (type == 1) {
                const Json::Value &modes =
                    values.isObject() ? values["modeParam"] : Json::Value::nullSingleton();
                for (Json::ArrayIndex k = 0; modes.isArray() && k < modes.size() && k < 4; ++k) {
                    RtBlock entry{block, modes[k]};
                    entry.u32(20 + 520 * k, "type");
                    entry.text(24 + 520 * k, 512, "param");
                }
            } else if (type == 3) {
                w.text(24, 8, "paramAlgName");
                const std::string param = kxwrap::json_text(values, "algParam");
                const size_t n = std::min<size_t>(param.size(), 261120);
                std::memcpy(block.data() + 32, param.data(), n);
                w.put32(16, uint32_t(n));
            }
            return true;
        }
        case 626:
            out.timeoutMs = 12000;
            return true;
        case 710: {
            block.assign(24, 0);
            int year = 0, month = 0, day = 0;
            rtDate(kxwrap::json_text(values, "startTime"), year, month, day);
            block[0] = uint8_t(year);
            block[1] = uint8_t(year >> 8);
            block[2] = uint8_t(month);
            block[3] = uint8_t(day);
            w.u8(16, "alarmType");
            w.u8(17, "reportType");
            w.u8(18, "censusType");
            w.u32(20, "channel");
            out.timeoutMs = 10000;
            return true;
        }
        case 723:
            block.assign(36, 0xFF);
            w.put32(0, 36);
            out.timeoutMs = 10000;
            return true;
        default:
            return false;
    }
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
    if (length == 0 && code != 333 && code != 420 && code != 425)
        return false;

    size_t limit = 504;
    switch (code) {
        case 309:
            limit = 16;
            break;
        case 321:
            limit = 504;
            break;
        case 336:
            limit = 40;
            break;
        case 337:
            limit = 512;
            break;
        case 365:
        case 367:
        case 438:
            limit = 72;
            break;
        case 366:
            limit = 0;
            break;
        case 403:
            limit = 40;
            break;
        case 420:
        case 723:
            limit = size_t(length);
            break;
        case 422:
        case 425:
            limit = 24;
            break;
        case 436:
            limit = 261152;
            break;
        case 626:
            limit = 264;
            break;
        case 710:
            limit = 296;
            break;
        default:
            break;
    }
    // The answer is read from a zeroed copy of at most limit bytes, so short answers read zeros.
    std::vector<uint8_t> buf(std::max<size_t>(limit, 1), 0);
    std::memcpy(buf.data(), data, std::min(limit, size_t(length)));
    const uint8_t *b = buf.data();
    auto need = [&](size_t n) {
        if (buf.size() < n)
            buf.resize(n, 0);
        b = buf.data();
    };

    switch (code) {
        case 309:
            out["HddNO"] = b[0];
            out["Process"] = b[1];
            out["State"] = b[2];
            break;
        case 321:
            out["InfoFlag"] = int8_t(b[0]);
            out["ErrCode"] = int8_t(b[1]);
            out["RetMsg"] = rtText(buf, 4, 500);
            break;
        case 336: {
            out["SplitMode"] = b[4];
            out["PreviewMode"] = b[5];
            Json::Value list(Json::arrayValue);
            for (int i = 0; i < 32; ++i)
                list.append(b[8 + i]);
            out["ChnList"] = list;
            break;
        }
        case 337:
            out["MainType"] = b[0];
            out["SubType"] = b[1];
            out["RetValue"] = kxbase::readLeS32(b + 4);
            break;
        case 365:
            out["ipValid"] = kxbase::readLe32(b + 4);
            break;
        case 366:
            break;
        case 367:
            out["RetVal"] = kxbase::readLeS32(b + 4);
            break;
        case 403:
            out["RetMsg"] = rtText(buf, 0, 36);
            out["ErrCode"] = kxbase::readLeS32(b + 36);
            break;
        case 420: {
            const size_t count = size_t(length) / 236;
            out["COUNT"] = Json::UInt(count);
            if (count) {
                Json::Value list(Json::arrayValue);
                for (size_t i = 0; i < count; ++i) {
                    const size_t base = i * 236;
                    Json::Value network(Json::objectValue);
                    network["ssid"] = rtText(buf, base, 36);
                    network["mac"] = rtText(buf, base + 36, 32);
                    network["security"] = rtText(buf, base + 68, 128);
                    network["rssi"] = kxbase::readLeS32(b + base + 196);
                    // The network's key stays on the device side: it is never handed on.
                    list.append(network);
                }
                out["DATA"] = list;
            }
            break;
        }
        case 422:
            out["ErrorCode"] = kxbase::readLeS32(b + 4);
            break;
        case 425:
            out["TotalBandWidth"] = double(rtU64(b + 8));
            out["UsedBandWidth"] = double(rtU64(b + 16));
            break;
        case 436: {
            const int32_t type = kxbase::readLeS32(b + 8);
            const int subType = b[12];
            out["type"] = type;
            out["subType"] = subType;
            if (subType == 0) {
                if (type == 0) {
                    out["CtrlAlgName"] = rtText(buf, 16, 8);
                    out["CtrlAlgEnable"] = b[24];
                } else if (type == 1) {
                    Json::Value modes(Json::arrayValue);
                    for (size_t k = 0; k < 4; ++k) {
                        Json::Value m(Json::objectValue);
                        m["isSet"] = kxbase::readLe32(b + 16 + 520 * k);
                        m["type"] = kxbase::readLe32(b + 20 + 520 * k);
                        m["param"] = rtText(buf, 24 + 520 * k, 512);
                        modes.append(m);
                    }
                    out["modeParam"] = modes;
                } else if (type == 2) {
                    out["alg_num"] = kxbase::readLeS32(b + 16);
                    Json::Value status(Json::arrayValue);
                    for (size_t k = 0; k < 8; ++k) {
                        Json::Value s(Json::objectValue);
                        s["alg_list"] = rtText(buf, 24 + 8 * k, 8);
                        s["alg_status"] = kxbase::readLeS32(b + 88 + 4 * k);
                        status.append(s);
                    }
                    out["statusParam"] = status;
                } else if (type == 3) {
                    out["paramAlgName"] = rtText(buf, 24, 8);
                    out["algParam"] = rtText(buf, 32, buf.size() - 32);
                }
            }
            break;
        }
        case 438:
            out["RetVal"] = kxbase::readLe32(b + 4);
            break;
        case 626:
            out["status"] = kxbase::readLeS32(b + 4);
            break;
        case 710: {
            out["alarmType"] = b[0];
            out["version"] = b[1];
            out["channel"] = kxbase::readLe32(b + 4);
            Json::Value report(Json::arrayValue);
            Json::Value reportExt(Json::arrayValue);
            for (size_t i = 0; i < 32; ++i) {
                Json::Value item(Json::objectValue);
                item["item"] = kxbase::readLeS32(b + 8 + 4 * i);
                report.append(item);
                Json::Value itemExt(Json::objectValue);
                itemExt["item"] = kxbase::readLeS32(b + 136 + 4 * i);
                reportExt.append(itemExt);
            }
            out["report"] = report;
            out["reportExt"] = reportExt;
            out["filename"] = true;
            break;
        }
        case 723: {
            Json::Value flags(Json::arrayValue);
            size_t pos = 0;
            // Each record starts with its own size; a size that cannot hold the flag ends the walk.
            while (pos + 4 <= size_t(length)) {
                const int32_t size = kxbase::readLeS32(b + pos);
                if (size < 281 || size_t(size) > size_t(length) - pos)
                    break;
                flags.append(b[pos + 280]);
                pos += size_t(size);
            }
            out["PirFlag"] = flags;
            break;
        }
        default:
            need(8);
            out["RetVal"] = kxbase::readLeS32(b);
            out["RetMsg"] = rtText(buf, 4, 500);
            break;
    }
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
