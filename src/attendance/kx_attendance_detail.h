// The detail dialog of one person's attendance: a date of the search chosen in a list, the on-duty
// and off-duty appearance of that day (time, scene picture, state) and every snapshot of the day in
// a table, each playable.
#pragma once

#include "app/text_ids.h"
#include "attendance/kx_attendance_table_model.h"
#include "widgets/widget_dialog_base.h"

#include <QJsonObject>
#include <QList>

class QComboBox;
class QLabel;
class QTableWidget;

class KXAttendanceDetail : public Widget_DialogBase {
    Q_OBJECT
public:
    KXAttendanceDetail(const KXAttendanceObj &person, const QList<QDate> &dates, const QList<int> &restDays,
                       const QTime &onDuty, const QTime &offDuty, const QList<QJsonObject> &snapshots,
                       QWidget *parent = nullptr);

    // Shows a date of the search; a date outside it shows nothing but a notice.
    void showDay(const QDate &date);
    QComboBox *dateBox() const { return m_dateBox; }
    QTableWidget *table() const { return m_table; }
    QLabel *onTimeLabel() const { return m_onTime; }
    QLabel *offTimeLabel() const { return m_offTime; }
    QLabel *onStateLabel() const { return m_onState; }
    QLabel *offStateLabel() const { return m_offState; }
    QLabel *onPicture() const { return m_onPicture; }
    QLabel *offPicture() const { return m_offPicture; }

signals:
    void playRequest(int channel, const QDateTime &start, const QDateTime &end);

private:
    void fillDuty(QLabel *time, QLabel *picture, QLabel *state, const KXAttendanceObj::HumanType *record,
                  Text::Id stateText);
    QJsonObject snapshotOf(const QVariant &uuid) const;

    KXAttendanceObj m_person;
    QList<QDate> m_dates;
    QList<int> m_restDays;
    QTime m_onDuty;
    QTime m_offDuty;
    QList<QJsonObject> m_snapshots;
    QComboBox *m_dateBox = nullptr;
    QLabel *m_onTime = nullptr;
    QLabel *m_offTime = nullptr;
    QLabel *m_onPicture = nullptr;
    QLabel *m_offPicture = nullptr;
    QLabel *m_onState = nullptr;
    QLabel *m_offState = nullptr;
    QTableWidget *m_table = nullptr;
};
