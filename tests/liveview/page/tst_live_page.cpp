#include "kx_test.h"
#include "scheme_background.h"
#include "page_fixture.h"

#include "app/language_text_table.h"
#include "app/model_app_config.h"
#include "liveview/tools/layout_menu.h"
#include "liveview/page/live_channel_cache.h"
#include "liveview/page/saved_view_tree.h"
#include "liveview/page/usb_password_dialog.h"
#include "liveview/panes/grid_layout.h"
#include "liveview/panes/live_channel.h"
#include "liveview/panes/preview_dev_list.h"
#include "liveview/panes/preview_tree.h"
#include "liveview/panes/video_grid.h"
#include "liveview/panes/video_pane_frame.h"
#include "liveview/tools/kx_cruise_plans.h"
#include "device/kx_dev.h"
#include "device/kx_dev_wrap.h"
#include "ptz/ptz_control_widget.h"
#include "ptz/ptz_push_button.h"
#include "tree/kx_tree_model.h"
#include "tree/tree_drag.h"
#include "widgets/kx_style_sheet.h"
#include "widgets/kx_volume_widget.h"
#include "widgets/model_msg_helper.h"
#include "widgets/ss_tool_button.h"

#include <QScopeGuard>
#include <QSpinBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTableWidget>
#include <QToolButton>

using namespace pagetest;

class TstLivePage : public QObject, public LivePageFixture {
    Q_OBJECT

    KXVideoScreen *grid() const { return m_page->grid(); }
    PreviewVideoFrame *frame(int i) const { return grid()->frames().at(i); }
    QString channelName(int pane) const
    {
        LiveChannel *c = frame(pane)->channel();
        return c ? c->name() : QString();
    }
    // A pane's centre in the grid's coordinates (where a drop on it lands).
    QPoint paneCentre(int i) const { return frame(i)->mapTo(grid(), frame(i)->rect().center()); }
    int visibleFrames() const
    {
        int n = 0;
        for (PreviewVideoFrame *f : grid()->frames())
            n += f->isVisible() ? 1 : 0;
        return n;
    }
    QToolButton *barButton(const char *name) const { return m_page->findChild<QToolButton *>(name); }
    // The tree row with that text, in the page's view.
    QModelIndex treeRow(const QString &name) const
    {
        return treetest::findRow(*m_page->groupTree()->model(), name);
    }
    void doubleClickTreeRow(const QString &name)
    {
        PreviewTree *tree = m_page->groupTree();
        const QModelIndex index = treeRow(name);
        QVERIFY(index.isValid());
        tree->scrollTo(index);
        const QPoint at = tree->visualRect(index).center();
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
    }
    // Right-clicks a tree row as a person does; the menu that opened, or null.
    QMenu *openTreeMenu(const QString &name)
    {
        PreviewTree *tree = m_page->groupTree();
        const QModelIndex index = treeRow(name);
        if (!index.isValid())
            return nullptr;
        tree->scrollTo(index);
        const QPoint at = tree->visualRect(index).center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, tree->viewport()->mapToGlobal(at));
        QApplication::sendEvent(tree->viewport(), &event);
        for (QMenu *menu : {tree->deviceMenu(), tree->channelMenu()}) {
            if (menu->isVisible())
                return menu;
        }
        return nullptr;
    }
    // Clicks a menu entry; false when it is not shown or not enabled.
    static bool clickEntry(QMenu *menu, QAction *entry)
    {
        if (!menu || !entry->isVisible() || !entry->isEnabled())
            return false;
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entry).center());
        return QTest::qWaitFor([menu] { return !menu->isVisible(); }, 5000);
    }
    // The PTZ commands the world received, as "code/value1" (value1 is the preset number).
    static QStringList ptzJournal()
    {
        QStringList out;
        for (const kxsim::JournalEntry &e : kxsim::WorldControl::instance().journal("ptz"))
            out << QString("%1/%2").arg(e.detail.value("code").toInt()).arg(e.detail.value("value1").toInt());
        return out;
    }

private slots:
    void initTestCase()
    {
        // One tour plan of two views: the camera alone, then two recorder channels in four panes.
        QVERIFY(startServices(
            {"INSERT INTO TCruisePlan(ID, Name, bDefault) VALUES(5, 'Patrol', 0)",
             "INSERT INTO TCruisePlan(ID, Name, bDefault) VALUES(6, 'Empty', 0)",
             "INSERT INTO TView(ID, Name, ScreenIndex, Time, CruisePlanID) VALUES(1, 'One', 0, 1, 5)",
             "INSERT INTO TView(ID, Name, ScreenIndex, Time, CruisePlanID) VALUES(2, 'Two', 1, 1, 5)",
             "INSERT INTO TViewChannel(ChID, VideoIndex, ViewChStream, ViewID) VALUES(11, 0, 1, 1)",
             "INSERT INTO TViewChannel(ChID, VideoIndex, ViewChStream, ViewID) VALUES(21, 0, 1, 2)",
             "INSERT INTO TViewChannel(ChID, VideoIndex, ViewChStream, ViewID) VALUES(24, 3, 1, 2)"},
            true));
    }

    void init() { openPage(); }

    void cleanup() { m_page.reset(); }

    void cleanupTestCase() { stopServices(); }

    // The page shows the tree of devices and a four-pane grid; a double click on a channel plays it.
    // The page takes the window colour of the edition's scheme.
    void backgroundFollowsTheScheme_data() { schemetest::addBackgroundCases(); }
    void backgroundFollowsTheScheme()
    {
        schemetest::checkBackground([this]() -> QWidget * {
            openPage();
            return &*m_page;
        });
    }

    // The thin button beside the left panel stands on the scheme's colour; a click hides the panel and
    // a second shows it again.
    void panelButtonFollowsTheScheme_data()
    {
        QTest::addColumn<int>("flag");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("default") << -1 << QColor(166, 191, 205);
        QTest::newRow("green") << int(EditionFlag::GreenSchemeB) << QColor(161, 196, 174);
        QTest::newRow("dark") << int(EditionFlag::DarkRed) << QColor(65, 67, 69);
        QTest::newRow("grey") << int(EditionFlag::LightTheme) << QColor(135, 135, 135);
    }
    void panelButtonFollowsTheScheme()
    {
        QFETCH(int, flag);
        QFETCH(QColor, colour);
        Model_AppConfig &edition = Model_AppConfig::instance();
        const QList<EditionFlag> flags{EditionFlag::GreenSchemeA, EditionFlag::GreenSchemeB,
                                       EditionFlag::DarkRed, EditionFlag::LightTheme};
        QList<bool> kept;
        for (EditionFlag f : flags) {
            kept << edition.editionFlag(f);
            edition.setEditionFlag(f, int(f) == flag);
        }
        openPage();
        for (int i = 0; i < flags.size(); ++i)
            edition.setEditionFlag(flags.at(i), kept.at(i));
        QToolButton *show = nullptr;
        for (QToolButton *b : m_page->findChildren<QToolButton *>("showorhide")) {
            if (!b->property("formName").isValid())
                show = b;
        }
        QVERIFY(show);
        QVERIFY(show->isVisible());
        QCOMPARE(show->grab().toImage().pixelColor(1, 1), colour);
        QWidget *panel = m_page->findChild<QWidget *>("m_pLeftWidget");
        QVERIFY(panel && panel->isVisible());
        QTest::mouseClick(show, Qt::LeftButton);
        QVERIFY(panel->isHidden());
        QTest::mouseClick(show, Qt::LeftButton);
        QVERIFY(panel->isVisible());
    }

    void doubleClickPlaysChannel()
    {
        QVERIFY(treeRow("Dome").isValid());
        QVERIFY(treeRow("Recorder").isValid());
        QCOMPARE(visibleFrames(), 4);
        doubleClickTreeRow("B");
        QVERIFY(QTest::qWaitFor([&] { return frame(0)->pane()->isPlaying(); }, 10000));
        QCOMPARE(channelName(0), QString("B"));
        QVERIFY(waitForMovingVideo(frame(0)));
        // And on the screen itself, where the pictures are put straight into the pane's window.
        QImage seen;
        QVERIFY(panetest::waitForMovingVideo(frame(0), &seen, QImage(), 15000, &panetest::screenShot));
        // A second double click on the playing channel enlarges its pane, a third restores.
        doubleClickTreeRow("B");
        QVERIFY(grid()->isEnlarged());
        doubleClickTreeRow("B");
        QVERIFY(QTest::qWaitFor([&] { return !grid()->isEnlarged(); }, 5000));
    }

    // The tree's menus as a person uses them: a device's open all and close all, the stream of all
    // its channels, and one channel's stream; each choice is stored and switches the panes.
    void treeMenusDriveThePanes()
    {
        QVERIFY(!m_page->channelList()->isVisible());
        QVERIFY(!m_page->streamButton(0)->isVisible());
        QVERIFY(!barButton("m_pBtnOpenAll")->isVisible());
        PreviewTree *tree = m_page->groupTree();
        QMenu *menu = openTreeMenu("Recorder");
        QCOMPARE(menu, tree->deviceMenu());
        QVERIFY(clickEntry(menu, tree->deviceAction(PreviewTree::OpenAll)));
        QVERIFY(QTest::qWaitFor([&] { return frame(3)->pane()->isPlaying(); }, 10000));
        QStringList names;
        for (int i = 0; i < 4; ++i)
            names << channelName(i);
        QCOMPARE(names, QStringList({"A", "B", "C", "D"}));

        // The recorder's stored stream choices in channel order.
        auto streams = [this] {
            m_store->flush();
            return m_store
                ->value(
                    "SELECT group_concat(StreamType, ',') FROM "
                    "(SELECT StreamType FROM TGroupChannel WHERE DeviceID = 2 ORDER BY ID)")
                .toString();
        };
        auto previewsSince = [](int from) {
            QList<int> out;
            const auto journal = kxsim::WorldControl::instance().journal("preview");
            for (int i = from; i < journal.size(); ++i)
                out << journal.at(i).detail.value("stream").toInt();
            return out;
        };
        // Main stream for all: stored for every channel; the four panes reopen on the main stream.
        const int before = kxsim::WorldControl::instance().journal("preview").size();
        menu = openTreeMenu("Recorder");
        QVERIFY(clickEntry(menu, tree->deviceAction(PreviewTree::MainStreamAll)));
        QCOMPARE(streams(), QString("0,0,0,0"));
        QVERIFY(QTest::qWaitFor([&] { return previewsSince(before).size() >= 4; }, 10000));
        QCOMPARE(previewsSince(before).mid(0, 4), QList<int>({0, 0, 0, 0}));
        // With every channel on the main stream the entry is off and sub stream for all is on.
        menu = openTreeMenu("Recorder");
        QVERIFY(!tree->deviceAction(PreviewTree::MainStreamAll)->isEnabled());
        QVERIFY(clickEntry(menu, tree->deviceAction(PreviewTree::SubStreamAll)));
        QCOMPARE(streams(), QString("1,1,1,1"));

        // One channel's menu: its own stream is the entry that is off.
        menu = openTreeMenu("B");
        QCOMPARE(menu, tree->channelMenu());
        QVERIFY(!tree->channelAction(PreviewTree::SubStream)->isEnabled());
        QVERIFY(clickEntry(menu, tree->channelAction(PreviewTree::MainStream)));
        QCOMPARE(streams(), QString("1,0,1,1"));

        // Close all empties exactly the panes of that device.
        doubleClickTreeRow("Cam");
        menu = openTreeMenu("Recorder");
        QVERIFY(clickEntry(menu, tree->deviceAction(PreviewTree::CloseAll)));
        int held = 0;
        for (PreviewVideoFrame *f : grid()->frames()) {
            if (f->channel()) {
                ++held;
                QCOMPARE(f->channel()->name(), QString("Cam"));
            }
        }
        QCOMPARE(held, 1);
    }

    // A device dragged from the tree fills the panes with its channels.
    void droppedDeviceFillsPanes()
    {
        PreviewTree *tree = m_page->groupTree();
        const QModelIndex device = treeRow("Recorder");
        tree->scrollTo(device);
        treedrag::Payload payload;
        QVERIFY(tree->dragPayloadAt(tree->visualRect(device).center(), &payload));
        QCOMPARE(payload.itemType, 2);
        QCOMPARE(payload.channelIds.size(), 4);
        // A real drag cannot run under the virtual X server: the grid gets what the drag carries.
        grid()->openDroppedItems(KXVideoScreen::kGroupItem, {qint64(payload.itemId)}, QPoint());
        QStringList names;
        for (int i = 0; i < 4; ++i)
            names << channelName(i);
        QCOMPARE(names, QStringList({"A", "B", "C", "D"}));
        for (int i = 0; i < 4; ++i)
            QVERIFY2(waitForMovingVideo(frame(i)), qPrintable(names.at(i)));
    }

    // The layout chooser switches the grid; the page buttons and the page box move through pages.
    void layoutAndPaging()
    {
        grid()->openDroppedItems(KXVideoScreen::kGroupItem, {kRecorderGroup}, QPoint());
        QTest::mouseClick(barButton("m_pBtnLayout"), Qt::LeftButton);
        QVERIFY(m_page->layoutMenu()->isVisible());
        QTest::mouseClick(m_page->layoutMenu()->buttonOf(0), Qt::LeftButton);
        QVERIFY(!m_page->layoutMenu()->isVisible());
        QCOMPARE(m_page->currentLayoutIndex(), 0);
        QCOMPARE(visibleFrames(), 1);
        auto *label = m_page->findChild<QLabel *>("m_pLabPage");
        auto *edit = m_page->findChild<QLineEdit *>("m_pEditPage");
        QCOMPARE(label->text(), QString("/4"));
        QTest::mouseClick(barButton("m_pBtnNext"), Qt::LeftButton);
        QCOMPARE(edit->text(), QString("2"));
        QCOMPARE(grid()->pageStart(), 1);
        edit->setText("4");
        QTest::keyClick(m_page.get(), Qt::Key_Return);
        QCOMPARE(grid()->pageStart(), 3);
        edit->setText("0");
        QTest::keyClick(m_page.get(), Qt::Key_Return);
        QCOMPARE(lastNotice(), storetest::t(195));
        QCOMPARE(grid()->pageStart(), 3);
        QTest::mouseClick(barButton("m_pBtnPrve"), Qt::LeftButton);
        QCOMPARE(edit->text(), QString("3"));
        QTest::mouseClick(barButton("m_pBtnLayout"), Qt::LeftButton);
        QTest::mouseClick(m_page->layoutMenu()->buttonOf(10), Qt::LeftButton);
        QCOMPARE(visibleFrames(), 16);
        QCOMPARE(label->text(), QString("/1"));
    }

    // Open all (the tree's device) and stop all.
    void stopAllStopsEveryPane()
    {
        grid()->openDroppedItems(KXVideoScreen::kGroupItem, {kRecorderGroup}, QPoint());
        QVERIFY(QTest::qWaitFor([&] { return frame(3)->pane()->isPlaying(); }, 10000));
        QTest::mouseClick(barButton("m_pBtnStopAll"), Qt::LeftButton);
        QVERIFY(grid()->isEmptyScreen());
        for (int i = 0; i < 4; ++i)
            QVERIFY(!frame(i)->pane()->isPlaying());
    }

    // A saved view is stored in its group and opens again on a new page, as after a restart.
    void savedViewSurvivesRestart()
    {
        previewtreelist *views = m_page->viewList();
        views->setNameAsker([](const QString &, KXChangeGroupName *dialog) {
            const bool first = std::none_of(dialog->names().cbegin(), dialog->names().cend(),
                                            [](const SavedViewName &n) { return n.name == "Lobby"; });
            dialog->lineEdit()->setText(first ? "Lobby" : "Entrance");
            dialog->on_m_btnOk_clicked();
            return !dialog->enteredName().isEmpty();
        });
        // Saving without a group selected is refused.
        QTest::mouseClick(barButton("m_pBtnSaveView"), Qt::LeftButton);
        QCOMPARE(lastNotice(), storetest::t(196));
        // A new group with nothing under the pointer goes under the top group.
        views->prepareMenu(QPoint(5, 300));
        views->OnTriggeredNewGroup();
        QCOMPARE(views->model()->rowCount(), 1);
        const QModelIndex group = views->model()->index(0, 0, views->model()->index(0, 0));
        QCOMPARE(group.data().toString(), QString("Lobby"));
        views->onTreeClicked(group);

        grid()->openDroppedItems(KXVideoScreen::kChannelItem, {23}, paneCentre(2));
        QCOMPARE(channelName(2), QString("C"));
        QTest::mouseClick(barButton("m_pBtnSaveView"), Qt::LeftButton);
        QCOMPARE(views->model()->rowCount(group), 1);

        m_page.reset();
        openPage();
        views = m_page->viewList();
        QTest::mouseClick(m_page->findChild<QPushButton *>("m_pBtnView"), Qt::LeftButton);
        const QModelIndex reloaded =
            views->model()->index(0, 0, views->model()->index(0, 0, views->model()->index(0, 0)));
        QCOMPARE(reloaded.data().toString(), QString("Entrance"));
        QVERIFY(grid()->isEmptyScreen());
        views->scrollTo(reloaded);
        const QPoint at = views->visualRect(reloaded).center();
        QTest::mouseClick(views->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(views->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(channelName(2), QString("C"));
        QVERIFY(waitForMovingVideo(frame(2)));
    }

    // A group's subtree goes in one step; a rename frees the old name.
    void groupRenameAndDelete()
    {
        QTest::mouseClick(m_page->findChild<QPushButton *>("m_pBtnView"), Qt::LeftButton);
        previewtreelist *views = m_page->viewList();
        QString next = "Outer";
        views->setNameAsker([&next](const QString &, KXChangeGroupName *dialog) {
            dialog->lineEdit()->setText(next);
            dialog->on_m_btnOk_clicked();
            return !dialog->enteredName().isEmpty();
        });
        const QModelIndex top = views->model()->index(0, 0);
        views->prepareMenu(views->visualRect(top).center());
        next = "Inner";
        views->OnTriggeredNewGroup();
        const QModelIndex inner = treetest::findRow(*views->model(), "Inner");
        QVERIFY(inner.isValid());
        views->prepareMenu(views->visualRect(inner).center());
        next = "Renamed";
        views->OnTriggeredAlter();
        QVERIFY(treetest::findRow(*views->model(), "Renamed").isValid());
        for (const SavedViewName &n : views->treeModel()->names)
            QVERIFY(n.name != "Inner");
        views->prepareMenu(views->visualRect(treetest::findRow(*views->model(), "Renamed")).center());
        views->OnTriggeredDelete();
        QVERIFY(!treetest::findRow(*views->model(), "Renamed").isValid());
        m_store->flush();
        QCOMPARE(m_store->value("SELECT COUNT(*) FROM TTreeGroup WHERE Name = 'Renamed'").toInt(), 0);
        // A name already used anywhere is refused.
        next = "Lobby";
        views->prepareMenu(QPoint(5, 300));
        views->OnTriggeredNewGroup();
        QCOMPARE(lastNotice(), storetest::t(1373));
    }

    // The view panel's menu as a person opens it: a right click at the point of the tree's viewport,
    // then the entry of the text; false when the entry is not there or not enabled.
    bool chooseFromViewMenu(previewtreelist *views, const QPoint &at, int text)
    {
        QContextMenuEvent click(QContextMenuEvent::Mouse, at, views->viewport()->mapToGlobal(at));
        QApplication::sendEvent(views->viewport(), &click);
        QMenu *menu = views->menu();
        if (!QTest::qWaitFor([menu] { return menu->isVisible(); }, 5000))
            return false;
        QAction *entry = nullptr;
        for (QAction *a : menu->actions()) {
            if (a->text() == storetest::t(text))
                entry = a;
        }
        const bool enabled = entry && entry->isEnabled();
        if (enabled)
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entry).center());
        menu->hide();
        return enabled;
    }

    // A group made on the empty space below the rows goes under the top group: it is stored with
    // parent 1, shown again after a restart, and can be renamed and deleted from its own menu. A
    // database made before the top group was shipped gets it, and keeps its own top groups.
    void groupFromEmptySpaceIsKept_data()
    {
        QTest::addColumn<bool>("earlierDatabase");
        QTest::newRow("shipped database") << false;
        QTest::newRow("database without the top group") << true;
    }
    void groupFromEmptySpaceIsKept()
    {
        QFETCH(bool, earlierDatabase);
        if (earlierDatabase) {
            m_page.reset();
            QVERIFY(m_store->exec(
                {"DELETE FROM TTreeGroup WHERE ID = 1",
                 "INSERT INTO TTreeGroup (ID, Name, ParentID, type) VALUES (40, 'Old', 0, 1)"}));
            openPage();
        }
        const auto cleanUp = qScopeGuard([this] {
            m_page.reset();
            m_store->exec({"DELETE FROM TTreeGroup WHERE ID <> 1 AND Name IN ('Old', 'Porch', 'Gate')",
                           "INSERT OR IGNORE INTO TTreeGroup (ID, Name, ParentID, type) "
                           "VALUES (1, 'View Tree', 0, 1)"});
        });
        QTest::mouseClick(m_page->findChild<QPushButton *>("m_pBtnView"), Qt::LeftButton);
        previewtreelist *views = m_page->viewList();
        QString next = "Porch";
        const auto answer = [&next](const QString &, KXChangeGroupName *dialog) {
            dialog->lineEdit()->setText(next);
            dialog->on_m_btnOk_clicked();
            return !dialog->enteredName().isEmpty();
        };
        views->setNameAsker(answer);
        QVERIFY(QTest::qWaitForWindowExposed(views));
        const QPoint empty(5, views->viewport()->height() - 5);
        QVERIFY(!views->indexAt(empty).isValid());
        QVERIFY(chooseFromViewMenu(views, empty, 1370));
        m_store->flush();
        QCOMPARE(m_store->value("SELECT ParentID FROM TTreeGroup WHERE Name = 'Porch'").toInt(), 1);
        QCOMPARE(m_store->value("SELECT Name FROM TTreeGroup WHERE ID = 1").toString(), QString("View Tree"));
        QCOMPARE(treetest::findRow(*views->model(), "Porch").parent().data().toString(),
                 QString("View Tree"));
        if (earlierDatabase)
            QVERIFY(treetest::findRow(*views->model(), "Old").isValid());

        // After a restart it is there, in its place; its menu renames it and deletes it.
        openPage();
        QTest::mouseClick(m_page->findChild<QPushButton *>("m_pBtnView"), Qt::LeftButton);
        views = m_page->viewList();
        views->setNameAsker(answer);
        QVERIFY(QTest::qWaitForWindowExposed(views));
        QModelIndex porch = treetest::findRow(*views->model(), "Porch");
        QVERIFY(porch.isValid());
        QCOMPARE(porch.parent().data().toString(), QString("View Tree"));
        if (earlierDatabase)
            QVERIFY(!treetest::findRow(*views->model(), "Old").parent().isValid());
        next = "Gate";
        QVERIFY(chooseFromViewMenu(views, views->visualRect(porch).center(), 1371));
        const QModelIndex gate = treetest::findRow(*views->model(), "Gate");
        QVERIFY(gate.isValid());
        m_store->flush();
        QCOMPARE(
            m_store->value("SELECT COUNT(*) FROM TTreeGroup WHERE Name = 'Gate' AND ParentID = 1").toInt(),
            1);
        QVERIFY(chooseFromViewMenu(views, views->visualRect(gate).center(), 54));
        QVERIFY(!treetest::findRow(*views->model(), "Gate").isValid());
        m_store->flush();
        QCOMPARE(m_store->value("SELECT COUNT(*) FROM TTreeGroup WHERE Name IN ('Porch', 'Gate')").toInt(),
                 0);
        // The top group itself stays: its menu neither renames nor deletes it.
        const QModelIndex top = treetest::findRow(*views->model(), "View Tree");
        QVERIFY(!chooseFromViewMenu(views, views->visualRect(top).center(), 1371));
        QVERIFY(!chooseFromViewMenu(views, views->visualRect(top).center(), 54));
    }

    // A tour shows each view of the plan for its dwell time, the first again after the last.
    void tourRunsThroughViews()
    {
        auto *plans = m_page->findChild<QComboBox *>("m_pComSwitch");
        QCOMPARE(plans->currentText(), QString("Patrol"));
        QTest::mouseClick(barButton("m_pBtnAutoSwitchScreen"), Qt::LeftButton);
        QVERIFY(m_page->tourRunning());
        QVERIFY(runningTourPlans().value(5));
        QVERIFY(!plans->isEnabled());
        QCOMPARE(visibleFrames(), 1);
        QCOMPARE(channelName(0), QString("Cam"));
        QVERIFY(QTest::qWaitFor([&] { return channelName(0) == "A"; }, 10000));
        QCOMPARE(visibleFrames(), 4);
        QCOMPARE(channelName(3), QString("D"));
        QVERIFY(QTest::qWaitFor([&] { return channelName(0) == "Cam"; }, 10000));
        QTest::mouseClick(barButton("m_pBtnStopAll"), Qt::LeftButton);
        QVERIFY(!m_page->tourRunning());
        QVERIFY(!runningTourPlans().value(5));
        QVERIFY(!m_page->tourTimer()->isActive());
        QVERIFY(grid()->isEmptyScreen());
    }

    // A plan without views does not start, and the page says why, as a warning.
    void emptyTourPlanSaysWhy()
    {
        auto *plans = m_page->findChild<QComboBox *>("m_pComSwitch");
        plans->setCurrentIndex(plans->findText(QStringLiteral("Empty")));
        QCOMPARE(plans->currentText(), QString("Empty"));
        QTest::mouseClick(barButton("m_pBtnAutoSwitchScreen"), Qt::LeftButton);
        QVERIFY(!m_page->tourRunning());
        QVERIFY(
            QTest::qWaitFor([] { return lastNotice() == textById(Text::ThisTourPlanHoldsNoView); }, 5000));
        QCOMPARE(int(Model_MsgHelper::instance()->popup()->noticeKind()), int(NoticeKind::Warning));
        plans->setCurrentIndex(plans->findText(QStringLiteral("Patrol")));
    }

    // The disc moves the camera of the selected pane; a preset is set, shown set and called.
    void ptzMovesAndPresets()
    {
        doubleClickTreeRow("Cam");
        QVERIFY(QTest::qWaitFor([&] { return frame(0)->pane()->isPlaying(); }, 10000));
        grid()->setSelectedVideo(frame(0));
        QTest::mouseClick(m_page->findChild<QPushButton *>("m_pBtnPTZ"), Qt::LeftButton);
        PTZControlWidget *panel = m_page->ptzControl();
        QVERIFY(panel->isVisible());
        kxsim::WorldControl::instance().clearJournal();
        QTest::mousePress(panel->disc(), Qt::LeftButton, {}, QPoint(72, 22));
        QTest::mouseRelease(panel->disc(), Qt::LeftButton, {}, QPoint(72, 22));
        QCOMPARE(ptzJournal().size(), 2);

        panel->presetTable()->setCurrentCell(4, 0);
        QTest::mouseClick(panel->findChild<QPushButton *>("m_preset_set"), Qt::LeftButton);
        QCOMPARE(ptzJournal().last(), QString("91/5"));
        QCOMPARE(panel->presetTable()->item(4, 2)->text(), storetest::t(202));
        QTest::mouseClick(panel->findChild<QPushButton *>("m_preset_call"), Qt::LeftButton);
        QCOMPARE(ptzJournal().last(), QString("93/5"));

        // A set the camera refuses for want of the right is not shown as set.
        panel->presetTable()->setCurrentCell(6, 0);
        // The network library's "no right" answer (KXNET_PARAM_NO_RIGHT).
        kxsim::WorldControl::instance().failNext(kxsim::Call::Ptz, 2);
        QTest::mouseClick(panel->findChild<QPushButton *>("m_preset_set"), Qt::LeftButton);
        QCOMPARE(lastNotice(), storetest::t(183));
        QVERIFY(panel->presetTable()->item(6, 2)->text().isEmpty());
        QCOMPARE(panel->presetRows, QVector<int>({4}));
    }

    // The camera's own preset cruise calls the set presets one after the other; with none it does
    // not start.
    void presetCruiseCallsPresets()
    {
        doubleClickTreeRow("Cam");
        QVERIFY(QTest::qWaitFor([&] { return frame(0)->pane()->isPlaying(); }, 10000));
        grid()->setSelectedVideo(frame(0));
        m_page->doCurVideoStatusChanged(frame(0));
        PTZControlWidget *panel = m_page->ptzControl();
        panel->CurisePlay();
        QVERIFY(!m_page->cruiseTimer()->isActive());
        panel->intervalBox()->setValue(1);
        for (int row : {1, 2}) {
            panel->presetTable()->setCurrentCell(row, 0);
            panel->presetSite();
        }
        QCOMPARE(panel->presetRows, QVector<int>({1, 2}));
        kxsim::WorldControl::instance().clearJournal();
        panel->CurisePlay();
        QVERIFY(m_page->cruiseTimer()->isActive());
        QVERIFY(QTest::qWaitFor([] { return ptzJournal().size() >= 3; }, 10000));
        QCOMPARE(ptzJournal().mid(0, 3), QStringList({"93/2", "93/3", "93/2"}));
        panel->CuriseStop();
        QVERIFY(!m_page->cruiseTimer()->isActive());
        // Another pane's camera starts with no preset marked and nothing is sent to it.
        kxsim::WorldControl::instance().clearJournal();
        grid()->openDroppedItems(KXVideoScreen::kChannelItem, {21}, paneCentre(1));
        grid()->setSelectedVideo(frame(1));
        m_page->doCurVideoStatusChanged(frame(1));
        QVERIFY(panel->presetRows.isEmpty());
        QVERIFY(ptzJournal().isEmpty());
    }

    // A stream choice is stored with the channel and reopens the panes that show it; the same choice
    // again changes nothing.
    void streamChoiceIsStoredAndSwitchesPanes()
    {
        doubleClickTreeRow("Cam");
        QVERIFY(QTest::qWaitFor([&] { return frame(0)->pane()->isPlaying(); }, 10000));
        PreviewTree *tree = m_page->groupTree();
        tree->setCurrentIndex(treeRow("Cam"));
        auto previews = [] { return kxsim::WorldControl::instance().journal("preview").size(); };
        auto stored = [this] {
            m_store->flush();
            return m_store->value("SELECT StreamType FROM TGroupChannel WHERE ID = 11").toInt();
        };
        // The pane opened the sub stream (the grid's choice for several panes).
        const int before = previews();
        m_page->mainStream();
        QCOMPARE(stored(), 0);
        QVERIFY(QTest::qWaitFor([&] { return previews() > before; }, 10000));
        QVERIFY(QTest::qWaitFor([&] { return frame(0)->pane()->isPlaying(); }, 10000));
        const int switched = previews();
        m_page->mainStream();
        QCOMPARE(previews(), switched);
        m_page->subStream();
        QCOMPARE(stored(), 1);
        QCOMPARE(m_page->channels()->channel(kCameraChannel)->streamChoice(), 1);

        // A device node: every channel of it, and its panes close together.
        tree->setCurrentIndex(treeRow("Recorder"));
        m_page->mainStreamAll();
        m_page->subStreamAll();
        m_store->flush();
        QCOMPARE(m_store->value("SELECT COUNT(*) FROM TGroupChannel WHERE DeviceID = 2 AND StreamType = 1")
                     .toInt(),
                 4);
        m_page->openAllChannel();
        QVERIFY(QTest::qWaitFor([&] { return frame(4)->pane()->isPlaying(); }, 10000));
        m_page->closeAllChannel();
        QCOMPARE(channelName(0), QString("Cam"));
        for (int i = 1; i < grid()->frames().size(); ++i)
            QVERIFY(!frame(i)->channel());
    }

    // A channel the recorder marks as a wireless camera stays on its main stream: its menu offers no
    // sub stream, a sub stream asked for its device stores the main stream again, and its pane keeps
    // playing the main stream.
    void mainStreamOnlyChannelStaysOnItsMainStream()
    {
        DeviceIteminfo *recorder = m_hooks->findDevice(2);
        // Channel C becomes a wireless camera; the recorder's channel records say so when asked.
        const auto markWireless = [recorder](bool on) {
            kxsim::WorldControl::instance().modifyDevice(
                QStringLiteral("nvr1"), [on](kxsim::Device &d) { d.channels[2].mainStreamOnly = on; });
            kxDevWrap::instance()->sendSimpleMsg(0, recorder->device()->sdkSession(), 0, 611, recorder);
            return QTest::qWaitFor([=] { return recorder->capabilities()->isWirelessChannel(2) == on; },
                                   10000);
        };
        QVERIFY(markWireless(true));
        const auto unmark = qScopeGuard([&] { markWireless(false); });
        QVERIFY(!recorder->capabilities()->isWirelessChannel(1));
        QMenu *menu = openTreeMenu("C");
        QVERIFY(menu);
        QVERIFY(!m_page->groupTree()->channelAction(PreviewTree::SubStream)->isVisible());
        menu->close();
        kxsim::WorldControl::instance().clearJournal();
        doubleClickTreeRow("C");
        QVERIFY(QTest::qWaitFor([&] { return frame(0)->pane()->isPlaying(); }, 10000));
        const auto streams = [] {
            QList<int> out;
            for (const kxsim::JournalEntry &e : kxsim::WorldControl::instance().journal("preview"))
                out << e.detail.value("stream").toInt();
            return out;
        };
        QCOMPARE(streams(), QList<int>{0});
        auto stored = [this] {
            m_store->flush();
            return m_store->value("SELECT StreamType FROM TGroupChannel WHERE ID = 23").toInt();
        };
        // The device's "sub stream" for all: C is written as main, and its pane does not switch.
        m_page->groupTree()->setCurrentIndex(treeRow("Recorder"));
        m_page->subStreamAll();
        QCOMPARE(stored(), 0);
        QTest::qWait(500);
        QCOMPARE(streams(), QList<int>{0});
        QCOMPARE(frame(0)->pane()->streamType(), 0);
        QVERIFY(frame(0)->pane()->isPlaying());
    }

    // The sound button opens the volume panel over a playing pane; its switch sounds that pane, and
    // stop all turns everything off.
    void soundFollowsSelectedPane()
    {
        doubleClickTreeRow("Cam");
        QVERIFY(QTest::qWaitFor([&] { return frame(0)->pane()->isPlaying(); }, 10000));
        grid()->setSelectedVideo(frame(0));
        QToolButton *volume = barButton("m_pBtnVolume");
        auto *panel = m_page->findChild<KxVolumeWidget *>("m_volWid");
        QVERIFY(volume->isEnabled());
        QTest::mouseClick(volume, Qt::LeftButton);
        QVERIFY(panel->isVisible());
        QTest::mouseClick(panel->soundButton(), Qt::LeftButton);
        QVERIFY(panel->isSoundOn());
        QVERIFY(frame(0)->pane()->isSoundOn());
        QTest::mouseClick(barButton("m_pBtnStopAll"), Qt::LeftButton);
        QVERIFY(!volume->isEnabled());
        QVERIFY(!panel->isVisible());
        QVERIFY(!panel->isSoundOn());
        QVERIFY(!frame(0)->pane()->isSoundOn());
    }

    // The USB switch asks for the device's password (also one longer than eight characters); each
    // answer gives one notice, and the switch toggles what the device reported.
    void usbSwitchNeedsDevicePassword()
    {
        PreviewTree *tree = m_page->groupTree();
        tree->setCurrentIndex(treeRow("Recorder"));
        QString typed;
        int asked = 0;
        m_page->setPasswordAsker([&](CheckCurrentPassword *dialog) {
            ++asked;
            int result = -1;
            connect(dialog, &Widget_DialogBase::doneRequest, dialog,
                    [&result](int r, QObject *) { result = r; });
            dialog->lineEdit()->setText(typed);
            dialog->OnBtnOkClicked();
            return result;
        });
        DeviceIteminfo *recorder = m_hooks->findDevice(2);
        QSignalSpy answers(recorder, &DeviceIteminfo::SetUsbJsonData);
        typed = "wrong";
        m_page->devUSBControl();
        QCOMPARE(asked, 1);
        QVERIFY(!answers.wait(1000));

        typed = "s3cret-Pw!";
        m_page->devUSBControl();
        QVERIFY(answers.wait(10000));
        QCOMPARE(lastNotice(), storetest::t(1259));
        m_page->devUSBControl();
        QVERIFY(answers.wait(10000));
        QCOMPARE(lastNotice(), storetest::t(1260));
        QCOMPARE(answers.size(), 2);

        // A device stored without a password takes the dialog with an empty field.
        const QString stored = recorder->Password;
        recorder->Password.clear();
        typed.clear();
        m_page->devUSBControl();
        recorder->Password = stored;
        QVERIFY(answers.wait(10000));
        QCOMPARE(answers.size(), 3);
        QCOMPARE(lastNotice(), storetest::t(1259));
        // A channel row is no device: nothing is asked.
        tree->setCurrentIndex(treeRow("A"));
        m_page->devUSBControl();
        QCOMPARE(asked, 4);
    }

    // Two devices switched before the first answers: each answer is told as its own device's switch
    // (the recorder's off, the camera's on), whichever comes first, and the tree keeps the state the
    // answer reports for its device.
    void usbSwitchesOfTwoDevicesAreToldApart()
    {
        PreviewTree *tree = m_page->groupTree();
        m_page->setPasswordAsker([](CheckCurrentPassword *dialog) {
            int result = -1;
            connect(dialog, &Widget_DialogBase::doneRequest, dialog,
                    [&result](int r, QObject *) { result = r; });
            dialog->lineEdit()->setText(QStringLiteral("s3cret-Pw!"));
            dialog->OnBtnOkClicked();
            return result;
        });
        DeviceIteminfo *recorder = m_hooks->findDevice(2);
        DeviceIteminfo *camera = m_hooks->findDevice(1);
        QVERIFY(recorder && camera && recorder != camera);
        QSignalSpy recorderAnswers(recorder, &DeviceIteminfo::SetUsbJsonData);
        QSignalSpy cameraAnswers(camera, &DeviceIteminfo::SetUsbJsonData);
        kxsim::WorldControl &world = kxsim::WorldControl::instance();

        // Each device's menu read its state as it opened: the recorder's USB on, the camera's off.
        world.holdAnswers(kxsim::Call::JsonParam);
        tree->setCurrentIndex(treeRow("Recorder"));
        tree->setMobileDevState(recorder, true);
        m_page->devUSBControl();
        QVERIFY(QTest::qWaitFor([&] { return world.heldAnswers(kxsim::Call::JsonParam) == 1; }, 5000));
        tree->setCurrentIndex(treeRow("Dome"));
        tree->setMobileDevState(camera, false);
        m_page->devUSBControl();
        QVERIFY(cameraAnswers.wait(10000));
        QCOMPARE(lastNotice(), storetest::t(1259));
        QVERIFY(tree->mobileDevEnabled(camera));

        QCOMPARE(world.releaseAnswers(kxsim::Call::JsonParam), 1);
        QVERIFY(recorderAnswers.wait(10000));
        QCOMPARE(lastNotice(), storetest::t(1260));
        QVERIFY(!tree->mobileDevEnabled(recorder));
        QCOMPARE(recorderAnswers.size(), 1);
        QCOMPARE(cameraAnswers.size(), 1);
    }

    // The pictures of docs/: run with KX_LIVE_SHOTS=<folder> to write them.
    void screenshots_data()
    {
        QTest::addColumn<int>("layout");
        QTest::addColumn<QString>("file");
        QTest::newRow("4") << 1 << "live-page-fixture-4.png";
        QTest::newRow("16") << 10 << "live-page-16.png";
    }
    void screenshots()
    {
        QFETCH(int, layout);
        QFETCH(QString, file);
        const QString folder = screenshotFolder();
        if (folder.isEmpty())
            QSKIP("KX_LIVE_SHOTS names no folder");
        // The page as the client shows it: with the skin's style sheet.
        QVERIFY(KXStyleSheet::applyApplicationStyleSheet());
        openPage();
        // Every channel of the tree, then the layout of the picture (opening picks a layout that fits).
        grid()->openDroppedItems(KXVideoScreen::kRootItem, {}, QPoint());
        m_page->switchScreenLayout(layout);
        for (int i = 0; i < qMin(5, visibleFrames()); ++i)
            QVERIFY(waitForMovingVideo(frame(i)));
        QVERIFY(m_page->grab().save(QDir(folder).filePath(file)));
    }
};

KX_TEST(TstLivePage)
#include "tst_live_page.moc"
