// A dialog's widget as a person finds it on the screen: by its object name, or by the accessible
// name a screen reader reads (buttons whose object name the style sheet uses for them all).
#pragma once

#include <QLatin1String>
#include <QWidget>

namespace kxtest {

template <class W = QWidget>
W *named(const QObject *parent, const char *name)
{
    for (W *candidate : parent->findChildren<W *>()) {
        if (candidate->objectName() == QLatin1String(name) ||
            candidate->accessibleName() == QLatin1String(name))
            return candidate;
    }
    return nullptr;
}

}  // namespace kxtest
