#include "remoteconfig/remote_nav_button.h"
#include "widgets/style_look.h"

#include <QStyle>

RemoteNavButton::RemoteNavButton(const QString &text, QWidget *parent) : QPushButton(text, parent)
{
    setCheckable(false);
    setCursor(Qt::PointingHandCursor);
    setProperty("selected", false);
    setStyleSheet(QStringLiteral(
        "RemoteNavButton { text-align: left; padding: 2px 10px; border: 1px solid #c8ced3; background: "
        "#f5f7f8; "
        "color: #303030; }"
        "RemoteNavButton[selected=\"true\"] { background: #2f7fd8; color: white; border-color: #2f7fd8; }"
        "RemoteNavButton:disabled { color: #a0a0a0; }"));
    connect(this, &QPushButton::clicked, this, &RemoteNavButton::btnClicked);
}

void RemoteNavButton::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    stylelook::set(this, "selected", selected);
}
