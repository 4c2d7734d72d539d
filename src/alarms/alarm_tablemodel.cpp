/*
 * Turns device alarms into records, keeps a capped list of them and shows the visible ones as
 * table rows. addAlarm builds a record, pairs starts with ends through m_openAlarms, runs the
 * linkage, appends the record and may schedule a sound. The list owns the records; AlarmRowsModel
 * holds bare pointers to them, so a row has to leave before its record is freed, or the record
 * waits in m_retired until the batch ends. A periodic job ends stale alarms in short slices by
 * feeding made-up end alarms through addAlarm. Results that arrive later find their row by the
 * record's serial.
 */
#include "alarm_tablemodel.h"

#include "alarms/kx_channel_alarm.h"
#include "app/language_text_table.h"
#include "app/model_app_config.h"
#include "base/session_end.h"
#include "device/device_iteminfo.h"
#include "logs/device_log_names.h"
#include "logs/kx_alarm_log_table.h"
#include "logs/kx_log.h"
#include "logs/log_query.h"
#include "widgets/sound_output.h"

#include <QColor>
#include <QCoreApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSettings>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace {

// An alarm open this long is ended by the 16 s job.
constexpr qint64 kStaleAfterMs = 32000;
// One slice of that job ends at most this many alarms and stops after this much of the GUI thread's
// time, counting the openings it passes over too (ended since, or of a channel no longer found); the
// next slice follows on the next turn of the event loop.
constexpr int kStaleSliceAlarms = 100;
// 2 ms, in the unit of nsecsElapsed().
constexpr qint64 kStaleSliceNs = 2000000;

// Texts of an alarm type: the type, the start and end descriptions, the one description used when
// the alarming device is a camera (then always a start). Text::NoText: none.
struct TypeTexts {
    Text::Id type;
    Text::Id start;
    Text::Id end;
    Text::Id camera;
};

// Indexed by the alarm type number, from 0 to 16, so the order of the rows matters: type 6, for
// example, is line crossing. A new type goes at the end.
const TypeTexts kTypeTexts[] = {
    {Text::MotionDetection_148, Text::MotionDetectionStarted, Text::MotionDetectionEnded, Text::NoText},
    {Text::AlarmInput_105, Text::AlarmInputStarted, Text::AlarmInputEnded, Text::NoText},
    {Text::VideoLoss, Text::VideoLoss, Text::VideoRestored, Text::NoText},
    {Text::HardDiskAlarm, Text::NoText, Text::NoText, Text::NoText},
    {Text::IntelligentAlarm, Text::NoText, Text::NoText, Text::NoText},
    {Text::IntelligentAlarm, Text::AreaIntrusionStarted, Text::AreaIntrusionEnded,
     Text::AreaIntrusionDetected},
    {Text::IntelligentAlarm, Text::LineCrossingStarted, Text::LineCrossingEnded, Text::LineCrossingDetected},
    {Text::IntelligentAlarm, Text::StationaryObjectDetectionStarted, Text::StationaryObjectDetectionEnded,
     Text::StationaryObjectDetected},
    {Text::PIRAlarm, Text::PIRAlarmStarted, Text::PIRAlarmEnded, Text::NoText},
    {Text::VideoHiding, Text::VideoHidingStarted, Text::VideoHidingEnded, Text::NoText},
    {Text::IntelligentAlarm, Text::PedestrianDetectionStarted, Text::PedestrianDetectionEnded,
     Text::PedestrianDetected},
    {Text::IntelligentAlarm, Text::FaceDetectionStarted, Text::FaceDetectionEnded, Text::FaceDetected},
    {Text::IntelligentAlarm, Text::CrossCountingStarted, Text::CrossCountingEnded, Text::CrossCountingAlarm},
    {Text::ChannelMode, Text::ChannelModeReport, Text::ChannelModeReportEnded, Text::NoText},
    {Text::SoundAlarm, Text::SoundAlarmStarted, Text::SoundAlarmEnded, Text::NoText},
    {Text::DeviceLogAlarm, Text::NoText, Text::NoText, Text::NoText},
    {Text::PersonDetection, Text::PersonDetected, Text::NoText, Text::PersonDetected},
};
constexpr int kTypeCount = int(sizeof kTypeTexts / sizeof *kTypeTexts);

// Null for a type outside the table, so callers have to check before they read a text.
const TypeTexts *typeTexts(int type)
{
    return (type >= 0 && type < kTypeCount) ? &kTypeTexts[type] : nullptr;
}

bool defaultByNumber(DeviceIteminfo *device, quint64 number, AlarmChannel &out)
{
    if (!device)
        return false;
    for (const DevChannelInfo &channel : qAsConst(device->channels)) {
        if (quint64(channel.number) == number) {
            // Puts the device and the channel number into one ID: device 3 with channel 2 gives 3
            // * 65536 + 2 = 196610.
            out.id = quint64(device->ID) * 65536 + number;
            out.number = channel.number;
            out.name = channel.name;
            out.device = device;
            return true;
        }
    }
    return false;
}

// Linkage types without a key of their own, such as 0 and 4, share the motion detection sound.
QString soundKeyOf(int linkageType)
{
    if (linkageType == 1)
        return QStringLiteral("sound/alarminput");
    if (linkageType == 2 || linkageType == 8)
        return QStringLiteral("sound/videoexception");
    return QStringLiteral("sound/motiondetection");
}

// The text of a record's cell; file cells name the file and are drawn blue, light enough to stand
// out from the alarm panel's near-black rows as a link (about 6:1; plain dark blue was under 2:1).
QString cellText(const alarm_modelitem *record, int column, bool *file = nullptr)
{
    if (file)
        *file = false;
    switch (column) {
        case 0:
            return record->alarmTime.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        case 1:
            // Types 3 and 15 concern the device as a whole, so no channel name is added.
            return (record->alarmType == 3 || record->alarmType == 15)
                       ? record->deviceName
                       : record->deviceName + QLatin1Char(' ') + record->channelName;
        case 2:
            return textById(alarm_modelitem::typeTextId(record->alarmType));
        case 3:
            return record->description;
        case 4:
            // Three states: no result yet, a result with an empty path (the snapshot failed), and
            // a file.
            if (!record->snapshotDone)
                return textById(Text::NoSnapshot);
            if (record->snapshotPath.isEmpty())
                return textById(Text::SnapshotFailed);
            if (file)
                *file = true;
            return QFileInfo(record->snapshotPath).fileName();
        case 5:
            if (!record->recorded)
                return textById(Text::NoRecording);
            if (record->recordPath.isEmpty())
                return textById(record->showRecordFailed ? Text::RecordingFailed : Text::NoRecording);
            if (file)
                *file = true;
            return QFileInfo(record->recordPath).fileName();
        default:
            return QString();
    }
}

}  // namespace

AlarmChannelSource &alarmChannelSource()
{
    static AlarmChannelSource source;
    return source;
}

bool findAlarmChannel(DeviceIteminfo *device, quint64 number, AlarmChannel &out)
{
    const AlarmChannelSource &source = alarmChannelSource();
    // A source that has been set replaces the default lookup completely; there is no second try
    // when it finds nothing.
    return source.byNumber ? source.byNumber(device, number, out) : defaultByNumber(device, number, out);
}

// ---- the record ------------------------------------------------------------------------------------

alarm_modelitem::alarm_modelitem(DeviceIteminfo *device, const AlarmCache &cache, const AlarmChannel *channel,
                                 QObject *parent)
    : QObject(parent)
{
    setAlarmInfo(device, cache, channel);
}

int alarm_modelitem::linkageTypeOf(int type)
{
    // The intelligent alarms share one linkage: types 6 and 11 both give 4, while 8 and 9 stay as
    // they are.
    if (type == 4 || type == 5 || type == 6 || type == 7 || (type >= 10 && type <= 12))
        return 4;
    return type;
}

Text::Id alarm_modelitem::typeTextId(int type)
{
    const TypeTexts *texts = typeTexts(type);
    return texts ? texts->type : Text::NoText;
}

// Fills the record in one of two ways: type 15 reads its JSON log entry and returns early, while
// the others need a channel and take their texts from kTypeTexts. A known channel spares the
// caller a second lookup.
void alarm_modelitem::setAlarmInfo(DeviceIteminfo *device, const AlarmCache &cache, const AlarmChannel *known)
{
    deviceName = device ? device->Name : QString();
    deviceId = device ? device->ID : -1;
    alarmType = cache.type;
    if (cache.type == 15) {
        const QJsonObject info = QJsonDocument::fromJson(cache.data).object().value("logInfo").toObject();
        if (info.isEmpty())
            return;
        alarmTime = QDateTime::currentDateTime();
        const int mainType = info.value("MainType").toInt();
        const int subType = info.value("SubType").toInt();
        const int operation = info.value("Operation").toInt();
        description = alarmTypeNameById(operation);
        // The main and sub type win over the operation: operation 19 alone gives 19, but with main
        // type 0 and sub type 8 the result is 16.
        int logType = operation == 19 ? 19 : 18;
        if (mainType == 0 && subType == 8)
            logType = 16;
        else if (mainType == 0 && subType == 9)
            logType = 17;
        // Written to the log here, unlike the channel alarms below, whose statement is only stored
        // in alarmLogSql for the caller to run.
        if (deviceLoginMode() == 0 && device)
            if (KXLog *log = KXLog::instance())
                log->logDeviceAlarm({device->ID, device->GroupID, device->Name}, logType, alarmTime,
                                    description);
        return;
    }
    AlarmChannel channel;
    // The comma expression copies the known channel and yields true.
    const bool found = known ? (channel = *known, true) : findAlarmChannel(device, cache.chNo, channel);
    // Only type 3 may go without a channel; for the others valid becomes false and the callers
    // delete the record.
    if (!found && cache.type != 3) {
        valid = false;
        return;
    }
    channelName = channel.name;
    channelId = channel.id;
    alarmTime = unpackAlarmTime(cache.AlarmTime);
    if (deviceLoginMode() == 0 && found && cache.type != 3 && cache.type != 4 && cache.type <= 14) {
        LogChannel logged;
        logged.id = qint64(channel.id);
        logged.deviceId = device ? device->ID : -1;
        logged.groupId = device ? device->GroupID : -1;
        logged.name = channel.name;
        if (KXLog *log = KXLog::instance())
            alarmLogSql = log->channelAlarmLogSql(cache.type, &logged, alarmTime);
    }
    const TypeTexts *texts = typeTexts(cache.type);
    if (!texts || cache.type == 3 || cache.type == 4)
        return;
    // The single camera text always means a start, whatever state was reported: type 5 from a
    // camera with state 0 gets the detected text and state 1.
    if (texts->camera != Text::NoText && (cache.type == 16 || (device && device->isIPC()))) {
        description = textById(texts->camera);
        state = 1;
    } else if (cache.state == 1) {
        description = textById(texts->start);
        state = 1;
    } else if (cache.state == 0) {
        description = textById(texts->end);
        state = 0;
    }
}

// Stores the result of a snapshot; an empty path means that it failed, and the cell then says so.
void alarm_modelitem::RecUpdataTab(QString path)
{
    snapshotDone = true;
    snapshotPath = path;
    // appendRecord sets the list. A result that comes before that is only stored, and the row
    // shows it once it is added.
    if (list)
        list->recordChanged(serial);
}

void alarm_modelitem::setRecordResult(const QString &path, bool ok)
{
    if (ok) {
        recorded = true;
        recordPath = path;
    }
    showRecordFailed = ok;
    if (list)
        list->recordChanged(serial);
}

// ---- the panel's rows ----------------------------------------------------------------------------------

int AlarmRowsModel::rowCount(const QModelIndex &parent) const
{
    // A flat table: a cell has no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int AlarmRowsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_headers.size();
}

QVariant AlarmRowsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_rows.size()) || index.column() >= m_headers.size())
        return QVariant();
    const alarm_modelitem *record = m_rows[size_t(index.row())];
    // The serial sits in column 0 only, so a caller with another cell has to go to that column
    // first.
    if (role == alarm_tablemodel::kRecordRole)
        return index.column() == 0 ? QVariant(record->serial) : QVariant();
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return cellText(record, index.column());
    if (role == Qt::ForegroundRole) {
        bool file = false;
        // Called only for its file flag; the text is thrown away.
        cellText(record, index.column(), &file);
        return file ? QVariant(QColor(0x5c, 0xa8, 0xff)) : QVariant();
    }
    return QVariant();
}

QVariant AlarmRowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && section >= 0 && section < m_headers.size()) {
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return m_headers.at(section);
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignVCenter | Qt::AlignHCenter);
        return QVariant();
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags AlarmRowsModel::flags(const QModelIndex &index) const
{
    return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
}

// Orders two rows: newest first without a chosen column, otherwise by the text the cells show. The
// serial breaks ties, so no two different records compare equal; with the same text, serial 5
// stands before 9 when ascending and after it when descending.
bool AlarmRowsModel::before(const alarm_modelitem *a, const alarm_modelitem *b) const
{
    if (!sorted())
        return a->serial > b->serial;
    const int order = QString::compare(cellText(a, m_sortColumn), cellText(b, m_sortColumn));
    if (m_sortOrder == Qt::AscendingOrder)
        return order < 0 || (order == 0 && a->serial < b->serial);
    return order > 0 || (order == 0 && a->serial > b->serial);
}

void AlarmRowsModel::sort(int column, Qt::SortOrder order)
{
    // Rows gathered by a batch belong at the top of the unsorted order, so they go in before the
    // order changes.
    flushBatch();
    // A column outside the headers is stored as -1.
    m_sortColumn = (column >= 0 && column < m_headers.size()) ? column : -1;
    m_sortOrder = order;
    resort();
}

void AlarmRowsModel::resort()
{
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Read after layoutAboutToBeChanged, because views may save their selection as persistent
    // indexes in answer to that signal.
    const QModelIndexList persistent = persistentIndexList();
    std::vector<const alarm_modelitem *> held;
    held.reserve(size_t(persistent.size()));
    // Remembers the record behind each persistent index, since the row numbers mean nothing once
    // the rows are sorted.
    for (const QModelIndex &index : persistent)
        held.push_back(m_rows[size_t(index.row())]);
    std::stable_sort(m_rows.begin(), m_rows.end(),
                     [this](const alarm_modelitem *a, const alarm_modelitem *b) { return before(a, b); });
    // Maps each record to its new row in one pass, which spares a search for every persistent
    // index.
    QHash<const alarm_modelitem *, int> rowOf;
    for (size_t row = 0; row < m_rows.size(); ++row)
        rowOf.insert(m_rows[row], int(row));
    QModelIndexList moved;
    moved.reserve(persistent.size());
    for (int i = 0; i < persistent.size(); ++i)
        moved << index(rowOf.value(held[size_t(i)]), persistent.at(i).column());
    // Has to happen before layoutChanged, when views read their indexes again; selections then
    // stay on the same records.
    changePersistentIndexList(persistent, moved);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void AlarmRowsModel::setHeaders(const QStringList &headers)
{
    // A reset makes views drop their selection, so equal headers cause none. The column count
    // comes from the headers, which is why a change needs the reset.
    if (headers == m_headers)
        return;
    beginResetModel();
    m_headers = headers;
    endResetModel();
}

// Adds a row in one of three ways: at its sorted place, into the open batch, or directly at the
// top.
void AlarmRowsModel::prepend(const alarm_modelitem *record)
{
    if (sorted()) {
        // In a chosen order the row takes its place at once (a batch only gathers rows for the top).
        flushBatch();
        // The binary search relies on m_rows being in the order of before().
        const auto at = std::upper_bound(
            m_rows.begin(), m_rows.end(), record,
            [this](const alarm_modelitem *a, const alarm_modelitem *b) { return before(a, b); });
        const int row = int(at - m_rows.begin());
        beginInsertRows(QModelIndex(), row, row);
        m_rows.insert(m_rows.begin() + row, record);
        endInsertRows();
        return;
    }
    if (m_batching) {
        m_batchTop.push_back(record);
        return;
    }
    beginInsertRows(QModelIndex(), 0, 0);
    m_rows.push_front(record);
    endInsertRows();
}

// Takes a record out of the rows and returns whether it was there; a record hidden by the type
// filter has no row and gives false. In an open batch the row may only be marked, so its record
// has to stay alive until the flush.
bool AlarmRowsModel::removeRecord(quint64 serial)
{
    if (m_batching && !sorted()) {
        // The oldest rows leave first: those added in this batch only after every older row.
        const int bottom = int(m_rows.size()) - 1 - m_batchBottom;
        // The rows already marked lie below this one: with 1000 rows and 3 marked, the next to
        // leave is row 996.
        if (bottom >= 0 && m_rows[size_t(bottom)]->serial == serial) {
            ++m_batchBottom;
            return true;
        }
        // Added in this batch and already leaving: it never became a row, so no view has to be
        // told.
        for (auto it = m_batchTop.begin(); it != m_batchTop.end(); ++it) {
            if ((*it)->serial == serial) {
                m_batchTop.erase(it);
                return true;
            }
        }
        // Any other row: what the batch holds so far is shown first, then the row is searched.
        flushBatch();
    }
    // Searched from the bottom, because the record that dropOldest removes is usually the last
    // row.
    for (int row = int(m_rows.size()) - 1; row >= 0; --row) {
        if (m_rows[size_t(row)]->serial == serial) {
            beginRemoveRows(QModelIndex(), row, row);
            m_rows.erase(m_rows.begin() + row);
            endRemoveRows();
            return true;
        }
    }
    return false;
}

void AlarmRowsModel::setRecords(std::deque<const alarm_modelitem *> newestFirst)
{
    // The reset shows every row anew: nothing of an open batch is left to show.
    m_batchTop.clear();
    m_batchBottom = 0;
    beginResetModel();
    m_rows = std::move(newestFirst);
    // The records arrive newest first, so a chosen order has to be set up again.
    if (sorted())
        std::stable_sort(m_rows.begin(), m_rows.end(),
                         [this](const alarm_modelitem *a, const alarm_modelitem *b) { return before(a, b); });
    endResetModel();
}

void AlarmRowsModel::recordChanged(quint64 serial)
{
    // Results come back for the newest records: searched from the top. A row of an open batch is
    // drawn with its cells as they are when the batch ends.
    for (size_t row = 0; row < m_rows.size(); ++row) {
        if (m_rows[row]->serial == serial) {
            // The whole row is reported, since a result can change both the text and the colour of
            // a cell.
            emit dataChanged(index(int(row), 0), index(int(row), columnCount() - 1));
            // Sorted by the snapshot or recording column, the row may have to move.
            if (m_sortColumn >= 4)
                resort();
            return;
        }
    }
}

void AlarmRowsModel::beginBatch()
{
    m_batching = true;
}

void AlarmRowsModel::endBatch()
{
    flushBatch();
    m_batching = false;
}

// Shows the gathered changes as at most one removal and one insertion. The bottom rows go first,
// while their positions still count from the end of the old rows.
void AlarmRowsModel::flushBatch()
{
    if (m_batchBottom > 0) {
        const int count = int(m_rows.size());
        // With 1000 rows and 3 marked, first is 997 and rows 997 to 999 go.
        const int first = count - m_batchBottom;
        // Cleared before the views are told, so a slot that calls back into the model does not
        // meet the same work again; the swap below does the same for the top rows.
        m_batchBottom = 0;
        beginRemoveRows(QModelIndex(), first, count - 1);
        m_rows.erase(m_rows.begin() + first, m_rows.end());
        endRemoveRows();
    }
    if (!m_batchTop.empty()) {
        std::vector<const alarm_modelitem *> top;
        top.swap(m_batchTop);
        beginInsertRows(QModelIndex(), 0, int(top.size()) - 1);
        // Pushed in order of arrival, so the last one ends at row 0: A, B, C become C, B, A.
        for (const alarm_modelitem *record : top)
            m_rows.push_front(record);
        endInsertRows();
    }
}

// ---- the model ---------------------------------------------------------------------------------------

namespace {

struct ModelSlot {
    QPointer<alarm_tablemodel> model;
    // Once the application is gone no list is made again.
    bool applicationGone = false;
};

ModelSlot &modelSlot()
{
    // Made on first use, so it exists whenever the end step or instance() asks for it.
    static ModelSlot slot;
    return slot;
}

// The list is the session's: its rows, timers and hooks go with it, and the next session in the
// process starts with an empty one.
[[maybe_unused]] const bool kAlarmListEndRegistered =
    kxsession::addEndStep("alarms.table", [] { delete modelSlot().model.data(); });

}  // namespace

// Makes the list on demand, also again after a session end has deleted it. Null while the
// application is closing or once it is gone, so callers have to check.
alarm_tablemodel *alarm_tablemodel::instance()
{
    ModelSlot &slot = modelSlot();
    if (!slot.model && !slot.applicationGone && !QCoreApplication::closingDown())
        slot.model = new alarm_tablemodel;
    return slot.model.data();
}

alarm_tablemodel::alarm_tablemodel()
{
    m_soundTimer.setSingleShot(true);
    connect(&m_soundTimer, &QTimer::timeout, this, &alarm_tablemodel::delayalarm);
    m_autoEndTimer.setInterval(16000);
    connect(&m_autoEndTimer, &QTimer::timeout, this, &alarm_tablemodel::endStaleAlarms);
    m_staleSlice.setSingleShot(true);
    // An interval of 0 fires on the next turn of the event loop, so user input is handled between
    // two slices.
    m_staleSlice.setInterval(0);
    connect(&m_staleSlice, &QTimer::timeout, this, &alarm_tablemodel::endStaleSlice);
    // A running timer instead of the time of day: setting the system clock does not end alarms
    // early or late. The shared pointer keeps it alive as long as the function.
    auto steady = std::make_shared<QElapsedTimer>();
    steady->start();
    clockMs = [steady] { return steady->elapsed(); };
    if (deviceLoginMode() == 0)
        m_autoEndTimer.start();
    // Linkage types, as insertRow compares them: 4 covers the alarm types 4 to 7 and 10 to 12.
    m_visibleTypes = {0, 1, 2, 4, 9, 3, 5, 13, 14, 8, 15, 16};
    // Until another function is set here, addAlarm schedules no sound.
    canPlaySound = [] { return false; };
    popupEnabled = [] { return false; };
    playSound = [](const QString &file) { soundoutput::play(file); };
    setHeaders();
    // Freed with the application, after the windows that show it.
    if (QCoreApplication *app = QCoreApplication::instance()) {
        connect(app, &QObject::destroyed, this, [this] {
            // Set before the deletion, so that nothing called on the way makes a new list.
            modelSlot().applicationGone = true;
            delete this;
        });
    }
}

alarm_tablemodel::~alarm_tablemodel()
{
    // The rows point at the records, so they are emptied before the records are freed.
    m_itemModel.setRecords({});
    qDeleteAll(m_alarms);
    qDeleteAll(m_retired);
}

void alarm_tablemodel::beginRowBatch()
{
    // Batches may nest; only the outermost one opens the batch of the rows model.
    if (m_rowBatch++ == 0)
        m_itemModel.beginBatch();
}

void alarm_tablemodel::endRowBatch()
{
    // An end without a begin is ignored, and an inner end only counts down: from depth 2 to 1
    // nothing is shown yet.
    if (m_rowBatch == 0 || --m_rowBatch > 0)
        return;
    m_itemModel.endBatch();
    // Freed only now: until endBatch removed their rows, the rows model still pointed at these
    // records.
    std::vector<alarm_modelitem *> retired;
    retired.swap(m_retired);
    qDeleteAll(retired);
}

void alarm_tablemodel::setHeaders()
{
    QStringList headers = {textById(Text::Time_11), textById(Text::DeviceAndChannel),
                           textById(Text::AlarmType), textById(Text::Description)};
    // The snapshot and recording columns exist only in this mode. cellText relies on the order of
    // the headers, with these two as columns 4 and 5.
    if (deviceLoginMode() == 0)
        headers << textById(Text::Snapshot_2) << textById(Text::Recording);
    m_itemModel.setHeaders(headers);
}

// Null when the record has been dropped meanwhile, which holders of an old serial have to expect.
alarm_modelitem *alarm_tablemodel::recordBySerial(quint64 serial) const
{
    for (alarm_modelitem *record : m_alarms) {
        if (record->serial == serial)
            return record;
    }
    return nullptr;
}

void alarm_tablemodel::insertRow(const alarm_modelitem *record)
{
    // A record of a hidden type stays in m_alarms without a row, and rebuildRows can show it
    // later.
    if (m_visibleTypes.contains(record->linkageType()))
        m_itemModel.prepend(record);
}

// The cap counts every kept record, shown or filtered out: the oldest goes, and its row with it.
void alarm_tablemodel::dropOldest()
{
    // Called before a record is appended: the comparison with >= makes room for one more, so the
    // list never grows past the cap this way.
    while (m_alarms.size() >= kMaxRecords) {
        alarm_modelitem *oldest = m_alarms.takeFirst();
        // The row goes before the record. In an open batch it may only be marked, so the record
        // then waits in m_retired.
        m_itemModel.removeRecord(oldest->serial);
        if (m_rowBatch > 0)
            m_retired.push_back(oldest);
        else
            delete oldest;
    }
}

void alarm_tablemodel::appendRecord(alarm_modelitem *record)
{
    // addAlarm has already given a number, because its linkage needs one; records from
    // addCurDevJsonAlarm get theirs here.
    if (!record->serial)
        record->serial = m_nextSerial++;
    record->list = this;
    m_alarms.append(record);
    insertRow(record);
}

// Takes in one channel alarm and keeps it only if it changes something: a start while the same
// alarm is open, or an end with none open, is thrown away. sql is set only for a kept record.
// Until appendRecord takes it over, this function owns the record and deletes it on each early
// return.
void alarm_tablemodel::addAlarm(DeviceIteminfo *realDev, AlarmCache dataPtr, SqlStatement &sql)
{
    AlarmChannel channel;
    if (!findAlarmChannel(realDev, dataPtr.chNo, channel))
        return;
    auto *record = new alarm_modelitem(realDev, dataPtr, &channel);
    if (!record->valid) {
        delete record;
        return;
    }
    // The key has the alarm type, not the linkage type, so area intrusion and line crossing can be
    // open on one channel at the same time.
    const QPair<quint64, int> key(channel.id, record->alarmType);
    auto open = m_openAlarms.find(key);
    QDateTime startTime;
    if (open == m_openAlarms.end()) {
        if (record->state == 0) {
            delete record;
            return;
        }
        const qint64 receivedMs = clockMs();
        // Tells this opening from a later one with the same key, which the stale job checks.
        const quint64 openSerial = m_nextOpenSerial++;
        // Holds two times: the steady clock at receipt decides when the alarm is stale, and the
        // alarm's own time becomes the start time shown with its end.
        m_openAlarms.insert(key, OpenAlarm{record->state, receivedMs, record->alarmTime, 0, openSerial});
        // Only the 16 s job takes openings off the queue (none runs in device-login mode).
        if (m_autoEndTimer.isActive())
            m_openedQueue.push_back(Opened{receivedMs, key, openSerial});
    } else if (open->state == 1) {
        if (record->state == 1) {
            delete record;
            return;
        }
        // Read before the entry is removed, as open is no longer valid afterwards.
        startTime = open->alarmTime;
        m_openAlarms.remove(key);
    }
    sql = record->alarmLogSql;
    dropOldest();

    const int linkage = record->linkageType();
    // A copy of the linkage row's values: the actions read them now, and a site's rows stay packed.
    KXChannelAlarmConfig values;
    KXChannelAlarmConfig *row = nullptr;
    bool linked = false;
    // These types count as linked even without a stored row; no action runs then, but the sound
    // may still play.
    if (linkage == 0 || linkage == 1 || linkage == 2 || linkage == 8) {
        row = kxChannelAlarm::copyOf(channel.id, linkage, values) ? &values : nullptr;
        linked = true;
    } else if (linkage == 4) {
        row = kxChannelAlarm::copyOf(channel.id, 4, values) ? &values : nullptr;
        // For the intelligent types a row is not enough: the bit of this very alarm type must be
        // set in it.
        linked = row && (row->IntelligentBit & KXChannelAlarmConfig::intelligentBitOf(record->alarmType));
    }
    record->startAlarmTime = startTime;
    // The linkage reports back by serial: the record has its number before the actions start.
    record->serial = m_nextSerial++;
    // The row points at a local copy that ends with this function, so the linkage must not keep
    // the pointer.
    if (row && linked && runLinkage)
        runLinkage(channel, row, record);
    appendRecord(record);
    // Zero marks an opening whose start record had no number yet. An end has removed its key
    // above, so it does not get here.
    if (m_openAlarms.contains(key) && m_openAlarms[key].startSerial == 0)
        m_openAlarms[key].startSerial = record->serial;
    // Only starts sound, and only one sound is pending at a time: further alarms within that
    // second add none.
    if (m_visibleTypes.contains(linkage) && linked && !m_soundPending && record->state == 1 &&
        (!canPlaySound || canPlaySound()))
        scheduleSound(record, row);
    // Sent last, so a receiver already finds the record in the list by its serial.
    emit sendAlarmInfoForEmap(record, qulonglong(channel.id));
}

void alarm_tablemodel::scheduleSound(alarm_modelitem *record, KXChannelAlarmConfig *row)
{
    // Without a linkage row, or in the other login mode, nothing can switch the sound off, so it
    // is allowed.
    m_soundAllowed = (deviceLoginMode() == 0 && row) ? row->TriggerSound : true;
    if (!m_soundAllowed)
        return;
    m_soundSerial = record->serial;
    m_soundLinkageType = record->linkageType();
    m_soundTimer.start(1000);
    m_soundPending = true;
}

QString alarm_tablemodel::pendingSoundKey() const
{
    return m_soundPending ? soundKeyOf(m_soundLinkageType) : QString();
}

void alarm_tablemodel::delayalarm()
{
    // The serial is 0 when the list was cleared or the device's rows were removed during the
    // delay; the sound is then left out, but the pending state still ends.
    if (m_soundSerial) {
        const QString file = Model_AppConfig::settings()
                                 .value(soundKeyOf(m_soundLinkageType),
                                        QCoreApplication::applicationDirPath() + QStringLiteral("/Alarm.WAV"))
                                 .toString();
        if (playSound)
            playSound(file);
    }
    m_soundTimer.stop();
    m_soundPending = false;
    m_soundSerial = 0;
}

void alarm_tablemodel::addCurDevJsonAlarm(DeviceIteminfo *dev, AlarmCache dataPtr)
{
    if (!dev)
        return;
    // The type makes setAlarmInfo read the JSON log entry. Such a record is a single event: it is
    // not paired with an end and starts neither linkage nor sound.
    dataPtr.type = 15;
    auto *record = new alarm_modelitem(dev, dataPtr);
    if (!record->valid) {
        delete record;
        return;
    }
    dropOldest();
    appendRecord(record);
}

void alarm_tablemodel::endStaleAlarms()
{
    // Fixed for the whole pass, so later slices do not pull in younger alarms: at clock 100000 the
    // cutoff is 68000. With a run every 16 s, an alarm is normally ended 32 to 48 s after it came
    // in.
    m_staleCutoffMs = clockMs() - kStaleAfterMs;
    m_staleEndTime = QDateTime::currentDateTime();
    // Openings kept by the last pass (their channel was not found) are older than any in the queue.
    while (!m_staleKept.empty()) {
        // Taken from the back and put at the front, which keeps the kept openings in their old
        // order.
        m_openedQueue.push_front(m_staleKept.back());
        m_staleKept.pop_back();
    }
    // A slice left over from the last pass is cancelled, because the first slice of this pass runs
    // right here.
    m_staleSlice.stop();
    endStaleSlice();
}

void alarm_tablemodel::endStaleSlice()
{
    QElapsedTimer took;
    took.start();
    QVector<SqlStatement> statements;
    int ended = 0;
    int looked = 0;
    beginRowBatch();
    // The queue is in order of receipt, so the first opening that is too young ends the search.
    while (!m_openedQueue.empty() && m_openedQueue.front().receivedMs <= m_staleCutoffMs) {
        // The time limit applies only after one opening was looked at, so each slice gets at least
        // one step further.
        if (ended >= kStaleSliceAlarms || (looked > 0 && took.nsecsElapsed() >= kStaleSliceNs))
            break;
        ++looked;
        const Opened opened = m_openedQueue.front();
        m_openedQueue.pop_front();
        const auto open = m_openAlarms.constFind(opened.key);
        // Ended since, or ended and opened again (that opening has its own place in the queue).
        if (open == m_openAlarms.cend() || open->openSerial != opened.openSerial)
            continue;
        AlarmChannel channel;
        const AlarmChannelSource &source = alarmChannelSource();
        const bool found = source.byId && source.byId(opened.key.first, channel);
        // Kept aside for the next pass. Put back into this queue, it would be found again and
        // again.
        if (!found || !channel.device) {
            m_staleKept.push_back(opened);
            continue;
        }
        // An end alarm made here and sent through addAlarm like one from the device, so it gets
        // its row, its linkage and its log statement the same way.
        AlarmCache cache;
        cache.type = opened.key.second;
        cache.chNo = quint64(channel.number);
        cache.state = 0;
        cache.AlarmTime = packAlarmTime(m_staleEndTime);
        SqlStatement sql;
        addAlarm(channel.device, cache, sql);
        ++ended;
        if (!sql.text.isEmpty())
            statements.append(sql);
    }
    endRowBatch();
    // Each slice's end rows go to the SQL worker at once, so a long pass reaches the disk as it goes.
    if (!statements.isEmpty())
        KXAlarmLogTable().addLogStatements(statements);
    // Openings kept aside are not in the queue, so they alone do not start another slice.
    if (!m_openedQueue.empty() && m_openedQueue.front().receivedMs <= m_staleCutoffMs)
        m_staleSlice.start();
}

void alarm_tablemodel::clearAllAlarms()
{
    // The rows are emptied before the records they point at are freed.
    m_itemModel.setRecords({});
    qDeleteAll(m_alarms);
    m_alarms.clear();
    // A sound still waiting is silenced. m_openAlarms is left alone, so an end that comes later
    // still finds its start time.
    m_soundSerial = 0;
    rebuildRows();
    emit SetTableColumnWidth();
    emit clearAllAlarmForEmap();
}

void alarm_tablemodel::removeDeviceRows(qint64 deviceId)
{
    // -1 is the ID of records made without a device; they are not removed this way.
    if (deviceId < 0)
        return;
    QList<alarm_modelitem *> kept;
    QList<alarm_modelitem *> dropped;
    for (alarm_modelitem *record : qAsConst(m_alarms))
        (record->deviceId == deviceId ? dropped : kept) << record;
    if (dropped.isEmpty())
        return;
    m_alarms = kept;
    for (alarm_modelitem *record : qAsConst(dropped)) {
        // The alarm that was to sound goes with its device, so delayalarm must stay silent.
        if (record->serial == m_soundSerial)
            m_soundSerial = 0;
    }
    // The rows go in one reset before their records are freed.
    rebuildRows();
    if (m_rowBatch > 0)
        m_retired.insert(m_retired.end(), dropped.begin(), dropped.end());
    else
        qDeleteAll(dropped);
    emit SetTableColumnWidth();
}

void alarm_tablemodel::setVisibleTypes(QVector<int> types)
{
    // These four are shown whatever the caller chose. Duplicates do no harm, as the list is only
    // asked with contains().
    types << 3 << 13 << 14 << 15;
    m_visibleTypes = types;
    refreshRows();
}

void alarm_tablemodel::refreshRows()
{
    rebuildRows();
    emit SetTableColumnWidth();
}

void alarm_tablemodel::recordChanged(quint64 serial)
{
    // A record hidden by the filter has no row, and the call then changes nothing; its stored
    // result shows once the type is visible.
    m_itemModel.recordChanged(serial);
    emit SetTableColumnWidth();
}

void alarm_tablemodel::rebuildRows()
{
    setHeaders();
    std::deque<const alarm_modelitem *> rows;
    for (const alarm_modelitem *record : qAsConst(m_alarms)) {
        // m_alarms runs from oldest to newest, so pushing to the front gives the newest-first
        // order that setRecords expects.
        if (m_visibleTypes.contains(record->linkageType()))
            rows.push_front(record);
    }
    m_itemModel.setRecords(std::move(rows));
}
