/*
 * Draws a two-state switch from two picture files and flips it on a press of any mouse button.
 */
#include "kx_switch_control.h"

#include <QPainter>

KXSwitchControl::KXSwitchControl(QWidget *parent) : QWidget(parent)
{
    setFixedSize(50, 25);
}

// Setting the current value does nothing, not even a signal; with notify false the state changes
// silently.
void KXSwitchControl::setChecked(bool value, bool notify)
{
    if (value == m_checked)
        return;
    m_checked = value;
    if (notify)
        emit checkedChanged(m_checked);
    update();
}

void KXSwitchControl::setImages(const QString &uncheckedPath, const QString &checkedPath)
{
    m_uncheckedPath = uncheckedPath;
    m_checkedPath = checkedPath;
    update();
}

void KXSwitchControl::mousePressEvent(QMouseEvent *)
{
    m_checked = !m_checked;
    update();
    emit checkedChanged(m_checked);
}

void KXSwitchControl::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPixmap picture(m_checked ? m_checkedPath : m_uncheckedPath);
    // An unset or unloadable path draws nothing, though presses still flip the state.
    if (picture.isNull())
        return;
    picture = picture.scaled(size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    const QPoint centre = rect().center();
    painter.drawPixmap(centre.x() - picture.width() / 2, centre.y() - picture.height() / 2, picture);
}
