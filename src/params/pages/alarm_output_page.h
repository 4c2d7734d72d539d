// A per-channel parameter page whose records carry one byte per alarm output of the device.
#pragma once

#include "params/c_param_base.h"

namespace kxpages {

// The alarm output bytes are as many as the device has (the key is left out for a device without
// outputs), at most as many as the record holds; a set with more elements than the record holds is
// refused.
class AlarmOutputPage : public CParamListPage {
public:
    AlarmOutputPage(const Layout &layout, uint32_t offset, uint32_t room);

protected:
    uint32_t outputs() const;
    void recordToJson(const SessionRecords &r, size_t i) override;
    void jsonToRecord(SessionRecords &r, size_t i, const Json::Value &object) override;
    bool acceptElement(const Json::Value &object) override;

private:
    uint32_t m_offset;
    uint32_t m_room;
};

}  // namespace kxpages
