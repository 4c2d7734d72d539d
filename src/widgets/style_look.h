// A look the style sheet selects by a widget's dynamic property ("selected", "hover", ...): the
// property is set and the widget polished again, so that the new look shows at once. GUI thread.
#pragma once

#include <QStyle>
#include <QVariant>
#include <QWidget>

namespace stylelook {

// Sets the property `name` to `on`; false (and nothing done) when it already had that value.
inline bool set(QWidget *widget, const char *name, bool on)
{
    if (widget->property(name).toBool() == on)
        return false;
    widget->setProperty(name, on);
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
    return true;
}

}  // namespace stylelook
