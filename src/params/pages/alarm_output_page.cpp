#include "params/pages/alarm_output_page.h"

#include "params/pages/page_support.h"

using namespace kxparam;

namespace kxpages {

AlarmOutputPage::AlarmOutputPage(const Layout &layout, uint32_t offset, uint32_t room)
    : CParamListPage(layout), m_offset(offset), m_room(room)
{
}

uint32_t AlarmOutputPage::outputs() const
{
    return alarmOutputs(ownerFacts().alarmOutNum, m_room);
}

void AlarmOutputPage::recordToJson(const SessionRecords &r, size_t i)
{
    CParamListPage::recordToJson(r, i);
    if (const uint32_t n = outputs())
        work["AlarmOutManager"] = bytesToJson(r.at(i), r.listSize, m_offset, n);
}

void AlarmOutputPage::jsonToRecord(SessionRecords &r, size_t i, const Json::Value &object)
{
    CParamListPage::jsonToRecord(r, i, object);
    jsonToBytes(member(object, "AlarmOutManager"), r.at(i), r.listSize, m_offset, outputs());
}

bool AlarmOutputPage::acceptElement(const Json::Value &object)
{
    return arrayWithin(object, "AlarmOutManager", m_room) && CParamListPage::acceptElement(object);
}

}  // namespace kxpages
