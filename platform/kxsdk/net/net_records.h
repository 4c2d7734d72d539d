#pragma once

// Wire records of the network library, built from the simulated world's devices: the device
// information, channel status and device status records, alarm messages, found-device records,
// recordings of a search, device log answers and the JSON texts of a remote login.

#include "kxnet.h"
#include "sim_world.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVector>

#include <cstdint>
#include <functional>

namespace kxnetimpl {

// Little-endian writers that never write past the buffer.
void putU8(QByteArray &b, int offset, uint8_t v);
void putU16(QByteArray &b, int offset, uint16_t v);
void putU32(QByteArray &b, int offset, uint32_t v);
void putU64(QByteArray &b, int offset, uint64_t v);
void putText(QByteArray &b, int offset, int width, const QString &text);  // cut, zero-terminated when shorter
// An IPv4 address ("192.0.2.7") as its four bytes in network order; any other text leaves the field as it is.
void putIpv4(QByteArray &b, int offset, const QString &text);
uint32_t getU32(const QByteArray &b, int offset);

KXNetDateTime toNetTime(int64_t msUtc);
int64_t fromNetTime(const KXNetDateTime &t, bool *ok = nullptr);
void putNetTime(QByteArray &b, int offset, int64_t msUtc);

QByteArray deviceInfoRecord(const kxsim::Device &device, const kxsim::Account *account);
QByteArray channelStatusRecords(const kxsim::Device &device);
using AlarmQuery = std::function<bool(int channel, kxsim::AlarmKind kind)>;
QByteArray deviceStatusRecord(const kxsim::Device &device, const AlarmQuery &active);
// Message 615: the running and the newest firmware (8 bytes each), the model (16) and a note (512).
QByteArray upgradeInfoRecord(const kxsim::Device &device);

// The message type and payload a device sends for an alarm change; type 0 when the device kind
// sends none for that alarm.
struct DeviceMessage {
    int32_t type = 0;
    QByteArray payload;
};
DeviceMessage alarmMessage(const kxsim::Device &device, int channel, kxsim::AlarmKind kind, bool on);

KXNetFoundDevice foundDeviceRecord(const kxsim::Device &device);

uint32_t recordTypeBit(const kxsim::Device &device, const QString &type);

struct FoundRecording {
    int64_t beginMs = 0;
    int64_t endMs = 0;
    uint32_t type = 0;
    uint32_t size = 0;
};
// Recordings of one channel between two times whose type matches the mask (0 or all bits: any).
// With a smart region (18 row masks of the 22 x 15 grid), only motion spans whose area meets a
// marked cell are found.
QVector<FoundRecording> findRecordings(const kxsim::Device &device, int channel, int64_t fromMs, int64_t toMs,
                                       uint32_t typeMask, int streamKind,
                                       const uint32_t *smartRegion = nullptr);
// Whether a span's cell area (null: the whole picture) meets a cell marked in the 18 row masks.
bool areaMeetsRegion(const QRect &area, const uint32_t *region);

QByteArray deviceLogAnswer(const kxsim::Device &device, const QByteArray &request24);
// A "LOG_getlogInfo" request of the JSON channel: the entries between its start and end times of its
// main type (255: all), newest last, in replies of at most pageSize entries; the last reply has
// "SendOver" 1 (a search without entries answers one such reply).
QList<QByteArray> deviceLogJsonAnswers(const kxsim::Device &device, const QJsonObject &request, int pageSize);

QString remoteDeviceJson(const kxsim::Device &device);
QString remoteChannelJson(const kxsim::Device &device);

// The parameter block of a camera channel as the device keeps it (see "getIpcParam").
QByteArray ipcParamBlock(const QJsonObject &pages, int channel);
// The device's answer to a JSON request of its JSON channel; `store` receives a set to keep.
QByteArray jsonChannelAnswer(const QJsonObject &pages, const QByteArray &request, QJsonObject *changedPages,
                             bool *isSet);

}  // namespace kxnetimpl
