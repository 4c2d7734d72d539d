// The table view of the alarm panel (its alarm and event tables); the panel's body sets it up and gives it
// the alarm list's rows.
#pragma once

#include <QTableView>

class alarm_tableview : public QTableView {
    Q_OBJECT
public:
    explicit alarm_tableview(QWidget *parent = nullptr);
    // The texts of a row as the operator reads them (time, device and channel, type, description...).
    QStringList rowTexts(int row) const;
};
