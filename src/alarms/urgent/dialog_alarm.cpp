#include "alarms/urgent/dialog_alarm.h"

#include "alarms/urgent/alarm_list_dialog.h"
#include "alarms/urgent/dialog_alarm_bar.h"
#include "app/language_text_table.h"
#include "widgets/dialog_base.h"
#include "widgets/dialog_title_bar.h"

#include <QGridLayout>
#include <QPointer>

#include <algorithm>

namespace {

QPointer<Dialog_Alarm> &published()
{
    static QPointer<Dialog_Alarm> dialog;
    return dialog;
}

}  // namespace

Dialog_Alarm::Dialog_Alarm(const QString &title, QWidget *parent)
    : QWidget(parent), m_bar(new Dialog_AlarmBar(this))
{
    setObjectName(QStringLiteral("Dialog_Alarm"));
    setFixedSize(Dialog_AlarmBar::kWidth, Dialog_AlarmBar::kHeight);
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(m_bar, 0, 0);
    m_bar->setObjectName(QStringLiteral("m_pTitleBar"));
    m_bar->setFrameShape(QFrame::StyledPanel);
    m_bar->setFrameShadow(QFrame::Raised);
    connect(m_bar, &Dialog_AlarmBar::closeRequest, this, &Dialog_Alarm::closeDialog);
    // Queued: the modal list runs from the event loop, not inside the bar's mouse handler.
    connect(m_bar, &Dialog_AlarmBar::ViewAlarm, this, &Dialog_Alarm::openAlarmlist, Qt::QueuedConnection);
    m_bar->setText(title);
}

Dialog_Alarm::~Dialog_Alarm() = default;

void Dialog_Alarm::addAlarmEntry(const UrgentAlarmEntry &entry)
{
    for (int i = m_entries.size() - 1; i >= 0; --i) {
        const UrgentAlarmEntry &old = m_entries.at(i);
        if (old.source == entry.source && old.kind == entry.kind)
            m_entries.removeAt(i);
    }
    m_entries.append(entry);
}

void Dialog_Alarm::closeDialog()
{
    m_entries.clear();
    hide();
}

void Dialog_Alarm::openAlarmlist()
{
    hide();
    const QList<UrgentAlarmEntry> shown = m_entries;
    auto *list = new AlarmListDialog;
    list->setEntries(shown);
    Dialog_Base frame(list, textById(Text::UrgentAlarms), nullptr, true, 1);
    // Only the title bar's close button dismisses the entries; Escape ends the frame the same way
    // (-1) but keeps them.
    bool closedByButton = false;
    connect(frame.titleBar(), &Dialog_TitleBar::closeRequest, &frame,
            [&closedByButton] { closedByButton = true; });
    // The list runs a nested loop: the dialog may be deleted (shut-down) before it returns.
    QPointer<Dialog_Alarm> self(this);
    frame.activateWindow();
    frame.raise();
    const int result = frame.exec();
    if (!self || result != -1 || !closedByButton)
        return;
    // Only the entries the list showed go. One added while the list was open stays, also when it
    // replaced a shown entry of its device and kind (that newer condition was not seen).
    const auto wasShown = [&shown](const UrgentAlarmEntry &e) {
        return std::any_of(shown.cbegin(), shown.cend(), [&e](const UrgentAlarmEntry &s) {
            return s.time == e.time && s.source == e.source && s.kind == e.kind && s.detail == e.detail;
        });
    };
    m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(), wasShown), m_entries.end());
}

Dialog_Alarm *urgentAlarmDialog()
{
    return published().data();
}

void setUrgentAlarmDialog(Dialog_Alarm *dialog)
{
    published() = dialog;
}

bool showUrgentAlarm(const UrgentAlarmEntry &entry)
{
    Dialog_Alarm *dialog = urgentAlarmDialog();
    if (!dialog)
        return false;
    dialog->show();
    dialog->raise();
    dialog->addAlarmEntry(entry);
    return true;
}
