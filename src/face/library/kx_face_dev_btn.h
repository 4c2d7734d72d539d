// A small tab-like button of the face pages: a text and a close button; reports a click and a
// close request, and shows hover, pressed and selected looks through dynamic properties that the
// style sheet matches, with a label colour chosen by the edition.
#pragma once

#include <QFrame>

class QLabel;
class SSToolButton;

class KXFaceDevBtn : public QFrame {
    Q_OBJECT
public:
    explicit KXFaceDevBtn(QWidget *parent = nullptr);

    void setText(const QString &text);
    QString text() const { return m_name; }
    QString labelText() const;
    void setSelected(bool selected, bool force = false);
    bool isSelected() const { return m_selected; }
    void hideCloseButton();

public slots:
    void updateBtnName(int total);

signals:
    void btnClicked();
    void closeTabReq();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void setFlag(const char *name, bool value);
    void showLabel(const QString &text);
    QLabel *m_label;
    SSToolButton *m_close;
    QString m_name;
    bool m_armed = false;
    bool m_selected = false;
};
