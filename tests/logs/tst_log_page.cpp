/*
 * Drives the log page as a person does, by clicks and keys, over a fresh database and simulated
 * devices, and checks the table, the pager, the notices and the workbook. initTestCase() builds
 * one LogWorld for the whole class and fills its log tables; init() logs the administrator in and
 * resets the notice. The tests make a page of their own, set its filters with choose() and
 * setDay(), press Search and then poll for the result while events keep running. Rows that a
 * single test inserts lie on other days than the shared ones, so the counts expected elsewhere
 * stay true.
 */
#include "app_context_fixture.h"
#include "log_page_widgets.h"
#include "kx_test.h"
#include "log_page_fixture.h"
#include "xlsx_reader.h"

#include "logs/kx_log_base_class.h"
#include "logs/page/kx_local_logs_model.h"
#include "logs/page/kx_remote_log_obj.h"
#include "device/events/kx_result_event.h"
#include "logs/q_log_event.h"
#include "widgets/waiting_dialog.h"
#include "world_control.h"
#include "tree/kx_tree_model_proxy.h"
#include "tree/kx_tree_view.h"
#include "widgets/dialog_base.h"
#include "widgets/kx_date_time_edit.h"
#include "widgets/kx_file_dialog.h"
#include "widgets/kx_style_sheet.h"
#include "widgets/kxxp_combo_box.h"
#include "widgets/ss_tool_button.h"
#include "widgets/widget_confirm_box.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>

namespace {

using logtest::kDay;

// Gives an empty text while no popup exists, so it may be asked before the first notice.
QString popupText()
{
    Widget_Popup *popup = Model_MsgHelper::instance()->popup();
    return popup ? popup->contentText() : QString();
}

// A notice that no step of the page shows: what the popup holds while the page shows none.
const QString kQuiet = QStringLiteral("(quiet)");

// Overwrites the last notice with a known text. A test that still finds kQuiet afterwards has
// proved that no notice came, and one that expects the same notice twice can tell the second from
// the first.
void clearPopup()
{
    Model_MsgHelper::instance()->showMessage(kQuiet);
}

// Drops order and repeats, for checks that a column holds the same value in all its rows.
QSet<QString> distinct(const QStringList &texts)
{
    return QSet<QString>(texts.begin(), texts.end());
}

// Picks an entry of a combo box from its open list with the keyboard, as a person does: only the
// entry taken counts as chosen.
void choose(QComboBox *combo, int index)
{
    QTest::mouseClick(combo, Qt::LeftButton);
    QAbstractItemView *list = combo->view();
    // A failing check in here returns from choose() alone; the calling test goes on with the
    // failure recorded.
    QVERIFY(QTest::qWaitFor([list] { return list->isVisible(); }, 10000));
    // Home goes to entry 0 whatever was current before, so the number of Down presses equals the
    // index: entry 3 takes Home, three times Down and Return.
    QTest::keyClick(list, Qt::Key_Home);
    for (int i = 0; i < index; ++i)
        QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    QVERIFY(QTest::qWaitFor([list] { return !list->isVisible(); }, 10000));
    QCOMPARE(combo->currentIndex(), index);
}

void setRange(KXLogPage &page, const QDateTime &begin, const QDateTime &end)
{
    logpage::startEdit(&page)->setDateTime(begin);
    logpage::endEdit(&page)->setDateTime(end);
}

void setDay(KXLogPage &page, const QDate &day)
{
    // The end is the last whole second of the day: a row at 23:59:00 is inside, one at midnight of
    // the next day is not.
    setRange(page, QDateTime(day, QTime(0, 0)), QDateTime(day, QTime(23, 59, 59)));
}

// Presses Search; a started search runs its waiting dialog until the rows are in.
void search(KXLogPage &page)
{
    QTest::mouseClick(logpage::searchButton(&page), Qt::LeftButton);
}

void enterPage(KXLogPage &page, const QString &text)
{
    logpage::pageEdit(&page)->setFocus();
    // Selecting the old number lets the typed keys replace it; otherwise a 3 typed into a field
    // holding 1 would be joined to it.
    logpage::pageEdit(&page)->selectAll();
    QTest::keyClicks(logpage::pageEdit(&page), text);
    QTest::keyClick(logpage::pageEdit(&page), Qt::Key_Return);
}

// Reads the table's own model and so only the page on show, at most 30 rows. The size of the whole
// result is page.model()->rowTotal().
QStringList column(const KXLogPage &page, int column)
{
    QStringList texts;
    const QAbstractItemModel *model = logpage::table(&page)->model();
    for (int row = 0; row < model->rowCount(); ++row)
        texts << model->index(row, column).data().toString();
    return texts;
}

// One digit for each button in the order first, previous, next, last, with 1 for enabled. The
// first of several pages gives "0011", the last "1100", one in between "1111" and a single page
// "0000".
QString pagerState(const KXLogPage &page)
{
    QString state;
    for (const QWidget *button : {static_cast<QWidget *>(logpage::firstButton(&page)),
                                  static_cast<QWidget *>(logpage::prevButton(&page)),
                                  static_cast<QWidget *>(logpage::nextButton(&page)),
                                  static_cast<QWidget *>(logpage::lastButton(&page))})
        state += button->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
    return state;
}

QString systemRow(qint64 user, const QDateTime &time, int type, const QString &comment = QString())
{
    // Each arg() fills every place of the lowest marker left, so the type lands both in LogType
    // and, as text, in Content: type 3 gives 3, '3'. The comment goes in as it is and must hold no
    // single quote.
    return QStringLiteral(
               "INSERT INTO TSystemLog(UserID, HappenTime, LogType, Content, Comment) "
               "VALUES(%1, '%2', %3, '%3', '%4')")
        .arg(user)
        .arg(time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")))
        .arg(type)
        .arg(comment);
}

// Takes the rows of a log query as a page would, and counts the deliveries.
class RowCatcher : public QObject {
public:
    int deliveries = 0;

protected:
    void customEvent(QEvent *event) override
    {
        // The type is checked before the cast, because static_cast tests nothing and other custom
        // events may reach the object.
        if (int(event->type()) != KxEventType::LogQuery)
            return;
        auto *rows = static_cast<QlogEvent *>(event);
        // Nobody else takes these records, so they are freed here. The list is emptied as well,
        // which leaves the event no dangling pointers when Qt destroys it after delivery.
        qDeleteAll(rows->logs);
        rows->logs.clear();
        ++deliveries;
    }
};

// Ends the waiting dialog that a click is about to open with Escape, as a person can.
void escapeTheWait()
{
    // The click on Search does not return while the dialog is open, so the key has to come from a
    // timer started before the click. It looks every 20 ms for a modal WaitingDialog and acts on
    // the first one it finds.
    auto *timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, [timer] {
        auto *wait = qobject_cast<WaitingDialog *>(QApplication::activeModalWidget());
        if (!wait)
            return;
        // Stopped before the key is sent, so that it cannot fire again into a later dialog.
        // deleteLater() is needed because this code runs inside the timer's own signal.
        timer->stop();
        timer->deleteLater();
        QTest::keyClick(wait, Qt::Key_Escape);
    });
    timer->start(20);
}

}  // namespace

// All tests share one world, so ticks in its tree and rows in its tables outlast the test that
// made them. A test that changes what others count on has to put it back.
class TstLogPage : public QObject {
    Q_OBJECT
    // The page works on the world's own device tree.
    AppContext context() const { return kxtest::appContext(nullptr, m_world->tree.get()); }

private slots:
    void initTestCase()
    {
        m_world.reset(new logtest::LogWorld);
        QVERIFY(m_world->buildTree());
        QVERIFY(m_world->startDevices());
        const qint64 admin = m_world->adminId;
        // The paging rows step back one minute each from 23:59, so i = 30 is at 23:29 and i = 64
        // at 22:55. Their types run from 1 to 7 in turn; type 3 falls on i = 2, 9 and so on up to
        // 58, nine rows in all.
        QStringList rows;
        // 65 rows on the paging day, the newest at 23:59.
        for (int i = 0; i < 65; ++i)
            rows << systemRow(admin, QDateTime(kDay, QTime(23, 59)).addSecs(-60 * i), 1 + i % 7);
        // One row each on the next day for the scope of the accounts.
        const QDate scopeDay = kDay.addDays(1);
        // Five rows: two of alice and one each of the administrator, bob and carol. As bob's
        // account is under alice's, she reads 2 + 1 = 3 of them.
        rows << systemRow(admin, QDateTime(scopeDay, QTime(9, 0)), 1)
             << systemRow(m_world->aliceId, QDateTime(scopeDay, QTime(9, 1)), 1)
             << systemRow(m_world->aliceId, QDateTime(scopeDay, QTime(9, 2)), 3)
             << systemRow(m_world->bobId, QDateTime(scopeDay, QTime(9, 3)), 1)
             << systemRow(m_world->carolId, QDateTime(scopeDay, QTime(9, 4)), 1);
        // Alarm rows of two channels, operation rows with a comment a spreadsheet would run.
        rows << QStringLiteral(
                    "INSERT INTO TAlarmLog(UserID, GroupID, GroupDeviceID, GroupChannelID, HappenTime, "
                    "LogType, Content) VALUES(%1, 10, 0, 101, '2026-03-02 10:00:00', 3, 3)")
                    .arg(admin)
             << QStringLiteral(
                    "INSERT INTO TAlarmLog(UserID, GroupID, GroupDeviceID, GroupChannelID, HappenTime, "
                    "LogType, Content) VALUES(%1, 20, 0, 201, '2026-03-02 10:05:00', 3, 3)")
                    .arg(admin);
        QVERIFY(m_world->exec(rows));
    }
    void cleanupTestCase() { m_world.reset(); }
    // Runs before each test and each of its data rows. logsAreReadWithinTheUsersScope() leaves
    // alice logged in and a notice stays in the popup, so both are set anew here.
    void init()
    {
        m_world->logInAs(m_world->adminId);
        clearPopup();
    }

    // 65 rows: three pages of 30, 30 and 5, each numbered from 1; the pager follows the page.
    void searchesPagesAndJumps()
    {
        KXLogPage page(context(), kxAccountTableModel::instance());
        page.show();
        // Focus and typed keys need a window that is really up.
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QCOMPARE(logpage::rowCountLabel(&page)->text(), QStringLiteral("Total: 0"));
        QVERIFY(logpage::importButton(&page)->isHidden());
        // Entry 2 is the system log, which is read from TSystemLog and shown in four columns.
        choose(logpage::kindCombo(&page), 2);
        // The sub-types depend on the kind: "all" at index 0 and the types 1 to 7 make eight
        // entries.
        QCOMPARE(logpage::subTypeCombo(&page)->count(), 8);
        setDay(page, kDay);
        search(page);
        // Polls with the event loop running, since the rows may be delivered as an event after the
        // click has returned.
        QTRY_COMPARE_WITH_TIMEOUT(page.model()->rowTotal(), 65, 20000);
        QVERIFY(!page.waitDialog());
        QCOMPARE(logpage::rowCountLabel(&page)->text(), QStringLiteral("Total: 65"));
        QCOMPARE(logpage::pageCountLabel(&page)->text(), QStringLiteral("/3"));
        QCOMPARE(logpage::table(&page)->model()->columnCount(), 4);
        QCOMPARE(column(page, 0).size(), 30);
        QCOMPARE(column(page, 0).first(), QStringLiteral("1"));
        // The newest row comes first.
        QCOMPARE(column(page, 2).first(), QStringLiteral("2026-03-02 23:59:00"));
        QCOMPARE(pagerState(page), QStringLiteral("0011"));
        QVERIFY(logpage::backupButton(&page)->isEnabled());

        QTest::mouseClick(logpage::nextButton(&page), Qt::LeftButton);
        QCOMPARE(logpage::pageEdit(&page)->text(), QStringLiteral("2"));
        QCOMPARE(pagerState(page), QStringLiteral("1111"));
        // The 31st row of the result, 30 minutes before the first.
        QCOMPARE(column(page, 2).first(), QStringLiteral("2026-03-02 23:29:00"));
        QTest::mouseClick(logpage::lastButton(&page), Qt::LeftButton);
        // Rows 61 to 65 of the result, numbered from 1 again.
        QCOMPARE(column(page, 0), (QStringList{"1", "2", "3", "4", "5"}));
        QCOMPARE(pagerState(page), QStringLiteral("1100"));
        QTest::mouseClick(logpage::prevButton(&page), Qt::LeftButton);
        QCOMPARE(page.currentPage(), 2);
        QTest::mouseClick(logpage::firstButton(&page), Qt::LeftButton);
        QCOMPARE(page.currentPage(), 1);

        enterPage(page, QStringLiteral("3"));
        QCOMPARE(page.currentPage(), 3);
        QCOMPARE(column(page, 0).size(), 5);
        // With three pages, 4 lies past the end, 0 and -1 lie before the start and x is no number.
        // The notice is reset for each entry, so one refusal cannot pass for the next, and page 3
        // must stay on show throughout.
        for (const QString &bad :
             {QStringLiteral("4"), QStringLiteral("0"), QStringLiteral("-1"), QStringLiteral("x")}) {
            clearPopup();
            enterPage(page, bad);
            QCOMPARE(popupText(), textById(Text::EnterAPageNumberFrom1));
            QCOMPARE(page.currentPage(), 3);
        }
    }

    // Switching tabs keeps the rows in the table, under the columns of the search that found them;
    // a search on the other tab replaces them with its own.
    void switchingTabsKeepsTheRows()
    {
        KXLogPage page(context(), kxAccountTableModel::instance());
        page.resize(1280, 720);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        choose(logpage::kindCombo(&page), 2);
        setDay(page, kDay);
        search(page);
        QTRY_COMPARE_WITH_TIMEOUT(page.model()->rowTotal(), 65, 20000);
        QTabBar *bar = logpage::tabs(&page)->tabBar();
        // Clicks the tab itself instead of setting the index, so the page goes through the same
        // signals as in use.
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(1).center());
        QCOMPARE(logpage::tabs(&page)->currentIndex(), 1);
        QCOMPARE(page.model()->rowTotal(), 65);
        QCOMPARE(logpage::table(&page)->model()->rowCount(), 30);
        QCOMPARE(logpage::rowCountLabel(&page)->text(), QStringLiteral("Total: 65"));
        // Four columns are those of the system log: the column set belongs to the search that
        // found the rows, not to the tab that is open.
        QCOMPARE(logpage::table(&page)->model()->columnCount(), 4);
        QCOMPARE(column(page, 2).first(), QStringLiteral("2026-03-02 23:59:00"));
        QVERIFY(logpage::backupButton(&page)->isEnabled());

        QTest::mouseClick(
            logpage::deviceList(&page)->viewport(), Qt::LeftButton, Qt::NoModifier,
            logpage::deviceList(&page)->visualItemRect(logpage::deviceList(&page)->item(0)).center());
        setDay(page, kDay);
        search(page);
        // The device holds twelve entries. Eleven are on this day and two of those have no name to
        // show, which leaves nine.
        QTRY_COMPARE_WITH_TIMEOUT(page.model()->rowTotal(), 9, 20000);
        QCOMPARE(column(page, 1).first(), QStringLiteral("Json NVR"));
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(0).center());
        QCOMPARE(page.model()->rowTotal(), 9);
        QCOMPARE(logpage::rowCountLabel(&page)->text(), QStringLiteral("Total: 9"));
        QCOMPARE(column(page, 1).first(), QStringLiteral("Json NVR"));
    }

    // What a search that finds nothing shows, and that the type selector filters.
    void anEmptyResultAndATypeFilter()
    {
        KXLogPage page(context(), kxAccountTableModel::instance());
        choose(logpage::kindCombo(&page), 2);
        setDay(page, kDay.addDays(-30));
        search(page);
        QTRY_COMPARE_WITH_TIMEOUT(logpage::rowCountLabel(&page)->text(), QStringLiteral("Total: 0"), 20000);
        // No rows still make one page, and with nothing before or after it all four buttons are
        // off.
        QCOMPARE(logpage::pageCountLabel(&page)->text(), QStringLiteral("/1"));
        QCOMPARE(pagerState(page), QStringLiteral("0000"));
        QVERIFY(!logpage::backupButton(&page)->isEnabled());

        setDay(page, kDay);
        // Index 0 stands for all types, so the index equals the stored LogType.
        choose(logpage::subTypeCombo(&page), 3);  // screen locked
        search(page);
        // Types 1..7 in turn over 65 rows: type 3 at rows 2, 9, ..., 65 - 1.
        QTRY_COMPARE_WITH_TIMEOUT(page.model()->rowTotal(), 9, 20000);
        QCOMPARE(distinct(column(page, 1)), QSet<QString>{textById(Text::Lock)});
    }

    // The checks that refuse a search before it starts leave the table as it was.
    void refusedSearches_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("subType");
        QTest::addColumn<bool>("sameTimes");
        QTest::addColumn<int>("notice");
        QTest::newRow("start equals end") << 0 << 2 << 0 << true << int(Text::TheStartTimeMustBeEarlier);
        QTest::newRow("alarms without a channel") << 0 << 0 << 0 << false << int(Text::SelectAChannelFirst);
        // Sub-type 3 of the operation log works on channels; operationSearchesWithoutChannels()
        // covers 0, 1 and 2, which need none.
        QTest::newRow("channel operations without a channel")
            << 0 << 1 << 3 << false << int(Text::SelectAChannelFirst);
        // On the device tab the kind and subType columns of the table are not used.
        QTest::newRow("device tab, same times")
            << 1 << 0 << 0 << true << int(Text::TheStartTimeMustBeEarlier);
        QTest::newRow("device tab without a device") << 1 << 0 << 0 << false << int(Text::SelectADeviceFirst);
    }
    void refusedSearches()
    {
        QFETCH(int, tab);
        QFETCH(int, kind);
        QFETCH(int, subType);
        QFETCH(bool, sameTimes);
        QFETCH(int, notice);
        KXLogPage page(context(), kxAccountTableModel::instance());
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        if (tab == 1) {
            QTabBar *bar = logpage::tabs(&page)->tabBar();
            QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(1).center());
            QCOMPARE(logpage::tabs(&page)->currentIndex(), 1);
            // Takes away any device the list may have made current, so that the row without a
            // device really has none.
            logpage::deviceList(&page)->setCurrentItem(nullptr);
        } else {
            choose(logpage::kindCombo(&page), kind);
            choose(logpage::subTypeCombo(&page), subType);
        }
        const QDateTime at(kDay, QTime(12, 0));
        // Either noon twice or the hour from 11:00 to 12:00. The second is a valid range, which
        // leaves the missing channel or device as the only reason to refuse.
        setRange(page, sameTimes ? at : at.addSecs(-3600), at);
        search(page);
        // Compared without polling: a refusal opens no dialog and sends no query, so the notice is
        // there when the click returns.
        QCOMPARE(popupText(), textById(Text::Id(notice)));
        QVERIFY(!page.waitDialog());
        QCOMPARE(logpage::rowCountLabel(&page)->text(), QStringLiteral("Total: 0"));
    }

    // Operation logs of all types, of devices and of groups need no channel.
    void operationSearchesWithoutChannels_data()
    {
        QTest::addColumn<int>("subType");
        QTest::newRow("all types") << 0;
        QTest::newRow("devices") << 1;
        QTest::newRow("groups") << 2;
    }
    void operationSearchesWithoutChannels()
    {
        QFETCH(int, subType);
        KXLogPage page(context(), kxAccountTableModel::instance());
        choose(logpage::kindCombo(&page), 1);
        choose(logpage::subTypeCombo(&page), subType);
        setDay(page, kDay);
        search(page);
        // The text that init() put in must still stand, so the page has not asked for a channel.
        // The shared rows include no operation log, hence a total of 0.
        QCOMPARE(popupText(), kQuiet);
        QCOMPARE(logpage::rowCountLabel(&page)->text(), QStringLiteral("Total: 0"));
        QCOMPARE(logpage::pageCountLabel(&page)->text(), QStringLiteral("/1"));
    }

    // A box ticked in the tree is the alarm search's channel; choosing operation logs of all types
    // or of devices clears every mark, other sub-types keep them.
    void ticksInTheTreeFilterAlarmsAndSubTypesClearThem()
    {
        KXLogPage page(context(), kxAccountTableModel::instance());
        page.resize(1200, 700);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        // A row inside a closed group has no rectangle in the view, and the click below needs one.
        logpage::channelTree(&page)->expandAll();
        const QModelIndex door =
            treetest::findRow(*logpage::channelTree(&page)->model(), QStringLiteral("Door"));
        QVERIFY(door.isValid());
        // A click elsewhere in the row would not hit the box. Its place comes from the style, laid
        // out with the options of the page's own delegate.
        const QRect box = logtest::checkBoxRect(logpage::channelTree(&page), door);
        QVERIFY(!box.isEmpty());
        QTest::mouseClick(logpage::channelTree(&page)->viewport(), Qt::LeftButton, Qt::NoModifier,
                          box.center());
        // The role carries the number of a Qt::CheckState: 2 is checked, 0 unchecked.
        QCOMPARE(door.data(KXLogSearchDelege::kCheckRole).toInt(), 2);
        // Just the channel is selected; neither its group Lobby nor the other channel there, Hall,
        // has joined it.
        QCOMPARE(m_world->tree->logSearchSelection().size(), 1);

        setDay(page, kDay);
        search(page);
        // The kind is left as a new page has it, the alarm log. The alarm of Gate at 10:05 is on
        // the same day, so a total of 1 shows that the tick filters.
        QTRY_COMPARE_WITH_TIMEOUT(page.model()->rowTotal(), 1, 20000);
        QCOMPARE(column(page, 1), QStringList{QStringLiteral("Lobby")});
        QCOMPARE(column(page, 2), QStringList{QStringLiteral("Door")});
        QCOMPARE(column(page, 3), QStringList{textById(Text::MotionDetection_731)});

        choose(logpage::kindCombo(&page), 1);
        choose(logpage::subTypeCombo(&page), 3);
        // Neither the change of kind nor sub-type 3, which works on channels, has touched the
        // mark.
        QCOMPARE(m_world->tree->logSearchSelection().size(), 1);
        // Sub-type 1 is about devices and drops the mark. This also hands the shared tree on
        // without ticks, which the row "alarms without a channel" depends on.
        choose(logpage::subTypeCombo(&page), 1);
        QVERIFY(m_world->tree->logSearchSelection().isEmpty());
        QCOMPARE(door.data(KXLogSearchDelege::kCheckRole).toInt(), 0);
    }

    // An ordinary user is offered only his own account and reads only his own rows and those of
    // the accounts he created; the administrator reads everyone's.
    void logsAreReadWithinTheUsersScope_data()
    {
        QTest::addColumn<QString>("who");
        QTest::addColumn<QStringList>("accounts");
        QTest::addColumn<int>("userIndex");
        QTest::addColumn<int>("rows");
        // userIndex counts the entries of the selector, where 0 means all accounts and the names
        // follow from 1; for the administrator 4 is carol.
        QTest::newRow("administrator, all")
            << "admin" << QStringList{"admin", "alice", "bob", "carol"} << 0 << 5;
        QTest::newRow("administrator, carol")
            << "admin" << QStringList{"admin", "alice", "bob", "carol"} << 4 << 1;
        // Alice sees no name but her own, yet "all" covers bob's row too: 3 rows, against 2 when
        // she picks herself.
        QTest::newRow("alice, all") << "alice" << QStringList{"alice"} << 0 << 3;
        QTest::newRow("alice, herself") << "alice" << QStringList{"alice"} << 1 << 2;
    }
    void logsAreReadWithinTheUsersScope()
    {
        QFETCH(QString, who);
        QFETCH(QStringList, accounts);
        QFETCH(int, userIndex);
        QFETCH(int, rows);
        // The user is changed before the page is made, because the names on offer are read right
        // after its construction.
        m_world->logInAs(who == QLatin1String("admin") ? m_world->adminId : m_world->aliceId);
        KXLogPage page(context(), kxAccountTableModel::instance());
        QStringList offered;
        // Starts at 1 to leave out the entry for all accounts.
        for (int i = 1; i < logpage::userCombo(&page)->count(); ++i)
            offered << logpage::userCombo(&page)->itemText(i);
        QCOMPARE(offered, accounts);
        choose(logpage::userCombo(&page), userIndex);
        choose(logpage::kindCombo(&page), 2);
        setDay(page, kDay.addDays(1));
        search(page);
        QTRY_COMPARE_WITH_TIMEOUT(logpage::rowCountLabel(&page)->text(),
                                  QStringLiteral("Total: %1").arg(rows), 20000);
    }

    // The backup writes every row of every page below the header, in the table's order, into the
    // chosen name with ".xlsx" added (never cut at a dot), and logs itself.
    void backupWritesEveryRowReadBack()
    {
        KXLogPage page(context(), kxAccountTableModel::instance());
        choose(logpage::kindCombo(&page), 2);
        setDay(page, kDay);
        search(page);
        QTRY_COMPARE_WITH_TIMEOUT(page.model()->rowTotal(), 65, 20000);

        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("logs.d")));
        // Both the folder and the name hold dots, so cutting at any of them would show:
        // "logs.2026.03" has to become "logs.2026.03.xlsx".
        const QString chosen = dir.filePath(QStringLiteral("logs.d/logs.2026.03"));
        KXFileDialog::answerHook() = [chosen](QFileDialog *d) {
            d->selectFile(chosen);
            // QFileDialog makes accept() protected, while in QDialog it is public; the cast
            // reaches it through the base class.
            static_cast<QDialog *>(d)->accept();
        };
        QSignalSpy finished(&page, &KXLogPage::backupFinished);
        QTest::mouseClick(logpage::backupButton(&page), Qt::LeftButton);
        // The hook is shared by all file dialogs and would answer the next one as well if it
        // stayed set.
        KXFileDialog::answerHook() = nullptr;
        // The signal may have come before the click returned, and wait() sees only a new one, so
        // the count is asked first.
        QVERIFY(finished.count() == 1 || finished.wait(30000));
        QCOMPARE(finished.first().first().toBool(), true);
        const QString written = chosen + QStringLiteral(".xlsx");
        QVERIFY(QFileInfo::exists(written));
        QCOMPARE(popupText(), written);
        QVERIFY(logpage::backupProgress(&page)->isHidden());
        QVERIFY(logpage::backupButton(&page)->isEnabled());
        const xlsxtest::Sheet sheet = xlsxtest::readSheet(written);
        QVERIFY(sheet.ok);
        // 65 records and the header row.
        QCOMPARE(sheet.rowCount, 66);
        // The workbook has its own columns: the group is in A although the table of the system log
        // shows none.
        QCOMPARE(sheet.text(QStringLiteral("A1")), QStringLiteral("Group Name"));
        QCOMPARE(sheet.text(QStringLiteral("E1")), QStringLiteral("Details"));
        // Takes the first row, both sides of the border between pages 1 and 2, and the last row.
        // Record i is in sheet row i + 2, since sheet rows count from 1 and the header is the
        // first: record 64 is in row 66.
        for (int i : {0, 29, 30, 64}) {
            const KXLogBaseClass *record = page.model()->rowAt(i);
            QCOMPARE(sheet.text(QStringLiteral("C%1").arg(i + 2)), record->typeName);
            QCOMPARE(sheet.text(QStringLiteral("D%1").arg(i + 2)), record->happenTime);
            QCOMPARE(sheet.text(QStringLiteral("E%1").arg(i + 2)), record->content);
        }
        // The backup wrote its own system row (type 6) into the log.
        m_world->devices.db.wrap->runBatchNow();
        QTRY_VERIFY_WITH_TIMEOUT(
            sqltest::committedValue(m_world->devices.db.path,
                                    QStringLiteral("SELECT COUNT(*) FROM TSystemLog WHERE LogType = 6"))
                    .toInt() >= 1,
            10000);
    }

    // A name that only gets ".xlsx" added and then names an existing file is asked about first.
    void backupAsksBeforeReplacingACompletedName()
    {
        KXLogPage page(context(), kxAccountTableModel::instance());
        choose(logpage::kindCombo(&page), 2);
        setDay(page, kDay);
        search(page);
        QTRY_COMPARE_WITH_TIMEOUT(page.model()->rowTotal(), 65, 20000);
        QTemporaryDir dir;
        const QString chosen = dir.filePath(QStringLiteral("old"));
        // The dialog gets the name "old", which does not exist, so it has nothing to ask. Only the
        // completed name "old.xlsx" meets a file, and the page must ask about that itself.
        QFile old(chosen + QStringLiteral(".xlsx"));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("keep me");
        old.close();
        KXFileDialog::answerHook() = [chosen](QFileDialog *d) {
            d->selectFile(chosen);
            static_cast<QDialog *>(d)->accept();
        };
        // Arranged before the click, because the box opens modally while the click is still being
        // handled.
        userstest::whenModal<Widget_ConfirmBox>([](Widget_ConfirmBox *box) { box->cancelButton()->click(); });
        QTest::mouseClick(logpage::backupButton(&page), Qt::LeftButton);
        KXFileDialog::answerHook() = nullptr;
        // After Cancel the file must hold its old bytes; a file opened for writing and then given
        // up would already be empty.
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("keep me"));
    }

    // A file that cannot be written gives the failure notice and nothing else.
    void aFailedBackupSaysSo()
    {
        KXLogPage page(context(), kxAccountTableModel::instance());
        choose(logpage::kindCombo(&page), 2);
        setDay(page, kDay);
        search(page);
        QTRY_COMPARE_WITH_TIMEOUT(page.model()->rowTotal(), 65, 20000);
        QTemporaryDir dir;
        // A folder where the completed name would go.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("taken.xlsx")));
        // A folder cannot be opened as a file to write, even by a user whom file permissions do
        // not stop.
        const QString chosen = dir.filePath(QStringLiteral("taken"));
        KXFileDialog::answerHook() = [chosen](QFileDialog *d) {
            d->selectFile(chosen);
            static_cast<QDialog *>(d)->accept();
        };
        clearPopup();
        QTest::mouseClick(logpage::backupButton(&page), Qt::LeftButton);
        KXFileDialog::answerHook() = nullptr;
        // Polled, because the backup runs off the GUI thread and its failure may be reported after
        // the click.
        QTRY_COMPARE(popupText(), textById(Text::TheBackupFileCouldNotBe));
        // The result stays in the table, so the backup can be tried again under another name.
        QCOMPARE(page.model()->rowTotal(), 65);
    }

    // The device tab lists the logged-in devices that offer their log; a device that answers on its
    // JSON channel and one that answers with its log page both fill the table, and the backup then
    // names the device in column 1.
    void readsADevicesOwnLog()
    {
        KXLogPage page(context(), kxAccountTableModel::instance());
        page.resize(1280, 720);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QTabBar *bar = logpage::tabs(&page)->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(1).center());
        // Accounts and sub-types filter the local logs only, so both selectors go away on this
        // tab.
        QVERIFY(logpage::userCombo(&page)->isHidden());
        QVERIFY(logpage::subTypeCombo(&page)->isHidden());
        QCOMPARE(logpage::kindCombo(&page)->count(), 8);
        QStringList listed;
        for (int i = 0; i < logpage::deviceList(&page)->count(); ++i)
            listed << logpage::deviceList(&page)->item(i)->text();
        // The quiet camera is logged in too but offers no log, so it is not listed.
        QCOMPARE(listed, (QStringList{"Json NVR", "Page NVR"}));

        QTest::mouseClick(
            logpage::deviceList(&page)->viewport(), Qt::LeftButton, Qt::NoModifier,
            logpage::deviceList(&page)->visualItemRect(logpage::deviceList(&page)->item(0)).center());
        setDay(page, kDay);
        search(page);
        // 11 entries on the day, of which main type 8 and intelligent type 2 have no name.
        QTRY_COMPARE_WITH_TIMEOUT(page.model()->rowTotal(), 9, 20000);
        // Column 1 of local alarm and operation logs is the group; for a device's log it is the
        // device.
        QCOMPARE(logpage::table(&page)->model()->headerData(1, Qt::Horizontal).toString(),
                 textById(Text::Device));
        QCOMPARE(distinct(column(page, 1)), QSet<QString>{QStringLiteral("Json NVR")});
        // The entry received last comes first.
        QCOMPARE(column(page, 3).first(), textById(Text::PersonAndVehicleDetection));
        // The entry of 08:00:14 is one of those without a name, so the first row is that of
        // 08:00:12. Its details give the kind of object and the span from its time to its end.
        QCOMPARE(column(page, 5).first(), textById(Text::Person) + QStringLiteral(" (08:00:12-08:00:13)"));
        QVERIFY(column(page, 4).contains(QStringLiteral("2026-03-02 08:00:08")));
        QVERIFY(column(page, 5).contains(QStringLiteral("Anna [Staff] (08:00:08-08:00:09)")));
        // Devices count channels from 0 and the table from 1: the alarm entry of channel 0 reads
        // CH1.
        QVERIFY(column(page, 2).contains(QStringLiteral("CH1")));

        choose(logpage::kindCombo(&page), 3);  // alarm entries
        QTest::mouseClick(
            logpage::deviceList(&page)->viewport(), Qt::LeftButton, Qt::NoModifier,
            logpage::deviceList(&page)->visualItemRect(logpage::deviceList(&page)->item(1)).center());
        search(page);
        // The device has two entries on this day, and only the one at 09:00:00 is an alarm entry.
        // Its channel 1 reads CH2.
        QTRY_COMPARE_WITH_TIMEOUT(page.model()->rowTotal(), 1, 20000);
        QCOMPARE(column(page, 1), QStringList{QStringLiteral("Page NVR")});
        QCOMPARE(column(page, 2), QStringList{QStringLiteral("CH2")});
        QCOMPARE(column(page, 4), QStringList{QStringLiteral("2026-03-02 09:00:00")});

        QTemporaryDir dir;
        const QString chosen = dir.filePath(QStringLiteral("device"));
        KXFileDialog::answerHook() = [chosen](QFileDialog *d) {
            d->selectFile(chosen);
            static_cast<QDialog *>(d)->accept();
        };
        QSignalSpy finished(&page, &KXLogPage::backupFinished);
        QTest::mouseClick(logpage::backupButton(&page), Qt::LeftButton);
        KXFileDialog::answerHook() = nullptr;
        QVERIFY(finished.count() == 1 || finished.wait(30000));
        // A2 is the first column of the first record, where a device's log has the device and a
        // local one the group.
        QCOMPARE(xlsxtest::readSheet(chosen + QStringLiteral(".xlsx")).text(QStringLiteral("A2")),
                 QStringLiteral("Page NVR"));
    }

    // A device that answers after the person gave up waiting, once a local search ran: its rows
    // never replace the local result (a new search ends the device's query).
    void lateDeviceRowsLeaveALocalResult()
    {
        KXLogPage page(context(), kxAccountTableModel::instance());
        page.resize(1280, 720);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        kxsim::WorldControl &wc = kxsim::WorldControl::instance();
        // Holds back one answer to a log query. The device stays silent until releaseAnswers(),
        // which keeps the waiting dialog open for the Escape.
        wc.holdAnswers(kxsim::Call::LogQuery, 1);
        QTabBar *bar = logpage::tabs(&page)->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(1).center());
        QTest::mouseClick(
            logpage::deviceList(&page)->viewport(), Qt::LeftButton, Qt::NoModifier,
            logpage::deviceList(&page)->visualItemRect(logpage::deviceList(&page)->item(0)).center());
        setDay(page, kDay);
        escapeTheWait();
        // Returns once the Escape has ended the dialog; without it the held answer would keep the
        // dialog open.
        search(page);
        QVERIFY(!page.waitDialog());
        // The device has worked on the query and its answer is ready but held, so giving up the
        // wait did not keep the query from reaching it.
        QTRY_COMPARE_WITH_TIMEOUT(wc.heldAnswers(kxsim::Call::LogQuery), 1, 20000);
        QCOMPARE(page.model()->rowTotal(), 0);

        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(0).center());
        choose(logpage::kindCombo(&page), 2);
        setDay(page, kDay);
        search(page);
        QTRY_COMPARE_WITH_TIMEOUT(page.model()->rowTotal(), 65, 20000);

        // The device answers now; a later query of the same device shows when its answer is through.
        QCOMPARE(wc.releaseAnswers(kxsim::Call::LogQuery), 1);
        // That rows do not arrive cannot be waited for directly. Once the later query has
        // delivered, the released answer has had its turn, and the table can be checked.
        RowCatcher fence;
        auto *after = new KXRemoteLogObj(&fence);
        QVERIFY(after->query(QDateTime(kDay, QTime(0, 0)), QDateTime(kDay, QTime(23, 59, 59)),
                             KXRemoteLogObj::kAllMainTypes, m_world->device(QStringLiteral("Json NVR"))));
        QTRY_COMPARE_WITH_TIMEOUT(fence.deliveries, 1, 20000);
        QCOMPARE(page.model()->rowTotal(), 65);
        QCOMPARE(logpage::rowCountLabel(&page)->text(), QStringLiteral("Total: 65"));
        // A time of the local result; the device's entries of that day lie around 08:00.
        QCOMPARE(column(page, 2).first(), QStringLiteral("2026-03-02 23:59:00"));
    }

    // The backup runs off the GUI thread with its progress shown, on the result it was started
    // for: a search meanwhile replaces the table's rows, not those being written. The workbook is
    // written a row at a time (texts in their cells) and reads back in a spreadsheet library.
    void backupRunsOffTheGuiThreadOnItsOwnResult()
    {
        // A day that no other test searches, so these rows cannot change the counts expected
        // elsewhere.
        const QDate day = kDay.addDays(20);
        constexpr int kRows = 3000;
        // One transaction for all rows; without BEGIN and COMMIT every insert would be committed
        // on its own.
        QStringList rows{QStringLiteral("BEGIN")};
        // Steps of 20 s keep all rows within the day: the last is 2999 * 20 = 59980 s before
        // 23:59:59, at 07:20:19.
        for (int i = 0; i < kRows; ++i)
            rows << systemRow(m_world->adminId, QDateTime(day, QTime(23, 59, 59)).addSecs(-20 * i), 1 + i % 7,
                              QStringLiteral("row %1").arg(i));
        rows << QStringLiteral("COMMIT");
        QVERIFY(m_world->exec(rows));
        KXLogPage page(context(), kxAccountTableModel::instance());
        page.resize(1280, 720);
        page.show();
        choose(logpage::kindCombo(&page), 2);
        setDay(page, day);
        search(page);
        QTRY_COMPARE_WITH_TIMEOUT(page.model()->rowTotal(), kRows, 20000);
        // Kept as a text, because after the second search rowAt() reads a different result.
        const QString lastTime = page.model()->rowAt(kRows - 1)->happenTime;

        QTemporaryDir dir;
        const QString chosen = dir.filePath(QStringLiteral("many"));
        KXFileDialog::answerHook() = [chosen](QFileDialog *d) {
            d->selectFile(chosen);
            static_cast<QDialog *>(d)->accept();
        };
        QSignalSpy finished(&page, &KXLogPage::backupFinished);
        QTest::mouseClick(logpage::backupButton(&page), Qt::LeftButton);
        KXFileDialog::answerHook() = nullptr;
        // The click returned while the rows are written: the page shows the progress and takes no
        // second backup meanwhile.
        QVERIFY(page.backupRunning());
        QVERIFY(logpage::backupProgress(&page)->isVisible());
        // The progress counts records, without the header row.
        QCOMPARE(logpage::backupProgress(&page)->maximum(), kRows);
        QVERIFY(logpage::backupProgress(&page)->text().startsWith(QStringLiteral("Backing up:")));
        QVERIFY(!logpage::backupButton(&page)->isEnabled());
        userstest::saveShot(&page, QStringLiteral("log-backup-progress.png"));
        // Another search replaces the table's rows while the backup may still be writing.
        setDay(page, kDay);
        search(page);
        // The table now holds 65 rows, while the workbook must still get the 3000 it was started
        // with.
        QTRY_COMPARE_WITH_TIMEOUT(page.model()->rowTotal(), 65, 20000);
        QVERIFY(finished.count() == 1 || finished.wait(60000));
        QCOMPARE(finished.first().first().toBool(), true);
        QVERIFY(logpage::backupProgress(&page)->isHidden());
        QVERIFY(logpage::backupButton(&page)->isEnabled());
        const QString written = chosen + QStringLiteral(".xlsx");
        QCOMPARE(popupText(), written);
        const xlsxtest::Sheet sheet = xlsxtest::readSheet(written);
        QVERIFY(sheet.ok);
        QCOMPARE(sheet.rowCount, kRows + 1);
        // An inlineStr cell carries its text itself instead of an index into a table of shared
        // strings, so a row can be written without knowing the later ones.
        QCOMPARE(sheet.cells.value(QStringLiteral("E2")).type, QStringLiteral("inlineStr"));
        // The last record, number 2999 counted from 0, is in sheet row 3001 below the header.
        QCOMPARE(sheet.text(QStringLiteral("D%1").arg(kRows + 1)), lastTime);

        QProcess python;
        // Reads the file with openpyxl, independently of xlsxtest, and prints one JSON array: the
        // number of rows, the first row and the last.
        const QString script = QStringLiteral(
            "import json,sys,openpyxl\n"
            "ws=openpyxl.load_workbook(sys.argv[1], read_only=True).active\n"
            "rows=[[c for c in r] for r in ws.iter_rows(values_only=True)]\n"
            "print(json.dumps([len(rows), rows[0], rows[-1]]))\n");
        // Takes the interpreter at the fixed path if there is one, otherwise the first python3 on
        // the search path.
        const QString interpreter = QFile::exists(QStringLiteral("/usr/bin/python3"))
                                        ? QStringLiteral("/usr/bin/python3")
                                        : QStringLiteral("python3");
        python.start(interpreter, {QStringLiteral("-c"), script, written});
        QVERIFY(python.waitForFinished(60000));
        // If openpyxl cannot be imported the script ends with a code other than 0, and its error
        // text becomes the failure message.
        QVERIFY2(python.exitCode() == 0, python.readAllStandardError().constData());
        const QJsonArray read = QJsonDocument::fromJson(python.readAllStandardOutput()).array();
        QCOMPARE(read.at(0).toInt(), kRows + 1);
        QCOMPARE(read.at(1).toArray().at(0).toString(), QStringLiteral("Group Name"));
        // Index 3 counts from 0 and is column D, the time.
        QCOMPARE(read.at(2).toArray().at(3).toString(), lastTime);
        // Takes the rows of this day out of the shared database again.
        QVERIFY(m_world->exec({QStringLiteral("DELETE FROM TSystemLog WHERE HappenTime LIKE '%1%'")
                                   .arg(day.toString(QStringLiteral("yyyy-MM-dd")))}));
    }

    // The page as a person sees it after a search of the operation log, for the docs folder.
    void screenshotWithResults()
    {
        QStringList rows;
        // Each entry gives the LogType, the Content, the channel and the group as texts. The loop
        // derives the ids from the names as buildTree() set them: Door 101, Hall 102, Gate 201,
        // Lobby 10 and Yard 20.
        const char *const what[][4] = {{"5", "3", "Door", "Lobby"}, {"5", "4", "Door", "Lobby"},
                                       {"6", "5", "Gate", "Yard"},  {"8", "3", "Hall", "Lobby"},
                                       {"8", "4", "Hall", "Lobby"}, {"7", "5", "Gate", "Yard"},
                                       {"9", "3", "Door", "Lobby"}, {"9", "4", "Door", "Lobby"}};
        // Raised by 7 before each use and padded to two digits, so the eight rows run from 14:07
        // to 14:56.
        int minute = 0;
        for (const auto &row : what)
            rows << QStringLiteral(
                        "INSERT INTO TOperationLog(UserID, GroupID, GroupChannelID, HappenTime, LogType, "
                        "Content, UserName, GroupName, ChannelName) VALUES(%1, %2, %3, '2026-03-04 "
                        "14:%4:00', %5, %6, 'admin', '%7', '%8')")
                        .arg(m_world->adminId)
                        .arg(QLatin1String(row[3]) == QLatin1String("Lobby") ? 10 : 20)
                        .arg(QLatin1String(row[2]) == QLatin1String("Door")   ? 101
                             : QLatin1String(row[2]) == QLatin1String("Hall") ? 102
                                                                              : 201)
                        .arg(minute += 7, 2, 10, QLatin1Char('0'))
                        .arg(QLatin1String(row[0]))
                        .arg(QLatin1String(row[1]))
                        .arg(QLatin1String(row[3]))
                        .arg(QLatin1String(row[2]));
        QVERIFY(m_world->exec(rows));
        // The skin's style sheet, as the client applies it at start.
        QVERIFY(KXStyleSheet::applyApplicationStyleSheet());
        // The style sheet holds for the whole application from here on; as this is the last test
        // of the class, the others run without it.
        KXLogPage page(context(), kxAccountTableModel::instance());
        page.resize(1280, 720);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        logpage::channelTree(&page)->expandAll();
        choose(logpage::kindCombo(&page), 1);
        setDay(page, QDate(2026, 3, 4));
        search(page);
        // All types are selected, so the operation search runs without a ticked channel.
        QTRY_COMPARE_WITH_TIMEOUT(page.model()->rowTotal(), 8, 20000);
        // The newest row, 14:56, is the last of the table above: Door in Lobby.
        QCOMPARE(column(page, 1).first(), QStringLiteral("Lobby"));
        QVERIFY(!column(page, 5).first().isEmpty());
        // Lets the events of the last layout and repaint run before the picture is taken.
        QTest::qWait(100);
        userstest::saveShot(&page, QStringLiteral("log-page-fixture.png"));
    }

private:
    // context() hands the pages a plain pointer to this world's tree, so a page must not outlive
    // the world. The pages are locals of the tests and are gone before cleanupTestCase() resets
    // it.
    std::unique_ptr<logtest::LogWorld> m_world;
};

KX_TEST(TstLogPage)
#include "tst_log_page.moc"
