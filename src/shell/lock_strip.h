#pragma once

#include <QPoint>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

// The strip a window shows in place of its title bar while the program is locked. The login area
// may supply its own strip through kxshell::hooks().createLockStrip; this one is the fallback: a
// lock picture, a password field and an unlock button.
class LockStrip : public QWidget {
    Q_OBJECT
public:
    explicit LockStrip(QWidget *parent = nullptr);

    virtual void clearPassword();
    // Detached windows are unlocked only from the main window: only the picture stays.
    virtual void hideLoginControls();

    QLineEdit *passwordEdit() const { return m_password; }
    QPushButton *unlockButton() const { return m_unlock; }
    QLabel *messageLabel() const { return m_message; }

signals:
    void UnlockApp();
    void moveWindowRequest(QPoint point);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void tryUnlock();

    QLabel *m_picture;
    QLineEdit *m_password;
    QPushButton *m_unlock;
    QLabel *m_message;
    QPoint m_lastPos;
};
