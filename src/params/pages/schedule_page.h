// A per-channel parameter page whose records carry a weekly half-hour schedule of several kinds
// beside an ordinary field table.
#pragma once

#include "params/c_param_base.h"
#include "params/pages/page_support.h"

#include <string>
#include <vector>

namespace kxpages {

// One schedule key: its JSON key, the names of its two day halves and its bit in a slot.
struct ScheduleKind {
    std::string key;
    std::string lo;
    std::string hi;
    unsigned bit;
};

// Kinds named key + 1..count ("Alarm1" ...) sharing the same day halves, bits 0..count-1.
std::vector<ScheduleKind> numberedKinds(const char *key, int first, int count, const char *lo,
                                        const char *hi);

class SchedulePage : public CParamListPage {
public:
    SchedulePage(const Layout &layout, kxparam::ScheduleField field, std::vector<ScheduleKind> kinds);

protected:
    void recordToJson(const SessionRecords &r, size_t i) override;
    // A kind the entry leaves out (or gives as anything but 7 day objects) keeps its slots, so an
    // empty or cut schedule never wipes what the device holds.
    void jsonToRecord(SessionRecords &r, size_t i, const Json::Value &object) override;

private:
    kxparam::ScheduleField m_field;
    std::vector<ScheduleKind> m_kinds;
};

}  // namespace kxpages
