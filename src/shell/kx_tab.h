/*
 * Declares a tab whose owner sets its selection, number and target place and listens to its three
 * signals. Setting a target does not move the tab; a separate call starts the slide.
 */
#pragma once

#include <QFont>
#include <QIcon>
#include <QPointer>
#include <QRect>
#include <QVariant>
#include <QWidget>

class KxPushButton;
class QLabel;
class QPropertyAnimation;
class QMouseEvent;

// One tab of a title bar: the page's icon, hover and selected backgrounds, a close button on hover
// and, for live-view pages, a number and an add button. It only reports what the mouse does; the
// title bar decides what happens.
class KXTab : public QWidget {
    Q_OBJECT
public:
    // A wide icon: the relay edition's device-login tabs.
    KXTab(const QString &normalIcon, const QString &activeIcon, const QString &title, QWidget *titleBar,
          bool closable, bool movable, bool wideIcon);
    ~KXTab() override;

    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    // Changes only the look and not m_selected, so the next leave undoes it; setSelected changes
    // both.
    void setState(int state);
    int state() const { return m_state; }
    void setNumber(bool numbered, const QString &number);
    QString number() const { return m_number; }
    void setClosable(bool closable);
    bool isClosable() const { return m_closable; }
    void setMovable(bool movable) { m_movable = movable; }
    bool isMovable() const { return m_movable; }
    bool isDetachable() const { return m_detachable; }
    bool isPressed() const { return m_pressed; }
    // Free for the owner: the tab stores the value and makes no use of it.
    void setData(const QVariant &data) { m_data = data; }
    QVariant data() const { return m_data; }
    QString normalIcon() const { return m_normalIconPath; }
    QString activeIcon() const { return m_activeIconPath; }
    QString title() const { return m_title; }
    QRect targetGeometry() const { return m_target; }
    // Only stores the rectangle. Follow it with animateToTarget, which does nothing while the tab
    // is pressed.
    void setTargetGeometry(const QRect &r) { m_target = r; }
    void animateToTarget();
    KxPushButton *closeButton() const { return m_closeButton; }
    KxPushButton *addButton() const { return m_addButton; }
    QLabel *numberLabel() const { return m_numberLabel; }
    // Where the page's icon is drawn in the tab.
    QRect iconRect() const;

signals:
    // Sent after the tab has already moved. The event lives only as long as the mouse handler, so
    // slots have to be connected directly and must not keep the pointer.
    void moveTab(KXTab *tab, QMouseEvent *event);
    void presseTab(KXTab *tab, QMouseEvent *event);
    // The tab does not delete itself. After a click on the close button, that child is still
    // handling the click when this arrives, so a slot that removes the tab should defer the
    // deletion.
    void removeTab(KXTab *tab);

public slots:
    void closeBtnClicked();
    void addPreviewWnd();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void createWidgets(bool wideIcon);
    void slideToTarget();
    void placeNumber();

    // Where the tab rests when it is neither dragged nor sliding.
    QRect m_target;
    QString m_normalIconPath;
    QString m_activeIconPath;
    QString m_number;
    int m_state = 2;
    // Kept apart from m_state because hovering sets the state to 1 on a selected tab too.
    bool m_selected = false;
    bool m_closable;
    bool m_movable;
    bool m_pressed = false;
    // Decided once in the constructor, from the title.
    bool m_detachable = true;
    bool m_numbered = false;
    QLabel *m_numberLabel = nullptr;
    QLabel *m_iconLabel = nullptr;
    QIcon m_normalIcon;
    QIcon m_activeIcon;
    QString m_title;
    QFont m_font;
    QPoint m_pressPos;
    QPropertyAnimation *m_animation = nullptr;
    QVariant m_data;
    KxPushButton *m_closeButton = nullptr;
    KxPushButton *m_addButton = nullptr;
};
