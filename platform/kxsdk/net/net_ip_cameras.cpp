/*
 * Gathers the cameras a recorder can see and converts them to and from fixed-layout binary
 * records. lanCameras first takes the cameras named in the recorder's own channel page, then adds
 * matching devices of the world, and last replays the stored network changes over the result. An
 * empty worldId marks the first group, and the replay depends on that mark. The same record reader
 * serves the replay and callers that receive a new change.
 */
#include "net_ip_cameras.h"

#include "net_records.h"
#include "net_setting_pages.h"

#include <QHostAddress>

namespace kxnetimpl {

// Its own namespace: the files of this library are compiled together.
namespace ipcameras {
namespace {

constexpr int32_t kIpChannelCode = 530;

// Reads four bytes in network order as dotted text: C0 A8 01 14 gives 192.168.1.20. A record too
// short for them gives an empty string instead of a read past its end.
QString addressAt(const QByteArray &r, int offset)
{
    if (r.size() < offset + 4)
        return QString();
    const auto *b = reinterpret_cast<const uint8_t *>(r.constData() + offset);
    return QStringLiteral("%1.%2.%3.%4").arg(b[0]).arg(b[1]).arg(b[2]).arg(b[3]);
}

// The text ends at the first zero byte, or fills the whole width when there is none. mid()
// shortens the field if the record ends early.
QString textAt(const QByteArray &r, int offset, int width)
{
    const QByteArray field = r.mid(offset, width);
    const int end = field.indexOf('\0');
    return QString::fromUtf8(end >= 0 ? field.left(end) : field);
}

bool sameSubnet(const QString &a, const QString &b, const QString &mask)
{
    bool okA = false, okB = false, okM = false;
    const quint32 x = QHostAddress(a).toIPv4Address(&okA);
    const quint32 y = QHostAddress(b).toIPv4Address(&okB);
    const quint32 m = QHostAddress(mask).toIPv4Address(&okM);
    return okA && okB && okM && (x & m) == (y & m);
}

}  // namespace
}  // namespace ipcameras

QVector<LanCamera> lanCameras(const kxsim::Device &recorder, const QVector<kxsim::Device> &world)
{
    using namespace ipcameras;
    QVector<LanCamera> cameras;
    // The cameras the recorder's channels were built with, whatever the channels hold now.
    kxsim::ParamPage own;
    if (recorder.kind != kxsim::DeviceKind::Ipc && settingPageOf(recorder, kIpChannelCode, &own)) {
        for (const QByteArray &r : own.list) {
            LanCamera c;
            c.address = addressAt(r, 8);
            c.port = int(getU32(r, 12));
            c.user = textAt(r, 16, 36);
            c.mac = textAt(r, 104, 36);
            c.model = textAt(r, 176, 36);
            c.netmask = addressAt(r, 284);
            c.gateway = addressAt(r, 392);
            c.webPort = int(getU32(r, 404));
            cameras << c;
        }
    }
    for (const kxsim::Device &d : world) {
        // A camera must be online, on the LAN, of one of the two protocols and in the recorder's
        // subnet. The id test keeps the recorder from listing itself.
        if (d.id == recorder.id || d.kind != kxsim::DeviceKind::Ipc || !d.online || !d.lan ||
            (d.protocol != kxsim::Protocol::Kx && d.protocol != kxsim::Protocol::Onvif) ||
            !sameSubnet(d.address, recorder.address, recorder.netmask))
            continue;
        LanCamera c;
        c.worldId = d.id;
        c.address = d.address;
        c.netmask = d.netmask;
        c.gateway = d.gateway;
        c.mac = d.mac;
        c.model = d.model;
        // An ONVIF camera is listed with its web port as its connection port.
        c.port = d.protocol == kxsim::Protocol::Onvif ? d.webPort : d.port;
        c.webPort = d.webPort;
        c.protocol = d.protocol == kxsim::Protocol::Onvif ? 1 : 0;
        if (!d.accounts.isEmpty()) {
            c.user = d.accounts.first().user;
            c.password = d.accounts.first().password;
        }
        cameras << c;
    }
    // The network changes the recorder made of its own cameras, in the order it made them.
    for (const QByteArray &r : recorder.params.value(kCameraNetworkCode).list) {
        CameraNetworkChange change;
        if (!readCameraNetworkChange(r, &change))
            continue;
        // Order matters here: after changes A to B and B to C, a camera ends at C. Replayed the
        // other way round, the B to C change would find no camera. World devices are skipped by
        // their non-empty worldId.
        for (LanCamera &c : cameras) {
            if (c.worldId.isEmpty() && c.address == change.oldAddress) {
                c.address = change.address;
                c.netmask = change.netmask;
                c.gateway = change.gateway;
            }
        }
    }
    return cameras;
}

// The three addresses are binary here, while the MAC and model are text. The camera's password is
// not put into the record.
QByteArray cameraSearchRecord(const LanCamera &camera)
{
    QByteArray r(kCameraSearchSize, '\0');
    putU32(r, 0, uint32_t(kCameraSearchSize));
    putIpv4(r, 4, camera.address);
    putIpv4(r, 8, camera.netmask);
    putIpv4(r, 12, camera.gateway);
    putU32(r, 24, uint32_t(camera.port));
    putU32(r, 28, uint32_t(camera.webPort));
    putText(r, 32, 8, QStringLiteral("IPC"));
    putText(r, 40, 36, camera.user);
    putU8(r, 148, uint8_t(camera.protocol));
    putU8(r, 149, 1);
    putText(r, 152, 36, camera.mac);
    putText(r, 236, 36, QStringLiteral("V3.2.1"));
    putText(r, 272, 24, camera.model);
    return r;
}

bool readCameraNetworkChange(const QByteArray &record, CameraNetworkChange *change)
{
    using namespace ipcameras;
    if (record.size() < kCameraNetworkSize)
        return false;
    change->oldAddress = addressAt(record, 252);
    change->address = addressAt(record, 316);
    change->netmask = addressAt(record, 380);
    change->gateway = addressAt(record, 444);
    change->user = textAt(record, 700, 32);
    change->password = textAt(record, 732, 32);
    bool ok = false;
    QHostAddress(change->address).toIPv4Address(&ok);
    return ok && change->address != QLatin1String("0.0.0.0");
}

}  // namespace kxnetimpl
