#pragma once

#include "widgets/dialog_base.h"

class AlarmVideoScreen;

// The frameless window around the alarm video screen. Escape only puts the window away: its panes
// keep their channels and streams until their pop-up time ends, and the next pop-up shows the
// window again. The close button ends every pane (sendCloseReq, as for any dialog frame).
class AlarmPopupDialog : public Dialog_Base {
    Q_OBJECT
public:
    AlarmPopupDialog(AlarmVideoScreen *screen, const QString &title, QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
