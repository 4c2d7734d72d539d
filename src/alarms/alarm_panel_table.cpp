#include "alarm_panel_table.h"

AlarmPanelTable::AlarmPanelTable(QWidget *parent) : QTableView(parent) {}

QStringList AlarmPanelTable::rowTexts(int row) const
{
    QStringList texts;
    if (!model())
        return texts;
    for (int column = 0; column < model()->columnCount(); ++column)
        texts << model()->index(row, column).data().toString();
    return texts;
}
