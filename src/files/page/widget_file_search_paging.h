// The page navigator under the thumbnail grid: first, previous, "page / pages", next, last.
#pragma once

#include <QWidget>

class QLabel;
class QToolButton;

class Widget_FileSearch_Paging : public QWidget {
    Q_OBJECT
public:
    explicit Widget_FileSearch_Paging(QWidget *parent = nullptr);

    int pages() const { return m_pages; }
    int currentPage() const { return m_current; }
    QToolButton *nextButton() const { return m_next; }
    QToolButton *previousButton() const { return m_previous; }
    QToolButton *firstButton() const { return m_first; }
    QToolButton *lastButton() const { return m_last; }
    QLabel *pageLabel() const { return m_label; }

signals:
    // 0-based page to show.
    void openPage(int page);

public slots:
    // A new page count; the page shown stays where it still exists.
    void setPages(int pages);
    // No pages, back at the first.
    void reset()
    {
        m_current = 0;
        setPages(0);
    }
    void goTo(int page);

private:
    void refresh();

    int m_pages = 0;
    int m_current = 0;
    QToolButton *m_first;
    QToolButton *m_previous;
    QLabel *m_label;
    QToolButton *m_next;
    QToolButton *m_last;
};
