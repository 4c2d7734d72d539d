#pragma once

#include "widgets/widget_dialog_base.h"

#include <QDialog>
#include <QRect>

class Dialog_TitleBar;
class QVBoxLayout;

// The frameless, fixed-size dialog frame around a body widget. The body ends the frame through
// Widget_DialogBase::doneRequest; exec() returns the body's code unchanged (-1, 0 or 1).
class Dialog_Base : public QDialog {
    Q_OBJECT
public:
    Dialog_Base(QWidget *body, const QString &title, QWidget *parent = nullptr, bool counted = true,
                int titleBarKind = 0);
    ~Dialog_Base() override;

    // Handed over with result 1; the frame never deletes it.
    QObject *resultObject = nullptr;
    // Counted frames in existence; no alarm pop-up opens while it is 1 or more.
    static int openDialogCount;

    Dialog_TitleBar *titleBar() const { return m_titleBar; }
    QWidget *contentWidget() const { return m_body; }
    void hideTitleIcon();
    // Hides the frame's own title bar (for bodies that bring their own close button); the frame
    // shrinks to the body.
    void hideTitleBar();
    void setTitle(const QString &text);
    void setMaxButtonVisible(bool visible);
    void setStayOnTop(bool onTop);

signals:
    void sendCloseReq();
    void sendSizechangeSig(int w, int h);

public slots:
    void closeDialog();
    void maxOrRestoredRespone(bool maximised);
    // Escape and a window close end the frame as its close button does (-1): QDialog's own reject
    // would give 0, which a confirm box's caller reads as yes.
    void reject() override;

private slots:
    void closeDialog(int r);
    void MoveWindow(QPoint point);
    void doneResponse(ResultType r, QObject *out);
    void OnChangeDialogSize(int mode);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    bool m_counted;
    QRect m_savedGeometry;
    QVBoxLayout *m_mainLayout;
    QVBoxLayout *m_innerLayout;
    QWidget *m_body;
    Dialog_TitleBar *m_titleBar;
};
