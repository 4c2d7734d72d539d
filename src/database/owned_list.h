#pragma once

#include <QList>

#include <memory>

// A list of records that the SQL thread fills for a receiver of a later event. The receiver takes the
// records out; those still in it when the last holder (the receiver, or a load still running) lets go
// are deleted with it.
template <typename T>
std::shared_ptr<QList<T *>> makeOwnedList()
{
    return std::shared_ptr<QList<T *>>(new QList<T *>, [](QList<T *> *list) {
        qDeleteAll(*list);
        delete list;
    });
}
