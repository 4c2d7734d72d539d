/*
 * Drives the tree views, their delegates and the drag data as a user would, on a small tree that
 * is built anew for each test and each data row. Rows go from a temporary store into the tree
 * model, through a filter proxy and on to the view under test; some tests put a plain item model
 * under the view or delegate instead. Changes are checked on the way back: first in the model's
 * objects, then, for moves, additions and deletions, in the store by SQL. Mouse and drop tests
 * work with real positions, so a view must be shown, expanded and exposed before a row's rectangle
 * is read.
 */
#include "kx_test.h"
#include "modal_answer.h"
#include "tree_test_support.h"
#include "widget_test_support.h"

#include "tree/kx_alarm_config_delegate.h"
#include "tree/kx_dev_tree_view.h"
#include "tree/kx_tree_delegates.h"
#include "tree/kx_tree_model_proxy.h"
#include "tree/kx_tree_view.h"
#include "tree/tree_drag.h"
#include "widgets/kx_modify_name_dialog.h"

#include <QDir>
#include <QHBoxLayout>
#include <QMimeData>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QStyle>
#include <QToolButton>
#include <QTreeView>

using namespace treetest;

namespace {

// The rectangle is in viewport coordinates: callers send their mouse events to the viewport at its
// centre.
QRect checkBox(QTreeView &view, const QModelIndex &index)
{
    return widgettest::checkIndicatorRect(&view, index);
}

}  // namespace

// The members are declared from the store up to the proxy, so destruction without cleanup() would
// also take each one down before what it stands on.
class TstTreeViews : public QObject {
    Q_OBJECT

    std::unique_ptr<storetest::TempStore> m_store;
    std::unique_ptr<FakeHooks> m_hooks;
    std::unique_ptr<kxTreeModel> m_model;
    std::unique_ptr<kxTreeModelProxy> m_proxy;

    // Looks the row up again at every call, as an index does not outlive changes to the model. The
    // result belongs to the proxy: it suits views that show m_proxy directly, while calls on the
    // tree model need mapToSource() first.
    QModelIndex proxyRow(const QString &name) { return findRow(*m_proxy, name); }

private slots:
    void initTestCase() { storetest::loadNumberedTexts(QDir::homePath()); }
    // Runs before every test function and every data row, so no test sees another's moves or
    // deletions. The rows and the device are put in place before loadTree(), which builds the tree
    // that the tests look through.
    void init()
    {
        m_store.reset(new storetest::TempStore);
        QVERIFY(m_store->ok);
        m_hooks.reset(new FakeHooks);
        m_model.reset(new kxTreeModel);
        // Groups are given as ID, name and parent ID; channels as ID, name, group ID, device ID
        // and channel number counted from 0. Yard therefore lies inside Lobby, and Gate (31) is in
        // Yard while Door and Desk are in Lobby itself. Many expectations below rest on this
        // nesting.
        QVERIFY(insertRows(*m_store, {{2, "Lobby", 1}, {3, "Yard", 2}, {4, "Annex", 1}},
                           {{21, "Door", 2, 7, 0}, {22, "Desk", 2, 7, 1}, {31, "Gate", 3, 7, 2}}));
        // The device has three channels, which matches the stored channel numbers 0 to 2.
        m_hooks->addDevice(7, "Dev7", 2, 3);
        QVERIFY(loadTree(*m_model));
        m_proxy.reset(new kxTreeModelProxy(true));
        m_proxy->setSourceModel(m_model.get());
        // With mode 1 both group and channel rows can be found through the proxy. The filter is
        // refreshed once source and mode are set.
        m_proxy->setMode(1);
        m_proxy->refreshFilter();
    }
    // Takes things down in the reverse order of init(): the proxy goes before its source model,
    // and the model before the hooks and the store.
    void cleanup()
    {
        m_proxy.reset();
        m_model.reset();
        m_hooks.reset();
        m_store.reset();
    }

    // A view that was handed no tree model works on the one its shown proxies stand on; a view that
    // shows another model has none.
    void viewFindsTheTreeBehindItsProxies()
    {
        KxTreeView channels;
        kxDevTreeView groups;
        // Neither a tree nor a shown model has been given yet, so there is nothing to find.
        QCOMPARE(channels.treeModel(), nullptr);
        channels.setModel(m_proxy.get());
        groups.setModel(m_proxy.get());
        QCOMPARE(channels.treeModel(), m_model.get());
        QCOMPARE(groups.treeModel(), m_model.get());
        // Two proxies now lie between the view and the tree, so the search has to go on through
        // each source model and not stop after one step.
        QSortFilterProxyModel outer;
        outer.setSourceModel(m_proxy.get());
        channels.setModel(&outer);
        QCOMPARE(channels.treeModel(), m_model.get());
        QStandardItemModel other;
        channels.setModel(&other);
        QCOMPARE(channels.treeModel(), nullptr);
        // What the maker hands in wins.
        kxTreeModel handed;
        // The view still shows the plain item model, which gave no tree a moment ago, so this
        // result can come only from the tree handed in.
        channels.setTreeModel(&handed);
        QCOMPARE(channels.treeModel(), &handed);
    }

    // A tree view on a page or tab that is not shown keeps its column's width while its rows
    // change (no measuring of up to a thousand rows at each change), and measures the column when it
    // is shown; one never shown does not measure either.
    void hiddenViewKeepsItsColumnWidth_data()
    {
        QTest::addColumn<bool>("deviceTree");
        QTest::addColumn<bool>("shownBefore");
        QTest::newRow("tree, hidden after shown") << false << true;
        QTest::newRow("tree, never shown") << false << false;
        QTest::newRow("device tree, hidden after shown") << true << true;
        QTest::newRow("device tree, never shown") << true << false;
    }
    // Each data row picks one of the two view classes and whether the page was shown once before.
    // Both classes have to keep the width while hidden and catch up when shown.
    void hiddenViewKeepsItsColumnWidth()
    {
        QFETCH(bool, deviceTree);
        QFETCH(bool, shownBefore);
        QWidget page;
        page.resize(600, 300);
        QTreeView *view = deviceTree ? static_cast<QTreeView *>(new kxDevTreeView(&page))
                                     : static_cast<QTreeView *>(new KxTreeView(&page));
        view->resize(600, 300);
        QStandardItemModel rows;
        rows.appendRow(new QStandardItem(QStringLiteral("Lobby")));
        view->setModel(&rows);
        // Several rounds are run because handling one event can post another, such as a delayed
        // layout. A width read too early could still change for reasons that have nothing to do
        // with the new row.
        auto settle = [] {
            for (int i = 0; i < 5; ++i)
                QCoreApplication::processEvents();
        };
        if (shownBefore) {
            page.show();
            QVERIFY(QTest::qWaitForWindowExposed(&page));
            settle();
            page.hide();
        }
        // The width to compare with is read only after everything pending has run, whichever way
        // the page came to be hidden.
        settle();
        const int kept = view->header()->sectionSize(0);
        // Sixty wide letters cannot fit the width measured for "Lobby", so any measuring while
        // hidden would show up in the comparison below.
        rows.appendRow(new QStandardItem(QString(60, QLatin1Char('W'))));
        settle();
        QCOMPARE(view->header()->sectionSize(0), kept);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        // The limit is the width of 50 letters although the row has 60, which leaves room for
        // differences in text layout. The check is repeated for a while, as the measuring may come
        // after the page is exposed.
        QTRY_VERIFY(view->header()->sectionSize(0) > view->fontMetrics().horizontalAdvance(QString(50, 'W')));
    }

    // The channel add dialog's add: every ticked channel that the chosen group does not hold yet
    // (by device and channel number) gets a new row there, named after its number and device, and
    // every tick is cleared, the ticks of channels the group holds too.
    void tickedChannelsAreAddedToTheChosenGroup()
    {
        maxPlaybackChannels() = 16;
        KxTreeView view;
        view.setModel(m_proxy.get());
        view.setProxyModel(m_proxy.get());
        // Door (device 7, number 0) is in Lobby and Gate (device 7, number 2) is already in Yard,
        // the group chosen below. Of the two ticks only Door's can lead to a new row.
        for (quint64 id : {21, 31})
            QVERIFY(m_model->setData(m_model->indexOf(m_model->channelById(id)), int(Qt::Checked),
                                     kxTreeModel::PlaybackCheckRole));
        // The new row's name ends in this device name, so it is set before the add.
        m_model->channelById(21)->m_strDevName = QStringLiteral("Dev7");
        view.setCurrentIndex(proxyRow("Yard"));
        storetest::EventSink sink;
        QSignalSpy waiting(&view, &KxTreeView::StartWaitForDialg);
        view.addChildChannels(&sink);
        // The waiting signal has already been sent when addChildChannels() returns, while the
        // result is waited for through the sink. The list of added channels is read only after
        // that result.
        QCOMPARE(waiting.size(), 1);
        QVERIFY(sink.waitResults());
        QVERIFY(sink.results.first().success);
        const QList<kxChannelData *> added = view.pendingChannels();
        QCOMPARE(added.size(), 1);
        QCOMPARE(added.first()->m_nDevId, quint64(7));
        QCOMPARE(added.first()->m_nChNo, qint64(0));
        QCOMPARE(added.first()->m_nGroupId, quint64(3));
        // The number in the name counts from 1: channel number 0 gives "1_Dev7" behind the
        // numbered text.
        QCOMPARE(added.first()->name(), storetest::t(1162) + "1_Dev7");
        // 31 is the highest channel ID that init() stored, so a larger one proves a new row and
        // not a moved one.
        QVERIFY(added.first()->m_nId > 31);
        // The four columns are joined into one string, so a single comparison covers group 3,
        // device 7, number 0 and the name.
        QCOMPARE(m_store
                     ->value(QString("SELECT GroupID || ':' || DeviceID || ':' || NO || ':' || Name FROM "
                                     "TGroupChannel WHERE ID = %1")
                                 .arg(added.first()->m_nId))
                     .toString(),
                 QString("3:7:0:%1").arg(added.first()->name()));
        // Desk was never ticked and is checked as well, so the clearing must not flip boxes that
        // were clear.
        for (quint64 id : {21, 22, 31})
            QCOMPARE(int(m_model->channelById(id)->m_nPlaybackCheck), 0);
        QVERIFY(m_model->playbackSelection().isEmpty());
    }

    // Follows a drag from the row under the mouse to the bytes and back. Levels count from the
    // root: "Device Tree" is 1, groups are 2 and channels are 3, and a row gives a payload only
    // once its level has been made draggable.
    void channelDragCarriesIds()
    {
        KxTreeView view;
        view.setTreeModel(m_model.get());
        view.setModel(m_proxy.get());
        view.setProxyModel(m_proxy.get());
        view.setLevel3Draggable(true);
        view.resize(300, 400);
        view.show();
        view.expandAll();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        treedrag::Payload payload;
        // Only level 3 is draggable so far, so the root and the group refuse while the channel
        // below them answers.
        QVERIFY(!view.dragPayloadAt(view.visualRect(proxyRow("Device Tree")).center(), &payload));
        QVERIFY(!view.dragPayloadAt(view.visualRect(proxyRow("Lobby")).center(), &payload));
        QVERIFY(view.dragPayloadAt(view.visualRect(proxyRow("Door")).center(), &payload));
        QCOMPARE(payload.level, 3);
        QCOMPARE(payload.itemId, quint64(21));
        QCOMPARE(payload.channelIds, QList<quint64>{21});
        view.setLevel2Draggable(true);
        QVERIFY(view.dragPayloadAt(view.visualRect(proxyRow("Lobby")).center(), &payload));
        // A group carries the channels of its whole subtree, those of subgroups first: Gate (31)
        // from Yard, then Lobby's own Door (21) and Desk (22).
        QCOMPARE(payload.channelIds, (QList<quint64>{31, 21, 22}));

        std::unique_ptr<QMimeData> mime(treedrag::makeMimeData(payload));
        treedrag::Payload read;
        QVERIFY(treedrag::readMimeData(mime.get(), &read));
        QCOMPARE(read.channelIds, payload.channelIds);
        // The source is judged by the widget: a tree view of ours passes, while a plain widget or
        // no widget at all, as with a drag from another program, does not.
        QVERIFY(treedrag::isOwnSource(&view));
        QWidget stranger;
        QVERIFY(!treedrag::isOwnSource(&stranger));
        QVERIFY(!treedrag::isOwnSource(nullptr));
    }

    void foreignOrBrokenPayloadsAreRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("short") << QByteArray::fromHex("4b585449000000");
        QTest::newRow("count beyond data")
            << QByteArray::fromHex("4b58544900000001000000030000000300000000000000150000ffff");
        // These bytes are longer than those of the row before and repeat one letter, so it is the
        // content that has to be refused here.
        QTest::newRow("wrong magic") << QByteArray(40, 'x');
    }
    void foreignOrBrokenPayloadsAreRefused()
    {
        QFETCH(QByteArray, bytes);
        QMimeData mime;
        // The bytes are filed under the right MIME type, so the refusal comes from reading them
        // and not from a missing format.
        mime.setData(treedrag::kMimeType, bytes);
        treedrag::Payload payload;
        QVERIFY(!treedrag::readMimeData(&mime, &payload));
    }

    void expandActsOnCurrentAndChildren()
    {
        KxTreeView view;
        view.setTreeModel(m_model.get());
        view.setModel(m_proxy.get());
        view.setProxyModel(m_proxy.get());
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // A shown view may make its first row current by itself.
        view.selectionModel()->clearCurrentIndex();
        // Without a current row the call has nothing to act on and must leave the tree as it is.
        view.expandGroup();
        QVERIFY(!view.isExpanded(proxyRow("Device Tree")));
        view.setCurrentIndex(proxyRow("Device Tree"));
        // Opens the current row and its direct children, and no deeper: Device Tree and Lobby
        // open, while Yard, a grandchild, stays closed.
        view.expandGroup();
        QVERIFY(view.isExpanded(proxyRow("Device Tree")));
        QVERIFY(view.isExpanded(proxyRow("Lobby")));
        QVERIFY(!view.isExpanded(proxyRow("Yard")));
        // Collapsing reaches the children as well, so Lobby does not come back open when its
        // parent is expanded again.
        view.collapseGroup();
        QVERIFY(!view.isExpanded(proxyRow("Lobby")));
    }

    void groupMovesByDragInsideTheTree()
    {
        kxDevTreeView view;
        view.setTreeModel(m_model.get());
        view.setModel(m_proxy.get());
        view.setProxyModel(m_proxy.get());
        view.setItemDelegate(new TreeViewLineDelegate(m_model->lineMetrics(), &view));
        // A drop reaches the model through this connection: the view sends the request and the
        // model's slot answers it. The test of drops on channels connects the same signal to
        // another slot, dragItemRes.
        connect(&view, &kxDevTreeView::dragInModReq, m_model.get(), &kxTreeModel::dragInModRes);
        m_proxy->setMode(2);
        m_proxy->refreshFilter();
        view.resize(300, 400);
        view.show();
        view.expandAll();
        QVERIFY(QTest::qWaitForWindowExposed(&view));

        // The press makes Lobby the current row. The MIME data used below is empty, so for a drag
        // within the view this press is all that tells which item is being moved.
        QTest::mousePress(view.viewport(), Qt::LeftButton, {}, view.visualRect(proxyRow("Lobby")).center());
        QCOMPARE(m_model->itemFromIndex(m_proxy->mapToSource(view.currentIndex()))->name(), QString("Lobby"));
        QMimeData mime;
        // Into its own subtree, onto itself or its own parent: no marker, no drop.
        for (const QString &target : QStringList{"Yard", "Lobby", "Device Tree"}) {
            QVERIFY2(!view.evaluateDrag(&view, &mime, view.visualRect(proxyRow(target)).center()),
                     qPrintable(target));
            QVERIFY(!m_model->dropTarget().isValid());
        }
        // Evaluating comes before dropping, in the order in which a real drag sends its events. A
        // position that is accepted also sets the model's drop target, which the refused ones left
        // invalid.
        QVERIFY(view.evaluateDrag(&view, &mime, view.visualRect(proxyRow("Annex")).center()));
        QVERIFY(m_model->dropTarget().isValid());
        QVERIFY(view.performDrop(&view, &mime, view.visualRect(proxyRow("Annex")).center()));
        // Lobby's parent changes from the root to Annex (4). The object, the tree's rows and the
        // store are checked one by one, as each could be left behind on its own.
        QCOMPARE(m_model->groupById(2)->m_nParentId, quint64(4));
        QCOMPARE(childNames(*m_model, findRow(*m_model, "Annex")), QString("Lobby"));
        QCOMPARE(m_store->value("SELECT parentID FROM TGroup WHERE ID = 2").toLongLong(), qint64(4));
    }

    // In the channel import's group tree a channel dropped on a channel of another group goes into
    // that group right after it; a group is not dropped on a channel.
    void aChannelDroppedOnAChannelJoinsItsGroup()
    {
        kxDevTreeView view;
        view.setTreeModel(m_model.get());
        view.setModel(m_proxy.get());
        view.setProxyModel(m_proxy.get());
        view.setItemDelegate(new TreeViewLineDelegate(m_model->lineMetrics(), &view));
        connect(&view, &kxDevTreeView::dragInModReq, m_model.get(), &kxTreeModel::dragItemRes);
        view.resize(300, 400);
        view.show();
        view.expandAll();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QMimeData mime;
        // First a group is held over a channel, which is refused. The release ends that press, so
        // that the next one starts a new drag with Gate.
        QTest::mousePress(view.viewport(), Qt::LeftButton, {}, view.visualRect(proxyRow("Yard")).center());
        QVERIFY(!view.evaluateDrag(&view, &mime, view.visualRect(proxyRow("Door")).center()));
        QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, view.visualRect(proxyRow("Yard")).center());

        QTest::mousePress(view.viewport(), Qt::LeftButton, {}, view.visualRect(proxyRow("Gate")).center());
        const QPoint door = view.visualRect(proxyRow("Door")).center();
        QVERIFY(view.evaluateDrag(&view, &mime, door));
        QVERIFY(view.performDrop(&view, &mime, door));
        QCOMPARE(m_model->channelById(31)->m_nGroupId, quint64(2));
        kxItemData *lobby = m_model->groupById(2);
        // Being in the right group is not enough: Gate has to stand in the row directly after
        // Door, the channel it was dropped on.
        QCOMPARE(lobby->rowOfChild(m_model->channelById(31)),
                 lobby->rowOfChild(m_model->channelById(21)) + 1);
        QCOMPARE(m_store->value("SELECT GroupID FROM TGroupChannel WHERE ID = 31").toLongLong(), qint64(2));
    }

    void channelsComeInOnlyFromOurViews()
    {
        kxDevTreeView view;
        view.setTreeModel(m_model.get());
        view.setModel(m_proxy.get());
        view.setProxyModel(m_proxy.get());
        connect(&view, &kxDevTreeView::dragInModReq, m_model.get(), &kxTreeModel::dragInModRes);
        view.resize(300, 400);
        view.show();
        view.expandAll();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // The payload describes Door and is valid in itself, so the refusals below depend on the
        // source widget or the target group alone.
        treedrag::Payload payload;
        payload.level = 3;
        payload.itemType = 3;
        payload.itemId = 21;
        payload.channelIds = {21};
        std::unique_ptr<QMimeData> mime(treedrag::makeMimeData(payload));
        const QPoint annex = view.visualRect(proxyRow("Annex")).center();
        QWidget stranger;
        QVERIFY(!view.evaluateDrag(&stranger, mime.get(), annex));
        QVERIFY(!view.evaluateDrag(nullptr, mime.get(), annex));
        // This view has no model and is never shown; being one of our views is enough to be
        // accepted as a source.
        KxTreeView table;
        // Door is already in Lobby, so a drop there would change nothing and is refused, while
        // Annex takes the same payload.
        QVERIFY(!view.evaluateDrag(&table, mime.get(), view.visualRect(proxyRow("Lobby")).center()));
        QVERIFY(view.evaluateDrag(&table, mime.get(), annex));
        QVERIFY(view.performDrop(&table, mime.get(), annex));
        QCOMPARE(m_model->channelById(21)->m_nGroupId, quint64(4));
        QCOMPARE(m_store->value("SELECT GroupID FROM TGroupChannel WHERE ID = 21").toLongLong(), qint64(4));
    }

    void clickingAGroupListsItsChannels()
    {
        kxDevTreeView view;
        view.setTreeModel(m_model.get());
        view.setModel(m_proxy.get());
        view.setProxyModel(m_proxy.get());
        view.resize(300, 400);
        view.show();
        view.expandAll();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QSignalSpy shown(&view, &kxDevTreeView::showAllchannel);
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(proxyRow("Lobby")).center());
        // A click is a press and a release, yet the list is announced only once.
        QCOMPARE(shown.count(), 1);
        QStringList names;
        for (kxChannelData *channel : view.shownChannels())
            names << channel->name();
        // The list covers the subtree, with the subgroup's channels first: Gate from Yard, then
        // Door and Desk. A click on a channel row gives just that one channel.
        QCOMPARE(names, (QStringList{"Gate", "Door", "Desk"}));
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(proxyRow("Desk")).center());
        QCOMPARE(view.shownChannels().size(), 1);
    }

    void deletingAGroupAsksAndRemovesItsSubtree()
    {
        kxDevTreeView view;
        view.setTreeModel(m_model.get());
        view.setModel(m_proxy.get());
        view.setProxyModel(m_proxy.get());
        QList<int> asked;
        bool answer = false;
        // Stands in for the question to the user, so no dialog blocks the test. It notes the
        // number of each text asked and returns "answer" by reference, so changing that variable
        // later changes the next reply.
        view.setConfirmPrompt([&](Text::Id text) {
            asked << int(text);
            return answer;
        });
        view.show();
        view.expandAll();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.setCurrentIndex(proxyRow("Device Tree"));
        // The root cannot be deleted, and this is decided before the user is asked: the list of
        // questions stays empty.
        view.delCurGroup();
        QVERIFY(asked.isEmpty());
        view.setCurrentIndex(proxyRow("Lobby"));
        // The reply is still no: text 59 has been asked once and the group must be left alone.
        view.delCurGroup();
        QCOMPARE(asked, QList<int>{59});
        QVERIFY(m_model->groupById(2));
        answer = true;
        // With a yes, Lobby goes together with Yard inside it. All three stored channels were
        // somewhere below Lobby, so the channel table ends up empty and only Annex remains under
        // the root.
        view.delCurGroup();
        QVERIFY(!m_model->groupById(2));
        QVERIFY(!m_model->groupById(3));
        QVERIFY(!m_model->channelById(31));
        QCOMPARE(m_store->value("SELECT COUNT(*) FROM TGroup WHERE ID IN (2, 3)").toInt(), 0);
        QCOMPARE(m_store->value("SELECT COUNT(*) FROM TGroupChannel").toInt(), 0);
        QCOMPARE(childNames(*m_model, m_model->index(0, 0)), QString("Annex"));
    }

    void addingAGroupUnderTheCurrentOne()
    {
        kxDevTreeView view;
        view.setTreeModel(m_model.get());
        view.setModel(m_proxy.get());
        view.setProxyModel(m_proxy.get());
        // Replaces the name dialog: the name is handed back through the reference and true accepts
        // it. The quotes in it would break an SQL statement put together without escaping.
        view.setGroupNamePrompt([](QString &name) {
            name = "Back 'office'";
            return true;
        });
        view.show();
        view.expandAll();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.setCurrentIndex(proxyRow("Annex"));
        view.addChildGroup();
        QCOMPARE(childNames(*m_model, findRow(*m_model, "Annex")), QString("Back 'office'"));
        // Inside an SQL string a single quote is written twice, so this looks for the name exactly
        // as it was entered.
        QCOMPARE(m_store->value("SELECT parentID FROM TGroup WHERE Name = 'Back ''office'''").toLongLong(),
                 qint64(4));
    }

    // The dialog that names a new group confirms with "Add", as it adds one.
    void addingAGroupAsksWithAnAddButton()
    {
        widgettest::loadEnglishTexts();
        kxDevTreeView view;
        view.setTreeModel(m_model.get());
        view.setModel(m_proxy.get());
        view.setProxyModel(m_proxy.get());
        view.show();
        view.expandAll();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.setCurrentIndex(proxyRow("Annex"));
        QString confirm;
        // This has to be set up before addChildGroup(), which does not return while its modal
        // dialog is open. The handler reads the button's text and then cancels, which closes the
        // dialog and lets the call return.
        kxtest::whenModal<KXModifyNameDialog>([&](KXModifyNameDialog *ask) {
            QVERIFY(ask);
            confirm = ask->okButton()->text();
            QTest::mouseClick(ask->cancelButton(), Qt::LeftButton);
        });
        view.addChildGroup();
        // Rules out that the comparison below passes merely because both texts are empty.
        QVERIFY(!textById(Text::Add).isEmpty());
        QCOMPARE(confirm, textById(Text::Add));
    }

    // The values are Qt's check states: 0 clear, 1 partly ticked, 2 ticked. The press alone
    // changes the box, and the release after it must not change it back.
    void playbackBoxFlipsOnPress()
    {
        QTreeView view;
        view.setModel(m_proxy.get());
        // A view does not take ownership of its delegate, so the delegate gets the view as its
        // parent.
        auto *delegate = new KXPlayBackModelDelege(1, &view);
        view.setItemDelegate(delegate);
        view.resize(300, 400);
        view.show();
        view.expandAll();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        const QModelIndex door = proxyRow("Door");
        const QPoint box = checkBox(view, door).center();
        QTest::mousePress(view.viewport(), Qt::LeftButton, {}, box);
        QCOMPARE(m_model->channelById(21)->m_nPlaybackCheck, quint16(2));
        QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, box);
        QCOMPARE(m_model->channelById(21)->m_nPlaybackCheck, quint16(2));
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, box);
        QCOMPARE(m_model->channelById(21)->m_nPlaybackCheck, quint16(0));
        // A partly ticked box is cleared here: 1 becomes 0. The delegate of the configuration
        // lists, tested further down, turns 1 into 2 instead.
        m_model->channelById(21)->m_nPlaybackCheck = 1;
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, box);
        QCOMPARE(m_model->channelById(21)->m_nPlaybackCheck, quint16(0));
        // A group row has no box; its clicks still belong to the delegate, so it is not selected.
        const QModelIndex lobby = proxyRow("Lobby");
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(lobby).center());
        QVERIFY(!view.selectionModel()->isSelected(lobby));
        QCOMPARE(m_model->groupById(2)->m_nPlaybackCheck, quint16(0));
        // Read-only tree: the default handling applies.
        m_model->setRightsEditMode(true);
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, box);
        QCOMPARE(m_model->channelById(21)->m_nPlaybackCheck, quint16(0));
        m_model->setRightsEditMode(false);
    }

    // Reads the icons through the proxy, which has to pass the tree's own role on. The playing
    // icon is first checked not to be null, since an empty icon would also differ from the plain
    // one; the cache keys then tell the two apart.
    void previewDelegateShowsThePlayingIcon()
    {
        m_model->channelById(21)->m_nPreviewStatus = kxChannelData::Playing;
        const QModelIndex door = proxyRow("Door");
        const QIcon playing = door.data(kxTreeModel::PreviewIconRole).value<QIcon>();
        const QIcon plain = door.data(Qt::DecorationRole).value<QIcon>();
        QVERIFY(!playing.isNull());
        QVERIFY(playing.cacheKey() != plain.cacheKey());
    }

    // The picture in docs/: a few devices, their states and a filter (written when asked for).
    void screenshot()
    {
        // An ordinary run skips this test; it needs the path of the file to write.
        const QString target = qEnvironmentVariable("KX_TREE_SCREENSHOT");
        if (target.isEmpty())
            QSKIP("set KX_TREE_SCREENSHOT to a file to write the picture");
        DeviceIteminfo *device = m_hooks->findDevice(7);
        FakeHooks::logIn(device);
        m_model->updateDeviceGroupState(device);
        m_model->updateChannelStates(device, -1, true, false);
        // Each of the three channels is put into a different state, so that one picture shows them
        // side by side.
        m_model->channelById(21)->setPreviewStatus(kxChannelData::Playing, true);
        m_model->channelById(22)->m_nPreviewStatus = kxChannelData::Alarm;
        m_model->channelById(31)->applyChannelState(3);
        QWidget page;
        auto *layout = new QHBoxLayout(&page);
        // Two views of the same tree are placed next to each other, the first without a search
        // text and the second filtered by "d". Each has a proxy of its own, so the filter of one
        // does not touch the other.
        for (const QString &text : {QString(), QString("d")}) {
            auto *view = new QTreeView(&page);
            auto *proxy = new kxTreeModelProxy(true, view);
            proxy->setSourceModel(m_model.get());
            proxy->setMode(1);
            proxy->setSearchRegExp(kxTreeModelProxy::searchPattern(text));
            proxy->refreshFilter();
            view->setModel(proxy);
            view->setItemDelegate(new KXPreviewModelDelege(view));
            view->setHeaderHidden(true);
            view->expandAll();
            layout->addWidget(view);
        }
        page.resize(480, 220);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QVERIFY(page.grab().save(target));
    }

    // The tick boxes of the alarm copy and the record strategy editor: a click on the box of a clear or
    // partly ticked item ticks it, on a ticked one clears it, and asks the mode's view to repaint; an
    // item without a box takes no tick.
    void configDelegateToggles_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QVariant>("before");
        QTest::addColumn<QVariant>("after");
        QTest::addColumn<int>("repaints");
        // Both modes run through the same three steps: clear to ticked (0 to 2), partly to ticked
        // (1 to 2) and ticked to clear (2 to 0), with one repaint request each.
        for (int mode : {0, 1}) {
            const QByteArray m = mode == 0 ? "record plan, " : "alarm copy, ";
            QTest::newRow(m + "clear") << mode << QVariant(0) << QVariant(2) << 1;
            QTest::newRow(m + "partly") << mode << QVariant(1) << QVariant(2) << 1;
            QTest::newRow(m + "ticked") << mode << QVariant(2) << QVariant(0) << 1;
        }
        // A text in place of the number marks an item without a box. The click must leave that
        // text as it is and ask for no repaint.
        QTest::newRow("no box") << 0 << QVariant(QStringLiteral("UnShowCheckBox"))
                                << QVariant(QStringLiteral("UnShowCheckBox")) << 0;
    }
    void configDelegateToggles()
    {
        QFETCH(int, mode);
        QFETCH(QVariant, before);
        QFETCH(QVariant, after);
        QFETCH(int, repaints);
        QStandardItemModel model;
        auto *item = new QStandardItem(QStringLiteral("Channel 1"));
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        // The delegate is made before the view because its role() tells where the item keeps its
        // tick. It is handed to the view as a child afterwards, so that it is deleted with it.
        auto *delegate = new KXAlarmConfigDelege(mode);
        item->setData(before, delegate->role());
        model.appendRow(item);
        QTreeView view;
        view.setModel(&model);
        view.setItemDelegate(delegate);
        delegate->setParent(&view);
        view.resize(300, 200);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QSignalSpy scheduleRepaints(delegate, &KXAlarmConfigDelege::UpDatascheduleView);
        QSignalSpy configRepaints(delegate, &KXAlarmConfigDelege::UpDateConfigView);
        widgettest::clickCheckIndicator(&view, model.index(0, 0));
        QCOMPARE(model.index(0, 0).data(delegate->role()), after);
        // Mode 0 reports through the schedule signal and mode 1 through the configuration signal.
        // The signal of the other mode is expected to stay at zero, so a repaint sent to the wrong
        // view fails too.
        QCOMPARE(scheduleRepaints.count(), mode == 0 ? repaints : 0);
        QCOMPARE(configRepaints.count(), mode == 1 ? repaints : 0);
    }
};

KX_TEST(TstTreeViews)
#include "tst_tree_views.moc"
