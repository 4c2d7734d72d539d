#include "net_setting_pages.h"

#include "net_feature_pages.h"
#include "net_records.h"

#include <QDateTime>
#include <QHostAddress>
#include <QSize>

#include <algorithm>
#include <cstdlib>

namespace kxnetimpl {

const int kBitrateTable[16] = {64,   128,  256,  384,  512,  768,  1024,  1536,
                               2048, 3072, 4096, 5120, 6144, 8192, 10240, 12288};

// Its own namespace: the files of this library are compiled together.
namespace settingpages {
namespace {

constexpr int32_t kNetworkCode = 511;
constexpr int32_t kIpv6Code = 600;
constexpr int32_t kRtspCode = 548;
constexpr int32_t kClockCode = 524;
constexpr int32_t kColourCode = 508;
constexpr int32_t kMainEncodeCode = 570;
constexpr int32_t kSubEncodeCode = 571;
constexpr int32_t kIpChannelCode = 530;
constexpr int32_t kEmailCode = 514;
constexpr int32_t kIeee8021xCode = 819;
constexpr int32_t kDdnsCode = 512;
constexpr int32_t kFtpCode = 549;
constexpr int32_t kDiskCode = 503;

constexpr int kNetworkSize = 460;
constexpr int kIpv6Size = 136;
constexpr int kRtspSize = 88;
constexpr int kClockSize = 292;
constexpr int kColourSize = 96;
constexpr int kEncodeSize = 132;
constexpr int kIpChannelSize = 528;
constexpr int kEmailSize = 264;
constexpr int kIeee8021xSize = 104;
constexpr int kDdnsSize = 304;
constexpr int kFtpSize = 8800;
constexpr int kFtpListSize = 12;
constexpr int kDiskHeadSize = 912;
constexpr int kDiskSize = 48;
// Each of the recorder's disks: 2 TB, of which this much is still free.
constexpr uint64_t kDiskBytes = 2000398934016ULL;
constexpr uint64_t kDiskFreeBytes = 1221245190144ULL;
// The time zone the clock page reports: "GMT+00:00" of the device's 34 zones.
constexpr uint8_t kTimeZoneIndex = 14;

QByteArray sized(int size)
{
    QByteArray r(size, '\0');
    putU32(r, 0, uint32_t(size));
    return r;
}

uint32_t channelWord(int ch)
{
    return ch < 32 ? 1U << ch : 0xFFFF0000U + uint32_t(ch);
}

kxsim::ParamPage leadPage(const QByteArray &r)
{
    kxsim::ParamPage page;
    page.lead = r;
    return page;
}

kxsim::ParamPage networkPage(const kxsim::Device &d)
{
    QByteArray r = sized(kNetworkSize);
    putIpv4(r, 4, d.address);
    putIpv4(r, 8, d.netmask);
    putIpv4(r, 12, d.gateway);
    putU32(r, 16, uint32_t(d.port));
    putU32(r, 20, uint32_t(d.webPort));
    putU8(r, 24, uint8_t(d.networkMode));
    putIpv4(r, 28, d.dns1);
    putIpv4(r, 32, d.dns2);
    putU8(r, 268, d.networkMode == 0 ? 1 : 0);
    putU8(r, 270, d.p2pId.isEmpty() ? 0 : 1);
    return leadPage(r);
}

kxsim::ParamPage rtspPage()
{
    QByteArray r = sized(kRtspSize);
    putU32(r, 4, 554);
    return leadPage(r);
}

kxsim::ParamPage ipv6Page(const kxsim::Device &d)
{
    QByteArray r = sized(kIpv6Size);
    r.replace(4, 4, QByteArray("\x40\0\0\0", 4));
    // The link-local address the device forms from its MAC address.
    const QStringList mac = d.mac.split(QLatin1Char(':'));
    if (mac.size() == 6) {
        bool ok = false;
        const int first = mac.at(0).toInt(&ok, 16) ^ 0x02;
        const QString local = QStringLiteral("fe80::%1%2:%3ff:fe%4:%5%6")
                                  .arg(first, 2, 16, QLatin1Char('0'))
                                  .arg(mac.at(1).toLower(), mac.at(2).toLower(), mac.at(3).toLower(),
                                       mac.at(4).toLower(), mac.at(5).toLower());
        putText(r, 8, 40, local);
    }
    return leadPage(r);
}

kxsim::ParamPage clockPage()
{
    const QDateTime now = QDateTime::currentDateTime();
    QByteArray r = sized(kClockSize);
    putU32(r, 4, 44);
    putU16(r, 8, uint16_t(now.date().year()));
    putU8(r, 10, uint8_t(now.date().month()));
    putU8(r, 11, uint8_t(now.date().day()));
    putU8(r, 12, uint8_t(now.time().hour()));
    putU8(r, 13, uint8_t(now.time().minute()));
    putU8(r, 14, uint8_t(now.time().second()));
    putU8(r, 19, 1);  // daylight saving moves the clock by an hour when on
    putU32(r, 48, 20);
    putU8(r, 56, 1);  // the clock follows the NTP server
    putU8(r, 57, kTimeZoneIndex);
    putU32(r, 64, 24);  // hours between synchronisations
    putU8(r, 74, 5);    // minutes without input before the local interface logs out
    putText(r, 88, 64, QStringLiteral("pool.ntp.org"));
    return leadPage(r);
}

// No mail account yet: the standard SMTP port and a minute between alarm mails.
kxsim::ParamPage emailPage()
{
    QByteArray r = sized(kEmailSize);
    putU32(r, 220, 25);
    putU8(r, 226, 60);
    return leadPage(r);
}

// Port authentication off, speaking EAPOL version 2 when switched on.
kxsim::ParamPage ieee8021xPage()
{
    QByteArray r = sized(kIeee8021xSize);
    putU32(r, 36, 2);
    return leadPage(r);
}

// No dynamic DNS account yet: off, the first service, the device's own name as host.
kxsim::ParamPage ddnsPage(const kxsim::Device &d)
{
    QByteArray r = sized(kDdnsSize);
    putText(r, 4, 36, d.name.isEmpty() ? QStringLiteral("device") : d.name.toLower().replace(' ', '-'));
    return leadPage(r);
}

// No FTP server yet: uploads off, the standard FTP port, pictures into the server's top folder.
kxsim::ParamPage ftpPage()
{
    QByteArray r = sized(kFtpSize);
    putU32(r, 148, 21);
    putText(r, 160, 96, QStringLiteral("/"));
    kxsim::ParamPage page = leadPage(r);
    page.list << sized(kFtpListSize);
    return page;
}

// A recorder's disks under the overwrite switch (on) and the recording state; a camera has none.
kxsim::ParamPage diskPage(const kxsim::Device &d)
{
    QByteArray head = sized(kDiskHeadSize);
    putU8(head, 4, 1);
    putU8(head, 5, 1);
    kxsim::ParamPage page = leadPage(head);
    if (d.kind == kxsim::DeviceKind::Ipc)
        return page;
    for (int n = 0; n < qBound(1, d.disks, 8); ++n) {
        QByteArray disk = sized(kDiskSize);
        putU32(disk, 8, 1);
        putU32(disk, 16, uint32_t(kDiskBytes));
        putU32(disk, 20, uint32_t(kDiskBytes >> 32));
        putU32(disk, 24, uint32_t(kDiskFreeBytes));
        putU32(disk, 28, uint32_t(kDiskFreeBytes >> 32));
        putU32(disk, 32, 23);
        putU8(disk, 41, uint8_t(n + 1));
        page.list << disk;
    }
    return page;
}

// Nearest entry of the bit-rate table.
int bitrateIndex(int kbps)
{
    int best = 0;
    for (int i = 1; i < 16; ++i)
        if (std::abs(kBitrateTable[i] - kbps) < std::abs(kBitrateTable[best] - kbps))
            best = i;
    return best;
}

// One channel's encoding record: its stream as the world streams it, and the sizes it may choose,
// the stream's own first, then the smaller standard ones.
QByteArray encodeRecord(const kxsim::StreamSpec &spec, int ch, bool audio)
{
    QByteArray r = sized(kEncodeSize);
    putU32(r, 4, channelWord(ch));
    putU8(r, 9, uint8_t(bitrateIndex(spec.kbps)));
    putU16(r, 10, uint16_t(spec.kbps));
    putU8(r, 13, 1);  // picture quality: high
    putU8(r, 14, audio ? 1 : 0);
    putU8(r, 16, uint8_t(std::min(spec.fps * 2, 255)));
    putU8(r, 17, uint8_t(spec.fps));
    putU8(r, 19, audio ? 1 : 0);
    QList<QSize> sizes{QSize(spec.width, spec.height)};
    for (const QSize &s :
         {QSize(1920, 1080), QSize(1280, 720), QSize(704, 576), QSize(352, 288), QSize(176, 144)})
        if (s.width() < spec.width && sizes.size() < 8)
            sizes << s;
    for (int e = 0; e < sizes.size(); ++e) {
        const int at = 20 + 12 * e;
        const QSize s = sizes.at(e);
        putU8(r, at, 1);
        putU8(r, at + 1, uint8_t(spec.fps));
        putU16(r, at + 4, uint16_t(s.width()));
        putU16(r, at + 6, uint16_t(s.height()));
        putU32(r, at + 8, uint32_t(std::max(spec.kbps * 2, 512)));
    }
    putU8(r, 15, uint8_t(sizes.size()));
    putU8(r, 116, 1);
    putU8(r, 118, spec.codec == kxmedia::Codec::H265 ? 1 : 0);
    putU8(r, 120, spec.codec == kxmedia::Codec::H265 ? 1 : 0);
    return r;
}

kxsim::ParamPage encodePage(const kxsim::Device &d, bool sub)
{
    kxsim::ParamPage page;
    for (int ch = 0; ch < d.channels.size(); ++ch) {
        const kxsim::Channel &c = d.channels.at(ch);
        page.list << encodeRecord(sub ? c.sub : c.main, ch, c.audio);
    }
    return page;
}

kxsim::ParamPage colourPage(const kxsim::Device &d)
{
    kxsim::ParamPage page;
    for (int ch = 0; ch < d.channels.size(); ++ch) {
        QByteArray r = sized(kColourSize);
        putU32(r, 4, channelWord(ch));
        // The middle of each scale, as the cameras leave the factory.
        for (int at : {8, 9, 10, 11, 13, 16, 17, 18, 19, 20, 21})
            putU8(r, at, 128);
        putU8(r, 88, 6);
        putU8(r, 92, 18);
        page.list << r;
    }
    return page;
}

// A recorder's IP channels: the camera behind each channel, at the addresses after the recorder's.
kxsim::ParamPage ipChannelPage(const kxsim::Device &d)
{
    kxsim::ParamPage page;
    bool ok = false;
    const quint32 base = QHostAddress(d.address).toIPv4Address(&ok);
    for (int ch = 0; ch < d.channels.size() && ok; ++ch) {
        const kxsim::Channel &c = d.channels.at(ch);
        const quint32 ip = (base & 0xFFFFFF00U) | ((base + 37 + quint32(ch)) & 0xFFU);
        const QString address = QHostAddress(ip).toString();
        QByteArray r = sized(kIpChannelSize);
        putU32(r, 4, channelWord(ch));
        putIpv4(r, 8, address);
        putU32(r, 12, 9000);
        putText(r, 16, 36, QStringLiteral("admin"));
        putU8(r, 88, uint8_t(ch));
        putU8(r, 90, 1);
        putU8(r, 91, 1);
        putU8(r, 92, c.online ? 1 : 0);
        putText(r, 104, 36,
                QStringLiteral("00:4B:58:20:%1:%2")
                    .arg(ch / 256, 2, 16, QLatin1Char('0'))
                    .arg(ch % 256, 2, 16, QLatin1Char('0')));
        putText(r, 140, 36, c.name);
        putText(r, 176, 36, QStringLiteral("IPC"));
        putText(r, 248, 36, QStringLiteral("V3.2.1"));
        putIpv4(r, 284, d.netmask);
        putText(r, 288, 36, c.name);
        putText(r, 328, 64, address);
        putIpv4(r, 392, d.gateway);
        putIpv4(r, 396, d.dns1);
        putU32(r, 404, 80);
        page.list << r;
    }
    return page;
}

}  // namespace
}  // namespace settingpages

bool settingPageOf(const kxsim::Device &device, int32_t code, kxsim::ParamPage *page)
{
    using namespace settingpages;
    switch (code) {
        case kNetworkCode:
            *page = networkPage(device);
            return true;
        case kIpv6Code:
            *page = ipv6Page(device);
            return true;
        case kRtspCode:
            *page = rtspPage();
            return true;
        case kClockCode:
            *page = clockPage();
            return true;
        case kEmailCode:
            *page = emailPage();
            return true;
        case kIeee8021xCode:
            *page = ieee8021xPage();
            return true;
        case kDdnsCode:
            *page = ddnsPage(device);
            return true;
        case kFtpCode:
            *page = ftpPage();
            return true;
        case kDiskCode:
            *page = diskPage(device);
            return true;
        case kColourCode:
            *page = colourPage(device);
            return true;
        case kMainEncodeCode:
            *page = encodePage(device, false);
            return true;
        case kSubEncodeCode:
            *page = encodePage(device, true);
            return true;
        case kIpChannelCode:
            if (device.kind == kxsim::DeviceKind::Ipc)
                return false;
            *page = ipChannelPage(device);
            return true;
        default:
            return featurePageOf(device, code, page);
    }
}

}  // namespace kxnetimpl
