// The first / previous / next / last buttons under a paged list, and the page a click on one of them
// leads to. The list keeps its own page and count and asks for the page itself.
#pragma once

class QObject;
class QString;
class QToolButton;
class QWidget;

struct PageButtons {
    const QObject *first = nullptr;
    const QObject *previous = nullptr;
    const QObject *next = nullptr;
    const QObject *last = nullptr;

    // The one-based page that a click on button leads to from page current of count pages; 0 where
    // it leads nowhere: an empty list, previous on the first page, next on the last, or a button that
    // is none of the four. First and last lead to their page even when the list already shows it.
    int target(const QObject *button, int current, int count) const;

    // A pager's flat text button ("|<", "<", ">", ">|"), named for the style sheet and the tests.
    static QToolButton *flatButton(QWidget *parent, const char *name, const QString &text);
};
