// The overlay on which the operator marks the area of a smart (motion) search over a playback
// pane: a translucent frameless window laid over the pane's video surface. Each drag adds the
// cells of a 22 x 15 grid it covers to the selection, drawn as red cell outlines; a click without a
// drag selects the pane. The selection is handed to the search as 18 row masks.
#pragma once

#include <QFrame>
#include <QPoint>
#include <QSize>

#include <array>
#include <cstdint>

class widget_playback_SmartRect : public QFrame {
    Q_OBJECT
public:
    static constexpr int kColumns = 22;
    static constexpr int kRows = 15;
    static constexpr int kMasks = 18;
    using Region = std::array<uint32_t, kMasks>;

    explicit widget_playback_SmartRect(QWidget *parent = nullptr);

    void setAreaSize(const QSize &size);
    QSize areaSize() const { return m_area; }
    int cellWidth() const { return m_cellWidth; }
    int cellHeight() const { return m_cellHeight; }
    int extraWidth() const { return m_extraWidth; }
    int extraHeight() const { return m_extraHeight; }
    const Region &region() const { return m_masks; }
    bool isDragged() const { return m_dragged; }

    // The gesture, in the rectangle's coordinates.
    void mousePressAt(const QPoint &point);
    void mouseMoveAt(const QPoint &point);
    void mouseReleaseAt();

public slots:
    void clearRect();
    void fullRect();

signals:
    void systree();

protected:
    void paintEvent(QPaintEvent *event) override;
    // The overlay lies above the pane: the operator's drags reach it directly.
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    Region m_masks{};
    QSize m_area;
    int m_cellWidth = 0;
    int m_cellHeight = 0;
    int m_extraWidth = 0;
    int m_extraHeight = 0;
    bool m_pressed = false;
    bool m_dragged = false;
    QPoint m_press;
    QPoint m_current;
};
