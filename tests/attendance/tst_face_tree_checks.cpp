#include "app_context_fixture.h"
#include "attendance_world.h"
#include "kx_test.h"
#include "tree_test_support.h"
#include "widget_test_support.h"

#include "attendance/kx_attendance.h"
#include "attendance/kx_repeat_visitors.h"

#include <memory>

namespace facetreechecks {

enum class Page { Attendance, RepeatVisitors };

enum class Gesture { Click, DoubleClick, RightClick, BesideTheBox };

}  // namespace facetreechecks

Q_DECLARE_METATYPE(facetreechecks::Page)
Q_DECLARE_METATYPE(facetreechecks::Gesture)

using facetreechecks::Gesture;
using facetreechecks::Page;

// The check boxes of the attendance page's and the repeat-visitor window's device trees, taken with
// the mouse on the real trees over the shared tree model.
class TstFaceTreeChecks : public QObject {
    Q_OBJECT
    std::unique_ptr<attendancetest::World> m_world;
    std::unique_ptr<QWidget> m_page;

    // The page, shown, and its tree.
    QTreeView *showPage(Page page)
    {
        const AppContext context = kxtest::appContext(nullptr, m_world->tree.get());
        QTreeView *tree = nullptr;
        if (page == Page::Attendance) {
            auto *attendance = new KXAttendance(context);
            tree = attendance->treeView();
            m_page.reset(attendance);
        } else {
            auto *visitors = new KXRepeatVisitors(context);
            tree = visitors->treeView();
            m_page.reset(visitors);
        }
        m_page->resize(1300, 860);
        m_page->show();
        if (!QTest::qWaitForWindowExposed(m_page.get()))
            return nullptr;
        tree->expandAll();
        return tree;
    }

    static int role(Page page)
    {
        return page == Page::Attendance ? kxTreeModel::AttendanceCheckRole
                                        : kxTreeModel::RepeatVisitorCheckRole;
    }

private slots:
    void initTestCase()
    {
        widgettest::loadEnglishTexts();
        m_world.reset(new attendancetest::World);
        QVERIFY(m_world->start());
        m_world->logInAsAdmin();
    }
    void cleanup()
    {
        m_page.reset();
        m_world->tree->setRightsEditMode(false);
    }
    void cleanupTestCase()
    {
        m_page.reset();
        m_world.reset();
    }

    // A left press into a channel's box ticks it, the release changes nothing, the second press of a
    // double click flips it once more; the other button and a press beside the box change nothing;
    // a greyed channel (the model lets it be neither checked nor enabled) cannot be ticked.
    void channelBoxesTakeTheMouse_data()
    {
        QTest::addColumn<Page>("page");
        QTest::addColumn<Gesture>("gesture");
        QTest::addColumn<bool>("greyed");
        QTest::addColumn<int>("afterPress");
        QTest::addColumn<int>("after");
        for (Page page : {Page::Attendance, Page::RepeatVisitors}) {
            const char *name = page == Page::Attendance ? "attendance" : "repeat visitors";
            QTest::addRow("%s: click", name) << page << Gesture::Click << false << 2 << 2;
            QTest::addRow("%s: double click", name) << page << Gesture::DoubleClick << false << 2 << 0;
            QTest::addRow("%s: right button", name) << page << Gesture::RightClick << false << 0 << 0;
            QTest::addRow("%s: beside the box", name) << page << Gesture::BesideTheBox << false << 0 << 0;
            QTest::addRow("%s: greyed, click", name) << page << Gesture::Click << true << 0 << 0;
            QTest::addRow("%s: greyed, double click", name) << page << Gesture::DoubleClick << true << 0 << 0;
        }
    }
    void channelBoxesTakeTheMouse()
    {
        QFETCH(Page, page);
        QFETCH(Gesture, gesture);
        QFETCH(bool, greyed);
        QFETCH(int, afterPress);
        QFETCH(int, after);
        QTreeView *tree = showPage(page);
        QVERIFY(tree);
        const QModelIndex door = treetest::findRow(*tree->model(), QStringLiteral("Door"));
        QVERIFY(door.isValid());
        QCOMPARE(door.data(role(page)).toInt(), 0);
        if (greyed) {
            m_world->tree->setRightsEditMode(true);
            tree->viewport()->update();
            QVERIFY(!(door.flags() & Qt::ItemIsEnabled));
        }
        const QRect box = widgettest::checkIndicatorRect(tree, door);
        const QRect row = tree->visualRect(door);
        QPoint at = box.center();
        Qt::MouseButton button = Qt::LeftButton;
        if (gesture == Gesture::RightClick)
            button = Qt::RightButton;
        if (gesture == Gesture::BesideTheBox)
            at = QPoint(row.right() - 4, row.center().y());
        QTest::mousePress(tree->viewport(), button, {}, at);
        QCOMPARE(door.data(role(page)).toInt(), afterPress);
        QTest::mouseRelease(tree->viewport(), button, {}, at);
        QCOMPARE(door.data(role(page)).toInt(), afterPress);
        // The second press of a double click comes as the double click, then its release.
        if (gesture == Gesture::DoubleClick) {
            QTest::mouseDClick(tree->viewport(), button, {}, at);
            QTest::mouseRelease(tree->viewport(), button, {}, at);
        }
        QCOMPARE(door.data(role(page)).toInt(), after);
    }
};

KX_TEST(TstFaceTreeChecks)
#include "tst_face_tree_checks.moc"
