// The road steps that add the recorder and delete a device as a person does: its row's delete button
// on the added-devices page, then Yes in the question.
#pragma once

#include "client_run.h"
#include "device_table_widgets.h"

#include "devicemgmt/kx_equipment_delegate.h"
#include "devicemgmt/kx_equipment_model.h"
#include "devicemgmt/widget_device_table.h"
#include "widgets/widget_confirm_box.h"

#include <QTableView>

#include <functional>

namespace devicedeletesteps {

const QString kRecorder = QStringLiteral("Lobby NVR");

// Adds the recorder on the device management page, opened from its home tile, and waits until it is
// on line.
inline bool addRecorderOnline(MainWindow *window)
{
    return roadtest::addDeviceFromHome(window, kRecorder, QStringLiteral("192.168.1.64")) &&
           QTest::qWaitFor([] { return roadtest::deviceOnline(kRecorder); }, 60000);
}

// Presses the delete button of the device's row on the added-devices page and confirms; the
// question's words go to *question when given.
inline bool deleteFromList(widget_device_table *page, const QString &name, QString *question = nullptr)
{
    QTableView *table = devicetable::tableView(page);
    int row = -1;
    for (int r = 0; r < table->model()->rowCount(); ++r) {
        if (table->model()->index(r, KXEquipmentModel::NameColumn).data().toString() == name)
            row = r;
    }
    if (row < 0)
        return false;
    const QModelIndex index = table->model()->index(row, KXEquipmentModel::ButtonsColumn);
    // A page just shown lays its rows out a moment later: the button is pressed where the row stands.
    table->scrollTo(index);
    if (!QTest::qWaitFor([&] { return !table->visualRect(index).isEmpty(); }, 10000))
        return false;
    bool asked = false;
    userstest::whenModal<Widget_ConfirmBox>([&](Widget_ConfirmBox *box) {
        asked = true;
        if (question)
            *question = box->messageLabel()->text();
        userstest::click(box->yesButton());
    });
    // The row's buttons move over when the device's upgrade offer comes in (it may come while the
    // mouse moves): the delete button is found where it stands at the press.
    QTest::mouseMove(table->viewport(),
                     KXEquipmentDelegate::buttonRect(table->visualRect(index), 2, 3).center());
    const QPoint at =
        KXEquipmentDelegate::buttonRect(table->visualRect(index), 2, KXEquipmentDelegate::buttonCount(index))
            .center();
    QTest::mousePress(table->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(table->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    return asked;
}

// Opens the device management page from its home tile, deletes the device there and waits until it is
// gone; shown runs once the page shows, before the delete.
inline bool deleteFromHome(MainWindow *window, const QString &name, QString *question = nullptr,
                           const std::function<void()> &shown = {})
{
    auto *devices = roadtest::openFromHome<widget_device_table>(window, 6, 60000);
    if (!devices)
        return false;
    if (shown)
        shown();
    return deleteFromList(devices, name, question) &&
           QTest::qWaitFor([name] { return !roadtest::deviceNamed(name); }, 60000);
}

}  // namespace devicedeletesteps
