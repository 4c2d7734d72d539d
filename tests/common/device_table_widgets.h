// The added-devices page's widgets as a person finds them on the screen: the page keeps its widgets
// private, and a test reaches a button by its accessible name and the table by its object name.
#pragma once

#include "devicemgmt/kx_equipment_delegate.h"
#include "devicemgmt/kx_equipment_head_view.h"
#include "devicemgmt/kx_equipment_model.h"
#include "devicemgmt/widget_device_table.h"

#include <QPushButton>
#include <QTableView>
#include <QTest>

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

// The row that shows the text in any of its columns, or -1.
inline int rowShowing(const QTableView *table, const QString &text)
{
    for (int r = 0; table && r < table->model()->rowCount(); ++r)
        for (int c = 0; c < table->model()->columnCount(); ++c)
            if (table->model()->index(r, c).data().toString() == text)
                return r;
    return -1;
}

// Clicks the row's button of the buttons column with the mouse, as a person does: the row's buttons
// scrolled into view, the pointer moved there, and the click where the button is drawn once the view
// has taken the events the move let through. The view scrolls by itself half a second after a press
// (to the whole cell pressed, which may stand past the viewport's right edge): a point taken before
// that scroll lands beside the button, or past the last column.
inline void clickRowButton(QTableView *table, int row, int button)
{
    const QModelIndex buttons = table->model()->index(row, KXEquipmentModel::ButtonsColumn);
    const auto shownAt = [&] {
        table->scrollTo(buttons);
        return KXEquipmentDelegate::buttonRect(table->visualRect(buttons), button,
                                               KXEquipmentDelegate::buttonCount(buttons))
            .center();
    };
    QTest::mouseMove(table->viewport(), shownAt());
    const QPoint at = shownAt();
    QTest::mousePress(table->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(table->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

}  // namespace devicetable
