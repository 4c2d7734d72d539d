#pragma once

// The KXOnvif* functions for a session with a real device (onvif_session.h): the library's page
// records filled from and written to the device's ONVIF services, previews over RTSP, PTZ and
// snapshots. Each runs on the caller's thread with time-limited calls.

#include "kxonvif.h"
#include "onvif_session.h"

namespace kxonvif {

int32_t netGetServices(NetSession &s, uint8_t *caps);
bool netCapture(NetSession &s, const KXOnvifCaptureParam &param);
int32_t netQueryParam(NetSession &s, const KXOnvifQueryRequest &request);
int32_t netQueryParamEx(NetSession &s, const KXOnvifQueryExRequest &request);
int32_t netSetParam(NetSession &s, const KXOnvifSetRequest &request);
std::shared_ptr<kxnetimpl::Object> netStartPreview(NetSession &s, const KXOnvifPreviewParam &param);
int32_t netPtzControl(NetSession &s, int32_t command, const KXOnvifPtzParam &param);

// Four address bytes in a record and their dotted text.
void putAddress(QByteArray &record, int offset, const QString &text);
QString addressAt(const uint8_t *p);

// Records of the pages, shared with the tests of the conversions.
QByteArray deviceInfoRecord(const kxsoap::DeviceInformation &info, const kxsoap::NetworkSettings &net,
                            const QString &host, int port);
QByteArray networkRecord(const kxsoap::NetworkSettings &net, int port);
// The settings a network record asks for, from the device's current ones; false when unusable.
bool networkFromRecord(const uint8_t *record, const kxsoap::NetworkSettings &now,
                       kxsoap::NetworkSettings *out);
QByteArray generalRecord(const kxsoap::DateTimeSettings &dt);
// The picture record of a channel from the device's imaging values (each scaled from its range to
// 0..255), and the values a record asks for (only those it names, scaled back into their ranges).
QByteArray imageRecord(int channel, const kxsoap::ImagingValues &values);
kxsoap::ImagingValues imagingFromRecord(const uint8_t *record, const kxsoap::ImagingValues &now);

}  // namespace kxonvif
