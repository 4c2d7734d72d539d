#include "attendance/kx_attendance_detail.h"

#include "app/language_text_table.h"
#include "app/text_ids.h"
#include "attendance/attendance_export.h"
#include "widgets/model_msg_helper.h"
#include "bounded_picture.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

KXAttendanceDetail::KXAttendanceDetail(const KXAttendanceObj &person, const QList<QDate> &dates,
                                       const QList<int> &restDays, const QTime &onDuty, const QTime &offDuty,
                                       const QList<QJsonObject> &snapshots, QWidget *parent)
    : Widget_DialogBase(parent),
      m_person(person),
      m_dates(dates),
      m_restDays(restDays),
      m_onDuty(onDuty),
      m_offDuty(offDuty),
      m_snapshots(snapshots)
{
    setObjectName(QStringLiteral("KXAttendanceDetail"));
    // The frame takes the body's least size: enough for the pictures and the table's headers.
    setMinimumSize(760, 560);
    auto *layout = new QVBoxLayout(this);
    auto *head = new QHBoxLayout;
    head->addWidget(new QLabel(person.m_name + QStringLiteral("  ") + person.m_groupName, this));
    head->addStretch();
    m_dateBox = new QComboBox(this);
    m_dateBox->setObjectName(QStringLiteral("dateBox"));
    for (const QDate &d : dates)
        m_dateBox->addItem(d.toString(QStringLiteral("yyyy-MM-dd")), d);
    head->addWidget(m_dateBox);
    layout->addLayout(head);

    auto *duty = new QGridLayout;
    auto makePanel = [this, duty](int column, Text::Id title, QLabel **time, QLabel **picture,
                                  QLabel **state) {
        duty->addWidget(new QLabel(textById(title), this), 0, column);
        *picture = new QLabel(this);
        (*picture)->setFixedSize(200, 150);
        (*picture)->setScaledContents(true);
        (*picture)->setFrameShape(QFrame::Box);
        duty->addWidget(*picture, 1, column);
        *time = new QLabel(this);
        duty->addWidget(*time, 2, column);
        *state = new QLabel(this);
        duty->addWidget(*state, 3, column);
    };
    makePanel(0, Text::OnDuty, &m_onTime, &m_onPicture, &m_onState);
    makePanel(1, Text::OffDuty, &m_offTime, &m_offPicture, &m_offState);
    m_onTime->setObjectName(QStringLiteral("onTime"));
    m_offTime->setObjectName(QStringLiteral("offTime"));
    m_onState->setObjectName(QStringLiteral("onState"));
    m_offState->setObjectName(QStringLiteral("offState"));
    layout->addLayout(duty);

    m_table = new QTableWidget(0, 4, this);
    m_table->setObjectName(QStringLiteral("detailTable"));
    m_table->setHorizontalHeaderLabels(
        {textById(Text::No), textById(Text::Begin), textById(Text::End), textById(Text::RemotePlayback)});
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(m_table, 1);

    connect(m_dateBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this](int i) {
        if (i >= 0 && i < m_dates.size())
            showDay(m_dates.at(i));
    });
    if (!dates.isEmpty())
        showDay(dates.first());
}

QJsonObject KXAttendanceDetail::snapshotOf(const QVariant &uuid) const
{
    for (const QJsonObject &s : m_snapshots)
        if (s.value(QStringLiteral("UUId")).toVariant() == uuid)
            return s;
    return QJsonObject();
}

void KXAttendanceDetail::fillDuty(QLabel *time, QLabel *picture, QLabel *state,
                                  const KXAttendanceObj::HumanType *record, Text::Id stateText)
{
    if (!record)
        return;
    time->setText(record->startDateTime.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    const QJsonObject s = snapshotOf(record->uuid);
    QString picture64 = s.value(QStringLiteral("Background")).toString();
    if (picture64.isEmpty())
        picture64 = s.value(QStringLiteral("FaceImage")).toString();
    const QImage image = kxmedia::decodeBase64Picture(picture64);
    if (!image.isNull())
        picture->setPixmap(QPixmap::fromImage(image));
    state->setText(textById(stateText));
}

void KXAttendanceDetail::showDay(const QDate &date)
{
    // Every field is cleared first, so nothing of the day shown before stays.
    for (QLabel *l : {m_onTime, m_offTime, m_onState, m_offState, m_onPicture, m_offPicture}) {
        l->clear();
        l->setPixmap(QPixmap());
    }
    m_table->setRowCount(0);
    if (!m_dates.contains(date)) {
        Model_MsgHelper::instance()->showNoticeOf(Text::TheDateRangeIsNotValid);
        return;
    }
    {
        QSignalBlocker block(m_dateBox);
        m_dateBox->setCurrentIndex(int(m_dates.indexOf(date)));
    }
    const QList<KXAttendanceObj::HumanType> day = m_person.dayRecords(date);
    const int status = m_person.m_dayStatus.value(date, 0);
    if (m_restDays.contains(date.dayOfWeek())) {
        m_onState->setText(textById(Text::Normal_159));
        m_offState->setText(textById(Text::Normal_159));
    } else if (day.isEmpty()) {
        m_onState->setText(textById(Text::Absence));
        m_offState->setText(textById(Text::Absence));
    } else {
        const KXAttendanceObj::HumanType *first = &day.first();
        const KXAttendanceObj::HumanType *last = &day.first();
        for (const KXAttendanceObj::HumanType &h : day)
            if (h.endDateTime > last->endDateTime)
                last = &h;
        const bool late = status == Late || status == LateAndLeaveEarly;
        const bool early = status == LeaveEarly || status == LateAndLeaveEarly;
        const bool absent = status == Absence;
        fillDuty(m_onTime, m_onPicture, m_onState, first,
                 absent ? Text::Absence : (late ? Text::Late : Text::Normal_159));
        if (day.size() == 1) {
            // One appearance only: it is the arrival; the departure was never seen.
            m_offState->setText(textById(Text::Absence));
        } else {
            fillDuty(m_offTime, m_offPicture, m_offState, last,
                     absent ? Text::Absence : (early ? Text::LeaveEarly : Text::Normal_159));
        }
    }
    m_table->setRowCount(int(day.size()));
    for (int r = 0; r < day.size(); ++r) {
        const KXAttendanceObj::HumanType &h = day.at(r);
        m_table->setItem(r, 0, new QTableWidgetItem(QString::number(r + 1)));
        m_table->setItem(
            r, 1, new QTableWidgetItem(h.startDateTime.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))));
        m_table->setItem(r, 2,
                         new QTableWidgetItem(h.endDateTime.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))));
        auto *play = new QPushButton(textById(Text::RemotePlayback), m_table);
        play->setObjectName(QStringLiteral("play%1").arg(r));
        const int channel = h.channel;
        const QDateTime s = h.startDateTime, e = h.endDateTime;
        connect(play, &QPushButton::clicked, this,
                [this, channel, s, e] { emit playRequest(channel, s, e); });
        m_table->setCellWidget(r, 3, play);
    }
}
