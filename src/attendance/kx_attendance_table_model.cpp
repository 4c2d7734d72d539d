/*
 * Turns matched face snapshots into a status per person and day and serves the result as a table.
 * Persons, dates and duty rules have to be set before loadMatchedSnapshots, which files the
 * records by person and date and lets evaluate decide the touched days; addDefaultRecords gives
 * persons a result without any snapshot. The rows come from m_personIds and the results from
 * m_attendances, so a person can have a row and no result yet. Once setDates has run, the columns
 * are 4 leading ones, the dates, then 3 counts.
 */
#include "attendance/kx_attendance_table_model.h"

#include "app/language_text_table.h"
#include "app/model_service_locator.h"
#include "app/text_ids.h"
#include "face/requests/face_operate_obj.h"

#include <QDebug>
#include <QSet>

#include <algorithm>

namespace {

constexpr int kCentred = Qt::AlignHCenter | Qt::AlignVCenter;

// An invalid time becomes -1, below midnight's 0, so it compares as earlier than any valid time.
int msOf(const QTime &t)
{
    return t.isValid() ? t.msecsSinceStartOfDay() : -1;
}

}  // namespace

// ---- one person ----

QList<KXAttendanceObj::HumanType> KXAttendanceObj::dayRecords(const QDate &date) const
{
    QList<HumanType> list;
    for (auto it = m_records.constFind(date); it != m_records.cend() && it.key() == date; ++it)
        if (!it.value().isPlaceholder())
            list << it.value();
    // evaluate takes the first entry as the day's arrival, so the order by start matters. Records
    // with the same start keep the order in which the map gave them.
    std::stable_sort(list.begin(), list.end(), [](const HumanType &a, const HumanType &b) {
        return a.startDateTime < b.startDateTime;
    });
    return list;
}

// Compares one day's arrival and departure with the duty times in m_onDuty and m_offDuty, which
// must be set first. With duty from 9:00 to 18:00, 9:10 to 18:00 is Late, 8:50 to 17:30 is
// LeaveEarly and 9:10 to 17:30 is both. It also raises the counters, which evaluate then replaces
// with its own count.
int KXAttendanceObj::dayStatus(const QTime &in, const QTime &out)
{
    const int i = msOf(in), o = msOf(out), on = msOf(m_onDuty), off = msOf(m_offDuty);
    if (i == 0 && o == 0)
        return Normal;
    // A stay wholly before or wholly after duty is an absence. This has to be tested first: with
    // duty from 9:00 to 18:00, a stay from 19:00 to 20:00 would otherwise meet the next condition
    // and be Late.
    if ((i < on && o < on) || (i > off && o > off)) {
        ++m_absentCount;
        return Absence;
    }
    if (i > on && o >= off) {
        ++m_lateCount;
        return Late;
    }
    if (i <= on && o > on && o < off) {
        ++m_leaveEarlyCount;
        return LeaveEarly;
    }
    if (i > on && o > on && o < off) {
        ++m_lateCount;
        ++m_leaveEarlyCount;
        return LateAndLeaveEarly;
    }
    return Normal;
}

void KXAttendanceObj::evaluate(const QTime &onDuty, const QTime &offDuty, const QList<QDate> &dates,
                               const QList<int> &restDays, const QSet<QDate> *changed)
{
    // Other duty times decide every date again; otherwise only the dates whose snapshots changed.
    const bool all = !changed || onDuty != m_onDuty || offDuty != m_offDuty;
    // Stored before the loop because dayStatus reads the duty times from these members, and after
    // the comparison above, which needs the old ones.
    m_onDuty = onDuty;
    m_offDuty = offDuty;
    for (const QDate &date : dates) {
        // A date that has no status yet is decided even when it is not among the changed ones.
        if (!all && !changed->contains(date) && m_dayStatus.contains(date))
            continue;
        int status = Normal;
        // Rest days use Qt's day numbers, 1 for Monday to 7 for Sunday. A rest day is Normal
        // whether or not the person appeared.
        if (!restDays.contains(date.dayOfWeek())) {
            const QList<HumanType> day = dayRecords(date);
            if (day.isEmpty()) {
                status = Absence;
            } else {
                // The earliest arrival and the latest departure of the day, whatever order the
                // device listed them in; a departure after midnight counts as staying to the end.
                QDateTime last = day.first().endDateTime;
                // The records are sorted by start, so the one that ends last need not be the last
                // in the list: 9:00 to 18:00 followed by 12:00 to 12:05 must give 18:00.
                for (const HumanType &h : day)
                    last = std::max(last, h.endDateTime);
                const QTime in = day.first().startDateTime.time();
                // A departure at 0:30 the next day would compare as earlier than the arrival if
                // its time were taken alone.
                const QTime out = last.date() > date ? QTime(23, 59, 59, 999) : last.time();
                status = dayStatus(in, out);
            }
        }
        m_dayStatus.insert(date, status);
    }
    // The counters follow the statuses of the dates.
    m_lateCount = m_leaveEarlyCount = m_absentCount = 0;
    // Counting over all dates keeps the totals right when only some days were decided above. A day
    // both late and left early adds to two counters: Late, LateAndLeaveEarly and Absence give 2
    // late, 1 early and 1 absent.
    for (const QDate &date : dates) {
        const int status = m_dayStatus.value(date, Normal);
        m_lateCount += status == Late || status == LateAndLeaveEarly;
        m_leaveEarlyCount += status == LeaveEarly || status == LateAndLeaveEarly;
        m_absentCount += status == Absence;
    }
}

// ---- the table ----

KXAttendanceTableModel::KXAttendanceTableModel(QObject *parent) : QAbstractTableModel(parent)
{
    resetHeaders();
}

// The blank titles keep empty columns on screen before any dates are set, as columnCount follows
// m_headers. With m_dates empty, data places the counts in columns 4 to 6, which matches the
// titles here.
void KXAttendanceTableModel::resetHeaders()
{
    beginResetModel();
    m_headers = QStringList{textById(Text::No),      textById(Text::Name), textById(Text::Group_1034),
                            textById(Text::Details), textById(Text::Late), textById(Text::LeaveEarly),
                            textById(Text::Absence)};
    for (int i = 0; i < kMaxDates; ++i)
        m_headers << QString();
    m_maxColumns = kFixedColumns + kMaxDates;
    endResetModel();
}

// Replaces the row list but leaves existing results in place. If an id occurs twice, its first
// entry wins and gives one row.
void KXAttendanceTableModel::setPersons(const QList<QJsonObject> &persons,
                                        const QMap<qint64, QJsonObject> &groups)
{
    beginResetModel();
    m_personIds.clear();
    for (const QJsonObject &p : persons) {
        const qint64 id = FaceOperateObj::idValue(p.value(QStringLiteral("Id")));
        if (m_personIds.contains(id))
            continue;
        m_personIds << id;
        const qint64 group = FaceOperateObj::idValue(p.value(QStringLiteral("GrpId")));
        // A device whose groups are not known yet keeps its persons, without group names.
        m_personInfo.insert(
            id, KXAttendancePersonInfo{p.value(QStringLiteral("Name")).toString(),
                                       groups.value(group).value(QStringLiteral("Name")).toString(), group});
    }
    endResetModel();
}

// Month and day without leading zeros or year: 5 March gives "3.5".
QString KXAttendanceTableModel::dateHeader(const QDate &date)
{
    return QStringLiteral("%1.%2").arg(date.month()).arg(date.day());
}

// Dates beyond kMaxDates are dropped. m_headers and m_dates are filled together because data finds
// a date by column - 4: 3 dates give 10 columns, with dates in 4 to 6 and counts in 7 to 9.
// Existing results are not decided again here.
void KXAttendanceTableModel::setDates(const QList<QDate> &dates)
{
    beginResetModel();
    m_headers = QStringList{textById(Text::No), textById(Text::Name), textById(Text::Group_1034),
                            textById(Text::Details)};
    m_dates.clear();
    for (const QDate &d : dates.mid(0, kMaxDates)) {
        m_headers << dateHeader(d);
        m_dates << d;
    }
    m_headers << textById(Text::Late) << textById(Text::LeaveEarly) << textById(Text::Absence);
    endResetModel();
}

// Only stores the rules; they take effect at the next loadMatchedSnapshots or addDefaultRecords.
void KXAttendanceTableModel::setDutyRules(const QTime &onDuty, const QTime &offDuty,
                                          const QList<int> &restDays)
{
    m_onDutyTime = onDuty;
    m_offDutyTime = offDuty;
    m_restDays = restDays;
}

// Finds or creates a person's result. The map owns it, so the pointer is good only until that
// entry is erased. Name and group are copied at creation, and a later setPersons does not alter
// them.
KXAttendanceObj *KXAttendanceTableModel::objectFor(qint64 id)
{
    auto it = m_attendances.find(id);
    if (it != m_attendances.end())
        return it->second.get();
    auto obj = std::make_unique<KXAttendanceObj>();
    obj->m_id = id;
    const KXAttendancePersonInfo info = m_personInfo.value(id);
    obj->m_name = info.name;
    obj->m_groupName = info.groupName;
    return m_attendances.emplace(id, std::move(obj)).first->second.get();
}

void KXAttendanceTableModel::loadMatchedSnapshots(const QJsonArray &snapshots)
{
    const QSet<qint64> persons(m_personIds.cbegin(), m_personIds.cend());
    QMap<qint64, QSet<QDate>> touched;
    for (const QJsonValue &v : snapshots) {
        const QJsonObject s = v.toObject();
        const qint64 id = FaceOperateObj::idValue(s.value(QStringLiteral("MatchedFaceId")));
        // Id 0 counts as no match, and matches to persons without a row are ignored.
        if (id == 0 || !persons.contains(id))
            continue;
        KXAttendanceObj *obj = objectFor(id);
        // Read as UTC so that the computer's time zone shifts neither the time nor the date: 32400
        // seconds gives 9:00 on 1 January 1970. Going through QVariant accepts the value as a JSON
        // number or as a string.
        const auto start = QDateTime::fromSecsSinceEpoch(
            qint64(s.value(QStringLiteral("StartTime")).toVariant().toULongLong()), Qt::UTC);
        const auto end = QDateTime::fromSecsSinceEpoch(
            qint64(s.value(QStringLiteral("EndTime")).toVariant().toULongLong()), Qt::UTC);
        KXAttendanceObj::HumanType h;
        h.startTime = start.time();
        h.endTime = end.time();
        h.startDateTime = start;
        h.endDateTime = end;
        h.uuid = s.value(QStringLiteral("UUId")).toVariant();
        h.channel = s.value(QStringLiteral("Chn")).toInt();
        // Filed under the start date, so a stay that runs past midnight belongs to the day it
        // began.
        obj->m_records.insert(start.date(), h);
        touched[id].insert(start.date());
    }
    // Only the days that took snapshots are decided again: a search's pages cost what they bring.
    for (auto it = touched.cbegin(); it != touched.cend(); ++it)
        m_attendances.at(it.key())->evaluate(m_onDutyTime, m_offDutyTime, m_dates, m_restDays, &it.value());
    // No rows are added or removed, so a data change is enough and the views keep their selection
    // and scroll position.
    if (!touched.isEmpty() && rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

// Discards any result these persons already have, so it suits the list from personsWithoutRecords.
// Each date becomes Absence, or Normal on a rest day: Monday to Sunday with rest days 6 and 7
// gives 5 absences.
void KXAttendanceTableModel::addDefaultRecords(const QList<qint64> &ids)
{
    beginResetModel();
    for (qint64 id : ids) {
        m_attendances.erase(id);
        KXAttendanceObj *obj = objectFor(id);
        // Kept with the result so that a later evaluate with the same times decides only the
        // touched dates.
        obj->m_onDuty = m_onDutyTime;
        obj->m_offDuty = m_offDutyTime;
        for (const QDate &date : m_dates) {
            KXAttendanceObj::HumanType h;
            h.state = m_restDays.contains(date.dayOfWeek()) ? Normal : Absence;
            if (h.state == Absence)
                ++obj->m_absentCount;
            obj->m_records.insert(date, h);
            obj->m_dayStatus.insert(date, h.state);
        }
    }
    endResetModel();
}

// The rows stay, and data takes names and groups from m_personInfo until new results arrive.
void KXAttendanceTableModel::clearAttendances()
{
    beginResetModel();
    m_attendances.clear();
    endResetModel();
}

void KXAttendanceTableModel::clearAll()
{
    beginResetModel();
    m_attendances.clear();
    m_personIds.clear();
    m_personInfo.clear();
    m_dates.clear();
    m_headers.clear();
    endResetModel();
    // Called after endResetModel because it runs a reset of its own, and resets must not be
    // nested.
    resetHeaders();
}

void KXAttendanceTableModel::removePerson(qint64 id)
{
    beginResetModel();
    m_personIds.removeAll(id);
    m_attendances.erase(id);
    endResetModel();
}

// Returns null for a person without a result. The model keeps ownership, so the pointer must not
// be held across calls that clear or replace results.
const KXAttendanceObj *KXAttendanceTableModel::attendance(qint64 id) const
{
    auto it = m_attendances.find(id);
    return it == m_attendances.end() ? nullptr : it->second.get();
}

const KXAttendanceObj *KXAttendanceTableModel::attendanceAtRow(int row) const
{
    return attendance(personAtRow(row));
}

// A row out of range gives 0, the value loadMatchedSnapshots treats as no match.
qint64 KXAttendanceTableModel::personAtRow(int row) const
{
    return row >= 0 && row < m_personIds.size() ? m_personIds.at(row) : 0;
}

QList<qint64> KXAttendanceTableModel::personsWithoutRecords() const
{
    QList<qint64> ids;
    for (qint64 id : m_personIds)
        if (!m_attendances.count(id))
            ids << id;
    return ids;
}

QModelIndex KXAttendanceTableModel::index(int row, int column, const QModelIndex &parent) const
{
    if (parent.isValid() || row < 0 || column < 0 || row >= rowCount() || column >= columnCount())
        return QModelIndex();
    return createIndex(row, column);
}

int KXAttendanceTableModel::rowCount(const QModelIndex &parent) const
{
    // Every searched person has a row, with or without results.
    return parent.isValid() ? 0 : int(m_personIds.size());
}

int KXAttendanceTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_headers.size());
}

QVariant KXAttendanceTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_personIds.size())
        return QVariant();
    if (role == Qt::TextAlignmentRole)
        return kCentred;
    if (role != Qt::DisplayRole && role != DayStatusRole)
        return QVariant();
    const qint64 id = m_personIds.at(index.row());
    const KXAttendanceObj *obj = attendance(id);
    const int column = index.column();
    const int days = int(m_dates.size());
    // Null without a result or outside the date columns, and 0 for a date not yet decided.
    if (role == DayStatusRole) {
        if (!obj || column < 4 || column >= days + 4)
            return QVariant();
        return uint(obj->m_dayStatus.value(m_dates.at(column - 4), 0));
    }
    switch (column) {
        case 0:
            return uint(index.row() + 1);
        case 1:
            return obj ? obj->m_name : m_personInfo.value(id).name;
        case 2:
            return obj ? obj->m_groupName : m_personInfo.value(id).groupName;
        default:
            break;
    }
    if (!obj)
        return QVariant();
    // Date cells and the details column fall through to an empty value, so no text lies under the
    // icons the delegate paints.
    if (column == days + 4)
        return uint(obj->m_lateCount);
    if (column == days + 5)
        return uint(obj->m_leaveEarlyCount);
    if (column == days + 6)
        return uint(obj->m_absentCount);
    return QVariant();
}

QVariant KXAttendanceTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role == Qt::TextAlignmentRole)
        return kCentred;
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < m_headers.size())
        return m_headers.at(section);
    return QVariant();
}

// Creates the one shared model on the first call and returns the same object afterwards. It has no
// parent, so no view deletes it, and its contents remain until they are cleared.
KXAttendanceTableModel *attendanceTableModel()
{
    static KXAttendanceTableModel *made = nullptr;
    if (!made) {
        // Lives as long as the process; the views that show it come and go.
        made = new KXAttendanceTableModel;
    }
    return made;
}
