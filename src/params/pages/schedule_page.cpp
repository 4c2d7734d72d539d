#include "params/pages/schedule_page.h"

#include <string>

namespace kxpages {

std::vector<ScheduleKind> numberedKinds(const char *key, int first, int count, const char *lo, const char *hi)
{
    std::vector<ScheduleKind> kinds;
    for (int k = 0; k < count; ++k)
        kinds.push_back({std::string(key) + std::to_string(first + k), lo, hi, unsigned(k)});
    return kinds;
}

SchedulePage::SchedulePage(const Layout &layout, kxparam::ScheduleField field,
                           std::vector<ScheduleKind> kinds)
    : CParamListPage(layout), m_field(field), m_kinds(std::move(kinds))
{
}

void SchedulePage::recordToJson(const SessionRecords &r, size_t i)
{
    CParamListPage::recordToJson(r, i);
    for (const ScheduleKind &k : m_kinds)
        work[k.key] =
            kxparam::scheduleToJson(r.at(i), r.listSize, m_field, k.bit, k.lo.c_str(), k.hi.c_str());
}

void SchedulePage::jsonToRecord(SessionRecords &r, size_t i, const Json::Value &object)
{
    CParamListPage::jsonToRecord(r, i, object);
    for (const ScheduleKind &k : m_kinds)
        kxparam::jsonToSchedule(kxparam::member(object, k.key.c_str()), r.at(i), r.listSize, m_field, k.bit,
                                k.lo.c_str(), k.hi.c_str());
}

}  // namespace kxpages
