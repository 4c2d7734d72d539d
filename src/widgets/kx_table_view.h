#pragma once

#include <QTableView>

// A table view that keeps its KxTableModel told which row is under the mouse.
class KxTableView : public QTableView {
    Q_OBJECT
public:
    explicit KxTableView(QWidget *parent = nullptr);

    int hoveredRow = -1;
    void setHoveredRow(int row);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void clearHover();
    void repaintRow(int row);
};
