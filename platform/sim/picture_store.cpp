#include "picture_store.h"

#include "drawn_picture.h"

#include <QColor>
#include <QImage>
#include <QJsonArray>

#include <algorithm>
#include <set>

namespace kxsim {

namespace {

const QString kQuery = QStringLiteral("PIC_getPicture");

QJsonObject pictureReply(const QString &msgId, QJsonObject data)
{
    data.insert(QStringLiteral("MsgId"), msgId);
    return QJsonObject{{"msgType", kQuery}, {"data", data}};
}

QJsonArray timeArray(const QDateTime &t)
{
    const QDate d = t.date();
    const QTime c = t.time();
    return QJsonArray{d.year() - 2000, d.month(), d.day(), c.hour(), c.minute(), c.second()};
}

}  // namespace

void parsePictureStore(const QJsonObject &o, PictureStore *out)
{
    out->enabled = !o.isEmpty();
    out->everyMinutes = std::clamp(o.value("everyMinutes").toInt(30), 1, 24 * 60);
    out->daysBack = std::clamp(o.value("daysBack").toInt(10), 0, 366);
}

QByteArray PictureStore::picture(int channel, const QDateTime &time)
{
    // Drawn pixel by pixel, so that a world answers in a process without a GUI as well: a sky and a
    // road in the channel's colours, a car whose place is the time of day, and a badge of the
    // minute's bits that keeps any two pictures apart.
    const int minute = time.time().hour() * 60 + time.time().minute();
    const QColor sky = QColor::fromHsv((channel * 53) % 360, 70, 230);
    const QColor road = QColor::fromHsv((channel * 53 + 180) % 360, 40, 90);
    const QColor car = QColor::fromHsv((minute * 7) % 360, 200, 200);
    const int w = 320, h = 180;
    const int carX = 20 + (minute * (w - 80)) / (24 * 60);
    return drawnJpeg(w, h, [&](int x, int y) {
        QColor c = y < h / 2 ? sky.darker(100 + y / 2) : road;
        if (y >= h / 2 && (y - h / 2) % 30 < 3 && (x / 20) % 2 == 0)
            c = QColor(230, 230, 230);
        if (x >= carX && x < carX + 60 && y >= h / 2 + 20 && y < h / 2 + 50)
            c = car;
        if (x >= 8 && x < 8 + 6 * 11 && y >= 8 && y < 14) {
            const int bit = (x - 8) / 6;
            c = (minute >> bit) & 1 ? QColor(20, 20, 20) : QColor(250, 250, 250);
        }
        if (x >= 8 && x < 8 + 6 * 6 && y >= 16 && y < 22) {
            const int bit = (x - 8) / 6;
            c = (channel >> bit) & 1 ? QColor(160, 20, 20) : QColor(250, 250, 250);
        }
        return c;
    });
}

QJsonObject PictureStore::answer(const QJsonObject &request, int channelCount, const QDate &today) const
{
    if (request.value("msgType").toString() != kQuery)
        return QJsonObject();
    const QJsonObject data = request.value("data").toObject();
    const QString msgId = data.value("MsgId").toString();
    if (!enabled)
        return pictureReply(msgId, {{"Result", 1}, {"Count", 0}});
    // The device's clock counts its zone's time as UTC: every day has its 24 hours, also the days
    // the machine's zone moves its clock.
    const QString format = QStringLiteral("yyyy-MM-dd hh:mm:ss");
    QDateTime begin = QDateTime::fromString(data.value("StartTime").toString(), format);
    QDateTime end = QDateTime::fromString(data.value("EndTime").toString(), format);
    begin.setTimeSpec(Qt::UTC);
    end.setTimeSpec(Qt::UTC);
    const int first = data.value("PicStartIndex").toInt(-1);
    const int last = data.value("PicEndIndex").toInt(-1);
    if (!begin.isValid() || !end.isValid() || end < begin || first < 0 || last < first)
        return pictureReply(msgId, {{"Result", 1}, {"Count", 0}});
    std::set<int> channels;
    for (const QJsonValue &v : data.value("Channel").toArray()) {
        const int c = v.toInt(-1);
        if (c >= 0 && c < channelCount)
            channels.insert(c);
    }
    // Every picture of the range, by time and then channel; only the asked page is drawn.
    const QDate oldest = today.addDays(-daysBack);
    const QDate from = std::max(begin.date(), oldest);
    const QDate to = std::min(end.date(), today);
    const int wanted = std::min(last - first, kMaxPage);
    int count = 0;
    QJsonArray pictures;
    for (QDate day = from; day <= to && !channels.empty(); day = day.addDays(1)) {
        for (int minute = 0; minute < 24 * 60; minute += everyMinutes) {
            const QDateTime at(day, QTime(minute / 60, minute % 60), Qt::UTC);
            if (at < begin || at > end)
                continue;
            for (int c : channels) {
                if (count >= first && pictures.size() < wanted) {
                    const QDateTime taken = at.addSecs(c * 7);
                    pictures.append(QJsonObject{
                        {"Image", QString::fromLatin1(picture(c, taken).toBase64())},
                        {"Channel", c},
                        {"Time", timeArray(taken)},
                    });
                }
                ++count;
            }
        }
    }
    return pictureReply(msgId, {{"Result", 0}, {"Count", count}, {"Picture", pictures}});
}

}  // namespace kxsim
