#include "remoteconfig/remote_nav_button.h"
#include "widgets/style_look.h"

#include <QStyle>

RemoteNavButton::RemoteNavButton(const QString &text, QWidget *parent) : QPushButton(text, parent)
{
    setCheckable(false);
    setCursor(Qt::PointingHandCursor);
    setProperty("selected", false);
    // The skin's tab colours: light text on the dark ground, the chosen page in the accent green.
    setStyleSheet(QStringLiteral(
        "RemoteNavButton { padding: 2px 10px; border: 1px solid #404449; background: #34373b; color: "
        "#dfe3e6; }"
        "RemoteNavButton:hover { background: #3c4046; }"
        "RemoteNavButton[selected=\"true\"] { background: #22703a; color: #ffffff; border-color: #3fb55e; }"
        "RemoteNavButton:disabled { color: #a8aeb4; }"));
    connect(this, &QPushButton::clicked, this, &RemoteNavButton::btnClicked);
}

void RemoteNavButton::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    stylelook::set(this, "selected", selected);
}
