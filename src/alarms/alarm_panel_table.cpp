#include "alarm_panel_table.h"

#include "alarms/alarm_tablemodel.h"

#include <QHeaderView>
#include <QStandardItemModel>

AlarmPanelTable::AlarmPanelTable(QWidget *parent) : QTableView(parent)
{
    verticalHeader()->hide();
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAlternatingRowColors(true);
    horizontalHeader()->setStretchLastSection(true);
    if (alarm_tablemodel *alarms = alarm_tablemodel::instance()) {
        setModel(alarms->itemModel());
        connect(alarms, &alarm_tablemodel::SetTableColumnWidth, this, &AlarmPanelTable::applyColumnWidths);
    }
    applyColumnWidths();
}

void AlarmPanelTable::applyColumnWidths()
{
    if (model() && model()->columnCount() > 0)
        setColumnWidth(0, 150);
}

QStringList AlarmPanelTable::rowTexts(int row) const
{
    QStringList texts;
    if (!model())
        return texts;
    for (int column = 0; column < model()->columnCount(); ++column)
        texts << model()->index(row, column).data().toString();
    return texts;
}
