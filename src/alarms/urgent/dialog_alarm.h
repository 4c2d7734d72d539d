#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class Dialog_AlarmBar;

// One urgent alarm as the dialog lists it.
struct UrgentAlarmEntry {
    QString time;
    // The device the condition concerns.
    QString source;
    // The kind of condition (a language text).
    QString kind;
    QString detail;
};

// The process-wide urgent alarm dialog: a small red bar at the main window's bottom right, above the
// alarm panel, that collects one entry per device and kind. A click on the bar lists the entries in a
// modal window; the bar's close button dismisses them. The main window owns it; callers reach it only
// through urgentAlarmDialog(), which answers null once it is gone. GUI thread only.
class Dialog_Alarm : public QWidget {
    Q_OBJECT
public:
    Dialog_Alarm(const QString &title, QWidget *parent);
    ~Dialog_Alarm() override;

    // Replaces the entry of the same source and kind (exact comparison) and appends the new one at
    // the end. The bar's visibility is the caller's business.
    void addAlarmEntry(const UrgentAlarmEntry &entry);
    const QList<UrgentAlarmEntry> &entries() const { return m_entries; }
    Dialog_AlarmBar *bar() const { return m_bar; }

public slots:
    // Drops every entry and hides the bar.
    void closeDialog();
    // Hides the bar and runs the modal list of the entries; closing the list with its close button
    // drops the entries it showed.
    void openAlarmlist();

private:
    Dialog_AlarmBar *m_bar;
    QList<UrgentAlarmEntry> m_entries;
};

// The main window's urgent alarm dialog, or null (device-login mode, before the main window built it,
// after shut-down deleted it).
Dialog_Alarm *urgentAlarmDialog();
// Publishes the dialog; the pointer follows its destruction by itself.
void setUrgentAlarmDialog(Dialog_Alarm *dialog);
// Shows the dialog and adds the entry when the dialog exists; false when it does not.
bool showUrgentAlarm(const UrgentAlarmEntry &entry);
