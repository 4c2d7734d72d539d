#include "attendance/attendance_form.h"

#include "app/resource_path.h"
#include "widgets/ss_tool_button.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace attendanceform {

void addPager(QHBoxLayout *into, QWidget *parent, int pageWidth, const QString &countText,
              QToolButton *&first, QToolButton *&previous, QLineEdit *&page, QLabel *&count,
              QToolButton *&next, QToolButton *&last)
{
    // The skin's paging pictures, at most 16 x 16.
    auto pageButton = [parent](const char *name, const char *sprite) {
        auto *b = new SSToolButton(parent);
        b->setObjectName(QLatin1String(name));
        b->setSpriteStyle(pngResourcePath(QLatin1String(sprite)), 3, 16, 6, 0);
        b->setMaximumSize(16, 16);
        return b;
    };
    first = pageButton("m_pBtnFirst", "faceID/first");
    previous = pageButton("m_pBtnPrev", "faceID/prev");
    page = new QLineEdit(QStringLiteral("1"), parent);
    page->setObjectName(QStringLiteral("m_pLinePage"));
    page->setMaximumWidth(pageWidth);
    page->setValidator(new QIntValidator(0, 99999, page));
    count = new QLabel(countText, parent);
    count->setObjectName(QStringLiteral("m_pLabPage"));
    next = pageButton("m_pBtnNext", "faceID/next");
    last = pageButton("m_pBtnLast", "faceID/last");
    for (QWidget *w :
         {static_cast<QWidget *>(first), static_cast<QWidget *>(previous), static_cast<QWidget *>(page),
          static_cast<QWidget *>(count), static_cast<QWidget *>(next), static_cast<QWidget *>(last)})
        into->addWidget(w);
}

QListWidget *groupPopup(QWidget *owner, QFrame *&popup)
{
    popup = new QFrame(owner, Qt::Popup);
    popup->setObjectName(QStringLiteral("AlarmAttendance"));
    auto *layout = new QVBoxLayout(popup);
    layout->setContentsMargins(2, 2, 2, 2);
    auto *list = new QListWidget(popup);
    list->setObjectName(QStringLiteral("groupList"));
    layout->addWidget(list);
    popup->resize(220, 200);
    popup->hide();
    return list;
}

void keepAllRow(QListWidget *list, QListWidgetItem *changed)
{
    QSignalBlocker block(list);
    if (list->row(changed) == 0) {
        for (int i = 1; i < list->count(); ++i)
            list->item(i)->setCheckState(changed->checkState());
    } else if (list->count() > 0) {
        bool all = true;
        for (int i = 1; i < list->count(); ++i)
            all = all && list->item(i)->checkState() == Qt::Checked;
        list->item(0)->setCheckState(all ? Qt::Checked : Qt::Unchecked);
    }
}

}  // namespace attendanceform
