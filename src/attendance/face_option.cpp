#include "attendance/face_option.h"

#include "app/language_text_table.h"
#include "app/text_ids.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

FaceOption::FaceOption(QWidget *parent) : QFrame(parent, Qt::Popup)
{
    setObjectName(QStringLiteral("FaceOption"));
    setFrameShape(QFrame::StyledPanel);
    auto *grid = new QGridLayout(this);
    // The person's own calendar day.
    const QDate today = QDate::currentDate();
    auto makeEdit = [this](const char *name, const QDate &date) {
        auto *edit = new QDateEdit(date, this);
        edit->setObjectName(QLatin1String(name));
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        return edit;
    };
    m_start = makeEdit("m_pDateStart", today);
    m_end = makeEdit("m_pDateEnd", today);
    grid->addWidget(new QLabel(textById(Text::Begin), this), 0, 0);
    grid->addWidget(m_start, 0, 1);
    grid->addWidget(new QLabel(textById(Text::End), this), 1, 0);
    grid->addWidget(m_end, 1, 1);
    grid->addWidget(new QLabel(textById(Text::WorkingDays), this), 2, 0);
    // Shown Sunday first, as a wall calendar reads.
    const int order[7] = {7, 1, 2, 3, 4, 5, 6};
    const Text::Id texts[7] = {Text::Sun_1325, Text::Mon_1326, Text::Tue_1327, Text::Wed_1328,
                               Text::Thu_1329, Text::Fri_1330, Text::Sat_1331};
    auto *row1 = new QHBoxLayout;
    auto *row2 = new QHBoxLayout;
    for (int i = 0; i < 7; ++i) {
        auto *box = new QCheckBox(textById(texts[i]), this);
        box->setObjectName(QStringLiteral("weekday%1").arg(order[i]));
        box->setChecked(order[i] <= 5);
        m_days[order[i] - 1] = box;
        (i < 4 ? row1 : row2)->addWidget(box);
    }
    row1->addStretch();
    row2->addStretch();
    grid->addLayout(row1, 3, 0, 1, 2);
    grid->addLayout(row2, 4, 0, 1, 2);
    resize(258, 190);
}

QCheckBox *FaceOption::weekdayBox(int weekday) const
{
    return weekday >= 1 && weekday <= 7 ? m_days[weekday - 1] : nullptr;
}

QList<QDate> FaceOption::datesOf(const QDate &start, const QDate &end, bool *invalid)
{
    QList<QDate> list;
    const qint64 days = start.isValid() && end.isValid() ? start.daysTo(end) + 1 : 0;
    *invalid = days < 1 || days > kMaxDays;
    if (*invalid)
        return list;
    for (qint64 i = 0; i < days; ++i)
        list << start.addDays(i);
    return list;
}

QList<QDate> FaceOption::dates()
{
    return datesOf(startDate(), endDate(), &m_rangeInvalid);
}

QList<int> FaceOption::restDays() const
{
    QList<int> rest;
    for (int d = 1; d <= 7; ++d)
        if (!m_days[d - 1]->isChecked())
            rest << d;
    return rest;
}

QDate FaceOption::startDate() const
{
    return m_start->date();
}

QDate FaceOption::endDate() const
{
    return m_end->date();
}

void FaceOption::setRange(const QDate &start, const QDate &end)
{
    m_start->setDate(start);
    m_end->setDate(end);
}
