// What plays for the logged-in user outside the live panes of the pages (the alarm pop-up, the
// e-map's camera windows, the face hit players, ...): each such place registers how to tell that it
// plays and how it ends, so that a switch of the user asks about it, as about the live panes, and
// ends it before the next user takes over. GUI thread only.
#pragma once

#include <functional>

class QObject;

namespace userwatching {

// Registers a place; it goes with its owner.
void add(QObject *owner, std::function<bool()> playing, std::function<void()> end);
// Whether any registered place plays now.
bool anyPlaying();
// Ends what every registered place plays (a place that plays nothing ends nothing).
void endAll();

}  // namespace userwatching
