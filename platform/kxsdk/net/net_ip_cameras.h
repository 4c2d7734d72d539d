#pragma once

// The cameras a recorder finds on its network (the camera search, code 310) and the change of one
// camera's network settings through the recorder (code 848). A recorder's network holds the cameras
// its channels were built with and the world's cameras in its subnet; a network change of one of the
// recorder's own cameras is kept in the recorder as the page it wrote, one record per change.

#include "sim_world.h"

#include <QByteArray>
#include <QString>
#include <QVector>

namespace kxnetimpl {

constexpr int32_t kCameraSearchCode = 310;
constexpr int32_t kCameraNetworkCode = 848;
constexpr int kCameraSearchSize = 408;
constexpr int kCameraNetworkSize = 832;

// One camera on a recorder's network.
struct LanCamera {
    QString worldId;  // the world's device; empty for a camera behind one of the recorder's channels
    QString address;
    QString netmask;
    QString gateway;
    QString mac;
    QString model;
    QString user;  // the account a network change must name
    QString password;
    int port = 9000;
    int webPort = 80;
    int protocol = 0;  // 0 the maker's own, 1 ONVIF
};

// The cameras on the recorder's network, at the addresses their network changes gave them; world
// holds every device of the world (the recorder among them).
QVector<LanCamera> lanCameras(const kxsim::Device &recorder, const QVector<kxsim::Device> &world);

// The search record of one camera (408 bytes).
QByteArray cameraSearchRecord(const LanCamera &camera);

// A network change record (832 bytes) read: the camera's old address and the settings it asks for.
struct CameraNetworkChange {
    QString oldAddress;
    QString address;
    QString netmask;
    QString gateway;
    QString user;
    QString password;
};
bool readCameraNetworkChange(const QByteArray &record, CameraNetworkChange *change);

}  // namespace kxnetimpl
