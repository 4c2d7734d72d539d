/*
 * Puts a search icon inside a line edit and, when the icon is triggered, sends the edit's text out
 * through searchRequest. The search itself is left to whoever receives the signal.
 */
#include "widget_search_box.h"

#include "app/language_text_table.h"
#include "app/resource_path.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLineEdit>

Widget_SearchBox::Widget_SearchBox(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("Widget_SearchBox"));
    resize(205, 32);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    setMaximumHeight(32);
    QFont f = font();
    f.setPointSize(13);
    setFont(f);
    auto *row = new QHBoxLayout(this);
    row->setObjectName(QStringLiteral("horizontalLayout"));
    row->setSpacing(0);
    row->setContentsMargins(0, 0, 0, 0);
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("searchEdt"));
    m_edit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_edit->setMinimumHeight(25);
    m_edit->setAutoFillBackground(false);
    row->addWidget(m_edit, 1);
    // The edit owns the action, and the trailing position makes it a clickable icon inside the
    // edit.
    m_search = new QAction(m_edit);
    m_search->setIcon(QIcon(pngResourcePath(QStringLiteral("playback/SearchInput"))));
    m_edit->addAction(m_search, QLineEdit::TrailingPosition);
    m_edit->setText(textById(Text::Search));
    connect(m_search, &QAction::triggered, this, &Widget_SearchBox::searchBtnClicked);
}

void Widget_SearchBox::searchBtnClicked()
{
    // An empty edit asks for nothing; other text goes out untrimmed, so blanks alone still start a
    // request.
    const QString text = m_edit->text();
    if (!text.isEmpty())
        emit searchRequest(text);
}
