// Two small dialog bodies of the LAN search tab: the user name and password with which found devices
// are added (written into one target device, or kept for the caller to hand to every checked one), and
// the first and last address of a range to search.
#pragma once

#include "widgets/widget_dialog_base.h"

#include <QPointer>

class KXEquipment;
class QLineEdit;
class QPushButton;

class Widget_Device_Online_Add : public Widget_DialogBase {
    Q_OBJECT
public:
    explicit Widget_Device_Online_Add(QWidget *parent = nullptr);

    void setTargetDevice(KXEquipment *device);
    // What was typed (read by the caller after result 1 when there is no target).
    QString userName() const;
    QString password() const;

private:
    QLineEdit *lineEdit_user;
    QLineEdit *lineEdit_passwd;
    QPushButton *m_pBtnAdd;
    void onAdd();

    QPointer<KXEquipment> m_target;
};

class Widget_Device_Online_NetFilter : public Widget_DialogBase {
    Q_OBJECT
public:
    explicit Widget_Device_Online_NetFilter(QWidget *parent = nullptr);

    QString startAddress() const;
    QString stopAddress() const;

private:
    QLineEdit *lineEdit_start;
    QLineEdit *lineEdit_end;
    QPushButton *m_pBtnSearch;
    void onSearch();
};
