#pragma once

#include <QWidget>

// Result code a dialog body hands to its frame: -1 closed or cancelled, 0 yes or done without a
// result object, 1 accepted (the body may hand over a result object).
using ResultType = int;

// Base of every dialog body that runs inside a Dialog_Base frame; the body ends the frame by
// emitting doneRequest.
class Widget_DialogBase : public QWidget {
    Q_OBJECT
public:
    explicit Widget_DialogBase(QWidget *parent = nullptr);
    Widget_DialogBase(void *context, QWidget *parent);

    // Kept for the heir's own use; the base never reads it.
    void *context = nullptr;

signals:
    void doneRequest(ResultType r, QObject *result);
    void doneClose(bool flag);
    void moveMainWindowRequest(QPoint point);
    void setCloseBtnEnable(bool b);

protected:
    // Plain QWidget heirs ignore style-sheet backgrounds unless they draw PE_Widget themselves.
    void paintEvent(QPaintEvent *event) override;
};
