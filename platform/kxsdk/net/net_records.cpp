/*
 * Turns the state of a simulated device into the byte records and JSON texts a client receives,
 * and reads the few requests that ask for them. The binary builders start from a zero-filled array
 * of fixed size and write little-endian fields at fixed offsets through the put helpers, so a
 * field that is not written stays zero. Running alarms reach the status report through the
 * AlarmQuery callback, asked per channel and kind. Times pass through toNetTime and fromNetTime,
 * which work in whole seconds. Nothing is kept between calls: a JSON request that changes settings
 * hands back an altered copy of the pages, which the caller has to keep.
 */
#include "net_records.h"

#include "base/byte_order.h"
#include "base/date_time.h"

#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>

#include <algorithm>
#include <cstring>

namespace kxnetimpl {

using kxsim::AlarmKind;
using kxsim::Device;
using kxsim::DeviceKind;

namespace {

// A disk's state in the device's reports: 1 is a recorder's healthy disk (2 a camera's); a disk fault
// reports an error state, which is neither of these nor a named condition (full, missing, unformatted).
constexpr uint8_t kDiskHealthy = 1;
constexpr uint8_t kCameraDiskHealthy = 2;
constexpr uint8_t kDiskError = 6;

// The n bytes at offset, or null when they do not all lie inside b.
uint8_t *netBytes(QByteArray &b, int offset, int n)
{
    // A field that runs past the end is refused whole, not cut: 4 bytes at offset 30 of a 32-byte
    // array give null. data() detaches a shared array first, so a write through the pointer does
    // not reach other copies; the pointer holds only until the array is resized or copied again.
    return offset >= 0 && offset + n <= b.size() ? reinterpret_cast<uint8_t *>(b.data()) + offset : nullptr;
}

}  // namespace

// Like its wider siblings, drops a write that does not fit and reports nothing. A builder must
// therefore size its array before it fills in fields.
void putU8(QByteArray &b, int offset, uint8_t v)
{
    if (uint8_t *p = netBytes(b, offset, 1))
        *p = v;
}

void putU16(QByteArray &b, int offset, uint16_t v)
{
    if (uint8_t *p = netBytes(b, offset, 2))
        kxbase::writeLe16(p, v);
}

void putU32(QByteArray &b, int offset, uint32_t v)
{
    if (uint8_t *p = netBytes(b, offset, 4))
        kxbase::writeLe32(p, v);
}

void putU64(QByteArray &b, int offset, uint64_t v)
{
    if (uint8_t *p = netBytes(b, offset, 8))
        kxbase::writeLe64(p, v);
}

// Writes the whole width, padding with zeros, so a shorter text leaves nothing of an older one
// behind. Text of width bytes or more fills the field with no closing zero. The width counts UTF-8
// bytes, not characters. Unlike the number helpers it writes the part that fits when the array
// ends early; offset must not be negative.
void putText(QByteArray &b, int offset, int width, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    for (int i = 0; i < width && offset + i < b.size(); ++i)
        b[offset + i] = i < utf8.size() ? utf8[i] : '\0';
}

void putIpv4(QByteArray &b, int offset, const QString &text)
{
    bool ok = false;
    const quint32 v = QHostAddress(text).toIPv4Address(&ok);
    if (!ok)
        return;
    for (int i = 0; i < 4; ++i)
        putU8(b, offset + i, uint8_t(v >> (24 - 8 * i)));
}

// Returns 0 when the four bytes do not all lie inside the array, which the caller cannot tell from
// a stored 0.
uint32_t getU32(const QByteArray &b, int offset)
{
    if (offset < 0 || offset + 4 > b.size())
        return 0;
    return kxbase::readLe32(reinterpret_cast<const uint8_t *>(b.constData()) + offset);
}

// Drops the milliseconds: 1500 gives second 1. For -1 the rounding gives second -1, which is
// 23:59:59 on 31 December 1969, where a plain division would give 0 and so a time in the future of
// the input.
KXNetDateTime toNetTime(int64_t msUtc)
{
    // Whole seconds, rounded toward the past also before 1970.
    const int64_t seconds = msUtc >= 0 ? msUtc / 1000 : -((-msUtc + 999) / 1000);
    const kxbase::CivilTime t = kxbase::civilFromSeconds(seconds);
    KXNetDateTime r{};
    r.year = uint16_t(t.year);
    r.month = uint8_t(t.month);
    r.day = uint8_t(t.day);
    r.hour = uint8_t(t.hour);
    r.minute = uint8_t(t.minute);
    r.second = uint8_t(t.second);
    return r;
}

// The way back from toNetTime, in milliseconds. A failed conversion returns 0, which is also the
// valid time 1 January 1970, so a caller that must tell them apart has to pass ok; null is
// accepted by those that need not.
int64_t fromNetTime(const KXNetDateTime &t, bool *ok)
{
    const kxbase::CivilTime c{t.year, t.month, t.day, t.hour, t.minute, t.second};
    // Year 0 is refused, so an all-zero time counts as not given. The day is held against the
    // length of its month, which refuses 30 February; that test runs last, once civilTimeValid has
    // accepted the fields.
    const bool valid =
        t.year > 0 && kxbase::civilTimeValid(c) && c.day <= kxbase::daysInMonth(c.year, c.month);
    if (ok)
        *ok = valid;
    if (!valid)
        return 0;
    return kxbase::secondsSinceEpoch(c) * 1000;
}

void putNetTime(QByteArray &b, int offset, int64_t msUtc)
{
    // Asks for one byte less than a full packed time, since the last byte is not written. The time
    // is packed into a local buffer first because writePackedTime is given room for the full size.
    if (uint8_t *p = netBytes(b, offset, kxbase::kPackedTimeSize - 1)) {
        const KXNetDateTime t = toNetTime(msUtc);
        uint8_t packed[kxbase::kPackedTimeSize];
        kxbase::writePackedTime(packed, {t.year, t.month, t.day, t.hour, t.minute, t.second});
        std::memcpy(p, packed, kxbase::kPackedTimeSize - 1);  // the reserved byte stays as it was
    }
}

namespace {

// Takes the flag as a pointer to member, so one loop serves each yes-or-no property of a channel.
// A device without channels gives false.
bool netAnyChannel(const Device &d, bool(kxsim::Channel::*flag))
{
    for (const kxsim::Channel &c : d.channels)
        if (c.*flag)
            return true;
    return false;
}

// Sends rights only for channels the device has: an account allowed everything on a 4-channel
// device is reported with channels 0 to 3. The first 32-bit word goes out twice, in the
// single-word field and as the first of the eight extension words.
void netPutRights(QByteArray &b, int firstWordOffset, int exOffset, const kxsim::ChannelRights &r,
                  int channels)
{
    kxsim::ChannelRights limited;
    for (int c = 0; c < channels; ++c)
        if (r.has(c))
            limited.set(c);
    putU32(b, firstWordOffset, limited.bits[0]);
    for (int i = 0; i < 8; ++i)
        putU32(b, exOffset + 4 * i, limited.bits[size_t(i)]);
}

}  // namespace

// Describes the device as one account sees it: the rights fields depend on the account, the rest
// on the device alone. A null account is reported with the rights of a default-constructed one.
QByteArray deviceInfoRecord(const Device &d, const kxsim::Account *a)
{
    namespace o = kxnet_devinfo;
    QByteArray b(1232, '\0');
    const int n = d.channels.size();
    putU64(b, o::kDeviceType, d.deviceType());
    putText(b, o::kDevVer, 36, d.firmware);
    putText(b, o::kDeviceName, 36, d.name);
    putText(b, o::kMacAddr, 36, d.mac);
    putU32(b, o::kDeviceId, 1);
    // Must live as long as acc, which refers to it when no account is given.
    const kxsim::Account none;
    const kxsim::Account &acc = a ? *a : none;
    // Bit 9 of the account's rights is its audio right (talk).
    const uint32_t talkRight = acc.talk ? 0U : 1U << 9;
    // An administrator gets all 32 bits whatever the talk setting. Others get the low 16, less bit
    // 9 when talk is not allowed: 0xFFFF with talk, 0xFDFF without.
    putU32(b, o::kUserSetRight, acc.admin ? 0xFFFFFFFFU : 0x0000FFFFU & ~talkRight);
    netPutRights(b, o::kPreviewChannel, o::kPreviewChannelEx, acc.preview, n);
    netPutRights(b, o::kPlayBackChannel, o::kPlayBackChannelEx, acc.playback, n);
    netPutRights(b, o::kBackupChannel, o::kBackupChannelEx, acc.backup, n);
    netPutRights(b, o::kPtzControlChannel, o::kPtzControlChannelEx, acc.ptz, n);
    putU8(b, o::kUserPreview, 1);
    putU8(b, o::kUserPreview + 1, 1);
    putU8(b, o::kUserPreview + 2, 1);
    putU8(b, o::kUserPreview + 3, 1);
    int fps = 0;
    for (const kxsim::Channel &c : d.channels)
        fps += c.main.fps;
    // The sum of the main streams' frame rates is capped, as a plain cast to 16 bits would wrap to
    // a small number.
    putU16(b, o::kTotalFps, uint16_t(std::min(fps, 65535)));
    // Capped for the same reason: 300 channels are reported as 255, where a cast alone would give
    // 44.
    putU8(b, o::kChannelNum, uint8_t(std::min(n, 255)));
    putU8(b, o::kAlarmInNum, 1);
    putU8(b, o::kAlarmOutNum, uint8_t(std::clamp(d.alarmOutputs, 0, 255)));
    putU8(b, o::kIsAdmin, acc.admin ? 1 : 0);
    const bool audio = netAnyChannel(d, &kxsim::Channel::audio);
    putU8(b, o::kAudioNum, audio ? 1 : 0);
    putU8(b, o::kDualtalkShowTag, audio ? 1 : 0);
    putText(b, o::kProductName, 24, d.model);
    // Told here for cameras only; channelStatusRecords reports light and buzzer for each channel
    // with bits 26 and 27 of its ability word.
    if (d.kind == DeviceKind::Ipc) {
        // A camera names its white light and buzzer in the page-control word.
        uint32_t pageControl2 = 0;
        if (netAnyChannel(d, &kxsim::Channel::floodLight))
            pageControl2 |= 1U << 27;
        if (netAnyChannel(d, &kxsim::Channel::buzzer))
            pageControl2 |= 1U << 28;
        putU32(b, o::kPageControl2, pageControl2);
    }
    if (d.longPasswords)
        putU8(b, o::kFlags228, 0x08);
    // Drives two separate flags: a camera with no PTZ channel sets the hiding bit in byte 229, and
    // a device of whatever kind with at least one sets the bit in byte 232.
    const bool ptz = netAnyChannel(d, &kxsim::Channel::ptz);
    if (d.kind == DeviceKind::Ipc && !ptz)
        putU8(b, o::kFlags229, 0x02);  // PTZ hidden
    if (d.intelligent)
        putU8(b, o::kFlags230, 0x40);
    if (ptz)
        putU8(b, o::kFlags232, 0x02);
    putU8(b, o::kAnalogChNum, uint8_t(d.analogChannels()));
    putU8(b, o::kUiType, uint8_t(std::clamp(d.uiType, 0, 255)));
    if (d.getAlarmChannels)
        putU8(b, o::kFlags247, 0x04);
    putText(b, o::kP2pId, 34, d.p2pId);
    putU8(b, o::kFastPlaybackKind, uint8_t(d.fastPlaybackKind));
    putU32(b, o::kPageControl, 1U << 18);
    if (d.kind == DeviceKind::Ipc && netAnyChannel(d, &kxsim::Channel::fisheye))
        putU8(b, o::kIsFishEye, 1);
    putU8(b, o::kPtzVersion, uint8_t(d.ptzVersion));
    if (d.ptzVersion != 0) {
        // A motorised lens: zoom and focus positions 0 to 100.
        putU32(b, o::kMaxZoomPosition, 100);
        putU32(b, o::kMaxFocusPosition, 100);
    }
    putU8(b, o::kTalkMode, uint8_t(d.talkMode));
    // The control words are gathered in locals and written once, because putU32 replaces all 32
    // bits and a second write would wipe the first.
    uint32_t cb2 = 0;
    if (d.reversePlayback)
        cb2 |= 1U << 1;
    if (d.detailedSearch)
        cb2 |= (1U << 7) | (1U << 8);
    putU32(b, o::kControlBit2, cb2);
    uint32_t controlBit = 0;
    if (d.smartSearch)
        controlBit |= 1U << 28;
    // Bit 25: the device is asked for newer firmware by a simple command (HTTP upgrade).
    if (d.upgradeVia == QLatin1String("http"))
        controlBit |= 1U << 25;
    // An upgradeVia other than "http" or "ftp" leaves both upgrade marks clear, bit 25 here and
    // bit 6 of byte 231.
    putU32(b, o::kControlBit, controlBit);
    // Byte 231, bit 6: the device is asked by a remote test (FTP upgrade).
    if (d.upgradeVia == QLatin1String("ftp"))
        putU8(b, 231, uint8_t(b.at(231)) | (1U << 6));
    uint32_t controlBitArray = 0;
    // An AI camera with a face library offers the face functions as a recorder does.
    if ((d.kind != DeviceKind::Ipc || d.faces.enabled) && netAnyChannel(d, &kxsim::Channel::face))
        controlBitArray |= (1U << 6) | (1U << 7);
    if (d.logOverJson)
        controlBitArray |= 1U << 23;
    putU32(b, o::kControlBitArray, controlBitArray);
    if (d.remoteLogSearch)
        putU8(b, o::kRemoteSearchLogFlag, 1);
    putText(b, o::kDeviceTypeText, 36, d.model);
    putText(b, o::kSerialNumber, 96, d.serial);
    // The name goes out a second time in a wider field: the first one cuts it after 36 bytes, this
    // one after 64.
    putText(b, o::kDeviceName2, 64, d.name);
    return b;
}

// Lays one 312-byte record per channel end to end, in channel order. Each begins with its own size
// and the channel index, so a reader can step from one to the next. No channels give an empty
// array.
QByteArray channelStatusRecords(const Device &d)
{
    constexpr int kSize = 312;
    QByteArray all;
    for (int ch = 0; ch < d.channels.size(); ++ch) {
        const kxsim::Channel &c = d.channels[ch];
        QByteArray r(kSize, '\0');
        putU32(r, 0, kSize);
        putU32(r, 4, uint32_t(ch));
        const int i = 8;  // channel information starts here
        // The kind sits from bit 40 up, so the low word is 0 and the high word is the kind shifted
        // left by 8.
        const uint64_t camType = uint64_t(int(DeviceKind::Ipc)) << 40;
        // The type is one little-endian 64-bit value: low word first.
        putU32(r, i + 0, uint32_t(camType));
        putU32(r, i + 4, uint32_t(camType >> 32));
        putText(r, i + 8, 20, c.name);
        // A channel counts as connected only while the device itself is online, whatever its own
        // flag says.
        const bool online = d.online && c.online;
        putU8(r, i + 28, online ? 2 : 0);  // CurChnState: 2 connected
        putU8(r, i + 29, online ? 1 : 0);  // RecState
        putU8(r, i + 33, 0);               // VLossState
        putU8(r, i + 34, 1);               // HddState
        // Counted from 1 here, while the index at offset 4 counts from 0.
        putU8(r, i + 37, uint8_t(ch + 1));
        uint32_t abilities = 0x3;  // main and sub stream
        if (c.ptz)
            abilities |= 1U << 10;
        if (c.fisheye)
            abilities |= 1U << 19;
        if (c.lowPower)
            abilities |= 1U << 25;
        if (c.audio)
            abilities |= (1U << 28) | (1U << 29);
        if (c.floodLight)
            abilities |= 1U << 26;
        if (c.buzzer)
            abilities |= 1U << 27;
        putU32(r, i + 44, abilities);
        // Offset 196 counts from the start of the record, not from i as the neighbouring fields
        // do.
        if (c.redBlueLight)
            putU32(r, 196, 1U << 13);
        // The name again, in bytes 56 to 183; the earlier field holds only 20 bytes of it.
        putText(r, i + 48, 128, c.name);
        // Wireless camera: the recorder uses the channel on its main stream only.
        putU8(r, i + 177, c.mainStreamOnly ? 1 : 0);
        all += r;
    }
    return all;
}

namespace {

// What a recorder records a channel for, as its status report names it: 1 all the time; while an
// alarm runs, the alarm's kind (3 motion, 4 alarm input, 5 both, 6 person, 7 PIR, 8 PIR and
// motion, 9 PIR and alarm input, 10 all three).
uint8_t recordType(int ch, const AlarmQuery &active)
{
    const bool motion = active(ch, AlarmKind::Motion);
    const bool io = active(ch, AlarmKind::Io);
    // PIR is tested first because its codes also tell what runs beside it: 7 plus 1 for motion
    // plus 2 for alarm input, so PIR with alarm input is 9 and all three are 10.
    if (active(ch, AlarmKind::Pir))
        return uint8_t(7 + (motion ? 1 : 0) + (io ? 2 : 0));
    if (motion || io)
        return uint8_t(motion && io ? 5 : (motion ? 3 : 4));
    // A smart alarm shows only when none of the other three runs: smart together with motion is
    // reported as 3.
    return active(ch, AlarmKind::Smart) ? 6 : 1;
}

}  // namespace

// A snapshot of the device at the time of the call: clock, running alarms, disk, firmware and what
// each channel records. The answers of active are first collected in bit masks, one bit per
// channel, then spread over the fields.
QByteArray deviceStatusRecord(const Device &d, const AlarmQuery &active)
{
    QByteArray b(2220, '\0');
    putNetTime(b, 0, kxsim::wallClockMs());
    uint32_t motion[8] = {}, io[8] = {}, pir[8] = {}, smart[8] = {};
    for (int ch = 0; ch < d.channels.size() && ch < 256; ++ch) {
        // Eight words of 32 bits hold 256 channels, hence the limit in the loop. Channel 40 is bit
        // 8 of word 1.
        const uint32_t bit = 1U << (ch % 32);
        if (active(ch, AlarmKind::Motion))
            motion[ch / 32] |= bit;
        if (active(ch, AlarmKind::Io))
            io[ch / 32] |= bit;
        if (active(ch, AlarmKind::Pir))
            pir[ch / 32] |= bit;
        if (active(ch, AlarmKind::Smart))
            smart[ch / 32] |= bit;
    }
    putU32(b, 8, 0xFFFFFFFFU);  // RecordEnable
    putU32(b, 16, 0xFFFFFFFFU);
    putU32(b, 20, motion[0]);
    putU32(b, 28, io[0]);
    // The record has one disk state for the whole device, and the query asks for it under channel
    // 0.
    putU8(b, 36, active(0, AlarmKind::Hdd) ? kDiskError : kDiskHealthy);  // HddStatus
    putText(b, 44, 32, d.firmware);
    putText(b, 76, 32, d.firmware);
    if (d.kind == DeviceKind::Hybrid)
        putText(b, 108, 32, d.model);
    for (int ch = 0; ch < d.channels.size() && ch < 256; ++ch) {
        // 0 means not recording, used when the channel or the whole device is offline.
        const uint8_t recType = d.channels[ch].online && d.online ? recordType(ch, active) : 0;
        // The recording types lie in two runs: channels 0 to 31 at 300 to 331, and the rest from
        // 448 on, so channel 40 is at 456. The limit of 256 channels ends the second run at 671,
        // ahead of the PIR words at 704.
        if (ch < 32)
            putU8(b, 300 + ch, recType);
        else
            putU8(b, 448 + (ch - 32), recType);
    }
    putU32(b, 344, smart[0]);
    // Word 0 of each extension group stays 0, because channels 0 to 31 travel in the single words
    // at 20, 28 and 1412. The groups are still indexed from channel 0, so channel 32 is bit 0 of
    // the second word.
    for (int i = 0; i < 8; ++i) {
        putU32(b, 384 + 4 * i, i == 0 ? 0 : motion[i]);
        putU32(b, 416 + 4 * i, i == 0 ? 0 : io[i]);
        putU32(b, 704 + 4 * i, i == 0 ? 0 : pir[i]);
    }
    putU32(b, 1408, 0xFFFFFFFFU);
    putU32(b, 1412, pir[0]);
    return b;
}

// A firmware text without a space is taken whole, and putText cuts it at 8 bytes. Empty texts
// leave their fields zero.
QByteArray upgradeInfoRecord(const Device &d)
{
    QByteArray b(1056, '\0');
    // The version fields hold the version number only ("V3.2.1" of "V3.2.1 build 241106").
    putText(b, 0, 8, d.firmware.section(QLatin1Char(' '), 0, 0));
    putText(b, 8, 8, d.latestFirmware.section(QLatin1Char(' '), 0, 0));
    putText(b, 16, 16, d.model);
    putText(b, 32, 512, d.firmwareNote);
    return b;
}

// Builds the message for the start or end of one alarm. The message type follows the kind, while
// the payload layout also depends on the device. The end of an alarm still names its channel and
// only clears the state: motion on channel 5 of a recorder sends mask 0x20 with state 0x20, then
// mask 0x20 with state 0.
DeviceMessage alarmMessage(const Device &d, int channel, AlarmKind kind, bool on)
{
    DeviceMessage m;
    // Channels from 32 on get 0, as shifting a 32-bit value that far is undefined; extensionBits
    // carries them instead. The channel must not be negative.
    const uint32_t mask = channel < 32 ? 1U << channel : 0;
    const bool longForm = d.kind != DeviceKind::Ipc || d.getAlarmChannels;
    // The long form carries one state bit per channel (the channel mask when on); the short form of
    // a camera a plain 1 or 0.
    const uint32_t onStatus = longForm ? mask : 1U;
    // Channels 32 to 287 of the long form: valid and state bits in the eight words at 28 and 60.
    const auto extensionBits = [&](QByteArray &p) {
        // Channel 70 gives word 1, bit 6, written at 32 and 64. Channel 32 is bit 0 of the first
        // word here, unlike in deviceStatusRecord, whose groups count from channel 0. The last
        // word ends at byte 91, before the fields at 97 to 100.
        if (longForm && channel >= 32 && channel < 32 + 8 * 32) {
            const int w = (channel - 32) / 32;
            const uint32_t bit = 1U << ((channel - 32) % 32);
            putU32(p, 28 + 4 * w, bit);
            putU32(p, 60 + 4 * w, on ? bit : 0);
        }
    };
    auto common = [&](int32_t type, uint32_t status, uint32_t alarmType) {
        m.type = type;
        QByteArray &p = m.payload;
        // The payload gets its size before the first field, since the put helpers would drop every
        // write into an empty array. Both forms share bytes 0 to 7 and the time at 8, but keep the
        // alarm type in different places, 100 or 24.
        p = QByteArray(longForm ? 616 : 36, '\0');
        putU32(p, 0, mask);
        putU32(p, 4, status);
        putNetTime(p, 8, kxsim::wallClockMs());
        extensionBits(p);
        if (longForm) {
            putU32(p, 100, alarmType);
            putU8(p, 97, 1);
            putU8(p, 98, 1);
        } else {
            putU32(p, 24, alarmType);
        }
    };
    switch (kind) {
        case AlarmKind::Motion:
            common(KXNET_MSG_MOTION_ALARM, on ? onStatus : 0, 0);
            break;
        case AlarmKind::Io:
            common(KXNET_MSG_IO_ALARM, on ? onStatus : 0, 0);
            break;
        case AlarmKind::Pir:
            common(KXNET_MSG_PIR_ALARM, on ? onStatus : 0, 0);
            break;
        case AlarmKind::Pea:
            common(KXNET_MSG_PEA_ALARM, on ? onStatus : 0, 0);
            break;
        case AlarmKind::Osc:
            common(KXNET_MSG_OSC_ALARM, on ? onStatus : 0, 0);
            break;
        case AlarmKind::PeaArea:
            common(KXNET_MSG_PEA_AREA_ALARM, on ? onStatus : 0, 0);
            break;
        case AlarmKind::Sound:
            common(KXNET_MSG_SOUND_ALARM, on ? onStatus : 0, 0);
            break;
        // The state goes by the kind of device, not by longForm, so a camera with getAlarmChannels
        // sends the long layout with a plain 1. The alarm type is set only while the alarm runs.
        case AlarmKind::Smart:
            // Recorders carry one status bit per channel; cameras a plain status.
            common(KXNET_MSG_ALARM_INT_MANAGE, d.kind == DeviceKind::Ipc ? (on ? 1U : 0U) : (on ? mask : 0U),
                   on ? 0x80U : 0U);
            break;
        case AlarmKind::VideoHide:
            m.type = KXNET_MSG_VIDEO_HIDE_ALARM;
            // Channels from 32 on need the extension words of the long record.
            m.payload = QByteArray(longForm && channel >= 32 ? 616 : 20, '\0');
            putU32(m.payload, 0, mask);
            putU32(m.payload, 4, on ? onStatus : 0);
            putNetTime(m.payload, 8, kxsim::wallClockMs());
            extensionBits(m.payload);
            break;
        // Concerns the device and not a channel, so the record has the serial number in place of a
        // mask. The healthy value differs between camera and recorder.
        case AlarmKind::Hdd:
            m.type = KXNET_MSG_HDD_STATUS_REPORT;
            m.payload = QByteArray(44, '\0');
            putU8(m.payload, 0,
                  on ? kDiskError : (d.kind == DeviceKind::Ipc ? kCameraDiskHealthy : kDiskHealthy));
            putText(m.payload, 4, 32, d.serial);
            putNetTime(m.payload, 36, kxsim::wallClockMs());
            break;
        case AlarmKind::VideoLoss: {
            m.type = KXNET_MSG_VLOSS_ALARM;
            m.payload = QByteArray(92, '\0');
            if (channel < 32) {
                putU32(m.payload, 0, mask);
                putU32(m.payload, 4, on ? mask : 0);
            } else if (channel < 256) {
                // Places the bits as extensionBits does, but for each kind of device, where
                // extensionBits would skip a camera with the short form. The record ends with the
                // second group of words, at byte 92. From channel 256 on the payload stays all
                // zero.
                const int w = (channel - 32) / 32;
                const uint32_t bit = 1U << ((channel - 32) % 32);
                putU32(m.payload, 28 + 4 * w, bit);
                putU32(m.payload, 60 + 4 * w, on ? bit : 0);
            }
            break;
        }
    }
    return m;
}

// Fills the fixed-size structure a device search returns. Texts that are too long are cut, with
// the last byte of the field kept as terminator.
KXNetFoundDevice foundDeviceRecord(const Device &d)
{
    KXNetFoundDevice r;
    // Has to come before the copies: copy adds no terminator, so the zeros set here are what ends
    // each text.
    std::memset(&r, 0, sizeof r);
    auto copy = [](char *dst, size_t width, const QString &s) {
        const QByteArray u = s.toUtf8();
        // At most width - 1 bytes are copied: a field of 16 takes 15 and keeps its last zero. In
        // this respect it differs from putText, which may fill a field to the end.
        std::memcpy(dst, u.constData(), std::min(width - 1, size_t(u.size())));
    };
    copy(r.ip, sizeof r.ip, d.address);
    copy(r.netmask, sizeof r.netmask, d.netmask);
    copy(r.gateway, sizeof r.gateway, d.gateway);
    copy(r.dns1, sizeof r.dns1, d.dns1);
    copy(r.dns2, sizeof r.dns2, d.dns2);
    r.mediaPort = uint32_t(d.port);
    r.webPort = uint32_t(d.webPort);
    r.networkMode = d.networkMode;
    copy(r.deviceType, sizeof r.deviceType, d.model);
    r.deviceTypeUll = d.deviceType();
    copy(r.deviceVersion, sizeof r.deviceVersion, d.firmware);
    copy(r.deviceName, sizeof r.deviceName, d.name);
    copy(r.macAddr, sizeof r.macAddr, d.mac);
    r.channelNumber = uint32_t(d.channels.size());
    copy(r.p2pId, sizeof r.p2pId, d.p2pId);
    r.analogChannels = int8_t(d.analogChannels());
    return r;
}

// Cameras and recorders use different bits for the same alarm, so a type mask can be compared only
// with bits made for the same device. Manual and person recordings share one bit for both kinds. A
// type not listed here, an empty one included, counts as normal recording.
uint32_t recordTypeBit(const Device &d, const QString &type)
{
    const bool ipc = d.kind == DeviceKind::Ipc;
    if (type == QLatin1String("alarm"))
        return ipc ? KXNET_REC_IPC_ALARM : KXNET_REC_NVR_ALARM;
    if (type == QLatin1String("motion"))
        return ipc ? KXNET_REC_IPC_MOTION : KXNET_REC_NVR_MOTION;
    if (type == QLatin1String("io"))
        return ipc ? KXNET_REC_IPC_IO : KXNET_REC_NVR_IO;
    if (type == QLatin1String("pir"))
        return ipc ? KXNET_REC_IPC_PIR : KXNET_REC_NVR_PIR;
    if (type == QLatin1String("smart"))
        return ipc ? KXNET_REC_IPC_SMART : KXNET_REC_NVR_SMART;
    if (type == QLatin1String("sound"))
        return ipc ? KXNET_REC_IPC_SOUND : KXNET_REC_NVR_SOUND;
    if (type == QLatin1String("manual"))
        return KXNET_REC_MANUAL;
    if (type == QLatin1String("person"))
        return KXNET_REC_PERSON;
    return KXNET_REC_NORMAL;
}

// Tells whether a motion area touches a marked cell of a grid 22 columns wide and 15 rows high.
// The region must hold at least 15 words, one per row, with bit c standing for column c.
bool areaMeetsRegion(const QRect &area, const uint32_t *region)
{
    // A null area stands for the whole picture. Others are cut to the grid, which keeps the row
    // index inside the region: QRect(20, 14, 5, 5) shrinks to columns 20 and 21 of row 14. An area
    // wholly outside leaves no cells, so the loops do not run and the result is false.
    const QRect cells = area.isNull() ? QRect(0, 0, 22, 15) : area.intersected(QRect(0, 0, 22, 15));
    for (int r = cells.top(); r <= cells.bottom(); ++r) {
        for (int c = cells.left(); c <= cells.right(); ++c) {
            if (region[r] >> c & 1U)
                return true;
        }
    }
    return false;
}

// Lists the recordings of one channel that pass the type and region filters. A channel the device
// does not have gives an empty list. The stream kind changes only the estimated size, since main
// and sub stream share the same spans.
QVector<FoundRecording> findRecordings(const Device &d, int channel, int64_t fromMs, int64_t toMs,
                                       uint32_t typeMask, int streamKind, const uint32_t *smartRegion)
{
    QVector<FoundRecording> out;
    if (channel < 0 || channel >= d.channels.size())
        return out;
    const kxsim::Channel &c = d.channels[channel];
    const int kbps = streamKind == 0 ? c.main.kbps : c.sub.kbps;
    for (const kxsim::RecordSpan &s : c.spansBetween(fromMs, toMs, kxsim::deviceClockMs())) {
        const uint32_t bit = recordTypeBit(d, s.type);
        // Mask 0 means no filter, as does a mask of all ones; 0 needs its own test because no bit
        // could match it.
        if (typeMask != 0 && typeMask != 0xFFFFFFFFU && !(typeMask & bit))
            continue;
        // A region search keeps only motion recordings, the ones whose area is compared with the
        // region. A null region turns this filter off.
        if (smartRegion && (s.type != QLatin1String("motion") || !areaMeetsRegion(s.area, smartRegion)))
            continue;
        FoundRecording r;
        r.beginMs = s.beginMs;
        r.endMs = s.endMs;
        r.type = bit;
        // An estimate from the bit rate: 1 kbit/s is taken as 1024 bits, or 128 bytes, per second.
        // 60 seconds at 2048 kbit/s give 60 * 2048 * 128 = 15728640 bytes. Part seconds are
        // dropped, and a size beyond 32 bits is reported as 0xFFFFFFFF instead of wrapping.
        r.size = uint32_t(std::min<int64_t>(0xFFFFFFFFLL, (s.endMs - s.beginMs) / 1000 * kbps * 128));
        out.append(r);
    }
    return out;
}

namespace {

// Log records keep their time in another order than putNetTime: seconds first, the 16-bit year
// last, 8 bytes in all. The first byte is not written.
void netPutLogTime(QByteArray &b, int offset, int64_t ms)
{
    const KXNetDateTime t = toNetTime(ms);
    putU8(b, offset + 1, t.second);
    putU8(b, offset + 2, t.minute);
    putU8(b, offset + 3, t.hour);
    putU8(b, offset + 4, t.day);
    putU8(b, offset + 5, t.month);
    putU16(b, offset + 6, t.year);
}

// Reads the layout netPutLogTime writes. It indexes without a range check, so the caller must make
// sure that offset + 8 bytes are there.
int64_t netLogTime(const QByteArray &b, int offset, bool *ok)
{
    KXNetDateTime t{};
    t.second = uint8_t(b[offset + 1]);
    t.minute = uint8_t(b[offset + 2]);
    t.hour = uint8_t(b[offset + 3]);
    t.day = uint8_t(b[offset + 4]);
    t.month = uint8_t(b[offset + 5]);
    t.year = kxbase::readLe16(reinterpret_cast<const uint8_t *>(b.constData()) + offset + 6);
    return fromNetTime(t, ok);
}

}  // namespace

// Answers a binary log search. The request holds the begin time at 0, the end time at 8 and the
// main type at 16; the answer is an 8-byte header followed by 64-byte records in the order of the
// device's log.
QByteArray deviceLogAnswer(const Device &d, const QByteArray &request)
{
    constexpr int kRecord = 64;
    QByteArray req = request.left(24);
    req.resize(24);
    bool okBegin = false, okEnd = false;
    const int64_t from = netLogTime(req, 0, &okBegin);
    const int64_t to = netLogTime(req, 8, &okEnd);
    const int32_t mainType = int32_t(getU32(req, 16));
    QByteArray records;
    int count = 0;
    for (const kxsim::DeviceLogEntry &e : d.log) {
        // A begin or end time that is not valid leaves that side of the search open. Both limits
        // are inclusive.
        if (okBegin && e.timeMs < from)
            continue;
        if (okEnd && e.timeMs > to)
            continue;
        // Only 0 to 254 select a type. 255 and above mean all, and so does 0xFFFFFFFF, which reads
        // as -1.
        if (mainType >= 0 && mainType < 255 && e.mainType != mainType)
            continue;
        QByteArray r(kRecord, '\0');
        netPutLogTime(r, 0, e.timeMs);
        putU8(r, 8, 1);
        putU8(r, 9, uint8_t(e.mainType));
        putU16(r, 12, uint16_t(e.subType));
        // What follows byte 16 depends on the main type: a channel for type 2, a 12-byte user for
        // 0, 3 and 5, and a user and a text of 16 bytes each for the rest. Unused bytes stay zero.
        switch (e.mainType) {
            case 2:
                putU32(r, 16, uint32_t(e.channel));
                putU8(r, 20, 1);
                break;
            case 0:
            case 3:
            case 5:
                putText(r, 16, 12, e.user);
                break;
            default:
                putText(r, 16, 16, e.user);
                putText(r, 32, 16, e.text);
                break;
        }
        records += r;
        ++count;
    }
    // The header tells the number of records and the size of one. A search without matches returns
    // these 8 bytes alone, with count 0.
    QByteArray answer(8, '\0');
    putU32(answer, 0, uint32_t(count));
    putU32(answer, 4, kRecord);
    return answer + records;
}

namespace {

// yearOffset is taken off the year: 2024 becomes 24 with an offset of 2000 and stays 2024 with 0.
QJsonObject jsonLogTime(int64_t ms, int yearOffset)
{
    const KXNetDateTime t = toNetTime(ms);
    return QJsonObject{{"year", int(t.year) - yearOffset},
                       {"month", t.month},
                       {"day", t.day},
                       {"hour", t.hour},
                       {"minute", t.minute},
                       {"second", t.second}};
}

// Expects the fields inside an object named "time". Missing ones read as 0, and since fromNetTime
// refuses year 0, an absent time comes back as not valid, which leaves that side of the search
// open.
int64_t jsonRequestTime(const QJsonValue &v, bool *ok)
{
    const QJsonObject t = v.toObject().value("time").toObject();
    KXNetDateTime n{};
    n.year = uint16_t(std::clamp(t.value("year").toInt(), 0, 65535));
    // Clamped before the cast, so that a wrong value stays wrong: month 257 becomes 255, where a
    // cast alone would turn it into 1, a valid January.
    n.month = uint8_t(std::clamp(t.value("month").toInt(), 0, 255));
    n.day = uint8_t(std::clamp(t.value("day").toInt(), 0, 255));
    n.hour = uint8_t(std::clamp(t.value("hour").toInt(), 0, 255));
    n.minute = uint8_t(std::clamp(t.value("minute").toInt(), 0, 255));
    n.second = uint8_t(std::clamp(t.value("second").toInt(), 0, 255));
    return fromNetTime(n, ok);
}

// Entries of main type 7 have a shape of their own, with start, end and face data; the others
// share one with a single time, the operation and the user.
QJsonObject jsonLogEntry(const kxsim::DeviceLogEntry &e)
{
    QJsonObject entry{{"MainType", e.mainType}};
    if (e.mainType == 7) {
        const QJsonObject in = e.intelligent;
        // An entry without an end time is reported as ending when it began.
        const int64_t endMs = in.contains("endMs") ? int64_t(in.value("endMs").toDouble()) : e.timeMs;
        // Intelligent entries count their years from 2000.
        QJsonObject info{{"StartTime", jsonLogTime(e.timeMs, 2000)},
                         {"EndTime", jsonLogTime(endMs, 2000)},
                         {"bStranger", in.value("stranger").toBool() ? 1 : 0},
                         {"type", in.value("objectType").toInt()},
                         {"FaceName", in.value("faceName").toString()}};
        if (in.contains("groupName"))
            info.insert("GroupName", in.value("groupName").toString());
        entry.insert("SubInfo", QJsonObject{{"ChnID", e.channel},
                                            {"IntelligentType", in.value("intelligentType").toInt()},
                                            {"IntelligentInfo", info}});
        return entry;
    }
    // The time is nested twice under "time", the same shape jsonRequestTime reads.
    entry.insert("time", QJsonObject{{"time", jsonLogTime(e.timeMs, 0)}});
    entry.insert("Operation", e.subType);
    QJsonObject sub{{"UserName", e.user}, {"IPaddr", e.text}};
    // Replaces the object instead of adding to it, so entries of type 2 carry a channel but
    // neither user nor text.
    if (e.mainType == 2)
        sub = QJsonObject{{"ChnID", e.channel}, {"Record", 1}};
    entry.insert("SubInfo", sub);
    return entry;
}

}  // namespace

// The JSON counterpart of deviceLogAnswer, with the same filter rules, except that the matches are
// split over several replies of at most pageSize entries. Without a MainType the default of 255
// selects all types.
QList<QByteArray> deviceLogJsonAnswers(const Device &d, const QJsonObject &request, int pageSize)
{
    const QJsonObject data = request.value("data").toObject();
    bool okBegin = false, okEnd = false;
    const int64_t from = jsonRequestTime(data.value("StartTime"), &okBegin);
    const int64_t to = jsonRequestTime(data.value("EndTime"), &okEnd);
    const int mainType = data.value("MainType").toInt(255);
    QJsonArray found;
    for (const kxsim::DeviceLogEntry &e : d.log) {
        if ((okBegin && e.timeMs < from) || (okEnd && e.timeMs > to))
            continue;
        if (mainType >= 0 && mainType < 255 && e.mainType != mainType)
            continue;
        found.append(jsonLogEntry(e));
    }
    // With a page size of 0 or less, the loop below would never move forward.
    pageSize = std::max(1, pageSize);
    QList<QByteArray> replies;
    int at = 0;
    // Runs at least once, so a search without matches still gets one reply, with Total 0 and the
    // end mark.
    do {
        QJsonArray page;
        for (int i = at; i < found.size() && i < at + pageSize; ++i)
            page.append(found.at(i));
        at += pageSize;
        QJsonObject body{{"Total", found.size()}, {"logInfo", page}};
        // Marks the last reply only. 25 entries in pages of 10 give three replies of 10, 10 and 5,
        // with SendOver in the third; 20 entries give two, with no empty page after them. Total is
        // the number of all matches, not of this page.
        if (at >= found.size())
            body.insert("SendOver", 1);
        const QJsonObject reply{{"msgType", "LOG_getlogInfo"}, {"data", body}, {"result", "success"}};
        replies << QJsonDocument(reply).toJson(QJsonDocument::Compact);
    } while (at < found.size());
    return replies;
}

QString remoteDeviceJson(const Device &d)
{
    QJsonObject data{{"support_playback_new_rec_detail", d.detailedSearch}, {"device_name", d.name}};
    return QString::fromUtf8(QJsonDocument(QJsonObject{{"data", data}}).toJson(QJsonDocument::Compact));
}

// Describes the channels by ability names, using the same channel flags that channelStatusRecords
// turns into bits.
QString remoteChannelJson(const Device &d)
{
    QJsonArray items;
    for (const kxsim::Channel &c : d.channels) {
        QJsonArray ability{"Mainstream", "Substream"};
        if (c.ptz)
            ability.append("Ptz");
        if (c.fisheye)
            ability.append("Fisheye");
        if (c.audio)
            ability.append("TalkFull");
        const bool online = d.online && c.online;
        // The name is cut by characters here, not by UTF-8 bytes as in the binary records. "Sleep"
        // is used only for a low-power channel that is connected; an unreachable one is "Offline"
        // like the others.
        items.append(QJsonObject{{"channel", c.name.left(15)},
                                 {"connect_status", online ? (c.lowPower ? "Sleep" : "Online") : "Offline"},
                                 {"ability", ability}});
    }
    QJsonObject data{{"channel_param", QJsonObject{{"items", items}}}};
    return QString::fromUtf8(QJsonDocument(QJsonObject{{"data", data}}).toJson(QJsonDocument::Compact));
}

// Returns the block last stored for the channel, else a default computed from the channel number,
// so repeated reads agree without anything being saved.
QByteArray ipcParamBlock(const QJsonObject &pages, int channel)
{
    const QJsonValue stored = pages.value("ipcParam").toObject().value(QString::number(channel));
    if (stored.isString())
        return QByteArray::fromBase64(stored.toString().toLatin1());
    // The block a channel has before anyone set it: 1536 bytes of every value, from the channel.
    QByteArray block(1536, '\0');
    // For channel 2 the first bytes are 65 and 72 (0 + 62 + 3, then 7 + 62 + 3). As 7 is odd, 256
    // bytes in a row take on each value once, so the 1536 bytes hold each six times.
    for (int i = 0; i < block.size(); ++i)
        block[i] = char((i * 7 + channel * 31 + 3) & 0xff);
    return block;
}

namespace {

// The opaque parameter block of camera channels ("getIpcParam", "setIpcParam"): per channel, kept as
// Base64 under the page "ipcParam"; the page "ipcParamInfoType" "base64" makes the device hand it out
// as Base64 text, else as one integer per byte.
QJsonObject ipcParamAnswer(const QJsonObject &pages, const QJsonObject &req, QJsonObject *changedPages,
                           bool *isSet)
{
    const QString type = req.value("msgType").toString();
    const QJsonObject data = req.value("data").toObject();
    const QJsonArray channels = data.value("Channel").toArray();
    const QJsonObject failed{{"result", "failed"}};
    if (channels.isEmpty())
        return failed;
    if (type == QLatin1String("getIpcParam")) {
        // A read answers for the first channel of the list only. An entry that is not an integer
        // becomes -1 and is refused by the range test.
        const int channel = channels.first().toInt(-1);
        if (channel < 0 || channel > 255)
            return failed;
        const QByteArray block = ipcParamBlock(pages, channel);
        QJsonObject param{{"Channel", channel}};
        QJsonObject answer{{"result", "success"}};
        if (pages.value("ipcParamInfoType").toString() == QLatin1String("base64")) {
            answer.insert("InfoType", "base64");
            param.insert("Info", QString::fromLatin1(block.toBase64()));
        } else {
            QJsonArray info;
            // Through uchar, so that bytes from 0x80 up appear as 128 to 255 and not as negative
            // numbers.
            for (char c : block)
                info.append(int(uchar(c)));
            param.insert("Info", info);
        }
        answer.insert("Param", QJsonArray{param});
        return answer;
    }
    // setIpcParam: the block as Base64 text or one integer per byte (-128 to 255).
    QByteArray block;
    const QJsonValue info = data.value("Info");
    if (data.value("InfoType").toString() == QLatin1String("base64")) {
        if (!info.isString())
            return failed;
        // Stops at the first wrong character. A lenient decode would skip it and store a block
        // other than the one sent.
        const auto decoded = QByteArray::fromBase64Encoding(info.toString().toLatin1(),
                                                            QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            return failed;
        block = *decoded;
    } else {
        if (!info.isArray())
            return failed;
        for (const QJsonValue &v : info.toArray()) {
            // The default of 1000 lies outside the accepted range, so a value that is not an
            // integer fails the test that follows.
            const int b = v.toInt(1000);
            if (b < -128 || b > 255)
                return failed;
            // Signed and unsigned notation give the same byte: -1 and 255 are both stored as 0xFF.
            block.append(char(b));
        }
    }
    if (block.isEmpty())
        return failed;
    *isSet = true;
    *changedPages = pages;
    // Works on a copy that is put back only after the whole list has passed. One bad channel
    // therefore leaves the stored blocks of all the others unchanged too.
    QJsonObject stored = pages.value("ipcParam").toObject();
    for (const QJsonValue &c : channels) {
        const int channel = c.toInt(-1);
        if (channel < 0 || channel > 255)
            return failed;
        stored.insert(QString::number(channel), QString::fromLatin1(block.toBase64()));
    }
    changedPages->insert("ipcParam", stored);
    return QJsonObject{{"result", "success"}, {"Channel", channels}};
}

}  // namespace

// Answers one JSON request. The pages passed in are never altered: when isSet comes back true,
// changedPages holds the full new set for the caller to keep. Both pointers must be valid. A
// request that is not a JSON object gives an empty array.
QByteArray jsonChannelAnswer(const QJsonObject &pages, const QByteArray &request, QJsonObject *changedPages,
                             bool *isSet)
{
    *isSet = false;
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(request, &pe);
    if (!doc.isObject())
        return QByteArray();
    const QJsonObject req = doc.object();
    const QString type = req.value("msgType").toString();
    QJsonObject answer{{"msgType", type}};
    // Must come before the general "set" branch, which would store the raw request under
    // "getIpcParam" instead of checking it and storing it per channel.
    if (type == QLatin1String("getIpcParam") || type == QLatin1String("setIpcParam")) {
        answer.insert("data", ipcParamAnswer(pages, req, changedPages, isSet));
        // Says only that the request was answered; a refusal by ipcParamAnswer shows in the
        // "result" inside "data".
        answer.insert("result", "success");
        return QJsonDocument(answer).toJson(QJsonDocument::Compact);
    }
    if (type.startsWith(QLatin1String("set"))) {
        *isSet = true;
        // A set request is stored under the name of its matching get: "setAbc" goes to "getAbc",
        // and a later "getAbc" returns it from the pages.
        const QString key = QStringLiteral("get") + type.mid(3);
        *changedPages = pages;
        // Replaces the whole page without merging. When the request has no "data", the value is
        // undefined and QJsonObject removes the key instead.
        changedPages->insert(key, req.value("data"));
        answer.insert("data", QJsonObject{{"result", "success"}});
    } else if (!type.isEmpty() && pages.contains(type)) {
        answer.insert("data", pages.value(type));
    } else {
        // A named type with no stored page is answered with "success" and no content; only a
        // request without a type gets "fail".
        answer.insert("data", QJsonObject{{"result", type.isEmpty() ? "fail" : "success"}});
    }
    answer.insert("result", "success");
    return QJsonDocument(answer).toJson(QJsonDocument::Compact);
}

}  // namespace kxnetimpl
