// IP channels of a recorder: the bound cameras, the cameras its network search finds, and the
// requests that add, modify and delete channels or change a found camera's network settings.
#include "base/byte_order.h"
#include "params/c_param_base.h"
#include "params/pages/page_support.h"
#include "params/param_registry.h"

#include <algorithm>
#include <set>

using namespace kxparam;

namespace {

constexpr FieldRule RO = FieldRule::ReadOnly;
constexpr FieldRule IfPresent = FieldRule::IfPresent;
constexpr int32_t kChannelCode = 530;
constexpr int32_t kSearchCode = 310;
constexpr int32_t kNetChangeCode = 848;
constexpr uint32_t kChannelSize = 528;
constexpr uint32_t kSearchSize = 408;
constexpr uint32_t kNetChangeSize = 832;
constexpr uint32_t kMaxSearchRecords = 1024;

const FieldDesc kList[] = {
    fU8("IP0", 8),
    fU8("IP1", 9),
    fU8("IP2", 10),
    fU8("IP3", 11),
    fU32("Port", 12),
    fText("UserName", 16, 36),
    fText("UserPW", 52, 36),
    fU8("ChnNo", 88),
    fU8("Protocol", 89),
    fU8("Enable", 90),
    fU8("ChnMax", 91),
    fU8("IPChnStatus", 92),
    fU8("Version", 93),
    fU8("switchmode", 94),
    fText("macAddr", 104, 36),
    fText("IpcName", 140, 36),
    fText("DevType2", 176, 36),
    fText("Manufacturer", 212, 36),
    fText("SoftVersion", 248, 36),
    fIpv4("mask", 284),
    fText("DevAlias", 288, 36),
    fU8("AliasPos", 324),
    fText("sIPAddr", 328, 64),
    fArrU8("GateWay", 392, 4),
    fArrU8("dns1", 396, 4),
    fArrU8("dns2", 400, 4),
    fU32("IEport", 404),
    fText("P2pUID", 410, 32),
    fU8("poeflag", 442),
    fU8("poePhyMode", 444),
    fText("Ipv6Addr", 456, 64),
    fU8("netMode", 520),
};
const char *const kListSecrets[] = {"UserPW"};

const FieldDesc kAdd[] = {
    fText("ip", 328, 64),
    fText("Ipv6Addr", 456, 64, IfPresent),
    fU32("port", 12),
    fU8("protocol", 89),
    fText("username", 16, 36),
    fText("manufacturer", 212, 36, IfPresent),
    fText("mac", 104, 36, IfPresent),
    fText("softversion", 248, 36, IfPresent),
    fText("devtype", 176, 36, IfPresent),
    fU8("chnmax", 91, IfPresent),
    fU32("WebPort", 404, FieldConv::UInt, IfPresent),
    fU8("Version", 93, IfPresent),
    fU8("switchflag", 408, IfPresent),
    fU8("portnum", 409, IfPresent),
    fArrU8("MulChannel", 448, 8, IfPresent),
    fU8("netMode", 520, IfPresent),
};
const FieldDesc kModify[] = {
    fText("devalias", 288, 36),
    fU8("aliaspos", 324),
    fU8("poeflag", 442),
    fU8("netMode", 520),
    fText("ip", 328, 64),
    fText("Ipv6Addr", 456, 64, IfPresent),
    fU8("netmask_0", 284),
    fU8("netmask_1", 285),
    fU8("netmask_2", 286),
    fU8("netmask_3", 287),
    fU32("port", 12, FieldConv::Int),
    fU8("protocol", 89),
    fU8("poePhyMode", 444),
    fText("username", 16, 36),
    fText("mac", 104, 36, IfPresent),
    fU8("ChnNo", 88, IfPresent),
    fU8("chnmax", 91, IfPresent),
};
// Address groups an add or modify writes only when their first key is present.
struct AddressGroup {
    const char *first;
    const char *prefix;
    uint32_t offset;
};
const AddressGroup kAddGroups[] = {{"Dns1_0", "Dns1_", 396},
                                   {"Dns2_0", "Dns2_", 400},
                                   {"Netmask_0", "mask_", 284},
                                   {"GateWay_0", "GateWay_", 392}};
const AddressGroup kModifyGroups[] = {{"GateWay_0", "GateWay_", 392}};

const FieldDesc kSearch[] = {
    fIpv4("IPAddr", 4),
    fArrU8("Netmask", 8, 4),
    fU8("Netmask_0", 8),
    fU8("Netmask_1", 9),
    fU8("Netmask_2", 10),
    fU8("Netmask_3", 11),
    fArrU8("GateWay", 12, 4),
    fU8("GateWay_0", 12),
    fU8("GateWay_1", 13),
    fU8("GateWay_2", 14),
    fU8("GateWay_3", 15),
    fArrU8("Dns1", 16, 4),
    fU8("Dns1_0", 16),
    fU8("Dns1_1", 17),
    fU8("Dns1_2", 18),
    fU8("Dns1_3", 19),
    fArrU8("Dns2", 20, 4),
    fU8("Dns2_0", 20),
    fU8("Dns2_1", 21),
    fU8("Dns2_2", 22),
    fU8("Dns2_3", 23),
    fU32("port", 24),
    fU32("WebPort", 28),
    fText("UserName", 40, 36),
    fText("UserPW", 76, 36),
    fU8("Protocol", 148),
    fU8("chnmax", 149),
    fU8("Version", 150),
    fU8("switchmode", 151),
    fText("MacAddr", 152, 36),
    fU8("switchflag", 188),
    fU8("portnum", 189),
    fU8("NetWorekMode", 191),
    fText("hardware", 200, 36),
    fText("softversion", 236, 36),
    fText("devtype", 272, 24),
    fText("manufacturer", 296, 36),
    fArrU8("MulChannel", 336, 8),
    fText("Ipv6Addr", 344, 64),
};

const FieldDesc kNetChange[] = {
    fU32("ChannelMask", 4),
    fU32("httpPort", 16),
    fU32("mediaPort", 20),
    fU32("Protocol", 24),
    fU8("Version", 28),
    fU8("netMode", 29),
    fText("DevType", 60, 64),
    fText("Manufacturer", 124, 64),
    fText("DevVersion", 188, 64),
    fArrU8("oldIPAddr", 252, 4),
    fArrU8("ipaddr", 316, 4),
    fArrU8("submask", 380, 4),
    fArrU8("gateway", 444, 4),
    fText("macaddr", 508, 64),
    fArrU8("dns1", 572, 4),
    fArrU8("dns2", 636, 4),
    fText("UserName", 700, 32),
    fText("Password", 732, 32),
    fText("Ipv6Addr", 764, 64, IfPresent),
};

std::string boundKey(const uint8_t *address, uint32_t port)
{
    return ipv4Text(address) + ":" + std::to_string(port);
}

void writeGroups(const AddressGroup *groups, size_t count, const Json::Value &entry, uint8_t *rec)
{
    for (size_t g = 0; g < count; ++g) {
        if (!present(entry, groups[g].first))
            continue;
        for (int k = 0; k < 4; ++k)
            rec[groups[g].offset + k] =
                uint8_t(jsonToInt64(member(entry, (std::string(groups[g].prefix) + char('0' + k)).c_str())));
    }
}

// A channel index from a request; -1 when it is no index of the held records.
int64_t channelIndex(const Json::Value &entry, const char *key, size_t count)
{
    const Json::Value &v = member(entry, key);
    if (!v.isIntegral())
        return -1;
    const int64_t i = v.asInt64();
    return i >= 0 && uint64_t(i) < count ? i : -1;
}

}  // namespace

// Page 530: the IP channels. The records of the last list read are the base of every change, and
// the addresses of enabled channels are left out of the next network search.
class IPCSet : public CParamBase {
public:
    std::string queryAll(bool) override
    {
        const Queried q = queryRecords(0, kChannelSize, kChannelCode, false);
        if (!q.failure.empty())
            return q.failure;
        return queryExtra();
    }

    std::string queryExtra() override
    {
        SessionRecords &r = ownRecords();
        Json::Value bound(Json::arrayValue);
        Json::Value array(Json::arrayValue);
        for (size_t i = 0; i < r.count; ++i) {
            const uint8_t *rec = r.at(i);
            work = Json::Value(Json::objectValue);
            work["ch"] = Json::UInt(i);
            recordToJson(kList, rec, kChannelSize, work);
            splitU64ToJson(kxbase::readLe64(rec + 96), work, "u64devType_Low", "u64devType_High");
            maskSecrets(work, {kListSecrets, 1});
            array.append(work);
            if (rec[90] != 0)
                bound.append(boundKey(rec + 8, readU32(rec + 12)));
        }
        r.extra["bound"] = bound;
        return fastWrite(array);
    }

    // The cameras the recorder finds on its network, without those bound to enabled channels of
    // this login's last list and without other recorders.
    std::string queryState() override
    {
        struct Found {
            std::vector<uint8_t> records;
            size_t count = 0;
        } found;
        const uint32_t userKey = ownerFacts().userKey;
        uint8_t key[4];
        writeU32(key, userKey);
        KXNetTemporaryParamRequest request{};
        request.code = kSearchCode;
        request.input = key;
        request.inputSize = 4;
        request.recordSize = kSearchSize;
        request.callback = [](const void *record, void *context) {
            auto *f = static_cast<Found *>(context);
            if (!record || !f || f->count >= kMaxSearchRecords)
                return;
            const auto *bytes = static_cast<const uint8_t *>(record);
            f->records.insert(f->records.end(), bytes, bytes + kSearchSize);
            ++f->count;
        };
        request.context = &found;
        if (KXNetQueryTemporaryParam(sdkHandle(), &request) == 0)
            return kErr;
        Json::Value array(Json::arrayValue);
        if (found.count == 1 && found.records[4] == 0)
            return fastWrite(array);
        std::set<std::string> bound;
        for (const Json::Value &b : ownRecords().extra["bound"])
            bound.insert(b.asString());
        for (size_t i = 0; i < found.count; ++i) {
            const uint8_t *rec = found.records.data() + i * kSearchSize;
            if (bound.count(boundKey(rec + 4, readU32(rec + 24))) || std::equal(rec + 32, rec + 35, "NVR"))
                continue;
            work = Json::Value(Json::objectValue);
            recordToJson(kSearch, rec, kSearchSize, work);
            splitU64ToJson(kxbase::readLe64(rec + 192), work, "DevTypeULLlo", "DevTypeULLhi");
            maskSecrets(work, {kListSecrets, 1});
            array.append(work);
        }
        return fastWrite(array);
    }

    int setAll(const std::string &text) override
    {
        Json::Value root;
        if (!readJson(text, root) || !root.isObject())
            return kSetFailed;
        const Json::Value &data = member(root, "data");
        switch (jsonToInt64(member(root, "type"))) {
            case 0:
                return addChannels(data);
            case 1:
                return modifyChannel(data);
            case 2:
                return deleteChannels(data);
            case 3:
                return changeCameraNetwork(data);
            default:
                return kSetFailed;
        }
    }

private:
    // Every "boundchannel" must name a held record; nothing is written otherwise.
    int addChannels(const Json::Value &data)
    {
        SessionRecords *r = heldRecords();
        if (!r || !data.isArray() || data.empty() || data.size() > r->count)
            return kSetFailed;
        for (const Json::Value &entry : data) {
            if (channelIndex(entry, "boundchannel", r->count) < 0)
                return kSetFailed;
        }
        std::vector<uint8_t> sent;
        for (const Json::Value &entry : data) {
            const size_t c = size_t(channelIndex(entry, "boundchannel", r->count));
            uint8_t *rec = r->at(c);
            writeEntry(rec, entry, kAdd, std::size(kAdd), kAddGroups, std::size(kAddGroups));
            uint64_t type = 0;
            if (splitU64FromJson(entry, "DevTypeULLlo", "DevTypeULLhi", type))
                kxbase::writeLe64(rec + 96, type);
            rec[90] = present(entry, "Enable") ? uint8_t(jsonToInt64(entry["Enable"])) : 1;
            writeU32(rec + 4, channelWord(int(c)));
            writeU32(rec, kChannelSize);
            sent.insert(sent.end(), rec, rec + kChannelSize);
        }
        return sendRecords(kChannelCode, nullptr, sent.data(), data.size());
    }

    int modifyChannel(const Json::Value &data)
    {
        SessionRecords *r = heldRecords();
        const int64_t c = r ? channelIndex(data, "boundchannel", r->count) : -1;
        if (c < 0)
            return kSetFailed;
        uint8_t *rec = r->at(size_t(c));
        writeEntry(rec, data, kModify, std::size(kModify), kModifyGroups, std::size(kModifyGroups));
        writeU32(rec + 4, channelWord(int(c)));
        writeU32(rec, kChannelSize);
        return sendRecords(kChannelCode, nullptr, rec, 1);
    }

    int deleteChannels(const Json::Value &data)
    {
        SessionRecords *r = heldRecords();
        if (!r || !data.isArray() || data.empty())
            return kSetFailed;
        const size_t n = std::min<size_t>(data.size(), r->count);
        for (Json::ArrayIndex i = 0; i < n; ++i) {
            if (channelIndex(data[i], "deleteindex", r->count) < 0)
                return kSetFailed;
        }
        std::vector<uint8_t> sent;
        for (Json::ArrayIndex i = 0; i < n; ++i) {
            uint8_t *rec = r->at(size_t(channelIndex(data[i], "deleteindex", r->count)));
            rec[90] = 0;
            sent.insert(sent.end(), rec, rec + kChannelSize);
        }
        return sendRecords(kChannelCode, nullptr, sent.data(), n);
    }

    int changeCameraNetwork(const Json::Value &data)
    {
        if (!data.isObject() || !sdkHandle())
            return kSetFailed;
        std::vector<uint8_t> rec(kNetChangeSize, 0);
        writeU32(rec.data(), kNetChangeSize);
        jsonToRecord(kNetChange, data, rec.data(), kNetChangeSize);
        uint64_t type = 0;
        if (splitU64FromJson(data, "DevTypeULL_Low", "DevTypeULL_High", type))
            kxbase::writeLe64(rec.data() + 8, type);
        return sendRecords(kNetChangeCode, nullptr, rec.data(), 1);
    }

    // The entry's keys over the record; a password left as the mask keeps the camera's.
    static void writeEntry(uint8_t *rec, const Json::Value &entry, const FieldDesc *table, size_t count,
                           const AddressGroup *groups, size_t groupCount)
    {
        jsonToRecord(table, count, entry, rec, kChannelSize);
        writeGroups(groups, groupCount, entry, rec);
        if (secretChanged(entry, "password")) {
            const FieldDesc password = fText("password", 52, 36);
            jsonToRecord(&password, 1, entry, rec, kChannelSize);
        }
    }
};
KX_REGISTER_PARAM_PAGE(530, IPCSet)
