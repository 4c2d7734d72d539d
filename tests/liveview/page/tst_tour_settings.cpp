/*
 * Drives the tour settings page with simulated clicks and checks the outcome in its rows and
 * tiles, in the in-memory plans and in the database. The services and stored rows are set up once
 * for the whole class, while the settings page is built anew before each test and destroyed after
 * it. Changes to the stored plans therefore carry over from one test to the next, and the tests
 * rely on running in declaration order. The first test also opens the live page beside the
 * settings page, because both work on the same plans and a running tour blocks changes to its
 * plan.
 */
#include "app_context_fixture.h"
#include "kx_test.h"
#include "modal_answer.h"
#include "page_fixture.h"
#include "tour_plan_steps.h"

#include "database/kx_view.h"
#include "liveview/page/cruise_setting.h"
#include "liveview/panes/video_grid.h"
#include "liveview/panes/video_pane_frame.h"
#include "liveview/panes/live_channel.h"
#include "liveview/tools/cruise_task_dialog.h"
#include "liveview/tools/cruise_task_tree.h"
#include "liveview/tools/cruise_task_widget.h"
#include "liveview/tools/view_screen.h"
#include "shell/page_registry.h"
#include "tree/kx_tree_model.h"
#include "tree/kx_tree_model_proxy.h"
#include "tree/tree_drag.h"
#include "widgets/kx_modify_name_dialog.h"
#include "widgets/kx_style_sheet.h"
#include "widgets/widget_confirm_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QToolButton>

// Declared by hand because the registration function is called directly in initTestCase.
void kx_shell_page_register_8();

using namespace pagetest;

// QObject has to stay the first base class, as moc requires with multiple inheritance; the fixture
// adds the store, the plans and the live page.
class TstTourSettings : public QObject, public LivePageFixture {
    Q_OBJECT

    std::unique_ptr<QWidget> m_settings;

    // The unchecked cast relies on openSettings, which verifies the real type with qobject_cast
    // right after creating the page.
    CruiseSetting *settings() const { return static_cast<CruiseSetting *>(m_settings.get()); }
    KXCruisePlanList *list() const { return settings()->planList(); }
    KXCruisePlanWidget *tasks() const { return settings()->taskArea(); }
    // Reads the task names from the tiles' tool tips, in tile order.
    QStringList tileTitles() const
    {
        QStringList titles;
        for (KXCruiseTaskWidget *tile : tasks()->taskTiles())
            titles << tile->toolTip();
        return titles;
    }
    // Gives -1 for a name that is not listed, which the tests also use to prove that a plan is
    // gone.
    int rowOf(const QString &name) const
    {
        for (int r = 0; r < list()->count(); ++r) {
            if (list()->itemWidgetAt(r)->name() == name)
                return r;
        }
        return -1;
    }
    // A failed QVERIFY in here leaves only this helper; the calling test runs on with the failure
    // recorded.
    void clickRow(const QString &name)
    {
        KXCruisePlanListItem *row = list()->itemWidgetAt(rowOf(name));
        QVERIFY(row);
        QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(row->width() / 2, row->height() / 2));
    }
    void pressAddTile() { QTest::mouseClick(tasks()->addTile(), Qt::LeftButton); }

    // The page as the main window builds it: through the page registry.
    void openSettings()
    {
        // The new page is created before reset destroys the previous one, so both exist for a
        // moment when a test calls this again. It gets no parent, which leaves the unique_ptr as
        // its only owner.
        m_settings.reset(kxshell::createPage(8, panetest::context(), nullptr));
        QVERIFY(m_settings);
        QVERIFY(qobject_cast<CruiseSetting *>(m_settings.get()));
        m_settings->resize(1020, 722);
        m_settings->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_settings.get()));
    }

    KXCruisePlan *planNamed(const QString &name) const
    {
        for (KXCruisePlan *p : m_plans->plans) {
            if (p->name == name)
                return p;
        }
        return nullptr;
    }

private slots:
    void initTestCase()
    {
        // Page 8 has to be registered before the first createPage(8) in init.
        kx_shell_page_register_8();
        // A stored plan "Patrol" (id 5) of sixteen tasks beside the default plan.
        QStringList rows{"INSERT INTO TCruisePlan(ID, Name, bDefault) VALUES(4, 'Plan0', 1)",
                         "INSERT INTO TCruisePlan(ID, Name, bDefault) VALUES(5, 'Patrol', 0)"};
        const int layouts[] = {0, 1, 2, 4, 10, 7, 3, 14};
        // Tasks get ids 101 to 116 and cycle through the eight layouts: i = 1 takes layouts[1] =
        // 1, i = 7 takes 14, and i = 8 wraps to layouts[0] = 0.
        for (int i = 1; i <= 16; ++i)
            rows << QString(
                        "INSERT INTO TView(ID, Name, ScreenIndex, Time, CruisePlanID) VALUES(%1, 'V%1', %2, "
                        "5, 5)")
                        .arg(100 + i)
                        .arg(layouts[i % 8]);
        QVERIFY(startServices(rows, true));
    }

    void init() { openSettings(); }

    void cleanup()
    {
        m_settings.reset();
        m_page.reset();
        // The collection of running plans is not part of either page, so an entry left by a test
        // that stopped midway would otherwise reach the next test.
        runningTourPlans().clear();
    }

    void cleanupTestCase() { stopServices(); }

    // A plan and its tasks set on the page are stored and run as a tour in the live page.
    void tourSetHereRunsInTheLivePage()
    {
        tourplan::answerName("Night");
        QTest::mouseClick(settings()->addButton(), Qt::LeftButton);
        QVERIFY(rowOf("Night") >= 0);
        QCOMPARE(m_store->value("SELECT COUNT(*) FROM TCruisePlan WHERE Name = 'Night'").toInt(), 1);
        clickRow("Night");
        QCOMPARE(settings()->planName()->text(), QString("Night"));
        QVERIFY(tasks()->taskTiles().isEmpty());
        QVERIFY(tasks()->addTile()->isVisible());

        // The answer is armed before the click, since the modal dialog holds up the click until it
        // is closed.
        tourplan::answerTask("Door", 0, {kCameraChannel});
        pressAddTile();
        tourplan::answerTask("Yard", 1, {21, 22, 23, 24});
        pressAddTile();
        QCOMPARE(tileTitles(), QStringList({"Door", "Yard"}));
        KXCruisePlan *night = planNamed("Night");
        QVERIFY(night);
        QCOMPARE(night->views.size(), 2);
        QCOMPARE(m_store->value(QString("SELECT COUNT(*) FROM TView WHERE CruisePlanID = %1").arg(night->id))
                     .toInt(),
                 2);
        QCOMPARE(m_store
                     ->value(QString("SELECT COUNT(*) FROM TViewChannel WHERE ViewID = %1")
                                 .arg(night->views.at(1)->id))
                     .toInt(),
                 4);

        // The live page's tour of that plan shows the door, then the yard, then the door again.
        openPage();
        // This combo box belongs to the live page, which must stay open until the last check of
        // this test reads it again.
        auto *plans = m_page->findChild<QComboBox *>("m_pComSwitch");
        plans->setCurrentIndex(plans->findText("Night"));
        QTest::mouseClick(m_page->findChild<QToolButton *>("m_pBtnAutoSwitchScreen"), Qt::LeftButton);
        QVERIFY(m_page->tourRunning());
        // An empty pane yields an empty string, so the waits below can poll safely while the tour
        // changes views.
        auto channelOf = [this](int pane) {
            LiveChannel *c = m_page->grid()->frames().at(pane)->channel();
            return c ? c->name() : QString();
        };
        QCOMPARE(channelOf(0), QString("Cam"));
        // Channels 21 to 24 are the recorder's A to D, so the first and last pane together show
        // that the whole second task is up.
        QVERIFY(QTest::qWaitFor([&] { return channelOf(0) == "A" && channelOf(3) == "D"; }, 15000));
        QVERIFY(waitForMovingVideo(m_page->grid()->frames().at(3)));
        QVERIFY(QTest::qWaitFor([&] { return channelOf(0) == "Cam"; }, 15000));

        // While it runs the plan is not changed here.
        pressAddTile();
        QCOMPARE(lastNotice(), storetest::t(1305));
        // The refused delete leaves this tick in place, and the second delete below relies on it.
        list()->itemWidgetAt(rowOf("Night"))->setChecked(true);
        QTest::mouseClick(settings()->deleteButton(), Qt::LeftButton);
        QCOMPARE(lastNotice(), storetest::t(1305));
        QVERIFY(rowOf("Night") >= 0);
        QTest::mouseClick(m_page->findChild<QToolButton *>("m_pBtnStopAll"), Qt::LeftButton);
        QVERIFY(!m_page->tourRunning());

        // Stopped, the plan goes with its tasks.
        QTest::mouseClick(settings()->deleteButton(), Qt::LeftButton);
        QCOMPARE(rowOf("Night"), -1);
        m_store->flush();
        QCOMPARE(m_store->value("SELECT COUNT(*) FROM TCruisePlan WHERE Name = 'Night'").toInt(), 0);
        QCOMPARE(plans->findText("Night"), -1);
    }

    // The default plan has no check box: check-all is full once every other row is ticked, and the
    // delete never takes the default plan.
    void tickCountingAndDefaultPlan()
    {
        // Only the two plans stored in initTestCase remain, because the test before this one
        // deleted "Night" again.
        QCOMPARE(list()->count(), 2);
        QVERIFY(!list()->itemWidgetAt(rowOf("Plan0"))->checkBox()->isVisibleTo(list()));
        list()->itemWidgetAt(rowOf("Patrol"))->setChecked(true);
        QCOMPARE(settings()->checkAll()->checkState(), Qt::Checked);
        list()->itemWidgetAt(rowOf("Patrol"))->setChecked(false);
        QCOMPARE(settings()->checkAll()->checkState(), Qt::Unchecked);
        // The click starts from the unchecked state reached above, so it ticks the rows; the next
        // click clears them.
        QTest::mouseClick(settings()->checkAll(), Qt::LeftButton);
        QVERIFY(list()->itemWidgetAt(rowOf("Patrol"))->isChecked());
        QVERIFY(!list()->itemWidgetAt(rowOf("Plan0"))->isChecked());
        QTest::mouseClick(settings()->checkAll(), Qt::LeftButton);
        QVERIFY(!list()->itemWidgetAt(rowOf("Patrol"))->isChecked());
    }

    // Sixteen tasks fill a plan: the add tile refuses with a notice and opens no dialog.
    void sixteenTasksFillAPlan()
    {
        clickRow("Patrol");
        QCOMPARE(tasks()->taskTiles().size(), 16);
        // Shared ownership keeps the flag alive for the callback even if a failed check ends this
        // test early.
        auto opened = std::make_shared<bool>(false);
        kxtest::whenModal<AddCruiseTaskDialog>(
            [opened](AddCruiseTaskDialog *dialog) {
                *opened = dialog != nullptr;
                if (dialog)
                    QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
            },
            1000);
        pressAddTile();
        QCOMPARE(lastNotice(), storetest::t(554));
        // Waits beyond the 1000 ms given to the dialog watcher, so a dialog that opens late is
        // still noticed.
        QTest::qWait(1200);
        QVERIFY(!*opened);
    }

    // A task's delete asks first; yes removes its tile, the plan's view and the stored row.
    void deleteTaskAsksFirst()
    {
        clickRow("Patrol");
        // The last tile is the sixteenth task, stored with id 116, which the final query looks
        // for. This test leaves "Patrol" with fifteen tasks, so it has to come after the one that
        // needs a full plan.
        KXCruiseTaskWidget *tile = tasks()->taskTiles().last();
        auto *del = tile->findChild<QToolButton *>("m_pBtnDel");
        QVERIFY(del);
        kxtest::whenModal<Widget_ConfirmBox>([](Widget_ConfirmBox *box) {
            if (box)
                QTest::mouseClick(box->cancelButton(), Qt::LeftButton);
        });
        // Cancelled first: the tile survives, so the same button can be clicked again. After the
        // yes below, neither tile nor button may be used.
        QTest::mouseClick(del, Qt::LeftButton);
        QCOMPARE(tasks()->taskTiles().size(), 16);
        kxtest::whenModal<Widget_ConfirmBox>([](Widget_ConfirmBox *box) {
            if (box)
                QTest::mouseClick(box->yesButton(), Qt::LeftButton);
        });
        QTest::mouseClick(del, Qt::LeftButton);
        QCOMPARE(tasks()->taskTiles().size(), 15);
        QCOMPARE(planNamed("Patrol")->views.size(), 15);
        m_store->flush();
        QCOMPARE(m_store->value("SELECT COUNT(*) FROM TView WHERE ID = 116").toInt(), 0);
    }

    // The picture of docs/: run with KX_LIVE_SHOTS=<folder> to write it.
    void screenshot()
    {
        const QString folder = screenshotFolder();
        if (folder.isEmpty())
            QSKIP("KX_LIVE_SHOTS names no folder");
        QVERIFY(KXStyleSheet::applyApplicationStyleSheet());
        // Replaces the page from init with one built after the style sheet was applied.
        openSettings();
        clickRow("Patrol");
        QVERIFY(m_settings->grab().save(QDir(folder).filePath("tour-settings.png")));
    }
};

KX_TEST(TstTourSettings)
#include "tst_tour_settings.moc"
