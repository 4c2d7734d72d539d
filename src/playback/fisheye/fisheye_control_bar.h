// What the two fisheye windows (remote playback and local playback) build alike: the dark control
// bar under the pane with its sprite buttons. GUI thread only.
#pragma once

#include "app/text_ids.h"

#include <initializer_list>

class QFrame;
class QHBoxLayout;
class QString;
class QWidget;
class SSToolButton;

namespace fisheyebar {

// One button of the bar: its object name, its sprite under the skin's pictures and the text id of
// its tool tip (Text::NoText: no tool tip and the sprite's single-state set, as the speed
// indicator has).
struct ButtonSpec {
    const char *name;
    const char *sprite;
    Text::Id tip;
};

// Shows the sprite on the button; stateSet 6 for a button's normal, hover and pressed states.
void setSprite(SSToolButton *button, const QString &sprite, int stateSet = 6);

// The bar ("m_pControlBar", 60 px high, dark so that the skin's light glyphs show): a stretch, then
// the buttons in order, with a stretch after each one named in stretchAfter. The caller appends what
// else the bar holds to bar and ends it with its own stretch.
QFrame *controlBar(QWidget *parent, std::initializer_list<ButtonSpec> buttons,
                   std::initializer_list<const char *> stretchAfter, QHBoxLayout *&bar);

}  // namespace fisheyebar
