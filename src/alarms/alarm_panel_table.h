// The table view of the alarm panel; the panel's body sets it up and gives it the alarm list's rows.
#pragma once

#include <QTableView>

class AlarmPanelTable : public QTableView {
    Q_OBJECT
public:
    explicit AlarmPanelTable(QWidget *parent = nullptr);
    // The texts of a row as the operator reads them (time, device and channel, type, description...).
    QStringList rowTexts(int row) const;
};
