// A still picture of a channel with its on-screen display over it: the channel name and the date and
// time as red labels, which the operator drags to where the device is to print them. Positions are
// widget pixels; the owner maps them to the device's frame.
#pragma once

#include <QDateTime>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QWidget>

class QLabel;

class PreviewPicStream : public QWidget {
    Q_OBJECT
public:
    explicit PreviewPicStream(QWidget *parent = nullptr);

    void setOsdLabelsVisible(bool visible);
    // Date order: 0 month-day-year, 1 year-month-day, 2 day-month-year, 3 year/month/day (OSD time
    // only). Clock: 0 24-hour, 1 with the AM/PM marker.
    void setTimeFormat(int dateOrder, int clock);
    void setDateOrder(int dateOrder) { m_dateOrder = dateOrder; }
    void setClock(int clock) { m_clock = clock; }
    void placeOsdLabels(const QString &name, const QPoint &namePos, const QPoint &timePos);
    void setChannelName(const QString &name);
    // The time label as the channel settings dialog shows it.
    void setLiveTime(const QDateTime &time);
    // The time label as the remote settings' live page shows it.
    void setOsdTime(const QDateTime &time);
    // Decodes an encoded picture; false (and nothing changed) when it does not decode.
    bool showLiveJpeg(const char *data, int length);
    void setLiveImage(const QImage &image);
    QPoint clampLabelPosition(QPoint point, int w, int h) const;

    QPoint namePosition() const { return m_namePos; }
    QPoint timePosition() const { return m_timePos; }
    QLabel *nameLabel() const { return m_name; }
    QLabel *timeLabel() const { return m_time; }
    const QImage &picture() const { return m_picture; }

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void moveDragged(const QPoint &mouse);

    QImage m_picture;
    QLabel *m_name;
    QLabel *m_time;
    QPoint m_namePos;
    QPoint m_timePos;
    QRect m_nameRect;
    QRect m_timeRect;
    int m_dateOrder = 0;
    int m_clock = 0;
    bool m_dragging = false;
    int m_dragged = -1;
    QPoint m_lastMouse;
};
