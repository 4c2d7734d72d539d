/*
 * Checks the log page's table model on hand-made records, with no page or database: paging, the
 * columns for each kind and source, the ownership of the records and the delegate's line under
 * each cell. The texts made by records() carry their index, so a cell tells which record and field
 * it came from, and row() reads a shown row back. The tests pass the list to setRows() and then
 * call showPage(), because new rows show nothing before that. The model frees the records, so no
 * test deletes them.
 */
#include "kx_test.h"
#include "widget_test_support.h"

#include "logs/kx_log_base_class.h"
#include "logs/page/kx_local_logs_model.h"

#include <QAbstractItemModelTester>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QTableView>

namespace {

// The records have no owner until setRows() takes them over. Their index starts at 0, so "content
// 30" is the 31st record.
QList<KXLogBaseClass *> records(int count)
{
    QList<KXLogBaseClass *> list;
    for (int i = 0; i < count; ++i) {
        auto *r = new KXLogBaseClass;
        r->groupName = QStringLiteral("group %1").arg(i);
        r->deviceName = QStringLiteral("device %1").arg(i);
        r->channelName = QStringLiteral("channel %1").arg(i);
        r->typeName = QStringLiteral("type %1").arg(i);
        r->happenTime = QStringLiteral("time %1").arg(i);
        r->content = QStringLiteral("content %1").arg(i);
        r->userName = QStringLiteral("user %1").arg(i);
        list << r;
    }
    return list;
}

// Reads every column of the present mode, so comparing the list checks the column count too.
QStringList row(const QAbstractItemModel &model, int r)
{
    QStringList texts;
    for (int c = 0; c < model.columnCount(); ++c)
        texts << model.index(r, c).data().toString();
    return texts;
}

}  // namespace

class TstLocalLogsModel : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { widgettest::loadEnglishTexts(); }

    // Pages of 30: the rows shown and their numbers, which start at 1 on every page.
    void pages_data()
    {
        // A page shows what is left for it, at most 30: page 3 of 65 rows has 65 - 60 = 5, page 3
        // of 31 has none. firstContent counts over the whole result, so page 2 starts at "content
        // 30".
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("shown");
        QTest::addColumn<QString>("firstContent");
        QTest::newRow("30, page 1") << 30 << 1 << 30 << "content 0";
        QTest::newRow("31, page 2") << 31 << 2 << 1 << "content 30";
        QTest::newRow("60, page 2") << 60 << 2 << 30 << "content 30";
        QTest::newRow("65, page 3") << 65 << 3 << 5 << "content 60";
        QTest::newRow("past the last page") << 31 << 3 << 0 << "";
        QTest::newRow("no rows") << 0 << 1 << 0 << "";
    }
    void pages()
    {
        QFETCH(int, total);
        QFETCH(int, page);
        QFETCH(int, shown);
        QFETCH(QString, firstContent);
        KXLocalLogsModel model;
        // Watches the model's signals and indexes through the calls below and turns a breach into
        // a test failure.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setRows(records(total));
        model.showPage(page);
        QCOMPARE(model.rowTotal(), total);
        QCOMPARE(model.rowCount(), shown);
        // An empty page has no cell to read, and shown - 1 would be row -1.
        if (shown == 0)
            return;
        // Column 0 is counted within the page and column 5 comes from the record: page 3 of 65
        // reads 1 beside "content 60".
        QCOMPARE(model.index(0, 0).data().toInt(), 1);
        QCOMPARE(model.index(shown - 1, 0).data().toInt(), shown);
        QCOMPARE(model.index(0, 5).data().toString(), firstContent);
    }

    // The columns by kind and source; a record's user name and comment are never shown.
    void columnSets_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("local");
        QTest::addColumn<QStringList>("headers");
        QTest::addColumn<QStringList>("cells");
        const QStringList alarm{"No.", "Group", "Channel", "Type", "Time", "Details"};
        const QStringList alarmCells{"1", "group 0", "channel 0", "type 0", "time 0", "content 0"};
        QTest::newRow("alarm") << 0 << true << alarm << alarmCells;
        QTest::newRow("operation") << 1 << true << alarm << alarmCells;
        QTest::newRow("system") << 2 << true << QStringList{"No.", "Type", "Time", "Details"}
                                << QStringList{"1", "type 0", "time 0", "content 0"};
        QTest::newRow("device, whatever the kind")
            << 2 << false << QStringList{"No.", "Device", "Channel", "Type", "Time", "Details"}
            << QStringList{"1", "device 0", "channel 0", "type 0", "time 0", "content 0"};
    }
    void columnSets()
    {
        QFETCH(int, kind);
        QFETCH(bool, local);
        QFETCH(QStringList, headers);
        QFETCH(QStringList, cells);
        KXLocalLogsModel model;
        model.setMode(kind, local);
        model.setRows(records(1));
        model.showPage(1);
        QStringList shown;
        for (int c = 0; c < model.columnCount(); ++c)
            shown << model.headerData(c, Qt::Horizontal).toString();
        QCOMPARE(shown, headers);
        QCOMPARE(row(model, 0), cells);
        QVERIFY(!model.index(0, 1).data(Qt::ToolTipRole).isValid());
        QVERIFY(!model.headerData(0, Qt::Vertical).isValid());
    }

    // A new column set applies to the rows held at once; columns it lacks give nothing.
    void aModeChangeReadsTheOldRowsAnew()
    {
        KXLocalLogsModel model;
        model.setRows(records(2));
        model.showPage(1);
        QCOMPARE(model.index(1, 1).data().toString(), QStringLiteral("group 1"));
        model.setMode(2, true);
        // Read without another showPage(): the shown page survives the change of mode.
        QCOMPARE(model.index(1, 1).data().toString(), QStringLiteral("type 1"));
        QVERIFY(!model.index(1, 4).data().isValid());
        QCOMPARE(model.columnCount(), 4);
        // Rows of a device keep their device name, and a local kind set later is kept for later.
        model.setMode(0, false);
        QCOMPARE(model.index(0, 1).data().toString(), QStringLiteral("device 0"));
        QCOMPARE(model.kind(), 2);
    }

    // The model owns its records: a new result frees the old one, and so does the model's end.
    void recordsAreFreedWithTheirResult()
    {
        QList<KXLogBaseClass *> first = records(3);
        // A QPointer turns null when its object is deleted, so the check never touches freed
        // memory.
        QPointer<KXLogBaseClass> old = first.at(1);
        QPointer<KXLogBaseClass> last;
        {
            KXLocalLogsModel model;
            model.setRows(first);
            model.showPage(1);
            QList<KXLogBaseClass *> second = records(1);
            last = second.at(0);
            model.setRows(second);
            QVERIFY(old.isNull());
            // No page is shown after setRows(), hence 0 rows, while rowAt() indexes the whole
            // result and already finds the new record.
            QCOMPARE(model.rowCount(), 0);
            QCOMPARE(model.rowAt(0), second.at(0));
        }
        QVERIFY(last.isNull());
    }

    // Each cell gets one line along its bottom in the style's grid colour, also when selected; no
    // focus frame is drawn.
    void theDelegateDrawsALineUnderEveryCell()
    {
        QTableView view;
        // With the view's own grid off, the line found below can only be the delegate's.
        view.setShowGrid(false);
        KXLocalLogsModel model;
        model.setRows(records(3));
        model.showPage(1);
        view.setModel(&model);
        auto *delegate = new QLineDelegate(&view);
        view.setItemDelegate(delegate);
        view.resize(600, 200);
        view.selectRow(1);
        const QColor grid = delegate->linePen().color();
        // Width 0 is Qt's cosmetic pen, one pixel wide at any scale.
        QCOMPARE(delegate->linePen().widthF(), 0.0);
        QImage shot = view.viewport()->grab().toImage();
        for (int r = 0; r < 3; ++r) {
            // QRect::bottom() is top + height - 1, the last pixel row inside the cell. Row 1 is
            // the selected one.
            const QRect cell = view.visualRect(model.index(r, 2));
            QCOMPARE(QColor(shot.pixel(cell.center().x(), cell.bottom())).rgb(), grid.rgb());
        }
    }
};

KX_TEST(TstLocalLogsModel)
#include "tst_local_logs_model.moc"
