/*
 * Drives the groups tab of the device management page with mouse and keyboard events and checks
 * the result in the widgets, in the shared tree and in the database. Before each test, init()
 * loads the simulated world, adds one recorder, waits for its login and opens the groups tab. The
 * tests then go through the page's own dialogs. Callbacks for modal dialogs are set up before the
 * click that opens them, and they note in local flags what happened. Changes can reach the
 * database after the click returns, so many of the checks poll for them.
 */
#include "device_dialog_widgets.h"
#include "devicemgmt_fixture.h"
#include "device_table_widgets.h"
#include "widget_test_support.h"
#include "wired_devices.h"

#include "devicemgmt/check_box_table_view.h"
#include "devicemgmt/kx_dev_table_model.h"
#include "devicemgmt/kx_equipment_management.h"
#include "devicemgmt/widget_channel_add.h"
#include "devicemgmt/widget_channel_modify.h"
#include "devicemgmt/widget_device_group.h"
#include "devicemgmt/widget_group_add.h"
#include "tree/kx_dev_tree_view.h"
#include "tree/kx_item_data.h"
#include "tree/kx_tree_model.h"
#include "tree/tree_icons.h"
#include "tree/kx_tree_model_proxy.h"
#include "tree/tree_drag.h"
#include "widgets/model_msg_helper.h"
#include "widgets/widget_confirm_box.h"
#include "world_control.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeView>

namespace groupstest {

// The row of a tree view showing the item of that name (searched depth first).
QModelIndex rowNamed(QAbstractItemModel *model, const QString &name,
                     const QModelIndex &parent = QModelIndex())
{
    // Each row is compared before its children, and its children before the next sibling, so the
    // first match from the top wins. The name must match in full: "Shop DVR" does not find a
    // channel whose name only ends with it.
    for (int row = 0; row < model->rowCount(parent); ++row) {
        const QModelIndex index = model->index(row, 0, parent);
        if (index.data().toString() == name)
            return index;
        const QModelIndex below = rowNamed(model, name, index);
        if (below.isValid())
            return below;
    }
    return QModelIndex();
}

// Scrolling comes first because visualRect() gives no usable place for a row hidden under a closed
// parent; QTreeView opens the parents while it scrolls. The check ends only this helper, not the
// test that called it.
void clickRow(QTreeView *view, const QString &name)
{
    const QModelIndex index = rowNamed(view->model(), name);
    QVERIFY2(index.isValid(), qPrintable(name));
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(index).center());
}

void clickCheckIndicator(QAbstractItemView *view, const QModelIndex &index)
{
    widgettest::clickCheckIndicator(view, index);
}

}  // namespace groupstest

using namespace groupstest;

// The groups tab as a person uses it, with the tree joined as start-up joins it: a group is made, a
// recorder's channels are imported into it, one is renamed, moved to another group and deleted.
class TstDeviceGroups : public QObject {
    Q_OBJECT

    std::unique_ptr<devtest::Devices> m_devices;
    std::unique_ptr<kxTreeModel> m_tree;
    // Lives only during init(), where it serves to add the recorder.
    std::unique_ptr<widget_device_table> m_table;
    std::unique_ptr<KXEquipmentmanagement> m_page;

    // Goes through m_page, so this and the helpers built on it work only between init() and
    // cleanup().
    widget_device_group *groups() { return m_page->groupsPage(); }
    kxDevTableModel *channels() { return groups()->findChild<kxDevTableModel *>(); }
    // toInt() turns a null value into 0, so an id of 0 means that no row was found.
    int stored(const QString &sql) { return sqltest::committedValue(m_devices->db.path, sql).toInt(); }
    QStringList tableNames()
    {
        // The names are sorted, so the list does not depend on the order shown in the table.
        QStringList names;
        for (kxChannelData *channel : channels()->items())
            names << channel->name();
        names.sort();
        return names;
    }

    // The parent is clicked first because the add button works on the current group. The "asked"
    // flag catches the case where the button opens no dialog and the callback never runs.
    void addGroup(const QString &name, const QString &under)
    {
        clickRow(devicedialog::find<kxDevTreeView>(groups(), "m_pTreeView"), under);
        bool asked = false;
        userstest::whenModal<Widget_Group_Add>([&](Widget_Group_Add *dialog) {
            asked = true;
            userstest::typeInto(devicedialog::find<QLineEdit>(dialog, "m_plinedit"), name);
            userstest::click(devicedialog::find<QPushButton>(dialog, "m_btnAdd"));
        });
        userstest::click(devicedialog::find<QPushButton>(groups(), "m_pAddGroup"));
        QVERIFY(asked);
    }

    // Imports the checked channels of the recorder into the group, through the import dialog.
    void importInto(const QString &group, const std::function<void(widget_channel_add *)> &check,
                    bool shot = false)
    {
        // The target group is chosen before the channels are ticked and imported. The dialog stays
        // open after an import, so the callback closes it; without that the click on the button
        // would not return.
        bool ran = false;
        userstest::whenModal<widget_channel_add>([&](widget_channel_add *dialog) {
            ran = true;
            clickRow(devicedialog::find<kxaddChannelTreeView>(dialog, "DestTree"), group);
            check(dialog);
            if (shot)
                userstest::saveShot(dialog->window(), QStringLiteral("channel-import.png"));
            userstest::click(devicedialog::find<QPushButton>(dialog, "ImportChannels"));
            dialog->window()->close();
        });
        userstest::click(devicedialog::find<QPushButton>(groups(), "addbtn"));
        QVERIFY(ran);
    }

    // Two of the recorder's four channels, checked one by one in the import dialog's source tree.
    static void checkFirstTwo(widget_channel_add *dialog)
    {
        QAbstractItemModel *source = devicedialog::find<QTreeView>(dialog, "SourceTree")->model();
        // The recorder's row is looked up again for each channel, because an index should not be
        // kept across a click that may change the model.
        for (int row : {0, 1}) {
            const QModelIndex device = rowNamed(source, QStringLiteral("Shop DVR"));
            QVERIFY(device.isValid());
            clickCheckIndicator(devicedialog::find<QTreeView>(dialog, "SourceTree"),
                                source->index(row, 0, device));
        }
    }

private slots:
    void initTestCase()
    {
        // The client's own style sheet is set because text widths and button sizes depend on it,
        // and one of the tests measures them.
        QFile qss(QStringLiteral(":/qss/res/darkgreen/Quorvane_gray1.qss"));
        QVERIFY(qss.open(QIODevice::ReadOnly));
        qApp->setStyleSheet(QString::fromUtf8(qss.readAll()));
    }
    // The style sheet belongs to the whole application, so whatever runs later in this process
    // would inherit it.
    void cleanupTestCase() { qApp->setStyleSheet(QString()); }
    void init()
    {
        QString error;
        // Loaded before each test, so what one test does to the simulated devices does not carry
        // over to the next.
        QVERIFY2(kxsim::WorldControl::instance().loadFile(
                     kxtest::sourceDir() + QStringLiteral("/resources/world/default_world.json"), &error),
                 qPrintable(error));
        // Fills all three pointers, so it has to come before the first use of the table or the
        // model.
        QVERIFY(startuptest::wireDevicesAndTree(m_devices, m_tree, m_table));
        userstest::whenModal<Widget_Device_Add>([](Widget_Device_Add *dialog) {
            devtest::fill(dialog,
                          devtest::Entry{"Shop DVR", false, "192.168.1.70", "9000", "admin", "admin123"});
            userstest::click(devicedialog::find<QPushButton>(dialog, "m_pAddDevice"));
        });
        userstest::click(devicetable::addButton(m_table.get()));
        // The two waits build on each other: deviceAt(0) has a device to give only once the first
        // has seen a row. The login gets more time than the adding.
        QVERIFY(QTest::qWaitFor([&] { return m_devices->model->rowCount() == 1; }, 15000));
        QVERIFY(QTest::qWaitFor([&] { return m_devices->model->deviceAt(0)->loggedIn; }, 30000));
        m_table.reset();
        m_page.reset(new KXEquipmentmanagement(devtest::context()));
        m_page->resize(1129, 560);
        m_page->show();
        // The page must be on the screen before the mouse events, as the places clicked are taken
        // from the laid out widgets.
        QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
        QTabBar *bar = m_page->tabWidget()->tabBar();
        // The tab is changed by a click on the bar, as a person does it, and the index is checked
        // afterwards because a click beside the tab would change nothing.
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(2).center());
        QCOMPARE(m_page->tabWidget()->currentIndex(), 2);
    }
    void cleanup()
    {
        // The page goes first, because its views show data held by the other two. Left to the
        // destructor, the tree would go before the devices; here the devices go before the tree.
        m_page.reset();
        m_devices.reset();
        m_tree.reset();
    }

    // The buttons over the group tree and the channel table say what they do: the one that brings
    // channels into the group reads "Add", as the one that adds a group does.
    void buttonsSayWhatTheyDo_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("words");
        QTest::newRow("add group") << "m_pAddGroup"
                                   << "Add";
        QTest::newRow("add channels") << "addbtn"
                                      << "Add";
        QTest::newRow("delete channels") << "delbtn"
                                         << "Delete";
    }
    void buttonsSayWhatTheyDo()
    {
        QFETCH(QString, button);
        QFETCH(QString, words);
        // The temporary byte array lives until the end of this statement, so the pointer into it
        // is valid for the search but must not be kept.
        auto *shown = devicedialog::find<QPushButton>(groups(), button.toLatin1().constData());
        QVERIFY(shown);
        QVERIFY(shown->isVisible());
        QCOMPARE(shown->text(), words);
        // The whole word fits its button.
        QVERIFY(shown->fontMetrics().horizontalAdvance(shown->text()) < shown->contentsRect().width());
    }

    void groupNamesAreUniqueAndNotBlank_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("new name") << "Entrance" << true;
        // Differs from the recorder's group only in upper and lower case, and is accepted: names
        // are compared exactly.
        QTest::newRow("other case is another name") << "shop dvr" << true;
        // This name is already taken, by the group that came with the recorder added in init().
        QTest::newRow("name of the device's group") << "Shop DVR" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("only spaces") << "   " << false;
    }
    void groupNamesAreUniqueAndNotBlank()
    {
        QFETCH(QString, name);
        QFETCH(bool, accepted);
        // The table holds groups before the test begins, so the checks compare with this count:
        // one more for an accepted name, the same for a refused one.
        const int before = stored("SELECT COUNT(*) FROM TGroup");
        clickRow(devicedialog::find<kxDevTreeView>(groups(), "m_pTreeView"), m_tree->topGroup()->name());
        bool stayed = false;
        userstest::whenModal<Widget_Group_Add>([&](Widget_Group_Add *dialog) {
            userstest::typeInto(devicedialog::find<QLineEdit>(dialog, "m_plinedit"), name);
            userstest::click(devicedialog::find<QPushButton>(dialog, "m_btnAdd"));
            // A dialog still visible after the click has refused the name. It then has to be
            // cancelled, or the click that opened it would never return.
            stayed = dialog->isVisible();
            if (stayed) {
                QVERIFY(!dialog->lastRefusal().isEmpty());
                userstest::click(devicedialog::find<QPushButton>(dialog, "m_btnCancel"));
            }
        });
        userstest::click(devicedialog::find<QPushButton>(groups(), "m_pAddGroup"));
        QCOMPARE(stayed, !accepted);
        QCOMPARE(stored("SELECT COUNT(*) FROM TGroup"), before + (accepted ? 1 : 0));
        // "Shop DVR" is the exception: it is refused, yet a row of that name is there because the
        // recorder's group has it. The blank names must not show up at all.
        QCOMPARE(
            rowNamed(devicedialog::find<kxDevTreeView>(groups(), "m_pTreeView")->model(), name).isValid(),
            accepted || name == "Shop DVR");
    }

    // Add with no group chosen: the client's own notice asks for one; no box of another look, no group.
    void addWithoutAGroupAsksForOne()
    {
        const int before = stored("SELECT COUNT(*) FROM TGroup");
        // An invalid index clears the current row, which leaves the add button without a group to
        // work on.
        devicedialog::find<kxDevTreeView>(groups(), "m_pTreeView")->setCurrentIndex(QModelIndex());
        QString otherBox;
        // This callback is not expected to run. Should a standard box appear, it is closed so that
        // the test goes on, and its class name becomes the failure message.
        userstest::whenModal<QDialogButtonBox>([&](QDialogButtonBox *buttons) {
            otherBox = buttons->window()->metaObject()->className();
            buttons->window()->close();
        });
        userstest::click(devicedialog::find<QPushButton>(groups(), "m_pAddGroup"));
        Model_MsgHelper &notices = *Model_MsgHelper::instance();
        QVERIFY2(otherBox.isEmpty(), qPrintable(otherBox));
        // The notice does not hold up the click, so it can be read after the click has returned.
        QVERIFY(notices.popup() && notices.popup()->isVisible());
        QCOMPARE(notices.popup()->textLabel()->text(), textById(Text::PleaseSelectAGroupFirst));
        QCOMPARE(notices.popup()->noticeKind(), NoticeKind::Warning);
        QCOMPARE(stored("SELECT COUNT(*) FROM TGroup"), before);
    }

    // The steps build on each other. Entrance gets two channels, one is renamed and moved to the
    // recorder's group, which leaves one, and deleting that one leaves none.
    void groupImportRenameMoveDelete()
    {
        addGroup(QStringLiteral("Entrance"), m_tree->topGroup()->name());
        const qint64 entrance = stored("SELECT ID FROM TGroup WHERE Name = 'Entrance'");
        // An id of 0 would mean that the group was never stored, and each query below would then
        // look at the wrong group.
        QVERIFY(entrance > 1);

        // The new group has the look of an empty group until its channels come in, online.
        const auto groupIcon = [&] {
            // The row is looked up on each call, since indexes may change while channels come in.
            // Comparing cache keys tells whether it is the same icon without comparing pixels.
            const QModelIndex row = m_tree->indexOf(m_tree->groupById(quint64(entrance)));
            return qvariant_cast<QIcon>(row.data(Qt::DecorationRole)).cacheKey();
        };
        // Has to be checked before the import, as the icon changes from state 1 to state 0 once
        // the channels are in and online.
        QCOMPARE(groupIcon(), treeicons::groupStateIcon(1).cacheKey());
        importInto(QStringLiteral("Entrance"), &TstDeviceGroups::checkFirstTwo, true);
        const QString inEntrance =
            QString("SELECT COUNT(*) FROM TGroupChannel WHERE GroupID = %1").arg(entrance);
        QVERIFY(QTest::qWaitFor([&] { return stored(inEntrance) == 2; }, 15000));
        QVERIFY(!m_page->waitingDialog());
        QVERIFY(
            QTest::qWaitFor([&] { return groupIcon() == treeicons::groupStateIcon(0).cacheKey(); }, 10000));
        // The administrators got the new channels.
        QVERIFY(QTest::qWaitFor([&] {
            // Rights name a channel and not its group, hence the inner query. One row for each
            // imported channel is expected, so two channels give 2.
            return stored(
                       QString("SELECT COUNT(*) FROM TChannelRight WHERE GroupChannelID IN (SELECT ID FROM "
                               "TGroupChannel WHERE GroupID = %1)")
                           .arg(entrance)) == 2;
        }));
        // The same channels again: nothing new is stored.
        importInto(QStringLiteral("Entrance"), &TstDeviceGroups::checkFirstTwo);
        QCOMPARE(stored(inEntrance), 2);

        // The group lists its channels; the edit button renames one (a name in use is refused).
        clickRow(devicedialog::find<kxDevTreeView>(groups(), "m_pTreeView"), QStringLiteral("Entrance"));
        QCOMPARE(channels()->rowCount(), 2);
        const QStringList imported = tableNames();
        QVERIFY2(imported.first().endsWith(QStringLiteral("_Shop DVR")), qPrintable(imported.join(",")));
        QTableView *table = devicedialog::find<CheckBoxTableView>(groups(), "m_chTableView");
        // After sorting, row 0 shows the first of the sorted names. The name typed first below,
        // imported.at(1), therefore belongs to the other channel and must be refused; the
        // channel's own name would not test that.
        table->sortByColumn(kxDevTableModel::NameColumn, Qt::AscendingOrder);
        const QModelIndex edit = table->model()->index(0, kxDevTableModel::EditColumn);
        // The button is drawn by the delegate and is no widget of its own, so the place to click
        // is worked out from the rectangle of its cell.
        const QPoint button = ModelTablePushbuttonDelegate::buttonRect(table->visualRect(edit)).center();
        bool renamed = false;
        userstest::whenModal<widget_channel_modify>([&](widget_channel_modify *dialog) {
            userstest::typeInto(devicedialog::find<QLineEdit>(dialog, "m_plinedit"), imported.at(1));
            userstest::click(devicedialog::find<QPushButton>(dialog, "m_btnSave"));
            // A refusal leaves the dialog open with its reason, so the second name can be typed
            // into the same dialog.
            QVERIFY(dialog->isVisible());
            QCOMPARE(dialog->lastRefusal(), textById(Text::AnotherChannelAlreadyHasThisName));
            userstest::typeInto(devicedialog::find<QLineEdit>(dialog, "m_plinedit"),
                                QStringLiteral("Front door"));
            devicedialog::find<QRadioButton>(dialog, "m_radioball")->setChecked(true);
            userstest::click(devicedialog::find<QPushButton>(dialog, "m_btnSave"));
            renamed = true;
        });
        QTest::mouseMove(table->viewport(), button);
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, button);
        QVERIFY(renamed);
        // One query covers both changes: the row is found only under the new name, and Reserve2 is
        // 1 because m_radioball was chosen.
        QCOMPARE(stored("SELECT Reserve2 FROM TGroupChannel WHERE Name = 'Front door'"), 1);
        QVERIFY(tableNames().contains(QStringLiteral("Front door")));
        userstest::saveShot(m_page.get(), QStringLiteral("device-groups.png"));

        // Moved in the import dialog's group tree onto the recorder's own group.
        const qint64 door = stored("SELECT ID FROM TGroupChannel WHERE Name = 'Front door'");
        const qint64 shopGroup = m_devices->model->deviceAt(0)->GroupID;
        // Entrance holds two channels at this point, so leaving out the renamed one gives exactly
        // one id.
        const qint64 other = stored(
            QString("SELECT ID FROM TGroupChannel WHERE GroupID = %1 AND ID <> %2").arg(entrance).arg(door));
        // The results are kept here and checked after the dialog has closed. A check failing
        // inside the callback would return before the dialog is closed. No group has the id -1, so
        // it cannot pass for a result.
        bool moved = false;
        bool ontoChannel = false;
        bool afterDoor = false;
        int otherGroup = -1;
        bool back = false;
        userstest::whenModal<widget_channel_add>([&](widget_channel_add *dialog) {
            kxaddChannelTreeView *tree = devicedialog::find<kxaddChannelTreeView>(dialog, "DestTree");
            // Pressed on the channel and dragged onto the group. Rows are looked up again after each
            // step: the tree may be refreshed by the device's state reports in between.
            const QModelIndex dragged = rowNamed(tree->model(), QStringLiteral("Front door"));
            QTest::mousePress(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(dragged).center());
            const QPoint at = tree->visualRect(rowNamed(tree->model(), QStringLiteral("Shop DVR"))).center();
            QMimeData mime;
            // The drag is played by calling the tree's two drag methods directly, and the drop is
            // tried only if the tree accepts the place. The mime data is empty, so the tree must
            // know the dragged row from the mouse press before it.
            moved = tree->evaluateDrag(tree, &mime, at) && tree->performDrop(tree, &mime, at);
            QTest::mouseRelease(tree->viewport(), Qt::LeftButton, {}, at);
            // The channel left in the entrance dragged onto the moved channel, now in another group:
            // it goes into that group right after it; then dragged back onto its own group.
            kxTreeModel *model = kxTreeModel::instance();
            // The channels are found by id in the shared tree model and then mapped to the proxy,
            // because the view works with the proxy's indexes and not with those of the source.
            const QModelIndex doorRow =
                dialog->destProxy()->mapFromSource(model->indexOf(model->channelById(quint64(door))));
            const QModelIndex otherRow =
                dialog->destProxy()->mapFromSource(model->indexOf(model->channelById(quint64(other))));
            QTest::mousePress(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(otherRow).center());
            const QPoint onDoor = tree->visualRect(doorRow).center();
            ontoChannel = tree->evaluateDrag(tree, &mime, onDoor) && tree->performDrop(tree, &mime, onDoor);
            QTest::mouseRelease(tree->viewport(), Qt::LeftButton, {}, onDoor);
            kxChannelData *moving = model->channelById(quint64(other));
            kxItemData *shop = model->channelById(quint64(door))->parentItem();
            // Both channels must have the same parent and stand next to each other: with the
            // renamed channel in row 4, the other has to be in row 5.
            afterDoor = moving && shop && moving->parentItem() == shop &&
                        shop->rowOfChild(moving) == shop->rowOfChild(model->channelById(quint64(door))) + 1;
            // Read between the two drops, since the next one moves the channel back and changes
            // this value again.
            otherGroup = stored(QString("SELECT GroupID FROM TGroupChannel WHERE ID = %1").arg(other));
            // Looked up afresh, because otherRow was taken before the move and no longer tells
            // where the channel is.
            const QModelIndex movedRow = dialog->destProxy()->mapFromSource(model->indexOf(moving));
            QTest::mousePress(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(movedRow).center());
            const QPoint onEntrance =
                tree->visualRect(rowNamed(tree->model(), QStringLiteral("Entrance"))).center();
            back = tree->evaluateDrag(tree, &mime, onEntrance) && tree->performDrop(tree, &mime, onEntrance);
            QTest::mouseRelease(tree->viewport(), Qt::LeftButton, {}, onEntrance);
            dialog->window()->close();
        });
        userstest::click(devicedialog::find<QPushButton>(groups(), "addbtn"));
        QVERIFY(moved);
        QCOMPARE(stored(QString("SELECT GroupID FROM TGroupChannel WHERE ID = %1").arg(door)),
                 int(shopGroup));
        QVERIFY(ontoChannel);
        QVERIFY(afterDoor);
        QCOMPARE(otherGroup, int(shopGroup));
        QVERIFY(back);
        // Only the channel that was dragged back is left in Entrance; the renamed one stays with
        // the recorder's group.
        QCOMPARE(stored(inEntrance), 1);

        // Checked in the table and deleted with the delete button.
        clickRow(devicedialog::find<kxDevTreeView>(groups(), "m_pTreeView"), QStringLiteral("Entrance"));
        QCOMPARE(channels()->rowCount(), 1);
        clickCheckIndicator(table, table->model()->index(0, kxDevTableModel::kCheckColumn));
        // The table has a single row, so ticking it ticks everything and the header shows the full
        // state, 2, not the partial one.
        QCOMPARE(
            devicedialog::find<CheckBoxTableView>(groups(), "m_chTableView")->checkBoxHeader()->checkState(),
            2);
        userstest::whenModal<Widget_ConfirmBox>(
            [](Widget_ConfirmBox *box) { userstest::click(box->yesButton()); });
        userstest::click(devicedialog::find<QPushButton>(groups(), "delbtn"));
        // The row leaves the table at once, while the database follows later; that is why only the
        // next check waits.
        QCOMPARE(channels()->rowCount(), 0);
        QVERIFY(QTest::qWaitFor([&] { return stored(inEntrance) == 0; }, 15000));
        QVERIFY(QTest::qWaitFor([&] { return !m_page->waitingDialog(); }, 15000));
        QVERIFY(channels()->deletedChannelIds().size() == 1);
    }

    // A delete the database refuses: the person is told, and the channel stays, in the table and in
    // the database, with its users' rights on it.
    void aRefusedDeleteKeepsTheChannelAndSaysSo()
    {
        addGroup(QStringLiteral("Entrance"), m_tree->topGroup()->name());
        const qint64 entrance = stored("SELECT ID FROM TGroup WHERE Name = 'Entrance'");
        QVERIFY(entrance > 1);
        importInto(QStringLiteral("Entrance"), &TstDeviceGroups::checkFirstTwo);
        const QString inEntrance =
            QString("SELECT COUNT(*) FROM TGroupChannel WHERE GroupID = %1").arg(entrance);
        const QString rightsInEntrance =
            QString(
                "SELECT COUNT(*) FROM TChannelRight WHERE GroupChannelID IN (SELECT ID FROM "
                "TGroupChannel WHERE GroupID = %1)")
                .arg(entrance);
        // Both counts are waited for together, because the rights may be stored after the
        // channels, and the end of the test compares with both.
        QVERIFY(QTest::qWaitFor([&] { return stored(inEntrance) == 2 && stored(rightsInEntrance) == 2; }));
        // RAISE(ABORT) in a trigger before the delete makes SQLite refuse the statement and undo
        // what it had changed. It is set up after the import and before the click, so only the
        // deletion meets it.
        QVERIFY(sqltest::execOnOwnConnection(
            m_devices->db.path, {"CREATE TRIGGER keepChannels BEFORE DELETE ON TGroupChannel BEGIN SELECT "
                                 "RAISE(ABORT, 'kept'); END"}));

        clickRow(devicedialog::find<kxDevTreeView>(groups(), "m_pTreeView"), QStringLiteral("Entrance"));
        QCOMPARE(channels()->rowCount(), 2);
        QTableView *table = devicedialog::find<CheckBoxTableView>(groups(), "m_chTableView");
        clickCheckIndicator(table, table->model()->index(0, kxDevTableModel::kCheckColumn));
        userstest::whenModal<Widget_ConfirmBox>(
            [](Widget_ConfirmBox *box) { userstest::click(box->yesButton()); });
        userstest::click(devicedialog::find<QPushButton>(groups(), "delbtn"));
        Model_MsgHelper &notices = *Model_MsgHelper::instance();
        // The popup may still show an earlier notice, so the wait is for the text and not just for
        // a visible popup.
        QVERIFY(QTest::qWaitFor([&] {
            return notices.popup() && notices.popup()->isVisible() &&
                   notices.popup()->textLabel()->text() == textById(Text::TheChannelsCouldNotBeDeleted);
        }));
        QCOMPARE(notices.popup()->noticeKind(), NoticeKind::Error);
        // The waiting dialog has to close after a failure as well, or the page would stay blocked.
        QVERIFY(QTest::qWaitFor([&] { return !m_page->waitingDialog(); }, 15000));
        // After a successful delete this count is 0 straight away; here the channel must be in the
        // table once the refusal is known, and its id must not be noted as deleted.
        QCOMPARE(channels()->rowCount(), 2);
        QVERIFY(channels()->deletedChannelIds().isEmpty());
        QCOMPARE(stored(inEntrance), 2);
        // Guards against a half-done delete: rights removed while the channel itself stays would
        // show as 1 here.
        QCOMPARE(stored(rightsInEntrance), 2);
    }
};

KX_TEST(TstDeviceGroups)
#include "tst_device_groups.moc"
