#pragma once

#include "widgets/widget_dialog_base.h"

#include <QList>

class KXEmap;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;

// Chooses the maps that new hot regions of a map link to, with each region's name and colour. The
// canvas makes one hot region per ticked row on Yes; the dialog itself writes nothing.
class Widget_emap_addHotRegion : public Widget_DialogBase {
    Q_OBJECT
public:
    Widget_emap_addHotRegion(KXEmap *map, const QList<KXEmap *> &candidates, QWidget *parent = nullptr);

    QList<KXEmap *> maps() const { return m_candidates; }
    QTableWidget *mapTable() const { return m_table; }
    // The stored colour name of a row (the colour cell's shown text turned into its plain name).
    QString colourNameOfRow(int row) const;
    QPushButton *yesButton() const { return m_yes; }
    QPushButton *cancelButton() const { return m_cancel; }

public slots:
    void yes();
    void cancel();
    void clickItemResponse(QTableWidgetItem *item);
    void currentItemChangedResponse(QTableWidgetItem *current, QTableWidgetItem *previous);
    void getHotRegionColor(const QString &colourText);
    void getHotRegionName(const QString &name);

private:
    void fillTable();

    QTableWidget *m_table;
    QPushButton *m_yes;
    QPushButton *m_cancel;
    KXEmap *m_map;
    QList<KXEmap *> m_candidates;
};
