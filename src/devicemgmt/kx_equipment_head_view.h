// A horizontal header with a check-all box drawn in one section (the added-devices table, the LAN
// search table and the local-recording tables).
#pragma once

#include <QHeaderView>

class QCheckBox;

class KXEquipmentHeadView : public QHeaderView {
    Q_OBJECT
public:
    KXEquipmentHeadView(int checkColumn, Qt::Orientation orientation, QWidget *parent = nullptr);
    ~KXEquipmentHeadView() override;

    int checkState() const { return m_checkState; }
    // The box: 13 x 13 at y 9, 3 pixels into the check section.
    QRect checkBoxRect() const;

signals:
    void checkStateChange(int state);

public slots:
    void onCheckStateChangeToTable(int state);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    int m_checkColumn;
    QCheckBox *m_headerCheckBox;
    int m_checkState = 0;
};
