/*
 * Reads a row back from the view's model as display texts, one per column, or none without a
 * model.
 */
#include "alarm_panel_table.h"

alarm_tableview::alarm_tableview(QWidget *parent) : QTableView(parent) {}

QStringList alarm_tableview::rowTexts(int row) const
{
    QStringList texts;
    if (!model())
        return texts;
    for (int column = 0; column < model()->columnCount(); ++column)
        texts << model()->index(row, column).data().toString();
    return texts;
}
