// The body of the alarm panel: the alarm table (and the event table, kept empty) above the row of
// alarm-type filters. A click in a row's snapshot column opens the alarm snapshot, one in its
// recording column plays the alarm recording. GUI thread only.
#pragma once

#include "app/app_context.h"
#include "app/text_ids.h"
#include "users/rights_guard.h"

#include <QFrame>
#include <QList>

class QAbstractItemModel;
class alarm_tablemodel;
class alarm_modelitem;
class alarm_tableview;
class QCheckBox;
class QStackedWidget;
class QModelIndex;
class Dialog_Base;

// The filter row: one box per group of alarm types, all checked at start.
class Widget_StatusBottom : public QFrame {
    Q_OBJECT
public:
    // The edition of the configuration chooses the boxes shown.
    explicit Widget_StatusBottom(const Model_AppConfig &config, QWidget *parent = nullptr);
    // The boxes in their row order: motion, video exception, exception, PIR, I/O, intelligent, person.
    const QList<QCheckBox *> &boxes() const { return m_boxes; }
    QCheckBox *box(Text::Id textId) const;
    // The alarm types the checked boxes stand for.
    QVector<int> checkedTypes() const;

signals:
    void stateChanged(int state);

private:
    QList<QCheckBox *> m_boxes;
};

class alarm_widget : public QWidget {
    Q_OBJECT
public:
    // The alarm table shows the alarm list (null: an empty table), the event table the event list.
    alarm_widget(const AppContext &context, alarm_tablemodel *alarms, QAbstractItemModel *eventList,
                 QWidget *parent = nullptr);

    alarm_tableview *alarmTable() const { return m_alarmTable; }
    alarm_tableview *eventTable() const { return m_eventTable; }
    Widget_StatusBottom *filterRow() const { return m_filters; }
    // The snapshot dialog the last click opened (null when none is open).
    Dialog_Base *pictureDialog() const;
    void setColumnWidths();

public slots:
    void setCurrentIndex(int index);
    void clicked(const QModelIndex &index);
    void stateChanged(int state);
    void SetHideIoAlarm();
    void SetHidePirAlarm();

private:
    // Whether the logged-in user holds the right on the alarm's channel now.
    bool mayUseFile(const alarm_modelitem &record, userrights::ChannelRight right) const;
    // Whether the logged-in user may play the alarm's recording now.
    bool mayPlayRecording(const alarm_modelitem &record) const;
    // Whether the logged-in user may open the alarm's snapshot now.
    bool mayOpenSnapshot(const alarm_modelitem &record) const;

    AppContext m_context;
    alarm_tablemodel *m_alarms;
    alarm_tableview *m_alarmTable;
    alarm_tableview *m_eventTable;
    QStackedWidget *m_stack;
    Widget_StatusBottom *m_filters;
    QWidget *m_pictureDialog = nullptr;
};
