#include "attendance/attendance_form.h"

#include "app/resource_path.h"
#include "face/strip/kx_face_playback_widget.h"
#include "widgets/ss_tool_button.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRegExpValidator>
#include <QSignalBlocker>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace attendanceform {

QFrame *panel(QWidget *owner, const char *name, QVBoxLayout *&column)
{
    auto *frame = new QFrame(owner);
    frame->setObjectName(QLatin1String(name));
    frame->setFrameShape(QFrame::StyledPanel);
    column = new QVBoxLayout(frame);
    column->setContentsMargins(4, 4, 4, 4);
    return frame;
}

QLineEdit *percentEdit(QWidget *parent, const char *name, const QString &value, int maxWidth)
{
    auto *edit = new QLineEdit(value, parent);
    edit->setObjectName(QLatin1String(name));
    edit->setMaximumWidth(maxWidth);
    edit->setValidator(new QRegExpValidator(QRegExp(QStringLiteral("^(100|[0-9]{1,2})$")), edit));
    zeroWhenEmpty(edit);
    return edit;
}

void zeroWhenEmpty(QLineEdit *edit)
{
    QObject::connect(edit, &QLineEdit::textChanged, edit, [edit](const QString &text) {
        if (text.isEmpty())
            edit->setText(QStringLiteral("0"));
    });
}

void rowTable(QTableView *table, int rowHeight)
{
    table->verticalHeader()->hide();
    table->verticalHeader()->setDefaultSectionSize(rowHeight);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setFocusPolicy(Qt::NoFocus);
}

KXFacePlaybackWidget *smallPlayer(const AppContext &context, QWidget *parent)
{
    auto *player = new KXFacePlaybackWidget(context, parent);
    player->setObjectName(QStringLiteral("m_pVideo"));
    player->setMinimumSize(320, 240);
    return player;
}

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
