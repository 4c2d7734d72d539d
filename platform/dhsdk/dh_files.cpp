// Record search, downloads and the device search of the Dahua network stand-in.

#include "dh_engine.h"
#include "vendor_sim_logins.h"

#include "sim_worker.h"
#include "vendor_sim_download.h"

#include "net_engine.h"

#include <QDate>
#include <QDateTime>

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

namespace dhimpl {

using kxsim::WorldControl;

namespace {

using Find = vendorsim::FileSearch<DhRecordFile>;
// Shared by the three search functions: DhNetFindFile adds a finished result list,
// DhNetFindNextFile takes records from it one by one, and DhNetFindClose removes it.
vendorsim::FindTable<int64_t, Find> g_finds(0x20001);

// This library lists smart recordings as normal ones.
uint8_t kindOf(const QString &type)
{
    // Because of this mapping, a search for DH_RECORD_NORMAL also returns the smart recordings.
    return vendorsim::recordKindCode(type,
                                     {DH_RECORD_NORMAL, DH_RECORD_MOTION, DH_RECORD_ALARM, DH_RECORD_NORMAL});
}

// Bytes per second of the recorded stream, as a download writes it (at least 1).
int64_t rateOf(const Login &l, int index)
{
    // Only a record stream setting of 2 selects the sub stream; 0 and 1 both give the main one.
    // The search and the download use this same rate, so listed sizes and reported progress are on
    // one scale.
    return std::max<int64_t>(1,
                             kxnetimpl::recordBytesPerSecond(l.deviceId, index, l.recordStream == 2 ? 1 : 0));
}

uint32_t kilobytes(int64_t ms, int64_t bytesPerSecond)
{
    // Integer division drops a started kilobyte, so 1,536 bytes count as 1. The cap is applied in
    // 64 bits, before the cast, so that a huge size cannot wrap round to a small one.
    return uint32_t(std::min<int64_t>(0xFFFFFFFELL, kxnetimpl::recordedSize(ms, bytesPerSecond) / 1024));
}

// A download and the thread that reports its progress every 100 ms; a stop ends both.
class DhDownloadEntry : public vendorsim::Entry {
public:
    // The posted tasks hold a plain this pointer, so the thread has to be stopped before any
    // member goes away. The class is named in the call because a destructor does not dispatch to
    // derived classes.
    ~DhDownloadEntry() override { DhDownloadEntry::stop(); }
    vendorsim::DownloadEntry download;
    void watch(int64_t handle, int64_t rate, std::function<void(uint32_t, uint32_t)> report)
    {
        // The handle is passed in because it exists only once the entry is in the network table,
        // which is after construction. The first report comes 100 ms after this call.
        m_worker.post([this, handle, rate, report] { tick(handle, rate, report); }, 100);
    }
    void stop() override
    {
        // The thread that polls the transfer is stopped before the transfer itself.
        m_worker.stop();
        download.stop();
    }

private:
    // Each run sends at most one report and posts the next run itself, so the chain ends as soon
    // as a run does not post. That happens at position 100, after a last report with DH_PLAY_END
    // in place of the kilobytes done, and at position 200, without a report.
    void tick(int64_t handle, int64_t rate, const std::function<void(uint32_t, uint32_t)> &report)
    {
        // Read once, so the report and the decision to go on agree even if the transfer ends in
        // between. In that case the next run reports the end.
        const int32_t position = download.position();
        const uint32_t total = kilobytes(download.totalMs(), rate);
        if (position == 200)
            return;  // a failed transfer stops reporting
        report(total, position == 100 ? DH_PLAY_END : kilobytes(download.doneMs(), rate));
        if (position != 100)
            m_worker.post([this, handle, rate, report] { tick(handle, rate, report); }, 100);
    }
    kxsim::Worker m_worker{"dhnet-download"};
};

// Common end of both download functions, which have already checked the login, channel and times.
// It checks the file name, the backup right, a forced failure, the target file and room in the
// table, in that order. Each refusal sets the last error and returns 0.
int64_t startDownload(const Login &l, int index, int64_t beginMs, int64_t endMs, const char *localFile,
                      std::function<void(int64_t, uint32_t, uint32_t)> report)
{
    if (!localFile || !*localFile) {
        setLastError(DH_ERR_PARAMETER);
        return 0;
    }
    if (!l.account.backup.has(index)) {
        setLastError(DH_ERR_NO_RIGHT);
        return 0;
    }
    // Only a forced value of 0 fails the download; other values let it go on.
    if (WorldControl::instance().takeFailure(kxsim::Call::Download) == 0) {
        setLastError(DH_ERR_NETWORK);
        return 0;
    }
    auto e = std::make_shared<DhDownloadEntry>();
    const auto prepared = e->download.prepare(l.deviceId, index, beginMs, endMs, l.recordStream == 2,
                                              QString::fromUtf8(localFile));
    if (prepared != vendorsim::DownloadEntry::Prepared::Ok) {
        // A result other than Ok and NoFile is reported as a file that could not be created.
        setLastError(prepared == vendorsim::DownloadEntry::Prepared::NoFile ? DH_ERR_NO_FILE
                                                                            : DH_ERR_CREATE_FILE);
        return 0;
    }
    // The entry gets its handle before anything starts, because each report carries the handle.
    // With a full table the entry is dropped here without having transferred or reported anything.
    const int64_t handle = addNetEntry(e);
    if (!handle) {
        setLastError(DH_ERR_TOO_MANY);
        return 0;
    }
    e->download.start();
    e->watch(handle, rateOf(l, index),
             [handle, report](uint32_t total, uint32_t done) { report(handle, total, done); });
    setLastError(DH_ERR_NONE);
    return handle;
}

// The device search: every Dahua device on the LAN answers, and answers once more, then the
// search has gone round (null record).
class DeviceSearch : public vendorsim::Entry {
public:
    void start(DhSearchCallback callback, void *user)
    {
        m_worker.post([callback, user] {
            // The records are copied out first and the callback runs only after the walk over the
            // world has ended. It runs on the worker's thread, not on the thread that started the
            // search.
            std::vector<DhDeviceRecord> records;
            WorldControl::instance().forEachDevice([&](const kxsim::Device &d) {
                if (d.protocol != kxsim::Protocol::Dahua || !d.lan || !d.online)
                    return;
                // The zeroed record supplies the terminating zero of every text, since put copies
                // at most one byte less than the field holds.
                DhDeviceRecord r{};
                auto put = [](char *field, size_t width, const QString &text) {
                    const QByteArray b = text.toUtf8().left(int(width) - 1);
                    std::memcpy(field, b.constData(), size_t(b.size()));
                };
                put(r.address, sizeof r.address, d.address);
                r.port = d.port;
                put(r.netmask, sizeof r.netmask, d.netmask);
                put(r.gateway, sizeof r.gateway, d.gateway);
                put(r.mac, sizeof r.mac, d.mac);
                put(r.model, sizeof r.model, d.model);
                r.dhcp = d.networkMode == 0 ? 1 : 0;
                put(r.version, sizeof r.version, d.firmware);
                put(r.serialNumber, sizeof r.serialNumber, d.serial);
                put(r.deviceName, sizeof r.deviceName, d.name);
                r.webPort = uint16_t(d.webPort);
                r.channelCount = uint16_t(d.channels.size());
                records.push_back(r);
            });
            // The receiver must cope with duplicates. With 3 devices the callback runs seven
            // times: each device twice in the same order, then once with null.
            for (int round = 0; round < 2; ++round) {
                for (const DhDeviceRecord &r : records)
                    callback(&r, user);
            }
            callback(nullptr, user);
        });
    }
    void stop() override { m_worker.stop(); }

private:
    kxsim::Worker m_worker{"dhnet-search"};
};

}  // namespace

}  // namespace dhimpl

using namespace dhimpl;

// Fills one byte per day of the month, 1 when the channel has a recording that day; day 1 is at
// index 0. Only the year and month of the date are used. The buffer must hold at least
// kDhMonthStatusSize bytes.
int32_t DhNetQueryRecordStatus(int64_t login, int32_t channel, int32_t, const DhTime *month, const char *,
                               char *status, int32_t statusSize, int32_t)
{
    Login l;
    if (!loginOf(login, &l)) {
        setLastError(DH_ERR_HANDLE);
        return DH_FALSE;
    }
    const int index = channelIndex(l, channel);
    // A null pointer and an impossible month such as 13 both end up as an invalid date, so one
    // isValid check covers them.
    const QDate first = month ? QDate(month->year, month->month, 1) : QDate();
    if (index < 0 || !first.isValid() || !status || statusSize < kDhMonthStatusSize) {
        setLastError(index < 0 ? DH_ERR_CHANNEL : DH_ERR_PARAMETER);
        return DH_FALSE;
    }
    // The right is tested first, so an account without it does not use up a forced failure. Both
    // cases give the same error.
    if (!l.account.playback.has(index) ||
        WorldControl::instance().takeFailure(kxsim::Call::RecordSearch) == 0) {
        setLastError(DH_ERR_NO_RIGHT);
        return DH_FALSE;
    }
    // Clears the whole table first, so the entries for days the month does not have stay 0.
    std::memset(status, 0, size_t(kDhMonthStatusSize));
    WorldControl::instance().withDevice(l.deviceId, [&](const kxsim::Device &d) {
        const kxsim::Channel &c = d.channels[index];
        const QDate today = kxsim::deviceToday();
        for (int day = 1; day <= first.daysInMonth(); ++day)
            status[day - 1] = c.spansOn(QDate(first.year(), first.month(), day), today).isEmpty() ? 0 : 1;
    });
    setLastError(DH_ERR_NONE);
    return DH_TRUE;
}

// Does the whole search at once and stores the list, so the later calls only walk a fixed result.
// A range without recordings still adds a search, with an empty list.
int64_t DhNetFindFile(int64_t login, int32_t channel, int32_t recordType, const char *, const DhTime *begin,
                      const DhTime *end, int32_t, int32_t)
{
    Login l;
    if (!loginOf(login, &l)) {
        setLastError(DH_ERR_HANDLE);
        return 0;
    }
    const int index = channelIndex(l, channel);
    int64_t from = 0, to = 0;
    if (index < 0 || !begin || !end || !timeMs(*begin, &from) || !timeMs(*end, &to) || to < from) {
        setLastError(index < 0 ? DH_ERR_CHANNEL : DH_ERR_PARAMETER);
        return 0;
    }
    if (!l.account.playback.has(index) ||
        WorldControl::instance().takeFailure(kxsim::Call::RecordSearch) == 0) {
        setLastError(DH_ERR_NO_RIGHT);
        return 0;
    }
    const int64_t rate = rateOf(l, index);
    std::vector<DhRecordFile> files;
    // Record times have whole seconds, so the range is widened by 1,000 ms to take in the last
    // second. An end of 10:00:00 searches up to 10:00:01, and an equal begin and end still cover
    // one second.
    for (const kxsim::RecordSpan &s : vendorsim::spansOf(l.deviceId, index, from, to + 1000)) {
        const uint8_t kind = kindOf(s.type);
        // Type 0 asks for all kinds.
        if (recordType != 0 && kind != uint8_t(recordType))
            continue;
        DhRecordFile f{};
        f.channel = channel;
        // The name is made of the channel number and the start in whole seconds: channel 0 from
        // 90,500 ms gives /mnt/dvr/ch0/90.dav. The length limit leaves room for the terminating
        // zero.
        const QByteArray name = QStringLiteral("/mnt/dvr/ch%1/%2.dav")
                                    .arg(channel)
                                    .arg(s.beginMs / 1000)
                                    .toUtf8()
                                    .left(int(sizeof f.fileName) - 1);
        std::memcpy(f.fileName, name.constData(), size_t(name.size()));
        f.sizeKb = kilobytes(s.endMs - s.beginMs, rate);
        f.begin = dhTime(s.beginMs);
        f.end = dhTime(s.endMs);
        f.kind = kind;
        files.push_back(f);
    }
    const int64_t handle = g_finds.add(Find{std::move(files), 0});
    setLastError(DH_ERR_NONE);
    return handle;
}

// Returns 1 with a record, 0 when the list has run out, and -1 for an unknown search or a null
// file. The last error is set only for -1.
int32_t DhNetFindNextFile(int64_t find, DhRecordFile *file)
{
    int32_t found = 0;
    const bool known = file && g_finds.withFind(find, [&](Find &f) { found = f.takeNext(file) ? 1 : 0; });
    if (!known) {
        setLastError(DH_ERR_HANDLE);
        return -1;
    }
    return found;
}

int32_t DhNetFindClose(int64_t find)
{
    return g_finds.remove(find) ? DH_TRUE : DH_FALSE;
}

// The recording is found by the channel and times in the record; its file name is not used. A null
// record, a bad channel and bad times all give DH_ERR_NO_FILE.
int64_t DhNetDownloadByRecordFile(int64_t login, const DhRecordFile *file, const char *localFile,
                                  DhDownloadPosCallback callback, void *user)
{
    Login l;
    if (!loginOf(login, &l)) {
        setLastError(DH_ERR_HANDLE);
        return 0;
    }
    int64_t from = 0, to = 0;
    const int index = file ? channelIndex(l, file->channel) : -1;
    if (index < 0 || !timeMs(file->begin, &from) || !timeMs(file->end, &to) || to <= from) {
        setLastError(DH_ERR_NO_FILE);
        return 0;
    }
    return startDownload(l, index, from, to, localFile,
                         [callback, user](int64_t h, uint32_t total, uint32_t done) {
                             // The callback may be null; the download then runs without reports.
                             if (callback)
                                 callback(h, total, done, user);
                         });
}

// Unlike the search, this takes the end time as it is, without the extra second, so an equal begin
// and end are refused. The data callback is ignored, and the progress callback gets 0 and null for
// the arguments between the kilobytes and the user pointer.
int64_t DhNetDownloadByTime(int64_t login, int32_t channel, int32_t, const DhTime *begin, const DhTime *end,
                            const char *localFile, DhTimeDownloadPosCallback callback, void *user,
                            DhDataCallback, void *)
{
    Login l;
    if (!loginOf(login, &l)) {
        setLastError(DH_ERR_HANDLE);
        return 0;
    }
    int64_t from = 0, to = 0;
    const int index = channelIndex(l, channel);
    if (index < 0 || !begin || !end || !timeMs(*begin, &from) || !timeMs(*end, &to) || to <= from) {
        setLastError(index < 0 ? DH_ERR_CHANNEL : DH_ERR_PARAMETER);
        return 0;
    }
    return startDownload(l, index, from, to, localFile,
                         [callback, user](int64_t h, uint32_t total, uint32_t done) {
                             if (callback)
                                 callback(h, total, done, 0, nullptr, user);
                         });
}

int32_t DhNetStopDownload(int64_t handle)
{
    // All network entries share one range of handles. The typed lookup comes first so that the
    // handle of a search or a stream is refused here and its entry stays in the table.
    return netEntry<DhDownloadEntry>(handle) && removeNetEntry(handle) ? DH_TRUE : DH_FALSE;
}

int64_t DhNetStartSearchDevices(DhSearchCallback callback, void *user, const char *)
{
    if (!callback) {
        setLastError(DH_ERR_PARAMETER);
        return 0;
    }
    auto e = std::make_shared<DeviceSearch>();
    // Added before it is started, so a full table ends the call without any callback having run.
    const int64_t handle = addNetEntry(e);
    if (!handle) {
        setLastError(DH_ERR_TOO_MANY);
        return 0;
    }
    e->start(callback, user);
    return handle;
}

int32_t DhNetStopSearchDevices(int64_t search)
{
    return netEntry<DeviceSearch>(search) && removeNetEntry(search) ? DH_TRUE : DH_FALSE;
}
