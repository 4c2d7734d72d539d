// The device-management dialogs' and tabs' widgets as a person finds them on the screen: the dialogs
// and the LAN search and groups tabs keep their widgets private, and a test reaches a field, a label
// or a tree by its object name and a button by its accessible name (the buttons share the skin's
// object name "tablebtn").
#pragma once

#include <QObject>
#include <QString>
#include <QWidget>

#include <memory>

namespace devicedialog {

// The child widget of the given type whose object name, or else accessible name, is the name; null
// when there is none.
template <class T = QWidget>
T *find(const QObject *owner, const char *name)
{
    if (!owner)
        return nullptr;
    const QList<T *> candidates = owner->findChildren<T *>();
    for (T *candidate : candidates) {
        if (candidate->objectName() == QLatin1String(name))
            return candidate;
    }
    for (T *candidate : candidates) {
        if (candidate->accessibleName() == QLatin1String(name))
            return candidate;
    }
    return nullptr;
}

// The same in a dialog or page the test holds by its unique_ptr.
template <class T = QWidget, class Owner>
T *find(const std::unique_ptr<Owner> &owner, const char *name)
{
    return find<T>(owner.get(), name);
}

}  // namespace devicedialog
