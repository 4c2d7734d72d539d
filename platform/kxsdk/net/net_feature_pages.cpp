#include "net_feature_pages.h"

#include "net_records.h"

#include <QSize>

#include <algorithm>
#include <iterator>

namespace kxnetimpl {

// Its own namespace: the files of this library are compiled together.
namespace featurepages {
namespace {

constexpr int kScheduleSlots = 7 * 48;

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

// A per-channel record with its channel word, as every channel page starts.
QByteArray channelRecord(int size, int ch)
{
    QByteArray r = sized(size);
    putU32(r, 4, channelWord(ch));
    return r;
}

bool recorder(const kxsim::Device &d)
{
    return d.kind != kxsim::DeviceKind::Ipc;
}

// Every half-hour slot of the week holding the same value.
void putWeek(QByteArray &r, int offset, uint8_t slot)
{
    for (int i = 0; i < kScheduleSlots; ++i)
        putU8(r, offset + i, slot);
}

// Page 525: a restart every day at 03:00, the accounts the device has and the infrared light on
// automatic.
kxsim::ParamPage maintainPage(const kxsim::Device &d)
{
    QByteArray r = sized(400);
    putU8(r, 4, 3);
    putU8(r, 8, 1);
    putU8(r, 9, 1);
    for (int i = 0; i < d.accounts.size() && i < 7; ++i)
        putText(r, 16 + 32 * i, 32, d.accounts.at(i).user);
    putU8(r, 12, uint8_t(std::min<int>(d.accounts.size(), 7)));
    putU8(r, 13, 1);
    putU8(r, 272, 1);
    kxsim::ParamPage page;
    page.lead = r;
    return page;
}

// Page 701: each channel's name, state and what its main and sub streams deliver.
kxsim::ParamPage channelInfoPage(const kxsim::Device &d)
{
    kxsim::ParamPage page;
    for (int ch = 0; ch < d.channels.size(); ++ch) {
        const kxsim::Channel &c = d.channels.at(ch);
        QByteArray r = channelRecord(160, ch);
        putU8(r, 8, c.online ? 1 : 0);
        putU8(r, 9, 1);  // motion detection on, no privacy mask
        putU8(r, 10, 3);
        putText(r, 12, 36, c.name);
        const kxsim::StreamSpec *streams[] = {&c.main, &c.sub};
        for (int s = 0; s < 2; ++s) {
            putU16(r, 48 + 2 * s, uint16_t(streams[s]->width));
            putU16(r, 56 + 2 * s, uint16_t(streams[s]->height));
            putU32(r, 64 + 4 * s, uint32_t(streams[s]->kbps));
            putU8(r, 80 + s, uint8_t(streams[s]->fps));
        }
        page.list << r;
    }
    return page;
}

// Page 587: day and night switching on its own at 06:00 and 18:00, the picture helpers at their
// middle strength, white balance automatic, 50 Hz mains.
kxsim::ParamPage imagePage(const kxsim::Device &d)
{
    kxsim::ParamPage page;
    for (int ch = 0; ch < d.channels.size(); ++ch) {
        QByteArray r = channelRecord(104, ch);
        putU8(r, 9, 5);    // seconds before the infrared cut filter switches
        putU8(r, 10, 2);   // its sensitivity
        putU8(r, 15, 8);   // back light compensation level
        putU8(r, 16, 1);   // noise reduction on
        putU8(r, 17, 50);  // and its strength
        putU8(r, 19, 50);  // wide dynamic range strength
        putU8(r, 22, 128);
        putU8(r, 23, 128);
        putU8(r, 24, 128);
        putU32(r, 28, 40);  // a 1/40 s shutter
        putU8(r, 32, 1);
        putU8(r, 34, 50);  // defog strength
        putU8(r, 37, 1);
        putU8(r, 38, 6);
        putU8(r, 42, 18);
        putU8(r, 56, 2);   // anti-shake level
        putU8(r, 61, 50);  // highlight compensation strength
        page.list << r;
    }
    return page;
}

// Page 509: privacy masks off; the camera offers four over its main stream's picture.
kxsim::ParamPage coverPage(const kxsim::Device &d)
{
    kxsim::ParamPage page;
    for (int ch = 0; ch < d.channels.size(); ++ch) {
        QByteArray r = channelRecord(308, ch);
        putU8(r, 9, 4);
        putU8(r, 11, 2);  // mosaic level
        // The picture the mask coordinates refer to: the main stream's.
        putU32(r, 300, uint32_t(d.channels.at(ch).main.width));
        putU32(r, 304, uint32_t(d.channels.at(ch).main.height));
        page.list << r;
    }
    return page;
}

// Page 807: a recorder's monitor output at 1920 x 1080, turning pages every 5 seconds.
kxsim::ParamPage outputPage()
{
    QByteArray r = sized(1216);
    putU32(r, 4, 1);
    putU32(r, 20, 0x1F);
    putU32(r, 36, 0x0F);
    for (int i = 0; i < 4; ++i) {
        putU32(r, 56 + 4 * i, 5);
        putU8(r, 80 + i, 128);
    }
    putU8(r, 72, 1);
    putU8(r, 76, 2);
    putU8(r, 84, 1);
    kxsim::ParamPage page;
    page.lead = r;
    return page;
}

// Page 581: microphone and line-out at a middle volume, G.711 at 8 kHz.
kxsim::ParamPage voicePage()
{
    QByteArray r = sized(24);
    putU8(r, 4, 1);
    putU8(r, 5, 5);
    putU8(r, 6, 5);
    putU8(r, 11, 1);
    putU8(r, 12, 1);
    kxsim::ParamPage page;
    page.lead = r;
    return page;
}

// Page 861: the audio alarm off but ready: rises and falls at middle sensitivity, armed all week,
// recording its own channel for 30 s.
kxsim::ParamPage soundAlarmPage(const kxsim::Device &d)
{
    kxsim::ParamPage page;
    for (int ch = 0; ch < d.channels.size(); ++ch) {
        const kxsim::Channel &c = d.channels.at(ch);
        QByteArray r = channelRecord(664, ch);
        putU8(r, 9, 1);
        putU8(r, 10, 60);  // decibels counted as a sound
        putU8(r, 11, 50);
        putU8(r, 12, 50);
        putU8(r, 13, 1);
        putU8(r, 15, 10);
        putU8(r, 16, 1);
        putU8(r, 17, 30);
        putU8(r, 20, c.audio ? 1 : 0);
        putU8(r, 21, 10);
        putWeek(r, 24, 1);
        putU32(r, 408 + 4 * (ch / 32), 1U << (ch % 32));
        putU8(r, 440, 1);
        page.list << r;
    }
    return page;
}

// Page 519: recording always on, 60-minute files with 5 seconds before an alarm; per channel its
// main stream with its audio and the size and rates the stream offers.
kxsim::ParamPage recordConfigPage(const kxsim::Device &d)
{
    kxsim::ParamPage page;
    page.lead = sized(8);
    putU8(page.lead, 5, 60);
    putU8(page.lead, 6, 5);
    for (int ch = 0; ch < d.channels.size(); ++ch) {
        const kxsim::Channel &c = d.channels.at(ch);
        QByteArray r = channelRecord(116, ch);
        putU8(r, 8, 1);
        putU8(r, 10, 1);
        putU8(r, 11, c.audio ? 1 : 0);
        // The sizes it may record: its main stream's, then the smaller standard ones.
        QList<QSize> sizes{QSize(c.main.width, c.main.height)};
        for (const QSize &size : {QSize(1920, 1080), QSize(1280, 720), QSize(704, 576), QSize(352, 288)})
            if (size.width() < c.main.width && sizes.size() < 8)
                sizes << size;
        for (int e = 0; e < sizes.size(); ++e) {
            const int at = 12 + 12 * e;
            putU8(r, at, 1);
            putU8(r, at + 1, uint8_t(c.main.fps));
            putU16(r, at + 4, uint16_t(sizes.at(e).width()));
            putU16(r, at + 6, uint16_t(sizes.at(e).height()));
            putU32(r, at + 8, uint32_t(std::max(c.main.kbps * 2, 512) >> e));
        }
        putU8(r, 108, uint8_t(sizes.size()));
        putU8(r, 111, 1);
        putU8(r, 112, c.audio ? 1 : 0);
        page.list << r;
    }
    return page;
}

// Page 520: each channel records all week, continuously and on its alarms; recording on motion is
// left for the user to plan.
kxsim::ParamPage recordPlanPage(const kxsim::Device &d)
{
    kxsim::ParamPage page;
    for (int ch = 0; ch < d.channels.size(); ++ch) {
        QByteArray r = channelRecord(2268, ch);
        putWeek(r, 348, 0x05);
        page.list << r;
    }
    return page;
}

// Page 716: every alarm kind of each channel armed all week.
kxsim::ParamPage alarmPlanPage(const kxsim::Device &d)
{
    kxsim::ParamPage page;
    for (int ch = 0; ch < d.channels.size(); ++ch) {
        QByteArray r = channelRecord(392, ch);
        putWeek(r, 8, 0xFF);
        page.list << r;
    }
    return page;
}

// Page 516: motion detection on in every channel (a 22 x 18 grid, no area marked yet), recording
// its own channel for 30 s and telling the client.
kxsim::ParamPage motionPage(const kxsim::Device &d)
{
    kxsim::ParamPage page;
    for (int ch = 0; ch < d.channels.size(); ++ch) {
        QByteArray r = channelRecord(440, ch);
        putU8(r, 8, 4);
        putU8(r, 9, 1);
        putU32(r, 12, 1U << (ch % 32));
        putU8(r, 16, 30);
        putU8(r, 17, 1);
        putU8(r, 18, 1);
        putU8(r, 52, 18);
        putU8(r, 53, 22);
        putU8(r, 55, 10);
        putU8(r, 273, 1);
        putU8(r, 278, 20);
        putU8(r, 281, 4);
        putU8(r, 286, 5);
        page.list << r;
    }
    return page;
}

// Pages 518 and 531: one alarm input per channel of a recorder (518) or the camera's one (531),
// normally open, recording its channel.
kxsim::ParamPage alarmInputPage(const kxsim::Device &d)
{
    kxsim::ParamPage page;
    for (int ch = 0; ch < d.channels.size(); ++ch) {
        QByteArray r = channelRecord(136, ch);
        putU8(r, 10, 10);
        putU32(r, 12, 1U << (ch % 32));
        putU8(r, 16, 30);
        putU8(r, 17, 1);
        putU8(r, 36, 1);
        putU8(r, 72, 1);
        page.list << r;
    }
    return page;
}

// Page 517: the six abnormal events (disk full, disk error, video loss, ...) reported on screen.
kxsim::ParamPage abnormalPage()
{
    kxsim::ParamPage page;
    for (int e = 0; e < 6; ++e) {
        QByteArray r = sized(128);
        putU8(r, 8, 1);
        putU8(r, 9, 10);
        putU8(r, 10, 1);
        putU8(r, 13, 10);
        page.list << r;
    }
    return page;
}

// Page 804: no receiver yet; the nine alarm entries each name their kind, 10 s after the alarm,
// 30 s apart.
kxsim::ParamPage httpPushPage()
{
    QByteArray r = sized(1028);
    for (int j = 0; j < 9; ++j) {
        const int at = 236 + 88 * j;
        putU8(r, at, uint8_t(j + 1));
        putU8(r, at + 1, 10);
        putU8(r, at + 2, 30);
    }
    kxsim::ParamPage page;
    page.lead = r;
    return page;
}

// Pages 566, 703 and 705: the analytics rules of each channel off, with the linkage a person
// expects once switched on: its own channel recorded for 30 s, a message, middle sensitivity.
kxsim::ParamPage rulePage(const kxsim::Device &d, int size, int sensitivityAt)
{
    kxsim::ParamPage page;
    for (int ch = 0; ch < d.channels.size(); ++ch) {
        QByteArray r = channelRecord(size, ch);
        putU8(r, 10, 10);
        putU8(r, 11, 30);
        putU32(r, 16, 1U << (ch % 32));
        putU8(r, 20, 1);
        putU8(r, 21, 1);
        putU8(r, sensitivityAt, 50);
        page.list << r;
    }
    return page;
}

// Page 706: face detection on the channels that see faces, snapping each face once every 2 s from
// 40 pixels up, enhanced; an alarm records its own channel for 30 s and shows a message. The
// rectangles and lines of the rule are unset (x1 of -1).
kxsim::ParamPage faceDetectionPage(const kxsim::Device &d)
{
    kxsim::ParamPage page;
    for (int ch = 0; ch < d.channels.size(); ++ch) {
        const bool face = d.channels.at(ch).face;
        QByteArray r = channelRecord(440, ch);
        putU8(r, 8, face ? 1 : 0);
        putU8(r, 10, 10);
        putU8(r, 11, 30);
        putU32(r, 16, 1U << (ch % 32));
        putU8(r, 20, 1);
        putU8(r, 21, 1);
        putU8(r, 24, face ? 1 : 0);
        putU8(r, 26, 50);
        for (int k = 0; k < 32; ++k)
            putU16(r, 32 + 8 * k, 0xFFFF);
        putU8(r, 419, 2);
        putU16(r, 428, 40);
        putU8(r, 431, 1);
        putU8(r, 434, 1);
        page.list << r;
    }
    return page;
}

// Page 601: the zero-channel stream on, every channel in one picture of as few panes as hold them,
// 1280 x 720 at 25 frames/s and 1 Mbit/s, paging every 5 s.
kxsim::ParamPage zeroChannelPage(const kxsim::Device &d)
{
    static const int kPanes[] = {1, 4, 8, 9, 16, 25, 32, 36, 64};
    int split = 0;
    while (split < int(std::size(kPanes)) - 1 && kPanes[split] < d.channels.size())
        ++split;
    QByteArray r = sized(352);
    putText(r, 4, 64, QStringLiteral("All channels"));
    putU8(r, 69, 25);
    putU8(r, 70, 1);
    putU8(r, 71, 1);
    putU8(r, 72, 6);
    putU8(r, 73, uint8_t(split));
    putU8(r, 74, 5);
    for (int ch = 0; ch < d.channels.size() && ch < 256; ++ch)
        putU8(r, 80 + ch, 1);
    kxsim::ParamPage page;
    page.lead = r;
    return page;
}

}  // namespace
}  // namespace featurepages

bool featurePageOf(const kxsim::Device &device, int32_t code, kxsim::ParamPage *page)
{
    using namespace featurepages;
    switch (code) {
        case 509:
            *page = coverPage(device);
            return true;
        case 516:
            *page = motionPage(device);
            return true;
        case 517:
            *page = abnormalPage();
            return true;
        case 518:
            if (!recorder(device))
                return false;
            *page = alarmInputPage(device);
            return true;
        case 531:
            // A camera's own alarm input.
            if (recorder(device))
                return false;
            *page = alarmInputPage(device);
            return true;
        case 519:
            *page = recordConfigPage(device);
            return true;
        case 520:
            *page = recordPlanPage(device);
            return true;
        case 525:
            *page = maintainPage(device);
            return true;
        case 566:
        case 703:
            *page = rulePage(device, 424, 28);
            return true;
        case 705:
            *page = rulePage(device, 440, 26);
            return true;
        case 706:
            *page = faceDetectionPage(device);
            return true;
        case 581:
            *page = voicePage();
            return true;
        case 587:
            *page = imagePage(device);
            return true;
        case 701:
            *page = channelInfoPage(device);
            return true;
        case 716:
            *page = alarmPlanPage(device);
            return true;
        case 804:
            *page = httpPushPage();
            return true;
        case 807:
            if (!recorder(device))
                return false;
            *page = outputPage();
            return true;
        case 601:
            if (!recorder(device))
                return false;
            *page = zeroChannelPage(device);
            return true;
        case 861:
            *page = soundAlarmPage(device);
            return true;
        default:
            return false;
    }
}

}  // namespace kxnetimpl
