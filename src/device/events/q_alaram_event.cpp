#include "device/events/q_alaram_event.h"

#include "device/events/kx_result_event.h"

#include <algorithm>
#include <cstring>

QAlaramEvent::QAlaramEvent(int type, int code, const char *bytes, int count, void *context)
    : QEvent(QEvent::Type(type)), code(code), context(context)
{
    const int copied = bytes ? std::clamp(count, 0, kMaxEventPayload) : 0;
    data = new char[size_t(copied) + 2]();
    if (copied > 0)
        std::memcpy(data, bytes, size_t(copied));
    length = copied;
}

QAlaramEvent::~QAlaramEvent()
{
    delete[] data;
}
