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
    // The tag of the constructor for a strip that builds its own form.
    struct OwnForm {};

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
    // A strip of the login area: it builds its form and names its field and button in m_password
    // and m_unlock (the fallback's picture and message label stay null).
    LockStrip(QWidget *parent, OwnForm);

    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

    QLineEdit *m_password = nullptr;
    QPushButton *m_unlock = nullptr;

private:
    void tryUnlock();

    QLabel *m_picture = nullptr;
    QLabel *m_message = nullptr;
    QPoint m_lastPos;
    bool m_ownForm = false;
};
