#include "client_run.h"

#include "attendance/attendance_cards.h"
#include "attendance/face_option.h"
#include "attendance/kx_attendance.h"

#include <QListWidget>
#include <QTableView>
#include <QTreeView>

void kx_shell_page_register_16();

namespace attendanceroad {

constexpr int kAttendanceRoadBoundMs = 240000;
const QString kAiRecorder = QStringLiteral("Reception AI NVR");

// The check box of a row of the page's tree, where the delegate draws it.
QRect checkRect(QTreeView *view, const QModelIndex &index)
{
    QStyleOptionViewItem option;
    option.initFrom(view);
    option.rect = view->visualRect(index);
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    option.widget = view;
    return view->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, view);
}

QString stateList(const QSet<int> &states)
{
    QStringList names;
    for (int s : states)
        names << QString::number(s);
    std::sort(names.begin(), names.end());
    return names.join(QLatin1Char(' '));
}

}  // namespace attendanceroad

using namespace attendanceroad;
using namespace roadtest;

// The AI recorder of the shipped world, added on the device page, is searched on the attendance
// page opened from its home tile: its channels ticked, its face groups chosen, last week searched.
class TstAttendanceRoad : public QObject {
    Q_OBJECT

    InstallPaths m_paths;

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(useClientNamesAndDefaultWorld(&error), qPrintable(error));
    }

    void cleanupTestCase()
    {
        const auto helpers = qApp->findChildren<Model_MsgHelper *>(QString(), Qt::FindDirectChildrenOnly);
        qDeleteAll(helpers);
    }

    void attendanceRoad()
    {
        QVERIFY(roadtest::prepareProcess(m_paths, true));
        answerWizardAndLogin();

        QString failure;
        int rows = -1;
        QSet<int> states;
        RunGuard guard(kAttendanceRoadBoundMs);
        guard.step(QStringLiteral("start: wizard, login and main window"));
        whenReady(mainWindowReady, [&] {
            MainWindow *window = MainWindow::firstMainWindow();
            auto fail = [&](const QString &why) {
                failure = why;
                quitThroughTitleBar(window);
            };
            guard.step(QStringLiteral("adding the AI recorder"));
            userstest::click(window->homePage()->tile(6));
            auto *devices = findIn<widget_device_table>(window);
            if (!devices)
                return fail(QStringLiteral("no device page"));
            addDevice(devices, kAiRecorder, false, QStringLiteral("192.168.1.80"));
            if (!QTest::qWaitFor([] { return deviceOnline(kAiRecorder); }, 30000))
                return fail(QStringLiteral("the recorder did not log in"));
            DeviceIteminfo *device = deviceNamed(kAiRecorder);

            guard.step(QStringLiteral("the attendance page from the home tile"));
            userstest::click(window->titleBar()->tabAt(0));
            userstest::click(window->homePage()->tile(16));
            auto *page = findIn<KXAttendance>(window);
            if (!page || !QTest::qWaitFor([&] { return page->isVisible(); }, 10000))
                return fail(QStringLiteral("the page did not open"));

            guard.step(QStringLiteral("ticking the recorder's channels"));
            kxTreeModel *tree = kxTreeModel::instance();
            QList<kxChannelData *> channels;
            auto *proxy = qobject_cast<QAbstractProxyModel *>(page->treeView()->model());
            // The tree takes the recorder's channels once its login has told them.
            QModelIndex row;
            (void)QTest::qWaitFor(
                [&] {
                    channels.clear();
                    tree->findDeviceChannels(quint64(device->ID), channels, 0);
                    if (channels.isEmpty() || !proxy)
                        return false;
                    page->treeView()->expandAll();
                    // The row above the channel ticks all of the recorder's channels.
                    row = proxy->mapFromSource(tree->indexOf(channels.first())).parent();
                    return row.isValid();
                },
                30000);
            if (!row.isValid())
                return fail(QStringLiteral("the recorder has no channel in the page's tree"));
            page->treeView()->scrollTo(row);
            (void)QTest::qWaitFor(
                [&] {
                    QTest::mouseClick(page->treeView()->viewport(), Qt::LeftButton, {},
                                      checkRect(page->treeView(), row).center());
                    return page->currentDevice() == device;
                },
                10000);
            if (page->currentDevice() != device || tree->attendanceSelection().size() != 4 ||
                !QTest::qWaitFor([&] { return device->faceGroupsLoaded; }, 20000))
                return fail(QStringLiteral("the recorder was not chosen"));

            guard.step(QStringLiteral("choosing the face groups"));
            userstest::click(page->findChild<QPushButton *>(QStringLiteral("m_pBtnSelGroup")));
            QListWidget *groups = page->groupList();
            if (groups->count() < 2)
                return fail(QStringLiteral("no face groups listed"));
            groups->item(0)->setCheckState(Qt::Checked);
            if (!QTest::qWaitFor([&] { return page->cards()->cardCount() == 6; }, 20000))
                return fail(QStringLiteral("no face cards"));
            groups->parentWidget()->hide();
            userstest::click(page->findChild<QCheckBox *>(QStringLiteral("m_pCheckAll")));

            guard.step(QStringLiteral("searching last week"));
            const QDate yesterday = QDateTime::currentDateTimeUtc().date().addDays(-1);
            page->options()->setRange(yesterday.addDays(-6), yesterday);
            userstest::click(page->findChild<QPushButton *>(QStringLiteral("m_pBtnSearch")));
            if (!QTest::qWaitFor([&] { return !page->isSearching(); }, 60000))
                return fail(QStringLiteral("the search did not end"));
            QAbstractItemModel *model = page->tableView()->model();
            rows = model->rowCount();
            for (int r = 0; r < rows; ++r)
                for (int c = 4; c < 11; ++c)
                    states.insert(model->index(r, c).data(KXAttendanceTableModel::DayStatusRole).toInt());

            guard.step(QStringLiteral("quitting"));
            quitThroughTitleBar(window);
        });
        kxstartup::SessionSetup session;
        session.registerPages = [] {
            kx_shell_page_register_0();
            kx_shell_page_register_16();
            kxshell::registerPageFactory(6, createDeviceManagementPage);
        };
        const int result = kxstartup::runSession(session);
        QVERIFY2(!guard.fired(), qPrintable(guard.report()));
        QCOMPARE(result, 0);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QCOMPARE(rows, 6);
        // A week of the world's persons: on time, late, leaving early, both and absent.
        const QSet<int> all{Normal, Late, LeaveEarly, LateAndLeaveEarly, Absence};
        QVERIFY2((states & all) == all, qPrintable(stateList(states)));
    }
};

KX_TEST(TstAttendanceRoad)
#include "tst_attendance_road.moc"
