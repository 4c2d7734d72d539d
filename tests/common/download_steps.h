// Steps in the download-by-file dialog of the playback page, shared by the page's tests and the road
// tests that reach the dialog through the client's start-up.
#pragma once

#include "playback/download/kxpb_download_file_model.h"
#include "playback/download/widget_playback_download_file.h"
#include "widgets/dialog_base.h"
#include "world_control.h"

#include <QAbstractItemView>
#include <QList>
#include <QString>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace downloadsteps {

// Ticks a row of the dialog as a person does: a click on its check box.
inline void tickRow(Widget_Playback_DownloadRecord_File *dialog, int row)
{
    QStyleOptionViewItem option;
    option.rect = dialog->table()->visualRect(dialog->model()->index(row, 0));
    QTest::mouseClick(dialog->table()->viewport(), Qt::LeftButton, {},
                      KXPBDownloadFileDelegate::checkBoxRect(option).center());
}

// The morning and evening rows ticked and downloaded; the device goes offline while the morning
// file comes down. The morning row must fail; the queue goes on with the evening row, which fails
// or waits for a session until the operator stops. The rows' states end in states (morning,
// evening); what went wrong, or empty. The dialog's frame is closed in either case.
inline QString offlineMidDownload(Widget_Playback_DownloadRecord_File *dialog, Dialog_Base *frame,
                                  int morning, int evening, const QString &device, QList<quint32> *states)
{
    tickRow(dialog, morning);
    tickRow(dialog, evening);
    QTest::mouseClick(dialog->downloadButton(), Qt::LeftButton);
    const PlaybackRecordList &list = *dialog->model()->recordList();
    auto refuse = [frame](const char *why) {
        frame->reject();
        return QString::fromLatin1(why);
    };
    if (!QTest::qWaitFor([&] { return list.at(morning).progress > 0; }, 30000))
        return refuse("the morning file did not start");
    // The page lets go of the records of a device that logged out: the states are read while the
    // rows are there.
    auto stateOf = [&](int row) {
        return row < list.size() ? list.at(row).downloadState : quint32(KXPBDownloadFileModel::Pending);
    };
    kxsim::WorldControl::instance().setDeviceOnline(device, false);
    if (!QTest::qWaitFor([&] { return stateOf(morning) == KXPBDownloadFileModel::Failed; }, 90000))
        return refuse("the morning file did not fail");
    // The evening file is tried next: a transfer the offline device ends fails it, and a device that
    // opens no session is asked again at every tick until the operator stops.
    *states << stateOf(morning);
    if (!QTest::qWaitFor([&] { return !dialog->isRunning(); }, 15000)) {
        if (stateOf(evening) != KXPBDownloadFileModel::Pending)
            return refuse("the download queue hangs on a started file");
        QTest::mouseClick(dialog->stopButton(), Qt::LeftButton);
    }
    *states << stateOf(evening);
    const bool idle = !dialog->isRunning() && dialog->downloadButton()->isEnabled();
    frame->reject();
    return idle ? QString() : QStringLiteral("the dialog did not return to idle");
}

}  // namespace downloadsteps
