/*
 * Drives the cruise task editor dialog from tree drop to save, working on a view object that the
 * test owns. Before each test, init() gives the editor a new KXView, and a test that needs stored
 * data fills that view and opens the editor again. Channels reach the grid through real drag
 * payloads, and results are read back from the frames, the notices and the doneRequest and
 * sigInform signals. The simulated devices are started once and shared, so the user's rights and
 * the channels' stream choices have to be put back before each test.
 */
#include "kx_test.h"
#include "modal_answer.h"
#include "pane_fixture.h"
#include "tree_test_support.h"

#include "database/kx_view.h"
#include "liveview/panes/custom_screen.h"
#include "liveview/panes/grid_layout.h"
#include "liveview/tools/layout_menu.h"
#include "widgets/ss_tool_button.h"
#include "liveview/tools/cruise_task_dialog.h"
#include "liveview/tools/cruise_task_tree.h"
#include "liveview/tools/kx_tree_item.h"
#include "liveview/tools/view_screen.h"
#include "liveview/panes/pane_drag.h"
#include "tree/tree_drag.h"
#include "widgets/widget_confirm_box.h"

#include <QLayout>
#include <QSortFilterProxyModel>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QToolButton>

using namespace panetest;

namespace vieweditortest {

// Every text reads "t<id>" but the frame caption, which shows its channel and stream as "%1/%2".
inline void loadTexts(const QString &folder)
{
    // With these texts an expected string names its text id: a notice "t550" is text 550, whatever
    // language the program ships with. Id 563 keeps its two markers because a caption is built by
    // filling them, for example a channel name followed by "/t564".
    QByteArray xml("<root>");
    for (int id = 0; id < 6000; ++id)
        xml += "<string>" + (id == 563 ? QByteArray("%1/%2") : "t" + QByteArray::number(id)) + "</string>";
    xml += "</root>";
    QFile file(folder + "/texts.xml");
    if (file.open(QIODevice::WriteOnly))
        file.write(xml);
    // Closing flushes the buffered bytes to disk. The loader gets just the file name and opens the
    // file itself, so it could otherwise read a truncated table.
    file.close();
    loadLanguageTable(file.fileName());
}

// Answers the next confirm box with yes or cancel; *asked becomes 1 when one came, 0 when none did.
inline void answerConfirm(bool yes, std::shared_ptr<int> asked)
{
    // The callback is also run with a null box when none appeared, so the result is stored before
    // the pointer is used. The counter is shared because the callback can outlive the test
    // function that started it, for instance when a failed check returns early.
    kxtest::whenModal<Widget_ConfirmBox>(
        [yes, asked](Widget_ConfirmBox *box) {
            *asked = box ? 1 : 0;
            if (box)
                QTest::mouseClick(yes ? box->yesButton() : box->cancelButton(), Qt::LeftButton);
        },
        1500);
}

}  // namespace vieweditortest

// The member order matters at destruction: m_dialog is declared last and so goes first, while the
// view it points to, the world and the notices it reports through still exist.
class TstViewEditor : public QObject {
    Q_OBJECT
    Model_MsgHelper m_notices;
    // One world serves all tests of the class. Stream choices are kept in its channels and not in
    // the dialog, so a choice made in one test would show up in the next without resetStreams().
    World m_world;
    QTemporaryDir m_files;
    // The editor gets this as a raw pointer and writes to it on save. It must therefore outlive
    // m_dialog and may be replaced only while no dialog uses it.
    std::unique_ptr<KXView> m_view;
    std::unique_ptr<AddCruiseTaskDialog> m_dialog;

    // The editor reports through the notices its context hands it: the test's own, whichever helper
    // the process registered first (every class of this program is made before the first runs).
    AppContext context()
    {
        return AppContext(Model_AppConfig::instance(), m_notices, *KXLog::instance(),
                          DataBaseWrap::instance(), kxTreeModel::instance());
    }
    QString lastNotice()
    {
        // No popup gives an empty string. Tests that expect silence first show "none" and check
        // that it is still there, which also keeps a notice of an earlier step from being taken
        // for a new one.
        Widget_Popup *p = m_notices.popup();
        return p ? p->contentText() : QString();
    }
    KXViewScreen *screen() const { return m_dialog->viewScreen(); }
    // The index is not checked here: i must be below the number of frames the screen holds.
    KXViewFrame *frame(int i) const { return screen()->frames().at(i); }
    QString caption(int i) const { return frame(i)->caption()->text(); }
    // An empty frame reads as -1, so one comparison covers both which channel is there and whether
    // there is one. The ids used here, such as 2003, fit an int.
    int channelIn(int i) const { return frame(i)->channel() ? int(frame(i)->channel()->m_nId) : -1; }
    QPoint frameCentre(int i) const
    {
        // A layout switch may leave new geometries pending until the event loop runs. Activating
        // the layout applies them at once, so the centre belongs to the frame's present place and
        // a drop hits the intended frame.
        screen()->layout()->activate();
        return frame(i)->geometry().center();
    }

    // The QVERIFY in here returns from this helper alone. The failure is recorded, but the calling
    // test carries on with its next line.
    void openEditor(bool groupMode = false)
    {
        // The new dialog is constructed before reset() destroys the old one, so when a test
        // reopens the editor both exist on the same view for a moment. The view must already hold
        // its data, as a later change to it is not what these tests rely on being shown.
        m_dialog.reset(new AddCruiseTaskDialog(context(), m_view.get()));
        if (groupMode)
            m_dialog->hideTaskTime();
        m_dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_dialog.get()));
    }
    // The editor's tree row of a channel, or of a device group by its address.
    QModelIndex channelRow(qint64 id) const
    {
        // The shared model's index has to be mapped, because the editor's tree shows a proxy of
        // it. A channel filtered out by the proxy gives an invalid index, which dropRow() turns
        // into false.
        return m_dialog->tree()->proxyModel()->mapFromSource(
            m_world.tree->indexOf(m_world.tree->channelById(id)));
    }
    QModelIndex groupRow(const QString &address) const
    {
        return treetest::findRow(*m_dialog->tree()->model(), address);
    }
    QString nameOf(qint64 id) const { return m_world.tree->channelById(id)->name(); }
    // Drags the tree row onto the grid at pos, as the editor's tree carries it.
    bool dropRow(const QModelIndex &index, const QPoint &pos)
    {
        // All drops from the tree end up in this overload. It asks the tree for the payload at the
        // row's position, packs it as mime data and hands it to the screen with the tree as
        // source, so payload, encoding and acceptance are tested together without a running drag
        // loop.
        CruiseTaskTree *tree = m_dialog->tree();
        treedrag::Payload payload;
        // The payload is looked up by viewport position, so the row must be scrolled into view
        // before visualRect() is asked for its centre.
        tree->scrollTo(index);
        if (!index.isValid() || !tree->dragPayloadAt(tree->visualRect(index).center(), &payload))
            return false;
        std::unique_ptr<QMimeData> mime(treedrag::makeMimeData(payload));
        return screen()->takeTreeDrop(tree, mime.get(), pos);
    }
    bool dropRow(const QString &address, const QPoint &pos) { return dropRow(groupRow(address), pos); }
    bool dropRow(qint64 channelId, const QPoint &pos) { return dropRow(channelRow(channelId), pos); }
    // Drags frame `from` onto frame `to`.
    bool dragFrame(int from, int to)
    {
        // The source is named twice, as the widget and as the serial inside the mime data. Both
        // must agree, or the target refuses the drop, as foreignDropsAreRefused() checks.
        QMimeData mime;
        mime.setData(KXViewFrame::kMimeType, PaneDrag::encode(frame(from)->serial()));
        return frame(to)->takeFrameDrop(frame(from), &mime);
    }
    void resetStreams()
    {
        for (LiveChannel *c : m_world.channels)
            c->setStreamChoice(StreamChoice::Main);
    }

private slots:
    void initTestCase()
    {
        deviceLoginMode() = 0;
        // Loaded before the world and the first editor, so that texts picked up while those are
        // built already read "t<id>".
        vieweditortest::loadTexts(m_files.path());
        useAdministrator();
        // The test rows below rely on the sizes of these devices: the first has one channel
        // (1000), the second four (2000 to 2003), and the third brings the total with the second
        // to 74, so it has 70.
        QVERIFY(startWorld(m_world, {"10.9.1.10", "10.9.1.20", "10.9.1.30"}));
    }

    void init()
    {
        // refusedChannelsStayOut() leaves an operator logged in, so the administrator is set again
        // before the editor opens.
        useAdministrator();
        resetStreams();
        m_view.reset(new KXView);
        // Index 1 is the layout with four panes, so frames 0 to 3 are visible when a test begins.
        m_view->screenIndex = 1;
        openEditor();
    }

    // Drops the dialog before the next init() replaces the view it points to.
    void cleanup() { m_dialog.reset(); }

    // A group fills free frames and the grid takes the first layout (in table order) that holds them.
    void groupDropFitsTheLayout_data()
    {
        QTest::addColumn<QStringList>("groups");
        QTest::addColumn<int>("bound");
        QTest::addColumn<int>("layout");
        // The expected layout follows from the total number of bound channels: 1 + 4 = 5 no longer
        // fits four panes and gives layout 2, while 4 + 70 = 74 gives layout 18. Dropping one
        // group twice stays at 4, because a channel is held by one frame at a time.
        QTest::newRow("four channels") << QStringList{"10.9.1.20"} << 4 << 1;
        QTest::newRow("camera then recorder") << QStringList{"10.9.1.10", "10.9.1.20"} << 5 << 2;
        QTest::newRow("seventy-four") << QStringList{"10.9.1.20", "10.9.1.30"} << 74 << 18;
        QTest::newRow("the same group twice") << QStringList{"10.9.1.20", "10.9.1.20"} << 4 << 1;
    }
    void groupDropFitsTheLayout()
    {
        QFETCH(QStringList, groups);
        QFETCH(int, bound);
        QFETCH(int, layout);
        QSignalSpy asked(screen(), &KXViewScreen::ChangeScreenLayoutRequest);
        // The drop position is worked out anew for each group, since the previous drop may have
        // changed the layout and with it the size of frame 0.
        for (const QString &g : groups)
            QVERIFY(dropRow(g, frameCentre(0)));
        // The request carries the total to be shown, not the size of the last group: for the
        // camera followed by the recorder the last value is 5, not 4.
        QCOMPARE(asked.last().at(0).toInt(), bound);
        QCOMPARE(m_dialog->screenIndex(), layout);
        QCOMPARE(screen()->channelMap().size(), bound);
        QVERIFY(!screen()->currentFrame());
        // Every group is dropped on frame 0, yet the first group's channel stays there. Later
        // groups take free frames and do not push out what is bound.
        QCOMPARE(screen()->channelMap().value(0).channelId,
                 groups.first() == "10.9.1.10" ? 1000ULL : 2000ULL);
    }

    void fitLayoutToChannels_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("channels");
        QTest::addColumn<int>("layout");
        // The fit works in both directions: two channels on layout 10 shrink to layout 1, and 40
        // on layout 1 grow to layout 16. A count beyond the largest layout, such as 500, ends at
        // layout 18 instead of failing.
        QTest::newRow("40") << 1 << 40 << 16;
        QTest::newRow("60") << 1 << 60 << 17;
        QTest::newRow("100") << 1 << 100 << 18;
        QTest::newRow("2 on 16 panes") << 10 << 2 << 1;
        QTest::newRow("3 on 4 panes") << 1 << 3 << 1;
        QTest::newRow("1") << 10 << 1 << 0;
        QTest::newRow("35 (not the 5 x 7 grid)") << 1 << 35 << 16;
        QTest::newRow("more than any") << 1 << 500 << 18;
    }
    void fitLayoutToChannels()
    {
        QFETCH(int, from);
        QFETCH(int, channels);
        QFETCH(int, layout);
        m_dialog->switchScreenLayout(from);
        m_dialog->fitLayoutToChannels(channels);
        QCOMPARE(m_dialog->screenIndex(), layout);
        // Visible frames are counted, not the length of frames(), because frames of a larger
        // layout can remain in the list while hidden.
        int shown = 0;
        for (KXViewFrame *f : screen()->frames())
            shown += f->isVisible() ? 1 : 0;
        QCOMPARE(shown, int(KXVideoScreenLayoutManager::instance()->layoutAt(layout)->paneCount()));
    }

    // Channels the user may not watch stay out of the grid, with one notice naming them.
    void refusedChannelsStayOut_data()
    {
        QTest::addColumn<QList<int>>("allowed");
        QTest::addColumn<QString>("notice");
        // The row holds its own %1, which is filled with the name of channel 2002, the one missing
        // from the allowed list. The other two rows have no marker and are compared as they stand.
        QTest::newRow("one refused") << QList<int>{2000, 2001, 2003} << "t282%1 t183";
        QTest::newRow("two refused") << QList<int>{2000, 2003} << "t254. t183";
        QTest::newRow("all allowed") << QList<int>{2000, 2001, 2002, 2003} << "none";
    }
    void refusedChannelsStayOut()
    {
        QFETCH(QList<int>, allowed);
        QFETCH(QString, notice);
        auto *user = new KXUser;
        user->Type = 1;
        user->Name = "operator";
        KXCurUserRight *rights = KXCurUserRight::setCurrentUser(user);
        // Rights are entered for the allowed channels alone. A channel without an entry counts as
        // refused, which is how 2002 becomes the refused one in the first row.
        for (int id : allowed)
            rights->setChannelRight(id, KXChannelRight());
        // Replaces any older notice, so that the "all allowed" row can prove that the drop gave
        // none.
        m_notices.showMessage("none");
        QVERIFY(dropRow("10.9.1.20", frameCentre(0)));
        QCOMPARE(lastNotice(), notice.arg(nameOf(2002)));
        QList<int> bound;
        for (const ViewChannelInfo &c : screen()->channelMap())
            bound << int(c.channelId);
        // The map is walked in pane order, so this compares the order as well as the set: the
        // channels that remain keep their tree order.
        QCOMPARE(bound, allowed);
        if (allowed.contains(2002))
            return;
        // Alone, a refused channel is refused too.
        screen()->setCurrentFrame(frame(0));
        // The drop itself is still accepted and returns true, because the screen handled it. The
        // refusal shows in the notice and in frame 0 keeping channel 2000.
        QVERIFY(dropRow(2002, frameCentre(0)));
        QCOMPARE(lastNotice(), QString("t183"));
        QCOMPARE(channelIn(0), 2000);
    }

    // A channel goes into the frame under the drop and leaves the frame it was in; frames dragged
    // onto each other move or swap their channels.
    void channelsMoveBetweenFrames()
    {
        QVERIFY(dropRow(2000, frameCentre(2)));
        QCOMPARE(channelIn(2), 2000);
        // The second part of the caption is the stream: t564 stands for the main stream here, and
        // t565 appears once the sub stream is chosen. A frame without a channel shows t1134.
        QCOMPARE(caption(2), nameOf(2000) + "/t564");
        QCOMPARE(screen()->currentFrame(), frame(2));
        QVERIFY(dropRow(2000, frameCentre(0)));
        QCOMPARE(channelIn(0), 2000);
        QCOMPARE(channelIn(2), -1);
        QCOMPARE(caption(2), QString("t1134"));
        QVERIFY(dropRow(2001, frameCentre(3)));
        // Both frames are occupied, so the channels change places: 2001 goes to frame 0 and 2000
        // to frame 3. The next drag has an empty target, so 2000 simply moves to frame 1 and frame
        // 3 is left empty.
        QVERIFY(dragFrame(0, 3));
        QCOMPARE(channelIn(0), 2001);
        QCOMPARE(channelIn(3), 2000);
        QVERIFY(dragFrame(3, 1));
        QCOMPARE(channelIn(1), 2000);
        QCOMPARE(channelIn(3), -1);
        // A frame dropped onto itself is accepted and must keep its channel; handling it as a move
        // that clears the source would lose it.
        QVERIFY(dragFrame(1, 1));
        QCOMPARE(channelIn(1), 2000);
        QCOMPARE(screen()->channelMap().keys(), (QList<qint64>{0, 1}));
    }

    // Drops are taken only from this process's own widgets and name items and frames by id.
    void foreignDropsAreRefused()
    {
        // The payload used with this widget is a valid one taken from the editor's tree, so the
        // source widget is the sole reason for the refusal.
        QWidget stranger;
        treedrag::Payload payload;
        m_dialog->tree()->scrollTo(channelRow(2000));
        QVERIFY(m_dialog->tree()->dragPayloadAt(m_dialog->tree()->visualRect(channelRow(2000)).center(),
                                                &payload));
        std::unique_ptr<QMimeData> mime(treedrag::makeMimeData(payload));
        QVERIFY(!screen()->takeTreeDrop(&stranger, mime.get(), frameCentre(0)));
        QVERIFY(!screen()->takeTreeDrop(nullptr, mime.get(), frameCentre(0)));
        QCOMPARE(channelIn(0), -1);
        // The same drop from the right tree succeeds. It also puts a channel into frame 0, so a
        // wrongly accepted frame drop further down would visibly move it.
        QVERIFY(dropRow(2000, frameCentre(0)));
        // A frame of another screen, a serial that is not the source's, and garbage.
        KXViewScreen other(context());
        other.setScreenLayout(KXVideoScreenLayoutManager::instance()->layoutAt(1));
        QMimeData foreign;
        foreign.setData(KXViewFrame::kMimeType, PaneDrag::encode(other.frames().at(0)->serial()));
        QVERIFY(!frame(1)->takeFrameDrop(other.frames().at(0), &foreign));
        QMimeData wrongSerial;
        // The dragged widget is frame 0 while the data names frame 2. Both belong to this screen,
        // so it is the mismatch that has to be noticed.
        wrongSerial.setData(KXViewFrame::kMimeType, PaneDrag::encode(frame(2)->serial()));
        QVERIFY(!frame(1)->takeFrameDrop(frame(0), &wrongSerial));
        QMimeData garbage;
        garbage.setData(KXViewFrame::kMimeType, QByteArray(24, '\x7f'));
        QVERIFY(!frame(1)->takeFrameDrop(frame(0), &garbage));
        QCOMPARE(channelIn(0), 2000);
        QCOMPARE(channelIn(1), -1);
    }

    // The grid's menu: the stream entries follow the current frame's channel.
    void frameMenuChoosesStreams()
    {
        QVERIFY(dropRow(2002, frameCentre(1)));
        // With no current frame, the entries of the first menu cannot come from the frame that the
        // drop left selected.
        screen()->setCurrentFrame(nullptr);
        QTest::mousePress(frame(0), Qt::RightButton, {}, frame(0)->rect().center());
        QVERIFY(QTest::qWaitFor([&] { return screen()->menu()->isVisible(); }, 5000));
        QVERIFY(!screen()->mainStreamAction->isEnabled());
        QVERIFY(!screen()->subStreamAction->isEnabled());
        QVERIFY(!screen()->mobileStreamAction->isEnabled());
        QVERIFY(screen()->unbindAction->isEnabled() && screen()->unbindAllAction->isEnabled());
        // The menu must be hidden before the second press, or the wait after it would be satisfied
        // by the menu that is still open.
        screen()->menu()->hide();
        QTest::mousePress(frame(1), Qt::RightButton, {}, frame(1)->rect().center());
        QVERIFY(QTest::qWaitFor([&] { return screen()->menu()->isVisible(); }, 5000));
        QCOMPARE(screen()->currentFrame(), frame(1));
        // The stream in use is the disabled entry: channel 2002 runs on the main stream, so only
        // the other two can be chosen.
        QVERIFY(!screen()->mainStreamAction->isEnabled());
        QVERIFY(screen()->subStreamAction->isEnabled() && screen()->mobileStreamAction->isEnabled());
        // One trigger has to reach three places: the frame's caption, the channel's own stream
        // choice, and the stream value that channelMap() hands to a save.
        screen()->subStreamAction->trigger();
        screen()->menu()->hide();
        QCOMPARE(caption(1), nameOf(2002) + "/t565");
        QCOMPARE(m_world.channel(2002)->streamChoice(), qint64(StreamChoice::Sub));
        QCOMPARE(screen()->channelMap().value(1).stream, qint64(1));
        screen()->unbindAction->trigger();
        QCOMPARE(channelIn(1), -1);
        QCOMPARE(caption(1), QString("t1134"));
    }

    // Channels of panes a smaller layout hides are not saved but come back with a larger layout.
    void smallerLayoutHidesPanes()
    {
        m_dialog->switchScreenLayout(10);
        QVERIFY(dropRow(2000, frameCentre(0)));
        // Frame 9 exists in layout 10 but not among the four panes of layout 1. After the switch
        // the frame keeps its channel while channelMap() leaves it out, so the keys go from {0, 9}
        // to {0} and back.
        QVERIFY(dropRow(2003, frameCentre(9)));
        m_dialog->switchScreenLayout(1);
        QCOMPARE(screen()->channelMap().keys(), QList<qint64>{0});
        m_dialog->switchScreenLayout(10);
        QCOMPARE(screen()->channelMap().keys(), (QList<qint64>{0, 9}));
        screen()->OnUnbindAllClick();
        QVERIFY(screen()->channelMap().isEmpty());
    }

    // A view holds a fixed layout: the chooser of the view editor offers neither the custom layouts
    // the live page has nor their editor, while the fixed layouts are all there.
    void layoutChooserOffersOnlyFixedLayouts()
    {
        auto *hall = new kxCustomScreen;
        hall->loadLayout({}, QStringLiteral("Hall"), 3, 3, {});
        // The custom layout goes into the shared list before the menu opens, so that the chooser
        // has something it could wrongly offer.
        customScreenList().append(hall);
        QTest::mouseClick(m_dialog->layoutButton(), Qt::LeftButton);
        KXVideoScreenLayoutMenu *menu = m_dialog->layoutMenu();
        const bool shown = QTest::qWaitFor([menu] { return menu->isVisible(); });
        // The findings are collected first and checked after the clean-up. A failing QVERIFY
        // returns at once, which would leave the custom layout in the shared list for later tests.
        QStringList customShown;
        for (int k = 0; k < 5; ++k) {
            // Numbers 21 to 25 are the buttons for custom layouts, while 18 is the largest fixed
            // layout.
            if (menu->buttonOf(21 + k)->isVisible())
                customShown << menu->buttonOf(21 + k)->text();
        }
        const bool editShown = menu->editButton()->isVisible();
        const bool largestShown = menu->buttonOf(18)->isVisible();
        menu->hide();
        customScreenList().removeAll(hall);
        delete hall;
        QVERIFY(shown);
        QVERIFY(customShown.isEmpty());
        QVERIFY(!editShown);
        QVERIFY(largestShown);
    }

    // The editor shows a stored view; channels the tree no longer has are left out.
    void viewIsShown()
    {
        m_view->name = "Hall";
        m_view->time = 30;
        m_view->screenIndex = 10;
        m_view->channels.insert(0, ViewChannelInfo{2000, 1});
        // No device has channel 999999, so frame 5 stays empty and the other channels keep their
        // own panes instead of moving up.
        m_view->channels.insert(5, ViewChannelInfo{999999, 0});
        m_view->channels.insert(7, ViewChannelInfo{1000, 2});
        openEditor();
        QCOMPARE(m_dialog->nameEdit()->text(), QString("Hall"));
        QCOMPARE(m_dialog->timeEdit()->text(), QString("30"));
        QCOMPARE(m_dialog->screenIndex(), 10);
        QCOMPARE(channelIn(0), 2000);
        QCOMPARE(channelIn(5), -1);
        QCOMPARE(channelIn(7), 1000);
        // Opening the view applies its stored streams to the shared channels: the stored value 2
        // becomes the mobile stream.
        QCOMPARE(m_world.channel(1000)->streamChoice(), qint64(StreamChoice::Mobile));
        // Nothing was edited, but the grid holds two channels where the stored view has three, so
        // the editor counts as modified. Saving then writes just panes 0 and 7 back.
        QVERIFY(m_dialog->isModified());
        m_dialog->saveButton()->click();
        QCOMPARE(m_view->channels.keys(), (QList<qint64>{0, 7}));
    }

    // The save checks of a task: each failure shows its notice and keeps the dialog open.
    void taskSaveChecks_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("notice");
        // An empty notice column stands for a save that succeeds; the last two rows are such
        // cases.
        QTest::newRow("no name") << ""
                                 << "10"
                                 << "t550";
        QTest::newRow("used name") << "Taken"
                                   << "10"
                                   << "t286";
        QTest::newRow("no time") << "Lobby"
                                 << ""
                                 << "t551";
        QTest::newRow("time 0") << "Lobby"
                                << "0"
                                << "t1385";
        // Names are compared with regard to case, so "taken" is free although "Taken" is in use.
        QTest::newRow("other case") << "taken"
                                    << "10"
                                    << "";
        // setText() is not stopped by a line edit's validator, so 3 reaches the save check. That
        // check refuses an empty time and 0 but accepts this one.
        QTest::newRow("time below the validator") << "Lobby"
                                                  << "3"
                                                  << "";
    }
    void taskSaveChecks()
    {
        QFETCH(QString, name);
        QFETCH(QString, time);
        QFETCH(QString, notice);
        m_dialog->setNames({"Taken", "Other"});
        QVERIFY(dropRow(2001, frameCentre(1)));
        m_dialog->nameEdit()->setText(name);
        m_dialog->timeEdit()->setText(time);
        m_notices.showMessage("none");
        QSignalSpy done(m_dialog.get(), &Widget_DialogBase::doneRequest);
        QTest::mouseClick(m_dialog->saveButton(), Qt::LeftButton);
        // On success the seeded "none" must still be there, which shows that a save gives no
        // notice.
        QCOMPARE(lastNotice(), notice.isEmpty() ? QString("none") : notice);
        QCOMPARE(done.size(), notice.isEmpty() ? 1 : 0);
        if (notice.isEmpty()) {
            // doneRequest carries 1 for a save, with the view as its second argument. Cancelling
            // reports -1 instead.
            QCOMPARE(done.first().at(0).toInt(), 1);
            QCOMPARE(done.first().at(1).value<QObject *>(), static_cast<QObject *>(m_view.get()));
            QCOMPARE(m_view->name, name);
            QCOMPARE(m_view->time, time.toInt());
            QCOMPARE(m_view->channels.value(1).channelId, 2001ULL);
        } else {
            // A refused save must leave the view untouched: its name is still the empty one it was
            // created with.
            QCOMPARE(m_view->name, QString());
        }
    }

    // Group mode: a view keeps its own name; another used name is refused; the save is reported as a
    // tree item, 1 for a new view and 3 for an existing one.
    void groupModeReportsTheView_data()
    {
        QTest::addColumn<QString>("present");
        QTest::addColumn<QString>("entered");
        QTest::addColumn<int>("type");
        // Type 0 marks the rows where the save is refused and no signal is expected. "Alpha" is in
        // the used names in each row, yet a view that is itself called Alpha may keep it, while a
        // new view may not take it.
        QTest::newRow("new") << ""
                             << "Fresh" << 1;
        QTest::newRow("own name") << "Alpha"
                                  << "Alpha" << 3;
        QTest::newRow("renamed") << "Alpha"
                                 << "Gamma" << 3;
        QTest::newRow("used name") << "Alpha"
                                   << "Beta" << 0;
        QTest::newRow("used name, new view") << ""
                                             << "Alpha" << 0;
    }
    void groupModeReportsTheView()
    {
        QFETCH(QString, present);
        QFETCH(QString, entered);
        QFETCH(int, type);
        m_view->name = present;
        m_view->usedNames = QStringList{"Alpha", "Beta"};
        // The view was filled after init() had opened its editor, so a new one is opened, this
        // time without the task's time field.
        openEditor(true);
        QVERIFY(!m_dialog->timeEdit()->isVisible());
        QVERIFY(dropRow("10.9.1.20", frameCentre(0)));
        m_dialog->nameEdit()->setText(entered);
        QList<QPair<kxTreeItem *, int>> informed;
        connect(m_dialog.get(), &AddCruiseTaskDialog::sigInform, m_dialog.get(),
                [&informed](kxTreeItem *item, int kind) { informed << qMakePair(item, kind); });
        QSignalSpy done(m_dialog.get(), &Widget_DialogBase::doneRequest);
        m_notices.showMessage("none");
        m_dialog->saveButton()->click();
        // A successful save sends both signals exactly once. A refused one sends neither and
        // leaves its reason in the notice.
        QCOMPARE(informed.size(), type ? 1 : 0);
        QCOMPARE(done.size(), type ? 1 : 0);
        if (!type) {
            QCOMPARE(lastNotice(), QString("t1373"));
            return;
        }
        QCOMPARE(informed.first().second, type);
        kxTreeItem *item = informed.first().first;
        QCOMPARE(item->m_name, entered);
        // The item carries the whole grid: layout 1 and four channels, with the group's last one,
        // 2003, in pane 3.
        QCOMPARE(item->m_screenIndex, 1);
        QCOMPARE(item->m_channels.size(), 4);
        QCOMPARE(item->m_channels.value(3).first, 2003ULL);
    }

    // A receiver that could not store the view keeps the editor open.
    void failedStoreKeepsTheEditorOpen()
    {
        openEditor(true);
        m_dialog->nameEdit()->setText("Kept");
        // The handler runs directly inside the save click, so keepOpen() takes effect while the
        // save is still in progress and can hold back doneRequest.
        connect(m_dialog.get(), &AddCruiseTaskDialog::sigInform, m_dialog.get(),
                [this] { m_dialog->keepOpen(); });
        QSignalSpy done(m_dialog.get(), &Widget_DialogBase::doneRequest);
        m_dialog->saveButton()->click();
        QCOMPARE(done.size(), 0);
        // The entered name must not reach the view either, or the view would claim a name that was
        // not stored.
        QCOMPARE(m_view->name, QString());
    }

    // Cancel asks only when something changed; moving the only channel to another pane is no change.
    void cancelAsksOnlyAfterChanges_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("closed");
        QTest::newRow("nothing") << "" << false << false << true;
        QTest::newRow("moved channel") << "move" << false << false << true;
        QTest::newRow("name, answered cancel") << "name" << false << true << false;
        QTest::newRow("name, answered yes") << "name" << true << true << true;
        QTest::newRow("stream") << "stream" << true << true << true;
        QTest::newRow("layout") << "layout" << false << true << false;
    }
    void cancelAsksOnlyAfterChanges()
    {
        QFETCH(QString, change);
        QFETCH(bool, yes);
        QFETCH(bool, asked);
        QFETCH(bool, closed);
        m_view->name = "Gate";
        m_view->time = 20;
        // The stored stream is 0, the main stream, which is also what resetStreams() set. The row
        // "nothing" therefore opens without any difference from the view.
        m_view->channels.insert(1, ViewChannelInfo{2000, 0});
        openEditor();
        if (change == "move")
            QVERIFY(dragFrame(1, 2));
        else if (change == "name")
            m_dialog->nameEdit()->setText("Gate2");
        else if (change == "stream")
            m_world.channel(2000)->setStreamChoice(StreamChoice::Sub);
        else if (change == "layout")
            m_dialog->switchScreenLayout(10);
        // Always answered, so that a wrong question fails the test instead of waiting for ever.
        auto wasAsked = std::make_shared<int>(-1);
        // The answer has to be arranged before the click, because a modal box keeps the click from
        // returning until it is answered. The counter starts at -1 for "not known yet", apart from
        // 0 for no box and 1 for a box.
        vieweditortest::answerConfirm(yes, wasAsked);
        QSignalSpy done(m_dialog.get(), &Widget_DialogBase::doneRequest);
        QTest::mouseClick(m_dialog->cancelButton(), Qt::LeftButton);
        // Without a box the click returns at once, before the watcher has given up, so the test
        // waits for its verdict. Checking earlier would read -1 as "not asked".
        QVERIFY(QTest::qWaitFor([wasAsked] { return *wasAsked >= 0; }, 10000));
        QCOMPARE(*wasAsked == 1, asked);
        QCOMPARE(done.size(), closed ? 1 : 0);
        if (closed)
            QCOMPARE(done.first().at(0).toInt(), -1);
        // Holds for both answers: leaving the editor, confirmed or not, does not write the edited
        // name "Gate2" to the view.
        QCOMPARE(m_view->name, QString("Gate"));
    }

    // The tree's menu on a group sets the stream of all its channels; the grid's captions follow.
    void streamForAWholeGroup()
    {
        CruiseTaskTree *tree = m_dialog->tree();
        QVERIFY(dropRow("10.9.1.20", frameCentre(0)));
        const QModelIndex group = groupRow("10.9.1.20");
        tree->scrollTo(group);
        const QPoint at = tree->visualRect(group).center();
        // The event goes to the viewport, with the position in the viewport's coordinates and on
        // the screen, since that is where a scroll area receives its context menu events.
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, tree->viewport()->mapToGlobal(at));
        QApplication::sendEvent(tree->viewport(), &event);
        QVERIFY(QTest::qWaitFor([tree] { return tree->menu()->isVisible(); }, 5000));
        // All four channels start on the main stream, so choosing it for the group would change
        // nothing and its entry is off.
        QVERIFY(!tree->mainStreamAllAction->isEnabled());
        QVERIFY(tree->subStreamAllAction->isEnabled());
        tree->subStreamAllAction->trigger();
        tree->menu()->hide();
        for (int i = 0; i < 4; ++i)
            QCOMPARE(screen()->channelMap().value(i).stream, qint64(StreamChoice::Sub));
        // prepareMenu() sets the entries without showing the menu, so the new state can be read
        // directly: now the sub stream is the disabled entry.
        QVERIFY(tree->prepareMenu(tree->itemOf(group)));
        QVERIFY(tree->mainStreamAllAction->isEnabled());
        QVERIFY(!tree->subStreamAllAction->isEnabled());
        // A channel row gets no menu.
        QVERIFY(!tree->prepareMenu(tree->itemOf(channelRow(2000))));
    }
};

// Registers the class with the test program. The moc include that follows is needed because a
// class with Q_OBJECT is declared in this source file and not in a header.
KX_TEST(TstViewEditor)
#include "tst_view_editor.moc"
