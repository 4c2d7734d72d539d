/*
 * Hides the window on a plain Escape, consuming the key so that the base dialog never handles it,
 * and passes other keys to Dialog_Base, Shift+Escape included.
 */
#include "alarms/video/alarm_popup_dialog.h"

#include "alarms/video/alarm_video_screen.h"

#include <QKeyEvent>

AlarmPopupDialog::AlarmPopupDialog(AlarmVideoScreen *screen, const QString &title, QWidget *parent)
    : Dialog_Base(screen, title, parent, false, 0)
{
    setObjectName(QStringLiteral("alarmPopupDialog"));
}

void AlarmPopupDialog::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        hide();
        event->accept();
        return;
    }
    Dialog_Base::keyPressEvent(event);
}
