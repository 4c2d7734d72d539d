// The job bases of the three adapters. A job (preview, remote playback, record search, download,
// local-file playback) derives from its vendor's base and overrides the operations it offers; every
// other operation answers with the base body (-1, 0 or false). The virtual operations keep one
// fixed order per base, which the flat instance functions of each adapter follow.
#pragma once

#include "vendors/vendor_api.h"
#include "vendors/vendor_job_serial.h"

#include <cstdint>

class hik_connection;
class dh_connection;
class onvif_connection;
struct HikFoundRecord;
struct DhFoundRecord;

// What every adapter's jobs share. connection() is null for a local-file playback; the serial
// (vendors::JobSerial) tells a live job from a new one at the same address.
template <class Connection>
class vendor_base_instance : public vendors::JobSerial {
public:
    explicit vendor_base_instance(Connection *connection = nullptr) : m_connection(connection) {}
    virtual ~vendor_base_instance() = default;
    vendor_base_instance(const vendor_base_instance &) = delete;
    vendor_base_instance &operator=(const vendor_base_instance &) = delete;

    virtual int stop() = 0;
    virtual int seekToTime(const char *) { return kVendorFail; }
    virtual int playControl(const char *) { return kVendorFail; }
    virtual int openSound() { return kVendorFail; }
    virtual int closeSound() { return kVendorFail; }
    virtual int setVolume(int) { return kVendorFail; }
    virtual int switchStream(const char *) { return kVendorFail; }
    virtual int startLocalRecord(const char *) { return kVendorFail; }
    virtual int capturePicture(const char *) { return kVendorFail; }

    Connection *connection() const { return m_connection; }

private:
    Connection *m_connection;
};

// Jobs of the Hikvision adapter.
class hik_base_instance : public vendor_base_instance<hik_connection> {
public:
    using vendor_base_instance::vendor_base_instance;

    virtual int stopLocalRecord() { return kVendorFail; }
    virtual int currentPlayTimeText(char *, int) { return kVendorFail; }
    virtual bool copyFoundRecord(int32_t, HikFoundRecord *) { return false; }
    virtual bool reopenLocalFile() { return false; }
};

// Jobs of the Dahua adapter.
class dh_base_instance : public vendor_base_instance<dh_connection> {
public:
    using vendor_base_instance::vendor_base_instance;

    virtual int stopLocalRecord() { return kVendorFail; }
    virtual int currentPlayTimeText(char *, int) { return kVendorFail; }
    virtual int currentPlayTimeSeconds() { return 0; }
    virtual bool copyFoundRecord(int32_t, DhFoundRecord *) { return false; }
    virtual bool reopenLocalFile() { return false; }
};

// Jobs of the ONVIF adapter (live preview only). stopLocalRecord optionally receives the two
// values the player reports for the finished file.
class onvif_base_instance : public vendor_base_instance<onvif_connection> {
public:
    using vendor_base_instance::vendor_base_instance;

    virtual int stopLocalRecord(VendorRecordInfo * = nullptr) { return kVendorFail; }
    virtual int digitalZoom(const DevShape &) { return kVendorFail; }
    virtual int setColor(const DevColor &) { return kVendorFail; }
    virtual int drawRect(const DevShape &, int) { return kVendorFail; }
};
