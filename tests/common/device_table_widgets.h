// The added-devices page's widgets as a person finds them on the screen: the page keeps its widgets
// private, and a test reaches a button by its accessible name and the table by its object name.
#pragma once

#include "devicemgmt/kx_equipment_delegate.h"
#include "devicemgmt/kx_equipment_head_view.h"
#include "devicemgmt/widget_device_table.h"

#include <QPushButton>
#include <QTableView>

namespace devicetable {

inline QPushButton *button(const widget_device_table *page, const char *accessibleName)
{
    for (QPushButton *candidate : page->findChildren<QPushButton *>()) {
        if (candidate->accessibleName() == QLatin1String(accessibleName))
            return candidate;
    }
    return nullptr;
}

inline QPushButton *addButton(const widget_device_table *page)
{
    return button(page, "m_pbtnAddDevice");
}
inline QPushButton *deleteButton(const widget_device_table *page)
{
    return button(page, "m_pdeleteDevice");
}
inline QPushButton *importButton(const widget_device_table *page)
{
    return button(page, "m_pbtnImportDevice");
}
inline QPushButton *exportButton(const widget_device_table *page)
{
    return button(page, "m_pbtnExportDevice");
}

inline QTableView *tableView(const widget_device_table *page)
{
    return page->findChild<QTableView *>(QStringLiteral("tableView"));
}

inline KXEquipmentHeadView *header(const widget_device_table *page)
{
    QTableView *table = tableView(page);
    return table ? qobject_cast<KXEquipmentHeadView *>(table->horizontalHeader()) : nullptr;
}

inline KXEquipmentDelegate *delegate(const widget_device_table *page)
{
    QTableView *table = tableView(page);
    return table ? qobject_cast<KXEquipmentDelegate *>(table->itemDelegate()) : nullptr;
}

}  // namespace devicetable
