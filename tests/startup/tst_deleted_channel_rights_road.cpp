// A deleted channel's rights go with it: the administrator makes a viewer on the account page with
// every right on a recorder's two channels and records a clip of the first; the viewer finds the clip
// in his file list. The administrator deletes the recorder on the device page; his own search of the
// deleted channels still lists the clip, the viewer's lists nothing and says why, and no rights row
// of the viewer names the deleted channels any more.
#include "device_table_widgets.h"
#include "rights_road_steps.h"
#include "switch_user_steps.h"

#include "devicemgmt/widget_device_table.h"

// Declared by hand instead of through a header, so the names must match their definitions exactly
// or the program does not link.
void kx_shell_page_register_4();
void kx_shell_page_register_9();

namespace deletedrightsroad {

using namespace rightsroadsteps;
using switchuser::noticeNow;

// The file page's recordings searched over the deleted channels.
QStringList deletedChannelRecordings(MainWindow *window)
{
    auto *files = roadtest::openFromHome<Widget_FileManagement>(window, 4);
    if (!files)
        return {QStringLiteral("no file page")};
    QTabWidget *tabs = files->tabWidget();
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(1).center());
    // The entry is found by its item data, not by its position, so entries added around it do not
    // change which one is chosen.
    KXXPComboBox *where = files->videoPanel()->searchInBox();
    where->setCurrentIndex(where->findData(1));
    return searchTab(files, 1);
}

}  // namespace deletedrightsroad

using namespace deletedrightsroad;
using namespace roadtest;

class TstDeletedChannelRightsRoad : public RoadTest {
    Q_OBJECT

private slots:
    // Findings are gathered as lines in "met" and compared in one go at the end, so a failure
    // shows the whole course of the road and not just the first difference.
    void aDeletedChannelTakesItsRightsAlong()
    {
        QVERIFY(prepareProcess(m_paths, true));
        QStringList met;
        // The run gets twice the usual bound; it holds three user switches, a recording and a
        // deletion.
        const RoadRun run = switchuser::runWithLobby(
            kRunBoundMs * 2,
            [] {
                kx_shell_page_register_4();
                kx_shell_page_register_9();
            },
            [&](MainWindow *window, RunGuard &guard) {
                kxChannelData *first = linkageroad::channelOf(switchuser::kLobby, 0);
                kxChannelData *second = linkageroad::channelOf(switchuser::kLobby, 1);
                QVERIFY(first && second);
                // The ids are copied as plain numbers because the checks after the deletion still
                // need them, when the channel pointers can no longer be relied on.
                const QList<qint64> lobby{qint64(first->m_nId), qint64(second->m_nId)};
                QList<int> all;
                // Collects each right from 0 up to Count - 1, so a right added to the enumeration
                // before Count is covered without a change here.
                for (int right = 0; right < KXChannelRight::Count; ++right)
                    all << right;
                guard.step(QStringLiteral("the viewer made on the account page"));
                // The helper answers with an empty text on success and with the reason otherwise,
                // which becomes the failure message.
                const QString made = switchuser::addUserWithChannelRights(
                    window, switchuser::kViewer, switchuser::kViewerPassword, lobby, all, false, false);
                QVERIFY2(made.isEmpty(), qPrintable(made));

                guard.step(QStringLiteral("a clip of the first channel"));
                const QString clip = recordFirstChannelClip(window, switchuser::kLobby);
                QVERIFY2(clip.isEmpty(), qPrintable(clip));

                guard.step(QStringLiteral("the viewer's file list before"));
                (void)switchuser::switchThroughTitleBar(window, switchuser::kViewer,
                                                        switchuser::kViewerPassword);
                // The result of the switch is dropped above; the name of the current user is what
                // proves that it worked. Without this check the next search could run with the
                // administrator's rights.
                QCOMPARE(Model_ServiceLocator::currentUser()->Name, switchuser::kViewer);
                auto *files = openFromHome<Widget_FileManagement>(window, 4);
                QVERIFY(files && chooseFileChannel(files, first));
                // The one clip listed here is the baseline: it shows that the viewer could see it,
                // so the 0 after the deletion comes from the deletion.
                met << QStringLiteral("viewer: recordings listed: %1").arg(searchTab(files, 1).size());
                (void)switchuser::switchThroughTitleBar(window, QStringLiteral("admin"), kAdminPassword);
                QCOMPARE(Model_ServiceLocator::currentUser()->Name, QStringLiteral("admin"));

                guard.step(QStringLiteral("deleting the recorder on the device page"));
                userstest::click(window->homePage()->tile(6));
                auto *devices = findIn<widget_device_table>(window);
                QVERIFY(devices);
                QTableView *table = devicetable::tableView(devices);
                int row = -1;
                // The condition stores the row it finds, so the click below uses the row of the
                // last poll. It is -1 while the recorder is not shown.
                QVERIFY(QTest::qWaitFor(
                    [&] { return (row = devicetable::rowShowing(table, switchuser::kLobby)) >= 0; }, 10000));
                // The answer is arranged before the click, because a modal box holds up the click
                // until it is closed.
                userstest::whenModal<Widget_ConfirmBox>(
                    [](Widget_ConfirmBox *box) { userstest::click(box->yesButton()); });
                devicetable::clickRowButton(table, row, 2);
                met << QStringLiteral("administrator: the recorder deleted: %1")
                           .arg(QTest::qWaitFor([] { return !deviceNamed(switchuser::kLobby); }, 20000)
                                    ? "yes"
                                    : "no");
                // The administrator must still find the clip. This shows that the recording
                // outlives its recorder, and that the viewer's empty list later is not just an
                // empty search.
                met << QStringLiteral("administrator: recordings of deleted channels listed: %1")
                           .arg(deletedChannelRecordings(window).size());

                guard.step(QStringLiteral("the viewer's file list after"));
                (void)switchuser::switchThroughTitleBar(window, switchuser::kViewer,
                                                        switchuser::kViewerPassword);
                QCOMPARE(Model_ServiceLocator::currentUser()->Name, switchuser::kViewer);
                // The search is run and stored in a statement of its own, because noticeNow()
                // below has to read the notice which that search brings up.
                const int listed = deletedChannelRecordings(window).size();
                met << QStringLiteral("viewer: recordings of deleted channels listed: %1, %2")
                           .arg(listed)
                           .arg(noticeNow());
                // The viewer is logged in at this point, so the current user is the one whose rows
                // are read from the table.
                const ChannelRightMap rows =
                    KXChannelRightTable().readUserRights(Model_ServiceLocator::currentUser());
                int stale = 0;
                // Counts how many of the two ids still have a row: 0 when both are gone, 1 when
                // one was left behind.
                for (qint64 id : lobby)
                    stale += rows.contains(id) ? 1 : 0;
                met << QStringLiteral("store: the viewer's rows on the deleted channels: %1").arg(stale);
            });
        KX_VERIFY_ROAD_RUN(run);
        for (const QString &line : qAsConst(met))
            qInfo("met: %s", qPrintable(line));
        // The order of the lines is part of the check: they must stand as the road wrote them.
        const QStringList expected{
            QStringLiteral("viewer: recordings listed: 1"),
            QStringLiteral("administrator: the recorder deleted: yes"),
            QStringLiteral("administrator: recordings of deleted channels listed: 1"),
            QStringLiteral("viewer: recordings of deleted channels listed: 0, ") +
                textById(Text::YouDoNotHavePermissionFor) + QStringLiteral(" (warning)"),
            QStringLiteral("store: the viewer's rows on the deleted channels: 0"),
        };
        QCOMPARE(met, expected);
    }
};

KX_TEST(TstDeletedChannelRightsRoad)
#include "tst_deleted_channel_rights_road.moc"
