// The record-type menu of a time-line row: an all box over two record kinds (alarm and continuous
// recordings), confirm and cancel. Confirm tells the time line which kinds the row shows (-1 all,
// 0 none, 1 continuous only, 2 alarm only) and leaves the menu open; cancel closes it. The two small
// widget classes the time line uses with it are here too: a check box that names itself when its
// state changes, and a tool button that names itself when pressed.
// GUI thread only.
#pragma once

#include <QCheckBox>
#include <QFrame>
#include <QToolButton>

class QPushButton;

class KxCheckBox : public QCheckBox {
    Q_OBJECT
public:
    KxCheckBox(const QString &text, QWidget *parent = nullptr);

signals:
    void stateChanged(KxCheckBox *sender, int state);

private slots:
    void stateChangedResponse(int state);
};

class KxToolButton : public QToolButton {
    Q_OBJECT
public:
    explicit KxToolButton(QWidget *parent = nullptr);

    // Where the pointer was (global) when the button was last clicked: the press's own point, so
    // what opens there does not follow a pointer that moved on since.
    QPoint clickedAt() const { return m_clickedAt; }

signals:
    void clicked(KxToolButton *toolButton);

public slots:
    void clickResponse();

protected:
    // A press names the button and does nothing else (no pressed look, no plain clicked signal).
    void mousePressEvent(QMouseEvent *event) override;

private:
    QPoint m_clickedAt;
};

class Widget_Playback_TimeCtrl_Popup_Menu : public QFrame {
    Q_OBJECT
public:
    // The row filter codes.
    enum Filter { AllTypes = -1, NoTypes = 0, ContinuousOnly = 1, AlarmOnly = 2 };

    explicit Widget_Playback_TimeCtrl_Popup_Menu(QWidget *parent = nullptr);

    // Shows the menu for a row with its bottom-left corner at a global point, the boxes set from the
    // row's filter.
    void popupFor(int windowIndex, int filter, const QPoint &bottomLeft);
    int windowIndex() const { return m_windowIndex; }
    KxCheckBox *allBox() const { return m_all; }
    KxCheckBox *alarmBox() const { return m_boxA; }
    KxCheckBox *continuousBox() const { return m_boxB; }
    QPushButton *confirmButton() const { return m_confirm; }
    QPushButton *cancelButton() const { return m_cancel; }

signals:
    void RecTypeChanged(int index, int type);

public slots:
    void stateChangedResponse(KxCheckBox *sender, int state);
    void confirm();
    void cancel();

private:
    void connectBoxes(bool on);

    KxCheckBox *m_all = nullptr;
    KxCheckBox *m_boxA = nullptr;
    KxCheckBox *m_boxB = nullptr;
    QPushButton *m_confirm = nullptr;
    QPushButton *m_cancel = nullptr;
    int m_windowIndex = 0;
};
