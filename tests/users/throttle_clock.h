#pragma once

#include "users/login_throttle.h"

namespace userstest {

// The login throttles' time while it lives: it stands still until the test moves it on.
class ThrottleClock {
public:
    ThrottleClock()
    {
        ms() = 1000;
        LoginThrottle::setClock(&now);
    }
    ~ThrottleClock() { LoginThrottle::setClock(nullptr); }
    ThrottleClock(const ThrottleClock &) = delete;
    ThrottleClock &operator=(const ThrottleClock &) = delete;
    void advance(qint64 by) { ms() += by; }

private:
    static qint64 &ms()
    {
        static qint64 value = 1000;
        return value;
    }
    static qint64 now() { return ms(); }
};

}  // namespace userstest
