#pragma once

#include <QWidget>

class QCheckBox;
class QFrame;
class QLabel;

// A check box with a colour swatch and a label: legend and filter of one record type.
class Widget_Playback_CheckBox : public QWidget {
    Q_OBJECT
public:
    explicit Widget_Playback_CheckBox(QWidget *parent = nullptr);

    void setup(const QString &text, const QColor &colour, bool tristate);
    bool isChecked() const;
    void setChecked(bool on);
    void setCheckState(Qt::CheckState state);

    QCheckBox *checkBox() const { return m_check; }
    QFrame *swatch() const { return m_swatch; }
    QLabel *label() const { return m_label; }

signals:
    void checked(bool on);
    void checkAll(bool on);

private:
    void clickedResp();

    QCheckBox *m_check;
    QFrame *m_swatch;
    QLabel *m_label;
    bool m_tristate = false;
};
