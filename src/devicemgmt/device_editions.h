// What the customer editions change on the device-management pages.
#pragma once

class Model_AppConfig;

// Whether the add and modify dialog offers the Hikvision and Dahua protocols.
bool editionOffersVendorProtocols(const Model_AppConfig &config);
// Whether the added-device rows carry the modify button.
bool editionAllowsDeviceModify(const Model_AppConfig &config);
// The P2P type an identifier without a known prefix logs in with: 8 or 4 in the editions with their
// own P2P service, else 2.
int editionP2pFallbackType(const Model_AppConfig &config);
// Whether a device list import also reads the alternative layout ("Group" elements of "NO" entries).
bool editionAcceptsAlternativeDeviceList(const Model_AppConfig &config);
