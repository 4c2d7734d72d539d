/*
 * Builds the device-information page by writing the device's values at fixed byte offsets into one
 * zero-filled record. Bytes that no call writes stay zero, so the gaps between fields go out as
 * zeros.
 */
#include "net_info_page.h"

#include "net_records.h"

namespace kxnetimpl {

namespace {

// This size is both the buffer length and the length word at offset 0, so the two agree.
constexpr int kInfoRecordSize = 700;
constexpr int kInfoName = 4;
constexpr int kModel = 45;
constexpr int kMac = 81;
constexpr int kSoftware = 117;
constexpr int kAddress = 225;
constexpr int kPort = 248;
constexpr int kWebPort = 252;
constexpr int kP2pUid = 340;
constexpr int kSerial = 433;
// The mask is a 16-byte text field ending at 601, where the gateway starts; the gateway goes in
// through putIpv4 instead.
constexpr int kNetmask = 585;
constexpr int kGateway = 601;

}  // namespace

kxsim::ParamPage infoPageOf(const kxsim::Device &device)
{
    QByteArray r(kInfoRecordSize, '\0');
    putU32(r, 0, kInfoRecordSize);
    putText(r, kInfoName, 36, device.name);
    putText(r, kModel, 36, device.model);
    putText(r, kMac, 36, device.mac);
    putText(r, kSoftware, 36, device.firmware);
    putText(r, kAddress, 19, device.address);
    putU32(r, kPort, uint32_t(device.port));
    putU32(r, kWebPort, uint32_t(device.webPort));
    putText(r, kP2pUid, 40, device.p2pId);
    putText(r, kSerial, 17, device.serial);
    putText(r, kNetmask, 16, device.netmask);
    putIpv4(r, kGateway, device.gateway);
    kxsim::ParamPage page;
    page.lead = r;
    // The same record is the page's lead and its single list entry.
    page.list = {r};
    return page;
}

}  // namespace kxnetimpl
