#include "onvif_net_api.h"

#include "kxonvif_net.h"
#include "onvif_rtsp.h"

#include "../net/net_records.h"

#include <QFile>
#include <QHostAddress>

#include <atomic>
#include <cstring>
#include <mutex>
#include <thread>

namespace kxonvif {

using kxnetimpl::putText;
using kxnetimpl::putU32;
using kxnetimpl::putU8;

namespace {

uint32_t u32At(const uint8_t *p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// PTZ speeds of the client run from 1 to 8.
double velocityOf(int speed)
{
    return qBound(1, speed, 8) / 8.0;
}

RtspSource sourceFor(const OnvifClient &c, const QString &uri)
{
    RtspSource src;
    src.url = uri;
    src.host = c.host();
    src.user = c.user();
    src.password = c.password();
    src.udp = rtspTransport() == RtspTransport::Udp;
    return src;
}

// Presets are kept on the device under the names "Preset <n>"; the token is the device's.
QString presetToken(const OnvifClient &c, const QString &profile, int index, bool *found)
{
    QVector<kxsoap::PtzPreset> presets;
    *found = false;
    if (!c.presets(profile, &presets).ok())
        return QString();
    const QString name = QStringLiteral("Preset %1").arg(index);
    for (const kxsoap::PtzPreset &p : presets)
        if (p.name == name) {
            *found = true;
            return p.token;
        }
    return QString();
}

}  // namespace

void putAddress(QByteArray &b, int offset, const QString &text)
{
    const quint32 v = QHostAddress(text).toIPv4Address();
    for (int i = 0; i < 4; ++i)
        putU8(b, offset + i, uint8_t(v >> (24 - 8 * i)));
}

QString addressAt(const uint8_t *p)
{
    return QStringLiteral("%1.%2.%3.%4").arg(p[0]).arg(p[1]).arg(p[2]).arg(p[3]);
}

QByteArray deviceInfoRecord(const kxsoap::DeviceInformation &info, const kxsoap::NetworkSettings &net,
                            const QString &host, int port)
{
    QByteArray rec(int(kKXOnvifDeviceInfoSize), '\0');
    putU32(rec, 0, kKXOnvifDeviceInfoSize);
    putText(rec, 4, 76, info.hardwareId.isEmpty() ? info.model : info.hardwareId);
    putText(rec, 81, 36, net.mac);
    putText(rec, 117, 36, info.firmwareVersion);
    putText(rec, 153, 36, info.model);
    putText(rec, 225, 27, host);
    putU32(rec, 252, uint32_t(port));
    putText(rec, 517, 64, info.serialNumber);
    return rec;
}

// The record's media port is where the camera serves RTSP, as its network protocols say.
QByteArray networkRecord(const kxsoap::NetworkSettings &net)
{
    QByteArray rec(int(kKXOnvifNetworkSize), '\0');
    putAddress(rec, 4, net.address);
    putAddress(rec, 8, kxsoap::netmaskOf(net.prefixLength));
    putAddress(rec, 12, net.gateway);
    putU32(rec, 16, uint32_t(net.rtspPort));
    putU32(rec, 20, uint32_t(net.httpPort));
    putU8(rec, 24, net.dhcp ? 0 : 2);
    putAddress(rec, 28, net.dns.value(0));
    putU8(rec, 268, net.dhcp ? 1 : 0);
    return rec;
}

bool networkFromRecord(const uint8_t *p, const kxsoap::NetworkSettings &now, kxsoap::NetworkSettings *out)
{
    kxsoap::NetworkSettings n = now;
    const QString ip = addressAt(p + 4);
    const QString mask = addressAt(p + 8);
    if (ip != QLatin1String("0.0.0.0"))
        n.address = ip;
    const int prefix = kxsoap::prefixLengthOf(mask);
    if (mask != QLatin1String("0.0.0.0")) {
        if (prefix < 0)
            return false;  // not a contiguous mask
        n.prefixLength = prefix;
    }
    if (addressAt(p + 12) != QLatin1String("0.0.0.0"))
        n.gateway = addressAt(p + 12);
    if (addressAt(p + 28) != QLatin1String("0.0.0.0")) {
        n.dns = now.dns;
        if (n.dns.isEmpty())
            n.dns << QString();
        n.dns[0] = addressAt(p + 28);
    }
    const uint32_t web = u32At(p + 20);
    if (web > 65535)
        return false;
    if (web)
        n.httpPort = int(web);
    n.dhcp = p[24] == 0;
    *out = n;
    return true;
}

QByteArray generalRecord(const kxsoap::DateTimeSettings &dt)
{
    QByteArray rec(int(kKXOnvifGeneralSize), '\0');
    putText(rec, 0, 16, dt.timeZone);
    putU8(rec, 16, dt.ntp ? 1 : 0);
    putU8(rec, 17, dt.daylightSavings ? 1 : 0);
    putU32(rec, 20, uint32_t(dt.utc.date().year()));
    putU8(rec, 24, uint8_t(dt.utc.date().month()));
    putU8(rec, 25, uint8_t(dt.utc.date().day()));
    putU8(rec, 26, uint8_t(dt.utc.time().hour()));
    putU8(rec, 27, uint8_t(dt.utc.time().second()));
    putU8(rec, 28, uint8_t(dt.utc.time().minute()));
    putText(rec, 32, 64, dt.ntpServer);
    return rec;
}

namespace {

// The picture values in the order of the record's bytes (8..11) and bits.
struct ImageField {
    uint8_t bit;
    kxsoap::ImagingValue kxsoap::ImagingValues::*value;
};
const ImageField kImageFields[] = {{KXONVIF_IMAGE_BRIGHTNESS, &kxsoap::ImagingValues::brightness},
                                   {KXONVIF_IMAGE_CONTRAST, &kxsoap::ImagingValues::contrast},
                                   {KXONVIF_IMAGE_SATURATION, &kxsoap::ImagingValues::saturation},
                                   {KXONVIF_IMAGE_SHARPNESS, &kxsoap::ImagingValues::sharpness}};

}  // namespace

QByteArray imageRecord(int channel, const kxsoap::ImagingValues &values)
{
    QByteArray rec(int(kKXOnvifImageSize), '\0');
    putU32(rec, 0, uint32_t(channel));
    uint8_t present = 0;
    for (size_t i = 0; i < sizeof kImageFields / sizeof kImageFields[0]; ++i) {
        const kxsoap::ImagingValue &v = values.*kImageFields[i].value;
        if (!v.present || !(v.max > v.min))
            continue;
        present |= kImageFields[i].bit;
        const double share = qBound(0.0, (v.value - v.min) / (v.max - v.min), 1.0);
        putU8(rec, 8 + int(i), uint8_t(qRound(share * 255)));
    }
    putU8(rec, 4, present);
    return rec;
}

kxsoap::ImagingValues imagingFromRecord(const uint8_t *record, const kxsoap::ImagingValues &now)
{
    kxsoap::ImagingValues want;
    for (size_t i = 0; i < sizeof kImageFields / sizeof kImageFields[0]; ++i) {
        const kxsoap::ImagingValue &had = now.*kImageFields[i].value;
        kxsoap::ImagingValue &v = want.*kImageFields[i].value;
        v = had;
        // Only what the record names, and the camera offers.
        v.present = (record[4] & kImageFields[i].bit) && had.present && had.max > had.min;
        if (v.present)
            v.value = had.min + (had.max - had.min) * record[8 + i] / 255.0;
    }
    return want;
}

int32_t netGetServices(NetSession &s, uint8_t *caps)
{
    if (!s.loggedIn())
        return 0;
    caps[0] = 0;  // no firmware upgrade through ONVIF
    caps[1] = 0;  // no on-screen display settings
    return 1;
}

namespace {

// One snapshot taken on its own thread: the device's own picture first, a picture from the stream
// when it has none. A child of the session: stopping the session (or the job) cancels every wait
// and returns at once.
class CaptureJob : public kxnetimpl::Object, public std::enable_shared_from_this<CaptureJob> {
public:
    CaptureJob(const OnvifClient &client, const QString &profile, const QString &path)
        : m_client(client), m_profile(profile), m_path(path)
    {
        m_client.setCancel(&m_stopping);
    }
    ~CaptureJob() override { stop(); }
    void start()
    {
        // The thread keeps the job alive until it ends.
        std::shared_ptr<CaptureJob> self = shared_from_this();
        m_thread = std::thread([self] {
            self->m_threadId = std::this_thread::get_id();
            self->run();
        });
    }
    void stop() override
    {
        std::lock_guard<std::mutex> lock(m_stopMutex);
        m_stopping = true;
        if (!m_thread.joinable())
            return;
        if (std::this_thread::get_id() == m_threadId.load())
            m_thread.detach();  // the job's own end
        else
            m_thread.join();
    }
    bool onOwnThread() const override { return std::this_thread::get_id() == m_threadId.load(); }

private:
    void run()
    {
        QString uri;
        QByteArray jpeg, type;
        if (m_client.snapshotUri(m_profile, &uri).ok() && m_client.download(uri, &jpeg, &type).ok() &&
            jpeg.startsWith("\xFF\xD8") && !m_stopping) {
            // Written aside and renamed: a reader never sees half a picture.
            QFile f(m_path + QStringLiteral(".part"));
            if (f.open(QIODevice::WriteOnly) && f.write(jpeg) == jpeg.size() && f.flush()) {
                f.close();
                QFile::remove(m_path);
                f.rename(m_path);
            } else {
                f.remove();
            }
            return;
        }
        if (!m_stopping && m_client.streamUri(m_profile, false, &uri).ok())
            grabSnapshot(sourceFor(m_client, uri), m_path, &m_stopping);
    }

    OnvifClient m_client;
    QString m_profile;
    QString m_path;
    std::atomic<bool> m_stopping{false};
    std::thread m_thread;
    std::atomic<std::thread::id> m_threadId{};
    std::mutex m_stopMutex;
};

}  // namespace

bool netCapture(NetSession &s, const KXOnvifCaptureParam &param)
{
    const QString path =
        QString::fromUtf8(param.fileName, int(strnlen(param.fileName, sizeof param.fileName)));
    const QString profile = s.profileFor(param.channel, 0);
    if (!s.loggedIn() || path.isEmpty() || profile.isEmpty())
        return false;
    auto job = std::make_shared<CaptureJob>(s.client(), profile, path);
    s.addChild(job);
    job->start();
    return true;
}

int32_t netQueryParam(NetSession &s, const KXOnvifQueryRequest &request)
{
    if (!s.loggedIn())
        return 0;
    const OnvifClient c = s.client();
    QByteArray rec;
    KXOnvifResultCallback cb = nullptr;
    if (request.pageCode == KXONVIF_PAGE_BASE) {
        kxsoap::NetworkSettings net;
        c.network(&net);  // the MAC address only; the page stands without it
        rec = deviceInfoRecord(s.deviceInformation(), net, c.host(), c.port());
        cb = request.deviceInfoCallback;
    } else if (request.pageCode == KXONVIF_PAGE_LIVE) {
        const QVector<kxsoap::MediaProfile> profiles = s.profiles();
        rec = QByteArray(int(kKXOnvifOsdSize), '\0');
        putU32(rec, 0, kKXOnvifOsdSize);
        putText(rec, 16, 32, profiles.isEmpty() ? QString() : profiles[0].name);
        cb = request.paramCallback;
    } else {
        return 0;  // no upgrade information through ONVIF
    }
    if (cb)
        cb(rec.constData(), request.userPointer);
    return 1;
}

int32_t netQueryParamEx(NetSession &s, const KXOnvifQueryExRequest &request)
{
    if (!s.loggedIn())
        return 0;
    const OnvifClient c = s.client();
    QByteArray rec;
    if (request.pageCode == KXONVIF_PAGE_NETWORK) {
        kxsoap::NetworkSettings net;
        if (!c.network(&net).ok())
            return 0;
        rec = networkRecord(net);
    } else if (request.pageCode == KXONVIF_PAGE_GENERAL) {
        kxsoap::DateTimeSettings dt;
        OnvifClient clock = c;
        if (!clock.readClock(&dt).ok())
            return 0;
        c.ntp(&dt);  // devices without NTP settings leave the server empty
        rec = generalRecord(dt);
    } else if (request.pageCode == KXONVIF_PAGE_IMAGE) {
        // The caller names the channel in the record it hands over.
        if (size_t(request.answerSize) < kKXOnvifImageSize)
            return 0;
        const int channel = int(u32At(static_cast<const uint8_t *>(request.answer)));
        const QString source = s.videoSourceFor(channel);
        kxsoap::ImagingValues values;
        if (source.isEmpty() || !c.imaging(source, &values).ok())
            return 0;  // no such channel, or no imaging service
        rec = imageRecord(channel, values);
    } else {
        return 0;
    }
    std::memcpy(request.answer, rec.constData(),
                std::min<size_t>(size_t(request.answerSize), size_t(rec.size())));
    return 1;
}

int32_t netSetParam(NetSession &s, const KXOnvifSetRequest &request)
{
    if (!s.loggedIn())
        return 0;
    const OnvifClient c = s.client();
    switch (request.pageCode) {
        case KXONVIF_PAGE_NETWORK: {
            kxsoap::NetworkSettings now, want;
            if (!request.networkRecord || !c.network(&now).ok() ||
                !networkFromRecord(static_cast<const uint8_t *>(request.networkRecord), now, &want))
                return 0;
            return c.setNetwork(want, now).ok() ? 1 : 0;
        }
        case KXONVIF_PAGE_GENERAL: {
            if (!request.networkRecord)
                return 0;
            const QByteArray rec(static_cast<const char *>(request.networkRecord), int(kKXOnvifGeneralSize));
            kxsoap::DateTimeSettings want;
            want.timeZone = QString::fromUtf8(rec.constData(), int(qstrnlen(rec.constData(), 16)));
            want.ntp = rec[16] != 0;
            want.daylightSavings = rec[17] != 0;
            const auto *p = reinterpret_cast<const uint8_t *>(rec.constData());
            const int year = int(p[20] | p[21] << 8 | p[22] << 16 | uint32_t(p[23]) << 24);
            want.utc = QDateTime(QDate(year, p[24], p[25]), QTime(p[26], p[28], p[27]), Qt::UTC);
            return c.setClock(want).ok() ? 1 : 0;
        }
        case KXONVIF_PAGE_IMAGE: {
            if (!request.networkRecord)
                return 0;
            const auto *p = static_cast<const uint8_t *>(request.networkRecord);
            const QString source = s.videoSourceFor(int(u32At(p)));
            kxsoap::ImagingValues now;
            if (source.isEmpty() || !c.imaging(source, &now).ok())
                return 0;
            const kxsoap::ImagingValues want = imagingFromRecord(p, now);
            if (!want.brightness.present && !want.contrast.present && !want.saturation.present &&
                !want.sharpness.present)
                return 0;  // nothing the camera offers was asked for
            return c.setImaging(source, want).ok() ? 1 : 0;
        }
        case KXONVIF_PAGE_RESTORE:
            return c.factoryDefault().ok() ? 1 : 0;
        case KXONVIF_PAGE_REBOOT:
            return c.reboot().ok() ? 1 : 0;
        default:
            return 0;  // the on-screen display is not set through ONVIF
    }
}

std::shared_ptr<kxnetimpl::Object> netStartPreview(NetSession &s, const KXOnvifPreviewParam &param)
{
    const QString profile = s.profileFor(param.channel, param.streamType);
    if (!s.loggedIn() || profile.isEmpty())
        return nullptr;
    const OnvifClient c = s.client();
    QString uri;
    if (!c.streamUri(profile, rtspTransport() == RtspTransport::Udp, &uri).ok())
        return nullptr;
    auto stream = std::make_shared<RtspStream>(sourceFor(c, uri), param);
    s.addChild(stream);
    stream->start();
    return stream;
}

int32_t netPtzControl(NetSession &s, int32_t command, const KXOnvifPtzParam &param)
{
    const QString profile = s.ptzProfileFor(param.value0);
    if (!s.loggedIn() || profile.isEmpty())
        return 0;
    const OnvifClient c = s.client();
    const double v = velocityOf(param.value2);
    // Pan and tilt of the eight directions (up, down, left, right, then the diagonals).
    static const int kDirections[8][2] = {{0, 1},  {0, -1}, {-1, 0},  {1, 0},
                                          {-1, 1}, {1, 1},  {-1, -1}, {1, -1}};
    if (command >= KXONVIF_PTZ_UP && command <= 8) {
        if (param.value1 == 1)
            return c.stop(profile).ok() ? 1 : 0;
        const int *d = kDirections[command - KXONVIF_PTZ_UP];
        return c.continuousMove(profile, d[0] * v, d[1] * v, 0).ok() ? 1 : 0;
    }
    if (command == KXONVIF_PTZ_ZOOM_IN || command == KXONVIF_PTZ_ZOOM_OUT) {
        if (param.value1 == 1)
            return c.stop(profile).ok() ? 1 : 0;
        return c.continuousMove(profile, 0, 0, command == KXONVIF_PTZ_ZOOM_IN ? v : -v).ok() ? 1 : 0;
    }
    const int index = param.value1;  // preset number + 1 in the record; the client shows 1-based numbers
    if (index < 1 || index > 255)
        return 0;
    bool found = false;
    const QString token = presetToken(c, profile, index, &found);
    QString newToken;
    switch (command) {
        case KXONVIF_PTZ_PRESET_SET:
            return c.setPreset(profile, QStringLiteral("Preset %1").arg(index), token, &newToken).ok() ? 1
                                                                                                       : 0;
        case KXONVIF_PTZ_PRESET_CALL:
            return found && c.gotoPreset(profile, token).ok() ? 1 : 0;
        case KXONVIF_PTZ_PRESET_CLEAR:
            return found && c.removePreset(profile, token).ok() ? 1 : 0;
        default:
            return 0;  // focus, iris, scans and cruises have no standard ONVIF command here
    }
}

}  // namespace kxonvif
