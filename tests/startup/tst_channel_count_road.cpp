/*
 * Runs the client twice over the same stored data and compares channel lists taken at different
 * moments. In the first run a simulated recorder is added with eight channels, cut to four and
 * forced through a new login; the tree's texts and the database counts are read afterwards. The
 * second run reads the tree again, before and after waiting for the login. Steps inside a run only
 * collect values and a failure text, and the checks follow once the client has quit.
 */
#include "client_run.h"

#include <QSqlQuery>

namespace channelcount {

const QString kLobby = QStringLiteral("Lobby NVR");
const QString kLobbyWorld = QStringLiteral("nvr-lobby");

// The channel rows the live page's tree shows under the device's group, by their texts.
QStringList treeRows(KXPreview *live, const QString &deviceName)
{
    // A missing view, a missing group and a group without channels all give an empty list, so
    // callers have to check the size before they trust a comparison.
    auto *view = live->findChild<QTreeView *>(QStringLiteral("m_pGroupTree"));
    QStringList rows;
    if (!view)
        return rows;
    const QModelIndex group = roadtest::deviceRowIn(view, roadtest::deviceNamed(deviceName), 5000);
    for (int r = 0; group.isValid() && r < view->model()->rowCount(group); ++r)
        rows << view->model()->index(r, 0, group).data().toString();
    return rows;
}

// The stored channel rows of the device and its stored channel count.
QPair<int, int> stored(const QString &deviceName)
{
    DeviceIteminfo *device = roadtest::deviceNamed(deviceName);
    // -1 marks a value that was not read, which keeps a failed query apart from a stored count of
    // 0. Each half is filled on its own.
    QPair<int, int> out(-1, -1);
    if (!device)
        return out;
    const qint64 id = device->ID;
    // The callback writes to a local by reference, so the result depends on it having run before
    // this function returns.
    DataBaseWrap::instance()->sendCallback([&out, id](QSqlQuery *query, bool ok) {
        if (!ok)
            return;
        query->prepare(QStringLiteral("SELECT COUNT(*) FROM TGroupChannel WHERE DeviceID = ?"));
        query->addBindValue(id);
        if (query->exec() && query->next())
            out.first = query->value(0).toInt();
        query->prepare(QStringLiteral("SELECT ChannelNum FROM TDevice WHERE ID = ?"));
        query->addBindValue(id);
        if (query->exec() && query->next())
            out.second = query->value(0).toInt();
    });
    return out;
}

}  // namespace channelcount

using namespace roadtest;

// A recorder that reports fewer channels than before (a board taken out, a smaller model at the same
// address): at its next login the extra channels leave the tree, its group and the stored rows, and
// stay gone after a restart of the client.
class TstChannelCountRoad : public RoadTest {
    Q_OBJECT

private slots:
    void fewerChannelsLeaveTheTrees()
    {
        namespace cc = channelcount;
        kxsim::WorldControl &world = kxsim::WorldControl::instance();
        QVERIFY(prepareProcess(m_paths, true));
        answerWizardAndLogin();
        QStringList before;
        QStringList after;
        QPair<int, int> storedAfter;
        // Starts non-empty so that a run whose callback is never entered fails; only the inner
        // function's last return clears it.
        QString failure = QStringLiteral("not reached");
        RunGuard first(kRunBoundMs * 2);
        first.step(QStringLiteral("first start: the recorder with eight channels"));
        // A step that goes wrong says so and the client quits at once, not at the guard's bound.
        whenReady(mainWindowReady, [&] {
            MainWindow *window = MainWindow::firstMainWindow();
            // Called on the spot, so an early return leaves just this inner function and the quit
            // below still happens.
            failure = [&]() -> QString {
                if (!addDeviceFromHome(window, cc::kLobby, QStringLiteral("192.168.1.64")))
                    return QStringLiteral("no device page");
                if (!QTest::qWaitFor(
                        [&] { return deviceOnline(cc::kLobby) && channelsOf(cc::kLobby).size() == 8; },
                        60000))
                    return QStringLiteral("the recorder did not log in with its eight channels");
                KXPreview *live = showLivePage(window);
                if (!live)
                    return QStringLiteral("no live page");
                before = cc::treeRows(live, cc::kLobby);
                first.step(QStringLiteral("first start: the recorder back with four channels"));
                // Resizing keeps the first four channels, hence the later comparison with the
                // first four texts of the old list.
                if (!world.modifyDevice(cc::kLobbyWorld, [](kxsim::Device &d) { d.channels.resize(4); }))
                    return QStringLiteral("the world has no recorder to change");
                world.setDeviceOnline(cc::kLobbyWorld, false);
                // Without this wait, the next one could be met at once by the old login, which
                // still knew eight channels.
                if (!QTest::qWaitFor([&] { return !deviceOnline(cc::kLobby); }, 60000))
                    return QStringLiteral("the recorder did not go off line");
                world.setDeviceOnline(cc::kLobbyWorld, true);
                if (!QTest::qWaitFor([&] { return deviceOnline(cc::kLobby); }, 60000))
                    return QStringLiteral("the recorder did not come back on line");
                (void)QTest::qWaitFor([&] { return cc::treeRows(live, cc::kLobby).size() == 4; }, 10000);
                // Read even if the wait above timed out, so a failed comparison shows the rows
                // that were really there.
                after = cc::treeRows(live, cc::kLobby);
                storedAfter = cc::stored(cc::kLobby);
                return QString();
            }();
            first.step(QStringLiteral("first start: quitting"));
            quitThroughTitleBar(window);
        });
        QCOMPARE(runClient(), 0);
        QVERIFY2(!first.fired(), qPrintable(first.report()));
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        // Has to come first: with an empty list, its first four entries would be empty too and
        // would match an empty tree.
        QCOMPARE(before.size(), 8);
        QCOMPARE(after, before.mid(0, 4));
        // Four rows in TGroupChannel and a ChannelNum of 4 in TDevice.
        QCOMPARE(storedAfter, qMakePair(4, 4));

        // The next start: the tree is built from what was stored, before and after the login.
        QVERIFY(startAgainAsAdmin(m_paths));
        QStringList atStart;
        QStringList online;
        // Set again because the first run left it empty, which would read as success.
        failure = QStringLiteral("not reached");
        RunGuard second(kRunBoundMs);
        second.step(QStringLiteral("second start: the stored channels"));
        whenReady(mainWindowReady, [&] {
            MainWindow *window = MainWindow::firstMainWindow();
            failure = [&]() -> QString {
                KXPreview *live = showLivePage(window);
                if (!live)
                    return QStringLiteral("no live page");
                // Taken without waiting for the login, unlike the second reading below.
                atStart = cc::treeRows(live, cc::kLobby);
                if (!QTest::qWaitFor([&] { return deviceOnline(cc::kLobby); }, 60000))
                    return QStringLiteral("the recorder did not log in after the restart");
                online = cc::treeRows(live, cc::kLobby);
                return QString();
            }();
            second.step(QStringLiteral("second start: quitting"));
            quitThroughTitleBar(window);
        });
        QCOMPARE(runClient(), 0);
        QVERIFY2(!second.fired(), qPrintable(second.report()));
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        // The expected texts still come from the first run, so names and order must survive the
        // restart, not just the count.
        QCOMPARE(atStart, before.mid(0, 4));
        QCOMPARE(online, before.mid(0, 4));
    }
};

KX_TEST(TstChannelCountRoad)
#include "tst_channel_count_road.moc"
