// User accounts and their rights.
#include "params/c_param_base.h"
#include "params/pages/page_support.h"
#include "params/param_registry.h"

#include <algorithm>

using namespace kxparam;

namespace {

constexpr int32_t kUserCode = 505;
constexpr uint32_t kHeadSize = 48;
constexpr uint32_t kUserSize = 272;
constexpr int32_t kClientOfMaskedPasswords = 165;
// Set answers of this page besides the standard ones (the entry point reports them as failures).
constexpr int kSetSamePassword = 21;
constexpr int kSetWrongCurrentPassword = 22;
constexpr uint32_t kRtspBit = 1u << 4;

const FieldDesc kAccount[] = {
    fText("Password", 8, 8),
    fText("Password2", 16, 8),
    fText("UserName", 24, 10),
    fU8("HaveSwitch", 34),
    fU8("HaveUser", 35),
    fU8("UserStatus", 36, FieldRule::ReadOnly),
    fU8("PageBit", 37, FieldRule::ReadOnly),
    fText("c32Password", 80, 32),
    fText("UserName2", 112, 32),
};
// Rights: never changed on the administrator (entry 0).
const FieldDesc kRights[] = {
    fU32("UserSetRight", 40),  fU32("PreviewChannel", 44),    fU32("PlayBackChannel", 48),
    fU32("BackupChannel", 52), fU32("PtzControlChannel", 56), fU8("UserPreview", 60),
    fU8("UserPlayBack", 61),   fU8("UserBackup", 62),         fU8("UserPtzControl", 63),
    fU8("OnivfRight", 65),
};
const struct {
    const char *key;
    uint32_t offset;
} kChannelWords[] = {{"PreviewChannel_EX", 144},
                     {"PlayBackChannel_EX", 176},
                     {"BackupChannel_EX", 208},
                     {"PtzControlChannel_EX", 240}};
const char *const kSecrets[] = {"Password", "Password2", "c32Password"};

std::string text(const uint8_t *p, size_t width)
{
    return std::string(reinterpret_cast<const char *>(p), std::find(p, p + width, 0) - p);
}

}  // namespace

// Page 505: one leading record and one record per account (record 0 the administrator).
// Passwords are never reported; a set that changes one needs the current login password.
class SysParamUSer : public CParamBase {
public:
    std::string queryWithRequest(const std::string &request) override
    {
        Json::Value req;
        if (!readJson(request, req))
            return kErr;
        ownRecords().extra["clientId"] = Json::Int(jsonToU32(member(req, "nClient"), FieldConv::UInt));
        return queryAll(false);
    }

    std::string queryAll(bool defaults) override
    {
        const Queried q = queryRecords(kHeadSize, kUserSize, kUserCode, defaults, false);
        if (!q.failure.empty())
            return q.failure;
        SessionRecords &r = q.records;
        Json::Value array(Json::arrayValue);
        for (size_t i = 0; i < r.count; ++i) {
            const uint8_t *rec = r.at(i);
            work = Json::Value(Json::objectValue);
            recordToJson(kAccount, rec, kUserSize, work);
            recordToJson(kRights, rec, kUserSize, work);
            work["UserRtsp"] = Json::UInt((rec[64] & kRtspBit) ? 1 : 0);
            for (const auto &w : kChannelWords) {
                Json::Value items(Json::arrayValue);
                for (uint32_t k = 0; k < 8; ++k) {
                    Json::Value item(Json::objectValue);
                    item["item"] = Json::UInt(readU32(rec + w.offset + 4 * k));
                    items.append(item);
                }
                work[w.key] = items;
            }
            work["IsHavePsw"] = rec[80] != 0 ? 1 : 0;
            work["bChangedPsw"] = 0;
            maskSecrets(work, {kSecrets, std::size(kSecrets)});
            work["ch"] = Json::UInt(i);
            array.append(work);
        }
        return fastWrite(array);
    }

    int setAll(const std::string &text) override
    {
        Json::Value root;
        if (text == "null" || !readJson(text, root) || !root.isArray())
            return kSetFailed;
        SessionRecords *r = heldRecords();
        if (!r || r->count == 0 || r->lead.size() != kHeadSize)
            return kSetFailed;
        const size_t n = std::min<size_t>(root.size(), r->count);
        const bool shortKept = r->extra["clientId"].asInt() == kClientOfMaskedPasswords;
        const Json::Value &first = n > 0 ? root[0] : Json::Value::nullSingleton();
        if (present(first, "needCheckPswSame") && samePasswords(*r, root, n))
            return kSetSamePassword;
        bool changesPassword = false;
        for (Json::ArrayIndex i = 0; i < n; ++i)
            changesPassword = changesPassword || changedSecret(root[i], shortKept);
        const Json::Value &current = member(first, "CheckCurPsw");
        if ((changesPassword || !current.isNull()) &&
            !(current.isString() && sessionPasswordIs(owner, current.asString())))
            return kSetWrongCurrentPassword;
        for (Json::ArrayIndex i = 0; i < n; ++i)
            writeAccount(r->at(i), root[i], i > 0, shortKept);
        return sendRecords(kUserCode, r->lead.data(), r->list.data(), r->count);
    }

    // The administrator password: {"CheckCurPsw": current login password, "Password": new}.
    int setExtra(const std::string &text) override
    {
        Json::Value req;
        if (!readJson(text, req) || !req.isObject() || !member(req, "Password").isString())
            return kSetWrongCurrentPassword;
        const Json::Value &current = member(req, "CheckCurPsw");
        if (!current.isString() || !sessionPasswordIs(owner, current.asString()))
            return kSetWrongCurrentPassword;
        if (queryAll(false) == kErr)
            return kSetFailed;
        SessionRecords *r = heldRecords();
        if (!r || r->count == 0)
            return kSetFailed;
        const std::string password = req["Password"].asString();
        uint8_t *admin = r->at(0);
        for (const FieldDesc &f : {kAccount[0], kAccount[1], kAccount[7]}) {
            std::fill(admin + f.offset, admin + f.offset + f.width, 0);
            std::copy_n(password.begin(), std::min<size_t>(password.size(), f.width), admin + f.offset);
        }
        return sendRecords(kUserCode, r->lead.data(), r->list.data(), r->count);
    }

private:
    static bool changedFlag(const Json::Value &entry)
    {
        return !present(entry, "bChangedPsw") || jsonToInt64(entry["bChangedPsw"]) != 0;
    }

    static bool changedSecret(const Json::Value &entry, bool shortKept)
    {
        return (changedFlag(entry) && secretChanged(entry, "c32Password")) ||
               (!shortKept && (secretChanged(entry, "Password") || secretChanged(entry, "Password2")));
    }

    // Two accounts may not end with the same password when the client asks for the check.
    static bool samePasswords(const SessionRecords &r, const Json::Value &root, size_t n)
    {
        auto passwordOf = [&](size_t j) {
            const Json::Value &e = root[Json::ArrayIndex(j)];
            return changedFlag(e) && secretChanged(e, "c32Password") ? jsonToText(e["c32Password"])
                                                                     : text(r.at(j) + 80, 32);
        };
        for (size_t i = 0; i < n; ++i) {
            if (!changedFlag(root[Json::ArrayIndex(i)]) ||
                !secretChanged(root[Json::ArrayIndex(i)], "c32Password"))
                continue;
            for (size_t j = 0; j < n; ++j) {
                if (j != i && passwordOf(i) == passwordOf(j))
                    return true;
            }
        }
        return false;
    }

    static void writeAccount(uint8_t *rec, const Json::Value &given, bool rights, bool shortKept)
    {
        static const Json::Value kEmpty(Json::objectValue);
        const Json::Value &entry = given.isObject() ? given : kEmpty;
        Json::Value in = withKeptSecrets(entry, {kSecrets, std::size(kSecrets)}, kAccount,
                                         std::size(kAccount), rec, kUserSize);
        if (!changedFlag(entry) || shortKept) {
            Json::Value current(Json::objectValue);
            recordToJson(kAccount, rec, kUserSize, current);
            if (!changedFlag(entry))
                in["c32Password"] = current["c32Password"];
            if (shortKept) {
                in["Password"] = current["Password"];
                in["Password2"] = current["Password2"];
            }
        }
        jsonToRecord(kAccount, in, rec, kUserSize);
        if (!rights)
            return;
        jsonToRecord(kRights, entry, rec, kUserSize);
        rec[64] = uint8_t((rec[64] & ~kRtspBit) | (jsonToInt64(member(entry, "UserRtsp")) ? kRtspBit : 0));
        for (const auto &w : kChannelWords) {
            const Json::Value &items = member(entry, w.key);
            for (Json::ArrayIndex k = 0; k < 8; ++k) {
                const Json::Value &item =
                    items.isArray() && k < items.size() ? items[k] : Json::Value::nullSingleton();
                writeU32(rec + w.offset + 4 * k, jsonToU32(member(item, "item"), FieldConv::Double));
            }
        }
    }
};
KX_REGISTER_PARAM_PAGE(505, SysParamUSer)
