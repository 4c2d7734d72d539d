#pragma once

// Notices for the person at the screen from layers that have no widgets (devices, saved files).
// The notice service of the widgets (Model_MsgHelper) takes them as soon as it is part of the
// program; without it (a process without windows) they only reach the log. GUI thread only.

#include "app/text_ids.h"

#include <QString>

#include <functional>

// What a transient notice reports, and so how it looks: a success (green tick), a warning (the user
// asked for something that cannot be done as it stands: amber) or an error (something failed: red).
enum class NoticeKind { Success, Warning, Error };

namespace usernotice {

struct Sink {
    // A transient notice of a kind.
    std::function<void(const QString &text, NoticeKind kind)> notice;
    // A success or failure message (`defaultFailureText`: the generic failure text for an empty one).
    std::function<void(const QString &text, bool success, bool defaultFailureText)> state;
};

// Installs the service that shows the notices (an empty sink: none).
void setSink(Sink sink);

void show(const QString &text, NoticeKind kind);
// The kind of the notice that shows the text with that identifier: what it reports happened. A
// text not known as a success or a failure reports something that cannot be done as it stands.
NoticeKind kindOf(Text::Id textId);
void showState(const QString &text, bool success, bool defaultFailureText);

}  // namespace usernotice
