// The attendance table: one row per searched person, one column per searched date and three count
// columns. It keeps the face snapshots the device matched to each person and decides, per working
// day, whether the person was on time, late, left early, both, or absent. One model serves the
// process (attendanceTableModel()). GUI thread only.
#pragma once

#include <QAbstractTableModel>
#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QMultiMap>
#include <QSet>
#include <QTime>
#include <QVariant>

#include <memory>

enum AttendanceStatus { Normal = 1, Late = 2, LeaveEarly = 4, LateAndLeaveEarly = 6, Absence = 8 };

class KXAttendanceObj {
public:
    // One snapshot of the person on a date, or a placeholder standing for a date without any.
    struct HumanType {
        QTime startTime;  // time of day (UTC) of the snapshot's start; null in a placeholder
        QTime endTime;
        QDateTime startDateTime;  // UTC
        QDateTime endDateTime;
        int state = 0;  // placeholders: Normal (rest day) or Absence; snapshots: 0
        QVariant uuid;
        int channel = 0;
        bool isPlaceholder() const { return !startDateTime.isValid(); }
    };

    qint64 m_id = -1;
    QString m_name;
    QString m_groupName;
    QMultiMap<QDate, HumanType> m_records;
    int m_lateCount = 0;
    int m_leaveEarlyCount = 0;
    int m_absentCount = 0;
    QTime m_onDuty;
    QTime m_offDuty;
    QMap<QDate, int> m_dayStatus;

    // Decides the status of every date (rest weekdays 1 = Monday .. 7 = Sunday are Normal) from the
    // day's earliest arrival and latest departure, and counts them.
    // With changed dates given (and the same duty times), only those dates are decided again.
    void evaluate(const QTime &onDuty, const QTime &offDuty, const QList<QDate> &dates,
                  const QList<int> &restDays, const QSet<QDate> *changed = nullptr);
    // The status of one working day from its arrival and departure (invalid times: not seen), with
    // the counters raised.
    int dayStatus(const QTime &in, const QTime &out);
    // The day's snapshots (placeholders left out), earliest start first.
    QList<HumanType> dayRecords(const QDate &date) const;
};

struct KXAttendancePersonInfo {
    QString name;
    QString groupName;
    qint64 groupId = 0;
};

class KXAttendanceTableModel : public QAbstractTableModel {
public:
    static constexpr int DayStatusRole = Qt::UserRole + 1;
    static constexpr int kFixedColumns = 7;
    static constexpr int kMaxDates = 31;

    explicit KXAttendanceTableModel(QObject *parent = nullptr);

    void resetHeaders();
    // The searched persons (face records with "Id", "Name", "GrpId") in row order, each once; the
    // group names come from the device's groups (an unknown group leaves the name empty).
    void setPersons(const QList<QJsonObject> &persons, const QMap<qint64, QJsonObject> &groups);
    void setDates(const QList<QDate> &dates);
    void setDutyRules(const QTime &onDuty, const QTime &offDuty, const QList<int> &restDays);
    // One page of matched snapshots ("SnapedFaceInfo" objects); the persons they touch are
    // evaluated again.
    void loadMatchedSnapshots(const QJsonArray &snapshots);
    // Placeholders for the persons without any snapshot: absent on working days.
    void addDefaultRecords(const QList<qint64> &ids);
    // Empties the results (the persons and dates stay).
    void clearAttendances();
    // No persons, no dates, no results, and the headers of a table never searched: the state a
    // new attendance page starts from (the model outlives the pages that show it).
    void clearAll();
    // Removes a person's row.
    void removePerson(qint64 id);

    const KXAttendanceObj *attendanceAtRow(int row) const;
    const KXAttendanceObj *attendance(qint64 id) const;
    int attendanceCount() const { return int(m_attendances.size()); }
    qint64 personAtRow(int row) const;
    // The persons that have no results yet, in row order.
    QList<qint64> personsWithoutRecords() const;

    const QList<QDate> &dates() const { return m_dates; }
    const QList<int> &restDays() const { return m_restDays; }
    const QList<qint64> &personIds() const { return m_personIds; }
    QTime onDutyTime() const { return m_onDutyTime; }
    QTime offDutyTime() const { return m_offDutyTime; }
    int maxColumns() const { return m_maxColumns; }

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The header of a date column: month and day without leading zeros ("3.7").
    static QString dateHeader(const QDate &date);

private:
    KXAttendanceObj *objectFor(qint64 id);

    int m_maxColumns = kFixedColumns + kMaxDates;
    QTime m_onDutyTime{8, 30};
    QTime m_offDutyTime{17, 30};
    QStringList m_headers;
    QList<int> m_restDays;
    QList<QDate> m_dates;
    QList<qint64> m_personIds;
    QMap<qint64, KXAttendancePersonInfo> m_personInfo;
    std::map<qint64, std::unique_ptr<KXAttendanceObj>> m_attendances;
};

// The one attendance model of the process, made on first use.
KXAttendanceTableModel *attendanceTableModel();
