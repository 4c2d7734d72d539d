#pragma once

#include <QTimer>
#include <QWidget>

class QSlider;
class SSToolButton;

// The arrow, fit and zoom buttons at the top-left corner of a map canvas. Each button acts once
// when pressed; holding it repeats the step every 150 ms.
class Widget_emap_movePanel : public QWidget {
    Q_OBJECT
public:
    explicit Widget_emap_movePanel(QWidget *parent = nullptr);

    QSlider *slider() const { return m_slider; }
    SSToolButton *button(const char *objectName) const;

signals:
    void forwordToLeft();
    void forwordToUp();
    void forwordToDown();
    void forwordToRight();
    void fullScreen();
    void larger();
    void smaller();
    void valueChangedReq(int value);

public slots:
    void moveContinue();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void emitFor(QObject *button);

    SSToolButton *m_up;
    SSToolButton *m_left;
    SSToolButton *m_fit;
    SSToolButton *m_right;
    SSToolButton *m_down;
    SSToolButton *m_plus;
    QSlider *m_slider;
    SSToolButton *m_minus;
    QTimer m_holdTimer;
    QObject *m_held = nullptr;
};
