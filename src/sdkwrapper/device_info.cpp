#include "device_info.h"

#include "base/record_fields.h"

#include <kxnet.h>

#include <algorithm>
#include <array>
#include <cstring>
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

using namespace kxparam;
using namespace kxnet_devinfo;

// Device information record, key by key ("UiType" and "p2pId" have a rule more, see
// deviceInfoJson); "FishEye" and "autoFocus" are nested objects with tables of their own.
const FieldDesc kDeviceInfoFields[] = {
    fU32("HighType", kDeviceType + 4),
    fU32("LowType", kDeviceType),
    fText("DevVer", kDevVer, 36),
    fText("DeviceName", kDeviceName, 36),
    fText("MacAddr", kMacAddr, 36),
    fU32("DeviceID", kDeviceId),
    fU32("UserSetRight", kUserSetRight),
    fU32("PreviewChannel", kPreviewChannel),
    fU32("PlayBackChannel", kPlayBackChannel),
    fU32("BackupChannel", kBackupChannel),
    fU32("PtzControlChannel", kPtzControlChannel),
    fU8("UserPreview", kUserPreview),
    fU8("UserPlayBack", 141),
    fU8("UserBackup", 142),
    fU8("UserPtzControl", 143),
    fU32("UserKey", kUserKey),
    fU16("TotalFPS", kTotalFps),
    fU8("ChannelNum", kChannelNum),
    fU8("VideoFormat", kVideoFormat),
    fU8("AlarmInNum", kAlarmInNum),
    fU8("AlarmOutNum", kAlarmOutNum),
    fU8("AIAnalyzeCap", 170),
    fU8("AIAnalyzeChannels", 171),
    fU8("SerialNum", 172),
    fU8("ISAdmin", kIsAdmin),
    fU8("AudioNum", kAudioNum),
    fU8("ResolutioFrameFix", 175),
    fU8("PreviewOff", 176),
    fU8("VideoCoverNum", 177),
    fU8("SupportSpot", 178),
    fU8("SubStreamMin", 179),
    fU8("SubStreamMax", 180),
    fU8("PlatformSupport", 181),
    fU16("ChnInfoSize", 182),
    fU8("SubStreamRestrict", 184),
    fU8("DualtalkShowTag", kDualtalkShowTag),
    fU8("RouterShowTag", 186),
    fU8("LANShowTag", 187),
    fU32("PlatFormShowTag", 188),
    fText("ProductName", kProductName, 24),
    fU32("PlatFormSwitch", 216),
    fU8("VideoActivateSwitch", 220),
    fU8("MotionMode", 221),
    fU8("ResolutionMode", 222),
    fU8("HidePhonePage", 223),
    fU8("UpgradeType", 224),
    fU8("ElecLockFlag", 225),
    fU16("TotalFPS_960", 226),
    fBits("WifiStatus", 228, 1, 0),
    fBits("RtspPageEnable", 228, 1, 1),
    fBits("FtpPageFlag", 228, 1, 2),
    fBits("c32PasswordFlag", 228, 1, 3),
    fBits("DovikDevStatusFlag", 228, 1, 4),
    fBits("FileSystemFlag", 228, 1, 5),
    fBits("FobrimP2pUidFlag", 228, 1, 6),
    fBits("EmailFlagSwitch", 228, 1, 7),
    fBits("EmailScheduleFlag", kFlags229, 1, 0),
    fBits("PtzHiddenFlag", kFlags229, 1, 1),
    fBits("c3GFlagSwitch", kFlags229, 1, 2),
    fBits("c3GFlag", kFlags229, 1, 3),
    fBits("RecordTypeFlag", kFlags229, 1, 4),
    fBits("SystemIDCtrl", kFlags229, 1, 5),
    fBits("FtpPcSendFlag", kFlags229, 1, 6),
    fBits("CloudStorageFlag", kFlags229, 1, 7),
    fBits("AutoMaintenance", kFlags230, 1, 0),
    fBits("CloudSGSerSwitch", kFlags230, 15, 1),
    fBits("ShieldColorSetFlag", kFlags230, 1, 5),
    fBits("IntelligentAnalysis", kFlags230, 1, 6),
    fBits("RemoteUpgradeMode", kFlags230, 1, 7),
    fBits("CloudeSGType", 231, 15, 0),
    fBits("CloudeStorageMode", 231, 1, 4),
    fBits("VBRFlag", 231, 1, 5),
    fBits("RemoteFtpUpgradeSupport", 231, 1, 6),
    fBits("MainStreamMutex", 231, 1, 7),
    fBits("NewAapterQTParamFlag", kFlags232, 1, 0),
    fBits("PtzSupported", kFlags232, 1, 1),
    fBits("PasswordSwitch", kFlags232, 3, 2),
    fBits("NvrFlag", kFlags232, 3, 4),
    fBits("MaintainUserEnabled", kFlags232, 1, 6),
    fU8("MaxPOENum", 233),
    fU8("UiType", kUiType),
    fU8("ChipNum", 235),
    fU32("ProtocolType", 236),
    fBits("showVersionFlag", 240, 1, 5),
    fBits("pppoeFlag", 240, 1, 7),
    fBits("hybirdDVRFlag", 244, 15, 0),
    fBits("customProtolFlag", 244, 1, 5),
    fU8("AnalogChNum", kAnalogChNum),
    fBits("ZeroChFlag", kFlags247, 1, 1),
    fBits("GetAlarmChns", kFlags247, 1, 2),
    fBits("CoaxialFlag", kFlags247, 1, 3),
    fBits("eSATAEnabled", kFlags247, 15, 4),
    fText("p2pId", kP2pId, 34),
    fU8("PushType", 283),
    fU8("RemoteSearchLogFlag", 286),
    fBits("HkDomeFlag", 287, 1, 1),
    fBits("NewEmailTest", 287, 1, 4),
    fBits("UserNameFlag", 287, 1, 5),
    fArrU32("PreviewChannel_EX", kPreviewChannelEx, 8),
    fArrU32("PlayBackChannel_EX", kPlayBackChannelEx, 8),
    fArrU32("BackupChannel_EX", kBackupChannelEx, 8),
    fArrU32("PtzControlChannel_Ex", kPtzControlChannelEx, 8),
    fU32("PageControl", kPageControl),
    fU8("PreviewNum", 430),
    fU8("DefualtStream", 431),
    fU32("PageControl2", kPageControl2),
    fBits("WizardFlag", 460, 1, 0),
    fU8("PirAreaMode", 461),
    fU8("TalkMode", kTalkMode),
    fU32("ControlBit", 464),
    fU32("ControlBit2", kControlBit2),
    fU32("ClientAutoLogoutTime", 508),
    fU8("MaxCloudVideoUploadNum", 512),
    fU8("UserId", 513),
    fArrU32("PreviewCovert", 516, 8),
    fU32("PushInfoType", 548),
    fArrU32("ControlBitArray", kControlBitArray, 8),
    fU32("SupportEncAbility", 584),
    fText("DeviceType", kDeviceTypeText, 36),
    fText("SerialNumber", kSerialNumber, 96),
    fU8("MaxCloudPictureUploadNum", 720),
    fU8("MaxFtpVideoUploadNum", 721),
    fU8("MaxFtpPictureUploadNum", 722),
    fU32("SupportedModifIpcNetmode", 728),
    fText("DeviceName2", kDeviceName2, uint32_t(kDeviceInfoRecordSize - kDeviceName2)),
};

const FieldDesc kFishEyeFields[] = {
    fU8("isFishEye", kIsFishEye), fU8("isSupportHard_dec", 421), fU8("curShowMode", 422),
    fU8("curStreamNum", 423),     fU8("fishEyeflag", 424),
};

const FieldDesc kAutoFocusFields[] = {
    fU32("mixZoomPosition", 436),  fU32("maxZoomPosition", 440),   fU32("mixFocusPosition", 444),
    fU32("maxFocusPosition", 448), fU8("PTZVersion", kPtzVersion),
};

// Channel information (offsets from the 8th byte of a channel record).
const FieldDesc kChannelInfoFields[] = {
    fU32("DevTypeH", 4),
    fU32("DevTypeL", 0),
    fText("CurChnName", 8, 20),
    fS8("CurChnState", 28),
    fS8("RecState", 29),
    fS8("CurRecType", 30),
    fS8("MDState", 31),
    fS8("IOState", 32),
    fS8("VLossState", 33),
    fS8("HddState", 34),
    fS8("MDSchedule", 35),
    fS8("AlarmSchedule", 36),
    fU8("ChannelNum", 37),
    fU8("IPCDevTypeFlag", 38),
    fU32("ProtocolType", 40),
    fU32("Abilities", 44),
    fText("chnName_EX", 48, 128),
    fS8("chnMode", 176),
    fU8("u8WirelessIpcType", 177),
    fU32("AbilitiesEx", 184),
    fArrU32("AbilitiesArr", 188, 8),
};

bool devInfoAlnum(unsigned char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The record zero-filled to its full size: absent bytes read as zero, every field fits.
template <size_t N>
std::array<uint8_t, N> devInfoPadded(const unsigned char *record, size_t length)
{
    std::array<uint8_t, N> bytes{};
    if (record)
        std::memcpy(bytes.data(), record, std::min(length, N));
    return bytes;
}

}  // namespace

Json::Value deviceInfoJson(const unsigned char *record, size_t length)
{
    const auto bytes = devInfoPadded<kDeviceInfoRecordSize>(record, length);
    Json::Value out(Json::objectValue);
    recordToJson(kDeviceInfoFields, bytes.data(), bytes.size(), out);
    recordToJson(kFishEyeFields, bytes.data(), bytes.size(), out["FishEye"]);
    recordToJson(kAutoFocusFields, bytes.data(), bytes.size(), out["autoFocus"]);
    // 52 is reported as 50 with a flag of its own.
    if (bytes[kUiType] == 52) {
        out["UiType"] = 50u;
        out["UI52Type"] = true;
    }
    // An identifier that does not start with a letter or digit is no identifier.
    if (!devInfoAlnum(bytes[kP2pId]))
        out["p2pId"] = std::string();
    return out;
}

Json::Value channelInfoJson(const unsigned char *record, size_t length)
{
    const auto bytes = devInfoPadded<kChannelInfoSize>(record, length);
    Json::Value out(Json::objectValue);
    recordToJson(kChannelInfoFields, bytes.data(), bytes.size(), out);
    return out;
}

int deviceInfoDeviceType(const unsigned char *record)
{
    return record ? (record[kxnet_devinfo::kDeviceType + 5] & 0x0F) : 0;
}

int deviceInfoChannelCount(const unsigned char *record)
{
    return record ? record[kxnet_devinfo::kChannelNum] : 0;
}

int deviceInfoAnalogChannelCount(const unsigned char *record)
{
    return record ? record[kxnet_devinfo::kAnalogChNum] : 0;
}

bool deviceInfoIntelligentAnalysis(const unsigned char *record)
{
    return record && (record[kxnet_devinfo::kFlags230] & 0x40);
}

bool deviceInfoGetAlarmChns(const unsigned char *record)
{
    return record && (record[kxnet_devinfo::kFlags247] & 0x04);
}

uint32_t deviceInfoPageControl(const unsigned char *record)
{
    return record ? byte_view(record, kDeviceInfoRecordSize).u32(kxnet_devinfo::kPageControl) : 0;
}

int deviceInfoPtzVersion(const unsigned char *record)
{
    return record ? record[kxnet_devinfo::kPtzVersion] : 0;
}

}  // namespace kxwrap
