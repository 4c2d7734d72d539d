#pragma once

// The pictures an AI device keeps of its channels (timed snapshots), answered page by page to the
// picture query of the face parameter channel ("PIC_getPicture"). A channel holds one picture every
// few minutes of every day from some days back to today; the pictures are drawn when asked for.

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QJsonObject>

namespace kxsim {

struct PictureStore {
    // At most this many pictures in one reply, whatever range is asked.
    static constexpr int kMaxPage = 100;

    bool enabled = false;
    int everyMinutes = 30;  // one picture per channel every this many minutes of a day
    int daysBack = 10;      // today and this many days before it hold pictures

    // The reply to a picture query of a device with channelCount channels; an empty object for any
    // other request (the caller answers it otherwise).
    QJsonObject answer(const QJsonObject &request, int channelCount, const QDate &today) const;

    // The picture a channel took at a time (JPEG), the same for the same channel and time.
    static QByteArray picture(int channel, const QDateTime &time);
};

// Reads a device's "pictures" object of the world file: {"everyMinutes": n, "daysBack": n}.
void parsePictureStore(const QJsonObject &o, PictureStore *out);

}  // namespace kxsim
