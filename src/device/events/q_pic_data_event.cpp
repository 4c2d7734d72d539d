#include "device/events/q_pic_data_event.h"

#include <cstring>

QPicDataEvent::QPicDataEvent(int type, const char *bytes, int count, void *context, void *object)
    : QEvent(QEvent::Type(type)), object(object), context(context)
{
    if (bytes && count > 0) {
        data = new char[size_t(count)];
        std::memcpy(data, bytes, size_t(count));
        length = count;
    }
}

QPicDataEvent::~QPicDataEvent()
{
    delete[] data;
}
