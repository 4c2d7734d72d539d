#include "client_run.h"
#include "device_dialog_widgets.h"
#include "device_table_widgets.h"

#include "alarms/alarm_panel_table.h"
#include "devicemgmt/device_list_file.h"
#include "devicemgmt/kx_equipment_delegate.h"
#include "devicemgmt/kx_equipment_management.h"
#include "devicemgmt/widget_device_group.h"
#include "tree/kx_dev_tree_view.h"
#include "devicemgmt/kx_equipment_model.h"
#include "devicemgmt/widget_group_add.h"
#include "devicemgmt/widget_list_passphrase.h"
#include "emap/page/emap_tree_view.h"
#include "emap/page/kx_emap_page.h"
#include "playback/widget_playback.h"
#include "tree/kx_tree_view.h"
#include "liveview/panes/preview_tree.h"
#include "shell/alarm_panel_dock.h"
#include "widgets/kx_file_dialog.h"

#include <QHelpEvent>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QToolTip>

void kx_shell_page_register_1();

namespace markuproad {

using namespace roadtest;

// Names from each source that look like markup: a device list file (device and channel names), a
// device (its channel name, read with the tree's "Live parameters"), and a person (the names typed in
// the add dialogs of a device and a group). One channel of the list is called by a table as large as a layout
// allows: laid out as rich text it takes over a gigabyte.
const QString kListDevice = QStringLiteral("<b>Bold</b><img src=x>");
const QString kListTable =
    QStringLiteral("<table><tr><td width=2147483647 height=2147483647><b>Site</b></td></tr></table>");
const QString kListChannel = QStringLiteral("<i>Lobby</i><img src=y>");
const QString kDeviceChannel = QStringLiteral("<b>Gate</b><img src=z>");
const QString kTypedDevice = QStringLiteral("<u>Typed</u><img src=t>");
const QString kTypedGroup = QStringLiteral("<h1>Yard</h1><img src=g>");

// The tags of those names: a text showing one as it stands is laid out as markup.
const QStringList kTags{QStringLiteral("<b>"),   QStringLiteral("<i>"),  QStringLiteral("<u>"),
                        QStringLiteral("<s>"),   QStringLiteral("<h1>"), QStringLiteral("<img"),
                        QStringLiteral("<table")};

bool holdsTag(const QString &text)
{
    for (const QString &tag : kTags) {
        if (text.contains(tag, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// What a person reads in a rich text.
QString readAs(const QString &richText)
{
    QTextDocument document;
    document.setHtml(richText);
    return document.toPlainText();
}

// What a person sees of the names, place by place: faults where a name was laid out as markup, and
// the places that showed a name at all (so that a place showing nothing is not taken for a pass).
struct Seen {
    QStringList faults;
    QStringList shown;

    // The labels under root that show one of the names: each must lay its text out as plain text.
    void labels(QWidget *root, const QString &place)
    {
        if (!root) {
            faults << place + QStringLiteral(": not reached");
            return;
        }
        for (QLabel *label : root->findChildren<QLabel *>()) {
            if (!label->isVisibleTo(root->window()) || !holdsTag(label->text()))
                continue;
            shown << place;
            if (label->textFormat() != Qt::PlainText && Qt::mightBeRichText(label->text()))
                faults << QStringLiteral("%1: label %2 lays out \"%3\" as markup")
                              .arg(place, label->objectName(), label->text().left(80));
        }
    }

    // The tool tip Qt shows at that point of the widget (a help event, as a resting pointer gives):
    // it must read as the name, tags and all, and lay none of them out.
    void toolTip(QWidget *widget, const QPoint &at, const QString &name, const QString &place)
    {
        QToolTip::hideText();
        QHelpEvent help(QEvent::ToolTip, at, widget->mapToGlobal(at));
        QApplication::sendEvent(widget, &help);
        const QString tip = QToolTip::isVisible() ? QToolTip::text() : QString();
        QToolTip::hideText();
        if (tip.isEmpty()) {
            faults << place + QStringLiteral(": no tool tip");
            return;
        }
        shown << place;
        if (holdsTag(tip))
            faults << QStringLiteral("%1: the tool tip lays out \"%2\" as markup").arg(place, tip.left(80));
        else if (!readAs(tip).contains(name))
            faults << QStringLiteral("%1: the tool tip reads \"%2\"").arg(place, readAs(tip).left(80));
    }

    // A cell's own text is the name as written, and its tool tip shows it so.
    void cell(QAbstractItemView *view, const QModelIndex &index, const QString &name, const QString &place)
    {
        if (!index.isValid()) {
            faults << place + QStringLiteral(": no row");
            return;
        }
        if (!index.data().toString().contains(name))
            faults << QStringLiteral("%1: the cell reads \"%2\"").arg(place, index.data().toString());
        view->scrollTo(index);
        if (!QTest::qWaitFor([&] { return !view->visualRect(index).isEmpty(); }, 5000)) {
            faults << place + QStringLiteral(": the row is not shown");
            return;
        }
        if (!index.data(Qt::ToolTipRole).toString().isEmpty())
            toolTip(view->viewport(), view->visualRect(index).center(), name,
                    place + QStringLiteral(" tool tip"));
    }
};

// The row of the tree's proxy showing that record's item.
QModelIndex treeRow(QTreeView *view, kxItemData *item)
{
    auto *proxy = qobject_cast<QAbstractProxyModel *>(view->model());
    kxTreeModel *tree = kxTreeModel::instance();
    return proxy && tree && item ? proxy->mapFromSource(tree->indexOf(item)) : QModelIndex();
}

kxChannelData *firstChannelOf(const QString &deviceName)
{
    DeviceIteminfo *device = deviceNamed(deviceName);
    QList<kxChannelData *> channels;
    if (device && kxTreeModel::instance())
        kxTreeModel::instance()->findDeviceChannels(quint64(device->ID), channels, 0);
    return channels.value(0);
}

// The row of a tree showing that name (searched depth first).
QModelIndex rowNamed(QAbstractItemModel *model, const QString &name,
                     const QModelIndex &parent = QModelIndex())
{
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

// The group management tab, shown with a click on its tab; its tree, or null.
kxDevTreeView *showGroupsTab(KXEquipmentmanagement *management)
{
    QTabBar *bar = management->tabWidget()->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(2).center());
    auto *view = devicedialog::find<kxDevTreeView>(management->groupsPage(), "m_pTreeView");
    return view && QTest::qWaitFor([view] { return view->isVisible(); }, 10000) ? view : nullptr;
}

// Adds a group under the top group on the group management tab as a person does.
bool addGroup(widget_device_group *groups, kxDevTreeView *view, const QString &name)
{
    const QModelIndex top = rowNamed(view->model(), kxTreeModel::instance()->topGroup()->name());
    // A tab just shown lays its tree out a moment later: the row is clicked until it is the current.
    const auto chosen = [&] {
        if (!view->visualRect(top).isEmpty())
            QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                              view->visualRect(top).center());
        return view->currentIndex() == top;
    };
    if (!top.isValid() || !QTest::qWaitFor(chosen, 10000))
        return false;
    return roadtest::addGroupThroughDialog(groups, name) &&
           QTest::qWaitFor([&] { return rowNamed(view->model(), name).isValid(); }, 10000);
}

// The cell of the device table's name column showing that name.
QModelIndex nameCell(QTableView *table, const QString &name)
{
    for (int r = 0; r < table->model()->rowCount(); ++r) {
        const QModelIndex index = table->model()->index(r, KXEquipmentModel::NameColumn);
        if (index.data().toString() == name)
            return index;
    }
    return {};
}

// The notice the client shows once it names the device: its labels show the name as written.
void noticeNaming(const QString &name, Seen &seen, const QString &place)
{
    Widget_Popup *popup = nullptr;
    const auto naming = [&] {
        popup = Model_MsgHelper::instance() ? Model_MsgHelper::instance()->popup() : nullptr;
        if (!popup || !popup->isVisible())
            return false;
        for (const QLabel *label : popup->findChildren<QLabel *>()) {
            if (label->text().contains(name))
                return true;
        }
        return false;
    };
    if (!QTest::qWaitFor(naming, 20000)) {
        seen.faults << place + QStringLiteral(": no notice named the device");
        return;
    }
    seen.labels(popup, place);
    userstest::saveShot(popup, QStringLiteral("markup-name-notice.png"));
}

// Presses the delete button of the name's row and reads the question before answering Yes.
bool deleteReadingQuestion(widget_device_table *page, const QString &name, Seen &seen)
{
    QTableView *table = devicetable::tableView(page);
    const QModelIndex cell = nameCell(table, name);
    if (!cell.isValid())
        return false;
    const QModelIndex index = cell.siblingAtColumn(KXEquipmentModel::ButtonsColumn);
    table->scrollTo(index);
    if (!QTest::qWaitFor([&] { return !table->visualRect(index).isEmpty(); }, 10000))
        return false;
    bool asked = false;
    userstest::whenModal<Widget_ConfirmBox>([&](Widget_ConfirmBox *box) {
        asked = true;
        seen.labels(box, QStringLiteral("deletion question"));
        userstest::saveShot(box->window(), QStringLiteral("markup-name-delete-question.png"));
        userstest::click(box->yesButton());
    });
    QTest::mouseMove(table->viewport(),
                     KXEquipmentDelegate::buttonRect(table->visualRect(index), 2, 3).center());
    const QPoint at =
        KXEquipmentDelegate::buttonRect(table->visualRect(index), 2, KXEquipmentDelegate::buttonCount(index))
            .center();
    QTest::mousePress(table->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(table->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    return asked;
}

// Right-clicks the device's row of the live tree and chooses "Live parameters": the client reads
// the channel names the device keeps.
bool readNamesFromDevice(PreviewTree *tree, const QModelIndex &deviceRow)
{
    const QPoint pos = tree->visualRect(deviceRow).center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, pos, tree->viewport()->mapToGlobal(pos));
    QApplication::sendEvent(tree->viewport(), &event);
    QMenu *menu = tree->deviceMenu();
    if (!QTest::qWaitFor([menu] { return menu->isVisible(); }, 5000))
        return false;
    for (QAction *action : menu->actions()) {
        if (action->text() == textById(Text::LiveParameters) && action->isVisible()) {
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
            return true;
        }
    }
    menu->hide();
    return false;
}

// Names that look like markup, from a device list, a device and a person, in every place the client
// shows them: the device table, the live page's tree and its tool tips, the pane that plays the
// channel, the alarm panel's rows and the question of a deletion. Each shows the name as written.
class TstMarkupNamesRoad : public RoadTest {
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void namesShowAsWritten()
    {
        QVERIFY(m_dir.isValid());
        // The device list another installation wrote: the recorder at 192.168.1.64.
        DeviceList list;
        DeviceListDevice recorder;
        recorder.name = kListDevice;
        recorder.address = QStringLiteral("192.168.1.64");
        recorder.port = 9000;
        recorder.user = QStringLiteral("admin");
        recorder.password = QStringLiteral("admin123");
        recorder.channelCount = 8;
        recorder.id = 2;
        recorder.groupId = 2;
        list.devices << recorder;
        // The recorder's group, and channels named in the file; the last one's name is a table.
        list.groups << DeviceListGroup{kListDevice, 2, 1};
        for (int i = 0; i < 8; ++i) {
            const QString name = i == 0   ? kListChannel
                                 : i == 7 ? kListTable
                                          : QStringLiteral("Lobby %1").arg(i + 1);
            list.channels << DeviceListChannel{10 + i, 2, 2, name, i, 1};
        }
        const QString path = m_dir.filePath(QStringLiteral("site.xml"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(devicelist::write(list, QStringLiteral("road pass")));
        file.close();
        // The camera at 192.168.1.65 calls its channel by a name that looks like markup.
        kxsim::WorldControl &world = kxsim::WorldControl::instance();
        QVERIFY(world.modifyDevice(QStringLiteral("ipc-gate"),
                                   [](kxsim::Device &d) { d.channels[0].name = kDeviceChannel; }));

        QVERIFY(prepareProcess(m_paths, true));
        answerWizardAndLogin();
        Seen seen;
        QString imported;
        RunGuard guard(kRunBoundMs * 2);
        whenReady(mainWindowReady, [&] {
            MainWindow *window = MainWindow::firstMainWindow();
            [&] {
                guard.step(QStringLiteral("importing the device list"));
                userstest::click(window->homePage()->tile(6));
                auto *page = findIn<widget_device_table>(window);
                QVERIFY(page);
                imported = importList(page, path);
                QVERIFY(QTest::qWaitFor([] { return deviceOnline(kListDevice); }, 30000));

                guard.step(QStringLiteral("adding a device under a typed name"));
                addDevice(page, kTypedDevice, false, QStringLiteral("192.168.1.65"));
                QVERIFY(QTest::qWaitFor([] { return deviceOnline(kTypedDevice); }, 30000));

                guard.step(QStringLiteral("the device table"));
                QTableView *table = devicetable::tableView(page);
                seen.cell(table, nameCell(table, kListDevice), kListDevice,
                          QStringLiteral("device table, listed"));
                seen.cell(table, nameCell(table, kTypedDevice), kTypedDevice,
                          QStringLiteral("device table, typed"));
                seen.labels(page, QStringLiteral("device table"));
                userstest::saveShot(window, QStringLiteral("markup-names-device-table.png"));

                guard.step(QStringLiteral("the group management tab"));
                auto *management = findIn<KXEquipmentmanagement>(window);
                QVERIFY(management);
                kxDevTreeView *groupTree = showGroupsTab(management);
                QVERIFY(groupTree);
                seen.cell(groupTree, rowNamed(groupTree->model(), kTypedDevice), kTypedDevice,
                          QStringLiteral("group management, typed device"));
                QVERIFY(addGroup(management->groupsPage(), groupTree, kTypedGroup));
                seen.cell(groupTree, rowNamed(groupTree->model(), kTypedGroup), kTypedGroup,
                          QStringLiteral("group management, typed group"));
                seen.labels(management, QStringLiteral("group management"));
                userstest::saveShot(window, QStringLiteral("markup-names-groups.png"));

                guard.step(QStringLiteral("the live page's tree"));
                KXPreview *live = showLivePage(window);
                QVERIFY(live);
                // The typed device's channel plays in a pane while its name changes.
                QVERIFY(openFirstChannel(live, kTypedDevice));
                auto *tree = findIn<PreviewTree>(live, QStringLiteral("m_pGroupTree"));
                QVERIFY(tree);
                const QModelIndex listedRow = deviceRowIn(tree, deviceNamed(kListDevice));
                const QModelIndex typedRow = deviceRowIn(tree, deviceNamed(kTypedDevice));
                QVERIFY(listedRow.isValid() && typedRow.isValid());
                seen.cell(tree, listedRow, kListDevice, QStringLiteral("live tree, listed device"));
                seen.cell(tree, rowNamed(tree->model(), kListTable), kListTable,
                          QStringLiteral("live tree, listed table"));
                seen.cell(tree, treeRow(tree, firstChannelOf(kListDevice)), kListChannel,
                          QStringLiteral("live tree, listed channel"));
                seen.cell(tree, typedRow, kTypedDevice, QStringLiteral("live tree, typed device"));
                seen.cell(tree, rowNamed(tree->model(), kTypedGroup), kTypedGroup,
                          QStringLiteral("live tree, typed group"));

                guard.step(QStringLiteral("channel names read from the device"));
                kxChannelData *gate = firstChannelOf(kTypedDevice);
                QVERIFY(gate);
                QVERIFY(readNamesFromDevice(tree, typedRow));
                QVERIFY2(QTest::qWaitFor([gate] { return gate->name() == kDeviceChannel; }, 20000),
                         qPrintable(gate->name()));
                seen.cell(tree, treeRow(tree, gate), kDeviceChannel,
                          QStringLiteral("live tree, device's channel"));
                seen.labels(live, QStringLiteral("live page"));

                guard.step(QStringLiteral("the channels in panes"));

                // The pane draws the channel's name itself (as plain text); its labels show none as markup.
                seen.labels(live->grid(), QStringLiteral("pane of the device's channel"));
                userstest::saveShot(window, QStringLiteral("markup-names-live.png"));

                guard.step(QStringLiteral("alarms in the panel"));
                userstest::click(window->statusBar()->hideButton());
                auto *alarms = findIn<alarm_tableview>(window, QStringLiteral("alarmTable"));
                QVERIFY(alarms);
                QVERIFY(QTest::qWaitFor([&] { return alarms->isVisible(); }, 10000));
                QVERIFY(world.raiseAlarm(QStringLiteral("ipc-gate"), 0, kxsim::AlarmKind::Motion, true));
                QVERIFY(world.raiseAlarm(QStringLiteral("nvr-lobby"), 0, kxsim::AlarmKind::Motion, true));
                const auto rowOf = [&](const QString &name) {
                    for (int r = 0; r < alarms->model()->rowCount(); ++r) {
                        if (alarms->rowTexts(r).value(1).contains(name))
                            return r;
                    }
                    return -1;
                };
                QVERIFY(QTest::qWaitFor([&] { return rowOf(kTypedDevice) >= 0 && rowOf(kListDevice) >= 0; },
                                        20000));
                seen.cell(alarms, alarms->model()->index(rowOf(kTypedDevice), 1), kTypedDevice,
                          QStringLiteral("alarm panel, typed device"));
                seen.cell(alarms, alarms->model()->index(rowOf(kListDevice), 1), kListDevice,
                          QStringLiteral("alarm panel, listed device"));
                seen.labels(alarms->window(), QStringLiteral("main window with the alarm panel"));
                userstest::saveShot(window, QStringLiteral("markup-names-alarms.png"));

                guard.step(QStringLiteral("the e-map page's tree"));
                userstest::click(window->homePage()->tile(13));
                auto *emap = qobject_cast<KXEmapPage *>(window->findPage(QStringLiteral("Emap_Config")));
                QVERIFY(emap && QTest::qWaitFor([emap] { return emap->isVisible(); }, 10000));
                QTreeView *emapTree = emap->tree();
                seen.cell(emapTree, rowNamed(emapTree->model(), kListTable), kListTable,
                          QStringLiteral("e-map tree, listed table"));
                seen.cell(emapTree, rowNamed(emapTree->model(), kDeviceChannel), kDeviceChannel,
                          QStringLiteral("e-map tree, device's channel"));
                seen.labels(emap, QStringLiteral("e-map page"));

                guard.step(QStringLiteral("the playback page's tree"));
                auto *playback = openFromHome<Widget_Playback>(window, 1);
                QVERIFY(playback);
                QTreeView *playbackTree = playback->channelTree();
                seen.cell(playbackTree, rowNamed(playbackTree->model(), kListTable), kListTable,
                          QStringLiteral("playback tree, listed table"));
                seen.cell(playbackTree, rowNamed(playbackTree->model(), kDeviceChannel), kDeviceChannel,
                          QStringLiteral("playback tree, device's channel"));
                seen.labels(playback, QStringLiteral("playback page"));
                userstest::saveShot(window, QStringLiteral("markup-names-playback.png"));

                guard.step(QStringLiteral("deleting the typed device"));
                userstest::click(window->homePage()->tile(6));
                QTabBar *tabs = management->tabWidget()->tabBar();
                QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(0).center());
                QVERIFY(QTest::qWaitFor([&] { return page->isVisible(); }, 30000));
                QVERIFY(deleteReadingQuestion(page, kTypedDevice, seen));
                QVERIFY(QTest::qWaitFor([] { return !deviceNamed(kTypedDevice); }, 60000));

                guard.step(QStringLiteral("the list imported again"));
                const QString again = importList(page, path);
                if (!again.contains(kListDevice))
                    seen.faults << QStringLiteral("the second import did not name the device: ") + again;
                noticeNaming(kListDevice, seen, QStringLiteral("notice of the second import"));
            }();
            guard.step(QStringLiteral("quitting"));
            quitThroughTitleBar(window);
        });
        QCOMPARE(runSessionWith([] {
                     kx_shell_page_register_13();
                     kx_shell_page_register_1();
                 }),
                 0);
        QVERIFY2(!guard.fired(), qPrintable(guard.report()));
        QVERIFY2(imported.contains(QStringLiteral("Devices imported: 1.")), qPrintable(imported));
        QVERIFY2(seen.faults.isEmpty(), qPrintable(seen.faults.join(QLatin1Char('\n'))));
        // Every place showed a name: the question, the pane, the tree's and the tables' tool tips.
        for (const QString &place : {QStringLiteral("notice of the second import"),
                                     QStringLiteral("live tree, listed table tool tip"),
                                     QStringLiteral("live tree, device's channel tool tip")})
            QVERIFY2(seen.shown.contains(place), qPrintable(place + QStringLiteral(" showed no name: ") +
                                                            seen.shown.join(QStringLiteral(", "))));
    }
};

}  // namespace markuproad

using markuproad::TstMarkupNamesRoad;
KX_TEST(TstMarkupNamesRoad)
#include "tst_markup_names_road.moc"
