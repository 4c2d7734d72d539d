#pragma once

// A navigation button of the remote parameter dialog: a flat text button that shows whether its
// page is the selected one and reports clicks as btnClicked.

#include <QPushButton>

class RemoteNavButton : public QPushButton {
    Q_OBJECT
public:
    explicit RemoteNavButton(const QString &text, QWidget *parent = nullptr);
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }

signals:
    void btnClicked();

private:
    bool m_selected = false;
};
