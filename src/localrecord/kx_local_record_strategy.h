#pragma once

#include "database/kx_data_base.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QVector>

#include <memory>

class QListWidget;

// A named weekly record plan: 7 days (Sunday first) x 48 half hours; bit 0 of a half hour's byte
// means "record". A row of TLocalRecordStrategy.
class KXLocalRecordStrategy : public QObject {
    Q_OBJECT
public:
    static constexpr int kPlanSize = 7 * 48;

    explicit KXLocalRecordStrategy(QObject *parent = nullptr);

    // The plan byte of a moment: day index (0 Sunday) x 48 + half hour.
    static int planIndex(const QDateTime &time);
    // "v," for each of the day's 48 bytes.
    QString dayPlanText(int day) const;
    // Reads a day's plan text; missing or unreadable half hours are 0, extra values are ignored.
    void setDayPlanText(int day, const QString &text);

    quint64 ID = 0;
    QString Name;
    // 0 the main stream, any other value the sub stream.
    int LocalRecordStreamType = 1;
    // 0 the weekly plan is in force; anything else never records.
    int RecordType = 0;
    int TemplateType = 0;
    // Minutes after which a recording continues in a new file.
    int switchFileTime = 30;
    QByteArray plan = QByteArray(kPlanSize, '\0');
};

// A channel's strategy and its two flags; a row of TLocalRecordSchedule. A plain record: a site has
// one per channel, hundreds of thousands.
struct KXLocalRecordPlan {
    quint64 ChannelID = 0;
    qint64 StrategyID = -1;
    bool IsChecked = false;
    bool IsStart = false;
};

// The local-record state of a channel, as the schedule statements write it.
struct ScheduleChannel {
    qint64 strategyId = -1;
    // A Qt check state; 2 is checked.
    int checkState = 0;
    bool started = false;
};

using StrategyList = std::shared_ptr<QList<KXLocalRecordStrategy *>>;
using PlanList = std::shared_ptr<QVector<KXLocalRecordPlan>>;

// Statements on TLocalRecordStrategy.
class KXLocalRecordStrategyTable : public QObject {
    Q_OBJECT
public:
    explicit KXLocalRecordStrategyTable(QObject *parent = nullptr);

    // Waits; true when the row got an ID.
    bool insertStrategy(KXLocalRecordStrategy *strategy);
    bool updateStrategy(const KXLocalRecordStrategy *strategy);
    void deleteStrategy(quint64 id);
    // Appends one strategy per row on the SQL thread; the list is read after the schedule event.
    void selectStrategies(const StrategyList &strategies);
};

// Statements on TLocalRecordSchedule.
class KXLocalRecordScheduleTable : public QObject {
    Q_OBJECT
public:
    static constexpr int kScheduleEvent = 1045;

    explicit KXLocalRecordScheduleTable(QObject *parent = nullptr);

    // Appends one plan per row, then posts event 1045 (op 3, success) to the receiver.
    void selectSchedules(const PlanList &plans, QObject *receiver);
    // Writes the flags of every channel in one transaction and waits.
    void updateSchedules(const QMap<qint64, ScheduleChannel> &channels);
    // Inserts a row per channel; dbSaveNotify(0, every insert succeeded) from the SQL thread.
    void insertSchedules(const QMap<qint64, ScheduleChannel> &channels);
    void deleteSchedules(const QList<qint64> &channelIds);

signals:
    void dbSaveNotify(int op, bool ok);
};

// The strategies and schedule rows of the run, loaded at start-up. The lists are filled on the SQL
// thread and read on the GUI thread only after event 1045 has arrived; later changes come from the
// strategy editor on the GUI thread.
class localrecordscheduleModelMng : public QObject {
    Q_OBJECT
public:
    explicit localrecordscheduleModelMng(QObject *parent = nullptr);
    ~localrecordscheduleModelMng() override;

    void loadSchedules(QObject *receiver);
    KXLocalRecordStrategy *findStrategy(quint64 id) const;
    KXLocalRecordStrategy *strategyAt(int index) const;
    // Stores a new strategy with the defaults; null (notice 1075) when that failed.
    KXLocalRecordStrategy *addStrategy(const QString &name);
    // Lists the strategies, first making the default one when there is none.
    void fillStrategyList(QListWidget *list);
    bool saveStrategy(KXLocalRecordStrategy *strategy);
    bool deleteStrategy(int index);

    const QList<KXLocalRecordStrategy *> &strategies() const { return *m_strategies; }
    // The rows of the last load, until the start-up has handed them to the channels.
    const QVector<KXLocalRecordPlan> &schedules() const { return *m_schedules; }
    // Lets the rows go once the channels carry them (the SQL thread must be done with them).
    void releaseSchedules();
    QMutex &mutex() { return m_mutex; }

private:
    QMutex m_mutex;
    StrategyList m_strategies;
    PlanList m_schedules;
};
