// The log page's kind list set to the operation log the way a person does it: the list opened with a
// click and the kind picked with the keys.
#pragma once

#include "log_page_widgets.h"
#include "users_fixture.h"

#include "logs/kx_log_type_info.h"

#include <QAbstractItemView>
#include <QTest>

namespace logpage {

// An empty text once the operation log is chosen, else what went wrong.
inline QString chooseOperationLog(KXLogPage *logs)
{
    QComboBox *kind = kindCombo(logs);
    userstest::click(kind);
    QAbstractItemView *list = kind->view();
    if (!QTest::qWaitFor([list] { return list->isVisible(); }, 10000))
        return QStringLiteral("the log kinds did not open");
    QTest::keyClick(list, Qt::Key_Home);
    for (int i = 0; i < LogKind::Operation; ++i)
        QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    if (kind->currentIndex() != LogKind::Operation)
        return QStringLiteral("the operation log could not be chosen");
    return QString();
}

}  // namespace logpage
