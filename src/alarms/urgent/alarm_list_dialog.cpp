/*
 * Shows a list of urgent alarms as a read-only table. The constructor creates the model and the
 * view, both owned by the dialog, and setUpTable gives them their columns and behaviour.
 * setEntries then fills in the rows, so the columns are in place before the first entry arrives.
 */
#include "alarms/urgent/alarm_list_dialog.h"

#include "app/language_text_table.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>

namespace {

// Caption text and width of each column: number, kind, device, time, detail. The entries name a device
// (never a channel) and describe the condition, so the heads say so.
struct Column {
    Text::Id textId;
    int width;
};
// The order here must match the order of the items setEntries puts into a row, since both are
// placed by position.
const Column kColumns[] = {{Text::No, 60},
                           {Text::AlarmType, 130},
                           {Text::Device, 130},
                           {Text::Time_11, 130},
                           {Text::Description, 200}};

}  // namespace

AlarmListDialog::AlarmListDialog(QWidget *parent)
    : Widget_DialogBase(parent), m_model(new QStandardItemModel(this)), m_table(new QTableView(this))
{
    setObjectName(QStringLiteral("AlarmListDialog"));
    resize(700, 300);
    setMinimumSize(700, 300);
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(m_table, 0, 0);
    m_table->setMinimumSize(700, 300);
    setUpTable();
}

void AlarmListDialog::setUpTable()
{
    m_table->setObjectName(QStringLiteral("urgentAlarmTable"));
    // clear() also removes header items, so it has to come before the captions are set.
    m_model->clear();
    int column = 0;
    for (const Column &c : kColumns) {
        auto *header = new QStandardItem(textById(c.textId));
        header->setTextAlignment(Qt::AlignVCenter);
        m_model->setHorizontalHeaderItem(column++, header);
    }
    m_table->setModel(m_model);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setFocusPolicy(Qt::NoFocus);
    m_table->setShowGrid(false);
    m_table->setSortingEnabled(true);
    m_table->horizontalHeader()->setSortIndicatorShown(true);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->horizontalHeader()->setHighlightSections(false);
    m_table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Widths are set after setModel, because the view has no columns to size until then. They add
    // up to 650 of the 700 pixels; the last column stretches over what is left.
    column = 0;
    for (const Column &c : kColumns)
        m_table->setColumnWidth(column++, c.width);
}

void AlarmListDialog::setEntries(const QList<UrgentAlarmEntry> &entries)
{
    // Rows go in from the top in list order, numbered from 1, and rows already in the model move
    // down rather than being replaced. The model takes ownership of the items.
    for (int i = 0; i < entries.size(); ++i) {
        const UrgentAlarmEntry &e = entries.at(i);
        m_model->insertRow(
            i, {new QStandardItem(QString::number(i + 1)), new QStandardItem(e.kind),
                new QStandardItem(e.source), new QStandardItem(e.time), new QStandardItem(e.detail)});
    }
}
