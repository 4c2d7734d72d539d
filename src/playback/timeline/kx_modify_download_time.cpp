/*
 * Lays out the dialog body in which one end of a clip is typed, and checks that time before the
 * dialog may end with success. The constructor shows both marks as text, parses them into m_begin
 * and m_end and loads the one being changed into the editor. okClicked compares the editor with
 * the other mark and with the outer bound on its own side. It then either emits doneRequest(1) or
 * shows a notice and leaves the editor open for another try.
 */
#include "playback/timeline/kx_modify_download_time.h"

#include "app/language_text_table.h"
#include "playback/playback_ui.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Zero-padded, because the result is parsed again with "hh:mm:ss": 8:05:03 must read "08:05:03".
QString clockText(const QTime &t)
{
    return QString::asprintf("%02d:%02d:%02d", t.hour(), t.minute(), t.second());
}

}  // namespace

kxModifyDownloadTime::kxModifyDownloadTime(const QString &beginText, const QString &endText,
                                           const QTime &lower, const QTime &upper, bool editBegin,
                                           QWidget *parent)
    : Widget_DialogBase(parent), m_lower(lower), m_upper(upper), m_editBegin(editBegin)
{
    setObjectName(QStringLiteral("kxModifyDownloadTime"));
    resize(305, 227);
    const QString lowerText = clockText(lower);
    const QString upperText = clockText(upper);
    // Replaced before any use, so that the label, the range hint and m_end agree on the same end.
    const QString end = endText.isEmpty() ? upperText : endText;
    const QString format = QStringLiteral("hh:mm:ss");
    m_begin = QTime::fromString(beginText, format);
    m_end = QTime::fromString(end, format);

    auto *layout = new QVBoxLayout(this);
    auto *marks = new QGridLayout;
    auto *beginCaption = new QLabel(textById(Text::StartTime), this);
    beginCaption->setObjectName(QStringLiteral("label_3"));
    auto *beginLabel = new QLabel(beginText, this);
    beginLabel->setObjectName(QStringLiteral("label_StartTime"));
    auto *tilde = new QLabel(QStringLiteral("~"), this);
    tilde->setObjectName(QStringLiteral("label_2"));
    auto *endCaption = new QLabel(textById(Text::EndTime), this);
    endCaption->setObjectName(QStringLiteral("label_4"));
    auto *endLabel = new QLabel(end, this);
    endLabel->setObjectName(QStringLiteral("label_EndTime"));
    marks->addWidget(beginCaption, 0, 0, Qt::AlignCenter);
    marks->addWidget(beginLabel, 1, 0, Qt::AlignCenter);
    marks->addWidget(tilde, 1, 1, Qt::AlignCenter);
    marks->addWidget(endCaption, 0, 2, Qt::AlignCenter);
    marks->addWidget(endLabel, 1, 2, Qt::AlignCenter);
    layout->addLayout(marks);

    auto *row = new QHBoxLayout;
    auto *timeLabel = new QLabel(textById(editBegin ? Text::StartTime : Text::EndTime), this);
    timeLabel->setObjectName(QStringLiteral("Timelabel"));
    timeLabel->setMinimumSize(75, 25);
    m_ptimeEdit = new QTimeEdit(this);
    m_ptimeEdit->setObjectName(QStringLiteral("m_ptimeEdit"));
    m_ptimeEdit->setDisplayFormat(format);
    m_ptimeEdit->setMinimumSize(75, 25);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("label"));
    // The hint gives the range open to the edited mark: from the lower bound to the end for a
    // begin, from the begin to the upper bound for an end.
    if (editBegin) {
        m_label->setText(QStringLiteral("%1~%2").arg(lowerText, end));
        m_ptimeEdit->setTime(m_begin);
    } else {
        m_label->setText(QStringLiteral("%1~%2").arg(beginText, upperText));
        m_ptimeEdit->setTime(m_end);
    }
    row->addWidget(timeLabel);
    row->addWidget(m_ptimeEdit);
    row->addWidget(m_label);
    layout->addLayout(row);

    auto *buttons = new QHBoxLayout;
    m_pOk = new QToolButton(this);
    m_pOk->setText(textById(Text::OK_754));
    m_pCancel = new QToolButton(this);
    m_pCancel->setText(textById(Text::Cancel_755));
    for (QToolButton *b : {m_pOk, m_pCancel}) {
        b->setObjectName(QStringLiteral("tablebtn"));
        b->setMinimumSize(75, 25);
    }
    buttons->addWidget(m_pOk);
    buttons->addStretch();
    buttons->addWidget(m_pCancel);
    layout->addLayout(buttons);
    connect(m_pOk, &QToolButton::clicked, this, &kxModifyDownloadTime::okClicked);
    connect(m_pCancel, &QToolButton::clicked, this, [this] { emit doneRequest(-1, nullptr); });
}

QString kxModifyDownloadTime::selectedTime() const
{
    return clockText(m_ptimeEdit->time());
}

// Times of day compared to the millisecond; an end that did not parse refuses every begin.
void kxModifyDownloadTime::okClicked()
{
    const QTime t = m_ptimeEdit->time();
    const auto ms = [](const QTime &x) { return x.isValid() ? x.msecsSinceStartOfDay() : -1; };
    // With a lower bound of 08:00:00 and an end of 09:00:00, a begin of 08:00:00 is accepted,
    // while 07:59:59 and 09:00:00 each bring their notice.
    if (m_editBegin) {
        if (ms(t) < ms(m_lower))
            pbui::notice(Text::TheBeginLiesBeforeTheEarliest);
        else if (ms(t) < ms(m_end))
            emit doneRequest(1, nullptr);
        else
            pbui::notice(Text::TheBeginMustLieBeforeThe);
        return;
    }
    // With a begin of 08:00:00 and an upper bound of 11:59:59, an end of 08:00:00 is refused and
    // 11:59:59 accepted. A begin that did not parse counts as -1 and refuses no valid end.
    if (ms(t) <= ms(m_begin))
        pbui::notice(Text::TheEndMustLieAfterThe);
    else if (ms(t) <= ms(m_upper))
        emit doneRequest(1, nullptr);
    else
        pbui::notice(Text::TheEndLiesAfterTheLatest);
}
