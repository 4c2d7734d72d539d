/*
 * Resolves a pager click by comparing the clicked object's address with the four stored buttons,
 * and builds such buttons in one common look.
 */
#include "widgets/page_buttons.h"

#include <QToolButton>

int PageButtons::target(const QObject *button, int current, int count) const
{
    // The null check also keeps a null button from matching a member that was left null.
    if (count <= 0 || !button)
        return 0;
    if (button == first)
        return 1;
    if (button == last)
        return count;
    if (button == previous)
        return current > 1 ? current - 1 : 0;
    if (button == next)
        return current < count ? current + 1 : 0;
    return 0;
}

QToolButton *PageButtons::flatButton(QWidget *parent, const char *name, const QString &text)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(text);
    b->setAutoRaise(true);
    return b;
}
