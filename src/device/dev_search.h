// LAN search objects: one per running search, created and destroyed by createDeviceSearch and
// destroyDeviceSearch and kept in the search registry, so that results reach only live objects.
// Each result is posted to the object's receiver as event 1001.
#pragma once

#include "base/device_kind.h"
#include "device/events/kx_receivers.h"

#include <QByteArray>
#include <QObject>

struct SearchRequest {
    DeviceKind kind = DeviceKind::Own;
    QObject *receiver = nullptr;
    void *context = nullptr;
    const char *json = nullptr;
};

class searchBase : public QObject {
    Q_OBJECT
public:
    searchBase(const SearchRequest &request, QObject *parent = nullptr);

    virtual int start(const char *json) = 0;
    virtual int stop() = 0;
    // Posts the result to the receiver (nothing when there is none), carrying searchId() as the
    // event's request.
    virtual void onResult(const char *text);

    int kind() const { return m_kind; }
    // The start parameters, copied at creation.
    const QByteArray &startJson() const { return m_startJson; }
    // The identifier the SDK hands back with every result.
    quint64 searchId() const { return m_searchId; }

protected:
    const int m_kind;
    const ReceiverId m_receiver;
    void *const m_context;
    const QByteArray m_startJson;
    const quint64 m_searchId;
};

class kxDevSearch : public searchBase {
    Q_OBJECT
public:
    using searchBase::searchBase;
    int start(const char *json) override;
    int stop() override;
};

kxDevSearch *createDeviceSearch(const SearchRequest &request);
// Stops and deletes the search and sets *search to null; null and *null do nothing.
void destroyDeviceSearch(kxDevSearch **search);
// Sends new network settings to a device found by a search of that kind. The change goes to the
// device's address and needs no search running: the list outlives the search that filled it.
// -1 where the kind has no such change.
int modifyDeviceNetwork(DeviceKind kind, const char *json);
