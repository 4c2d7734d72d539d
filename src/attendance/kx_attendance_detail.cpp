/*
 * Builds a dialog with two tabs, one with a person's record and one with the attendance of a
 * single day out of a given list of dates. The constructor creates both pages, fills the person
 * once and then shows the first date. From there the day buttons and the date box lead to showDay,
 * which reloads the rows of that date, rebuilds the table and judges arrival and departure against
 * the duty times. m_dayIndex is the shared position in the date list, and m_rows holds the
 * appearances of the day shown. Signals of the date box, the table and the header box are blocked
 * while code writes to them, so the handlers answer the user's changes only.
 */
#include "attendance/kx_attendance_detail.h"

#include "app/language_text_table.h"
#include "app/text_ids.h"
#include "attendance/kx_attendance_table_delegate.h"
#include "face/library/kx_face_dev_btn.h"
#include "face/widgets/kx_face_image_widget.h"
#include "widgets/kx_date_time_edit.h"
#include "widgets/model_msg_helper.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

constexpr int kStateRole = Qt::UserRole + 7;

// A state's icon, as the table draws it, fitting the label's 22 pixels.
QPixmap stateIcon(int state)
{
    // A null pixmap is handed back as it is, because Qt prints a warning when asked to scale one;
    // the label then simply shows no icon.
    const QPixmap icon = KXAttendanceTableDelegate::statusIcon(state);
    return icon.isNull() ? icon : icon.scaledToHeight(20, Qt::SmoothTransformation);
}

// Only the three deviations have a case of their own; every other value reads as normal.
Text::Id stateText(int state)
{
    switch (state) {
        case Late:
            return Text::Late;
        case LeaveEarly:
            return Text::LeaveEarly;
        case Absence:
            return Text::Absence;
        default:
            return Text::Normal_159;
    }
}

// An invalid date-time gives an empty string, so its table cell stays blank.
QString dateTimeText(const QDateTime &t)
{
    return t.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

}  // namespace

// The order in the body matters: showPerson writes into the fields that buildInfoPage registers,
// and showDay into the table, date box and labels that buildDutyPage creates, so both pages must
// exist before either is called. With an empty date list showDay(0) returns at once and the duty
// page stays as built.
KXAttendanceDetail::KXAttendanceDetail(Model_MsgHelper &notices, const KXAttendanceObj &person,
                                       const QJsonObject &record, const QList<QDate> &dates,
                                       const QList<int> &restDays, const QTime &onDuty, const QTime &offDuty,
                                       const QList<QJsonObject> &snapshots,
                                       const QMap<int, QString> &channelNames, QWidget *parent)
    : Widget_DialogBase(parent),
      m_notices(notices),
      m_person(person),
      m_record(record),
      m_dates(dates),
      m_restDays(restDays),
      m_onDuty(onDuty),
      m_offDuty(offDuty),
      m_snapshots(snapshots),
      m_channelNames(channelNames)
{
    setObjectName(QStringLiteral("KXAttendanceDetail"));
    // Room for the pictures, the fields and the table's headers read whole.
    setFixedSize(840, 570);
    auto *outer = new QHBoxLayout(this);
    outer->setObjectName(QStringLiteral("horizontalLayout_6"));
    auto *column = new QVBoxLayout;
    column->setSpacing(0);
    outer->addLayout(column);
    auto *tabs = new QHBoxLayout;
    tabs->setSpacing(10);
    tabs->setContentsMargins(10, 0, 0, 6);
    m_pWidInfo = new KXFaceDevBtn(this);
    m_pWidInfo->setObjectName(QStringLiteral("m_pWidInfo"));
    m_pWidDuty = new KXFaceDevBtn(this);
    m_pWidDuty->setObjectName(QStringLiteral("m_pWidDuty"));
    for (KXFaceDevBtn *b : {m_pWidInfo, m_pWidDuty}) {
        b->setMinimumWidth(50);
        b->hideCloseButton();
        tabs->addWidget(b);
    }
    m_pWidInfo->setText(textById(Text::Information));
    m_pWidDuty->setText(textById(Text::Duty));
    tabs->addStretch();
    column->addLayout(tabs);
    m_stack = new QStackedWidget(this);
    m_stack->setObjectName(QStringLiteral("stackedWidget"));
    auto *info = new QWidget(m_stack);
    info->setObjectName(QStringLiteral("m_Page1"));
    auto *duty = new QWidget(m_stack);
    duty->setObjectName(QStringLiteral("m_Page2"));
    buildInfoPage(info);
    buildDutyPage(duty);
    // The order of these two calls fixes the page indexes 0 and 1 that the tab handlers below
    // switch to.
    m_stack->addWidget(info);
    m_stack->addWidget(duty);
    column->addWidget(m_stack, 1);

    connect(m_pWidInfo, &KXFaceDevBtn::btnClicked, this, [this] {
        m_stack->setCurrentIndex(0);
        m_pWidInfo->setSelected(true);
        m_pWidDuty->setSelected(false);
    });
    connect(m_pWidDuty, &KXFaceDevBtn::btnClicked, this, [this] {
        m_stack->setCurrentIndex(1);
        m_pWidInfo->setSelected(false);
        m_pWidDuty->setSelected(true);
    });
    // The marks otherwise change only in the click handlers, so the starting state is set here to
    // match page 0.
    m_pWidInfo->setSelected(true, true);
    m_pWidDuty->setSelected(false, true);
    m_stack->setCurrentIndex(0);
    showPerson();
    showDay(0);
}

void KXAttendanceDetail::buildInfoPage(QWidget *page)
{
    auto *outer = new QHBoxLayout(page);
    outer->addStretch(1);
    auto *column = new QVBoxLayout;
    column->setSpacing(0);
    outer->addLayout(column, 5);
    outer->addStretch(1);
    auto *top = new QHBoxLayout;
    top->setSpacing(10);
    m_pFacePic = new KXFacePicWidget(page);
    m_pFacePic->setObjectName(QStringLiteral("m_pFacePic"));
    m_pFacePic->setMinimumSize(180, 200);
    m_pFacePic->setMaximumSize(180, 200);
    top->addWidget(m_pFacePic);
    auto *upper = new QGridLayout;
    upper->setColumnStretch(0, 1);
    upper->setColumnStretch(1, 3);
    top->addLayout(upper);
    column->addLayout(top, 1);
    column->addSpacing(12);
    auto *lower = new QGridLayout;
    lower->setVerticalSpacing(12);
    lower->setColumnStretch(0, 1);
    lower->setColumnStretch(1, 4);
    column->addLayout(lower, 2);
    // Both strings are object names. The one for the edit is also its key in m_fields, and upper
    // picks the grid beside the picture or the one below it.
    struct Row {
        const char *label;
        const char *edit;
        Text::Id text;
        bool upper;
    };
    // The order here is the order down each grid. Renaming an edit also means changing showPerson,
    // which looks the fields up by the same names and expects each one to be found.
    const Row rows[] = {{"m_pLabGroup", "m_pLineGroup", Text::Group_1034, true},
                        {"m_pLabName", "m_pLineName", Text::Name, true},
                        {"m_pLabAge", "m_pLineAge", Text::Age, true},
                        {"m_pLabSex", "m_pLineSex", Text::Sex, true},
                        {"m_pLabCountry", "m_pLineCountry", Text::Country, true},
                        {"m_pLabNationlity", "m_pLineNationality", Text::Nationality, true},
                        {"m_pLabNativePlace", "m_pLineNative", Text::NativePlace, false},
                        {"m_pLabIDCode", "m_pLineIDCode", Text::IDCode, false},
                        {"m_pLabOccupation", "m_pLineOccupa", Text::Occupation, false},
                        {"m_pLabPhoneNum", "m_pLinePhoneNum", Text::Phone, false},
                        {"m_pLabEmail", "m_pLineEmail", Text::Email, false},
                        {"m_pLabResidence", "m_pLineResidence", Text::Residence, false},
                        {"m_pLabRemark", "m_pLineRemark", Text::Remark, false}};
    // Each grid counts its own rows, so the seventh entry, the first with upper false, lands in
    // row 0 of the lower grid.
    int upperRow = 0, lowerRow = 0;
    for (const Row &r : rows) {
        auto *label = new QLabel(textById(r.text), page);
        label->setObjectName(QLatin1String(r.label));
        auto *edit = new QLineEdit(page);
        edit->setObjectName(QLatin1String(r.edit));
        edit->setReadOnly(true);
        m_fields.insert(QLatin1String(r.edit), edit);
        QGridLayout *grid = r.upper ? upper : lower;
        const int row = r.upper ? upperRow++ : lowerRow++;
        grid->addWidget(label, row, 0);
        grid->addWidget(edit, row, 1);
    }
}

void KXAttendanceDetail::buildDutyPage(QWidget *page)
{
    auto *outer = new QHBoxLayout(page);
    outer->setSpacing(5);
    auto *left = new QVBoxLayout;
    outer->addLayout(left, 2);
    // Builds one half of the left column, arrival or departure. The widgets are created inside, so
    // the caller passes the addresses of its member pointers, which are set here. The suffix ends
    // the object names: "On" gives m_pStateOn, m_pLineStateOn, m_pLineTimeOn and m_pFacePicOn.
    auto half = [this, page, left](Text::Id title, QLabel **icon, QLineEdit **state, QLineEdit **time,
                                   KXFacePicWidget **picture, const QString &suffix) {
        auto *grid = new QGridLayout;
        auto *head = new QLabel(textById(title), page);
        head->setObjectName(QStringLiteral("m_pLab") + (suffix == QLatin1String("On")
                                                            ? QStringLiteral("OnDuty")
                                                            : QStringLiteral("OffDuty")));
        grid->addWidget(head, 0, 0);
        *icon = new QLabel(page);
        (*icon)->setObjectName(QStringLiteral("m_pState") + suffix);
        (*icon)->setMinimumWidth(54);
        (*icon)->setMaximumHeight(22);
        (*icon)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(*icon, 0, 2);
        auto *stateLabel = new QLabel(textById(Text::State), page);
        stateLabel->setObjectName(QStringLiteral("m_pLabState") + suffix);
        grid->addWidget(stateLabel, 1, 0);
        *state = new QLineEdit(page);
        (*state)->setObjectName(QStringLiteral("m_pLineState") + suffix);
        (*state)->setReadOnly(true);
        (*state)->setMinimumWidth(80);
        grid->addWidget(*state, 1, 1, 1, 2);
        auto *timeLabel = new QLabel(textById(Text::Time), page);
        timeLabel->setObjectName(QStringLiteral("m_pLabTime") + suffix);
        grid->addWidget(timeLabel, 2, 0);
        *time = new QLineEdit(page);
        (*time)->setObjectName(QStringLiteral("m_pLineTime") + suffix);
        (*time)->setReadOnly(true);
        (*time)->setMinimumWidth(80);
        grid->addWidget(*time, 2, 1, 1, 2);
        *picture = new KXFacePicWidget(page);
        (*picture)->setObjectName(QStringLiteral("m_pFacePic") + suffix);
        (*picture)->setMinimumSize(120, 150);
        grid->addWidget(*picture, 3, 0, 1, 3);
        left->addLayout(grid);
    };
    // Both calls must come before the first showDay, which clears and fills these widgets without
    // checking them. Their order puts arrival above departure.
    half(Text::OnDuty, &m_pStateOn, &m_pLineStateOn, &m_pLineTimeOn, &m_pFacePicOn, QStringLiteral("On"));
    half(Text::OffDuty, &m_pStateOff, &m_pLineStateOff, &m_pLineTimeOff, &m_pFacePicOff,
         QStringLiteral("Off"));

    auto *right = new QVBoxLayout;
    right->setSpacing(6);
    right->setContentsMargins(0, 0, 5, 0);
    outer->addLayout(right, 7);
    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(15, 0, 0, 0);
    auto *dateLabel = new QLabel(textById(Text::Date), page);
    dateLabel->setObjectName(QStringLiteral("m_pLabDate"));
    bar->addWidget(dateLabel);
    m_pDateTime = new KxDateTimeEdit(page);
    m_pDateTime->setObjectName(QStringLiteral("m_pDateTime"));
    m_pDateTime->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    m_pDateTime->setDateOnly(true);
    bar->addWidget(m_pDateTime);
    // Each call appends to the bar at once, so the order of the calls is the order of the buttons
    // on screen.
    auto dayButton = [page, bar](const char *name, Qt::ArrowType arrow, Text::Id tip) {
        auto *b = new QToolButton(page);
        b->setObjectName(QLatin1String(name));
        b->setFixedSize(28, 24);
        b->setArrowType(arrow);
        b->setToolTip(textById(tip));
        bar->addWidget(b);
        return b;
    };
    m_pBtnPrevDay = dayButton("m_pBtnPrevDay", Qt::LeftArrow, Text::PreviousDay);
    m_pBtnNextDay = dayButton("m_pBtnNextDay", Qt::RightArrow, Text::NextDay);
    bar->addStretch();
    right->addLayout(bar);

    m_table = new QTableWidget(0, ColumnCount, page);
    m_table->setObjectName(QStringLiteral("tableView"));
    // The labels follow the column order used by showDay. This call also creates the header items,
    // so it must run before the alignment of the TickColumn header is set; until then
    // horizontalHeaderItem returns null.
    m_table->setHorizontalHeaderLabels({textById(Text::No_107), textById(Text::ChannelName_808),
                                        textById(Text::StartTime), textById(Text::EndTime),
                                        textById(Text::RemotePlayback)});
    m_table->setFocusPolicy(Qt::NoFocus);
    // This stops text editing only; the tick boxes still answer a click, since they depend on the
    // item's flags and not on the edit triggers.
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->verticalHeader()->hide();
    QHeaderView *header = m_table->horizontalHeader();
    header->setFixedHeight(30);
    header->setStretchLastSection(true);
    // The number stands right of the header's tick box.
    m_table->horizontalHeaderItem(TickColumn)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // One width per column, in column order: a column added to ColumnCount needs an entry here, as
    // the loop reads that many. The last section stretches, so its width follows the room left
    // over.
    const int widths[] = {50, 116, 155, 155, 110};
    for (int c = 0; c < ColumnCount; ++c)
        m_table->setColumnWidth(c, widths[c]);
    // The header's tick box ticks every row or none; the rows' ticks set it.
    m_headerCheckBox = new QCheckBox(header->viewport());
    m_headerCheckBox->setObjectName(QStringLiteral("m_headerCheckBox"));
    // Needed for the partly ticked look. It also makes a click step from unticked to partly
    // ticked, which onHeaderClicked turns into fully ticked.
    m_headerCheckBox->setTristate(true);
    m_headerCheckBox->setMinimumSize(20, 20);
    m_headerCheckBox->setGeometry(6, 6, 20, 20);
    right->addWidget(m_table, 1);

    // Both buttons stop at the ends of the list and do not wrap. With three dates and index 2
    // shown, 2 + 1 < 3 is false and the next button does nothing.
    connect(m_pBtnPrevDay, &QToolButton::clicked, this, [this] {
        if (m_dayIndex > 0)
            showDay(m_dayIndex - 1);
    });
    connect(m_pBtnNextDay, &QToolButton::clicked, this, [this] {
        if (m_dayIndex + 1 < m_dates.size())
            showDay(m_dayIndex + 1);
    });
    // Reacts to dates the user enters; showDay blocks this signal while it sets the date itself.
    connect(m_pDateTime, &QDateTimeEdit::dateChanged, this, &KXAttendanceDetail::onDateChanged);
    // The clicked signal comes from the user's click and not from setCheckState, so the box can be
    // set from code without ticking rows in return.
    connect(m_headerCheckBox, &QCheckBox::clicked, this, &KXAttendanceDetail::onHeaderClicked);
    // itemChanged fires for any cell, but only the first column's ticks bear on the header box.
    connect(m_table, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (item->column() == TickColumn)
            updateHeaderBox();
    });
}

// An unknown name gives null.
QLineEdit *KXAttendanceDetail::field(const QString &objectName) const
{
    return m_fields.value(objectName);
}

// Gives a null date when the index lies outside the list, as it does when the list is empty.
QDate KXAttendanceDetail::shownDate() const
{
    return m_dates.value(m_dayIndex);
}

// Reads back the state that setState stored on the label, since it cannot be told from the pixmap.
// After showDay has cleared a label, this is 0 until a state is set again.
int KXAttendanceDetail::iconState(const QLabel *icon)
{
    return icon->property("state").toInt();
}

// Group and name come from the attendance object, everything else from the face record. An age
// that is missing or not a number shows as 0.
void KXAttendanceDetail::showPerson()
{
    auto set = [this](const char *edit, const QString &text) {
        m_fields.value(QLatin1String(edit))->setText(text);
    };
    set("m_pLineGroup", m_person.m_groupName);
    set("m_pLineName", m_person.m_name);
    set("m_pLineAge", QString::number(m_record.value(QStringLiteral("Age")).toInt()));
    // The type is tested before the value because toInt gives 0 for a missing entry, which would
    // then read as male. Any number other than 0 and 1 leaves the field empty.
    const QJsonValue sex = m_record.value(QStringLiteral("Sex"));
    if (sex.isDouble() && sex.toInt() == 0)
        set("m_pLineSex", textById(Text::Male_1017));
    else if (sex.isDouble() && sex.toInt() == 1)
        set("m_pLineSex", textById(Text::Female_1018));
    // Pairs each edit's name with its key in the record; the two often differ, as m_pLineOccupa
    // and "Job" do.
    const std::pair<const char *, const char *> texts[] = {
        {"m_pLineCountry", "Country"}, {"m_pLineNationality", "Nation"}, {"m_pLineNative", "NativePlace"},
        {"m_pLineIDCode", "IdCode"},   {"m_pLineOccupa", "Job"},         {"m_pLinePhoneNum", "Phone"},
        {"m_pLineEmail", "Email"},     {"m_pLineResidence", "Domicile"}, {"m_pLineRemark", "Remark"}};
    // toString yields text only for JSON strings, so a missing key or a number leaves the field
    // empty.
    for (const auto &t : texts)
        set(t.first, m_record.value(QLatin1String(t.second)).toString());
    const QString image = m_record.value(QStringLiteral("Image1")).toString();
    // A record without a picture decodes to an empty array, the same value showDay passes to clear
    // its pictures.
    m_pFacePic->setPicture(QByteArray::fromBase64(image.toLatin1()));
}

// Searches from the front, so the first of several snapshots with the same id wins. Without a
// match the empty object is returned, whose "Background" reads as an empty string, so callers can
// use the result without a check.
QJsonObject KXAttendanceDetail::snapshotOf(const QVariant &uuid) const
{
    for (const QJsonObject &s : m_snapshots)
        if (s.value(QStringLiteral("UUId")).toVariant() == uuid)
            return s;
    return QJsonObject();
}

// Keeps icon, stored state and text in step; changing one of them elsewhere would let iconState
// disagree with what is shown.
void KXAttendanceDetail::setState(QLabel *icon, QLineEdit *field, int state)
{
    icon->setPixmap(stateIcon(state));
    icon->setProperty("state", state);
    field->setText(textById(stateText(state)));
}

// Shows one date of the list: clears the halves, rebuilds the table from the day's records, then
// judges arrival and departure. An index outside the list changes nothing, so the day shown before
// stays.
void KXAttendanceDetail::showDay(int index)
{
    if (index < 0 || index >= m_dates.size())
        return;
    m_dayIndex = index;
    const QDate date = m_dates.at(index);
    {
        // Without the blocker setDate would emit dateChanged, and onDateChanged would call this
        // method again in the middle of its own run.
        const QSignalBlocker block(m_pDateTime);
        m_pDateTime->setDate(date);
    }
    // Nothing of the day shown before stays.
    for (QLineEdit *e : {m_pLineTimeOn, m_pLineTimeOff, m_pLineStateOn, m_pLineStateOff})
        e->clear();
    // The stored state is reset with the icon, because a label cleared alone would still report
    // the previous day's state.
    for (QLabel *l : {m_pStateOn, m_pStateOff}) {
        l->clear();
        l->setProperty("state", 0);
    }
    m_pFacePicOn->setPicture(QByteArray());
    m_pFacePicOff->setPicture(QByteArray());

    // Replaces the records of the previous day, which is why nothing below may keep a reference to
    // a row beyond this call.
    m_rows = m_person.dayRecords(date);
    {
        // Setting an item emits itemChanged, and its handler counts the ticks of all rows. Rows
        // just added have no tick item yet, so that count would use a null pointer; the blocker
        // holds it back until the table is complete.
        const QSignalBlocker block(m_table);
        // Ticks belong to the row numbers and stay when the day changes.
        QList<bool> ticks;
        // The ticks are read before the row count changes, as removed rows lose their items. With
        // rows 1 and 3 ticked and a next day of two rows, row 1 stays ticked and the third tick is
        // gone.
        for (int r = 0; r < m_table->rowCount(); ++r)
            ticks << (m_table->item(r, TickColumn)->checkState() == Qt::Checked);
        m_table->setRowCount(int(m_rows.size()));
        for (int r = 0; r < m_rows.size(); ++r) {
            const KXAttendanceObj::HumanType &h = m_rows.at(r);
            auto *tick = new QTableWidgetItem(QString::number(r + 1));
            tick->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            // value(r) gives false past the end of the list, so rows the previous day did not have
            // start unticked.
            tick->setCheckState(ticks.value(r) ? Qt::Checked : Qt::Unchecked);
            m_table->setItem(r, TickColumn, tick);
            // Channels count from zero while the substitute label counts from one: channel 0
            // without a name shows as CH1. The play request further down carries the number
            // unchanged.
            const QString channel = m_channelNames.value(h.channel);
            m_table->setItem(r, ChannelColumn,
                             new QTableWidgetItem(
                                 channel.isEmpty() ? QStringLiteral("CH%1").arg(h.channel + 1) : channel));
            m_table->setItem(r, StartColumn, new QTableWidgetItem(dateTimeText(h.startDateTime)));
            m_table->setItem(r, EndColumn, new QTableWidgetItem(dateTimeText(h.endDateTime)));
            // Starts after the tick column, which keeps its default alignment. The check for null
            // is needed because the play column holds a widget and no item.
            for (int c = ChannelColumn; c < ColumnCount; ++c)
                if (QTableWidgetItem *item = m_table->item(r, c))
                    item->setTextAlignment(Qt::AlignCenter);
            auto *play = new QToolButton(m_table);
            play->setObjectName(QStringLiteral("play%1").arg(r));
            play->setFixedSize(25, 25);
            play->setIcon(play->style()->standardIcon(QStyle::SP_MediaPlay));
            play->setToolTip(textById(Text::RemotePlayback));
            // A cell widget is stretched to fill its cell, so the fixed-size button sits centred
            // inside a plain container.
            auto *cell = new QWidget(m_table);
            auto *centre = new QHBoxLayout(cell);
            centre->setContentsMargins(0, 0, 0, 0);
            centre->addWidget(play, 0, Qt::AlignCenter);
            // The lambda captures these copies and not the row, because m_rows is replaced
            // whenever a day is shown.
            const int channelNumber = h.channel;
            const QDateTime s = h.startDateTime, e = h.endDateTime;
            connect(play, &QToolButton::clicked, this,
                    [this, channelNumber, s, e] { emit playRequest(channelNumber, s, e); });
            // The table takes ownership of the container, and with it the button, and deletes it
            // when the row goes or another widget is set in the cell.
            m_table->setCellWidget(r, PlayColumn, cell);
        }
    }
    // Called by hand because the handler that normally does this was blocked while the rows were
    // filled.
    updateHeaderBox();
    // Must come before first() and last() below, which require a non-empty list.
    if (m_rows.isEmpty()) {
        showDayWithoutRecords(date);
        return;
    }
    // The arrival is the day's earliest appearance, the departure the one that ends last.
    const KXAttendanceObj::HumanType &first = m_rows.first();
    // The first row is taken as the arrival without a search, so dayRecords has to give the rows
    // by start time. The departure is searched for, since an earlier row may end later: with 08:00
    // to 18:30 followed by 12:00 to 12:05, the first row supplies 18:30. Both variables point into
    // m_rows, which must not change until the method ends.
    const KXAttendanceObj::HumanType *last = &m_rows.last();
    for (const KXAttendanceObj::HumanType &h : qAsConst(m_rows))
        if (h.endDateTime > last->endDateTime)
            last = &h;
    m_pLineTimeOn->setText(first.startDateTime.time().toString(QStringLiteral("hh:mm:ss")));
    const QJsonObject arrival = snapshotOf(first.uuid);
    m_pFacePicOn->setPicture(
        QByteArray::fromBase64(arrival.value(QStringLiteral("Background")).toString().toLatin1()));
    // Arriving exactly on time is normal: with duty from 09:00:00, a start at 09:00:00 is normal
    // and one at 09:00:01 is late.
    setState(m_pStateOn, m_pLineStateOn, first.startDateTime.time() > m_onDuty ? Late : Normal);
    // Judged by the number of records and not by their length, so a single record from 08:00 to
    // 18:30 also counts as arrival only, and the departure time and picture stay empty.
    if (m_rows.size() == 1) {
        // One appearance only: it is the arrival; the departure was never seen.
        setState(m_pStateOff, m_pLineStateOff, Absence);
        return;
    }
    m_pLineTimeOff->setText(last->endDateTime.time().toString(QStringLiteral("hh:mm:ss")));
    const QJsonObject departure = snapshotOf(last->uuid);
    m_pFacePicOff->setPicture(
        QByteArray::fromBase64(departure.value(QStringLiteral("Background")).toString().toLatin1()));
    // A departure after midnight stayed to the end of the day.
    const bool early = last->endDateTime.date() <= date && last->endDateTime.time() < m_offDuty;
    setState(m_pStateOff, m_pLineStateOff, early ? LeaveEarly : Normal);
}

// Sets the two states only and relies on showDay having cleared the times and pictures first.
void KXAttendanceDetail::showDayWithoutRecords(const QDate &date)
{
    // The rest days use Qt's numbering, 1 for Monday to 7 for Sunday. They are consulted only
    // here; a day with records is judged by the duty times whatever its weekday.
    const int state = m_restDays.contains(date.dayOfWeek()) ? Normal : Absence;
    setState(m_pStateOn, m_pLineStateOn, state);
    setState(m_pStateOff, m_pLineStateOff, state);
}

// The date box accepts dates outside the list. For such a date the person gets a notice, and
// showing the current index again puts the box back to the day on display.
void KXAttendanceDetail::onDateChanged(const QDate &date)
{
    const int index = int(m_dates.indexOf(date));
    if (index >= 0) {
        showDay(index);
        return;
    }
    m_notices.showNoticeOf(Text::TheDateRangeIsNotValid);
    showDay(m_dayIndex);
}

// Returns row indexes from zero in ascending order. Each row must already have its tick item,
// which holds once showDay has filled the table.
QList<int> KXAttendanceDetail::tickedRows() const
{
    QList<int> rows;
    for (int r = 0; r < m_table->rowCount(); ++r)
        if (m_table->item(r, TickColumn)->checkState() == Qt::Checked)
            rows << r;
    return rows;
}

// The box has already moved on when this runs, in the cycle unticked, partly ticked, ticked. A
// click on an empty box therefore arrives here as partly ticked and on a partly ticked one as
// ticked, both ticking all rows, while a click on a full box unticks them.
void KXAttendanceDetail::onHeaderClicked()
{
    // A partly ticked box ticks every row.
    Qt::CheckState state = m_headerCheckBox->checkState();
    if (state == Qt::PartiallyChecked)
        state = Qt::Checked;
    {
        // Otherwise each row changed would run updateHeaderBox and recount the whole table; one
        // call after the loop is enough.
        const QSignalBlocker block(m_table);
        for (int r = 0; r < m_table->rowCount(); ++r)
            m_table->item(r, TickColumn)->setCheckState(state);
    }
    updateHeaderBox();
}

// Derives the header box from the rows: of three rows, none ticked gives an empty box, one or two
// a partly ticked one, and three a full one.
void KXAttendanceDetail::updateHeaderBox()
{
    const int ticked = int(tickedRows().size());
    const QSignalBlocker block(m_headerCheckBox);
    // Tested first so that a table without rows, where the count of ticks also equals the row
    // count, shows an empty box and not a full one.
    if (ticked == 0)
        m_headerCheckBox->setCheckState(Qt::Unchecked);
    else if (ticked == m_table->rowCount())
        m_headerCheckBox->setCheckState(Qt::Checked);
    else
        m_headerCheckBox->setCheckState(Qt::PartiallyChecked);
}
