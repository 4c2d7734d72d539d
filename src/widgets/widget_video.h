#pragma once

#include <QWidget>

// The surface a player library renders decoded video into; while rendering, the toolkit paints
// nothing over it.
class Widget_Video : public QWidget {
    Q_OBJECT
public:
    explicit Widget_Video(QWidget *parent = nullptr);

    bool rendering = false;
    // While a decoder renders, the widget paints on screen with no engine, so the toolkit never
    // draws over the decoded picture.
    void setRendering(bool on);

    static QColor backgroundColour();
    QPaintEngine *paintEngine() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};
