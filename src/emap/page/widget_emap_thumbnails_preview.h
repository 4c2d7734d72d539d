#pragma once

#include "emap/kx_emap.h"

#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QRectF>
#include <QWidget>

class QToolButton;
class Widget_emap_Object;

// The overview at the bottom-right corner of a map canvas: the whole picture squeezed into 210 x 180
// with a rectangle marking the part the canvas shows (the view rectangle, in overview coordinates,
// which is also how object positions and a map's view are stored). It keeps the canvas's object
// widgets and its selected one. Dragging the rectangle pans the canvas.
class widget_emap_thumbnails_preview : public QWidget {
    Q_OBJECT
public:
    static constexpr int kAreaWidth = 210;
    static constexpr int kAreaHeight = 180;

    explicit widget_emap_thumbnails_preview(QWidget *parent = nullptr);

    void setMap(KXEmap *map);
    void setViewport(double w, double h, double dx, double dy);
    void refreshView();
    // Stores the object's position at the view origin plus (ox, oy) and writes the object's row;
    // false when nothing was stored or the row could not be written.
    bool storeObjectPosition(double ox, double oy, Widget_emap_Object *object);
    QWidget *pictureArea() const { return m_area; }
    QToolButton *toggleButton() const { return m_toggle; }

    QRectF viewRect() const { return m_view; }
    void setViewRect(const QRectF &view) { m_view = view; }
    QList<Widget_emap_Object *> &objects() { return m_objects; }
    Widget_emap_Object *selected() const { return m_selected; }
    void setSelected(Widget_emap_Object *object) { m_selected = object; }

signals:
    void updateEditEmapRequest();

public slots:
    void showPanel(bool shown);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void paintArea();

    QToolButton *m_toggle;
    QRectF m_view;
    QPoint m_drag;
    QPointer<Widget_emap_Object> m_selected;
    QList<Widget_emap_Object *> m_objects;
    QWidget *m_area;
    QPointer<KXEmap> m_map;
    QPixmap m_picture;
};
