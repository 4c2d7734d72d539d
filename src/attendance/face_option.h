// The date range and working weekdays of an attendance search, in a small pop-up panel beside the
// page's options button. The page asks it at search time for the dates (one table column each, at
// most 31), the rest weekdays and the range the device searches.
#pragma once

#include <QDate>
#include <QFrame>
#include <QList>

class QCheckBox;
class QDateEdit;

class FaceOption : public QFrame {
    Q_OBJECT
public:
    static constexpr int kMaxDays = 31;

    explicit FaceOption(QWidget *parent = nullptr);

    // Every date from the start to the end, both included; empty (and rangeInvalid()) when the end
    // lies before the start or the range spans more than 31 days.
    QList<QDate> dates();
    // The weekdays (1 = Monday .. 7 = Sunday) whose box is not ticked, in that order.
    QList<int> restDays() const;
    QDate startDate() const;
    QDate endDate() const;
    bool rangeInvalid() const { return m_rangeInvalid; }

    void setRange(const QDate &start, const QDate &end);
    QDateEdit *startEdit() const { return m_start; }
    QDateEdit *endEdit() const { return m_end; }
    // Monday (1) .. Sunday (7).
    QCheckBox *weekdayBox(int weekday) const;

    static QList<QDate> datesOf(const QDate &start, const QDate &end, bool *invalid);

private:
    QDateEdit *m_start = nullptr;
    QDateEdit *m_end = nullptr;
    QCheckBox *m_days[7] = {};
    bool m_rangeInvalid = false;
};
