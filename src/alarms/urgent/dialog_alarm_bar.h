#pragma once

#include <QFrame>

class QHBoxLayout;
class QLabel;
class QToolButton;

// The red bar of the urgent alarm dialog: its icon, a centred text and a close button. A left click
// on the bar asks for the list of entries; the close button asks to dismiss them.
class Dialog_AlarmBar : public QFrame {
    Q_OBJECT
public:
    static constexpr int kWidth = 252;
    static constexpr int kHeight = 32;

    explicit Dialog_AlarmBar(QWidget *parent = nullptr);

    void setText(const QString &text);
    QString text() const;
    QToolButton *closeButton() const { return m_closeButton; }

signals:
    void closeRequest();
    void ViewAlarm();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QHBoxLayout *m_layout;
    // A child of the bar outside the layout, kept in the bar's centre by resizeEvent.
    QLabel *m_textLabel;
    QToolButton *m_closeButton;
    QLabel *m_iconLabel;
};
