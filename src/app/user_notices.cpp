#include "user_notices.h"

#include <QDebug>

namespace usernotice {

namespace {
Sink &sink()
{
    static Sink installed;
    return installed;
}
}  // namespace

void setSink(Sink s)
{
    sink() = std::move(s);
}

void show(const QString &text, NoticeKind kind)
{
    if (sink().notice)
        sink().notice(text, kind);
    else
        qInfo() << "notice:" << text;
}

void showState(const QString &text, bool success, bool defaultFailureText)
{
    if (sink().state)
        sink().state(text, success, defaultFailureText);
    else
        qInfo() << "notice:" << text << (success ? "(success)" : "(failure)");
}

}  // namespace usernotice
