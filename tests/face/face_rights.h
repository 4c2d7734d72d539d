// The users of the face tests: every device account grants everything, so the logged-in user's kind
// and rights rows decide what plays.
#pragma once

#include "rights_source_fixture.h"

namespace facetest {

// Makes a user the logged-in one: the administrator (type 0), or an operator (type 1) without a
// rights row on any channel.
inline void logInAs(int type)
{
    static kxtest::DeviceGrantsAll source;
    kxtest::logInAs(&source, type, type == 0 ? QStringLiteral("admin") : QStringLiteral("operator"));
}

}  // namespace facetest
