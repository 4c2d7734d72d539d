// HTTPS switch, certificate uploads and the SNMP service.
#include "params/c_param_base.h"
#include "params/pages/page_support.h"
#include "params/param_registry.h"

#include <cstring>

using namespace kxparam;

namespace {

const FieldDesc kSsl[] = {fU32("HttpsType", 4), fU8("HttpsSwitch", 8), fU32("HttpsPort", 12)};

}  // namespace

// Page 822: HTTPS switch, kind and port; the device has no defaults for it.
class SSL : public CParamRecordPage {
public:
    SSL() : CParamRecordPage({822, 16, kSsl, std::size(kSsl), {}, nullptr, 0, false, true}) {}
};
KX_REGISTER_PARAM_PAGE(822, SSL)

namespace {
constexpr uint32_t kCertificateSize = 5144;
constexpr uint32_t kCertificateBytes = 5120;
}  // namespace

// Page 823: uploads a certificate file of the program's own folders to the device.
class SendCertificate : public CParamBase {
public:
    int setAll(const std::string &text) override
    {
        Json::Value root;
        if (!readJson(text, root) || !root.isObject())
            return kSetFailed;
        std::vector<uint8_t> record(kCertificateSize, 0);
        writeU32(record.data(), kCertificateSize);
        writeU32(record.data() + 4, jsonToU32(member(root, "CerType"), FieldConv::Int));
        const Json::Value &install = member(root, "bInstall");
        if (install.isConvertibleTo(Json::booleanValue) && install.asBool()) {
            std::vector<uint8_t> file;
            const int64_t length =
                readPageFile(jsonToText(member(root, "filePath")), kCertificateBytes, file);
            if (length < 0)
                return kSetFailed;
            std::memcpy(record.data() + 8, file.data(), file.size());
            writeU32(record.data() + 5128, uint32_t(length));
        }
        return sendRecords(823, record.data(), nullptr, 0);
    }
};
KX_REGISTER_PARAM_PAGE(823, SendCertificate)

namespace {

constexpr int32_t kCustomHttpsCode = 827;
constexpr uint32_t kCustomHttpsSize = 10296;
constexpr uint32_t kFileBuffer = 56;
constexpr uint32_t kFileBufferBytes = 10240;
// Set answers of this page besides the standard ones (the entry point reports them as failures).
constexpr int kSetFileUnreadable = 10;
constexpr int kSetFilesTooLong = 11;

const FieldDesc kCustomHttps[] = {
    fU8("HttpsEnable", 4),
    fU8("FileType", 5),
    fU8("FileExist", 6, FieldRule::IfPresent),
};

}  // namespace

// Page 827: HTTPS of one edition, with a certificate and a key file sent in the record. The key
// is never reported.
class QZHTTPS : public CParamRecordPage {
public:
    QZHTTPS()
        : CParamRecordPage({kCustomHttpsCode,
                            kCustomHttpsSize,
                            kCustomHttps,
                            std::size(kCustomHttps),
                            {},
                            nullptr,
                            0,
                            false,
                            true})
    {
    }

    int setAll(const std::string &text) override
    {
        Json::Value root;
        if (text == "null" || !readJson(text, root) || !root.isObject())
            return kSetFailed;
        SessionRecords *r = heldRecords();
        if (!r || r->lead.size() != kCustomHttpsSize)
            return kSetFailed;
        std::vector<uint8_t> record = r->lead;
        kxparam::jsonToRecord(kCustomHttps, root, record.data(), kCustomHttpsSize);
        std::fill(record.begin() + 16, record.end(), 0);
        if (present(root, "CerFile") && present(root, "KeyFile")) {
            std::vector<uint8_t> cert;
            std::vector<uint8_t> key;
            const int64_t certLength = readPageFile(jsonToText(root["CerFile"]), kFileBufferBytes, cert);
            const int64_t keyLength = readPageFile(jsonToText(root["KeyFile"]), kFileBufferBytes, key);
            if (certLength == kFileRefused || keyLength == kFileRefused)
                return kSetFileUnreadable;
            if (certLength < 0 || keyLength < 0 || cert.size() + key.size() > kFileBufferBytes)
                return kSetFilesTooLong;
            writeU32(record.data() + 16, uint32_t(cert.size()));
            writeU32(record.data() + 20, uint32_t(key.size()));
            std::copy(cert.begin(), cert.end(), record.begin() + kFileBuffer);
            std::copy(key.begin(), key.end(), record.begin() + kFileBuffer + cert.size());
        }
        writeU32(record.data(), kCustomHttpsSize);
        r->lead = record;
        return sendRecords(kCustomHttpsCode, r->lead.data(), nullptr, 0);
    }

protected:
    // The file bytes (a private key among them) are reported only as a length and a mask.
    void recordToJson(const uint8_t *record) override
    {
        CParamRecordPage::recordToJson(record);
        work["FileSize"] = std::string(reinterpret_cast<const char *>(record + 16),
                                       strnlen(reinterpret_cast<const char *>(record + 16), 40));
        work["Filebuff"] = record[kFileBuffer] != 0 ? kSecretMask : "";
    }
};
KX_REGISTER_PARAM_PAGE(827, QZHTTPS)

namespace {

const FieldDesc kSnmp[] = {
    fU32("SnmpPort", 4),
    fU32("Trapport", 8),
    fU8("SnmpEnable", 12, FieldRule::IfPresent),
    fU8("SnmpVersions", 81),
    fArrU8("Mac", 82, 6),
    fText("readcommunity", 88, 16),
    fText("writecommunity", 104, 16),
    fText("TrapIPAddr", 120, 32),
    fText("IpcIp", 152, 32),
};
const FieldDesc kSnmpUserR[] = {
    fU8("Authentication", 184),          fU8("EncryptedType", 185),
    fText("Username", 192, 16),          fText("AuthenticationPassword", 208, 16),
    fText("EncryptedPassword", 224, 16),
};
const FieldDesc kSnmpUserRW[] = {
    fU8("Authentication", 240),          fU8("EncryptedType", 241),
    fText("Username", 248, 16),          fText("AuthenticationPassword", 264, 16),
    fText("EncryptedPassword", 280, 16),
};
const char *const kSnmpSecrets[] = {"readcommunity", "writecommunity"};
const char *const kSnmpUserSecrets[] = {"AuthenticationPassword", "EncryptedPassword"};
const CParamRecordPage::Section kSnmpUsers[] = {
    {"UserR", kSnmpUserR, std::size(kSnmpUserR)},
    {"UserRW", kSnmpUserRW, std::size(kSnmpUserRW)},
};

}  // namespace

// Page 825: the SNMP service; communities and user passwords are never reported.
class SNMP : public CParamRecordPage {
public:
    SNMP()
        : CParamRecordPage({825,
                            296,
                            kSnmp,
                            std::size(kSnmp),
                            {kSnmpSecrets, std::size(kSnmpSecrets)},
                            kSnmpUsers,
                            std::size(kSnmpUsers),
                            true,
                            true})
    {
    }

protected:
    void recordToJson(const uint8_t *record) override
    {
        CParamRecordPage::recordToJson(record);
        for (const char *user : {"UserR", "UserRW"})
            maskSecrets(work[user], {kSnmpUserSecrets, std::size(kSnmpUserSecrets)});
    }

    void jsonToRecord(uint8_t *record, const Json::Value &object) override
    {
        Json::Value in = object;
        for (const auto &section : kSnmpUsers) {
            const Json::Value &given = member(object, section.object);
            in[section.object] = withKeptSecrets(given.isObject() ? given : Json::Value(Json::objectValue),
                                                 {kSnmpUserSecrets, std::size(kSnmpUserSecrets)},
                                                 section.table, section.tableCount, record, 296);
        }
        CParamRecordPage::jsonToRecord(record, in);
    }
};
KX_REGISTER_PARAM_PAGE(825, SNMP)
