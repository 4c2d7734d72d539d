// The pop-up bar of nine speed buttons (1/16x to 16x). It only shows the current speed code and
// reports the one the operator picks; the page applies it to a pane or to synchronous playback.
#pragma once

#include <QFrame>

class QButtonGroup;
class SSToolButton;

class Widget_Playback_PlayControl : public QFrame {
    Q_OBJECT
public:
    explicit Widget_Playback_PlayControl(QWidget *parent = nullptr);

    // Any code without a button (0, 10, 11 and up) checks the normal-speed button. Emits nothing.
    void setCheckedSpeed(uchar code);
    SSToolButton *buttonOf(int code) const;
    int checkedSpeed() const;

signals:
    void updatePlaySpeed(uchar code);

private slots:
    void onBtnClicked();

private:
    void applyIcons();

    QButtonGroup *m_group;
};
