// Small things every widget of the playback page shows the same way: a notice by text id and the
// mouse cursors of the pane's modes.
#pragma once

#include "app/text_ids.h"

#include <QCursor>

namespace pbui {

// The text shown as a transient notice at the bottom right.
void notice(Text::Id textId);
// The cursor picture of a mode, its hot spot in the centre (a cross when the picture is missing).
QCursor centredCursor(const char *pictureName);

}  // namespace pbui
