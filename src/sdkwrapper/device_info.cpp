#include "device_info.h"

#include <string>

namespace kxwrap {

std::string byte_view::text(size_t off, size_t width) const
{
    if (off >= size)
        return std::string();
    size_t avail = size - off;
    if (width > avail)
        width = avail;
    size_t n = 0;
    while (n < width && data[off + n] != 0)
        ++n;
    return std::string(reinterpret_cast<const char *>(data + off), n);
}

namespace {

enum class DevInfoKind {
    U8,
    I8,
    U16,
    U32,
    Text,
    Bits,      // (value >> shift) & mask of one byte
    Array8,    // eight unsigned 32-bit words
    P2pId,     // text, empty unless it starts with a letter or digit
    UiType,    // 52 becomes 50 with "UI52Type"
    TypeHigh,  // upper 32 bits of the 64-bit type
    TypeLow,
};

struct DevInfoField {
    const char *key;
    const char *object;  // nested object name, or null for the top level
    uint32_t offset;
    uint32_t width;  // text width; for Bits the mask
    DevInfoKind kind;
    uint32_t shift;
};

// Device information record, key by key.
const DevInfoField kDeviceInfoFields[] = {
    {"HighType", nullptr, 0, 8, DevInfoKind::TypeHigh, 0},
    {"LowType", nullptr, 0, 8, DevInfoKind::TypeLow, 0},
    {"DevVer", nullptr, 8, 36, DevInfoKind::Text, 0},
    {"DeviceName", nullptr, 44, 36, DevInfoKind::Text, 0},
    {"MacAddr", nullptr, 80, 36, DevInfoKind::Text, 0},
    {"DeviceID", nullptr, 116, 4, DevInfoKind::U32, 0},
    {"UserSetRight", nullptr, 120, 4, DevInfoKind::U32, 0},
    {"PreviewChannel", nullptr, 124, 4, DevInfoKind::U32, 0},
    {"PlayBackChannel", nullptr, 128, 4, DevInfoKind::U32, 0},
    {"BackupChannel", nullptr, 132, 4, DevInfoKind::U32, 0},
    {"PtzControlChannel", nullptr, 136, 4, DevInfoKind::U32, 0},
    {"UserPreview", nullptr, 140, 1, DevInfoKind::U8, 0},
    {"UserPlayBack", nullptr, 141, 1, DevInfoKind::U8, 0},
    {"UserBackup", nullptr, 142, 1, DevInfoKind::U8, 0},
    {"UserPtzControl", nullptr, 143, 1, DevInfoKind::U8, 0},
    {"UserKey", nullptr, 160, 4, DevInfoKind::U32, 0},
    {"TotalFPS", nullptr, 164, 2, DevInfoKind::U16, 0},
    {"ChannelNum", nullptr, 166, 1, DevInfoKind::U8, 0},
    {"VideoFormat", nullptr, 167, 1, DevInfoKind::U8, 0},
    {"AlarmInNum", nullptr, 168, 1, DevInfoKind::U8, 0},
    {"AlarmOutNum", nullptr, 169, 1, DevInfoKind::U8, 0},
    {"AIAnalyzeCap", nullptr, 170, 1, DevInfoKind::U8, 0},
    {"AIAnalyzeChannels", nullptr, 171, 1, DevInfoKind::U8, 0},
    {"SerialNum", nullptr, 172, 1, DevInfoKind::U8, 0},
    {"ISAdmin", nullptr, 173, 1, DevInfoKind::U8, 0},
    {"AudioNum", nullptr, 174, 1, DevInfoKind::U8, 0},
    {"ResolutioFrameFix", nullptr, 175, 1, DevInfoKind::U8, 0},
    {"PreviewOff", nullptr, 176, 1, DevInfoKind::U8, 0},
    {"VideoCoverNum", nullptr, 177, 1, DevInfoKind::U8, 0},
    {"SupportSpot", nullptr, 178, 1, DevInfoKind::U8, 0},
    {"SubStreamMin", nullptr, 179, 1, DevInfoKind::U8, 0},
    {"SubStreamMax", nullptr, 180, 1, DevInfoKind::U8, 0},
    {"PlatformSupport", nullptr, 181, 1, DevInfoKind::U8, 0},
    {"ChnInfoSize", nullptr, 182, 2, DevInfoKind::U16, 0},
    {"SubStreamRestrict", nullptr, 184, 1, DevInfoKind::U8, 0},
    {"DualtalkShowTag", nullptr, 185, 1, DevInfoKind::U8, 0},
    {"RouterShowTag", nullptr, 186, 1, DevInfoKind::U8, 0},
    {"LANShowTag", nullptr, 187, 1, DevInfoKind::U8, 0},
    {"PlatFormShowTag", nullptr, 188, 4, DevInfoKind::U32, 0},
    {"ProductName", nullptr, 192, 24, DevInfoKind::Text, 0},
    {"PlatFormSwitch", nullptr, 216, 4, DevInfoKind::U32, 0},
    {"VideoActivateSwitch", nullptr, 220, 1, DevInfoKind::U8, 0},
    {"MotionMode", nullptr, 221, 1, DevInfoKind::U8, 0},
    {"ResolutionMode", nullptr, 222, 1, DevInfoKind::U8, 0},
    {"HidePhonePage", nullptr, 223, 1, DevInfoKind::U8, 0},
    {"UpgradeType", nullptr, 224, 1, DevInfoKind::U8, 0},
    {"ElecLockFlag", nullptr, 225, 1, DevInfoKind::U8, 0},
    {"TotalFPS_960", nullptr, 226, 2, DevInfoKind::U16, 0},
    {"WifiStatus", nullptr, 228, 1, DevInfoKind::Bits, 0},
    {"RtspPageEnable", nullptr, 228, 1, DevInfoKind::Bits, 1},
    {"FtpPageFlag", nullptr, 228, 1, DevInfoKind::Bits, 2},
    {"c32PasswordFlag", nullptr, 228, 1, DevInfoKind::Bits, 3},
    {"DovikDevStatusFlag", nullptr, 228, 1, DevInfoKind::Bits, 4},
    {"FileSystemFlag", nullptr, 228, 1, DevInfoKind::Bits, 5},
    {"FobrimP2pUidFlag", nullptr, 228, 1, DevInfoKind::Bits, 6},
    {"EmailFlagSwitch", nullptr, 228, 1, DevInfoKind::Bits, 7},
    {"EmailScheduleFlag", nullptr, 229, 1, DevInfoKind::Bits, 0},
    {"PtzHiddenFlag", nullptr, 229, 1, DevInfoKind::Bits, 1},
    {"c3GFlagSwitch", nullptr, 229, 1, DevInfoKind::Bits, 2},
    {"c3GFlag", nullptr, 229, 1, DevInfoKind::Bits, 3},
    {"RecordTypeFlag", nullptr, 229, 1, DevInfoKind::Bits, 4},
    {"SystemIDCtrl", nullptr, 229, 1, DevInfoKind::Bits, 5},
    {"FtpPcSendFlag", nullptr, 229, 1, DevInfoKind::Bits, 6},
    {"CloudStorageFlag", nullptr, 229, 1, DevInfoKind::Bits, 7},
    {"AutoMaintenance", nullptr, 230, 0x1, DevInfoKind::Bits, 0},
    {"CloudSGSerSwitch", nullptr, 230, 0xF, DevInfoKind::Bits, 1},
    {"ShieldColorSetFlag", nullptr, 230, 0x1, DevInfoKind::Bits, 5},
    {"IntelligentAnalysis", nullptr, 230, 0x1, DevInfoKind::Bits, 6},
    {"RemoteUpgradeMode", nullptr, 230, 0x1, DevInfoKind::Bits, 7},
    {"CloudeSGType", nullptr, 231, 0xF, DevInfoKind::Bits, 0},
    {"CloudeStorageMode", nullptr, 231, 0x1, DevInfoKind::Bits, 4},
    {"VBRFlag", nullptr, 231, 0x1, DevInfoKind::Bits, 5},
    {"RemoteFtpUpgradeSupport", nullptr, 231, 0x1, DevInfoKind::Bits, 6},
    {"MainStreamMutex", nullptr, 231, 0x1, DevInfoKind::Bits, 7},
    {"NewAapterQTParamFlag", nullptr, 232, 0x1, DevInfoKind::Bits, 0},
    {"PtzSupported", nullptr, 232, 0x1, DevInfoKind::Bits, 1},
    {"PasswordSwitch", nullptr, 232, 0x3, DevInfoKind::Bits, 2},
    {"NvrFlag", nullptr, 232, 0x3, DevInfoKind::Bits, 4},
    {"MaintainUserEnabled", nullptr, 232, 0x1, DevInfoKind::Bits, 6},
    {"MaxPOENum", nullptr, 233, 1, DevInfoKind::U8, 0},
    {"UiType", nullptr, 234, 1, DevInfoKind::UiType, 0},
    {"ChipNum", nullptr, 235, 1, DevInfoKind::U8, 0},
    {"ProtocolType", nullptr, 236, 4, DevInfoKind::U32, 0},
    {"showVersionFlag", nullptr, 240, 0x1, DevInfoKind::Bits, 5},
    {"pppoeFlag", nullptr, 240, 0x1, DevInfoKind::Bits, 7},
    {"hybirdDVRFlag", nullptr, 244, 0xF, DevInfoKind::Bits, 0},
    {"customProtolFlag", nullptr, 244, 0x1, DevInfoKind::Bits, 5},
    {"AnalogChNum", nullptr, 245, 1, DevInfoKind::U8, 0},
    {"ZeroChFlag", nullptr, 247, 0x1, DevInfoKind::Bits, 1},
    {"GetAlarmChns", nullptr, 247, 0x1, DevInfoKind::Bits, 2},
    {"CoaxialFlag", nullptr, 247, 0x1, DevInfoKind::Bits, 3},
    {"eSATAEnabled", nullptr, 247, 0xF, DevInfoKind::Bits, 4},
    {"p2pId", nullptr, 248, 34, DevInfoKind::P2pId, 0},
    {"PushType", nullptr, 283, 1, DevInfoKind::U8, 0},
    {"RemoteSearchLogFlag", nullptr, 286, 1, DevInfoKind::U8, 0},
    {"HkDomeFlag", nullptr, 287, 0x1, DevInfoKind::Bits, 1},
    {"NewEmailTest", nullptr, 287, 0x1, DevInfoKind::Bits, 4},
    {"UserNameFlag", nullptr, 287, 0x1, DevInfoKind::Bits, 5},
    {"PreviewChannel_EX", nullptr, 288, 32, DevInfoKind::Array8, 0},
    {"PlayBackChannel_EX", nullptr, 320, 32, DevInfoKind::Array8, 0},
    {"BackupChannel_EX", nullptr, 352, 32, DevInfoKind::Array8, 0},
    {"PtzControlChannel_Ex", nullptr, 384, 32, DevInfoKind::Array8, 0},
    {"PageControl", nullptr, 416, 4, DevInfoKind::U32, 0},
    {"isFishEye", "FishEye", 420, 1, DevInfoKind::U8, 0},
    {"isSupportHard_dec", "FishEye", 421, 1, DevInfoKind::U8, 0},
    {"curShowMode", "FishEye", 422, 1, DevInfoKind::U8, 0},
    {"curStreamNum", "FishEye", 423, 1, DevInfoKind::U8, 0},
    {"fishEyeflag", "FishEye", 424, 1, DevInfoKind::U8, 0},
    {"PreviewNum", nullptr, 430, 1, DevInfoKind::U8, 0},
    {"DefualtStream", nullptr, 431, 1, DevInfoKind::U8, 0},
    {"PageControl2", nullptr, 432, 4, DevInfoKind::U32, 0},
    {"mixZoomPosition", "autoFocus", 436, 4, DevInfoKind::U32, 0},
    {"maxZoomPosition", "autoFocus", 440, 4, DevInfoKind::U32, 0},
    {"mixFocusPosition", "autoFocus", 444, 4, DevInfoKind::U32, 0},
    {"maxFocusPosition", "autoFocus", 448, 4, DevInfoKind::U32, 0},
    {"PTZVersion", "autoFocus", 452, 1, DevInfoKind::U8, 0},
    {"WizardFlag", nullptr, 460, 0x1, DevInfoKind::Bits, 0},
    {"PirAreaMode", nullptr, 461, 1, DevInfoKind::U8, 0},
    {"TalkMode", nullptr, 462, 1, DevInfoKind::U8, 0},
    {"ControlBit", nullptr, 464, 4, DevInfoKind::U32, 0},
    {"ControlBit2", nullptr, 500, 4, DevInfoKind::U32, 0},
    {"ClientAutoLogoutTime", nullptr, 508, 4, DevInfoKind::U32, 0},
    {"MaxCloudVideoUploadNum", nullptr, 512, 1, DevInfoKind::U8, 0},
    {"UserId", nullptr, 513, 1, DevInfoKind::U8, 0},
    {"PreviewCovert", nullptr, 516, 32, DevInfoKind::Array8, 0},
    {"PushInfoType", nullptr, 548, 4, DevInfoKind::U32, 0},
    {"ControlBitArray", nullptr, 552, 32, DevInfoKind::Array8, 0},
    {"SupportEncAbility", nullptr, 584, 4, DevInfoKind::U32, 0},
    {"DeviceType", nullptr, 588, 36, DevInfoKind::Text, 0},
    {"SerialNumber", nullptr, 624, 96, DevInfoKind::Text, 0},
    {"MaxCloudPictureUploadNum", nullptr, 720, 1, DevInfoKind::U8, 0},
    {"MaxFtpVideoUploadNum", nullptr, 721, 1, DevInfoKind::U8, 0},
    {"MaxFtpPictureUploadNum", nullptr, 722, 1, DevInfoKind::U8, 0},
    {"SupportedModifIpcNetmode", nullptr, 728, 4, DevInfoKind::U32, 0},
    // Its width is not fixed: read up to the terminating zero within the record.
    {"DeviceName2", nullptr, 736, uint32_t(kDeviceInfoRecordSize - 736), DevInfoKind::Text, 0},
};

// Channel information (offsets from the 8th byte of a channel record).
const DevInfoField kDevInfoChannelFields[] = {
    {"DevTypeH", nullptr, 0, 8, DevInfoKind::TypeHigh, 0},
    {"DevTypeL", nullptr, 0, 8, DevInfoKind::TypeLow, 0},
    {"CurChnName", nullptr, 8, 20, DevInfoKind::Text, 0},
    {"CurChnState", nullptr, 28, 1, DevInfoKind::I8, 0},
    {"RecState", nullptr, 29, 1, DevInfoKind::I8, 0},
    {"CurRecType", nullptr, 30, 1, DevInfoKind::I8, 0},
    {"MDState", nullptr, 31, 1, DevInfoKind::I8, 0},
    {"IOState", nullptr, 32, 1, DevInfoKind::I8, 0},
    {"VLossState", nullptr, 33, 1, DevInfoKind::I8, 0},
    {"HddState", nullptr, 34, 1, DevInfoKind::I8, 0},
    {"MDSchedule", nullptr, 35, 1, DevInfoKind::I8, 0},
    {"AlarmSchedule", nullptr, 36, 1, DevInfoKind::I8, 0},
    {"ChannelNum", nullptr, 37, 1, DevInfoKind::U8, 0},
    {"IPCDevTypeFlag", nullptr, 38, 1, DevInfoKind::U8, 0},
    {"ProtocolType", nullptr, 40, 4, DevInfoKind::U32, 0},
    {"Abilities", nullptr, 44, 4, DevInfoKind::U32, 0},
    {"chnName_EX", nullptr, 48, 128, DevInfoKind::Text, 0},
    {"chnMode", nullptr, 176, 1, DevInfoKind::I8, 0},
    {"u8WirelessIpcType", nullptr, 177, 1, DevInfoKind::U8, 0},
    {"AbilitiesEx", nullptr, 184, 4, DevInfoKind::U32, 0},
    {"AbilitiesArr", nullptr, 188, 32, DevInfoKind::Array8, 0},
};

bool devInfoAlnum(unsigned char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

template <size_t N>
Json::Value devInfoBuildFromTable(const DevInfoField (&table)[N], const byte_view &v)
{
    Json::Value out(Json::objectValue);
    for (const DevInfoField &f : table) {
        Json::Value &target = f.object ? out[f.object] : out;
        switch (f.kind) {
            case DevInfoKind::U8:
                target[f.key] = Json::UInt(v.u8(f.offset));
                break;
            case DevInfoKind::I8:
                target[f.key] = Json::Int(v.i8(f.offset));
                break;
            case DevInfoKind::U16:
                target[f.key] = Json::UInt(v.u16(f.offset));
                break;
            case DevInfoKind::U32:
                target[f.key] = Json::UInt(v.u32(f.offset));
                break;
            case DevInfoKind::Text:
                target[f.key] = v.text(f.offset, f.width);
                break;
            case DevInfoKind::Bits:
                target[f.key] = Json::UInt((v.u8(f.offset) >> f.shift) & f.width);
                break;
            case DevInfoKind::Array8: {
                Json::Value arr(Json::arrayValue);
                for (uint32_t i = 0; i < 8; ++i)
                    arr.append(Json::UInt(v.u32(f.offset + 4 * i)));
                target[f.key] = arr;
                break;
            }
            case DevInfoKind::P2pId:
                target[f.key] = devInfoAlnum(v.u8(f.offset)) ? v.text(f.offset, f.width) : std::string();
                break;
            case DevInfoKind::UiType: {
                const unsigned ui = v.u8(f.offset);
                if (ui == 52) {
                    target[f.key] = 50u;
                    target["UI52Type"] = true;
                } else {
                    target[f.key] = Json::UInt(ui);
                }
                break;
            }
            case DevInfoKind::TypeHigh:
                target[f.key] = Json::UInt(v.u32(f.offset + 4));
                break;
            case DevInfoKind::TypeLow:
                target[f.key] = Json::UInt(v.u32(f.offset));
                break;
        }
    }
    return out;
}

}  // namespace

Json::Value deviceInfoJson(const unsigned char *record, size_t length)
{
    if (length > kDeviceInfoRecordSize)
        length = kDeviceInfoRecordSize;
    return devInfoBuildFromTable(kDeviceInfoFields, byte_view(record, length));
}

Json::Value channelInfoJson(const unsigned char *record, size_t length)
{
    if (length > kChannelInfoSize)
        length = kChannelInfoSize;
    return devInfoBuildFromTable(kDevInfoChannelFields, byte_view(record, length));
}

int deviceInfoDeviceType(const unsigned char *record)
{
    return record ? (record[5] & 0x0F) : 0;
}

int deviceInfoChannelCount(const unsigned char *record)
{
    return record ? record[166] : 0;
}

int deviceInfoAnalogChannelCount(const unsigned char *record)
{
    return record ? record[245] : 0;
}

bool deviceInfoIntelligentAnalysis(const unsigned char *record)
{
    return record && (record[230] & 0x40);
}

bool deviceInfoGetAlarmChns(const unsigned char *record)
{
    return record && (record[247] & 0x04);
}

uint32_t deviceInfoPageControl(const unsigned char *record)
{
    return record ? byte_view(record, kDeviceInfoRecordSize).u32(416) : 0;
}

int deviceInfoPtzVersion(const unsigned char *record)
{
    return record ? record[452] : 0;
}

}  // namespace kxwrap
