// The face attribute pop-up of the face search: gender, age band, mask, glasses and expression,
// each row with its own "all" box; a search keeps the snapshots whose attributes are checked (an
// unchecked row keeps every value).
#pragma once

#include <QJsonArray>
#include <QList>
#include <QWidget>

class QCheckBox;

class KXAttributesWidget : public QWidget {
    Q_OBJECT
public:
    explicit KXAttributesWidget(QWidget *parent = nullptr);

    // The indexes of the checked boxes of each row, in index order.
    void checkedAttributes(QJsonArray &gender, QJsonArray &age, QJsonArray &mask, QJsonArray &glasses,
                           QJsonArray &expression) const;
    // The rows' boxes and "all" boxes, top to bottom.
    QList<QCheckBox *> rowBoxes(int row) const { return m_rows.value(row); }
    QCheckBox *allBox(int row) const { return m_allBoxes.value(row); }

private:
    void allClicked(int row);
    void boxClicked(int row);

    QList<QList<QCheckBox *>> m_rows;
    QList<QCheckBox *> m_allBoxes;
};
