#pragma once

#include <QDialog>

class QLabel;
class QMovie;
class QToolButton;

// The small busy indicator: a rounded translucent plate with a loading animation and, unless
// mode 1, a close button with which the user gives up waiting (the dialog then deletes itself).
class WaitingDialog : public QDialog {
    Q_OBJECT
public:
    explicit WaitingDialog(QWidget *parent = nullptr, int mode = 1);

    void startMovie();
    void stopMovie();

    bool isStopped() const { return m_stopped; }
    QMovie *movie() const { return m_movie; }
    QToolButton *closeButton() const { return m_closeBtn; }
    QLabel *textLabel() const { return m_label; }

signals:
    void canselProcessReq();

private slots:
    void on_closeBtn_clicked();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QToolButton *m_closeBtn;
    QLabel *m_image;
    QLabel *m_label;
    QMovie *m_movie = nullptr;
    bool m_stopped = true;
};
