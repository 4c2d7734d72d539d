#include "device_delete_steps.h"

#include "alarms/alarm_panel_table.h"
#include "alarms/alarm_tablemodel.h"
#include "shell/alarm_panel_dock.h"

#include <QHeaderView>

namespace alarmpanelroad {

using namespace roadtest;

const QString kRecorder = QStringLiteral("Lobby NVR");
const QString kCamera = QStringLiteral("Gate camera");

// The texts of one column of the panel's rows, top to bottom.
QStringList columnTexts(alarm_tableview *table, int column)
{
    QStringList texts;
    for (int row = 0; row < table->model()->rowCount(); ++row)
        texts << table->rowTexts(row).value(column);
    return texts;
}

// Whether the texts stand in that order (equal neighbours in any order).
bool inOrder(const QStringList &texts, Qt::SortOrder order)
{
    for (int i = 1; i < texts.size(); ++i) {
        const int c = QString::compare(texts.at(i - 1), texts.at(i));
        if (order == Qt::AscendingOrder ? c > 0 : c < 0)
            return false;
    }
    return true;
}

int rowsStartingWith(alarm_tableview *table, const QString &device)
{
    int rows = 0;
    for (const QString &text : columnTexts(table, 1))
        rows += text.startsWith(device) ? 1 : 0;
    return rows;
}

// A click on the header of the panel's table over that column.
void clickHeader(alarm_tableview *table, int column)
{
    QHeaderView *header = table->horizontalHeader();
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                    header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

// Alarms of a recorder and a camera in the open alarm panel: a click on the device column's header
// sorts the rows by it, a second click the other way, and a new alarm takes its place in that order.
// Then the recorder is deleted on the device management page: its rows leave the panel, the
// camera's stay.
class TstAlarmPanelRoad : public RoadTest {
    Q_OBJECT

private slots:
    void rowsSortByHeaderAndLeaveWithTheirDevice()
    {
        QVERIFY(prepareProcess(m_paths, true));
        answerWizardAndLogin();
        kxsim::WorldControl &world = kxsim::WorldControl::instance();
        QStringList arrived;
        QStringList ascending;
        QStringList descending;
        QStringList afterNewAlarm;
        Qt::SortOrder firstIndicator = Qt::DescendingOrder;
        int recorderRowsBefore = 0;
        int recorderRowsAfter = -1;
        int cameraRowsAfter = 0;
        bool deleted = false;
        RunGuard guard(kRunBoundMs * 2);
        whenReady(mainWindowReady, [&] {
            MainWindow *window = MainWindow::firstMainWindow();
            [&] {
                guard.step(QStringLiteral("adding a recorder and a camera"));
                QVERIFY(addDeviceFromHome(window, kRecorder, QStringLiteral("192.168.1.64")));
                QVERIFY(addDeviceFromHome(window, kCamera, QStringLiteral("192.168.1.65")));
                QVERIFY(
                    QTest::qWaitFor([] { return deviceOnline(kRecorder) && deviceOnline(kCamera); }, 60000));

                guard.step(QStringLiteral("alarms in the open panel"));
                userstest::click(window->statusBar()->hideButton());
                auto *table = findIn<alarm_tableview>(window, QStringLiteral("alarmTable"));
                QVERIFY(table);
                QVERIFY(QTest::qWaitFor([&] { return table->isVisible(); }, 10000));
                // The camera first, then the recorder: the newest row on top is the recorder's.
                QVERIFY(world.raiseAlarm(QStringLiteral("ipc-gate"), 0, kxsim::AlarmKind::Motion, true));
                QVERIFY(QTest::qWaitFor([&] { return rowsStartingWith(table, kCamera) > 0; }, 20000));
                QVERIFY(world.raiseAlarm(QStringLiteral("nvr-lobby"), 0, kxsim::AlarmKind::Motion, true));
                QVERIFY2(QTest::qWaitFor([&] { return columnTexts(table, 1).value(0).startsWith(kRecorder); },
                                         20000),
                         qPrintable(columnTexts(table, 1).join(" | ")));
                arrived = columnTexts(table, 1);

                guard.step(QStringLiteral("sorting by the device column"));
                clickHeader(table, 1);
                firstIndicator = table->horizontalHeader()->sortIndicatorOrder();
                ascending = columnTexts(table, 1);
                clickHeader(table, 1);
                descending = columnTexts(table, 1);
                QVERIFY(world.raiseAlarm(QStringLiteral("nvr-lobby"), 2, kxsim::AlarmKind::Motion, true));
                const int rows = table->model()->rowCount();
                QVERIFY(QTest::qWaitFor([&] { return table->model()->rowCount() > rows; }, 20000));
                afterNewAlarm = columnTexts(table, 1);
                userstest::saveShot(window, QStringLiteral("alarm-panel-sorted.png"));

                guard.step(QStringLiteral("deleting the recorder"));
                recorderRowsBefore = rowsStartingWith(table, kRecorder);
                deleted = devicedeletesteps::deleteFromHome(window, kRecorder);
                recorderRowsAfter = rowsStartingWith(table, kRecorder);
                cameraRowsAfter = rowsStartingWith(table, kCamera);
            }();
            guard.step(QStringLiteral("quitting"));
            quitThroughTitleBar(window);
        });
        QCOMPARE(runSessionWith([] {}), 0);
        QVERIFY2(!guard.fired(), qPrintable(guard.report()));
        // Newest first as they came: the recorder's row above the camera's, which sorts the other way.
        QVERIFY2(!inOrder(arrived, Qt::AscendingOrder), qPrintable(arrived.join(" | ")));
        QCOMPARE(firstIndicator, Qt::AscendingOrder);
        QVERIFY2(inOrder(ascending, Qt::AscendingOrder), qPrintable(ascending.join(" | ")));
        QVERIFY2(inOrder(descending, Qt::DescendingOrder), qPrintable(descending.join(" | ")));
        QVERIFY2(inOrder(afterNewAlarm, Qt::DescendingOrder), qPrintable(afterNewAlarm.join(" | ")));
        QVERIFY(deleted);
        QVERIFY(recorderRowsBefore >= 2);
        QCOMPARE(recorderRowsAfter, 0);
        QVERIFY(cameraRowsAfter >= 1);
    }
};

}  // namespace alarmpanelroad

using alarmpanelroad::TstAlarmPanelRoad;
KX_TEST(TstAlarmPanelRoad)
#include "tst_alarm_panel_road.moc"
