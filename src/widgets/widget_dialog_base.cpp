#include "widget_dialog_base.h"

#include <QPainter>
#include <QStyleOption>

namespace {
// Queued connections and signal spies need the result type by its own name.
void registerResultType()
{
    static const int id = qRegisterMetaType<ResultType>("ResultType");
    Q_UNUSED(id);
}
}  // namespace

Widget_DialogBase::Widget_DialogBase(QWidget *parent) : QWidget(parent)
{
    registerResultType();
}

Widget_DialogBase::Widget_DialogBase(void *ctx, QWidget *parent) : QWidget(parent), context(ctx)
{
    registerResultType();
}

void Widget_DialogBase::paintEvent(QPaintEvent *)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}
