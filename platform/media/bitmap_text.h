#pragma once

// A small 5x7 bitmap font drawn straight into an 8-bit plane, so test pictures need neither
// fonts nor a GUI application and look the same on every machine.

#include <cstdint>

namespace kxmedia {

// Draws `text` (ASCII; lower case is shown as upper case) with its top-left corner at (x, y),
// each font pixel `scale` x `scale` plane pixels, clipped to the plane.
void drawBitmapText(uint8_t *plane, int stride, int width, int height, int x, int y, int scale,
                    const char *text, uint8_t value);

}  // namespace kxmedia
