#pragma once

#include <QFrame>

class QAction;
class QLineEdit;

// A line edit with a trailing search icon that asks for a search with its text.
class Widget_SearchBox : public QFrame {
    Q_OBJECT
public:
    explicit Widget_SearchBox(QWidget *parent = nullptr);

    QLineEdit *edit() const { return m_edit; }
    QAction *searchAction() const { return m_search; }

signals:
    void searchRequest(QString text);

private slots:
    void searchBtnClicked();

private:
    QLineEdit *m_edit;
    QAction *m_search;
};
