// How an entry of the client's pane menus reads on the screen: a disabled entry's text is greyed, an
// enabled one's dark, as the X server shows them.
#pragma once

#include "window_pixels.h"

#include "widgets/kx_widget_action.h"

#include <QImage>
#include <QLabel>
#include <QTest>

namespace kxtest {

// The darkest pixel of the widget as the screen shows it (the sum of its three channels).
inline int darkestInk(QWidget *w)
{
    const QImage seen = windowPixels(w);
    int best = 255 * 3;
    for (int y = 0; y < seen.height(); ++y)
        for (int x = 0; x < seen.width(); ++x) {
            const QRgb p = seen.pixel(x, y);
            best = qMin(best, qRed(p) + qGreen(p) + qBlue(p));
        }
    return best;
}

// Waits until the screen shows `closed`'s text greyed beside `open`'s dark text.
inline bool showsGreyedBeside(KXWidgetAction *closed, KXWidgetAction *open)
{
    QLabel *openText = open->actionWidget()->textLabel();
    QLabel *closedText = closed->actionWidget()->textLabel();
    return QTest::qWaitFor([&] { return darkestInk(openText) < 200 && darkestInk(closedText) > 300; }, 5000);
}

}  // namespace kxtest
