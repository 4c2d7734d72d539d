#include "device/dev_search.h"

#include "device/dev_registry.h"
#include "device/events/kx_result_event.h"
#include "device/events/q_dev_data_event.h"
#include "device/vendor_switch.h"

#include <map>
#include <mutex>

namespace {

// The search registry and its mutex, the one lock of the device layer held across SDK calls
// (start and stop), so a result never meets a search that is starting, stopping or being deleted.
// Results arrive on SDK threads only, never from inside the start or stop call itself.
std::mutex &searchMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::map<quint64, searchBase *> &searches()
{
    static std::map<quint64, searchBase *> map;
    return map;
}

searchBase *registeredSearch(quint64 id)
{
    auto it = searches().find(id);
    return it == searches().end() ? nullptr : it->second;
}

// The user pointer is the search's identifier: a result of an old search never reaches a new
// object that happens to live at the old one's address.
void onSearchResult(const char *text, void *user, int, int)
{
    if (!user)
        return;
    std::lock_guard<std::mutex> lock(searchMutex());
    if (searchBase *search = registeredSearch(devreg::userToId(user)))
        search->onResult(text);
}

}  // namespace

searchBase::searchBase(const SearchRequest &request, QObject *parent)
    : QObject(parent),
      m_kind(int(request.kind)),
      m_receiver(KxReceivers::idOf(request.receiver)),
      m_context(request.context),
      m_startJson(request.json),
      m_searchId(devreg::newId())
{
}

void searchBase::onResult(const char *text)
{
    // The result names its search: one still queued when its search ended is dropped by the receiver.
    auto *event = new QDevDataEvent(KxEventType::LanSearch, text, m_context);
    event->request = m_searchId;
    KxReceivers::post(m_receiver, event);
}

int kxDevSearch::start(const char *json)
{
    return vendorSearchDevStart(m_kind, json, &onSearchResult, devreg::idToUser(m_searchId));
}

int kxDevSearch::stop()
{
    return vendorSearchDevStop(m_kind);
}

kxDevSearch *createDeviceSearch(const SearchRequest &request)
{
    auto *search = new kxDevSearch(request);
    std::lock_guard<std::mutex> lock(searchMutex());
    searches()[search->searchId()] = search;
    search->start(search->startJson().constData());
    return search;
}

void destroyDeviceSearch(kxDevSearch **search)
{
    if (!search || !*search)
        return;
    std::lock_guard<std::mutex> lock(searchMutex());
    searches().erase((*search)->searchId());
    (*search)->stop();
    delete *search;
    *search = nullptr;
}

int modifyDeviceNetwork(DeviceKind kind, const char *json)
{
    return kind == DeviceKind::Own ? vendorModifyDevice(int(kind), json) : kDevFail;
}
