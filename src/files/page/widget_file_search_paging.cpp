/*
 * Keeps a page count and a current page for a list held elsewhere and asks for pages through the
 * openPage signal. The four buttons and the Return key all end in goToPage, which checks the
 * number and is the one place that emits the signal. setPages has to supply a count first, because
 * a request made while m_pages is 0 is turned away. Pages are one-based in the field and in
 * m_current, and zero-based in the signal.
 */
#include "files/page/widget_file_search_paging.h"

#include "app/language_text_table.h"
#include "app/resource_path.h"
#include "widgets/ss_tool_button.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace {

// The object name is set for lookup from outside. The parent owns the button.
SSToolButton *pageButton(QWidget *parent, const char *name, const char *sprite)
{
    auto *b = new SSToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setSpriteStyle(pngResourcePath(QLatin1String(sprite)), 3, 16, 6, 0);
    return b;
}

}  // namespace

Widget_FileSearch_Paging::Widget_FileSearch_Paging(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Widget_FileSearch_Paging"));
    setMaximumSize(195, 36);
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    auto *row = new QHBoxLayout;
    row->setSpacing(0);
    row->setContentsMargins(0, 0, 0, 0);
    grid->addLayout(row, 0, 0);

    m_first = pageButton(this, "beginBtn", "faceID/first");
    m_first->setMinimumSize(0, 0);
    m_first->setCheckable(true);
    m_first->setToolTip(textById(Text::FirstPage));
    m_previous = pageButton(this, "m_tlBPrev", "faceID/prev");
    m_field = new QLineEdit(this);
    m_field->setObjectName(QStringLiteral("m_LinePage"));
    m_field->setMaximumWidth(30);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("m_LabAllPage"));
    m_label->setMaximumWidth(30);
    m_next = pageButton(this, "m_tlBNext", "faceID/next");
    m_last = pageButton(this, "endBtn", "faceID/last");
    m_last->setMinimumSize(0, 0);
    m_last->setCheckable(true);
    m_last->setToolTip(textById(Text::LastPage));
    // The order of this list is the order on screen from left to right.
    for (QWidget *w : {static_cast<QWidget *>(m_first), static_cast<QWidget *>(m_previous),
                       static_cast<QWidget *>(m_field), static_cast<QWidget *>(m_label),
                       static_cast<QWidget *>(m_next), static_cast<QWidget *>(m_last)})
        row->addWidget(w);
    // One slot serves all four buttons and tells them apart by sender().
    for (SSToolButton *b : {m_first, m_previous, m_next, m_last})
        connect(b, &SSToolButton::clicked, this, &Widget_FileSearch_Paging::OnPageBtnClick);
    resetPages();
}

void Widget_FileSearch_Paging::resetPages()
{
    m_label->setText(QStringLiteral("/0"));
    m_field->setText(QStringLiteral("0"));
}

void Widget_FileSearch_Paging::setPages(int pages)
{
    if (pages <= 0) {
        resetPages();
        return;
    }
    m_label->setText(QStringLiteral("/%1").arg(pages));
    m_pages = pages;
    m_current = 1;
    // The field owns no validator of its own: the navigator keeps each one it hands out.
    m_field->setValidator(new QIntValidator(1, 65535, this));
    m_field->setText(QStringLiteral("1"));
}

void Widget_FileSearch_Paging::showPage(int page)
{
    if (m_pages <= 0 || page < 1 || page > m_pages)
        return;
    // Moves the field and m_current together without emitting, so a list that already shows this
    // page is not asked to load it again.
    m_current = page;
    m_field->setText(QString::number(page));
}

void Widget_FileSearch_Paging::goToPage(const QString &text)
{
    const int page = text.toInt();
    // Nothing to open in an empty list or outside it: page "0" would ask for page -1.
    if (m_pages <= 0 || page < 1 || page > m_pages) {
        // Puts back the page that is really shown. With 5 pages and page 2 open, a typed 9 turns
        // into 2 again. The validator does not interfere, as setText bypasses it.
        m_field->setText(QString::number(m_pages <= 0 ? 0 : m_current));
        return;
    }
    m_label->setText(QStringLiteral("/%1").arg(m_pages));
    m_field->setText(text);
    m_current = page;
    // Page 3 in the field goes out as 2. The page already open is not filtered out, so the first
    // button on page 1 asks for page 0 again.
    emit openPage(page - 1);
}

void Widget_FileSearch_Paging::OnPageBtnClick()
{
    QObject *button = sender();
    if (button == m_first) {
        goToPage(QStringLiteral("1"));
    } else if (button == m_last) {
        goToPage(QString::number(m_pages));
    } else if (button == m_previous) {
        if (m_field->text().toInt() == 1)
            return;
        goToPage(QString::number(m_current - 1));
    } else if (button == m_next) {
        if (m_label->text().remove(QLatin1Char('/')).toInt() == m_current) {
            m_field->setText(QString::number(m_current));
            return;
        }
        goToPage(QString::number(m_current + 1));
    }
}

void Widget_FileSearch_Paging::keyPressEvent(QKeyEvent *event)
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return;
    // The typed number is pulled into range before the request. With 12 pages, 40 becomes 12, and
    // an empty field reads as 0 and becomes 1. Without pages the field gets 0, which goToPage
    // refuses.
    const int n = m_field->text().toInt();
    if (n < m_pages) {
        if (n <= 1)
            m_field->setText(QStringLiteral("1"));
    } else {
        m_field->setText(QString::number(m_pages));
    }
    goToPage(m_field->text());
}
