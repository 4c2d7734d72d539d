/*
 * Declares a menu entry widget and the QWidgetAction that carries it; callers configure the entry
 * through the action, whose setters pass straight to the widget.
 */
#pragma once

#include <QFrame>
#include <QWidgetAction>

class QLabel;
class QPushButton;

// A menu entry with a large icon button beside a text; the style sheet selects on its "hover"
// property.
class KXWidgetActionWidget : public QFrame {
    Q_OBJECT
public:
    explicit KXWidgetActionWidget(QWidget *parent = nullptr);

    void setItemSize(const QSize &size);
    void setIcon(const QIcon &icon);
    void setText(const QString &text);

    QPushButton *iconButton() const { return m_pBtnIcon; }
    QLabel *textLabel() const { return m_pLabText; }

signals:
    void onBtnClickReq(bool checked);
    void triggered();

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // Passes on the result of stylelook::set; the enter and leave handlers call their base
    // versions only when it is true.
    bool setHover(bool hover);

    QPushButton *m_pBtnIcon;
    QLabel *m_pLabText;
};

class KXWidgetAction : public QWidgetAction {
public:
    explicit KXWidgetAction(QObject *parent = nullptr);

    void setItemSize(const QSize &size) { m_widget->setItemSize(size); }
    void setIcon(const QIcon &icon) { m_widget->setIcon(icon); }
    void setText(const QString &text) { m_widget->setText(text); }
    KXWidgetActionWidget *actionWidget() const { return m_widget; }

private:
    // Set once in the constructor, before any forwarding setter can run. It belongs to
    // QWidgetAction as the default widget, so it must not be deleted separately.
    KXWidgetActionWidget *m_widget;
};
