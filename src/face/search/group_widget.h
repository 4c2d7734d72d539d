// The face group chooser of the face search page: the face devices on the left and, for the device
// picked there, a box per face group with an "all" box. Only one device's groups are chosen at a
// time; the page then takes the faces of the ticked groups into its compare list. Devices are named
// by their ids.
#pragma once

#include "widgets/widget_dialog_base.h"

#include <QList>
#include <QMap>

class QCheckBox;
class QGridLayout;
class QListWidget;
class QListWidgetItem;

class GroupWidget : public Widget_DialogBase {
    Q_OBJECT
public:
    // Group id -> ticked, per device id.
    using Selection = QMap<qint64, QMap<qint64, bool>>;

    explicit GroupWidget(QWidget *parent = nullptr);

    // Builds the chooser for these devices; currentDevice 0 takes the first.
    void initGroupList(const Selection &selection, qint64 currentDevice);
    // After a confirm: the chosen device, its ticked group ids in ascending order, and the
    // selection of every device (read back by the page).
    void getCheckedGroups(Selection &selection, QList<qint64> &groups, qint64 &device) const;

    QListWidget *deviceList() const { return m_list; }
    QCheckBox *allBox() const { return m_all; }
    QList<QCheckBox *> groupBoxes() const { return m_boxes; }
    qint64 currentDevice() const { return m_device; }

public slots:
    void ClicksingerGrp();
    void ClickAllGrps();
    void addGroupFaceInfo();
    void Canceladd();
    void ChangeListItem(QListWidgetItem *item);

private:
    void buildBoxes();
    void updateAllBox();
    void clearOtherDevGroups();

    Selection m_selection;
    qint64 m_device = 0;
    QListWidgetItem *m_item = nullptr;
    QListWidget *m_list = nullptr;
    QGridLayout *m_grid = nullptr;
    QWidget *m_boxesArea = nullptr;
    QCheckBox *m_all = nullptr;
    QList<QCheckBox *> m_boxes;
    QMap<qint64, QCheckBox *> m_boxById;
};
