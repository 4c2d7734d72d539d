/*
 * Draws one day as a time line with rows of record bars, playback pointers and clip marks, and
 * turns clicks in the rows into seek signals. The view is held in m_viewStart,
 * m_minutesPerDivision, m_divisionWidth and m_scrollOffset; painting, hit tests and clip marks go
 * through the same conversions between time and x built on them. resizeEvent sets the widths,
 * applyZoomLevel rebuilds the view around the pointer, and scrollLater and scrollEarlier shift it
 * by one division. Rows on screen are positions, which dataRowAt translates into indexes of
 * m_rows. Clip marks are kept both as text and as pixels, so the view must stand still while they
 * are shown.
 */
#include "playback/timeline/widget_playback_time_ctrl.h"

#include "app/language_text_table.h"
#include "app/model_app_config.h"
#include "app/resource_path.h"
#include "playback/playback_support.h"
#include "playback/timeline/kx_modify_download_time.h"
#include "playback/timeline/widget_playback_time_ctrl_popup_menu.h"
#include "widgets/dialog_base.h"
#include "widgets/ss_tool_button.h"

#include <QDebug>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QPainter>
#include <QPolygon>

namespace {

constexpr int kDaySeconds = 24 * 3600;
// Minutes per division of each zoom level.
constexpr int kZoomMinutes[Widget_Playback_TimeCtrl::kMaxZoom + 1] = {120, 60, 30, 15, 10, 5};

// An invalid time counts as midnight, so callers that must tell the two apart test isValid()
// first.
int secondsOf(const QTime &t)
{
    return t.isValid() ? t.hour() * 3600 + t.minute() * 60 + t.second() : 0;
}

QString clockText(int seconds)
{
    // The double modulo brings values from outside the day back into it: -60 becomes 86340 and
    // reads 23:59:00, and 86400 reads 00:00:00.
    seconds = ((seconds % kDaySeconds) + kDaySeconds) % kDaySeconds;
    return QString::asprintf("%02d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
}

QTime parseClock(const QString &text)
{
    return QTime::fromString(text, QStringLiteral("hh:mm:ss"));
}

// Bars of higher priority keep their pixels against a lower one that overlaps them.
int priorityOf(quint32 type)
{
    // The rank does not follow the numeric order: 256 stands between 8 and 16. A value not listed,
    // 1 among them, gets the lowest rank.
    switch (type) {
        case 2:
            return 8;
        case 4:
            return 7;
        case 8:
            return 6;
        case 16:
            return 4;
        case 32:
            return 3;
        case 64:
            return 2;
        case 256:
            return 5;
        default:
            return 1;
    }
}

bool runClipTimeEditor(const QString &beginText, const QString &endText, const QTime &lower,
                       const QTime &upper, bool editBegin, QWidget *parent, QString *chosen)
{
    // The body is read again after exec() has returned, so it has to outlive the modal loop; its
    // time is fetched while the frame still exists.
    auto *body = new kxModifyDownloadTime(beginText, endText, lower, upper, editBegin);
    Dialog_Base frame(body, textById(editBegin ? Text::ChangeTheClipBegin : Text::ChangeTheClipEnd), parent);
    frame.activateWindow();
    frame.raise();
    // On any other result *chosen stays untouched, and the caller must go by the return value.
    if (frame.exec() != 1)
        return false;
    *chosen = body->selectedTime();
    return true;
}

}  // namespace

// Returns a reference to one function object shared by all time lines, so assigning to it replaces
// the dialog that editClipMark opens.
Widget_Playback_TimeCtrl::ClipTimeEditor &Widget_Playback_TimeCtrl::clipTimeEditorHook()
{
    static ClipTimeEditor editor = runClipTimeEditor;
    return editor;
}

Widget_Playback_TimeCtrl::Widget_Playback_TimeCtrl(const Model_AppConfig &edition, QWidget *parent)
    : QWidget(parent), m_edition(edition)
{
    setObjectName(QStringLiteral("Widget_Playback_TimeCtrl"));
    // At least one row exists even when no channels are reported. The filter list gets the same
    // length, because validRow guards the index into both.
    m_rows.resize(qMax(1, maxPlaybackChannels()));
    m_typeFilter.fill(-1, m_rows.size());
    // Without tracking, move events would come only with a button held, and the time under the
    // mouse could not be shown while hovering.
    setMouseTracking(true);
    setMinimumHeight(55);
    // The dark scheme puts the scale and the labels on grey; the division labels then take a light
    // grey, and on the light ground a darker one than the scheme's, so that they read.
    const bool dark = m_edition.editionFlag(EditionFlag::DarkRed);
    m_backColour = dark ? QColor(119, 119, 119) : QColor(245, 247, 248);
    m_divisionLabelColour = dark ? QColor(175, 188, 195) : QColor(68, 80, 88);
    auto makeButton = [this](const char *name, const char *sprite, Text::Id tip) {
        auto *b = new SSToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setFixedSize(20, 20);
        b->setSpriteStyle(pngResourcePath(QString::fromLatin1(sprite)), 3, 20, 0, 0);
        b->setToolTip(textById(tip));
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    m_btnZoomPlus = makeButton("m_pBtnZoomPlus", "playback/Zoom+Timeline", Text::ZoomInTheTimeLine);
    m_btnZoomMinus = makeButton("m_pBtnZoomMinus", "playback/Zoom-Timeline", Text::ZoomOutTheTimeLine);
    m_btnLeft = makeButton("m_pBtnTimeLeft", "playback/LeftTimeline", Text::EarlierOnTheTimeLine);
    m_btnRight = makeButton("m_pBtnTimeRight", "playback/RightTimeline", Text::LaterOnTheTimeLine);
    // The handler names run against the buttons: btnZoomIn lowers the zoom level and so shows a
    // longer stretch of the day, which is what the minus button does. Likewise btnNext moves the
    // view earlier and btnForward later.
    connect(m_btnZoomMinus, &QToolButton::clicked, this, &Widget_Playback_TimeCtrl::btnZoomIn);
    connect(m_btnZoomPlus, &QToolButton::clicked, this, &Widget_Playback_TimeCtrl::btnZoomOut);
    connect(m_btnLeft, &QToolButton::clicked, this, &Widget_Playback_TimeCtrl::btnNext);
    connect(m_btnRight, &QToolButton::clicked, this, &Widget_Playback_TimeCtrl::btnForward);
    // One record-type menu button per drawn row, at the right end of the row's name.
    for (int j = 0; j < 4; ++j) {
        auto *b = new KxToolButton(this);
        b->setObjectName(QStringLiteral("m_pBtnRowMenu%1").arg(j));
        b->setStyleSheet(QStringLiteral("border:0px;"));
        b->setIcon(QIcon(pngResourcePath(QStringLiteral("common/menubutton"))));
        b->setIconSize(QSize(10, 10));
        b->setFixedSize(14, 14);
        b->setFocusPolicy(Qt::NoFocus);
        b->setToolTip(textById(Text::RecordType));
        connect(b, qOverload<KxToolButton *>(&KxToolButton::clicked), this,
                &Widget_Playback_TimeCtrl::popupMenuResponse);
        m_menuButtons << b;
    }
    m_popupMenu = new Widget_Playback_TimeCtrl_Popup_Menu(this);
    m_popupMenu->hide();
    connect(m_popupMenu, &Widget_Playback_TimeCtrl_Popup_Menu::RecTypeChanged, this,
            &Widget_Playback_TimeCtrl::setRectType);
    // Comes last, because it places the menu buttons and so needs them created.
    setRowMode(4);
}

Widget_Playback_TimeCtrl::~Widget_Playback_TimeCtrl() = default;

// Records have to be added in order of time: the pointer and click checks take the first record's
// begin and the last one's end as the span of the row. The row keeps the type given with the
// latest call, while the bars are filtered by the type of the single record.
void Widget_Playback_TimeCtrl::addRecord(int row, const PlaybackRecordItem &item, quint32 recordType)
{
    if (!validRow(row))
        return;
    m_rows[row].records.append(item);
    m_rows[row].recordType = recordType;
    update();
}

// Drops the records only; the row's pointer, record type and type filter stay as they were.
void Widget_Playback_TimeCtrl::clearRow(int row)
{
    if (!validRow(row))
        return;
    m_rows[row].records.clear();
    update();
}

// Points into the row itself, and is null for a bad index. A change made through it does not
// repaint the widget.
PlaybackRecordList *Widget_Playback_TimeCtrl::rowRecords(int row)
{
    return validRow(row) ? &m_rows[row].records : nullptr;
}

const PlaybackRecordList *Widget_Playback_TimeCtrl::rowRecords(int row) const
{
    return validRow(row) ? &m_rows.at(row).records : nullptr;
}

int Widget_Playback_TimeCtrl::recordCount(int row) const
{
    return validRow(row) ? m_rows.at(row).records.size() : 0;
}

quint32 Widget_Playback_TimeCtrl::rowRecordType(int row) const
{
    return validRow(row) ? m_rows.at(row).recordType : 0;
}

bool Widget_Playback_TimeCtrl::hasRecordAt(int row, const QTime &time) const
{
    return validRow(row) && pbpage::recordsReach(m_rows.at(row).records, time);
}

int Widget_Playback_TimeCtrl::rowTypeFilter(int row) const
{
    return validRow(row) ? m_typeFilter.at(row) : -1;
}

void Widget_Playback_TimeCtrl::setRectType(int index, int type)
{
    if (!validRow(index))
        return;
    m_typeFilter[index] = type;
    update();
}

bool Widget_Playback_TimeCtrl::typeShown(int filter, quint32 recordType)
{
    // Type 1 is the continuous one here, and whatever else a record carries counts as an alarm. A
    // filter that is none of the three named values lets every type through.
    switch (filter) {
        case Widget_Playback_TimeCtrl_Popup_Menu::NoTypes:
            return false;
        case Widget_Playback_TimeCtrl_Popup_Menu::ContinuousOnly:
            return recordType == 1;
        case Widget_Playback_TimeCtrl_Popup_Menu::AlarmOnly:
            return recordType != 1;
        default:
            return true;
    }
}

// The menu opens with its bottom-left corner where the button was clicked, for the data row the
// button stands on.
void Widget_Playback_TimeCtrl::popupMenuResponse(KxToolButton *button)
{
    // The button's place in the list is its position on screen, not its data row: when a single
    // row is drawn, position 0 stands for m_currentRow. A button that is not in the list gives -1
    // and is treated as the first.
    const int position = m_menuButtons.indexOf(button);
    const int row = dataRowAt(qMax(0, position));
    if (!validRow(row) || !button)
        return;
    m_popupMenu->popupFor(row, m_typeFilter.at(row), button->clickedAt());
}

void Widget_Playback_TimeCtrl::placeMenuButtons()
{
    // Centres each button in the height of its row, 2 pixels before the track. It has to run again
    // whenever the number of drawn rows may change, as setRowMode and addRowFrom do.
    for (int j = 0; j < m_menuButtons.size(); ++j) {
        KxToolButton *b = m_menuButtons.at(j);
        b->move(kLabelWidth - b->width() - 2, kScaleHeight + j * kRowPitch + (kRowHeight - b->height()) / 2);
        b->setVisible(j < drawnRows());
    }
}

void Widget_Playback_TimeCtrl::setPlaying(int row, bool shown, bool all)
{
    // With all set, the row is ignored and the call switches between one common pointer and a
    // pointer per row.
    if (all)
        m_syncMode = shown;
    else if (validRow(row))
        m_rows[row].pointerShown = shown;
    update();
}

void Widget_Playback_TimeCtrl::setPointerTime(int row, int hour, int minute, int second, bool all)
{
    const QTime t(hour, minute, second);
    if (all) {
        // An hour, minute or second out of range gives an invalid QTime, which is stored as
        // midnight.
        m_syncPointerTime = t.isValid() ? t : QTime(0, 0);
        update();
        return;
    }
    if (!validRow(row))
        return;
    Row &r = m_rows[row];
    // Reports the end of the row's records instead of moving the pointer past it. The test looks
    // at the minute of the end: with records up to 10:15:20, the times 10:15:20 to 10:15:59 emit
    // the signal and leave the pointer where it was.
    if ((m_stopAtRecordEnd || m_fishMode) && !r.records.isEmpty() && t.isValid()) {
        const QTime end = packedTimeOfDay(r.records.last().end);
        if (end.hour() == hour && end.minute() == minute && second >= end.second()) {
            emit RecfileOutOfBounds(row);
            return;
        }
    }
    r.pointerTime = t.isValid() ? t : QTime(0, 0);
    update();
}

QTime Widget_Playback_TimeCtrl::pointerTime(int row) const
{
    // -1 asks for the current row, which is how the zoom and clip code get their anchor when no
    // common pointer is in use.
    if (row == -1)
        row = m_currentRow;
    return validRow(row) ? m_rows.at(row).pointerTime : QTime(0, 0);
}

void Widget_Playback_TimeCtrl::setRowMode(int mode)
{
    m_rowMode = mode;
    // Mode 4 shows the first four rows, so a current row beyond them falls back to 0. In any other
    // mode the height fits one row, and dataRowAt puts m_currentRow there.
    if (mode == 4) {
        if (m_currentRow > 3)
            m_currentRow = 0;
        setFixedHeight(kScaleHeight + 4 * kRowPitch);
    } else {
        setFixedHeight(kScaleHeight + kRowPitch);
    }
    placeMenuButtons();
    update();
}

Widget_Playback_TimeCtrl::Row *Widget_Playback_TimeCtrl::rowAt(int row)
{
    return validRow(row) ? &m_rows[row] : nullptr;
}

void Widget_Playback_TimeCtrl::addRowFrom(const Row &source, int row)
{
    if (!validRow(row))
        return;
    // Fish mode ties the drawn position to m_currentRow, so both are set before the buttons are
    // placed.
    m_fishMode = true;
    m_currentRow = row;
    placeMenuButtons();
    Row &r = m_rows[row];
    r.pointerShown = source.pointerShown;
    r.value = source.value;
    r.colour = source.colour;
    r.pointerTime = source.pointerTime;
    // Appended to what the row already holds, so a second call with the same source would double
    // its records; clearRow empties them first. The source's record type and type filter are not
    // taken over.
    r.records.append(source.records);
    update();
}

// ---- scale ---------------------------------------------------------------------------------------

int Widget_Playback_TimeCtrl::leftEdgeSeconds() const
{
    // A positive offset shifts the scale to the right and brings earlier time in at the left. With
    // a view start of 06:00, divisions of 60 minutes and 80 pixels and an offset of 20, the shift
    // is 900 seconds and the edge lies at 05:45. The division width is a divisor here and must not
    // be 0.
    const double shifted = double(m_scrollOffset) / m_divisionWidth * m_minutesPerDivision * 60;
    return int(secondsOf(m_viewStart) - shifted + 0.5);
}

int Widget_Playback_TimeCtrl::trackXOfSeconds(int seconds) const
{
    // The result counts from the start of the track, so callers add kLabelWidth. It is not limited
    // to the track: a time before the left edge gives a negative x, and painters have to clip.
    // With 60-minute divisions of 80 pixels, a time 90 minutes after the edge gives 120.
    const int a = seconds - leftEdgeSeconds();
    return int(double(a) * m_divisionWidth / (60.0 * m_minutesPerDivision) + 0.5);
}

int Widget_Playback_TimeCtrl::xOfTime(const QTime &time) const
{
    return kLabelWidth + trackXOfSeconds(secondsOf(time));
}

QTime Widget_Playback_TimeCtrl::timeAtX(int x) const
{
    // Off the track there is no time, and the invalid QTime returned is what callers test for.
    if (x < kLabelWidth || x > kLabelWidth + trackWidth() - 1 || trackWidth() <= 0)
        return QTime();
    // Multiplied before the division, so that whole seconds are not lost. On a track of 1200
    // pixels with 60-minute divisions, 300 pixels give 300 * 60 * 720 / 1200 = 10800 seconds, 3
    // hours after the left edge.
    const int seconds = leftEdgeSeconds() + (x - kLabelWidth) * m_minutesPerDivision * 720 / trackWidth();
    return QTime(0, 0).addSecs(((seconds % kDaySeconds) + kDaySeconds) % kDaySeconds);
}

QRect Widget_Playback_TimeCtrl::scaleRect() const
{
    return QRect(kLabelWidth, 0, width() - m_rightMargin - kLabelWidth, kScaleHeight);
}

QRect Widget_Playback_TimeCtrl::rowsRect() const
{
    return QRect(kLabelWidth, kScaleHeight, width() - m_rightMargin - kLabelWidth, kRowPitch * drawnRows());
}

int Widget_Playback_TimeCtrl::rowAtPoint(const QPoint &point) const
{
    for (int j = 0; j < drawnRows(); ++j) {
        const QRect r(kLabelWidth, kScaleHeight + j * kRowPitch, width() - m_rightMargin - kLabelWidth,
                      kRowPitch);
        // The strict form of contains leaves out the rectangle's edge pixels, so a point on the
        // border between two rows belongs to neither and gives -1.
        if (r.contains(point, true))
            return j;
    }
    return -1;
}

int Widget_Playback_TimeCtrl::dataRowAt(int position) const
{
    // The one place where a position on screen becomes an index of m_rows. With one row shown the
    // answer is m_currentRow whatever the position; with four, position and row are the same.
    return m_fishMode || m_rowMode != 4 ? m_currentRow : position;
}

void Widget_Playback_TimeCtrl::applyZoomLevel()
{
    m_minutesPerDivision = kZoomMinutes[m_zoomLevel];
    m_divisionCount = 1440 / m_minutesPerDivision;
    // The view is laid out anew around the pointer, so an earlier scroll position is given up at
    // each change of zoom.
    const QTime anchor = m_syncMode ? m_syncPointerTime : pointerTime(-1);
    const int a = anchor.hour() * 60 + anchor.minute();
    const int t = m_minutesPerDivision;
    // The offset is in pixels of the old scale and has no meaning in the new one.
    m_scrollOffset = 0;
    // When a full view starting at the pointer fits into the day, it starts on the division that
    // holds the pointer: at 10:47 with 30-minute divisions the first division is 21 and the view
    // starts at 10:30.
    if (a + kDivisions * t <= 1440) {
        m_firstDivision = a / t;
        m_lastDivision = m_firstDivision + kDivisions;
        m_viewStart = QTime(a / 60, a % 60 - (a % 60) % t);
    } else {
        // Otherwise the view is pushed back until its last division ends at midnight. In both
        // cases the last division stays kDivisions after the first, which the scroll functions
        // rely on.
        m_lastDivision = m_divisionCount;
        m_firstDivision = m_divisionCount - kDivisions;
        m_viewStart = QTime(0, 0).addSecs((1440 - kDivisions * t) * 60);
    }
}

void Widget_Playback_TimeCtrl::wheelEvent(QWheelEvent *event)
{
    // A notch is 120; small steps of a touch pad add up to one.
    m_wheelDelta += event->angleDelta().y();
    event->accept();
    // The buttons are off while the clip marks stand: so is the wheel.
    if (m_clipMode) {
        // The remainder is dropped too, or steps made during clip mode would add to the first turn
        // after it.
        m_wheelDelta = 0;
        return;
    }
    // What is left below a notch stays for the next event: three steps of 50 make 150, which zooms
    // once and keeps 30.
    while (m_wheelDelta >= 120) {
        m_wheelDelta -= 120;
        btnZoomOut();
    }
    while (m_wheelDelta <= -120) {
        m_wheelDelta += 120;
        btnZoomIn();
    }
}

void Widget_Playback_TimeCtrl::btnZoomIn()
{
    // The level indexes kZoomMinutes, so both zoom handlers stop at the ends of that table.
    if (m_zoomLevel <= 0)
        return;
    --m_zoomLevel;
    applyZoomLevel();
    update();
}

void Widget_Playback_TimeCtrl::btnZoomOut()
{
    if (m_zoomLevel >= kMaxZoom)
        return;
    ++m_zoomLevel;
    applyZoomLevel();
    update();
    // With four separate pointers the view stays at the current row's pointer. Otherwise it goes
    // on to the last click: with 30-minute divisions nine of them cover 4.5 hours, so a view from
    // 08:00 and a click at 14:10 scroll four times, to 10:00.
    if (!m_syncMode && m_rowMode == 4)
        return;
    // Towards the last clicked time: while it lies beyond the ninth division, one division later.
    while (secondsOf(m_viewStart) + 9 * m_minutesPerDivision * 60 < secondsOf(m_clickedTime) &&
           m_lastDivision < m_divisionCount)
        scrollLater();
}

void Widget_Playback_TimeCtrl::scrollLater()
{
    if (m_lastDivision >= m_divisionCount)
        return;
    // The start time and both division numbers move together; if one were left behind, the limits
    // at the ends of the day would no longer match what is drawn. The check above also keeps
    // addSecs from wrapping past midnight.
    m_viewStart = m_viewStart.addSecs(m_minutesPerDivision * 60);
    ++m_firstDivision;
    ++m_lastDivision;
    // Keeps the offset below one division, also after a resize has made the divisions narrower.
    m_scrollOffset %= qMax(1, m_divisionWidth);
    update();
}

void Widget_Playback_TimeCtrl::scrollEarlier()
{
    if (m_firstDivision <= 0)
        return;
    m_viewStart = m_viewStart.addSecs(-m_minutesPerDivision * 60);
    --m_firstDivision;
    --m_lastDivision;
    m_scrollOffset %= qMax(1, m_divisionWidth);
    update();
}

void Widget_Playback_TimeCtrl::btnForward()
{
    scrollLater();
}

void Widget_Playback_TimeCtrl::btnNext()
{
    scrollEarlier();
}

// ---- clip marks ------------------------------------------------------------------------------------

void Widget_Playback_TimeCtrl::setClipMode(bool on)
{
    // The marks' places are stored in pixels and are not recomputed on a scroll or zoom, so the
    // buttons that would move the scale under them are switched off.
    m_clipMode = on;
    for (SSToolButton *b : {m_btnLeft, m_btnRight, m_btnZoomPlus, m_btnZoomMinus})
        b->setEnabled(!on);
    update();
}

QTime Widget_Playback_TimeCtrl::clipBeginTime() const
{
    // Without marks the text is empty and the result is an invalid time.
    return parseClock(m_clipBeginText);
}

QTime Widget_Playback_TimeCtrl::clipEndTime() const
{
    return parseClock(m_clipEndText);
}

// The marks stand at the pointer and 30 minutes later; the view scrolls until both are inside it. A
// pointer in the day's last half hour puts the end at 23:59:59, the last time of the searched day.
void Widget_Playback_TimeCtrl::startClipMarks()
{
    const QTime anchor = m_syncMode ? m_syncPointerTime : pointerTime(-1);
    const int a = anchor.hour() * 60 + anchor.minute();
    const int viewEnd = secondsOf(m_viewStart) / 60 + kDivisions * m_minutesPerDivision;
    // Both values are minutes of the day. The end mark needs 30 minutes after the pointer, and 31
    // leaves one to spare.
    if (viewEnd < a || viewEnd - a < 31) {
        for (;;) {
            // Taken before the scroll, so the loop goes one division further than the marks need.
            // With the pointer at 10:00, 10-minute divisions and a view ending at 10:20, it stops
            // with the view ending at 10:50, unless the end of the day stops it sooner.
            const int remembered = secondsOf(m_viewStart) / 60 + kDivisions * m_minutesPerDivision;
            if (m_lastDivision >= m_divisionCount)
                break;
            scrollLater();
            if (remembered - a >= 31)
                break;
        }
    } else if (a < leftEdgeSeconds() / 60) {
        // The same towards earlier times: one more division after the pointer has come into view,
        // if the day has one.
        for (;;) {
            const int remembered = leftEdgeSeconds() / 60;
            if (m_firstDivision <= 0)
                break;
            scrollEarlier();
            if (a >= remembered)
                break;
        }
    }
    const int begin = secondsOf(anchor);
    const int end = qMin(begin + 30 * 60, kDaySeconds - 1);
    m_clipBeginText = clockText(begin);
    m_clipEndText = clockText(end);
    // Computed only after the scrolling, because the x of a time depends on the view.
    m_beginPoint = QPoint(kLabelWidth + trackXOfSeconds(begin), 0);
    m_endPoint = QPoint(kLabelWidth + trackXOfSeconds(end), 0);
    m_endMarkDragged = true;
    // A bit mask with one bit per drawn position; 1 selects the first row alone.
    m_clipRowsSelected = 1;
    update();
}

void Widget_Playback_TimeCtrl::resetClipMarks()
{
    m_clipRowsSelected = 0;
    m_clipRowsWithRecords = 0;
    m_clipMode = false;
    m_endMarkDragged = m_beginMarkDragged = m_markDragged = m_clipMouseDown = false;
    m_clipBeginText.clear();
    m_clipEndText.clear();
    // The buttons are enabled here directly, since clearing m_clipMode above does not go through
    // setClipMode.
    for (SSToolButton *b : {m_btnLeft, m_btnRight, m_btnZoomPlus, m_btnZoomMinus})
        b->setEnabled(true);
    // An end point of 0, 0 is the sign by which paintClip knows that there are no marks.
    m_endPoint = QPoint(0, 0);
    update();
}

// A mark is dragged inside the rows and never past the track, so its time is always one of the view.
QPoint Widget_Playback_TimeCtrl::clampToClipArea(const QPoint &point) const
{
    const QRect area(kLabelWidth, kScaleHeight, qMin(width() - 202, trackWidth()), 96);
    if (area.contains(point, true))
        return point;
    // The largest x allowed is the last one for which timeAtX still gives a time.
    return QPoint(qBound(area.left(), point.x(), area.left() + area.width() - 1),
                  qBound(area.top(), point.y(), area.top() + area.height() - 1));
}

void Widget_Playback_TimeCtrl::selectClipRowsByY(int y)
{
    const int n = y / kRowPitch;
    // Sets the lowest n bits: n = 3 gives 7, the first three positions. The limit of 8 keeps the
    // mask within a quint8.
    m_clipRowsSelected = n <= 0 ? 0 : quint8((1U << qMin(n, 8)) - 1);
}

void Widget_Playback_TimeCtrl::editClipMark(bool begin)
{
    const int left = leftEdgeSeconds();
    // The typed time is bounded by the view. The left edge is cut down to its full minute, so
    // 20730 seconds give 05:45:00.
    const QTime lower(((left / 3600) % 24 + 24) % 24, (left / 60 % 60 + 60) % 60, 0);
    // One minute less than the end of the view, completed by 59 seconds: a view that reaches
    // midnight gives 1439 minutes and so 23:59:59 instead of 00:00:00.
    const int upperMinutes = secondsOf(m_viewStart) / 60 + kDivisions * m_minutesPerDivision - 1;
    const QTime upper((upperMinutes / 60) % 24, upperMinutes % 60, 59);
    QString chosen;
    if (!clipTimeEditorHook()(m_clipBeginText, m_clipEndText, lower, upper, begin, this, &chosen))
        return;
    const QTime t = parseClock(chosen);
    // The editor behind the hook can be replaced, so its answer is checked before text and pixel
    // place are changed together.
    if (!t.isValid())
        return;
    if (begin) {
        m_clipBeginText = chosen;
        m_beginPoint.setX(kLabelWidth + trackXOfSeconds(secondsOf(t)));
    } else {
        m_clipEndText = chosen;
        m_endPoint.setX(kLabelWidth + trackXOfSeconds(secondsOf(t)));
    }
    update();
}

// ---- mouse -------------------------------------------------------------------------------------------

void Widget_Playback_TimeCtrl::mousePressEvent(QMouseEvent *event)
{
    QWidget::mousePressEvent(event);
    const QPoint pos = event->pos();
    m_mousePos = pos;
    m_previousMousePos = pos;
    if (scaleRect().contains(pos, true))
        m_scalePressed = true;
    if (m_clipMode) {
        m_clipRowsWithRecords = rowsWithRecordsMask();
        // The rectangles depend on the marks and on the selected rows, both of which may have
        // changed since they were last computed.
        updateMarkRects();
        m_clipMouseDown = true;
        m_endMarkDragged = m_beginMarkDragged = m_markDragged = false;
        // When the marks lie close together the point can fall into both rectangles and both flags
        // are set. mouseMoveEvent then picks by side: right of the begin moves the end, otherwise
        // the begin moves.
        if (m_endMarkRect.contains(pos)) {
            m_endMarkDragged = true;
            m_markDragged = true;
        }
        if (m_beginMarkRect.contains(pos)) {
            m_beginMarkDragged = true;
            m_markDragged = true;
        }
    }
    if (rowsRect().contains(pos, true)) {
        m_rowsPressed = true;
        // With a common pointer any place in the rows starts a drag. Otherwise the row under the
        // mouse is remembered, and a press on the border between two rows starts none.
        if (!m_syncMode) {
            m_pressedRow = rowAtPoint(pos);
            if (m_pressedRow == -1)
                return;
        }
        m_pointerDragging = true;
        m_dragX = pos.x() - kLabelWidth;
        update();
    }
}

void Widget_Playback_TimeCtrl::mouseMoveEvent(QMouseEvent *event)
{
    QWidget::mouseMoveEvent(event);
    const QPoint pos = event->pos();
    m_mousePos = pos;
    // While the scale is dragged, the time under the mouse travels along with it, so the hover
    // text is left alone; at an end of the day the scale stands still and the text follows the
    // mouse again.
    bool hoverUpdate = true;
    Qt::CursorShape shape;
    if (scaleRect().contains(pos, true) && !m_clipMode) {
        shape = Qt::OpenHandCursor;
        if (m_scalePressed && m_zoomLevel != 0) {
            const int dx = pos.x() - m_previousMousePos.x();
            // The offset the drag would give. With 80-pixel divisions, an offset of 70 and 20
            // pixels to the right, s is 90: the view goes one division earlier and the offset
            // becomes 10.
            const int s = m_scrollOffset + dx;
            const int w = qMax(1, m_divisionWidth);
            if (dx > 0) {
                // Pulled right: earlier times come into view.
                if (m_firstDivision == 0) {
                    m_scrollOffset = 0;
                } else if (s > w) {
                    scrollEarlier();
                    m_scrollOffset = s % w;
                } else {
                    m_scrollOffset = s;
                }
                hoverUpdate = m_firstDivision <= 0;
            } else {
                if (s >= 0) {
                    m_scrollOffset = s;
                } else if (m_lastDivision < m_divisionCount) {
                    // Pulled left past the division's start: with an offset of 10 and 25 pixels to
                    // the left, s is -15, the view goes one division later and the offset becomes
                    // 65. At the last division nothing moves.
                    scrollLater();
                    m_scrollOffset = (w + s) % w;
                }
                hoverUpdate = m_lastDivision >= m_divisionCount;
            }
        }
    } else if (rowsRect().contains(pos, true)) {
        shape = Qt::PointingHandCursor;
        if (m_rowsPressed) {
            m_dragX = pos.x() - kLabelWidth;
            // The red line disappears while the mouse is over another row and comes back with it,
            // as the press itself is kept.
            if (!m_syncMode)
                m_pointerDragging = rowAtPoint(pos) == m_pressedRow;
        }
    } else {
        shape = Qt::ArrowCursor;
        // Leaving both areas gives the press up for good: coming back with the button still held
        // neither drags nor seeks.
        m_rowsPressed = false;
        m_pointerDragging = false;
    }
    if (shape != m_cursorShape) {
        m_cursorShape = shape;
        setCursor(shape);
    }
    if (hoverUpdate) {
        const QTime t = timeAtX(pos.x());
        m_hoverText = t.isValid() ? clockText(secondsOf(t)) : QString();
    }
    // A mark moves only while the mouse is on its own side of the other mark, so the two do not
    // change places. The height of the dragged mark decides how many rows the clip takes in.
    if (m_clipMouseDown) {
        if (m_endMarkDragged && pos.x() > m_beginPoint.x()) {
            m_endPoint = clampToClipArea(pos);
            const QTime t = timeAtX(m_endPoint.x());
            if (t.isValid())
                m_clipEndText = clockText(secondsOf(t));
            selectClipRowsByY(m_endPoint.y());
        } else if (m_beginMarkDragged && pos.x() < m_endPoint.x()) {
            m_beginPoint = clampToClipArea(pos);
            const QTime t = timeAtX(m_beginPoint.x());
            if (t.isValid())
                m_clipBeginText = clockText(secondsOf(t));
            selectClipRowsByY(m_beginPoint.y());
        }
    }
    m_previousMousePos = m_mousePos;
    update();
}

void Widget_Playback_TimeCtrl::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
    const QPoint pos = event->pos();
    m_mousePos = pos;
    if (m_rowsPressed && rowsRect().contains(pos, true)) {
        if (m_syncMode) {
            const QTime at = timeAtX(pos.x());
            const QTime t = at.isValid() ? at : QTime(0, 0);
            // Kept even when no seek follows, because btnZoomOut scrolls towards this time.
            m_clickedTime = t;
            // In common mode one row with records at that time is enough, so the latest end among
            // the rows sets the limit.
            QTime latest(0, 0);
            for (const Row &r : qAsConst(m_rows)) {
                if (!r.records.isEmpty())
                    latest = qMax(latest, packedTimeOfDay(r.records.last().end));
            }
            if (t < latest && !m_clipMode) {
                if (validRow(m_currentRow))
                    m_rows[m_currentRow].pointerTime = t;
                qDebug() << "Widget_Playback_TimeCtrl::mouseReleaseEvent" << t << "iWndIndex:" << -1;
                // -1 means that the seek is for all rows. Only the current row's own pointer was
                // set above; the common pointer waits for setPointerTime.
                emit SendChangePos(t, -1);
            }
        } else if (rowAtPoint(pos) == m_pressedRow) {
            const QTime t = timeAtX(pos.x());
            m_clickedTime = t.isValid() ? t : QTime(0, 0);
            int row = -1;
            // With a single row on screen the pressed position can only be 0, and it stands for
            // the current row.
            if (m_rowMode == 4 && !m_fishMode)
                row = m_pressedRow;
            else if (m_pressedRow == 0)
                row = m_currentRow;
            // A row without records has no span, and first() and last() must not be called on an
            // empty list.
            if (validRow(row) && !m_rows.at(row).records.isEmpty() && t.isValid()) {
                const QTime first = packedTimeOfDay(m_rows.at(row).records.first().begin);
                const QTime last = packedTimeOfDay(m_rows.at(row).records.last().end);
                if (seeksTo(t, first, last) && !m_clipMode) {
                    m_rows[row].pointerTime = t;
                    qDebug() << "Widget_Playback_TimeCtrl::mouseReleaseEvent" << t << "iWndIndex:" << row;
                    emit SendChangePos(t, row);
                }
            }
        }
    }
    if (m_cursorShape != Qt::ArrowCursor) {
        m_cursorShape = Qt::ArrowCursor;
        setCursor(Qt::ArrowCursor);
    }
    m_scalePressed = m_rowsPressed = m_pointerDragging = false;
    if (m_clipMode && m_markDragged && m_endMarkDragged) {
        // Taken from the mark's clamped place and not from the mouse, which may have been let go
        // outside the track.
        const QTime t = timeAtX(m_endPoint.x());
        if (t.isValid())
            m_clipEndText = clockText(secondsOf(t));
    }
    m_markDragged = false;
    m_clipMouseDown = false;
    update();
}

void Widget_Playback_TimeCtrl::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (!m_clipMode)
        return;
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_clipRowsWithRecords = rowsWithRecordsMask();
    updateMarkRects();
    // The begin is tested first, so it is the one edited where the two rectangles overlap.
    if (m_beginMarkRect.contains(event->pos()))
        editClipMark(true);
    else if (m_endMarkRect.contains(event->pos()))
        editClipMark(false);
    event->accept();
}

void Widget_Playback_TimeCtrl::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    m_hoverText.clear();
    update();
}

void Widget_Playback_TimeCtrl::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // At least 1, because the width is a divisor in leftEdgeSeconds.
    m_divisionWidth = qMax(1, (width() - 200) / kDivisions);
    // The pixels left over by the integer division go into the right margin, so the track is an
    // exact number of divisions wide and its end falls on a division.
    m_rightMargin = width() - kDivisions * m_divisionWidth - kLabelWidth;
    const int y = (kScaleHeight - 20) / 2;
    const int right = width() - 1;
    // The earlier button ends before the first time of the scale (drawn from x = 105).
    m_btnLeft->move(80, y);
    m_btnRight->move(right - 68, y);
    m_btnZoomPlus->move(right - 68 + 24, y);
    m_btnZoomMinus->move(right - 68 + 48, y);
    // The marks' pixel places belong to the old width, so a reset of the clip is asked for at each
    // resize.
    emit ResetVideoClipRequest();
}

// ---- painting ----------------------------------------------------------------------------------------

void Widget_Playback_TimeCtrl::drawPointer(QPainter &p, int x, int y, int length, const QColor &colour)
{
    p.save();
    p.setPen(QPen(colour, 1));
    // The tip of the triangle is at y and the line hangs down from it, 5 pixels shorter than the
    // length given.
    p.drawLine(x, y, x, y + length - 5);
    p.setBrush(colour);
    p.drawPolygon(QPolygon({QPoint(x - 4, y - 5), QPoint(x + 4, y - 5), QPoint(x, y)}));
    p.restore();
}

// The ground of the rows' bars follows the edition's colour scheme.
QColor Widget_Playback_TimeCtrl::rowGround() const
{
    const Model_AppConfig &edition = m_edition;
    // Tested before the dark scheme, so an edition with both flags gets the green ground.
    if (edition.editionFlag(EditionFlag::GreenSchemeA) || edition.editionFlag(EditionFlag::GreenSchemeB))
        return QColor(211, 229, 218);
    if (edition.editionFlag(EditionFlag::DarkRed))
        return QColor(65, 67, 69);
    return QColor(199, 214, 222);
}

void Widget_Playback_TimeCtrl::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), m_backColour);
    // The scale buttons' glyphs are the skin's light ones; on a light ground each sits on a dark
    // plate, so that earlier, later, zoom in and zoom out stand out from the ground.
    if (m_backColour.lightness() > 128) {
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(kScaleButtonPlate);
        for (QWidget *b : {m_btnLeft, m_btnRight, m_btnZoomPlus, m_btnZoomMinus})
            if (b->isVisible())
                p.drawRoundedRect(QRectF(b->geometry()).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
        p.restore();
    }
    QFont small = font();
    small.setPixelSize(10);
    p.setFont(small);
    // The scale's times stay readable on the row ground (at least 4.5:1).
    p.setPen(m_divisionLabelColour);
    // A time whose place lies before the track's start (scrolled out) or under the earlier or later
    // button is not drawn: it would show half hidden.
    const int labels = m_scrollOffset <= 0 ? kDivisions : kDivisions - 1;
    // A hidden button takes no room, and the labels may then use that side up to the widget's
    // edge.
    const int firstFree = m_btnLeft->isVisible() ? m_btnLeft->geometry().right() + 2 : 0;
    const int lastFree = m_btnRight->isVisible() ? m_btnRight->geometry().left() - 2 : width();
    for (int i = 0; i <= labels; ++i) {
        const int minutes = (secondsOf(m_viewStart) / 60 + i * m_minutesPerDivision) % 1440;
        const QString time = QString::asprintf("%02d:%02d", minutes / 60, minutes % 60);
        const QRect place(m_scrollOffset + i * m_divisionWidth + 105, 12, 31, 10);
        // Measured from the text's real width, since centred text can be wider or narrower than
        // its 31-pixel place.
        const int drawnLeft = place.center().x() - QFontMetrics(small).horizontalAdvance(time) / 2 - 1;
        const int drawnRight = drawnLeft + QFontMetrics(small).horizontalAdvance(time) + 2;
        if (drawnLeft < firstFree || drawnRight > lastFree)
            continue;
        p.drawText(place, Qt::AlignCenter, time);
    }
    QFont label(QStringLiteral("Arial"));
    label.setPointSize(10);
    const int trackEnd = kLabelWidth + trackWidth();
    const QColor ground = rowGround();
    for (int j = 0; j < drawnRows(); ++j) {
        // Drawing uses the position for y and the data row for the name and the records.
        const int row = dataRowAt(j);
        const int y = kScaleHeight + j * kRowPitch;
        p.setFont(label);
        // The name counts from 1 with two digits, so row 0 reads 01; the current row, or a single
        // one, gets its own colour.
        p.setPen(drawnRows() == 1 || row == m_currentRow ? currentLabelColour() : QColor(0, 43, 54));
        p.drawText(QRect(0, y, kLabelWidth, kRowHeight), Qt::AlignCenter,
                   QStringLiteral("%1 %2").arg(textById(Text::Window)).arg(row + 1, 2, 10, QLatin1Char('0')));
        p.fillRect(QRect(kLabelWidth, y, trackWidth(), kRowHeight), ground);
    }
    // Refreshed at each paint, because records may be added or cleared while the marks are up, and
    // paintClip draws nothing when no row has any.
    if (m_clipMode)
        m_clipRowsWithRecords = rowsWithRecordsMask();
    if (!m_hoverText.isEmpty()) {
        p.setFont(label);
        p.setPen(QColor(31, 78, 106));
        p.drawText(QRect(m_mousePos.x() - 30, 0, 60, 12), Qt::AlignCenter, m_hoverText);
    }
    // Bars come after the ground and before the pointers, the drag line and the clip, so that
    // those stay visible on top.
    for (int j = 0; j < drawnRows(); ++j) {
        const int row = dataRowAt(j);
        if (validRow(row))
            paintBars(p, j, m_rows.at(row));
    }
    const QColor pointer(0, 43, 54);
    if (m_syncMode) {
        const int x = xOfTime(m_syncPointerTime);
        // xOfTime does not limit its result, so a pointer outside the view is left out here
        // instead of being drawn over the names or the margin.
        if (x >= kLabelWidth && x < trackEnd)
            drawPointer(p, x, kScaleHeight + 2, height() - kScaleHeight - 4, pointer);
    } else {
        for (int j = 0; j < drawnRows(); ++j) {
            const int row = dataRowAt(j);
            if (!validRow(row) || !m_rows.at(row).pointerShown)
                continue;
            const int x = xOfTime(m_rows.at(row).pointerTime);
            if (x >= kLabelWidth && x < trackEnd)
                drawPointer(p, x, kScaleHeight + 2 + kRowPitch * j, kRowHeight + 1, pointer);
        }
    }
    // The red line follows the mouse during the drag; the pointer itself keeps its time until the
    // release.
    if (m_pointerDragging) {
        const int x = kLabelWidth + m_dragX;
        p.setPen(QPen(QColor(255, 0, 0), 1));
        if (m_syncMode) {
            p.drawLine(x, kScaleHeight, x, height() - 6);
        } else {
            const int y0 = kScaleHeight + 2 + kRowPitch * qMax(0, m_pressedRow);
            p.drawLine(x, y0, x, y0 + 16);
            p.drawLine(x - 3, y0 + 3, x, y0);
            p.drawLine(x + 3, y0 + 3, x, y0);
        }
    }
    if (m_clipMode)
        paintClip(p);
}

quint8 Widget_Playback_TimeCtrl::rowsWithRecordsMask() const
{
    quint8 mask = 0;
    // Bit j is the position on screen, not the data row: records at positions 0 and 2 give 5.
    for (int j = 0; j < drawnRows(); ++j) {
        if (recordCount(dataRowAt(j)) > 0)
            mask |= quint8(1U << j);
    }
    return mask;
}

void Widget_Playback_TimeCtrl::updateMarkRects()
{
    // The marks reach down to the lowest row of the mask, even over a gap: 5, the first and third
    // rows, gives n = 3. An empty mask still leaves one row to grab.
    int n = 1;
    for (int i = 0; i < 4; ++i) {
        if (clipRowMask() >> i & 1U)
            n = i + 1;
    }
    // The area that can be grabbed is wider than the line drawn: from 4 pixels left of it to 10
    // pixels right.
    m_endMarkRect = QRect(m_endPoint.x() - 4, 25, 15, kRowPitch * n);
    m_beginMarkRect = QRect(m_beginPoint.x() - 4, 25, 15, kRowPitch * n);
}

void Widget_Playback_TimeCtrl::paintClip(QPainter &p)
{
    if (m_clipRowsWithRecords == 0 || m_endPoint == QPoint(0, 0))
        return;
    const int beginX = m_beginPoint.x();
    const int endX = m_endPoint.x();
    const QColor markColour(230, 184, 175);
    for (int x : {beginX, endX}) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(217, 83, 25));
        p.drawPolygon(QPolygon({QPoint(x - 4, 25), QPoint(x + 4, 25), QPoint(x, 30)}));
    }
    // Has to run before the height of m_endMarkRect is turned back into a number of rows further
    // down.
    updateMarkRects();
    QColor outline = markColour;
    outline.setAlpha(80);
    p.setPen(outline);
    p.setBrush(QColor(0, 120, 217, 100));
    const int clipWidth = endX - beginX;
    for (int i = 0; i < 4; ++i) {
        // The shift binds tighter than the &, so this tests bit i of the mask.
        if (clipRowMask() >> i & 1U)
            p.drawRect(QRect(clipWidth < 0 ? endX : beginX, kScaleHeight + kRowPitch * i, qAbs(clipWidth),
                             kRowPitch));
    }
    const int n = m_endMarkRect.height() / kRowPitch;
    // The mark's own line, taller than the rows, so the operator sees which one moves.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(217, 83, 25));
    p.drawRect(QRect(beginX - 1, kScaleHeight, 2, kRowPitch * n));
    p.drawRect(QRect(endX - 1, kScaleHeight, 2, kRowPitch * n));
    if (m_markDragged) {
        p.setBrush(markColour);
        // If both drag flags are set, the end mark is the one highlighted.
        p.drawRect(QRect((m_endMarkDragged ? endX : beginX) - 1, kScaleHeight, 3, 100));
    }
    p.setBrush(Qt::NoBrush);
}

// Overlapping records: a later one starts at the earlier one's end; one that ends no later than the
// one before is not drawn; a higher priority keeps its pixels.
void Widget_Playback_TimeCtrl::paintBars(QPainter &p, int position, const Row &row) const
{
    int previousRight = 0;
    int previousPriority = 1;
    QDateTime previousEnd;
    const int top = kScaleHeight + kRowPitch * position;
    const int trackEnd = kLabelWidth + trackWidth();
    // The index is found from the row's address, so the argument must be an element of m_rows
    // itself; a copy would not lead to its filter.
    const int filter = m_typeFilter.value(int(&row - m_rows.constData()), -1);
    for (const PlaybackRecordItem &r : row.records) {
        // A hidden record is skipped before it can set previousEnd, so it does not cut the ones
        // that are shown.
        if (!typeShown(filter, r.recordType))
            continue;
        QDateTime begin = r.beginTime();
        const QDateTime end = r.endTime();
        if (!begin.isValid() || !end.isValid())
            continue;
        // After a bar from 08:00 to 09:00, one from 08:50 to 09:30 is drawn from 09:00, and a
        // following one from 09:10 to 09:20 not at all.
        if (previousEnd.isValid()) {
            if (end <= previousEnd)
                continue;
            if (begin < previousEnd)
                begin = previousEnd;
        }
        const int priority = priorityOf(r.recordType);
        int left = xOfTime(begin.time());
        int right = qMin(xOfTime(end.time()), trackEnd);
        // Only the time of day goes into x, so an end on the next day would land left of the
        // begin; such a bar runs to the end of the track.
        if (end.date() > begin.date())
            right = trackEnd;
        // A record too short for the scale still gets a visible width.
        if (right == left)
            right = left + 1;
        left = qMax(left, kLabelWidth);
        // Bars already cut by time can still meet within a pixel, for instance after a short one
        // was widened. If a type 8 bar covers 300 to 301, a type 1 bar starting at 300 is moved to
        // 301.
        if (left < previousRight && priority < previousPriority)
            left = previousRight;
        // False for a record that lies wholly outside the view, since its left or right was cut at
        // the track's edge.
        if (right > left) {
            p.fillRect(QRect(QPoint(left, top), QPoint(right, top + kRowHeight - 1)), r.colour);
            previousRight = right;
            previousPriority = priority;
        }
        // Set even when nothing was drawn, so a record before the view still cuts the one that
        // reaches into it.
        previousEnd = end;
    }
}
