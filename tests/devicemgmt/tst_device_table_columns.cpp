#include "devicemgmt_fixture.h"
#include "devicemgmt/table_column_fit.h"

#include <QElapsedTimer>
#include <QHeaderView>
#include <QPaintEvent>
#include <QSignalSpy>

#include <functional>

// The added-devices table at a large site: a device's change (its login state, the details it
// reports after a login) announces its own row only and has that row measured again, not the whole
// list; the column widths kept from change to change are those a measure of every row gives.
class TstDeviceTableColumns : public QObject {
    Q_OBJECT

    std::unique_ptr<devtest::Devices> m_devices;
    std::unique_ptr<widget_device_table> m_page;
    std::unique_ptr<QAbstractItemModelTester> m_pageModelTester;

    DeviceRoster &roster() { return *m_devices->roster; }
    QTableView *table() { return devicetable::tableView(m_page.get()); }

    // Stores and lists `count` devices (none of them reachable; none logs in) and shows the page.
    void openPageWith(int count)
    {
        QStringList rows;
        for (int i = 0; i < count; ++i)
            rows << QStringLiteral("'Camera %1', '10.77.%2.%3', 9000, 1, 'NVR', 'A', ''")
                        .arg(i)
                        .arg(i / 250)
                        .arg(i % 250 + 1);
        QVERIFY(m_devices->load(rows));
        m_page.reset(new widget_device_table(devtest::context()));
        m_pageModelTester.reset(new QAbstractItemModelTester(
            m_page->model(), QAbstractItemModelTester::FailureReportingMode::QtTest));
        m_page->resize(1000, 400);
        m_page->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
        QCOMPARE(m_page->model()->rowCount(), count);
    }

    // What every text column needs, measured afresh over every row of the page's table.
    QVector<int> freshNeeds()
    {
        TableColumnFit fresh(table(), {20, 30}, 120);
        QVector<int> needs;
        for (int column = 0; column < table()->model()->columnCount(); ++column)
            needs << fresh.need(column);
        return needs;
    }
    QVector<int> keptNeeds()
    {
        QVector<int> needs;
        for (int column = 0; column < table()->model()->columnCount(); ++column)
            needs << m_page->columnFit()->need(column);
        return needs;
    }

private slots:
    void init() { m_devices.reset(new devtest::Devices); }
    void cleanup()
    {
        m_pageModelTester.reset();
        m_page.reset();
        m_devices.reset();
    }

    void aDeviceChangeAnnouncesAndMeasuresItsRowOnly_data()
    {
        QTest::addColumn<int>("change");
        QTest::newRow("login state") << 0;
        QTest::newRow("details reported after a login") << 1;
        QTest::newRow("new details stored") << 2;
    }
    void aDeviceChangeAnnouncesAndMeasuresItsRowOnly()
    {
        QFETCH(int, change);
        openPageWith(150);
        DeviceIteminfo *item = roster().deviceAt(123);
        QVERIFY(item);
        QSignalSpy resets(m_page->model(), &QAbstractItemModel::modelAboutToBeReset);
        QSignalSpy changed(m_page->model(), &QAbstractItemModel::dataChanged);
        const qint64 measured = m_page->columnFit()->measuredCells();
        if (change == 0) {
            item->loginState = 5;
            emit item->sendConnectStatus(item->loginState, false, 0);
        } else {
            item->EquipmentType = QStringLiteral("NVR-8816");
            emit item->updateChannelNumAndDevType(item, change == 2);
        }
        QCOMPARE(resets.count(), 0);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.first().at(0).toModelIndex().row(), 123);
        QCOMPARE(changed.first().at(1).toModelIndex().row(), 123);
        // At most the row's cells, not the list's.
        QVERIFY2(m_page->columnFit()->measuredCells() - measured <= KXEquipmentModel::ColumnCount,
                 qPrintable(QString::number(m_page->columnFit()->measuredCells() - measured)));
    }

    // A device's change repaints its row when the row is in sight, and nothing when it is not: a site
    // of thousands logging in must not repaint the whole table for each of them.
    void aDeviceChangeRepaintsItsRowOnlyWhenInSight_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("inSight");
        QTest::newRow("a row in sight") << 2 << true;
        QTest::newRow("a row far below") << 140 << false;
    }
    void aDeviceChangeRepaintsItsRowOnlyWhenInSight()
    {
        QFETCH(int, row);
        QFETCH(bool, inSight);
        openPageWith(150);
        struct PaintRecorder : QObject {
            QRegion painted;
            QElapsedTimer sinceLast;
            bool eventFilter(QObject *, QEvent *event) override
            {
                if (event->type() == QEvent::Paint) {
                    painted += static_cast<QPaintEvent *>(event)->region();
                    sinceLast.start();
                }
                return false;
            }
        } recorder;
        recorder.sinceLast.start();
        table()->viewport()->installEventFilter(&recorder);
        // The page's own first paints end before the change: on a busy machine they come late.
        QVERIFY2(QTest::qWaitFor([&] { return recorder.sinceLast.elapsed() >= 300; }, 10000),
                 "the opened page did not stop painting");
        recorder.painted = QRegion();
        DeviceIteminfo *item = roster().deviceAt(row);
        QVERIFY(item);
        // The state it has: no column needs a new width, which would repaint the table anyway.
        emit item->sendConnectStatus(item->loginState, false, 0);
        const QRect rowRect(0, table()->rowViewportPosition(row), table()->viewport()->width(),
                            table()->rowHeight(row));
        if (inSight)
            (void)QTest::qWaitFor([&] { return recorder.painted.contains(rowRect); }, 5000);
        QTest::qWait(100);
        table()->viewport()->removeEventFilter(&recorder);
        if (!inSight) {
            QVERIFY2(recorder.painted.isEmpty(), "a row out of sight repainted the table");
            return;
        }
        QVERIFY(recorder.painted.contains(rowRect));
        QVERIFY2(recorder.painted.boundingRect().height() <= rowRect.height(),
                 qPrintable(QStringLiteral("%1 px repainted for a row of %2 px")
                                .arg(recorder.painted.boundingRect().height())
                                .arg(rowRect.height())));
    }

    // Each step changes the list the way devices and the person do; after each the widths kept are
    // those of a measure of every row, and the widest text of the step fits its column.
    void widthsKeptAreThoseOfAWholeMeasure_data()
    {
        QTest::addColumn<int>("step");
        QTest::newRow("a device reports a long type") << 0;
        QTest::newRow("the widest type becomes short again") << 1;
        QTest::newRow("a device with a long name is added") << 2;
        QTest::newRow("a device is deleted") << 3;
        QTest::newRow("the table gets a larger font") << 4;
        QTest::newRow("the list is sorted by address") << 5;
    }
    void widthsKeptAreThoseOfAWholeMeasure()
    {
        QFETCH(int, step);
        openPageWith(40);
        const QString longType = QStringLiteral("Network video recorder, 64 channels, 16 disks");
        DeviceIteminfo *item = roster().deviceAt(7);
        QVERIFY(item);
        const auto report = [](DeviceIteminfo *device, const QString &type) {
            device->EquipmentType = type;
            emit device->updateChannelNumAndDevType(device, false);
        };
        int column = KXEquipmentModel::TypeColumn;
        QString widest = longType;
        switch (step) {
            case 0:
                report(item, longType);
                break;
            case 1:
                report(item, longType);
                report(item, QStringLiteral("NVR"));
                widest = QStringLiteral("NVR");
                break;
            case 2: {
                auto *added = new DeviceIteminfo(true);
                added->ID = 1000;
                added->Name = QStringLiteral("Loading bay camera on the north side of the warehouse");
                added->Address = QStringLiteral("10.78.0.1");
                added->Port = 9000;
                roster().addDevice(added);
                column = KXEquipmentModel::NameColumn;
                widest = added->Name;
                break;
            }
            case 3:
                report(item, longType);
                QVERIFY(roster().deleteSingleDevice(-1, nullptr, roster().deviceAt(0)));
                break;
            case 4: {
                report(item, longType);
                QFont font = table()->font();
                font.setPointSize(font.pointSize() * 2);
                table()->setFont(font);
                break;
            }
            case 5:
                report(item, longType);
                m_page->model()->sort(KXEquipmentModel::AddressColumn, Qt::AscendingOrder);
                break;
        }
        QCOMPARE(keptNeeds(), freshNeeds());
        // (A name wider than the table leaves is cut: the name column gives back what it needs beyond
        // its floor.)
        QVERIFY(m_page->columnFit()->need(column) >= table()->fontMetrics().horizontalAdvance(widest));
        if (column != KXEquipmentModel::NameColumn)
            QVERIFY(table()->columnWidth(column) >= table()->fontMetrics().horizontalAdvance(widest));
        if (step == 1)
            QVERIFY(table()->columnWidth(column) < table()->fontMetrics().horizontalAdvance(longType));
        roster().logoutAllDevices();
    }
};

KX_TEST(TstDeviceTableColumns)
#include "tst_device_table_columns.moc"
