#pragma once

#include <QAbstractTableModel>

// Base of the table models whose view highlights the row under the mouse.
class KxTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit KxTableModel(QObject *parent = nullptr) : QAbstractTableModel(parent) {}

    // Written by KxTableView; heirs give this row their hover background.
    int hoveredRow = -1;
};
