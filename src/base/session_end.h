// The end of a client session (the login, the main window and its event loop, the orderly stop)
// inside a process that may start another one: each part of the client that keeps process-wide
// state for a session (the current user, the device-login mode and its device items, the settings
// object, the page factories, ...) registers here what puts it back, and the session's end runs
// every step, so that a second session in the same process starts as the first did. GUI thread only.
#pragma once

#include <functional>

namespace kxsession {

using EndStep = std::function<void()>;

// When a step runs: the session's parts first, then what they reach each other through (the service
// registry, the settings object), whatever order the files registered in.
enum class EndOrder { Parts, Registries };

// Registers a step under a name; registering the same name again replaces its step. Returns true,
// so that a file can register at static initialisation, beside the state it puts back:
//     static const bool kEndRegistered = kxsession::addEndStep("users.current", [] { ... });
bool addEndStep(const char *name, EndStep step, EndOrder order = EndOrder::Parts);

// Runs every registered step once: the parts' steps, then the registries' (each group the last
// registered first; a step registered while the steps run waits for the next end). The steps stay
// registered for the next session.
void endSession();

}  // namespace kxsession
