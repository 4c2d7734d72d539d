/*
 * Declares a frame that offers closing, moving, maximising and size changes as signals for its
 * owner to connect to, beside overrides of the mouse and resize handlers. The accessors hand out
 * the inner widgets and the two menu actions, so an owner can adjust them directly. The kind is
 * given once, at construction, and has no setter.
 */
#pragma once

#include <QFrame>
#include <QPoint>

// Forward declarations are enough for the pointers below; code that calls into a widget returned
// by an accessor has to include that widget's header itself.
class QAction;
class QHBoxLayout;
class QLabel;
class QMenu;
class QToolButton;
class SSToolButton;

// The program's own title bar of framed dialogs and notices: icon, centred title, optional CIF size
// menu and maximise button, close button; it drags its window.
class Dialog_TitleBar : public QFrame {
    Q_OBJECT
public:
    // kind: 0 info, 1 urgent alarm; 2 and 3 are the notice looks.
    explicit Dialog_TitleBar(int kind, QWidget *parent = nullptr);

    int titleType() const { return m_kind; }
    void hideTitleIcon();
    void setTitle(const QString &text);
    QString title() const;
    void setMaxButtonVisible(bool visible);
    void setCifMenuVisible(bool visible);

    // Zero width sets no lower limit on how narrow a layout may make the bar; 30 is the least
    // height it asks for.
    QSize minimumSizeHint() const override { return QSize(0, 30); }

    bool isMaximised() const { return m_maximised; }
    QToolButton *closeButton() const { return m_closeButton; }
    SSToolButton *maxButton() const { return m_maxButton; }
    QToolButton *cifButton() const { return m_cifButton; }
    QLabel *iconLabel() const { return m_iconLabel; }
    QLabel *titleLabel() const { return m_titleLabel; }
    QAction *cif1Action() const { return m_cif1; }
    QAction *cif4Action() const { return m_cif4; }

signals:
    void closeRequest();
    void moveWindowRequest(QPoint point);
    void maxOrRestoredRequest(bool maximised);
    void onChangedDialogSize(int mode);

public slots:
    void setCloseStatus(bool status);
    void onBtnMaxMinClicked();
    void onCIFBtnClicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void setMaxSprite(const QString &name);
    void popUpCifMenu();

    int m_kind;
    bool m_maximised = false;
    bool m_dragging = false;
    QPoint m_anchor;
    QPoint m_current;
    // The pointers without an initialiser hold no defined value until the constructor sets them;
    // null is a normal starting state for m_rememberedCif alone.
    QLabel *m_titleLabel;
    QLabel *m_iconLabel;
    QHBoxLayout *m_layout;
    QToolButton *m_closeButton;
    QToolButton *m_cifButton;
    SSToolButton *m_maxButton;
    QMenu *m_cifMenu;
    QAction *m_cif1;
    QAction *m_cif4;
    QAction *m_rememberedCif = nullptr;
    bool m_maxConnected = false;
};
