#pragma once

#include "alarms/urgent/dialog_alarm.h"
#include "widgets/widget_dialog_base.h"

class QStandardItemModel;
class QTableView;

// The body of the modal list of urgent alarms: one numbered row per entry (number, kind, device,
// time, detail), sortable by a header click, read-only.
class AlarmListDialog : public Widget_DialogBase {
    Q_OBJECT
public:
    explicit AlarmListDialog(QWidget *parent = nullptr);

    void setEntries(const QList<UrgentAlarmEntry> &entries);
    QStandardItemModel *model() const { return m_model; }
    QTableView *table() const { return m_table; }

private:
    void setUpTable();

    QStandardItemModel *m_model;
    QTableView *m_table;
};
