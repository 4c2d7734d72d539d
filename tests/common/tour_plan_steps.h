// The tour settings page as a person fills it: a plan named in its name dialog, and a task of the
// plan filled in its dialog with channels dropped from the dialog's tree onto its panes.
#pragma once

#include "modal_answer.h"

#include "app/model_service_locator.h"
#include "liveview/page/cruise_setting.h"
#include "liveview/tools/cruise_task_dialog.h"
#include "liveview/tools/cruise_task_tree.h"
#include "liveview/tools/view_screen.h"
#include "tree/kx_tree_model.h"
#include "tree/tree_drag.h"
#include "widgets/kx_modify_name_dialog.h"

#include <QAbstractProxyModel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace tourplan {

// Fills the next task dialog: name, a dwell of one second, the single-pane layout or four panes,
// and the channels dropped from its tree onto its panes in order.
inline void answerTask(const QString &name, int layout, QList<qint64> channels)
{
    kxtest::whenModal<AddCruiseTaskDialog>([name, layout, channels](AddCruiseTaskDialog *dialog) {
        if (!dialog)
            return;
        dialog->nameEdit()->setText(name);
        dialog->timeEdit()->setText("1");
        dialog->switchScreenLayout(layout);
        KXViewScreen *screen = dialog->viewScreen();
        CruiseTaskTree *tree = dialog->tree();
        auto *model = Model_ServiceLocator::service<kxTreeModel>();
        for (int i = 0; i < channels.size(); ++i) {
            const QModelIndex row = static_cast<QAbstractProxyModel *>(tree->model())
                                        ->mapFromSource(model->indexOf(model->channelById(channels.at(i))));
            tree->scrollTo(row);
            treedrag::Payload payload;
            if (!tree->dragPayloadAt(tree->visualRect(row).center(), &payload))
                continue;
            std::unique_ptr<QMimeData> mime(treedrag::makeMimeData(payload));
            KXViewFrame *frame = screen->frames().at(i);
            screen->takeTreeDrop(tree, mime.get(), frame->mapTo(screen, frame->rect().center()));
        }
        QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
    });
}

// Answers the next name dialog with the name.
inline void answerName(const QString &name)
{
    kxtest::whenModal<KXModifyNameDialog>([name](KXModifyNameDialog *ask) {
        if (!ask)
            return;
        ask->nameEdit()->setText(name);
        QTest::mouseClick(ask->okButton(), Qt::LeftButton);
    });
}

}  // namespace tourplan
