// Body of the small dialog in which the operator types the exact time of one clip mark: the begin
// must stay at or after the lower bound and before the end, the end after the begin and at or before
// the upper bound. Ends with 1 when a time was accepted, -1 when cancelled.
#pragma once

#include "widgets/widget_dialog_base.h"

#include <QTime>

class QLabel;
class QTimeEdit;
class QToolButton;

class kxModifyDownloadTime : public Widget_DialogBase {
    Q_OBJECT
public:
    // An empty end text stands for the upper bound.
    kxModifyDownloadTime(const QString &beginText, const QString &endText, const QTime &lower,
                         const QTime &upper, bool editBegin, QWidget *parent = nullptr);

    // The editor's time as "hh:mm:ss".
    QString selectedTime() const;

    QTimeEdit *timeEdit() const { return m_ptimeEdit; }
    QToolButton *okButton() const { return m_pOk; }
    QToolButton *cancelButton() const { return m_pCancel; }
    QLabel *spanLabel() const { return m_label; }

private:
    void okClicked();

    QTime m_lower;
    QTime m_upper;
    bool m_editBegin;
    QTime m_begin;
    QTime m_end;
    QTimeEdit *m_ptimeEdit;
    QToolButton *m_pOk;
    QToolButton *m_pCancel;
    QLabel *m_label;
};
