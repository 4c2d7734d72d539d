// The picture viewer: one picture file of the PC shown stretched over an 800 x 600 area, with a file
// chooser above it to pick another picture. The body of a Dialog_Base frame; the opener sets the
// frame's title. A wheel turn or the zoom keys enlarge the picture around the mouse; a double click
// shows it whole again.
#pragma once

#include "widgets/widget_dialog_base.h"

#include <QPixmap>
#include <QRectF>

class KxFileComboBox;
class QLabel;

class Widget_Menu_OpenPicture : public Widget_DialogBase {
    Q_OBJECT
public:
    static constexpr QSize kPictureSize{800, 600};
    static constexpr double kMaxZoom = 8.0;

    explicit Widget_Menu_OpenPicture(QWidget *parent = nullptr);

    // Shows the path: the chooser keeps only this newest path, its dialog starts in its folder.
    void addPictures(const QString &path);

    KxFileComboBox *chooser() const { return m_chooser; }
    QLabel *pictureLabel() const { return m_label; }
    const QPixmap &picture() const { return m_picture; }
    // The part of the picture shown (picture pixels); the whole picture when not zoomed.
    QRectF shownArea() const { return m_area; }
    double zoomFactor() const;

public slots:
    void OpenFile(const QString &path);
    // Enlarges (steps > 0) or reduces the picture around a point of the label.
    void zoomAt(const QPoint &labelPoint, int steps);
    void resetZoom();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showArea();

    KxFileComboBox *m_chooser;
    QLabel *m_label;
    QPixmap m_picture;
    QRectF m_area;
};
