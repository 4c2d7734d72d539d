#pragma once

// The camera picture of the live OSD page with its two on-screen texts (channel name, date and
// time) drawn as labels over it; the person drags either label with the mouse, and the labels stay
// inside the picture.

#include <QDateTime>
#include <QImage>
#include <QLabel>
#include <QWidget>

class OsdPicturePreview : public QWidget {
    Q_OBJECT
public:
    explicit OsdPicturePreview(QWidget *parent = nullptr);

    QLabel *nameLabel() const { return m_name; }
    QLabel *timeLabel() const { return m_time; }

    void setLiveImage(const QImage &image);
    // Decodes a JPEG (or any picture Qt reads); false when it does not decode.
    bool showLiveJpeg(const QByteArray &bytes);
    const QImage &image() const { return m_image; }

    // Places the name label (fitted to its text) at namePos and the time label at timePos, both kept
    // inside the picture; neither counts as dragged from then on.
    void centreLivePictureLabel(const QString &name, const QPoint &namePos, const QPoint &timePos);
    // Whether the person dragged the label since it was last placed: only then does its place on the
    // screen say where the camera should draw the text.
    bool wasDragged(const QLabel *label) const { return label == m_name ? m_nameDragged : m_timeDragged; }
    // Date order (0 "MM/dd/yyyy", 1 "yyyy-MM-dd", 2 "dd/MM/yyyy", 3 "yyyy/MM/dd") and clock (0 24 h, 1 12 h).
    void setDateTimeFormat(int dateMode, int timeMode);
    void setOsdTime(const QDateTime &time);
    QString osdTimeFormat() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void keepInside(QLabel *label);

    QImage m_image;
    QLabel *m_name;
    QLabel *m_time;
    QPoint m_dragOffset;
    QLabel *m_dragging = nullptr;
    bool m_nameDragged = false;
    bool m_timeDragged = false;
    int m_dateMode = 1;
    int m_timeMode = 0;
    QDateTime m_osdTime;
};
