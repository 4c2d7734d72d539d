#pragma once

#include "app/app_context.h"

#include <QFrame>
#include <QPointer>
#include <QToolButton>

#include "widgets/ss_tool_button.h"

class QPushButton;
class QToolButton;
class QVBoxLayout;

// The button bar on top of the alarm panel: show alarms (and events), clear, alarm sound, alarm
// pop-ups, then at the right automatic hiding, maximise into a tab, restore from the tab and
// collapse/open. A button whose picture the skin has shows it; otherwise it names its action.
class Widget_StatusBar : public QFrame {
    Q_OBJECT
public:
    // Automatic hiding on or off and the panel collapsed or open at the start; the sound and pop-up
    // switches are the settings of the context's configuration.
    Widget_StatusBar(const AppContext &context, bool autoHide, bool hidden, QWidget *parent = nullptr);

    bool isHide() const { return m_hidden; }
    bool isMaximised() const { return m_maximised; }
    void setMaximised(bool on) { m_maximised = on; }
    // Docked (true) or maximised (false) button set.
    void setDockedButtons(bool docked);
    bool smartPlayback() const { return m_smartPlayback; }
    void setAlarmPopupButtonVisible(bool visible) { m_popupButton->setVisible(visible); }
    QToolButton *hideButton() const { return m_hideButton; }
    QToolButton *maxButton() const { return m_maxButton; }
    SSToolButton *restoreButton() const { return m_restoreButton; }
    QToolButton *soundButton() const { return m_soundButton; }
    QToolButton *autoHideButton() const { return m_autoHideButton; }
    QPushButton *alarmButton() const { return m_alarmButton; }
    QPushButton *eventButton() const { return m_eventButton; }
    QToolButton *clearButton() const { return m_clearButton; }
    bool autoHide() const { return m_autoHide; }
    QToolButton *popupButton() const { return m_popupButton; }
    // The switches as the bar shows them: read from the settings in account mode, off in device-login
    // mode; each click flips one, stores it and announces it.
    bool soundOn() const { return m_soundOn; }
    bool popupOn() const { return m_popupOn; }

signals:
    void AlarmClicked();
    void EventClicked();
    void AutoHideClicked(bool on);
    void HideClicked(bool hidden);
    void MaxClicked();
    void ClearClicked();
    void AlarmSoundClicked(bool on);
    void RestoreClicked();
    void AlarmPopupClicked(bool on);

public slots:
    // Collapses (true) or opens the panel; announced even when nothing changes.
    void setHide(bool hide);
    // The mouse entered (false) or left (true) the panel: as setHide while automatic hiding is on,
    // nothing while it is off, while the panel is maximised or during a smart search.
    void setAutoHide(bool hide);
    void smartPalyBackResp(bool on) { m_smartPlayback = on; }
    void btnMaxClicked();
    void btnAlarmSoundClicked();
    void btnAlarmPopupClicked();

private:
    QToolButton *addButton(const QString &text);
    bool refusedBySmartPlayback() const;
    void btnAlarmClicked();
    void btnEventClicked();
    void btnHideClicked();
    void btnAutoHideClicked();
    void showAutoHide();
    void showHidden();
    void showSwitches();

    AppContext m_context;
    bool m_hidden = true;
    bool m_autoHide = false;
    bool m_maximised = false;
    bool m_smartPlayback = false;
    bool m_soundOn = false;
    bool m_popupOn = false;
    QPushButton *m_alarmButton;
    QPushButton *m_eventButton;
    QToolButton *m_hideButton;
    QToolButton *m_maxButton;
    QToolButton *m_clearButton;
    QToolButton *m_soundButton;
    SSToolButton *m_restoreButton;
    QToolButton *m_popupButton;
    QToolButton *m_autoHideButton;
};

// The alarm panel frame at the bottom of the main window: the bar on top, the alarm tables below.
// The tables come from the alarm area (setContentWidget); until then the body is empty.
class KxDockWidget : public QFrame {
    Q_OBJECT
public:
    explicit KxDockWidget(QWidget *parent = nullptr);

    void setTitleWidget(Widget_StatusBar *bar);
    // Puts content under the bar; an earlier content is taken out of the layout and hidden, not deleted.
    void setContentWidget(QWidget *content);
    Widget_StatusBar *titleWidget() const { return m_bar; }
    QWidget *contentWidget() const { return m_content; }

signals:
    // The mouse left (true) or entered (false) the panel. (Not named hide: that would hide
    // QWidget::hide.)
    void hideChanged(bool hidden);

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QVBoxLayout *m_layout;
    Widget_StatusBar *m_bar = nullptr;
    QPointer<QWidget> m_content;
};
