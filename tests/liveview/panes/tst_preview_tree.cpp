#include "kx_test.h"
#include "pane_fixture.h"

#include "liveview/panes/grid_layout.h"
#include "liveview/panes/live_pane_registry.h"
#include "liveview/panes/preview_tree.h"
#include "liveview/panes/video_grid.h"
#include "liveview/panes/video_pane_frame.h"
#include "tree/tree_drag.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QHelpEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QMimeData>
#include <QSortFilterProxyModel>
#include <QTextDocument>
#include <QToolTip>

using namespace panetest;

class TstPreviewTree : public QObject {
    Q_OBJECT
    Model_MsgHelper m_notices;
    World m_world;
    QTemporaryDir m_files;
    std::unique_ptr<QWidget> m_window;
    PreviewTree *m_tree = nullptr;
    KXVideoScreen *m_grid = nullptr;

    QList<LiveChannel *> channelsOf(const char *address)
    {
        return m_world.channelsOf(m_world.device(address));
    }

    // The row of a tree item as the view shows it.
    QRect rowRect(kxItemData *item)
    {
        const QModelIndex index = m_tree->proxyModel()->mapFromSource(m_world.tree->indexOf(item));
        m_tree->scrollTo(index);
        return m_tree->visualRect(index);
    }
    // What dragging the item onto a point of the grid does: the tree's own payload for a press on
    // the item's row, dropped with the tree as the drag's source.
    bool dragOntoGrid(kxItemData *item, const QPoint &gridPos)
    {
        treedrag::Payload payload;
        if (!m_tree->dragPayloadAt(rowRect(item).center(), &payload))
            return false;
        std::unique_ptr<QMimeData> mime(treedrag::makeMimeData(payload));
        return m_grid->takeTreeDrop(m_tree, mime.get(), gridPos);
    }
    // Right-clicks the item's row; the menu that pops up, or null.
    QMenu *rightClick(kxItemData *item)
    {
        const QPoint pos = rowRect(item).center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, pos, m_tree->viewport()->mapToGlobal(pos));
        QApplication::sendEvent(m_tree->viewport(), &event);
        for (QMenu *menu : {m_tree->deviceMenu(), m_tree->channelMenu()}) {
            if (menu->isVisible())
                return menu;
        }
        return nullptr;
    }
    kxChannelData *record(const char *address, int number)
    {
        return channelsOf(address).at(number)->record();
    }

private slots:
    void initTestCase()
    {
        deviceLoginMode() = 0;
        loadNumberedTexts(m_files.path());
        useAdministrator();
        QVERIFY(startWorld(m_world, {"10.9.1.10", "10.9.1.20"}));
    }

    void init()
    {
        m_window.reset(new QWidget);
        auto *row = new QHBoxLayout(m_window.get());
        m_tree = new PreviewTree(kxTreeModel::instance(), m_window.get());
        row->addWidget(m_tree, 1);
        auto *stack = new QStackedWidget(m_window.get());
        m_grid = new KXVideoScreen(panetest::context(), panetest::layouts(), stack);
        stack->addWidget(m_grid);
        row->addWidget(stack, 3);
        m_grid->setScreenLayout(KXVideoScreenLayoutManager::instance()->layoutAt(1));
        m_tree->expandAll();
        m_window->resize(900, 500);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    void cleanup()
    {
        for (QMenu *menu : {m_tree->deviceMenu(), m_tree->channelMenu()})
            menu->hide();
        m_grid->stopAllPreview();
        m_window.reset();
        kxsim::WorldControl::instance().clearFailures();
    }

    // A recorder dragged from the tree onto the grid fills the panes with its channels, which play.
    void deviceDroppedOntoGridFillsPanes()
    {
        DeviceIteminfo *recorder = m_world.device("10.9.1.20");
        QVERIFY(dragOntoGrid(m_world.groupOf(recorder), m_grid->frames().at(0)->geometry().center()));
        for (int i = 0; i < 4; ++i)
            QCOMPARE(m_grid->frames().at(i)->channel(), channelsOf("10.9.1.20").at(i));
        QImage first;
        QImage last;
        QVERIFY(waitForMovingVideo(m_grid->frames().at(0)->pane(), &first));
        QVERIFY(waitForMovingVideo(m_grid->frames().at(3)->pane(), &last));
        QVERIFY(first != last);
    }

    // A channel goes into the pane it is dropped on.
    void channelDroppedOntoPaneFillsIt()
    {
        LiveChannel *door = channelsOf("10.9.1.10").at(0);
        QVERIFY(dragOntoGrid(door->record(), m_grid->frames().at(2)->geometry().center()));
        QCOMPARE(m_grid->frames().at(2)->channel(), door);
        QCOMPARE(previewPanesOfChannel(door), QList<PreviewVideo *>{m_grid->frames().at(2)->pane()});
        QImage seen;
        QVERIFY(waitForMovingVideo(m_grid->frames().at(2)->pane(), &seen));
    }

    // Drops from anything but our tree views are refused and open nothing; the top group is not
    // dragged at all.
    void foreignDropsAreRefused()
    {
        treedrag::Payload payload;
        QVERIFY(m_tree->dragPayloadAt(rowRect(record("10.9.1.20", 1)).center(), &payload));
        QCOMPARE(payload.channelIds, QList<quint64>{quint64(channelsOf("10.9.1.20").at(1)->id())});
        std::unique_ptr<QMimeData> mime(treedrag::makeMimeData(payload));
        const QPoint pane = m_grid->frames().at(1)->geometry().center();
        // From another program: a drop event without a drag of this process.
        QDropEvent outside(pane, Qt::MoveAction, mime.get(), Qt::LeftButton, {});
        QApplication::sendEvent(m_grid, &outside);
        QVERIFY(!outside.isAccepted());
        // From a widget of ours that is no tree view.
        QWidget stranger;
        QVERIFY(!m_grid->takeTreeDrop(&stranger, mime.get(), pane));
        // Bytes that are not the tree's payload.
        QMimeData bogus;
        bogus.setData(treedrag::kMimeType, QByteArray(24, '\x01'));
        QVERIFY(!m_grid->takeTreeDrop(m_tree, &bogus, pane));
        QVERIFY(m_grid->isEmptyScreen());
        QVERIFY(!m_tree->dragPayloadAt(rowRect(m_world.tree->topGroup()).center(), &payload));
    }

    // The stream entries of a device's menu follow its channels' stream choices.
    void deviceMenuStreamEntries_data()
    {
        QTest::addColumn<QList<int>>("streams");
        QTest::addColumn<bool>("mainEnabled");
        QTest::addColumn<bool>("subEnabled");
        QTest::newRow("all sub") << QList<int>{1, 1, 1, 1} << true << false;
        QTest::newRow("all main") << QList<int>{0, 0, 0, 0} << false << true;
        QTest::newRow("mixed") << QList<int>{0, 1, 1, 1} << true << true;
        QTest::newRow("mobile among them") << QList<int>{2, 1, 0, 1} << true << true;
    }
    void deviceMenuStreamEntries()
    {
        QFETCH(QList<int>, streams);
        QFETCH(bool, mainEnabled);
        QFETCH(bool, subEnabled);
        const QList<LiveChannel *> channels = channelsOf("10.9.1.20");
        for (int i = 0; i < streams.size(); ++i)
            channels.at(i)->setStreamChoice(streams.at(i));
        QMenu *menu = rightClick(m_world.groupOf(m_world.device("10.9.1.20")));
        QCOMPARE(menu, m_tree->deviceMenu());
        QCOMPARE(m_tree->deviceAction(PreviewTree::MainStreamAll)->isEnabled(), mainEnabled);
        QCOMPARE(m_tree->deviceAction(PreviewTree::SubStreamAll)->isEnabled(), subEnabled);
        QVERIFY(m_tree->deviceAction(PreviewTree::OpenAll)->isEnabled());
        QVERIFY(menu->actions().contains(m_tree->deviceAction(PreviewTree::Playback)));
        QVERIFY(!m_tree->deviceAction(PreviewTree::MobileSwitch)->isVisible());
        QCOMPARE(m_tree->menuItem(), static_cast<kxItemData *>(m_world.groupOf(m_world.device("10.9.1.20"))));
    }

    // The channel menu disables the stream the channel is on.
    void channelMenuStreamEntries_data()
    {
        QTest::addColumn<int>("stream");
        QTest::addColumn<bool>("main");
        QTest::addColumn<bool>("sub");
        QTest::addColumn<bool>("mobile");
        QTest::newRow("main") << 0 << false << true << true;
        QTest::newRow("sub") << 1 << true << false << true;
        QTest::newRow("mobile") << 2 << true << true << false;
    }
    void channelMenuStreamEntries()
    {
        QFETCH(int, stream);
        QFETCH(bool, main);
        QFETCH(bool, sub);
        QFETCH(bool, mobile);
        kxChannelData *channel = record("10.9.1.20", 2);
        channel->m_nStreamType = stream;
        QCOMPARE(rightClick(channel), m_tree->channelMenu());
        QCOMPARE(m_tree->channelAction(PreviewTree::MainStream)->isEnabled(), main);
        QCOMPARE(m_tree->channelAction(PreviewTree::SubStream)->isEnabled(), sub);
        // A hidden entry is never enabled (Qt's rule); the mobile stream shows only where it exists.
        QAction *mobileEntry = m_tree->channelAction(PreviewTree::MobileStream);
        QCOMPARE(mobileEntry->isEnabled(), mobile && mobileEntry->isVisible());
        QVERIFY(m_tree->channelAction(PreviewTree::SubStream)->isVisible());
    }

    // An offline channel and a group without a logged-in device get no menu; a channel coming back
    // gets its menu again.
    void offlineItemsGetNoMenu()
    {
        kxsim::WorldControl::instance().setChannelOnline("nvr1", 1, false);
        LiveChannel *b = channelsOf("10.9.1.20").at(1);
        QVERIFY(QTest::qWaitFor([b] { return !b->isOnline(); }, 15000));
        QCOMPARE(rightClick(b->record()), static_cast<QMenu *>(nullptr));
        kxsim::WorldControl::instance().setChannelOnline("nvr1", 1, true);
        QVERIFY(QTest::qWaitFor([b] { return b->isOnline(); }, 15000));
        QCOMPARE(rightClick(b->record()), m_tree->channelMenu());
        m_tree->channelMenu()->hide();
        auto *empty = new kxGroupData;
        empty->m_nId = 900;
        empty->m_nParentId = 1;
        empty->setName(QStringLiteral("Empty group"));
        m_world.tree->addGroup(empty, false);
        m_tree->expandAll();
        QCOMPARE(rightClick(empty), static_cast<QMenu *>(nullptr));
    }

    // A channel name from a device or a device list that looks like markup (a table as wide as it
    // likes, a picture) shows in the tree's tool tip as written, not laid out as rich text.
    void channelNameToolTipIsPlainText()
    {
        kxChannelData *channel = record("10.9.1.20", 0);
        const QString before = channel->name();
        const QString crafted = QStringLiteral(
            "<table><tr><td width=2147483647 height=2147483647><b>Gate</b><img src=\"x.png\">");
        channel->setName(crafted);
        const QPoint at = rowRect(channel).center();
        QHelpEvent help(QEvent::ToolTip, at, m_tree->viewport()->mapToGlobal(at));
        QApplication::sendEvent(m_tree->viewport(), &help);
        const bool shown = QToolTip::isVisible();
        const QString tip = QToolTip::text();
        QToolTip::hideText();
        channel->setName(before);
        QVERIFY(shown);
        QVERIFY(tip != crafted);
        QTextDocument read;
        read.setHtml(tip);
        QCOMPARE(read.toPlainText(), crafted);
    }

    void digitalChannels_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("analog");
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("digital");
        QTest::newRow("ipc") << 4 << 1 << 0 << 0 << true;
        QTest::newRow("ipc counted analog") << 4 << 1 << 1 << 0 << false;
        QTest::newRow("hybrid analog part") << 1 << 8 << 4 << 3 << false;
        QTest::newRow("hybrid network part") << 1 << 8 << 4 << 4 << true;
        QTest::newRow("analog recorder") << 1 << 4 << 4 << 6 << false;
        QTest::newRow("negative index") << 3 << 4 << 4 << -1 << true;
    }
    void digitalChannels()
    {
        QFETCH(int, type);
        QFETCH(int, count);
        QFETCH(int, analog);
        QFETCH(int, index);
        QFETCH(bool, digital);
        const DeviceType reported = DeviceType(type);
        QCOMPARE(isDigitalChannel(reported, count, analog, index), digital);
        QCOMPARE(hasDigitalChannels(reported, count, analog),
                 reported == DeviceType::Nvr || reported == DeviceType::Ipc || count != analog);
    }
};

KX_TEST(TstPreviewTree)
#include "tst_preview_tree.moc"
