// The C functions of our ONVIF library. A device of the simulated world is served in-process on
// the network library's connection and stream machinery; any other address is a real ONVIF
// device, reached through NetSession (SOAP over HTTP, RTSP video).

#include "kxonvif.h"
#include "kxsdk_release_count.h"
#include "onvif_discovery.h"
#include "onvif_net_api.h"

#include "../net/net_engine.h"
#include "../net/net_records.h"

#include <QDateTime>
#include <QHostAddress>

#include <cstring>
#include <map>

using kxnetimpl::Connection;
using kxnetimpl::Handles;
using kxnetimpl::Session;
using kxnetimpl::sessionOf;
using kxonvif::netSessionOf;
using kxsim::WorldControl;

namespace {

// Guards g_onvifPreviews and g_onvifNextId together, so that an identifier is taken and entered in
// the map in one step. The capture counter is atomic and needs no lock.
std::mutex g_onvifMutex;
std::map<uint32_t, void *> g_onvifPreviews;  // preview identifier -> stream handle
// Starts at 1 because 0 is what KXOnvifStartPreview returns on failure.
uint32_t g_onvifNextId = 1;
std::atomic<uint32_t> g_onvifCaptureId{1};

// Gives back the page last written through KXOnvifSetParam when its stored bytes have exactly the
// record's size. Otherwise it builds a default record, named after the first channel, or after the
// device when it has no channels.
QByteArray onvifOsdRecord(const kxsim::Device &d)
{
    const QByteArray stored = d.params.value(KXONVIF_PAGE_LIVE).lead;
    if (stored.size() == int(kKXOnvifOsdSize))
        return stored;
    QByteArray b(int(kKXOnvifOsdSize), '\0');
    kxnetimpl::putU32(b, 0, kKXOnvifOsdSize);
    kxnetimpl::putU16(b, 8, 10);
    kxnetimpl::putU16(b, 10, 10);
    kxnetimpl::putU16(b, 12, 400);
    kxnetimpl::putU16(b, 14, 10);
    kxnetimpl::putText(b, 16, 32, d.channels.isEmpty() ? d.name : d.channels[0].name);
    kxnetimpl::putU8(b, 56, 1);
    kxnetimpl::putU8(b, 57, 1);
    return b;
}

// The picture record of a channel as the camera keeps it: brightness, contrast, saturation and
// sharpness, each in the middle of its range until it is set.
QByteArray onvifImageRecord(const kxsim::Device &d, int channel)
{
    // The list is indexed by channel and can hold empty entries for channels that were never set,
    // so both the index and the entry's size are checked before a stored record is used.
    const QVector<QByteArray> stored = d.params.value(KXONVIF_PAGE_IMAGE).list;
    if (channel < stored.size() && stored.at(channel).size() == int(kKXOnvifImageSize))
        return stored.at(channel);
    QByteArray b(int(kKXOnvifImageSize), '\0');
    kxnetimpl::putU32(b, 0, uint32_t(channel));
    // Byte 4 is the mask of the values this record carries. KXOnvifSetParam combines the caller's
    // mask with it, so a flag left out here would make that value impossible to set.
    kxnetimpl::putU8(b, 4,
                     KXONVIF_IMAGE_BRIGHTNESS | KXONVIF_IMAGE_CONTRAST | KXONVIF_IMAGE_SATURATION |
                         KXONVIF_IMAGE_SHARPNESS);
    // Bytes 8 to 11 hold the four values; 128 is the middle of 0..255, about 50.2 on the 0..100
    // scale of the journal entry.
    for (int offset = 8; offset < 12; ++offset)
        kxnetimpl::putU8(b, offset, 128);
    return b;
}

// The search handle: stop waits for a callback in progress and cancels the rest.
class OnvifSearch : public kxnetimpl::Object {
public:
    void stop() override
    {
        // The network discovery is given this flag and reads it without the mutex, so it can end
        // its wait early. Callbacks are gated by m_cancelled instead, which is only touched under
        // the mutex.
        m_cancelFlag = true;
        std::lock_guard<std::mutex> lock(m_mutex);
        m_cancelled = true;
    }
    // The pointer leads into this object, so whoever uses it must hold a shared pointer to the
    // search for as long.
    const std::atomic<bool> *cancelFlag() const { return &m_cancelFlag; }
    template <class F>
    void call(F f)
    {
        // The test and the callback happen under one lock. Testing first and calling after
        // releasing it would let stop() return in between, and the callback would arrive
        // afterwards.
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_cancelled)
            f();
    }

private:
    std::mutex m_mutex;
    bool m_cancelled = false;
    std::atomic<bool> m_cancelFlag{false};
};

// How long a LAN search listens for WS-Discovery matches.
constexpr int kProbeWaitMs = 1500;

}  // namespace

extern "C" {

// KXOnvifConnectionStart and KXOnvifSearchDevStart call ensureLoaded themselves, so they do not
// depend on this function having run first.
int32_t KXOnvifInit()
{
    WorldControl::instance().ensureLoaded();
    return 1;
}

// Only counts the call. Connections, previews and searches that are still open have to be stopped
// through their own functions.
int32_t KXOnvifRelease()
{
    kxsdkCountRelease(KxSdkLibrary::Onvif);
    return 1;
}

// Looks the address and media port up in the simulated world: no match gives a NetSession, a match
// gives a Connection. Returns null without an address or a status callback; a missing message
// callback is accepted and passed on as it is.
KXOnvifHandle KXOnvifConnectionStart(const KXOnvifLoginInfo *info)
{
    if (!info || !info->address || !info->address[0] || !info->statusCallback)
        return nullptr;
    WorldControl &wc = WorldControl::instance();
    wc.ensureLoaded();
    // At most 256 bytes of the address are read in search of its terminator.
    const QString address = QString::fromUtf8(info->address, int(strnlen(info->address, 256)));
    if (wc.findDevice(address, info->mediaPort, false, kxsim::Protocol::Onvif).isEmpty()) {
        auto session = std::make_shared<kxonvif::NetSession>(*info);
        // The session is registered before it starts, so its handle already exists when work
        // begins. The simulated connection below keeps the same order.
        void *h = Handles::instance().add(session);
        session->start();
        return h;
    }
    KXNetLoginInfo net;
    // Cleared first, so that the fields not assigned below reach Connection as zero.
    std::memset(&net, 0, sizeof net);
    net.address = info->address;
    net.mediaPort = info->mediaPort;
    net.user = info->user;
    net.password = info->password;
    net.context = info->userPointer;
    net.messageEnabled = 1;
    net.messageCallback = info->messageCallback;
    net.statusEnabled = 1;
    net.statusCallback = info->statusCallback;
    auto c = std::make_shared<Connection>(net, kxsim::Protocol::Onvif);
    void *h = Handles::instance().add(c);
    c->start();
    return h;
}

int32_t KXOnvifConnectionStop(KXOnvifHandle *connection)
{
    return kxnetimpl::stopHandle(connection);
}

// The handle is tried as a NetSession first and as a simulated session second; one that is neither
// yields 0. caps needs room for at least two bytes, since the simulated branch sets the first two.
int32_t KXOnvifGetServices(KXOnvifHandle connection, uint8_t *caps)
{
    if (auto n = netSessionOf(connection))
        return caps ? kxonvif::netGetServices(*n, caps) : 0;
    Session s;
    if (!caps || !sessionOf(connection, &s))
        return 0;
    caps[0] = 1;
    caps[1] = 1;
    return 1;
}

// Returns a capture identifier, or 0 on failure. For a simulated device the picture is already
// written when the identifier comes back. fetch_add returns the value before the increment, so the
// first success gets 1 and the next 2, while a failure uses up no number.
uint32_t KXOnvifAsyncCapture(KXOnvifHandle connection, const KXOnvifCaptureParam *param)
{
    if (auto n = netSessionOf(connection))
        return param && kxonvif::netCapture(*n, *param) ? g_onvifCaptureId.fetch_add(1) : 0;
    Session s;
    if (!param || !sessionOf(connection, &s))
        return 0;
    const QString path =
        QString::fromUtf8(param->fileName, int(strnlen(param->fileName, sizeof param->fileName)));
    if (!kxnetimpl::writeCapture(s.device, param->channel, path))
        return 0;
    // Reached only after writeCapture succeeded, which is why the entry can state written as true.
    kxsim::JournalEntry e;
    e.device = s.device;
    e.kind = QStringLiteral("capture");
    e.detail = QJsonObject{{"channel", param->channel}, {"path", path}, {"written", true}};
    WorldControl::instance().record(e);
    return g_onvifCaptureId.fetch_add(1);
}

// For a simulated device the callback runs before this function returns. A known page gives 1 even
// when the matching callback is null; an unknown page gives 0.
int32_t KXOnvifQueryParam(KXOnvifHandle connection, const KXOnvifQueryRequest *request)
{
    if (auto n = netSessionOf(connection))
        return request ? kxonvif::netQueryParam(*n, *request) : 0;
    Session s;
    if (!request || !sessionOf(connection, &s))
        return 0;
    kxsim::Device dev;
    // The device is copied out, so that the record is built and the client's callback runs outside
    // withDevice.
    WorldControl::instance().withDevice(s.device, [&](const kxsim::Device &d) { dev = d; });
    QByteArray rec;
    KXOnvifResultCallback cb = nullptr;
    switch (request->pageCode) {
        case KXONVIF_PAGE_BASE:
            rec = QByteArray(int(kKXOnvifDeviceInfoSize), '\0');
            kxnetimpl::putU32(rec, 0, kKXOnvifDeviceInfoSize);
            kxnetimpl::putText(rec, 4, 76, dev.name);
            kxnetimpl::putText(rec, 81, 36, dev.mac);
            kxnetimpl::putText(rec, 117, 36, dev.firmware);
            kxnetimpl::putText(rec, 153, 36, dev.model);
            kxnetimpl::putText(rec, 225, 27, dev.address);
            kxnetimpl::putU32(rec, 252, uint32_t(dev.webPort));
            kxnetimpl::putText(rec, 517, 64, dev.serial);
            cb = request->deviceInfoCallback;
            break;
        case KXONVIF_PAGE_LIVE:
            rec = onvifOsdRecord(dev);
            cb = request->paramCallback;
            break;
        case KXONVIF_PAGE_UPGRADE:
            rec = QByteArray(int(kKXOnvifUpgradeSize), '\0');
            kxnetimpl::putU32(rec, 0, kKXOnvifUpgradeSize);
            kxnetimpl::putU64(rec, 8, 5);
            kxnetimpl::putU64(rec, 16, 60);
            // The device's own web server takes the firmware (when one serves it).
            if (const int port = WorldControl::instance().localWebPort(s.device))
                kxnetimpl::putText(rec, 24, 256, QStringLiteral("http://127.0.0.1:%1/upgrade").arg(port));
            cb = request->paramCallback;
            break;
        default:
            return 0;
    }
    // rec is local, so the pointer is good only while the callback runs; a receiver that needs the
    // data later has to copy it.
    if (cb)
        cb(rec.constData(), request->userPointer);
    return 1;
}

int32_t KXOnvifQueryParamEx(KXOnvifHandle connection, const KXOnvifQueryExRequest *request)
{
    // answerSize is signed and is tested before its conversion to size_t, where a negative size
    // would turn into a huge one and defeat the limit on the final copy.
    if (!request || !request->answer || request->answerSize <= 0)
        return 0;
    if (auto n = netSessionOf(connection))
        return kxonvif::netQueryParamEx(*n, *request);
    Session s;
    if (!sessionOf(connection, &s))
        return 0;
    // A query the test has the camera refuse.
    if (WorldControl::instance().takeFailure(kxsim::Call::ParamQuery) != WorldControl::kNoFailure)
        return 0;
    kxsim::Device dev;
    WorldControl::instance().withDevice(s.device, [&](const kxsim::Device &d) { dev = d; });
    QByteArray rec;
    if (request->pageCode == KXONVIF_PAGE_NETWORK) {
        rec = QByteArray(int(kKXOnvifNetworkSize), '\0');
        kxonvif::putAddress(rec, 4, dev.address);
        kxonvif::putAddress(rec, 8, dev.netmask);
        kxonvif::putAddress(rec, 12, dev.gateway);
        // The media port of the record is the camera's RTSP port; its ONVIF (HTTP) port is the web port.
        kxnetimpl::putU32(rec, 16, uint32_t(dev.rtspPort));
        kxnetimpl::putU32(rec, 20, uint32_t(dev.webPort));
        kxnetimpl::putU8(rec, 24, uint8_t(dev.networkMode));
        kxonvif::putAddress(rec, 28, dev.dns1);
        kxnetimpl::putU8(rec, 268, dev.networkMode == 0 ? 1 : 0);
    } else if (request->pageCode == KXONVIF_PAGE_GENERAL) {
        // The date and time fields come from the host's clock, in UTC, at the moment of the query.
        const QDateTime now = QDateTime::currentDateTimeUtc();
        rec = QByteArray(int(kKXOnvifGeneralSize), '\0');
        // The time zone, its daylight saving and the time source the camera was last given.
        const QByteArray kept = dev.params.value(KXONVIF_PAGE_GENERAL).lead;
        // A stored page must be long enough for both ranges taken from it: bytes 0 to 19, and 64
        // bytes from offset 32, which end at 96. Each range replaces one of equal length, so the
        // later offsets do not move.
        if (kept.size() >= 96) {
            rec.replace(0, 20, kept.left(20));
            rec.replace(32, 64, kept.mid(32, 64));
        } else {
            kxnetimpl::putText(rec, 0, 16, QStringLiteral("UTC"));
        }
        kxnetimpl::putU32(rec, 20, uint32_t(now.date().year()));
        kxnetimpl::putU8(rec, 24, uint8_t(now.date().month()));
        kxnetimpl::putU8(rec, 25, uint8_t(now.date().day()));
        kxnetimpl::putU8(rec, 26, uint8_t(now.time().hour()));
        kxnetimpl::putU8(rec, 27, uint8_t(now.time().second()));
        kxnetimpl::putU8(rec, 28, uint8_t(now.time().minute()));
        kxnetimpl::putText(rec, 32, 64, QStringLiteral("pool.ntp.org"));
    } else if (request->pageCode == KXONVIF_PAGE_IMAGE) {
        // The caller names the channel in the record it hands over.
        if (size_t(request->answerSize) < kKXOnvifImageSize)
            return 0;
        // The answer buffer is input as well as output here, which is why its size was compared
        // with a whole record first. A channel of 0xFFFFFFFF becomes -1 in the conversion and
        // fails the range check.
        const int channel = int(kxnetimpl::getU32(
            QByteArray(static_cast<const char *>(request->answer), int(kKXOnvifImageSize)), 0));
        if (channel < 0 || channel >= dev.channels.size())
            return 0;
        rec = onvifImageRecord(dev, channel);
    } else {
        return 0;
    }
    // A buffer shorter than the record receives its leading part and the call still returns 1; a
    // longer one keeps its own bytes behind the record.
    std::memcpy(request->answer, rec.constData(),
                std::min<size_t>(size_t(request->answerSize), size_t(rec.size())));
    return 1;
}

// For a simulated device each case checks its input before it changes anything, and the journal
// entry is recorded at the very end. A call that returns 0 therefore leaves neither a change nor
// an entry.
int32_t KXOnvifSetParam(KXOnvifHandle connection, const KXOnvifSetRequest *request)
{
    if (auto n = netSessionOf(connection))
        return request ? kxonvif::netSetParam(*n, *request) : 0;
    Session s;
    if (!request || !sessionOf(connection, &s))
        return 0;
    WorldControl &wc = WorldControl::instance();
    kxsim::JournalEntry e;
    e.device = s.device;
    switch (request->pageCode) {
        case KXONVIF_PAGE_NETWORK: {
            if (!request->networkRecord)
                return 0;
            // The record carries no length that is checked: the full fixed size is copied, so the
            // caller must supply that many bytes.
            const QByteArray rec(static_cast<const char *>(request->networkRecord), int(kKXOnvifNetworkSize));
            // p points into rec, and the lambda below captures both by reference, so rec must stay
            // alive and unchanged until modifyDevice is done.
            const auto *p = reinterpret_cast<const uint8_t *>(rec.constData());
            const QString ip = kxonvif::addressAt(p + 4);
            e.kind = QStringLiteral("network");
            e.detail = QJsonObject{{"change ip", ip},
                                   {"netmask", kxonvif::addressAt(p + 8)},
                                   {"gateway", kxonvif::addressAt(p + 12)},
                                   {"dns1", kxonvif::addressAt(p + 28)},
                                   {"media port", int(kxnetimpl::getU32(rec, 16))},
                                   {"web port", int(kxnetimpl::getU32(rec, 20))},
                                   {"network mode", int(p[24])}};
            e.data = rec;
            wc.modifyDevice(s.device, [&](kxsim::Device &d) {
                // An all-zero address keeps the device's present one, while netmask, gateway and
                // DNS server are taken over whatever they hold.
                if (ip != QLatin1String("0.0.0.0"))
                    d.address = ip;
                d.netmask = kxonvif::addressAt(p + 8);
                d.gateway = kxonvif::addressAt(p + 12);
                d.dns1 = kxonvif::addressAt(p + 28);
                // Only 1..65535 is taken over: 0 or 70000 leaves the RTSP port as it was.
                const uint32_t rtsp = kxnetimpl::getU32(rec, 16);
                if (rtsp > 0 && rtsp <= 65535)
                    d.rtspPort = int(rtsp);
                // A web port of 0 means no change.
                if (kxnetimpl::getU32(rec, 20))
                    d.webPort = int(kxnetimpl::getU32(rec, 20));
            });
            break;
        }
        case KXONVIF_PAGE_LIVE: {
            if (!request->osdRecord)
                return 0;
            const QByteArray rec(static_cast<const char *>(request->osdRecord), int(kKXOnvifOsdSize));
            e.kind = QStringLiteral("onvif osd");
            e.data = rec;
            // The name field is 32 bytes and may have no terminator when it is full; qstrnlen
            // stops at whichever comes first.
            const QString name =
                QString::fromUtf8(rec.constData() + 16, int(qstrnlen(rec.constData() + 16, 32)));
            e.detail = QJsonObject{{"channel name", name}};
            wc.modifyDevice(s.device, [&](kxsim::Device &d) {
                // The camera answers later queries with this record, stating its length first.
                QByteArray kept = rec;
                kxnetimpl::putU32(kept, 0, kKXOnvifOsdSize);
                d.params[KXONVIF_PAGE_LIVE].lead = kept;
                // The overlay's name is also the first channel's name. Changing both inside one
                // modifyDevice call keeps the stored page and the channel list in step.
                if (!d.channels.isEmpty())
                    d.channels[0].name = name;
            });
            break;
        }
        case KXONVIF_PAGE_GENERAL: {
            if (!request->networkRecord)
                return 0;
            const QByteArray rec(static_cast<const char *>(request->networkRecord), int(kKXOnvifGeneralSize));
            const QString zone = QString::fromUtf8(rec.constData(), int(qstrnlen(rec.constData(), 16)));
            const QString ntp =
                QString::fromUtf8(rec.constData() + 32, int(qstrnlen(rec.constData() + 32, 64)));
            e.kind = QStringLiteral("time");
            e.data = rec;
            // Bytes 16 and 17 are flags in which any nonzero value counts as set.
            e.detail = QJsonObject{{"tz", zone},
                                   {"daylight", rec[17] != 0},
                                   {"type", rec[16] != 0 ? "NTP" : "Manual"},
                                   {"ntp server", ntp}};
            wc.modifyDevice(s.device, [&](kxsim::Device &d) { d.params[KXONVIF_PAGE_GENERAL].lead = rec; });
            break;
        }
        case KXONVIF_PAGE_IMAGE: {
            if (!request->networkRecord)
                return 0;
            const QByteArray asked(static_cast<const char *>(request->networkRecord), int(kKXOnvifImageSize));
            const int channel = int(kxnetimpl::getU32(asked, 0));
            kxsim::Device dev;
            wc.withDevice(s.device, [&](const kxsim::Device &d) { dev = d; });
            if (channel < 0 || channel >= dev.channels.size())
                return 0;
            // Only what the record names changes; the values are kept on the camera's 0..100 too.
            QByteArray kept = onvifImageRecord(dev, channel);
            // A value is taken only when it is flagged by the caller and in the kept record. Bit i
            // stands for byte 8 + i: a mask of 5 (bits 0 and 2) changes bytes 8 and 10 and leaves
            // 9 and 11 alone. Without a common flag the call is refused.
            const uint8_t named = uint8_t(asked[4]) & uint8_t(kept[4]);
            if (!named)
                return 0;
            for (int i = 0; i < 4; ++i)
                if (named & (1 << i))
                    kept[8 + i] = asked[8 + i];
            // Converts the stored 0..255 to 0..100: 255 gives 100 and 128 gives about 50.2. The
            // cast to uint8_t matters because a plain char can be negative from 128 up.
            const auto onCamera = [&kept](int i) { return uint8_t(kept[8 + i]) * 100.0 / 255.0; };
            e.kind = QStringLiteral("imaging");
            e.data = kept;
            e.detail = QJsonObject{{"source", QStringLiteral("vs%1").arg(channel)},
                                   {"brightness", onCamera(0)},
                                   {"contrast", onCamera(1)},
                                   {"saturation", onCamera(2)},
                                   {"sharpness", onCamera(3)}};
            wc.modifyDevice(s.device, [&](kxsim::Device &d) {
                QVector<QByteArray> &list = d.params[KXONVIF_PAGE_IMAGE].list;
                // Setting channel 2 on an empty list makes three entries, of which 0 and 1 stay
                // empty. onvifImageRecord recognises those by their size and answers with the
                // defaults.
                if (list.size() <= channel)
                    list.resize(channel + 1);
                list[channel] = kept;
            });
            break;
        }
        // Restore and reboot change none of the device's settings here; the journal entry is what
        // shows that they were asked for.
        case KXONVIF_PAGE_RESTORE:
            e.kind = QStringLiteral("restore");
            break;
        case KXONVIF_PAGE_REBOOT:
            e.kind = QStringLiteral("reboot");
            break;
        default:
            return 0;
    }
    wc.record(e);
    return 1;
}

// Both kinds of connection deliver a stream object, which gets a handle and then a preview
// identifier. The client sees only the identifier, so g_onvifPreviews is the one way back to the
// handle.
uint32_t KXOnvifStartPreview(KXOnvifHandle connection, const KXOnvifPreviewParam *param)
{
    if (!param || param->channel < 0 || param->channel > 255)
        return 0;
    std::shared_ptr<kxnetimpl::Object> stream;
    Session s;
    if (auto n = netSessionOf(connection)) {
        stream = kxonvif::netStartPreview(*n, *param);
    } else if (sessionOf(connection, &s)) {
        // Any stream type other than 0 is passed on as 1.
        stream = kxnetimpl::startLiveStream(
            s.device, s.account, param->channel, param->streamType == 0 ? 0 : 1, param->autoConnect != 0,
            param->frameCallback, param->statusCallback, nullptr, param->userPointer);
        if (stream)
            s.connection->addChild(stream);
    }
    if (!stream)
        return 0;
    void *h = Handles::instance().add(stream);
    std::lock_guard<std::mutex> lock(g_onvifMutex);
    const uint32_t id = g_onvifNextId++;
    g_onvifPreviews[id] = h;
    return id;
}

// The connection argument is not used, because the identifiers come from one counter shared by all
// connections.
int32_t KXOnvifStopPreview(KXOnvifHandle, uint32_t preview)
{
    void *h = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_onvifMutex);
        auto it = g_onvifPreviews.find(preview);
        if (it == g_onvifPreviews.end())
            return 0;
        h = it->second;
        // The entry is removed under the lock, so of two stops for the same preview only one gets
        // the handle and the other returns 0. The stream is stopped after the lock is released, so
        // that starting or stopping another preview does not wait for it.
        g_onvifPreviews.erase(it);
    }
    return kxnetimpl::stopHandle(&h);
}

// For a simulated device value0 is the channel, which must exist and be marked as movable. The
// command and the other values are not checked; they go into the journal entry as given.
int32_t KXOnvifPTZControl(KXOnvifHandle connection, int32_t command, const KXOnvifPtzParam *param)
{
    if (auto n = netSessionOf(connection))
        return param ? kxonvif::netPtzControl(*n, command, *param) : 0;
    Session s;
    if (!param || !sessionOf(connection, &s))
        return 0;
    bool ptz = false;
    WorldControl::instance().withDevice(s.device, [&](const kxsim::Device &d) {
        ptz = param->value0 >= 0 && param->value0 < d.channels.size() && d.channels[param->value0].ptz;
    });
    if (!ptz)
        return 0;
    kxsim::JournalEntry e;
    e.device = s.device;
    e.kind = QStringLiteral("ptz");
    e.detail = QJsonObject{{"code", command},         {"channel", param->value0}, {"value1", param->value1},
                           {"value2", param->value2}, {"value3", param->value3},  {"value4", param->value4}};
    WorldControl::instance().record(e);
    return 1;
}

// Returns the handle at once and leaves the search to the shared worker, which first collects the
// simulated devices and then listens on the network.
KXOnvifHandle KXOnvifSearchDevStart(const KXOnvifSearchParam *param)
{
    if (!param || !param->callback)
        return nullptr;
    WorldControl::instance().ensureLoaded();
    auto search = std::make_shared<OnvifSearch>();
    void *h = Handles::instance().add(search);
    const KXOnvifSearchCallback cb = param->callback;
    void *context = param->context;
    // The queued job holds only a weak reference, so it does not keep alive a search that has been
    // stopped and released. The callback and context are copied because param belongs to the
    // caller.
    std::weak_ptr<OnvifSearch> weak = search;
    kxnetimpl::miscWorker().post(
        [weak, cb, context] {
            QVector<KXOnvifFoundDevice> found;
            // Matches are collected here and reported later, so no client callback runs inside
            // forEachDevice. Devices that are offline, not on the LAN or without an address are
            // left out.
            WorldControl::instance().forEachDevice([&](const kxsim::Device &d) {
                if (d.protocol == kxsim::Protocol::Onvif && d.lan && d.online && !d.address.isEmpty()) {
                    KXOnvifFoundDevice r;
                    std::memset(&r, 0, sizeof r);
                    r.device = kxnetimpl::foundDeviceRecord(d);
                    found.append(r);
                }
            });
            {
                // The shared pointer is held throughout the discovery because cancelFlag() points
                // into the search. The inner block lets go of it as soon as the discovery ends.
                auto s = weak.lock();
                if (!s)
                    return;
                found +=
                    kxonvif::discoverDevices(kxonvif::currentProbeTargets(), kProbeWaitMs, s->cancelFlag());
            }
            auto s = weak.lock();
            if (!s)
                return;
            for (const KXOnvifFoundDevice &r : found)
                s->call([&] { cb(&r.device, context); });
            // A null record tells the client that the search is complete. It is sent even when
            // nothing was found, but not after a stop.
            s->call([&] { cb(nullptr, context); });
        },
        30);
    return h;
}

int32_t KXOnvifSearchDevStop(KXOnvifHandle *search)
{
    return kxnetimpl::stopHandle(search);
}

}  // extern "C"
