/*
 * Fills a 640 by 360 image with the background and centres the label above the UTC time.
 */
#include "still_picture.h"

#include <QDateTime>
#include <QGuiApplication>
#include <QPainter>

namespace kxmedia {

QImage stillPicture(const QString &label, const QColor &background)
{
    QImage img(640, 360, QImage::Format_RGB32);
    img.fill(background);
    // Drawing text needs the font system, which only a QGuiApplication sets up.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        QPainter p(&img);
        p.setPen(Qt::white);
        p.drawText(
            img.rect(), Qt::AlignCenter,
            label + QLatin1Char('\n') + QDateTime::currentDateTimeUtc().toString("yyyy-MM-dd hh:mm:ss"));
    }
    return img;
}

}  // namespace kxmedia
