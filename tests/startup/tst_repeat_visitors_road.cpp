#include "client_run.h"

#include "attendance/kx_repeat_visitors.h"
#include "attendance/repeat_visitor_search.h"

#include <QDateTimeEdit>

#include <QListWidget>
#include <QTableView>
#include <QTreeView>

void kx_shell_page_register_17();

namespace repeatroad {

constexpr int kRepeatRoadBoundMs = 240000;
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

}  // namespace repeatroad

using namespace roadtest;

// The AI recorder of the shipped world, added on the device page, is searched for repeat visitors
// on the window opened from its home tile: its channels ticked, the last week searched.
class TstRepeatVisitorsRoad : public QObject {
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

    void repeatVisitorsRoad()
    {
        QVERIFY(roadtest::prepareProcess(m_paths, true));
        answerWizardAndLogin();

        QString failure;
        int visitors = 0, strangers = 0, named = 0, cards = 0;
        RunGuard guard(repeatroad::kRepeatRoadBoundMs);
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
            addDevice(devices, repeatroad::kAiRecorder, false, QStringLiteral("192.168.1.80"));
            if (!QTest::qWaitFor([] { return deviceOnline(repeatroad::kAiRecorder); }, 30000))
                return fail(QStringLiteral("the recorder did not log in"));
            DeviceIteminfo *device = deviceNamed(repeatroad::kAiRecorder);

            guard.step(QStringLiteral("the repeat-visitor window from the home tile"));
            userstest::click(window->titleBar()->tabAt(0));
            userstest::click(window->homePage()->tile(17));
            auto *page = findIn<KXRepeatVisitors>(window);
            if (!page || !QTest::qWaitFor([&] { return page->isVisible(); }, 10000))
                return fail(QStringLiteral("the window did not open"));

            guard.step(QStringLiteral("ticking the recorder's channels"));
            kxTreeModel *tree = kxTreeModel::instance();
            QList<kxChannelData *> channels;
            auto *proxy = qobject_cast<QAbstractProxyModel *>(page->treeView()->model());
            QModelIndex row;
            (void)QTest::qWaitFor(
                [&] {
                    channels.clear();
                    tree->findDeviceChannels(quint64(device->ID), channels, 0);
                    if (channels.isEmpty() || !proxy)
                        return false;
                    page->treeView()->expandAll();
                    row = proxy->mapFromSource(tree->indexOf(channels.first())).parent();
                    return row.isValid();
                },
                30000);
            if (!row.isValid())
                return fail(QStringLiteral("the recorder has no channel in the window's tree"));
            page->treeView()->scrollTo(row);
            (void)QTest::qWaitFor(
                [&] {
                    QTest::mouseClick(page->treeView()->viewport(), Qt::LeftButton, {},
                                      repeatroad::checkRect(page->treeView(), row).center());
                    return page->selectedDevice() == device;
                },
                10000);
            if (page->selectedDevice() != device || tree->repeatVisitorSelection().size() != 4)
                return fail(QStringLiteral("the recorder was not chosen"));

            guard.step(QStringLiteral("searching last week"));
            const QDate today = QDate::currentDate();
            page->startEdit()->setDateTime(QDateTime(today.addDays(-7), QTime(0, 0)));
            page->endEdit()->setDateTime(QDateTime(today, QTime(23, 59, 59)));
            userstest::click(page->findChild<QPushButton *>(QStringLiteral("m_pBtnSearch")));
            if (!QTest::qWaitFor([&] { return !page->isSearching(); }, 120000))
                return fail(QStringLiteral("the search did not end"));
            for (const RepeatVisitorRecord &r : page->search()->records()) {
                ++visitors;
                strangers += r.isStranger();
                named += !r.isStranger() && !r.person.value(QStringLiteral("Name")).toString().isEmpty();
            }
            cards = page->grid()->count();

            guard.step(QStringLiteral("quitting"));
            quitThroughTitleBar(window);
        });
        kxstartup::SessionSetup session;
        session.registerPages = [] {
            kx_shell_page_register_0();
            kx_shell_page_register_17();
            kxshell::registerPageFactory(6, createDeviceManagementPage);
        };
        const int result = kxstartup::runSession(session);
        QVERIFY2(!guard.fired(), qPrintable(guard.report()));
        QCOMPARE(result, 0);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        // The world's fifty persons and its returning strangers, the persons named by the library.
        QCOMPARE(visitors - strangers, 50);
        QCOMPARE(named, 50);
        QVERIFY(strangers > 0);
        QCOMPARE(cards, 30);
    }
};

KX_TEST(TstRepeatVisitorsRoad)
#include "tst_repeat_visitors_road.moc"
