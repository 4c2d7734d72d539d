#pragma once

#include "widgets/widget_dialog_base.h"

class KXEmapObject;
class KXXPComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// Changes the label of a map object: its name, text and background colours and, for a camera, the
// icon kind. Every change is announced while the dialog is open (the canvas previews it); the values
// are read back on Yes. The dialog itself writes nothing.
class Widget_emap_modify_object : public Widget_DialogBase {
    Q_OBJECT
public:
    Widget_emap_modify_object(const KXEmapObject *record, QWidget *parent = nullptr);

    QString editedName() const;
    QString textColorName() const;
    QString backgroundColorName() const;

    QLineEdit *nameEdit() const { return m_name; }
    KXXPComboBox *textColourBox() const { return m_textColour; }
    KXXPComboBox *backgroundColourBox() const { return m_background; }
    KXXPComboBox *pictureBox() const { return m_picture; }
    QPushButton *yesButton() const { return m_yes; }
    QPushButton *cancelButton() const { return m_cancel; }

signals:
    void textColorChange(const QString &text);
    void backGroundColorChange(const QString &text);
    void objectNameChange(const QString &text);
    void picTypeChange(int type);

public slots:
    void yes();
    void cancel();

private:
    void fillColorBoxes();
    void showObject(const KXEmapObject *record);

    QLabel *m_nameLabel;
    QLineEdit *m_name;
    QLabel *m_linkLabel;
    QListWidget *m_list;
    QLabel *m_colourLabel;
    KXXPComboBox *m_textColour;
    QLabel *m_pictureLabel;
    KXXPComboBox *m_picture;
    QLabel *m_backgroundLabel;
    KXXPComboBox *m_background;
    QPushButton *m_yes;
    QPushButton *m_cancel;
};
