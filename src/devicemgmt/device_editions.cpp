/*
 * Answers questions about the customer edition by testing flags of the configuration, with no
 * state kept here.
 */
#include "devicemgmt/device_editions.h"

#include "app/model_app_config.h"

bool editionOffersVendorProtocols(const Model_AppConfig &config)
{
    // Either flag alone is enough to withdraw the protocols.
    return !config.editionFlag(EditionFlag::NoVendorProtocolsA) &&
           !config.editionFlag(EditionFlag::NoVendorProtocolsB);
}

bool editionAllowsDeviceModify(const Model_AppConfig &config)
{
    return !config.editionFlag(EditionFlag::NoDeviceModify);
}

int editionP2pFallbackType(const Model_AppConfig &config)
{
    // The order decides when both flags are set: 8 wins over 4.
    if (config.editionFlag(EditionFlag::P2pFallback8))
        return 8;
    if (config.editionFlag(EditionFlag::P2pFallback4))
        return 4;
    return 2;
}

bool editionAcceptsAlternativeDeviceList(const Model_AppConfig &config)
{
    // The edition with the lens-control rows.
    return config.editionFlag(EditionFlag::LensModes);
}
