#pragma once

#include <QPushButton>
#include <QSize>

// A flat, transparent button painted from a horizontal sprite strip: normal, hover and pressed
// slices, chosen by a small state machine over the button's own enter, leave, press and release.
class KxPushButton : public QPushButton {
    Q_OBJECT
    Q_PROPERTY(double o1 MEMBER m_o1)
    Q_PROPERTY(double o2 MEMBER m_o2)
    Q_PROPERTY(double o3 MEMBER m_o3)
public:
    KxPushButton(const QString &spritePath, const QSize &sliceSize, QWidget *parent = nullptr);
    explicit KxPushButton(QWidget *parent = nullptr);

    void setSprite(const QString &imagePath, const QSize &sliceSize, const QString &toolTip = QString());
    QString sprite() const { return m_sprite; }
    // 0 normal, 1 hover, 2 pressed: the slice painted at full opacity.
    int visibleSlice() const;

public slots:
    void onAnimationChanged(const QVariant &value);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void initStateMachine();

    double m_o1 = 1;
    double m_o2 = 0;
    double m_o3 = 0;
    QString m_sprite;
    QSize m_slice;
};
