#include "files/page/widget_file_search_paging.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace {

QToolButton *navButton(QWidget *parent, const char *name, Qt::ArrowType arrow, const QString &text)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setArrowType(arrow);
    b->setText(text);
    b->setToolButtonStyle(arrow == Qt::NoArrow ? Qt::ToolButtonTextOnly : Qt::ToolButtonIconOnly);
    b->setMinimumSize(26, 23);
    return b;
}

}  // namespace

Widget_FileSearch_Paging::Widget_FileSearch_Paging(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Widget_FileSearch_Paging"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 2, 0, 2);
    row->setSpacing(6);
    m_first = navButton(this, "m_pBtnFirst", Qt::NoArrow, QStringLiteral("|<"));
    m_previous = navButton(this, "m_pBtnPrevious", Qt::LeftArrow, QString());
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("m_pLabPage"));
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setMinimumWidth(70);
    m_next = navButton(this, "m_pBtnNext", Qt::RightArrow, QString());
    m_last = navButton(this, "m_pBtnLast", Qt::NoArrow, QStringLiteral(">|"));
    for (QWidget *w :
         {static_cast<QWidget *>(m_first), static_cast<QWidget *>(m_previous),
          static_cast<QWidget *>(m_label), static_cast<QWidget *>(m_next), static_cast<QWidget *>(m_last)})
        row->addWidget(w);
    connect(m_first, &QToolButton::clicked, this, [this] { goTo(0); });
    connect(m_previous, &QToolButton::clicked, this, [this] { goTo(m_current - 1); });
    connect(m_next, &QToolButton::clicked, this, [this] { goTo(m_current + 1); });
    connect(m_last, &QToolButton::clicked, this, [this] { goTo(m_pages - 1); });
    refresh();
}

void Widget_FileSearch_Paging::setPages(int pages)
{
    // The grid keeps its page where it can, and so does the navigator.
    m_pages = qMax(0, pages);
    m_current = qBound(0, m_current, qMax(0, m_pages - 1));
    refresh();
}

void Widget_FileSearch_Paging::goTo(int page)
{
    if (m_pages <= 0)
        return;
    page = qBound(0, page, m_pages - 1);
    if (page == m_current)
        return;
    m_current = page;
    refresh();
    emit openPage(page);
}

void Widget_FileSearch_Paging::refresh()
{
    m_label->setText(m_pages > 0 ? QStringLiteral("%1 / %2").arg(m_current + 1).arg(m_pages)
                                 : QStringLiteral("0 / 0"));
    m_first->setEnabled(m_current > 0);
    m_previous->setEnabled(m_current > 0);
    m_next->setEnabled(m_current + 1 < m_pages);
    m_last->setEnabled(m_current + 1 < m_pages);
}
