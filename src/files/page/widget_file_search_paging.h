// The page navigator under the thumbnail grid: first, previous, the page number field, "/N",
// next, last. A page number typed into the field is taken on Return or Enter.
#pragma once

#include <QWidget>

class QKeyEvent;
class QLabel;
class QLineEdit;
class SSToolButton;

class Widget_FileSearch_Paging : public QWidget {
    Q_OBJECT
public:
    explicit Widget_FileSearch_Paging(QWidget *parent = nullptr);

    int pages() const { return m_pages; }
    // One-based; 0 before the first page count.
    int currentPage() const { return m_current; }
    SSToolButton *firstButton() const { return m_first; }
    SSToolButton *previousButton() const { return m_previous; }
    SSToolButton *nextButton() const { return m_next; }
    SSToolButton *lastButton() const { return m_last; }
    QLineEdit *pageField() const { return m_field; }
    QLabel *pageLabel() const { return m_label; }

    // "/0" and "0"; the counts stay as they are.
    void resetPages();
    // Shows a one-based page without asking for it (the list kept its page under a new count).
    void showPage(int page);

signals:
    // Zero-based page to show.
    void openPage(int page);

public slots:
    // A new page count: back at page 1, nothing asked for; 0 or less resets.
    void setPages(int pages);
    void OnPageBtnClick();
    void keyPressEvent(QKeyEvent *event) override;

private:
    void goToPage(const QString &text);

    int m_pages = 0;
    int m_current = 0;
    SSToolButton *m_first;
    SSToolButton *m_previous;
    QLineEdit *m_field;
    QLabel *m_label;
    SSToolButton *m_next;
    SSToolButton *m_last;
};
