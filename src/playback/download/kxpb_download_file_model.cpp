/*
 * Presents a borrowed list of records as a six-column table, and draws and handles the cells that
 * plain text cannot show. Check marks live twice, as row numbers in m_checked and as the
 * downloadState of the items, and setData and headerViewStateToTable change both together. A
 * change ends in reset(), after which the views read everything again through data(). The delegate
 * talks to the model only through the three custom roles: it reads them to paint and writes
 * CheckedRole when the box is pressed. The file names are kept beside the list, one per row, and
 * come from outside through setRowFileName.
 */
#include "playback/download/kxpb_download_file_model.h"

#include "app/language_text_table.h"
#include "widgets/model_msg_helper.h"

#include <QApplication>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QUrl>

namespace {

// The year is stored low byte first: bytes 232 and 7 give 232 + 7 * 256 = 2024. The other fields
// are one byte each and are printed without a range check, so an all-zero time reads "0000-00-00
// 00:00:00".
QString packedText(const PackedTime &t)
{
    const int year = t[0] | t[1] << 8;
    return QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", year, t[2], t[3], t[4], t[5], t[6]);
}

constexpr double kModelMiB = 1024.0 * 1024.0;

}  // namespace

KXPBDownloadFileModel::KXPBDownloadFileModel(QObject *parent) : KxTableModel(parent)
{
    m_titles = QStringList{textById(Text::No),       textById(Text::BeginTime), textById(Text::EndTime_77),
                           textById(Text::FileSize), textById(Text::Status),    textById(Text::RecordFolder)};
}

// The time line's list carries no marks once the dialog is gone.
KXPBDownloadFileModel::~KXPBDownloadFileModel()
{
    // The model only borrows the list and writes to it here, so the list has to outlive the model.
    // The pointer is null when no list was ever set.
    if (!m_records)
        return;
    for (PlaybackRecordItem &item : *m_records) {
        item.downloadState = 0;
        item.progress = 0;
    }
}

void KXPBDownloadFileModel::setRecordList(PlaybackRecordList *records)
{
    // The pointer is set first because recordCount() below already counts the new list. A null
    // list gives a table without rows.
    m_records = records;
    m_fileNames.clear();
    // "null" marks a row without a file yet. data() compares with this exact text before it hands
    // out a path, so both places have to change together.
    for (int i = 0; i < recordCount(); ++i)
        m_fileNames << QStringLiteral("null");
    reset();
}

// Counts the checked rows that are downloaded and compares with the number checked. One failed or
// waiting row makes the answer false, and so does a row number past the end of the list. With
// nothing checked the answer is true, as 0 equals 0.
bool KXPBDownloadFileModel::allCheckedDownloaded() const
{
    int downloaded = 0;
    for (int row : m_checked) {
        if (row < recordCount() && m_records->at(row).downloadState == Downloaded)
            ++downloaded;
    }
    return downloaded == m_checked.size();
}

// Takes progress and state from whoever runs the download. The progress is stored unsigned, so a
// negative value is raised to 0 first; -1 would otherwise turn into a huge number. A row outside
// the list changes nothing, though the views are still refreshed.
void KXPBDownloadFileModel::setRowState(int row, int progress, int state)
{
    if (row >= 0 && row < recordCount()) {
        (*m_records)[row].downloadState = quint32(state);
        (*m_records)[row].progress = quint32(qMax(0, progress));
    }
    reset();
}

// Does not refresh the views by itself: the link shows up with the next reset or repaint, for
// example after setRowState.
void KXPBDownloadFileModel::setRowFileName(int row, const QString &path)
{
    if (row >= 0 && row < m_fileNames.size())
        m_fileNames[row] = path;
}

int KXPBDownloadFileModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : recordCount();
}

int KXPBDownloadFileModel::columnCount(const QModelIndex &parent) const
{
    // Has to match the titles set in the constructor and the column cases in data() and in the
    // delegate.
    return parent.isValid() ? 0 : 6;
}

QVariant KXPBDownloadFileModel::data(const QModelIndex &index, int role) const
{
    // Guards the list access below; with no list recordCount() is 0, so m_records is not touched.
    if (!index.isValid() || index.row() >= recordCount())
        return QVariant();
    const PlaybackRecordItem &item = m_records->at(index.row());
    switch (index.column()) {
        case 0:
            // Without any checked row this yields an invalid value, which toBool() in the delegate
            // reads as unchecked. The standard check state role is not answered, so the base
            // delegate draws no second box.
            if (role == CheckedRole && !m_checked.isEmpty())
                return m_checked.contains(index.row());
            break;
        case 1:
            if (role == Qt::DisplayRole)
                return packedText(item.begin);
            break;
        case 2:
            if (role == Qt::DisplayRole)
                return packedText(item.end);
            break;
        case 3:
            if (role == Qt::DisplayRole)
                return QString::asprintf("%0.2fM", item.size / kModelMiB);
            break;
        case 4:
            if (role == Qt::DisplayRole) {
                switch (item.downloadState) {
                    case Unchecked:
                        return textById(Text::NotChosen);
                    case Pending:
                        return textById(Text::Waiting);
                    case Downloading:
                        // No text while a file is downloading, as the delegate draws its bar in
                        // this cell over what the base class has painted.
                        return QVariant();
                    case Failed:
                        return textById(Text::Failed);
                    // Covers Downloaded and also any value outside the enum.
                    default:
                        return textById(Text::Downloaded);
                }
            }
            // At progress 0 neither text nor bar appears; the cell stays blank until the first
            // percent arrives.
            if (role == ProgressRole && item.downloadState == Downloading && item.progress > 0)
                return uint(item.progress);
            break;
        case 5:
            // Until setRowFileName replaces the placeholder the role is invalid, so the delegate
            // neither draws a link nor reacts to a press.
            if (role == PathRole && m_fileNames.value(index.row()) != QLatin1String("null"))
                return m_fileNames.value(index.row());
            break;
        default:
            break;
    }
    return QVariant();
}

bool KXPBDownloadFileModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != CheckedRole)
        return KxTableModel::setData(index, value, role);
    if (!index.isValid() || index.row() >= recordCount())
        return false;
    const int row = index.row();
    // 2 is Qt::Checked. The row goes to the end of m_checked, which is what makes checkedRows()
    // return the order of checking.
    if (value.toInt() == 2) {
        m_checked.append(row);
        (*m_records)[row].downloadState = Pending;
    } else {
        m_checked.removeOne(row);
        (*m_records)[row].downloadState = Unchecked;
    }
    reset();
    // With three records, one checked row reports 1, three report 2 and none reports 0. The header
    // gets the state only after the list and the views are up to date.
    emit checkStateToHeaderView(m_checked.isEmpty() ? 0 : m_checked.size() == recordCount() ? 2 : 1);
    return true;
}

Qt::ItemFlags KXPBDownloadFileModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    if (index.column() == 0)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

QVariant KXPBDownloadFileModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return m_titles.value(section);
    return QVariant();
}

// Rebuilds m_checked from scratch in table order, so any earlier order of checking is lost. The
// size sent along is the sum over all rows, or 0 when they are unchecked; toggling a single row in
// setData sends no size.
void KXPBDownloadFileModel::headerViewStateToTable(int state)
{
    m_checked.clear();
    double mib = 0;
    for (int row = 0; row < recordCount(); ++row) {
        (*m_records)[row].downloadState = state == 2 ? Pending : Unchecked;
        if (state == 2) {
            m_checked.append(row);
            mib += m_records->at(row).size / kModelMiB;
        }
    }
    emit updateSelectFileSizeReq(state == 2 ? mib : 0.0);
    reset();
}

// A full reset is cheap to reason about but costs the views their selection and makes old indexes
// invalid, so an index must not be used after a call that ends here.
void KXPBDownloadFileModel::reset()
{
    beginResetModel();
    endResetModel();
}

// ---- delegate ------------------------------------------------------------------------------------

KXPBDownloadFileDelegate::KXPBDownloadFileDelegate(QObject *parent)
    : QStyledItemDelegate(parent), m_showFile([](const QString &path) { showInFileManager(path, qApp); })
{
}

// Shared by paint() and editorEvent(), so the box that is drawn is also the area that takes the
// press. For a cell 80 wide and 30 high at 0,0 and an indicator of 16 by 16, the box starts at 20
// - 8 = 12 and 15 - 8 = 7.
QRect KXPBDownloadFileDelegate::checkBoxRect(const QStyleOptionViewItem &option)
{
    QStyleOptionButton button;
    const QRect indicator = QApplication::style()->subElementRect(QStyle::SE_CheckBoxIndicator, &button);
    const QRect &cell = option.rect;
    return QRect(cell.left() + cell.width() / 4 - indicator.width() / 2,
                 cell.top() + cell.height() / 2 - indicator.height() / 2, indicator.width(),
                 indicator.height());
}

void KXPBDownloadFileDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                     const QModelIndex &index) const
{
    // The base class paints first, with background, selection and display text; the drawing below
    // goes on top of it.
    QStyledItemDelegate::paint(painter, option, index);
    switch (index.column()) {
        case 0: {
            const bool checked = index.data(KXPBDownloadFileModel::CheckedRole).toBool();
            QStyleOptionButton box;
            box.state = QStyle::State_Enabled | (checked ? QStyle::State_On : QStyle::State_Off);
            box.rect = checkBoxRect(option);
            QApplication::style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter);
            painter->save();
            // The row number in the skin's text colour: black vanished on the dark skin.
            painter->setPen(option.palette.color(QPalette::Text));
            // The number starts 5 pixels right of the box: for a box 16 wide the rectangle moves
            // by 21. Rows count from 0, the shown number from 1.
            const QRect number = box.rect.translated(box.rect.width() + 5, -2);
            painter->drawText(QRect(number.topLeft(), QSize(50, 20)), QString::number(index.row() + 1));
            painter->restore();
            break;
        }
        case 4: {
            const QVariant progress = index.data(KXPBDownloadFileModel::ProgressRole);
            if (!progress.isValid())
                break;
            // Drawn here in the view's own colours: the done part in the selection colour with its
            // text colour, the rest on the base with the plain text colour, so the percentage reads on
            // both parts whatever the skin.
            const QRect bar = option.rect.adjusted(8, 8, -8, -8);
            const int percent = qBound(0, int(progress.toUInt()), 100);
            // Integer arithmetic rounds down: a bar 200 wide at 30 percent gets 60 pixels, one 50
            // wide at 1 percent gets none.
            const QRect done(bar.topLeft(), QSize(bar.width() * percent / 100, bar.height()));
            const QString text = QStringLiteral("%1%").arg(percent);
            const QPalette &colours = option.palette;
            painter->save();
            painter->fillRect(bar, colours.color(QPalette::Base));
            painter->fillRect(done, colours.color(QPalette::Highlight));
            painter->setPen(colours.color(QPalette::Mid));
            // drawRect with a one-pixel pen covers one pixel more than the rectangle's width and
            // height, so the frame is taken in by 1 to stay inside the bar.
            painter->drawRect(bar.adjusted(0, 0, -1, -1));
            // The same centred text is drawn twice under different clips, so a digit that
            // straddles the edge changes colour exactly there.
            painter->setClipRect(done);
            painter->setPen(colours.color(QPalette::HighlightedText));
            painter->drawText(bar, Qt::AlignCenter, text);
            // topRight() is the last pixel inside the done part, hence the step of 1. When that
            // part has no width the clip starts at the bar's left edge and covers all of it.
            painter->setClipRect(QRect(done.topRight() + QPoint(1, 0), bar.bottomRight()));
            painter->setPen(colours.color(QPalette::Text));
            painter->drawText(bar, Qt::AlignCenter, text);
            painter->restore();
            break;
        }
        case 5: {
            const QVariant path = index.data(KXPBDownloadFileModel::PathRole);
            if (!path.isValid())
                break;
            const QRect r = option.rect.adjusted(8, 8, -8, -8);
            // Cutting in the middle keeps both the start of the path and the file name readable.
            const QString text =
                QFontMetrics(QFont()).elidedText(path.toString(), Qt::ElideMiddle, r.width());
            painter->save();
            // The skin's text colour, underlined as a link (dark blue vanished on the dark skin).
            painter->setPen(QPen(option.palette.color(QPalette::Text), 1));
            painter->drawText(r, Qt::AlignLeft | Qt::AlignVCenter, text);
            painter->drawLine(r.bottomLeft(), r.bottomRight());
            painter->restore();
            break;
        }
        default:
            break;
    }
}

bool KXPBDownloadFileDelegate::editorEvent(QEvent *event, QAbstractItemModel *model,
                                           const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (!model || !index.isValid())
        return false;
    if (event->type() == QEvent::MouseButtonPress) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (index.column() == 0) {
            if (mouse->button() == Qt::LeftButton && checkBoxRect(option).contains(mouse->pos())) {
                const bool checked = index.data(KXPBDownloadFileModel::CheckedRole).toBool();
                // setData resets the model, which makes index invalid; returning at once keeps it
                // from being used again and marks the press as handled.
                model->setData(index, checked ? 0 : 2, KXPBDownloadFileModel::CheckedRole);
                return true;
            }
        } else if (index.column() == 5) {
            const QVariant path = index.data(KXPBDownloadFileModel::PathRole);
            // An empty m_showFile is allowed and turns the link off; calling an empty
            // std::function would throw. The press then still goes on to the base class.
            if (path.isValid() && m_showFile)
                m_showFile(path.toString());
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}
