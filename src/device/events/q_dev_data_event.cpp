#include "device/events/q_dev_data_event.h"

#include "device/events/kx_result_event.h"

#include <cstring>

QDevDataEvent::QDevDataEvent(int type, int value, int result, const char *text, void *context)
    : QEvent(QEvent::Type(type)), context(context), value(value), result(result)
{
    copyText(text);
}

QDevDataEvent::QDevDataEvent(int type, const char *name, const char *text, void *context)
    : QEvent(QEvent::Type(type)), name(QString::fromLatin1(name)), context(context)
{
    copyText(text);
}

QDevDataEvent::QDevDataEvent(int type, const char *bytes, int count, void *context)
    : QEvent(QEvent::Type(type)), context(context)
{
    if (bytes && count > 0) {
        data = new char[size_t(count) + 2];
        std::memcpy(data, bytes, size_t(count));
        data[count] = 0;
        data[count + 1] = 0;
        length = count;
    }
}

QDevDataEvent::QDevDataEvent(int type, const char *text, void *context)
    : QEvent(QEvent::Type(type)), context(context)
{
    copyText(text);
}

QDevDataEvent::~QDevDataEvent()
{
    delete[] data;
}

void QDevDataEvent::copyText(const char *text)
{
    if (!text)
        return;
    // Texts come without a length from SDK buffers; the bound keeps a missing terminator from
    // running far past the sender's buffer.
    const size_t measured = strnlen(text, size_t(kMaxEventPayload));
    data = new char[measured + 2]();
    std::memcpy(data, text, measured);
    length = int(measured);
}

void postRequestEvent(int type, const char *text, ReceiverId receiver, void *context)
{
    if (KxReceivers::isLive(receiver))
        KxReceivers::post(receiver, new QDevDataEvent(type, text, context));
}

void postValueEvent(int type, int value, const char *text, ReceiverId receiver, void *context)
{
    if (KxReceivers::isLive(receiver))
        KxReceivers::post(receiver, new QDevDataEvent(type, value, 0, text, context));
}
