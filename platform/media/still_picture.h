#pragma once

// The still picture a simulated camera answers for a capture: a plain background with the
// camera's name and the time of the capture (the text only where a GUI application runs).

#include <QColor>
#include <QImage>
#include <QString>

namespace kxmedia {

QImage stillPicture(const QString &label, const QColor &background);

}  // namespace kxmedia
